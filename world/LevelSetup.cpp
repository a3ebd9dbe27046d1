// The attempt frame (ResetLevelState, StartLevel, EndLevel) and SetUpLevel:
// a level's parameters, arena, player mote, ids and texts by zone and level.
// Population is in LevelPopulation.cpp, the opening texts in
// LevelScripts.cpp, the content of the zones without fixed rules in
// LevelContent.cpp.
#include "world/LevelSetup.h"

#include <cmath>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Timer.h"
#include "particles/ParticleSystem.h"
#include "platform/Clock.h"
#include "progress/PlayerStats.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"
#include "world/LevelContent.h"
#include "world/LevelScripts.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"

void (*LevelStartTraceHook)(const CString& levelId) = nullptr;
int (*MenuLevelSeedHook)() = nullptr;

namespace {

int MillisecondsSinceFirstCall()
{
    static const TickStamp start = CHiResTimer::GetTicks();
    return int(CHiResTimer::TicksToMilliseconds(CHiResTimer::GetTicks() - start));
}

// The next zone of the introductory chain I, A1, F1, S1.
int NextIntroZone(int zone)
{
    switch (zone)
    {
    case ZoneIntro: return ZoneA1;
    case ZoneA1: return ZoneF1;
    case ZoneF1: return ZoneS1;
    default: return 0;
    }
}

bool IsEndlessGoalLevel(int level)
{
    switch (level)
    {
    case 2: case 3: case 4: case 5: case 6: case 10: case 11: case 12: case 13: case 20:
        return true;
    default:
        return false;
    }
}

// The overlay sizes the illustration itself; its mass only has to be real.
const float kIllustrationMass = 3.14159f * 50.0f * 50.0f;

// A separate mote drawn beside the goal text.
CBlob* MakeIllustration(float mass, int brainKind, bool repulsor)
{
    CBlob* mote = new CBlob();
    mote->SetMass(mass, 2.0f);
    mote->repulsor = repulsor ? 1 : 0;
    if (brainKind > 0)
    {
        mote->computerControlled = 1;
        mote->brain = new CBlobBrain(brainKind);
    }
    return mote;
}

} // namespace

float PlayerViewZoom(float playerRadius)
{
    return std::fmin(30.0f / playerRadius, 1.5f);
}

void CBlobiverse::ResetLevelState(int level)
{
    arenaExtent = 0.0f;
    moteCount = 0;
    ClearWalls();
    warpTarget = warp = runSpeed = warpFactor = 1.0f;
    gameClock = 0.0f;
    currentLevel = level;
    runStartLevel = level;
    retryCount = 0;
    attemptCount = 0;
    GetPlayerStats().ClearNewUnlocks();
    nextIntroZone = NextIntroZone(zoneIndex);
}

void CBlobiverse::StartLevel(bool newLevel)
{
    // A zone outside the table has no statistics record, and a level number
    // beyond the last one would grow the level records without bound.
    if (!IsValidZone(zoneIndex) || currentLevel < 1 || currentLevel > kMaxLevelNumber)
    {
        CLog::Warning(L"can't start level %d of zone %d", currentLevel, zoneIndex);
        return;
    }

    if (newLevel)
    {
        attemptCount = 1;
        variantSeed = 0;
    }
    else
        attemptCount += 1;

    SRand(unsigned(variantSeed));
    SetUpLevel();

    PlayerStats& stats = GetPlayerStats();
    zoneStats = &stats.zones[zoneIndex];
    levelStats = &zoneStats->GetLevel(currentLevel);
    levelStats->attempts += 1;

    SRand(unsigned(levelSeed));

    // The area of a far endless level exceeds the int range; any area that
    // large gives the cap anyway.
    if (moteCount < 1)
        moteCount = arenaArea < 20000.0f * MaxMotes ? int(arenaArea) / 20000 : MaxMotes;
    if (moteCount > MaxMotes)
        moteCount = MaxMotes;

    displayTimeScale = 1.0f;
    if (zoneIndex == ZoneMenu)
    {
        runSpeed = 0.5f;
        warpTarget = 1.0f;
    }
    else
    {
        runSpeed = 0.0f;  // the world-start element brings it to 1
        if (warpTarget > 1.0f || newLevel)
            warpTarget = 1.0f;
    }
    warp = warpTarget;

    gameClock = 0.0f;
    scorePair = ScorePair();
    playerConsumedLevel = 0.0f;
    nextAutoFireTick = Platform::GetTickCount32();
    lastFireClock = -999.0f;
    levelClock = 0.0f;
    hudGoalTimer = -1.0f;
    goalHoldTime = 0.0f;
    hopelessTime = 0.0f;
    playerFrozen = levelOver = playerIsBiggest = wonByMajority = hopeless = playerDead = 0;
    if (variantSeed == 0)
        variantWinCounted = 0;
    endFadeDelay = -1.0f;
    endFadeAlpha = 1.0f;
    slowedDown = slowedDownSecond = 0;
    controlZoom[0] = controlZoom[1] = 1.0f;

    PopulateLevel();
    ResortBlobs();

    // Every sample of the delayed mass starts at the player's mass, so the
    // first second of the level shows no change.
    const float playerMass = motes[0].mass;
    for (float& sample : delayedMassRing)
        sample = playerMass;
    delayedPlayerMass = playerMass;
    delayedMassIndex = 0;
    delayedMassInterval = 0.1f;
    delayedMassLastTime = levelClock;

    if (targetTotal == 1)
        targetTotal = 0;
    specialsPresent = targetTotal;
    // Every won attempt leaves its score, but not on the menu's background
    // level or in the test zone.
    scoreRecording = (zoneIndex != ZoneMenu && zoneIndex != ZoneTest) ? 1 : 0;

    if (LevelStartTraceHook)
        LevelStartTraceHook(levelId);
}

