// Score files: the byte layout and reading back what was written, damaged
// files refused without harm to the records around the damage, the folder
// listing, and recording a score (the rewrite, the backup of a file that did
// not load in full, a failed write).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/File.h"
#include "progress/ScoreFiles.h"

namespace fs = std::filesystem;

namespace {

// A score file made by hand.
struct FileBytes
{
    std::vector<unsigned char> b;

    // The record count is written as given and never checked against the records appended later,
    // so a test can declare more or fewer than the file holds.
    FileBytes(int32_t version, int32_t records)
    {
        // The byte-order flag. 0 goes with the low-byte-first fields that I32 writes.
        b.push_back(0);
        I32(version).I32(records);
    }
    FileBytes& I32(int32_t v)
    {
        // Low byte first. The cast to uint32_t comes before the shift, so negative values keep
        // their two's complement bits: -2 becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i)
            b.push_back((unsigned char)(uint32_t(v) >> (8 * i)));
        return *this;
    }
    FileBytes& F32(float v)
    {
        int32_t bits;
        // The bit pattern is copied, not converted, so NaN and infinities reach the file
        // unchanged. 2.5f is 0x40200000 and is written as 00 00 20 40.
        std::memcpy(&bits, &v, 4);
        return I32(bits);
    }
    FileBytes& Units(const wchar_t* text)
    {
        // Two bytes per character, low byte first and without a terminator: "A1" gives 41 00 31
        // 00. Only the low 16 bits of a wchar_t are kept.
        for (const wchar_t* c = text; *c; ++c)
            b.insert(b.end(), {(unsigned char)(*c & 0xFF), (unsigned char)((*c >> 8) & 0xFF)});
        return *this;
    }
    FileBytes& Raw(int count, unsigned char byte)
    {
        b.insert(b.end(), size_t(count), byte);
        return *this;
    }
    FileBytes& Pairs(const std::vector<ScorePair>& pairs)
    {
        for (const ScorePair& p : pairs)
            F32(p.massFired).F32(p.time);
        return *this;
    }
    FileBytes& Record(const wchar_t* key, const std::vector<ScorePair>& pairs)
    {
        // The key length counts bytes, not characters: "A1-1" is written as 8. Both lengths are
        // taken from the arguments, so a record made here is consistent; damaged ones are put
        // together from I32, Units and Raw.
        I32(int32_t(std::wcslen(key) * 2)).Units(key).I32(int32_t(pairs.size()));
        return Pairs(pairs);
    }
};

// Already in ascending order of mass fired. Tests that compare the loaded pairs or the rewritten
// bytes with this list depend on that order.
const std::vector<ScorePair> kA = {{0.5f, 20.0f}, {1.5f, 12.0f}};
const std::vector<ScorePair> kB = {{0.125f, 70.0f}};

// Reads a file's bytes (after the byte-order flag) into a player.
bool Parse(CPlayerScores& player, const std::vector<unsigned char>& bytes)
{
    // Reading starts at offset 1, so the vector must hold at least the flag byte.
    ByteReader in{bytes.data(), bytes.size(), 1};
    return player.Read(in, L"Stats\\Test.sco");
}

std::vector<std::wstring> Keys(const CPlayerScores& player)
{
    std::vector<std::wstring> keys;
    for (const CLevelScores* level : player.levels)
        keys.push_back(level->key.c_str());
    return keys;
}

// The size check is an ASSERT so that a mismatch leaves this helper before the loop can index past
// the shorter list. It ends only the helper; the calling test goes on.
void ExpectPairs(const CLevelScores& level, const std::vector<ScorePair>& pairs)
{
    ASSERT_EQ(level.pairs.size(), pairs.size()) << level.key.ToUTF8();
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        EXPECT_EQ(level.pairs[i].massFired, pairs[i].massFired);
        EXPECT_EQ(level.pairs[i].time, pairs[i].time);
    }
}

// Gives each test its own temporary user folder with an empty Stats/Backup in it, so that loading
// and recording work on real files without meeting those of another test.
class ScoreFolder : public ::testing::Test
{
protected:
    fs::path folder;

