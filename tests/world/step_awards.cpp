// Achievement awards at the points the world step reaches: each award sets
// the statistics flag, queues the notice and saves the statistics, once.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "progress/Achievements.h"
#include "progress/PlayerStats.h"

#include "BlobWorldFixture.h"

namespace {

// Fixture for award tests. The statistics and the achievement database are process-wide, unlike
// the fixture's world, so progress is wiped before and after each test. A case runs Enter to set
// up a level, StepToWin to finish it, then compares Earned and the notice queue with what it
// expects.
class StepAwards : public BlobWorldTest {
protected:
    void SetUp() override
    {
        BlobWorldTest::SetUp();
        ResetProgress();
    }
    void TearDown() override
    {
        // Enter points these into the global statistics, so they are dropped before those zones
        // are reset.
        w.zoneStats = nullptr;
        w.levelStats = nullptr;
        ResetProgress();
        BlobWorldTest::TearDown();
    }

    static void ResetProgress()
    {
        PlayerStats& stats = GetPlayerStats();
        for (int z = 0; z < kStatsZoneCount; ++z) stats.zones[z].Reset(z);
        for (uint8_t& a : stats.achievements) a = 0;
        CAchievementDB& db = CAchievementDB::Get();
        db.notifyQueue.clear();
        db.shownIndex = -1;
        db.notifyTime = 0.0f;
        std::error_code ec;
        // With the old file gone, a later Load can only succeed on a save made since this reset.
        // The error_code overload keeps a failed removal from throwing.
        std::filesystem::remove(UserFolder() + "/Vexal.sta", ec);
    }

    static void Complete(std::initializer_list<int> zones)
    {
        for (int z : zones) GetPlayerStats().zones[z].completed = 1;
    }

    // A level of the zone that the player is about to win.
    void Enter(int zone, int level, bool final)
    {
        ZoneStats& zs = GetPlayerStats().zones[zone];
        zs.locked = 0;
        zs.GetLevel(level).locked = 0;
        w.zoneIndex = zone;
        w.currentLevel = level;
        w.sequenceFinal = final ? 1 : 0;
        w.zoneStats = &zs;
        w.levelStats = &zs.GetLevel(level);
        w.goalFlags = GoalBiggest;
        // The player goes in first, as slot 0. At radius 50 against 20 it is already the biggest,
        // and 3000 units keep the two from touching, so the goal is met without play.
        AddMote(0, 0, 50);
        AddMote(3000, 0, 20);
    }

    // Gives the win at most 20 steps of 0.02 s, 0.4 s in all, and stops on the step that ends the
    // level. The bound turns a win that never comes into a failed assertion instead of a hang.
    bool StepToWin()
    {
        for (int k = 0; k < 20; ++k) {
            w.Step(0.02f, true);
            if (w.levelOver) return true;
        }
        return false;
    }

