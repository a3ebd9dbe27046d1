// Achievements screen: the cards are not drawn yet; the page shows its dim
// and its close region only.
#include "ui/AchievementsScreen.h"

void CAchievementsScreen::Render(IBlobRenderer*, const PointerState&, float) {}
