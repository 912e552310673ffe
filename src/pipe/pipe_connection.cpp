/*
 * Runs the pipe game. PipeConnection builds one PipeElement per cell from the settings, row by
 * row, sends mouse presses to the element under the pointer, and updates and draws every element
 * each frame. Each element keeps its pictures, its quarter-turn situation and a state machine
 * (idle, lifting, turning, settling) that update advances through step_phase. follow_flow walks
 * the pipe network from a pair's start cell over idle pieces only. is_finished and is_cell_fed
 * both use it; is_cell_fed caches its answer per cell until an element calls board_changed.
 * Pictures come through PipeConnection::image, which loads each path once.
 */
#include "pipe/pipe_connection.h"

#include <algorithm>
#include <cmath>

#include "base/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/app_options.h"
#include "wren/mini_game_data.h"
#include "wren/mini_game_random.h"
#include "wren/sound_by_path.h"

namespace ravel::pipe {

namespace {

// A quarter turn in radians (pi / 2); a situation is drawn at minus the situation times this
// angle.
constexpr float kQuarter = 1.5707963267948966f;

// Pixel area of one cel, 0 for a null picture; lift_ratio is then not a finite positive number,
// which create checks for turnable kinds.
float cel_area(const PipeElement::ImagePtr& image)
{
    return image ? static_cast<float>(image->GetCelWidth()) * static_cast<float>(image->GetCelHeight()) : 0.0f;
}

} // namespace

// ---- element ----

PipeElement::PipeElement(PipeConnection& owner, math::Point2i cell, const PipeElementSettings& kind, int situation,
                         bool turnable)
    : owner_(owner), cell_(cell), kind_(kind), turnable_(turnable), situation_(situation)
{
    const PipeSettings& s = owner.settings();
    const std::string stem = s.cells_images_dir + "/" + kind.id;
    // Only turnable pieces load the four turn animations; a missing one leaves its spot without a
    // picture.
    if (turnable_) {
        for (int k = 0; k < 4; ++k) {
            turn_images_[k] = owner.image(stem + "_" + std::to_string(k));
            if (!turn_images_[k])
                continue;
            // No rows would leave a cel of no height.
            turn_images_[k]->mCelRows = static_cast<std::int32_t>(std::clamp(kind.rows_in_animations, 1u, 4096u));
            turn_spots_[k].set_image(turn_images_[k].get());
            turn_spots_[k].set_duration(kind.animation_time);
            const int cel_w = turn_images_[k]->GetCelWidth();
            const int cel_h = turn_images_[k]->GetCelHeight();
            // Centres the turn cel on the cell: a 60-pixel cel on a 40-pixel cell starts (60 - 40)
            // / 2 = 10 pixels before the cell's edge.
            turn_spots_[k].set_position({s.board_x + cell.x * s.cell_width - (cel_w - s.cell_width) / 2,
                                         s.board_y + cell.y * s.cell_height - (cel_h - s.cell_height) / 2});
        }
    }
    // Every piece has a resting picture; only turnable ones get the lifted picture, whose angle is
    // set when a turn starts.
    down_image_ = owner.image(stem + "_down");
    if (turnable_) {
        up_image_ = owner.image(stem + "_up");
        if (up_image_) {
            up_spot_.set_image(up_image_.get());
            up_spot_.set_looped(true);
            const math::Vector2f c = centre();
            up_spot_.set_precise_position(c.x - static_cast<float>(up_image_->GetCelWidth()) * 0.5f,
                                          c.y - static_cast<float>(up_image_->GetCelHeight()) * 0.5f);
            up_spot_.set_duration(1.0f);
            up_spot_.play();
        }
    }
    activation_image_ = owner.image(stem + "_activation");
}

bool PipeElement::has_end_opening(Direction world) const
{
    // Openings are stored in the kind's own frame, so the world side is turned back by the
    // situation before the lookup.
    const Direction l = to_local(world);
    return std::find(kind_.end_openings.begin(), kind_.end_openings.end(), l) != kind_.end_openings.end();
}

bool PipeElement::has_opening(Direction world) const
{
    if (has_end_opening(world))
        return true;
    const Direction l = to_local(world);
    return std::any_of(kind_.passages.begin(), kind_.passages.end(),
                       [l](const auto& p) { return p.first == l || p.second == l; });
}

// Passage ends are turned into world sides by the situation. For example, passage (U, R) at
// situation 1 becomes (R, D), so entering from the right returns down. A side shared by several
// passages returns each partner.
std::vector<Direction> PipeElement::passages_from(Direction world) const
{
    std::vector<Direction> out;
    for (const auto& [a, b] : kind_.passages) {
        const Direction wa = turn_direction(a, situation_);
        const Direction wb = turn_direction(b, situation_);
        if (world == wa)
            out.push_back(wb);
        else if (world == wb)
            out.push_back(wa);
    }
    return out;
}

std::vector<Direction> PipeElement::end_openings_world() const
{
    std::vector<Direction> out;
    for (const Direction l : kind_.end_openings)
        out.push_back(turn_direction(l, situation_));
    return out;
}

math::Vector2f PipeElement::centre() const
{
    const PipeSettings& s = owner_.settings();
    return {static_cast<float>(s.board_x) + (static_cast<float>(cell_.x) + 0.5f) * static_cast<float>(s.cell_width),
            static_cast<float>(s.board_y) + (static_cast<float>(cell_.y) + 0.5f) * static_cast<float>(s.cell_height)};
}

// Linear size ratio of the lifted picture to the resting one. A 60x60 up cel over a 40x40 down cel
// gives sqrt(3600 / 1600) = 1.5.
float PipeElement::lift_ratio() const { return std::sqrt(cel_area(up_image_) / cel_area(down_image_)); }

// Only the ends of connect pairs count, not their starts.
bool PipeElement::is_connect_end() const
{
    const auto& pairs = owner_.settings().connect_pairs;
    return std::any_of(pairs.begin(), pairs.end(),
                       [this](const ConnectPair& p) { return p.end_column == cell_.x && p.end_row == cell_.y; });
}

bool PipeElement::turn(int direction)
{
    if (!turnable_)
        return false;
    switch (state_) {
    // From rest, the lift starts at scale 1 / lift_ratio, so the lifted picture first matches the
    // resting picture's size at the current angle.
    case idle:
        direction_ = direction;
        state_ = lifting;
        owner_.board_changed();
        scale_ = 1.0f / lift_ratio();
        queued_ = 0;
        up_spot_.set_angle(-(static_cast<float>(situation_) * kQuarter));
        wren::play_sound("data//sound//game//pipe//rotation", false);
        if (owner_.settings().on_event)
            owner_.settings().on_event();
        return true;
    // The press counts as taken even when it only changes the queue.
    case turning:
        if (direction == direction_)
            queued_ = std::min(queued_ + 1, 3);
        else
            queued_ = 0;
        return true;
    // Presses while lifting or settling are ignored.
    default: return false;
    }
}

void PipeElement::start_turn_spot(bool backward)
{
    wren::AnimationSpot& spot = turn_spots_[situation_];
    spot.stop();
    spot.set_backward(backward);
    spot.play();
    spot.set_time(backward ? 1.0f : 0.0f);
}

void PipeElement::update(float seconds)
{
    // Any change of phase or situation can open or close a path, so the fed cache is dropped.
    const int state_before = state_;
    const int situation_before = situation_;
    step_phase(seconds);
    if (state_ != state_before || situation_ != situation_before)
        owner_.board_changed();
    const PipeSettings& s = owner_.settings();
    // The overlay ramps to 255 over time_activation seconds while the piece rests on a fed cell:
    // with 0.5 s, a 0.1 s frame adds 51. Pair ends and a non-positive time light up at once, and a
    // moving or unfed piece drops back to 0.
    if (state_ == idle && owner_.is_cell_fed(cell_)) {
        if (is_connect_end() || s.time_activation <= 0.0f)
            activation_ = 255.0f;
        else
            activation_ = std::min(255.0f, activation_ + seconds / s.time_activation * 255.0f);
    } else {
        activation_ = 0.0f;
    }
    if (turnable_ && state_ == idle && owner_.element_under_mouse() == this)
        owner_.set_cursor_state(wren::MiniGameBase::cursor_hand);
}

void PipeElement::step_phase(float seconds)
{
    const PipeSettings& s = owner_.settings();
    const bool accelerated = wren::is_3d_accelerated();
    const float r = lift_ratio();
    switch (state_) {
    // Lifting grows scale_ from 1 / r to 1 over time_up seconds; with r = 1.5 it rises from 0.667
    // by 0.333 / time_up per second.
    case lifting:
        // A lift of no time ends at once.
        scale_ = s.time_up > 0.0f ? scale_ + seconds * (1.0f - 1.0f / r) / s.time_up : 1.0f;
        // Without 3-D acceleration the lift ends on its first update.
        if (scale_ < 1.0f && accelerated) {
            up_spot_.set_scale(scale_);
        } else {
            // A counter-clockwise turn lowers the situation first and plays that situation's
            // animation backward. A clockwise turn plays the current animation forward and adds
            // the quarter when settling. So animation k always shows the turn between k and k + 1.
            if (direction_ == 1)
                situation_ = turn_direction(situation_, -1);
            start_turn_spot(direction_ == 1);
            state_ = turning;
        }
        break;
    case turning: {
        wren::AnimationSpot& spot = turn_spots_[situation_];
        spot.update(seconds);
        if (spot.is_playing())
            break;
        // Each queued quarter moves one situation on in the turn's direction and plays the next
        // animation. For a clockwise turn, this also takes the pending quarter of the animation
        // just finished.
        if (queued_ > 0) {
            situation_ = turn_direction(situation_, direction_ == 0 ? 1 : -1);
            start_turn_spot(direction_ == 1);
            --queued_;
        } else {
            state_ = settling;
            scale_ = 1.0f;
            // The settle angle already includes the clockwise quarter that is added only at the
            // end of settling.
            const int final_situation = direction_ == 0 ? turn_direction(situation_, 1) : situation_;
            up_spot_.set_angle(-(static_cast<float>(final_situation) * kQuarter));
        }
        // Without acceleration the next phase runs at once with no time: a queued turn just
        // starts, and settling goes straight to idle.
        if (!accelerated)
            step_phase(0.0f);
        break;
    }
    case settling:
        // Settling moves scale_ from 1 back to 1 / r over time_down seconds; the step is negative
        // when r > 1. Reaching 1 / r, or having no acceleration, ends the turn.
        scale_ = s.time_down > 0.0f ? scale_ + seconds * (1.0f / r - 1.0f) / s.time_down : 1.0f / r;
        if (1.0f / r < scale_ && accelerated) {
            up_spot_.set_scale(scale_);
        } else {
            state_ = idle;
            queued_ = 0;
            if (direction_ == 0)
                situation_ = turn_direction(situation_, 1);
        }
        break;
    default: break;
    }
}

void PipeElement::draw(Wren::Graphics& graphics)
{
    switch (state_) {
    case idle: {
        const math::Vector2f c = centre();
        const double angle = -(static_cast<double>(situation_) * kQuarter);
        // At rest, the resting picture and (when lit) the activation overlay are each centred on
        // the cell and rotated about their own centres.
        for (const ImagePtr& image : {down_image_, activation_image_}) {
            if (!image || (image == activation_image_ && activation_ == 0.0f))
                continue;
            const int w = image->GetCelWidth();
            const int h = image->GetCelHeight();
            graphics.DrawImageRotated(image.get(), static_cast<int>(c.x) - w / 2, static_cast<int>(c.y) - h / 2, angle,
                                      w / 2, h / 2);
        }
        break;
    }
    case lifting:
    case settling: {
        // Fast stretching is turned off for the scaled lifted picture, and the caller's setting is
        // restored afterwards.
        const bool fast = graphics.GetFastStretch();
        graphics.SetFastStretch(false);
        up_spot_.draw(graphics);
        graphics.SetFastStretch(fast);
        break;
    }
    // While turning, the current situation's turn animation is drawn.
    default: turn_spots_[situation_].draw(graphics); break;
    }
}

// ---- game ----

PipeConnection::PipeConnection() = default;
PipeConnection::~PipeConnection() = default;

void PipeConnection::reset()
{
    settings_.reset();
    elements_.clear();
    fed_dirty_ = true;
}

void PipeConnection::create(std::shared_ptr<wren::MiniGameSettingsBase> settings)
{
    reset();
    settings_ = std::dynamic_pointer_cast<PipeSettings>(settings);
    if (!settings_)
        wren::report_bad_mini_game_data("pipe", "", "the settings are not pipe settings");
    const PipeSettings& s = *settings_;
    auto& random = wren::mini_game_random();
    for (int row = 0; row < s.rows; ++row) {
        for (int column = 0; column < s.columns; ++column) {
            const CellSettings& cell = s.cell(column, row);
            // A negative situation makes the piece turnable with a random situation; a fixed one
            // is brought into 0..3, so 5 becomes 1.
            const bool turnable = cell.situation < 0;
            const int situation = turnable ? random.index(4) : turn_direction(cell.situation, 0);
            const PipeElementSettings& kind = s.kinds.at(static_cast<std::size_t>(cell.kind));
            auto element = std::make_shared<PipeElement>(*this, math::Point2i(column, row), kind, situation, turnable);
            const float ratio = element->lift_ratio();
            if (turnable && !(std::isfinite(ratio) && ratio > 0.0f))
                wren::report_bad_mini_game_data("pipe", s.id,
                                                "the turnable kind \"" + kind.id +
                                                    "\" lacks its _up or _down picture in \"" + s.cells_images_dir +
                                                    "\"");
            elements_.push_back(std::move(element));
        }
    }
    // A board already solved by its random situations is rolled again, up to ten times; with no
    // connect pairs is_finished is always true, so all ten rolls run.
    for (int attempt = 0; attempt < 10 && is_finished(); ++attempt)
        roll_turnable();
}

// Turns in progress, queues and activation levels of turnable pieces go with the replaced
// elements; fixed pieces stay as they are.
void PipeConnection::roll_turnable()
{
    // Rebuild each turnable element with a new situation.
    auto& random = wren::mini_game_random();
    const PipeSettings& s = *settings_;
    for (auto& element : elements_) {
        if (!element->is_turnable())
            continue;
        const math::Point2i c = element->cell();
        const PipeElementSettings& kind = s.kinds.at(static_cast<std::size_t>(s.cell(c.x, c.y).kind));
        element = std::make_shared<PipeElement>(*this, c, kind, random.index(4), true);
    }
    board_changed();
}

// Resting pieces are drawn first, so lifted and turning pieces appear over their neighbours.
void PipeConnection::draw(Wren::Graphics& graphics)
{
    for (auto& element : elements_)
        if (element->state() == PipeElement::idle)
            element->draw(graphics);
    for (auto& element : elements_)
        if (element->state() != PipeElement::idle)
            element->draw(graphics);
}

void PipeConnection::on_left_press()
{
    if (PipeElement* element = element_under_mouse())
        element->turn(0);
}

void PipeConnection::on_right_press()
{
    if (PipeElement* element = element_under_mouse())
        element->turn(1);
}

void PipeConnection::on_update(float seconds)
{
    ProfileScope scope("PipeConnection::update()");
    for (auto& element : elements_)
        element->update(seconds);
}

PipeElement* PipeConnection::element(int column, int row) const
{
    if (!settings_ || !settings_->on_board(column, row))
        return nullptr;
    // Row-major index, the same order in which create pushed the elements.
    return elements_[static_cast<std::size_t>(row) * settings_->columns + column].get();
}

PipeElement* PipeConnection::element_under_mouse() const
{
    // The empty check also covers a board without cells, whose cell size may be zero and is
    // divided by below.
    if (!settings_ || !settings_->mouse_position || elements_.empty())
        return nullptr;
    const math::Point2i p = settings_->mouse_position();
    // The offsets are taken in long long so extreme coordinates cannot overflow. Negative offsets
    // are rejected before dividing, because integer division would round -5 / 40 into column 0.
    const long long dx = static_cast<long long>(p.x) - settings_->board_x;
    const long long dy = static_cast<long long>(p.y) - settings_->board_y;
    if (dx < 0 || dy < 0)
        return nullptr;
    const long long column = dx / settings_->cell_width;
    const long long row = dy / settings_->cell_height;
    if (row >= settings_->rows || column >= settings_->columns)
        return nullptr;
    return element(static_cast<int>(column), static_cast<int>(row));
}

PipeElement::ImagePtr PipeConnection::image(const std::string& path)
{
    auto found = images_.find(path);
    if (found == images_.end())
        found = images_.emplace(path, wren::load_mini_game_image(path)).first;
    return found->second;
}

template <class Arrive>
bool PipeConnection::follow_flow(math::Point2i start, Arrive arrive) const
{
    const PipeSettings& s = *settings_;
    // Depth-first search over (cell, exit side) pairs with four flags per cell, so each exit is
    // pushed at most once and loops in the network end.
    std::vector<char> visited(elements_.size() * 4, 0);
    auto mark = [&](math::Point2i c, Direction d) {
        char& v = visited[(static_cast<std::size_t>(c.y) * s.columns + c.x) * 4 + static_cast<std::size_t>(d)];
        const bool fresh = v == 0;
        v = 1;
        return fresh;
    };
    struct Entry {
        math::Point2i cell;
        Direction d;
    };
    std::vector<Entry> stack;
    const PipeElement* first = element(start.x, start.y);
    if (first == nullptr)
        return false;
    // The flow leaves the start piece through its end openings only, whatever state that piece is
    // in.
    for (const Direction w : first->end_openings_world()) {
        mark(start, w);
        stack.push_back({start, w});
    }
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        // Leaving through side d enters the neighbour through the opposite side; leaving the board
        // or meeting a moving piece ends that branch.
        const math::Point2i n = step(e.cell, e.d);
        const Direction o = opposite(e.d);
        const PipeElement* next = element(n.x, n.y);
        if (next == nullptr || next->state() != PipeElement::idle)
            continue;
        // arrive is asked before the entry side is checked; a side without a passage yields no
        // exits, which ends the branch.
        if (arrive(*next, o))
            return true;
        for (const Direction w : next->passages_from(o))
            if (mark(n, w))
                stack.push_back({n, w});
    }
    return false;
}

