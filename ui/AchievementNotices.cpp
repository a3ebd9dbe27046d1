// Notice seam: no achievement is ever queued, so no card shows.
#include "ui/AchievementNotices.h"

void UpdateAchievementNotices(float) {}
bool HitTestAchievementNotice(IBlobRenderer*) { return false; }
void SetAchievementNoticeHover(bool) {}
bool ClickAchievementNotice(IBlobRenderer*) { return false; }
