// Playability survey of the level content: every authored level (and the
// levels with fixed rules) played headless at 60 Hz by three players (see
// tools/bot/PlayerBot.h): the idle player, a simple bot that flees heavier
// motes and steers toward lighter ones, and a planning bot that plays each
// candidate burst of shots ahead on a copy of the world. One table row per
// level: whether a player must win it to move on, the goal caption the HUD
// shows and the goal text of the opening, the population seed, the arena
// scale and mote count, what the computer-controlled motes did, and how each
// player fared. For the levels a player must win (1 to levelsToComplete of
// each zone) the row checks that the planning bot wins within its time, not
// in under 20 s, and that the idle player does not win; a summary lists the
// levels that fail, and the planning bot's median win time per zone.
//
//   level_survey [--seconds S] [--bot-seconds S] [--jobs N] [--loc FILE]
//                [--no-simple] [--plan-every S] [--horizon S] [--look-step S]
//                [LEVEL-ID ...]
//
// --bot-seconds: world time the bots play (60); --seconds: the idle
// player's (the bots' unless given). --no-simple leaves the simple bot out,
// --plan-every, --horizon and --look-step set the planning bot's wall-clock
// seconds between plans (0.5), world seconds of look-ahead (2.5) and the
// frame length of the look-ahead (1/20 s). Level ids such
// as A2-3 pick levels; without any, the default set (every level a player
// must win, some later ones, the endless zones at a few depths).
//
// Every run gives the same table: the game's wall clock follows the frames
// played. The table alone goes to standard output; the world's log lines go
// to standard error. VEXAL_BOT_TRACE=1 in the environment writes each plan
// of the planning bot to standard error.
//
// A tool for the content's authors: nothing runs it at build or test time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "tools/bot/PlayerBot.h"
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
    // Every level a player must win to move on.
    for (int z = 1; z < kZoneCount; ++z)
        for (int n = 1; n <= GetZoneInfo(z).levelsToComplete; ++n)
            list.push_back({z, n});
    std::stable_sort(list.begin(), list.end(), [](const LevelRef& a, const LevelRef& b) {
        return a.zone != b.zone ? a.zone < b.zone : a.level < b.level;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const LevelRef& a, const LevelRef& b) {
                               return a.zone == b.zone && a.level == b.level;
                           }),
               list.end());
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

struct SurveyRow
{
    std::string text;
    bool progression = false;
    PlayerBot::Outcome idle, simple, planner;
};

std::string Cell(const PlayerBot::Outcome& o, bool ran, bool bot)
{
    if (!ran)
        return "-";
    static const char* const causes[4] = {" by a mote", " by a sun", " by a brain", " by the wall"};
    char cell[64];
    if (o.won)
        std::snprintf(cell, sizeof cell, "%s %.1f", bot ? "WON" : "won", o.time);
    else if (o.died)
        std::snprintf(cell, sizeof cell, "died %.1f%s", o.time,
                      o.deathCause >= 0 ? causes[o.deathCause] : "");
    else if (o.hopeless)
        std::snprintf(cell, sizeof cell, "hopeless %.1f x%.2f", o.time, o.massRatio);
    else if (bot)
        std::snprintf(cell, sizeof cell, "alive x%.2f", o.massRatio);
    else
        std::snprintf(cell, sizeof cell, "alive %.0f", o.time);
    std::string text = cell;
    if (o.attempts > 1)
        text += " (" + std::to_string(o.attempts) + " tries)";
    return text;
}

// A level a player must win to move on: levels 1 to levelsToComplete.
bool IsProgression(const LevelRef& ref)
{
    const int n = GetZoneInfo(ref.zone).levelsToComplete;
    return ref.zone != ZoneMenu && n > 0 && ref.level <= n;
}

constexpr float kQuickestWin = 20.0f;  // a level that falls sooner is no level

// The survey's criteria for a level a player must win: won by the planning
// bot in time, not by the idle player, and not at once. Empty when met.
std::string Failures(const SurveyRow& row, bool simpleRan)
{
    std::string out;
    auto add = [&](const char* what) { out += out.empty() ? what : std::string(", ") + what; };
    if (!row.planner.won)
        add("bot did not win");
    else if (row.planner.time < kQuickestWin)
        add("bot won in under 20 s");
    if (row.idle.won)
        add("idle player won");
    if (simpleRan && row.simple.won && row.simple.time < kQuickestWin)
        add("simple bot won in under 20 s");
    return out;
}

struct Settings
{
    float idleSeconds = 60.0f;
    float botSeconds = 60.0f;
    bool simple = true;
    PlayerBot::PlanSettings plan;
};