bool PipeConnection::is_finished()
{
    if (!settings_)
        return false;
    for (const ConnectPair& p : settings_->connect_pairs) {
        const math::Point2i end{p.end_column, p.end_row};
        // The flow must enter the end cell through one of its end openings; passing through it by
        // a passage does not count.
        const bool joined = follow_flow({p.start_column, p.start_row}, [end](const PipeElement& e, Direction o) {
            return e.cell() == end && e.has_end_opening(o);
        });
        if (!joined)
            return false;
    }
    return true;
}

bool PipeConnection::is_cell_fed(math::Point2i cell) const
{
    if (!settings_ || !settings_->on_board(cell.x, cell.y))
        return false;
    // One full search per pair marks every cell its flow reaches through an opening, which is what
    // a search aimed at that cell would find.
    if (fed_dirty_) {
        // Every pair's flow is searched in full, and a cell is fed if any pair reaches it.
        fed_.assign(elements_.size(), 0);
        const int columns = settings_->columns;
        for (const ConnectPair& p : settings_->connect_pairs)
            follow_flow({p.start_column, p.start_row}, [this, columns](const PipeElement& e, Direction o) {
                if (e.has_opening(o))
                    fed_[static_cast<std::size_t>(e.cell().y) * columns + e.cell().x] = 1;
                // Answering false keeps each search running until it has reached everything.
                return false;
            });
        fed_dirty_ = false;
    }
    return fed_[static_cast<std::size_t>(cell.y) * settings_->columns + cell.x] != 0;
}

} // namespace ravel::pipe
