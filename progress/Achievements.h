// The eleven achievements: their fixed definitions (keys, language keys,
// icons), the database that game initialisation fills from them, the award
// that sets a statistics flag, and the queue of achievements waiting for
// their notice.
//
// Whether an achievement is unlocked is never held here: it is read from the
// statistics record (PlayerStats::achievements) every time, so loading the
// statistics file changes it without touching the database. The notice
// operations (UpdateNotify, DrawNotify, the hit test and the click) work on
// the notice state kept here but are defined with the notice drawing in
// ui/AchievementNotices.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CString.h"
#include "core/RefCount.h"

class IBlobRenderer;
class Texture;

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

// One row of the fixed definition table.
struct AchievementInfo
{
    CString key;
    CString nameKey;       // key + "_Name"
    CString descKey;       // key + "_Desc"
    CString completeKey;   // key + "_Complete"
    int32_t index = -1;
    Texture* lockedIcon = nullptr;    // asset-store slot lockedSlot (grey)
    Texture* unlockedIcon = nullptr;  // the slot 11 lower (coloured)
    int lockedSlot = -1;
    int unlockedSlot = -1;
};

// Row 0..10 (any other index gives an empty row with index -1). The icons
// are taken from the current asset store on every call.
const AchievementInfo& GetAchievementInfo(int index);

class CAchievementDB
{
public:
    class CAchievement : public CRefCountBase
    {
    public:
        CString key;
        CString name;
        CString description;
        CString completion;
        int32_t index = -1;
        Texture* lockedIcon = nullptr;
        Texture* unlockedIcon = nullptr;

        // The statistics record's flag at this index is set.
        bool IsUnlocked() const;
        Texture* GetIcon() const { return IsUnlocked() ? unlockedIcon : lockedIcon; }
    };

    CAchievementDB();
    virtual ~CAchievementDB();

    static CAchievementDB& Get();

    // False, adding nothing, when an achievement with that index is present.
    bool AddAchievement(const wchar_t* key, const wchar_t* name, const wchar_t* description,
                        const wchar_t* completion, int32_t index, Texture* lockedIcon, Texture* unlockedIcon);
    // The first achievement with the index, or null.
    CSmartPtr<CAchievement> Find(int index) const;
    int Count() const { return int(achievements.size()); }

    // Notices (ui/AchievementNotices.cpp).
    void UpdateNotify(float dt);
    void DrawNotify(IBlobRenderer* renderer);
    bool HitTestNotify(IBlobRenderer* renderer);
    void SetNotifyHover(IBlobRenderer* renderer);
    bool ClickNotify(IBlobRenderer* renderer);

    std::vector<CSmartPtr<CAchievement>> achievements;
    std::vector<int32_t> notifyQueue;   // shown from the end: the latest first
    int32_t shownIndex = -1;            // the notice on screen, -1 for none
    float notifyTime = 0.0f;            // seconds left for the shown notice
    uint8_t notifyHovered = 0;
    CString newAchievementCaption;      // "NewAchievement", looked up at construction

private:
    CAchievementDB(const CAchievementDB&) = delete;
    CAchievementDB& operator=(const CAchievementDB&) = delete;
};

// Game initialisation, after the statistics are loaded: the eleven rows with
// their texts looked up. A second call adds nothing.
void FillAchievementDB(CAchievementDB& db);

// An award point has been reached: the first time for this achievement the
// statistics flag is set, the index is queued for its notice and the
// statistics are saved; true then. Later calls change nothing. An unknown key
// is refused with a warning.
bool AchievementEarned(const wchar_t* key);