    void SetUp() override
    {
        // Must be a writable array: mkdtemp replaces the X characters in place with the name it
        // made.
        char pattern[] = "/tmp/vexal_scores_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::create_directories(folder / "Stats" / "Backup");
        // The path from mkdtemp has no trailing slash, so one is added here.
        GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder.string() + "/").c_str()));
    }
    void TearDown() override
    {
        ClearScoreList(list);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        fs::remove_all(folder, ec);
    }

    std::vector<unsigned char> ReadBytes(const fs::path& path) const
    {
        // A file that cannot be opened gives an empty vector, so a missing file shows up as a
        // failed comparison.
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) const
    {
        // Makes missing parent folders, which the Sub folder needs, as does a test that has
        // removed Stats.
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    fs::path Stats(const std::string& name) const { return folder / "Stats" / name; }

    ScoreList list;
};

}  // namespace

TEST(ScoreFile, OneRecordIsTheDocumentedThirtyThreeBytes)
{
    CPlayerScores player(L"LocalPlayer");
    CLevelScores* level = player.FindOrAddLevel(L"A1-1");
    level->AddScore(ScorePair{2.5f, 30.0f});
    level->Update();
    std::vector<unsigned char> bytes;
    player.Write(bytes);
    // Flag 1, version 4, record count 4, key length 4, key 8, pair count 4 and one pair of 8 make
    // 33 bytes. They are spelled out here so that the layout is checked independently of
    // FileBytes.
    const std::vector<unsigned char> expected = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                                 0x08, 0x00, 0x00, 0x00, 0x41, 0x00, 0x31, 0x00, 0x2D,
                                                 0x00, 0x31, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                 0x20, 0x40, 0x00, 0x00, 0xF0, 0x41};
    EXPECT_EQ(bytes, expected);
}

TEST(ScoreFile, ReadsAndWritesBackByteForByte)
{
    // A record without pairs, the longest key and several pairs, sorted by
    // mass fired as the reader keeps them.
    const std::wstring longKey(50, L'K');
    FileBytes file(1, 4);
    file.Record(L"A1-1", {{2.5f, 30.0f}})
        .Record(L"M-1", {})
        .Record(longKey.c_str(), {{0.0f, 9.0f}, {1e-3f, 1.0f}, {0.25f, 3.5f}, {0.5f, 7.0f}})
        .Record(L"a1-1", kA);

    CPlayerScores player(L"Guest");
    ASSERT_TRUE(Parse(player, file.b));
    EXPECT_FALSE(player.loadFailed);
    EXPECT_EQ(Keys(player), (std::vector<std::wstring>{L"A1-1", L"M-1", longKey, L"a1-1"}));
    // A record without pairs has no clusters, and -1 stands for no best cluster.
    EXPECT_EQ(player.levels[1]->clusterCount, 0);
    EXPECT_EQ(player.levels[1]->bestCluster, -1);
    EXPECT_FLOAT_EQ(player.levels[2]->maxMassFired, 0.5f);
    EXPECT_FLOAT_EQ(player.levels[2]->maxTime, 9.0f);
    // Keys compare exactly: a1-1 and A1-1 are two records.
    EXPECT_EQ(player.FindOrAddLevel(L"a1-1"), player.levels[3]);

    std::vector<unsigned char> written;
    // Also shows that the lookup above found the existing a1-1: an added record would change the
    // count and the length.
    player.Write(written);
    EXPECT_EQ(written, file.b);
}

TEST(ScoreFile, PairsAreSortedByMassFiredKeepingEqualMassesInOrder)
{
    CPlayerScores player(L"Guest");
    // The masses 3, 1, 3, 1, 2 arrive out of order. The times 5 and 6 of mass 1, and 1 and 2 of
    // mass 3, must keep their file order, which calls for a stable sort.
    ASSERT_TRUE(Parse(player, FileBytes(1, 1).Record(L"S2-1", {{3, 1}, {1, 5}, {3, 2}, {1, 6}, {2, 0.5f}}).b));
    ExpectPairs(*player.levels[0], {{1, 5}, {1, 6}, {2, 0.5f}, {3, 1}, {3, 2}});
    EXPECT_FLOAT_EQ(player.levels[0]->maxMassFired, 3.0f);
    // The two maxima are independent: the longest time, 6, belongs to a pair of mass 1, not to the
    // heaviest one.
    EXPECT_FLOAT_EQ(player.levels[0]->maxTime, 6.0f);
}

