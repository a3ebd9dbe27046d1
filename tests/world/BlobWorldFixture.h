// Test fixture: the one world object emptied and set up by hand (no level
// set-up), with a recording event hook. The player's death and wins save the
// statistics, so every suite gets a per-user folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CString.h"
#include "core/File.h"
#include "core/Random.h"
#include "particles/Effects.h"
#include "world/World.h"

// Gives the world tests a known starting state and the means to build small scenes by hand. The
// tests share one global world, so ResetWorld runs both before and after each fixture test and
// puts back the fields, globals and random seed that the scenes depend on. It also installs
// RecordEvent as the world's hook; raised events then collect in one shared list, which
// CountEvents searches by type until the next reset empties it. Scenes are built from motes, walls
// and particle systems, and ListIsConsistent checks the x-sorted list afterwards.
struct RaisedEvent {
    int type;
    float gain;
    float pitch;
};

inline std::vector<RaisedEvent>& RaisedEvents()
{
    // A static inside an inline function is one object for the whole program, so the hook and
    // tests in different source files see the same list.
    static std::vector<RaisedEvent> events;
    return events;
}

inline void RecordEvent(int32_t type, float gain, float pitch) { RaisedEvents().push_back({type, gain, pitch}); }

inline int CountEvents(WorldEvent type)
{
    int n = 0;
    for (const RaisedEvent& e : RaisedEvents())
        if (e.type == (int)type) ++n;
    return n;
}

class BlobWorldTest : public ::testing::Test {
public:
    CBlobiverse& w = TheBlobiverse;

    static std::string& UserFolder()
    {
        static std::string folder;
        return folder;
    }

    static void SetUpTestSuite()
    {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vexal_world_XXXXXX";
        const char* dir = mkdtemp(pattern);
        UserFolder() = dir ? dir : "";
        if (dir) {
            std::filesystem::create_directories(UserFolder() + "/Stats/Backup");
            GetAppEnvironment().SetUserFolder(CString::FromUTF8((UserFolder() + "/").c_str()));
        }
    }

    static void TearDownTestSuite()
    {
        // With an error_code, remove_all reports a failed deletion through ec instead of throwing
        // out of the suite's teardown.
        std::error_code ec;
        if (!UserFolder().empty()) std::filesystem::remove_all(UserFolder(), ec);
    }

    void SetUp() override { ResetWorld(); }
    void TearDown() override { ResetWorld(); }

    static void ResetWorld()
    {
        CBlobiverse& w = TheBlobiverse;
        // Covers the whole array and not just the first moteCount slots, so that nothing left
        // beyond the count reaches a later test.
        for (CBlob& m : w.motes) m.Reset(-1);
        sortedHead = sortedTail = nullptr;
        w.moteCount = 0;
        w.ClearWalls();
        // The two effect pointers cleared next refer to systems held by the manager (see
        // AddSparks), so they must not be kept once it is emptied.
        w.particleManager->DeleteAll();
        w.collisionEffects = nullptr;
        w.fireMassEffects = nullptr;
        w.eventHook = RecordEvent;
        RaisedEvents().clear();
        w.zoneIndex = 1;
        w.currentLevel = 1;
        w.zoneStats = nullptr;
        w.levelStats = nullptr;
        w.goalFlags = 0;
        w.levelOver = w.playerFrozen = w.playerDead = w.playerIsBiggest = w.hopeless = 0;
        w.wonByMajority = w.sequenceFinal = w.variantWinCounted = 0;
        w.goalHoldTime = w.hopelessTime = 0.0f;
        w.levelClock = 0.0f;
        w.scorePair = ScorePair();
        w.scoreRecording = 0;
        w.warp = w.warpTarget = w.warpFactor = w.runSpeed = 1.0f;
        w.gravityConstant = 100.0f;
        w.forceExponent = 2.0f;
        w.massDimension = w.attractorMassDimension = 2.0f;
        w.fireFraction = w.fireFractionMin = 0.005f;
        w.fireFractionMax = 0.1f;
        w.ejectTowardMode = 0;
        w.inflowOn = 0;
        w.inflowAccumulator = 0.0f;
        w.specialAbsorbSound = 0;
        w.playerConsumedLevel = w.playerConsumedStep = 0.0f;
        w.playerStartRadius = 50.0f;
        w.playerStartMass = 3.14159f * 50.0f * 50.0f;
        w.startMass = w.playerStartMass;
        w.slowHint = nullptr;
        w.slowedDown = 0;
        for (int k = 0; k < CBlobiverse::MaxTracked; ++k) w.trackedMotes[k] = 0;
        w.trackedCount = 0;
        if (w.script) w.script->Clear();
        arenaKind = ArenaNone;
        arenaBounds = ArenaBounds{-10000.0f, 10000.0f, -10000.0f, 10000.0f};
        gameClock = 0.0f;
        // With these two constants the ejection speed is (sqrt(m) / (sqrt(m) + 2000) + 1) x 200. A
        // mote of radius 50 has mass 7854 and so ejects at about 208.5.
        ejectSpeedK1 = 2000.0f;
        ejectSpeedK2 = 200.0f;
        ejectRecoil = 5.0f;
        // A fixed seed makes each test draw the same random sequence, whichever tests ran before
        // it.
        SRand(1);
    }

