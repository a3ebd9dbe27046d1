// Achievement keys and indices (see Achievements.h).
#include "progress/Achievements.h"

#include <cwchar>

namespace {

const wchar_t* const kKeys[] = {
    L"VX_CompleteTutorial",     L"VX_CompleteAll2Zones",  L"VX_CompleteAmbientBranch",
    L"VX_CompleteForceBranch",  L"VX_CompleteSmartBranch", L"VX_CompleteGame",
    L"VX_MasterAmbientBranch",  L"VX_MasterForceBranch",  L"VX_MasterSmartBranch",
    L"VX_DeepMaster",           L"VX_CollapseSystem"};
const int kKeyCount = int(sizeof kKeys / sizeof kKeys[0]);

} // namespace

const wchar_t* AchievementKey(int index)
{
    return index >= 0 && index < kKeyCount ? kKeys[index] : L"";
}

int AchievementIndexFromKey(const wchar_t* key)
{
    if (!key)
        return -1;
    for (int i = 0; i < kKeyCount; ++i)
        if (std::wcscmp(key, kKeys[i]) == 0)
            return i;
    return -1;
}

void AchievementEarned(const wchar_t*)
{
}
