// Playability survey of the level content: every authored level (and the
// levels with fixed rules) stepped headless at 60 Hz, once with an idle
// player and once with a simple bot that flees heavier motes and steers
// toward lighter ones. One table row per level: the goal caption the HUD
// shows and the goal text of the opening, the population seed, the arena
// scale and mote count, what the computer-controlled motes did, how long the
// idle player lived and how the bot fared; then the bot's wins by zone.
//
//   level_survey [--seconds S] [--bot-seconds S] [--jobs N] [--loc FILE] [LEVEL-ID ...]
//
// The idle player is watched for --seconds (60) of world time, the bot for
// --bot-seconds (the same unless given). The bot's shots depend on the fire
// fraction, which relaxes on the wall clock, so its results vary a little
// from run to run; the idle runs repeat exactly.
//
// A tool for the content's authors: nothing runs it at build or test time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/CString.h"
#include "core/File.h"
#include "core/Localisation.h"
#include "progress/PlayerStats.h"
#include "world/LevelContent.h"
#include "world/World.h"

namespace {

struct LevelRef
{
    int zone;
    int level;
};

std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? char(*text) : '?';
    return out;
}

std::string LevelName(const LevelRef& ref)
{
    return Narrow(GetZoneInfo(ref.zone).code) + "-" + std::to_string(ref.level);
}

// `loc KEY "text"` lines of the language file into the table.
int LoadLanguage(const std::string& path, std::map<std::wstring, std::string>& goalKeys)
{
    std::ifstream in(path);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
    {
        if (line.compare(0, 4, "loc ") != 0)
            continue;
        const size_t keyEnd = line.find(' ', 4);
        const size_t open = line.find('"', keyEnd);
        const size_t close = line.rfind('"');
        if (keyEnd == std::string::npos || open == std::string::npos || close <= open)
            continue;
        const std::string key = line.substr(4, keyEnd - 4);
        const std::string text = line.substr(open + 1, close - open - 1);
        const CString wkey = CString::FromUTF8(key.c_str());
        Localization::SetString(wkey.c_str(), CString::FromUTF8(text.c_str()).c_str());
        if (key.compare(0, 10, "LevelGoal_") == 0)
            goalKeys[Localization::GetString(wkey.c_str())] = key;
        ++count;
    }
    return count;
}

std::vector<LevelRef> DefaultLevels()
{
    std::vector<LevelRef> list = {{ZoneIntro, 1}, {ZoneIntro, 2}, {ZoneA1, 1}, {ZoneA1, 2},
                                  {ZoneF1, 1},    {ZoneF1, 2},    {ZoneF1, 3}, {ZoneS1, 1},
                                  {ZoneS1, 2}};
    int count = 0;
    const LevelContent* rows = LevelContentRows(count);
    for (int k = 0; k < count; ++k)
    {
        const LevelContent& row = rows[k];
        if (row.lastLevel)
        {
            for (int n = row.firstLevel; n <= row.lastLevel; ++n)
                list.push_back({row.zone, n});
        }
        else if (GetZoneInfo(row.zone).levelsToComplete < 0)
        {
            for (int n : {1, 2, 5, 10, 20, 50})
                if (n >= row.firstLevel)
                    list.push_back({row.zone, n});
        }
        else
        {
            list.push_back({row.zone, row.firstLevel});
            list.push_back({row.zone, row.firstLevel + 2});
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const LevelRef& a, const LevelRef& b) { return a.zone < b.zone; });
    return list;
}

bool ParseLevel(const char* text, LevelRef& ref)
{
    const char* dash = std::strrchr(text, '-');
    if (!dash)
        return false;
    const std::string code(text, dash);
    for (int z = 1; z < kZoneCount; ++z)
        if (Narrow(GetZoneInfo(z).code) == code)
        {
            ref.zone = z;
            ref.level = std::atoi(dash + 1);
            return ref.level >= 1 && ref.level <= kMaxLevelNumber;
        }
    return false;
}

// What one brain did over a run.
struct BrainRecord
{
    int kind = 0;
    float lastThink = 0.0f;
    float lastMass = 0.0f;
    bool hunted = false;  // thrust toward a chosen prey
    bool fled = false;    // thrust away from a threat
};

struct BrainWatch
{
    std::map<const CBlobBrain*, BrainRecord> brains;

