// Key bindings: key names, twins, modifier masks, the set stack, bind and
// unbind, and the commands queued on key edges.
#include "core/Command.h"
#include "core/KeyBindings.h"
#include "core/Log.h"

#include "TempUserFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCommandController() = new CCommandController;
        CKeyBindings::ResetForTests();
        CKeyBindings::Init();
        logMark = CLog::Get().PendingText().GetLength();
    }
    void TearDown() override
    {
        CKeyBindings::ResetForTests();
        GetCommandController() = nullptr;
    }

    void Run(const wchar_t* line) { GetCommandController()->ExecuteLine(line); }

    // Command text queued since the last call.
    std::wstring Queued()
    {
        CCommandController* c = GetCommandController().Get();
        std::wstring text(c->GetBuffer(), c->GetBufferUsed());
        c->ClearBuffer();
        return text;
    }

    std::wstring LogSinceStart()
    {
        const CString& pending = CLog::Get().PendingText();
        if (pending.GetLength() < logMark)
            return std::wstring();
        return std::wstring(pending.c_str() + logMark);
    }

    void Tap(int key)
    {
        CKeyBindings::KeyEvent(key, true);
        CKeyBindings::KeyEvent(key, false);
    }

    int logMark = 0;
};

TEST_F(KeyBindingsTest, KeyNamesAndNumbers)
{
    struct Case { const wchar_t* name; int key; };
    const Case cases[] = {
        {L"a", 97}, {L"A", 65}, {L"TAB", 9}, {L"tab", 9}, {L"MOUSE1", 200}, {L"mouse3", 202},
        {L"MWHEELUP", 241}, {L"MWHEELDOWN", 242}, {L"F11", 159}, {L"END", 159}, {L"F12", 150},
        {L"SEMICOLON", 59}, {L"KP_RIGHTARROW", 186}, {L"AUX32", 240}, {L"nosuchkey", -1}, {L"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKeyBindings::KeyFromName(c.name), c.key) << c.name;
    EXPECT_EQ(CKeyBindings::KeyFromName(nullptr), -1);

    EXPECT_STREQ(CKeyBindings::KeyName(59), L"SEMICOLON");
    EXPECT_STREQ(CKeyBindings::KeyName(97), L"a");
    EXPECT_STREQ(CKeyBindings::KeyName(159), L"F11");   // the first row with the number
    EXPECT_STREQ(CKeyBindings::KeyName(32), L"SPACE");
    EXPECT_EQ(CKeyBindings::KeyName(149), nullptr);
    EXPECT_EQ(CKeyBindings::KeyName(256), nullptr);
    EXPECT_EQ(CKeyBindings::KeyName(-1), nullptr);
}

TEST_F(KeyBindingsTest, PressAndReleaseBindingsFireOncePerEdge)
{
    Run(L"bind MOUSE1 \"fireMass 1\"");
    Run(L"bind -MOUSE1 \"fireMass 0\"");
    CKeyBindings::KeyEvent(200, true);
    CKeyBindings::KeyEvent(200, true);   // held: repeats queue nothing
    EXPECT_EQ(Queued(), L"fireMass 1\n");
    EXPECT_EQ(CKeyBindings::GetKeyState(200).repeatCount, 2);
    CKeyBindings::KeyEvent(200, false);
    EXPECT_EQ(Queued(), L"fireMass 0\n");
    CKeyBindings::KeyEvent(200, false);
    EXPECT_EQ(Queued(), L"");
    EXPECT_EQ(CKeyBindings::GetKeyState(200).repeatCount, 0);
}

TEST_F(KeyBindingsTest, WheelStepsFireOnEveryEvent)
{
    Run(L"bind MWHEELUP \"zoom 1\"");
    CKeyBindings::KeyEvent(241, true);
    CKeyBindings::KeyEvent(241, true);
    EXPECT_EQ(Queued(), L"zoom 1\nzoom 1\n");
}

TEST_F(KeyBindingsTest, TwinKeysShareBindingsAndState)
{
    Run(L"bind a \"say down\"");
    Run(L"bind -a \"say up\"");
    // Down as the character, up as the virtual key: one press, one release.
    CKeyBindings::KeyEvent('a', true);
    EXPECT_TRUE(CKeyBindings::GetKeyState('A').down);
    EXPECT_EQ(Queued(), L"say down\n");
    CKeyBindings::KeyEvent('A', false);
    EXPECT_FALSE(CKeyBindings::GetKeyState('a').down);
    EXPECT_EQ(Queued(), L"say up\n");

    Run(L"bind 1 one");
    Tap('!');
    EXPECT_EQ(Queued(), L"one\n");
    Run(L"bind \\ backslash");
    Tap('|');
    EXPECT_EQ(Queued(), L"backslash\n");
}

TEST_F(KeyBindingsTest, SetStackTopWinsAndEmptyCommandsFallThrough)
{
    Run(L"bind MOUSE1 base_cmd");
    Run(L"bind MOUSE1 game_cmd set=game");
    Run(L"bind x base_x");
    Run(L"bind x set=game");   // empty command: hides nothing
    CKeyBindings::ActivateSet(L"game");
    Tap(200);
    Tap('x');
    EXPECT_EQ(Queued(), L"game_cmd\nbase_x\n");

    CKeyBindings::DeactivateSet(L"game");
    Tap(200);
    EXPECT_EQ(Queued(), L"base_cmd\n");

    // Activating moves a set to the top; "base" stays at the bottom.
    CKeyBindings::ActivateSet(L"menu");
    CKeyBindings::ActivateSet(L"game");
    CKeyBindings::ActivateSet(L"menu");
    CKeyBindings::ActivateSet(L"base");
    CKeyBindings::DeactivateSet(CKeyBindings::GetBaseSet());
    ASSERT_EQ(CKeyBindings::ActiveSetCount(), 3);
    EXPECT_STREQ(CKeyBindings::SetName(CKeyBindings::ActiveSet(0)), L"base");
    EXPECT_STREQ(CKeyBindings::SetName(CKeyBindings::ActiveSet(1)), L"game");
    EXPECT_STREQ(CKeyBindings::SetName(CKeyBindings::ActiveSet(2)), L"menu");
    EXPECT_EQ(CKeyBindings::FindSet(L"GAME", false), CKeyBindings::FindSet(L"game", false));
    EXPECT_EQ(CKeyBindings::FindSet(L"nothere", false), nullptr);
}

TEST_F(KeyBindingsTest, ModifierMasksMustMatchExactly)
{
    Run(L"bind s plain");
    Run(L"bind s ctrlshift ctrl=1 shift=yes");
    Run(L"bind s noctrl ctrl=0 alt=false");   // same as mask 0: replaces "plain"
    Tap('s');
    EXPECT_EQ(Queued(), L"noctrl\n");

    CKeyBindings::KeyEvent(KEY_LEFTCTRL, true);
    CKeyBindings::KeyEvent(KEY_RIGHTSHIFT, true);
    EXPECT_EQ(CKeyBindings::GetModifierMask(), MOD_CTRL | MOD_SHIFT);
    Tap('s');
    EXPECT_EQ(Queued(), L"ctrlshift\n");
    CKeyBindings::KeyEvent(KEY_RIGHTSHIFT, false);
    Tap('s');   // ctrl alone: no binding with mask 1
    EXPECT_EQ(Queued(), L"");

    // A modifier's own press binding needs its own bit; its release fires with 0.
    Run(L"bind LEFTALT altdown alt=1");
    Run(L"bind -LEFTALT altup");
    CKeyBindings::KeyEvent(KEY_LEFTCTRL, false);
    Tap(KEY_LEFTALT);
    EXPECT_EQ(Queued(), L"altdown\naltup\n");
}

TEST_F(KeyBindingsTest, CommandWordsAndOptions)
{
    // Words are joined with single blanks; a quoted word keeps its blanks;
    // a name=value that is not an option is a command word.
    Run(L"bind k say \"two  words\" x=1 set=other =v");
    CKeyBindings::ActivateSet(L"other");
    Tap('k');
    EXPECT_EQ(Queued(), L"say two  words x=1 =v\n");
    // Invalid key names are ignored silently.
    Run(L"bind nosuchkey cmd");
    EXPECT_EQ(LogSinceStart(), L"");

    // Only one sign is taken off: a lone "-" names no key, so the minus key
    // is bound as "+-" (press) or "--" (release).
    Run(L"bind - nothing");
    Tap('-');
    EXPECT_EQ(Queued(), L"");
    Run(L"bind +- minus");
    Run(L"bind -- minus_up");
    Tap('_');
    EXPECT_EQ(Queued(), L"minus\nminus_up\n");
}

TEST_F(KeyBindingsTest, BindWithOnlyAKeyListsIt)
{
    Run(L"bind F5");
    EXPECT_EQ(LogSinceStart(), L"F5 is unbound\n");
    Run(L"bind F5 quicksave");
    Run(L"bind -F5 released shift=1 ctrl=1 set=game");
    logMark = CLog::Get().PendingText().GetLength();
    Run(L"bind F5");
    EXPECT_EQ(LogSinceStart(), L" base\n     +F5 : \"quicksave\"\n game\n     -F5 ctrl shift : \"released\"\n");
}

TEST_F(KeyBindingsTest, UnbindByKeyBySetAndAll)
{
    Run(L"bind q base_q");
    Run(L"bind -q base_q_up");
    Run(L"bind w base_w");
    Run(L"bind q game_q set=game");
    Run(L"bind w game_w set=game");
    CKeyBindings::ActivateSet(L"game");

    Run(L"unbind q set=game");
    Tap('q');
    EXPECT_EQ(Queued(), L"base_q\nbase_q_up\n");

    Run(L"unbind q nokey");
    EXPECT_EQ(LogSinceStart(), L"\"nokey\" is not a valid key\n");
    Tap('q');
    EXPECT_EQ(Queued(), L"");

    Run(L"unbind all set=nosuchset");   // unknown set: nothing changes
    // ... yet its key names are still checked.
    logMark = CLog::Get().PendingText().GetLength();
    Run(L"unbind w nokey2 set=nosuchset");
    EXPECT_EQ(LogSinceStart(), L"\"nokey2\" is not a valid key\n");
    Run(L"unbind all set=game");
    Tap('w');
    EXPECT_EQ(Queued(), L"base_w\n");
    Run(L"unbind all");
    Tap('w');
    EXPECT_EQ(Queued(), L"");
}

TEST_F(KeyBindingsTest, ReleaseAllKeysRunsReleaseBindings)
{
    Run(L"bind -MOUSE1 \"fireMass 0\"");
    Run(L"bind -LEFTSHIFT shift_up");
    CKeyBindings::KeyEvent(200, true);
    CKeyBindings::KeyEvent(KEY_LEFTSHIFT, true);
    CKeyBindings::KeyEvent('z', true);
    EXPECT_TRUE(CKeyBindings::IsShiftDown());
    Queued();
    CKeyBindings::ReleaseAllKeys();
    EXPECT_EQ(Queued(), L"shift_up\nfireMass 0\n");
    EXPECT_FALSE(CKeyBindings::GetKeyState('z').down);
    EXPECT_FALSE(CKeyBindings::GetKeyState('Z').down);
    EXPECT_EQ(CKeyBindings::GetModifierMask(), 0);
}

TEST_F(KeyBindingsTest, NoControllerQueuesNothingAndBadKeysAreIgnored)
{
    Run(L"bind g go");
    CSmartPtr<CCommandController> keep = GetCommandController();
    GetCommandController() = nullptr;
    CKeyBindings::KeyEvent('g', true);   // state changes, nothing queued
    EXPECT_TRUE(CKeyBindings::GetKeyState('g').down);
    GetCommandController() = keep;
    EXPECT_EQ(Queued(), L"");
    EXPECT_FALSE(CKeyBindings::KeyEvent(300, true));
    EXPECT_FALSE(CKeyBindings::KeyEvent(-1, true));
    EXPECT_EQ(CKeyBindings::FindCommand(256, true), nullptr);

    // A one-character name beyond the key numbers is no key: nothing is
    // bound, listed or reported, and no set is made for it.
    Run(L"bind \u20ac euro set=euroset");
    Run(L"bind \u20ac");
    Run(L"unbind \u20ac");
    EXPECT_EQ(CKeyBindings::FindSet(L"euroset", false), nullptr);
    EXPECT_EQ(LogSinceStart(), L"");
}

TEST_F(KeyBindingsTest, KeysWithoutANameAreListedUnderAFallback)
{
    // 246 and 149 are key numbers without a row in the name table.
    Run(L"bind \u00f6");
    Run(L"bind \u0095");
    EXPECT_EQ(LogSinceStart(), L"\u00f6 is unbound\n#149 is unbound\n");
    Run(L"bind \u00f6 umlaut");
    logMark = CLog::Get().PendingText().GetLength();
    Run(L"bind \u00f6");
    EXPECT_EQ(LogSinceStart(), L" base\n     +\u00f6 : \"umlaut\"\n");
    Tap(246);
    EXPECT_EQ(Queued(), L"umlaut\n");
}

TEST_F(KeyBindingsTest, CommandAndLineFeedAreQueuedTogether)
{
    // Room for the command but not for its line feed: neither goes in, so
    // the next queued text cannot run on into it.
    Run(L"bind j abc");
    CCommandController* c = GetCommandController().Get();
    std::wstring filler(CCommandController::BUFFER_SIZE - 3, L' ');
    ASSERT_TRUE(c->AddText(filler.c_str()));
    logMark = CLog::Get().PendingText().GetLength();
    CKeyBindings::KeyEvent('j', true);
    EXPECT_EQ(c->GetBufferUsed(), CCommandController::BUFFER_SIZE - 3);
    EXPECT_EQ(LogSinceStart(), L"ERR: Command buffer overflow; 4 chars discarded.\n");
}

}  // namespace
