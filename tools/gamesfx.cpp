// tool-uses: vorbisenc
// gamesfx: synthesises the sounds of the game itself and writes them as Ogg Vorbis files: the
// level's sounds (start, taking things, fouls, tips, lights, the fairy, ghosts, lessons, dynamic
// objects' states), the mini-games' sounds, the ambient sounds the levels' lists name, the level
// buttons' state sounds, and the music loops of the campaign map and the levels.
//
//   gamesfx OUTPUT_FOLDER
//
// OUTPUT_FOLDER is the game's current folder: the sounds go to OUTPUT_FOLDER/Data/Sound/Game, the
// button sounds to OUTPUT_FOLDER/Data/Gui/Sound and the music to OUTPUT_FOLDER/Data/Music. The
// ambient lists and the playlists are hand-written text under data/. Each run writes the same
// bytes.
#include "synth_kit.h"

#include <cstdio>
#include <string>

namespace {

using namespace synthkit;

const std::string kGame = "Data/Sound/Game/";

// A tone whose pitch glides from `from` to `to` Hz over its length, with a sine envelope.
void Glide(Buffer& out, double start, double length, double from, double to, double gain)
{
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double x = static_cast<double>(i) / count;
        const double f = from * std::pow(to / from, x);
        phase += 2 * kPi * f / kRate;
        out[first + i] += static_cast<float>(gain * std::sin(kPi * x) * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
    }
}

// A creak: a low buzz whose pitch wavers, as of a hinge or a board.
void Creak(Buffer& out, double start, double length, double pitch, double gain, std::uint32_t seed)
{
    Noise noise(seed);
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    double phase = 0, low = 0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double x = static_cast<double>(i) / count;
        phase += pitch * (1 + 0.25 * std::sin(x * 9) + 0.1 * std::sin(x * 31)) / kRate;
        const double pulse = std::exp(-8 * (phase - std::floor(phase)));
        low += 0.3 * (noise.Next() - low);
        out[first + i] += static_cast<float>(gain * std::sin(kPi * x) * pulse * (0.6 + low));
    }
}

// Folds the part beyond `length` seconds back over the start with a cross-fade, so that the
// buffer loops without a seam.
void Seamless(Buffer& b, double length)
{
    const auto n = static_cast<std::size_t>(length * kRate);
    const std::size_t tail = b.size() - n;
    for (std::size_t i = 0; i < tail; ++i) {
        const double t = static_cast<double>(i) / tail;
        b[i] = static_cast<float>(b[i] * t + b[n + i] * (1 - t));
    }
    b.resize(n);
}

// A looping sound of `length` seconds made over one more second, which is folded back.
void Loop(const std::string& rel, double length, double peak, const std::function<void(Buffer&)>& make)
{
    Buffer b = Silence(length + 1);
    make(b);
    Seamless(b, length);
    double max = 1e-9;
    for (float v : b)
        max = std::max(max, std::fabs(static_cast<double>(v)));
    for (float& v : b)
        v = static_cast<float>(v * peak / max);
    Save(rel, {b}, 0.1f);
}

// Steady noise through a slowly moving low pass: wind, or with `bright` a hiss.
void Wind(Buffer& b, double gain, double bright, std::uint32_t seed)
{
    Noise noise(seed);
    double low = 0, lower = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cut = bright * (0.5 + 0.35 * std::sin(t * 0.9) + 0.15 * std::sin(t * 2.3));
        low += cut * (noise.Next() - low);
        lower += cut * (low - lower);
        b[i] += static_cast<float>(gain * lower);
    }
}

