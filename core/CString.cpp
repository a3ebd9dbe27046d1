// CString, the game's printf dialect and the code-page converters.
#include "core/CString.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

// ---------------------------------------------------------------------------
// CString

namespace {
// The buffer has one character more than count and ends in a zero, so even an empty string owns a
// real buffer. A null text is fine when count is 0. The caller must free the result with delete[].
wchar_t* AllocCopy(const wchar_t* text, int count) {
    wchar_t* b = new wchar_t[count + 1];
    if (count > 0) std::memcpy(b, text, sizeof(wchar_t) * count);
    b[count] = 0;
    return b;
}
}  // namespace

// Null counts as length 0, which lets the callers below pass null on without a test of their own.
int WideLength(const wchar_t* text) {
    if (!text) return 0;
    size_t n = std::wcslen(text);
    return n > (size_t)INT_MAX ? INT_MAX : (int)n;
}

CString::CString() : m_length(0), m_buffer(AllocCopy(nullptr, 0)) {}

CString::CString(const wchar_t* text) : m_length(0), m_buffer(nullptr) {
    int n = WideLength(text);
    m_buffer = AllocCopy(text, n);
    m_length = n;
}

// Starting from the empty string leaves a valid object when the conversion yields null. Assign(-1)
// measures the converted text again, so a zero byte inside the input ends the string there.
CString::CString(const char* narrow, int byteCount) : CString() {
    wchar_t* w = MultiByteToWideString(CP_ANSI_CODEPAGE, narrow, byteCount);
    if (w) {
        Assign(-1, w);
        delete[] w;
    }
}

CString::CString(const wchar_t* text, int count) : CString() { Assign(count, text); }

CString::CString(const CString& other)
    : m_length(other.m_length), m_buffer(AllocCopy(other.m_buffer, other.m_length)) {}

// Takes over the buffer without copying text, but allocates a one-character buffer for the other
// string, so this is not free of allocation as the move assignment is.
CString::CString(CString&& other) noexcept : m_length(other.m_length), m_buffer(other.m_buffer) {
    // The moved-from string must stay a valid empty string.
    other.m_buffer = new (std::nothrow) wchar_t[1];
    if (other.m_buffer) other.m_buffer[0] = 0;
    other.m_length = 0;
    if (!other.m_buffer) {  // out of memory: give up the move, copy instead
        other.m_buffer = m_buffer;
        other.m_length = m_length;
        m_buffer = AllocCopy(other.m_buffer, other.m_length);
    }
}

CString::~CString() { delete[] m_buffer; }

// Takes ownership of buffer, which must come from new[]. The old buffer dies here, so anything
// still to be read from it has to be copied before the call.
void CString::SetBuffer(wchar_t* buffer, int length) {
    delete[] m_buffer;
    m_buffer = buffer;
    m_length = length;
}

CString& CString::operator=(const CString& other) {
    // The copy is made before SetBuffer frees the old text, so if the allocation throws, this
    // string keeps its value.
    if (this != &other) SetBuffer(AllocCopy(other.m_buffer, other.m_length), other.m_length);
    return *this;
}

// Swaps the two buffers: the source ends up with this string's former text, not empty, and frees
// it when it is destroyed or reassigned.
CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        wchar_t* b = m_buffer;
        int n = m_length;
        m_buffer = other.m_buffer;
        m_length = other.m_length;
        other.m_buffer = b;
        other.m_length = n;
    }
    return *this;
}

CString& CString::operator=(const wchar_t* text) {
    // Null leaves the string as it was, whereas the constructor and Assign turn null into an empty
    // string.
    if (text) Assign(WideLength(text), text);
    return *this;
}

// A negative count means "up to the terminator". A positive count is used as given, so text must
// hold that many characters, but a text that starts with a zero gives an empty string whatever the
// count.
void CString::Assign(int count, const wchar_t* text) {
    if (count < 0) count = WideLength(text);
    if (count == 0 || !text || text[0] == 0) {
        SetBuffer(AllocCopy(nullptr, 0), 0);
        return;
    }
    // Copy first: the text may lie inside our own buffer.
    wchar_t* b = AllocCopy(text, count);
    SetBuffer(b, count);
}

