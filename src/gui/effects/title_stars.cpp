/*
 * Animates and draws the title stars. The Title constructor turns each letters mask into Fairs,
 * one per run of top-edge points, and all of them share one random WindCommon and the star image.
 * Each Title::update turns mouse movement into short Wind gusts and keeps only those that overlap
 * a fair. It advances the gusts, drops those whose impulse has reached zero, and then, when
 * enabled, advances the random gust and every fair. A fair moves its stars under the summed gust
 * forces, removes finished ones and spawns new ones at random points of its edge. Title::draw
 * hands every star to a TrianglesDrawer, which batches quads per image, and the per-fair weak
 * lists in winds_for_fairs_ must stay parallel to fairs_.
 */
#include "gui/effects/title_stars.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/log.h"
#include "base/profile.h"
#include "core/session_env.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/game_random.h"
#include "wren/skin.h"
#include "wren/vector_text.h"

namespace ravel::gloam::gui {

const char* const kTitleSkinRoot = "menu/main/effects/title";

namespace {

const char* const kLettersMask = "data\\Gui\\Effects\\MainMenu\\title_letters_shape";
const char* const kTopShapeMask = "data\\Gui\\Effects\\MainMenu\\title_fair_top_shape";
const char* const kStarImage = "data\\Gui\\Effects\\MainMenu\\title_star";
constexpr float kMouseGustMagnitude = 200.0f;

// A soft expectation: logged on the error channel, the work goes on.
void expect(bool condition, const char* text)
{
    if (!condition)
        ravel::log_error.entry() << "EXPECT: " << text << '\n';
}

// Gives exactly 0 for zero, so a mouse gust whose start and end x are equal has no push and ends
// at its first update.
float sign_of(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// uniform_in(min, max) of a skin range.
float uniform_in(VectorF range) { return random_float(range.x, range.y); }

// The first opaque row of the column, or the height when there is none.
int first_opaque_row(Wren::MemoryImage& image, int column)
{
    // Pixels are read as 32-bit values with alpha in the top byte, row-major with mWidth values
    // per row; column must be below mWidth.
    const std::uint32_t* bits = image.GetBits();
    for (int row = 0; row < image.mHeight; ++row)
        if ((bits[row * image.mWidth + column] >> 24) != 0)
            return row;
    return image.mHeight;
}

core::ImagePtr load_mask(const std::string& name)
{
    core::SkinAccess* skin = core::skin();
    // Without a skin the result is an empty pointer, which callers treat as a missing mask.
    return skin != nullptr ? skin->image_by_path(name, true) : core::ImagePtr();
}

bool overlap(const FloatRect& a, const FloatRect& b)
{
    // Rectangles that only touch along an edge do not overlap.
    return !(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top);
}

} // namespace

// ---- Mouse gust ----

void Wind::init(float start, float end, float y, float width, float duration, float magnitude)
{
    start_ = start;
    end_ = end;
    front_ = start;
    y_ = y;
    width_ = width;
    duration_ = duration;
    // The push points the way the front travels: negative when sweeping left, zero when start
    // equals end.
    impulse_ = sign_of(end - start) * magnitude;
}

void Wind::update(float dt)
{
    // The front covers the whole distance in duration seconds, so each step moves it dt / duration
    // of the way; duration must not be zero.
    front_ += (end_ - start_) / duration_ * dt;
    // Ends once the front has gone past end in the travel direction. Example: start 100, end 160
    // and a duration of twice dt move it 30 a step, giving 130 and then 160 (sign of 0 is 0, not
    // yet past). The next step reaches 190, which is clamped to 160 with the impulse zeroed, and
    // Title then drops the gust.
    if (sign_of(end_ - start_) == sign_of(front_ - end_)) {
        front_ = end_;
        impulse_ = 0.0f;
    }
}

VectorF Wind::force(PointF q) const
{
    if (std::fabs(q.y - y_) > width_ * 0.5f)
        return {};
    // The pushed stretch runs from start to the current front, so points the front has not yet
    // reached feel nothing.
    const bool inside = start_ <= end_ ? (start_ <= q.x && q.x <= front_) : (front_ <= q.x && q.x <= start_);
    return inside ? VectorF(impulse_, 0.0f) : VectorF();
}

FloatRect Wind::bounds() const
{
    // Covers the whole sweep, not only the part reached so far, so Title attaches a gust to every
    // fair its path will cross.
    return {std::min(start_, end_), y_ - width_ / 2.0f, std::max(start_, end_), y_ + width_ / 2.0f};
}

// ---- Random gust ----

WindCommon::WindCommon(const std::string& skin_path)
{
    ravel::wren::Skin* common = ravel::wren::common_skin();
    // Each range is a two-number skin string parsed into (min, max); a missing attribute is
    // reported and leaves the range at 0;0.
    auto range = [&](const char* name, VectorF& out) {
        const bool present = common != nullptr && common->attribute_exist(skin_path, name);
        if (!present) {
            const std::string text = std::string("common_skin().value_exist(skin_path, \"") + name + "\")";
            expect(false, text.c_str());
        }
        out = present ? ravel::gloam::parse_vector2(common->string_value(skin_path, name)) : VectorF();
    };
    range("speed_x", speed_x_);
    range("time", time_);
    range("impulse_abs", impulse_abs_);
    range("width", width_);
    range("dtime", dtime_);
}

void WindCommon::update(float dt)
{
    // State 0 waits until wait_ runs out. Because wait_ starts at 0, the very first update already
    // starts a gust, and direction, band, duration and strength are drawn afresh for each gust.
    if (state_ == 0) {
        wait_ -= dt;
        if (wait_ > 0.0f)
            return;
        // Direction is a coin flip on the lowest bit of the draw.
        const float sign = (random_draw() % 2) == 1 ? 1.0f : -1.0f;
        speed_ = uniform_in(speed_x_) * sign;
        // The band centre is in the same unit space as the v that Fair::update computes, measured
        // from the fair's bottom.
        band_centre_ = static_cast<float>(random_draw()) / 32767.0f;
        band_width_ = uniform_in(width_);
        time_left_ = uniform_in(time_);
        impulse_ = uniform_in(impulse_abs_);
        // A rightward gust starts at the left edge of the unit square, a leftward one at the right
        // edge.
        front_ = sign > 0.0f ? 0.0f : 1.0f;
        state_ = 1;
        return;
    }
    time_left_ -= dt;
    front_ += dt * speed_;
    // When time runs out, the gust stops wherever its front has got to and a new wait is drawn
    // from the dtime range.
    if (time_left_ <= 0.0f) {
        state_ = 0;
        speed_ = 0.0f;
        front_ = 0.0f;
        wait_ = uniform_in(dtime_);
    }
}

VectorF WindCommon::force(PointF p) const
{
    // Pushes only while blowing, and only strictly inside the band.
    if (state_ != 1 || !(std::fabs(p.y - band_centre_) < band_width_ * 0.5f))
        return {};
    // Points behind the front in its travel direction are pushed, with the same strength anywhere
    // behind it.
    const bool passed = (speed_ >= 0.0f && p.x <= front_) || (speed_ <= 0.0f && p.x >= front_);
    return passed ? VectorF(sign_of(speed_) * impulse_, 0.0f) : VectorF();
}

// ---- Fair ----

std::vector<float>& Fair::top_shape()
{
    // Shared by every fair; being function-local, it is built on first use.
    static std::vector<float> shape;
    return shape;
}

std::vector<float> Fair::profile_of(Wren::MemoryImage& mask)
{
    std::vector<float> samples;
    const int height = mask.GetCelHeight();
    for (int column = 0; column < mask.GetCelWidth(); ++column) {
        // first_opaque_row may return mHeight, which is clamped to the cel height so a transparent
        // column yields 0 rather than a negative sample.
        const int row = std::min(first_opaque_row(mask, column), height);
        samples.push_back(static_cast<float>(height - row));
    }
    return samples;
}

namespace {

void load_top_shape()
{
    const core::ImagePtr mask = load_mask(kTopShapeMask);
    // A missing mask leaves the profile empty, so each later Fair tries the load again and makes
    // no stars.
    expect(mask != nullptr, "top_shape_");
    if (mask == nullptr)
        return;
    expect(mask->mBits != nullptr || mask->mWidth > 0, "top_shape");
    Fair::top_shape() = Fair::profile_of(*mask);
}

} // namespace

Fair::Fair(std::vector<PointF> points, WindCommon* common, Wren::Image* star)
    : common_(common), star_(star), points_(std::move(points))
{
    if (top_shape().empty())
        load_top_shape();
    if (top_shape().empty())
        load_top_shape();
    // Screen y grows downward, so bottom_ is the lowest edge point; because it starts from 0, an
    // edge lying wholly above 0 keeps 0.
    for (const PointF& p : points_)
        bottom_ = std::max(bottom_, p.y);
    top_ = bottom_;
    if (points_.size() < 2)
        return;
    // top_ becomes the highest point a star can reach: each edge point and each profile sample,
    // raised by the profile height there.
    for (const PointF& p : points_)
        top_ = std::min(top_, p.y - top_height((p.x - points_.front().x) / width()));
    // Sampling at r = i / (n - 1) lands on every profile sample exactly, which catches peaks that
    // fall between edge points.
    const std::size_t n = top_shape().size();
    for (std::size_t i = 0; n >= 2 && i < n; ++i) {
        const float r = static_cast<float>(i) / static_cast<float>(n - 1);
        top_ = std::min(top_, point_at(r).y - top_height(r));
    }
}

PointF Fair::point_at(float r) const
{
    if (points_.empty())
        return {};
    if (points_.size() < 2)
        return points_.front();
    // r maps linearly from the first point's x to the last; the binary search then finds the
    // segment holding x, which needs x ascending.
    const float x = points_.front().x + width() * r;
    std::size_t lo = 0, hi = points_.size() - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (x < points_[mid].x)
            hi = mid;
        else
            lo = mid;
    }
    const PointF& a = points_[lo];
    const PointF& b = points_[lo + 1];
    // Equal x at both ends of a segment gives its left y instead of dividing by zero.
    const float t = b.x != a.x ? (x - a.x) / (b.x - a.x) : 0.0f;
    return PointF(x, a.y + (b.y - a.y) * t);
}

float Fair::top_height(float r) const
{
    const std::vector<float>& shape = top_shape();
    expect(!shape.empty(), "!m_top_shape.empty()");
    const std::size_t n = shape.size();
    if (n == 0)
        return 0.0f;
    // Example: with five samples, r 0.6 gives f 2.4, so the height is 0.6 of sample 2 plus 0.4 of
    // sample 3. That value is then scaled by width / 5.
    const float f = static_cast<float>(n - 1) * std::clamp(r, 0.0f, 1.0f);
    const std::size_t i = std::min(static_cast<std::size_t>(f), n - 1);
    // At r = 1, i is the last sample and j repeats it.
    const std::size_t j = i + 1 < n ? i + 1 : i;
    const float w = f - static_cast<float>(i);
    return ((1.0f - w) * shape[i] + w * shape[j]) * (width() / static_cast<float>(n));
}

FloatRect Fair::bounds() const
{
    // Needs at least one point; min and max keep the rectangle ordered whichever of top_ and
    // bottom_ is smaller.
    return {points_.front().x, std::min(top_, bottom_), points_.back().x, std::max(top_, bottom_)};
}

void Fair::update(float dt, std::list<std::weak_ptr<Wind>>& winds)
{
    const float span = width();
    for (auto it = stars_.begin(); it != stars_.end();) {
        MovableAnimationSpot& star = **it;
        star.update(dt);
        const PointF c = star.center();
        // The star centre is mapped into the fair's unit square for the random gust: u is 0 at the
        // first point and 1 at the last, v is 0 at bottom_ and 1 at top_.
        const float u = span != 0.0f ? (c.x - points_.front().x) / span : 0.0f;
        const float v = top_ != bottom_ ? (c.y - bottom_) / (top_ - bottom_) : 0.0f;
        VectorF force = common_ != nullptr ? common_->force(PointF(u, v)) : VectorF();
        // Mouse gusts work in screen coordinates and add to the random push.
        for (const std::weak_ptr<Wind>& weak : winds) {
            const std::shared_ptr<Wind> wind = weak.lock();
            expect(wind != nullptr, "!it->expired()");
            if (wind)
                force += wind->force(c);
        }
        // The force is set anew each step as the star's acceleration, so it stops pushing once no
        // gust covers the star.
        star.set_acceleration(force);
        // Finished stars are removed after their last update, using the iterator that erase
        // returns.
        if (!star.is_playing())
            it = stars_.erase(it);
        else
            ++it;
    }
    make_stars(dt);
}

void Fair::make_stars(float dt)
{
    // A profile of fewer than two samples gives no height to rise by, a fair without width no room.
    if (!makes_stars() || star_ == nullptr || !(width() > 0.0f))
        return;
    ravel::wren::Skin* common = ravel::wren::common_skin();
    const std::string fair_node = std::string(kTitleSkinRoot) + "/fair";
    const float rate = common != nullptr ? common->number(fair_node, "stars_per_sec_per_pixel", true, 0.0f) : 0.0f;
    // Stars due this step are width x rate x dt, with the fraction carried over. Example: width
    // 100, rate 0.05 and dt 0.1 give 0.5, so one star every second step.
    accumulator_ += width() * rate * dt;
    const int n = static_cast<int>(accumulator_);
    if (n > 0) {
        const std::string star_node = std::string(kTitleSkinRoot) + "/star";
        const float time = common != nullptr ? common->number(star_node, "animation_time", true, 0.0f) : 0.0f;
        // The life scales the skin's time by width / sample count, the same factor top_height
        // uses.
        const float life = time * (width() / static_cast<float>(top_shape().size()));
        for (int k = 0; k < n; ++k) {
            const float r = static_cast<float>(random_draw()) / 32767.0f;
            const float h = top_height(r);
            // Each star starts on the edge at a random r. With a positive life it rises at h /
            // life, so it climbs the profile height there over its life.
            auto star = std::make_shared<MovableAnimationSpot>(star_, point_at(r), life, false, true, true);
            if (life > 0.0f)
                star->set_velocity(VectorF(0.0f, -h / life));
            stars_.push_back(std::move(star));
        }
    }
    // Only the whole stars made are taken off, leaving the fraction for the next step.
    accumulator_ -= std::floor(accumulator_);
}

// ---- Letter runs ----

std::vector<std::vector<PointF>> letter_runs(Wren::MemoryImage& mask)
{
    std::vector<std::vector<PointF>> runs;
    std::vector<PointF> run;
    const int width = mask.GetCelWidth();
    // Goes one column past the width so the last run is closed like any other.
    for (int column = 0; column <= width; ++column) {
        const int row = column < width ? first_opaque_row(mask, column) : mask.mHeight;
        // A column counts only if its first opaque row lies within both the image height and the
        // cel height.
        if (row < mask.mHeight && row < mask.GetCelHeight()) {
            run.emplace_back(static_cast<float>(column), static_cast<float>(row));
            continue;
        }
        // A run of one column has no width to spread stars over.
        if (run.size() >= 2)
            runs.push_back(run);
        run.clear();
    }
    return runs;
}

// ---- Title ----

Title::Title() : common_(std::string(kTitleSkinRoot) + "/wind")
{
    if (core::SkinAccess* skin = core::skin()) {
        star_ = skin->image_by_path(kStarImage, true);
        ravel::wren::Skin* common = ravel::wren::common_skin();
        const std::string star_node = std::string(kTitleSkinRoot) + "/star";
        // The star image's cel rows come from the skin's animation_rows, with at least 1.
        if (star_ != nullptr && common != nullptr && common->attribute_exist(star_node, "animation_rows"))
            star_->mCelRows = std::max(1, common->int_value(star_node, "animation_rows"));
    }
    for (int k = 0;; ++k) {
        // Mask names are the base name, then the base followed by 1, 2 and so on; the first that
        // fails to load ends the list, and only a missing base is reported.
        const std::string name = k == 0 ? std::string(kLettersMask) : kLettersMask + std::to_string(k);
        const core::ImagePtr mask = load_mask(name);
        if (k == 0)
            expect(mask != nullptr, "letters_shape_");
        if (mask == nullptr)
            break;
        if (mask->GetBits() == nullptr) {
            expect(false, "letters_shape");
            break;
        }
        for (std::vector<PointF>& run : letter_runs(*mask))
            fairs_.push_back(std::make_shared<Fair>(std::move(run), &common_, star_.get()));
    }
    // One weak gust list per fair, index for index; update relies on the two staying parallel.
    winds_for_fairs_.resize(fairs_.size());
}

Title::~Title() = default;

std::size_t Title::star_count() const
{
    std::size_t count = 0;
    for (const auto& fair : fairs_)
        count += fair->stars().size();
    return count;
}

bool Title::update(float dt, ravel::math::Point2i mouse, bool enabled)
{
    const bool drawn_before = enabled_ && star_count() > 0;
    // last_mouse_ starts at (-1, -1), so the first call takes the mouse as it is and raises no
    // gust.
    if (last_mouse_.x < 0 || last_mouse_.y < 0)
        last_mouse_ = mouse;
    if (mouse != last_mouse_) {
        auto wind = std::make_shared<Wind>();
        // The gust runs from the old x to the new x over two steps, centred between the two y
        // values, with a band of their difference plus 30. Example: (100, 50) to (160, 70) gives y
        // 60 and a band of 50, covering 35 to 85.
        wind->init(static_cast<float>(last_mouse_.x), static_cast<float>(mouse.x),
                   static_cast<float>(last_mouse_.y + mouse.y) * 0.5f,
                   static_cast<float>(std::abs(last_mouse_.y - mouse.y) + 30), 2.0f * dt, kMouseGustMagnitude);
        expect(fairs_.size() == winds_for_fairs_.size(), "m_fairs.size() == m_winds_for_fairs.size()");
        bool touched = false;
        for (std::size_t i = 0; i < fairs_.size() && i < winds_for_fairs_.size(); ++i) {
            if (overlap(fairs_[i]->bounds(), wind->bounds())) {
                winds_for_fairs_[i].push_back(wind);
                touched = true;
            }
        }
        // A gust that touches no fair is dropped at once; only winds_ owns gusts, while fairs hold
        // weak references.
        if (touched)
            winds_.push_back(std::move(wind));
    }

    bool gone = false;
    for (auto it = winds_.begin(); it != winds_.end();) {
        if (*it == nullptr) {
            expect(false, "wind");
            it = winds_.erase(it);
            gone = true;
            continue;
        }
        (*it)->update(dt);
        if ((*it)->impulse() == 0.0f) {
            it = winds_.erase(it);
            gone = true;
        } else {
            ++it;
        }
    }
    // Removing a gust expires its weak references, which are then cleared from every fair's list.
    if (gone)
        for (auto& list : winds_for_fairs_)
            list.remove_if([](const std::weak_ptr<Wind>& w) { return w.expired(); });

    enabled_ = enabled;
    if (enabled_) {
        common_.update(dt);
        expect(fairs_.size() == winds_for_fairs_.size(), "m_fairs.size() == m_winds_for_fairs.size()");
        for (std::size_t i = 0; i < fairs_.size() && i < winds_for_fairs_.size(); ++i)
            fairs_[i]->update(dt, winds_for_fairs_[i]);
    }
    last_mouse_ = mouse;
    // Checked both before and after the step, so the step that turns stars off and the step in
    // which the last star leaves still report a change.
    return drawn_before || (enabled_ && star_count() > 0);
}

void Title::draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("Title::draw");
    if (!enabled_)
        return;
    TrianglesDrawer drawer;
    for (const auto& fair : fairs_)
        for (const auto& star : fair->stars())
            drawer.add_item(star.get());
    const int mode = graphics.GetDrawMode();
    // Stars are drawn additively, and the previous mode is restored afterwards.
    graphics.SetDrawMode(Wren::DRAWMODE_ADDITIVE);
    drawer.draw(graphics);
    graphics.SetDrawMode(mode);
}

