// The log and the error hooks.
#include "core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/Console.h"
#include "core/File.h"
#include "core/Timer.h"
#include "platform/DebugOutput.h"

namespace {
const wchar_t kRule[] =
    L"----------------------------------------------------------------------------------------------------\n";
const wchar_t kLogName[] = L"Vexal.log";
}  // namespace

CLog::CLog() : m_file(nullptr) {
    // Logs through this object: re-entering Get() during its own
    // construction is not allowed.
    Open(kLogName);
}

CLog::~CLog() {
    Close();
    m_console.Release();
}

namespace {
void CloseLogAtExit() {
    CLog& log = CLog::Get();
    log.Close();
    log.AttachConsole(CSmartPtr<CConsole>());
}
}  // namespace

// The log is never destroyed: it is closed at process exit (its closing
// lines then come after everything built later has gone), and a static
// destructor that still logs afterwards reaches a valid object that writes
// to the debugger output only.
CLog& CLog::Get() {
    static CLog* log = [] {
        CLog* l = new CLog;
        atexit(CloseLogAtExit);
        return l;
    }();
    return *log;
}

void CLog::WriteFrame(const wchar_t* what) {
    CString time;
    if (!GetTimeString(time)) return;
    CString line;
    line.Format(L"Log %s on %s", what, time);
    if (what[0] == L'o') {  // opened: the rule comes first
        WriteLine(kRule);
        WriteLine(line);
    } else {
        WriteLine(line);
        WriteLine(kRule);
    }
}

void CLog::Open(const wchar_t* name) {
    Close();
    CTextFile* file = new CTextFile;
    if (file->OpenWriteMode(name, true, true)) {
        file->SetFlushAfterWrite(true);
        m_file = file;
        WriteFrame(L"opened");
    } else {
        file->Close();
        m_file = file;  // so that Close writes its pair to the other outputs
        Close();
    }
}

void CLog::Close() {
    if (!m_file) return;
    WriteFrame(L"closed");
    delete m_file;
    m_file = nullptr;
}

void CLog::AttachConsole(const CSmartPtr<CConsole>& console) {
    m_console = console;
    if (m_console && !m_pending.IsEmpty()) {
        CString pending = m_pending;
        m_pending = CString::Empty();
        m_console->Print(pending.c_str());
    }
}

void CLog::WriteLine(const wchar_t* text) {
    if (!text) return;
    int n = WideLength(text);
    CString line(text);
    if (n == 0 || text[n - 1] != L'\n') line.Append(L"\n");
    if (m_file && m_file->GetMode() == CFile::MODE_WRITE) m_file->Write(line.GetLength(), line.c_str());
    Platform::DebugOutput(line.c_str());
    if (m_console)
        m_console->Print(line.c_str());
    else
        m_pending.Append(line.c_str());
}

void CLog::PrintfV(const wchar_t* prefix, const wchar_t* format, va_list args) {
    if (!format) return;
    wchar_t buffer[CString::FORMAT_BUFFER];
    int p = 0;
    if (prefix)
        while (prefix[p] && p < CString::FORMAT_BUFFER - 1) {
            buffer[p] = prefix[p];
            ++p;
        }
    int n = VFormatWide(buffer + p, CString::FORMAT_BUFFER - p, format, args);
    if (n <= 0) return;  // failure or empty result: nothing is written
    Get().WriteLine(buffer);
}

void CLog::PrintfC(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    PrintfV(nullptr, format, ap);
    va_end(ap);
}

void CLog::WarningC(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    PrintfV(L"WARNING: ", format, ap);
    va_end(ap);
}

void CLog::ErrorC(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    PrintfV(L"ERR: ", format, ap);
    va_end(ap);
}

// ---------------------------------------------------------------------------
// Hooks

void DefaultFatalHook(const wchar_t* text) {
    if (text) {
        fputs(CString(text).ToUTF8().c_str(), stderr);
        fputc('\n', stderr);
    }
    fflush(stderr);
    exit(1);
}

void DefaultAbortHook(const wchar_t*) { abort(); }

void DefaultMessageHook(const wchar_t* text) {
    if (text) {
        fputs(CString(text).ToUTF8().c_str(), stderr);
        fflush(stderr);
    }
}

LogHookFn g_fatalHook = DefaultFatalHook;
LogHookFn g_abortHook = DefaultAbortHook;
LogHookFn g_messageHook = DefaultMessageHook;

void ReportErrorC(const wchar_t* format, ...) {
    wchar_t buffer[2048];
    va_list ap;
    va_start(ap, format);
    if (VFormatWideTruncate(buffer, 2048, format, ap) < 0) buffer[0] = 0;
    va_end(ap);
    if (g_fatalHook) g_fatalHook(buffer);
}

namespace {
void OnTerminate() {
    CLog::Error(L"Unhandled run-time error; aborting.");
    CLog::Get().Close();
    if (g_abortHook) g_abortHook(L"Unhandled run-time error");
    abort();
}
}  // namespace

void InstallRuntimeErrorHandler() { std::set_terminate(OnTerminate); }
