// fuzz-link: gloam_core
// Reads arbitrary bytes as a saved game (a stream with its header) restored on a fixture level
// over the fixture catalogue, the way the game view restores one. A save that cannot be used
// ends in the stream's failure, never a crash; a game that was restored is played a little, and
// its own save restores again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "base/log.h"
#include "fixture_catalogue.h"
#include "level_play.h"
#include "support/level_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace level_test;
    const ravel::LogSuppressor quiet; // a damaged save is reported: not the fuzzer's business
    static ConfigScope config;
    static const std::string level = levels_dir() + "/by_title";
    std::string again;
    {
        LevelGame restored(level);
        copy_fixture_catalogue(restored.reader);
        restored.creator.shape_size = Vector2f(40.0f, 40.0f);
        try {
            restore_game(restored.game, restored.creator, std::string(reinterpret_cast<const char*>(data), size));
        } catch (const std::exception&) {
            return 0;
        }
        play_level(restored);
        again = saved_game(restored.game); // a restored game saves: a failure ends the run
    }
    LevelGame second(level);
    copy_fixture_catalogue(second.reader);
    try {
        restore_game(second.game, second.creator, again);
    } catch (const std::exception&) {
        __builtin_trap(); // the save of a restored game does not restore
    }
    return 0;
}
