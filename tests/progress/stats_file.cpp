// The statistics file: its byte layout, reading back what was written,
// older versions and the other byte order, damaged and truncated files, the
// dated backup, and a failed save.
#include "stats_fixture.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/Log.h"
#include "core/Timer.h"
#include "progress/StatsFile.h"
#include "world/Zones.h"

namespace {

void Put32(std::vector<unsigned char>& out, uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}

// A file with every zone empty and open, and two records in zone 2.
std::vector<unsigned char> HandMadeFile(uint32_t version, bool big, uint8_t achievement)
{
    std::vector<unsigned char> f;
    f.push_back(big ? 1 : 0);
    Put32(f, version, big);
    if (version >= 2)
        f.insert(f.end(), 11, achievement);
    for (int z = 0; z < 23; ++z)
    {
        Put32(f, uint32_t(z), big);
        f.insert(f.end(), {0, uint8_t(z == 2), 0, 0});  // open; zone 2 completed
        const uint32_t count = z == 2 ? 2 : 0;
        Put32(f, count, big);
        for (uint32_t k = 0; k < count; ++k)
        {
            Put32(f, k + 1, big);
            f.insert(f.end(), {0, 0, 0, 0});
            const uint32_t counters[8] = {9, 3, 0, 0, 1, 2, 0, 0};  // attempts, wins, ...
            for (uint32_t c : counters)
                Put32(f, c, big);
            float floats[6] = {12.5f, 0.25f, 40.0f, 30.0f, 20.0f, 10.0f};
            for (float v : floats)
            {
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                Put32(f, bits, big);
            }
        }
    }
    return f;
}

} // namespace

TEST_F(StatsTest, WritesTheLayoutAndReadsItBackByteForByte)
{
    stats.achievements[3] = 1;
    stats.zones[ZoneA1].locked = 0;
    LevelStats& record = stats.zones[ZoneA1].GetLevel(2);
    record.attempts = 7;
    record.wins = 2;
    record.deaths[1] = 4;
    record.TimeSpent[2] = 3.5f;
    ASSERT_TRUE(PlayerStats::Save(stats));

    const std::vector<unsigned char> bytes = ReadBytes("Vexal.sta");
    ASSERT_EQ(bytes.size(), 292u + 2 * 64u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 3);                 // version, little-endian
    EXPECT_EQ(bytes[5 + 3], 1);             // achievement 3
    const size_t zoneA1 = 16 + 2 * 12;      // after zones 0 and 1 (empty)
    EXPECT_EQ(bytes[zoneA1], 2);
    EXPECT_EQ(bytes[zoneA1 + 4], 0);        // unlocked
    EXPECT_EQ(bytes[zoneA1 + 8], 2);        // two records
    const size_t second = zoneA1 + 12 + 64;
    EXPECT_EQ(bytes[second], 2);            // level number
    EXPECT_EQ(bytes[second + 8], 7);        // attempts
    const unsigned char never[4] = {0xCA, 0xF2, 0x49, 0x71};  // 1e30
    EXPECT_EQ(std::memcmp(&bytes[second + 40], never, 4), 0);
    EXPECT_EQ(access(Path("Vexal.sta.tmp").c_str(), F_OK), -1);  // nothing left beside it

    PlayerStats loaded;
    ASSERT_TRUE(PlayerStats::Load(loaded));
    EXPECT_EQ(loaded.zones[ZoneA1].GetLevel(2).deaths[1], 4u);
    ASSERT_TRUE(PlayerStats::Save(loaded));
    EXPECT_EQ(ReadBytes("Vexal.sta"), bytes);
}

