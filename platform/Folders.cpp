// Documents and per-user folders.
#include "platform/Folders.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include <fstream>

namespace Platform {

namespace {
// Folder paths are worked out from the environment first, then from the user's XDG settings file,
// with each source falling through to the next when it gives nothing; an unset variable reads as
// an empty string and counts as absent. The other functions query, create, open and list what lies
// at such paths. They report failure through their return values, and the existence checks and the
// listing follow symbolic links because they use stat.
std::string Env(const char* name) {
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
}

// Reads XDG_DOCUMENTS_DIR="..." from a user-dirs.dirs file; "$HOME" is
// expanded as the file format allows.
std::string ReadXdgDocuments(const std::string& file, const std::string& home) {
    // A file that cannot be opened makes the first getline fail, so it ends as an empty result.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line[p] == '#') continue;
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(p, key.size(), key) != 0) continue;
        std::string v = line.substr(p + key.size());
        while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
        // The length test stops a lone quote from being taken as both the opening and the closing
        // one.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs".
        if (v.compare(0, 5, "$HOME") == 0) v = home + v.substr(5);
        // The first matching line decides. A relative path is refused with an empty string, which
        // sends the caller to its next choice.
        if (v.empty() || v[0] != '/') return std::string();
        return v;
    }
    return std::string();
}
}  // namespace

bool PathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (mkdir(path.c_str(), 0755) == 0) return true;
    // EEXIST is also reported when a plain file has the name, so the type is checked too. Only the
    // last path component is ever created.
    return errno == EEXIST && IsDirectory(path);
}

FILE* OpenRegularFileForRead(const std::string& path, long long& size) {
    // Stays -1 on every failing path.
    size = -1;
    if (path.empty()) return nullptr;
    // Opened without blocking and checked before use: a named pipe or a
    // device of the name must not stall the game in open() or read().
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    // Checks the open descriptor rather than the path, so the file tested is the very one that
    // will be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (long long)INT_MAX) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success the stream owns the descriptor, so from here on fclose alone releases both.
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        return nullptr;
    }
    // Measured by seeking, as the file rule says; the stat size guards it.
    if (fseek(f, 0, SEEK_END) != 0) {
        fclose(f);
        return nullptr;
    }
    long end = ftell(f);
    // Rewinds as well, so the caller starts reading at byte 0; closing the returned stream is the
    // caller's job.
    if (end < 0 || end > (long)INT_MAX || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return nullptr;
    }
    size = end;
    return f;
}

std::string GetDocumentsFolder() {
    std::string home = Env("HOME");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        std::string docs = ReadXdgDocuments(config + "/user-dirs.dirs", home);
        if (!docs.empty()) return docs;
    }
    // Unlike the XDG folder, which is returned without a check, this one must already exist.
    if (!home.empty() && IsDirectory(home + "/Documents")) return home + "/Documents";
    if (!home.empty()) return home;
    return ".";
}

std::string GetUserFolder() {
    std::string docs = GetDocumentsFolder();
    // Avoids a double slash: "/home/u/Docs/" gives "/home/u/Docs/Vexal/".
    if (!docs.empty() && docs.back() == '/') docs.pop_back();
    return docs + "/Vexal/";
}

bool CreateUserFolders(const std::string& userFolder) {
    std::string base = userFolder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // The documents folder itself may be missing (XDG names one that was
    // never made): create the parents too.
    for (size_t p = 1; p < base.size(); ++p)
        if (base[p] == '/') MakeDirectory(base.substr(0, p));
    // Results for the parents are ignored, as a parent that could not be made shows up as a
    // failure here.
    bool ok = MakeDirectory(base);
    // The call stands before "&& ok" so that it runs even after an earlier failure. Stats must
    // come before Stats/Backup, its child.
    ok = MakeDirectory(base + "/Stats") && ok;
    ok = MakeDirectory(base + "/Stats/Backup") && ok;
    ok = MakeDirectory(base + "/Screenshots") && ok;
    return ok;
}

std::vector<FolderEntry> ListFiles(const std::string& folder) {
    std::vector<FolderEntry> entries;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return entries;
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    while (const dirent* e = readdir(dir)) {
        struct stat st;
        // Also drops "." and "..", which are directories, and entries that vanished since they
        // were read.
        if (stat((base + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        entries.push_back(FolderEntry{e->d_name, (long long)st.st_size});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace Platform
