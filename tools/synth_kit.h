#pragma once
// The synthesis kit of the sound tools: sine partials, filtered noise and envelopes into float
// buffers at 44.1 kHz, peak scaling without clicks, and the writing of Ogg Vorbis files under
// the output folder. Noise comes from a fixed-seed generator, so each run writes the same bytes.
#include "vorbis_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace synthkit {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr long kRate = 44100;

using Buffer = std::vector<float>;

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
    double Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

inline Buffer Silence(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// Attack then exponential decay; `decay` is the time to fall to about 1/e.
inline double Envelope(double t, double attack, double decay)
{
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Adds a tone with a few partials (frequency ratios and gains) starting at `start`. The upper
// partials die away faster than the fundamental. Sines advance by rotation and the decay by a
// factor per sample, which keeps the long pads of the music cheap.
inline void Tone(Buffer& out, double start, double frequency, double gain, double attack, double decay,
                 std::initializer_list<std::pair<double, double>> partials)
{
    struct Partial {
        double c, s, x = 1, y = 0, g, fade = 1, fadeStep;
    };
    std::vector<Partial> ps;
    for (const auto& [ratio, g] : partials) {
        const double w = 2 * kPi * frequency * ratio / kRate;
        ps.push_back(
            {std::cos(w), std::sin(w), 1, 0, g, 1, ratio > 1.5 ? std::exp(-1.0 / (decay * 0.4 * kRate)) : 1.0});
    }
    const double decayStep = std::exp(-1.0 / (decay * kRate));
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto attackSamples = static_cast<std::size_t>(attack * kRate);
    double env = 0;
    for (std::size_t i = first; i < out.size(); ++i) {
        const std::size_t n = i - first;
        if (n < attackSamples)
            env = static_cast<double>(n) / static_cast<double>(attackSamples);
        else if (n == attackSamples)
            env = 1;
        else if ((env *= decayStep) < 2e-4)
            break;
        double v = 0;
        for (Partial& p : ps) {
            v += p.g * p.y * p.fade;
            const double x = p.x * p.c - p.y * p.s;
            p.y = p.x * p.s + p.y * p.c;
            p.x = x;
            p.fade *= p.fadeStep;
        }
        out[i] += static_cast<float>(gain * env * v);
    }
}

// A soft knock of low-passed noise (a wooden tap).
inline void Tap(Buffer& out, double start, double gain, double decay, double brightness, std::uint32_t seed)
{
    Noise noise(seed);
    double low = 0;
    const auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        const double env = Envelope(t, 0.0015, decay);
        if (t > 0.01 && env < 1e-4)
            break;
        low += brightness * (noise.Next() - low);
        out[i] += static_cast<float>(gain * env * low);
    }
}

// A breath of noise that swells and fades, filtered by a low pass that opens with the swell.
inline void Whoosh(Buffer& out, double start, double length, double gain, std::uint32_t seed)
{
    Noise noise(seed);
    double low = 0, lower = 0;
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double x = static_cast<double>(i) / count;
        const double env = std::sin(kPi * x) * std::sin(kPi * x);
        const double cut = 0.02 + 0.12 * env;
        low += cut * (noise.Next() - low);
        lower += cut * (low - lower);
        out[first + i] += static_cast<float>(gain * env * lower * 4);
    }
}

// Scales to the given peak and fades the last milliseconds so that nothing clicks.
inline void Finish(Buffer& b, double peak)
{
    double max = 1e-9;
    for (float v : b)
        max = std::max(max, std::fabs(static_cast<double>(v)));
    const double scale = peak / max;
    const std::size_t fade = std::min<std::size_t>(b.size(), kRate / 200);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double v = b[i] * scale;
        if (i >= b.size() - fade)
            v *= static_cast<double>(b.size() - i) / fade;
        b[i] = static_cast<float>(v);
    }
}

// Where the sounds go, whether one failed, and how many were written.
inline std::string gRoot;
inline bool gFailed = false;
inline int gCount = 0;

inline void MakeFolders(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0755);
}