void LevelSounds()
{
    Sound(kGame + "start_level.ogg", 2.2, 0.5, [](Buffer& b) {
        Tone(b, 0, Note(-21), 0.3, 0.4, 1.0, kPad);
        for (int i = 0; i < 4; ++i)
            Tone(b, 0.12 + i * 0.16, Note(std::initializer_list<int>{-2, 2, 5, 10}.begin()[i]), 0.35, 0.005, 0.7,
                 kBell);
    });
    Sound(kGame + "game_level_complete.ogg", 3.0, 0.6, [](Buffer& b) {
        for (int i = 0; i < 5; ++i)
            Tone(b, i * 0.13, Note(std::initializer_list<int>{3, 7, 10, 15, 19}.begin()[i]), 0.35, 0.004, 0.9, kBell);
        for (int k : {3, 7, 10})
            Tone(b, 0.65, Note(k - 12), 0.25, 0.3, 1.4, kPad);
    });
    Sound(kGame + "game_level_failed.ogg", 2.2, 0.5, [](Buffer& b) {
        for (int i = 0; i < 3; ++i)
            Tone(b, i * 0.25, Note(std::initializer_list<int>{0, -4, -9}.begin()[i]), 0.35, 0.01, 0.8, kBell);
        Tone(b, 0.5, Note(-21), 0.3, 0.3, 1.0, kPad);
    });
    Sound(kGame + "mini_game_complete.ogg", 2.6, 0.6, [](Buffer& b) {
        for (int i = 0; i < 4; ++i)
            Tone(b, i * 0.1, Note(std::initializer_list<int>{10, 14, 17, 22}.begin()[i]), 0.35, 0.003, 0.8, kBell);
        Tone(b, 0.45, Note(-2), 0.3, 0.2, 1.2, kPad);
    });
    Sound(kGame + "tip.ogg", 1.2, 0.45, [](Buffer& b) {
        for (int i = 0; i < 6; ++i)
            Tone(b, i * 0.05, Note(19 + i * 2), 0.25, 0.002, 0.35, kBell);
        Whoosh(b, 0, 0.6, 0.4, 11);
    });
    Sound(kGame + "light_source_changed.ogg", 1.0, 0.45, [](Buffer& b) {
        Tap(b, 0, 0.8, 0.02, 0.7, 12);
        Whoosh(b, 0.02, 0.6, 1, 13);
        Tone(b, 0.1, Note(-14), 0.3, 0.15, 0.4, kPad);
    });
    Sound(kGame + "foul.ogg", 0.7, 0.45, [](Buffer& b) {
        Tap(b, 0, 1, 0.05, 0.08, 14);
        Tone(b, 0, Note(-26), 0.5, 0.005, 0.18, kWood);
        Tone(b, 0.02, Note(-25), 0.3, 0.005, 0.18, kWood);
    });
    Sound(kGame + "bad_click.ogg", 0.25, 0.3, [](Buffer& b) {
        Tap(b, 0, 1, 0.02, 0.12, 15);
        Tone(b, 0, Note(-20), 0.3, 0.003, 0.04, kWood);
    });
    Sound(kGame + "take_obj.ogg", 0.6, 0.45, [](Buffer& b) {
        Tap(b, 0, 0.4, 0.01, 0.5, 16);
        Tone(b, 0, Note(7), 0.4, 0.003, 0.18, kPluck);
        Tone(b, 0.07, Note(14), 0.4, 0.003, 0.25, kBell);
    });
    Sound(kGame + "take_obj_to_inventory.ogg", 0.8, 0.45, [](Buffer& b) {
        Whoosh(b, 0, 0.45, 1, 17);
        Tone(b, 0.3, Note(10), 0.4, 0.003, 0.3, kBell);
    });
    Sound(kGame + "dyn_obj_unlock.ogg", 0.9, 0.5, [](Buffer& b) {
        Tap(b, 0, 1, 0.008, 0.9, 18);
        Tap(b, 0.09, 0.8, 0.01, 0.8, 19);
        Tone(b, 0.1, Note(12), 0.3, 0.002, 0.35, kBell);
    });
    Sound(kGame + "compound_obj_changed.ogg", 0.6, 0.45, [](Buffer& b) {
        Tap(b, 0, 0.8, 0.012, 0.5, 20);
        Tone(b, 0.02, Note(5), 0.4, 0.003, 0.2, kWood);
        Tone(b, 0.1, Note(9), 0.3, 0.003, 0.2, kWood);
    });
    Sound(kGame + "lesson.ogg", 0.9, 0.4, [](Buffer& b) {
        Tone(b, 0, Note(5), 0.4, 0.004, 0.35, kBell);
        Tone(b, 0.14, Note(12), 0.4, 0.004, 0.45, kBell);
    });
    // The fairy: a shimmer that rises as she comes, a burst when she is caught, a fall when missed.
    Sound(kGame + "fairy_appear.ogg", 1.4, 0.45, [](Buffer& b) {
        Glide(b, 0, 1.0, Note(7), Note(31), 0.2);
        for (int i = 0; i < 8; ++i)
            Tone(b, 0.1 + i * 0.09, Note(19 + (i % 4) * 3), 0.18, 0.002, 0.3, kBell);
    });
    Sound(kGame + "fairy_kill.ogg", 1.0, 0.5, [](Buffer& b) {
        Tap(b, 0, 0.5, 0.02, 0.9, 21);
        for (int i = 0; i < 6; ++i)
            Tone(b, i * 0.03, Note(24 + i * 3), 0.25, 0.001, 0.4, kBell);
    });
    Sound(kGame + "fairy_miss.ogg", 1.0, 0.4, [](Buffer& b) { Glide(b, 0, 0.9, Note(27), Note(7), 0.2); });
    // Ghosts: breathy and low, never harsh.
    Sound(kGame + "ghost_damage.ogg", 1.2, 0.45, [](Buffer& b) {
        Glide(b, 0, 1.1, Note(-14), Note(-19), 0.3);
        Whoosh(b, 0, 1.0, 0.8, 22);
    });
    Sound(kGame + "ghost_kill.ogg", 1.0, 0.45, [](Buffer& b) {
        Whoosh(b, 0, 0.7, 1, 23);
        Glide(b, 0.05, 0.8, Note(-2), Note(-26), 0.3);
    });
    Sound(kGame + "ghost_miss.ogg", 0.9, 0.35, [](Buffer& b) { Whoosh(b, 0, 0.8, 1, 24); });
    // The hall's chest: entering its open state plays the first sound, the closed state the second.
    Sound(kGame + "chest_0.ogg", 1.1, 0.5, [](Buffer& b) {
        Creak(b, 0, 0.8, 38, 1, 25);
        Tap(b, 0.8, 0.5, 0.04, 0.15, 26);
    });
    Sound(kGame + "chest_1.ogg", 0.7, 0.5, [](Buffer& b) {
        Creak(b, 0, 0.3, 52, 0.6, 27);
        Tap(b, 0.28, 1, 0.06, 0.1, 28);
        Tone(b, 0.28, Note(-28), 0.4, 0.003, 0.12, kWood);
    });
}

