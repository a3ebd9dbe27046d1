// SDL events to window messages.
#include "platform/Events.h"

#include <SDL.h>

#include <cmath>
#include <deque>

namespace Platform {

namespace {
// Raw SDL events go in and window messages come out, one per call, through a queue held between
// calls. Polling and waiting both take from that queue first and read SDL only while it is empty,
// handing each event to TranslateSdlEvent and storing whatever it yields, which may be nothing or
// more than one message. The translator depends on two shared values: the window id used as a
// filter and the private event type that stands for quitting. The rest is stateless key mapping,
// from keycodes to virtual keys and to typed characters.
uint32_t g_windowId = 0;
uint32_t g_quitEventType = (uint32_t)-1;
std::deque<WindowMessage> g_pending;

// Registers the private event type on first use and keeps it, so the posting and the translating
// side compare against the same number. (uint32_t)-1 marks "not registered yet" and is also what
// SDL returns when it has no types left.
uint32_t QuitEventType()
{
    if (g_quitEventType == (uint32_t)-1)
        g_quitEventType = SDL_RegisterEvents(1);
    return g_quitEventType;
}

WindowMessage Make(WindowMsg type)
{
    WindowMessage m;
    m.type = type;
    return m;
}

// Asks the window for its size in pixels, which can differ from the window size SDL reports on a
// high-density display. Both stay 0 when the id no longer names a window.
void DrawableSize(uint32_t windowId, int& w, int& h)
{
    w = h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId))
        SDL_GL_GetDrawableSize(window, &w, &h);
}

// Indexed by digit value, so the order matters: entry 0 is ')' and entry 2 is '@'.
const char kShiftedDigits[] = ")!@#$%^&*(";

// Characters without a shifted form in the table come back unchanged.
int ShiftedSymbol(int c)
{
    if (c >= '0' && c <= '9')
        return kShiftedDigits[c - '0'];
    switch (c)
    {
    case '-': return '_';
    case '=': return '+';
    case ',': return '<';
    case '.': return '>';
    case '/': return '?';
    case ';': return ':';
    case '\'': return '"';
    case '[': return '{';
    case ']': return '}';
    case '`': return '~';
    case '\\': return '|';
    default: return c;
    }
}
}  // namespace

void SetMessageWindow(uint32_t windowId) { g_windowId = windowId; }

void PrepareEventHints()
{
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    QuitEventType();
}

