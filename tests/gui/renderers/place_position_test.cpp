// The screen position of a drawn object through its plane and window, and the fallbacks for
// indices the game does not have.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "gui/view/place_position.h"
#include "logic/drawing_params.h"
#include "logic/game.h"
#include "logic/plane.h"
#include "logic/window.h"

namespace {

using namespace ravel::gloam;
using Vector2f = ravel::math::Vector2<float>;

TEST(PlacePositionTest, goes_through_the_plane_then_the_window_and_skips_unknown_indices)
{
    logic::Game game;
    game.planes().add(boost::make_shared<logic::Plane>(Vector2f(-30.0f, 0.0f), Vector2f(1000.0f, 600.0f)));
    game.windows().add(logic::Window(Vector2f(0.0f, 0.0f), Vector2f(800.0f, 600.0f)));
    game.windows().add(logic::Window(Vector2f(100.0f, 50.0f), Vector2f(200.0f, 200.0f)));

    const struct {
        int window;
        int plane;
        Vector2f expected;
    } cases[] = {
        {0, 0, {-20.0f, 20.0f}},  // scrolled plane in the scene
        {1, 0, {80.0f, 70.0f}},   // and in a separate window
        {1, -1, {110.0f, 70.0f}}, // no plane: unscrolled
        {5, 7, {10.0f, 20.0f}},   // neither: the position itself
        {-1, 0, {-20.0f, 20.0f}},
    };
    for (const auto& c : cases) {
        logic::ObjDrawingParams params(c.window, c.plane, Vector2f(10.0f, 20.0f), 0, true);
        EXPECT_EQ(gui::place_position(game, params), c.expected) << c.window << " " << c.plane;
    }
}

} // namespace