inline void Save(const std::string& rel, const std::vector<Buffer>& channels, float quality)
{
    const std::string path = gRoot + "/" + rel;
    MakeFolders(path);
    // Written aside, then renamed over the sound: a game reading the folder meanwhile sees a whole
    // file, the old or the new.
    const std::string aside = path + ".part";
    std::string error = vorbis_writer::Write(aside, kRate, channels, quality);
    if (error.empty() && std::rename(aside.c_str(), path.c_str()) != 0)
        error = "cannot rename " + aside;
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        gFailed = true;
    }
    ++gCount;
}

inline void Sound(const std::string& rel, double seconds, double peak, const std::function<void(Buffer&)>& make)
{
    Buffer b = Silence(seconds);
    make(b);
    Finish(b, peak);
    Save(rel, {b}, 0.3f);
}

// Equal temperament from A4 = 440 Hz; n semitones away.
inline double Note(int n) { return 440.0 * std::pow(2.0, n / 12.0); }

inline const std::initializer_list<std::pair<double, double>> kBell = {{1, 1}, {2.01, 0.35}, {3.0, 0.12}, {4.2, 0.06}};
inline const std::initializer_list<std::pair<double, double>> kWood = {{1, 1}, {2.76, 0.3}, {5.4, 0.1}};
inline const std::initializer_list<std::pair<double, double>> kPad = {{1, 1}, {2, 0.25}, {3, 0.08}, {1.003, 0.6}};
inline const std::initializer_list<std::pair<double, double>> kPluck = {{1, 1}, {2, 0.4}, {3, 0.15}, {4, 0.05}};

// A looping piece of `chords` (three notes each, one bar of four beats of `beat` seconds): soft
// pads under a plucked arpeggio that walks the chord, a high bell every other bar and a breath of
// wind (noise seeds from `seed`). Notes that ring past the end are folded back to the start, so
// the loop is seamless. Written in stereo.
inline void ChordLoop(const std::string& rel, const std::vector<std::array<int, 3>>& chords, double beat,
                      std::uint32_t seed)
{
    constexpr int kBeatsPerBar = 4;
    const int bars = static_cast<int>(chords.size());
    const double length = bars * kBeatsPerBar * beat;
    std::vector<Buffer> lr(2, Silence(length + 6));
    for (int bar = 0; bar < bars; ++bar) {
        const auto& chord = chords[static_cast<std::size_t>(bar)];
        const double at = bar * kBeatsPerBar * beat;
        for (int k = 0; k < 3; ++k) {
            Tone(lr[0], at, Note(chord[k] - 12), 0.16, 0.9, 2.6, kPad);
            Tone(lr[1], at + 0.01 * k, Note(chord[k] - 12) * 1.002, 0.16, 0.9, 2.6, kPad);
        }
        Tone(lr[0], at, Note(chord[0] - 24), 0.2, 0.3, 2.2, kPad);
        Tone(lr[1], at, Note(chord[0] - 24), 0.2, 0.3, 2.2, kPad);
        // The arpeggio walks up and down the chord, an octave higher, panned gently.
        static const int kOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            const int note = chord[kOrder[step]] + (step >= 5 ? 12 : 0);
            const double pan = 0.5 + 0.3 * std::sin(step * 0.9 + bar);
            const double when = at + step * beat / 2;
            Tone(lr[0], when, Note(note), 0.11 * (1 - pan) * 2, 0.005, 0.5, kPluck);
            Tone(lr[1], when, Note(note), 0.11 * pan * 2, 0.005, 0.5, kPluck);
        }
        // A high bell on the first beat of every other bar.
        if (bar % 2 == 1) {
            Tone(lr[0], at, Note(chord[2] + 12), 0.05, 0.01, 1.2, kBell);
            Tone(lr[1], at + 0.03, Note(chord[2] + 12), 0.05, 0.01, 1.2, kBell);
        }
    }
    Whoosh(lr[0], 2, length - 4, 0.08, seed);
    Whoosh(lr[1], 3, length - 5, 0.08, seed + 1);
    const auto n = static_cast<std::size_t>(length * kRate);
    for (auto& c : lr) {
        for (std::size_t i = n; i < c.size(); ++i)
            c[i - n] += c[i];
        c.resize(n);
    }
    double max = 1e-9;
    for (const auto& c : lr)
        for (float v : c)
            max = std::max(max, std::fabs(static_cast<double>(v)));
    for (auto& c : lr)
        for (float& v : c)
            v = static_cast<float>(v * 0.7 / max);
    Save(rel, lr, 0.1f);
}

} // namespace synthkit