void CString::Append(const wchar_t* text) {
    int n = WideLength(text);
    if (n == 0) return;
    // The joined text is complete before SetBuffer frees the old one, so text may point into this
    // string: appending "ab" to itself gives "abab".
    wchar_t* b = new wchar_t[m_length + n + 1];
    std::memcpy(b, m_buffer, sizeof(wchar_t) * m_length);
    std::memcpy(b + m_length, text, sizeof(wchar_t) * n);
    b[m_length + n] = 0;
    SetBuffer(b, m_length + n);
}

bool CString::Equals(const wchar_t* text) const {
    // Null and "" both match an empty string.
    if (!text || !text[0]) return m_length == 0;
    return std::wcscmp(m_buffer, text) == 0;
}

bool CString::EqualsNoCase(const wchar_t* text) const { return WideCompareNoCase(m_buffer, text) == 0; }

bool CString::FormatV(const wchar_t* format, va_list args) {
    // Formatting goes to a local buffer first, so an argument may be this string's own text. A
    // result that does not fit FORMAT_BUFFER with its terminator counts as a failure and leaves
    // the string empty.
    wchar_t buffer[FORMAT_BUFFER];
    int n = VFormatWide(buffer, FORMAT_BUFFER, format, args);
    if (n < 0) {
        Assign(0, nullptr);
        return false;
    }
    Assign(n, buffer);
    return true;
}

bool CString::FormatC(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    bool ok = FormatV(format, ap);
    va_end(ap);
    return ok;
}

// The byte count comes from the converter rather than from strlen, so zeros inside the text
// survive. An empty text converts to null and gives an empty std::string.
static std::string ToNarrow(int length, int codePage, const wchar_t* text) {
    int bytes = 0;
    char* s = WideToMultiByteString(length, codePage, text, &bytes);
    std::string r;
    if (s) r.assign(s, bytes);
    delete[] s;
    return r;
}

std::string CString::ToUTF8() const { return ToNarrow(m_length, CP_UTF8_CODEPAGE, m_buffer); }

std::string CString::ToANSI() const { return ToNarrow(m_length, CP_ANSI_CODEPAGE, m_buffer); }

// A malformed sequence becomes U+FFFD, so the original bytes can't be recovered; FromOSPath is the
// converter that keeps them.
CString CString::FromUTF8(const char* text, int byteCount) {
    CString r;
    wchar_t* w = MultiByteToWideString(CP_UTF8_CODEPAGE, text, byteCount);
    if (w) {
        r.Assign(-1, w);
        delete[] w;
    }
    return r;
}

