// Dated backup copies and replacing a file through a temporary one.
#include "progress/SafeWrite.h"

#include <climits>
#include <cstdio>
#include <string>

#include "core/File.h"
#include "core/Timer.h"
#include "progress/StatsFile.h"

namespace {

// Renames the closed temporary file over name when everything was written,
// else removes it.
ReplaceResult Finish(const wchar_t* name, const wchar_t* tempName, bool written)
{
    const CString& folder = GetAppEnvironment().GetUserFolder();
    const std::string tempPath = MakeOSPath(folder, tempName);
    // An incomplete temporary file is never renamed, because written is tested first; a failed
    // rename also falls through to the removal.
    if (written && std::rename(tempPath.c_str(), MakeOSPath(folder, name).c_str()) == 0)
        return ReplaceResult::Replaced;
    std::remove(tempPath.c_str());
    return ReplaceResult::Failed;
}

}  // namespace

BackupResult CopyToDatedBackup(const wchar_t* name, const wchar_t* folderHint, const CString& stem,
                               const wchar_t* extension, CString& backupName)
{
    CFile source;
    if (!source.OpenRead(name, folderHint))
        return BackupResult::NoFile;
    CString timeText, datePart;
    // Without a time the date part stays empty, and the name is built from the stem, the
    // underscore and the number alone.
    if (GetTimeString(timeText))
        datePart = BackupDatePart(timeText);
    if (!MakeNumberedFileName(L"Stats\\Backup\\", stem + L"_" + datePart, extension, backupName))
        return BackupResult::Failed;
    // A negative size cast to size_t would become a huge count, so anything below 1 is passed as 0
    // and gives an empty copy.
    const ReplaceResult copied = ReplaceUserFile(backupName, backupName + L".tmp", source.GetData(),
                                                 size_t(source.GetSize() > 0 ? source.GetSize() : 0));
    return copied == ReplaceResult::Replaced ? BackupResult::Copied : BackupResult::Failed;
}

ReplaceResult ReplaceUserFile(const wchar_t* name, const wchar_t* tempName, const std::vector<unsigned char>& bytes)
{
    return ReplaceUserFile(name, tempName, bytes.data(), bytes.size());
}

ReplaceResult ReplaceUserFile(const wchar_t* name, const wchar_t* tempName, const unsigned char* bytes,
                              size_t count)
{
    CFile file;
    if (!file.OpenWrite(tempName))
        return ReplaceResult::NotOpened;
    // An empty vector may hand over a null pointer, so 0 bytes skip the write. The limit is tested
    // before the cast: 3000000000 bytes would not fit an int, so ok turns false and Finish removes
    // the file.
    bool ok = count == 0 || (count <= size_t(INT_MAX) && file.Write(int(count), bytes));
    // Close stands first so that it runs even after a failed write; Finish needs the file closed.
    ok = file.Close() && ok;
    return Finish(name, tempName, ok);
}

ReplaceResult ReplaceUserTextFile(const wchar_t* name, const wchar_t* tempName,
                                  const std::function<void(CTextFile&)>& write)
{
    CTextFile file;
    if (!file.OpenWrite(tempName))
        return ReplaceResult::NotOpened;
    // The callback returns nothing, so Close alone tells whether the text was written.
    write(file);
    const bool ok = file.Close();
    return Finish(name, tempName, ok);
}
