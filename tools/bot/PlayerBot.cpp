// The survey's players: see PlayerBot.h.
#include "tools/bot/PlayerBot.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Clock.h"
#include "progress/PlayerStats.h"
#include "world/World.h"

namespace PlayerBot {
namespace {

// The game's wall clock while an attempt is played: milliseconds of frames.
uint32_t frameTicks = 0;
uint32_t FrameTicks() { return frameTicks; }

// Where every attempt's clock starts, so that no attempt depends on the
// ones played before it.
constexpr uint32_t kClockStart = 1000000u;

// The player's side of one attempt: what the overlay handed on, the clock,
// the last Space press.
struct Session
{
    double ms = kClockStart;
    bool inputLive = false;
    float lastPress = -1.0f;
    int shots = 0;
};

// One frame as the game plays it: the step, then the script overlay's
// driving, then the player's answers to the texts.
void Frame(CBlobiverse& w, Session& s, float dt)
{
    w.Step(dt, s.inputLive);
    s.ms += 1000.0 * dt;
    frameTicks = uint32_t(s.ms);
    const ScriptDrive drive = DriveWorldFromScript(w, 0.01f, 10.0f);
    s.inputLive = drive.hasElement ? drive.inputLive : true;
    const bool controls = drive.hasElement ? drive.controlsAllowed : true;
    ScriptElement* e = w.script ? w.script->GetCurrentElement() : nullptr;
    if (!e)
        return;
    // Space once the text has faded in, as a reader would, at most twice a second.
    if (e->waitForPlayer && e->time >= e->fadeInTime && w.levelClock - s.lastPress > 0.5f)
    {
        w.script->Advance();
        s.lastPress = w.levelClock;
    }
    // The tutorial's zoom-out prompt: the player zooms out.
    if (e->repeatUntilZoomOut && s.inputLive && controls && w.zoomAllowed)
        e->zoomedOut = 1;
}

// Whether the game would fire now: held down, the button auto-fires at its
// interval; where the level allows no auto-fire (the first tutorial level)
// each click fires, and the bot clicks no faster than that interval.
bool CanFire(const CBlobiverse& w, const Session& s)
{
    return s.inputLive && !w.playerFrozen && !w.playerDead && w.runSpeed > 0.0f &&
           frameTicks > w.nextAutoFireTick;
}

void Fire(CBlobiverse& w, Session& s, float x, float y)
{
    w.FireMass(x, y);
    w.nextAutoFireTick = frameTicks + uint32_t(w.autoFireInterval);
    s.shots += 1;
}

// --- The simple bot -------------------------------------------------------------

// Seconds until the player's rim reaches an absorbing circular wall (1e30
// when there is none or the player moves inward).
float TimeToAbsorbingCircle(const CBlobiverse& w)
{
    const CBlob& p = w.motes[0];
    for (int k = 0; k < w.wallCount; ++k)
    {
        if (w.walls[k]->GetType() != 2 || !w.walls[k]->passive)
            continue;
        const float d = std::hypot(p.position[0], p.position[1]);
        const float gap = static_cast<const Circle*>(w.walls[k])->radius - d - p.radius;
        const float outward =
            d > 0.0f ? (p.velocity[0] * p.position[0] + p.velocity[1] * p.position[1]) / d : 0.0f;
        if (gap < p.radius)
            return 0.0f;
        return outward > 0.0f ? gap / outward : 1e30f;
    }
    return 1e30f;
}

// Keeps off an absorbing wall, flees the heavier mote that would touch the
// player soonest (suns from further off), else steers toward the most
// rewarding lighter mote within reach.
void SimpleAct(CBlobiverse& w, Session& s, float& nextShot)
{
    if (w.levelClock < nextShot || !CanFire(w, s))
        return;
    const CBlob& p = w.motes[0];
    if (TimeToAbsorbingCircle(w) < 4.0f)
    {
        Fire(w, s, 2.0f * p.position[0], 2.0f * p.position[1]);  // the recoil pushes inward
        nextShot = w.levelClock + 0.2f;
        return;
    }
    int threat = -1;
    float soonest = 2.5f;
    int prey = -1;
    float best = 0.0f;
    for (int j = 1; j < w.moteCount; ++j)
    {
        const CBlob& m = w.motes[j];
        const float dx = m.position[0] - p.position[0];
        const float dy = m.position[1] - p.position[1];
        const float d = std::sqrt(dx * dx + dy * dy);
        if (!(d > 0.0f))
            continue;
        const float gap = d - p.radius - m.radius;
        if (m.mass >= 0.9f * p.mass || m.antimatter)
        {
            const float closing = -((m.velocity[0] - p.velocity[0]) * dx +
                                    (m.velocity[1] - p.velocity[1]) * dy) / d;
            float t = gap <= 0.5f * p.radius ? 0.0f : closing > 0.0f ? gap / closing : 1e30f;
            if (m.attractor || m.carrier)
                t *= 0.4f;  // they pull: answer them earlier
            if (t < soonest)
            {
                soonest = t;
                threat = j;
            }
        }
        else if (m.mass < 0.8f * p.mass && gap < 12.0f * p.radius)
        {
            const float score = m.mass / (std::fmax(gap, 1.0f) + 2.0f * p.radius);
            if (score > best)
            {
                best = score;
                prey = j;
            }
        }
    }
    if (threat >= 0)
    {
        const CBlob& m = w.motes[threat];
        Fire(w, s, m.position[0], m.position[1]);
        nextShot = w.levelClock + 0.15f;
        return;
    }
    if (prey < 0)
    {
        nextShot = w.levelClock + 0.3f;
        return;
    }
    // Steering waits for the fire fraction to fall back to its minimum, so
    // the bot does not spend its mass in bursts.
    if (w.fireFraction > 1.01f * w.fireFractionMin)
        return;
    const CBlob& m = w.motes[prey];
    const float dx = m.position[0] - p.position[0];
    const float dy = m.position[1] - p.position[1];
    const float d = std::sqrt(dx * dx + dy * dy);
    const float speed = std::fmin(90.0f, 0.5f * d);
    const float wantX = dx / d * speed + m.velocity[0] - p.velocity[0];
    const float wantY = dy / d * speed + m.velocity[1] - p.velocity[1];
    if (wantX * wantX + wantY * wantY > 30.0f * 30.0f)
        Fire(w, s, p.position[0] - wantX, p.position[1] - wantY);  // recoil along the want
    nextShot = w.levelClock + 0.3f;
}

// --- The planning bot -------------------------------------------------------------

// A plan: fire toward the player's position plus (dx, dy) at every chance
// for burst seconds of the wall clock, at most `shots` times, or hold fire.
struct Plan
{
    bool fire = false;
    float dx = 0.0f, dy = 0.0f;
    int shots = 1;  // at most this many within the burst
};

// Seconds until a straight-line contact of the player with mote m, or a
// negative value when their courses do not meet. Fills the closest gap.
float ContactTime(const CBlob& p, const CBlob& m, float reach, float& closestGap)
{
    const float dx = m.position[0] - p.position[0];
    const float dy = m.position[1] - p.position[1];
    const float vx = m.velocity[0] - p.velocity[0];
    const float vy = m.velocity[1] - p.velocity[1];
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float vv = vx * vx + vy * vy;
    float tca = vv > 0.0f ? -(dx * vx + dy * vy) / vv : 0.0f;
    if (tca < 0.0f)
        tca = 0.0f;
    const float cx = dx + vx * tca, cy = dy + vy * tca;
    const float dmin = std::sqrt(cx * cx + cy * cy);
    closestGap = dmin - reach;
    if (dist <= reach)
        return 0.0f;
    if (dmin >= reach || !(vv > 0.0f))
        return -1.0f;
    return tca - std::sqrt(reach * reach - dmin * dmin) / std::sqrt(vv);
}

// Seconds until the player's rim reaches an absorbing wall on its course.
float TimeToAbsorbingWall(const CBlobiverse& w)
{
    const CBlob& p = w.motes[0];
    float soonest = 1e30f;
    for (int k = 0; k < w.wallCount; ++k)
    {
        const ILevelGeom* wall = w.walls[k];
        if (!wall || !wall->passive)
            continue;
        float gap = 1e30f, closing = 0.0f;
        if (wall->GetType() == 2)
        {
            const Circle* c = static_cast<const Circle*>(wall);
            const float ux = p.position[0] - c->cx, uy = p.position[1] - c->cy;
            const float d = std::sqrt(ux * ux + uy * uy);
            gap = c->radius - d - p.radius;
            closing = d > 0.0f ? (p.velocity[0] * ux + p.velocity[1] * uy) / d : 0.0f;
        }
        else if (wall->GetType() == 1)
        {
            const LineSegment* l = static_cast<const LineSegment*>(wall);
            gap = l->SignedDistance(p.position[0], p.position[1]) - p.radius;
            closing = -(p.velocity[1] * l->dx - p.velocity[0] * l->dy);
        }
        const float t = gap <= 0.0f ? 0.0f : closing > 0.0f ? gap / closing : 1e30f;
        if (t < soonest)
            soonest = t;
    }
    return soonest;
}

bool IsSpecial(const CBlob& m)
{
    return m.attractor || m.repulsor || m.carrier || m.computerControlled;
}

// How good the world looks for the player after a look-ahead: the mass it
// kept and gained, the lighter motes on its course (worth their mass, more
// the sooner), the heavier ones on it (a death, more the sooner), and the
// level's goal.
// Weight of the lighter motes beyond reach: enough to lead the player to
// where food is, not so much that it chases it at any price.
constexpr float kFarFood = 10.0f;

double Judge(const CBlobiverse& w, float startMass)
{
    const CBlob& p = w.motes[0];
    const uint32_t g = w.goalFlags;
    double score = 100.0 * std::log(p.mass / startMass);
    const float rp = p.radius;
    const bool specialsGoal = (g & GoalSpecials) != 0;
    const bool targetsGoal = (g & GoalTargets) != 0;
    double gain = 0.0, danger = 0.0;
    // The scale on which a goal mote far off still draws the player.
    const float arenaReach = 0.3f * std::fmax(w.arenaExtent, 10.0f * rp);
    for (int j = 1; j < w.moteCount; ++j)
    {
        const CBlob& m = w.motes[j];
        if (!(m.mass > 0.0f))
            continue;
        const float reach = rp + m.radius;
        float closestGap = 0.0f;
        const float dx = m.position[0] - p.position[0];
        const float dy = m.position[1] - p.position[1];
        const float gap = std::sqrt(dx * dx + dy * dy) - reach;
        const bool heavier = m.mass >= p.mass;
        if (!heavier && !m.antimatter)
        {
            double worth = m.mass / p.mass;
            if ((specialsGoal && IsSpecial(m)) || (targetsGoal && m.goalTarget))
                worth = 3.0 + 5.0 * worth;
            const float t = ContactTime(p, m, 0.9f * reach, closestGap);
            if (t >= 0.0f)
                gain += 100.0 * worth * std::exp(-t / 6.0f);
            else
                gain += 10.0 * worth / (1.0 + std::fmax(gap, 0.0f) / (4.0f * rp));
            // Lighter motes further off draw the player toward where food is.
            gain += kFarFood * worth * std::exp(-std::fmax(gap, 0.0f) / arenaReach);
            // A goal mote within reach is hunted down: closer is better.
            if (worth >= 3.0)
                gain += 40.0 * worth / (1.0 + std::fmax(gap, 0.0f) / (3.0f * rp)) +
                        60.0 * worth * std::exp(-std::fmax(gap, 0.0f) / arenaReach);
            continue;
        }
        // What touching it costs: everything for a heavier mote, the mass
        // it annihilates for lighter antimatter.
        const double cost = heavier ? 1.0 : m.mass / p.mass;
        const float t = ContactTime(p, m, 1.15f * reach, closestGap);
        if (t >= 0.0f)
            danger += 400.0 * cost * std::exp(-t / 2.5f);
        if (gap < 3.0f * rp)
            danger += 60.0 * cost * (1.0f - std::fmax(gap, 0.0f) / (3.0f * rp));
        if (m.attractor || m.carrier)
            danger += 40.0 * cost / (1.0 + std::fmax(gap, 0.0f) / m.radius);
        if (m.computerControlled && heavier)
            danger += 60.0 / (1.0 + std::fmax(gap, 0.0f) / (4.0f * rp));
        if ((specialsGoal && IsSpecial(m)) || (targetsGoal && m.goalTarget))
            gain += 5.0 / (1.0 + std::fmax(gap, 0.0f) / (8.0f * rp));  // stay in touch with the goal
    }
    score += gain - danger;
    // The world's own judgement that the level can no longer be won.
    if (w.hopeless)
        score -= 300.0;
    const float tw = TimeToAbsorbingWall(w);
    if (tw < 8.0f)
        score -= 300.0 * std::exp(-tw / 2.0f);
    if (g & GoalCircleHold)
    {
        const float dx = p.position[0] - w.goalCircle.cx;
        const float dy = p.position[1] - w.goalCircle.cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        score += -100.0 * d / std::fmax(w.goalCircle.radius, 1.0f) + 300.0 * w.goalHoldTime;
        // Slow enough to stay inside once there.
        const float speed = std::hypot(p.velocity[0], p.velocity[1]);
        score -= 20.0 * speed / std::fmax(w.goalCircle.radius, 1.0f);
    }
    return score;
}

// Plays a plan on the world for the horizon and judges the result. Runs in
// the forked copy only.
double LookAhead(CBlobiverse& w, Session s, const Plan& plan, const PlanSettings& settings)
{
    // Particles move nothing: the copy does not animate them.
    w.particleManager = nullptr;
    const float startMass = w.motes[0].mass;
    const float start = gameClock;
    const double burstEnd = s.ms + 1000.0 * settings.burstSeconds;
    const int shotsBefore = s.shots;
    for (int k = 0; k < 2000; ++k)
    {
        if (plan.fire && s.ms < burstEnd && s.shots - shotsBefore < plan.shots && CanFire(w, s))
            Fire(w, s, w.motes[0].position[0] + plan.dx, w.motes[0].position[1] + plan.dy);
        Frame(w, s, settings.lookStep);
        if (w.levelOver && !w.playerDead)
            return 1e6 - 1000.0 * (gameClock - start);
        if (w.playerDead)
            return -1e6 + 1000.0 * (gameClock - start);
        if (gameClock - start >= settings.horizon)
            break;
    }
    return Judge(w, startMass);
}

// Judges a plan in a forked copy of the process; -1e9 when no copy could be made.
double JudgeInCopy(CBlobiverse& w, const Session& s, const Plan& plan, const PlanSettings& settings)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1e9;
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return -1e9;
    }
    if (pid == 0)
    {
        close(fds[0]);
        const double score = LookAhead(w, s, plan, settings);
        ssize_t ignored = write(fds[1], &score, sizeof score);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    double score = -1e9;
    size_t got = 0;
    char* out = reinterpret_cast<char*>(&score);
    while (got < sizeof score)
    {
        const ssize_t n = read(fds[0], out + got, sizeof score - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return got == sizeof score ? score : -1e9;
}

// The candidate plans: hold fire, one shot in each of the fixed directions,
// and aimed ones: the recoil toward the best lighter mote and toward the
// nearest lighter goal mote (one shot or a burst each), and a burst away
// from the nearest heavier mote.
std::vector<Plan> Candidates(const CBlobiverse& w, const PlanSettings& settings)
{
    std::vector<Plan> plans;
    plans.push_back(Plan());
    const CBlob& p = w.motes[0];
    const float reach = 4.0f * p.radius + 100.0f;
    // Attempts after the first turn the fan by a part of its step.
    const float turn = 0.5f * float(settings.variant % 2) + 0.25f * float((settings.variant / 2) % 2);
    for (int k = 0; k < settings.directions; ++k)
    {
        const float a = 6.2831853f * (float(k) + turn) / float(settings.directions);
        Plan plan;
        plan.fire = true;
        plan.dx = reach * std::cos(a);
        plan.dy = reach * std::sin(a);
        plans.push_back(plan);
    }
    int prey = -1, threat = -1, goal = -1;
    float bestPrey = 0.0f, nearestThreat = 1e30f, nearestGoal = 1e30f;
    const bool specialsGoal = (w.goalFlags & GoalSpecials) != 0;
    const bool targetsGoal = (w.goalFlags & GoalTargets) != 0;
    for (int j = 1; j < w.moteCount; ++j)
    {
        const CBlob& m = w.motes[j];
        if (!(m.mass > 0.0f))
            continue;
        const float dx = m.position[0] - p.position[0];
        const float dy = m.position[1] - p.position[1];
        const float gap = std::fmax(std::sqrt(dx * dx + dy * dy) - p.radius - m.radius, 1.0f);
        if (m.mass < p.mass && !m.antimatter &&
            ((specialsGoal && IsSpecial(m)) || (targetsGoal && m.goalTarget)) && gap < nearestGoal)
        {
            nearestGoal = gap;
            goal = j;
        }
        if (m.mass < p.mass && !m.antimatter)
        {
            const float value = m.mass / (gap + 2.0f * p.radius);
            if (value > bestPrey)
            {
                bestPrey = value;
                prey = j;
            }
        }
        else if (gap < nearestThreat)
        {
            nearestThreat = gap;
            threat = j;
        }
    }
    for (int aim : {prey, goal})
    {
        if (aim < 0 || (aim == goal && goal == prey))
            continue;
        // Shoot against the velocity the player wants relative to the prey.
        const CBlob& m = w.motes[aim];
        const float dx = m.position[0] - p.position[0];
        const float dy = m.position[1] - p.position[1];
        const float d = std::fmax(std::sqrt(dx * dx + dy * dy), 1.0f);
        const float speed = std::fmin(120.0f, 0.5f * d);
        const float wantX = dx / d * speed + m.velocity[0] - p.velocity[0];
        const float wantY = dy / d * speed + m.velocity[1] - p.velocity[1];
        if (wantX * wantX + wantY * wantY > 1.0f)
        {
            Plan plan;
            plan.fire = true;
            plan.dx = -wantX;
            plan.dy = -wantY;
            plans.push_back(plan);
            plan.shots = 3;
            plans.push_back(plan);
        }
    }
    if (threat >= 0)
    {
        const CBlob& m = w.motes[threat];
        Plan plan;
        plan.fire = true;
        plan.dx = m.position[0] - p.position[0];
        plan.dy = m.position[1] - p.position[1];
        plan.shots = 3;
        if (plan.dx * plan.dx + plan.dy * plan.dy > 1.0f)
            plans.push_back(plan);
    }
    return plans;
}

// One line on stderr a plan, for tuning content: the player against the
// heaviest ordinary mote, the sun and the carriers, which are the race a
// level is.
void Trace(const CBlobiverse& w, const Plan& plan, size_t chosen, double score)
{
    float heaviest = 0.0f, sun = 0.0f, carriers = 0.0f;
    for (int j = 1; j < w.moteCount; ++j)
    {
        const CBlob& m = w.motes[j];
        if (m.attractor)
            sun = std::fmax(sun, m.mass);
        else
            heaviest = std::fmax(heaviest, m.mass);
        if (m.carrier)
            carriers += m.mass;
    }
    const CBlob& p = w.motes[0];
    std::fprintf(stderr,
                 "t %.2f m %.0f top %.0f sun %.0f carriers %.0f total %.0f pos %.0f %.0f v %.1f %.1f "
                 "plan %zu (%.0f %.0f) score %.1f\n",
                 gameClock, p.mass, heaviest, sun, carriers, w.totalMass, p.position[0], p.position[1],
                 p.velocity[0], p.velocity[1], chosen, plan.dx, plan.dy, score);
}

struct Planner
{
    Plan plan;
    double planStart = -1e30;
    double burstEnd = -1e30;
    int shotsAtPlan = 0;
    int plans = 0;

    void Act(CBlobiverse& w, Session& s, const PlanSettings& settings)
    {
        if (!s.inputLive || w.playerFrozen || w.playerDead || w.runSpeed <= 0.0f)
            return;
        if (s.ms >= planStart + 1000.0 * settings.replanSeconds)
        {
            const std::vector<Plan> candidates = Candidates(w, settings);
            double best = -1e30;
            size_t chosen = 0;
            for (size_t k = 0; k < candidates.size(); ++k)
            {
                const double score = JudgeInCopy(w, s, candidates[k], settings);
                if (score > best)
                {
                    best = score;
                    chosen = k;
                }
            }
            plan = candidates[chosen];
            if (std::getenv("VEXAL_BOT_TRACE"))
                Trace(w, plan, chosen, best);
            planStart = s.ms;
            shotsAtPlan = s.shots;
            burstEnd = s.ms + 1000.0 * settings.burstSeconds;
            plans += 1;
        }
        if (plan.fire && s.ms < burstEnd && s.shots - shotsAtPlan < plan.shots && CanFire(w, s))
            Fire(w, s, w.motes[0].position[0] + plan.dx, w.motes[0].position[1] + plan.dy);
    }
};

}  // namespace

void BeginLevel(CBlobiverse& w, int zone, int level)
{
    Platform::SetTickCountSource(FrameTicks);
    frameTicks = kClockStart;
    w.EndLevel();
    w.zoneIndex = zone;
    w.lastFireTick = kClockStart - 10000u;
    w.ResetLevelState(level);
    w.StartLevel(true);
}

namespace {

Outcome PlayAttempt(CBlobiverse& w, int zone, int level, Player player, float seconds,
                    float watchSeconds, const FrameHook& hook, const PlanSettings& settings)
{
    BeginLevel(w, zone, level);
    const float startMass = w.motes[0].mass;
    uint32_t deathsBefore[4] = {0, 0, 0, 0};
    if (w.levelStats)
        for (int c = 0; c < 4; ++c)
            deathsBefore[c] = w.levelStats->deaths[c];
    const float dt = 1.0f / 60.0f;
    Session s;
    Planner planner;
    float nextShot = 0.0f;
    Outcome out;
    const int frames = int(60.0f * (seconds + 60.0f)) + 600;
    for (int frame = 0; frame < frames; ++frame)
    {
        if (player == Player::Simple)
            SimpleAct(w, s, nextShot);
        else if (player == Player::Planner)
            planner.Act(w, s, settings);
        Frame(w, s, dt);
        if (hook)
            hook(w);
        if (w.playerDead && !out.died)
        {
            out.died = true;
            out.time = gameClock;
            for (int c = 0; c < 4 && w.levelStats; ++c)
                if (w.levelStats->deaths[c] > deathsBefore[c])
                    out.deathCause = c;
        }
        if (w.levelOver && !w.playerDead)
        {
            out.won = true;
            out.time = gameClock;
            break;
        }
        if (out.died && gameClock >= watchSeconds)
            break;
        if (!out.died && w.hopeless && w.hopelessTime > 10.0f)
        {
            out.hopeless = true;
            break;
        }
        if (gameClock >= seconds)
            break;
    }
    if (!out.died && !out.won)
        out.time = gameClock;
    out.massRatio = out.died ? 0.0f : w.motes[0].mass / startMass;
    out.shots = s.shots;
    out.plans = planner.plans;
    return out;
}

}  // namespace

Outcome Play(CBlobiverse& w, int zone, int level, Player player, float seconds, float watchSeconds,
             const FrameHook& hook, const PlanSettings& settings)
{
    if (player != Player::Planner || !settings.retry)
        return PlayAttempt(w, zone, level, player, seconds, watchSeconds, hook, settings);
    // A lost attempt is started again, as a player does, until the time is
    // used up; each attempt plays a little differently.
    Outcome total;
    float used = 0.0f;
    PlanSettings attempt = settings;
    for (int k = 0;; ++k)
    {
        attempt.variant = settings.variant + k;
        const Outcome o = PlayAttempt(w, zone, level, player, seconds - used, 0.0f, hook, attempt);
        used += o.time;
        total.won = o.won;
        total.died = o.died;
        total.hopeless = o.hopeless;
        total.deathCause = o.deathCause;
        total.massRatio = o.massRatio;
        total.shots += o.shots;
        total.plans += o.plans;
        total.attempts = k + 1;
        total.time = used;
        if (o.won || !(o.died || o.hopeless) || seconds - used < 1.0f)
            return total;
    }
}

}  // namespace PlayerBot
