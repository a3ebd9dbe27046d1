// Console variables: named global settings holding their value as text,
// float and integer at once, optionally clamped and watched by a change
// callback. Readers use the cached values directly (GetFloat/GetInt or the
// public fields); only the setters change them.
#pragma once

#include "core/CString.h"
#include "core/RefCount.h"

class CCommandArgs;
class CTextFile;
class CConsoleVar;

enum { CVAR_ARCHIVE = 1 };  // flag bit 0: written to "Config.cfg"

class CConsoleObject {
public:
    CConsoleObject(const wchar_t* name, const wchar_t* help, unsigned flags);
    virtual ~CConsoleObject() {}
    const wchar_t* GetName() const { return m_name; }
    const wchar_t* GetHelp() const { return m_help; }
    unsigned GetFlags() const { return m_flags; }

protected:
    const wchar_t* m_name;  // literals that live for the whole run
    const wchar_t* m_help;
    unsigned m_flags;
};

class CConsoleVarCallback : public CRefCountBase {
public:
    // Runs on every set, also when nothing changed. During static
    // initialisation previousValue is empty and nothing else exists yet.
    virtual void OnChanged(CConsoleVar* variable, const CString& previousValue) = 0;
};

class CConsoleVar : public CConsoleObject {
public:
    CConsoleVar(const wchar_t* name, unsigned flags, const wchar_t* defaultText, const wchar_t* help = nullptr,
                bool hasMinimum = false, float minimum = 0.0f, bool hasMaximum = false, float maximum = 0.0f,
                CConsoleVarCallback* callback = nullptr);
    ~CConsoleVar() override;

    void SetString(const wchar_t* text);
    void SetFloat(float value);
    void SetInt(int value);
    void SetCallback(CConsoleVarCallback* callback);

    const CString& GetString() const { return value; }
    const wchar_t* GetDefault() const { return m_default; }
    float GetFloat() const { return fValue; }
    int GetInt() const { return iValue; }
    bool HasMinimum() const { return m_hasMin; }
    bool HasMaximum() const { return m_hasMax; }
    float GetMinimum() const { return m_min; }
    float GetMaximum() const { return m_max; }
    CConsoleVarCallback* GetCallback() const { return m_callback.Get(); }
    CConsoleVar* GetNext() const { return m_next; }

    // First variable of the global list named so (ignoring case), or null.
    static CConsoleVar* Find(const wchar_t* name);
    // Newest first.
    static CConsoleVar* GetListHead();
    // A console line whose first token names a variable: prints it (one
    // token) or sets it from argument 1. False when no variable has the name.
    static bool Command(const CCommandArgs& args);
    // Writes the archived variables of the list to a text file open for
    // writing (the "Config.cfg" block).
    static void WriteArchived(CTextFile& file, CConsoleVar* listHead);
    static void WriteArchived(CTextFile& file) { WriteArchived(file, GetListHead()); }

    // Cached values, read directly by the game.
    CString value;
    float fValue;
    int iValue;

private:
    void SetValueText(const wchar_t* text);
    float Clamp(float v, bool& clamped) const;
    int ToBoundedInt(float v) const;

    const wchar_t* m_default;
    bool m_hasMin;
    float m_min;
    bool m_hasMax;
    float m_max;
    CSmartPtr<CConsoleVarCallback> m_callback;
    CConsoleVar* m_next;
};