// ---- Triangle batch ----

void TrianglesDrawer::add_item(const ravel::wren::AnimationSpot* spot)
{
    ravel::ProfileScope scope("TrianglesDrawer::add_item");
    if (spot != nullptr && spot->image() != nullptr)
        items_.push_back(spot);
}

void TrianglesDrawer::draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("TrianglesDrawer::draw");
    // Batches are keyed by image, so each texture takes one draw call.
    std::map<Wren::Image*, std::vector<Wren::TexturedVertex>> batches;
    {
        ravel::ProfileScope build("TrianglesDrawer::draw: create_trianlges");
        for (const ravel::wren::AnimationSpot* spot : items_) {
            Wren::Image* image = spot->image();
            const float W = static_cast<float>(image->GetWidth());
            const float H = static_cast<float>(image->GetHeight());
            const VectorF p = spot->precise_position();
            const auto size = spot->dimensions();
            const Wren::Rect frame = spot->frame_rect();
            const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
            // Texture coordinates are the spot's frame rectangle divided by the whole image's
            // size.
            const float l = static_cast<float>(frame.mX) / W, t = static_cast<float>(frame.mY) / H;
            const float r = static_cast<float>(frame.mX + frame.mWidth) / W;
            const float b = static_cast<float>(frame.mY + frame.mHeight) / H;
            std::vector<Wren::TexturedVertex>& v = batches[image];
            // Two triangles per spot, sharing the top-right and bottom-left corners.
            v.push_back({p.x, p.y, l, t, 0});
            v.push_back({p.x + w, p.y, r, t, 0});
            v.push_back({p.x, p.y + h, l, b, 0});
            v.push_back({p.x + w, p.y, r, t, 0});
            v.push_back({p.x, p.y + h, l, b, 0});
            v.push_back({p.x + w, p.y + h, r, b, 0});
        }
    }
    ravel::ProfileScope call("TrianglesDrawer::draw: Wren::draw");
    for (auto& [image, vertices] : batches)
        graphics.DrawTexturedTriangles(image, vertices.data(), static_cast<int>(vertices.size() / 3));
}

} // namespace ravel::gloam::gui
