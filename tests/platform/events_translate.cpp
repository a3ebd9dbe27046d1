// SDL events of the game window turned into window messages with Windows'
// meaning.
#include "platform/Events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds hand-built SDL events to Platform::TranslateSdlEvent and checks the window messages that
// come out. Translate gathers them in a vector, so a test can check how many came before it
// indexes them, and KeyEvent builds the keyboard events. The fixture makes window 7 the message
// window, and input and window events must carry that id or they are dropped. The last test takes
// another path: it posts a quit and looks for it in the poll loop, with SDL's event subsystem
// started.
std::vector<WindowMessage> Translate(const SDL_Event& e)
{
    WindowMessage out[8];
    int n = Platform::TranslateSdlEvent(&e, out, 8);
    return std::vector<WindowMessage>(out, out + n);
}

// The scancode defaults to the A key whatever the sym, so a test can see that the virtual key
// comes from the sym while the scancode is passed through untouched.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, SDL_Scancode sc = SDL_SCANCODE_A, Uint8 repeat = 0)
{
    SDL_Event e;
    // SDL_Event is a union, and fields left unset would otherwise hold leftover stack bytes.
    SDL_zero(e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    e.key.windowID = 7;
    return e;
}

class EventsTest : public ::testing::Test {
protected:
    // The message window is state shared by the whole process, so TearDown resets it to 0, an id
    // SDL gives to no window.
    void SetUp() override { Platform::SetMessageWindow(7); }
    void TearDown() override { Platform::SetMessageWindow(0); }
};

TEST_F(EventsTest, CharacterKeysGiveKeyDownThenTheTypedCharacter)
{
    // A ch of 0 means that the key press must give no character message.
    struct Case { SDL_Keycode sym; Uint16 mod; int vk; int ch; };
    // Shift and Caps Lock change the character but not the virtual key: Shift with 1 stays '1' as
    // a key and types '!'.
    const Case cases[] = {
        {SDLK_a, 0, 'A', 'a'},
        {SDLK_a, KMOD_LSHIFT, 'A', 'A'},
        {SDLK_a, KMOD_CAPS, 'A', 'A'},
        {SDLK_1, KMOD_RSHIFT, '1', '!'},
        {SDLK_SLASH, KMOD_LSHIFT, VK_OEM_2, '?'},
        {SDLK_QUOTE, 0, VK_OEM_7, '\''},
        {SDLK_KP_1, KMOD_NUM, VK_NUMPAD0 + 1, '1'},
        // NumLock off: the navigation keys, without a character.
        {SDLK_KP_1, 0, VK_END, 0},
        {SDLK_KP_8, 0, VK_UP, 0},
        {SDLK_KP_9, KMOD_LSHIFT, VK_PRIOR, 0},
        {SDLK_KP_0, 0, VK_INSERT, 0},
        {SDLK_KP_PERIOD, 0, VK_DELETE, 0},
        {SDLK_KP_PERIOD, KMOD_NUM, VK_DECIMAL, '.'},
        {SDLK_KP_PLUS, 0, VK_ADD, '+'},
        {SDLK_SPACE, 0, VK_SPACE, ' '},
        {SDLK_LEFT, 0, VK_LEFT, 0},
        {SDLK_F11, 0, VK_F1 + 10, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<WindowMessage> m = Translate(KeyEvent(SDL_KEYDOWN, c.sym, c.mod));
        // An ASSERT, because m[1] is read below whenever a character is expected.
        ASSERT_EQ(m.size(), c.ch ? 2u : 1u) << c.sym;
        EXPECT_EQ(m[0].type, WindowMsg::KeyDown);
        EXPECT_EQ(m[0].virtualKey, c.vk) << c.sym;
        EXPECT_EQ(m[0].scancode, SDL_SCANCODE_A);
        if (c.ch)
        {
            EXPECT_EQ(m[1].type, WindowMsg::Char);
            EXPECT_EQ(m[1].character, c.ch) << c.sym;
            EXPECT_EQ(m[1].scancode, SDL_SCANCODE_A);
        }
    }
    // A release gives one message: the character belongs to the press alone.
    std::vector<WindowMessage> up = Translate(KeyEvent(SDL_KEYUP, SDLK_a, 0));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, WindowMsg::KeyUp);
    EXPECT_EQ(up[0].virtualKey, 'A');
}

TEST_F(EventsTest, AltKeysAreSystemKeysAndAltEnterIsTheHotKey)
{
    std::vector<WindowMessage> m = Translate(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, WindowMsg::HotKey);
    // An autorepeat of Alt+Enter gives nothing at all, not even a system key, so holding the keys
    // down fires the hot key once.
    EXPECT_TRUE(Translate(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, SDL_SCANCODE_RETURN, 1)).empty());
    // Only Alt alone makes Enter the hot key: with another modifier it is a
    // system key like any other.
    for (Uint16 mod : {Uint16(KMOD_LALT | KMOD_LCTRL), Uint16(KMOD_RALT | KMOD_LSHIFT), Uint16(KMOD_LALT | KMOD_LGUI)})
    {
        m = Translate(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, mod));
        ASSERT_EQ(m.size(), 1u) << mod;
        EXPECT_EQ(m[0].type, WindowMsg::SysKeyDown) << mod;
        EXPECT_EQ(m[0].virtualKey, VK_RETURN);
    }
    m = Translate(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT | KMOD_NUM | KMOD_CAPS));
    ASSERT_EQ(m.size(), 1u);   // the lock keys are no modifiers
    EXPECT_EQ(m[0].type, WindowMsg::HotKey);

    m = Translate(KeyEvent(SDL_KEYDOWN, SDLK_x, KMOD_RALT));
    ASSERT_EQ(m.size(), 1u);   // no character while Alt is held
    EXPECT_EQ(m[0].type, WindowMsg::SysKeyDown);
    // Alt's own press already carries the Alt modifier and so counts as a system key. Left Alt is
    // reported as the side-neutral VK_MENU.
    m = Translate(KeyEvent(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT));
    EXPECT_EQ(m[0].type, WindowMsg::SysKeyDown);
    EXPECT_EQ(m[0].virtualKey, VK_MENU);
    // F10 is a system key even without Alt, as on Windows.
    m = Translate(KeyEvent(SDL_KEYUP, SDLK_F10, 0));
    EXPECT_EQ(m[0].type, WindowMsg::SysKeyUp);
    // Both Enter keys share one virtual key.
    m = Translate(KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, 0));
    EXPECT_EQ(m[0].virtualKey, VK_RETURN);
}

