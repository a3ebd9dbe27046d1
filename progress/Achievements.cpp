// Achievement definitions, the database and the award (see Achievements.h).
#include "progress/Achievements.h"

#include <cwchar>

#include "core/Localisation.h"
#include "core/Log.h"
#include "progress/PlayerStats.h"
#include "render/AssetStore.h"

namespace {

// Ties a fixed table of achievement keys and icon slots to the player's statistics and the notice
// queue. A row's position is the achievement's index everywhere: it finds the flag in the
// statistics record, the database entry and the queued notice. FillAchievementDB turns the rows
// into database entries, with texts from the language table and icons from the asset store.
// AchievementEarned goes from key to index, sets the flag, queues the index and saves; it needs no
// database entry for that.
struct Definition
{
    const wchar_t* key;
    int lockedSlot;
};

// Index order; the unlocked icon is the slot 11 lower.
const Definition kDefinitions[] = {
    {L"VX_CompleteTutorial", 87},     {L"VX_CompleteAll2Zones", 85},  {L"VX_CompleteAmbientBranch", 79},
    {L"VX_CompleteForceBranch", 81},  {L"VX_CompleteSmartBranch", 83}, {L"VX_CompleteGame", 88},
    {L"VX_MasterAmbientBranch", 80},  {L"VX_MasterForceBranch", 82},  {L"VX_MasterSmartBranch", 84},
    {L"VX_DeepMaster", 89},           {L"VX_CollapseSystem", 86}};
const int kDefinitionCount = int(sizeof kDefinitions / sizeof kDefinitions[0]);
// The index is also used on PlayerStats::achievements, so a row added without a matching flag must
// stop the build.
static_assert(sizeof kDefinitions / sizeof kDefinitions[0] == kAchievementCount, "one row per flag");

// The text of a key; empty where the language table has none (the table
// itself shows a missing key as "<?key?>").
CString TextOrEmpty(const CString& key)
{
    CString text(Localization::GetString(key.c_str()));
    // A key without an entry, say VX_DeepMaster_Name, comes back as "<?VX_DeepMaster_Name?>";
    // comparing with exactly that form keeps the marker out of the database texts.
    if (text == L"<?" + key + L"?>")
        return CString();
    return text;
}

} // namespace

const wchar_t* AchievementKey(int index)
{
    return index >= 0 && index < kDefinitionCount ? kDefinitions[index].key : L"";
}

int AchievementIndexFromKey(const wchar_t* key)
{
    if (!key)
        return -1;
    for (int i = 0; i < kDefinitionCount; ++i)
        if (std::wcscmp(key, kDefinitions[i].key) == 0)
            return i;
    return -1;
}

const AchievementInfo& GetAchievementInfo(int index)
{
    // Callers get a reference into these shared rows, so a later call for the same index updates
    // the icons they see.
    static AchievementInfo rows[kDefinitionCount];
    static bool built = false;
    static AchievementInfo none;
    if (!built)
    {
        for (int i = 0; i < kDefinitionCount; ++i)
        {
            AchievementInfo& row = rows[i];
            row.key = kDefinitions[i].key;
            row.nameKey = row.key + L"_Name";
            row.descKey = row.key + L"_Desc";
            row.completeKey = row.key + L"_Complete";
            row.index = i;
            row.lockedSlot = kDefinitions[i].lockedSlot;
            // VX_CompleteTutorial: locked slot 87, unlocked slot 76. Locked slots run from 79 to
            // 89 and unlocked ones from 68 to 78, so the two ranges don't overlap.
            row.unlockedSlot = kDefinitions[i].lockedSlot - 11;
        }
        built = true;
    }
    // Checked before the store is touched, so a bad index needs no asset store; a valid one does.
    if (index < 0 || index >= kDefinitionCount)
        return none;
    // The store may have been made anew since the last call: never keep a
    // pointer into an old one.
    AchievementInfo& row = rows[index];
    CAssetStore* store = CAssetStore::Get();
    row.lockedIcon = store->GetTexture(row.lockedSlot);
    row.unlockedIcon = store->GetTexture(row.unlockedSlot);
    return row;
}

bool CAchievementDB::CAchievement::IsUnlocked() const
{
    // An entry still at its default index of -1 counts as locked instead of reading outside the
    // flags.
    return index >= 0 && index < kAchievementCount && GetPlayerStats().achievements[index] != 0;
}

// Runs on the first Get(), so the language table has to be loaded by then.
CAchievementDB::CAchievementDB() : newAchievementCaption(Localization::GetString(L"NewAchievement")) {}

CAchievementDB::~CAchievementDB() = default;

CAchievementDB& CAchievementDB::Get()
{
    static CAchievementDB db;
    return db;
}

bool CAchievementDB::AddAchievement(const wchar_t* key, const wchar_t* name, const wchar_t* description,
                                    const wchar_t* completion, int32_t index, Texture* lockedIcon,
                                    Texture* unlockedIcon)
{
    // The index alone decides what is a duplicate; the key is not compared.
    if (Find(index))
        return false;
    CAchievement* a = new CAchievement;
    a->key = key ? key : L"";
    a->name = name ? name : L"";
    a->description = description ? description : L"";
    a->completion = completion ? completion : L"";
    a->index = index;
    a->lockedIcon = lockedIcon;
    a->unlockedIcon = unlockedIcon;
    achievements.push_back(CSmartPtr<CAchievement>(a));
    return true;
}

CSmartPtr<CAchievementDB::CAchievement> CAchievementDB::Find(int index) const
{
    for (const CSmartPtr<CAchievement>& a : achievements)
        if (a->index == index)
            return a;
    return CSmartPtr<CAchievement>();
}

void FillAchievementDB(CAchievementDB& db)
{
    for (int i = 0; i < kDefinitionCount; ++i)
    {
        const AchievementInfo& row = GetAchievementInfo(i);
        const CString name = TextOrEmpty(row.nameKey);
        const CString description = TextOrEmpty(row.descKey);
        const CString completion = TextOrEmpty(row.completeKey);
        db.AddAchievement(row.key.c_str(), name.c_str(), description.c_str(), completion.c_str(), row.index,
                          row.lockedIcon, row.unlockedIcon);
    }
}

bool AchievementEarned(const wchar_t* key)
{
    const int index = AchievementIndexFromKey(key);
    // A null key also ends here, so key is not null below.
    if (index < 0)
    {
        CLog::Warning(L"unknown achievement %s", key ? key : L"(null)");
        return false;
    }
    PlayerStats& stats = GetPlayerStats();
    // The saved flag is what makes an award happen once, across sessions too.
    if (stats.achievements[index])
        return false;
    // Set before Save, so that the record written already holds the award.
    stats.achievements[index] = 1;
    CAchievementDB::Get().notifyQueue.push_back(index);
    CLog::Printf(L"Achievement earned: %s", key);
    PlayerStats::Save(stats);
    return true;
}