void CBlobiverse::EndLevel()
{
    for (int i = 1; i < moteCount && i < MaxMotes; ++i)
        if (motes[i].computerControlled && motes[i].brain)
            motes[i].brain->ClearPlan();

    if (particleManager)
        particleManager->DeleteAll();
    // Nothing may keep pointing at the systems just deleted.
    collisionEffects = nullptr;
    fireMassEffects = nullptr;
    for (CBlob& mote : motes)
        mote.particleSystems.clear();

    PlayerStats::Save(GetPlayerStats());
}

void CBlobiverse::SetUpLevel()
{
    const int zone = zoneIndex;
    const int level = currentLevel;
    const bool firstAttempt = attemptCount == 1;
    LevelTexts texts;

    // 1. Defaults.
    levelSeed = level;
    moteCount = -1;
    arenaScale = 3.0f;
    arenaKind = ArenaBox;
    songNumber = 1;
    goalFlags = GoalBiggest;
    targetTotal = 0;
    sequenceFinal = 0;
    openingZoom = -1.0f;
    zoomLimit = 80.0f;
    gravityConstant = 100.0f;
    forceExponent = 2.0f;
    massDimension = 2.0f;
    attractorMassDimension = 2.0f;
    warpFactor = 1.0f;
    warpMax = 5.0f;
    slowDivisor = 3.5f;
    playerStartRadius = 50.0f;
    startSpeedBound = 40.0f;
    autoFireInterval = 200;
    fireFractionMin = 0.005f;
    fireFractionMax = 0.1f;
    fireRelaxTime = 0.5f;
    ejectTowardMode = 0;
    fireAllowed = zoomAllowed = timeControlAllowed = 1;
    starDensity = 10.0f;
    specialAbsorbSound = 0;
    playerTrail = 0;
    inflowOn = 0;
    inflowAccumulator = 0.0f;
    lookAheadTime = 3.0f;
    clearanceFactor = 1.2f;
    ejectSpeedK1 = 2000.0f;
    ejectSpeedK2 = 200.0f;
    ejectRecoil = 5.0f;
    delete slowHint;
    slowHint = nullptr;
    slowHintTime = 120.0f;
    firstTierTwoFinalWin = zoneFinaleNotice = gameCompleted = 0;
    tip1 = CString();
    tip2 = CString();
    tipFlag = 0;
    goalCaption = CString();
    ClearWalls();
    levelContent = nullptr;

    // 2. Zone code; an index outside the table keeps the previous code.
    if (IsValidZone(zone) && ZoneTable[zone].code[0])
        zoneCode = ZoneTable[zone].code;

    // 3. Zone rules: the zone's own row, then the level's.
    bool passiveCircle = false;
    bool halfWidth = false;
    switch (zone)
    {
    case ZoneMenu:
        moteCount = 20;
        arenaScale = 4.0f;
        starDensity *= 2.0f;
        levelSeed = MenuLevelSeedHook ? MenuLevelSeedHook() : MillisecondsSinceFirstCall();
        break;
    case ZoneIntro:
        timeControlAllowed = 0;
        if (level == 1)
        {
            playerStartRadius = 300.0f;
            goalFlags = GoalCircleHold;
            moteCount = 1;
            if (firstAttempt)
                openingZoom = 0.9f;
            fireFractionMin = 0.01f;
            zoomAllowed = 0;
            fireAllowed = 0;
            ejectSpeedK2 *= 2.0f;
            texts.inputOffAfterOpening = true;
            tip1 = L"Tip_HeavyPropulsion";
        }
        else if (level == 2)
        {
            playerStartRadius = 300.0f;
            goalFlags = GoalTargets;
            moteCount = 4;
            ejectRecoil *= 2.0f;
            sequenceFinal = 1;
            ejectSpeedK2 *= 2.0f;
            texts.hudGoalKey = L"LevelGoal_AbsorbTheTargets";
            targetTotal = 3;
            fireFractionMin = 0.01f;
            zoomAllowed = 0;
        }
        break;
    case ZoneA1:
        texts.goalKey = L"LevelGoal_BecomeTheBiggest";
        songNumber = 3;
        arenaScale = 0.3f * std::sqrt(float(level + 1)) + 3.0f;
        timeControlAllowed = 0;
        startSpeedBound = (level == 1 ? 3.0f : 30.0f) / warpFactor;
        if (level == 2)
        {
            levelSeed = 3;
            sequenceFinal = 1;
        }
        break;
    case ZoneF1:
        songNumber = 2;
        arenaKind = ArenaCircle;
        goalFlags = GoalSpecials;
        specialAbsorbSound = 1;
        if (level == 1)
        {
            texts.goalKey = L"LevelGoal_BecomeTheBiggest";
            tip1 = L"Tip_EnableOrbitVis";
            arenaScale = 10.0f;
            levelSeed = 2;
            moteCount = 800;
            goalFlags = GoalBiggestNoAttractors;
            if (firstAttempt)
            {
                openingZoom = 0.2f;
                texts.inputOffAfterOpening = true;
            }
            gravityConstant = 70.0f;
            playerTrail = 1;
            passiveCircle = true;
        }
        else if (level == 2)
        {
            sequenceFinal = 1;
            tip1 = L"Tip_SlowDownTimeReturnToNormal";
            texts.secondTipKey = L"Tip_QuickManoeuvres";
            texts.goalKey = L"LevelGoal_AbsorbTheRepulsor";
            texts.illustration = MakeIllustration(kIllustrationMass, 0, true);
            forceExponent = 3.0f;
            gravityConstant = 40000.0f;
        }
        else if (level == 3)
        {
            texts.goalKey = L"LevelGoal_BecomeTheBiggest";
            sequenceFinal = 1;
            arenaScale = 10.0f;
            moteCount = 1000;
            goalFlags = GoalBiggestNoAttractors;
            gravityConstant = 120.0f;
            playerTrail = 1;
            passiveCircle = true;
        }
        break;
    case ZoneS1:
        songNumber = 7;
        arenaScale = 0.3f * std::sqrt(float(level)) + 3.0f;
        if (level == 1)
        {
            texts.goalKey = L"LevelGoal_AbsorbTheOvarium";
            texts.illustration = MakeIllustration(kIllustrationMass, 2, false);
            levelSeed += 2;
            goalFlags = GoalSpecials;
        }
        else if (level == 2)
        {
            texts.goalKey = L"LevelGoal_AbsorbTheBiophobe";
            tip2 = L"Tip_RememberTimeSlowdown";
            texts.illustration = MakeIllustration(kIllustrationMass, 1, false);
            goalFlags = GoalSpecials;
            slowHint = BuildSlowHint();
        }
        break;
    case ZoneTest:
        halfWidth = level == 3;
        break;
    default:
        break;
    }

    // Authored content of the levels the rules above leave open.
    levelContent = FindLevelContent(zone, level);
    const wchar_t* contentGoal = L"";
    if (const LevelContent* row = levelContent)
    {
        levelSeed = ContentSeed(*row, level);
        if (row->motes.lookAhead > 0.0f)
            lookAheadTime = row->motes.lookAhead;
        if (row->motes.clearance > 0.0f)
            clearanceFactor = row->motes.clearance;
    }
    if (const LevelContent* row = levelContent; row && !row->playerOnly)
    {
        arenaScale = ContentArenaScale(*row, level);
        arenaKind = row->arena.kind;
        passiveCircle = row->arena.absorbing && row->arena.kind == ArenaCircle;
        songNumber = row->goal.song;
        goalFlags = row->goal.goalFlags;
        sequenceFinal = row->goal.sequenceFinal;
        // The HUD always names the row's goal; an endless zone's opening
        // shows its numbered depth text first where there is one (step 5).
        contentGoal = row->goal.goalKey;
        texts.hudGoalKey = contentGoal;
        if (GetZoneInfo(zone).levelsToComplete >= 0)
            texts.goalKey = contentGoal;
        if (row->goal.tipKey[0])
            tip1 = row->goal.tipKey;
        if (level == row->firstLevel)
            texts.secondTipKey = row->goal.secondTipKey;
        if (firstAttempt && row->player.openingZoom > 0.0f)
        {
            openingZoom = row->player.openingZoom;
            texts.zoomAfterOpening = PlayerViewZoom(row->player.radius * playerStartRadius);
        }
        gravityConstant = row->forces.gravity;
        forceExponent = row->forces.exponent;
        inflowOn = row->motes.inflow;
        startSpeedBound = ContentSpeedBound(*row, level);
        // A goal of absorbing the living motes shows one of them.
        const ContentSpecials& lead = row->specials[0];
        if ((goalFlags & GoalSpecials) && lead.role == RoleBrain && !texts.illustration)
            texts.illustration = MakeIllustration(kIllustrationMass, lead.brainKind, false);
        for (int g = 0; g < 3; ++g)
        {
            const ContentSpecials& group = row->specials[g];
            if (group.role == RoleAttractor || group.role == RoleCarrier)
                specialAbsorbSound = 1;
            if (row->goal.countSpecials && group.role != RoleNone)
                targetTotal += ContentSpecialCount(*row, level, g);
        }
    }

    // 4. Arena.
    arenaBounds.maxX = 640.0f * arenaScale;
    if (halfWidth)
        arenaBounds.maxX *= 0.5f;
    arenaBounds.minX = -arenaBounds.maxX;
    arenaBounds.maxY = 480.0f * arenaScale;
    arenaBounds.minY = -arenaBounds.maxY;
    arenaArea = (arenaBounds.maxY - arenaBounds.minY) * (arenaBounds.maxX - arenaBounds.minX);
    starDepth = 0.2f * arenaScale;
    starSpread = 700.0f * starDepth;
    if (levelContent && !levelContent->playerOnly)
        moteCount = ContentMoteCount(*levelContent, level, arenaArea);

    // 5. Endless zones name their goal by the level number.
    if (firstAttempt && texts.goalKey[0] == 0 && GetZoneInfo(zone).levelsToComplete < 0 &&
        IsEndlessGoalLevel(level))
    {
        texts.infiniteGoalKey.Format(L"LevelGoal_Infinite%d", level);
        texts.goalKey = texts.infiniteGoalKey;
        texts.goalHold = 5.0f;
        texts.goalLineKey = contentGoal;
    }
    else if (texts.goalKey[0] == 0)
        texts.goalKey = contentGoal;

    // 6. Names.
    levelId = MakeLevelId(zoneCode, level);
    goalCaption = texts.hudGoalKey[0] ? texts.hudGoalKey : texts.goalKey;

    // 7. Walls.
    const ArenaBounds& b = arenaBounds;
    switch (arenaKind)
    {
    case ArenaBox:
        AddWall(new LineSegment(b.maxX, b.minY, b.maxX, b.maxY));
        AddWall(new LineSegment(b.maxX, b.maxY, b.minX, b.maxY));
        AddWall(new LineSegment(b.minX, b.maxY, b.minX, b.minY));
        AddWall(new LineSegment(b.minX, b.minY, b.maxX, b.minY));
        break;
    case ArenaCircle:
    {
        if (arenaBounds.maxY > arenaBounds.maxX)
            arenaBounds.maxY = arenaBounds.maxX;
        Circle* circle = new Circle(0.0f, 0.0f, arenaBounds.maxY);
        circle->passive = passiveCircle ? 1 : 0;
        AddWall(circle);
        break;
    }
    case ArenaNone:
        break;
    default:
        CLog::Error(L"unknown level geometry!");
        break;
    }

    // 8. Arena extent.
    arenaExtent = 0.0f;
    for (int k = 0; k < wallCount; ++k)
    {
        float extent = 0.0f;
        if (walls[k]->GetType() == 1)
        {
            const LineSegment* s = static_cast<const LineSegment*>(walls[k]);
            extent = std::fmax(std::sqrt(s->x1 * s->x1 + s->y1 * s->y1),
                               std::sqrt(s->x2 * s->x2 + s->y2 * s->y2));
        }
        else if (walls[k]->GetType() == 2)
            extent = static_cast<const Circle*>(walls[k])->radius;
        arenaExtent = std::fmax(arenaExtent, extent);
    }

    // 9. The test level with an absorbing wall.
    if (halfWidth && wallCount > 0)
        walls[0]->passive = 1;

    // 10. The player's mote as the level's defaults give it.
    CBlob& player = motes[0];
    player.Reset(0);
    player.SetRadius(playerStartRadius, massDimension);
    const float root = std::sqrt(player.mass);
    player.ejectSpeed = (root / (ejectSpeedK1 + root) + 1.0f) * ejectSpeedK2;
    startMass = player.mass;
    fireFraction = fireFractionMin;

    // 11. Texts.
    BuildLevelScript(*this, texts);
    if (texts.illustration)
        delete texts.illustration;  // not handed to an element

    if (zone == ZoneMenu)
        starSpread *= 1.75f;
    if (zone == ZoneIntro && level == 1)
    {
        goalCircle.cx = 0.3333f * arenaBounds.maxX;
        goalCircle.cy = 0.0f;
        goalCircle.radius = playerStartRadius;
    }
    if (zone == ZoneIntro && level <= 2)
        starSpread *= 2.0f;
}