SurveyRow Surveyed(CBlobiverse& w, const LevelRef& ref, const Settings& settings,
                   const std::map<std::wstring, std::string>& goalKeys)
{
    PlayerBot::BeginLevel(w, ref.zone, ref.level);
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

    SurveyRow out;
    out.progression = IsProgression(ref);
    BrainWatch watch;
    out.idle = PlayerBot::Play(w, ref.zone, ref.level, PlayerBot::Player::Idle, settings.idleSeconds,
                               20.0f, [&watch](const CBlobiverse& world) { watch.Look(world); });
    if (settings.simple)
        out.simple = PlayerBot::Play(w, ref.zone, ref.level, PlayerBot::Player::Simple,
                                     settings.botSeconds);
    out.planner = PlayerBot::Play(w, ref.zone, ref.level, PlayerBot::Player::Planner,
                                  settings.botSeconds, 0.0f, {}, settings.plan);

    std::string check = "";
    if (out.progression)
    {
        const std::string failed = Failures(out, settings.simple);
        check = failed.empty() ? "ok" : "FAIL: " + failed;
    }
    char row[768];
    std::snprintf(row, sizeof row,
                  "| %s | %s | %s | %s | 0x%02x | %d | %.2f | %d | %s | %s | %s | %s | %s | %s |",
                  LevelName(ref).c_str(), out.progression ? "yes" : "", caption.c_str(),
                  opening.c_str(), goal, seed, scale, count, trail ? "trail" : "",
                  watch.Summary().c_str(), Cell(out.idle, true, false).c_str(),
                  Cell(out.simple, settings.simple, true).c_str(),
                  Cell(out.planner, true, true).c_str(), check.c_str());
    out.text = row;
    return out;
}

// One row's outcomes on a line of the jobs' pipe.
void WriteOutcome(FILE* out, const PlayerBot::Outcome& o)
{
    std::fprintf(out, " %d %d %d %.3f %.4f %d %d", int(o.won), int(o.died), int(o.hopeless), o.time,
                 o.massRatio, o.deathCause, o.attempts);
}

bool ReadOutcome(const char*& text, PlayerBot::Outcome& o)
{
    int won = 0, died = 0, hopeless = 0, used = 0;
    if (std::sscanf(text, " %d %d %d %f %f %d %d%n", &won, &died, &hopeless, &o.time, &o.massRatio,
                    &o.deathCause, &o.attempts, &used) != 7)
        return false;
    o.won = won != 0;
    o.died = died != 0;
    o.hopeless = hopeless != 0;
    text += used;
    return true;
}

float Median(std::vector<float> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
}

