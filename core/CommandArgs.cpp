// The tokeniser shared by the command line and every console line.
#include "core/CommandArgs.h"

#include "core/Log.h"

namespace {

inline bool IsBlank(wchar_t c) { return c >= 1 && c <= 32; }

wchar_t g_token[CCommandArgs::MAX_TOKEN];

// NextToken, also telling whether a token was read (an empty quoted token
// and an unclosed quote at the end of the text count as tokens).
const wchar_t* ReadToken(const wchar_t*& pos, bool& gotToken) {
    gotToken = false;
    g_token[0] = 0;
    if (!pos) return g_token;
    for (;;) {
        while (IsBlank(*pos)) ++pos;
        if (*pos == 0) {
            pos = nullptr;
            return g_token;
        }
        if (pos[0] == L'/' && pos[1] == L'/') {
            while (*pos && *pos != L'\n') ++pos;
            continue;  // the line feed is skipped as a blank
        }
        break;
    }
    int len = 0;
    bool tooLong = false;
    auto put = [&](wchar_t c) {
        if (len < CCommandArgs::MAX_TOKEN - 1)
            g_token[len++] = c;
        else
            tooLong = true;
    };
    if (*pos == L'"') {
        ++pos;
        while (*pos && *pos != L'"') put(*pos++);
        if (*pos == L'"')
            ++pos;
        else
            pos = nullptr;  // unclosed: the text is exhausted
    } else {
        while (*pos > 32) put(*pos++);
    }
    gotToken = true;
    if (tooLong) {
        g_token[0] = 0;
        CLog::Warning(L"Token exceeded %i chars, discarded.", (int)CCommandArgs::MAX_TOKEN);
    } else {
        g_token[len] = 0;
    }
    return g_token;
}

}  // namespace

const wchar_t* NextToken(const wchar_t*& position) {
    bool got;
    return ReadToken(position, got);
}

void CCommandArgs::Tokenize(const wchar_t* text) {
    m_count = 0;
    m_rest = CString::Empty();
    if (!text) return;
    const wchar_t* pos = text;
    for (;;) {
        while (IsBlank(*pos) && *pos != L'\n') ++pos;
        if (*pos == L'\n' || *pos == 0) return;
        if (m_count == 1) {
            int n = WideLength(pos);
            while (n > 0 && (unsigned)pos[n - 1] <= 32) --n;
            m_rest.Assign(n, pos);
        }
        bool got;
        const wchar_t* token = ReadToken(pos, got);
        if (got) {
            if (m_count < MAX_ARGS) m_args[m_count++] = token;  // the rest are read and dropped
        }
        if (!pos) return;
    }
}

int CCommandArgs::Find(const wchar_t* name) const {
    for (int i = 1; i < m_count; ++i)
        if (m_args[i].EqualsNoCase(name ? name : L"")) return i;
    return -1;
}

const CString& CCommandArgs::Arg(int i) const {
    if (i < 0 || i >= m_count) return CString::Empty();
    return m_args[i];
}
