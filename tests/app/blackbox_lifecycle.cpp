// The real program under Xvfb: the configuration scripts and "Config.cfg" at
// exit (also on SIGTERM and SIGINT), one copy at a time, and the end of a
// run whose window cannot be made.
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace gametest;

namespace {

const char* const kHeader = "/////////////////////////\r\n// variables\r\n\r\n";

TEST(BlackboxLifecycle, SignalsWriteConfigWithTheScriptsValues)
{
    for (int sig : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        std::string home = MakeHome("config");
        ASSERT_FALSE(home.empty());
        GameProcess game(home);
        ASSERT_EQ(mkdir(game.UserFolder().c_str(), 0755), 0);
        // The per-user script runs last of the four and overrides the rest.
        WriteFile(game.UserFolder() + "/UserBindings.cfg",
                  "drawOrbit 1\r\nss_MusicGain 0.55\nrenderLOD \"2\"\nrampSpeed 3\n");
        game.Start({"window", "nosound", "nosplash"});
        ASSERT_TRUE(game.WaitForLog(kRunning)) << ReadFile(game.OutputPath());
        game.Signal(sig);
        EXPECT_EQ(game.WaitExit(), 0);

        std::string config = ReadFile(game.UserFolder() + "/Config.cfg");
        ASSERT_EQ(config.compare(0, strlen(kHeader), kHeader), 0) << config;
        EXPECT_NE(config.find("\r\ndrawOrbit \"1\"\r\n"), std::string::npos) << config;
        EXPECT_NE(config.find("\r\nss_MusicGain \"0.55\"\r\n"), std::string::npos) << config;
        EXPECT_NE(config.find("\r\nrenderLOD \"2\"\r\n"), std::string::npos) << config;
        EXPECT_NE(config.find("\r\nfullscreen \"0\"\r\n"), std::string::npos) << config;
        // Only archived variables are written.
        EXPECT_EQ(config.find("rampSpeed"), std::string::npos) << config;
        std::string log = ReadFile(game.LogPath());
        EXPECT_NE(log.find("App exiting -- bye!"), std::string::npos);
        EXPECT_NE(log.find("Writing config to Config.cfg"), std::string::npos);

        // The next start reads it back and writes the same file again.
        std::remove((game.UserFolder() + "/UserBindings.cfg").c_str());
        game.Start({"window", "nosound", "nosplash"});
        ASSERT_TRUE(game.WaitForLog(kRunning, log.size()));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(), 0);
        EXPECT_EQ(ReadFile(game.UserFolder() + "/Config.cfg"), config);
    }
}

// Every text in order, each after the one before it.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& t : texts)
    {
        size_t found = log.find(t, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << t << "\n" << log;
        at = found + t.size();
    }
}

TEST(BlackboxLifecycle, StartUpAndShutdownRunInOrder)
{
    std::string home = MakeHome("order");
    GameProcess game(home);
    ASSERT_EQ(mkdir(game.UserFolder().c_str(), 0755), 0);
    // The per-user folder comes first for every script: each leaves a mark.
    const char* const scripts[] = {"bindings.cfg", "defaults.cfg", "Config.cfg", "UserBindings.cfg"};
    for (const char* name : scripts)
        WriteFile(game.UserFolder() + "/" + name, std::string("unbind mark_") + name + "\n");
    game.Start({"window", "nosound", "nosplash"});
    ASSERT_TRUE(game.WaitForLog(kRunning));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
    ExpectInOrder(ReadFile(game.LogPath()),
                  {"Commandline: ", "Preinitializing game", "\"mark_bindings.cfg\" is not a valid key",
                   "\"mark_defaults.cfg\" is not a valid key", "\"mark_Config.cfg\" is not a valid key",
                   "\"mark_UserBindings.cfg\" is not a valid key", "Localization", "not using sound",
                   "not showing splash", "forcing windowed", "Creating window...", "Using windowed mode",
                   "Initializing game", "not using vsync", "App exiting -- bye!", "Writing config to Config.cfg",
                   "Destroying window..."});
}

