// Process services: the single-instance lock, folders, clocks, language and
// dialogs without a display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"

namespace {

// Runs the platform services against the real system: lock files, child processes, environment
// variables, folders and clocks. TempDir gives a test a folder of its own and deletes it at the
// end of the scope. InChild runs a function in a forked process, so that a lock can be contested
// by a second process, and brings the answer back as the exit code. FolderTest points HOME at a
// TempDir and puts the environment back afterwards.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the final name into its argument, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/vexal_platform_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path + "'";
        // A failed clean-up does not fail the test.
        if (system(cmd.c_str()) != 0) {}
    }
};

// Runs fn in a child and returns its exit code.
template <class F> int InChild(F fn) {
    pid_t pid = fork();
    // With _exit the child runs neither the remaining tests nor the destructors of objects copied
    // from the parent, such as the lock it holds. Only the low eight bits of the result reach the
    // parent.
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit code from 0 to 255 can be mistaken for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, SecondHolderRefusedWhileTheFirstLives) {
    TempDir dir;
    Platform::InstanceLock first;
    ASSERT_TRUE(first.Acquire(dir.path));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(InChild([&] {
                  Platform::InstanceLock second;
                  return second.Acquire(dir.path) ? 1 : 0;
              }),
              0);
    first.Release();
    EXPECT_EQ(InChild([&] {
                  Platform::InstanceLock second;
                  return second.Acquire(dir.path) ? 1 : 0;
              }),
              1);
    struct stat st;
    // The file outlives the release, so its presence alone does not mean that the lock is held.
    EXPECT_EQ(stat((dir.path + "/Vexal_Semaphore.lock").c_str(), &st), 0);
}

TEST(InstanceLock, ALockThatCannotBeMadeDoesNotStopTheGame) {
    // Only another holder means a second copy; a folder without the lock
    // file (missing, read-only) is no reason to refuse.
    Platform::InstanceLock lock;
    // Acquire answers whether the game may go on, not whether the lock was taken; IsHeld tells
    // that.
    EXPECT_TRUE(lock.Acquire("/nonexistent/vexal/folder"));
    EXPECT_FALSE(lock.IsHeld());
}

TEST(InstanceLock, KilledHolderLeavesNoLockBehind) {
    TempDir dir;
    // The pipe is the handshake: the parent's read waits until the child has tried the lock, so
    // the two cannot race.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        Platform::InstanceLock lock;
        char ok = lock.Acquire(dir.path) ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        // The child keeps the lock until it is killed; pause returns after a handled signal, hence
        // the loop.
        for (;;) pause();
    }
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    ASSERT_EQ(got, 'y');
    Platform::InstanceLock mine;
    EXPECT_FALSE(mine.Acquire(dir.path));
    // SIGKILL cannot be caught, so neither Release nor a destructor runs in the holder.
    kill(holder, SIGKILL);
    // Waits until the holder is really gone; trying the lock straight after the kill could still
    // find it held.
    waitpid(holder, nullptr, 0);
    // The same object that was refused may try again.
    EXPECT_TRUE(mine.Acquire(dir.path));
    close(ready[0]);
    close(ready[1]);
}

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saveHome = Get("HOME");
        saveConfig = Get("XDG_CONFIG_HOME");
        setenv("HOME", home.path.c_str(), 1);
        // Without this variable the settings are looked for in .config under HOME, which the tests
        // control.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        Restore("HOME", saveHome);
        Restore("XDG_CONFIG_HOME", saveConfig);
    }
    // The one-byte marker stands for an unset variable, so that Restore can tell it from one set
    // to an empty string.
    static std::string Get(const char* n) {
        const char* v = getenv(n);
        return v ? std::string(v) : std::string("\x01");
    }
    static void Restore(const char* n, const std::string& v) {
        if (v == "\x01") unsetenv(n);
        else setenv(n, v.c_str(), 1);
    }
    // As a member, the folder is deleted only after TearDown has pointed HOME elsewhere.
    TempDir home;
    std::string saveHome, saveConfig;
};