void MiniGameSounds()
{
    const std::string pipe = kGame + "pipe/", puzzle = kGame + "puzzle/", tumble = kGame + "tumble/",
                      gears = kGame + "gears/";
    Sound(pipe + "rotation.ogg", 0.45, 0.4, [](Buffer& b) {
        Creak(b, 0, 0.3, 70, 0.6, 31);
        Tap(b, 0.3, 0.6, 0.02, 0.3, 32);
        Tone(b, 0.31, Note(-7), 0.3, 0.003, 0.08, kWood);
    });
    Sound(puzzle + "element_catch.ogg", 0.3, 0.35, [](Buffer& b) {
        Whoosh(b, 0, 0.2, 1, 33);
        Tap(b, 0, 0.3, 0.008, 0.6, 34);
    });
    Sound(puzzle + "element_release_correct.ogg", 0.7, 0.45, [](Buffer& b) {
        Tap(b, 0, 0.7, 0.01, 0.5, 35);
        Tone(b, 0.02, Note(10), 0.4, 0.003, 0.3, kBell);
        Tone(b, 0.1, Note(17), 0.3, 0.003, 0.35, kBell);
    });
    Sound(puzzle + "element_release_wrong.ogg", 0.25, 0.3, [](Buffer& b) { Tap(b, 0, 1, 0.02, 0.2, 36); });
    Sound(tumble + "user_catch_line.ogg", 0.25, 0.3, [](Buffer& b) {
        Tap(b, 0, 1, 0.012, 0.35, 37);
        Tone(b, 0, Note(-5), 0.3, 0.003, 0.05, kWood);
    });
    Sound(tumble + "user_release_line.ogg", 0.35, 0.3, [](Buffer& b) { Whoosh(b, 0, 0.3, 1, 38); });
    Sound(tumble + "line_falled.ogg", 0.4, 0.4, [](Buffer& b) {
        Tap(b, 0, 1, 0.04, 0.12, 39);
        Tone(b, 0, Note(-19), 0.4, 0.003, 0.1, kWood);
    });
    Sound(tumble + "line_attaching.ogg", 0.3, 0.35, [](Buffer& b) {
        Tap(b, 0, 0.8, 0.01, 0.6, 40);
        Tone(b, 0, Note(2), 0.3, 0.002, 0.07, kWood);
    });
    Sound(tumble + "elements_disappearing.ogg", 0.9, 0.45, [](Buffer& b) {
        for (int i = 0; i < 5; ++i)
            Tone(b, i * 0.05, Note(14 + i * 3), 0.25, 0.002, 0.35, kBell);
        Whoosh(b, 0, 0.5, 0.5, 41);
    });
    Sound(tumble + "normal1.ogg", 0.4, 0.12, [](Buffer& b) { Tone(b, 0, Note(31), 0.2, 0.002, 0.12, kBell); });
    Sound(tumble + "active.ogg", 0.4, 0.25, [](Buffer& b) { Tone(b, 0, Note(19), 0.3, 0.003, 0.12, kBell); });
    // The clockwork turns while the gears game is open: a soft tick-tock loop.
    Loop(gears + "gears_rotation.ogg", 2.0, 0.25, [](Buffer& b) {
        for (int i = 0; i < 12; ++i) {
            Tap(b, i * 0.25, i % 2 ? 0.6 : 1, 0.006, 0.8, static_cast<std::uint32_t>(50 + i % 2));
            Tone(b, i * 0.25, Note(i % 2 ? 17 : 22), 0.15, 0.001, 0.03, kWood);
        }
    });
    Sound(gears + "element_catch_attached.ogg", 0.3, 0.35, [](Buffer& b) {
        Tap(b, 0, 1, 0.008, 0.8, 42);
        Tone(b, 0, Note(15), 0.3, 0.002, 0.06, kBell);
    });
    Sound(gears + "element_catch_free.ogg", 0.25, 0.3, [](Buffer& b) {
        Tap(b, 0, 1, 0.006, 0.9, 43);
        Tone(b, 0, Note(20), 0.2, 0.002, 0.05, kBell);
    });
    Sound(gears + "gears_connected.ogg", 0.7, 0.45, [](Buffer& b) {
        Tap(b, 0, 1, 0.01, 0.7, 44);
        Tone(b, 0.01, Note(7), 0.35, 0.003, 0.3, kBell);
        Tone(b, 0.08, Note(14), 0.3, 0.003, 0.35, kBell);
    });
    Sound(gears + "element_release_attaching.ogg", 0.5, 0.4, [](Buffer& b) {
        Whoosh(b, 0, 0.25, 0.6, 45);
        Tap(b, 0.22, 1, 0.01, 0.7, 46);
        Tone(b, 0.22, Note(3), 0.3, 0.002, 0.1, kWood);
    });
    Sound(gears + "element_release_free.ogg", 0.4, 0.35, [](Buffer& b) {
        Tap(b, 0, 1, 0.015, 0.5, 47);
        Tap(b, 0.09, 0.5, 0.012, 0.5, 48);
    });
}

