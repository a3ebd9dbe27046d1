// The log: its file frame, prefixes, held-back lines and the console sink;
// timers and dates.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "core/Console.h"
#include "core/ConsoleVars.h"
#include "core/Log.h"
#include "core/TestFolders.h"
#include "core/Timer.h"

namespace {

TestFolders g_folders;  // set before the first log line opens the file

// Reads the raw bytes, so the carriage returns in the file stay visible to the checks.
std::string LogFile() { return TestFolders::ReadBytes(g_folders.user + "Vexal.log"); }

// The whole file is matched, from the first rule to the last, so no earlier test may have written
// to this log. The first Printf opens the file by itself.
TEST(Log, FileFrameAndPrefixesAcrossTwoRuns) {
    CLog::Printf(L"plain %d", 1);
    CLog::Warning(L"careful %s", CString(L"here"));
    CLog::Error(L"broken");
    // A line that brings its own newline gets no second one.
    CLog::Printf(L"has its own end\n");
    CLog::Printf(L"%s", L"");  // an empty result writes nothing
    CLog::Printf(nullptr);
    // Close writes the closing frame, so the log has to be closed before its file is compared.
    CLog::Get().Close();
    CLog::Get().Open(L"Vexal.log");  // the next run appends
    CLog::Printf(L"second run");
    CLog::Get().Close();

    const std::string rule(100, '-');
    // The day may be padded with a space, as in "Mon Jan  1 00:00:00 2026".
    const std::string time = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}";
    std::regex expected(rule + "\r\nLog opened on " + time + "\r\n" +
                        "plain 1\r\nWARNING: careful here\r\nERR: broken\r\nhas its own end\r\n"
                        "Log closed on " + time + "\r\n" + rule + "\r\n" +
                        rule + "\r\nLog opened on " + time + "\r\nsecond run\r\nLog closed on " + time + "\r\n" +
                        rule + "\r\n");
    std::string text = LogFile();
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(Log, ClosedAtProcessExit) {
    CLog::Get().Open(L"Vexal.log");
    pid_t child = fork();
    if (child == 0) {
        CLog::Printf(L"last words");
        // exit, unlike _exit, runs the handlers. The parent waits for the child before it reads
        // the file, and reads it before its own Close, which would add another frame at the end.
        exit(0);  // the exit handlers write the closing frame
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string text = LogFile();
    EXPECT_NE(text.find("last words\r\nLog closed on "), std::string::npos);
    // 102 is the rule of 100 dashes plus the carriage return and line feed.
    EXPECT_EQ(text.substr(text.size() - 102), std::string(100, '-') + "\r\n");
    CLog::Get().Close();
}

TEST(Log, LongLinesAreDroppedNotCut) {
    CLog::Get().Open(L"Vexal.log");
    // "WARNING: " has 9 characters, so the warning comes to 4099 and is dropped whole, while the
    // bare 4090 still fit.
    std::wstring big(4090, L'x');
    CLog::Warning(L"%s", big.c_str());  // prefix + text exceed 4095
    CLog::Printf(L"%s", big.c_str());
    CLog::Get().Close();
    std::string text = LogFile();
    EXPECT_EQ(text.find("WARNING: xxx"), std::string::npos);
    EXPECT_NE(text.find(std::string(4090, 'x') + "\r\n"), std::string::npos);
}

TEST(Log, HeldBackUntilAConsoleIsAttached) {
    CLog::Printf(L"early one");
    CLog::Printf(L"early two");
    CSmartPtr<CConsole> console(new CConsole(CSmartPtr<CCommandController>()));
    int before = console->GetCurrentLine();
    // Attaching hands over everything held so far, including lines from earlier tests, and leaves
    // the pending text empty. That is why the check below searches for the early lines and does
    // not compare the whole text.
    CLog::Get().AttachConsole(console);
    EXPECT_TRUE(CLog::Get().PendingText().IsEmpty());
    CLog::Printf(L"late");
    // The held-back text arrives whole and in order, then the new line.
    std::wstring all;
    for (int n = before + 1; n <= console->GetCurrentLine(); ++n) {
        std::wstring line = console->GetLine(n).c_str();
        // Cuts the spaces that fill the line. For a blank line the search gives npos, and npos + 1
        // is 0, so the whole line is erased.
        line.erase(line.find_last_not_of(L' ') + 1);
        all += line + L"|";
    }
    EXPECT_NE(all.find(L"early one|early two|late|"), std::wstring::npos) << all.c_str();
    // A null console detaches the old one, and the log holds its lines back again.
    CLog::Get().AttachConsole(CSmartPtr<CConsole>());
    CLog::Printf(L"after");
    EXPECT_STREQ(CLog::Get().PendingText().c_str(), L"after\n");
}

TEST(Log, FailedOpenStillFramesTheOtherOutputs) {
    CLog::Get().Close();
    CLog::Get().AttachConsole(CSmartPtr<CConsole>());
    int before = CLog::Get().PendingText().Length();
    CLog::Get().Open(L"no/such/folder/Vexal.log");
    EXPECT_FALSE(CLog::Get().HasFile());
    std::wstring pending = CLog::Get().PendingText().c_str() + before;
    // With no file, the pending text is the output that still gets the frame. It starts directly
    // with the closing line, with no rule in front.
    EXPECT_EQ(pending.find(L"Log closed on "), 0u);
    EXPECT_EQ(pending.find(L"Log opened"), std::wstring::npos);
}

TEST(Console, WrapsWordsAndOverwritesAfterCarriageReturn) {
    CConsole console{CSmartPtr<CCommandController>()};
    std::wstring word(100, L'a');
    // The two words and the space need 201 columns, more than one line holds. The final newline
    // does not yet move the current line on, so "last" is still the line of the second word.
    console.Print((word + L" " + word + L"\n").c_str());  // the second word moves down
    int last = console.GetCurrentLine();
    EXPECT_EQ(console.GetLine(last - 1).c_str()[0], L'a');
    EXPECT_EQ(console.GetLine(last).c_str()[99], L'a');
    console.Print(L"progress 1\rprogress 2\n");
    std::wstring line = console.GetLine(console.GetCurrentLine()).c_str();
    EXPECT_EQ(line.substr(0, 10), L"progress 2");
}

TEST(Console, SetSizeClampsAndSetsTheVariable) {
    CConsole console{CSmartPtr<CCommandController>()};
    // 0.05 is raised to 0.1, 0.7 is kept and 3.0 is lowered to 1.0; the console variable must
    // follow the clamped value, not the one asked for.
    for (float f : {0.05f, 0.7f, 3.0f}) {
        console.SetSize(f);
        float expected = f < 0.1f ? 0.1f : (f > 1.0f ? 1.0f : f);
        EXPECT_FLOAT_EQ(console.GetHeight(), expected);
        EXPECT_FLOAT_EQ(cv_consoleSize.GetFloat(), expected);
    }
    // The variable outlives this console, so it must not keep the 1.0 of the last pass.
    cv_consoleSize.SetString(L"0.5");
}

TEST(Timers, TicksAndFrameStatistics) {
    // One tick is a nanosecond.
    EXPECT_EQ(CHiResTimer::GetFrequency(), 1000000000LL);
    EXPECT_DOUBLE_EQ(CHiResTimer::TicksToMilliseconds(CHiResTimer::GetOverhead()), 0.0);
    TickStamp a = CHiResTimer::GetTicks();
    TickStamp b = CHiResTimer::GetTicks();
    EXPECT_GE(b, a);
    TickStamp s = a;
    // Elapsed works in place: s goes in as a start stamp and comes out as the ticks passed since
    // then.
    CHiResTimer::Elapsed(s);
    EXPECT_GE(s, 0);
    ClearTickStamp(s);
    EXPECT_EQ(s, 0);

    CFrameStats stats;
    // Starting at -1 makes the first sample bring the count to 0. After 50, 30 and 70 the count is
    // 2 and the total 150, but the minimum is 30 and the maximum 70.
    EXPECT_EQ(stats.count, -1);
    stats.AddSample(50);  // counted in the total only
    stats.AddSample(30);
    stats.AddSample(70);
    EXPECT_EQ(stats.count, 2);
    EXPECT_EQ(stats.total, 150);
    EXPECT_EQ(stats.minimum, 30);
    EXPECT_EQ(stats.maximum, 70);
    EXPECT_EQ(stats.last, 70);

    // EndFrame measures from this shared stamp, so it has to be set first.
    FrameStartStamp() = CHiResTimer::GetTicks();
    CFrameStats::Get().EndFrame();
    EXPECT_GE(CFrameStats::Get().last, 0);
}

TEST(Dates, DayNumbersAndBuildNumber) {
    struct Case {
        const wchar_t* date;
        int day;
    } cases[] = {
        {L"Jan  1 1901", 0}, {L"Mar  1 1904", 1155}, {L"Feb 29 1904", 1154},
        {L"Dec 31 2000", 36524}, {L"dec 31 2000", 36524}, {L"Sep 21 2006", 38614},
    };
    // Day 0 is 1 January 1901. For 1 March 1904 that makes 3 * 365 + 31 + 29 = 1155, which counts
    // the leap day. The month name matches in any case.
    for (const Case& c : cases) EXPECT_EQ(DayNumberFromDate(c.date), c.day) << c.date;
    // Build numbers count days from 21 September 2006, which is day 38614: 13 August 2009 is day
    // 39671, and 39671 - 38614 = 1057.
    EXPECT_EQ(BuildNumberFromDate(L"Aug 13 2009"), 1057);
    EXPECT_GT(GetBuildNumber(), 1057);
    CString now;
    ASSERT_TRUE(GetTimeString(now));
    // 24 characters of date and time plus the newline.
    EXPECT_EQ(now.GetLength(), 25);
    EXPECT_EQ(now.c_str()[24], L'\n');
}

}  // namespace
