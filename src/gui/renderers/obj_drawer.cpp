/*
 * Draws named presentations of level objects from per-name caches of colour-passed pictures, which
 * may be reduced and mapped onto a quad. A one-entry cache does the same for shadows. draw gets or
 * rebuilds a cache through presentation_cache and build, then stores it in current_ and the draw
 * position in top_left_. rect, visible_rect, contains and image_to_screen all read those two
 * members, so they describe whatever draw handled last. margins_ remembers the trimmed edges for
 * visible_rect, keyed by cache pointer and generation. clear_caches drops every cache and resets
 * the shadow state.
 */
#include "gui/renderers/obj_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <boost/make_shared.hpp>

#include "base/log.h"
#include "core/mask_data.h"
#include "core/obj_image_cache.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/renderers/colour_pass.h"
#include "gui/renderers/quad_mapping.h"
#include "gui/renderers/renderer_host.h"
#include "logic/game.h"
#include "logic/obj_data.h"
#include "wren/config_file.h"
#include "wren/config_value.h"

namespace ravel::gloam::gui {

namespace {

ravel::LogChannel obj_drawer_log("Gloam.ObjDrawer", ravel::log_kind_info, 0);

ravel::wren::ConfigValueReadOnly<std::string> contour_color_setting("game/@contour_color", "0; 0; 0");
ravel::wren::ConfigValueReadOnly<unsigned> contour_width_setting("game/@contour_width", 4u);
ravel::wren::ConfigValueReadOnly<bool> draw_visible_box_setting("debug/@draw_image_visible_box", false);

// Alpha above this counts as a solid pixel for hit tests.
constexpr std::uint32_t kSolidAlpha = 10;

// "r; g; b", each read as C's atoi does.
Wren::Color parse_color(const std::string& text)
{
    // Each channel is atoi from the current position, with the next one starting after the next
    // ';'. "10; 20; 30" gives 10, 20, 30, since atoi skips the leading spaces. "5" gives 5, 0, 0.
    int channels[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int& c : channels) {
        if (at > text.size())
            break;
        c = std::atoi(text.c_str() + at);
        const std::size_t next = text.find(';', at);
        // size + 1 marks the end of the text, so the check at the top of the loop leaves the
        // remaining channels at 0.
        at = next == std::string::npos ? text.size() + 1 : next + 1;
    }
    return Wren::Color(channels[0], channels[1], channels[2], 255);
}

// Read from the user config on every call.
bool accelerated() { return ravel::wren::user_config().get<bool>("screen/@acceleration_3d", false); }

std::uint32_t pixel(const Wren::MemoryImage& image, int x, int y)
{
    // Rows are indexed by the full image width.
    return image.mBits[static_cast<std::size_t>(y) * image.GetWidth() + x];
}

bool solid(const Wren::MemoryImage& image, int x, int y) { return (pixel(image, x, y) >> 24) > kSolidAlpha; }

} // namespace

ObjDrawer::ObjDrawer(RendererHost& host) : host_(host) {}

// Returns null for names the catalogue has no presentation for. A cache with the same transform
// and no dirty rect is returned as it is. A changed transform drops composed, so build recolours a
// fresh copy. A dirty rect under the same transform keeps composed, so build recolours only that
// area when the sizes still match.
ObjDrawer::CachePtr ObjDrawer::presentation_cache(const std::string& name, const logic::QuadTransform& transform)
{
    const logic::ObjsDataManager& catalogue = host_.game().objs_data();
    if (!catalogue.has_presentation(name))
        return {};
    const boost::shared_ptr<logic::PresentationData> presentation = catalogue.presentation(name);
    auto found = caches_.find(name);
    if (found != caches_.end()) {
        PresentationCache& cache = *found->second;
        if (cache.transform == transform && presentation->dirty_rect.empty())
            return found->second;
        if (cache.transform != transform)
            cache.composed.reset();
    } else {
        auto cache = std::make_shared<PresentationCache>();
        cache->name = name;
        found = caches_.emplace(name, cache).first;
    }
    build(*found->second, transform, presentation->dirty_rect, presentation->junction_point);
    if (!presentation->dirty_rect.empty()) // the shared catalogue is written only when there is something to clear
        presentation->dirty_rect = ravel::math::Rect();
    return found->second;
}

void ObjDrawer::build(PresentationCache& cache, const logic::QuadTransform& transform, const ravel::math::Rect& refresh,
                      const Vector2f& junction)
{
    // The generation bump makes visible_rect recompute its margins, and resetting contour makes
    // the next outlined draw rebuild it from the new picture.
    cache.transform = transform;
    ++cache.generation;
    cache.contour.reset();
    const core::ImagePtr source = host_.presentation_image(cache.name);
    // Without a source picture both pictures are emptied, so draw shows nothing for this name.
    if (!source || !source->GetBits()) {
        cache.composed.reset();
        cache.drawn.reset();
        return;
    }
    const int sw = source->GetWidth(), sh = source->GetHeight();

    // Colour pass: only the refreshed area when the composed picture is the source's full size;
    // otherwise over a fresh copy of the source.
    if (cache.composed && cache.composed->GetBits() && cache.composed->GetWidth() == sw &&
        cache.composed->GetHeight() == sh && !refresh.empty()) {
        colour_pass(transform, *source, *cache.composed, refresh);
    } else {
        cache.composed = boost::make_shared<Wren::MemoryImage>(*source);
        colour_pass(transform, *source, *cache.composed);
    }
    cache.width = static_cast<float>(sw);
    cache.height = static_cast<float>(sh);

    // Reduction: a quad well below the picture's size is built from a filtered smaller copy.
    const QuadBounds bounds = quad_bounds(transform);
    // The larger of the quad box's size and the picture's size on each axis. Example: a 200x100
    // picture in a 100x40 box gives max(0.5, 0.4) = 0.5, so a 100x50 copy. A degenerate quad with
    // ratio 0 skips the reduction. The reduced picture no longer matches the source size, so the
    // next dirty refresh recolours it in full.
    const float ratio =
        std::max((bounds.max.x - bounds.min.x) / cache.width, (bounds.max.y - bounds.min.y) / cache.height);
    if (ratio < 0.95f && ratio > 0.0f) {
        const int rw = std::max(1, static_cast<int>(cache.width * ratio + 0.5f));
        const int rh = std::max(1, static_cast<int>(cache.height * ratio + 0.5f));
        auto reduced = boost::make_shared<Wren::MemoryImage>();
        reduced->Create(rw, rh);
        // Cleared to transparent before the stretched blit.
        std::fill(reduced->GetBits(), reduced->GetBits() + static_cast<std::size_t>(rw) * rh, 0u);
        reduced->BlitStretched(cache.composed.get(), Wren::Rect(0, 0, rw, rh), Wren::Rect(0, 0, sw, sh),
                               Wren::Rect(0, 0, rw, rh), Wren::Color::White, Wren::DRAWMODE_NORMAL, false);
        reduced->MarkBitsChanged();
        cache.composed = reduced;
    }

    // An unrotated, axis-aligned rectangle of the composed picture's own size needs no mapping.
    const auto edge = [&transform](int i) { return transform.corner(i + 1) - transform.corner(i); };
    const auto length = [](const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); };
    // Used as it is only when the quad is an unrotated rectangle: top edge horizontal within 0.1
    // and pointing right, second edge pointing down, and both edge lengths within half a pixel of
    // the picture's size.
    if (is_rectangle(transform) && transform.angle == 0.0f && std::fabs(edge(0).y) < 0.1f && edge(0).x > 0.0f &&
        edge(1).y > 0.0f && std::fabs(length(edge(0)) - static_cast<float>(cache.composed->GetWidth())) < 0.5f &&
        std::fabs(length(edge(1)) - static_cast<float>(cache.composed->GetHeight())) < 0.5f) {
        cache.drawn = cache.composed;
        cache.offset = junction * transform.scale;
        return;
    }
    // offset becomes the mapped junction relative to the top-left of the quad's box, so drawing at
    // position - offset puts the junction on position.
    cache.drawn = map_onto_quad(transform, *cache.composed);
    const Vector2f fraction(junction.x / cache.width, junction.y / cache.height);
    cache.offset = transform.map_point(fraction, cache.width, cache.height) - bounds.min;
}