    void Look(const CBlobiverse& w)
    {
        for (int i = 1; i < w.moteCount; ++i)
        {
            const CBlob& m = w.motes[i];
            if (!m.computerControlled || !m.brain)
                continue;
            auto found = brains.find(m.brain);
            if (found == brains.end())
            {
                BrainRecord& r = brains[m.brain];
                r.kind = m.brain->kind;
                r.lastThink = m.brain->nextThinkTime;
                r.lastMass = m.mass;
                continue;
            }
            BrainRecord& r = found->second;
            // A new plan that cost mass was a thrust: toward prey when the
            // plan names one, else a flight.
            if (m.brain->nextThinkTime != r.lastThink && m.mass < 0.9995f * r.lastMass)
            {
                if (m.brain->hasPrey)
                    r.hunted = true;
                else
                    r.fled = true;
            }
            r.lastThink = m.brain->nextThinkTime;
            r.lastMass = m.mass;
        }
    }

    std::string Summary() const
    {
        int present[5] = {}, hunted[5] = {}, fled[5] = {};
        for (const auto& entry : brains)
        {
            const int k = entry.second.kind;
            if (k < 1 || k > 4)
                continue;
            present[k]++;
            hunted[k] += entry.second.hunted;
            fled[k] += entry.second.fled;
        }
        std::string out;
        for (int k = 1; k <= 4; ++k)
            if (present[k])
            {
                char cell[48];
                std::snprintf(cell, sizeof cell, "%sk%d %d/%d/%d", out.empty() ? "" : " ", k,
                              present[k], hunted[k], fled[k]);
                out += cell;
            }
        return out.empty() ? "-" : out;
    }
};

void Begin(CBlobiverse& w, const LevelRef& ref)
{
    w.EndLevel();
    w.zoneIndex = ref.zone;
    w.ResetLevelState(ref.level);
    w.StartLevel(true);
}

// Seconds until the player's rim reaches an absorbing circular wall (1e30
// when there is none or the player moves inward).
float TimeToAbsorbingWall(const CBlobiverse& w)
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

