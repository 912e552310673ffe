// fuzz-link: gloam_gui
// Reads arbitrary bytes as "mini_games.xml" through every mini-game's settings reader and create,
// for every id the file holds: data a game cannot be built from ends in a reported error, never a
// crash or a hang. The pipe's and the puzzle's pictures are small made ones whose size follows the
// path (so a puzzle picture may be smaller than its mask); the Tumble and gears pictures are
// missing (no skin), which those games report.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/log.h"
#include "fuzz_input_file.h"
#include "framework/graphics/memory_image.h"
#include "gears/gears.h"
#include "pipe/pipe_connection.h"
#include "puzzle/puzzle.h"
#include "tumble/tumble.h"
#include "tumble/tumble_settings.h"
#include "wren/mini_game_data.h"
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
    ravel::wren::set_mini_game_image_loader([](const std::string& picture_path) {
        const int side = 4 + static_cast<int>(std::hash<std::string>()(picture_path) % 8);
        boost::shared_ptr<Wren::MemoryImage> image(new Wren::MemoryImage());
        image->Create(side, side * (!picture_path.empty() && picture_path.back() == '0' ? 2 : 1));
        for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
            image->GetBits()[i] = 0xFF000000u | static_cast<std::uint32_t>(i % 3 * 0x40);
        return image;
    });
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
