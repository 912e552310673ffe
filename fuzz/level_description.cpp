// fuzz-link: gloam_core
// Reads arbitrary bytes as a level: its description "<level>.xml" and, after a marker line of
// fuzz_pieces.h, its marking "<level>.dat", built into a game over the fixture catalogue the
// way the game view builds a level. A level that cannot be built ends in an error, never a
// crash; a level that was built is played a little, saves, and its save restores.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "base/log.h"
#include "fixture_catalogue.h"
#include "fuzz_input_file.h"
#include "level_play.h"
#include "fuzz_pieces.h"
#include "support/level_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace level_test;
    const ravel::LogSuppressor quiet; // a damaged level is reported: not the fuzzer's business
    static ConfigScope config;
    const std::string& folder = FuzzInputFolder("level");
    const std::string level = folder + "/level";
    const std::vector<std::string> pieces = SplitFuzzInput(data, size, 2);
    WriteFuzzInputIn(folder, "level.xml", pieces[0].data(), pieces[0].size());
    if (pieces.size() > 1) {
        WriteFuzzInputIn(folder, "level.dat", pieces[1].data(), pieces[1].size());
    } else {
        std::error_code ec;
        std::filesystem::remove(level + ".dat", ec);
    }

    std::string bytes;
    {
        LevelGame built(level);
        copy_fixture_catalogue(built.reader);
        built.creator.shape_size = Vector2f(40.0f, 40.0f);
        try {
            built.game.create(built.creator);
        } catch (const std::exception&) {
            return 0;
        }
        play_level(built);
        bytes = saved_game(built.game); // a level that was built saves: a failure ends the run
    }
    // Restored as a new start of the program restores it: over a fresh catalogue.
    LevelGame restored(level);
    copy_fixture_catalogue(restored.reader);
    try {
        restore_game(restored.game, restored.creator, bytes);
    } catch (const std::exception&) {
        __builtin_trap(); // the save of a level that was built does not restore
    }
    restored.game.update(0.1f);
    return 0;
}
