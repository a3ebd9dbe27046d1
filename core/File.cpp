// Files, the two-folder rule and the application environment.
#include "core/File.h"

#include <cstring>
#include <new>

#include "platform/Folders.h"

// ---------------------------------------------------------------------------
// Application environment

// The program's own folder names use '/', the platform's separator: a
// folder the platform gives is kept byte for byte and may hold a '\\'.
CAppEnvironment::CAppEnvironment() : m_userFolder(L"./"), m_installFolder(L"./") {}

void CAppEnvironment::SetUserFolder(const wchar_t* folder) {
    if (!folder || !folder[0]) {
        m_userFolder = L"./";
        return;
    }
    m_userFolder = folder;
    wchar_t last = folder[WideLength(folder) - 1];
    if (last != L'/') m_userFolder.Append(L"/");
}

void CAppEnvironment::Parse(const wchar_t* commandLine, const wchar_t* userFolder) {
    // The folder is set first, so that a warning from the tokeniser (the
    // first log line of the run) opens the log in the right place.
    SetUserFolder(userFolder);
    m_args.Tokenize(commandLine);
}

CAppEnvironment& GetAppEnvironment() {
    static CAppEnvironment environment;
    return environment;
}

// ---------------------------------------------------------------------------
// Names and the two-folder rule

std::string MakeOSPath(const CString& folder, const wchar_t* name) {
    // The folder is the platform's, byte for byte ('\\' is a legal character
    // in a Linux folder name); only the program's own relative name uses '\\'
    // as its separator.
    std::string path = folder.ToOSPath();
    std::string relative = CString(name ? name : L"").ToOSPath();
    for (char& c : relative)
        if (c == '\\') c = '/';
    return path + relative;
}

bool FileExists(const wchar_t* name) {
    if (!name || !name[0]) return false;
    CAppEnvironment& env = GetAppEnvironment();
    return Platform::PathExists(MakeOSPath(env.GetUserFolder(), name)) ||
           Platform::PathExists(MakeOSPath(env.GetInstallFolder(), name));
}

long long OpenFileForRead(const wchar_t* name, FILE*& stream) {
    stream = nullptr;
    if (!name || !name[0]) return -1;
    CAppEnvironment& env = GetAppEnvironment();
    long long size = -1;
    // A directory or other non-file of the name is passed over, so that the
    // next folder is tried.
    FILE* f = Platform::OpenRegularFileForRead(MakeOSPath(env.GetUserFolder(), name), size);
    if (!f) f = Platform::OpenRegularFileForRead(MakeOSPath(env.GetInstallFolder(), name), size);
    if (!f) return -1;
    stream = f;
    return size;
}

