// Key bindings: engine key numbers and their names, the key-state table with
// twin keys and the modifier mask, named binding sets stacked with "base" at
// the bottom, and the "bind" / "unbind" console commands.
//
// A key event never acts by itself: on a press or release edge the bound
// command line of the topmost set that has one is appended to the command
// buffer, which runs it at the next tick. Window messages are turned into key
// events by the window layer (app/), not here.
#pragma once

#include <cstdint>

// Engine key numbers (0..255). Printable characters use their own code.
enum EngineKey
{
    KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESCAPE = 27, KEY_SPACE = 32,
    KEY_DEL = 127,
    KEY_UPARROW = 128, KEY_DOWNARROW = 129, KEY_LEFTARROW = 130, KEY_RIGHTARROW = 131,
    KEY_LEFTALT = 132, KEY_RIGHTALT = 133, KEY_LEFTCTRL = 134, KEY_RIGHTCTRL = 135,
    KEY_LEFTSHIFT = 136, KEY_RIGHTSHIFT = 137, KEY_CAPSLOCK = 138,
    KEY_F1 = 139, KEY_F10 = 148, KEY_F11 = 159, KEY_F12 = 150,
    KEY_SCROLLLOCK = 152, KEY_PAUSE = 153, KEY_INS = 154,
    KEY_PGDN = 156, KEY_PGUP = 157, KEY_HOME = 158, KEY_END = 159,
    KEY_NUMLOCK = 165,
    KEY_MOUSE1 = 200, KEY_MOUSE2 = 201, KEY_MOUSE3 = 202,
    KEY_MWHEELUP = 241, KEY_MWHEELDOWN = 242,
};

enum ModifierMask : uint16_t { MOD_CTRL = 1, MOD_ALT = 2, MOD_SHIFT = 4 };

struct CKeyState
{
    bool down = false;
    int32_t repeatCount = 0;
    int32_t twin = -1;
};

struct CKeyBindSet;   // name + 256 binding lists (defined in KeyBindings.cpp)

class CKeyBindings
{
public:
    static void Init();
    static bool IsInitialised();

    static CKeyBindSet* FindSet(const wchar_t* name, bool create);
    static CKeyBindSet* GetBaseSet();
    static const wchar_t* SetName(const CKeyBindSet* set);
    static void DeactivateSet(CKeyBindSet* set);
    static void ClearSet(CKeyBindSet* set);

    // Activation as every caller does it: find (creating) the set, take it
    // out of the stack and push it on top; "base" is never moved.
    static void ActivateSet(const wchar_t* name);
    // Find without creating; when found and not "base", take it off the stack.
    static void DeactivateSet(const wchar_t* name);

    // Binds a command to a key of a set: same on-press and mask replaces.
    static void SetBinding(CKeyBindSet* set, int key, const wchar_t* command, bool onPress, uint16_t mask);

    static int KeyFromName(const wchar_t* name);
    static const wchar_t* KeyName(int key);   // static buffer for 33..126

    static void SetKeyState(CKeyState& state, bool pressed);
    static bool KeyEvent(int key, bool pressed);   // always false
    static void ReleaseAllKeys();
    static const wchar_t* FindCommand(int key, bool pressed);
    static void ListKey(int key);

    static const CKeyState& GetKeyState(int key);   // key must be 0..255
    static uint16_t GetModifierMask();
    static bool IsCtrlDown();
    static bool IsAltDown();
    static bool IsShiftDown();

    // Active stack from the bottom ("base") up, for inspection.
    static int ActiveSetCount();
    static CKeyBindSet* ActiveSet(int index);

    // Drops every set and key state (tests only; the game never calls it).
    static void ResetForTests();
};
