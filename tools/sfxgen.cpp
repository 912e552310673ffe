// tool-uses: vorbisenc
// sfxgen: synthesises the game's interface sounds and its menu music and writes them as Ogg
// Vorbis files.
//
//   sfxgen OUTPUT_FOLDER
//
// OUTPUT_FOLDER is the game's current folder: the sounds go to OUTPUT_FOLDER/Data/Sound/Gui and
// the music to OUTPUT_FOLDER/Data/Music. Everything is made from sine partials, filtered noise and
// envelopes; noise comes from a fixed-seed generator, so each run writes the same bytes.
//
// The sounds are soft and woody: the game is calm, and the buttons speak on every hover.
#include "vorbis_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long kRate = 44100;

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

Buffer Silence(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// Attack then exponential decay; `decay` is the time to fall to about 1/e.
double Envelope(double t, double attack, double decay)
{
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Adds a tone with a few partials (frequency ratios and gains) starting at `start`. The upper
// partials die away faster than the fundamental. Sines advance by rotation and the decay by a
// factor per sample, which keeps the long pads of the music cheap.
void Tone(Buffer& out, double start, double frequency, double gain, double attack, double decay,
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
void Tap(Buffer& out, double start, double gain, double decay, double brightness, std::uint32_t seed)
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
void Whoosh(Buffer& out, double start, double length, double gain, std::uint32_t seed)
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
void Finish(Buffer& b, double peak)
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

std::string gRoot;
bool gFailed = false;
int gCount = 0;

void MakeFolders(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0755);
}

void Save(const std::string& rel, const std::vector<Buffer>& channels, float quality)
{
    const std::string path = gRoot + "/" + rel;
    MakeFolders(path);
    const std::string error = vorbis_writer::Write(path, kRate, channels, quality);
    if (!error.empty()) {
        std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
        gFailed = true;
    }
    ++gCount;
}

void Sound(const std::string& rel, double seconds, double peak, const std::function<void(Buffer&)>& make)
{
    Buffer b = Silence(seconds);
    make(b);
    Finish(b, peak);
    Save(rel, {b}, 0.3f);
}

// Equal temperament from A4 = 440 Hz; n semitones away.
double Note(int n) { return 440.0 * std::pow(2.0, n / 12.0); }

const std::initializer_list<std::pair<double, double>> kBell = {{1, 1}, {2.01, 0.35}, {3.0, 0.12}, {4.2, 0.06}};
const std::initializer_list<std::pair<double, double>> kWood = {{1, 1}, {2.76, 0.3}, {5.4, 0.1}};
const std::initializer_list<std::pair<double, double>> kPad = {{1, 1}, {2, 0.25}, {3, 0.08}, {1.003, 0.6}};
const std::initializer_list<std::pair<double, double>> kPluck = {{1, 1}, {2, 0.4}, {3, 0.15}, {4, 0.05}};

void InterfaceSounds()
{
    const std::string gui = "Data/Sound/Gui/";
    // The button states: the pattern in the skin is button_%state%.
    Sound(gui + "button_activated.ogg", 0.22, 0.35, [](Buffer& b) {
        Tone(b, 0, Note(15), 0.5, 0.004, 0.05, kWood);
        Tap(b, 0, 0.3, 0.01, 0.4, 1);
    });
    Sound(gui + "button_deactivated.ogg", 0.12, 0.12, [](Buffer& b) { Tap(b, 0, 1, 0.012, 0.2, 2); });
    Sound(gui + "button_selected.ogg", 0.2, 0.5, [](Buffer& b) {
        Tap(b, 0, 1, 0.018, 0.25, 3);
        Tone(b, 0, Note(3), 0.5, 0.002, 0.04, kWood);
    });
    Sound(gui + "button_deselected.ogg", 0.6, 0.45, [](Buffer& b) {
        Tap(b, 0, 0.4, 0.01, 0.5, 4);
        Tone(b, 0.005, Note(10), 0.6, 0.003, 0.14, kBell);
        Tone(b, 0.045, Note(17), 0.4, 0.003, 0.16, kBell);
    });
    // The sound of the options' sound slider: a warm three-note chime.
    Sound(gui + "measure.ogg", 1.1, 0.6, [](Buffer& b) {
        Tone(b, 0, Note(3), 0.5, 0.004, 0.3, kBell);
        Tone(b, 0.09, Note(7), 0.45, 0.004, 0.3, kBell);
        Tone(b, 0.18, Note(10), 0.45, 0.004, 0.4, kBell);
    });
    // A dialog sliding in, and a page laid down.
    Sound(gui + "dialog_open.ogg", 0.7, 0.45, [](Buffer& b) {
        Whoosh(b, 0, 0.55, 1, 5);
        Tone(b, 0.3, Note(-2), 0.15, 0.05, 0.2, kPad);
    });
    Sound(gui + "dialog_close.ogg", 0.5, 0.4, [](Buffer& b) {
        Whoosh(b, 0, 0.35, 1, 6);
        Tap(b, 0.3, 0.6, 0.02, 0.2, 7);
    });
    Sound(gui + "logo.ogg", 3.0, 0.5, [](Buffer& b) {
        for (int i = 0; i < 4; ++i)
            Tone(b, i * 0.22, Note(std::initializer_list<int>{-9, -5, -2, 3}.begin()[i]), 0.4, 0.01, 0.9, kBell);
        Tone(b, 0, Note(-21), 0.3, 0.5, 1.2, kPad);
    });
}

// The menu's music: a slow, looping progression of soft pads under a plucked arpeggio, with a
// breath of wind. Notes that ring past the end are folded back to the start, so the loop is
// seamless.
void Music()
{
    constexpr double kBeat = 0.75; // 80 beats a minute
    constexpr int kBars = 8, kBeatsPerBar = 4;
    const double length = kBars * kBeatsPerBar * kBeat; // 24 seconds
    static const int kChords[kBars][3] = {{-12, -9, -5}, {-16, -12, -9}, {-19, -15, -12}, {-17, -14, -10},
                                          {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7},  {-17, -13, -10}};
    std::vector<Buffer> lr(2, Silence(length + 6));
    for (int bar = 0; bar < kBars; ++bar) {
        const double at = bar * kBeatsPerBar * kBeat;
        for (int k = 0; k < 3; ++k) {
            Tone(lr[0], at, Note(kChords[bar][k] - 12), 0.16, 0.9, 2.6, kPad);
            Tone(lr[1], at + 0.01 * k, Note(kChords[bar][k] - 12) * 1.002, 0.16, 0.9, 2.6, kPad);
        }
        Tone(lr[0], at, Note(kChords[bar][0] - 24), 0.2, 0.3, 2.2, kPad);
        Tone(lr[1], at, Note(kChords[bar][0] - 24), 0.2, 0.3, 2.2, kPad);
        // The arpeggio walks up and down the chord, an octave higher, panned gently.
        static const int kOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            const int note = kChords[bar][kOrder[step]] + (step >= 5 ? 12 : 0);
            const double pan = 0.5 + 0.3 * std::sin(step * 0.9 + bar);
            const double when = at + step * kBeat / 2;
            Tone(lr[0], when, Note(note), 0.11 * (1 - pan) * 2, 0.005, 0.5, kPluck);
            Tone(lr[1], when, Note(note), 0.11 * pan * 2, 0.005, 0.5, kPluck);
        }
        // A high bell on the first beat of every other bar.
        if (bar % 2 == 1) {
            Tone(lr[0], at, Note(kChords[bar][2] + 12), 0.05, 0.01, 1.2, kBell);
            Tone(lr[1], at + 0.03, Note(kChords[bar][2] + 12), 0.05, 0.01, 1.2, kBell);
        }
    }
    Whoosh(lr[0], 2, length - 4, 0.08, 8);
    Whoosh(lr[1], 3, length - 5, 0.08, 9);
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
    Save("Data/Music/menu_theme.ogg", lr, 0.1f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen OUTPUT_FOLDER\n");
        return 2;
    }
    gRoot = argv[1];
    InterfaceSounds();
    Music();
    if (gFailed)
        return 1;
    std::printf("sfxgen: %d sounds under %s\n", gCount, argv[1]);
    return 0;
}
