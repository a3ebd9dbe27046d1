// Writing the player's files so that nothing is lost: a dated copy of a file
// kept aside in "Stats\Backup\", and a file replaced through a temporary one
// beside it. Both work in the user folder; the callers log what came of it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/CString.h"

class CTextFile;

enum class BackupResult { NoFile, Copied, Failed };

// Copies the file name (read as CFile::OpenRead finds it with folderHint),
// as it is on disk, to "Stats\Backup\<stem>_<date><number><extension>" with
// the first free number; backupName names the copy (or the name tried). The
// copy is written aside too: a failed one leaves nothing in the folder.
BackupResult CopyToDatedBackup(const wchar_t* name, const wchar_t* folderHint, const CString& stem,
                               const wchar_t* extension, CString& backupName);

enum class ReplaceResult { Replaced, NotOpened, Failed };

// Writes bytes to tempName and renames it over name, so that a failed write
// never leaves a truncated file behind: on a failure after the temporary
// file was opened it is removed again and name stays as it was.
ReplaceResult ReplaceUserFile(const wchar_t* name, const wchar_t* tempName, const std::vector<unsigned char>& bytes);
ReplaceResult ReplaceUserFile(const wchar_t* name, const wchar_t* tempName, const unsigned char* bytes,
                              size_t count);
// The same for a text file (ANSI, CR LF line ends) that write fills; every
// write of it counts, and the close.
ReplaceResult ReplaceUserTextFile(const wchar_t* name, const wchar_t* tempName,
                                  const std::function<void(CTextFile&)>& write);
