// The tokeniser of command lines and console lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandArgs.h"
#include "core/Log.h"
#include "core/TestFolders.h"

namespace {

// The log opens in a folder of this run, never in the current one.
TestFolders g_folders;

// Runs one line through a fresh CCommandArgs and copies the arguments into std::wstring, so a
// whole result compares with == and owns its text after args is gone.
std::vector<std::wstring> Tokens(const wchar_t* line) {
    CCommandArgs args;
    args.Tokenize(line);
    std::vector<std::wstring> out;
    for (int i = 0; i < args.Count(); ++i) out.push_back(args.Arg(i).c_str());
    return out;
}

TEST(Tokenizer, LinesAndTheirTokens) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"", {}},
        {L"   \t  ", {}},
        {L"exec bindings.cfg install", {L"exec", L"bindings.cfg", L"install"}},
        {L"  bind  MOUSE1 \"fireMass 1\"  ", {L"bind", L"MOUSE1", L"fireMass 1"}},
        {L"loc Key \"a; b // c\"", {L"loc", L"Key", L"a; b // c"}},
        {L"a \"\" b", {L"a", L"", L"b"}},
        {L"set x // a comment", {L"set", L"x"}},
        {L"// only a comment", {}},
        {L"url http://x//y", {L"url", L"http://x//y"}},      // slashes inside a word
        {L"say ab\"cd\"", {L"say", L"ab\"cd\""}},            // quote inside a word
        {L"drawHUD 0\r", {L"drawHUD", L"0"}},                // CR is a blank
        {L"a\x01\x1f" L"b", {L"a", L"b"}},                   // codes 1..32 are blanks
        {L"first\nsecond", {L"first"}},                      // a line feed ends the line
        {L"loc K \"unclosed text", {L"loc", L"K", L"unclosed text"}},
        {L"\"multi word\" tail", {L"multi word", L"tail"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.line), c.tokens) << std::wstring(c.line).c_str();
}

// RestOfLine gives the raw text after the first token: outer blanks and the line end are trimmed,
// but quotes and comments stay. Count sees the parsed form instead, so the first line has three
// tokens (bind, x, say hi) although its rest still contains the note.
TEST(Tokenizer, RestOfLine) {
    CCommandArgs args;
    args.Tokenize(L"bind  x \"say hi\" // note \r\n");
    EXPECT_STREQ(args.RestOfLine().c_str(), L"x \"say hi\" // note");
    EXPECT_EQ(args.Count(), 3);
    args.Tokenize(L"single");
    EXPECT_TRUE(args.RestOfLine().IsEmpty());
    args.Tokenize(L"cmd // comment only");
    EXPECT_EQ(args.Count(), 1);
    EXPECT_STREQ(args.RestOfLine().c_str(), L"// comment only");
}

// The words run from w0 to w84. Argument zero counts toward the limit, so w79 at index 79 is the
// last one kept. An index outside the range, negative included, reads as empty text.
TEST(Tokenizer, EightyArgumentsAtMost) {
    std::wstring line;
    for (int i = 0; i < 85; ++i) line += L"w" + std::to_wstring(i) + L" ";
    CCommandArgs args;
    args.Tokenize(line.c_str());
    EXPECT_EQ(args.Count(), 80);
    EXPECT_STREQ(args.Arg(79).c_str(), L"w79");
    EXPECT_TRUE(args.Arg(80).IsEmpty());
    EXPECT_TRUE(args.Arg(-1).IsEmpty());
    EXPECT_NE(args.RestOfLine().Length(), 0);
    // The limit cuts the argument list but not the raw rest. The three characters of w84 must end
    // it, which also shows that the trailing blank was trimmed.
    EXPECT_EQ(std::wstring(args.RestOfLine().c_str()).rfind(L"w84"), args.RestOfLine().Length() - 3u);
}

// The longest token kept has 1023 characters; one more and its text is dropped. Its place stays,
// so y keeps index 2 and later arguments do not shift.
TEST(Tokenizer, OverLongTokenIsDiscardedWithAWarning) {
    std::wstring ok(1023, L'a');
    std::wstring tooLong(1024, L'b');
    CCommandArgs args;
    args.Tokenize((L"x " + ok).c_str());
    EXPECT_EQ(args.Arg(1).Length(), 1023);

    // The log may already hold text, so its length is taken first and only what follows is
    // compared.
    int before = CLog::Get().PendingText().Length();
    args.Tokenize((L"x \"" + tooLong + L"\" y").c_str());
    ASSERT_EQ(args.Count(), 3);  // the dropped token is an empty argument
    EXPECT_TRUE(args.Arg(1).IsEmpty());
    EXPECT_STREQ(args.Arg(2).c_str(), L"y");
    std::wstring logged = CLog::Get().PendingText().c_str() + before;
    EXPECT_EQ(logged, L"WARNING: Token exceeded 1024 chars, discarded.\n");
}

// NextToken moves pos past what it read. Empty text alone is ambiguous: pos is null when the line
// is exhausted, but still set after a quoted empty token.
TEST(Tokenizer, NextToken) {
    const wchar_t* pos = L"   ";
    EXPECT_STREQ(NextToken(pos), L"");
    EXPECT_EQ(pos, nullptr);
    pos = L"\"\" word";
    EXPECT_STREQ(NextToken(pos), L"");
    ASSERT_NE(pos, nullptr);
    EXPECT_STREQ(NextToken(pos), L"word");
    pos = L"// c1\n next";  // a comment ends at the line feed
    EXPECT_STREQ(NextToken(pos), L"next");
}

// The search begins at index 1. In the first line vexal stands at 0 and 3 and the answer is 3;
// alone on a line it is not found, which gives -1.
TEST(Tokenizer, FindIgnoresCaseAndArgumentZero) {
    CCommandArgs args;
    args.Tokenize(L"vexal window NoSound vexal");
    EXPECT_EQ(args.Find(L"nosound"), 2);
    EXPECT_EQ(args.Find(L"vexal"), 3);
    EXPECT_EQ(args.Find(L"fullscreen"), -1);
    args.Tokenize(L"vexal");
    EXPECT_EQ(args.Find(L"vexal"), -1);
}

}  // namespace
