// The achievements screen: the body of the achievements menu page, which
// lays out and draws every achievement card itself.
#pragma once

#include "ui/Controls.h"

class CAchievementsScreen : public CControlBase
{
public:
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;
};
