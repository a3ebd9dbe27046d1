// Small entry points through which the renderer's frame reaches code that
// lives with other parts (the statistics graph of the HUD, the achievement
// notice). Kept in one place so the frame itself needs no knowledge of them.
#pragma once

class CStatGraph;
class IBlobRenderer;

// Scale 100, series colours (1, 1, 1, 0.5) and (1, 1, 0, 0.5), history 250.
CStatGraph* CreateStatGraph();
void DeleteStatGraph(CStatGraph* graph);
// One sample per series: frame rate of the last frame and the smoothed rate.
void AddStatGraphSamples(CStatGraph* graph, float frameRate, float smoothedRate);
// The achievement notice, drawn over the menus.
void DrawAchievementNotify(IBlobRenderer* renderer);
