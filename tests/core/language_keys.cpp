// The English language file defines every language key the program names,
// so that no screen ever shows "<?key?>". The program's sources are scanned
// for wide string literals that are language keys:
//   - a prefix, an underscore and a name with lower-case letters
//     ("Menu_DownloadNow", "Menu_Controls_Zoom", "Tip_Orbits");
//   - a name of two or more capitalised words ("PresentsE", "ZoneComplete");
//   - an achievement key, which names its three texts (key + "_Name",
//     "_Desc", "_Complete");
//   - a key built by a format ("LevelGoal_Infinite%d"), which names every
//     key its callers build: each needs its expansion listed below.
// A literal of key shape that is not a language key goes on kNotKeys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/Localisation.h"
#include "progress/Achievements.h"

namespace {

namespace fs = std::filesystem;

const char* const kSourceFolders[] = {"core", "world", "particles", "render", "app",
                                      "progress", "ui", "sound", "platform"};

// Literals that look like keys but name something else.
const char* const kNotKeys[] = {
    "LocalPlayer",  // the local player's score file name
};

// Keys built by a format, with every value their callers put in.
struct Expansion {
    const char* format;
    std::vector<int> values;
};
const Expansion kExpansions[] = {
    // Level set-up names an endless zone's goal at these levels.
    {"LevelGoal_Infinite%d", {2, 3, 4, 5, 6, 10, 11, 12, 13, 20}},
};

struct Literal {
    std::string text;
    std::string where;  // file:line
};

// The contents of every wide string literal outside comments.
std::vector<Literal> WideLiterals(const fs::path& file, const std::string& shownName)
{
    std::ifstream in(file, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Literal> out;
    int line = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            --i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            for (i += 2; i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/'); ++i)
                line += s[i] == '\n';
            ++i;
        } else if (c == '"' || c == '\'') {
            const bool wide = c == '"' && i > 0 && s[i - 1] == 'L' &&
                              (i < 2 || !(std::isalnum((unsigned char)s[i - 2]) || s[i - 2] == '_'));
            std::string text;
            for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i) {
                if (s[i] == '\\' && i + 1 < s.size()) text += s[i++];
                text += s[i];
            }
            if (wide) out.push_back({text, shownName + ":" + std::to_string(line)});
        }
    }
    return out;
}

bool HasLower(const std::string& s)
{
    for (char c : s)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

class LanguageKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCommandController() = new CCommandController;
        Localization::Init(GetCommandController().Get());
        Localization::SetLanguage(L"en");
        char cwd[4096];
        const std::string old = getcwd(cwd, sizeof cwd) ? cwd : ".";
        // The file as the source tree holds it; the per-user folder of a
        // test is empty, so nothing overrides it.
        ASSERT_EQ(chdir(VEXAL_SOURCE_DIR "/data"), 0);
        Localization::Load();
        ASSERT_EQ(chdir(old.c_str()), 0);
    }
    void TearDown() override
    {
        Localization::Clear();
        GetCommandController().Release();
    }

    // Every key the sources name, with where each was first seen.
    std::map<std::string, std::string> NamedKeys(std::vector<std::string>& problems)
    {
        const std::regex prefixed("[A-Z][A-Za-z0-9]*_[A-Za-z0-9_]+");
        const std::regex words("[A-Z][a-z][a-z0-9]*([A-Z][A-Za-z0-9]*)+");
        const std::regex formatted("[A-Z][A-Za-z0-9]*_[A-Za-z0-9_]*%[-+ 0-9.]*[dius][A-Za-z0-9_]*");
        const std::set<std::string> notKeys(std::begin(kNotKeys), std::end(kNotKeys));
        std::map<std::string, std::string> keys;
        for (const char* folder : kSourceFolders) {
            const fs::path root = fs::path(VEXAL_SOURCE_DIR) / folder;
            if (!fs::exists(root)) continue;
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
                const std::string ext = e.path().extension().string();
                if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
                const std::string shown = fs::relative(e.path(), VEXAL_SOURCE_DIR).string();
                for (const Literal& lit : WideLiterals(e.path(), shown)) {
                    const std::string& t = lit.text;
                    if (notKeys.count(t)) continue;
                    if (std::regex_match(t, formatted)) {
                        bool known = false;
                        for (const Expansion& x : kExpansions) {
                            if (t != x.format) continue;
                            known = true;
                            for (int v : x.values) {
                                char key[256];
                                snprintf(key, sizeof key, x.format, v);
                                keys.emplace(key, lit.where);
                            }
                        }
                        if (!known) problems.push_back(lit.where + ": no expansion listed for " + t);
                        continue;
                    }
                    const std::wstring wide(t.begin(), t.end());
                    if (AchievementIndexFromKey(wide.c_str()) >= 0) {
                        for (const char* suffix : {"_Name", "_Desc", "_Complete"}) keys.emplace(t + suffix, lit.where);
                        continue;
                    }
                    if ((std::regex_match(t, prefixed) && HasLower(t.substr(t.find('_')))) || std::regex_match(t, words))
                        keys.emplace(t, lit.where);
                }
            }
        }
        return keys;
    }
};

TEST_F(LanguageKeys, EveryKeyTheProgramNamesIsDefined)
{
    std::vector<std::string> problems;
    const std::map<std::string, std::string> keys = NamedKeys(problems);
    // The scan itself works: it finds keys of every kind.
    for (const char* sample : {"PresentsE", "Menu_AchievementLocked", "VX_CompleteGame_Complete", "LevelGoal_Infinite20"})
        EXPECT_TRUE(keys.count(sample)) << sample;

    for (const auto& [key, where] : keys) {
        const std::wstring wide(key.begin(), key.end());
        const std::wstring text = Localization::GetString(wide.c_str());
        if (text == L"<?" + wide + L"?>") problems.push_back(where + ": " + key + " is not in Vexal-en.loc");
    }
    std::string report;
    for (const std::string& p : problems) report += p + "\n";
    EXPECT_TRUE(problems.empty()) << report;
}

TEST(LanguageKeyScan, FindsWideLiteralsOutsideComments)
{
    const std::string path = testing::TempDir() + "vexal_key_scan.cpp";
    std::ofstream(path) << "// L\"Menu_InAComment\"\n"
                           "/* L\"Menu_InABlock\"\n L\"Tip_Too\" */ const wchar_t* a = L\"Menu_Real\";\n"
                           "const char* b = \"Menu_Narrow\"; wchar_t c = L'\"'; auto d = LL\"x\";\n"
                           "auto e = L\"with \\\" quote\"; auto f = L\"Tip_Second\";\n";
    std::vector<std::string> found;
    for (const Literal& l : WideLiterals(path, "f")) found.push_back(l.text + "@" + l.where);
    EXPECT_EQ(found, (std::vector<std::string>{"Menu_Real@f:3", "with \\\" quote@f:5", "Tip_Second@f:5"}));
    std::remove(path.c_str());
}

}  // namespace