TEST_F(StatsTest, OlderVersionsAndTheOtherByteOrder)
{
    // Version 1: no achievement bytes.
    std::vector<unsigned char> v1 = HandMadeFile(1, false, 0);
    std::vector<unsigned char> empty1;
    empty1.push_back(0);
    Put32(empty1, 1, false);
    for (int z = 0; z < 23; ++z)
    {
        Put32(empty1, uint32_t(z), false);
        empty1.insert(empty1.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    }
    ASSERT_EQ(empty1.size(), 281u);
    WriteBytes("Vexal.sta", empty1);
    ASSERT_TRUE(PlayerStats::Load(stats));
    for (int z = 0; z < 23; ++z)
        EXPECT_EQ(stats.zones[z].levelCount, 0u);
    for (uint8_t a : stats.achievements)
        EXPECT_EQ(a, 0);

    // Version 2 keeps no master achievements (6 to 9).
    WriteBytes("Vexal.sta", HandMadeFile(2, false, 1));
    ASSERT_TRUE(PlayerStats::Load(stats));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(stats.achievements[i], (i >= 6 && i <= 9) ? 0 : 1) << i;
    ASSERT_TRUE(PlayerStats::Save(stats));
    EXPECT_EQ(ReadBytes("Vexal.sta")[1], 3);

    // A big-endian file loads to the same values as its little-endian twin.
    PlayerStats little, big;
    WriteBytes("Vexal.sta", HandMadeFile(3, false, 1));
    ASSERT_TRUE(PlayerStats::Load(little));
    WriteBytes("Vexal.sta", HandMadeFile(3, true, 1));
    ASSERT_TRUE(PlayerStats::Load(big));
    std::vector<unsigned char> a, b;
    SerializeStats(little, a);
    SerializeStats(big, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(big.zones[2].GetLevel(2).attempts, 9u);
    EXPECT_FLOAT_EQ(big.zones[2].GetLevel(2).bestTime, 12.5f);
    EXPECT_TRUE(big.zones[2].completed);
}

TEST_F(StatsTest, DamagedFilesAreRefusedWithoutHarm)
{
    const std::vector<unsigned char> good = HandMadeFile(3, false, 0);
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool loads;
        int zonesKept;  // zones 0..n-1 keep their data
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, false, 0});
    cases.push_back({"no version", {0, 3, 0}, false, 0});
    std::vector<unsigned char> v4 = good;
    v4[1] = 4;
    cases.push_back({"later version", v4, false, 0});
    std::vector<unsigned char> v0 = good;
    v0[1] = 0;
    cases.push_back({"version 0", v0, false, 0});
    cases.push_back({"cut in the achievements", std::vector<unsigned char>(good.begin(), good.begin() + 10), false, 0});
    // Cut inside zone 2's records: zones 0 and 1 survive, 2 is reset.
    const size_t zone2Records = 16 + 3 * 12;
    cases.push_back({"cut in a record", std::vector<unsigned char>(good.begin(), good.begin() + zone2Records + 70), false, 2});
    cases.push_back({"cut in a header", std::vector<unsigned char>(good.begin(), good.begin() + 16 + 12 * 1 + 5), false, 1});
    // A huge record count is checked against the file's size first.
    std::vector<unsigned char> huge = good;
    const size_t count2 = 16 + 2 * 12 + 8;
    huge[count2] = huge[count2 + 1] = huge[count2 + 2] = huge[count2 + 3] = 0xFF;
    cases.push_back({"huge record count", huge, false, 2});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes("Vexal.sta", c.bytes);
        PlayerStats loaded;
        EXPECT_EQ(PlayerStats::Load(loaded), c.loads);
        for (int z = 0; z < 23; ++z)
        {
            EXPECT_EQ(loaded.zones[z].m_ZoneIndex, z);
            EXPECT_EQ(loaded.zones[z].locked, z < c.zonesKept ? 0 : 1) << z;
            if (z >= c.zonesKept)
            {
                EXPECT_EQ(loaded.zones[z].levelCount, 0u) << z;
            }
        }
        // The file was not touched.
        EXPECT_EQ(ReadBytes("Vexal.sta"), c.bytes);
    }
}

TEST_F(StatsTest, BadRecordsAndHeaders)
{
    // A record with level number 0 is reported and kept.
    std::vector<unsigned char> f = HandMadeFile(3, false, 0);
    const size_t firstRecord = 16 + 3 * 12;
    f[firstRecord] = 0;
    WriteBytes("Vexal.sta", f);
    PlayerStats loaded;
    ASSERT_TRUE(PlayerStats::Load(loaded));
    EXPECT_EQ(loaded.zones[2].levelCount, 2u);
    EXPECT_EQ(loaded.zones[2].levels[0].levelNumber, 0u);

    // A zone whose flags do not agree is reset; the zones after it survive.
    f = HandMadeFile(3, false, 0);
    f[16 + 2 * 12 + 4] = 1;  // zone 2 completed and locked
    WriteBytes("Vexal.sta", f);
    PlayerStats reset;
    ASSERT_TRUE(PlayerStats::Load(reset));
    EXPECT_TRUE(reset.zones[2].locked);
    EXPECT_EQ(reset.zones[2].levelCount, 0u);
    EXPECT_FALSE(reset.zones[3].locked);
    EXPECT_FALSE(reset.zones[22].locked);
}

