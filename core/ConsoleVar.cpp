// Console variables.
#include "core/ConsoleVar.h"

#include <climits>
#include <cmath>

#include "core/CommandArgs.h"
#include "core/File.h"
#include "core/Log.h"

namespace {
// Constant-initialised, so variables of any translation unit can link in
// during static initialisation.
CConsoleVar* g_variables = nullptr;
const wchar_t kNoUsage[] = L"<no usage text>";
}  // namespace

CConsoleObject::CConsoleObject(const wchar_t* name, const wchar_t* help, unsigned flags)
    : m_name(name ? name : L""), m_help(help ? help : kNoUsage), m_flags(flags) {}

CConsoleVar::CConsoleVar(const wchar_t* name, unsigned flags, const wchar_t* defaultText, const wchar_t* help,
                         bool hasMinimum, float minimum, bool hasMaximum, float maximum,
                         CConsoleVarCallback* callback)
    : CConsoleObject(name, help, flags),
      fValue(0.0f),
      iValue(0),
      m_default(defaultText ? defaultText : L""),
      m_hasMin(hasMinimum),
      m_min(minimum),
      m_hasMax(hasMaximum),
      m_max(maximum),
      m_callback(callback),
      m_next(nullptr) {
    SetString(m_default);  // runs the callback once, with an empty previous text
    m_next = g_variables;
    g_variables = this;
}

CConsoleVar::~CConsoleVar() {
    // Unlinked, so that a variable with a shorter life (a test's) never
    // leaves a dangling entry behind.
    for (CConsoleVar** p = &g_variables; *p; p = &(*p)->m_next)
        if (*p == this) {
            *p = m_next;
            break;
        }
}

CConsoleVar* CConsoleVar::GetListHead() { return g_variables; }

float CConsoleVar::Clamp(float v, bool& clamped) const {
    clamped = false;
    if (m_hasMin && v < m_min) {
        clamped = true;
        return m_min;
    }
    if (m_hasMax && v > m_max) {
        clamped = true;
        return m_max;
    }
    return v;
}

int CConsoleVar::ToBoundedInt(float v) const {
    int i = FloatToIntTruncate(v);
    if (!m_hasMin && !m_hasMax) return i;
    // A bounded variable's integer stays within its bounds even when the
    // float lies outside the integer range.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) i = (v > 0.0f) ? INT_MAX : INT_MIN;
    if (m_hasMin) {
        int lo = FloatToIntTruncate(m_min);
        if (i < lo) i = lo;
    }
    if (m_hasMax) {
        int hi = FloatToIntTruncate(m_max);
        if (i > hi) i = hi;
    }
    return i;
}

void CConsoleVar::SetString(const wchar_t* text) {
    bool clamped;
    float v = Clamp((float)WideToDouble(text), clamped);
    fValue = v;
    iValue = ToBoundedInt(v);
    if (clamped)
        SetValueText(FormatStatic(L"%f", (double)v));
    else
        SetValueText(text);
}

void CConsoleVar::SetFloat(float value) {
    bool clamped;
    float v = Clamp(value, clamped);
    fValue = v;
    iValue = ToBoundedInt(v);
    SetValueText(FormatStatic(L"%f", (double)v));
}

void CConsoleVar::SetInt(int value) {
    bool clamped;
    float v = Clamp((float)value, clamped);
    fValue = v;
    iValue = ToBoundedInt(v);
    SetValueText(FormatStatic(L"%i", iValue));
}

void CConsoleVar::SetValueText(const wchar_t* text) {
    CString previous;
    if (m_callback) previous = value;
    if (text) value = text;
    // Keep the callback alive even if it replaces itself.
    CSmartPtr<CConsoleVarCallback> callback = m_callback;
    if (callback) callback->OnChanged(this, previous);
}

void CConsoleVar::SetCallback(CConsoleVarCallback* callback) {
    if (callback == m_callback.Get()) return;
    m_callback = callback;
    if (m_callback) {
        CSmartPtr<CConsoleVarCallback> keep = m_callback;
        CString previous = value;
        keep->OnChanged(this, previous);
    }
}

CConsoleVar* CConsoleVar::Find(const wchar_t* name) {
    if (!name) return nullptr;
    for (CConsoleVar* v = g_variables; v; v = v->m_next)
        if (WideEqualsNoCase(v->m_name, name)) return v;
    return nullptr;
}

bool CConsoleVar::Command(const CCommandArgs& args) {
    CConsoleVar* v = Find(args.Arg(0).c_str());
    if (!v) return false;
    if (args.Count() == 1) {
        CLog::Printf(L"%s  \"%s\" : \"%s\"", v->m_name, v->value, v->m_default);
        return true;
    }
    if (!args.Arg(1).Equals(v->value)) v->SetString(args.Arg(1).c_str());
    return true;
}

void CConsoleVar::WriteArchived(CTextFile& file, CConsoleVar* listHead) {
    if (file.GetMode() != CFile::MODE_WRITE) return;
    file.Printf(L"/////////////////////////\n");
    file.Printf(L"// variables\n");
    file.Printf(L"\n");
    for (CConsoleVar* v = listHead; v; v = v->m_next) {
        if (!(v->m_flags & CVAR_ARCHIVE)) continue;
        // A quote or line break inside the value would end the quoted text
        // when the file is read back and let the rest run as commands:
        // those characters are left out.
        CString safe;
        for (const wchar_t* p = v->value.c_str(); *p; ++p) {
            if (*p == L'"' || *p == L'\n' || *p == L'\r') continue;
            wchar_t c[2] = {*p, 0};
            safe.Append(c);
        }
        file.Printf(L"%s \"%s\"\n", v->m_name, safe);
    }
}
