// "Config.cfg" at exit: written beside the old file and renamed over it, so
// a full disk or a file that cannot be made keeps the old settings whole and
// says so in the log, instead of leaving an empty file behind a line that
// claims it was written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Lifecycle.h"
#include "core/File.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own user folder, so SaveConfig() never meets another test's files, and reads
// the shared log only from a mark onwards.
struct SaveConfigTest : ::testing::Test
{
    std::string folder;
    int mark = 0;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/vexal_config_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The user folder is passed with its closing slash; the member is kept without one because
        // Path() adds it.
        GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder + "/").c_str()));
        mark = CLog::Get().PendingText().GetLength();
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failed removal without throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Moves the mark to the end, so each call returns only what was logged since the last one.
    // This relies on the pending text not shrinking in between.
    std::string LogSince()
    {
        const CString& pending = CLog::Get().PendingText();
        const std::string text = CString(pending.c_str() + mark).ToUTF8();
        mark = pending.GetLength();
        return text;
    }
};

}  // namespace

TEST_F(SaveConfigTest, WritesTheArchivedVariablesThroughATemporaryFile)
{
    ASSERT_TRUE(SaveConfig());
    const std::string config = Read("Config.cfg");
    // rfind limited to position 0 is a "starts with" test.
    EXPECT_EQ(config.rfind("/////////////////////////\r\n// variables\r\n\r\n", 0), 0u) << config;
    EXPECT_NE(config.find("drawHUD \"1\"\r\n"), std::string::npos) << config;
    EXPECT_FALSE(fs::exists(Path("Config.cfg.tmp")));
    EXPECT_EQ(LogSince(), "Writing config to Config.cfg\n");
}

TEST_F(SaveConfigTest, AFailedWriteKeepsTheOldFileWholeAndIsLogged)
{
    // drawHUD is "0" here while a successful save writes "1", so any overwrite shows.
    const std::string old = "ss_MusicGain \"0.25\"\r\ndrawHUD \"0\"\r\n";
    struct Case
    {
        const char* name;
        // A link to /dev/full opens normally but its writes fail for lack of space; a directory of
        // that name cannot even be opened for writing. Hence the two different log texts.
        bool (*block)(const std::string& temp);  // makes writing the temporary file fail
        std::string log;
    } cases[] = {
        {"a full disk", [](const std::string& temp) { return symlink("/dev/full", temp.c_str()) == 0; },
         "Writing config to Config.cfg\nWARNING: Couldn't write Config.cfg; the one there is kept\n"},
        {"a file that cannot be made", [](const std::string& temp) { return mkdir(temp.c_str(), 0755) == 0; },
         "Couldn't write Config.cfg\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(Path("Config.cfg"), std::ios::binary);
            out << old;
        }
        ASSERT_TRUE(c.block(Path("Config.cfg.tmp")));
        // Drops earlier log text, so the comparison below sees this case alone.
        LogSince();
        EXPECT_FALSE(SaveConfig());
        EXPECT_EQ(Read("Config.cfg"), old);
        EXPECT_EQ(LogSince(), c.log);
        std::error_code ec;
        // Frees the name for the next case; for the link, only the link itself is removed.
        fs::remove_all(Path("Config.cfg.tmp"), ec);
    }
}
