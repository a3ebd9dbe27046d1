// The statistics graph: two ring buffers of per-frame samples.
#include <algorithm>

#include "render/Hud.h"

float hudAlpha = 0.0f;

CStatGraphSeries::CStatGraphSeries(int32_t capacity) : capacity(capacity)
{
    vertices.assign((size_t)std::max(capacity, 0) * 2, 0.0f);
}

void CStatGraphSeries::SetCapacity(int32_t c)
{
    capacity = c;
    vertices.assign((size_t)std::max(c, 0) * 2, 0.0f);
}

void CStatGraphSeries::AddSample(float value)
{
    if ((int32_t)samples.size() < capacity) {
        samples.push_back(value);
        return;
    }
    if (samples.empty())
        return;
    if (cursor >= (int32_t)samples.size())
        cursor = 0;
    samples[cursor] = value;
    cursor = (cursor + 1) % (int32_t)samples.size();
}

CStatGraph::CStatGraph()
{
    series.push_back(new CStatGraphSeries(100));
    series.push_back(new CStatGraphSeries(100));
}

CStatGraph::~CStatGraph()
{
    for (CStatGraphSeries* s : series)
        delete s;
}

void CStatGraph::SetHistoryLength()
{
    historyLength = 250;
    for (CStatGraphSeries* s : series)
        s->SetCapacity(250);
}

void CStatGraph::SetSeriesColor(int index, float r, float g, float b, float a)
{
    if (index < 0 || index >= (int)series.size())
        return;
    float* c = series[index]->color;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void CStatGraph::AddSample(int index, float value)
{
    if (index < 0 || index >= (int)series.size())
        return;
    series[index]->AddSample(value);
}
