// The statistics file "Vexal.sta": a byte-order flag, a version, the
// achievement flags and 23 zone blocks of a 12-byte header and 64-byte level
// records, all in the byte order the flag names (written little-endian).
// Reading takes a dated backup first, then validates every record and keeps
// what it safely can; writing goes to a temporary file that replaces the old
// one only when every byte was written.
#include "progress/PlayerStats.h"

#include <cstring>

#include "core/CString.h"
#include "core/ConsoleVars.h"
#include "core/File.h"
#include "core/Log.h"
#include "progress/ByteReader.h"
#include "progress/SafeWrite.h"
#include "progress/StatsFile.h"
#include "world/Zones.h"

namespace {

const uint32_t kStatsVersion = 3;
const size_t kZoneHeaderSize = 12;
const size_t kLevelRecordSize = sizeof(LevelStats);

uint32_t Swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void Swap32InPlace(void* word)
{
    uint32_t v;
    std::memcpy(&v, word, 4);
    v = Swap32(v);
    std::memcpy(word, &v, 4);
}

const wchar_t* ZoneCode(int zone) { return GetZoneInfo(zone).code; }

} // namespace

// --- Validation and byte order ------------------------------------------------

bool LevelStats::IsValid() const
{
    if (levelNumber == 0)
    {
        CLog::Warning(L"LevelStats: levelNumber < 1 (%i)", int(levelNumber));
        return false;
    }
    if (TimeSpent[0] < 0 || TimeSpent[1] < 0 || TimeSpent[2] < 0 || TimeSpent[3] < 0)
    {
        CLog::Warning(L"LevelStats: TimeSpent < 0 (%f/%f/%f/%f)", double(TimeSpent[0]),
                      double(TimeSpent[1]), double(TimeSpent[2]), double(TimeSpent[3]));
        return false;
    }
    if (bestTime < 0 || bestMassSpent < 0)
    {
        CLog::Warning(L"LevelStats: bestTime/bestMassSpent < 0 (%f/%f)", double(bestTime),
                      double(bestMassSpent));
        return false;
    }
    if (wins > attempts)
    {
        CLog::Warning(L"LevelStats: wins > attempts (%i/%i)", int(wins), int(attempts));
        return false;
    }
    if (variantsWon > variantsPlayed)
    {
        CLog::Warning(L"LevelStats: variantsWon > variantsPlayed (%i/%i)", int(variantsWon),
                      int(variantsPlayed));
        return false;
    }
    if (variantsPlayed > attempts)
    {
        CLog::Warning(L"LevelStats: variantsPlayed > attempts (%i/%i)", int(variantsPlayed),
                      int(attempts));
        return false;
    }
    if (variantsWon > wins)
    {
        CLog::Warning(L"LevelStats: variantsWon > wins (%i/%i)", int(variantsWon), int(wins));
        return false;
    }
    uint32_t deathSum = deaths[0] + deaths[1] + deaths[2] + deaths[3];
    if (deathSum > attempts - wins)
    {
        CLog::Warning(L"LevelStats: deaths > attempts - wins (%i/%i/%i/%i %i/%i)", int(deaths[0]),
                      int(deaths[1]), int(deaths[2]), int(deaths[3]), int(attempts), int(wins));
        return false;
    }
    return true;
}

void LevelStats::SwapBytes()
{
    // Every 32-bit word but the one that holds the locked flag and its pad.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(this);
    for (size_t offset = 0; offset < sizeof(LevelStats); offset += 4)
        if (offset != 4)
            Swap32InPlace(bytes + offset);
}

bool ZoneStats::IsValid() const
{
    if (mastered && (!completed || locked))
    {
        CLog::Warning(L"ZoneStats: mastered && (!completed || locked) (%i/%i/%i)", int(mastered),
                      int(completed), int(locked));
        return false;
    }
    if (completed && locked)
    {
        CLog::Warning(L"ZoneStats: completed && locked (%i/%i)", int(completed), int(locked));
        return false;
    }
    return true;
}

void ZoneStats::SwapBytes()
{
    m_ZoneIndex = int32_t(Swap32(uint32_t(m_ZoneIndex)));
    levelCount = Swap32(levelCount);
}

// --- Reading --------------------------------------------------------------------

bool ZoneStats::Read(ByteReader& in, int index, bool flip)
{
    Reset(index);
    unsigned char header[kZoneHeaderSize];
    if (!in.Take(header, sizeof header))
    {
        CLog::Warning(L"Not enough info in .sta for mode %s", ZoneCode(index));
        return false;
    }
    std::memcpy(&m_ZoneIndex, header, 4);
    locked = header[4];
    completed = header[5];
    mastered = header[6];
    pad = header[7];
    std::memcpy(&levelCount, header + 8, 4);
    if (flip)
        SwapBytes();

    bool rejected = false;
    if (m_ZoneIndex != index)
    {
        CLog::Warning(L"ZoneStats: m_ZoneIndex != InGameMode (%i/%i)", int(m_ZoneIndex), index);
        rejected = true;
    }
    else if (!IsValid())
        rejected = true;
    if (rejected)
    {
        // Skip the rejected zone's records when they are all there, so one bad
        // header does not wipe every zone after it.
        uint64_t skip = uint64_t(levelCount) * kLevelRecordSize;
        if (skip <= in.Remaining())
            in.pos += size_t(skip);
        Reset(index);
        return true;
    }

    // Every length is checked against what is left before anything is
    // allocated for it.
    if (uint64_t(levelCount) * kLevelRecordSize > in.Remaining())
    {
        uint64_t complete = in.Remaining() / kLevelRecordSize;
        Reset(index);
        CLog::Warning(L"uable to read level stats for mode %s, level %d", ZoneCode(index),
                      int(complete));
        return false;
    }
    levels.resize(levelCount);
    for (uint32_t k = 0; k < levelCount; ++k)
    {
        LevelStats& record = levels[k];
        in.Take(&record, kLevelRecordSize);
        if (flip)
            record.SwapBytes();
        if (!record.IsValid())
            CLog::Warning(L"invalid level stats for mode %s, level %d", ZoneCode(index), int(k));
    }
    return true;
}

