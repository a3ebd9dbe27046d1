// Application lifecycle and the game tick: pre-initialisation (console,
// commands, configuration scripts, language), initialisation after each
// window creation, the per-frame tick with its fixed order of steps and the
// two-tick start-up countdown, the shutdown, and the writer of "Config.cfg".
// The window and frame loop that call these live in GameWindow.
#pragma once

#include <vector>

class CPlayerScores;

// The loaded score files (empty until InitializeGame fills it).
std::vector<CPlayerScores*>& GetLoadedScores();

// The per-user folder from the documents folder ("" when unknown), handed
// with the command line to the application environment.
void SetUpUserFolder(const wchar_t* documentsFolder, int argc, char** argv);

void PreinitializeGame();
bool InitializeGame(bool soundEnabled, bool splashEnabled);
void UpdateGame(float elapsedMs);
void DeinitializeGame(bool final);

void InitializeSoundSystem();
void StartSplashScreen();
// Writes "Config.cfg" (the archived variables) through a temporary file;
// false, with a log line, when it could not be written.
bool SaveConfig();
void RegisterAchievements();

// The parts of the tick that stand outside the lifecycle, replaceable so the
// tick order can be checked without a window or a world (tests only).
struct TickHooks
{
    virtual ~TickHooks() = default;
    virtual void RunCommands();
    virtual void StepRamps(float step);
    virtual void UpdateControlSets(float step);
    virtual void PollHttp();
    virtual void UpdateNotices(float step);
    virtual void VersionCheck();
    virtual void StepWorld(float step, bool inputLive);
    virtual void AutoFire();
    virtual void UpdateRenderer(float step);
    virtual void EndCountdown();
    virtual void UpdateAudio(float step);
};
// null restores the game's own steps.
void SetTickHooks(TickHooks* hooks);
