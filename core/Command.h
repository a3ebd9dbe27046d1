// Console commands and the command controller: the registry of commands by
// name and the 32768-character command buffer that queued text waits in
// until Execute runs it (once per tick, and at once during start-up).
#pragma once

#include "core/CString.h"
#include "core/CommandArgs.h"
#include "core/ConsoleVar.h"
#include "core/RefCount.h"

class CCommand : public CRefCountBase {
public:
    CCommand() : m_usage(nullptr) {}
    // args[0] is the command's own name.
    virtual void Execute(const CCommandArgs& args) = 0;
    // Logs the usage text as a plain line (for wrong argument counts).
    void PrintUsage() const;
    const wchar_t* GetUsage() const { return m_usage; }
    void SetUsage(const wchar_t* usage) { m_usage = usage; }

protected:
    const wchar_t* m_usage;
};

class CConsoleCommand : public CConsoleObject {
public:
    CConsoleCommand(const wchar_t* name, CCommand* command);
    CSmartPtr<CCommand> command;
    CConsoleCommand* next;
};

class CCommandController : public CRefCountBase {
public:
    enum { BUFFER_SIZE = 0x8000 };

    CCommandController();  // registers "exec" and "toggle"
    ~CCommandController() override;

    // Refused (false) when a variable or command already has the name.
    // The name must live for the whole run (a literal).
    bool AddCommand(const wchar_t* name, CCommand* command);
    CCommand* FindCommand(const wchar_t* name) const;
    // Appends text whole or not at all; count -1 = to the terminator.
    bool AddText(int count, const wchar_t* text);
    bool AddText(const wchar_t* text) { return AddText(-1, text); }
    bool AddText(const CString& text) { return AddText(text.GetLength(), text.c_str()); }
    void Execute();
    void ExecuteLine(const wchar_t* line);

    int GetBufferUsed() const { return m_used; }
    const wchar_t* GetBuffer() const { return m_buffer; }
    void ClearBuffer() { m_used = 0; }

    // Counts one script run of exec; false once a single Execute call has
    // run too many (a script that reaches itself would never let the
    // buffer drain).
    bool BeginExec();

private:
    // The registry entry of that name (ignoring case), or null.
    CConsoleCommand* FindEntry(const wchar_t* name) const;

    CConsoleCommand* m_registry;
    wchar_t m_buffer[BUFFER_SIZE];
    int m_used;
    int m_execDepth;
    int m_execRuns;
};

class CExecCommand : public CCommand {
public:
    explicit CExecCommand(CCommandController* controller) : m_controller(controller) {}
    void Execute(const CCommandArgs& args) override;

private:
    CCommandController* m_controller;  // no reference taken
};

class CToggleCommand : public CCommand {
public:
    void Execute(const CCommandArgs& args) override;
};

// The process-wide controller: empty until the application creates it:
//   GetCommandController() = new CCommandController;
CSmartPtr<CCommandController>& GetCommandController();
