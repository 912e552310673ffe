// fuzz-link: gloam_gui
// Reads arbitrary bytes as "mini_games.xml" through every mini-game's settings reader and create,
// for every id the file holds: data a game cannot be built from ends in a reported error, never a
// crash or a hang. The pipe's and the puzzle's pictures are small made ones whose size follows the
// path (so a puzzle picture may be smaller than its mask). Tumble and gears take small pictures
// made in memory through their own image loaders, so that their boards are built, played with a
// press and a release, and drawn.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/log.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "fuzz_input_file.h"
#include "gears/gears.h"
#include "pipe/pipe_connection.h"
#include "puzzle/puzzle.h"
#include "tumble/tumble.h"
#include "tumble/tumble_settings.h"
#include "wren/mini_game_data.h"
#include "wren/mini_game_random.h"
#include "wren/xml_attributes_file.h"

namespace {

// A small picture of opaque and clear pixels for every path.
ravel::wren::SkinImagePtr small_picture()
{
    ravel::wren::SkinImagePtr image(new Wren::MemoryImage());
    image->Create(8, 8);
    for (int i = 0; i < 64; ++i)
        image->GetBits()[i] = i % 3 == 0 ? 0u : 0xFF808080u;
    image->MarkBitsChanged();
    return image;
}

template <class Game>
void prepare(Game&)
{}

void prepare(ravel::tumble::Tumble& game)
{
    game.set_image_loader([](const std::string&) { return small_picture(); });
    game.set_sound_player([](const std::string&) {});
}

void prepare(ravel::gears::Gears& game)
{
    game.set_image_loader([](const std::string&, bool) { return small_picture(); });
    game.set_sound_player([](const std::string&, bool) { return 0; }, [](std::int32_t) {});
}

template <class Game>
void play(Game& game)
{
    for (int i = 0; i < 3; ++i)
        game.update(0.033f);
    (void)game.is_finished();
}

// A press, a few steps, a release, a step and a frame.
void play_and_draw(ravel::wren::MiniGameBase& game)
{
    game.on_left_press();
    for (int i = 0; i < 3; ++i)
        game.update(0.033f);
    game.on_left_release();
    game.update(0.033f);
    (void)game.is_finished();
    Wren::MemoryImage screen;
    screen.Create(64, 64);
    Wren::Graphics graphics(&screen);
    game.draw(graphics);
}

void play(ravel::tumble::Tumble& game) { play_and_draw(game); }
void play(ravel::gears::Gears& game) { play_and_draw(game); }

template <class Game, class Build>
void run(Build build)
{
    try {
        Game game;
        prepare(game);
        game.create(build());
        play(game);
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
