// The eleven achievements as far as the statistics need them: their keys and
// their indices into PlayerStats::achievements (and the statistics file).
// The database of names, texts and icons is not built here yet; awards are
// not given: AchievementEarned is the point the world step reaches when a
// condition holds, and it changes nothing.
#pragma once

enum AchievementIndex
{
    AchCompleteTutorial = 0,
    AchCompleteAll2Zones = 1,
    AchCompleteAmbientBranch = 2,
    AchCompleteForceBranch = 3,
    AchCompleteSmartBranch = 4,
    AchCompleteGame = 5,
    AchMasterAmbientBranch = 6,
    AchMasterForceBranch = 7,
    AchMasterSmartBranch = 8,
    AchDeepMaster = 9,
    AchCollapseSystem = 10,
};

// "VX_CompleteTutorial" ... "VX_CollapseSystem"; "" outside 0..10.
const wchar_t* AchievementKey(int index);
// The index of a key (exact match), or -1.
int AchievementIndexFromKey(const wchar_t* key);
// Award point: nothing is awarded.
void AchievementEarned(const wchar_t* key);
