// The authored level content: every level states its goal and keeps the
// table's bounds, and it plays fairly: in every level of the zones without
// fixed rules, a player who does nothing is not run over as soon as the world
// starts moving.
#include "level_fixture.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "world/LevelContent.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"

namespace {

// Plays the level's opening as the overlay would (pressing on through texts
// that wait) and steps until the world has run for `seconds` of its own
// time, or the player has died.
void RunIdle(CBlobiverse& w, float seconds)
{
    const float dt = 1.0f / 60.0f;
    bool inputLive = false;
    float lastPress = -1.0f;
    for (int frame = 0; frame < 60 * 120 && gameClock < seconds && !w.playerDead && !w.levelOver;
         ++frame)
    {
        w.Step(dt, inputLive);
        ScriptDrive drive = DriveWorldFromScript(w, 0.01f, 10.0f);
        inputLive = drive.hasElement ? drive.inputLive : true;
        ScriptElement* e = w.script->GetCurrentElement();
        if (e && e->waitForPlayer && e->time >= e->fadeInTime && w.levelClock - lastPress > 0.5f)
        {
            w.script->Advance();
            lastPress = w.levelClock;
        }
    }
}

// The keys the English language file defines.
std::set<std::wstring> LanguageKeys()
{
    std::ifstream in(std::string(VEXAL_SOURCE_DIR) + "/data/Vexal-en.loc");
    std::set<std::wstring> keys;
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 4, "loc ") == 0)
        {
            std::istringstream words(line.substr(4));
            std::string key;
            words >> key;
            keys.insert(std::wstring(key.begin(), key.end()));
        }
    return keys;
}

// SetUpLevel alone, as on a first attempt: parameters and texts, no motes.
void SetUpOnly(CBlobiverse& w, int zone, int level)
{
    w.zoneIndex = zone;
    w.currentLevel = level;
    w.attemptCount = 1;
    w.SetUpLevel();
}

// The levels of a row a test looks at: all of a closed row, a few of an
// open one, deep ones in an endless zone.
std::vector<int> SampleLevels(const LevelContent& row)
{
    std::vector<int> levels;
    if (row.lastLevel)
        for (int n = row.firstLevel; n <= row.lastLevel; ++n)
            levels.push_back(n);
    else
        for (int n : {row.firstLevel, row.firstLevel + 1, row.firstLevel + 5, 10, 20, 50, 1000,
                      kMaxLevelNumber})
            if (n >= row.firstLevel)
                levels.push_back(n);
    return levels;
}

} // namespace

// Over the authored rows: every level names its goal in a text the language
// file has, each zone draws its own layouts, the player's trail stays where
// the force tutorial puts it, and endless levels stay within the caps.
TEST_F(LevelTest, AuthoredRowsNameTheirGoalsAndKeepTheirBounds)
{
    const std::set<std::wstring> keys = LanguageKeys();
    ASSERT_GT(keys.size(), 50u);
    int count = 0;
    const LevelContent* rows = LevelContentRows(count);
    for (int k = 0; k < count; ++k)
    {
        const LevelContent& row = rows[k];
        for (int level : SampleLevels(row))
        {
            SCOPED_TRACE(testing::Message() << GetZoneInfo(row.zone).code << "-" << level);
            SetUpOnly(w, row.zone, level);
            EXPECT_EQ(w.levelSeed, ContentSeed(row, level));
            // The HUD caption and every goal text of the opening are defined.
            ASSERT_FALSE(w.goalCaption.IsEmpty());
            EXPECT_TRUE(keys.count(w.goalCaption.c_str())) << w.goalCaption.c_str();
            int goalLines = 0;
            for (ScriptElement* e : w.script->elements)
                for (ScriptLine* line : e->lines)
                {
                    const std::wstring text = line->text.c_str();
                    if (text.compare(0, 12, L"<?LevelGoal_") != 0)
                        continue;
                    ++goalLines;
                    EXPECT_TRUE(keys.count(text.substr(2, text.size() - 4))) << text;
                }
            EXPECT_GE(goalLines, 1);
        }
        // Seeds: a zone's range of levels never meets another zone's.
        const int last = row.lastLevel ? row.lastLevel : kMaxLevelNumber;
        for (int j = 0; j < count; ++j)
        {
            const LevelContent& other = rows[j];
            if (other.zone == row.zone)
                continue;
            const int otherLast = other.lastLevel ? other.lastLevel : kMaxLevelNumber;
            EXPECT_TRUE(ContentSeed(row, last) < ContentSeed(other, other.firstLevel) ||
                        ContentSeed(other, otherLast) < ContentSeed(row, row.firstLevel))
                << GetZoneInfo(row.zone).code << "-" << row.firstLevel << " and "
                << GetZoneInfo(other.zone).code << "-" << other.firstLevel;
        }
    }

    // The trail behind the player: F1-1 and F1-3 only.
    for (int zone = 1; zone < kZoneCount; ++zone)
        for (int level = 1; level <= 8; ++level)
        {
            SetUpOnly(w, zone, level);
            EXPECT_EQ(w.playerTrail != 0, zone == ZoneF1 && (level == 1 || level == 3))
                << GetZoneInfo(zone).code << "-" << level;
        }

    // Deep endless levels: populated within the mote cap and the arena cap,
    // and level 50 holds no fewer motes than level 10.
    for (int k = 0; k < count; ++k)
    {
        const LevelContent& row = rows[k];
        if (row.lastLevel || GetZoneInfo(row.zone).levelsToComplete >= 0)
            continue;
        int previous = 0;
        for (int level : {10, 50, 1000})
        {
            SCOPED_TRACE(testing::Message() << GetZoneInfo(row.zone).code << "-" << level);
            Begin(row.zone, level);
            EXPECT_LE(w.moteCount, CBlobiverse::MaxMotes);
            EXPECT_LE(w.arenaScale, kArenaScaleCap);
            EXPECT_GE(w.moteCount, previous);
            previous = w.moteCount;
        }
    }
}

