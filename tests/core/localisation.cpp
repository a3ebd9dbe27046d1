// Localised texts: the language file, loc lines and lookups.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/Command.h"
#include "core/Localisation.h"
#include "core/Log.h"
#include "core/TestFolders.h"

namespace {

// Every test but BothFilesMissing works in this one set of folders; that test makes a set of its
// own, because FallsBackToEnglish puts language files in this one.
TestFolders g_folders;

// The log keeps its text pending while no console is attached, so a length taken earlier marks
// where the new text starts. Nothing may empty the pending text in between, or the offset would
// point past its end.
std::wstring LoggedSince(int before) { return CLog::Get().PendingText().c_str() + before; }

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetCommandController() = new CCommandController;
        Localization::Init(GetCommandController().Get());
    }
    // Clear comes first, while the controller that Init was given still exists.
    void TearDown() override {
        Localization::Clear();
        GetCommandController().Release();
    }
};

TEST_F(LocalisationTest, LocLinesAndLookups) {
    CCommandController* c = GetCommandController().Get();
    // The first two lines name one key in different case, so the second must replace the first.
    c->AddText(L"loc Menu_Play \"Play\"\nloc menu_play \"Play now\"\n"
               L"loc Tip_Two \"line one\\nline two\\tend\"\nloc Empty \"\"\n");
    c->Execute();
    EXPECT_STREQ(Localization::GetString(L"MENU_PLAY"), L"Play now");  // the later line wins
    // The file's backslash-n becomes a line break, while backslash-t stays as two characters.
    EXPECT_STREQ(Localization::GetString(L"Tip_Two"), L"line one\nline two\\tend");
    // An empty text reads back just like a key that was never defined.
    EXPECT_STREQ(Localization::GetString(L"Empty"), L"<?Empty?>");
    EXPECT_STREQ(Localization::GetString(L"Never_Defined"), L"<?Never_Defined?>");
    EXPECT_STREQ(Localization::GetString(nullptr), L"<?null_key?>");

    int before = CLog::Get().PendingText().Length();
    // One argument too many rejects the whole line: the usage text is logged and A stays
    // undefined.
    c->ExecuteLine(L"loc A \"b\" extra");
    EXPECT_EQ(LoggedSince(before), L"<no usage text>\n");
    EXPECT_STREQ(Localization::GetString(L"A"), L"<?A?>");
}

TEST_F(LocalisationTest, FallsBackToEnglish) {
    g_folders.Install("Vexal-en.loc", "loc HUD_Mass \"Mass\"\n");
    Localization::SetLanguage(L"fr");
    int before = CLog::Get().PendingText().Length();
    Localization::Load();
    EXPECT_EQ(LoggedSince(before),
              L"Localization: couldn't load Vexal-fr.loc\nLocalization: falling back to Vexal-en.loc\n");
    EXPECT_STREQ(Localization::GetString(L"hud_mass"), L"Mass");

    // The file starts with a UTF-8 byte order mark, which must not become part of the first
    // command. The bytes C3 A9 must arrive as the single character U+00E9.
    g_folders.User("Vexal-fr.loc", "\xEF\xBB\xBFloc HUD_Mass \"Masse \xC3\xA9\"\n");
    before = CLog::Get().PendingText().Length();
    Localization::Load();
    EXPECT_EQ(LoggedSince(before), L"Localization: loaded Vexal-fr.loc\n");
    EXPECT_STREQ(Localization::GetString(L"HUD_Mass"), L"Masse \u00e9");
}

TEST_F(LocalisationTest, BothFilesMissing) {
    TestFolders empty;
    Localization::SetLanguage(L"en");
    int before = CLog::Get().PendingText().Length();
    Localization::Load();
    // The fallback is not skipped when English is already the chosen language, so the same file is
    // tried, and reported, twice.
    EXPECT_EQ(LoggedSince(before),
              L"Localization: couldn't load Vexal-en.loc\nLocalization: couldn't load Vexal-en.loc\n");
}

TEST(Localisation, LanguageFromTheEnvironment) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const wchar_t* code;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", L"de"}, {"fr_FR", nullptr, "de_DE", L"fr"},
        {nullptr, "pt_BR@x", "de", L"pt"},        {nullptr, nullptr, "C", L"en"},
        {nullptr, nullptr, "POSIX", L"en"},       {nullptr, nullptr, nullptr, L"en"},
        {"", "", "sv", L"sv"},
    };
    for (const Case& c : cases) {
        // A null case unsets the variable and "" sets it empty. Both must pass the choice on to
        // the next variable, in the order LC_ALL, LC_MESSAGES, LANG.
        auto set = [](const char* name, const char* value) {
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        };
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        Localization::GetUserLanguage();
        EXPECT_STREQ(Localization::GetLanguage().c_str(), c.code) << (c.lang ? c.lang : "-");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C", 1);
}

TEST(Localisation, InstalledEnglishFileLoads) {
    std::string path = std::string(VEXAL_SOURCE_DIR) + "/data/Vexal-en.loc";
    std::string text = TestFolders::ReadBytes(path);
    ASSERT_FALSE(text.empty());
    g_folders.Install("Vexal-en.loc", text);
    GetCommandController() = new CCommandController;
    Localization::Init(GetCommandController().Get());
    Localization::SetLanguage(L"en");
    int before = CLog::Get().PendingText().Length();
    Localization::Load();
    std::wstring logged = LoggedSince(before);
    EXPECT_NE(logged.find(L"Localization: loaded Vexal-en.loc"), std::wstring::npos);
    // A bad line in the file does not stop the load; it shows only in the log, as an error or as
    // the usage text of a malformed loc line.
    EXPECT_EQ(logged.find(L"ERR: "), std::wstring::npos);
    EXPECT_EQ(logged.find(L"<no usage text>"), std::wstring::npos) << logged.c_str();
    GetCommandController().Release();
}

}  // namespace
