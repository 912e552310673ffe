// A Tumble game over a small entry of the mini-game file written by the test, with pictures made
// in memory (10 x 10 cells), a pointer the test moves and the sounds and events it records.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "tumble/tumble.h"
#include "tumble/tumble_element.h"
#include "tumble/tumble_line.h"
#include "wren/mini_game_random.h"
#include "wren/xml_attributes_file.h"

namespace tumbletest {

using ravel::math::Point2i;
using ravel::tumble::Tumble;
using ravel::tumble::TumbleSettings;

// The attributes of the entry "t" besides its kinds; a test changes what it needs.
struct Entry {
    std::map<std::string, std::string> board{{"pos", "100;50"}, {"rows_cols", "6;6"}};
    std::map<std::string, std::string> consume{{"num", "3"}, {"dist_start", "3"}, {"dist_finish", "5"}};
    std::map<std::string, std::string> line{
        {"initial_speed", "100"}, {"acceleration", "2000"}, {"speed_max", "400"}, {"back_accel_path", "20"}};
    std::string needed = "100";
    std::string interval = "2;5";
    int kinds = 5;
    std::string disappear_time = "0.1";

    static std::string attributes(const std::map<std::string, std::string>& values)
    {
        std::string out;
        for (const auto& [name, value] : values)
            out += " " + name + "=\"" + value + "\"";
        return out;
    }

    std::string xml() const
    {
        std::string kinds_xml;
        for (int n = 0; n < kinds; ++n) {
            kinds_xml += "<element" + std::to_string(n) + " id=\"k" + std::to_string(n) + "\"><states>";
            for (const char* state : {"normal0", "normal1", "active", "disappear", "hint"})
                kinds_xml += std::string("<") + state + " rows_in_animation=\"1\" animation_time=\"" +
                             (std::string(state) == "disappear" ? disappear_time : std::string("1")) + "\"/>";
            kinds_xml += "</states></element" + std::to_string(n) + ">";
        }
        return "<?xml version=\"1.0\"?>\n<mini_games><t cells_images_dir=\"cells\" num_consume_for_complete=\"" +
               needed + "\"><board" + attributes(board) + "/><consume" + attributes(consume) + "/><line" +
               attributes(line) + "/><elements><states><normal1 time_interval=\"" + interval +
               "\"/></states></elements>" + kinds_xml + "</t></mini_games>\n";
    }
};

struct TumbleGame : ::testing::Test {
    testsupport::TempDir dir;
    Point2i pointer{0, 0};
    std::vector<std::string> sounds;
    int events = 0;
    std::map<std::string, int> loads;
    // Pictures the loader does not find.
    std::vector<std::string> missing;
    int cel = 10;
    std::unique_ptr<Tumble> game;

    std::shared_ptr<TumbleSettings> settings(const Entry& entry)
    {
        testsupport::write_file(dir.file("mini_games.xml"), entry.xml());
        ravel::wren::XmlAttributesFile file;
        EXPECT_TRUE(file.load(dir.file("mini_games.xml")));
        return std::make_shared<TumbleSettings>(
            file, "t", [this] { return pointer; }, [this] { ++events; });
    }

    // A new game from the entry (the generator seeded first).
    void start(const Entry& entry = Entry(), std::uint32_t seed = 1) { start_with(settings(entry), seed); }

    void start_with(std::shared_ptr<TumbleSettings> settings, std::uint32_t seed = 1)
    {
        ravel::wren::mini_game_random().seed(seed);
        game = std::make_unique<Tumble>();
        game->set_image_loader([this](const std::string& path) {
            ++loads[path];
            for (const std::string& m : missing)
                if (path == m)
                    return ravel::wren::SkinImagePtr();
            ravel::wren::SkinImagePtr image(new Wren::MemoryImage());
            image->Create(cel, cel);
            std::fill_n(image->GetBits(), cel * cel, 0xFF808080u);
            image->mFilePath = path;
            return image;
        });
        game->set_sound_player([this](const std::string& path) { sounds.push_back(path); });
        game->create(std::move(settings));
    }

    int count_sound(const std::string& name) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "data//sound//game//tumble//" + name));
    }

    // Steps until no line moves and nothing disappears (at most `limit` steps of 1/30 s).
    int settle(int limit = 2000)
    {
        int steps = 0;
        while (steps < limit && (!game->lines().empty() || game->is_disappearing() || game->resolve_pending())) {
            game->update(1.0f / 30.0f);
            ++steps;
        }
        return steps;
    }

    std::vector<int> kinds() const
    {
        std::vector<int> out;
        const TumbleSettings& s = game->settings();
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c)
                out.push_back(game->kind_at({c, r}));
        return out;
    }

    // The centre of a cell on the screen.
    Point2i centre(int column, int row) const
    {
        const Point2i o = game->cell_origin({column, row});
        return {o.x + game->cell_width() / 2, o.y + game->cell_height() / 2};
    }

    // Presses at `from`, moves the pointer to `to` over a few steps, releases, and settles.
    void drag(Point2i from, Point2i to)
    {
        pointer = from;
        game->on_left_press();
        game->update(0.01f);
        for (int i = 1; i <= 4; ++i) {
            pointer = {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4};
            game->update(0.01f);
        }
        game->on_left_release();
        settle();
    }
};

} // namespace tumbletest
