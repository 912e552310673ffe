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
#include "synth_kit.h"

#include <cstdio>
#include <string>

namespace {

using namespace synthkit;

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

// The menu's music: a slow, looping progression of soft pads under a plucked arpeggio.
void Music()
{
    ChordLoop("Data/Music/menu_theme.ogg",
              {{-12, -9, -5},
               {-16, -12, -9},
               {-19, -15, -12},
               {-17, -14, -10},
               {-12, -9, -5},
               {-16, -12, -9},
               {-14, -10, -7},
               {-17, -13, -10}},
              0.75, 8);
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
