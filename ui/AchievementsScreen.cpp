// The achievements screen (see AchievementsScreen.h).
#include "ui/AchievementsScreen.h"

#include <algorithm>

#include "progress/Achievements.h"
#include "render/IBlobRenderer.h"
#include "ui/AchievementNotices.h"

// Lays out the achievements page from a fixed table and draws a separator between the open and the
// hidden group. Each row gives an achievement index, the card's centre as fractions of the view
// with y going up, and the hidden flag. Render passes the rows to the shared card drawing and
// notes two card edges on the way, from which it places the separator.
const AchievementsScreenRow kAchievementsScreenRows[11] = {
    {0, 0.5, 0.91, false},  {1, 0.25, 0.8, false},  {10, 0.75, 0.8, false}, {2, 0.5, 0.67, false},
    {3, 0.25, 0.57, false}, {4, 0.75, 0.57, false}, {5, 0.5, 0.45, false},  {6, 0.5, 0.32, true},
    {7, 0.25, 0.22, true},  {8, 0.75, 0.22, true},  {9, 0.5, 0.12, true},
};

void CAchievementsScreen::Render(IBlobRenderer* r, const PointerState&, float alpha)
{
    if (!r)
        return;
    const CAchievementDB& db = CAchievementDB::Get();
    int W = 0, H = 0;
    r->GetViewSize(W, H);
    // Must match the width DrawAchievement computes, or the cards drift off their centres.
    const int w = std::min(W / 2, 480);

    int lastOpenBottom = 0, firstHiddenTop = 0;
    for (const AchievementsScreenRow& row : kAchievementsScreenRows)
    {
        // The card centred on its point.
        const int x = int(row.x * W - w / 2.0);
        // 30 is half the card height: 0.91 of a 720 pixel view gives 655.2 - 30, cut to 625.
        const int y = int(row.y * H - 30);
        DrawAchievement(row.index, db, r, false, row.hidden, x, y, alpha);
        if (row.index == AchCompleteGame)
            lastOpenBottom = y;
        if (row.index == AchMasterAmbientBranch)
            firstHiddenTop = y + 60;
    }

    // The separator between the open and the hidden achievements.
    const int m = (lastOpenBottom + firstHiddenTop) / 2;
    // A bottom edge at 294 and a top edge at 260 put the line at 277. If neither row were in the
    // table, both would stay 0 and no line would be drawn.
    if (m < 1)
        return;
    r->Begin2D();
    r->SetLineWidth(1.0f);
    r->DisableLineSmooth();
    r->SetColor(0.8f, 0.9f, 1.0f, 0.3f * alpha);
    r->DrawLine(250.0f, float(m), float(W - 250), float(m));
    r->SetColor(0.0f, 0.0f, 0.0f, 0.6f * alpha);
    r->DrawLine(251.0f, float(m - 1), float(W - 249), float(m - 1));
    r->End2D();
}
