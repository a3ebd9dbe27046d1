// The window procedure: window messages become engine key events, clicks and
// game-control steps.
#include "app/GameState.h"
#include "app/GameWindow.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/KeyBindings.h"
#include "core/Log.h"
#include "platform/Events.h"
#include "render/RenderDevice.h"
#include "ui/SplashScreen.h"
#include "world/Blobiverse.h"

#include "TempUserFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteGameState();
        GetCommandController() = new CCommandController;
        CKeyBindings::ResetForTests();
        CKeyBindings::Init();
        TheBlobiverse.zoneIndex = 3;   // in a level, no menu up
    }
    void TearDown() override
    {
        CKeyBindings::ResetForTests();
        GetCommandController() = nullptr;
        TheBlobiverse.zoneIndex = 0;
        DeleteGameState();
    }
    void Bind(const wchar_t* line) { GetCommandController()->ExecuteLine(line); }
    std::wstring Queued()
    {
        CCommandController* c = GetCommandController().Get();
        std::wstring text(c->GetBuffer(), c->GetBufferUsed());
        c->ClearBuffer();
        return text;
    }
    static WindowMessage Key(WindowMsg type, int vk, int scancode, int character = 0)
    {
        WindowMessage m;
        m.type = type;
        m.virtualKey = vk;
        m.scancode = scancode;
        m.character = character;
        return m;
    }
    static WindowMessage Mouse(WindowMsg type, int x = 10, int y = 10)
    {
        WindowMessage m;
        m.type = type;
        m.x = x;
        m.y = y;
        return m;
    }
};

TEST_F(WindowInputTest, ButtonsAndWheelBecomeKeys)
{
    Bind(L"bind MOUSE1 \"fireMass 1\"");
    Bind(L"bind -MOUSE1 \"fireMass 0\"");
    Bind(L"bind MOUSE2 middle");
    Bind(L"bind MOUSE3 right");
    Bind(L"bind MWHEELUP \"zoom 1\"");
    Bind(L"bind MWHEELDOWN \"zoom -1\"");
    HandleWindowMessage(Mouse(WindowMsg::LButtonDown));
    HandleWindowMessage(Mouse(WindowMsg::LButtonUp));
    EXPECT_EQ(Queued(), L"fireMass 1\nfireMass 0\n");
    HandleWindowMessage(Mouse(WindowMsg::MButtonDown));
    HandleWindowMessage(Mouse(WindowMsg::RButtonDown));
    EXPECT_EQ(Queued(), L"middle\nright\n");

    struct Case { int delta; const wchar_t* queued; };
    const Case cases[] = {{120, L"zoom 1\n"}, {240, L"zoom 1\nzoom 1\n"}, {40, L""}, {-120, L"zoom -1\n"},
                          {-359, L"zoom -1\nzoom -1\n"}};
    for (const Case& c : cases)
    {
        WindowMessage m;
        m.type = WindowMsg::MouseWheel;
        m.wheelDelta = c.delta;
        HandleWindowMessage(m);
        EXPECT_EQ(Queued(), c.queued) << c.delta;
    }
}

TEST_F(WindowInputTest, LeftClickGoesToTheMenuWhenOneIsUp)
{
    Bind(L"bind MOUSE1 \"fireMass 1\"");
    GetGameState()->menuMode = 2;
    HandleWindowMessage(Mouse(WindowMsg::LButtonDown));
    HandleWindowMessage(Mouse(WindowMsg::LButtonUp));
    EXPECT_EQ(Queued(), L"");
    // On the main menu the zone map takes it.
    GetGameState()->menuMode = 0;
    TheBlobiverse.zoneIndex = 0;
    HandleWindowMessage(Mouse(WindowMsg::LButtonDown));
    EXPECT_EQ(Queued(), L"");
}

