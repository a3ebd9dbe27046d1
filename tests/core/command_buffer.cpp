// The command controller: registry, the buffer taken whole or refused, line
// splitting, order of execution, exec and its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Command.h"
#include "core/ConsoleVar.h"
#include "core/Log.h"
#include "core/TestFolders.h"

namespace {

TestFolders g_folders;

struct Record : CCommand {
    std::vector<std::wstring>* out;
    explicit Record(std::vector<std::wstring>* o) : out(o) {}
    void Execute(const CCommandArgs& args) override {
        std::wstring line;
        for (int i = 0; i < args.Count(); ++i) line += (i ? L" " : L"") + std::wstring(args.Arg(i).c_str());
        out->push_back(line);
    }
};

std::wstring LoggedSince(int before) { return CLog::Get().PendingText().c_str() + before; }

TEST(CommandBuffer, LinesRunInOrder) {
    std::vector<std::wstring> ran;
    CCommandController c;
    ASSERT_TRUE(c.AddCommand(L"say", new Record(&ran)));
    c.AddText(L"say one; say two\nsay \"three; still three\"\nsay \"four\nsay five");
    c.Execute();
    // A line feed ends a line even inside quotes.
    std::vector<std::wstring> expected = {L"say one", L"say two", L"say three; still three", L"say four",
                                          L"say five"};
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(c.GetBufferUsed(), 0);
}

TEST(CommandBuffer, NamesIgnoreCaseAndVariablesComeSecond) {
    std::vector<std::wstring> ran;
    CConsoleVar v(L"testBufferVar", 0, L"1");
    CCommandController c;
    EXPECT_TRUE(c.AddCommand(L"Say", new Record(&ran)));
    EXPECT_FALSE(c.AddCommand(L"SAY", new Record(&ran)));            // taken
    EXPECT_FALSE(c.AddCommand(L"testbuffervar", new Record(&ran)));  // a variable's name
    EXPECT_FALSE(c.AddCommand(L"EXEC", new Record(&ran)));
    c.AddText(L"sAy x\nTESTBUFFERVAR 5\nunknownThing 3\n\n   \n// comment\n");
    c.Execute();
    EXPECT_EQ(ran, std::vector<std::wstring>{L"sAy x"});
    EXPECT_EQ(v.GetInt(), 5);
}

TEST(CommandBuffer, TakenWholeOrRefused) {
    CCommandController c;
    std::wstring half(CCommandController::BUFFER_SIZE / 2, L' ');
    EXPECT_TRUE(c.AddText(half.c_str()));
    EXPECT_TRUE(c.AddText(half.c_str()));  // exactly full
    EXPECT_EQ(c.GetBufferUsed(), CCommandController::BUFFER_SIZE);
    int before = CLog::Get().PendingText().Length();
    EXPECT_FALSE(c.AddText(L"x"));
    EXPECT_EQ(LoggedSince(before), L"ERR: Command buffer overflow; 1 chars discarded.\n");
    EXPECT_EQ(c.GetBufferUsed(), CCommandController::BUFFER_SIZE);
    c.Execute();
    EXPECT_EQ(c.GetBufferUsed(), 0);
    EXPECT_FALSE(c.AddText(0, L"abc"));
    EXPECT_FALSE(c.AddText(-1, nullptr));
    EXPECT_FALSE(c.AddText(L""));
    EXPECT_TRUE(c.AddText(3, L"abcdef"));
    EXPECT_EQ(c.GetBufferUsed(), 3);
}

TEST(CommandBuffer, ExecAppendsBehindWhatIsQueued) {
    std::vector<std::wstring> ran;
    g_folders.User("first.cfg", "say a1\nexec second.cfg install\nsay a2");  // no final line feed
    g_folders.Install("second.cfg", "\xEF\xBB\xBFsay b\xC3\xA9\n");
    CCommandController c;
    c.AddCommand(L"say", new Record(&ran));
    c.AddText(L"exec first.cfg install\nsay queued\n");
    c.Execute();
    // The last line of first.cfg runs together with the first of second.cfg.
    std::vector<std::wstring> expected = {L"say queued", L"say a1", L"say a2say b\u00e9"};
    EXPECT_EQ(ran, expected);
}

TEST(CommandBuffer, ExecArgumentsAndMissingFiles) {
    CCommandController c;
    int before = CLog::Get().PendingText().Length();
    c.ExecuteLine(L"exec missing.cfg install");  // nothing at all
    EXPECT_EQ(LoggedSince(before), L"");
    c.ExecuteLine(L"exec only.cfg");
    EXPECT_EQ(LoggedSince(before), L"<no usage text>\n");
    EXPECT_EQ(c.GetBufferUsed(), 0);
}

TEST(CommandBuffer, ScriptThatRunsItselfEnds) {
    std::vector<std::wstring> ran;
    g_folders.User("loop.cfg", "say tick\nexec loop.cfg install\n");
    CCommandController c;
    c.AddCommand(L"say", new Record(&ran));
    c.AddText(L"exec loop.cfg install\nsay after\n");
    int before = CLog::Get().PendingText().Length();
    c.Execute();
    EXPECT_EQ(c.GetBufferUsed(), 0);
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran[0], L"say after");
    EXPECT_GT(ran.size(), 10u);
    EXPECT_NE(LoggedSince(before).find(L"ERR: Too many scripts run at once; loop.cfg discarded.\n"),
              std::wstring::npos);
    // The next run starts with a fresh allowance.
    ran.clear();
    c.AddText(L"exec loop.cfg install\n");
    c.Execute();
    EXPECT_GT(ran.size(), 10u);
}

TEST(CommandBuffer, CommandsMayQueueAndRegisterWhileRunning) {
    struct Queue : CCommand {
        CCommandController* c;
        std::vector<std::wstring>* ran;
        void Execute(const CCommandArgs&) override {
            c->AddCommand(L"late", new Record(ran));
            c->AddText(L"late 1\n");
        }
    };
    std::vector<std::wstring> ran;
    CCommandController c;
    Queue* q = new Queue;
    q->c = &c;
    q->ran = &ran;
    c.AddCommand(L"queue", q);
    c.AddText(L"queue\n");
    c.Execute();
    EXPECT_EQ(ran, std::vector<std::wstring>{L"late 1"});
}

}  // namespace