// The bot: keep off an absorbing wall, flee the heavier mote that would
// touch the player soonest (suns from further off), else steer toward the
// most rewarding lighter mote within reach.
void BotFire(CBlobiverse& w, float& nextShot)
{
    if (w.levelClock < nextShot || !w.fireAllowed)
        return;
    const CBlob& p = w.motes[0];
    if (TimeToAbsorbingWall(w) < 4.0f)
    {
        // Fire outward: the recoil pushes the player back in.
        w.FireMass(2.0f * p.position[0], 2.0f * p.position[1]);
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
        if (d <= 0.0f)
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
        w.FireMass(m.position[0], m.position[1]);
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
    float dx = m.position[0] - p.position[0];
    float dy = m.position[1] - p.position[1];
    const float d = std::sqrt(dx * dx + dy * dy);
    const float speed = std::fmin(90.0f, 0.5f * d);
    const float wantX = dx / d * speed + m.velocity[0] - p.velocity[0];
    const float wantY = dy / d * speed + m.velocity[1] - p.velocity[1];
    if (wantX * wantX + wantY * wantY > 30.0f * 30.0f)
        w.FireMass(p.position[0] - wantX, p.position[1] - wantY);  // recoil along the want
    nextShot = w.levelClock + 0.3f;
}

struct RunResult
{
    float survived = 0.0f;  // simulated seconds alive (the whole run when not killed)
    bool died = false;
    bool won = false;
    float massRatio = 1.0f;  // the player's mass at the end / at the start
    const char* cause = "";  // what killed the player
};

// Steps one attempt from its start as the game would (the overlay's driving,
// texts that wait pressed on through) for `seconds` of world time. Brains
// are watched for at least `watchSeconds`, also after the player's death.
RunResult Run(CBlobiverse& w, const LevelRef& ref, bool bot, float seconds, float watchSeconds,
              BrainWatch* watch)
{
    Begin(w, ref);
    const float startMass = w.motes[0].mass;
    const float dt = 1.0f / 60.0f;
    bool inputLive = false;
    float lastPress = -1.0f;
    float nextShot = 0.0f;
    RunResult result;
    for (int frame = 0; frame < int(60.0f * (seconds + 60.0f)); ++frame)
    {
        w.Step(dt, inputLive);
        const ScriptDrive drive = DriveWorldFromScript(w, 0.01f, 10.0f);
        inputLive = drive.hasElement ? drive.inputLive : true;
        ScriptElement* e = w.script->GetCurrentElement();
        if (e && e->waitForPlayer && e->time >= e->fadeInTime && w.levelClock - lastPress > 0.5f)
        {
            w.script->Advance();
            lastPress = w.levelClock;
        }
        if (watch)
            watch->Look(w);
        if (bot && inputLive && !w.playerFrozen)
            BotFire(w, nextShot);
        if (w.playerDead && !result.died)
        {
            result.died = true;
            result.survived = gameClock;
            static const char* const causes[4] = {" by a mote", " by a sun", " by a brain",
                                                  " by the wall"};
            for (int c = 0; c < 4 && w.levelStats; ++c)
                if (w.levelStats->deaths[c] > 0)
                    result.cause = causes[c];
        }
        if (w.levelOver)
        {
            result.won = true;
            break;
        }
        if (result.died && gameClock >= watchSeconds)
            break;
        if (gameClock >= seconds)
            break;
    }
    if (!result.died)
        result.survived = gameClock;
    result.massRatio = result.died ? 0.0f : w.motes[0].mass / startMass;
    return result;
}

struct SurveyRow
{
    std::string text;
    bool idleDied = false;
    float idleSurvived = 0.0f;
    bool botWon = false;
    bool botDied = false;
    float botRatio = 0.0f;
};

SurveyRow Surveyed(CBlobiverse& w, const LevelRef& ref, float seconds, float botSeconds,
                   const std::map<std::wstring, std::string>& goalKeys)
{
    Begin(w, ref);
    const std::string caption = w.goalCaption.IsEmpty() ? "(none)" : Narrow(w.goalCaption.c_str());
    std::string opening = "(none)";
    for (ScriptElement* e : w.script->elements)
        for (ScriptLine* line : e->lines)
        {
            auto found = goalKeys.find(line->text.c_str());
            if (found != goalKeys.end())
                opening = opening == "(none)" ? found->second : opening + " + " + found->second;
        }
    const int seed = w.levelSeed;
    const int count = w.moteCount;
    const float scale = w.arenaScale;
    const unsigned goal = w.goalFlags;
    const bool trail = w.playerTrail != 0;

    BrainWatch watch;
    const RunResult idle = Run(w, ref, false, seconds, 20.0f, &watch);
    const RunResult bot = Run(w, ref, true, botSeconds, 0.0f, nullptr);

    char idleCell[48], botCell[48];
    if (idle.won)
        std::snprintf(idleCell, sizeof idleCell, "won %.1f", idle.survived);
    else if (idle.died)
        std::snprintf(idleCell, sizeof idleCell, "died %.1f%s", idle.survived, idle.cause);
    else
        std::snprintf(idleCell, sizeof idleCell, "alive %.0f", idle.survived);
    if (bot.won)
        std::snprintf(botCell, sizeof botCell, "WON %.1f", bot.survived);
    else if (bot.died)
        std::snprintf(botCell, sizeof botCell, "died %.1f%s", bot.survived, bot.cause);
    else
        std::snprintf(botCell, sizeof botCell, "alive x%.2f", bot.massRatio);

    char row[512];
    std::snprintf(row, sizeof row, "| %s | %s | %s | 0x%02x | %d | %.2f | %d | %s | %s | %s | %s |",
                  LevelName(ref).c_str(), caption.c_str(), opening.c_str(), goal, seed, scale,
                  count, trail ? "trail" : "", watch.Summary().c_str(), idleCell, botCell);
    SurveyRow out;
    out.text = row;
    out.idleDied = idle.died;
    out.idleSurvived = idle.survived;
    out.botWon = bot.won;
    out.botDied = bot.died;
    out.botRatio = bot.massRatio;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    float seconds = 60.0f;
    float botSeconds = -1.0f;
    int jobs = 1;
    std::string locPath = "data/Vexal-en.loc";
    std::vector<LevelRef> levels;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = float(std::atof(argv[++i]));
        else if (arg == "--bot-seconds" && i + 1 < argc)
            botSeconds = float(std::atof(argv[++i]));
        else if (arg == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--loc" && i + 1 < argc)
            locPath = argv[++i];
        else
        {
            LevelRef ref;
            if (!ParseLevel(argv[i], ref))
            {
                std::fprintf(stderr, "level_survey: not a level id: %s\n", argv[i]);
                return 2;
            }
            levels.push_back(ref);
        }
    }
    if (levels.empty())
        levels = DefaultLevels();
    if (botSeconds <= 0.0f)
        botSeconds = seconds;

    std::map<std::wstring, std::string> goalKeys;
    if (LoadLanguage(locPath, goalKeys) == 0)
        std::fprintf(stderr, "level_survey: no texts in %s (--loc FILE): captions show as keys\n",
                     locPath.c_str());

    // Level ends save the statistics: into a scratch folder.
    char pattern[] = "/tmp/vexal_survey_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        return 1;
    const std::string folder = dir;
    std::system(("mkdir -p '" + folder + "/Stats/Backup'").c_str());
    GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder + "/").c_str()));

    // Each job surveys every jobs-th level and hands its rows back through a pipe.
    std::vector<SurveyRow> rows(levels.size());
    std::vector<std::pair<pid_t, int>> children;
    for (int job = 0; job < jobs; ++job)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            // A folder of its own: the jobs save their statistics at once.
            const std::string own = folder + "/job" + std::to_string(job);
            std::system(("mkdir -p '" + own + "/Stats/Backup'").c_str());
            GetAppEnvironment().SetUserFolder(CString::FromUTF8((own + "/").c_str()));
            FILE* out = fdopen(fds[1], "w");
            CBlobiverse& w = TheBlobiverse;
            w.eventHook = nullptr;
            for (size_t k = size_t(job); k < levels.size(); k += size_t(jobs))
            {
                const SurveyRow row = Surveyed(w, levels[k], seconds, botSeconds, goalKeys);
                std::fprintf(out, "%zu %d %.2f %d %d %.3f\t%s\n", k, int(row.idleDied),
                             row.idleSurvived, int(row.botWon), int(row.botDied), row.botRatio,
                             row.text.c_str());
                std::fflush(out);
            }
            w.EndLevel();
            std::fclose(out);
            _exit(0);
        }
        close(fds[1]);
        children.push_back({pid, fds[0]});
    }
    for (auto& child : children)
    {
        FILE* in = fdopen(child.second, "r");
        char line[1024];
        while (std::fgets(line, sizeof line, in))
        {
            char* tab = std::strchr(line, '\t');
            if (!tab)
                continue;
            size_t k = 0;
            int died = 0, won = 0, botDied = 0;
            float survived = 0.0f, ratio = 0.0f;
            if (std::sscanf(line, "%zu %d %f %d %d %f", &k, &died, &survived, &won, &botDied,
                            &ratio) != 6 ||
                k >= rows.size())
                continue;
            tab[std::strcspn(tab, "\n")] = 0;
            rows[k].text = tab + 1;
            rows[k].idleDied = died != 0;
            rows[k].idleSurvived = survived;
            rows[k].botWon = won != 0;
            rows[k].botDied = botDied != 0;
            rows[k].botRatio = ratio;
        }
        std::fclose(in);
        waitpid(child.first, nullptr, 0);
    }
    std::system(("rm -rf '" + folder + "'").c_str());

    std::printf("Survey: %zu levels, 60 Hz, %.0f s of world time for the idle player, %.0f s for "
                "the bot.\n",
                levels.size(), seconds, botSeconds);
    std::printf("Brains: kind present/hunted/fled. Idle: the idle player's fate and time. "
                "Bot: WON at t, died at t, or alive with its mass ratio.\n\n");
    std::printf("| level | HUD caption | opening goal | goal | seed | scale | motes | trail | brains "
                "| idle | bot |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    struct Tally
    {
        int levels = 0, won = 0, grew = 0, died = 0;
    };
    std::map<int, Tally> winsByZone;
    float shortest = 1e30f;
    std::string shortestLevel;
    for (size_t k = 0; k < levels.size(); ++k)
    {
        std::printf("%s\n", rows[k].text.c_str());
        auto& tally = winsByZone[levels[k].zone];
        tally.levels++;
        tally.won += rows[k].botWon;
        tally.grew += !rows[k].botWon && !rows[k].botDied && rows[k].botRatio > 1.0f;
        tally.died += rows[k].botDied;
        if (rows[k].idleDied && rows[k].idleSurvived < shortest)
        {
            shortest = rows[k].idleSurvived;
            shortestLevel = LevelName(levels[k]);
        }
    }
    std::printf("\nBot by zone (levels: won, grew, died):\n");
    Tally all;
    for (const auto& entry : winsByZone)
    {
        const Tally& t = entry.second;
        std::printf("  %-4s %d: %d won, %d grew, %d died\n",
                    Narrow(GetZoneInfo(entry.first).code).c_str(), t.levels, t.won, t.grew, t.died);
        all.levels += t.levels;
        all.won += t.won;
        all.grew += t.grew;
        all.died += t.died;
    }
    std::printf("  all  %d: %d won, %d grew, %d died\n", all.levels, all.won, all.grew, all.died);
    if (shortestLevel.empty())
        std::printf("Idle player: never killed.\n");
    else
        std::printf("Idle player: shortest life %.1f s (%s).\n", shortest, shortestLevel.c_str());
    return 0;
}