TEST_F(WindowInputTest, CharacterKeysGoDownAsTypedAndUpAsVirtualKeys)
{
    Bind(L"bind a adown");
    Bind(L"bind -a aup");
    // 'A' key: the key-down is left to the character message.
    HandleWindowMessage(Key(WindowMsg::KeyDown, 'A', 4));
    HandleWindowMessage(Key(WindowMsg::Char, 0, 4, 'a'));
    EXPECT_TRUE(CKeyBindings::GetKeyState('a').down);
    HandleWindowMessage(Key(WindowMsg::KeyUp, 'A', 4));
    EXPECT_EQ(Queued(), L"adown\naup\n");
    EXPECT_FALSE(CKeyBindings::GetKeyState('a').down);

    // With Ctrl held the virtual key goes down, in upper case.
    Bind(L"bind A ctrl_a ctrl=1");
    HandleWindowMessage(Key(WindowMsg::KeyDown, VK_CONTROL, 224));
    HandleWindowMessage(Key(WindowMsg::KeyDown, 'A', 4));
    HandleWindowMessage(Key(WindowMsg::Char, 0, 4, 1));   // Ctrl+A's control code: ignored
    EXPECT_TRUE(CKeyBindings::GetKeyState('A').down);
    EXPECT_EQ(Queued(), L"ctrl_a\n");
}

TEST_F(WindowInputTest, KeyReleasedUnderAnotherNumberDoesNotStick)
{
    // Keypad digit with NumLock: down as the character '1', up as a virtual
    // key with no engine key.
    Bind(L"bind 1 one_down");
    Bind(L"bind -1 one_up");
    HandleWindowMessage(Key(WindowMsg::KeyDown, VK_NUMPAD0 + 1, 89));
    HandleWindowMessage(Key(WindowMsg::Char, 0, 89, '1'));
    EXPECT_TRUE(CKeyBindings::GetKeyState('1').down);
    HandleWindowMessage(Key(WindowMsg::KeyUp, VK_NUMPAD0 + 1, 89));
    EXPECT_FALSE(CKeyBindings::GetKeyState('1').down);
    EXPECT_EQ(Queued(), L"one_down\none_up\n");
    // Pressing it again fires the press binding again.
    HandleWindowMessage(Key(WindowMsg::Char, 0, 89, '1'));
    EXPECT_EQ(Queued(), L"one_down\n");

    // A layout where the key types '#' but its virtual key reads '/'.
    Bind(L"bind # hash_down");
    Bind(L"bind -# hash_up");
    HandleWindowMessage(Key(WindowMsg::KeyDown, VK_OEM_2, 50));
    HandleWindowMessage(Key(WindowMsg::Char, 0, 50, '#'));
    HandleWindowMessage(Key(WindowMsg::KeyUp, VK_OEM_2, 50));
    EXPECT_FALSE(CKeyBindings::GetKeyState('#').down);
    EXPECT_EQ(Queued(), L"hash_down\nhash_up\n");
}

