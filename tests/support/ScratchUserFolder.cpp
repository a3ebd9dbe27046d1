// Every test program starts with its per-user folder in a fresh temporary
// folder, so that nothing a test saves (log, statistics, configuration) lands
// in the shared installation folder where another test would read it. Tests
// that need a folder of their own still set one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/File.h"

namespace {

class ScratchUserFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A test program that chose its folder during static initialisation keeps it.
        const CString& current = GetAppEnvironment().GetUserFolder();
        if (!current.Equals(L".\\") && !current.Equals(L"./"))
            return;
        char pattern[] = "/tmp/vexal-test-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        m_folder = pattern;
        std::wstring wide(m_folder.begin(), m_folder.end());
        GetAppEnvironment().SetUserFolder((wide + L"/").c_str());
    }
    void TearDown() override
    {
        if (m_folder.empty() || std::getenv("VEXAL_KEEP_TEST_FOLDER"))
            return;
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

private:
    std::string m_folder;
};

const auto* const kScratch = ::testing::AddGlobalTestEnvironment(new ScratchUserFolder);

}  // namespace