void ObjDrawer::draw(Wren::Graphics& g, const std::string& name, const Vector2f& position,
                     const logic::QuadTransform& transform, bool outline)
{
    CachePtr cache = presentation_cache(name, transform);
    if (!cache)
        return;
    // Set even when there is no picture, so the queries then report nothing drawn.
    current_ = cache;
    if (cache->drawn) {
        drawn_ = true;
        top_left_ = position - cache->offset;
        // With 3D acceleration the position stays in floats; otherwise it is truncated to whole
        // pixels.
        if (accelerated())
            g.DrawImageAtFloat(cache->drawn.get(), top_left_.x, top_left_.y);
        else
            g.DrawImage(cache->drawn.get(), static_cast<int>(top_left_.x), static_cast<int>(top_left_.y));
    }
    if (outline) {
        // Built from the drawn picture on first request and kept until build resets it.
        if (!cache->contour && cache->drawn)
            cache->contour =
                core::create_contour(cache->drawn.get(), static_cast<std::int32_t>(cache->transform.alpha),
                                     parse_color(contour_color_setting.value()), contour_width_setting.value());
        if (cache->contour) {
            // The previous draw mode is saved and restored so additive mode does not carry over to
            // later drawing.
            const int mode = g.GetDrawMode();
            const float width = static_cast<float>(contour_width_setting.value());
            g.SetDrawMode(Wren::DRAWMODE_ADDITIVE);
            // Drawn up and to the left of the picture by the contour width.
            g.DrawImageAtFloat(cache->contour.get(), top_left_.x - width, top_left_.y - width);
            g.SetDrawMode(mode);
        }
    }
    if (draw_visible_box_setting.value()) {
        const logic::RectF box = visible_rect();
        g.SetColor(Wren::Color(255, 255, 255, 255));
        g.DrawRect(static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right - box.left),
                   static_cast<int>(box.bottom - box.top));
    }
}