    // Lists indices in ascending order, not in the order earned, which is why callers sort their
    // expectation first.
    static std::vector<int> Earned()
    {
        std::vector<int> out;
        for (int i = 0; i < kAchievementCount; ++i)
            if (GetPlayerStats().achievements[i]) out.push_back(i);
        return out;
    }
};

TEST_F(StepAwards, EachWinAwardsWhatItsPointNames)
{
    const std::initializer_list<int> tierThree = {4, 5, 6, 12, 13, 14, 20};
    struct Case {
        const char* what;
        int zone, level;
        bool final;
        // Runs after the progress reset, which would otherwise wipe it, and before the level is
        // entered.
        std::function<void()> before;
        // The order matters for the queue: winning S3 last must queue the game's completion ahead
        // of the smart branch.
        std::vector<int> earned;  // queued in this order
    } cases[] = {
        {"tutorial level 1", 1, 1, false, [] {}, {}},
        {"tutorial completed", 1, 2, true, [] {}, {AchCompleteTutorial}},
        {"A2 final, F2 and S2 open", 3, 4, true, [] { Complete({19}); }, {}},
        {"A2 final, F2 and S2 done", 3, 4, true, [] { Complete({11, 19}); }, {AchCompleteAll2Zones}},
        {"S2 not the final level", 19, 2, false, [] { Complete({3, 11, 19}); }, {}},
        {"A3A final, A3B A3C done", 4, 3, true, [] { Complete({5, 6}); }, {AchCompleteAmbientBranch}},
        {"A3C final, A3A open", 6, 3, true, [] { Complete({5}); }, {}},
        {"F3B final, F3A F3C done", 13, 3, true, [] { Complete({12, 14}); }, {AchCompleteForceBranch}},
        {"S3 final", 20, 3, true, [] {}, {AchCompleteSmartBranch}},
        {"S3 final completes the game", 20, 3, true, [] { Complete({4, 5, 6, 12, 13, 14}); },
         {AchCompleteGame, AchCompleteSmartBranch}},
        {"A4B, all three past level 3", 8, 4, false,
         [&] {
             Complete(tierThree);
             // GetLevel is called for its effect on the zone, since the result is discarded.
             for (int z : {7, 8, 9}) GetPlayerStats().zones[z].GetLevel(4);
         },
         {AchMasterAmbientBranch}},
        {"A4B before the game is complete", 8, 4, false,
         [] {
             // Same depth as the row above but without the completed zones, so depth alone must
             // earn nothing.
             for (int z : {7, 8, 9}) GetPlayerStats().zones[z].GetLevel(4);
         },
         {}},
        {"F4C, all three past level 3", 17, 4, false,
         [&] {
             Complete(tierThree);
             for (int z : {15, 16, 17}) GetPlayerStats().zones[z].GetLevel(4);
         },
         {AchMasterForceBranch}},
        {"F4A, F4B short of level 4", 15, 4, false,
         [&] {
             Complete(tierThree);
             for (int z : {15, 17}) GetPlayerStats().zones[z].GetLevel(4);
             // One zone of the three stopping at level 3 is enough to withhold the award.
             GetPlayerStats().zones[16].GetLevel(3);
         },
         {}},
        {"S4 past level 3", 21, 3, false, [&] { Complete(tierThree); }, {AchMasterSmartBranch}},
        {"F4B win, S4 past level 5", 16, 1, false,
         [&] {
             Complete(tierThree);
             // The depth is in zone 21 while the win is in zone 16: this award does not depend on
             // winning in the deep zone itself.
             GetPlayerStats().zones[21].GetLevel(6);
         },
         {AchDeepMaster}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        ResetProgress();
        c.before();
        Enter(c.zone, c.level, c.final);
        ASSERT_TRUE(StepToWin());
        std::vector<int> sorted = c.earned;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Earned(), sorted);
        EXPECT_EQ(CAchievementDB::Get().notifyQueue, c.earned);

        // The statistics on disk hold the flags.
        PlayerStats saved;
        // A separate object, so the flags checked below come from the file and not from memory.
        for (int z = 0; z < kStatsZoneCount; ++z) saved.zones[z].Reset(z);
        if (!c.earned.empty()) {
            ASSERT_TRUE(PlayerStats::Load(saved));
            for (int i : c.earned) EXPECT_EQ(saved.achievements[i], 1) << i;
        }

        // The same win again awards nothing more.
        w.zoneStats = nullptr;
        w.levelStats = nullptr;
        // Only the world is reset here. Flags, completed zones and queue carry over, so a repeated
        // award would show as a longer queue.
        ResetWorld();
        Enter(c.zone, c.level, c.final);
        ASSERT_TRUE(StepToWin());
        EXPECT_EQ(Earned(), sorted);
        EXPECT_EQ(CAchievementDB::Get().notifyQueue, c.earned);
    }
}

// Needs no win: the award comes from ordinary steps. The rows vary one condition at a time around
// the earning case: sun mass, player alive, level, zone.
TEST_F(StepAwards, CollapseIsEarnedWhileTheSunOutgrowsTheStartMass)
{
    struct Case {
        int zone, level;
        float sunShare;  // of 120 start masses
        bool dead;
        bool earned;
    } cases[] = {
        {11, 3, 1.01f, false, true},
        {11, 3, 0.99f, false, false},
        {11, 3, 1.01f, true, false},
        {11, 2, 1.01f, false, false},
        {12, 3, 1.01f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << "-" << c.level << " " << c.sunShare << " " << c.dead);
        ResetWorld();
        ResetProgress();
        w.zoneIndex = c.zone;
        w.currentLevel = c.level;
        AddMote(0, 0, 50);
        const int sun = AddMote(9000, 0, 10);
        w.motes[sun].attractor = 1;
        // Replaces the mass given by radius 10. A share of 1.01 makes 121.2 start masses and 0.99
        // makes 118.8, just either side of the threshold of 120.
        w.motes[sun].SetMass(120.0f * w.startMass * c.sunShare, 2.0f);
        w.playerDead = c.dead ? 1 : 0;
        for (int k = 0; k < 3; ++k) w.Step(0.02f, true);
        EXPECT_EQ(GetPlayerStats().achievements[AchCollapseSystem], c.earned ? 1 : 0);
        EXPECT_EQ(CAchievementDB::Get().notifyQueue.size(), c.earned ? 1u : 0u);  // once over three steps
    }
}

// Uses no fixture, so nothing is reset here: the queue is compared with a copy taken beforehand,
// while the zero flags rely on earlier tests having cleaned up. A null key must be refused like an
// unknown one.
TEST(Awards, AnUnknownKeyChangesNothing)
{
    PlayerStats& stats = GetPlayerStats();
    const std::vector<int32_t> queued = CAchievementDB::Get().notifyQueue;
    EXPECT_FALSE(AchievementEarned(L"VX_NoSuchThing"));
    EXPECT_FALSE(AchievementEarned(nullptr));
    EXPECT_EQ(CAchievementDB::Get().notifyQueue, queued);
    for (uint8_t a : stats.achievements) EXPECT_EQ(a, 0);
}

}  // namespace