    // Appends an ordinary mote; returns its slot.
    int AddMote(float x, float y, float radius, float vx = 0.0f, float vy = 0.0f)
    {
        const int n = w.moteCount;
        CBlob& m = w.motes[n];
        m.Reset(n);
        m.SetRadius(radius, 2.0f);
        m.position[0] = x;
        m.position[1] = y;
        m.velocity[0] = vx;
        m.velocity[1] = vy;
        // The list place is chosen by x, so the position must be set before this call. A mote with
        // an equal x goes behind those already there.
        w.InsertSorted(&m);
        w.moteCount += 1;
        return n;
    }

    // The edges run counter-clockwise (right side up, top leftwards, left side down, floor
    // rightwards) because a line's normal points to its left. Reversing one edge would turn its
    // normal out of the box.
    void BoxArena(float half)
    {
        arenaKind = ArenaBox;
        arenaBounds = ArenaBounds{-half, half, -half, half};
        w.AddWall(new LineSegment(half, -half, half, half));
        w.AddWall(new LineSegment(half, half, -half, half));
        w.AddWall(new LineSegment(-half, half, -half, -half));
        w.AddWall(new LineSegment(-half, -half, half, -half));
    }

    void CircleArena(float radius)
    {
        arenaKind = ArenaCircle;
        arenaBounds = ArenaBounds{-radius, radius, -radius, radius};
        w.AddWall(new Circle(0.0f, 0.0f, radius));
    }

    // The manager holds the system and the world only points at it, so the returned pointer is
    // good until the next ResetWorld.
    CCollisionParticleSystem* AddSparks()
    {
        CCollisionParticleSystem* s = new CCollisionParticleSystem();
        w.particleManager->Add(s);
        w.collisionEffects = s;
        return s;
    }

    // The x-sorted list as slot indices, head to tail.
    std::vector<int> SortedSlots() const
    {
        std::vector<int> out;
        for (CBlob* m = sortedHead; m; m = m->next) out.push_back(m->index);
        return out;
    }

    // Walks the list once and checks the back links, ascending x (ties allowed), that each index
    // matches the mote's place in the array, and that the walk ends at sortedTail after exactly
    // moteCount motes. An empty world passes with both ends null.
    bool ListIsConsistent() const
    {
        int n = 0;
        CBlob* prev = nullptr;
        for (CBlob* m = sortedHead; m; m = m->next) {
            if (m->prev != prev) return false;
            if (prev && prev->position[0] > m->position[0]) return false;
            if (m->index != (int)(m - w.motes) || m->index >= w.moteCount) return false;
            prev = m;
            ++n;
        }
        return prev == sortedTail && n == w.moteCount;
    }
};