int ObjDrawer::draw_shadow(Wren::Graphics& g, const std::string& name, const Vector2f& position,
                           const logic::QuadTransform& transform)
{
    // One-entry cache keyed by name and transform: a change reloads and recolours the shadow. A
    // failed load clears the key so the next call tries again. Returns 1 when a shadow was drawn,
    // 0 otherwise.
    if (name != shadow_name_ || transform != shadow_transform_) {
        shadow_image_.reset();
        const core::ImagePtr loaded =
            host_.game().objs_data().has_shadow(name) ? host_.images_cache().shadow_image(name) : core::ImagePtr();
        if (loaded && loaded->GetBits()) {
            shadow_name_ = name;
            shadow_transform_ = transform;
            shadow_image_ = boost::make_shared<Wren::MemoryImage>(*loaded);
            colour_pass(transform, *loaded, *shadow_image_);
            shadow_spot_.set_image(shadow_image_.get());
            shadow_spot_.play();
        } else {
            shadow_name_.clear();
            shadow_transform_.reset();
            shadow_spot_.stop();
            shadow_spot_.set_image(nullptr);
        }
    }
    if (!shadow_image_)
        return 0;
    // Angle, scale and position are set on every call, even while the picture stays cached.
    shadow_spot_.set_angle(transform.angle);
    shadow_spot_.set_scale(transform.scale);
    shadow_spot_.set_precise_position(position.x, position.y);
    shadow_spot_.draw(g);
    return 1;
}

core::ImagePtr ObjDrawer::current_image() const { return current_ ? current_->drawn : core::ImagePtr(); }

void ObjDrawer::clear_caches()
{
    caches_.clear();
    current_.reset();
    shadow_image_.reset();
    shadow_name_.clear();
    shadow_transform_.reset();
    shadow_spot_.stop();
    shadow_spot_.set_image(nullptr);
    // Resetting margins_ makes visible_rect recompute them.
    margins_ = Margins();
}

