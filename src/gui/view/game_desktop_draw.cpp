// The game desktop's drawing: the renderers in plane order with the lighting, the in-level
// interface and the veil of a separate-window object between the scene and the overlays, the second
// pointer of the differences mode, and the debugging overlays.
#include <algorithm>
#include <functional>
#include <string>

#include "base/profile.h"
#include "core/cursor_manager.h"
#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_manager.h"
#include "gui/editor/place_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/app/screen_system.h"
#include "logic/objs.h"
#include "logic/shape.h"
#include "wren/config_value.h"
#include "wren/control_impl.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

constexpr int key_i = 0x49;

ravel::wren::ConfigValueReadOnly<bool> draw_cheating("debug/@cheating", false);
ravel::wren::ConfigValueReadOnly<int> desktop_screen_lx("screen/@lx", 800);
ravel::wren::ConfigValueReadOnly<int> desktop_screen_ly("screen/@ly", 600);
ravel::wren::ConfigValueReadOnly<int> veil_alpha("draw/@dyn_obj_in_separate_window__dark_alpha", 150);
ravel::wren::ConfigValueReadOnly<bool> draw_stats("debug/@draw_stats", false);
ravel::wren::ConfigValueReadOnly<bool> draw_shapes("debug/@draw_shapes", false);
ravel::wren::ConfigValueReadOnly<bool> draw_shapes_rects("debug/@draw_shapes_rects", false);
ravel::wren::ConfigValueReadOnly<bool> draw_level_name("debug/@draw_level_name", false);

// One shape of the debugging overlay: the pixels it holds when its presentation is takeable, and
// its rectangle's outline.
void draw_debug_shape(Wren::Graphics& g, const logic::ObjsDataManager& data, const std::string& presentation,
                      const logic::RectF& r, const std::function<bool(const ravel::math::Vector2f&)>& contains)
{
    // The casts truncate toward zero, so fractional edges are cut off before the loops and before
    // the outline is drawn.
    const int x0 = static_cast<int>(r.left), y0 = static_cast<int>(r.top);
    const int x1 = static_cast<int>(r.right), y1 = static_cast<int>(r.bottom);
    if (draw_shapes.value() && data.has_presentation(presentation) && data.presentation(presentation)->takeable) {
        // Every whole pixel of the rectangle is tested with contains. A 100 by 50 rectangle means
        // 5000 tests per shape per frame.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (contains(ravel::math::Vector2f(static_cast<float>(x), static_cast<float>(y))))
                    g.DrawLine(x, y, x, y);
            }
        }
    }
    if (draw_shapes_rects.value())
        g.DrawRect(x0, y0, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
}

void set_desktop_debug_font(Wren::Graphics& g)
{
    // Without a skin, the current font is left as it is.
    if (ravel::wren::Skin* skin = ravel::wren::skin())
        g.SetFont(skin->find_font("DebugFont"));
}

} // namespace

void GameDesktop::draw(Wren::Graphics& graphics)
{
    // The desktop is disabled while the level loading screen runs, so nothing half-built is drawn.
    if (is_enabled())
        impl_->draw(graphics);
}

