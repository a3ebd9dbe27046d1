// The renderer's links to the statistics graph and the achievement notice.
// Until those parts exist the frame keeps no graph and draws no notice.
#include "render/RendererHooks.h"

CStatGraph* CreateStatGraph() { return nullptr; }
void DeleteStatGraph(CStatGraph*) {}
void AddStatGraphSamples(CStatGraph*, float, float) {}
void DrawAchievementNotify(IBlobRenderer*) {}