TEST(ScoreFile, DamagedFilesAreRefusedWithoutHarmToTheOtherRecords)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each file: a good record A1-1, the damage, a good record F2-3 (where
    // the damage leaves the file readable after it).
    struct Case
    {
        const char* name;
        FileBytes file;
        std::vector<std::wstring> kept;
    };
    // The count passed in includes the damaged record, so 3 stands for A1-1, the damage and F2-3.
    auto around = [](int32_t records, auto damage) {
        FileBytes f(1, records);
        f.Record(L"A1-1", kA);
        damage(f);
        f.Record(L"F2-3", kB);
        return f;
    };
    const std::vector<std::wstring> both = {L"A1-1", L"F2-3"};
    const std::vector<std::wstring> first = {L"A1-1"};
    // What is kept depends on whether the end of the damaged record can still be found. An odd,
    // zero or oversized key length can be stepped over, so F2-3 survives; a negative length, or
    // one past the end, stops the reading. The overflow case needs 64-bit arithmetic: 0x20000001
    // pairs of 8 bytes are 0x100000008 bytes, which would wrap to 8 in 32 bits and seem to fit.
    // 0x7FFFFFFE is even, so it tests the size and not the parity. In the last case only the pairs
    // with a non-finite value are dropped.
    Case cases[] = {
        {"negative record count", FileBytes(1, -1).Record(L"A1-1", kA), {}},
        {"huge record count", FileBytes(1, 0x7FFFFFFF).Record(L"A1-1", kA).Record(L"F2-3", kB), both},
        {"wrong version", FileBytes(2, 1).Record(L"A1-1", kA), {}},
        {"negative pair count", around(3, [](FileBytes& f) { f.I32(8).Units(L"S1-2").I32(-1).Pairs(kA); }), first},
        {"huge pair count", around(3, [](FileBytes& f) { f.I32(8).Units(L"S1-2").I32(0x7FFFFFFF); }), first},
        {"pair count past the end", around(3, [](FileBytes& f) { f.I32(8).Units(L"S1-2").I32(40).Pairs(kA); }),
         first},
        {"pair count overflowing 32 bits", around(3, [](FileBytes& f) { f.I32(8).Units(L"S1-2").I32(0x20000001); }),
         first},
        {"odd key length", around(3, [](FileBytes& f) { f.I32(3).Raw(3, 'x').I32(1).Pairs(kB); }), both},
        {"key length 0", around(3, [](FileBytes& f) { f.I32(0).I32(1).Pairs(kB); }), both},
        {"key length 101", around(3, [](FileBytes& f) { f.I32(101).Raw(101, 'x').I32(0); }),
         both},
        {"negative key length", around(3, [](FileBytes& f) { f.I32(-2).Units(L"S1").I32(0); }), first},
        {"key length past the end", around(3, [](FileBytes& f) { f.I32(0x7FFFFFFE); }), first},
        {"pairs that are not numbers",
         around(3, [&](FileBytes& f) { f.Record(L"S1-2", {{nan, 1}, {0.5f, inf}, {0.25f, 2}, {-inf, 3}}); }),
         {L"A1-1", L"S1-2", L"F2-3"}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPlayerScores player(L"Guest");
        EXPECT_FALSE(Parse(player, c.file.b));
        EXPECT_TRUE(player.loadFailed);
        // Has to stop the test on a mismatch, since the checks below index into levels by the
        // expected count.
        ASSERT_EQ(Keys(player), c.kept);
        if (!c.kept.empty())
            ExpectPairs(*player.levels.front(), kA);
        if (c.kept.size() > 1)
            ExpectPairs(*player.levels.back(), kB);
        if (c.kept.size() == 3)
            ExpectPairs(*player.levels[1], {{0.25f, 2}});
    }
}

TEST(ScoreFile, ATruncatedFileKeepsEveryRecordBeforeTheCut)
{
    FileBytes whole(1, 3);
    whole.Record(L"A1-1", kA);
    const size_t endA = whole.b.size();
    whole.Record(L"M-1", {});
    const size_t endM = whole.b.size();
    whole.Record(L"F2-3", kB);
    // The full length is left out because that file loads. The records end at bytes 41, 55 and 79,
    // so a cut at 41 keeps A1-1 whole and still fails, as the header promises three records.
    for (size_t cut = 1; cut < whole.b.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        std::vector<unsigned char> bytes(whole.b.begin(), whole.b.begin() + long(cut));
        CPlayerScores player(L"Guest");
        EXPECT_FALSE(Parse(player, bytes));
        std::vector<std::wstring> kept;
        if (cut >= endA)
            kept.push_back(L"A1-1");
        if (cut >= endM)
            kept.push_back(L"M-1");
        EXPECT_EQ(Keys(player), kept);
    }
}

TEST_F(ScoreFolder, EveryScoreFileOfTheStatsFolderLoadsUnderItsPlayerName)
{
    WriteBytes(Stats("LocalPlayer.sco"), FileBytes(1, 1).Record(L"A1-1", kA).b);
    WriteBytes(Stats("Guest.sco"), FileBytes(1, 1).Record(L"F2-3", kB).b);
    // Guest again: its name's file is read once.
    WriteBytes(Stats("Guest.Backup.sco"), FileBytes(1, 1).Record(L"S1-1", kB).b);
    // Nothing stands before the suffix, so there is no player name to list.
    WriteBytes(Stats(".sco"), FileBytes(1, 1).Record(L"S1-1", kB).b);
    WriteBytes(Stats("Empty.sco"), {});
    WriteBytes(Stats("notes.txt"), FileBytes(1, 1).Record(L"S1-1", kB).b);
    // A name that would lead out of the folder is never used, even when
    // the path it makes exists.
    WriteBytes(Stats("Sub\\x.sco"), FileBytes(1, 1).Record(L"S1-1", kB).b);
    // Makes the path that the backslash name above would lead to if the backslash were taken as a
    // separator. On Linux that name is a single file directly in Stats.
    WriteBytes(Stats("Sub") / "x.sco", FileBytes(1, 1).Record(L"S1-1", kB).b);
    WriteBytes(Stats("Backup") / "Old.sco", FileBytes(1, 1).Record(L"S1-1", kB).b);

    LoadAllScoreFiles(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->name.c_str(), L"Guest");
    EXPECT_STREQ(list[1]->name.c_str(), L"LocalPlayer");
    // F2-3 shows that Guest.sco was read and not Guest.Backup.sco, which holds S1-1.
    EXPECT_EQ(Keys(*list[0]), std::vector<std::wstring>{L"F2-3"});
    EXPECT_EQ(Keys(*list[1]), std::vector<std::wstring>{L"A1-1"});
    EXPECT_FALSE(list[1]->loadFailed);
}

TEST_F(ScoreFolder, APlayersFileIsReadUnderTheNameItIsListedWith)
{
    // Each file's own record names it; "" where the player loads nothing.
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        std::wstring loaded;
    } cases[] = {
        {"upper-case suffix", {"Guest.SCO"}, L"Guest.SCO"},
        {"mixed case beside another file of the name", {"Guest.Backup.sco", "Guest.Sco"}, L"Guest.Sco"},
        {"the suffix the game writes first", {"Guest.SCO", "Guest.sco", "Guest.sCo"}, L"Guest.sco"},
        // Not the player's own file, and "Guest.sco" is not there.
        {"only another file of the name", {"Guest.old.SCO"}, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the files of the previous case; WriteBytes makes the folder again.
        fs::remove_all(folder / "Stats");
        for (const std::string& file : c.files)
        {
            // The file's name becomes its record key, so the loaded key tells which of several
            // files was read. Widening char by char is enough for these ASCII names.
            const std::wstring key(file.begin(), file.end());
            WriteBytes(Stats(file), FileBytes(1, 1).Record(key.c_str(), kB).b);
        }
        ClearScoreList(list);
        LoadAllScoreFiles(list);
        ASSERT_EQ(list.size(), c.loaded.empty() ? 0u : 1u);
        if (!c.loaded.empty())
        {
            EXPECT_STREQ(list[0]->name.c_str(), L"Guest");
            EXPECT_EQ(Keys(*list[0]), std::vector<std::wstring>{c.loaded});
        }
    }
}

TEST_F(ScoreFolder, RecordingRewritesTheLocalPlayersFileInOrderOfFirstAppearance)
{
    // The list starts empty, so this call also has to create the local player's entry.
    ASSERT_TRUE(RecordScore(list, L"A1-1", ScorePair{2.5f, 30.0f}));
    EXPECT_EQ(ReadBytes(Stats("LocalPlayer.sco")), FileBytes(1, 1).Record(L"A1-1", {{2.5f, 30.0f}}).b);

    ASSERT_TRUE(RecordScore(list, L"F2-3", ScorePair{0.5f, 12.0f}));
    // A1-1 already exists, so the pair joins it and the record stays ahead of F2-3. Within it,
    // mass 1.0 sorts before 2.5.
    ASSERT_TRUE(RecordScore(list, L"A1-1", ScorePair{1.0f, 40.0f}));
    EXPECT_EQ(ReadBytes(Stats("LocalPlayer.sco")),
              FileBytes(1, 2).Record(L"A1-1", {{1.0f, 40.0f}, {2.5f, 30.0f}}).Record(L"F2-3", {{0.5f, 12.0f}}).b);
    EXPECT_FALSE(fs::exists(Stats("LocalPlayer.sco.tmp")));
    // Nothing failed to load, so the rewrites made no backup.
    EXPECT_TRUE(fs::is_empty(folder / "Stats" / "Backup"));

    // A pair that is not a number is not recorded.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Dropping the pair still counts as success; the unchanged count of 2 below shows that it was
    // left out.
    ASSERT_TRUE(RecordScore(list, L"A1-1", ScorePair{nan, 1.0f}));
    EXPECT_EQ(list[0]->FindOrAddLevel(L"A1-1")->pairs.size(), 2u);
}

TEST_F(ScoreFolder, AFileThatDidNotLoadInFullIsBackedUpBeforeItIsFirstReplaced)
{
    // Two records are declared, and the second has a pair count of -3: A1-1 loads, S1-2 is lost
    // and loadFailed is set.
    const std::vector<unsigned char> damaged =
        FileBytes(1, 2).Record(L"A1-1", kA).I32(8).Units(L"S1-2").I32(-3).b;
    WriteBytes(Stats("LocalPlayer.sco"), damaged);
    LoadAllScoreFiles(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->loadFailed);

    ASSERT_TRUE(RecordScore(list, L"F2-3", kB[0]));
    ASSERT_TRUE(RecordScore(list, L"F2-3", ScorePair{0.25f, 50.0f}));
    std::vector<fs::path> backups;
    for (const fs::directory_entry& e : fs::directory_iterator(folder / "Stats" / "Backup"))
        backups.push_back(e.path());
    ASSERT_EQ(backups.size(), 1u);  // once, before the first rewrite
    EXPECT_EQ(backups[0].extension(), ".sco");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(backups[0].filename().string().rfind("LocalPlayer_", 0), 0u);
    // The backup holds the original bytes, including the S1-2 part that the rewritten file no
    // longer has.
    EXPECT_EQ(ReadBytes(backups[0]), damaged);
    EXPECT_EQ(ReadBytes(Stats("LocalPlayer.sco")),
              FileBytes(1, 2).Record(L"A1-1", kA).Record(L"F2-3", {kB[0], {0.25f, 50.0f}}).b);
}

TEST_F(ScoreFolder, AFailedWriteKeepsTheScoreInMemoryAndReportsIt)
{
    // With Stats gone the file cannot be written. The last check of this test shows that recording
    // does not make the folder itself.
    fs::remove_all(folder / "Stats");
    EXPECT_FALSE(RecordScore(list, L"A1-1", ScorePair{2.5f, 30.0f}));
    ASSERT_EQ(list.size(), 1u);
    // FindOrAddLevel would add an empty record if the score had been lost, so it is the count of 1
    // that proves it was kept.
    EXPECT_EQ(list[0]->FindOrAddLevel(L"A1-1")->pairs.size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "Stats"));
}
