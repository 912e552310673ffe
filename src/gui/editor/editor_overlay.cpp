// The level editor's overlay over the scene, drawn every frame after the renderers: the brush, the
// places' marks, the picture quad's handles, the colour strips and the info lines; and the per-frame
// steps that follow the mouse (the mask stroke, the active handle, the shadow drag).
#include <sstream>

#include "core/cursor_manager.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "framework/graphics/graphics.h"
#include "gui/editor/editor_interface.h"
#include "gui/view/game_desktop.h"
#include "gui/editor/moveable_point.h"
#include "gui/editor/place_params.h"
#include "gui/view/place_position.h"
#include "gui/app/screen_system.h"
#include "gui/editor/slidebar_edit.h"
#include "gui/screens/user_edit_box.h"
#include "logic/game.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

using Vector2f = ravel::math::Vector2f;

// Every skin lookup in this file hangs off this root, the same one the panel's own controls use.
const std::string overlay_root = "menu/editor-interface";

// The half-side of each place's mark in screen pixels. The marks are drawn at this value as it
// stands, so with the default 3.0 a mark is 6 pixels square.
ravel::wren::ConfigValueReadOnly<float> overlay_place_radius("editor/@place_radius", 3.0f);

// Without a skin the graphics keeps whatever font it had.
void set_editor_debug_font(Wren::Graphics& g)
{
    if (ravel::wren::Skin* skin = ravel::wren::skin())
        g.SetFont(skin->find_font("DebugFont"));
}

// Falls back to the origin when no skin is loaded, so the info lines then stack at (0, 0) instead
// of failing.
ravel::math::Point2i overlay_skin_position(const std::string& node)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    return skin ? skin->position(node) : ravel::math::Point2i();
}

// Uses the stream's default formatting, so origins print with up to six significant digits and
// without trailing zeros.
std::wstring float_text(float v)
{
    std::wostringstream out;
    out << v;
    return out.str();
}

// The strip of every hue, `w` columns wide from x, shifted by shift x w / 2 and wrapped.
void draw_hue_strip(Wren::Graphics& g, int x, int y, int w, float shift)
{
    // A strip of zero or negative width draws nothing, which also keeps the division below from
    // dividing by zero.
    if (w <= 0)
        return;
    // 1530 is six ramps of 255 steps around the hue circle. Every step-th colour becomes one
    // column, e.g. w = 300 gives step 5. When w exceeds 1530, step is 0 and every colour gets a
    // column.
    const unsigned step = 1530u / static_cast<unsigned>(w);
    unsigned count = 0;
    int column = x;
    const auto emit = [&](int r, int gr, int b) {
        if (step == 0 || count % step == 0) {
            // The shift moves the strip by up to half its width and wraps it back once into [x, x
            // + w]. For example, w = 300 and shift 0.5 offset each column by 75, so column x + 250
            // lands at x + 325 and wraps to x + 25.
            float at = static_cast<float>(column) + shift * static_cast<float>(w) * 0.5f;
            if (at < static_cast<float>(x))
                at += static_cast<float>(w);
            else if (at > static_cast<float>(x + w))
                at -= static_cast<float>(w);
            g.SetColor(Wren::Color(r, gr, b));
            g.DrawLine(static_cast<int>(at), y, static_cast<int>(at), y + 5);
            // The column advances only for emitted colours, while count advances for every colour,
            // so the two run at different rates.
            ++column;
        }
        ++count;
    };
    // The six ramps go red→yellow→green→cyan→blue→magenta→red. Each later ramp skips its first
    // value so that no corner colour repeats.
    for (int v = 0; v <= 255; ++v)
        emit(255, v, 0);
    for (int v = 254; v >= 0; --v)
        emit(v, 255, 0);
    for (int v = 1; v <= 255; ++v)
        emit(0, 255, v);
    for (int v = 254; v >= 0; --v)
        emit(0, v, 255);
    for (int v = 1; v <= 255; ++v)
        emit(v, 0, 255);
    for (int v = 254; v >= 0; --v)
        emit(255, 0, v);
}

} // namespace