TEST_F(EventsTest, MouseButtonsAndWheel)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = 7;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 12;
    e.button.y = 34;
    std::vector<WindowMessage> m = Translate(e);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, WindowMsg::RButtonDown);
    EXPECT_EQ(m[0].x, 12);
    EXPECT_EQ(m[0].y, 34);
    e.button.button = SDL_BUTTON_X1;   // no message
    EXPECT_TRUE(Translate(e).empty());

    // One wheel step is 120, and a flipped direction reverses the sign. The last case needs
    // rounding: 0.3333 * 120 is 39.996, which must give 40, where cutting it off would give 39.
    struct Case { float y; Uint32 direction; int delta; };
    const Case cases[] = {{1.0f, SDL_MOUSEWHEEL_NORMAL, 120}, {-2.0f, SDL_MOUSEWHEEL_NORMAL, -240},
                          {1.0f, SDL_MOUSEWHEEL_FLIPPED, -120}, {0.3333f, SDL_MOUSEWHEEL_NORMAL, 40}};
    for (const Case& c : cases)
    {
        SDL_Event w;
        SDL_zero(w);
        w.type = SDL_MOUSEWHEEL;
        w.wheel.windowID = 7;
        // For 0.3333 the whole-step field is 0, so only preciseY can produce the expected 40.
        w.wheel.y = int(c.y);
        w.wheel.preciseY = c.y;
        w.wheel.direction = c.direction;
        m = Translate(w);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].type, WindowMsg::MouseWheel);
        EXPECT_EQ(m[0].wheelDelta, c.delta) << c.y;
    }
}

TEST_F(EventsTest, WindowEventsAndQuit)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 7;
    struct Case { Uint8 event; WindowMsg type; };
    const Case cases[] = {{SDL_WINDOWEVENT_CLOSE, WindowMsg::Close}, {SDL_WINDOWEVENT_MINIMIZED, WindowMsg::Size},
                          {SDL_WINDOWEVENT_FOCUS_LOST, WindowMsg::Activate},
                          {SDL_WINDOWEVENT_LEAVE, WindowMsg::NcMouseMove}};
    for (const Case& c : cases)
    {
        e.window.event = c.event;
        std::vector<WindowMessage> m = Translate(e);
        ASSERT_EQ(m.size(), 1u) << int(c.event);
        EXPECT_EQ(m[0].type, c.type);
    }
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // Indexing without a size check is fine here: the loop above has already asserted one message
    // for this same event.
    EXPECT_EQ(Translate(e)[0].sizeKind, SizeKind::Minimised);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(Translate(e)[0].active);

    // Events of another (destroyed) window are dropped.
    e.window.windowID = 3;
    // The event is still the focus loss that gave a message just before; only the window id
    // differs.
    EXPECT_TRUE(Translate(e).empty());
    SDL_Event key = KeyEvent(SDL_KEYDOWN, SDLK_a, 0);
    key.key.windowID = 3;
    EXPECT_TRUE(Translate(key).empty());

    // SIGTERM and SIGINT reach the game as SDL's quit event: the close message.
    SDL_Event quit;
    // SDL's quit event has no window id, so the filter on the message window must not drop it.
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    std::vector<WindowMessage> m = Translate(quit);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, WindowMsg::Close);
}

TEST_F(EventsTest, PostedQuitIsSeenByThePump)
{
    // The tests above call the translator directly and need no SDL start-up; the pump does.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    Platform::PostQuitMessage();
    WindowMessage m;
    bool sawQuit = false;
    // Drains everything, since other messages may come before the quit. The quit arrives as an
    // ordinary message with a true result, and the loop ends only when the poll returns false.
    while (Platform::PollWindowMessage(m))
        sawQuit = sawQuit || m.type == WindowMsg::Quit;
    EXPECT_TRUE(sawQuit);
    SDL_Quit();
}

}  // namespace
