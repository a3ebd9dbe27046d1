// The user's documents folder, the game's per-user folder inside it and
// small file-system queries. Paths are UTF-8 with '/'.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Platform {
// XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), else $HOME/Documents when it exists, else $HOME.
std::string GetDocumentsFolder();
// <documents>/Vexal/ (with the final '/').
std::string GetUserFolder();
// Creates the per-user folder and its sub-folders Stats/, Stats/Backup/ and
// Screenshots/; true when all exist afterwards.
bool CreateUserFolders(const std::string& userFolder);
// mkdir with 0755; an existing folder counts as success.
bool MakeDirectory(const std::string& path);
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// Opens a regular file for binary reading and gives its size; null for a
// missing file, a directory or anything else that is not a plain file, or a
// file larger than 2 GB - 1.
FILE* OpenRegularFileForRead(const std::string& path, long long& size);

struct FolderEntry {
    std::string name;  // the file name alone, as the file system holds it
    long long size;
};
// The regular files of a folder, sorted by name (byte order), so every run
// sees them in the same order; empty when the folder cannot be read.
std::vector<FolderEntry> ListFiles(const std::string& folder);
}  // namespace Platform