// Each step adds a stronger source and leaves the weaker ones in place, so the order of precedence
// is tested too.
TEST_F(FolderTest, DocumentsFolderRule) {
    EXPECT_EQ(Platform::GetDocumentsFolder(), home.path);  // nothing else exists
    ASSERT_TRUE(Platform::MakeDirectory(home.path + "/Documents"));
    EXPECT_EQ(Platform::GetDocumentsFolder(), home.path + "/Documents");
    ASSERT_TRUE(Platform::MakeDirectory(home.path + "/.config"));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(home.path + "/.config/user-dirs.dirs")
        << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n";
    // The configured folder wins over the existing Documents although it has not been created.
    EXPECT_EQ(Platform::GetDocumentsFolder(), home.path + "/Papiere");
    EXPECT_EQ(Platform::GetUserFolder(), home.path + "/Papiere/Vexal/");
    // XDG_CONFIG_HOME names another place for the file.
    ASSERT_TRUE(Platform::MakeDirectory(home.path + "/cfg"));
    std::ofstream(home.path + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/abs/docs\"\n";
    setenv("XDG_CONFIG_HOME", (home.path + "/cfg").c_str(), 1);
    EXPECT_EQ(Platform::GetDocumentsFolder(), "/abs/docs");
}

TEST_F(FolderTest, CreatesTheUserFolderTree) {
    std::string user = home.path + "/Papiere/Vexal/";  // the documents folder may not exist yet
    EXPECT_TRUE(Platform::CreateUserFolders(user));
    for (const char* sub : {"", "Stats", "Stats/Backup", "Screenshots"})
        EXPECT_TRUE(Platform::IsDirectory(user + sub)) << sub;
    EXPECT_TRUE(Platform::CreateUserFolders(user));  // existing folders are fine
    std::ofstream(home.path + "/file") << "x";
    // An existing directory counts as success, a regular file of that name does not.
    EXPECT_FALSE(Platform::MakeDirectory(home.path + "/file"));
    EXPECT_TRUE(Platform::IsRegularFile(home.path + "/file"));
    long long size = 0;
    // A directory must be refused explicitly, because fopen can open one for reading on Linux.
    EXPECT_EQ(Platform::OpenRegularFileForRead(home.path + "/Papiere", size), nullptr);
    FILE* f = Platform::OpenRegularFileForRead(home.path + "/file", size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 1);
    fclose(f);
}

TEST(Clock, MonotonicCounters) {
    int64_t a = 0, b = 0;
    ASSERT_TRUE(Platform::QueryCounter(a));
    ASSERT_TRUE(Platform::QueryCounter(b));
    EXPECT_GE(b, a);
    EXPECT_EQ(Platform::CounterFrequency(), 1000000000LL);
    uint32_t t0 = Platform::GetTickCount32();
    usleep(20000);
    uint32_t t1 = Platform::GetTickCount32();
    // Across the wrap, 0x0000000C - 0xFFFFFFF8 still gives 20. The limit of 15 leaves room below
    // the 20 ms slept.
    EXPECT_GE((uint32_t)(t1 - t0), 15u);  // unsigned difference survives the wrap
}

static uint32_t frozenTicks = 0;
static uint32_t FrozenTicks() { return frozenTicks; }

// A program stepping the world faster than real time drives the tick count
// from its frames; removing its source gives the monotonic clock back.
TEST(Clock, TickCountFollowsARegisteredSource) {
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    frozenTicks = 0xFFFFFFF0u;
    Platform::SetTickCountSource(FrozenTicks);
    EXPECT_EQ(Platform::GetTickCount32(), 0xFFFFFFF0u);
    frozenTicks += 0x20u;  // wraps as the real count does
    EXPECT_EQ(Platform::GetTickCount32(), 0x10u);
    // The source is shared by the process; left in place, it would freeze the ticks for later
    // callers.
    Platform::SetTickCountSource(nullptr);
    const uint32_t t0 = Platform::GetTickCount32();
    usleep(20000);
    EXPECT_GE((uint32_t)(Platform::GetTickCount32() - t0), 15u);
}

TEST(Locale, LanguageNames) {
    // The code is the part before '_', '.' or '@', in lower case; C and POSIX name no language and
    // give an empty one.
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {{"de_DE.UTF-8", "de"}, {"fr", "fr"}, {"EN_us", "en"}, {"sr@latin", "sr"},
                 {"C", ""},             {"POSIX", ""}, {"C.UTF-8", ""},  {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(Platform::LanguageFromLocaleName(c.name), c.code) << c.name;
}

TEST(MessageBox, YesIsTheDefaultButtonOfAQuestion) {
    SDL_MessageBoxButtonData buttons[2];
    Platform::FillYesNoBox(buttons);
    for (const SDL_MessageBoxButtonData& b : buttons) {
        const bool yes = b.buttonid == 1;
        EXPECT_STREQ(b.text, yes ? "Yes" : "No");
        EXPECT_EQ((b.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0, yes) << b.text;
        EXPECT_EQ((b.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0, !yes) << b.text;
    }
}

TEST(MessageBox, WithoutDialogsAnswersTheDefault) {
    setenv("VEXAL_NO_DIALOGS", "1", 1);
    // An ASSERT, because a real dialog would wait for somebody to answer it.
    ASSERT_TRUE(Platform::DialogsDisabled());
    testing::internal::CaptureStderr();
    Platform::ShowMessageBox(L"Vexal", L"Already running", Platform::MB_KIND_WARNING);
    // With no default passed the answer is No, although Yes is the Return key's button in a dialog
    // that is shown.
    bool yes = Platform::AskYesNo(L"Vexal", L"Fullscreen?");
    bool yesDefault = Platform::AskYesNo(L"Vexal", L"Again?", true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(yes);
    EXPECT_TRUE(yesDefault);
    EXPECT_NE(err.find("Already running"), std::string::npos);
    EXPECT_NE(err.find("Fullscreen? -> No"), std::string::npos);
}

}  // namespace
