// Wide strings, the formatter, the code-page converters and the owning
// pointer.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <string>

#include "core/CString.h"
#include "core/RefCount.h"

namespace {

// The tally lives outside the object, so it can still be read after the object is deleted.
struct Counted : CRefCountBase {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(SmartPtr, CountsAndDeletesAtLastRelease) {
    int deaths = 0;
    // The raw pointer is only for looking at the count; it may be used only while one of the smart
    // pointers below still holds the object.
    Counted* raw = new Counted(&deaths);
    {
        CSmartPtr<Counted> a(raw);
        EXPECT_EQ(raw->GetRefCount(), 1);
        a = a;  // self-assignment changes nothing
        EXPECT_EQ(raw->GetRefCount(), 1);
        {
            CSmartPtr<Counted> b(a);
            EXPECT_EQ(raw->GetRefCount(), 2);
            CSmartPtr<Counted> c;
            c = b;  // a different pointer to the same object
            EXPECT_EQ(raw->GetRefCount(), 3);
        }
        // b and c each gave up their reference at the end of the inner block, which leaves the one
        // held by a.
        EXPECT_EQ(raw->GetRefCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);

    CSmartPtr<Counted> p(new Counted(&deaths));
    // The second object dies here and the third takes its place, so deaths goes from 1 to 2.
    p = new Counted(&deaths);  // reassigning releases the old one
    EXPECT_EQ(deaths, 2);
    // Release gives up the last reference and also empties the pointer, so p tests false
    // afterwards.
    p.Release();
    EXPECT_EQ(deaths, 3);
    EXPECT_FALSE(p);
}

// Each node keeps the next one alive through its own reference.
struct Node : CRefCountBase {
    CSmartPtr<Node> next;
};

TEST(SmartPtr, AssignFromInsideTheOldPointee) {
    // p = p->next with p the only holder must not read a deleted object.
    CSmartPtr<Node> p(new Node);
    p->next = new Node;
    Node* second = p->next.Get();
    // The second node is held only by the first. It has to gain its new reference before the first
    // is released, because deleting the first drops the old one. Afterwards p is its only holder,
    // so the count is 1.
    p = p->next;
    EXPECT_EQ(p.Get(), second);
    EXPECT_EQ(second->GetRefCount(), 1);
}

TEST(CString, AssignAppendEquals) {
    CString s;
    // A length of -1 takes the text up to its terminator; a length of 0 or more takes that many
    // characters.
    s.Assign(-1, L"abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_STREQ(s.c_str(), L"abc");
    s.Assign(2, L"abc");
    EXPECT_STREQ(s.c_str(), L"ab");
    for (const wchar_t* empty : {(const wchar_t*)nullptr, L""}) {
        CString e(L"x");
        // Assign with null clears the text, unlike the = operator further down, which leaves it
        // alone on null.
        e.Assign(-1, empty);
        EXPECT_EQ(e.GetLength(), 0);
        EXPECT_EQ(e.c_str()[0], 0);
    }
    s.Assign(0, L"abc");
    EXPECT_TRUE(s.IsEmpty());

    CString t(L"ab");
    t.Append(nullptr);
    t.Append(L"");
    EXPECT_EQ(t.GetLength(), 2);
    t.Append(L"cd");
    EXPECT_STREQ(t.c_str(), L"abcd");
    // The source is the string's own buffer, so the old characters must stay readable until they
    // are copied, even if the text has to move to a larger buffer.
    t.Append(t.c_str());  // appending itself
    EXPECT_STREQ(t.c_str(), L"abcdabcd");
    EXPECT_STREQ((CString(L"a") + L"b" + CString(L"c")).c_str(), L"abc");

    CString empty;
    // A null pointer counts as empty text in comparisons.
    EXPECT_TRUE(empty.Equals(nullptr));
    EXPECT_TRUE(empty.Equals(L""));
    EXPECT_FALSE(CString(L"Hello").Equals(L"hello"));
    EXPECT_TRUE(CString(L"Hello").EqualsNoCase(L"hELLO"));
    CString keep(L"keep");
    keep = (const wchar_t*)nullptr;  // null text leaves it unchanged
    EXPECT_STREQ(keep.c_str(), L"keep");
    EXPECT_EQ(CString::Empty().c_str()[0], 0);
}

TEST(CString, FormatUsesTheGameDialect) {
    CString name(L"Blob");
    CString s;
    // A CString goes to %s as it is, just like a plain wide text.
    EXPECT_TRUE(s.Format(L"%s-%d", name, 42));
    EXPECT_STREQ(s.c_str(), L"Blob-42");
    s.Format(L"Log %s on %s", L"opened", L"Mon Jan  1 00:00:00 2026\n");
    EXPECT_STREQ(s.c_str(), L"Log opened on Mon Jan  1 00:00:00 2026\n");

    struct Case {
        const wchar_t* expected;
        CString text;
    };
    const wchar_t* wide = L"w\u00e9";
    // The texts are filled in below by index, in this order. An entry without its own Format call
    // stays empty and fails the comparison.
    Case cases[] = {
        {L"[narrow]", CString()},
        {L"7|-3|ff|0042|3.500000|0.25", CString()},
        {L"c=Z w=\u00e9 %", CString()},
        {L"[  ab][ab  ][(null)]", CString()},
        {L"w\u00e9 ascii", CString()},
    };
    // In this dialect %s takes wide text and %S narrow text, where the standard C functions read
    // %s as narrow.
    cases[0].text.Format(L"[%S]", "narrow");
    cases[1].text.Format(L"%i|%d|%x|%04u|%f|%.2f", 7, -3, 255u, 42u, 3.5, 0.25f);
    cases[2].text.Format(L"c=%c w=%c %%", L'Z', (wchar_t)0xE9);
    // A width pads on the left, a minus sign moves the padding to the right, and a null text
    // prints as "(null)".
    cases[3].text.Format(L"[%4s][%-4s][%s]", L"ab", L"ab", (const wchar_t*)nullptr);
    cases[4].text.Format(L"%ls %hs", wide, "ascii");
    for (const Case& c : cases) EXPECT_STREQ(c.text.c_str(), c.expected);
}

// The game's own log, label and file-name formats come out as the Windows
// wide printf writes them (rounding of exact ties to even, as its current
// run-time library does).
TEST(CString, TheGamesFormatStrings) {
    struct Case {
        const wchar_t* expected;
        CString text;
    };
    Case cases[] = {
        {L"consoleSize  \"0.5\" : \"0.5\"", {}},
        {L"     +MOUSE1 : \"fireMass 1\"", {}},
        {L"fps: 60|fps: 0", {}},
        {L"0.125 2.2", {}},
        {L"VEXAL v1.5.6 build 1057", {}},
        {L"Using fullscreen mode: 1024 x 768, 32 bpp", {}},
        {L"/version/VersionCheck.pl?build=1057&version=1.5.6", {}},
        {L"not using vsync|LocalPlayer.sco|Vexal-en.loc|<?Menu_Play?>", {}},
        {L"error (-1) setting track 2 gain to 0.500000", {}},
        {L"-0.000000|10000000000.000000|inf|-2147483648", {}},
        {L"shot0042.tga", {}},
    };
    cases[0].text.Format(L"%s  \"%s\" : \"%s\"", L"consoleSize", CString(L"0.5"), L"0.5");
    cases[1].text.Format(L"     %c%s%s: \"%s\"", L'+', L"MOUSE1", L" ", L"fireMass 1");
    // 0.5 lies exactly between 0 and 1 and goes to the even 0.
    cases[2].text.Format(L"fps: %.0f|fps: %.0f", 59.6f, 0.5f);
    // 2.25 is exact in binary, so it is a true tie and gives 2.2, not 2.3.
    cases[3].text.Format(L"%.3f %.1f", 0.125f, 2.25f);
    cases[4].text.Format(L"VEXAL v%i.%i.%i build %i", 1, 5, 6, 1057);
    cases[5].text.Format(L"Using %s mode: %d x %d, %d bpp", L"fullscreen", 1024, 768, 32);
    cases[6].text.Format(L"/version/VersionCheck.pl?build=%s&version=%d.%d.%d", L"1057", 1, 5, 6);
    cases[7].text.Format(L"%susing vsync|%s%s.sco|%s-%s.loc|<?%s?>", L"not ", L"LocalPlayer", L"", L"Vexal", L"en",
                         L"Menu_Play");
    cases[8].text.Format(L"error (%d) setting track %d gain to %f", -1, 2, 0.5f);
    // Negative zero keeps its sign. 1e10 fits a float exactly, so its digits come out as plain
    // zeros.
    cases[9].text.Format(L"%f|%f|%f|%i", -0.0f, 1e10f, (double)INFINITY, INT_MIN);
    cases[10].text.Format(L"%s%s%04d%s", L"shot", L"", 42, L".tga");
    for (const Case& c : cases) EXPECT_STREQ(c.text.c_str(), c.expected);
}

TEST(CString, FormatOverflowGivesEmpty) {
    // 4095 characters is the longest result that fits.
    std::wstring big(4095, L'x');
    CString s(L"old");
    EXPECT_TRUE(s.Format(L"%s", big.c_str()));
    EXPECT_EQ(s.GetLength(), 4095);
    big += L'y';  // 4096 characters do not fit
    EXPECT_FALSE(s.Format(L"%s", big.c_str()));
    // A failed Format leaves neither the old text nor a cut one, so a caller that ignores the
    // return value sees an empty string.
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.Format(L"%s%s", big.c_str(), big.c_str()));
    // A width alone can exceed the limit, even for a one-digit number.
    EXPECT_FALSE(s.Format(L"%9000d", 1));
    EXPECT_FALSE(s.Format(L"bad %q"));  // unknown conversion

    std::wstring longText(300, L'z');
    // FormatStatic has a lower limit than Format: 300 characters already give the empty text.
    EXPECT_STREQ(FormatStatic(L"%s", longText.c_str()), L"");
    EXPECT_STREQ(FormatStatic(L"%f", 1.0), L"1.000000");
}

TEST(CodePages, AnsiIsWindows1252BothWays) {
    // 80 and 9F fall in the range where Windows-1252 differs from Latin-1: they stand for U+20AC
    // and U+0178. E9 is the same in both.
    const char bytes[] = "A\x80\xE9\x9F";
    // The caller owns the returned array and frees it with delete[]. The length is the last
    // argument here but the first in WideToMultiByteString.
    wchar_t* w = MultiByteToWideString(CP_ANSI_CODEPAGE, bytes, -1);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w, L"A\u20AC\u00E9\u0178");
    char* back = WideToMultiByteString(-1, CP_ANSI_CODEPAGE, w);
    EXPECT_STREQ(back, bytes);
    delete[] w;
    delete[] back;
    char* q = WideToMultiByteString(-1, CP_ANSI_CODEPAGE, L"\u4E2D!");
    EXPECT_STREQ(q, "?!");  // no ANSI code: '?'
    delete[] q;