namespace {
// Declared ahead because ToOSPath uses it before its definition further down.
size_t EncodeUtf8(const wchar_t* w, size_t n, unsigned char* out);

// The escape block for undecodable path bytes (lone low surrogates, which
// valid UTF-8 never yields).
const unsigned int kPathByteEscape = 0xDC00;

// Length of the valid UTF-8 sequence at s (at most n bytes), 0 when malformed.
size_t ValidUtf8Sequence(const unsigned char* s, size_t n, unsigned int& cp) {
    unsigned char b = s[0];
    size_t need;
    unsigned int minimum;
    if (b < 0x80) { cp = b; return 1; }
    if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; need = 1; minimum = 0x80; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; need = 2; minimum = 0x800; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; need = 3; minimum = 0x10000; }
    else return 0;
    // n counts the lead byte too: a lead that needs 2 more bytes requires n of at least 3.
    if (need >= n) return 0;
    for (size_t k = 1; k <= need; ++k) {
        if ((s[k] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    // Rejects overlong forms (C0 AF would give 0x2F, below 0x80) and encoded surrogates. Refusing
    // surrogates keeps the escape range free, so an escaped byte can't be confused with a decoded
    // character.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return need + 1;
}
}  // namespace

// Together with ToOSPath this must give back the same bytes for any path, valid UTF-8 or not, or a
// file with an odd name could no longer be opened. Valid sequences decode as usual; every other
// byte becomes one escape character.
CString CString::FromOSPath(const char* bytes) {
    CString r;
    if (!bytes || !bytes[0]) return r;
    const unsigned char* s = (const unsigned char*)bytes;
    size_t n = std::strlen(bytes);
    std::wstring w;
    w.reserve(n);
    for (size_t i = 0; i < n;) {
        unsigned int cp = 0;
        size_t len = ValidUtf8Sequence(s + i, n - i, cp);
        if (len == 0) {
            // Bytes below 0x80 are always valid, so only 0x80 to 0xFF get here and the escapes
            // span 0xDC80 to 0xDCFF; byte 0xFF becomes 0xDCFF. Only one byte is skipped, so the
            // next may start a valid sequence.
            w.push_back((wchar_t)(kPathByteEscape + s[i]));
            ++i;
        } else {
            w.push_back((wchar_t)cp);
            i += len;
        }
    }
    r.Assign((int)w.size(), w.c_str());
    return r;
}

std::string CString::ToOSPath() const {
    std::string out;
    out.reserve(m_length);
    for (int i = 0; i < m_length; ++i) {
        unsigned int c = (unsigned int)m_buffer[i];
        // Turns an escape back into its single byte. Other surrogates, 0xDC00 to 0xDC7F among
        // them, are no escapes and come out of EncodeUtf8 as U+FFFD.
        if (c >= kPathByteEscape + 0x80 && c <= kPathByteEscape + 0xFF) {
            out.push_back((char)(c - kPathByteEscape));
            continue;
        }
        unsigned char tmp[4];
        wchar_t one = m_buffer[i];
        size_t k = EncodeUtf8(&one, 1, tmp);
        out.append((const char*)tmp, k);
    }
    return out;
}

// One shared instance, built on the first call, so functions can return a reference to an empty
// string without a temporary.
const CString& CString::Empty() {
    static const CString empty;
    return empty;
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r.Append(b.c_str());
    return r;
}
// A null b adds nothing, as Append ignores it.
CString operator+(const CString& a, const wchar_t* b) {
    CString r(a);
    r.Append(b);
    return r;
}
CString operator+(const wchar_t* a, const CString& b) {
    CString r(a);
    r.Append(b.c_str());
    return r;
}

const wchar_t* FormatStaticC(const wchar_t* format, ...) {
    // All calls share this buffer, so a result lasts only until the next call and two results
    // can't be used in one expression. At most 255 characters fit; a longer text gives "".
    static wchar_t buffer[256];
    va_list ap;
    va_start(ap, format);
    VFormatWide(buffer, 256, format, ap);  // failure leaves ""
    va_end(ap);
    return buffer;
}

// ---------------------------------------------------------------------------
// The formatter

namespace {

// The bounded output of the formatter. One place is kept for the terminator, so buf[len] can be
// written at any time: with size 4, three characters are stored and the fourth only sets overflow.
// The flag is never cleared, and the text stored before it stays in place. size must be at least
// 1.
struct Out {
    wchar_t* buf;
    size_t size;  // capacity including the terminator
    size_t len;
    bool overflow;
    void Put(wchar_t c) {
        if (len + 1 < size)
            buf[len++] = c;
        else
            overflow = true;
    }
    void PutN(wchar_t c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
};

// A width of -1 (none given) is below any n and gives no padding. Padding is always spaces here,
// so the 0 flag has no effect on text.
void PutPadded(Out& out, const wchar_t* text, int n, int width, bool left) {
    int pad = width > n ? width - n : 0;
    if (!left) out.PutN(L' ', pad);
    for (int i = 0; i < n; ++i) out.Put(text[i]);
    if (left) out.PutN(L' ', pad);
}

void PutNarrowPadded(Out& out, const char* text, int n, int width, bool left) {
    // Narrow text in the formatter is read in the ANSI code page.
    wchar_t* w = n > 0 ? MultiByteToWideString(CP_ANSI_CODEPAGE, text, n) : nullptr;
    // The width is applied to the converted characters. An empty text converts to null but still
    // gets its padding.
    int wn = w ? WideLength(w) : 0;
    PutPadded(out, w ? w : L"", wn, width, left);
    delete[] w;
}

// Walks the format once. Text conversions are padded and written directly; numbers are handed to
// snprintf through a rebuilt narrow specification. Returns 0 or -1 and leaves what was already
// written in out. Literal and text output can overflow without a -1, so the callers must check
// out.overflow as well.
int Format(Out& out, const wchar_t* fmt, va_list ap) {
    if (!fmt) return -1;
    for (const wchar_t* p = fmt; *p; ++p) {
        if (*p != L'%') {
            out.Put(*p);
            continue;
        }
        ++p;
        if (*p == L'%') {
            out.Put(L'%');
            continue;
        }
        // flags
        char spec[64];
        // The 64 bytes suffice because each part is bounded: the percent sign and at most seven
        // flags, a possible minus, a width and a precision of up to four digits, and the length
        // and conversion letters.
        int sp = 0;
        spec[sp++] = '%';
        bool left = false;
        while (*p == L'-' || *p == L'+' || *p == L' ' || *p == L'#' || *p == L'0') {
            if (*p == L'-') left = true;
            if (sp < 8) spec[sp++] = (char)*p;
            ++p;
        }
        int width = -1;
        if (*p == L'*') {
            width = va_arg(ap, int);
            // As in C, a negative width argument means left-aligned with its absolute value.
            if (width < 0) {
                left = true;
                spec[sp++] = '-';
                width = -width;
            }
            ++p;
        } else if (*p >= L'0' && *p <= L'9') {
            width = 0;
            while (*p >= L'0' && *p <= L'9') {
                // Further digits are still consumed once the value reaches 100000, but no longer
                // added. This avoids overflow, and such a width is refused below anyway.
                if (width < 100000) width = width * 10 + (*p - L'0');
                ++p;
            }
        }
        int precision = -1;
        if (*p == L'.') {
            ++p;
            // A point without digits means precision 0, so "%.f" prints no decimals.
            precision = 0;
            if (*p == L'*') {
                // A negative precision argument counts as none, since the later uses test for
                // precision >= 0.
                precision = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= L'0' && *p <= L'9') {
                    if (precision < 100000) precision = precision * 10 + (*p - L'0');
                    ++p;
                }
            }
        }
        // The limit also keeps a floating-point result with its decimals within tmp.
        if (width > 8192 || precision > 8192) return -1;  // cannot fit anyway
        // length modifiers
        enum { L_NONE, L_H, L_HH, L_L, L_LL, L_BIG, L_Z, L_J, L_T, L_W } len = L_NONE;
        if (*p == L'h') {
            ++p;
            len = L_H;
            if (*p == L'h') { ++p; len = L_HH; }
        } else if (*p == L'l') {
            ++p;
            len = L_L;
            if (*p == L'l') { ++p; len = L_LL; }
        } else if (*p == L'L') {
            ++p;
            len = L_BIG;
        } else if (*p == L'w') {
            ++p;
            len = L_W;
        } else if (*p == L'z') {
            ++p;
            len = L_Z;
        } else if (*p == L'j') {
            ++p;
            len = L_J;
        } else if (*p == L't') {
            ++p;
            len = L_T;
        } else if (*p == L'I') {
            if (p[1] == L'6' && p[2] == L'4') { p += 3; len = L_LL; }
            else if (p[1] == L'3' && p[2] == L'2') { p += 3; len = L_NONE; }
            else { ++p; len = L_Z; }
        }
        wchar_t conv = *p;
        // The format ended inside a conversion, as in "100%". Returning here also keeps the loop's
        // ++p from stepping past the terminator.
        if (!conv) return -1;
        // Values given by '*' were already taken from the arguments, so they go into the
        // specification as plain digits.
        if (width >= 0) sp += std::snprintf(spec + sp, sizeof(spec) - sp, "%d", width);
        if (precision >= 0) sp += std::snprintf(spec + sp, sizeof(spec) - sp, ".%d", precision);
        char tmp[16384];
        int n = -1;
        bool isFloat = false;
        switch (conv) {
            case L'd':
            case L'i':
            case L'u':
            case L'o':
            case L'x':
            case L'X': {
                bool isSigned = (conv == L'd' || conv == L'i');
                // Every integer is widened to long long below, so "ll" fits whatever prefix the
                // format had.
                spec[sp++] = 'l';
                spec[sp++] = 'l';
                spec[sp++] = (char)conv;
                spec[sp] = 0;
                if (isSigned) {
                    long long v;
                    switch (len) {
                        case L_LL: case L_J: v = va_arg(ap, long long); break;
                        case L_L: v = va_arg(ap, long); break;
                        case L_Z: case L_T: v = (long long)va_arg(ap, ptrdiff_t); break;
                        // Short and char arguments arrive promoted to int; the cast cuts them
                        // back. "%hd" with 70000 prints 4464.
                        case L_H: v = (short)va_arg(ap, int); break;
                        case L_HH: v = (signed char)va_arg(ap, int); break;
                        default: v = va_arg(ap, int); break;
                    }
                    n = std::snprintf(tmp, sizeof tmp, spec, v);
                } else {
                    unsigned long long v;
                    switch (len) {
                        case L_LL: case L_J: v = va_arg(ap, unsigned long long); break;
                        case L_L: v = va_arg(ap, unsigned long); break;
                        case L_Z: case L_T: v = va_arg(ap, size_t); break;
                        case L_H: v = (unsigned short)va_arg(ap, unsigned int); break;
                        case L_HH: v = (unsigned char)va_arg(ap, unsigned int); break;
                        default: v = va_arg(ap, unsigned int); break;
                    }
                    n = std::snprintf(tmp, sizeof tmp, spec, v);
                }
                break;
            }
            case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A': {
                isFloat = true;
                // Only 'L' reads a long double. Any other prefix reads a double, because that is
                // what a variable argument list carries for float and double alike.
                if (len == L_BIG) {
                    spec[sp++] = 'L';
                    spec[sp++] = (char)conv;
                    spec[sp] = 0;
                    long double v = va_arg(ap, long double);
                    n = std::snprintf(tmp, sizeof tmp, spec, v);
                } else {
                    spec[sp++] = (char)conv;
                    spec[sp] = 0;
                    double v = va_arg(ap, double);
                    n = std::snprintf(tmp, sizeof tmp, spec, v);
                }
                break;
            }
            case L'p': {
                void* v = va_arg(ap, void*);
                // Flags, width and precision are not passed on for pointers.
                n = std::snprintf(tmp, sizeof tmp, "%p", v);
                break;
            }
            // The argument is still taken, so that the conversions after it read the right ones;
            // nothing is printed.
            case L'n':
                (void)va_arg(ap, void*);  // never written through
                n = 0;
                tmp[0] = 0;
                break;
            case L'c':
            case L'C': {
                // Plain %c and %s are wide and %C and %S narrow. A prefix of l or w makes the
                // capital forms wide, and h makes either form narrow.
                bool narrow = (conv == L'C' && len != L_L && len != L_W) || len == L_H;
                wchar_t c;
                if (narrow) {
                    char ch = (char)va_arg(ap, int);
                    wchar_t* w = MultiByteToWideString(CP_ANSI_CODEPAGE, &ch, 1);
                    c = w ? w[0] : L'?';
                    delete[] w;
                } else {
                    c = (wchar_t)va_arg(ap, wint_t);
                }
                PutPadded(out, &c, 1, width, left);
                // The character is already written, so the shared number output after the switch
                // must be skipped.
                continue;
            }
            case L's':
            case L'S':
            case L'Z': {
                bool narrow = (conv == L'S' && len != L_L && len != L_W) || len == L_H;
                if (narrow) {
                    const char* s = va_arg(ap, const char*);
                    if (!s) s = "(null)";
                    // The length is measured before the precision is applied, so the text needs a
                    // terminator even when a precision is given.
                    size_t sl = std::strlen(s);
                    if (precision >= 0 && (size_t)precision < sl) sl = precision;
                    PutNarrowPadded(out, s, (int)(sl > 65536 ? 65536 : sl), width, left);
                } else {
                    const wchar_t* s = va_arg(ap, const wchar_t*);
                    if (!s) s = L"(null)";
                    size_t sl = std::wcslen(s);
                    // Precision is the largest number of characters to take: "%.3s" with L"abcdef"
                    // writes "abc". It shortens "(null)" too.
                    if (precision >= 0 && (size_t)precision < sl) sl = precision;
                    if (sl > 65536) sl = 65536;
                    PutPadded(out, s, (int)sl, width, left);
                }
                continue;
            }
            default:
                return -1;  // unknown conversion: a formatting failure
        }
        // snprintf returns the length it needed, so a value of sizeof tmp or more means the number
        // was cut.
        if (n < 0 || n >= (int)sizeof tmp) return -1;
        if (isFloat) {
            // Numbers are always written with '.', whatever the C locale says.
            const char* point = localeconv()->decimal_point;
            if (point && point[0] && !(point[0] == '.' && point[1] == 0) && point[1] == 0)
                for (int i = 0; i < n; ++i)
                    if (tmp[i] == point[0]) tmp[i] = '.';
        }
        for (int i = 0; i < n; ++i) out.Put((wchar_t)(unsigned char)tmp[i]);
        if (out.overflow) return -1;
    }
    return 0;
}

}  // namespace

// All or nothing: either the whole text and its length, or "" and -1. Formatting works on a copy
// of args, so the caller's list is not advanced.
int VFormatWide(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    if (!buffer || size == 0) return -1;
    Out out{buffer, size, 0, false};
    va_list ap;
    va_copy(ap, args);
    int r = Format(out, format, ap);
    va_end(ap);
    // overflow is tested separately because Format returns 0 when only literal or text output ran
    // over.
    if (r < 0 || out.overflow) {
        buffer[0] = 0;
        return -1;
    }
    buffer[out.len] = 0;
    return (int)out.len;
}

int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = VFormatWide(buffer, size, format, ap);
    va_end(ap);
    return r;
}

