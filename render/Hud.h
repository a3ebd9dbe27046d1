// The screen-space layers over the world: the HUD (time-warp gauge, goal
// caption or size-goal bar, level label, level-end and death texts, the
// give-up prompt, soundtrack caption and loading notices), the level-script
// overlay, the page dimmer and the logo are IBlobRenderer members defined in
// render/Hud*.cpp. This header holds the HUD's fade and the statistics graph,
// a per-frame history that the renderer fills and nothing draws.
#pragma once

#include <cstdint>
#include <vector>

// Fade of the HUD, 0..1; one tenth per drawn frame toward drawHUD.
extern float hudAlpha;

class CStatGraphSeries
{
public:
    explicit CStatGraphSeries(int32_t capacity = 100);
    // Appends while short of the capacity, then overwrites the oldest.
    void AddSample(float value);
    void SetCapacity(int32_t capacity);

    int32_t cursor = 0;
    int32_t capacity;
    float color[4] = {1, 1, 1, 1};
    std::vector<float> samples;
    std::vector<float> vertices;  // capacity x 2, never filled
};

class CStatGraph
{
public:
    CStatGraph();  // two series
    ~CStatGraph();
    CStatGraph(const CStatGraph&) = delete;
    CStatGraph& operator=(const CStatGraph&) = delete;

    // History 250 and every series' capacity 250.
    void SetHistoryLength();
    // Ignored for an index past the last series.
    void SetSeriesColor(int index, float r, float g, float b, float a);
    void AddSample(int index, float value);
    int SeriesCount() const { return (int)series.size(); }

    float scale = 1.0f;
    int32_t historyLength = 100;
    std::vector<CStatGraphSeries*> series;
};