bool ParseStats(PlayerStats& stats, const unsigned char* data, size_t size)
{
    ByteReader in{data, size, 0};

    unsigned char fileFlag = 0;
    if (!in.Take(&fileFlag, 1))
    {
        CLog::Warning(L"uable to read endian-ness");
        return false;
    }
    const int machineFlag = 0;  // little-endian
    const bool flip = fileFlag != machineFlag;
    CLog::Printf(L"machine bigEndian-ness = %d, stats file bigEndian-ness = %d, flipping = %d",
                 machineFlag, int(fileFlag), int(flip));

    uint32_t version = 0;
    if (!in.Take(&version, 4))
    {
        CLog::Warning(L"uable to read stats version number");
        return false;
    }
    if (flip)
        version = Swap32(version);
    if (version == 0 || version > kStatsVersion)
    {
        CLog::Warning(L"stats file version %d, latest is %d", int(version), int(kStatsVersion));
        return false;
    }

    if (version >= 2)
    {
        for (int i = 0; i < kAchievementCount; ++i)
        {
            if (!in.Take(&stats.achievements[i], 1))
            {
                CLog::Warning(L"can't read achievement %d from stats file", i);
                return false;
            }
        }
        if (version == 2)
            for (int i = 6; i <= 9; ++i)
                stats.achievements[i] = 0;
    }

    for (int z = 0; z < kStatsZoneCount; ++z)
    {
        if (!stats.zones[z].Read(in, z, flip))
        {
            CLog::Warning(L"Can't read zone %s", ZoneCode(z));
            return false;
        }
    }
    return true;
}

// --- Writing --------------------------------------------------------------------

void ZoneStats::Write(std::vector<unsigned char>& out) const
{
    unsigned char header[kZoneHeaderSize];
    std::memcpy(header, &m_ZoneIndex, 4);
    header[4] = locked;
    header[5] = completed;
    header[6] = mastered;
    header[7] = pad;
    // The count written is the records held, so the file always reads back.
    uint32_t count = uint32_t(levels.size());
    std::memcpy(header + 8, &count, 4);
    out.insert(out.end(), header, header + sizeof header);
    for (const LevelStats& record : levels)
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
        out.insert(out.end(), bytes, bytes + kLevelRecordSize);
    }
}

void SerializeStats(const PlayerStats& stats, std::vector<unsigned char>& out)
{
    out.clear();
    out.push_back(0);  // little-endian
    const uint32_t version = kStatsVersion;
    const unsigned char* v = reinterpret_cast<const unsigned char*>(&version);
    out.insert(out.end(), v, v + 4);
    out.insert(out.end(), stats.achievements, stats.achievements + kAchievementCount);
    for (const ZoneStats& zone : stats.zones)
        zone.Write(out);
}

// --- The file -------------------------------------------------------------------

namespace {

const wchar_t* const kStatsName = L"Vexal.sta";
const wchar_t* const kStatsTempName = L"Vexal.sta.tmp";

void BackUpStats()
{
    CString backupName;
    const BackupResult result = CopyToDatedBackup(kStatsName, L"1", L"Vexal", L".sta", backupName);
    if (result == BackupResult::Copied)
        CLog::Printf(L"Backed up stats to %s", backupName);
    else if (result == BackupResult::Failed)
        CLog::Printf(L"Couldn't back up stats to %s", backupName);
}

} // namespace

CString BackupDatePart(const CString& timeText)
{
    const int length = timeText.GetLength();
    if (length <= 4)
        return CString();
    CString part(timeText.c_str() + 4, length - 4 < 6 ? length - 4 : 6);
    part.Append(L"_");
    if (length > 20)
        part.Append(timeText.c_str() + 20);
    std::wstring text(part.c_str());
    for (wchar_t& c : text)
        if (c <= 0x20 || c == L':')
            c = L'_';
    return CString(text.c_str());
}

bool PlayerStats::Load(PlayerStats& stats)
{
    for (int z = 0; z < kStatsZoneCount; ++z)
        stats.zones[z].Reset(z);
    for (uint8_t& flag : stats.achievements)
        flag = 0;

    BackUpStats();

    // The folder hint names the cloud folder when useCloud is set; the file
    // layer reads from the per-user and installation folders either way.
    CFile file;
    if (!file.OpenRead(kStatsName, cv_useCloud.GetInt() != 0 ? L"2" : L"1"))
        return false;
    return ParseStats(stats, file.GetData(), size_t(file.GetSize() > 0 ? file.GetSize() : 0));
}

bool PlayerStats::Save(const PlayerStats& stats)
{
    std::vector<unsigned char> bytes;
    SerializeStats(stats, bytes);

    // Written beside the file first, so a failed write never leaves a
    // truncated "Vexal.sta" behind.
    const ReplaceResult written = ReplaceUserFile(kStatsName, kStatsTempName, bytes);
    if (written == ReplaceResult::NotOpened)
        CLog::Warning(L"couldn't open stats file %s for writing", kStatsName);
    else if (written == ReplaceResult::Failed)
        CLog::Warning(L"couldn't write stats file %s", kStatsName);
    return written == ReplaceResult::Replaced;
}