void Usage()
{
    std::fprintf(stderr,
                 "usage: level_survey [--seconds S] [--bot-seconds S] [--jobs N] [--loc FILE]\n"
                 "                    [--no-simple] [--plan-every S] [--horizon S] [--look-step S]\n"
                 "                    [LEVEL-ID ...]\n");
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    float seconds = -1.0f;
    float botSeconds = -1.0f;
    int jobs = 1;
    std::string locPath = "data/Vexal-en.loc";
    std::vector<LevelRef> levels;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool value = i + 1 < argc;
        if (arg == "--seconds" && value)
            seconds = float(std::atof(argv[++i]));
        else if (arg == "--bot-seconds" && value)
            botSeconds = float(std::atof(argv[++i]));
        else if (arg == "--jobs" && value)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--loc" && value)
            locPath = argv[++i];
        else if (arg == "--no-simple")
            settings.simple = false;
        else if (arg == "--plan-every" && value)
            settings.plan.replanSeconds = std::max(0.05f, float(std::atof(argv[++i])));
        else if (arg == "--look-step" && value)
            settings.plan.lookStep = std::max(0.005f, float(std::atof(argv[++i])));
        else if (arg == "--horizon" && value)
            settings.plan.horizon = std::max(0.1f, float(std::atof(argv[++i])));
        else if (arg == "--help" || arg == "-h")
        {
            Usage();
            return 0;
        }
        else
        {
            LevelRef ref;
            if (!ParseLevel(argv[i], ref))
            {
                std::fprintf(stderr, "level_survey: not a level id: %s\n", argv[i]);
                Usage();
                return 2;
            }
            levels.push_back(ref);
        }
    }
    if (levels.empty())
        levels = DefaultLevels();
    // Without its own time the idle player is watched as long as the bots.
    if (seconds <= 0.0f && botSeconds <= 0.0f)
        seconds = botSeconds = 60.0f;
    else if (seconds <= 0.0f)
        seconds = botSeconds;
    else if (botSeconds <= 0.0f)
        botSeconds = seconds;
    settings.idleSeconds = seconds;
    settings.botSeconds = botSeconds;

    // The world's diagnostics go to the log, never into the table: the log
    // is written to standard error here.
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

    const auto started = std::chrono::steady_clock::now();
    // Each job surveys every jobs-th level and hands its rows back through a pipe.
    std::vector<SurveyRow> rows(levels.size());
    std::vector<std::pair<pid_t, int>> children;
    std::fflush(stdout);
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
                const SurveyRow row = Surveyed(w, levels[k], settings, goalKeys);
                std::fprintf(out, "%zu", k);
                WriteOutcome(out, row.idle);
                WriteOutcome(out, row.simple);
                WriteOutcome(out, row.planner);
                std::fprintf(out, "\t%s\n", row.text.c_str());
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
        char line[2048];
        while (std::fgets(line, sizeof line, in))
        {
            char* tab = std::strchr(line, '\t');
            if (!tab)
                continue;
            size_t k = 0;
            int used = 0;
            if (std::sscanf(line, "%zu%n", &k, &used) != 1 || k >= rows.size())
                continue;
            const char* text = line + used;
            SurveyRow row;
            if (!ReadOutcome(text, row.idle) || !ReadOutcome(text, row.simple) ||
                !ReadOutcome(text, row.planner))
                continue;
            tab[std::strcspn(tab, "\n")] = 0;
            row.text = tab + 1;
            row.progression = IsProgression(levels[k]);
            rows[k] = row;
        }
        std::fclose(in);
        waitpid(child.first, nullptr, 0);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("Survey: %zu levels, 60 Hz, %.0f s of world time for the idle player, %.0f s for "
                "the bots.\n",
                levels.size(), seconds, botSeconds);
    std::printf("Brains: kind present/hunted/fled. Idle: the idle player's fate and time. Simple "
                "bot (flees and steers) and planning bot: WON at t, died at t, hopeless at t (the "
                "level judged lost for 10 s), or alive with its mass ratio. The planning bot starts "
                "a lost attempt again while its time lasts: its t counts every try. Check, for the levels a player must win: won by the planning bot, "
                "not in under 20 s, not by the idle player.\n\n");
    std::printf("| level | prog | HUD caption | opening goal | goal | seed | scale | motes | trail "
                "| brains | idle | simple bot | planning bot | check |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    struct Tally
    {
        int levels = 0, won = 0, grew = 0, died = 0, simpleWon = 0;
        std::vector<float> winTimes;
    };
    std::map<int, Tally> byZone;
    float shortest = 1e30f;
    std::string shortestLevel;
    std::vector<std::string> failing;
    int progression = 0;
    for (size_t k = 0; k < levels.size(); ++k)
    {
        const SurveyRow& row = rows[k];
        std::printf("%s\n", row.text.c_str());
        auto& tally = byZone[levels[k].zone];
        tally.levels++;
        tally.won += row.planner.won;
        tally.simpleWon += row.simple.won;
        tally.grew += !row.planner.won && !row.planner.died && row.planner.massRatio > 1.0f;
        tally.died += row.planner.died;
        if (row.planner.won)
            tally.winTimes.push_back(row.planner.time);
        if (row.idle.died && row.idle.time < shortest)
        {
            shortest = row.idle.time;
            shortestLevel = LevelName(levels[k]);
        }
        if (row.progression)
        {
            progression++;
            const std::string failed = Failures(row, settings.simple);
            if (!failed.empty())
                failing.push_back(LevelName(levels[k]) + ": " + failed);
        }
    }
    std::printf("\nPlanning bot by zone (levels: won, grew, died; median win time; simple bot's "
                "wins):\n");
    Tally all;
    for (const auto& entry : byZone)
    {
        const Tally& t = entry.second;
        char median[32] = "-";
        if (!t.winTimes.empty())
            std::snprintf(median, sizeof median, "%.1f s", Median(t.winTimes));
        std::printf("  %-4s %d: %d won, %d grew, %d died; median win %s; simple %d won\n",
                    Narrow(GetZoneInfo(entry.first).code).c_str(), t.levels, t.won, t.grew, t.died,
                    median, t.simpleWon);
        all.levels += t.levels;
        all.won += t.won;
        all.grew += t.grew;
        all.died += t.died;
        all.simpleWon += t.simpleWon;
        all.winTimes.insert(all.winTimes.end(), t.winTimes.begin(), t.winTimes.end());
    }
    char median[32] = "-";
    if (!all.winTimes.empty())
        std::snprintf(median, sizeof median, "%.1f s", Median(all.winTimes));
    std::printf("  all  %d: %d won, %d grew, %d died; median win %s; simple %d won\n", all.levels,
                all.won, all.grew, all.died, median, all.simpleWon);
    if (shortestLevel.empty())
        std::printf("Idle player: never killed.\n");
    else
        std::printf("Idle player: shortest life %.1f s (%s).\n", shortest, shortestLevel.c_str());
    std::printf("\nLevels a player must win: %d in the table, %zu failing the criteria%s\n",
                progression, failing.size(), failing.empty() ? "." : ":");
    for (const std::string& f : failing)
        std::printf("  %s\n", f.c_str());
    std::printf("\nSurvey time: %.0f s with %d jobs.\n", took, jobs);
    return 0;
}
