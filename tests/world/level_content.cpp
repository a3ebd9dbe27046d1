// The authored level content plays fairly: in every level of the zones
// without fixed rules, a player who does nothing is not run over as soon as
// the world starts moving.
#include "level_fixture.h"

#include <cmath>

#include "world/LevelContent.h"
#include "world/ScriptSequence.h"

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

} // namespace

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

// The start speeds of a row's inert motes stay within the row's bound.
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
        EXPECT_LE(fastest, row.motes.speedBound);
        EXPECT_GT(fastest, 0.5f * row.motes.speedBound);
    }
}
