// The object renderer and its shape: hit tests through the renderer's draw, the shape outliving the
// renderer, hidden objects, plane and order, the loading worker's caches, and the tip handling.
#include <gtest/gtest.h>

#include <thread>

#include "fixture_host.h"
#include "framework/graphics/graphics.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/renderers/obj_renderer.h"
#include "gui/view/obj_shape.h"
#include "logic/objs.h"
#include "pixel_fixture.h"
#include "wren/config_file.h"

namespace {

using namespace ravel::gloam;
using fixture::Vector2f;

struct ObjRendererTest : ::testing::Test {
    ObjRendererTest() { ravel::wren::app_config().changed(); } // the settings take their defaults
    fixture::Host host;
    boost::shared_ptr<Wren::MemoryImage> screen = pixels::filled(64, 64, 0);
    // Declared after screen so that, with members built in declaration order, the graphics wrap a
    // picture that already exists. Every drawing in these cases lands on that 64 x 64 transparent
    // black picture.
    Wren::Graphics g{screen.get()};
};

TEST_F(ObjRendererTest, the_shape_contains_pixels_above_alpha_10_and_outlives_its_renderer)
{
    // Alpha 10 at (0, 0), 11 at (1, 0).
    const auto obj = host.add_static_object("cup", pixels::of(2, 1, {0x0affffffu, 0x0bffffffu}), Vector2f(20, 30));
    // Held through a shared pointer so the renderer can be destroyed below while the test keeps
    // only its shape.
    auto renderer = std::make_shared<gui::ObjRenderer>(host, obj);
    const auto shape = renderer->shape();
    renderer->update(0.0f);
    renderer->draw(g);
    EXPECT_FALSE(shape->contains(Vector2f(20.5f, 30.5f)));
    EXPECT_TRUE(shape->contains(Vector2f(21.5f, 30.5f)));
    // The 2 x 1 picture placed at (20, 30) spans 20..22 by 30..31. The trimmed rectangle starts at
    // 21 because the alpha 10 column does not count.
    EXPECT_EQ(shape->rect(), (logic::RectF{20, 30, 22, 31}));
    EXPECT_EQ(shape->trimmed_rect(), (logic::RectF{21, 30, 22, 31}));

    // With the renderer gone the shape still answers, but as an empty one: no hit, an empty
    // rectangle and a zero point. Its reset can still be called.
    renderer.reset();
    EXPECT_FALSE(shape->contains(Vector2f(21.5f, 30.5f))) << "the drawer is gone: nothing is drawn";
    EXPECT_EQ(shape->rect(), logic::RectF{});
    EXPECT_EQ(shape->map_picture_point(Vector2f(1, 1)), Vector2f());
    shape->reset();
}

TEST_F(ObjRendererTest, a_hidden_object_draws_nothing_and_its_shape_is_not_valid)
{
    const auto obj = host.add_static_object("cup", pixels::filled(4, 4, 0xffffffffu), Vector2f(5, 5));
    obj->params.visible = false;
    gui::ObjRenderer renderer(host, obj);
    renderer.update(0.0f);
    renderer.draw_under(g);
    renderer.draw(g);
    renderer.draw_over(g);
    // (6, 6) lies inside the 4 x 4 picture placed at (5, 5), so a zero there shows that none of
    // the three passes drew it.
    EXPECT_EQ(pixels::at(*screen, 6, 6), 0u);
    EXPECT_FALSE(boost::static_pointer_cast<gui::ObjShape>(renderer.shape())->is_valid());
    EXPECT_FALSE(renderer.drawer().is_valid());
    EXPECT_TRUE(renderer.visible_when_paused());
}

TEST_F(ObjRendererTest, follows_the_objects_plane_and_level_and_finishes_with_it)
{
    // The fourth argument gives level 7, which the renderer reports as its order; the plane stays
    // 0.
    auto obj = host.add_static_object("cup", pixels::filled(4, 4, 0xffffffffu), Vector2f(5, 5), 7);
    gui::ObjRenderer renderer(host, obj);
    EXPECT_EQ(renderer.plane(), 0);
    EXPECT_EQ(renderer.order(), 7);
    // A changed level reaches the order only through the next update.
    obj->params.level = 9;
    renderer.update(0.0f);
    EXPECT_EQ(renderer.order(), 9);
    EXPECT_EQ(renderer.object().lock(), obj);
    EXPECT_FALSE(renderer.finished());
    // The renderer keeps only a weak reference, so dropping this pointer finishes it. The update,
    // draw and cache calls after that run on a renderer whose object is gone.
    obj.reset();
    EXPECT_TRUE(renderer.finished());
    renderer.update(0.1f);
    renderer.draw(g);
    renderer.create_image_cache(); // logs, builds nothing
}

TEST_F(ObjRendererTest, the_loading_worker_builds_the_caches_that_drawing_then_reuses)
{
    const auto obj = host.add_static_object("vase", pixels::filled(30, 20, 0xff336699u), Vector2f(0, 0));
    obj->params.presentation.set_angle(0.3f);
    gui::ObjRenderer renderer(host, obj);
    // The cache is built on a separate thread, as the loading worker does, and joined before the
    // loads are counted so the count is final.
    std::thread worker([&renderer] { renderer.create_image_cache(); });
    worker.join();
    EXPECT_EQ(host.loads["vase.png"], 1);
    renderer.update(0.0f);
    renderer.draw(g);
    EXPECT_EQ(host.loads["vase.png"], 1) << "drawn from the cache the worker built";
    EXPECT_TRUE(renderer.drawer().is_valid());
}

TEST_F(ObjRendererTest, a_lit_light_source_shows_its_fire_at_the_fire_point_and_its_shadow_under_it)
{
    const auto lamp = host.add_static_object("lamp", pixels::filled(8, 8, 0xff0000ffu), Vector2f(20, 30));
    const auto fire = host.add_presentation("fire.png", pixels::filled(4, 4, 0xffff0000u), Vector2f(1, 1));
    auto light = boost::make_shared<logic::PresentationData::LightSource>();
    light->fire_presentation = "fire.png";
    light->fire_point = Vector2f(3, 2);
    host.game().objs_data().presentation("lamp.png")->light_source = light;
    host.add_shadow("lamp_shadow", pixels::filled(8, 2, 0xff202020u));
    lamp->set_shadow("lamp_shadow", Vector2f(0, 9));
    lamp->set_lit(true);

    gui::ObjRenderer renderer(host, lamp);
    for (int frame = 0; frame < 2; ++frame) { // the fire follows the picture drawn the frame before
        renderer.update(0.01f);
        renderer.draw_under(g);
        renderer.draw(g);
    }
    // The 8 x 8 lamp covers 20..27 by 30..37. The 4 x 4 fire with junction (1, 1) at fire point
    // (3, 2) starts at 20 + 3 - 1 = 22 and 30 + 2 - 1 = 31, covering 22..25 by 31..34, so (26, 35)
    // is lamp again. The 8 x 2 shadow offset by (0, 9) starts at row 39.
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 20, 30), 0xff0000ffu)) << "the lamp";
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 22, 31), 0xffff0000u)) << "the fire: fire point minus its junction";
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 25, 34), 0xffff0000u));
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 26, 35), 0xff0000ffu));
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 21, 39), 0xff202020u)) << "the shadow, shifted below";

    // A fresh picture, so fire pixels from the lit frames cannot show through; at (22, 31) only
    // the lamp may remain.
    auto unlit = pixels::filled(64, 64, 0);
    Wren::Graphics g2(unlit.get());
    lamp->set_lit(false);
    renderer.update(0.01f);
    renderer.draw(g2);
    EXPECT_TRUE(pixels::near(pixels::at(*unlit, 22, 31), 0xff0000ffu)) << "no fire while the light is off";
    (void)fire;
}

