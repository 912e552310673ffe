// fuzz-link: gloam_gui
// Reads arbitrary bytes as "mini_games.xml" through every mini-game's settings reader and create,
// for every id the file holds: data a game cannot be built from ends in a reported error, never a
// crash or a hang. (No skin is loaded, so the games' pictures are missing: a game that needs one
// reports it.)
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>

#include "base/log.h"
#include "fuzz_input_file.h"
#include "gears/gears.h"
#include "pipe/pipe_connection.h"
#include "puzzle/puzzle.h"
#include "tumble/tumble.h"
#include "tumble/tumble_settings.h"
#include "wren/mini_game_random.h"
#include "wren/xml_attributes_file.h"

namespace {

template <class Game, class Build>
void run(Build build)
{
    try {
        Game game;
        game.create(build());
        for (int i = 0; i < 3; ++i)
            game.update(0.033f);
        (void)game.is_finished();
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet;
    const std::string& path = WriteFuzzInput(data, size, ".xml");
    ravel::wren::XmlAttributesFile file;
    if (!file.load(path))
        return 0;
    std::set<std::string> ids;
    for (const auto& [key, value] : file.attributes())
        ids.insert(key.substr(0, key.find('/')));
    auto mouse = [] { return ravel::math::Point2i(5, 5); };
    auto event = [] {};
    ravel::wren::mini_game_random().seed(1);
    for (const std::string& id : ids) {
        run<ravel::pipe::PipeConnection>(
            [&] { return std::make_shared<ravel::pipe::PipeSettings>(file, id, mouse, event); });
        run<ravel::puzzle::Puzzle>(
            [&] { return std::make_shared<ravel::puzzle::PuzzleSettings>(file, id, mouse, event); });
        run<ravel::tumble::Tumble>(
            [&] { return std::make_shared<ravel::tumble::TumbleSettings>(file, id, mouse, event); });
        run<ravel::gears::Gears>([&] { return std::make_shared<ravel::gears::GearsSettings>(path, id, mouse, event); });
    }
    return 0;
}