// Needs a current cache with a picture and at least one picture drawn by draw.
bool ObjDrawer::drawn() const { return current_ && current_->drawn && drawn_; }

bool ObjDrawer::is_valid() const { return drawn() && current_->composed; }

logic::RectF ObjDrawer::rect() const
{
    if (!drawn())
        return {};
    // The size of the quad's box, placed at the last draw position.
    const QuadBounds b = quad_bounds(current_->transform);
    return logic::RectF{top_left_.x, top_left_.y, top_left_.x + (b.max.x - b.min.x), top_left_.y + (b.max.y - b.min.y)};
}

logic::RectF ObjDrawer::visible_rect()
{
    if (!current_ || !current_->drawn)
        return {};
    Wren::MemoryImage& image = *current_->drawn;
    const int w = image.GetWidth(), h = image.GetHeight();
    // Recomputed only when the current cache or its generation has changed since the last call.
    if (margins_.cache != current_.get() || margins_.generation != current_->generation) {
        Margins m;
        m.cache = current_.get();
        m.generation = current_->generation;
        if (image.GetBits() == nullptr) {
            // A picture without bits is treated as fully transparent.
            m.left = w, m.top = h, m.right = w, m.bottom = h;
        } else {
            const auto column_solid = [&](int x) {
                for (int y = 0; y < h; ++y)
                    if (solid(image, x, y))
                        return true;
                return false;
            };
            const auto row_solid = [&](int y) {
                for (int x = 0; x < w; ++x)
                    if (solid(image, x, y))
                        return true;
                return false;
            };
            // Left and top scan forward; right and bottom stop at left and top, so a fully
            // transparent picture gives left = right = w. Example: a 10-wide picture solid only in
            // columns 3 to 6 gives left 3 and right 7, trimming 3 pixels on each side.
            m.left = 0;
            while (m.left < w && !column_solid(m.left))
                ++m.left;
            m.top = 0;
            while (m.top < h && !row_solid(m.top))
                ++m.top;
            m.right = w;
            while (m.right > m.left && !column_solid(m.right - 1))
                --m.right;
            m.bottom = h;
            while (m.bottom > m.top && !row_solid(m.bottom - 1))
                --m.bottom;
        }
        margins_ = m;
    }
    // Insets rect by the margins measured on the drawn picture.
    const logic::RectF r = rect();
    return logic::RectF{r.left + static_cast<float>(margins_.left), r.top + static_cast<float>(margins_.top),
                        r.right - static_cast<float>(w - margins_.right),
                        r.bottom - static_cast<float>(h - margins_.bottom)};
}

bool ObjDrawer::contains(const Vector2f& point) const
{
    if (!drawn() || !current_->drawn->mBits)
        return false;
    const Vector2f p = point - top_left_;
    // The negated comparisons also reject NaN. Values between -1 and 0 truncate to 0 and test
    // column 0.
    if (!(p.x > -1.0f) || !(p.y > -1.0f))
        return false;
    const Wren::MemoryImage& image = *current_->drawn;
    // Bounded by the cel, while solid reads rows by the full width.
    if (!(p.x < static_cast<float>(image.GetCelWidth())) || !(p.y < static_cast<float>(image.GetCelHeight())))
        return false;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (x < 0 || y < 0)
        return false;
    return solid(image, x, y);
}

ObjDrawer::Vector2f ObjDrawer::image_to_screen(const Vector2f& point) const
{
    // Returns a zero vector when nothing valid has been drawn or the picture has no size.
    if (!is_valid() || current_->width <= 0.0f || current_->height <= 0.0f)
        return {};
    const logic::QuadTransform& t = current_->transform;
    const Vector2f fraction(point.x / current_->width, point.y / current_->height);
    // A point in source pixels becomes a fraction of the picture, goes through the transform and
    // is shifted like the junction in build.
    return t.map_point(fraction, current_->width, current_->height) + top_left_ - quad_bounds(t).min;
}

} // namespace ravel::gloam::gui