TEST_F(ObjRendererTest, a_tip_lights_a_visible_object_and_passes_over_a_hidden_one_to_its_owner)
{
    const auto obj = host.add_static_object("key", pixels::filled(4, 4, 0xffffffffu), Vector2f(5, 5));
    gui::ObjRenderer renderer(host, obj);
    // Three lights are queued at the start; they are spent only during updates, and only after a
    // draw has put the object on screen.
    renderer.start_tips_lights();
    EXPECT_EQ(renderer.tips_lights_left(), 3);
    renderer.update(0.0f);
    EXPECT_EQ(renderer.tips_lights_left(), 3) << "no light before the object has a picture on screen";
    renderer.draw(g);
    renderer.update(0.0f);
    EXPECT_EQ(renderer.tips_lights_left(), 2) << "the first light at once";
    renderer.update(0.5f);
    EXPECT_EQ(renderer.tips_lights_left(), 2) << "the next one a second of play later";

    // With the object hidden and given an owner, starting the lights hands one tip to the host for
    // the owner instead.
    const auto owner = boost::make_shared<logic::DynamicObj>();
    obj->owner = owner;
    obj->params.visible = false;
    renderer.start_tips_lights();
    ASSERT_EQ(host.tips.size(), 1u);
    EXPECT_EQ(host.tips[0], owner.get());
}

} // namespace
