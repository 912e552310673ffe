/*
 * Builds a board element's five animation spots from its kind's pictures and runs its per-frame
 * state machine. The element holds a raw pointer to its game, which supplies pictures through its
 * cache, sounds, settings and cell origins; while the element rides in a line, that line supplies
 * its drawing positions. update advances the current spot, lays the flourish and hint over the
 * idle loop, switches between idle, flourish and active, and counts down the flourish timer; draw
 * then draws the spots that state needs at every position.
 */
#include "tumble/tumble_element.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "tumble/tumble.h"
#include "tumble/tumble_line.h"
#include "wren/mini_game_random.h"

namespace ravel::tumble {

// Draws the first flourish time from the shared generator here, one draw per element.
TumbleElement::TumbleElement(Tumble& owner, int kind)
    : TumbleElement(owner, kind, random_flourish_timer(owner.settings()))
{}

TumbleElement::TumbleElement(Tumble& owner, int kind, float flourish_timer)
    : owner_(&owner), kind_(kind), flourish_timer_(flourish_timer)
{
    const TumbleSettings& settings = owner.settings();
    // The kind indexes settings.kinds directly, so it must be a valid kind index.
    const TumbleElementKind& k = settings.kinds[static_cast<std::size_t>(kind)];
    for (int i = 0; i < kAnimationCount; ++i) {
        images_[i] = owner.image(settings.image_path(static_cast<std::size_t>(kind), i));
        // The picture comes from the game's cache, so every element of a kind writes the same cel
        // row count into one shared image; a missing picture stays null.
        if (images_[i])
            images_[i]->mCelRows = Tumble::cel_rows(k.rows[i]);
        spots_[i].set_image(images_[i].get());
        spots_[i].set_duration(k.times[i]);
    }
    spots_[normal0].play();
}

float TumbleElement::random_flourish_timer(const TumbleSettings& settings)
{
    const ravel::math::Vector2f bounds = settings.flourish_interval;
    const float r = static_cast<float>(ravel::wren::mini_game_random().next());
    // Maps the draw linearly onto the bounds: with bounds (2, 6) and r = 16383 the timer is about
    // 4.0 seconds.
    return bounds.x + r * (bounds.y - bounds.x) * (1.0f / 32767.0f);
}

void TumbleElement::place_at(ravel::math::Point2i cell)
{
    placement_ = 0;
    cell_ = cell;
    line_ = nullptr;
}

void TumbleElement::place_in_line(TumbleLine* line, int index)
{
    // cell_ is left as it was; draw reads the line's positions while placement_ is 1.
    placement_ = 1;
    line_ = line;
    index_ = index;
}

void TumbleElement::set_state(int state)
{
    state_ = state;
    // Each entry restarts the new state's spot, and the sound plays on every entry, not only the
    // first.
    spots_[state].play();
    if (state == normal1)
        owner_->play_sound("normal1");
    else if (state == active)
        owner_->play_sound("active");
}

bool TumbleElement::is_gone() const { return state_ == disappear && !spots_[disappear].is_playing(); }

void TumbleElement::update(float seconds)
{
    spots_[state_].update(seconds);
    // The flourish shows over the idle loop, which keeps running under it.
    if (state_ == normal1) {
        if (!spots_[normal0].is_playing())
            spots_[normal0].play();
        spots_[normal0].update(seconds);
    }
    // Outside the idle states the hint spot is stopped, so the next hint starts from its first
    // cel.
    if (hint_ && (state_ == normal0 || state_ == normal1)) {
        if (!spots_[kHint].is_playing())
            spots_[kHint].play();
        spots_[kHint].update(seconds);
    } else {
        spots_[kHint].stop();
    }
    // normal0 ending with the timer spent starts the flourish and restarts the idle loop under it;
    // an ending flourish returns to idle with a fresh timer.
    if (!spots_[state_].is_playing()) {
        if (state_ == normal0 && flourish_timer_ <= 0.0f) {
            set_state(normal1);
            spots_[normal0].play();
        } else if (state_ == normal1) {
            set_state(normal0);
            flourish_timer_ = random_flourish_timer(owner_->settings());
        }
    }
    // Every animation but disappear loops; the game's mark switches active on and off.
    if (state_ != disappear) {
        // Restarting whichever spot stopped is what makes every state but disappear loop; the
        // active mark is compared afterwards, so each switch plays the "active" sound once.
        if (!spots_[state_].is_playing())
            spots_[state_].play();
        if (active_ && state_ != active)
            set_state(active);
        else if (!active_ && state_ == active)
            set_state(normal0);
    }
    // Counted after any switch, so the update that enters normal1 does not spend timer.
    if (state_ == normal0)
        flourish_timer_ -= seconds;
}

ravel::math::Dimensions2i TumbleElement::cel_size(const Wren::Image* image)
{
    if (image == nullptr)
        return {};
    return {image->GetCelWidth(), image->GetCelHeight()};
}

ravel::math::Dimensions2i TumbleElement::frame_size() const { return cel_size(images_[normal0].get()); }

void TumbleElement::draw(Wren::Graphics& graphics)
{
    std::vector<ravel::math::Point2i> cells;
    std::vector<ravel::math::Vector2f> floats;
    if (placement_ == 0)
        cells.push_back(owner_->cell_origin(cell_));
    else if (line_ != nullptr)
        floats = line_->draw_positions(index_, frame_size());
    const bool idle = state_ == normal0 || state_ == normal1;
    if (hint_ && idle) {
        draw_state(graphics, normal0, false, cells, floats);
        draw_state(graphics, kHint, true, cells, floats);
    } else if (state_ == normal1) {
        draw_state(graphics, normal0, false, cells, floats);
        draw_state(graphics, normal1, true, cells, floats);
    } else {
        draw_state(graphics, state_, false, cells, floats);
    }
}

void TumbleElement::draw_state(Wren::Graphics& graphics, int index, bool additive,
                               const std::vector<ravel::math::Point2i>& cells,
                               const std::vector<ravel::math::Vector2f>& floats)
{
    ravel::wren::AnimationSpot& spot = spots_[index];
    // Only the hint and normal1 overlays are drawn with additive set.
    if (additive)
        spot.set_additive();
    const ravel::math::Dimensions2i base = frame_size();
    const ravel::math::Dimensions2i own = cel_size(images_[index].get());
    for (const ravel::math::Point2i& p : cells) {
        // Centres the cel on the normal0 cel: base 64 and own 96 shift by -16; integer division
        // truncates, so 64 against 65 shifts by 0.
        spot.set_position({p.x + (base.width - own.width) / 2, p.y + (base.height - own.height) / 2});
        spot.draw(graphics);
    }
    for (const ravel::math::Vector2f& q : floats) {
        spot.set_precise_position(q.x + static_cast<float>(base.width - own.width) * 0.5f,
                                  q.y + static_cast<float>(base.height - own.height) * 0.5f);
        spot.draw(graphics);
    }
}

} // namespace ravel::tumble