// What is new in a zone is told before play: every zone whose first level
// is authored opens it with a tip of its own (the test zone aside), which
// the language file has and which waits for the player, before the goal.
// An endless zone tells it on its first level only. A goal of absorbing the
// living motes shows one of them beside its text.
TEST_F(LevelTest, FirstLevelsTellWhatIsNewAndLivingGoalsShowALivingMote)
{
    const std::set<std::wstring> keys = LanguageKeys();
    // The tip line's key, or empty when the element holds none.
    auto tipKey = [](const ScriptElement* e) {
        for (const ScriptLine* line : e->lines)
        {
            const std::wstring text = line->text.c_str();
            if (text.compare(0, 6, L"<?Tip_") == 0)
                return text.substr(2, text.size() - 4);
        }
        return std::wstring();
    };
    int told = 0;
    for (int zone = 1; zone < kZoneCount; ++zone)
    {
        const LevelContent* row = FindLevelContent(zone, 1);
        if (!row || zone == ZoneTest)
            continue;
        SCOPED_TRACE(GetZoneInfo(zone).code);
        SetUpOnly(w, zone, 1);
        int tipAt = -1, goalAt = -1;
        const std::vector<ScriptElement*>& elements = w.script->elements;
        for (int i = 0; i < int(elements.size()); ++i)
        {
            if (tipAt < 0 && !tipKey(elements[i]).empty())
                tipAt = i;
            for (const ScriptLine* line : elements[i]->lines)
                if (goalAt < 0 && std::wstring(line->text.c_str()).compare(0, 12, L"<?LevelGoal_") == 0)
                    goalAt = i;
        }
        ASSERT_GE(tipAt, 0) << "no opening tip";
        const std::wstring key = tipKey(elements[tipAt]);
        EXPECT_TRUE(keys.count(key)) << key.c_str();
        EXPECT_TRUE(elements[tipAt]->waitForPlayer);
        EXPECT_LT(tipAt, goalAt);
        ++told;

        if (GetZoneInfo(zone).levelsToComplete < 0)
        {
            SetUpOnly(w, zone, 2);
            for (const ScriptElement* e : w.script->elements)
                EXPECT_TRUE(tipKey(e).empty()) << "level 2 tells it again";
        }
    }
    EXPECT_GE(told, 17);

    int count = 0;
    const LevelContent* rows = LevelContentRows(count);
    int living = 0;
    for (int k = 0; k < count; ++k)
    {
        const LevelContent& row = rows[k];
        for (int level : SampleLevels(row))
        {
            SetUpOnly(w, row.zone, level);
            if (w.goalCaption != L"LevelGoal_AbsorbEveryBrain")
                continue;
            SCOPED_TRACE(testing::Message() << GetZoneInfo(row.zone).code << "-" << level);
            const ScriptElement* goal = nullptr;
            for (const ScriptElement* e : w.script->elements)
                if (e->illustration)
                    goal = e;
            ASSERT_NE(goal, nullptr) << "no living mote beside the goal";
            EXPECT_TRUE(goal->illustration->computerControlled);
            ASSERT_NE(goal->illustration->brain, nullptr);
            EXPECT_TRUE(goal->waitForPlayer);
            ++living;
        }
    }
    EXPECT_GE(living, 5);
}

TEST_F(LevelTest, IdlePlayerSurvivesTheStartOfEveryAuthoredLevel)
{
    int count = 0;
    const LevelContent* rows = LevelContentRows(count);
    for (int k = 0; k < count; ++k)
    {
        const LevelContent& row = rows[k];
        if (row.playerOnly)
            continue;
        // The row's first level and, for open-ended rows, one further on.
        const int last = row.lastLevel ? row.lastLevel : row.firstLevel + 5;
        for (int level : {row.firstLevel, last})
        {
            SCOPED_TRACE(testing::Message() << GetZoneInfo(row.zone).code << "-" << level);
            Begin(row.zone, level);
            RunIdle(w, 6.0f);
            EXPECT_GE(gameClock, 6.0f) << "the world never ran";
            EXPECT_FALSE(w.playerDead);
            EXPECT_FALSE(w.levelOver);
        }
    }
}

// The start speeds of a row's inert motes stay within the bound the row gives
// its first level.
TEST_F(LevelTest, InertMotesStartWithinTheirRowsSpeedBound)
{
    int count = 0;
    const LevelContent* rows = LevelContentRows(count);
    for (int k = 0; k < count; ++k)
    {
        const LevelContent& row = rows[k];
        if (row.playerOnly || row.arena.kind != ArenaBox || row.motes.inflow)
            continue;
        SCOPED_TRACE(testing::Message() << GetZoneInfo(row.zone).code << "-" << row.firstLevel);
        Begin(row.zone, row.firstLevel);
        float fastest = 0.0f;
        for (int i = 1; i < w.moteCount; ++i)
        {
            const CBlob& m = w.motes[i];
            if (m.attractor || m.carrier || m.repulsor || m.computerControlled)
                continue;
            fastest = std::fmax(fastest, std::fmax(std::fabs(m.velocity[0]), std::fabs(m.velocity[1])));
        }
        // A row that starts past level 1 is already some doublings deep.
        const float bound = ContentSpeedBound(row, row.firstLevel);
        EXPECT_LE(fastest, bound);
        EXPECT_GT(fastest, 0.5f * bound);
    }
}
