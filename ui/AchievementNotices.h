// Achievement notices and cards: the card that announces a newly earned
// achievement (its timing, alpha, position, hover and click; a click opens
// the achievements page) and the one card drawing that the notice and the
// achievements page share. The notice state lives in CAchievementDB
// (progress/Achievements.h); its operations are defined here.
#pragma once

class CAchievementDB;
class IBlobRenderer;

// Alpha of a notice with t seconds left: fades in over the first
// achievementFadeTime seconds, holds for achievementNotifyTime, fades out.
float GetAchievementNotifyAlpha(float t);
// The notice card's bottom-left corner in view pixels (y up) for a W x H view.
void GetAchievementNotifyPosition(const CAchievementDB& db, int viewW, int viewH, int& x, int& y);

// One card, min(W/2, 480) x 60 pixels with its bottom-left corner at (x, y).
// Opens and closes its own 2D pass; draws nothing for an index that is not
// in the database.
void DrawAchievement(int index, const CAchievementDB& db, IBlobRenderer* renderer, bool isNotice, bool hidden,
                     int x, int y, float alpha);

// The game's entry points (game tick, window layer), on the one database.
void UpdateAchievementNotices(float dt);
// The renderer's pointer lies over the card that is showing.
bool HitTestAchievementNotice(IBlobRenderer* renderer);
void SetAchievementNoticeHover(bool hovered);
// When the pointer is over the card, queues "setMenuMode achievements".
bool ClickAchievementNotice(IBlobRenderer* renderer);
