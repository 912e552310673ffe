// fuzz-link: gloam_gui
// Reads arbitrary bytes as the game view's saved game in progress (the stream header, a version
// byte, the level record, then the game's body) restored on a fixture level over the fixture
// catalogue, the way the game desktop restores one: the level played is the fixture's, whatever
// the record names. A save that cannot be used ends in the stream's failure, never a crash; a game
// that was restored is played a little, and its own save restores again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "base/io_stream.h"
#include "base/log.h"
#include "fixture_catalogue.h"
#include "gui/view/level_info.h"
#include "level_play.h"
#include "support/level_fixture.h"

namespace {

// Restores the game from an autosave's bytes; raises when the stream fails.
void restore_autosave(level_test::LevelGame& level, const std::string& bytes)
{
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    ravel::io::IStream in(&buffer);
    in.read_header();
    std::uint8_t version = 0;
    in.read_u8(version);
    ravel::gloam::gui::LevelInfo recorded;
    ravel::gloam::gui::read_level_info(in, recorded);
    level.game.create(level.creator, &in);
    if (!in.good())
        throw std::runtime_error("damaged");
}

std::string autosave_bytes(level_test::LevelGame& level)
{
    std::stringbuf buffer(std::ios::in | std::ios::out | std::ios::binary);
    ravel::io::OStream out(&buffer);
    out.write_header();
    out.write_u8(0);
    ravel::gloam::gui::write_level_info(out, ravel::gloam::gui::LevelInfo(ravel::gloam::core::LevelID(0, 1, 2), "lv"));
    level.game.save(out);
    return buffer.str();
}

} // namespace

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
            restore_autosave(restored, std::string(reinterpret_cast<const char*>(data), size));
        } catch (const std::exception&) {
            return 0;
        }
        play_level(restored);
        again = autosave_bytes(restored); // a restored game saves: a failure ends the run
    }
    LevelGame second(level);
    copy_fixture_catalogue(second.reader);
    try {
        restore_autosave(second, again);
    } catch (const std::exception&) {
        __builtin_trap(); // the save of a restored game does not restore
    }
    return 0;
}
