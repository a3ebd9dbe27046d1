// The window's event pump: SDL events of the game window turned into the
// window messages the game's window procedure handles, with Windows'
// meaning (virtual-key codes, characters, buttons, wheel deltas of 120 a
// notch, activation, minimise, size, close).
//
// Keys: a key goes down as a key-down message with its virtual key and, when
// it types a character, a character message after it; it goes up as a key-up
// message with its virtual key. While Alt is held (and for Alt itself and
// F10) the system variants are used, as Windows does. Alt+Enter becomes the
// hot-key message instead (with no other modifier held). The keypad follows
// NumLock: digits with it, the navigation keys without. Every key message carries the physical key
// (scancode), so the game can release a key under the number it went down
// under. SIGTERM and SIGINT arrive as SDL's quit event and become the close
// message.
#pragma once

#include <cstdint>

enum class WindowMsg {
    None,
    Size,          // sizeKind, width, height (drawable pixels)
    Activate,      // active
    Close,         // close button, SIGTERM, SIGINT
    NcMouseMove,   // the pointer left the client area
    MouseMove,     // x, y (client pixels, y down; may lie outside while a button is held)
    LButtonDown, LButtonUp, RButtonDown, RButtonUp, MButtonDown, MButtonUp,  // x, y
    MouseWheel,    // wheelDelta (120 a notch, positive away from the user)
    KeyDown, KeyUp, SysKeyDown, SysKeyUp,   // virtualKey, scancode, repeat
    Char,          // character, scancode
    HotKey,        // Alt+Enter
    Quit,          // posted by PostQuitMessage
};

enum class SizeKind { Restored, Minimised, Maximised };

struct WindowMessage {
    WindowMsg type = WindowMsg::None;
    SizeKind sizeKind = SizeKind::Restored;
    int width = 0, height = 0;
    bool active = false;
    int x = 0, y = 0;
    int wheelDelta = 0;
    int virtualKey = 0;   // Windows virtual-key code, 0 when the key has none
    int character = 0;    // code of the typed character
    int scancode = 0;     // physical key, 0..511
    bool repeat = false;
};

// Windows virtual-key codes used by the game.
enum VirtualKey {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
    VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F10 = 0x79, VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
};

namespace Platform {

// Messages of other windows (a destroyed one) are dropped; 0 accepts all.
void SetMessageWindow(uint32_t windowId);
// Settings that must be in place before the window is made (SDL must not
// minimise a fullscreen window by itself on focus loss).
void PrepareEventHints();

// Takes the next pending message; false when none is pending.
bool PollWindowMessage(WindowMessage& msg);
// Waits until a message is pending, then takes it.
bool WaitWindowMessage(WindowMessage& msg);
// Queues a Quit message (seen by the frame loop after this pass).
void PostQuitMessage();

}  // namespace Platform

// ---------------------------------------------------------------------------
// Translation of single SDL events, exposed for the tests. The input is the
// SDL event as an opaque pointer so that no caller needs SDL's headers.
namespace Platform {
// Appends the messages for one SDL event (at most 8); returns how many.
int TranslateSdlEvent(const void* sdlEvent, WindowMessage* out, int max);
// Windows virtual key of an SDL keycode (0 when it has none); the keypad's
// digits and point follow NumLock.
int VirtualKeyFromKeycode(int32_t sdlKeycode, bool numLock = true);
// The character a key types with the given modifier state (US layout rules
// for shifted symbols), 0 when it types none.
int CharacterFromKeycode(int32_t sdlKeycode, bool shift, bool capsLock, bool numLock);
}  // namespace Platform