bool MakeNumberedFileName(const wchar_t* prefix, const wchar_t* name, const wchar_t* suffix, CString& result) {
    for (int i = 0; i < 10000; ++i) {
        CString candidate;
        candidate.Format(L"%s%s%04d%s", prefix ? prefix : L"", name ? name : L"", i, suffix ? suffix : L"");
        if (candidate.IsEmpty()) return false;  // too long to format
        if (!FileExists(candidate.c_str())) {
            result = candidate;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// CFile

CFile::CFile()
    : m_mode(MODE_CLOSED),
      m_stream(nullptr),
      m_flushAfterWrite(false),
      m_textMode(false),
      m_writeFailed(false),
      m_size(0),
      m_data(nullptr),
      m_cursor(0) {}

CFile::~CFile() { CFile::Close(); }

bool CFile::OpenRead(const wchar_t* name, const wchar_t*) {
    Close();
    FILE* f = nullptr;
    long long size = OpenFileForRead(name, f);
    if (size < 0 || !f) return false;
    unsigned char* data = nullptr;
    if (size > 0) {
        data = new (std::nothrow) unsigned char[(size_t)size];
        if (!data) {
            fclose(f);
            return false;
        }
        // A short read (I/O error, a file that shrank) is a failure, never
        // partly filled data.
        if (fread(data, 1, (size_t)size, f) != (size_t)size) {
            delete[] data;
            fclose(f);
            return false;
        }
    }
    fclose(f);
    m_data = data;
    m_size = (int)size;
    m_cursor = 0;
    m_name = name;
    m_mode = MODE_READ;
    return true;
}

bool CFile::OpenWrite(const wchar_t* name) { return OpenWriteMode(name, false, false); }

bool CFile::OpenWriteMode(const wchar_t* name, bool text, bool append) {
    Close();
    if (!name || !name[0]) return false;
    std::string path = MakeOSPath(GetAppEnvironment().GetUserFolder(), name);
    // Text mode is ours: LF is written as CR LF by Write.
    FILE* f = fopen(path.c_str(), append ? "abe" : "wbe");
    if (!f) return false;
    m_stream = f;
    m_textMode = text;
    m_writeFailed = false;
    m_name = name;
    m_mode = MODE_WRITE;
    return true;
}

bool CFile::Read(void* destination, int count) {
    if (m_mode != MODE_READ || !destination || count < 0) return false;
    if (count == 0) return true;
    if (count > m_size - m_cursor) return false;
    std::memcpy(destination, m_data + m_cursor, count);
    m_cursor += count;
    return true;
}

bool CFile::Write(int count, const void* bytes) {
    if (m_mode != MODE_WRITE || !bytes || count < 0) return false;
    if (count == 0) return true;
    const char* p = static_cast<const char*>(bytes);
    bool ok = true;
    if (m_textMode) {
        std::string block;
        block.reserve(count + count / 16 + 2);
        for (int i = 0; i < count; ++i) {
            if (p[i] == '\n') block += '\r';
            block += p[i];
        }
        ok = fwrite(block.data(), 1, block.size(), m_stream) == block.size();
    } else {
        ok = fwrite(p, 1, (size_t)count, m_stream) == (size_t)count;
    }
    if (ok && m_flushAfterWrite) ok = fflush(m_stream) == 0;
    if (!ok) m_writeFailed = true;
    return ok;
}

bool CFile::Seek(int offset) {
    if (m_mode == MODE_READ) {
        if (!m_data) {
            if (offset != 0) return false;
            m_cursor = 0;
            return true;
        }
        if (offset < 0 || offset > m_size) return false;
        m_cursor = offset;
        return true;
    }
    if (m_mode == MODE_WRITE) return offset >= 0 && fseek(m_stream, offset, SEEK_SET) == 0;
    return false;
}

bool CFile::Close() {
    bool ok = true;
    if (m_mode == MODE_READ) {
        delete[] m_data;
        m_data = nullptr;
        m_size = 0;
        m_cursor = 0;
    } else if (m_mode == MODE_WRITE) {
        ok = !m_writeFailed;
        if (fclose(m_stream) != 0) ok = false;
        m_stream = nullptr;
    }
    m_mode = MODE_CLOSED;
    m_textMode = false;
    m_writeFailed = false;
    m_name = CString::Empty();
    return ok;
}

// ---------------------------------------------------------------------------
// CTextFile

CTextFile::CTextFile() : m_ansi(true), m_encoding(ENCODING_ANSI), m_textCursor(0) {}

CTextFile::~CTextFile() { CTextFile::Close(); }

bool CTextFile::OpenRead(const wchar_t* name, const wchar_t* hint) {
    Close();
    if (!CFile::OpenRead(name, hint)) return false;
    int start = 0;
    m_encoding = ENCODING_ANSI;
    if (m_size >= 3 && m_data[0] == 0xEF && m_data[1] == 0xBB && m_data[2] == 0xBF) {
        m_encoding = ENCODING_UTF8;
        start = 3;
    }
    m_text = CString::Empty();
    if (m_size - start > 0) {
        wchar_t* w = MultiByteToWideString(m_encoding == ENCODING_UTF8 ? CP_UTF8_CODEPAGE : CP_ANSI_CODEPAGE,
                                           reinterpret_cast<const char*>(m_data + start), m_size - start);
        if (w) {
            m_text.Assign(-1, w);
            delete[] w;
        }
    }
    m_textCursor = 0;
    return true;
}

bool CTextFile::OpenWrite(const wchar_t* name) { return OpenWriteMode(name, true, false); }

bool CTextFile::Close() {
    m_encoding = ENCODING_ANSI;
    m_text = CString::Empty();
    m_textCursor = 0;
    return CFile::Close();
}

bool CTextFile::Write(int count, const wchar_t* text) {
    if (!text) return false;
    if (count < 0) count = WideLength(text);
    if (count == 0) return true;
    int bytes = 0;
    char* s = WideToMultiByteString(count, m_encoding == ENCODING_UTF8 ? CP_UTF8_CODEPAGE : CP_ANSI_CODEPAGE, text,
                                    &bytes);
    if (!s) return false;
    bool ok = CFile::Write(bytes, s);
    delete[] s;
    return ok;
}

bool CTextFile::PrintfC(const wchar_t* format, ...) {
    if (m_mode != MODE_WRITE) return false;
    wchar_t buffer[1024];
    va_list ap;
    va_start(ap, format);
    int n = VFormatWide(buffer, 1024, format, ap);
    va_end(ap);
    if (n < 0) return false;  // a line that does not fit is not written
    return Write(n, buffer);
}