int VirtualKeyFromKeycode(int32_t key, bool numLock)
{
    // With NumLock off the keypad gives the navigation keys, as on Windows
    // (keypad 5 gives VK_CLEAR, which the game does not bind).
    if (!numLock)
        switch (key)
        {
        // Keys not listed here leave the switch and go through the ordinary mapping below, so
        // keypad operators and Enter work the same in both NumLock states.
        case SDLK_KP_0: return VK_INSERT;
        case SDLK_KP_1: return VK_END;
        case SDLK_KP_2: return VK_DOWN;
        case SDLK_KP_3: return VK_NEXT;
        case SDLK_KP_4: return VK_LEFT;
        case SDLK_KP_5: return VK_CLEAR;
        case SDLK_KP_6: return VK_RIGHT;
        case SDLK_KP_7: return VK_HOME;
        case SDLK_KP_8: return VK_UP;
        case SDLK_KP_9: return VK_PRIOR;
        case SDLK_KP_PERIOD: return VK_DELETE;
        default: break;
        }
    // SDL's letter keycodes are lower-case ASCII while virtual keys use the capitals: SDLK_c (99)
    // gives 99 - 97 + 65 = 67, 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return key - SDLK_a + 'A';
    if (key >= SDLK_0 && key <= SDLK_9)
        return key;
    // Relies on F1 to F12 being consecutive on both sides: F5 gives 0x70 + 4 = 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL numbers the keypad 1 to 9 and puts 0 after 9, so 0 cannot join this range and has its
    // own case below. Keypad 3 gives 0x60 + 1 + 2 = 0x63.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;   // Windows reports keypad Enter as Return
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

int CharacterFromKeycode(int32_t key, bool shift, bool capsLock, bool numLock)
{
    // Shift and Caps Lock cancel each other, so a capital needs exactly one of them. Subtracting
    // 32 turns 'a' (97) into 'A' (65).
    if (key >= SDLK_a && key <= SDLK_z)
        return (shift != capsLock) ? key - 32 : key;
    if (key == SDLK_SPACE)
        return ' ';
    // Covers printable ASCII apart from letters and space, both handled above. Delete is 127 and
    // falls outside, so it types nothing.
    if (key > 32 && key < 127)
        return shift ? ShiftedSymbol(key) : key;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        return '\r';
    if (key == SDLK_TAB)
        return '\t';
    if (key == SDLK_BACKSPACE)
        return '\b';
    if (key == SDLK_ESCAPE)
        return 27;
    switch (key)
    {
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_DIVIDE: return '/';
    default: break;
    }
    // Without NumLock these keys navigate, so they fall through to 0 and type no character.
    if (numLock)
    {
        if (key == SDLK_KP_0)
            return '0';
        if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
            return '1' + (key - SDLK_KP_1);
        if (key == SDLK_KP_PERIOD)
            return '.';
    }
    return 0;
}

int TranslateSdlEvent(const void* sdlEvent, WindowMessage* out, int max)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    int n = 0;
    // Messages beyond max are dropped rather than written past the caller's array, and n counts
    // only those stored.
    auto push = [&](const WindowMessage& m) {
        if (n < max)
            out[n++] = m;
    };
    // With a window set, an event carrying id 0 is refused as well, since it does not match.
    auto forOtherWindow = [&](uint32_t id) { return g_windowId != 0 && id != g_windowId; };

    // The type is known only at run time, so it cannot be a case label below. Testing it first
    // also keeps Quit clear of the window filter.
    if (e.type == QuitEventType())
    {
        push(Make(WindowMsg::Quit));
        return n;
    }
    switch (e.type)
    {
    case SDL_QUIT:   // also SIGTERM and SIGINT
        // SDL_QUIT belongs to no window, so no filter applies here.
        push(Make(WindowMsg::Close));
        break;
    case SDL_WINDOWEVENT:
    {
        if (forOtherWindow(e.window.windowID))
            break;
        WindowMessage m;
        switch (e.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            push(Make(WindowMsg::Close));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Width and height stay 0 for a minimised window; sizeKind is what tells the receiver
            // why.
            m.type = WindowMsg::Size;
            m.sizeKind = SizeKind::Minimised;
            push(m);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m.type = WindowMsg::Size;
            m.sizeKind = e.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximised : SizeKind::Restored;
            // The size is read from the window now, not from the event, so it is the current one
            // even if the event waited in SDL's queue.
            DrawableSize(e.window.windowID, m.width, m.height);
            push(m);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m.type = WindowMsg::Activate;
            m.active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            push(m);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            push(Make(WindowMsg::NcMouseMove));
            break;
        default:
            break;
        }
        break;
    }
    case SDL_MOUSEMOTION:
    {
        // SDL can synthesise mouse events from touches; those carry this special mouse id and are
        // ignored here, as for buttons and wheel.
        if (forOtherWindow(e.motion.windowID) || e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        WindowMessage m = Make(WindowMsg::MouseMove);
        m.x = e.motion.x;
        m.y = e.motion.y;
        push(m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        if (forOtherWindow(e.button.windowID) || e.button.which == SDL_TOUCH_MOUSEID)
            break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        WindowMessage m;
        switch (e.button.button)
        {
        case SDL_BUTTON_LEFT: m.type = down ? WindowMsg::LButtonDown : WindowMsg::LButtonUp; break;
        case SDL_BUTTON_RIGHT: m.type = down ? WindowMsg::RButtonDown : WindowMsg::RButtonUp; break;
        case SDL_BUTTON_MIDDLE: m.type = down ? WindowMsg::MButtonDown : WindowMsg::MButtonUp; break;
        // Extra buttons have no message, so nothing is pushed and n is still 0.
        default: return n;
        }
        m.x = e.button.x;
        m.y = e.button.y;
        push(m);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        if (forOtherWindow(e.wheel.windowID) || e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        float y = e.wheel.preciseY;
        // Flipped ("natural") scrolling reports the opposite sign; negating it keeps positive as
        // away from the user.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            y = -y;
        WindowMessage m = Make(WindowMsg::MouseWheel);
        // Fractions of a notch survive: a precise step of 0.25 gives 30. A step of 0.004 gives
        // 0.48, rounds to 0 and is not sent.
        m.wheelDelta = int(std::lround(y * 120.0f));
        if (m.wheelDelta != 0)
            push(m);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        if (forOtherWindow(e.key.windowID))
            break;
        const SDL_Keysym& ks = e.key.keysym;
        bool down = e.type == SDL_KEYDOWN;
        bool alt = (ks.mod & KMOD_ALT) != 0;
        int vk = VirtualKeyFromKeycode(ks.sym, (ks.mod & KMOD_NUM) != 0);
        // The hot key is Alt+Enter with no other modifier held.
        bool altAlone = alt && (ks.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) == 0;
        if (down && altAlone && vk == VK_RETURN)
        {
            // Auto-repeat is swallowed without a message, so holding the keys triggers the hot key
            // once. The release is not caught here and still arrives as a key-up.
            if (!e.key.repeat)
                push(Make(WindowMsg::HotKey));
            break;   // the hot key takes the Return press
        }
        // VK_MENU is tested by itself because the Alt modifier may already be cleared when Alt's
        // own release arrives. The choice is made per event: a key pressed with Alt but released
        // after it gives SysKeyDown, then KeyUp.
        bool system = alt || vk == VK_MENU || vk == VK_F10;
        WindowMessage m;
        m.type = down ? (system ? WindowMsg::SysKeyDown : WindowMsg::KeyDown)
                      : (system ? WindowMsg::SysKeyUp : WindowMsg::KeyUp);
        m.virtualKey = vk;
        // Keeps the number within 0..511, the range of SDL's scancode table.
        m.scancode = int(ks.scancode) & 511;
        m.repeat = e.key.repeat != 0;
        push(m);
        // The character follows its key-down in the output, and auto-repeat produces both again.
        // System keys type nothing.
        if (down && !system)
        {
            int c = CharacterFromKeycode(ks.sym, (ks.mod & KMOD_SHIFT) != 0, (ks.mod & KMOD_CAPS) != 0,
                                         (ks.mod & KMOD_NUM) != 0);
            // Ctrl+C becomes 'c' - 'a' + 1 = 3.
            if ((ks.mod & KMOD_CTRL) && c >= 'a' && c <= 'z')
                c = c - 'a' + 1;   // Ctrl+letter types a control code
            if (c != 0)
            {
                WindowMessage ch = Make(WindowMsg::Char);
                ch.character = c;
                ch.scancode = m.scancode;
                ch.repeat = m.repeat;
                push(ch);
            }
        }
        break;
    }
    default:
        break;
    }
    return n;
}

namespace {
bool TakePending(WindowMessage& msg)
{
    if (g_pending.empty())
        return false;
    msg = g_pending.front();
    g_pending.pop_front();
    return true;
}

void Queue(const SDL_Event& e)
{
    // One event yields at most two messages, a key-down and its character, so eight places are
    // ample.
    WindowMessage buffer[8];
    int n = TranslateSdlEvent(&e, buffer, 8);
    for (int i = 0; i < n; ++i)
        g_pending.push_back(buffer[i]);
}
}  // namespace

bool PollWindowMessage(WindowMessage& msg)
{
    SDL_Event e;
    // Events that translate to nothing are skipped until one queues a message or SDL runs dry. A
    // letter press queues two: the key-down is returned now, the character on the next call.
    while (g_pending.empty() && SDL_PollEvent(&e))
        Queue(e);
    return TakePending(msg);
}

bool WaitWindowMessage(WindowMessage& msg)
{
    SDL_Event e;
    while (g_pending.empty())
    {
        // SDL_WaitEvent returns 0 only on an error, so false here means the wait failed, not that
        // nothing was pending.
        if (!SDL_WaitEvent(&e))
            return false;
        Queue(e);
    }
    return TakePending(msg);
}

void PostQuitMessage()
{
    SDL_Event e;
    SDL_zero(e);
    e.type = QuitEventType();
    // The event joins the back of SDL's queue, so input already waiting there is delivered before
    // Quit.
    SDL_PushEvent(&e);
}

}  // namespace Platform
