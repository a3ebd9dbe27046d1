// The renderer's links to the statistics graph and the achievement notice.
#include "render/RendererHooks.h"

#include "progress/Achievements.h"
#include "render/Hud.h"

CStatGraph* CreateStatGraph() {
    CStatGraph* g = new CStatGraph;
    g->scale = 100.0f;
    g->SetSeriesColor(0, 1.0f, 1.0f, 1.0f, 0.5f);
    g->SetSeriesColor(1, 1.0f, 1.0f, 0.0f, 0.5f);
    g->SetHistoryLength();
    return g;
}

void DeleteStatGraph(CStatGraph* graph) { delete graph; }

void AddStatGraphSamples(CStatGraph* graph, float frameRate, float smoothedRate) {
    if (!graph) return;
    graph->AddSample(0, frameRate);  // ignored when the series is missing
    graph->AddSample(1, smoothedRate);
}

void DrawAchievementNotify(IBlobRenderer* renderer) { CAchievementDB::Get().DrawNotify(renderer); }
