// Sound generator: synthesises every effect, consume loop and song layer the
// sound system loads, from code, and encodes them as Ogg Vorbis.
//
//   soundgen <sounds folder> [file name ...]
//
// With names it writes just those files (the build runs one process per file
// so they are made in parallel); without, it writes every file on a few
// threads. `soundgen --list` prints the names; `--wav` writes the signals as
// 16-bit WAV files instead, for listening.
//
// Everything is deterministic: fixed seeds, a fixed Ogg serial number per
// file, fixed encoder settings, no clock. The same binary writes the same
// bytes every time.
//
// Looping files (the consume loops and every song layer) are periodic over
// their exact length: notes that run past the end wrap round to the start,
// held tones complete whole cycles, and the filters and the reverb run over
// the loop twice so that their state at the start is the state at the end.
// All the layers of one song share one length in samples.
//
// Effects are mono at 44100 Hz (short, played on the source pool); songs are
// stereo at 22050 Hz, which keeps the decoded songs small and suits soft pads
// whose content lies well below 10 kHz.
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;

// --- random numbers ------------------------------------------------------------
// A small fixed generator (splitmix64), so that no library's sequence matters.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t Next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return (double)(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Signed() { return 2.0 * Uniform() - 1.0; }
    int Below(int n) { return (int)(Uniform() * n); }
    bool Chance(double p) { return Uniform() < p; }
};

// --- sine table ----------------------------------------------------------------
// Phase is a 32-bit accumulator; the table is read with linear interpolation.
const int kSineBits = 12;
const int kSineSize = 1 << kSineBits;

const std::vector<float>& SineTable()
{
    static const std::vector<float> table = [] {
        std::vector<float> t(kSineSize + 1);
        for (int i = 0; i <= kSineSize; ++i) t[i] = (float)std::sin(kTwoPi * i / kSineSize);
        return t;
    }();
    return table;
}

inline float TableRead(const float* t, int bits, uint32_t phase)
{
    const uint32_t idx = phase >> (32 - bits);
    const float frac = (float)(phase & ((1u << (32 - bits)) - 1)) * (1.0f / (float)(1u << (32 - bits)));
    return t[idx] + (t[idx + 1] - t[idx]) * frac;
}

inline float Sine(uint32_t phase) { return TableRead(SineTable().data(), kSineBits, phase); }

inline uint32_t PhaseInc(double freq, int rate) { return (uint32_t)(int64_t)std::llround(freq / rate * 4294967296.0); }
inline uint32_t PhaseOf(double cycles) { return (uint32_t)(int64_t)std::llround((cycles - std::floor(cycles)) * 4294967296.0); }

double MidiHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

// --- envelopes -----------------------------------------------------------------
inline double SmoothStep(double x)
{
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return x * x * (3.0 - 2.0 * x);
}

// Attack, hold to `len`, release after it; smooth (cubic) edges, no corners.
inline double Arr(double t, double attack, double len, double release)
{
    if (t < 0.0) return 0.0;
    double a = attack > 0.0 ? SmoothStep(t / attack) : 1.0;
    if (t > len) a *= 1.0 - SmoothStep((t - len) / release);
    return a;
}

// --- sound buffers -------------------------------------------------------------
// Float samples per channel. A looping buffer wraps every write round its end.
struct Sound {
    int rate = 44100;
    int channels = 1;
    bool loop = false;
    std::vector<float> ch[2];

    Sound() = default;
    Sound(int rate_, int channels_, size_t frames, bool loop_) : rate(rate_), channels(channels_), loop(loop_)
    {
        for (int c = 0; c < channels; ++c) ch[c].assign(frames, 0.0f);
    }
    size_t Frames() const { return ch[0].size(); }
    // Index of the frame `i` (any integer) or -1 past the end of a one-shot.
    long Index(long i) const
    {
        const long n = (long)Frames();
        if (loop) {
            i %= n;
            return i < 0 ? i + n : i;
        }
        return (i < 0 || i >= n) ? -1 : i;
    }
    // Adds a stereo sample; mono buffers get the sum of both sides.
    void Add(long i, float l, float r)
    {
        const long k = Index(i);
        if (k < 0) return;
        if (channels == 1)
            ch[0][k] += 0.5f * (l + r);
        else {
            ch[0][k] += l;
            ch[1][k] += r;
        }
    }
    void Mix(const Sound& o, float gain)
    {
        for (int c = 0; c < channels; ++c) {
            const std::vector<float>& src = o.ch[o.channels == 1 ? 0 : c];
            for (size_t i = 0; i < Frames(); ++i) ch[c][i] += gain * src[i];
        }
    }
    void Scale(float g)
    {
        for (int c = 0; c < channels; ++c)
            for (float& v : ch[c]) v *= g;
    }
    double Peak() const
    {
        double p = 0;
        for (int c = 0; c < channels; ++c)
            for (float v : ch[c]) p = std::max(p, (double)std::fabs(v));
        return p;
    }
    double Rms() const
    {
        double s = 0;
        for (int c = 0; c < channels; ++c)
            for (float v : ch[c]) s += (double)v * v;
        return std::sqrt(s / std::max<size_t>(1, Frames() * channels));
    }
};

Sound Like(const Sound& s) { return Sound(s.rate, s.channels, s.Frames(), s.loop); }

inline void PanGains(double pan, float& l, float& r)
{
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
    l = (float)std::cos(a);
    r = (float)std::sin(a);
}

// For a loop of n frames: the nearest frequency that completes whole cycles.
double LoopFreq(double f, size_t n, int rate)
{
    const double cycles = std::max(1.0, std::round(f * (double)n / rate));
    return cycles * rate / (double)n;
}

// --- filters -------------------------------------------------------------------
// Each filter below runs over a buffer in place. For a loop it runs twice and
// keeps the second pass, so its state wraps round the join.
template <class State>
void RunFilter(Sound& s, int c, State st)
{
    std::vector<float>& x = s.ch[c];
    if (s.loop) {
        State warm = st;
        for (float v : x) warm.Step(v);
        st = warm;
    }
    for (float& v : x) v = st.Step(v);
}

struct OnePoleLP {
    float a, z = 0.0f;
    OnePoleLP(double cutoff, int rate) : a((float)(1.0 - std::exp(-kTwoPi * cutoff / rate))) {}
    float Step(float v) { return z += a * (v - z); }
};

struct OnePoleHP {
    OnePoleLP lp;
    OnePoleHP(double cutoff, int rate) : lp(cutoff, rate) {}
    float Step(float v) { return v - lp.Step(v); }
};

void LowPass(Sound& s, double cutoff)
{
    for (int c = 0; c < s.channels; ++c) RunFilter(s, c, OnePoleLP(cutoff, s.rate));
}

void HighPass(Sound& s, double cutoff)
{
    for (int c = 0; c < s.channels; ++c) RunFilter(s, c, OnePoleHP(cutoff, s.rate));
}

// State-variable filter (trapezoidal), low-pass and band-pass outputs, with a
// cutoff that may change every sample.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    void Set(double cutoff, double q, int rate)
    {
        g = std::tan(kPi * std::min(cutoff, 0.45 * rate) / rate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns {low, band}.
    void Step(double v0, double& low, double& band)
    {
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
    }
};

// One second-order section (a biquad in direct form I), low- or high-pass.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(bool high, double cutoff, double q, int rate)
    {
        const double w = kTwoPi * cutoff / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        b1 = (high ? -(1.0 + cw) : 1.0 - cw) / a0;
        b0 = b2 = (high ? 1.0 + cw : 1.0 - cw) / 2.0 / a0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
    }
    float Step(float v)
    {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        return (float)y;
    }
};

// Fourth-order Butterworth high-pass.
void SteepHighPass(Sound& s, double cutoff)
{
    struct Steep {
        Biquad a, b;
        float Step(float v) { return b.Step(a.Step(v)); }
    };
    for (int c = 0; c < s.channels; ++c)
        RunFilter(s, c, Steep{Biquad(true, cutoff, 0.5412, s.rate), Biquad(true, cutoff, 1.3066, s.rate)});
}

// The band the absorption effects are heard in, 400 Hz to 2 kHz. The songs
// keep their loudness there well under an absorption next to the player,
// which the game plays quietly (at most 0.05 of the effects volume).
const double kEffectBandLow = 400.0, kEffectBandHigh = 2000.0;

// The band as a measure sees it: a fourth-order Butterworth high-pass at its
// foot and low-pass at its top, each run twice (steep edges, so that a song's
// lows just under 400 Hz do not count as the band).
struct EffectBandFilter {
    Biquad s[8];
    explicit EffectBandFilter(int rate)
        : s{Biquad(true, kEffectBandLow, 0.5412, rate),   Biquad(true, kEffectBandLow, 1.3066, rate),
            Biquad(true, kEffectBandLow, 0.5412, rate),   Biquad(true, kEffectBandLow, 1.3066, rate),
            Biquad(false, kEffectBandHigh, 0.5412, rate), Biquad(false, kEffectBandHigh, 1.3066, rate),
            Biquad(false, kEffectBandHigh, 0.5412, rate), Biquad(false, kEffectBandHigh, 1.3066, rate)}
    {
    }
    float Step(float v)
    {
        for (Biquad& b : s) v = b.Step(v);
        return v;
    }
};

// Freeverb-style stereo reverb: eight damped combs and four all-passes per
// side. The wet signal is added to the buffer.
struct Reverb {
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
        float Step(float in, float feedback, float damp)
        {
            const float out = buf[pos];
            store = out * (1.0f - damp) + store * damp;
            buf[pos] = in + store * feedback;
            if (++pos == buf.size()) pos = 0;
            return out;
        }
    };
    struct AllPass {
        std::vector<float> buf;
        size_t pos = 0;
        float Step(float in)
        {
            const float b = buf[pos];
            const float out = b - in;
            buf[pos] = in + b * 0.5f;
            if (++pos == buf.size()) pos = 0;
            return out;
        }
    };
    Comb combs[2][8];
    AllPass passes[2][4];
    float feedback, damp;

    Reverb(int rate, double size, double damping)
    {
        static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kPass[4] = {556, 441, 341, 225};
        const double scale = rate / 44100.0 * (0.7 + 0.6 * size);
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 8; ++i)
                combs[side][i].buf.assign((size_t)std::lround((kComb[i] + 23 * side) * scale), 0.0f);
            for (int i = 0; i < 4; ++i)
                passes[side][i].buf.assign((size_t)std::lround((kPass[i] + 23 * side) * rate / 44100.0), 0.0f);
        }
        feedback = (float)(0.7 + 0.28 * size);
        damp = (float)damping;
    }
    void Step(float inL, float inR, float& outL, float& outR)
    {
        const float in = (inL + inR) * 0.015f;
        float l = 0, r = 0;
        for (int i = 0; i < 8; ++i) {
            l += combs[0][i].Step(in, feedback, damp);
            r += combs[1][i].Step(in, feedback, damp);
        }
        for (int i = 0; i < 4; ++i) {
            l = passes[0][i].Step(l);
            r = passes[1][i].Step(r);
        }
        outL = l;
        outR = r;
    }
};