    // With nothing to convert the result is null, not an empty string, so callers have to check
    // before they use it.
    EXPECT_EQ(MultiByteToWideString(CP_ANSI_CODEPAGE, "abc", 0), nullptr);
    EXPECT_EQ(MultiByteToWideString(CP_ANSI_CODEPAGE, "", -1), nullptr);
    EXPECT_EQ(MultiByteToWideString(CP_ANSI_CODEPAGE, nullptr, 3), nullptr);
    EXPECT_EQ(WideToMultiByteString(0, CP_ANSI_CODEPAGE, L"abc"), nullptr);
    // An explicit length stops before the end of the source, and the result still gets its own
    // terminator.
    wchar_t* two = MultiByteToWideString(CP_ANSI_CODEPAGE, "abc", 2);
    EXPECT_STREQ(two, L"ab");
    delete[] two;
}

TEST(CodePages, Utf8WithReplacement) {
    struct Case {
        const char* bytes;
        const wchar_t* text;
    } cases[] = {
        {"a\xC3\xA9z", L"a\u00E9z"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
        {"x\xFFy", L"x\uFFFDy"},           // invalid byte
        {"\xC0\xAF", L"\uFFFD"},           // overlong
        {"\xED\xA0\x80", L"\uFFFD"},       // surrogate
        {"ab\xE2\x82", L"ab\uFFFD"},       // cut short at the end
    };
    // A broken sequence gives a single U+FFFD however many bytes it has: the two bytes C0 AF
    // become one, and so do the three of the encoded surrogate.
    for (const Case& c : cases) {
        wchar_t* w = MultiByteToWideString(CP_UTF8_CODEPAGE, c.bytes, -1);
        ASSERT_NE(w, nullptr) << c.bytes;
        EXPECT_STREQ(w, c.text) << c.bytes;
        delete[] w;
    }
    CString s(L"\u00E9\u20AC\U0001F600");
    EXPECT_EQ(s.ToUTF8(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Text made of valid characters comes back unchanged after going to UTF-8 and back.
    EXPECT_TRUE(CString::FromUTF8(s.ToUTF8().c_str()).Equals(s));
}

TEST(Strings, OSPathsSurviveAnyBytes) {
    // Valid UTF-8 reads as text; any other byte is kept and written back.
    struct Case {
        const char* bytes;
        const wchar_t* text;
    } cases[] = {
        {"/home/\xC3\xA9ric/Documents", L"/home/\u00E9ric/Documents"},
        {"/home/h\xE9", L"/home/h\xDCE9"},           // Latin-1
        {"a\xFF\xFEz", L"a\xDCFF\xDCFEz"},
        {"\xC0\xAF", L"\xDCC0\xDCAF"},              // overlong
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},   // an encoded surrogate
        {"ab\xE2\x82", L"ab\xDCE2\xDC82"},          // cut short at the end
        {"C:\\Vexal\\", L"C:\\Vexal\\"},             // backslashes are characters
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
    };
    // Here each byte that is not valid UTF-8 is kept by itself as U+DC00 plus its value: E9
    // becomes U+DCE9, and C0 AF becomes two characters. The range DC80 to DCFF cannot come from
    // valid UTF-8, so the way back is unambiguous.
    for (const Case& c : cases) {
        CString w = CString::FromOSPath(c.bytes);
        EXPECT_STREQ(w.c_str(), c.text) << c.bytes;
        // The bytes must match exactly, or a file with such a name could not be found again.
        EXPECT_EQ(w.ToOSPath(), c.bytes);
    }
    EXPECT_TRUE(CString::FromOSPath(nullptr).IsEmpty());
    // U+D800 stands for no kept byte, so it is written as EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(CString(L"\xD800").ToOSPath(), "\xEF\xBF\xBD");  // not from a path: replaced
}

TEST(Numbers, ParsedLikeTheRuntimeLibrary) {
    struct Case {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"0.5", 0.5}, {L"  -2.25xyz", -2.25}, {L"+3", 3.0}, {L"1e3", 1000.0}, {L"2E-2", 0.02},
        {L".5", 0.5},  {L"5.", 5.0},           {L"0.9f", 0.9}, {L"abc", 0.0},  {L"", 0.0},
        {L"nan", 0.0}, {L"inf", 0.0},          {L"0x10", 0.0}, {L"1e", 1.0},   {L"-", 0.0},
    };
    // Reading skips leading spaces and stops at the first character that no longer fits. "1e"
    // therefore gives 1, and "0x10" gives the 0 before the x. Text that starts with no number
    // gives 0, and so do "nan" and "inf".
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(WideToDouble(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(WideToDouble(L"1e400")));
    EXPECT_EQ(WideToInt(L" 42x"), 42);
    // Whole numbers out of range stop at the nearest limit and do not wrap.
    EXPECT_EQ(WideToInt(L"99999999999"), INT_MAX);
    EXPECT_EQ(WideToInt(L"-99999999999"), INT_MIN);
    EXPECT_EQ(FloatToIntTruncate(-2.9f), -2);
    // 3e9 is above INT_MAX, where a plain C++ cast is undefined. Such values and NaN all give
    // INT_MIN, even when the input is positive.
    EXPECT_EQ(FloatToIntTruncate(3e9f), INT_MIN);
    EXPECT_EQ(FloatToIntTruncate(NAN), INT_MIN);
    EXPECT_EQ(WideCompareNoCase(L"DrawHUD", L"drawhud"), 0);
}

TEST(Numbers, IndependentOfTheCLocale) {
    const char* saved = setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because later setlocale calls may overwrite the text behind the returned
    // pointer.
    std::string keep = saved ? saved : "C";
    // The skip is reached only when both calls failed, and a failed call leaves the locale
    // unchanged, so nothing has to be restored.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    CString s;
    s.Format(L"%f %.1f", 0.5, 2.25);
    double parsed = WideToDouble(L"1.5e400");
    // A reader that followed the locale would expect a comma, stop at the point and return 0.
    double half = WideToDouble(L"0.5");
    // The locale belongs to the whole process, so it is put back before the checks and before any
    // later test.
    setlocale(LC_NUMERIC, keep.c_str());
    EXPECT_STREQ(s.c_str(), L"0.500000 2.2");
    EXPECT_TRUE(std::isinf(parsed));
    EXPECT_DOUBLE_EQ(half, 0.5);
}

}  // namespace