TEST_F(WindowInputTest, VirtualKeyTranslation)
{
    struct Case { int vk; int key; };
    const Case cases[] = {
        {'A', 'A'}, {'7', '7'}, {VK_RETURN, KEY_ENTER}, {VK_SPACE, KEY_SPACE}, {VK_SHIFT, KEY_LEFTSHIFT},
        {VK_CONTROL, KEY_LEFTCTRL}, {VK_MENU, KEY_LEFTALT}, {VK_PRIOR, KEY_PGUP}, {VK_NEXT, KEY_PGDN},
        {VK_LEFT, KEY_LEFTARROW}, {VK_F1, KEY_F1}, {VK_F10, KEY_F10}, {VK_F1 + 10, 159}, {VK_END, 159},
        {VK_F12, KEY_F12}, {VK_OEM_1, ';'}, {VK_OEM_7, '\''}, {VK_OEM_5, '\\'}, {VK_NUMPAD0, -1}, {0x5B, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateVirtualKey(c.vk), c.key) << c.vk;
    EXPECT_TRUE(IsCharacterKey('Q'));
    EXPECT_TRUE(IsCharacterKey(VK_OEM_3));
    EXPECT_FALSE(IsCharacterKey(VK_SPACE));
    EXPECT_FALSE(IsCharacterKey(VK_NUMPAD0));
}

TEST_F(WindowInputTest, KeysWithoutAVirtualKeyStillSkipTheSplash)
{
    // A letter of another layout, Menu or Print Screen: no engine key, but
    // the splash is cut short as by any other key.
    const WindowMessage keys[] = {Key(WindowMsg::KeyDown, 0, 47), Key(WindowMsg::SysKeyDown, 0, 70),
                                  Key(WindowMsg::KeyDown, VK_SPACE, 44)};
    // Each press, made during the logo's hold, cuts the hold short: after
    // the next update no more than the logo's fade-out is left.
    for (const WindowMessage& key : keys)
    {
        theSplash = new CSplashScreen;
        theSplash->Update(3.5f);
        ASSERT_FALSE(theSplash->IsInFadeIn() || theSplash->IsInFadeOut());
        HandleWindowMessage(key);
        HandleWindowMessage(Key(key.type == WindowMsg::SysKeyDown ? WindowMsg::SysKeyUp : WindowMsg::KeyUp,
                                key.virtualKey, key.scancode));
        theSplash->Update(0.01f);
        EXPECT_LE(theSplash->GetTime(), CSplashScreen::kStages[0].fadeOut) << key.virtualKey;
        delete theSplash;
        theSplash = nullptr;
    }
    theSplash = new CSplashScreen;
    theSplash->Update(3.5f);
    theSplash->Update(0.01f);
    EXPECT_GT(theSplash->GetTime(), CSplashScreen::kStages[0].fadeOut);   // untouched, it holds on
    delete theSplash;
    theSplash = nullptr;
    EXPECT_EQ(Queued(), L"");
}

TEST_F(WindowInputTest, RestoreAfterMinimiseRunsTheResizeSteps)
{
    GLRenderDevice device;
    auto size = [](SizeKind kind, int w, int h) {
        WindowMessage m;
        m.type = WindowMsg::Size;
        m.sizeKind = kind;
        m.width = w;
        m.height = h;
        return m;
    };
    HandleWindowMessage(size(SizeKind::Restored, 1000, 700));
    EXPECT_EQ(device.GetViewWidth(), 1000);
    // A repeat of the same size is no resize; the view keeps what it has.
    device.SetViewSize(900, 650);
    HandleWindowMessage(size(SizeKind::Restored, 1000, 700));
    EXPECT_EQ(device.GetViewWidth(), 900);
    // A restore after a minimise is, even at the same size.
    HandleWindowMessage(size(SizeKind::Minimised, 0, 0));
    HandleWindowMessage(size(SizeKind::Restored, 1000, 700));
    EXPECT_EQ(device.GetViewWidth(), 1000);
    EXPECT_EQ(device.GetViewHeight(), 700);
}

TEST_F(WindowInputTest, SystemKeysAndFocusLoss)
{
    Bind(L"bind -x x_up");
    Bind(L"bind F10 menu_key");
    HandleWindowMessage(Key(WindowMsg::SysKeyDown, VK_F10, 67));
    EXPECT_EQ(Queued(), L"menu_key\n");
    HandleWindowMessage(Key(WindowMsg::SysKeyUp, VK_F10, 67));

    HandleWindowMessage(Key(WindowMsg::Char, 0, 27, 'x'));
    appRunning = true;
    WindowMessage lost;
    lost.type = WindowMsg::Activate;
    lost.active = false;
    HandleWindowMessage(lost);
    appRunning = false;
    EXPECT_FALSE(CKeyBindings::GetKeyState('x').down);
    EXPECT_EQ(Queued(), L"x_up\n");

    // Leaving the client area releases keys too.
    HandleWindowMessage(Key(WindowMsg::Char, 0, 27, 'x'));
    HandleWindowMessage(Mouse(WindowMsg::NcMouseMove));
    EXPECT_EQ(Queued(), L"x_up\n");
}

TEST_F(WindowInputTest, AltEnterTogglesFullscreenAndCloseRequestsExit)
{
    cv_fullscreen.SetInt(0);
    WindowMessage hot;
    hot.type = WindowMsg::HotKey;
    HandleWindowMessage(hot);
    EXPECT_EQ(cv_fullscreen.GetInt(), 1);
    HandleWindowMessage(hot);
    EXPECT_EQ(cv_fullscreen.GetInt(), 0);

    appRunning = true;
    int mark = CLog::Get().PendingText().GetLength();
    HandleWindowMessage(Mouse(WindowMsg::Close));
    EXPECT_FALSE(appRunning);
    HandleWindowMessage(Mouse(WindowMsg::Close));   // a second close (quit after close) adds nothing
    EXPECT_EQ(std::wstring(CLog::Get().PendingText().c_str() + mark), L"App exiting -- bye!\n");
}

}  // namespace