// The sounds the levels' ambient lists name (Data/Sound/Game/Amb/<level>.xml): loops and
// one-shot sounds heard now and then.
void AmbientSounds()
{
    const std::string amb = kGame + "Amb/";
    Loop(amb + "wind.ogg", 8, 0.22, [](Buffer& b) { Wind(b, 1, 0.02, 61); });
    Loop(amb + "fire.ogg", 4, 0.2, [](Buffer& b) {
        Wind(b, 0.5, 0.05, 62);
        Noise crackle(63);
        for (int i = 0; i < 40; ++i) {
            const double at = (crackle.Next() + 1) * 2.4, gain = 0.6 + 0.4 * crackle.Next();
            Tap(b, at, gain, 0.004, 0.9, static_cast<std::uint32_t>(64 + i));
        }
    });
    Loop(amb + "crickets.ogg", 4, 0.15, [](Buffer& b) {
        for (int i = 0; i < 24; ++i)
            for (int k = 0; k < 3; ++k)
                Tone(b, i * 0.2 + k * 0.035 + (i % 3) * 0.01, 4200 + (i % 4) * 180, 0.2, 0.004, 0.012, {{1, 1}});
    });
    Loop(amb + "clock.ogg", 2, 0.18, [](Buffer& b) {
        for (int i = 0; i < 3; ++i) {
            Tap(b, i * 1.0, 1, 0.005, 0.7, 70);
            Tap(b, i * 1.0 + 0.5, 0.7, 0.005, 0.5, 71);
        }
    });
    Sound(amb + "owl.ogg", 1.6, 0.3, [](Buffer& b) {
        Glide(b, 0, 0.35, 392, 370, 0.4);
        Glide(b, 0.55, 0.8, 400, 350, 0.4);
    });
    Sound(amb + "creak.ogg", 1.0, 0.25, [](Buffer& b) { Creak(b, 0, 0.9, 30, 1, 72); });
    Sound(amb + "drip.ogg", 0.6, 0.3, [](Buffer& b) {
        Glide(b, 0, 0.06, 900, 1800, 0.5);
        Tone(b, 0.05, 1400, 0.2, 0.002, 0.1, kBell);
    });
    Sound(amb + "bell.ogg", 4.0, 0.25, [](Buffer& b) {
        Tone(b, 0, Note(-14), 0.5, 0.005, 1.6, kBell);
        Tone(b, 0.002, Note(-2), 0.2, 0.005, 1.0, kBell);
    });
}

