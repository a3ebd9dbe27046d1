// Gives a test program a per-user folder of its own (under the build's test
// home), so that the log, the statistics and screenshots written by the
// code under test never land in the installation folder.
#pragma once

#include "core/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gametest {

class TempUserFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = std::string(VEXAL_BINARY_DIR) + "/testhome/unit_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (const char* made = mkdtemp(buffer.data()))
        {
            folder = std::string(made) + "/";
            GetAppEnvironment().SetUserFolder(CString::FromUTF8(folder.c_str()).c_str());
        }
    }
    std::string folder;
};

inline TempUserFolderEnvironment* const g_tempUserFolder = static_cast<TempUserFolderEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new TempUserFolderEnvironment));

}  // namespace gametest