TEST(BlackboxLifecycle, FullscreenQuestionIsAskedOnceAndWindowWins)
{
    std::string home = MakeHome("question");
    GameProcess game(home);
    // No switch: the question is asked; without dialogs its answer is No.
    game.Start({"nosound", "nosplash"});
    ASSERT_TRUE(game.WaitForLog(kRunning));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
    EXPECT_NE(ReadFile(game.OutputPath()).find("Run Vexal in fullscreen mode?"), std::string::npos);
    std::string config = ReadFile(game.UserFolder() + "/Config.cfg");
    EXPECT_NE(config.find("\r\npromptFullscreenOnStartup \"0\"\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("\r\nfullscreen \"0\"\r\n"), std::string::npos) << config;
    size_t mark = ReadFile(game.LogPath()).size();

    // Asked once; "window" wins over "fullscreen".
    game.Start({"fullscreen", "window", "nosound", "nosplash"});
    ASSERT_TRUE(game.WaitForLog(kRunning, mark));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
    EXPECT_EQ(ReadFile(game.OutputPath()).find("Run Vexal in fullscreen mode?"), std::string::npos);
    std::string log = ReadFile(game.LogPath()).substr(mark);
    EXPECT_NE(log.find("forcing windowed"), std::string::npos);
    EXPECT_NE(log.find("Using windowed mode"), std::string::npos);
}

TEST(BlackboxLifecycle, SecondCopyExitsAtOnce)
{
    std::string home = MakeHome("instance");
    GameProcess first(home), second(home);
    first.Start({"window", "nosound", "nosplash"});
    ASSERT_TRUE(first.WaitForLog(kRunning));

    second.Start({"window", "nosound", "nosplash"});
    EXPECT_EQ(second.WaitExit(), 0);
    EXPECT_FALSE(first.HasExited());
    // It made no window and saved nothing.
    std::string log = ReadFile(first.LogPath());
    EXPECT_EQ(log.find("Creating window..."), log.rfind("Creating window..."));
    EXPECT_FALSE(FileExists(first.UserFolder() + "/Config.cfg"));

    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitExit(), 0);
    EXPECT_TRUE(FileExists(first.UserFolder() + "/Config.cfg"));
}

TEST(BlackboxLifecycle, WindowThatCannotBeMadeEndsWithAFailureAndSavesNothing)
{
    std::string home = MakeHome("nowindow");
    GameProcess game(home);
    game.Start({"window", "nosound", "nosplash"}, {"DISPLAY=:7777", "SDL_VIDEODRIVER=x11"});
    EXPECT_NE(game.WaitExit(), 0);
    EXPECT_NE(ReadFile(game.OutputPath()).find("Error creating window"), std::string::npos)
        << ReadFile(game.OutputPath());
    EXPECT_FALSE(FileExists(game.UserFolder() + "/Config.cfg"));
}

std::string Command(const std::string& line)
{
    std::string result;
    if (FILE* p = popen(line.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p))
            result += buffer;
        pclose(p);
    }
    return result;
}

TEST(BlackboxLifecycle, WindowHasTheGameIconAndKeypadArrowsWithoutNumLock)
{
    std::string home = MakeHome("icon");
    GameProcess game(home);
    ASSERT_EQ(mkdir(game.UserFolder().c_str(), 0755), 0);
    // Each arrow leaves a mark in the log (an invalid key name).
    WriteFile(game.UserFolder() + "/UserBindings.cfg",
              "bind UPARROW \"unbind seen_up\"\nbind HOME \"unbind seen_home\"\n");
    game.Start({"window", "nosound", "nosplash"});
    ASSERT_TRUE(game.WaitForLog(kRunning)) << ReadFile(game.OutputPath());
    const std::string id = game.WindowId();
    ASSERT_FALSE(id.empty());

    // The icon the window manager reads: 64 x 64.
    const std::string icon = Command("xprop -id " + id + " _NET_WM_ICON 2>&1 | head -c 300");
    EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon;

    // NumLock is off under a fresh X server: keypad 8 and 7 are Up and Home.
    const std::string numLock = Command("xset q 2>/dev/null | grep -o 'Num Lock: *[a-z]*'");
    if (numLock.find("on") != std::string::npos)
        GTEST_SKIP() << "NumLock is on";
    size_t mark = ReadFile(game.LogPath()).size();
    ASSERT_TRUE(game.Xdotool("windowfocus --sync %W key KP_Up KP_Home"));
    EXPECT_TRUE(game.WaitForLog("\"seen_up\" is not a valid key", mark, 60));
    EXPECT_TRUE(game.WaitForLog("\"seen_home\" is not a valid key", mark, 60));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
}

