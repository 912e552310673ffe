// One step of the pipe and puzzle mini-games of the game's data, against the game's 33 ms step.
//
// Timed:
// - one update and one draw at 800 x 600 of the data's fountain pipe board (5 x 6 cells of
//   80 x 80, turn animations of 8 cels), with one piece turning and the rest at rest, so that every
//   step runs the flow search of every piece;
// - one update and one draw at 800 x 600 of the data's portrait puzzle (a 400 x 300 picture cut
//   into 20 pieces), with one piece dragged;
// - the peer of both: the game's fixed 33 ms step (a manual time of 33 ms).
// The settings are the data's own "mini_games.xml"; the pictures are made here in the sizes the
// data uses. The ratios (median times of this run) are printed at the end: the share of a step.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "pipe/pipe_connection.h"
#include "puzzle/puzzle.h"
#include "ratio_reporter.h"
#include "step_budget.h"
#include "support/test_paths.h"
#include "wren/mini_game_data.h"
#include "wren/mini_game_random.h"
#include "wren/xml_attributes_file.h"

namespace {

using ravel::math::Point2i;

// A picture of w x h whose pixel colour is `colour(x, y)`.
template <class Colour>
boost::shared_ptr<Wren::MemoryImage> picture(int w, int h, Colour colour)
{
    boost::shared_ptr<Wren::MemoryImage> image(new Wren::MemoryImage());
    image->Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->GetBits()[y * w + x] = colour(x, y);
    image->MarkBitsChanged();
    return image;
}

bool ends_with(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The data's pictures in their sizes: pipe cells of 80 x 80 (turns 8 cels high, the lifted piece
// 96 x 96), the portrait of 400 x 300 with a mask of 5 x 4 regions.
boost::shared_ptr<Wren::MemoryImage> data_picture(const std::string& path)
{
    const auto opaque = [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>((x * 3) << 8 | y); };
    if (ends_with(path, "_up"))
        return picture(96, 96, opaque);
    if (ends_with(path, "_0") || ends_with(path, "_1") || ends_with(path, "_2") || ends_with(path, "_3"))
        return picture(80, 640, opaque);
    if (ends_with(path, "portrait_mask"))
        return picture(400, 300,
                       [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x / 80 * 40 + y / 75 + 1); });
    if (ends_with(path, "portrait") || ends_with(path, "portrait_back"))
        return picture(400, 300, opaque);
    return picture(80, 80, [](int x, int) { return x < 40 ? 0xFF204060u : 0x80FFFFFFu; });
}

ravel::wren::XmlAttributesFile& data_file()
{
    static ravel::wren::XmlAttributesFile file = [] {
        ravel::wren::XmlAttributesFile f;
        f.load(testsupport::source_dir() + "/data/Data/Logic/Levels/mini_games.xml");
        return f;
    }();
    return file;
}

Wren::MemoryImage& screen()
{
    static Wren::MemoryImage image = [] {
        Wren::MemoryImage i;
        i.Create(800, 600);
        return i;
    }();
    return image;
}

void BM_PipeStep(benchmark::State& state)
{
    ravel::wren::set_mini_game_image_loader(data_picture);
    ravel::wren::mini_game_random().seed(7);
    Point2i pointer;
    ravel::pipe::PipeConnection game;
    game.create(std::make_shared<ravel::pipe::PipeSettings>(
        data_file(), "pipe_fountain", [&pointer] { return pointer; }, [] {}));
    const auto& s = game.settings();
    pointer = {s.board_x + 80 + 40, s.board_y + 40}; // over the turnable piece of row 0, column 1
    for (auto _ : state) {
        if (game.element(1, 0)->state() == ravel::pipe::PipeElement::idle)
            game.on_left_press();
        game.update(0.033f);
        Wren::Graphics g(&screen());
        game.draw(g);
    }
    ravel::wren::set_mini_game_image_loader({});
}
BENCHMARK(BM_PipeStep)->Unit(benchmark::kMicrosecond);

void BM_PuzzleStep(benchmark::State& state)
{
    ravel::wren::set_mini_game_image_loader(data_picture);
    ravel::wren::mini_game_random().seed(7);
    Point2i pointer;
    ravel::puzzle::Puzzle game;
    game.create(std::make_shared<ravel::puzzle::PuzzleSettings>(
        data_file(), "puzzle_portrait", [&pointer] { return pointer; }, [] {}));
    // Drag the last loose piece back and forth.
    for (auto it = game.pieces().rbegin(); it != game.pieces().rend(); ++it)
        if (!(*it)->is_placing()) {
            pointer = {(*it)->position().x + 1, (*it)->position().y + 1};
            break;
        }
    game.on_left_press();
    int dx = 3;
    for (auto _ : state) {
        pointer.x += dx;
        dx = -dx;
        game.update(0.033f);
        Wren::Graphics g(&screen());
        game.draw(g);
    }
    ravel::wren::set_mini_game_image_loader({});
}
BENCHMARK(BM_PuzzleStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Time ratio, mini-game work / 33 ms step",
        {{"pipe update and draw (one piece turning)", "BM_PipeStep", "BM_Step33ms/manual_time"},
         {"puzzle update and draw (one piece dragged)", "BM_PuzzleStep", "BM_Step33ms/manual_time"}});
}
