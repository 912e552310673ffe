// The main menu's title: small stars rise along the top edges of the title letters and are blown
// sideways by a random gust that sweeps across the title now and then and by short gusts that the
// mouse raises when it moves over the letters.
//
// Contract:
// - A letters mask is read column by column: the first opaque row of a column is a point of the
//   top edge; an empty column (and the column past the right edge) ends a run of points. A run of
//   two or more columns becomes a Fair; a one-column run has no width to spread stars over and is
//   left out. Mask pixels are screen pixels.
// - The top-shape profile (Fair::top_shape) is one per process: one sample per column of the
//   top-shape mask (the height of its opaque part), loaded once it is asked for while empty. With
//   fewer than two samples a fair has no star height: it makes and draws no stars.
// - A fair makes width x "stars_per_sec_per_pixel" x dt stars a step, carrying the fraction to the
//   next step. A star rises by the profile's height at its column during its life and is pushed by
//   the gusts (as acceleration); it leaves when its animation has played once.
// - Title::update takes the step, the mouse and whether stars are on (3-D acceleration): a mouse
//   move makes a gust of magnitude 200 sweeping from the last x to the new x in two steps, kept only
//   while it touches a fair; without stars neither the random gust nor the fairs move.
// - Title::draw gives all stars to a TrianglesDrawer: one textured-triangle call per image, in the
//   additive mode.
// - Random numbers come from the game's generator (gui/app/game_random.h). Expectations that fail are
//   logged as "EXPECT: " lines on the error channel and the work goes on.
// - Main thread only.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/math.h"
#include "gui/effects/movable_animation_spot.h"

namespace Wren {
class Graphics;
class Image;
class MemoryImage;
} // namespace Wren

namespace ravel::gloam::gui {

using PointF = ravel::math::Point2f;
using VectorF = ravel::math::Vector2f;

struct FloatRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A mouse gust: its front sweeps from start to end in `duration` seconds and pushes what lies in
// its band (centre y +- width / 2) between start and the front.
class Wind {
public:
    Wind() = default;
    virtual ~Wind() = default;
    void init(float start, float end, float y, float width, float duration, float magnitude);
    virtual void update(float dt);
    virtual VectorF force(PointF point) const;
    FloatRect bounds() const;
    float impulse() const { return impulse_; }
    float front() const { return front_; }

private:
    float front_ = 0, start_ = 0, end_ = 0, y_ = 0, impulse_ = 0, duration_ = 1, width_ = 0;
};

// The random gust, in the unit square of each fair (x and y 0..1 across it).
class WindCommon : public Wind {
public:
    // Reads the five ranges of the common skin's node (a missing one is reported and read as 0;0).
    explicit WindCommon(const std::string& skin_path);
    void update(float dt) override;
    VectorF force(PointF unit_point) const override;
    bool blowing() const { return state_ == 1; }

private:
    float front_ = 0, band_centre_ = 0, band_width_ = 0, impulse_ = 0;
    int state_ = 0;
    float speed_ = 0, time_left_ = 0, wait_ = 0;
    VectorF speed_x_, time_, dtime_, impulse_abs_, width_;
};

class Fair {
public:
    // The points of the top edge, x ascending (two at least); the star image (not owned, may be
    // null: no stars) with its cel rows set.
    Fair(std::vector<PointF> points, WindCommon* common, Wren::Image* star);

    void update(float dt, std::list<std::weak_ptr<Wind>>& winds);
    PointF point_at(float r) const;
    // The profile's height at r (0..1), stretched over the fair's width; 0 without a profile.
    float top_height(float r) const;
    FloatRect bounds() const;
    float top() const { return top_; }
    float bottom() const { return bottom_; }
    const std::list<std::shared_ptr<MovableAnimationSpot>>& stars() const { return stars_; }

    // The process-wide profile (loaded from the top-shape mask while it is empty).
    static std::vector<float>& top_shape();
    // One sample per column of the mask: its height minus its first opaque row.
    static std::vector<float> profile_of(Wren::MemoryImage& mask);

private:
    float width() const { return points_.back().x - points_.front().x; }
    bool makes_stars() const { return top_shape().size() >= 2; }
    void make_stars(float dt);

    WindCommon* common_;
    Wren::Image* star_;
    std::vector<PointF> points_;
    std::list<std::shared_ptr<MovableAnimationSpot>> stars_;
    float accumulator_ = 0;
    float top_ = 0;
    float bottom_ = 0;
};

// The runs of a letters mask: each run of opaque columns, as its top-edge points.
std::vector<std::vector<PointF>> letter_runs(Wren::MemoryImage& mask);

class Title {
public:
    // Reads the letters masks (the name, then the name followed by 1, 2, ... until one does not
    // load) and the wind's ranges.
    Title();
    ~Title();

    // True when the stars drawn may differ from the last step's: stars were or are on, and a star
    // was or is there.
    bool update(float dt, ravel::math::Point2i mouse, bool enabled);
    void draw(Wren::Graphics& graphics);

    const std::vector<std::shared_ptr<Fair>>& fairs() const { return fairs_; }
    const std::list<std::shared_ptr<Wind>>& mouse_winds() const { return winds_; }
    std::size_t star_count() const;
    bool enabled() const { return enabled_; }
    const WindCommon& common_wind() const { return common_; }

private:
    bool enabled_ = true;
    boost::shared_ptr<Wren::MemoryImage> star_;
    std::vector<std::shared_ptr<Fair>> fairs_;
    WindCommon common_;
    ravel::math::Point2i last_mouse_{-1, -1};
    std::list<std::shared_ptr<Wind>> winds_;
    std::vector<std::list<std::weak_ptr<Wind>>> winds_for_fairs_;
};

// Draws animation spots as textured triangles, one call per image.
class TrianglesDrawer {
public:
    // Spots without an image are not taken.
    void add_item(const ravel::wren::AnimationSpot* spot);
    void draw(Wren::Graphics& graphics);

private:
    std::vector<const ravel::wren::AnimationSpot*> items_;
};

// The common skin's root of the title's values.
extern const char* const kTitleSkinRoot;

} // namespace ravel::gloam::gui