TEST(BlackboxLifecycle, NoDisplayIsAWindowThatCannotBeMade)
{
    // No X or Wayland display and no driver asked for: not a game running
    // unseen on a headless driver, but the window error.
    std::string home = MakeHome("nodisplay");
    GameProcess game(home);
    game.Start({"window", "nosound", "nosplash"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(game.WaitExit(), 1);
    EXPECT_NE(ReadFile(game.OutputPath()).find("Error creating window"), std::string::npos)
        << ReadFile(game.OutputPath());
    EXPECT_FALSE(FileExists(game.UserFolder() + "/Config.cfg"));
}

TEST(BlackboxLifecycle, HeadlessDriverWhenAskedForEndsOnSigterm)
{
    std::string home = MakeHome("offscreen");
    GameProcess game(home);
    game.Start({"window", "nosound", "nosplash"}, {"DISPLAY", "SDL_VIDEODRIVER=offscreen"});
    ASSERT_TRUE(game.WaitForLog(kRunning)) << ReadFile(game.OutputPath());
    // Let frames be drawn (the software rasteriser must not fall behind
    // them), then end it as a service manager would.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_FALSE(game.HasExited());
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(10), 0) << "not ended 10 s after SIGTERM";
    EXPECT_TRUE(FileExists(game.UserFolder() + "/Config.cfg"));
}

TEST(BlackboxLifecycle, FirstRunLogsFromTheFirstLine)
{
    // A fresh home: the tokeniser's warning about an over-long argument is
    // the first log line, and it is in "Vexal.log" with the rest.
    std::string home = MakeHome("firstrun");
    GameProcess game(home);
    ASSERT_FALSE(FileExists(game.UserFolder()));
    game.Start({"window", "nosound", "nosplash", std::string(1100, 'x')});
    ASSERT_TRUE(game.WaitForLog(kRunning)) << ReadFile(game.OutputPath());
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
    ExpectInOrder(ReadFile(game.LogPath()), {"Log opened on", "WARNING: Token exceeded 1024 chars, discarded.",
                                             "Commandline: ", "App exiting -- bye!"});
    for (const char* folder : {"/Stats", "/Stats/Backup", "/Screenshots"})
        EXPECT_TRUE(FileExists(game.UserFolder() + folder)) << folder;
}

TEST(BlackboxLifecycle, HomeFolderNamedInAnyBytes)
{
    // Latin-1 and a backslash in the home folder's name: the game's files go
    // into that very folder, and no look-alike folder is made beside it.
    std::string home = MakeHome("h\xE9\\x");
    ASSERT_FALSE(home.empty());
    GameProcess game(home);
    game.Start({"window", "nosound", "nosplash"});
    ASSERT_TRUE(game.WaitForLog(kRunning)) << ReadFile(game.OutputPath());
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
    EXPECT_NE(ReadFile(game.LogPath()).find("App exiting -- bye!"), std::string::npos);
    EXPECT_TRUE(FileExists(game.UserFolder() + "/Config.cfg"));
    EXPECT_TRUE(FileExists(game.UserFolder() + "/Stats/Backup"));
    std::string parent = home.substr(0, home.rfind('/'));
    std::string listing;
    if (FILE* p = popen(("LC_ALL=C ls -A '" + parent + "'").c_str(), "r"))
    {
        char line[512];
        while (fgets(line, sizeof line, p))
            listing += line;
        pclose(p);
    }
    EXPECT_EQ(listing.find("\xEF\xBF\xBD"), std::string::npos) << listing;   // a replacement character
}

}  // namespace