Wren::Color hue_colour(float x)
{
    // Mirrors and wraps x, then maps it onto six hue segments of width 1. Each unit of x covers
    // three segments, so x spans 2 for a full turn. Trace for x = 0: h = 0, then 3·0 + 1 = 1,
    // which gives (255, 0, 255·0) = red. Trace for x = 0.5: h = −0.5 + 2 = 1.5, then 5.5, which
    // gives (127, 0, 255).
    float h = -x;
    if (h < 0.0f)
        h += 2.0f;
    h = 3.0f * h + 1.0f;
    if (h > 6.0f)
        h -= 6.0f;
    // Truncates rather than rounds, so 0.5 gives 127.
    const auto part = [](float f) { return static_cast<int>(f * 255.0f); };
    if (h <= 1.0f)
        return Wren::Color(255, 0, part(1.0f - h));
    if (h <= 2.0f)
        return Wren::Color(255, part(h - 1.0f), 0);
    if (h <= 3.0f)
        return Wren::Color(part(3.0f - h), 255, 0);
    if (h <= 4.0f)
        return Wren::Color(0, 255, part(h - 3.0f));
    if (h <= 5.0f)
        return Wren::Color(0, part(5.0f - h), 255);
    return Wren::Color(part(h - 5.0f), 0, 255);
}

void EditorInterface::draw_overlay(Wren::Graphics& g)
{
    const Wren::Color previous = g.GetColor();
    // Everything in the overlay is drawn only in marking mode. In play mode only the mouse
    // bookkeeping below runs.
    if (game().mode() == 1) {
        const bool brush = mode_ == mask_edit && !panel_under_mouse();
        // The cursor switches only while the mask brush would paint, that is, when the mouse is
        // off the panel. It is reset on every frame, so leaving the panel or the mode restores it.
        desktop_.screen_system()->cursors().set_cursor(brush ? 11 : 0);
        if (brush)
            draw_brush(g);
        // The mask stroke advances once per frame, following the mouse while the button is held.
        paint_mask_stroke();

        set_editor_debug_font(g);
        g.SetColor(Wren::Color(0, 0, 0));
        g.DrawString(std::to_wstring(places().size()), 600, 500);

        // The active handle follows the mouse each frame. The coordinate boxes are refreshed with
        // the quiet setter, so their edit handlers do not move the place a second time.
        if (drag_handle_) {
            drag_handle_->drag(desktop_.mouse_point());
            if (const logic::ObjDrawingParams* p = selected_params()) {
                edit_box("/coord_x").set_text_quietly(std::to_wstring(static_cast<long long>(p->position.x)));
                edit_box("/coord_y").set_text_quietly(std::to_wstring(static_cast<long long>(p->position.y)));
            }
        }
        // The new offset is the offset at drag start plus the mouse travel since then. For
        // example, a start offset of (10, 0) and a mouse moving from (100, 100) to (130, 90) give
        // (40, −10). The offset is frozen while the game is paused.
        if (shadow_drag_.active && !game().is_paused())
            if (logic::Place* place = selected_place())
                place->shadow_offset = shadow_drag_.start_offset + (desktop_.mouse_point() - shadow_drag_.start_mouse);

        const float r = overlay_place_radius.value();
        // The selection frame is an outline 2 pixels outside the mark. With r = 3 its side is 10
        // around a 6-pixel mark, so the red fill drawn next never covers it.
        if (const logic::ObjDrawingParams* p = selected_params(); p && p->plane == static_cast<int>(current_plane_)) {
            const Vector2f s = place_position(game(), *p);
            g.SetColor(Wren::Color(0, 0, 0));
            const int side = static_cast<int>(2.0f * r + 4.0f);
            g.DrawRect(static_cast<int>(s.x - r - 2.0f), static_cast<int>(s.y - r - 2.0f), side, side);
        }
        g.SetColor(Wren::Color(255, 0, 0));
        for (const logic::Place& place : places()) {
            const logic::ObjDrawingParams& p = place.drawing_params(game());
            // Places of other planes get no mark, which matches picking only on the current plane.
            if (p.plane != static_cast<int>(current_plane_))
                continue;
            const Vector2f s = place_position(game(), p);
            const int side = static_cast<int>(2.0f * r);
            g.FillRect(static_cast<int>(s.x - r), static_cast<int>(s.y - r), side, side);
        }
        if (mode_ == texture_corners)
            draw_corners(g);
        // The panel's backdrop is drawn after the marks and handles, so it hides any that lie
        // beneath the panel. The strips and info lines come after it so that they stay on top.
        if (is_visible()) {
            draw_backdrop(g);
            draw_labels(g);
            draw_colour_lines(g);
            draw_info_lines(g);
        }
    }
    // Updated in both modes, so the stored position is never more than one frame old.
    last_mouse_ = desktop_.mouse_position();
    // The caller's colour is restored so that drawing after the overlay is not tinted by it.
    g.SetColor(previous);
}

