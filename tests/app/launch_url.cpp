// Opening web addresses: only http:// and https://, handed to xdg-open as one
// argument; anything else runs nothing.
#include "GameProcess.h"
#include "TempUserFolder.h"

#include "app/GameWindow.h"
#include "platform/LaunchUrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The scheme matches in either case and needs a host after it; a blank or line feed anywhere
// refuses the whole address.
TEST(LaunchUrl, OnlyWebAddressesAreAccepted)
{
    struct Case { const char* url; bool ok; };
    const Case cases[] = {
        {"http://example.invalid/", true}, {"HTTPS://example.invalid/a?b=c&d", true},
        {"https://", false}, {"file:///etc/passwd", false}, {"ftp://example.invalid", false},
        {"/usr/bin/xterm", false}, {"http://a b", false}, {"http://a\nb", false}, {"", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::IsWebAddress(c.url), c.ok) << c.url;
    // Only the length is wrong here: 7 + 3000 characters.
    EXPECT_FALSE(Platform::IsWebAddress("http://" + std::string(3000, 'a')));
}

// A stand-in xdg-open first on PATH records the arguments it was given.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = gametest::g_tempUserFolder->folder + "bin";
        mkdir(dir.c_str(), 0755);
        record = dir + "/args.txt";
        // The folder outlives a single test, so a record left by an earlier one would pass for
        // this test's output.
        std::remove(record.c_str());
        std::ofstream script(dir + "/xdg-open");
        // Brackets show the argument borders: one argument gives [a b], two give [a][b]. Appending
        // keeps the trace of every run.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" << record << "'; done\n";
        // Linux refuses to execute a file that is still open for writing.
        script.close();
        chmod((dir + "/xdg-open").c_str(), 0755);
        const char* path = getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // The opener is a separate process, so its record is polled for up to 200 * 25 ms = 5 s; a
    // timeout returns an empty string.
    std::string WaitForRecord()
    {
        for (int i = 0; i < 200; ++i)
        {
            std::ifstream in(record);
            std::stringstream s;
            s << in.rdbuf();
            if (!s.str().empty())
                return s.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return std::string();
    }

    std::string dir, record, oldPath;
};

TEST_F(FakeOpener, AddressIsOneArgumentNeverAShellLine)
{
    // A shell would split this at the semicolon and run touch, leaving a file "pwned" in the
    // working directory.
    const char* url = "https://example.invalid/a;touch${IFS}pwned?$(id)&x='1'";
    EXPECT_EQ(Platform::LaunchUrl(url), Platform::LAUNCH_STARTED);
    EXPECT_EQ(WaitForRecord(), std::string("[") + url + "]");
    EXPECT_FALSE(gametest::FileExists("pwned"));
}

TEST_F(FakeOpener, RefusedAddressesRunNothing)
{
    EXPECT_FALSE(ShellOpen(L"file:///etc/passwd"));
    EXPECT_EQ(Platform::LaunchUrl("sh -c id"), Platform::LAUNCH_REFUSED);
    // Absence cannot be polled for, so a wrongly started opener gets time to write.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(gametest::FileExists(record));
    EXPECT_TRUE(ShellOpen(L"http://example.invalid/page"));
    EXPECT_EQ(WaitForRecord(), "[http://example.invalid/page]");
}

}  // namespace
