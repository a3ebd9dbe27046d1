// The process-wide log: every line goes to "Vexal.log" in the per-user
// folder (appended, flushed per line, CR LF line ends), to the debugger
// output (standard error) and to the console, or is held back until a
// console is attached. The file opens at the first log line.
#pragma once

#include "core/CString.h"
#include "core/RefCount.h"

class CConsole;
class CTextFile;

class CLog {
public:
    static CLog& Get();

    // Formatting front ends; CString arguments may be passed directly.
    // Printf, Warning ("WARNING: ") and Error ("ERR: ") may also be called
    // through the object: CLog::Get().Printf(...).
    template <class... A> static void Printf(const wchar_t* format, const A&... args) {
        PrintfC(format, FormatArgs::Pass(args)...);
    }
    template <class... A> static void Warning(const wchar_t* format, const A&... args) {
        WarningC(format, FormatArgs::Pass(args)...);
    }
    template <class... A> static void Error(const wchar_t* format, const A&... args) {
        ErrorC(format, FormatArgs::Pass(args)...);
    }
    static void PrintfC(const wchar_t* format, ...);
    static void WarningC(const wchar_t* format, ...);
    static void ErrorC(const wchar_t* format, ...);
    static void PrintfV(const wchar_t* prefix, const wchar_t* format, va_list args);

    // Closes any open file, opens name in the per-user folder for appending
    // and writes the opening frame.
    void Open(const wchar_t* name);
    // Writes the closing frame and closes the file (nothing when none).
    void Close();
    void AttachConsole(const CSmartPtr<CConsole>& console);
    void WriteLine(const wchar_t* text);

    bool HasFile() const { return m_file != nullptr; }
    const CString& PendingText() const { return m_pending; }

    ~CLog();

private:
    CLog();
    void WriteFrame(const wchar_t* what);
    CTextFile* m_file;
    CSmartPtr<CConsole> m_console;
    CString m_pending;
};

// Fatal hooks. Each takes one wide text.
typedef void (*LogHookFn)(const wchar_t* text);
extern LogHookFn g_fatalHook;    // default: text to stderr, exit(1)
extern LogHookFn g_abortHook;    // default: abort()
extern LogHookFn g_messageHook;  // default: text to stderr
void DefaultFatalHook(const wchar_t* text);
void DefaultAbortHook(const wchar_t* text);
void DefaultMessageHook(const wchar_t* text);

// Formats into 2048 characters (longer output is cut) and passes the text to
// the fatal hook.
void ReportErrorC(const wchar_t* format, ...);
template <class... A> inline void ReportError(const wchar_t* format, const A&... args) {
    ReportErrorC(format, FormatArgs::Pass(args)...);
}

// Installs the terminate handler that logs, closes the log and calls the
// abort hook (the counterpart of the run-time library's error handler).
void InstallRuntimeErrorHandler();