// The panel's ground: it lies over the scene, whose pictures would show through between its
// controls and behind the info lines.
void EditorInterface::draw_backdrop(Wren::Graphics& g)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    // Without a backdrop colour neither backdrop is drawn. A missing border colour makes the rim
    // the same as the fill.
    if (skin == nullptr || !skin->value_exist(overlay_root + "/backdrop/@color"))
        return;
    const Wren::Color ground = skin->color(overlay_root + "/backdrop");
    const Wren::Color rim = skin->value_exist(overlay_root + "/backdrop_border/@color")
                                ? skin->color(overlay_root + "/backdrop_border")
                                : ground;
    const auto lay = [&](int x, int y, int w, int h) {
        g.SetColor(ground);
        g.FillRect(x, y, w, h);
        g.SetColor(rim);
        // The outline is one pixel smaller than the fill so that it stays inside the filled area.
        g.DrawRect(x, y, w - 1, h - 1);
    };
    const ravel::math::Point2i panel = position();
    const auto size = skin->dimensions(overlay_root);
    lay(panel.x, panel.y, size.width, size.height);
    // This rectangle's position is taken as a screen position, unlike the panel's, which is why no
    // panel offset is added.
    if (skin->value_exist(overlay_root + "/info_lines/backdrop/@position")) {
        const auto at = skin->position(overlay_root + "/info_lines/backdrop");
        const auto box = skin->dimensions(overlay_root + "/info_lines/backdrop");
        lay(at.x, at.y, box.width, box.height);
    }
}

// The names of the panel's controls, from the skin's labels and the string table.
void EditorInterface::draw_labels(Wren::Graphics& g)
{
    // Only these names are looked up. A label node under another name is never drawn.
    static const char* const labelled[] = {
        "coord_x",    "coord_y",        "level",          "parent-id",    "visible",      "obj_light_on",
        "colouring",  "reflection_hor", "reflection_ver", "keys-list",    "groups-list",  "group-list",
        "shadows",    "lighting_image", "brightness",     "contrast",     "saturation",   "colors_shift",
        "alpha",      "angle",          "scale",          "shadow_alpha", "shadow_angle", "shadow_scale",
        "brush_size", "levels"};
    ravel::wren::Skin* skin = ravel::wren::skin();
    if (skin == nullptr)
        return;
    // The label font falls back to the debug font, and the colour falls back to black.
    if (Wren::Font* font = skin->find_font(overlay_root + "/labels/font"))
        g.SetFont(font);
    else
        set_editor_debug_font(g);
    g.SetColor(skin->value_exist(overlay_root + "/labels/@color") ? skin->color(overlay_root + "/labels")
                                                                  : Wren::Color(0, 0, 0));
    const ravel::math::Point2i panel = position();
    for (const char* name : labelled) {
        const std::string node = overlay_root + "/labels/" + name;
        const std::string text_path =
            skin->attribute_exist(node, "text_path") ? skin->string_value(node, "text_path") : "";
        // Nodes without a text_path, or with an empty one, are skipped, so a skin can label any
        // subset of controls.
        if (text_path.empty())
            continue;
        const auto at = skin->position(node);
        g.DrawString(skin->text("menu/buttons/" + text_path), panel.x + at.x, panel.y + at.y);
    }
}

