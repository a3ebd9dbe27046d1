// Population: the player's mote and motes 1..n-1 placed one after another
// under the spacing rules, reproducibly from the level's seed, then the
// particle systems that go with them.
#include <cmath>

#include "core/Log.h"
#include "core/Maths.h"
#include "core/Random.h"
#include "particles/Effects.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"
#include "world/LevelContent.h"
#include "world/LevelSetup.h"
#include "world/Zones.h"

namespace {

// Fills the mote array of a level and hangs the particle effects on it. PopulateLevel makes the
// player, then goes slot by slot: InitLevelBlob draws a candidate from the level's row or the
// zone's fixed rules, and FitsAmongPlaced accepts it or has it drawn again. Slot order matters,
// because later slots read the player's mass in slot 0 and, in orbital levels, the centre in slot
// 1, which may itself set the player's velocity. A seed gives the same level only while the number
// and order of the random draws stay the same.
const float kTwoPi = 6.28318f;

// Largest distance from the centre at which a mote may sit.
float ArenaRadius()
{
    // The circle is centred on the origin, so its upper bound equals its radius. In a box the
    // shorter half-extent is used, so that a ring of this size fits both ways.
    if (arenaKind == ArenaCircle)
        return arenaBounds.maxY;
    return std::fmin(arenaBounds.maxX, arenaBounds.maxY);
}

void PlacePolar(CBlob& mote, float distance, float angle)
{
    mote.position[0] = std::cos(angle) * distance;
    mote.position[1] = std::sin(angle) * distance;
}

void AtRest(CBlob& mote)
{
    mote.velocity[0] = mote.velocity[1] = 0.0f;
}

// The content group of a slot, or -1 for an ordinary mote.
int ContentGroup(const LevelContent& row, int level, int slot)
{
    // Slot 0 is the player, so the groups start at slot 1 and follow each other without gaps. With
    // counts 1, 2 and 0, slot 1 is group 0, slots 2 and 3 are group 1, and slot 4 is ordinary.
    int first = 1;
    for (int g = 0; g < 3; ++g)
    {
        int count = row.specials[g].role == RoleNone ? 0 : ContentSpecialCount(row, level, g);
        if (slot < first + count)
            return g;
        first += count;
    }
    return -1;
}

bool IsSpecial(const CBlob& mote)
{
    return mote.attractor || mote.carrier || mote.repulsor || mote.computerControlled;
}

// The spacing rules of population for slot i against the player and the
// slots placed before it.
bool FitsAmongPlaced(int i)
{
    const CBlobiverse& w = TheBlobiverse;
    const CBlob& mote = w.motes[i];
    const CBlob& player = w.motes[0];
    const float r = mote.radius;
    const float x = mote.position[0];
    const float y = mote.position[1];
    if (x + r > arenaBounds.maxX || x - r < arenaBounds.minX || y + r > arenaBounds.maxY ||
        y - r < arenaBounds.minY)
        return false;

    if (w.zoneIndex != ZoneMenu)
    {
        // The clearance is measured between centres and scales with both radii, so a big mote must
        // start further away than a small one.
        const float c = (player.radius + r) * w.clearanceFactor;
        const float dx = x - player.position[0];
        const float dy = y - player.position[1];
        if (dx * dx + dy * dy < c * c)
            return false;
        // A time of zero or less means the two are not getting closer, and the test above is
        // enough. Otherwise the closest approach counts only within the look-ahead: with t = 8 and
        // a look-ahead of 5, the distance after 5 is tested.
        const float t = TimeOfClosestApproach(player, mote);
        float ox, oy;
        if (t > 0.0f && DistanceAtTime(player, mote, std::fmin(t, w.lookAheadTime), ox, oy) < c)
            return false;
    }

    // The loop ends at the first slot that is not an attractor, so the wider clearance covers only
    // an unbroken run of attractors from slot 1, nine at most. Attractors placed after another
    // kind of mote get the plain overlap test below.
    for (int j = 1; j < i && j <= 9 && w.motes[j].attractor; ++j)
    {
        const float c = (w.motes[j].radius + r) * w.clearanceFactor;
        const float dx = x - w.motes[j].position[0];
        const float dy = y - w.motes[j].position[1];
        if (dx * dx + dy * dy < c * c)
            return false;
    }
    for (int j = 1; j < i; ++j)
    {
        const float dx = x - w.motes[j].position[0];
        const float dy = y - w.motes[j].position[1];
        const float sum = w.motes[j].radius + r;
        if (dx * dx + dy * dy < sum * sum)
            return false;
    }
    return true;
}

} // namespace