// The level buttons of the campaign map: the state sounds of the pattern level_button_%state%.
void LevelButtonSounds()
{
    const std::string gui = "Data/Gui/Sound/";
    Sound(gui + "level_button_activated.ogg", 0.4, 0.3,
          [](Buffer& b) { Tone(b, 0, Note(17), 0.4, 0.003, 0.12, kBell); });
    Sound(gui + "level_button_deactivated.ogg", 0.15, 0.1, [](Buffer& b) { Tap(b, 0, 1, 0.01, 0.3, 80); });
    Sound(gui + "level_button_selected.ogg", 0.5, 0.45, [](Buffer& b) {
        Tap(b, 0, 0.6, 0.012, 0.5, 81);
        Tone(b, 0, Note(10), 0.4, 0.003, 0.2, kBell);
        Tone(b, 0.06, Note(17), 0.3, 0.003, 0.25, kBell);
    });
    Sound(gui + "level_button_deselected.ogg", 0.3, 0.3,
          [](Buffer& b) { Tone(b, 0, Note(12), 0.3, 0.003, 0.1, kWood); });
}

// The campaign map's music and the levels' music (the house inside, the grounds at night).
void Music()
{
    ChordLoop("Data/Music/campaign_theme.ogg",
              {{-10, -7, -3},
               {-14, -10, -7},
               {-12, -8, -5},
               {-15, -12, -8},
               {-10, -7, -3},
               {-17, -14, -10},
               {-12, -9, -5},
               {-15, -12, -8}},
              0.7, 90);
    ChordLoop("Data/Music/house_theme.ogg",
              {{-14, -11, -7},
               {-16, -12, -9},
               {-19, -16, -12},
               {-21, -17, -14},
               {-14, -11, -7},
               {-18, -14, -11},
               {-16, -13, -9},
               {-21, -18, -14}},
              0.85, 92);
    ChordLoop("Data/Music/night_theme.ogg",
              {{-17, -14, -10},
               {-20, -17, -13},
               {-15, -12, -8},
               {-22, -19, -15},
               {-17, -14, -10},
               {-13, -10, -6},
               {-20, -17, -13},
               {-19, -15, -12}},
              0.9, 94);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gamesfx OUTPUT_FOLDER\n");
        return 2;
    }
    gRoot = argv[1];
    LevelSounds();
    MiniGameSounds();
    AmbientSounds();
    LevelButtonSounds();
    Music();
    if (gFailed)
        return 1;
    std::printf("gamesfx: %d sounds under %s\n", gCount, argv[1]);
    return 0;
}