TEST_F(StatsTest, BacksUpBeforeReading)
{
    const std::vector<unsigned char> f = HandMadeFile(3, false, 0);
    WriteBytes("Vexal.sta", f);
    PlayerStats loaded;
    ASSERT_TRUE(PlayerStats::Load(loaded));
    ASSERT_TRUE(PlayerStats::Load(loaded));

    CString now;
    ASSERT_TRUE(GetTimeString(now));
    const std::string prefix = "Stats/Backup/Vexal_" + BackupDatePart(now).ToUTF8();
    EXPECT_EQ(ReadBytes(prefix + "0000.sta"), f);
    EXPECT_EQ(ReadBytes(prefix + "0001.sta"), f);

    // No file (in neither folder): nothing loaded, nothing backed up.
    std::remove(Path("Vexal.sta").c_str());
    if (!FileExists(L"Vexal.sta"))
    {
        EXPECT_FALSE(PlayerStats::Load(loaded));
        EXPECT_TRUE(ReadBytes(prefix + "0002.sta").empty());
    }
}

TEST_F(StatsTest, BackupDatePart)
{
    EXPECT_STREQ(BackupDatePart(L"Thu Dec 17 10:11:12 2026\n").c_str(), L"Dec_17_2026_");
    EXPECT_STREQ(BackupDatePart(L"Mon Dec  7 10:11:12 2026\n").c_str(), L"Dec__7_2026_");
    EXPECT_STREQ(BackupDatePart(L"").c_str(), L"");
}

TEST_F(StatsTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(PlayerStats::Save(stats));
    const std::vector<unsigned char> before = ReadBytes("Vexal.sta");
    int mark = CLog::Get().PendingText().GetLength();
    const auto logSince = [&mark] {
        const CString& pending = CLog::Get().PendingText();
        const std::string text = CString(pending.c_str() + mark).ToUTF8();
        mark = pending.GetLength();
        return text;
    };
    // The temporary file cannot be made: a folder is in its place.
    std::system(("mkdir '" + Path("Vexal.sta.tmp") + "'").c_str());
    stats.achievements[0] = 1;
    EXPECT_FALSE(PlayerStats::Save(stats));
    EXPECT_EQ(ReadBytes("Vexal.sta"), before);
    EXPECT_EQ(logSince(), "WARNING: couldn't open stats file Vexal.sta for writing\n");

    // The disk fills up while writing: reported, and the old file stays.
    std::system(("rmdir '" + Path("Vexal.sta.tmp") + "'").c_str());
    ASSERT_EQ(symlink("/dev/full", Path("Vexal.sta.tmp").c_str()), 0);
    EXPECT_FALSE(PlayerStats::Save(stats));
    EXPECT_EQ(ReadBytes("Vexal.sta"), before);
    EXPECT_EQ(logSince(), "WARNING: couldn't write stats file Vexal.sta\n");
    EXPECT_EQ(access(Path("Vexal.sta.tmp").c_str(), F_OK), -1);
}

TEST_F(StatsTest, AFailedBackupLeavesNothingInTheBackupFolder)
{
    const std::vector<unsigned char> f = HandMadeFile(3, false, 0);
    WriteBytes("Vexal.sta", f);
    CString now;
    ASSERT_TRUE(GetTimeString(now));
    // The copy is written aside first; here the disk is full while it is.
    const std::string copy = "Stats/Backup/Vexal_" + BackupDatePart(now).ToUTF8() + "0000.sta";
    ASSERT_EQ(symlink("/dev/full", Path(copy + ".tmp").c_str()), 0);
    const int mark = CLog::Get().PendingText().GetLength();
    PlayerStats loaded;
    EXPECT_TRUE(PlayerStats::Load(loaded));  // the statistics load all the same
    const std::string log = CString(CLog::Get().PendingText().c_str() + mark).ToUTF8();
    EXPECT_NE(log.find("Couldn't back up stats to Stats\\Backup\\" + copy.substr(13)), std::string::npos) << log;
    EXPECT_EQ(access(Path(copy).c_str(), F_OK), -1);
    EXPECT_EQ(access(Path(copy + ".tmp").c_str(), F_OK), -1);
}
