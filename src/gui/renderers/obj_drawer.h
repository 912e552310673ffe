// Draws an object's presentation (a picture of the object catalogue, by file name) through its
// quad transform: keeps per presentation a cache with the colour-adjusted picture ("composed") and
// that picture mapped onto the quad ("drawn"), draws the drawn picture at the object's position
// with an optional outline, draws the object's shadow, and answers the hit-test questions of the
// object's shape from the last draw.
//
// Contract:
// - A cache is built once per presentation and transform: asking again with an equal transform
//   (every field equal) reuses it; another transform, or a presentation whose refresh rectangle is
//   not empty (the editor painted on its mask), rebuilds it. Every build counts up the cache's
//   generation and drops its outline picture.
// - A rebuild always starts from the full-size source picture: the composed picture is remade from
//   the source whenever its size differs from the source's (it was reduced), so a refresh never
//   reads the source at the reduced picture's scale.
// - Quads drawn below 95 % of the picture's size are built from a reduced copy (filtered stretch);
//   an unrotated, axis-aligned rectangle of the picture's own size draws the composed picture
//   itself, with the junction point (times the scale) on the object's position.
// - Junction and fire points are in source picture pixels; they are mapped with the size of the
//   source picture, also when the composed one is reduced.
// - A name the catalogue does not hold yields no cache: nothing is drawn and the drawn flag keeps
//   its value.
// - presentation_cache may run on the level loading worker (through the object renderer's
//   create_image_cache) while the main thread does not draw; it fetches pictures only through the
//   host's presentation_image. Everything else runs on the main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/math.h"
#include "core/picture_source.h"
#include "logic/quad_transform.h"
#include "logic/shape.h"
#include "wren/animation_spot.h"

namespace Wren {
class Graphics;
}

namespace ravel::gloam::gui {

class RendererHost;

class ObjDrawer {
public:
    using Vector2f = ravel::math::Vector2<float>;

    struct PresentationCache {
        std::string name;
        logic::QuadTransform transform;
        // The source picture's size (before any reduction).
        float width = 0.0f;
        float height = 0.0f;
        core::ImagePtr composed;
        core::ImagePtr drawn;
        // The point of the drawn picture that lies on the object's position.
        Vector2f offset;
        core::ImagePtr contour;
        unsigned generation = 0;
    };
    using CachePtr = std::shared_ptr<PresentationCache>;

    explicit ObjDrawer(RendererHost& host);
    ObjDrawer(const ObjDrawer&) = delete;
    ObjDrawer& operator=(const ObjDrawer&) = delete;

    void draw(Wren::Graphics& g, const std::string& name, const Vector2f& position,
              const logic::QuadTransform& transform, bool outline);
    // 1 when a shadow was drawn, 0 otherwise.
    int draw_shadow(Wren::Graphics& g, const std::string& name, const Vector2f& position,
                    const logic::QuadTransform& transform);
    // Finds or builds; empty when the catalogue has no presentation of the name.
    CachePtr presentation_cache(const std::string& name, const logic::QuadTransform& transform);

    // The drawn picture of the last draw; empty without one.
    core::ImagePtr current_image() const;
    const Vector2f& drawn_position() const { return top_left_; }
    const CachePtr& current_cache() const { return current_; }
    void clear_caches();

    // Hit-test answers from the last draw (see ObjShape).
    bool is_valid() const;
    logic::RectF rect() const;
    logic::RectF visible_rect();
    bool contains(const Vector2f& point) const;
    Vector2f image_to_screen(const Vector2f& point) const;
    void reset() { current_.reset(); }

private:
    void build(PresentationCache& cache, const logic::QuadTransform& transform, const ravel::math::Rect& refresh,
               const Vector2f& junction);
    bool drawn() const;

    RendererHost& host_;
    std::map<std::string, CachePtr> caches_;
    CachePtr current_;
    bool drawn_ = false;
    Vector2f top_left_;
    std::string shadow_name_;
    logic::QuadTransform shadow_transform_;
    core::ImagePtr shadow_image_;
    ravel::wren::AnimationSpot shadow_spot_;
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
        unsigned generation = 0;
        const PresentationCache* cache = nullptr;
    } margins_;
};

} // namespace ravel::gloam::gui
