// Temporary per-user and installation folders for core tests: the user
// folder is set in the application environment and the installation folder
// (the current folder) is entered with chdir; both are removed afterwards.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/File.h"

class TestFolders {
public:
    TestFolders() {
        char tmpl[] = "/tmp/vexal_core_XXXXXX";
        root = mkdtemp(tmpl);
        user = root + "/user/";
        install = root + "/install/";
        mkdir((root + "/user").c_str(), 0755);
        mkdir((root + "/install").c_str(), 0755);
        char cwd[4096];
        oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
        if (chdir(install.c_str()) != 0) abort();
        oldUser = GetAppEnvironment().GetUserFolder();
        owner = getpid();
        GetAppEnvironment().SetUserFolder(CString::FromUTF8(user.c_str()).c_str());
    }
    ~TestFolders() {
        if (getpid() != owner) return;  // a forked child (death test) leaves them alone
        if (chdir(oldCwd.c_str()) != 0) {}
        GetAppEnvironment().SetUserFolder(oldUser.c_str());
        std::string cmd = "rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) {}
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void User(const std::string& name, const std::string& bytes) const { WriteBytes(user + name, bytes); }
    void Install(const std::string& name, const std::string& bytes) const { WriteBytes(install + name, bytes); }

    std::string root, user, install, oldCwd;
    CString oldUser;
    pid_t owner;
};
