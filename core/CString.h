// The program's wide string, its formatter and the code-page converters.
//
// CString holds exactly length + 1 wide characters, always terminated; every
// change reallocates to the exact size. Formatting uses the game's own
// printf dialect, identical on every platform: in a wide format "%s" and "%c"
// take wide text, "%S", "%hs" and "%hc" narrow text ("%ls"/"%lc" are wide as
// well). Output that does not fit the buffer is a failure and leaves an empty
// result. Text read from files must never be used as a format.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <type_traits>

// Code pages understood by the converters. "ANSI" is Windows-1252.
enum { CP_ANSI_CODEPAGE = 0, CP_UTF8_CODEPAGE = 65001 };

class CString {
public:
    enum { FORMAT_BUFFER = 4096 };

    CString();
    CString(const wchar_t* text);
    CString(const char* narrow, int byteCount);  // ANSI code page, -1 = to terminator
    CString(const wchar_t* text, int count);     // Assign(count, text)
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const wchar_t* text);  // null leaves the string unchanged

    void Assign(int count, const wchar_t* text);
    void Append(const wchar_t* text);
    void Append(const CString& text) { Append(text.m_buffer); }
    CString& operator+=(const wchar_t* text) { Append(text); return *this; }
    CString& operator+=(const CString& text) { Append(text.m_buffer); return *this; }

    // Exact, case-sensitive; null or empty text equals only the empty string.
    bool Equals(const wchar_t* text) const;
    bool Equals(const CString& text) const { return Equals(text.m_buffer); }
    // ASCII case fold, independent of the locale.
    bool EqualsNoCase(const wchar_t* text) const;
    bool operator==(const CString& o) const { return Equals(o.m_buffer); }
    bool operator!=(const CString& o) const { return !Equals(o.m_buffer); }
    bool operator==(const wchar_t* o) const { return Equals(o); }
    bool operator!=(const wchar_t* o) const { return !Equals(o); }

    // Wide printf into 4096 characters; on failure the string becomes empty.
    // Returns false on failure. CString arguments may be passed directly.
    template <class... A>
    bool Format(const wchar_t* format, const A&... args);
    bool FormatV(const wchar_t* format, va_list args);
    bool FormatC(const wchar_t* format, ...);  // C variadic form

    int GetLength() const { return m_length; }
    int Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    const wchar_t* c_str() const { return m_buffer; }
    const wchar_t* GetBuffer() const { return m_buffer; }
    operator const wchar_t*() const { return m_buffer; }

    // Conversions at the boundaries (file names, SDL, narrow APIs).
    std::string ToUTF8() const;
    std::string ToANSI() const;
    static CString FromUTF8(const char* text, int byteCount = -1);
    static CString FromANSI(const char* text, int byteCount = -1) { return CString(text, byteCount); }
    // File-system paths: bytes to wide text and back without loss. Valid
    // UTF-8 decodes as usual; each byte of a malformed sequence becomes
    // U+DC80..U+DCFF and is written back as that byte, so a folder name that
    // is not UTF-8 (a Latin-1 home folder) still names the same folder.
    static CString FromOSPath(const char* bytes);
    std::string ToOSPath() const;

    // One shared empty string, built on first use.
    static const CString& Empty();

private:
    void SetBuffer(wchar_t* buffer, int length);
    int m_length;
    wchar_t* m_buffer;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const wchar_t* b);
CString operator+(const wchar_t* a, const CString& b);

// Turns the arguments of the templated formatting front ends into what the
// C formatter reads: CString and std::wstring become their wide text.
namespace FormatArgs {
template <class T> inline T Pass(T value) {
    static_assert(std::is_scalar<T>::value, "only numbers, pointers and CString/std::wstring can be formatted");
    return value;
}
inline const wchar_t* Pass(const CString& s) { return s.c_str(); }
inline const wchar_t* Pass(const std::wstring& s) { return s.c_str(); }
// Narrow text is passed as such: format it with "%S" or "%hs".
inline const char* Pass(const std::string& s) { return s.c_str(); }
}  // namespace FormatArgs

template <class... A>
inline bool CString::Format(const wchar_t* format, const A&... args) {
    return FormatC(format, FormatArgs::Pass(args)...);
}

// Formats into one static 256-character buffer (overwritten by the next call).
// Output over 255 characters gives an empty text.
const wchar_t* FormatStaticC(const wchar_t* format, ...);
template <class... A>
inline const wchar_t* FormatStatic(const wchar_t* format, const A&... args) {
    return FormatStaticC(format, FormatArgs::Pass(args)...);
}

// The game's printf dialect into a caller's buffer of `size` characters.
// Returns the number of characters written (without terminator), or -1 when
// formatting fails or the output does not fit in size - 1 characters; the
// buffer then holds an empty text.
int VFormatWide(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, ...);
// Like VFormatWide, but longer output is cut to size - 1 characters.
int VFormatWideTruncate(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);

// Newly allocated (new[]), terminated conversions; the caller delete[]s them.
// Null for null text or a length of 0 or less (count -1: to the terminator).
// Malformed UTF-8 becomes U+FFFD; characters without an ANSI code become '?'.
wchar_t* MultiByteToWideString(int codePage, const char* text, int byteCount);
char* WideToMultiByteString(int count, int codePage, const wchar_t* text);
// The same, also giving the number of bytes converted (without terminator).
char* WideToMultiByteString(int count, int codePage, const wchar_t* text, int* byteCount);

// Locale-independent helpers shared by the console language.
int WideCompareNoCase(const wchar_t* a, const wchar_t* b);  // ASCII fold; null == ""
inline bool WideEqualsNoCase(const wchar_t* a, const wchar_t* b) { return WideCompareNoCase(a, b) == 0; }
int WideLength(const wchar_t* text);  // 0 for null
// Reads a decimal number as the run-time library does (leading blanks, sign,
// digits, point, exponent); 0 when the text holds no number. No inf/nan/hex.
double WideToDouble(const wchar_t* text);
// Text to int: leading blanks, sign, digits; saturates at the 32-bit limits.
int WideToInt(const wchar_t* text);
// Float to int32 truncation without undefined behaviour: out of range or NaN
// gives -2147483648, as the x86 conversion does.
int FloatToIntTruncate(float value);
