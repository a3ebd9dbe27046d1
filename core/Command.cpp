// Commands, the command controller and its buffer.
#include "core/Command.h"

#include <cstring>

#include "core/File.h"
#include "core/Log.h"

namespace {
const wchar_t kNoUsage[] = L"<no usage text>";
// Scripts one Execute call may run; a script that reaches itself would
// otherwise keep the buffer from ever draining.
const int kMaxExecRuns = 1000;
}  // namespace

void CCommand::PrintUsage() const {
    // The usage text goes in as an argument, so a percent sign in it is not read as a format.
    if (m_usage) CLog::Printf(L"%s", m_usage);
}

CConsoleCommand::CConsoleCommand(const wchar_t* name, CCommand* cmd)
    : CConsoleObject(name, kNoUsage, 0), command(cmd), next(nullptr) {}

CCommandController::CCommandController() : m_registry(nullptr), m_used(0), m_execDepth(0), m_execRuns(0) {
    // The exec command gets a plain pointer back to this controller; a counted one would form a
    // cycle with the registry that owns the command.
    AddCommand(L"exec", new CExecCommand(this));
    AddCommand(L"toggle", new CToggleCommand);
}

CCommandController::~CCommandController() {
    while (m_registry) {
        CConsoleCommand* e = m_registry;
        // The next pointer must be read before the entry is deleted.
        m_registry = e->next;
        delete e;
    }
}

CConsoleCommand* CCommandController::FindEntry(const wchar_t* name) const {
    for (CConsoleCommand* e = m_registry; e; e = e->next)
        if (WideEqualsNoCase(e->GetName(), name)) return e;
    return nullptr;
}

CCommand* CCommandController::FindCommand(const wchar_t* name) const {
    CConsoleCommand* e = FindEntry(name);
    return e ? e->command.Get() : nullptr;
}

bool CCommandController::AddCommand(const wchar_t* name, CCommand* command) {
    CSmartPtr<CCommand> keep(command);  // a refused command is released
    if (!name || !name[0]) return false;
    // Variables and commands share one set of names. ExecuteLine looks for commands first, so a
    // command of the same name would hide the variable.
    if (CConsoleVar::Find(name) || FindEntry(name)) return false;
    CConsoleCommand* entry = new CConsoleCommand(name, command);
    entry->next = m_registry;
    m_registry = entry;
    return true;
}

bool CCommandController::AddText(int count, const wchar_t* text) {
    if (count < 0) count = WideLength(text);
    if (count == 0 || !text) return false;
    // Comparing with the free space keeps the sum from overflowing. With 32760 characters queued,
    // 8 more fit and 9 are refused whole.
    if (count > BUFFER_SIZE - m_used) {
        CLog::Error(L"Command buffer overflow; %i chars discarded.", count);
        return false;
    }
    std::memcpy(m_buffer + m_used, text, sizeof(wchar_t) * count);
    m_used += count;
    return true;
}

bool CCommandController::BeginExec() {
    if (m_execRuns >= kMaxExecRuns) return false;
    ++m_execRuns;
    return true;
}

void CCommandController::Execute() {
    // Only the outermost call resets the script count; a nested one keeps counting towards the
    // same limit.
    if (m_execDepth == 0) m_execRuns = 0;
    ++m_execDepth;
    while (m_used > 0) {
        bool quoted = false;
        int end = 0;
        for (; end < m_used; ++end) {
            wchar_t c = m_buffer[end];
            // A line feed ends the line even inside quotes, a semicolon only outside them. For a
            // "x;y";b the scan stops at index 7, removes 8 characters and leaves b.
            if (c == L'"') quoted = !quoted;
            else if (c == L'\n') break;
            else if (c == L';' && !quoted) break;
        }
        // The line is copied and taken out of the buffer before it runs, because its command may
        // append text or call Execute again.
        CString line(m_buffer, end);
        int removed = end < m_used ? end + 1 : m_used;
        std::memmove(m_buffer, m_buffer + removed, sizeof(wchar_t) * (m_used - removed));
        m_used -= removed;
        ExecuteLine(line.c_str());
    }
    --m_execDepth;
}

void CCommandController::ExecuteLine(const wchar_t* line) {
    if (m_execDepth == 0) m_execRuns = 0;
    CCommandArgs args;
    args.Tokenize(line);
    if (args.Count() == 0) return;
    if (CConsoleCommand* e = FindEntry(args.Arg(0).c_str())) {
        if (!e->command) return;
        // Holds a reference until Execute returns.
        CSmartPtr<CCommand> keep = e->command;  // the command may unregister itself
        keep->SetUsage(e->GetHelp());
        keep->Execute(args);
        return;
    }
    CConsoleVar::Command(args);
}

void CExecCommand::Execute(const CCommandArgs& args) {
    if (args.Count() != 3) {
        PrintUsage();
        return;
    }
    if (!m_controller) return;
    CTextFile file;
    if (!file.OpenRead(args.Arg(1).c_str(), args.Arg(2).c_str())) return;
    if (!m_controller->BeginExec()) {
        CLog::Error(L"Too many scripts run at once; %s discarded.", args.Arg(1));
        return;
    }
    // The script is queued behind text already waiting, and its lines run only as Execute reaches
    // them.
    m_controller->AddText(file.GetText());
}

void CToggleCommand::Execute(const CCommandArgs& args) {
    if (args.Count() < 2) {
        PrintUsage();
        return;
    }
    for (int i = 1; i < args.Count(); ++i) {
        CConsoleVar* v = CConsoleVar::Find(args.Arg(i).c_str());
        // Any nonzero value becomes 0, so 5 turns to 0 and then to 1. Unknown names are skipped.
        if (v) v->SetInt(v->iValue == 0 ? 1 : 0);
    }
}

CSmartPtr<CCommandController>& GetCommandController() {
    static CSmartPtr<CCommandController> controller;
    return controller;
}