// Gives the mote the speed of a circular orbit under an inverse-square pull, counter-clockwise,
// times the factor, and adds the centre's own velocity. With gm = 400 and a distance of 100 the
// speed is 2, so a mote at (100, 0) from a resting centre moves at (0, 2). The position must be
// final before the call.
void PlaceInOrbit(CBlob& mote, const CBlob& centre, float gm, float factor)
{
    float dx = mote.position[0] - centre.position[0];
    float dy = mote.position[1] - centre.position[1];
    float distance = std::sqrt(dx * dx + dy * dy);
    // At the centre itself there is no direction to circle in and the division would fail, so the
    // velocity stays as it was.
    if (distance <= 0.0f)
        return;
    float speed = std::sqrt(gm / distance) * factor;
    mote.velocity[0] = -dy / distance * speed + centre.velocity[0];
    mote.velocity[1] = dx / distance * speed + centre.velocity[1];
}

float RandomArenaX()
{
    // Both bounds can be drawn and the mote's radius is not considered. A mote that would stick
    // out is turned down later by FitsAmongPlaced.
    return arenaBounds.minX + float(Rand()) / 32767.0f * (arenaBounds.maxX - arenaBounds.minX);
}

float RandomArenaY()
{
    return arenaBounds.minY + float(Rand()) / 32767.0f * (arenaBounds.maxY - arenaBounds.minY);
}