void EditorInterface::draw_corners(Wren::Graphics& g)
{
    logic::Place* place = selected_place();
    const logic::ObjDrawingParams* p = selected_params();
    if (place == nullptr || p == nullptr || p->plane != static_cast<int>(current_plane_))
        return;
    // The corners are stored relative to the picture's origin, which is the place's screen
    // position moved back by its pivot.
    const Vector2f o = place_position(game(), *p) - pivot_offset(*place, *p);
    const logic::QuadTransform& t = p->presentation;
    const Wren::Color line_colours[] = {Wren::Color(255, 255, 255), Wren::Color(255, 0, 0), Wren::Color(0, 255, 0),
                                        Wren::Color(0, 0, 255)};
    const auto handle = [&g](const Vector2f& at) {
        g.SetColor(Wren::Color(0, 0, 0));
        g.FillRect(static_cast<int>(at.x - 3.0f), static_cast<int>(at.y - 3.0f), 6, 6);
        g.SetColor(Wren::Color(255, 255, 255));
        g.FillRect(static_cast<int>(at.x - 1.0f), static_cast<int>(at.y - 1.0f), 2, 2);
    };
    // Each side is coloured by the corner it starts from: 0→1 white, 1→2 red, 2→3 green and 3→0
    // blue. The "& 3" wraps corner 3 back to 0.
    for (int i = 0; i < 4; ++i) {
        const Vector2f c = o + t.corner(i);
        handle(c);
        g.DrawString(std::to_wstring(i), static_cast<int>(c.x), static_cast<int>(c.y));
        const Vector2f next = o + t.corner((i + 1) & 3);
        g.SetColor(line_colours[i]);
        g.DrawLine(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(next.x), static_cast<int>(next.y));
        // The midpoint handle of side (i − 1)→i. For i = 0 this is the side between corners 3 and
        // 0, so all four sides get one.
        handle(o + (t.corner((i + 3) & 3) + t.corner(i)) * 0.5f);
    }
}

void EditorInterface::draw_colour_lines(Wren::Graphics& g)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    if (skin == nullptr)
        return;
    // Both strips share the width of "/colors_lines". The filled block also takes its height.
    const auto size = skin->dimensions(overlay_root + "/colors_lines");
    const ravel::math::Point2i panel = position();
    const float shift = slider("/colors_shift").value();
    const auto line0 = skin->position(overlay_root + "/colors_lines/line0");
    // The upper strip shows the hue circle shifted by the current colour shift.
    draw_hue_strip(g, line0.x + panel.x, line0.y + panel.y, size.width, shift);
    const auto line1 = skin->position(overlay_root + "/colors_lines/line1");
    // Without colouring, the lower strip is the unshifted circle for comparison. With colouring,
    // it is a solid block of the single colour that the shift value selects.
    if (!check("/colouring").is_checked()) {
        draw_hue_strip(g, line1.x + panel.x, line1.y + panel.y, size.width, 0.0f);
    } else {
        g.SetColor(hue_colour(shift));
        g.FillRect(line1.x + panel.x, line1.y + panel.y, size.width, size.height);
    }
}

void EditorInterface::draw_info_lines(Wren::Graphics& g)
{
    set_editor_debug_font(g);
    g.SetColor(Wren::Color(0, 0, 0));
    const auto planes_at = overlay_skin_position(overlay_root + "/planes_info");
    // Planes are shown counted from 1.
    g.DrawString(L"Plane: " + std::to_wstring(current_plane_ + 1) + L" of " + std::to_wstring(game().planes().size()),
                 planes_at.x, planes_at.y);
    const auto mode_at = overlay_skin_position(overlay_root + "/mode_info");
    const std::string name = mode_name(mode_);
    g.DrawString(L"Mode (D,T,M,S,E): " + std::wstring(name.begin(), name.end()), mode_at.x, mode_at.y);
    const logic::Place* place = selected_place();
    // The mask source line appears only in the two mask modes and only when a place is selected.
    if (place == nullptr || (mode_ != mask_edit && mode_ != mask_source_choosing))
        return;
    std::wstring text = L"Mask source: ";
    // When the reader has no mask for the object, the line shows the label alone.
    if (const auto mask = desktop_.objs_data_reader().mask(place->obj_name))
        text += std::wstring(mask->source.begin(), mask->source.end()) + L" (" + float_text(mask->origin.x) + L"; " +
                float_text(mask->origin.y) + L")";
    const auto at = overlay_skin_position(overlay_root + "/mask_source");
    g.DrawString(text, at.x, at.y);
}

} // namespace ravel::gloam::gui
