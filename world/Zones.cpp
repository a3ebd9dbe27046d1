// The fixed zone table and the level-set names of the level-change command.
#include "world/Zones.h"

// Two constant arrays indexed by zone number hold the data, and small functions turn an index into
// a row or a name, or a name back into an index. Both arrays follow the ZoneId order, so a zone
// added or moved in one must change in the other too. Index lookups check the range first, so a
// bad index reads the extra last row or gives an empty string.
const ZoneInfo ZoneTable[kZoneCount + 1] = {
    { 0,  1, L"M",    0, L"ZoneName_OptionsAndCredits"},
    { 1,  2, L"I",    0, L"ZoneName_TwoIntroLevels"},
    { 2,  2, L"A1",   1, L"ZoneName_AmbientWelcome"},
    { 3,  4, L"A2",  18, L"ZoneName_AmbientTour"},
    { 4,  3, L"A3A",  3, L"ZoneName_DeepAmbient"},
    { 5,  3, L"A3B",  3, L"ZoneName_AmbientImpasse"},
    { 6,  3, L"A3C",  3, L"ZoneName_AntiMatter"},
    { 7, -1, L"A4A", 23, L"ZoneName_AmbientForever"},
    { 8, -1, L"A4B", 23, L"ZoneName_AmbientImpasseForever"},
    { 9, -1, L"A4C", 23, L"ZoneName_AntiMatterForever"},
    {10,  2, L"F1",   2, L"ZoneName_ForceReception"},
    {11,  3, L"F2",  18, L"ZoneName_ForceAscension"},
    {12,  3, L"F3A", 11, L"ZoneName_ZenAttractors"},
    {13,  3, L"F3B", 11, L"ZoneName_WarpedChaos"},
    {14,  3, L"F3C", 11, L"ZoneName_Epicycles"},
    {15, -1, L"F4A", 23, L"ZoneName_AttractorsForever"},
    {16, -1, L"F4B", 23, L"ZoneName_WarpedChaosForever"},
    {17, -1, L"F4C", 23, L"ZoneName_EpicyclesForever"},
    {18,  2, L"S1",  10, L"ZoneName_ArtificialLife"},
    {19,  3, L"S2",  18, L"ZoneName_SurvivalOfTheFittest"},
    {20,  3, L"S3",  19, L"ZoneName_DeadlyEcosystems"},
    {21, -1, L"S4",  23, L"ZoneName_DeadlyEcosystemsForever"},
    {22, -1, L"T",    0, L"test levels"},  // plain text, not a language key
    {23, -1, L"",    23, L""},
};

// A missing name would still compile but leave a null last entry, which EqualsIgnoringCase would
// dereference.
static const wchar_t* const kLevelSetNames[kZoneCount] = {
    L"menu", L"intro", L"ambient1", L"ambient2", L"ambient3a", L"ambient3b",
    L"ambient3c", L"ambient4a", L"ambient4b", L"ambient4c", L"force1",
    L"force2", L"force3a", L"force3b", L"force3c", L"force4a", L"force4b",
    L"force4c", L"smart1", L"smart2", L"smart3", L"smart4", L"test"};

const ZoneInfo& GetZoneInfo(int zone)
{
    return IsValidZone(zone) ? ZoneTable[zone] : ZoneTable[kZoneCount];
}

const wchar_t* ZoneLevelSetName(int zone)
{
    return IsValidZone(zone) ? kLevelSetNames[zone] : L"";
}

// The names are plain ASCII, so folding ASCII letters is enough.
static bool EqualsIgnoringCase(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b)
    {
        wchar_t ca = (*a >= L'A' && *a <= L'Z') ? wchar_t(*a - L'A' + L'a') : *a;
        wchar_t cb = (*b >= L'A' && *b <= L'Z') ? wchar_t(*b - L'A' + L'a') : *b;
        if (ca != cb)
            return false;
    }
    // At least one string has ended here, so they match only if both have: "smart" against
    // "smart1" compares the terminator with '1' and fails.
    return *a == *b;
}

int LevelModeFromName(const wchar_t* name)
{
    if (!name)
        return 0;
    for (int i = 0; i < kZoneCount; ++i)
        if (EqualsIgnoringCase(name, kLevelSetNames[i]))
            return i;
    // The same value as a match on "menu", so callers can't tell the two apart.
    return 0;
}

CString MakeLevelId(const wchar_t* zoneCode, int level)
{
    CString id;
    // A null code is formatted as empty, so level 12 gives "-12"; the level's range isn't checked.
    id.Format(L"%s-%d", zoneCode ? zoneCode : L"", level);
    return id;
}