// Builds one slot from scratch, and runs again for each redraw of that slot. Slot 0 must be done
// before the others, and slot 1 before any mote that circles it.
void CBlobiverse::InitLevelBlob(int slot)
{
    CBlob& mote = motes[slot];
    mote.Reset(slot);
    const int zone = zoneIndex;
    const int level = currentLevel;
    const LevelContent* row = levelContent;
    CBlob& player = motes[0];

    if (slot == 0)
    {
        mote.computerControlled = 0;
        // The player the defaults made, unless a rule below changes it.
        mote.SetRadius(playerStartRadius, massDimension);
        // The first matching rule wins, so the scripted levels keep their sizes even if a row
        // exists. A row marked playerOnly still takes effect here, since only the branch for the
        // other motes checks that flag.
        if (zone == ZoneMenu)
            mote.SetMass(500.0f * startMass, massDimension);
        else if (zone == ZoneIntro && level == 1)
        {
            mote.SetRadius(0.7f * playerStartRadius, massDimension);
            mote.position[0] = 0.3333f * arenaBounds.minX;
        }
        else if (zone == ZoneIntro && level == 2)
            mote.SetRadius(0.75f * playerStartRadius, massDimension);
        else if (zone == ZoneA1 && (level == 1 || level == 2))
            mote.SetRadius((level == 1 ? 0.5f : 0.63f) * playerStartRadius, massDimension);
        else if (zone == ZoneF1 && level >= 1 && level <= 3)
        {
            const float share[3] = {0.5f, 0.6f, 0.4f};
            mote.SetRadius(share[level - 1] * playerStartRadius, massDimension);
            // In F1-2 the repulsor sits next to the other levels' start
            // point, so there the player starts at the centre.
            if (level != 2)
            {
                mote.position[0] = 0.15f * arenaBounds.maxX;
                mote.position[1] = 0.15f * arenaBounds.maxY;
            }
        }
        else if (zone == ZoneS1 && !row)
            mote.SetRadius(0.6f * playerStartRadius, massDimension);
        else if (row)
        {
            mote.SetRadius(row->player.radius * playerStartRadius, massDimension);
            // Circling a sun at the centre, well clear of it: a sun that
            // grows pulls the player's orbit in.
            if (row->specials[0].role != RoleNone && row->specials[0].place == PlaceCentre)
            {
                // 0.7071 is the cosine of 45 degrees, which puts the player on the diagonal at 0.4
                // of the arena radius: for a radius of 1000 the offset is about 283 on each axis
                // and the distance 400.
                const float offset = 0.4f * ArenaRadius() * 0.7071f;
                mote.position[0] = offset;
                mote.position[1] = offset;
            }
        }

        // A negative value means that no opening zoom was chosen. The replacement depends on the
        // radius, so this has to follow the size rules above.
        if (openingZoom < 0.0f)
            openingZoom = PlayerViewZoom(mote.radius);
        if (zone == ZoneF2 && level == 2)
            openingZoom *= 0.25f;
        playerStartMass = mote.mass;
        return;
    }

    // These draws are made for every slot after the player, and the rules below overwrite what
    // they need to. What they leave alone, such as the velocity of an ambient mote in a box, comes
    // from here.
    mote.position[0] = RandomArenaX();
    mote.position[1] = RandomArenaY();
    mote.velocity[0] = RandomRange(-startSpeedBound, startSpeedBound);
    mote.velocity[1] = RandomRange(-startSpeedBound, startSpeedBound);
    const float playerMass = player.mass;
    const CBlob& centre = motes[1];

    if (row && !row->playerOnly)
    {
        const int group = ContentGroup(*row, level, slot);
        const float radius = ArenaRadius();
        if (group >= 0)
        {
            const ContentSpecials& s = row->specials[group];
            switch (s.role)
            {
            case RoleAttractor:
                mote.attractor = 1;
                mote.position[2] = RandomRange(0.0f, 360.0f);
                mote.SetMass(s.mass * startMass, attractorMassDimension);
                break;
            case RoleCarrier:
                mote.carrier = 1;
                mote.SetMass(s.mass * startMass, attractorMassDimension);
                break;
            case RoleRepulsor:
                mote.repulsor = 1;
                mote.SetMass(s.mass * playerMass, massDimension);
                break;
            case RoleBrain:
                mote.computerControlled = 1;
                mote.brain = new CBlobBrain(s.brainKind);
                mote.SetMass(s.mass * playerMass, massDimension);
                break;
            default:
                break;
            }
            // The place is chosen after the mass, because the circle case needs the mote's radius.
            // In a box, PlaceAnywhere keeps the position drawn at the top.
            if (s.place == PlaceCentre)
            {
                mote.position[0] = mote.position[1] = 0.0f;
                AtRest(mote);
            }
            else if (s.place == PlaceRing)
                PlacePolar(mote, s.ring * radius, RandomRange(0.0f, kTwoPi));
            else if (arenaKind == ArenaCircle)
            {
                // With exponent 1 the chance grows with the distance, as the area of a thin ring
                // does, so motes spread evenly over the disc. A uniform distance would crowd them
                // around the centre.
                const float distance = RandomPowerLaw(0.0f, radius - mote.radius, 1.0f);
                PlacePolar(mote, distance, RandomRange(0.0f, kTwoPi));
            }
            mote.immobile = s.immobile;
            if (s.immobile)
                AtRest(mote);
            if (s.orbit && slot > 1 && centre.attractor)
                PlaceInOrbit(mote, centre, gravityConstant * centre.mass, 1.0f);
            // The player was placed before its sun existed, so its orbit can only be set now.
            // FitsAmongPlaced then judges later motes against this velocity.
            if (slot == 1 && mote.attractor && s.place == PlaceCentre && row->motes.orbit)
                PlaceInOrbit(player, mote, gravityConstant * mote.mass, 1.0f);
            return;
        }

        mote.SetMass(RandomPowerLaw(row->motes.massLow * playerMass,
                                    ContentMassHigh(*row, level) * startMass, -1.0f),
                     massDimension);
        // The random number is drawn only when the row has antimatter, so the other rows'
        // sequences are not shifted by this test.
        if (row->motes.antimatter > 0.0f && RandomUnit() < row->motes.antimatter)
            mote.antimatter = 1;
        if (row->motes.orbit && centre.attractor)
        {
            float distance = RandomRange(1.5f * centre.radius, 0.9f * radius);
            const float angle = RandomRange(0.0f, kTwoPi);
            // A heavier mote on the player's own orbit would catch it up
            // sooner or later: keep it off that lane.
            if (row->motes.lookAhead > 0.0f && mote.mass > 0.5f * player.mass)
            {
                // With radii of 20 and 15 the lane is 87.5 wide on each side. If the player
                // circles at 400, a draw of 380 moves in to 312.5 and one of 430 moves out to
                // 487.5. A mote pushed past the bounds this way is drawn again by the caller.
                const float lane = 2.5f * (player.radius + mote.radius);
                const float own = std::hypot(player.position[0] - centre.position[0],
                                             player.position[1] - centre.position[1]);
                if (std::fabs(distance - own) < lane)
                    distance = distance < own ? own - lane : own + lane;
            }
            PlacePolar(mote, distance, angle);
            PlaceInOrbit(mote, centre, gravityConstant * centre.mass, 1.0f);
        }
        else if (arenaKind == ArenaCircle)
        {
            const float distance = RandomPowerLaw(0.0f, radius - mote.radius, 1.0f);
            PlacePolar(mote, distance, RandomRange(0.0f, kTwoPi));
        }
        return;
    }

    const auto ambientMass = [&]() {
        // Exponent -1 makes the mass log-uniform: each factor of ten is equally likely, so small
        // motes far outnumber large ones.
        mote.SetMass(RandomPowerLaw(0.01f * playerMass, startMass, -1.0f), massDimension);
    };

    switch (zone)
    {
    case ZoneMenu:
    {
        mote.goalTarget = 1;
        mote.position[2] = RandomRange(0.0f, 360.0f);
        mote.SetMass(RandomRange(10.0f, 140.0f) * startMass, massDimension);
        // Compared with the squared speed, this demands at least about 0.17 of the bound: for a
        // bound of 10 the limit is 3, a speed of 1.73. A bound of zero gives a limit of zero, and
        // the loop ends at once.
        const float least = 0.03f * startSpeedBound * startSpeedBound;
        while (mote.velocity[0] * mote.velocity[0] + mote.velocity[1] * mote.velocity[1] < least)
        {
            mote.velocity[0] = RandomRange(-startSpeedBound, startSpeedBound);
            mote.velocity[1] = RandomRange(-startSpeedBound, startSpeedBound);
        }
        break;
    }
    case ZoneIntro:
        if (level == 2 && slot <= 3)
        {
            mote.goalTarget = 1;
            mote.position[2] = RandomRange(0.0f, 360.0f);
            mote.SetRadius(0.7f * player.radius, massDimension);
            AtRest(mote);
            const float x[3] = {0.4242f * arenaBounds.minX, 0.0f, 0.4242f * arenaBounds.maxX};
            const float y[3] = {0.3f * arenaBounds.minY, 0.6f * arenaBounds.maxY,
                                0.3f * arenaBounds.minY};
            // Relative to the player, the outer two are lighter and the middle one is heavier.
            const float share[3] = {0.5f, 1.3f, 0.5f};
            mote.position[0] = x[slot - 1];
            mote.position[1] = y[slot - 1];
            mote.SetMass(share[slot - 1] * playerMass, massDimension);
        }
        break;
    case ZoneA1:
        ambientMass();
        break;
    case ZoneF1:
        if (level == 2)
        {
            if (slot == 1)
            {
                mote.repulsor = 1;
                mote.SetMass(1.01f * playerMass, massDimension);
                mote.position[0] = mote.position[1] = 250.0f;
            }
            else
            {
                ambientMass();
                const float distance = RandomPowerLaw(0.0f, arenaBounds.maxY - mote.radius, 1.0f);
                PlacePolar(mote, distance, RandomRange(0.0f, kTwoPi));
            }
        }
        else if (level == 1 || level == 3)
        {
            if (slot == 1)
            {
                mote.attractor = 1;
                mote.immobile = 1;
                mote.position[2] = RandomRange(0.0f, 360.0f);
                mote.position[0] = mote.position[1] = 0.0f;
                AtRest(mote);
                mote.SetMass(100.0f * startMass, attractorMassDimension);
                PlaceInOrbit(player, mote, gravityConstant * mote.mass, 1.0f);
            }
            else
            {
                // Motes may start right at the attractor's radius in level 1, but keep half a
                // radius more away in level 3.
                const float k = level == 1 ? 1.0f : 1.5f;
                const float distance = RandomRange(k * centre.radius, 0.9f * arenaBounds.maxY);
                PlacePolar(mote, distance, RandomRange(0.0f, kTwoPi));
                ambientMass();
                PlaceInOrbit(mote, centre, gravityConstant * centre.mass, 1.0f);
            }
        }
        break;
    case ZoneS1:
        if (slot == 1 && (level == 1 || level == 2))
        {
            mote.computerControlled = 1;
            mote.brain = new CBlobBrain(level == 1 ? 2 : 1);
            mote.SetMass(1.4f * playerMass, massDimension);
            mote.position[0] = mote.position[1] = level == 1 ? 250.0f : 100.0f;
        }
        else if (level == 1)
            ambientMass();
        else if (level == 2)
            mote.SetMass(RandomPowerLaw(0.001f * playerMass, startMass, -1.0f), massDimension);
        break;
    default:
        break;
    }
}

