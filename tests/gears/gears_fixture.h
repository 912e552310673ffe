// A gears game over a small entry of the mini-game file written by the test: pictures made in
// memory (axis images of one colour, no gear pictures unless the test adds them, so gears are
// hit-tested by their base circle), a pointer the test moves, and the sounds and events it records.
//
// Geometry: h 4, l0 5, d 5, so a gear of n teeth has the base radius 1.5915494 n; two gears of 20
// teeth mesh at centre distances from 67.66 to 71.66.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "gears/gears.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace gearstest {

using ravel::gears::Gear;
using ravel::gears::GearPtr;
using ravel::gears::Gears;
using ravel::gears::GearsSettings;
using ravel::math::Point2i;
using ravel::math::Vector2f;

inline ravel::wren::SkinImagePtr solid(int w, int h, std::uint32_t argb)
{
    ravel::wren::SkinImagePtr image(new Wren::MemoryImage());
    image->Create(w, h);
    std::fill_n(image->GetBits(), w * h, argb);
    image->MarkBitsChanged();
    return image;
}

struct Entry {
    // Start on point 0, finish on point 1.
    std::vector<std::string> points{"100;300", "240;300", "170;300", "135;360.6"};
    std::string gears = R"(<gear0 image="big" n="20" num="2"/>)";
    std::string ends = R"(<start point="0" gear="0" speed="1"/><finish point="1" gear="0"/>)";
    std::string attach = R"(distance="10" initial_speed="2" speed_max="10" acceleration="20" back_acceleration="20")";
    std::string field = R"(min="600;50" max="700;550")";
    std::string extra;

    std::string xml() const
    {
        std::string pts;
        for (std::size_t i = 0; i < points.size(); ++i)
            pts += " point" + std::to_string(i) + "=\"" + points[i] + "\"";
        return "<?xml version=\"1.0\"?>\n<mini_games><g gears_images_dir=\"pics\" " + extra + "><gear_attach " +
               attach +
               "/><gear_shadow_shift free=\"5;5\" attached=\"2;2\"/><gears alpha_min=\"100\"><tooth h=\"4\" "
               "l0=\"5\" l1=\"3\" d=\"5\"/>" +
               gears + "</gears><game_field " + field + "/><points" + pts + "/><ends>" + ends +
               "</ends></g></mini_games>\n";
    }
};

struct GearsGame : ::testing::Test {
    testsupport::TempDir dir;
    Point2i pointer{0, 0};
    std::vector<std::string> sounds;
    std::vector<std::int32_t> stopped;
    int events = 0;
    std::map<std::string, ravel::wren::SkinImagePtr> pictures{{"pics/axis", solid(6, 6, 0xFF00FF00u)},
                                                              {"pics/axis_busy", solid(6, 6, 0xFFFF0000u)}};
    std::unique_ptr<Gears> game;

    std::string write(const Entry& entry)
    {
        const std::string path = dir.file("mini_games.xml");
        testsupport::write_file(path, entry.xml());
        return path;
    }

    std::shared_ptr<GearsSettings> settings(const Entry& entry)
    {
        return std::make_shared<GearsSettings>(
            write(entry), "g", [this] { return pointer; }, [this] { ++events; });
    }

    void start(const Entry& entry = Entry()) { start_with(settings(entry)); }

    void start_with(std::shared_ptr<GearsSettings> settings)
    {
        game = std::make_unique<Gears>();
        game->set_image_loader([this](const std::string& path, bool) {
            const auto found = pictures.find(path);
            return found != pictures.end() ? found->second : ravel::wren::SkinImagePtr();
        });
        game->set_sound_player(
            [this](const std::string& path, bool) {
                sounds.push_back(path);
                return static_cast<std::int32_t>(sounds.size());
            },
            [this](std::int32_t handle) { stopped.push_back(handle); });
        game->create(std::move(settings));
    }

    int count_sound(const std::string& name) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "data//sound//game//gears//" + name));
    }

    // The first free gear (of the type, when given), pressed at its centre, carried to the point
    // and released there.
    GearPtr drop_free_gear_at(Vector2f at, int type = -1)
    {
        GearPtr gear;
        for (const GearPtr& g : game->gears())
            if (g->state == Gear::free_gear && (type < 0 || g->type() == static_cast<std::uint32_t>(type))) {
                gear = g;
                break;
            }
        EXPECT_TRUE(gear);
        if (!gear)
            return gear;
        pointer = Point2i(static_cast<int>(gear->position.x), static_cast<int>(gear->position.y));
        game->on_left_press();
        EXPECT_TRUE(gear->caught);
        pointer = Point2i(static_cast<int>(at.x) - static_cast<int>(gear->grab_offset.x),
                          static_cast<int>(at.y) - static_cast<int>(gear->grab_offset.y));
        game->update(0.01f);
        game->on_left_release();
        return gear;
    }

    void run(float seconds, float dt = 1.0f / 30.0f)
    {
        for (float t = 0; t < seconds; t += dt)
            game->update(dt);
    }
};

} // namespace gearstest
