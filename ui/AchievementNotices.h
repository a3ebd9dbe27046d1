// Achievement notices: the card that announces a newly earned achievement,
// its timing, and its hover and click handling (a click opens the
// achievements page).
#pragma once

class IBlobRenderer;

void UpdateAchievementNotices(float dt);
// The renderer's pointer lies over the card that is showing.
bool HitTestAchievementNotice(IBlobRenderer* renderer);
void SetAchievementNoticeHover(bool hovered);
// When the pointer is over the card, queues "setMenuMode achievements".
bool ClickAchievementNotice(IBlobRenderer* renderer);