void CBlobiverse::PopulateLevel()
{
    for (int32_t& entry : trackedMotes)
        entry = 0;
    // Entry 0 stands for the player's slot, so the special motes are listed from entry 1.
    trackedCount = 1;

    InitLevelBlob(0);
    CBlob& player = motes[0];
    totalMass = player.mass;
    sortedHead = sortedTail = &player;

    for (int i = 1; i < moteCount; ++i)
    {
        CBlob& mote = motes[i];
        // The fit is tested before the limit, so the last permitted draw can still pass. If it
        // does not, it is kept despite the spacing rules, which lets a crowded arena finish with
        // its full mote count.
        for (int draws = 1;; ++draws)
        {
            InitLevelBlob(i);
            if (FitsAmongPlaced(i))
                break;
            if (draws == kPopulationDrawLimit)
            {
                CLog::Warning(L"no room for mote %d after %d draws, keeping the last", i, draws);
                break;
            }
        }

        // Sorting, the mass total and tracking wait until the draw is final, as a redraw would
        // change the mass already counted.
        InsertSorted(&mote);
        totalMass += mote.mass;
        // Once the list is full, further special motes still exist in the level but are not
        // tracked.
        if (trackedCount < MaxTracked && IsSpecial(mote))
            trackedMotes[trackedCount++] = i;
    }

    if (!particleManager)
        return;

    // A separate pass, so that effects are built only for motes that were kept and not for
    // rejected draws.
    for (int i = 1; i < moteCount; ++i)
    {
        CBlob& mote = motes[i];
        if (!mote.computerControlled || !mote.brain)
            continue;
        CPhysicsParticleSystem* system = nullptr;
        // Kind 3 has no case here, so such a mote gets no particle system.
        switch (mote.brain->kind)
        {
        case 2:
            system = new CVolvoxParticleSystem(&mote);
            break;
        case 4:
        {
            const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            system = new CNoiseParticleSystem(&mote, white, 0.9f, 0.0f);
            system->spriteEntry = static_cast<ParticleTextureEntry*>(noiseSpriteEntries[1]);
            system->WarmUp();
            break;
        }
        case 1:
            system = new CAtomicParticleSystem(&mote);
            system->WarmUp();
            break;
        default:
            break;
        }
        if (system)
        {
            particleManager->Add(system);
            mote.particleSystems.push_back(system);
        }
    }

    // The menu stops here, without collision effects, trail or glow for the player's mote.
    if (zoneIndex == ZoneMenu)
        return;
    collisionEffects = new CCollisionParticleSystem();
    fireMassEffects = new CFireMassParticleSystem();
    particleManager->Add(collisionEffects);
    particleManager->Add(fireMassEffects);
    if (playerTrail)
    {
        CBlobTrailParticleSystem* trail = new CBlobTrailParticleSystem(&player);
        particleManager->Add(trail);
        player.particleSystems.push_back(trail);
    }
    const float glow[4] = {1.0f, 1.0f, 1.0f, 0.7f};
    CNoiseParticleSystem* noise = new CNoiseParticleSystem(&player, glow, 0.96f, 0.8f);
    noise->spriteEntry = static_cast<ParticleTextureEntry*>(noiseSpriteEntries[0]);
    noise->WarmUp();
    particleManager->Add(noise);
    player.particleSystems.push_back(noise);
}