// Like VFormatWide, but a text that is too long is cut and kept: size 4 and "abcdef" give "abc"
// and 3. The result does not tell the caller that anything was cut.
int VFormatWideTruncate(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    if (!buffer || size == 0) return -1;
    Out out{buffer, size, 0, false};
    va_list ap;
    va_copy(ap, args);
    int r = Format(out, format, ap);
    va_end(ap);
    buffer[out.len] = 0;
    // Only a format error that occurs before the buffer has overflowed empties the result. After
    // an overflow the text that fitted is returned, whatever Format reported.
    if (r < 0 && !out.overflow) {
        buffer[0] = 0;
        return -1;
    }
    return (int)out.len;
}

// ---------------------------------------------------------------------------
// Code pages

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined bytes map to themselves.
const wchar_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

wchar_t AnsiToWide(unsigned char b) {
    // Outside 0x80 to 0x9F, Windows-1252 bytes equal their Unicode values; byte 0x80 maps to
    // 0x20AC through the table.
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
    return (wchar_t)b;
}

// The inverse of AnsiToWide: 0x20AC is found at index 0 and gives 0x80. The self-mapped entries
// make every byte survive a round trip; a character without a byte becomes '?'.
int WideToAnsi(wchar_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return (int)c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return '?';
}

// Decodes UTF-8; every malformed or overlong sequence gives one U+FFFD.
// Writes to out when not null; returns the character count.
size_t DecodeUtf8(const unsigned char* s, size_t n, wchar_t* out) {
    size_t i = 0, count = 0;
    while (i < n) {
        unsigned char b = s[i];
        unsigned int cp;
        int need;
        unsigned int minimum;
        if (b < 0x80) { cp = b; need = 0; minimum = 0; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; need = 1; minimum = 0x80; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; need = 2; minimum = 0x800; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; need = 3; minimum = 0x10000; }
        else { need = -1; cp = 0xFFFD; minimum = 0; }
        // The lead byte is consumed even when it is invalid, so the loop always advances.
        ++i;
        if (need > 0) {
            int got = 0;
            // Stops at the first byte that is no continuation and leaves it to be read as a new
            // lead: E2 41 gives U+FFFD and then 'A'.
            while (got < need && i < n && (s[i] & 0xC0) == 0x80) {
                cp = (cp << 6) | (s[i] & 0x3F);
                ++i;
                ++got;
            }
            if (got < need || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if (need < 0) {
            cp = 0xFFFD;
        }
        if (out) out[count] = (wchar_t)cp;
        ++count;
    }
    return count;
}

// Returns the byte count and writes only when out is not null, so the same code measures and
// fills. A surrogate or a value above 0x10FFFF is encoded as U+FFFD, three bytes.
size_t EncodeUtf8(const wchar_t* w, size_t n, unsigned char* out) {
    size_t len = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned int c = (unsigned int)w[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        unsigned char tmp[4];
        int k;
        if (c < 0x80) { tmp[0] = (unsigned char)c; k = 1; }
        else if (c < 0x800) { tmp[0] = 0xC0 | (c >> 6); tmp[1] = 0x80 | (c & 0x3F); k = 2; }
        else if (c < 0x10000) {
            tmp[0] = 0xE0 | (c >> 12); tmp[1] = 0x80 | ((c >> 6) & 0x3F); tmp[2] = 0x80 | (c & 0x3F); k = 3;
        } else {
            // For example, 0x1F600 becomes F0 9F 98 80.
            tmp[0] = 0xF0 | (c >> 18); tmp[1] = 0x80 | ((c >> 12) & 0x3F);
            tmp[2] = 0x80 | ((c >> 6) & 0x3F); tmp[3] = 0x80 | (c & 0x3F); k = 4;
        }
        if (out) std::memcpy(out + len, tmp, k);
        len += k;
    }
    return len;
}

}  // namespace

// Returns a terminated buffer that the caller frees with delete[]. Null stands for a null or empty
// input as well as for a failed allocation, so callers treat it as empty text. A code page other
// than UTF-8 is read as ANSI.
wchar_t* MultiByteToWideString(int codePage, const char* text, int byteCount) {
    if (!text) return nullptr;
    size_t n = byteCount < 0 ? std::strlen(text) : (size_t)byteCount;
    if (n == 0) return nullptr;
    const unsigned char* s = (const unsigned char*)text;
    // UTF-8 takes two passes, one to count and one to fill, and both must see the same bytes; ANSI
    // gives one character per byte.
    size_t need = codePage == CP_UTF8_CODEPAGE ? DecodeUtf8(s, n, nullptr) : n;
    if (need == 0 || need > (size_t)INT_MAX) return nullptr;
    wchar_t* w = new (std::nothrow) wchar_t[need + 1];
    if (!w) return nullptr;
    if (codePage == CP_UTF8_CODEPAGE)
        DecodeUtf8(s, n, w);
    else
        for (size_t i = 0; i < n; ++i) w[i] = AnsiToWide(s[i]);
    w[need] = 0;
    return w;
}

// The counterpart of MultiByteToWideString, with the same ownership and the same meaning of null.
// byteCount, when given, excludes the terminator and is zeroed first, so it reads 0 on each early
// return.
char* WideToMultiByteString(int count, int codePage, const wchar_t* text, int* byteCount) {
    if (byteCount) *byteCount = 0;
    if (!text) return nullptr;
    if (count < 0) count = WideLength(text);
    if (count <= 0) return nullptr;
    size_t need = codePage == CP_UTF8_CODEPAGE ? EncodeUtf8(text, count, nullptr) : (size_t)count;
    if (need == 0 || need > (size_t)INT_MAX) return nullptr;
    char* s = new (std::nothrow) char[need + 1];
    if (!s) return nullptr;
    if (codePage == CP_UTF8_CODEPAGE)
        EncodeUtf8(text, count, (unsigned char*)s);
    else
        for (int i = 0; i < count; ++i) s[i] = (char)WideToAnsi(text[i]);
    s[need] = 0;
    if (byteCount) *byteCount = (int)need;
    return s;
}

char* WideToMultiByteString(int count, int codePage, const wchar_t* text) {
    return WideToMultiByteString(count, codePage, text, nullptr);
}

// ---------------------------------------------------------------------------
// Locale-independent helpers

namespace {
// Only A to Z are folded, so comparisons don't depend on the locale; accented letters stay
// distinct by case.
inline wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? (wchar_t)(c + 32) : c; }
inline bool IsCBlank(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); }
}  // namespace

