// Reading what openal-soft's wave output recorded: a RIFF file of 16-bit or
// float samples, turned into one mono track of floats, and the measures the
// sound tests hold against it (level per window, high-frequency share, the
// level of one frequency).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace soundtest {

struct WaveCapture {
    int rate = 0;
    int channels = 0;
    std::vector<float> mono;
    bool ok = false;
};

inline WaveCapture ReadWave(const std::string& path)
{
    WaveCapture w;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string b = ss.str();
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return w;
    auto u16 = [&](size_t at) { return unsigned(uint8_t(b[at])) | unsigned(uint8_t(b[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    int format = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        size_t size = u32(at + 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            format = int(u16(body));
            w.channels = int(u16(body + 2));
            w.rate = int(u32(body + 4));
            bits = int(u16(body + 14));
            if (format == 0xFFFE && size >= 26)
                format = int(u16(body + 24));   // the sub-format's tag
        } else if (id == "data") {
            // Sizes are filled in when the device closes; until then take the rest.
            if (size == 0 || body + size > b.size())
                size = b.size() - body;
            int frameBytes = w.channels * bits / 8;
            if (frameBytes <= 0)
                return w;
            size_t frames = size / size_t(frameBytes);
            w.mono.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < w.channels; ++c) {
                    size_t p = body + f * size_t(frameBytes) + size_t(c * bits / 8);
                    if (format == 3 && bits == 32) {
                        uint32_t raw = u32(p);
                        float v;
                        std::memcpy(&v, &raw, 4);
                        sum += v;
                    } else if (bits == 16) {
                        sum += float(int16_t(u16(p))) / 32768.0f;
                    } else if (bits == 8) {
                        sum += (float(uint8_t(b[p])) - 128.0f) / 128.0f;
                    }
                }
                w.mono[f] = sum / float(w.channels);
            }
            w.ok = true;
            return w;
        }
        at = body + size + (size & 1);
    }
    return w;
}

// Root-mean-square level of each window of `seconds`.
inline std::vector<float> WindowLevels(const WaveCapture& w, double seconds)
{
    std::vector<float> levels;
    size_t n = size_t(seconds * w.rate);
    for (size_t start = 0; n > 0 && start + n <= w.mono.size(); start += n) {
        double sum = 0.0;
        for (size_t i = start; i < start + n; ++i)
            sum += double(w.mono[i]) * w.mono[i];
        levels.push_back(float(std::sqrt(sum / double(n))));
    }
    return levels;
}

// Spans of consecutive windows louder than `threshold`: [first, last) window indices.
inline std::vector<std::pair<size_t, size_t>> LoudSpans(const std::vector<float>& levels, float threshold)
{
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] <= threshold)
            continue;
        size_t j = i;
        while (j < levels.size() && levels[j] > threshold)
            ++j;
        spans.push_back({i, j});
        i = j;
    }
    return spans;
}

// The share of a span's energy in its first differences: about 2 for white
// noise, near 0 for a signal without highs.
inline double HighShare(const WaveCapture& w, size_t from, size_t to)
{
    double e = 0.0, d = 0.0;
    for (size_t i = from + 1; i < to && i < w.mono.size(); ++i) {
        e += double(w.mono[i]) * w.mono[i];
        double diff = double(w.mono[i]) - w.mono[i - 1];
        d += diff * diff;
    }
    return e > 0.0 ? d / e : 0.0;
}

// Amplitude of one frequency over [from, to) samples (Goertzel).
inline double ToneLevel(const WaveCapture& w, double hz, size_t from, size_t to)
{
    double k = 2.0 * std::cos(2.0 * M_PI * hz / w.rate), s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to && i < w.mono.size(); ++i) {
        double s0 = w.mono[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double n = double(to - from);
    double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return n > 0 ? 2.0 * std::sqrt(std::max(power, 0.0)) / n : 0.0;
}

}  // namespace soundtest