void GameDesktop::Impl_::draw(Wren::Graphics& g)
{
    ravel::ProfileScope scope("GameDesktop::Impl_::draw()");
    // Mode 1 is treated as marking: a grey fill over the configured screen size ("screen/@lx" by
    // "screen/@ly") goes under everything, and the previous colour is put back so later drawing is
    // unaffected.
    const bool marking = game.mode() == 1;
    if (marking) {
        const Wren::Color previous = g.GetColor();
        g.SetColor(Wren::Color(200, 200, 200));
        g.FillRect(0, 0, desktop_screen_lx.value(), desktop_screen_ly.value());
        g.SetColor(previous);
    }
    // dt is the play time since the last draw, and last_draw_clock is only moved after the scene
    // is drawn. While the game is paused, play time stands still, so dt is 0 and the renderers do
    // not advance.
    const float dt = game.play_time() - last_draw_clock;
    std::vector<BasicRenderer*> sorted = run_renderers(renderers, dt, game.is_paused());
    if (marking) {
        // Only the planes from the editor's current one on (negative planes always pass).
        const auto hidden = [this](const BasicRenderer* r) {
            // The casts to unsigned turn a negative plane into a huge value, for example -1 into
            // 4294967295. Such a plane is never below the current plane and so is never dropped.
            return !editor ||
                   static_cast<std::uint32_t>(r->plane()) < static_cast<std::uint32_t>(editor->current_plane());
        };
        sorted.erase(std::remove_if(sorted.begin(), sorted.end(), hidden), sorted.end());
    }

    // The scene: planes 0 and up, group by group, with the veil before the separate-window object.
    const boost::shared_ptr<logic::DynamicObj> separate = game.dyn_obj_in_separate_window().lock();
    bool veiled = false;
    std::size_t scene_end = 0;
    // The scene is the leading run of renderers whose plane is 0 or above. Counting stops at the
    // first negative plane, so this relies on run_renderers returning those first.
    while (scene_end < sorted.size() && sorted[scene_end]->plane() >= 0)
        ++scene_end;
    // A group is a run with equal plane and order. For example, (plane, order) pairs
    // (0,0),(0,0),(0,1) make one group of two and one group of one. Every draw_under of a group
    // comes before any of its draws, so no shadow lands on a picture of the same group.
    for (std::size_t first = 0; first < scene_end;) {
        std::size_t end = first + 1;
        while (end < scene_end && sorted[end]->plane() == sorted[first]->plane() &&
               sorted[end]->order() == sorted[first]->order())
            ++end;
        for (std::size_t i = first; i < end; ++i)
            sorted[i]->draw_under(g);
        for (std::size_t i = first; i < end; ++i) {
            BasicRenderer* r = sorted[i];
            // On reaching the separate-window object, the lighting is drawn first and then the
            // dark fill over the whole desktop. Everything drawn so far is darkened, and this
            // object and all later ones stay bright. Setting veiled keeps the lighting from being
            // drawn a second time below.
            if (separate && r->object().lock().get() == separate.get()) {
                lighting.draw(g);
                const Wren::Color previous = g.GetColor();
                g.SetColor(Wren::Color(0, 0, 0, veil_alpha.value()));
                g.FillRect(0, 0, owner->dimensions().width, owner->dimensions().height);
                g.SetColor(previous);
                veiled = true;
            }
            r->draw(g);
        }
        first = end;
    }
    // Holding I (with "debug/@cheating") draws the scene's pictures again over their shadows and
    // marks, from the separate-window object on when the scene was veiled.
    Wren::WidgetManager* widgets = owner->widget().mManager;
    // The key state is polled on every draw, so the redraw lasts exactly as long as the key is
    // held.
    if (draw_cheating.value() && widgets != nullptr && widgets->IsKeyDown(key_i)) {
        std::size_t from = 0;
        // When veiled, the start skips ahead to the separate object, so pictures under the veil
        // are not brightened again.
        if (veiled)
            while (from < scene_end && sorted[from]->object().lock().get() != separate.get())
                ++from;
        for (std::size_t i = from; i < scene_end; ++i)
            sorted[i]->draw(g);
    }
    if (editor)
        editor->draw_overlay(g);
    last_draw_clock = game.play_time();
    if (!veiled)
        lighting.draw(g);
    // The interface gets the play-time dt and also the loop step in seconds; a 16 ms step gives
    // 0.016.
    interface.draw(g, dt, static_cast<float>(screen_system->step_ms()) * 0.001f);
    // These groups are drawn after the interface, so they cover it. The mirrored pointer is drawn
    // last, over everything.
    draw_renderer_groups(g, sorted, PlaneGroup::over_interface);
    draw_mirrored_cursor(g);

    if (draw_stats.value()) {
        set_desktop_debug_font(g);
        g.SetColor(Wren::Color(255, 255, 255));
        g.DrawString(L"Lifes: " + std::to_wstring(game.lives()), 30, 100);
        g.DrawString(L"Points: " + std::to_wstring(game.reference()), 30, 120);
    }
    if (draw_shapes.value() || draw_shapes_rects.value()) {
        g.SetColor(Wren::Color(0, 0, 0));
        // This loop walks the full renderer list rather than the sorted and filtered one, so
        // renderers hidden by the marking filter still get their outlines.
        for (const auto& renderer : renderers) {
            // An object's renderer gives the object's shape; the editor's place renderer, which has
            // no object, the shape of what its own drawer drew last.
            if (const boost::shared_ptr<logic::MaterialObj> obj = renderer->object().lock(); obj && obj->shape) {
                const logic::Shape& shape = *obj->shape;
                draw_debug_shape(g, game.objs_data(), obj->presentation_name(), shape.rect(),
                                 [&shape](const ravel::math::Vector2f& p) { return shape.contains(p); });
            } else if (auto* place = dynamic_cast<PlaceRenderer*>(renderer.get())) {
                const ObjDrawer& drawer = place->drawer();
                draw_debug_shape(g, game.objs_data(), place->presentation_name(), drawer.rect(),
                                 [&drawer](const ravel::math::Vector2f& p) { return drawer.contains(p); });
            }
        }
    }
    if (draw_level_name.value()) {
        set_desktop_debug_font(g);
        g.SetColor(Wren::Color(255, 255, 255));
        const std::string file = level_info.file();
        // Each byte of the file name becomes one wide character; no multi-byte decoding takes
        // place.
        g.DrawString(std::wstring(file.begin(), file.end()), 0, 20);
    }
}

// The differences mode's two pictures: the pointer over one is repeated over the other.

bool GameDesktop::Impl_::is_over_picture() const
{
    if (game.play_mode() != logic::search_differences || game.windows().size() < 2)
        return false;
    const int index = game.windows().find(owner->mouse_point());
    // find gives the window under the point. Only indices 0 and 1 count as the twin pictures, so
    // any other result means no mirroring.
    return index == 0 || index == 1;
}

ravel::math::Vector2f GameDesktop::Impl_::mirrored_point() const
{
    const ravel::math::Vector2f point = owner->mouse_point();
    if (!is_over_picture())
        return point;
    const int a = game.windows().find(point);
    // 1 - a swaps 0 and 1. The point goes into the coordinates of its own picture and comes back
    // out in screen coordinates of the other picture.
    return game.windows().at(1 - a).to_screen(game.windows().at(a).to_window(point));
}

void GameDesktop::Impl_::draw_mirrored_cursor(Wren::Graphics& g)
{
    // The copy is drawn only in mode 0 with play input on and the desktop on the top screen, the
    // same conditions under which the real pointer is in play.
    if (game.mode() != 0 || !play_input_enabled || !owner->is_on_top_screen() || !is_over_picture())
        return;
    const core::ImagePtr image = screen_system->cursors().current_image();
    if (!image)
        return;
    const ravel::math::Vector2f p = mirrored_point();
    const ravel::math::Point2i offset = screen_system->cursors().current_offset();
    // Subtracting the cursor's offset puts its hot spot, not its corner, on the mirrored point.
    g.DrawImage(image.get(), static_cast<int>(p.x) - offset.x, static_cast<int>(p.y) - offset.y);
}

} // namespace ravel::gloam::gui
