// Key-state table, key names, binding sets and the active stack.
#include "core/KeyBindings.h"

#include "core/Command.h"
#include "core/CString.h"
#include "core/Log.h"

#include <vector>

// One command for a key, valid for one direction (press or release) and one exact modifier mask.
// Nodes form a singly linked list per key, owned by the set that holds the list head.
struct CKeyBinding
{
    CString command;
    bool onPress = true;
    uint16_t mask = 0;
    CKeyBinding* next = nullptr;
};

// A named table of binding lists, one per key number. Deleting the set frees its lists, while the
// sets themselves are owned by KeyBindingState.
struct CKeyBindSet
{
    explicit CKeyBindSet(const wchar_t* n) : name(n) {}
    ~CKeyBindSet()
    {
        for (CKeyBinding*& list : keys)
            FreeList(list);
    }
    // Takes the head by reference and leaves it null, so the slot can be filled again or freed
    // twice without harm.
    static void FreeList(CKeyBinding*& list)
    {
        while (list)
        {
            // The link must be read before the node is deleted.
            CKeyBinding* next = list->next;
            delete list;
            list = next;
        }
    }

    CString name;
    CKeyBinding* keys[256] = {};
};

namespace
{
struct KeyNameRow
{
    const wchar_t* name;
    int key;
};

// Names compare ignoring case; the first row with a number names it.
const KeyNameRow KeyNameTable[] = {
    {L"TAB", 9}, {L"ENTER", 13}, {L"ESCAPE", 27}, {L"SPACE", 32}, {L"BACKSPACE", 8},
    {L"UPARROW", 128}, {L"DOWNARROW", 129}, {L"LEFTARROW", 130}, {L"RIGHTARROW", 131},
    {L"LEFTALT", 132}, {L"RIGHTALT", 133}, {L"LEFTCTRL", 134}, {L"RIGHTCTRL", 135},
    {L"LEFTSHIFT", 136}, {L"RIGHTSHIFT", 137}, {L"CAPSLOCK", 138},
    {L"F1", 139}, {L"F2", 140}, {L"F3", 141}, {L"F4", 142}, {L"F5", 143}, {L"F6", 144},
    {L"F7", 145}, {L"F8", 146}, {L"F9", 147}, {L"F10", 148}, {L"F11", 159}, {L"F12", 150},
    {L"SCROLLLOCK", 152}, {L"PAUSE", 153}, {L"INS", 154}, {L"DEL", 127}, {L"PGDN", 156},
    {L"PGUP", 157}, {L"HOME", 158}, {L"END", 159},
    {L"KP_ENTER", 160}, {L"KP_PLUS", 161}, {L"KP_MINUS", 162}, {L"KP_MULTIPLY", 163},
    {L"KP_DIVIDE", 164}, {L"NUMLOCK", 165}, {L"KP_0", 166}, {L"KP_1", 167}, {L"KP_2", 168},
    {L"KP_3", 169}, {L"KP_4", 170}, {L"KP_5", 171}, {L"KP_6", 172}, {L"KP_7", 173},
    {L"KP_8", 174}, {L"KP_9", 175}, {L"KP_DECIMAL", 176}, {L"KP_HOME", 177}, {L"KP_END", 178},
    {L"KP_PGUP", 179}, {L"KP_PGDN", 180}, {L"KP_INS", 181}, {L"KP_DEL", 182},
    {L"KP_UPARROW", 183}, {L"KP_DOWNARROW", 184}, {L"KP_LEFTARROW", 185}, {L"KP_RIGHTARROW", 186},
    {L"MOUSE1", 200}, {L"MOUSE2", 201}, {L"MOUSE3", 202}, {L"MOUSE4", 203}, {L"MOUSE5", 204},
    {L"JOY1", 205}, {L"JOY2", 206}, {L"JOY3", 207}, {L"JOY4", 208},
    {L"AUX1", 209}, {L"AUX2", 210}, {L"AUX3", 211}, {L"AUX4", 212}, {L"AUX5", 213},
    {L"AUX6", 214}, {L"AUX7", 215}, {L"AUX8", 216}, {L"AUX9", 217}, {L"AUX10", 218},
    {L"AUX11", 219}, {L"AUX12", 220}, {L"AUX13", 221}, {L"AUX14", 222}, {L"AUX15", 223},
    {L"AUX16", 224}, {L"AUX17", 225}, {L"AUX18", 226}, {L"AUX19", 227}, {L"AUX20", 228},
    {L"AUX21", 229}, {L"AUX22", 230}, {L"AUX23", 231}, {L"AUX24", 232}, {L"AUX25", 233},
    {L"AUX26", 234}, {L"AUX27", 235}, {L"AUX28", 236}, {L"AUX29", 237}, {L"AUX30", 238},
    {L"AUX31", 239}, {L"AUX32", 240}, {L"MWHEELUP", 241}, {L"MWHEELDOWN", 242},
    {L"SEMICOLON", 59}, {nullptr, 0},
};

// Shifted pairs of a US keyboard (letters are paired separately).
const char TwinPairs[][2] = {
    {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'}, {',', '<'}, {'.', '>'},
    {'/', '?'}, {';', ':'}, {'\'', '"'}, {'[', '{'}, {']', '}'}, {'`', '~'}, {'\\', '|'},
};

// Everything CKeyBindings works on. allSets owns the sets, while activeStack and baseSet only
// point into it, so a set must leave the stack before it is deleted alone. Copying is disabled
// because two copies would delete the same sets.
struct KeyBindingState
{
    KeyBindingState() = default;
    KeyBindingState(const KeyBindingState&) = delete;
    KeyBindingState& operator=(const KeyBindingState&) = delete;
    // The sets live until process exit and go with the list that holds them.
    ~KeyBindingState() { DeleteSets(); }
    void DeleteSets()
    {
        // The stack and baseSet are emptied along with the owning list, otherwise they would keep
        // pointers to deleted sets.
        for (CKeyBindSet* set : allSets)
            delete set;
        allSets.clear();
        activeStack.clear();
        baseSet = nullptr;
    }

    CKeyState keys[256];
    std::vector<CKeyBindSet*> allSets;     // creation order, "base" first
    std::vector<CKeyBindSet*> activeStack; // [0] is "base"
    CKeyBindSet* baseSet = nullptr;
    bool initialised = false;
    bool shift = false, ctrl = false, alt = false;
    uint16_t mask = 0;
};

KeyBindingState& State()
{
    // Built on the first call, so callers do not depend on the order in which global objects are
    // constructed.
    static KeyBindingState state;
    return state;
}

// Derives the flags from the key table instead of toggling them. With both shift keys held,
// releasing 136 leaves 137 down, so shift stays set.
void RecomputeModifiers()
{
    KeyBindingState& s = State();
    s.shift = s.keys[136].down || s.keys[137].down;
    s.ctrl = s.keys[134].down || s.keys[135].down;
    s.alt = s.keys[132].down || s.keys[133].down;
    s.mask = uint16_t((s.ctrl ? MOD_CTRL : 0) | (s.alt ? MOD_ALT : 0) | (s.shift ? MOD_SHIFT : 0));
}

// The command and its line feed go into the buffer as one text: appended
// apart, a full buffer could take the command but refuse the line feed and
// glue the next queued line onto it.
void AppendCommand(const wchar_t* command)
{
    CString line(command);
    line += L"\n";
    GetCommandController()->AddText(line);
}

void PrintLine(const wchar_t* text)
{
    CLog::Printf(L"%s", text);
}

// Splits at the first '=' only: "set=a=b" gives "set" and "a=b". Without a '=' it returns false
// and both outputs are empty. Either side may be empty on success, so callers test for that
// themselves.
bool SplitNameValue(const wchar_t* text, CString& name, CString& value)
{
    name = L"";
    value = L"";
    if (!text || !text[0])
        return false;
    const wchar_t* eq = text;
    while (*eq && *eq != L'=')
        ++eq;
    if (!*eq)
        return false;
    name.Assign(int(eq - text), text);
    value = eq + 1;
    return true;
}

// Only "false" in any case and "0" count as false, so "ctrl=no" switches the modifier on.
bool IsFalseText(const CString& v)
{
    return v.EqualsNoCase(L"false") || v.Equals(L"0");
}

// bind [+|-]KEY [command words...] [set=NAME] [ctrl=V] [alt=V] [shift=V]
class CBindKey : public CCommand
{
public:
    CBindKey() { SetUsage(L"<no usage text>"); }
    void Execute(const CCommandArgs& args) override
    {
        if (args.Count() < 2)
        {
            PrintUsage();
            return;
        }
        const wchar_t* keyText = args.Arg(1).c_str();
        bool onPress = true;
        if (keyText[0] == L'+' || keyText[0] == L'-')
        {
            // The sign is cut off before the name lookup: "-w" becomes key "w" with a binding for
            // the release. Without a sign the binding is for the press.
            onPress = keyText[0] == L'+';
            ++keyText;
        }
        int key = CKeyBindings::KeyFromName(keyText);
        if (key == -1)
            return;
        if (args.Count() == 2)
        {
            CKeyBindings::ListKey(key);
            return;
        }
        CString setName(L"base");
        uint16_t mask = 0;
        CString command;
        bool firstWord = true;
        // Options may stand anywhere after the key, and whatever is not an option joins the
        // command with single spaces. "bind w set=menu ctrl=1 say hi" stores "say hi" in set
        // "menu" with the mask MOD_CTRL. If only options are given, the command is empty, which
        // FindCommand treats as no binding.
        for (int i = 2; i < args.Count(); ++i)
        {
            CString name, value;
            if (SplitNameValue(args.Arg(i).c_str(), name, value) && !name.IsEmpty() && !value.IsEmpty())
            {
                if (name.EqualsNoCase(L"set"))
                {
                    setName = value;
                    continue;
                }
                // An unknown name gives 0, so a word such as "volume=3" falls through and stays
                // part of the command.
                uint16_t bit = name.EqualsNoCase(L"ctrl")    ? MOD_CTRL
                               : name.EqualsNoCase(L"alt")   ? MOD_ALT
                               : name.EqualsNoCase(L"shift") ? MOD_SHIFT
                                                             : 0;
                if (bit)
                {
                    if (!IsFalseText(value))
                        mask |= bit;
                    continue;
                }
            }
            if (!firstWord)
                command += L" ";
            command += args.Arg(i);
            firstWord = false;
        }
        // KeyFromName returns the code of a single character as it is, which can exceed 255. Such
        // a key is dropped here, before FindSet could create a set for it.
        if (key >= 0 && key <= 255)
            CKeyBindings::SetBinding(CKeyBindings::FindSet(setName.c_str(), true), key, command.c_str(), onPress, mask);
    }
};

// unbind all|KEY... [set=NAME]
class CUnbindKey : public CCommand
{
public:
    CUnbindKey() { SetUsage(L"<no usage text>"); }
    void Execute(const CCommandArgs& args) override
    {
        if (args.Count() < 2)
        {
            PrintUsage();
            return;
        }
        bool all = false;
        int setArg = -1;
        CString setName;
        // The options are collected in a first pass because "set=" may follow the keys it applies
        // to. Only the first "set=" counts; a later one is treated as a key name below and
        // reported as invalid.
        for (int i = 1; i < args.Count(); ++i)
        {
            CString name, value;
            if (!all && args.Arg(i).EqualsNoCase(L"all"))
                all = true;
            else if (setArg < 0 && SplitNameValue(args.Arg(i).c_str(), name, value) && name.EqualsNoCase(L"set") &&
                     !value.IsEmpty())
            {
                setArg = i;
                setName = value;
            }
        }
        KeyBindingState& s = State();
        CKeyBindSet* only = nullptr;
        bool noSuchSet = false;   // nothing changes, but key names are still checked
        if (setArg >= 0)
        {
            // Looks the set up without creating it, so a mistyped name adds no empty set.
            only = CKeyBindings::FindSet(setName.c_str(), false);
            noSuchSet = only == nullptr;
        }
        if (all)
        {
            if (noSuchSet)
                return;
            // Without "set=" each existing set is cleared, active or not. Key names given beside
            // "all" are ignored.
            for (CKeyBindSet* set : s.allSets)
                if (!only || set == only)
                    CKeyBindings::ClearSet(set);
            return;
        }
        for (int i = 1; i < args.Count(); ++i)
        {
            if (i == setArg)
                continue;
            int key = CKeyBindings::KeyFromName(args.Arg(i).c_str());
            if (key == -1)
            {
                CLog::Printf(L"\"%s\" is not a valid key", args.Arg(i));
                continue;
            }
            if (key < 0 || key > 255 || noSuchSet)
                continue;
            // Frees the key's whole list, so press and release bindings for every modifier mask go
            // together.
            for (CKeyBindSet* set : s.allSets)
                if (!only || set == only)
                    CKeyBindSet::FreeList(set->keys[key]);
        }
    }
};
}

// ---------------------------------------------------------------------------

void CKeyBindings::Init()
{
    KeyBindingState& s = State();
    // A second call does nothing, so there is one base set and the commands are added once.
    if (s.initialised)
        return;
    s.baseSet = new CKeyBindSet(L"base");
    s.allSets.push_back(s.baseSet);
    s.activeStack.push_back(s.baseSet);
    // Each key starts as its own twin, which means it has none. The loops below then link pairs in
    // both directions, such as 'a' (97) with 'A' (65).
    for (int k = 0; k < 256; ++k)
        s.keys[k].twin = k;
    for (int c = 'a'; c <= 'z'; ++c)
    {
        s.keys[c].twin = c - 32;
        s.keys[c - 32].twin = c;
    }
    for (const auto& pair : TwinPairs)
    {
        s.keys[(unsigned char)pair[0]].twin = (unsigned char)pair[1];
        s.keys[(unsigned char)pair[1]].twin = (unsigned char)pair[0];
    }
    // Without a command controller the tables are still set up; only the two console commands are
    // left out.
    if (CCommandController* controller = GetCommandController().Get())
    {
        controller->AddCommand(L"bind", new CBindKey);
        controller->AddCommand(L"unbind", new CUnbindKey);
    }
    s.initialised = true;
}

bool CKeyBindings::IsInitialised() { return State().initialised; }

// Names compare ignoring case, so "Menu" and "menu" are one set. A created set is not active until
// ActivateSet puts it on the stack.
CKeyBindSet* CKeyBindings::FindSet(const wchar_t* name, bool create)
{
    KeyBindingState& s = State();
    for (CKeyBindSet* set : s.allSets)
        if (set->name.EqualsNoCase(name))
            return set;
    if (!create)
        return nullptr;
    CKeyBindSet* set = new CKeyBindSet(name ? name : L"");
    s.allSets.push_back(set);
    return set;
}

CKeyBindSet* CKeyBindings::GetBaseSet() { return State().baseSet; }

const wchar_t* CKeyBindings::SetName(const CKeyBindSet* set) { return set ? set->name.c_str() : nullptr; }

void CKeyBindings::DeactivateSet(CKeyBindSet* set)
{
    std::vector<CKeyBindSet*>& stack = State().activeStack;
    // Starts at 1 so that the base set at index 0 cannot be removed. ActivateSet keeps a set on
    // the stack at most once, so the search can stop at the first match.
    for (size_t i = 1; i < stack.size(); ++i)
        if (stack[i] == set)
        {
            stack.erase(stack.begin() + i);
            return;
        }
}

// Empties the set but keeps it in allSets and at its place on the stack, so pointers to it stay
// valid.
void CKeyBindings::ClearSet(CKeyBindSet* set)
{
    if (!set)
        return;
    for (CKeyBinding*& list : set->keys)
        CKeyBindSet::FreeList(list);
}

void CKeyBindings::ActivateSet(const wchar_t* name)
{
    CKeyBindSet* set = FindSet(name, true);
    if (set == State().baseSet)
        return;
    // Removing the set first moves an active one to the top instead of adding it twice: with base,
    // menu, map, activating menu gives base, map, menu.
    DeactivateSet(set);
    State().activeStack.push_back(set);
}

void CKeyBindings::DeactivateSet(const wchar_t* name)
{
    CKeyBindSet* set = FindSet(name, false);
    if (set && set != State().baseSet)
        DeactivateSet(set);
}

void CKeyBindings::SetBinding(CKeyBindSet* set, int key, const wchar_t* command, bool onPress, uint16_t mask)
{
    if (!set || key < 0 || key > 255)
        return;
    CKeyBinding*& list = set->keys[key];
    // A key holds at most one binding per direction and mask, so a match is overwritten.
    // FindCommand relies on this when it stops at the first match.
    for (CKeyBinding* b = list; b; b = b->next)
        if (b->onPress == onPress && b->mask == mask)
        {
            b->command = command ? command : L"";
            return;
        }
    CKeyBinding* b = new CKeyBinding;
    b->command = command ? command : L"";
    b->onPress = onPress;
    b->mask = mask;
    b->next = list;
    list = b;
}

// A single character is its own key number, with case kept; longer names are searched in the table
// ignoring case. The result is -1 for no match and may lie above 255, so callers check the range
// before indexing.
int CKeyBindings::KeyFromName(const wchar_t* name)
{
    if (!name || !name[0])
        return -1;
    if (!name[1])
        return int(name[0]);
    for (const KeyNameRow* row = KeyNameTable; row->name; ++row)
        if (WideEqualsNoCase(row->name, name))
            return row->key;
    return -1;
}

const wchar_t* CKeyBindings::KeyName(int key)
{
    if (key < 0 || key > 255)
        return nullptr;
    // Printable characters name themselves, except 59, which gets its table name SEMICOLON. The
    // text lives in one static buffer that the next such call overwrites, so a caller that keeps
    // the name must copy it.
    if (key >= 33 && key <= 126 && key != 59)
    {
        static wchar_t buffer[2];
        buffer[0] = wchar_t(key);
        buffer[1] = 0;
        return buffer;
    }
    for (const KeyNameRow* row = KeyNameTable; row->name; ++row)
        if (row->key == key)
            return row->name;
    return nullptr;
}

void CKeyBindings::SetKeyState(CKeyState& state, bool pressed)
{
    state.down = pressed;
    // Counts presses reported since the last release: 1 for the first, then one more for each
    // repeat.
    state.repeatCount = pressed ? state.repeatCount + 1 : 0;
    RecomputeModifiers();
}

// Updates the key and its twin, then queues the commands bound to either. The pairing keeps a key
// from sticking when shift changes while it is held: '1' pressed marks '1' and '!' down, and a
// release reported as '!' clears both.
bool CKeyBindings::KeyEvent(int key, bool pressed)
{
    if (key < 0 || key > 255)
        return false;
    KeyBindingState& s = State();
    CKeyState& own = s.keys[key];
    // The edge has to be taken before SetKeyState overwrites the old state. Repeated presses of a
    // held key give no edge and so queue nothing.
    bool ownEdge = pressed ? !own.down : own.down;
    SetKeyState(own, pressed);

    int twin = own.twin;
    bool twinEdge = false;
    if (twin >= 0 && twin <= 255)
    {
        CKeyState& other = s.keys[twin];
        twinEdge = pressed ? !other.down : other.down;
        if (twin != key)
            SetKeyState(other, pressed);
    }
    // A wheel notch counts as a fresh press even if no release came in between, so each one runs
    // its command.
    if (key == KEY_MWHEELUP || key == KEY_MWHEELDOWN)
        if (pressed)
            ownEdge = twinEdge = true;

    if (!GetCommandController())
        return false;
    // The modifier mask is already up to date here, so pressing a ctrl key looks up its own
    // binding with MOD_CTRL set.
    if (ownEdge)
        if (const wchar_t* command = FindCommand(key, pressed))
            AppendCommand(command);
    if (twin != key && twin >= 0 && twin <= 255 && twinEdge)
        if (const wchar_t* command = FindCommand(twin, pressed))
            AppendCommand(command);
    return false;
}

void CKeyBindings::ReleaseAllKeys()
{
    KeyBindingState& s = State();
    if (!s.initialised)
        return;
    // Goes through KeyEvent so that release commands are queued, not just the flags cleared. A
    // twin is released along with its partner and is then skipped by the test, so its command is
    // not queued twice.
    for (int k = 0; k < 256; ++k)
        if (s.keys[k].down)
            KeyEvent(k, false);
    for (CKeyState& key : s.keys)
    {
        key.down = false;
        key.repeatCount = 0;
    }
    s.shift = s.ctrl = s.alt = false;
    s.mask = 0;
}

// Searches the active sets from the top of the stack down to base. The mask must match exactly:
// with ctrl held, a binding without modifiers is not found. The returned text belongs to the
// binding and is valid only until that binding is changed or freed.
const wchar_t* CKeyBindings::FindCommand(int key, bool pressed)
{
    if (key < 0 || key > 255)
        return nullptr;
    KeyBindingState& s = State();
    // The index is decremented inside the test, so the unsigned counter ends after 0 without
    // wrapping into the loop body.
    for (size_t i = s.activeStack.size(); i-- > 0;)
    {
        for (CKeyBinding* b = s.activeStack[i]->keys[key]; b; b = b->next)
            if (b->onPress == pressed && b->mask == s.mask)
            {
                if (!b->command.IsEmpty())
                    return b->command.c_str();
                break;   // an empty command hides nothing: go on below
            }
    }
    return nullptr;
}

// Lists the key's bindings from every set, active or not. A press binding with ctrl on "w" prints
// as +w ctrl : "command".
void CKeyBindings::ListKey(int key)
{
    if (key < 0 || key > 255)
        return;
    // Keys without a table name (a Latin-1 letter such as 246, or a control
    // code) still get listed: under the character itself from 160 on,
    // otherwise under their number.
    CString keyName;
    if (const wchar_t* name = KeyName(key))
        keyName = name;   // KeyName's buffer is shared
    else if (key >= 160)
        keyName.Format(L"%c", wchar_t(key));
    else
        keyName.Format(L"#%d", key);
    bool printed = false;
    for (CKeyBindSet* set : State().allSets)
    {
        CKeyBinding* list = set->keys[key];
        if (!list)
            continue;
        CString setLine;
        setLine.Format(L" %s", set->name);
        PrintLine(setLine);
        for (CKeyBinding* b = list; b; b = b->next)
        {
            // Empty commands do not set printed, so a key that has nothing else is reported as
            // unbound.
            if (b->command.IsEmpty())
                continue;
            CString mods(L" ");
            if (b->mask & MOD_CTRL) mods += L"ctrl ";
            if (b->mask & MOD_ALT) mods += L"alt ";
            if (b->mask & MOD_SHIFT) mods += L"shift ";
            CString line;
            line.Format(L"     %c%s%s: \"%s\"", wchar_t(b->onPress ? L'+' : L'-'), keyName, mods, b->command);
            PrintLine(line);
            printed = true;
        }
    }
    if (!printed)
    {
        CString line;
        line.Format(L"%s is unbound", keyName);
        PrintLine(line);
    }
}

// The mask keeps the index inside the table for any argument: 256 reads key 0 and -1 reads key
// 255.
const CKeyState& CKeyBindings::GetKeyState(int key) { return State().keys[key & 255]; }
uint16_t CKeyBindings::GetModifierMask() { return State().mask; }
bool CKeyBindings::IsCtrlDown() { return State().ctrl; }
bool CKeyBindings::IsAltDown() { return State().alt; }
bool CKeyBindings::IsShiftDown() { return State().shift; }
int CKeyBindings::ActiveSetCount() { return int(State().activeStack.size()); }

CKeyBindSet* CKeyBindings::ActiveSet(int index)
{
    std::vector<CKeyBindSet*>& stack = State().activeStack;
    return (index >= 0 && index < int(stack.size())) ? stack[index] : nullptr;
}

// Returns to the state before Init, twins included, so Init must run again before the bindings are
// used. Set pointers obtained earlier are invalid afterwards.
void CKeyBindings::ResetForTests()
{
    KeyBindingState& s = State();
    s.DeleteSets();
    for (CKeyState& key : s.keys)
        key = CKeyState();
    s.initialised = false;
    s.shift = s.ctrl = s.alt = false;
    s.mask = 0;
}