// Adds `wet` times the reverb of `src` to `dst` (both of one shape).
void AddReverb(Sound& dst, const Sound& src, double size, double damping, float wet, float width = 1.0f)
{
    Reverb rv(src.rate, size, damping);
    const size_t n = src.Frames();
    auto in = [&](size_t i, float& l, float& r) {
        l = src.ch[0][i];
        r = src.channels == 2 ? src.ch[1][i] : l;
    };
    if (src.loop) {
        float l, r, ol, orr;
        for (size_t i = 0; i < n; ++i) {
            in(i, l, r);
            rv.Step(l, r, ol, orr);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        float l, r, ol, orr;
        in(i, l, r);
        rv.Step(l, r, ol, orr);
        const float m = 0.5f * (ol + orr), d = 0.5f * (ol - orr) * width;
        if (dst.channels == 1)
            dst.ch[0][i] += wet * m;
        else {
            dst.ch[0][i] += wet * (m + d);
            dst.ch[1][i] += wet * (m - d);
        }
    }
}

// Echo as a fixed set of taps (no state, so a loop wraps by itself); the
// taps alternate sides for a soft ping-pong.
void AddEcho(Sound& dst, const Sound& src, double delaySeconds, float feedback, int taps, float wet, double lowpass)
{
    Sound e = Like(src);
    const long d = std::lround(delaySeconds * src.rate);
    float g = wet;
    for (int k = 1; k <= taps; ++k, g *= feedback) {
        const bool left = (k % 2) == 1;
        for (size_t i = 0; i < src.Frames(); ++i) {
            const long j = (long)i + d * k;
            const float l = src.ch[0][i], r = src.channels == 2 ? src.ch[1][i] : l;
            const float m = 0.5f * (l + r);
            if (src.channels == 1)
                e.Add(j, g * m, g * m);
            else
                e.Add(j, left ? g * (0.8f * m + 0.2f * l) : g * 0.25f * m, left ? g * 0.25f * m : g * (0.8f * m + 0.2f * r));
        }
    }
    LowPass(e, lowpass);
    dst.Mix(e, 1.0f);
}

// --- band-limited wave tables --------------------------------------------------
// A timbre gives the amplitude of harmonic k of a note at frequency f; its
// table holds every harmonic below the cutoff, so nothing aliases and the
// highs stay soft.
const int kWaveBits = 11;
const int kWaveSize = 1 << kWaveBits;

enum Timbre {
    kWarm,     // soft saw, dark
    kWarmOpen, // soft saw, brighter
    kGlass,    // odd-leaning, hollow
    kChoirA,   // vowel "ah"
    kChoirO,   // vowel "oo"
    kStrings,  // saw with a gentle high shelf
    kOrgan,    // drawbar-like
    kFlute,    // nearly sine
    kReed,     // odd harmonics
};

double Formant(double hz, double centre, double width) { return std::exp(-0.5 * std::pow((hz - centre) / width, 2.0)); }

double HarmonicAmp(Timbre t, int k, double f)
{
    const double hz = k * f;
    switch (t) {
    case kWarm: return 1.0 / k * std::exp(-hz / 900.0);
    case kWarmOpen: return 1.0 / k * std::exp(-hz / 2200.0);
    case kGlass: return (k % 2 ? 1.0 : 0.35) / (k * std::sqrt(k)) * std::exp(-hz / 3000.0);
    case kChoirA:
        return (0.15 / k + Formant(hz, 700, 130) + 0.6 * Formant(hz, 1150, 140) + 0.2 * Formant(hz, 2600, 250)) *
               std::exp(-hz / 4000.0);
    case kChoirO:
        return (0.3 / k + Formant(hz, 350, 90) + 0.35 * Formant(hz, 800, 110) + 0.08 * Formant(hz, 2400, 250)) *
               std::exp(-hz / 3500.0);
    case kStrings: return 1.0 / k * std::exp(-hz / 3200.0) * (1.0 + 0.6 * Formant(hz, 1500, 600));
    case kOrgan: return (k == 1 ? 1.0 : k == 2 ? 0.6 : k == 3 ? 0.35 : k == 4 ? 0.3 : k == 6 ? 0.12 : k == 8 ? 0.1 : 0.0) *
                        std::exp(-hz / 4000.0);
    case kFlute: return (k == 1 ? 1.0 : k == 2 ? 0.18 : k == 3 ? 0.07 : 0.0);
    case kReed: return (k % 2 ? 1.0 / k : 0.12 / k) * std::exp(-hz / 2500.0);
    }
    return 0.0;
}

struct Tables {
    std::map<std::pair<int, int>, std::vector<float>> cache;
    // Table of a timbre for a note (midi number, rounded).
    const float* Get(Timbre t, double midi, int rate)
    {
        const int m = (int)std::lround(midi);
        auto key = std::make_pair((int)t, m);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second.data();
        const double f = MidiHz(m);
        const double limit = std::min(6000.0, 0.42 * rate) * 0.97;  // room for a little pitch bend
        std::vector<double> acc(kWaveSize, 0.0);
        double energy = 0;
        Rng phases(1000 + (uint64_t)t);
        for (int k = 1; k * f < limit; ++k) {
            const double a = HarmonicAmp(t, k, f);
            const double ph = phases.Uniform();
            if (a <= 1e-5) continue;
            energy += a * a;
            for (int i = 0; i < kWaveSize; ++i) acc[i] += a * std::sin(kTwoPi * (k * (double)i / kWaveSize + ph));
        }
        const double norm = energy > 0 ? 1.0 / std::sqrt(2.0 * energy) : 0.0;
        std::vector<float> table(kWaveSize + 1);
        for (int i = 0; i < kWaveSize; ++i) table[i] = (float)(acc[i] * norm);
        table[kWaveSize] = table[0];
        return cache.emplace(key, std::move(table)).first->second.data();
    }
};

// --- instruments ---------------------------------------------------------------
// Each adds one note to a buffer starting at frame `at`. Times in seconds.

struct PadNote {
    Timbre dark = kWarm, bright = kWarmOpen;
    double attack = 2.0, release = 3.0;
    double cents = 7.0;       // detune spread of the voices
    double vibrato = 3.0;     // cents
    double brightPeak = 0.6;  // how far the tone opens after the attack
    double width = 0.8;       // stereo spread of the voices
    int voices = 4;
};

void AddPad(Sound& s, Tables& tables, long at, double dur, double midi, double vel, const PadNote& p, Rng& rng)
{
    const float* dark = tables.Get(p.dark, midi, s.rate);
    const float* bright = tables.Get(p.bright, midi, s.rate);
    const double f = MidiHz(midi);
    const long len = (long)((dur + p.release) * s.rate);
    for (int v = 0; v < p.voices; ++v) {
        const double spread = p.voices > 1 ? (2.0 * v / (p.voices - 1) - 1.0) : 0.0;
        const double det = spread * p.cents + rng.Signed() * 1.5;
        const uint32_t inc = PhaseInc(f * std::pow(2.0, det / 1200.0), s.rate);
        uint32_t ph = PhaseOf(rng.Uniform());
        uint32_t lfo = PhaseOf(rng.Uniform());
        const uint32_t lfoInc = PhaseInc(0.13 + 0.11 * rng.Uniform(), s.rate);
        float gl, gr;
        PanGains(spread * p.width, gl, gr);
        const double g = vel / std::sqrt((double)p.voices);
        for (long i = 0; i < len; ++i) {
            const double t = (double)i / s.rate;
            const double env = Arr(t, p.attack, dur, p.release);
            const double open = p.brightPeak * SmoothStep(t / (p.attack * 1.5)) * (1.0 - 0.5 * SmoothStep((t - p.attack) / (dur + 1.0)));
            const float lv = Sine(lfo);
            lfo += lfoInc;
            ph += (uint32_t)(inc * (1.0 + lv * p.vibrato * 0.000578));
            const float w = TableRead(dark, kWaveBits, ph) * (float)(1.0 - open) + TableRead(bright, kWaveBits, ph) * (float)open;
            const float x = (float)(g * env) * w;
            s.Add(at + i, x * gl, x * gr);
        }
    }
}

// Inharmonic bell or glass: partials with their own decays.
struct Partial {
    double ratio, amp, decay;
};

void AddPartials(Sound& s, long at, double midi, double vel, const std::vector<Partial>& parts, double attack, double pan,
                 double length, Rng& rng, double glide = 0.0, double glideTime = 0.1)
{
    const double f = MidiHz(midi);
    float gl, gr;
    PanGains(pan, gl, gr);
    const long len = (long)(length * s.rate);
    for (const Partial& p : parts) {
        if (f * p.ratio > 0.45 * s.rate) continue;
        uint32_t ph = PhaseOf(rng.Uniform());
        const double k = std::exp(-1.0 / (p.decay * s.rate));
        double amp = vel * p.amp;
        for (long i = 0; i < len; ++i) {
            const double t = (double)i / s.rate;
            const double bend = glide != 0.0 ? std::pow(2.0, glide * (1.0 - SmoothStep(t / glideTime)) / 12.0) : 1.0;
            ph += PhaseInc(f * p.ratio * bend, s.rate);
            const double env = SmoothStep(t / attack) * amp * (1.0 - SmoothStep((t - length + 0.05) / 0.05));
            amp *= k;
            const float x = (float)env * Sine(ph);
            s.Add(at + i, x * gl, x * gr);
            if (amp < 1e-6 && t > attack) break;
        }
    }
}

const std::vector<Partial>& BellParts()
{
    static const std::vector<Partial> p = {{1.0, 1.0, 1.6}, {2.0, 0.35, 0.9}, {2.76, 0.3, 0.7}, {4.07, 0.12, 0.4},
                                           {5.4, 0.08, 0.25}, {0.5, 0.15, 2.0}};
    return p;
}

const std::vector<Partial>& GlassParts()
{
    static const std::vector<Partial> p = {{1.0, 1.0, 2.4}, {2.32, 0.2, 1.2}, {4.25, 0.08, 0.6}, {3.0, 0.05, 0.8}};
    return p;
}

const std::vector<Partial>& MalletParts()
{
    static const std::vector<Partial> p = {{1.0, 1.0, 0.7}, {3.93, 0.22, 0.18}, {9.2, 0.05, 0.05}, {2.0, 0.08, 0.3}};
    return p;
}

const std::vector<Partial>& MusicBoxParts()
{
    static const std::vector<Partial> p = {{1.0, 1.0, 1.1}, {3.0, 0.25, 0.35}, {5.98, 0.1, 0.15}, {2.0, 0.12, 0.5}};
    return p;
}

const std::vector<Partial>& PianoParts()
{
    static const std::vector<Partial> p = {{1.0, 1.0, 1.8}, {2.0, 0.3, 1.0}, {3.0, 0.12, 0.6},
                                           {4.0, 0.05, 0.4}, {14.0, 0.02, 0.05}, {1.003, 0.4, 2.2}};
    return p;
}

// A soft sustained tone (flute, bass): a table voice with breath.
void AddTone(Sound& s, Tables& tables, long at, double dur, double midi, double vel, Timbre t, double attack,
             double release, double pan, Rng& rng, double vibrato = 0.0, double breath = 0.0)
{
    const float* tab = tables.Get(t, midi, s.rate);
    const double f = MidiHz(midi);
    uint32_t ph = PhaseOf(rng.Uniform());
    uint32_t lfo = PhaseOf(rng.Uniform());
    const uint32_t inc = PhaseInc(f, s.rate), lfoInc = PhaseInc(4.6 + rng.Uniform() * 0.6, s.rate);
    float gl, gr;
    PanGains(pan, gl, gr);
    OnePoleLP breathLp(std::min(2.0 * f + 600.0, 0.4 * s.rate), s.rate);
    const long len = (long)((dur + release) * s.rate);
    for (long i = 0; i < len; ++i) {
        const double t = (double)i / s.rate;
        const double env = Arr(t, attack, dur, release);
        const double vib = vibrato * SmoothStep((t - 0.4) / 0.8);
        lfo += lfoInc;
        ph += (uint32_t)(inc * (1.0 + Sine(lfo) * vib * 0.000578));
        float x = TableRead(tab, kWaveBits, ph);
        if (breath > 0) x += (float)breath * breathLp.Step((float)rng.Signed()) * (float)(0.6 + 0.4 * (1.0 - SmoothStep(t / attack)));
        x *= (float)(vel * env);
        s.Add(at + i, x * gl, x * gr);
    }
}

// A soft kick: a sine falling in pitch, round attack.
void AddKick(Sound& s, long at, double vel, double fHigh, double fLow, double decay, Rng& rng)
{
    uint32_t ph = 0;
    const long len = (long)(decay * 6.0 * s.rate);
    OnePoleLP lp(900.0, s.rate);
    for (long i = 0; i < len; ++i) {
        const double t = (double)i / s.rate;
        const double f = fLow + (fHigh - fLow) * std::exp(-t / 0.035);
        ph += PhaseInc(f, s.rate);
        const double env = SmoothStep(t / 0.004) * std::exp(-t / decay);
        const float click = lp.Step((float)rng.Signed()) * (float)(std::exp(-t / 0.006) * 0.25);
        const float x = (float)(vel * env) * (Sine(ph) + click);
        s.Add(at + i, x, x);
    }
}

// Filtered noise burst (shaker, brush, rim), band-passed around `centre`.
void AddNoiseHit(Sound& s, long at, double vel, double centre, double q, double attack, double decay, double pan, Rng& rng)
{
    Svf f;
    f.Set(centre, q, s.rate);
    float gl, gr;
    PanGains(pan, gl, gr);
    const long len = (long)((attack + decay * 6.0) * s.rate);
    for (long i = 0; i < len; ++i) {
        const double t = (double)i / s.rate;
        double low, band;
        f.Step(rng.Signed(), low, band);
        const double env = SmoothStep(t / attack) * std::exp(-std::max(0.0, t - attack) / decay);
        const float x = (float)(vel * env * band);
        s.Add(at + i, x * gl, x * gr);
    }
}

// --- harmony -------------------------------------------------------------------
struct Scale {
    int root;                // midi pitch class root (e.g. 62 = D)
    std::vector<int> steps;  // semitones of the mode
    int Degree(int d) const   // semitone offset of scale degree d (any integer)
    {
        const int n = (int)steps.size();
        const int oct = (int)std::floor((double)d / n);
        return steps[((d % n) + n) % n] + 12 * oct;
    }
};

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};
const std::vector<int> kMixolydian = {0, 2, 4, 5, 7, 9, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kAeolian = {0, 2, 3, 5, 7, 8, 10};

struct Chord {
    int degree;    // scale degree of the root
    int bars;      // length
    int shape;     // 0 triad+7, 1 add9 (1 3 5 9), 2 sus2 (1 2 5), 3 sus4 (1 4 5), 4 7+9
};

// Pitch classes (as semitone offsets from the key root) of a chord.
std::vector<int> ChordTones(const Scale& sc, const Chord& c)
{
    std::vector<int> d;
    switch (c.shape) {
    case 0: d = {0, 2, 4, 6}; break;
    case 1: d = {0, 2, 4, 8}; break;
    case 2: d = {0, 1, 4}; break;
    case 3: d = {0, 3, 4}; break;
    default: d = {0, 2, 4, 6, 8}; break;
    }
    std::vector<int> out;
    for (int x : d) out.push_back(sc.Degree(c.degree + x));
    return out;
}

// Places each chord tone nearest to `centre` (smooth voice leading without
// memory: neighbouring chords share tones, so they stay put).
std::vector<int> Voice(const Scale& sc, const std::vector<int>& tones, int centre, int spread)
{
    std::vector<int> v;
    for (size_t i = 0; i < tones.size(); ++i) {
        int p = sc.root + tones[i];
        const int target = centre + (int)((double)i / std::max<size_t>(1, tones.size() - 1) * spread) - spread / 2;
        while (p < target - 6) p += 12;
        while (p > target + 6) p -= 12;
        v.push_back(p);
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Nearest scale pitch at or above `m`.
int SnapToScale(const Scale& sc, int m)
{
    for (int up = 0; up < 12; ++up) {
        const int pc = (((m + up - sc.root) % 12) + 12) % 12;
        if (std::find(sc.steps.begin(), sc.steps.end(), pc) != sc.steps.end()) return m + up;
    }
    return m;
}

struct Song {
    int rate = 22050;
    double bpm = 60;
    int beatsPerBar = 4;
    Scale scale;
    std::vector<Chord> chords;

    long SamplesPerBeat() const { return std::lround(rate * 60.0 / bpm); }
    int Bars() const
    {
        int b = 0;
        for (const Chord& c : chords) b += c.bars;
        return b;
    }
    size_t Frames() const { return (size_t)(Bars() * beatsPerBar) * (size_t)SamplesPerBeat(); }
    double BeatSeconds() const { return (double)SamplesPerBeat() / rate; }
    Sound NewBuffer() const { return Sound(rate, 2, Frames(), true); }
    // Calls fn(chord, startBeat, beats) for every chord.
    void ForChords(const std::function<void(const Chord&, int, int)>& fn) const
    {
        int beat = 0;
        for (const Chord& c : chords) {
            fn(c, beat, c.bars * beatsPerBar);
            beat += c.bars * beatsPerBar;
        }
    }
    long At(double beat) const { return std::lround(beat * SamplesPerBeat()); }
};

// --- common song parts -----------------------------------------------------------
void PadLayer(Sound& out, const Song& song, Tables& tables, const PadNote& p, int centre, int spread, double vel,
              double overlap, uint64_t seed)
{
    Rng rng(seed);
    song.ForChords([&](const Chord& c, int beat, int beats) {
        const std::vector<int> v = Voice(song.scale, ChordTones(song.scale, c), centre, spread);
        for (int m : v)
            AddPad(out, tables, song.At(beat), beats * song.BeatSeconds() + overlap, m, vel * (0.85 + 0.15 * rng.Uniform()), p, rng);
    });
}

// The chord roots, held (split 1) or alternating root and fifth; `octave`
// as in C2 = 36: octave 3 is the octave from C2 up.
void BassLayer(Sound& out, const Song& song, Tables& tables, Timbre t, int octave, double vel, int split, uint64_t seed)
{
    Rng rng(seed);
    song.ForChords([&](const Chord& c, int beat, int beats) {
        const int root = (song.scale.root + song.scale.Degree(c.degree)) % 12 + 12 * octave;
        const int parts = std::max(1, split);
        for (int k = 0; k < parts; ++k) {
            const double b = beat + (double)beats * k / parts;
            const double len = (double)beats / parts * song.BeatSeconds();
            const int m = (k % 2 == 1) ? root + 7 : root;
            AddTone(out, tables, song.At(b), len * 0.95, m, 0.5 * vel, t, 0.25, 1.2, 0.0, rng);
        }
    });
}

// An arpeggio over each chord: `per` notes a beat, skipped with `rest`.
void ArpLayer(Sound& out, const Song& song, const std::vector<Partial>& parts, int centre, double vel, int per,
              double rest, double noteLen, uint64_t seed, int pattern = 0)
{
    Rng rng(seed);
    song.ForChords([&](const Chord& c, int beat, int beats) {
        std::vector<int> v = Voice(song.scale, ChordTones(song.scale, c), centre, 12);
        std::vector<int> up = v;
        for (int m : v) up.push_back(m + 12);
        const int steps = beats * per;
        for (int i = 0; i < steps; ++i) {
            if (rng.Chance(rest)) continue;
            int idx;
            const int n = (int)up.size();
            if (pattern == 0) {
                const int cyc = 2 * n - 2;
                const int k = i % cyc;
                idx = k < n ? k : cyc - k;
            } else {
                idx = rng.Below(n);
            }
            const double accent = (i % per == 0) ? 1.0 : 0.7;
            const double b = beat + (double)i / per;
            AddPartials(out, song.At(b), up[idx], vel * accent * (0.75 + 0.25 * rng.Uniform()), parts, 0.004,
                        rng.Signed() * 0.6, noteLen, rng);
        }
    });
}

// A slow melody: a walk over the scale that lands on chord tones.
void MelodyLayer(const Song& song, const std::function<void(long, double, int, double, Rng&)>& play, int low,
                 int high, double density, uint64_t seed)
{
    Rng rng(seed);
    int cur = SnapToScale(song.scale, (low + high) / 2);
    song.ForChords([&](const Chord& c, int beat, int beats) {
        const std::vector<int> tones = ChordTones(song.scale, c);
        double b = 0;
        while (b < beats) {
            static const double kLens[] = {1, 2, 2, 3, 1.5, 4};
            double len = kLens[rng.Below(6)];
            if (b + len > beats) len = beats - b;
            if (!rng.Chance(density)) {
                b += len;
                continue;
            }
            // Step by one or two scale degrees, toward the middle near the edges.
            int dir = rng.Chance(0.5) ? 1 : -1;
            if (cur > high - 3) dir = -1;
            if (cur < low + 3) dir = 1;
            int step = rng.Chance(0.7) ? 1 : 2;
            int m = cur;
            for (int k = 0; k < step; ++k) {
                m += dir;
                m = dir > 0 ? SnapToScale(song.scale, m) : m;
                while (dir < 0 && SnapToScale(song.scale, m) != m) --m;
            }
            // On the chord's first beat prefer a chord tone.
            if (b == 0) {
                int best = m, bestD = 99;
                for (int t : tones)
                    for (int o = -24; o <= 24; o += 12) {
                        const int p = song.scale.root + t + o;
                        if (std::abs(p - m) < bestD) {
                            bestD = std::abs(p - m);
                            best = p;
                        }
                    }
                m = best;
            }
            m = std::clamp(m, low, high);
            cur = m;
            play(song.At(beat + b), len * song.BeatSeconds(), m, 0.8 + 0.2 * rng.Uniform(), rng);
            b += len;
        }
    });
}

// Filtered noise that swells like surf; cutoff and level follow slow swells
// whose periods divide the loop.
void WashLayer(Sound& out, double level, double lowCut, double highCut, int swells, uint64_t seed)
{
    Rng rng(seed);
    const size_t n = out.Frames();
    for (int c = 0; c < out.channels; ++c) {
        Svf f;
        std::vector<float>& x = out.ch[c];
        std::vector<float> noise(n);
        for (size_t i = 0; i < n; ++i) noise[i] = (float)rng.Signed();
        const double offs = c * 0.11;
        auto swell = [&](size_t i) {
            const double ph = (double)i / n * swells + offs;
            const double a = 0.5 - 0.5 * std::cos(kTwoPi * ph);
            const double b = 0.5 - 0.5 * std::cos(kTwoPi * ((double)i / n * (swells * 2 + 1) + 0.3 + offs));
            return a * a * (0.7 + 0.3 * b);
        };
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < n; ++i) {
                const double sw = swell(i);
                f.Set(lowCut + (highCut - lowCut) * sw, 0.7, out.rate);
                double low, band;
                f.Step(noise[i], low, band);
                if (pass == 1) x[i] += (float)(level * (0.15 + sw) * low);
            }
    }
}

// Scales a finished song layer to a loudness, its peak held down.
void Normalise(Sound& s, double rmsDb, double peakDb)
{
    const double rms = s.Rms(), peak = s.Peak();
    if (rms <= 0 || peak <= 0) return;
    const double g = std::min(std::pow(10.0, rmsDb / 20.0) / rms, std::pow(10.0, peakDb / 20.0) / peak);
    s.Scale((float)g);
}

// The RMS level of the loudest second of a buffer in the effects' band
// (one-second windows a quarter second apart; a loop's windows wrap).
double LoudestBandSecond(const Sound& s)
{
    Sound band = s;
    for (int c = 0; c < band.channels; ++c) RunFilter(band, c, EffectBandFilter(band.rate));
    const size_t n = band.Frames(), w = std::min(n, (size_t)band.rate), hop = std::max<size_t>(1, w / 4);
    const size_t last = band.loop ? n : n - w + 1;
    std::vector<double> power(n, 0.0);
    for (int c = 0; c < band.channels; ++c)
        for (size_t i = 0; i < n; ++i) power[i] += (double)band.ch[c][i] * band.ch[c][i];
    double loudest = 0;
    for (size_t at = 0; at < last; at += hop) {
        double sum = 0;
        for (size_t i = 0; i < w; ++i) sum += power[(at + i) % n];
        loudest = std::max(loudest, sum / (double)(w * band.channels));
    }
    return std::sqrt(loudest);
}

// A broad dip over the effects' band (a bell cut centred between its ends),
// so that a song's voices there sit back and its lows and highs carry it.
void EffectPocket(Sound& s, double cutDb)
{
    const double centre = std::sqrt(kEffectBandLow * kEffectBandHigh), q = centre / (kEffectBandHigh - kEffectBandLow);
    const double g = std::pow(10.0, -cutDb / 20.0) - 1.0;
    struct Bell {
        Svf f;
        double g, k;
        float Step(float v)
        {
            double low, band;
            f.Step(v, low, band);
            return (float)(v + g * k * band);
        }
    };
    for (int c = 0; c < s.channels; ++c) {
        Bell b;
        b.f.Set(centre, q, s.rate);
        b.g = g;
        b.k = 1.0 / q;
        RunFilter(s, c, b);
    }
}

// The loudest second that the songs reach in the effects' band, in the
// game's mix (the layer at its volume; all the layers of a song together):
// a little more than 6 dB under the quietest absorption next to the player
// (its peak there is about -35 dBFS once openal-soft has mixed it in).
const double kSongBandDb = -42.0;

// The band ceiling of one layer in its own file: a layer the game plays at
// `volume`, which carries `share` of its song's band power.
double BandCeiling(double volume, double share = 1.0)
{
    return kSongBandDb - 20.0 * std::log10(volume) + 10.0 * std::log10(share);
}

// Master bus of a song layer: a gentle top cut, no rumble, room for the
// effects, then loudness: the RMS level asked for, unless the loudest second
// in the effects' band would pass its ceiling.
void Finish(Sound& s, double rmsDb, double topCut, double bandDb)
{
    HighPass(s, 28.0);
    LowPass(s, topCut);
    EffectPocket(s, 12.0);
    Normalise(s, rmsDb, -3.0);
    const double band = LoudestBandSecond(s), ceiling = std::pow(10.0, bandDb / 20.0);
    if (band > ceiling) s.Scale((float)(ceiling / band));
}

// --- effects -------------------------------------------------------------------
const int kEffectRate = 44100;

Sound NewEffect(double seconds) { return Sound(kEffectRate, 1, (size_t)(seconds * kEffectRate), false); }

// One-shots begin after a few milliseconds of silence: the codec smears a
// transient on the very first sample into a click otherwise.
const long kLeadIn = 128;

// Fades the last `seconds` of a one-shot to silence.
void FadeTail(Sound& s, double seconds)
{
    const size_t n = s.Frames(), k = std::min(n, (size_t)(seconds * s.rate));
    for (int c = 0; c < s.channels; ++c)
        for (size_t i = 0; i < k; ++i) s.ch[c][n - k + i] *= (float)(1.0 - SmoothStep((double)i / k));
}

// A gentle opening cue: a rising glass arpeggio over a soft swell.
Sound MakeStart()
{
    Sound s = NewEffect(3.2);
    Tables tables;
    Rng rng(11);
    Sound dry = Like(s);
    AddTone(dry, tables, kLeadIn, 0.7, 55, 0.22, kGlass, 0.45, 1.4, 0.0, rng);
    AddTone(dry, tables, kLeadIn, 0.7, 62, 0.16, kGlass, 0.55, 1.4, 0.0, rng);
    const int notes[] = {67, 71, 74, 79};
    for (int i = 0; i < 4; ++i)
        AddPartials(dry, std::lround((0.08 + 0.17 * i) * s.rate), notes[i], 0.32 - 0.03 * i, GlassParts(), 0.006, 0.0, 2.4, rng);
    s.Mix(dry, 1.0f);
    AddReverb(s, dry, 0.75, 0.35, 0.9f);
    HighPass(s, 40.0);
    FadeTail(s, 0.5);
    return s;
}

// A soft, rubbery knock: a struck membrane whose pitch drops as it settles.
Sound MakeWallBounce()
{
    Sound s = NewEffect(0.5);
    Rng rng(12);
    Sound dry = Like(s);
    const std::vector<Partial> body = {{1.0, 1.0, 0.11}, {1.59, 0.45, 0.06}, {2.14, 0.2, 0.04}, {2.65, 0.08, 0.03}};
    AddPartials(dry, kLeadIn, 45, 0.9, body, 0.0025, 0.0, 0.45, rng, 4.0, 0.05);
    AddNoiseHit(dry, kLeadIn, 0.6, 420.0, 1.2, 0.001, 0.012, 0.0, rng);
    s.Mix(dry, 1.0f);
    AddReverb(s, dry, 0.2, 0.5, 0.25f);
    LowPass(s, 5000.0);
    HighPass(s, 50.0);
    FadeTail(s, 0.1);
    return s;
}

// The four absorption variants: one family of soft rising "gulps", each on its
// own note and with its own little after-tone. The game raises their pitch by
// the square root of how much bigger the player is than the mote (4 for a
// mote of a sixteenth of its radius); from C sharp 4 to F sharp 4 they sit
// between 400 Hz and 2 kHz, where the songs leave them room, for motes from a
// quarter of the player's radius down to a twenty-fifth.
Sound MakeMoteAbsorb(int variant)
{
    Sound s = NewEffect(0.45);
    Rng rng(20 + variant);
    Sound dry = Like(s);
    static const double kNote[4] = {61, 63, 64, 66};      // C sharp 4, D sharp 4, E4, F sharp 4
    static const double kAfter[4] = {0, 7, 12, 5};        // interval of the echo gulp
    const std::vector<Partial> gulp = {{1.0, 1.0, 0.095}, {2.0, 0.3, 0.05}, {3.0, 0.1, 0.03}};
    AddPartials(dry, kLeadIn, kNote[variant - 1], 0.9, gulp, 0.003, 0.0, 0.3, rng, -2.0, 0.06);
    if (kAfter[variant - 1] != 0)
        AddPartials(dry, std::lround(0.055 * s.rate), kNote[variant - 1] + kAfter[variant - 1], 0.35, gulp, 0.003, 0.0,
                    0.25, rng, -5.0, 0.05);
    s.Mix(dry, 1.0f);
    AddReverb(s, dry, 0.3, 0.4, 0.3f);
    LowPass(s, 6000.0);
    HighPass(s, 80.0);
    FadeTail(s, 0.08);
    return s;
}

// The special absorption: a deep swell under a rising chord that breaks into
// a falling shower of glass.
Sound MakeAttractorAbsorb()
{
    Sound s = NewEffect(3.0);
    Rng rng(13);
    Sound dry = Like(s);
    const std::vector<Partial> whoom = {{1.0, 1.0, 0.6}, {2.0, 0.25, 0.4}};
    AddPartials(dry, kLeadIn, 33, 0.6, whoom, 0.12, 0.0, 1.6, rng, -7.0, 0.5);
    const int chord[] = {57, 64, 69, 73};
    for (int m : chord) AddPartials(dry, kLeadIn, m, 0.22, GlassParts(), 0.25, 0.0, 2.2, rng, -12.0, 0.45);
    const int shower[] = {88, 85, 81, 78, 76, 73, 69};
    for (int i = 0; i < 7; ++i)
        AddPartials(dry, std::lround((0.35 + 0.09 * i) * s.rate), shower[i], 0.12, BellParts(), 0.004, 0.0, 1.6, rng);
    s.Mix(dry, 1.0f);
    AddReverb(s, dry, 0.85, 0.3, 1.0f);
    LowPass(s, 7000.0);
    HighPass(s, 30.0);
    FadeTail(s, 0.6);
    return s;
}

// The death of the player: a dull blow, then a dissonant pair of tones that
// sinks more than an octave and trembles apart into noise.
Sound MakeLifeormTerminated()
{
    Sound s = NewEffect(3.6);
    Tables tables;
    Rng rng(14);
    Sound dry = Like(s);
    AddKick(dry, kLeadIn, 0.7, 120.0, 42.0, 0.18, rng);
    const float* tab = tables.Get(kReed, 57, s.rate);
    const double start[2] = {MidiHz(57), MidiHz(58)};
    for (int v = 0; v < 2; ++v) {
        uint32_t ph = PhaseOf(0.3 * v);
        for (long i = 0; i < (long)(3.2 * s.rate); ++i) {
            const double t = (double)i / s.rate;
            const double fall = std::pow(2.0, -15.0 / 12.0 * SmoothStep(t / 2.6));
            ph += PhaseInc(start[v] * fall, s.rate);
            const double trem = 1.0 - 0.5 * SmoothStep(t / 1.5) * (0.5 + 0.5 * std::sin(kTwoPi * 6.5 * t));
            const double env = SmoothStep(t / 0.03) * (1.0 - SmoothStep((t - 1.4) / 1.8)) * trem;
            const float x = (float)(0.35 * env) * TableRead(tab, kWaveBits, ph);
            dry.Add(kLeadIn + i, x, x);
        }
    }
    Svf f;
    for (long i = 0; i < (long)(3.0 * s.rate); ++i) {
        const double t = (double)i / s.rate;
        f.Set(1800.0 * std::pow(0.15, t / 3.0), 1.4, s.rate);
        double low, band;
        f.Step(rng.Signed(), low, band);
        const double env = SmoothStep((t - 0.2) / 0.9) * (1.0 - SmoothStep((t - 1.2) / 1.8));
        dry.Add(kLeadIn + i, (float)(0.25 * env * band), (float)(0.25 * env * band));
    }
    s.Mix(dry, 1.0f);
    AddReverb(s, dry, 0.7, 0.4, 0.7f);
    LowPass(s, 5000.0);
    HighPass(s, 30.0);
    FadeTail(s, 0.4);
    return s;
}

// --- consume loops ---------------------------------------------------------------
// The player feeding: a warm hum under a stream of small bubbles.
Sound MakeConsumePart()
{
    Sound s(kEffectRate, 1, (size_t)(2.4 * kEffectRate), true);
    Rng rng(15);
    const size_t n = s.Frames();
    const double f1 = LoopFreq(110.0, n, s.rate), f2 = LoopFreq(165.0, n, s.rate), am = LoopFreq(2.5, n, s.rate);
    for (size_t i = 0; i < n; ++i) {
        const double t = (double)i / s.rate;
        const double a = 0.6 + 0.4 * std::sin(kTwoPi * am * t);
        const double x = a * (0.5 * std::sin(kTwoPi * f1 * t) + 0.25 * std::sin(kTwoPi * f2 * t + 1.0));
        s.ch[0][i] += (float)(0.25 * x);
    }
    const int notes[] = {69, 72, 74, 76, 79, 81};
    const std::vector<Partial> bub = {{1.0, 1.0, 0.035}, {2.0, 0.12, 0.02}};
    for (int k = 0; k < 22; ++k) {
        const long at = (long)(rng.Uniform() * n);
        AddPartials(s, at, notes[rng.Below(6)], 0.25 + 0.2 * rng.Uniform(), bub, 0.003, 0.0, 0.15, rng, -5.0, 0.03);
    }
    Sound wet = Like(s);
    AddReverb(wet, s, 0.3, 0.5, 0.3f);
    s.Mix(wet, 1.0f);
    LowPass(s, 5000.0);
    HighPass(s, 40.0);
    Normalise(s, -16.0, -2.0);
    return s;
}

// The player being absorbed: a low beating throb and a draining swirl.
Sound MakeConsumedPart()
{
    Sound s(kEffectRate, 1, (size_t)(3.0 * kEffectRate), true);
    Rng rng(16);
    const size_t n = s.Frames();
    const double f1 = LoopFreq(73.4, n, s.rate), f2 = LoopFreq(77.8, n, s.rate), f3 = LoopFreq(146.8, n, s.rate);
    const double wob = LoopFreq(3.0, n, s.rate);
    for (size_t i = 0; i < n; ++i) {
        const double t = (double)i / s.rate;
        const double a = 0.55 + 0.45 * std::sin(kTwoPi * wob * t);
        const double x = a * (0.45 * std::sin(kTwoPi * f1 * t) + 0.45 * std::sin(kTwoPi * f2 * t + 0.5) +
                              0.15 * std::sin(kTwoPi * f3 * t + 1.3));
        s.ch[0][i] += (float)(0.3 * x);
    }
    // The swirl: noise whose band falls three times a loop, round the join.
    std::vector<float> noise(n);
    for (size_t i = 0; i < n; ++i) noise[i] = (float)rng.Signed();
    Svf f;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const double ph = std::fmod(3.0 * i / (double)n, 1.0);
            const double sweep = 0.5 + 0.5 * std::cos(kPi * ph);  // 1 -> 0 over a third of the loop
            const double level = std::sin(kPi * ph);                 // silent where the sweep restarts
            f.Set(250.0 + 1400.0 * sweep, 2.0, s.rate);
            double low, band;
            f.Step(noise[i], low, band);
            if (pass == 1) s.ch[0][i] += (float)(0.18 * level * band);
        }
    LowPass(s, 4000.0);
    HighPass(s, 35.0);
    Normalise(s, -15.0, -2.0);
    return s;
}

// Holding the goal circle: a shimmering glass chord.
Sound MakeConsumeShort()
{
    Sound s(kEffectRate, 1, (size_t)(2.0 * kEffectRate), true);
    const size_t n = s.Frames();
    const double notes[] = {76, 83, 88, 91};
    const double amps[] = {0.5, 0.35, 0.2, 0.12};
    for (int k = 0; k < 4; ++k)
        for (int d = -1; d <= 1; d += 2) {
            const double f = LoopFreq(MidiHz(notes[k]) * std::pow(2.0, d * 4.0 / 1200.0), n, s.rate);
            const double trem = LoopFreq(3.0 + k, n, s.rate);
            for (size_t i = 0; i < n; ++i) {
                const double t = (double)i / s.rate;
                const double a = amps[k] * (0.75 + 0.25 * std::sin(kTwoPi * trem * t + k));
                s.ch[0][i] += (float)(0.5 * a * std::sin(kTwoPi * f * t + d * k));
            }
        }
    Sound wet = Like(s);
    AddReverb(wet, s, 0.6, 0.4, 0.4f);
    s.Mix(wet, 1.0f);
    LowPass(s, 6000.0);
    Normalise(s, -12.0, -2.0);
    return s;
}

// --- songs 1 to 9 ------------------------------------------------------------------
// Each is a calm piece of its own key, tempo and colour: pads carry slow
// chord changes, one or two voices move above them, the reverb joins them.
// Every song leaves the middle of the range to the absorptions, which the
// game plays quietly: pads and bass sit under 400 Hz, bells and glass mostly
// over 2 kHz, and what stays between is dipped and kept to a ceiling there
// (Finish).

Song MakeSong(double bpm, int beatsPerBar, int root, const std::vector<int>& mode, std::vector<Chord> chords)
{
    Song s;
    s.bpm = bpm;
    s.beatsPerBar = beatsPerBar;
    s.scale = Scale{root, mode};
    s.chords = std::move(chords);
    return s;
}

// A slow arc over the whole loop, at `gain`: the voice thins toward the join and is
// fullest halfway, so a song breathes once a round and its join is calm.
void Arc(Sound& s, double depth, double gain)
{
    const size_t n = s.Frames();
    for (int c = 0; c < s.channels; ++c)
        for (size_t i = 0; i < n; ++i) s.ch[c][i] *= (float)(gain * (1.0 - depth * 0.5 * (1.0 + std::cos(kTwoPi * (double)i / n))));
}

// Sums a dry bus and its reverb into a finished layer.
Sound Room(const Sound& dry, double size, double damp, float wet)
{
    Sound out = Like(dry);
    out.Mix(dry, 1.0f);
    AddReverb(out, dry, size, damp, wet);
    return out;
}

// "First Light": D major, 60 bpm; warm pad, bell arpeggios, long bass.
Sound Song01()
{
    Song song = MakeSong(60, 4, 62, kMajor,
                         {{0, 2, 1}, {5, 2, 0}, {3, 2, 0}, {4, 2, 3}, {0, 2, 1}, {2, 2, 0}, {3, 2, 1}, {4, 2, 2}});
    Tables tables;
    Sound pad = song.NewBuffer(), bells = song.NewBuffer(), bass = song.NewBuffer();
    PadNote p;
    p.attack = 2.5;
    p.release = 3.5;
    PadLayer(pad, song, tables, p, 50, 12, 0.3, 0.5, 1);
    BassLayer(bass, song, tables, kWarm, 3, 0.6, 1, 2);
    ArpLayer(bells, song, BellParts(), 86, 0.12, 2, 0.5, 2.5, 3);
    Arc(bells, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(pad, 1.0f);
    dry.Mix(bass, 1.0f);
    AddEcho(dry, bells, song.BeatSeconds() * 0.75, 0.45, 5, 0.5f, 3000.0);
    dry.Mix(bells, 1.0f);
    Sound out = Room(dry, 0.8, 0.35, 0.9f);
    Finish(out, -21.0, 7000.0, BandCeiling(1.0));
    return out;
}

// "Slow Orbit": A dorian, 72 bpm; glassy pad, a marimba ostinato, soft sub.
Sound Song02()
{
    Song song = MakeSong(72, 4, 57, kDorian,
                         {{0, 3, 0}, {3, 3, 1}, {6, 3, 1}, {4, 3, 0}, {0, 3, 4}, {2, 3, 1}, {3, 3, 2}, {4, 3, 3}});
    Tables tables;
    Sound pad = song.NewBuffer(), mallets = song.NewBuffer(), bass = song.NewBuffer(), wash = song.NewBuffer();
    PadNote p;
    p.dark = kGlass;
    p.bright = kWarmOpen;
    p.attack = 1.8;
    p.release = 2.5;
    p.brightPeak = 0.4;
    PadLayer(pad, song, tables, p, 52, 10, 0.26, 0.3, 4);
    BassLayer(bass, song, tables, kFlute, 3, 0.4, 3, 5);
    ArpLayer(mallets, song, MalletParts(), 81, 0.2, 2, 0.22, 1.2, 6, 0);
    WashLayer(wash, 0.05, 300.0, 1500.0, 4, 7);
    Arc(mallets, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(pad, 1.0f);
    dry.Mix(bass, 1.0f);
    dry.Mix(mallets, 1.0f);
    AddEcho(dry, mallets, song.BeatSeconds() * 1.5, 0.4, 4, 0.35f, 2500.0);
    dry.Mix(wash, 1.0f);
    Sound out = Room(dry, 0.7, 0.4, 0.8f);
    Finish(out, -21.0, 7000.0, BandCeiling(0.75));
    return out;
}

// "Still Water": E flat major, 54 bpm in three; a choir and a breathy flute.
Sound Song03()
{
    Song song = MakeSong(54, 3, 63, kMajor,
                         {{0, 2, 1}, {3, 2, 0}, {5, 2, 0}, {4, 2, 3}, {0, 2, 2}, {1, 2, 0}, {3, 2, 1}, {4, 2, 0},
                          {5, 2, 1}, {2, 2, 0}, {3, 2, 2}, {4, 2, 3}});
    Tables tables;
    Sound choir = song.NewBuffer(), flute = song.NewBuffer(), bass = song.NewBuffer();
    PadNote p;
    p.dark = kChoirO;
    p.bright = kChoirO;
    p.attack = 2.2;
    p.release = 3.0;
    p.vibrato = 5.0;
    p.cents = 9.0;
    p.brightPeak = 0.7;
    PadLayer(choir, song, tables, p, 51, 12, 0.3, 0.3, 8);
    BassLayer(bass, song, tables, kFlute, 3, 0.9, 1, 9);
    MelodyLayer(song, [&](long at, double len, int m, double vel, Rng& rng) {
        AddTone(flute, tables, at, len * 0.92, m, 0.3 * vel, kFlute, 0.18, 0.9, rng.Signed() * 0.3, rng, 8.0, 0.08);
    }, 53, 69, 0.62, 10);
    Arc(flute, 0.45, 1.2);
    Sound dry = song.NewBuffer();
    dry.Mix(choir, 1.0f);
    dry.Mix(bass, 1.0f);
    dry.Mix(flute, 1.0f);
    AddEcho(dry, flute, song.BeatSeconds(), 0.35, 3, 0.3f, 3000.0);
    Sound out = Room(dry, 0.85, 0.3, 1.0f);
    Finish(out, -21.0, 7000.0, BandCeiling(0.65));
    return out;
}

// A soft pulse on a bus: its level dips smoothly between pulses.
void Pulse(Sound& s, long period, double depth, double phase = 0.0)
{
    for (int c = 0; c < s.channels; ++c)
        for (size_t i = 0; i < s.Frames(); ++i) {
            const double ph = std::fmod((double)i / period + phase, 1.0);
            const double shape = ph < 0.08 ? SmoothStep(ph / 0.08) : 1.0 - SmoothStep((ph - 0.08) / 0.92);
            s.ch[c][i] *= (float)(1.0 - depth + depth * shape);
        }
}

// A drone of whole-loop tones (root and fifth), slowly breathing.
void DroneLayer(Sound& s, Tables& tables, double midi, double vel, Timbre t, int breaths, uint64_t seed)
{
    Rng rng(seed);
    const size_t n = s.Frames();
    const double notes[2] = {midi, midi + 7};
    for (int k = 0; k < 2; ++k)
        for (int side = 0; side < 2; ++side) {
            const float* tab = tables.Get(t, notes[k], s.rate);
            const double f = LoopFreq(MidiHz(notes[k]) * std::pow(2.0, (side ? 3.0 : -3.0) / 1200.0), n, s.rate);
            const uint32_t inc = PhaseInc(f, s.rate);
            // Whole cycles per loop: the accumulator's wrap error is below a
            // thousandth of a cycle, so the join is inaudible.
            uint32_t ph = PhaseOf(rng.Uniform());
            const double ph0 = rng.Uniform();
            for (size_t i = 0; i < n; ++i) {
                const double b = 0.65 + 0.35 * std::sin(kTwoPi * ((double)breaths * i / n + ph0));
                const float x = (float)(vel * (k ? 0.5 : 1.0) * b) * TableRead(tab, kWaveBits, ph);
                ph += inc;
                s.ch[side][i] += x;
            }
        }
}

// "Low Tide": F sharp minor, 48 bpm; a dark slow pad over a drone, far bells.
Sound Song04()
{
    Song song = MakeSong(48, 4, 54, kAeolian, {{0, 3, 1}, {5, 3, 0}, {3, 3, 1}, {6, 3, 2}, {0, 3, 4}, {4, 3, 3}});
    Tables tables;
    Sound pad = song.NewBuffer(), drone = song.NewBuffer(), bells = song.NewBuffer();
    PadNote p;
    p.dark = kWarm;
    p.bright = kStrings;
    p.attack = 4.0;
    p.release = 5.0;
    p.brightPeak = 0.3;
    p.cents = 6.0;
    PadLayer(pad, song, tables, p, 50, 12, 0.28, 1.0, 11);
    DroneLayer(drone, tables, 42, 0.12, kWarm, 3, 12);
    ArpLayer(bells, song, GlassParts(), 90, 0.1, 1, 0.78, 3.5, 13, 1);
    Arc(bells, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(pad, 1.0f);
    dry.Mix(drone, 1.0f);
    AddEcho(dry, bells, song.BeatSeconds() * 1.5, 0.5, 5, 0.5f, 2500.0);
    dry.Mix(bells, 1.0f);
    Sound out = Room(dry, 0.95, 0.3, 0.75f);
    Finish(out, -22.0, 5500.0, BandCeiling(0.65));
    return out;
}

// "Glass Drift": C lydian, 66 bpm; a gently pulsing organ pad and mallets.
Sound Song05()
{
    Song song = MakeSong(66, 4, 60, kLydian,
                         {{0, 2, 1}, {1, 2, 0}, {4, 2, 1}, {0, 2, 2}, {5, 2, 0}, {1, 2, 1}, {5, 2, 4}, {4, 2, 3},
                          {2, 2, 0}, {1, 2, 2}});
    Tables tables;
    Sound pad = song.NewBuffer(), mallets = song.NewBuffer(), bass = song.NewBuffer();
    PadNote p;
    p.dark = kOrgan;
    p.bright = kWarmOpen;
    p.attack = 1.2;
    p.release = 2.0;
    p.brightPeak = 0.35;
    PadLayer(pad, song, tables, p, 52, 12, 0.3, 0.2, 14);
    Pulse(pad, song.SamplesPerBeat() / 2, 0.35);
    BassLayer(bass, song, tables, kFlute, 3, 0.35, 2, 15);
    ArpLayer(mallets, song, MalletParts(), 88, 0.14, 2, 0.55, 1.0, 16, 1);
    Arc(mallets, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(pad, 1.0f);
    dry.Mix(bass, 1.0f);
    dry.Mix(mallets, 1.0f);
    AddEcho(dry, mallets, song.BeatSeconds() * 0.75, 0.45, 4, 0.4f, 3000.0);
    Sound out = Room(dry, 0.75, 0.35, 0.8f);
    Finish(out, -21.0, 7000.0, BandCeiling(1.0));
    return out;
}

// "Quiet Field": G mixolydian, 80 bpm; soft electric piano over a low pad,
// brushed time.
Sound Song06()
{
    Song song = MakeSong(80, 4, 55, kMixolydian,
                         {{0, 3, 4}, {6, 3, 1}, {3, 3, 0}, {0, 3, 1}, {4, 3, 0}, {6, 3, 2}, {3, 3, 1}, {1, 3, 0}});
    Tables tables;
    Sound keys = song.NewBuffer(), pad = song.NewBuffer(), bass = song.NewBuffer(), kit = song.NewBuffer();
    Rng rng(17);
    song.ForChords([&](const Chord& c, int beat, int beats) {
        const std::vector<int> v = Voice(song.scale, ChordTones(song.scale, c), 57, 12);
        static const double kHits[] = {0.0, 1.5, 3.0};
        for (int bar = 0; bar < beats / 4; ++bar)
            for (double h : kHits) {
                if (h > 0 && rng.Chance(0.35)) continue;
                for (size_t k = 0; k < v.size(); ++k)
                    AddPartials(keys, song.At(beat + bar * 4 + h) + (long)(k * 0.012 * song.rate), v[k],
                                (h == 0 ? 0.16 : 0.11) * (0.8 + 0.2 * rng.Uniform()), PianoParts(), 0.005, -0.4 + 0.8 * k / v.size(),
                                h == 0 ? 2.8 : 1.3, rng);
            }
        for (int i = 0; i < beats * 2; ++i) {
            const double vel = (i % 2 ? 0.025 : 0.04) * (0.7 + 0.3 * rng.Uniform());
            AddNoiseHit(kit, song.At(beat + 0.5 * i), vel, 3200.0, 1.4, 0.004, 0.035, 0.3, rng);
        }
        for (int bar = 0; bar < beats / 4; ++bar) AddKick(kit, song.At(beat + bar * 4), 0.22, 95.0, 50.0, 0.2, rng);
    });
    PadNote p;
    p.attack = 2.0;
    p.release = 3.0;
    p.brightPeak = 0.3;
    PadLayer(pad, song, tables, p, 48, 12, 0.12, 0.3, 18);
    BassLayer(bass, song, tables, kWarm, 3, 0.5, 3, 19);
    Arc(keys, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(keys, 1.0f);
    dry.Mix(pad, 1.0f);
    dry.Mix(bass, 1.0f);
    AddEcho(dry, keys, song.BeatSeconds() * 1.5, 0.3, 3, 0.25f, 2500.0);
    Sound out = Room(dry, 0.65, 0.4, 0.7f);
    out.Mix(kit, 1.0f);
    Finish(out, -21.0, 7000.0, BandCeiling(0.8));
    return out;
}

// "Long Shadows": B flat dorian, 58 bpm; a deep drone, glass clusters high
// above, surf, and a low bell now and then.
Sound Song07()
{
    Song song = MakeSong(58, 4, 58, kDorian, {{0, 2, 2}, {3, 2, 1}, {0, 2, 0}, {6, 2, 1}, {4, 2, 3}, {3, 2, 0}, {2, 2, 1}, {0, 2, 4}});
    Tables tables;
    Sound drone = song.NewBuffer(), glass = song.NewBuffer(), wash = song.NewBuffer(), bells = song.NewBuffer(), low = song.NewBuffer();
    DroneLayer(drone, tables, 34, 0.22, kWarm, 4, 20);
    PadNote p;
    p.dark = kGlass;
    p.bright = kGlass;
    p.attack = 4.0;
    p.release = 4.5;
    p.width = 1.0;
    PadLayer(glass, song, tables, p, 91, 14, 0.12, 1.0, 21);
    PadNote q;
    q.attack = 3.0;
    q.release = 3.5;
    q.brightPeak = 0.2;
    PadLayer(low, song, tables, q, 53, 10, 0.22, 0.5, 22);
    WashLayer(wash, 0.22, 250.0, 2200.0, 8, 23);
    MelodyLayer(song, [&](long at, double, int m, double vel, Rng& rng) {
        AddPartials(bells, at, m, 0.13 * vel, BellParts(), 0.006, rng.Signed() * 0.5, 3.5, rng);
    }, 58, 72, 0.3, 24);
    Arc(bells, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(drone, 1.0f);
    dry.Mix(glass, 1.0f);
    dry.Mix(low, 1.0f);
    dry.Mix(bells, 1.0f);
    Sound out = Room(dry, 0.9, 0.35, 1.0f);
    out.Mix(wash, 1.0f);
    Finish(out, -21.0, 6000.0, BandCeiling(0.8));
    return out;
}

// "Pale Horizon": E major, 76 bpm; a music-box tune over strings.
Sound Song08()
{
    Song song = MakeSong(76, 4, 64, kMajor,
                         {{0, 2, 1}, {4, 2, 3}, {5, 2, 0}, {3, 2, 1}, {0, 2, 2}, {2, 2, 0}, {3, 2, 0}, {4, 2, 0},
                          {5, 2, 1}, {1, 2, 0}, {3, 2, 2}, {4, 2, 3}});
    Tables tables;
    Sound pad = song.NewBuffer(), box = song.NewBuffer(), arp = song.NewBuffer(), bass = song.NewBuffer();
    PadNote p;
    p.dark = kStrings;
    p.bright = kStrings;
    p.attack = 1.6;
    p.release = 2.5;
    p.cents = 10.0;
    p.vibrato = 4.0;
    PadLayer(pad, song, tables, p, 50, 12, 0.2, 0.3, 25);
    MelodyLayer(song, [&](long at, double, int m, double vel, Rng& rng) {
        AddPartials(box, at, m, 0.16 * vel, MusicBoxParts(), 0.003, rng.Signed() * 0.3, 2.0, rng);
    }, 84, 98, 0.8, 26);
    ArpLayer(arp, song, MusicBoxParts(), 81, 0.05, 2, 0.3, 1.2, 27, 0);
    BassLayer(bass, song, tables, kWarm, 3, 0.6, 2, 28);
    Arc(box, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(pad, 1.0f);
    dry.Mix(box, 1.0f);
    dry.Mix(arp, 1.0f);
    dry.Mix(bass, 1.0f);
    AddEcho(dry, box, song.BeatSeconds() * 0.75, 0.35, 3, 0.3f, 3500.0);
    Sound out = Room(dry, 0.7, 0.35, 0.8f);
    Finish(out, -21.0, 7000.0, BandCeiling(0.9));
    return out;
}

// "Night Bloom": A flat major, 64 bpm; swelling strings, a celesta, a hush of
// choir.
Sound Song09()
{
    Song song = MakeSong(64, 4, 56, kMajor,
                         {{0, 2, 1}, {5, 2, 4}, {1, 2, 0}, {4, 2, 3}, {3, 2, 1}, {0, 2, 2}, {2, 2, 0}, {3, 2, 4}, {4, 2, 2}});
    Tables tables;
    Sound strings = song.NewBuffer(), choir = song.NewBuffer(), celesta = song.NewBuffer(), bass = song.NewBuffer();
    PadNote p;
    p.dark = kStrings;
    p.bright = kWarmOpen;
    p.attack = 3.5;
    p.release = 3.0;
    p.cents = 12.0;
    p.vibrato = 5.0;
    p.brightPeak = 0.5;
    PadLayer(strings, song, tables, p, 48, 14, 0.26, 0.3, 29);
    PadNote c;
    c.dark = kChoirO;
    c.bright = kChoirO;
    c.attack = 3.0;
    c.release = 3.0;
    PadLayer(choir, song, tables, c, 56, 8, 0.09, 0.3, 30);
    MelodyLayer(song, [&](long at, double, int m, double vel, Rng& rng) {
        AddPartials(celesta, at, m, 0.12 * vel, BellParts(), 0.004, rng.Signed() * 0.4, 2.5, rng);
    }, 84, 96, 0.55, 31);
    BassLayer(bass, song, tables, kFlute, 3, 0.3, 1, 32);
    Arc(celesta, 0.45, 1.6);
    Sound dry = song.NewBuffer();
    dry.Mix(strings, 1.0f);
    dry.Mix(choir, 1.0f);
    dry.Mix(celesta, 1.0f);
    dry.Mix(bass, 1.0f);
    AddEcho(dry, celesta, song.BeatSeconds(), 0.4, 4, 0.35f, 3000.0);
    Sound out = Room(dry, 0.85, 0.3, 0.9f);
    Finish(out, -21.0, 7000.0, BandCeiling(0.9));
    return out;
}

// --- song 10: six layers that each follow one tracked mote --------------------------
// B minor, 84 bpm. Each layer is a whole piece on its own (a soft groove; pad
// and bass; a bell tune; a pulsing chord; surf; radio static) and all of them
// share the chords and the length, so any mix of them fits. Their levels are
// set so that all six at full gain stay clear of clipping.
Song Song10Score()
{
    return MakeSong(84, 4, 59, kAeolian,
                    {{0, 3, 1}, {5, 3, 0}, {2, 3, 1}, {6, 3, 2}, {0, 3, 4}, {3, 3, 0}, {5, 3, 1}, {4, 3, 3}});
}

Sound Song10Beat()
{
    Song song = Song10Score();
    Rng rng(40);
    Sound kit = song.NewBuffer();
    const int bars = song.Bars();
    for (int bar = 0; bar < bars; ++bar) {
        const double b = bar * 4.0;
        AddKick(kit, song.At(b), 0.5, 100.0, 48.0, 0.22, rng);
        AddKick(kit, song.At(b + 2.0), 0.42, 100.0, 48.0, 0.2, rng);
        if (rng.Chance(0.4)) AddKick(kit, song.At(b + 3.5), 0.22, 95.0, 48.0, 0.15, rng);
        for (int k : {1, 3}) {
            AddNoiseHit(kit, song.At(b + k), 0.11, 1700.0, 3.0, 0.002, 0.025, -0.2, rng);
            AddPartials(kit, song.At(b + k), 76, 0.04, MalletParts(), 0.002, -0.2, 0.2, rng);
        }
        for (int i = 0; i < 8; ++i) {
            const double swing = (i % 2) ? 0.08 : 0.0;
            AddNoiseHit(kit, song.At(b + 0.5 * i + swing), (i % 2 ? 0.035 : 0.055) * (0.7 + 0.3 * rng.Uniform()), 2800.0, 1.5,
                        0.005, 0.03, 0.35, rng);
        }
    }
    // A tuned tom roll into every chord change.
    song.ForChords([&](const Chord& c, int beat, int beats) {
        const int root = song.scale.root - 24 + song.scale.Degree(c.degree) % 12;
        for (int k = 0; k < 3; ++k)
            AddPartials(kit, song.At(beat + beats - 1.0 + k / 3.0), root + 12 - 5 * k / 2, 0.16 - 0.03 * k, MalletParts(), 0.003,
                        0.3 - 0.3 * k, 0.8, rng, 3.0, 0.03);
    });
    Sound out = Room(kit, 0.35, 0.5, 0.35f);
    Finish(out, -23.5, 6000.0, BandCeiling(0.4, 0.05));
    return out;
}

Sound Song10Base()
{
    Song song = Song10Score();
    Tables tables;
    Sound pad = song.NewBuffer(), bass = song.NewBuffer();
    PadNote p;
    p.attack = 1.5;
    p.release = 2.5;
    p.brightPeak = 0.45;
    PadLayer(pad, song, tables, p, 47, 12, 0.28, 0.3, 41);
    BassLayer(bass, song, tables, kWarm, 3, 0.4, 6, 42);
    Sound dry = song.NewBuffer();
    dry.Mix(pad, 1.0f);
    dry.Mix(bass, 1.0f);
    Sound out = Room(dry, 0.7, 0.35, 0.7f);
    Finish(out, -22.5, 7000.0, BandCeiling(1.0, 0.3));
    return out;
}

Sound Song10Tones()
{
    Song song = Song10Score();
    Sound bells = song.NewBuffer();
    MelodyLayer(song, [&](long at, double, int m, double vel, Rng& rng) {
        AddPartials(bells, at, m, 0.15 * vel, GlassParts(), 0.004, rng.Signed() * 0.5, 2.5, rng);
    }, 96, 108, 0.6, 43);
    Sound dry = song.NewBuffer();
    dry.Mix(bells, 1.0f);
    AddEcho(dry, bells, song.BeatSeconds() * 0.75, 0.45, 5, 0.45f, 6000.0);
    Sound out = Room(dry, 0.8, 0.3, 0.9f);
    Finish(out, -25.5, 7000.0, BandCeiling(0.85, 0.2));
    return out;
}

Sound Song10ZonePulse()
{
    Song song = Song10Score();
    Tables tables;
    Sound pad = song.NewBuffer();
    PadNote p;
    p.dark = kOrgan;
    p.bright = kWarmOpen;
    p.attack = 0.4;
    p.release = 0.8;
    p.brightPeak = 0.5;
    p.width = 0.6;
    PadLayer(pad, song, tables, p, 59, 10, 0.25, 0.0, 44);
    Pulse(pad, song.SamplesPerBeat() / 2, 0.85);
    Sound out = Room(pad, 0.5, 0.4, 0.5f);
    Finish(out, -25.5, 7000.0, BandCeiling(1.0, 0.2));
    return out;
}

Sound Song10WaveWash()
{
    Song song = Song10Score();
    Tables tables;
    Sound wash = song.NewBuffer(), air = song.NewBuffer();
    // Surf: a low roll and the hiss of its spray, with little between.
    Sound spray = song.NewBuffer();
    WashLayer(wash, 0.5, 80.0, 300.0, song.Bars() / 2, 45);
    WashLayer(spray, 0.5, 3000.0, 6000.0, song.Bars() / 2, 47);
    SteepHighPass(spray, 2500.0);
    wash.Mix(spray, 1.0f);
    PadNote p;
    p.dark = kChoirO;
    p.bright = kGlass;
    p.attack = 3.0;
    p.release = 3.0;
    p.brightPeak = 0.3;
    PadLayer(air, song, tables, p, 96, 8, 0.05, 0.5, 46);
    Sound out = Room(air, 0.9, 0.3, 1.0f);
    out.Mix(wash, 1.0f);
    Finish(out, -26.5, 7000.0, BandCeiling(0.9, 0.15));
    return out;
}

Sound Song10Static()
{
    Song song = Song10Score();
    Rng rng(47);
    Sound s = song.NewBuffer();
    const size_t n = s.Frames();
    // Crackle: sparse soft ticks.
    const int ticks = (int)(n / s.rate * 18);
    for (int k = 0; k < ticks; ++k) {
        const double a = std::pow(rng.Uniform(), 3.0);
        AddNoiseHit(s, (long)(rng.Uniform() * n), 0.12 * a, 3000.0 + 2500.0 * rng.Uniform(), 0.8, 0.0005, 0.002, rng.Signed() * 0.7, rng);
    }
    // Hiss that flutters, round the loop.
    const int flutters = song.Bars();
    for (int c = 0; c < 2; ++c) {
        Sound h(s.rate, 1, n, true);
        for (size_t i = 0; i < n; ++i) h.ch[0][i] = (float)rng.Signed();
        LowPass(h, 6000.0);
        LowPass(h, 7000.0);
        SteepHighPass(h, 2500.0);
        for (size_t i = 0; i < n; ++i) {
            const double f = 0.6 + 0.4 * std::sin(kTwoPi * ((double)flutters * i / n + 0.3 * c)) *
                                       std::sin(kTwoPi * (3.0 * i / n + 0.1));
            s.ch[c][i] += (float)(0.05 * f * h.ch[0][i]);
        }
    }
    // Faint radio whistles that drift onto the chord's tones.
    Sound tones = song.NewBuffer();
    song.ForChords([&](const Chord& c, int beat, int beats) {
        const int m = song.scale.root + 36 + song.scale.Degree(c.degree + (rng.Chance(0.5) ? 4 : 0)) % 12;
        const double len = beats * song.BeatSeconds();
        AddPartials(tones, song.At(beat + 1), m, 0.018, {{1.0, 1.0, 30.0}}, 1.2, rng.Signed() * 0.5, len * 0.7, rng, -0.6, len * 0.4);
    });
    LowPass(tones, 6000.0);
    s.Mix(tones, 1.0f);
    // All of it above the effects' band.
    SteepHighPass(s, 2500.0);
    Sound out = Room(s, 0.4, 0.5, 0.3f);
    Finish(out, -31.5, 7000.0, BandCeiling(0.8, 0.1));
    return out;
}

// --- song 11: a drifting piece whose glow rises near attractors ----------------------
Song Song11Score()
{
    return MakeSong(56, 4, 65, kLydian, {{0, 2, 1}, {1, 2, 0}, {4, 2, 3}, {5, 2, 0}, {0, 2, 2}, {2, 2, 0}, {1, 2, 1}, {4, 2, 4}});
}

Sound Song11Drift()
{
    Song song = Song11Score();
    Tables tables;
    Sound pad = song.NewBuffer(), drone = song.NewBuffer(), bells = song.NewBuffer();
    PadNote p;
    p.dark = kChoirO;
    p.bright = kWarmOpen;
    p.attack = 3.0;
    p.release = 3.5;
    p.brightPeak = 0.4;
    p.vibrato = 4.0;
    PadLayer(pad, song, tables, p, 50, 12, 0.28, 0.5, 50);
    DroneLayer(drone, tables, 41, 0.5, kWarm, 2, 51);
    MelodyLayer(song, [&](long at, double, int m, double vel, Rng& rng) {
        AddPartials(bells, at, m, 0.1 * vel, BellParts(), 0.006, rng.Signed() * 0.4, 3.0, rng);
    }, 60, 74, 0.35, 52);
    Sound dry = song.NewBuffer();
    dry.Mix(pad, 1.0f);
    dry.Mix(drone, 1.0f);
    dry.Mix(bells, 1.0f);
    Sound out = Room(dry, 0.85, 0.3, 1.0f);
    Finish(out, -21.0, 7000.0, BandCeiling(1.0, 0.8));
    return out;
}

Sound Song11Glow()
{
    Song song = Song11Score();
    Tables tables;
    Sound arp = song.NewBuffer(), shimmer = song.NewBuffer();
    ArpLayer(arp, song, GlassParts(), 98, 0.07, 4, 0.3, 1.2, 53, 0);
    PadNote p;
    p.dark = kGlass;
    p.bright = kGlass;
    p.attack = 2.5;
    p.release = 3.0;
    p.width = 1.0;
    PadLayer(shimmer, song, tables, p, 96, 10, 0.07, 0.5, 54);
    Sound dry = song.NewBuffer();
    dry.Mix(arp, 1.0f);
    dry.Mix(shimmer, 1.0f);
    AddEcho(dry, arp, song.BeatSeconds() * 0.75, 0.5, 5, 0.4f, 3500.0);
    Sound out = Room(dry, 0.85, 0.3, 1.0f);
    // The glow is all above the effects' band.
    SteepHighPass(out, 2200.0);
    Finish(out, -24.0, 7000.0, BandCeiling(1.0, 0.2));
    return out;
}

// --- encoding --------------------------------------------------------------------
struct MemoryFile {
    const std::string* data;
    size_t pos;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* src)
{
    MemoryFile* f = static_cast<MemoryFile*>(src);
    const size_t want = size * count, left = f->data->size() - f->pos, n = std::min(want, left);
    std::memcpy(ptr, f->data->data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

int MemSeek(void* src, ogg_int64_t offset, int whence)
{
    MemoryFile* f = static_cast<MemoryFile*>(src);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (ogg_int64_t)f->pos : (ogg_int64_t)f->data->size();
    if (base + offset < 0 || base + offset > (ogg_int64_t)f->data->size()) return -1;
    f->pos = (size_t)(base + offset);
    return 0;
}

long MemTell(void* src) { return (long)static_cast<MemoryFile*>(src)->pos; }

// Encodes to an Ogg Vorbis stream in memory. Returns false on an encoder error.
//
// The codec is least accurate right at the start of a stream, where it sees
// silence before the signal; in a loop that error would sit at the join. So a
// loop may be encoded with `lead` samples of its end in front of its start,
// and the first audio page made to end at a granule position `lead` below
// the samples it decodes to, which tells the decoder to drop them. (It can
// drop at most what that page's last packet decodes to, so the lead is kept
// under half a long block; the caller checks the decoded length.)
bool Encode(const Sound& s, float quality, int serial, const std::string& title, long lead, std::string& out)
{
    out.clear();
    const long n = (long)s.Frames();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, s.channels, s.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_page og;
    ogg_packet op;
    auto put = [&](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    {
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        while (ogg_stream_flush(&os, &og)) put(og);
    }
    bool firstPage = lead > 0;
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                const bool pastLead = op.granulepos >= lead;
                op.granulepos -= lead;
                ogg_stream_packetin(&os, &op);
                if (firstPage) {
                    // The first audio page ends with the first packet that
                    // decodes past the lead.
                    if (pastLead) {
                        while (ogg_stream_flush(&os, &og)) put(og);
                        firstPage = false;
                    }
                    continue;
                }
                while (ogg_stream_pageout(&os, &og)) put(og);
            }
        }
    };
    const long total = n + lead, chunk = 4096;
    for (long at = 0; at < total; at += chunk) {
        const long k = std::min(chunk, total - at);
        float** buf = vorbis_analysis_buffer(&vd, (int)k);
        for (int c = 0; c < s.channels; ++c)
            for (long i = 0; i < k; ++i) buf[c][i] = s.ch[c][(size_t)(((at + i - lead) % n + n) % n)];
        vorbis_analysis_wrote(&vd, (int)k);
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) put(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

// Decodes a stream as the game does (16-bit, interleaved). False when it
// cannot be read or its declared length differs from what it decodes to.
bool Decode(const std::string& data, std::vector<int16_t>& pcm)
{
    pcm.clear();
    MemoryFile mf{&data, 0};
    ov_callbacks cb = {MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) != 0) return false;
    const int channels = ov_info(&vf, -1)->channels;
    const ogg_int64_t declared = ov_pcm_total(&vf, -1);
    char buf[8192];
    int section = 0;
    long bytes = 0;
    while ((bytes = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0)
        for (long i = 0; i + 1 < bytes; i += 2) pcm.push_back((int16_t)((uint8_t)buf[i] | ((uint8_t)buf[i + 1] << 8)));
    ov_clear(&vf);
    return bytes == 0 && declared * channels == (ogg_int64_t)pcm.size();
}

// How far the decoded curvature around the join strays from the signal's:
// a click is a kink there that the signal does not have.
double JoinError(const Sound& s, const std::vector<int16_t>& pcm)
{
    const long n = (long)s.Frames();
    double worst = 0;
    for (int c = 0; c < s.channels; ++c) {
        auto dec = [&](long i) { return pcm[(size_t)((((i % n) + n) % n) * s.channels + c)] / 32768.0; };
        auto src = [&](long i) { return (double)s.ch[c][(size_t)(((i % n) + n) % n)]; };
        for (long i = -2; i <= 1; ++i) {
            const double kinkDec = dec(i - 1) - 2 * dec(i) + dec(i + 1), kinkSrc = src(i - 1) - 2 * src(i) + src(i + 1);
            worst = std::max(worst, std::fabs(kinkDec - kinkSrc));
        }
    }
    return worst;
}

// --- the catalogue -----------------------------------------------------------------
struct SoundFile {
    const char* name;
    const char* title;
    std::function<Sound()> make;
    double peakDb;  // where the loudest sample of a one-shot sits
};

const std::vector<SoundFile>& Catalogue()
{
    static const std::vector<SoundFile> files = {
        {"Start.ogg", "Start", MakeStart, -3.0},
        {"WallBounce.ogg", "Wall bounce", MakeWallBounce, -6.0},
        {"LifeormTerminated.ogg", "Lifeform terminated", MakeLifeormTerminated, -1.5},
        {"AttractorAbsorb.ogg", "Attractor absorbed", MakeAttractorAbsorb, -3.0},
        {"MoteAbsorb1.ogg", "Mote absorbed 1", [] { return MakeMoteAbsorb(1); }, -1.5},
        {"MoteAbsorb2.ogg", "Mote absorbed 2", [] { return MakeMoteAbsorb(2); }, -1.5},
        {"MoteAbsorb3.ogg", "Mote absorbed 3", [] { return MakeMoteAbsorb(3); }, -1.5},
        {"MoteAbsorb4.ogg", "Mote absorbed 4", [] { return MakeMoteAbsorb(4); }, -1.5},
        {"ConsumePart.ogg", "Consuming", MakeConsumePart, 0},
        {"ConsumedPart.ogg", "Being consumed", MakeConsumedPart, 0},
        {"ConsumeShort.ogg", "Goal circle", MakeConsumeShort, 0},
        {"Song01.ogg", "First Light", Song01, 0},
        {"Song02.ogg", "Slow Orbit", Song02, 0},
        {"Song03.ogg", "Still Water", Song03, 0},
        {"Song04.ogg", "Low Tide", Song04, 0},
        {"Song05.ogg", "Glass Drift", Song05, 0},
        {"Song06.ogg", "Quiet Field", Song06, 0},
        {"Song07.ogg", "Long Shadows", Song07, 0},
        {"Song08.ogg", "Pale Horizon", Song08, 0},
        {"Song09.ogg", "Night Bloom", Song09, 0},
        {"Song10_Beat.ogg", "Living Currents (beat)", Song10Beat, 0},
        {"Song10_Base.ogg", "Living Currents (base)", Song10Base, 0},
        {"Song10_Tones.ogg", "Living Currents (tones)", Song10Tones, 0},
        {"Song10_ZonePulse.ogg", "Living Currents (zone pulse)", Song10ZonePulse, 0},
        {"Song10_WaveWash.ogg", "Living Currents (wave wash)", Song10WaveWash, 0},
        {"Song10_Static.ogg", "Living Currents (static)", Song10Static, 0},
        {"Song11_Drift.ogg", "Gravity Well (drift)", Song11Drift, 0},
        {"Song11_Glow.ogg", "Gravity Well (glow)", Song11Glow, 0},
    };
    return files;
}

// A fixed serial number per file, from its name.
int Serial(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ (uint8_t)c) * 16777619u;
    return (int)(h & 0x7FFFFFFF);
}

// 16-bit WAV of the signal before encoding, for listening and comparing.
bool WriteWav(const Sound& s, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = (uint32_t)(s.Frames() * s.channels * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16((uint16_t)s.channels);
    u32((uint32_t)s.rate);
    u32((uint32_t)(s.rate * s.channels * 2));
    u16((uint16_t)(s.channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (size_t i = 0; i < s.Frames(); ++i)
        for (int c = 0; c < s.channels; ++c) u16((uint16_t)(int16_t)std::lround(std::clamp(s.ch[c][i], -1.0f, 1.0f) * 32767.0f));
    return (bool)out;
}

bool g_writeWav = false;

bool Generate(const SoundFile& f, const std::string& folder)
{
    Sound s = f.make();
    if (!s.loop) {
        const double peak = s.Peak();
        if (peak > 0) s.Scale((float)(std::pow(10.0, f.peakDb / 20.0) / peak));
    }
    if (g_writeWav) {
        std::string name = f.name;
        return WriteWav(s, folder + "/" + name.substr(0, name.size() - 4) + ".wav");
    }
    const float quality = 0.5f;
    // A loop tries a few leads and keeps the one whose join comes out
    // closest to the signal. The codec can overshoot the source's peak a
    // little: then scale down and encode again until the decoded file stays
    // under -1 dBFS.
    static const long kLeads[] = {0, 128, 256, 384, 512};
    const int leads = s.loop ? 5 : 1;
    const double limit = std::pow(10.0, -1.1 / 20.0);
    std::string data;
    for (int attempt = 0;; ++attempt) {
        double bestError = 1e30;
        int bestPeak = 0;
        std::vector<int16_t> pcm;
        for (int k = 0; k < leads; ++k) {
            std::string candidate;
            if (!Encode(s, quality, Serial(f.name), f.title, kLeads[k], candidate)) {
                std::fprintf(stderr, "soundgen: the encoder refused %s\n", f.name);
                return false;
            }
            if (!Decode(candidate, pcm) || pcm.size() != s.Frames() * s.channels) continue;
            const double error = s.loop ? JoinError(s, pcm) : 0.0;
            if (error < bestError) {
                bestError = error;
                data.swap(candidate);
                bestPeak = 0;
                for (int16_t v : pcm) bestPeak = std::max(bestPeak, std::abs((int)v));
            }
        }
        if (bestError >= 1e30) {
            std::fprintf(stderr, "soundgen: %s does not decode back to its %zu frames\n", f.name, s.Frames());
            return false;
        }
        const double peak = bestPeak / 32768.0;
        if (peak <= limit || attempt == 4) break;
        s.Scale((float)(limit / peak * 0.98));
    }
    const std::string path = folder + "/" + f.name, temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), (std::streamsize)data.size());
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--list") {
        for (const SoundFile& f : Catalogue()) std::printf("%s\n", f.name);
        return 0;
    }
    int first = 1;
    if (argc >= 2 && std::string(argv[1]) == "--wav") {
        g_writeWav = true;
        first = 2;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: soundgen [--wav] <sounds folder> [file name ...] | --list\n");
        return 2;
    }
    const std::string folder = argv[first];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<const SoundFile*> todo;
    for (int i = first + 1; i < argc; ++i) {
        const SoundFile* found = nullptr;
        for (const SoundFile& f : Catalogue())
            if (f.name == std::string(argv[i])) found = &f;
        if (!found) {
            std::fprintf(stderr, "soundgen: no sound named %s\n", argv[i]);
            return 2;
        }
        todo.push_back(found);
    }
    if (argc == first + 1)
        for (const SoundFile& f : Catalogue()) todo.push_back(&f);
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), (unsigned)todo.size()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < todo.size();)
                if (!Generate(*todo[i], folder)) ok = false;
        });
    for (std::thread& t : threads) t.join();
    return ok ? 0 : 1;
}
