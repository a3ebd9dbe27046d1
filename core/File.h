// File access and the two-folder rule: reads try the per-user folder first
// and the installation folder second; writes go to the per-user folder only.
// Names are relative paths such as "Stats\x.sta" ('\' and '/' both work).
// CFile reads a whole file into memory or writes through the C library;
// CTextFile decodes UTF-8 (after EF BB BF) or ANSI text and writes ANSI with
// CR LF line ends in text mode.
#pragma once

#include <cstdio>

#include "core/CString.h"
#include "core/CommandArgs.h"

class CAppEnvironment {
public:
    CAppEnvironment();
    // Sets the user folder, then tokenises the command line: a '/' is
    // appended unless it ends with one; null or empty gives "./".
    void Parse(const wchar_t* commandLine, const wchar_t* userFolder);

    const CCommandArgs& GetArgs() const { return m_args; }
    const CString& GetUserFolder() const { return m_userFolder; }
    const CString& GetInstallFolder() const { return m_installFolder; }
    // For tests and the start-up code: sets the user folder alone.
    void SetUserFolder(const wchar_t* folder);

    CCommandArgs m_args;
    CString m_userFolder;
    CString m_installFolder;
};

CAppEnvironment& GetAppEnvironment();

// A folder and a relative name joined and turned into an OS path: the
// folder's bytes as they came (CString::ToOSPath), the name's '\\' as '/'.
std::string MakeOSPath(const CString& folder, const wchar_t* name);

bool FileExists(const wchar_t* name);
// Opens a regular file for binary reading (user folder, then installation
// folder); returns its size and the stream, or -1.
long long OpenFileForRead(const wchar_t* name, FILE*& stream);
// prefix + name + "0000".."9999" + suffix: the first that does not exist.
bool MakeNumberedFileName(const wchar_t* prefix, const wchar_t* name, const wchar_t* suffix, CString& result);

class CFile {
public:
    enum { MODE_CLOSED = 0, MODE_READ = 1, MODE_WRITE = 2 };

    CFile();
    virtual ~CFile();
    virtual bool OpenRead(const wchar_t* name, const wchar_t* folderHint = nullptr);
    virtual bool OpenWrite(const wchar_t* name);
    virtual bool Unused(int) { return true; }
    virtual bool Close();

    bool OpenWriteMode(const wchar_t* name, bool text, bool append);
    bool Read(void* destination, int count);
    bool Write(int count, const void* bytes);
    bool Seek(int offset);
    void SetFlushAfterWrite(bool flush) { m_flushAfterWrite = flush; }

    int GetMode() const { return m_mode; }
    bool IsOpen() const { return m_mode != MODE_CLOSED; }
    const CString& GetName() const { return m_name; }
    int GetSize() const { return m_size; }
    const unsigned char* GetData() const { return m_data; }
    int GetPosition() const { return m_cursor; }
    int GetRemaining() const { return m_size - m_cursor; }

protected:
    int m_mode;
    CString m_name;
    FILE* m_stream;
    bool m_flushAfterWrite;
    bool m_textMode;   // LF is written as CR LF
    bool m_writeFailed;
    int m_size;
    unsigned char* m_data;
    int m_cursor;

private:
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
};

class CTextFile : public CFile {
public:
    enum { ENCODING_ANSI = 0, ENCODING_UTF8 = 1 };

    CTextFile();
    ~CTextFile() override;
    bool OpenRead(const wchar_t* name, const wchar_t* folderHint = nullptr) override;
    bool OpenWrite(const wchar_t* name) override;
    bool Close() override;

    bool Write(int count, const wchar_t* text);
    template <class... A> bool Printf(const wchar_t* format, const A&... args) {
        return PrintfC(format, FormatArgs::Pass(args)...);
    }
    bool PrintfC(const wchar_t* format, ...);

    const CString& GetText() const { return m_text; }
    int GetEncoding() const { return m_encoding; }
    int GetTextCursor() const { return m_textCursor; }

private:
    bool m_ansi;
    int m_encoding;
    CString m_text;
    int m_textCursor;
};
