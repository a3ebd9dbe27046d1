// Localised texts, filled by `loc` lines of the language file.
#include "core/Localisation.h"

#include <map>

#include "core/Command.h"
#include "core/File.h"
#include "core/Log.h"
#include "platform/Locale.h"

namespace {

// Strings that differ only in case compare as equivalent, so "Title" and "TITLE" share one entry.
// Redefining a key in another case replaces its text but keeps the first spelling as the stored
// key.
struct NoCaseLess {
    bool operator()(const CString& a, const CString& b) const { return WideCompareNoCase(a.c_str(), b.c_str()) < 0; }
};

typedef std::map<CString, CString, NoCaseLess> Table;

// Built on first use, so it can be called during static initialisation, whatever the order.
Table& GetTable() {
    static Table table;
    return table;
}

CString& Language() {
    static CString language;
    return language;
}

class CLocCommand : public CCommand {
public:
    void Execute(const CCommandArgs& args) override {
        if (args.Count() != 3) {
            PrintUsage();
            return;
        }
        const CString& key = args.Arg(1);
        const CString& text = args.Arg(2);
        // An empty text is dropped without a message, so a language line cannot blank an entry;
        // SetString itself does accept an empty text.
        if (key.IsEmpty() || text.IsEmpty()) return;
        Localization::SetString(key.c_str(), text.c_str());
    }
};

}  // namespace

namespace Localization {

void Clear() { GetTable().clear(); }

void SetString(const wchar_t* key, const wchar_t* text) {
    if (!key || !key[0] || !text) return;
    // Escapes are resolved once, on storing, so GetString can hand out the stored text as it is.
    GetTable()[CString(key)] = UnescapeNewlines(text);
}

void Init(CCommandController* controller) {
    Clear();
    if (controller) controller->AddCommand(L"loc", new CLocCommand);
    GetUserLanguage();
    CLog::Printf(L"Localization: using language \"%s\"", Language());
}

void GetUserLanguage() {
    std::string code = Platform::GetUserLanguageCode();
    if (code.size() > 256) code.resize(256);
    Language() = CString::FromUTF8(code.c_str());
    if (Language().IsEmpty()) Language() = L"en";
}

const CString& GetLanguage() { return Language(); }

// Only changes the code. The table keeps its old texts until Load runs, and an empty code makes
// Load return at once.
void SetLanguage(const wchar_t* code) { Language() = CString(code); }

// Needs Init first, since the file's lines are run as "loc" commands. The table is not cleared
// here, so texts from an earlier load survive for keys the new file does not define.
void Load() {
    CCommandController* controller = GetCommandController().Get();
    if (!controller || Language().IsEmpty()) return;
    // For "de" this tries Vexal-de.loc, then Vexal-en.loc.
    const wchar_t* codes[2] = {Language().c_str(), L"en"};
    for (int i = 0; i < 2; ++i) {
        CString name;
        name.Format(L"%s-%s.loc", L"Vexal", codes[i]);
        CTextFile file;
        if (file.OpenRead(name.c_str(), nullptr)) {
            controller->AddText(file.GetText());
            controller->Execute();
            CLog::Printf(L"Localization: %s %s\n", i == 0 ? L"loaded" : L"falling back to", name);
            return;
        }
        CLog::Printf(L"Localization: couldn't load %s\n", name);
    }
}

CString UnescapeNewlines(const wchar_t* text) {
    CString result;
    if (!text) return result;
    std::wstring out;
    for (const wchar_t* p = text; *p; ++p) {
        // Looking one character ahead is fine at the end of the text, where p[1] is the
        // terminator. Other escapes pass through unchanged, backslash included.
        if (p[0] == L'\\' && p[1] == L'n') {
            out += L'\n';
            ++p;
        } else {
            out += *p;
        }
    }
    result.Assign((int)out.size(), out.c_str());
    return result;
}

const wchar_t* GetString(const wchar_t* key) {
    static wchar_t missing[256];
    if (key) {
        Table& table = GetTable();
        auto it = table.find(CString(key));
        if (it != table.end()) return it->second.c_str();
    }
    FormatWide(missing, 256, L"<?%s?>", key ? key : L"null_key");
    return missing;
}

}  // namespace Localization