// Null compares like "". The order is that of the folded values, so '_' sorts before every letter.
int WideCompareNoCase(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    for (;; ++a, ++b) {
        wchar_t ca = FoldAscii(*a), cb = FoldAscii(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// Collects the longest numeric prefix as ASCII and parses that, so the locale plays no part and
// trailing text is ignored: "-1.5e3x" gives -1500. Hexadecimal, "inf" and "nan" are not recognised
// and give what their leading digits give, or 0.
double WideToDouble(const wchar_t* text) {
    if (!text) return 0.0;
    const wchar_t* p = text;
    while (IsCBlank(*p)) ++p;
    std::string s;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        // The sign is kept apart because from_chars does not accept a leading '+'.
        negative = (*p == L'-');
        ++p;
    }
    bool digits = false;
    while (*p >= L'0' && *p <= L'9') { s += (char)*p++; digits = true; }
    if (*p == L'.') {
        s += '.';
        ++p;
        while (*p >= L'0' && *p <= L'9') { s += (char)*p++; digits = true; }
    }
    if (!digits) return 0.0;
    if (*p == L'e' || *p == L'E') {
        // Looks ahead with q, so an 'e' without digits after it is left out: "2em" gives 2.
        const wchar_t* q = p + 1;
        std::string e = "e";
        if (*q == L'+' || *q == L'-') e += (char)*q++;
        if (*q >= L'0' && *q <= L'9') {
            while (*q >= L'0' && *q <= L'9') e += (char)*q++;
            s += e;
        }
    }
    if (s[0] == '.') s.insert(s.begin(), '0');
    double v = 0.0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as the C library does;
        // decided without the locale-dependent strtod.
        long double lv = 0.0L;
        // Where long double has the wider range, 1e400 parses here and becomes infinity in the
        // cast. If this fails too, the sign of the exponent decides between zero and infinity.
        auto lres = std::from_chars(s.data(), s.data() + s.size(), lv);
        if (lres.ec == std::errc())
            v = (double)lv;
        else
            v = s.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    }
    return negative ? -v : v;
}

int WideToInt(const wchar_t* text) {
    if (!text) return 0;
    const wchar_t* p = text;
    while (IsCBlank(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = (*p == L'-');
        ++p;
    }
    long long v = 0;
    while (*p >= L'0' && *p <= L'9') {
        v = v * 10 + (*p - L'0');
        // Capping at every digit keeps v from overflowing on long input. The cap is 2147483648
        // rather than INT_MAX so that "-2147483648" comes out exactly; the positive case is
        // clamped below.
        if (v > 2147483648LL) v = 2147483648LL;
        ++p;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

int FloatToIntTruncate(float value) {
    // Casting a float outside the int range is undefined in C++, so those values give INT_MIN. The
    // negated test also catches NaN, which fails both comparisons. In range, -2.7 gives -2.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT_MIN;
    return (int)value;
}
