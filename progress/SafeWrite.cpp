// Dated backup copies and replacing a file through a temporary one.
#include "progress/SafeWrite.h"

#include <cstdio>
#include <string>

#include "core/File.h"
#include "core/Timer.h"
#include "progress/StatsFile.h"

BackupResult CopyToDatedBackup(const wchar_t* name, const wchar_t* folderHint, const CString& stem,
                               const wchar_t* extension, CString& backupName)
{
    CFile source;
    if (!source.OpenRead(name, folderHint))
        return BackupResult::NoFile;
    CString timeText, datePart;
    if (GetTimeString(timeText))
        datePart = BackupDatePart(timeText);
    bool ok = MakeNumberedFileName(L"Stats\\Backup\\", stem + L"_" + datePart, extension, backupName);
    CFile backup;
    ok = ok && backup.OpenWrite(backupName);
    if (ok)
    {
        ok = backup.Write(source.GetSize(), source.GetData());
        ok = backup.Close() && ok;
    }
    return ok ? BackupResult::Copied : BackupResult::Failed;
}

ReplaceResult ReplaceUserFile(const wchar_t* name, const wchar_t* tempName, const std::vector<unsigned char>& bytes)
{
    CFile file;
    if (!file.OpenWrite(tempName))
        return ReplaceResult::NotOpened;
    bool ok = file.Write(int(bytes.size()), bytes.data());
    ok = file.Close() && ok;
    const CString& folder = GetAppEnvironment().GetUserFolder();
    const std::string tempPath = MakeOSPath(folder, tempName);
    if (ok)
        ok = std::rename(tempPath.c_str(), MakeOSPath(folder, name).c_str()) == 0;
    if (!ok)
    {
        std::remove(tempPath.c_str());
        return ReplaceResult::Failed;
    }
    return ReplaceResult::Replaced;
}
