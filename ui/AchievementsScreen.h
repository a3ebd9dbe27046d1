// The achievements screen: the body of the achievements menu page, which
// lays out every achievement card itself (the first seven open, the last
// four hidden below a separator line).
#pragma once

#include "ui/Controls.h"

// One card of the page: the achievement's index, the card's centre as view
// fractions (y up) and whether it shows as hidden.
struct AchievementsScreenRow
{
    int index;
    double x, y;
    bool hidden;
};
extern const AchievementsScreenRow kAchievementsScreenRows[11];

class CAchievementsScreen : public CControlBase
{
public:
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;
};
