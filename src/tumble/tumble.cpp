/*
 * Runs a sliding puzzle on a grid of element kinds: the player drags a whole row or column, and
 * once lines settle, any run of at least run_length equal kinds disappears, the elements above
 * fall, and new ones fill from the top. create() validates the settings and builds a board with no
 * run but at least one possible move. on_update() then drives each frame in a fixed order. A
 * moving TumbleLine owns the elements it took out of board_, leaving those cells empty until
 * place_line writes them back. The flags resolve_pending_ and disappearing_ chain landings,
 * removals and cascades.
 */
#include "tumble/tumble.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "base/exception.h"
#include "base/profile.h"
#include "base/saturating.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "tumble/tumble_element.h"
#include "tumble/tumble_line.h"
#include "wren/config_value.h"
#include "wren/mini_game_random.h"
#include "wren/sound_by_path.h"

namespace ravel::tumble {

namespace {

using ravel::math::Point2i;

// Seconds since the last removal or create after which on_update shows a hint; 30 is the default
// given here.
ravel::wren::ConfigValueReadOnly<float> time_for_hint("tumble/@time_for_hint", 30.0f);

// Prepended by play_sound to each sound name.
const char* const kSoundFolder = "data//sound//game//tumble//";

// v brought into [low, low + length) by whole lengths.
std::int64_t wrap_range(std::int64_t v, std::int64_t low, std::int64_t length)
{
    // A zero or negative length has no range to wrap into, and the modulo would divide by zero, so
    // v comes back unchanged.
    if (length <= 0)
        return v;
    // The % operator truncates towards zero, so a v below low leaves a negative remainder that the
    // next step lifts by one length: v = -3, low = 0, length = 5 gives r = -3, then 2.
    std::int64_t r = (v - low) % length;
    if (r < 0)
        r += length;
    return low + r;
}

float wrap_range(float v, float low, float length)
{
    // A NaN or non-positive length, or an infinite or NaN v, is returned as it is, since fmod
    // would give NaN.
    if (!(length > 0.0f) || !std::isfinite(v))
        return v;
    float r = std::fmod(v - low, length);
    if (r < 0.0f)
        r += length;
    // Adding length to a tiny negative float remainder can round up to exactly length (-1e-9f +
    // 300.0f is 300.0f), which would put the result one past the range.
    if (r >= length)
        r -= length;
    return low + r;
}

// The number of cells on each side of the cell, along the step, whose kind is `kind` (the cell
// itself is not read); each is visited.
template <class KindOf, class Visit>
std::uint32_t count_same_kind(const KindOf& kind_of, Point2i cell, int kind, Point2i step, std::int32_t columns,
                              std::int32_t rows, const Visit& visit)
{
    // Negative kinds mark empty or undrawn cells and never form a run, not even with each other.
    if (kind < 0)
        return 0;
    std::uint32_t count = 0;
    // dir -1 walks back along step and +1 forward, and the two counts add: for kinds A A B A A in
    // a row, cell 2 checked as A with step (1, 0) counts 2 + 2 = 4, and callers add 1 for the cell
    // itself.
    for (int dir = -1; dir <= 1; dir += 2) {
        Point2i c(cell.x + dir * step.x, cell.y + dir * step.y);
        // Casting to unsigned turns a negative coordinate into a huge one, so one compare per axis
        // rejects both sides of the board.
        while (static_cast<std::uint32_t>(c.x) < static_cast<std::uint32_t>(columns) &&
               static_cast<std::uint32_t>(c.y) < static_cast<std::uint32_t>(rows) && kind_of(c) == kind) {
            visit(c);
            ++count;
            c = Point2i(c.x + dir * step.x, c.y + dir * step.y);
        }
    }
    return count;
}

} // namespace

// Each coordinate of the point brought into the rectangle by whole widths or heights.
Point2i wrap_into(Point2i point, const ravel::math::Rect& rect)
{
    // The span is formed in 64 bits so right - left cannot overflow; compute_preview uses this to
    // fold a line element's centre, which may lie past an edge, back onto the board.
    return {static_cast<std::int32_t>(wrap_range(point.x, rect.left, std::int64_t(rect.right) - rect.left)),
            static_cast<std::int32_t>(wrap_range(point.y, rect.top, std::int64_t(rect.bottom) - rect.top))};
}

// The loader takes pictures from the current skin and gives an empty pointer when there is none,
// which check_settings then reports as an unloadable image; image() and play_sound() go through
// these two callables.
Tumble::Tumble()
    : image_loader_([](const std::string& path) {
          ravel::wren::Skin* skin = ravel::wren::skin();
          return skin != nullptr ? skin->image_by_path(path, true) : ravel::wren::SkinImagePtr();
      }),
      sound_player_([](const std::string& path) { ravel::wren::play_sound(path, false); })
{}

Tumble::~Tumble() = default;

// A kind that gives 0 rows still gets one row of cels, and larger counts are clamped to fit the
// picture's signed field.
std::int32_t Tumble::cel_rows(std::uint32_t rows)
{
    return rows == 0 ? 1 : static_cast<std::int32_t>(std::min<std::uint32_t>(rows, INT32_MAX));
}

// Throws, so callers never continue past it; the settings id is added when settings are known, and
// every report names create as its site, whichever checker found the problem.
void Tumble::bad_data(const std::string& what) const
{
    const std::string message = "Tumble game '" + (settings_ ? settings_->id : std::string()) + "': " + what;
    ravel::throw_runtime_error(ravel::ThrowSite{__FILE__, __LINE__, "ravel::tumble::Tumble::create"}, message.c_str());
}

// reset() comes first so nothing from an earlier game survives; check_settings runs before
// build_board so every normal0 picture is loaded and checked before any element is made.
// last_activity_ starts the hint timer.
void Tumble::create(std::shared_ptr<ravel::wren::MiniGameSettingsBase> settings)
{
    reset();
    settings_ = std::dynamic_pointer_cast<TumbleSettings>(settings);
    if (!settings_)
        bad_data("the settings are not Tumble settings");
    check_settings();
    build_board();
    last_activity_ = play_time();
}

// Clears everything that belongs to one board, including last_good_, so build_board's last
// fallback never reuses a board from other settings; consumed_ and the image cache are left as
// they are.
void Tumble::reset()
{
    lines_.clear();
    caught_.reset();
    board_.clear();
    hint_.clear();
    preview_cells_.clear();
    preview_indices_.clear();
    snap_offset_ = -1;
    mouse_held_ = false;
    disappearing_ = false;
    resolve_pending_ = false;
    last_good_.clear();
    settings_.reset();
}

void Tumble::check_settings()
{
    const TumbleSettings& s = *settings_;
    if (s.kinds.empty())
        bad_data("no element kinds");
    if (s.rows < 1 || s.columns < 1 || s.rows > kMaxSide || s.columns > kMaxSide)
        bad_data("a board of " + std::to_string(s.rows) + " rows and " + std::to_string(s.columns) +
                 " columns (each must be 1 to " + std::to_string(kMaxSide) + ")");
    // Screen coordinates stay far inside the int range.
    constexpr std::int32_t kFar = 1 << 20;
    if (s.board_x < -kFar || s.board_x > kFar || s.board_y < -kFar || s.board_y > kFar)
        bad_data("the board position " + std::to_string(s.board_x) + ";" + std::to_string(s.board_y) +
                 " is off any screen");
    // The cell size comes from the normal0 picture, and every animation is centred on it.
    for (std::size_t k = 0; k < s.kinds.size(); ++k) {
        const std::string path = s.image_path(k, TumbleElement::normal0);
        const ravel::wren::SkinImagePtr picture = image(path);
        if (!picture)
            bad_data("Could not load image: " + path);
        // The cel rows are written into the cached picture before its cel size is read, so the
        // check sees the size the picture has with those rows.
        picture->mCelRows = cel_rows(s.kinds[k].rows[TumbleElement::normal0]);
        if (picture->GetCelWidth() <= 0 || picture->GetCelHeight() <= 0 || picture->GetCelWidth() > kMaxCel ||
            picture->GetCelHeight() > kMaxCel)
            bad_data("the picture " + path + " has no cel to show, or one larger than " + std::to_string(kMaxCel));
    }
}

// Tries, in order, up to kMaxBuilds fully random boards, then boards built around a planted move,
// then a relabelling of the last board placed, and throws only when all three fail.
void Tumble::build_board()
{
    const TumbleSettings& s = *settings_;
    // A run longer than both the rows and the columns cannot exist in any direction, so no attempt
    // could succeed: for example, a run of 6 on a board of 5 rows and 4 columns.
    if (s.run_length > static_cast<std::uint32_t>(std::max(s.rows, s.columns)))
        bad_data("a run of " + std::to_string(s.run_length) + " does not fit the board: the data allow no move");
    for (int attempt = 0; attempt < kMaxBuilds; ++attempt)
        if (build_once())
            return;
    // Boards with a move can be rare (long runs, many kinds): one is then built around a move.
    if (build_around_move())
        return;
    // A board of these settings had a move before: the same board with its kinds exchanged.
    if (!last_good_.empty()) {
        std::vector<int> order(s.kinds.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = static_cast<int>(k);
        // A Fisher-Yates shuffle of the kind numbers: k counts down to 2, and each swap takes a
        // random slot in [0, k).
        for (std::size_t k = order.size(); k > 1; --k)
            std::swap(order[k - 1], order[std::size_t(ravel::wren::mini_game_random().index(std::int32_t(k)))]);
        std::vector<int> kinds = last_good_;
        // Mapping every cell through one permutation keeps which cells are equal, so the lack of
        // runs and the move of last_good_ carry over to the new board.
        for (int& kind : kinds)
            kind = order[std::size_t(kind)];
        place_board(kinds, random_timers());
        return;
    }
    // The board is emptied before throwing so no half-checked board stays in place.
    board_.clear();
    cell_width_ = cell_height_ = 0;
    bad_data("the data allow no move (none of " + std::to_string(kMaxBuilds) + " random boards had one)");
}

bool Tumble::build_once()
{
    // The kinds are chosen first and the elements made only for a board that allows a move; each
    // cell still draws its kind and then its element's flourish time, in this order.
    const TumbleSettings& s = *settings_;
    const std::size_t cells = static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(s.columns);
    std::vector<int> kinds(cells, -1);
    std::vector<float> timers(cells, 0.0f);
    for (std::int32_t i = 0; i < s.rows; ++i)
        for (std::int32_t k = 0; k < s.columns; ++k) {
            const std::size_t at = std::size_t(i) * std::size_t(s.columns) + std::size_t(k);
            // The board is filled row by row, so draw_kind sees only the cells above and to the
            // left; -1 means every kind would complete a run there.
            kinds[at] = draw_kind(kinds, {k, i});
            if (kinds[at] < 0)
                return false;
            timers[at] = TumbleElement::random_flourish_timer(s);
        }
    // Building stops at the first cell that cannot be drawn; a full board with no move is dropped
    // too, and the caller tries again.
    if (!has_move(kinds))
        return false;
    place_board(kinds, timers);
    return true;
}

bool Tumble::build_around_move()
{
    // One line gets run length - 1 elements of a kind around a gap, and the line across the gap
    // one more of that kind elsewhere: sliding it brings that element into the gap. The other
    // cells take random kinds that complete no run with the cells chosen so far.
    const TumbleSettings& s = *settings_;
    const std::int64_t run = s.run_length;
    // A vertical run needs rows >= run and a second column to hold the extra element; across is
    // the same with rows and columns swapped.
    const bool down = s.rows >= run && s.columns >= 2;
    const bool across = s.columns >= run && s.rows >= 2;
    // A run of 1 or less would make every cell a run, so no board without runs exists.
    if (run < 2 || (!down && !across))
        return false;
    ravel::wren::MiniGameRandom& random = ravel::wren::mini_game_random();
    const std::int32_t kindCount = static_cast<std::int32_t>(s.kinds.size());
    const std::size_t cells = static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(s.columns);
    const auto completes_run = [&](const std::vector<int>& kinds, Point2i cell, int kind) {
        const auto kind_of = [&](Point2i c) { return kinds[std::size_t(c.y) * std::size_t(s.columns) + c.x]; };
        for (const Point2i step : {Point2i(1, 0), Point2i(0, 1)})
            if (std::int64_t(count_same_kind(kind_of, cell, kind, step, s.columns, s.rows, [](Point2i) {})) + 1 >= run)
                return true;
        return false;
    };
    for (int attempt = 0; attempt < kMaxBuilds; ++attempt) {
        std::vector<int> kinds(cells, -1);
        const bool vertical = down && (!across || random.index(2) == 0);
        // along counts the cells in the planted line, and lines the number of such lines on the
        // board.
        const std::int32_t along = vertical ? s.rows : s.columns;
        const std::int32_t lines = vertical ? s.columns : s.rows;
        const std::int32_t line = random.index(lines);
        // first is chosen so the run fits: with along 8 and run 3 it lies in [0, 5], the run
        // covers first to first + 2, and gap is one of those three cells.
        const std::int32_t first = random.index(along - std::int32_t(run) + 1);
        const std::int32_t gap = first + random.index(std::int32_t(run));
        // Drawn from lines - 1 values and shifted past line, so other is any line except the
        // planted one, each with equal chance.
        std::int32_t other = random.index(lines - 1);
        other += other >= line ? 1 : 0;
        const int kind = random.index(kindCount);
        const auto at = [&](std::int32_t a, std::int32_t l) -> int& {
            return vertical ? kinds[std::size_t(a) * std::size_t(s.columns) + std::size_t(l)]
                            : kinds[std::size_t(l) * std::size_t(s.columns) + std::size_t(a)];
        };
        for (std::int32_t a = first; a < first + std::int32_t(run); ++a)
            if (a != gap)
                at(a, line) = kind;
        // The extra element sits in the gap's cross line: for a run along a row, it is in the
        // gap's column but another row, so sliding that column can carry it into the gap.
        at(gap, other) = kind;
        bool filled = true;
        std::vector<int> allowed;
        // Each empty cell takes a random kind among those that complete no run with the cells set
        // so far; the loop stops at the first cell where no kind is allowed.
        for (std::size_t i = 0; i < cells && filled; ++i) {
            if (kinds[i] >= 0)
                continue;
            const Point2i cell(std::int32_t(i % std::size_t(s.columns)), std::int32_t(i / std::size_t(s.columns)));
            allowed.clear();
            for (int k = 0; k < kindCount; ++k)
                if (!completes_run(kinds, cell, k))
                    allowed.push_back(k);
            filled = !allowed.empty();
            if (filled)
                kinds[i] = allowed[std::size_t(random.index(std::int32_t(allowed.size())))];
        }
        if (!filled || !has_move(kinds))
            continue;
        // The planted cells were never checked themselves, so the whole board is scanned, and a
        // board with any run already standing is dropped.
        bool runs = false;
        for (std::size_t i = 0; i < cells && !runs; ++i)
            runs = completes_run(kinds,
                                 Point2i(std::int32_t(i % std::size_t(s.columns)), std::int32_t(i / std::size_t(s.columns))),
                                 kinds[i]);
        if (runs)
            continue;
        place_board(kinds, random_timers());
        return true;
    }
    return false;
}

// One flourish timer per cell, for the boards whose kinds are not drawn by build_once.
std::vector<float> Tumble::random_timers() const
{
    std::vector<float> timers(static_cast<std::size_t>(settings_->rows) * static_cast<std::size_t>(settings_->columns));
    for (float& timer : timers)
        timer = TumbleElement::random_flourish_timer(*settings_);
    return timers;
}

// Makes one element per cell and records the kinds in last_good_ for build_board's relabelling
// fallback.
void Tumble::place_board(const std::vector<int>& kinds, const std::vector<float>& timers)
{
    const TumbleSettings& s = *settings_;
    board_.assign(kinds.size(), nullptr);
    for (std::size_t at = 0; at < kinds.size(); ++at) {
        auto element = std::make_shared<TumbleElement>(*this, kinds[at], timers[at]);
        element->place_at({static_cast<std::int32_t>(at % std::size_t(s.columns)),
                           static_cast<std::int32_t>(at / std::size_t(s.columns))});
        board_[at] = std::move(element);
    }
    last_good_ = kinds;
    // The cell size is the frame size of the element in cell 0; check_settings guarantees at least
    // one cell, so front() exists.
    const ravel::math::Dimensions2i cel = board_.front()->frame_size();
    cell_width_ = cel.width;
    cell_height_ = cel.height;
}

bool Tumble::set_kinds(const std::vector<int>& kinds)
{
    // Refused while any line moves, or when the size or any kind is out of range; the new elements
    // get no timer argument, and last_good_ is not updated.
    if (!settings_ || !lines_.empty() || kinds.size() != board_.size())
        return false;
    for (int kind : kinds)
        if (kind < 0 || static_cast<std::size_t>(kind) >= settings_->kinds.size())
            return false;
    clear_hint();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Point2i cell(static_cast<std::int32_t>(i % static_cast<std::size_t>(settings_->columns)),
                           static_cast<std::int32_t>(i / static_cast<std::size_t>(settings_->columns)));
        board_[i] = std::make_shared<TumbleElement>(*this, kinds[i]);
        board_[i]->place_at(cell);
    }
    return true;
}

int Tumble::draw_kind(const std::vector<int>& placed, Point2i cell)
{
    const auto kind_at = [&placed, this](Point2i c) {
        return placed[std::size_t(c.y) * std::size_t(settings_->columns) + std::size_t(c.x)];
    };
    // A kind that would complete a run with the elements above or to the left is forbidden; one
    // forbidden from both sides counts twice.
    const std::int64_t run = settings_->run_length;
    const int kinds = static_cast<int>(settings_->kinds.size());
    std::vector<int> forbidden;
    if (cell.y > 0) {
        const int d = kind_at({cell.x, cell.y - 1});
        // j walks up over the cells equal to the one just above, and cell.y - j then counts those
        // plus the new cell. With run 3, cell.y 5, rows 4 and 3 of kind A and row 2 of kind B, j
        // stops at 2 and 5 - 2 = 3, so A is forbidden.
        int j = cell.y - 2;
        while (j >= 0 && kind_at({cell.x, j}) == d)
            --j;
        if (cell.y - j >= run)
            forbidden.push_back(d);
    }
    if (cell.x > 0) {
        const int d = kind_at({cell.x - 1, cell.y});
        int l = cell.x - 2;
        while (l >= 0 && kind_at({l, cell.y}) == d)
            --l;
        if (cell.x - l >= run)
            forbidden.push_back(d);
    }
    const auto is_forbidden = [&forbidden](int kind) {
        return std::find(forbidden.begin(), forbidden.end(), kind) != forbidden.end();
    };
    // With a kind forbidden twice, this range is smaller than the real number of allowed kinds,
    // and only the first range allowed kinds can be drawn.
    int range = kinds - static_cast<int>(forbidden.size());
    if (range <= 0) {
        // Only with one or two kinds: count the kinds truly left, and give up when none is.
        range = 0;
        for (int kind = 0; kind < kinds; ++kind)
            range += is_forbidden(kind) ? 0 : 1;
        // This happens with one kind forbidden once, or with two kinds each forbidden: no kind is
        // left.
        if (range == 0)
            return -1;
    }
    // n picks the n-th allowed kind in index order: with kinds 0 to 3, kind 1 forbidden and n = 2,
    // kinds 0 and 2 are passed over and 3 is returned.
    int n = ravel::wren::mini_game_random().index(range);
    for (int kind = 0; kind < kinds; ++kind) {
        if (is_forbidden(kind))
            continue;
        if (n == 0)
            return kind;
        --n;
    }
    return -1;
}

std::size_t Tumble::cell_index(Point2i cell) const
{
    // Row-major and unchecked: callers must pass an on-board cell.
    return static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(settings_->columns) +
           static_cast<std::size_t>(cell.x);
}

bool Tumble::on_board(Point2i cell) const
{
    // The unsigned casts reject negative coordinates, and a board with no elements counts as
    // having no cells.
    return settings_ && static_cast<std::uint32_t>(cell.x) < static_cast<std::uint32_t>(settings_->columns) &&
           static_cast<std::uint32_t>(cell.y) < static_cast<std::uint32_t>(settings_->rows) && !board_.empty();
}

const Tumble::ElementPtr& Tumble::element_at(Point2i cell) const
{
    // A function-local empty pointer lets off-board lookups return a reference without creating a
    // temporary.
    static const ElementPtr none;
    return on_board(cell) ? board_[cell_index(cell)] : none;
}

int Tumble::kind_at(Point2i cell) const
{
    const ElementPtr& e = element_at(cell);
    return e ? e->kind() : -1;
}

Point2i Tumble::cell_origin(Point2i cell) const
{
    return {settings_->board_x + cell.x * cell_width_, settings_->board_y + cell.y * cell_height_};
}

Point2i Tumble::cell_at(Point2i point) const
{
    // Integer division truncates towards zero, so a point less than a cell left of or above the
    // board also maps to column or row 0; with board_x 100 and cell width 50, x 260 gives column
    // 3.
    return {(point.x - settings_->board_x) / cell_width_, (point.y - settings_->board_y) / cell_height_};
}

ravel::math::Rect Tumble::board_rect() const
{
    const TumbleSettings& s = *settings_;
    return {s.board_x, s.board_y, s.board_x + cell_width_ * s.columns, s.board_y + cell_height_ * s.rows};
}

bool Tumble::contains(Point2i point) const
{
    if (!settings_ || board_.empty())
        return false;
    const ravel::math::Rect r = board_rect();
    // Half-open: points on the right and bottom edges are outside.
    return r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom;
}

// Collects the matching neighbours into out when given, never the cell itself; empty cells count
// as kind -1 and never match.
std::uint32_t Tumble::count_same(Point2i cell, int kind, Point2i step, std::vector<ElementPtr>* out) const
{
    if (!settings_ || board_.empty())
        return 0;
    return count_same_kind([this](Point2i c) { return kind_at(c); }, cell, kind, step, settings_->columns,
                           settings_->rows,
                           [this, out](Point2i c) {
                               if (out != nullptr)
                                   out->push_back(element_at(c));
                           });
}

std::vector<Tumble::ElementPtr> Tumble::run_through(Point2i cell, int kind, bool vertical) const
{
    std::vector<ElementPtr> run;
    const std::uint32_t n = count_same(cell, kind, vertical ? Point2i(0, 1) : Point2i(1, 0), &run);
    // The neighbours together with the cell must reach run_length, or nothing is returned; the sum
    // is widened so a large count cannot wrap.
    if (std::uint64_t(n) + 1 < settings_->run_length)
        run.clear();
    return run;
}

bool Tumble::has_run(Point2i cell, int kind, bool vertical) const
{
    const std::uint32_t n = count_same(cell, kind, vertical ? Point2i(0, 1) : Point2i(1, 0), nullptr);
    return std::uint64_t(n) + 1 >= settings_->run_length;
}

// Checks every element against every cell that its row or column slide can carry it to. A vertical
// run at (c, i) after a slide of row i uses only the other cells of column c, which that slide
// does not move, so reading the unslid board gives the right answer there; runs along the slid
// line itself are not looked for.
bool Tumble::has_move(const std::vector<int>& kinds) const
{
    const TumbleSettings& s = *settings_;
    const auto kind_of = [&kinds, &s](Point2i c) { return kinds[std::size_t(c.y) * std::size_t(s.columns) + c.x]; };
    const auto run = [&](Point2i cell, int kind, Point2i step) {
        return std::uint64_t(count_same_kind(kind_of, cell, kind, step, s.columns, s.rows, [](Point2i) {})) + 1 >=
               s.run_length;
    };
    // Sliding row i can bring the element to any column c, sliding column j to any row r.
    for (std::int32_t i = 0; i < s.rows; ++i)
        for (std::int32_t j = 0; j < s.columns; ++j) {
            const int k = kind_of({j, i});
            for (std::int32_t c = 0; c < s.columns; ++c)
                if (run({c, i}, k, {0, 1}))
                    return true;
            for (std::int32_t r = 0; r < s.rows; ++r)
                if (run({j, r}, k, {1, 0}))
                    return true;
        }
    return false;
}

bool Tumble::needs_shuffle() const
{
    // Only asked when nothing moves; an empty cell becomes kind -1, which never matches.
    if (!lines_.empty() || !settings_ || board_.empty())
        return false;
    std::vector<int> kinds(board_.size());
    for (std::size_t i = 0; i < board_.size(); ++i)
        kinds[i] = board_[i] ? board_[i]->kind() : -1;
    return !has_move(kinds);
}

void Tumble::shuffle()
{
    if (!settings_)
        return;
    // Moving lines are dropped with the elements they hold, the drag and preview are cancelled,
    // and a fresh board is built; consumed_ keeps its count.
    lines_.clear();
    caught_.reset();
    mouse_held_ = false;
    preview_cells_.clear();
    preview_indices_.clear();
    snap_offset_ = -1;
    disappearing_ = false;
    resolve_pending_ = false;
    clear_hint();
    build_board();
}

// consumed_ grows by one for each element emptied in remove_and_fall.
bool Tumble::is_finished() { return settings_ && consumed_ >= settings_->elements_needed; }

std::vector<Tumble::ElementPtr> Tumble::hinted() const
{
    std::vector<ElementPtr> out;
    // The hint holds weak pointers, so elements removed since the hint was shown are skipped.
    for (const auto& weak : hint_)
        if (ElementPtr e = weak.lock())
            out.push_back(std::move(e));
    return out;
}

ravel::wren::SkinImagePtr Tumble::image(const std::string& path)
{
    const auto found = image_cache_.find(path);
    if (found != image_cache_.end())
        return found->second;
    // Empty results are cached too, so a missing picture is looked up only once per path.
    return image_cache_.emplace(path, image_loader_(path)).first->second;
}

void Tumble::play_sound(const std::string& name) { sound_player_(kSoundFolder + name); }

void Tumble::on_left_press()
{
    // Only records the press: no line is taken from the board until update_drag sees the pointer
    // move. Presses outside the board, or while lines move or elements disappear, are ignored.
    if (!settings_)
        return;
    const Point2i p = settings_->mouse_position ? settings_->mouse_position() : Point2i();
    if (!contains(p) || !lines_.empty() || disappearing_)
        return;
    mouse_held_ = true;
    press_point_ = p;
    drag_axis_ = Point2i();
    play_sound("user_catch_line");
}

void Tumble::on_left_release()
{
    mouse_held_ = false;
    if (!caught_)
        return;
    if (!preview_cells_.empty() || !preview_indices_.empty()) {
        // A preview means the line would make a run where it is, and resolve_pending_ makes
        // on_update look for runs once every line has landed.
        resolve_pending_ = true;
        const TumbleSettings& s = *settings_;
        const bool vertical = caught_->vertical;
        const float near = static_cast<float>(vertical ? s.board_y : s.board_x);
        const float length = static_cast<float>(vertical ? cell_height_ * s.rows : cell_width_ * s.columns);
        // The offset is folded into [near, near + length), the span compute_preview measured it
        // in, before the motion towards snap_offset_ starts.
        caught_->offset = wrap_range(caught_->offset, near, length);
        caught_->start_motion(snap_offset_);
    } else {
        // No run across it: the line slides back to the cells it came from.
        caught_->start_motion(0);
    }
    // Releasing ends the drag either way; the line keeps moving in lines_ until update_lines
    // places it.
    preview_cells_.clear();
    preview_indices_.clear();
    snap_offset_ = -1;
    caught_.reset();
    play_sound("user_release_line");
}

void Tumble::place_line(const LinePtr& line)
{
    const TumbleSettings& s = *settings_;
    // Writes the elements back one cell after another from start_cell along direction, wrapping at
    // the board edges, so a line stopped past an edge lands split across both ends. update_lines
    // hands in its own copy of the pointer, not a reference into lines_.
    Point2i cell = line->start_cell();
    const Point2i step = line->direction();
    for (const ElementPtr& element : line->elements) {
        const Point2i at(ravel::math::wrap(cell.x, s.columns), ravel::math::wrap(cell.y, s.rows));
        board_[cell_index(at)] = element;
        element->place_at(at);
        cell = Point2i(cell.x + step.x, cell.y + step.y);
    }
    lines_.erase(std::remove(lines_.begin(), lines_.end(), line), lines_.end());
    if (caught_ == line)
        caught_.reset();
}

void Tumble::on_update(float seconds)
{
    ravel::ProfileScope scope("Tumble::on_update()");
    if (!settings_)
        return;
    // Order matters: the drag sets the caught line's offset, the lines then step and may land, and
    // runs are resolved only once the last line has landed.
    update_drag();
    update_lines(seconds);
    if (resolve_pending_ && lines_.empty())
        resolve_runs();
    // All active flags are cleared first, so only the elements that update_preview marks stay lit
    // this frame.
    for_each_element([](TumbleElement& e) { e.set_active(false); });
    update_preview();
    for_each_element([seconds](TumbleElement& e) { e.update(seconds); });
    // remove_and_fall acts only once some element has finished disappearing.
    if (disappearing_)
        remove_and_fall();
    const Point2i pointer = settings_->mouse_position ? settings_->mouse_position() : Point2i();
    // No cursor state is set while lines move or elements disappear, unless a press is held.
    if (mouse_held_)
        set_cursor_state(cursor_dragging);
    else if (contains(pointer) && lines_.empty() && !disappearing_)
        set_cursor_state(cursor_hand);
    // The hint appears time_for_hint seconds after the last removal or create, and only when no
    // hint is already shown.
    if (play_time() - last_activity_ >= time_for_hint.value() && hint_.empty())
        show_hint();
}

void Tumble::update_drag()
{
    if (!mouse_held_)
        return;
    const TumbleSettings& s = *settings_;
    const Point2i p = s.mouse_position ? s.mouse_position() : Point2i();
    if (drag_axis_ == Point2i() && p != press_point_) {
        // The first movement decides; a tie catches the row.
        const int dx = std::abs(p.x - press_point_.x);
        const int dy = std::abs(p.y - press_point_.y);
        // A move of 5 right and 5 down catches the row; 4 right and 6 down catches the column.
        drag_axis_ = dx < dy ? Point2i(0, 1) : Point2i(1, 0);
    }
    // The line is built once, on the first frame with an axis: every element of the pressed row or
    // column moves out of board_, and those cells stay empty until place_line fills them.
    if (drag_axis_ != Point2i() && lines_.empty()) {
        auto line = std::make_shared<TumbleLine>(*this, true);
        line->vertical = drag_axis_.y != 0;
        const Point2i pressed = cell_at(press_point_);
        line->index = line->vertical ? pressed.x : pressed.y;
        const std::int32_t length = line->vertical ? s.rows : s.columns;
        for (std::int32_t h = 0; h < length; ++h) {
            const Point2i cell = line->vertical ? Point2i(line->index, h) : Point2i(h, line->index);
            ElementPtr element = std::move(board_[cell_index(cell)]);
            element->place_in_line(line.get(), h);
            line->elements.push_back(std::move(element));
        }
        lines_.push_back(line);
        caught_ = line;
    }
    if (caught_) {
        const Point2i d = caught_->direction();
        // The offset is the board's edge along the axis plus the pointer's travel: with board_x
        // 100, a row dragged 30 pixels right gets 130. A leftward drag can go below the edge;
        // compute_preview and the release wrap it.
        caught_->offset =
            static_cast<float>(s.board_x * d.x + s.board_y * d.y) +
            static_cast<float>((p.x - press_point_.x) * drag_axis_.x + (p.y - press_point_.y) * drag_axis_.y);
    }
}

bool Tumble::any_run() const
{
    const TumbleSettings& s = *settings_;
    for (std::int32_t c = 0; c < s.columns; ++c)
        for (std::int32_t r = s.rows - 1; r >= 0; --r) {
            const int k = kind_at({c, r});
            if (has_run({c, r}, k, false) || has_run({c, r}, k, true))
                return true;
        }
    return false;
}

void Tumble::update_lines(float seconds)
{
    // i only advances past lines that are still moving: place_line erases a landed line, so the
    // same i then names the next one.
    for (std::size_t i = 0; i < lines_.size();) {
        const LinePtr line = lines_[i];
        if (!line->step(seconds)) {
            ++i;
            continue;
        }
        // Read before place_line takes the line away: a line that does not wrap counts as a fall
        // for its sound.
        const bool fell = !line->wrapping();
        place_line(line);
        // The runs the landing makes sound as they disappear.
        if (!(resolve_pending_ && lines_.empty() && any_run()))
            play_sound(fell ? "line_falled" : "line_attaching");
    }
}

void Tumble::resolve_runs()
{
    const TumbleSettings& s = *settings_;
    // Every element in a run of either direction is marked from the same board before any is
    // removed, so crossing runs are all caught.
    for (std::int32_t c = 0; c < s.columns; ++c)
        for (std::int32_t r = s.rows - 1; r >= 0; --r) {
            const ElementPtr& e = element_at({c, r});
            if (e && (has_run({c, r}, e->kind(), false) || has_run({c, r}, e->kind(), true))) {
                e->set_state(TumbleElement::disappear);
                disappearing_ = true;
            }
        }
    // Cleared whether or not a run was found, so a landing with no run simply ends the turn.
    resolve_pending_ = false;
    if (disappearing_)
        play_sound("elements_disappearing");
}

void Tumble::update_preview()
{
    if (!caught_) {
        preview_cells_.clear();
        preview_indices_.clear();
        snap_offset_ = -1;
        return;
    }
    const bool showing = !preview_cells_.empty() || !preview_indices_.empty();
    // snap_start_distance decides when a preview first appears, and snap_keep_distance how long it
    // stays once shown.
    compute_preview(showing ? settings_->snap_keep_distance : settings_->snap_start_distance);
    for (const Point2i& cell : preview_cells_)
        if (const ElementPtr& e = element_at(cell))
            e->set_active(true);
    for (int i : preview_indices_)
        caught_->elements[static_cast<std::size_t>(i)]->set_active(true);
}

void Tumble::compute_preview(std::uint32_t snap_distance)
{
    preview_cells_.clear();
    preview_indices_.clear();
    snap_offset_ = -1;
    const TumbleSettings& s = *settings_;
    const TumbleLine& line = *caught_;
    const ravel::math::Rect rect = board_rect();
    const std::int64_t near = line.vertical ? rect.top : rect.left;
    const std::int64_t far = line.vertical ? rect.bottom : rect.right;
    const std::int64_t cell = line.vertical ? cell_height_ : cell_width_;
    // f is the line offset folded into the board span; h is how far it lies past the last cell
    // boundary, and v how far it lies before the next one. With cells 50 wide, board left 100 and
    // offset 237, h = 37 and v = 13, so a snap distance of 15 lets the preview through.
    const std::int64_t f = wrap_range(ravel::saturating_trunc(line.offset), near, far - near);
    const std::int64_t h = (f - near) % cell;
    const std::int64_t v = cell - h;
    if (snap_distance < std::min(h, v))
        return;
    const Point2i across = line.vertical ? Point2i(1, 0) : Point2i(0, 1);
    for (std::size_t i = 0; i < line.elements.size(); ++i) {
        const ravel::math::Vector2f pos = line.position_of(static_cast<int>(i));
        // Each element's centre, folded back onto the board, names the cell it would land in if
        // the line snapped now.
        const Point2i centre_point = wrap_into(
            {ravel::saturating_trunc(pos.x) + cell_width_ / 2, ravel::saturating_trunc(pos.y) + cell_height_ / 2},
            rect);
        const Point2i centre = cell_at(centre_point);
        // Element 0's cell gives snap_offset_, the position that on_left_release hands to
        // start_motion.
        if (i == 0)
            snap_offset_ = line.vertical ? centre.y : centre.x;
        const int kind = line.elements[i]->kind();
        // back and forward walk across the line over board cells of the element's kind; the centre
        // cell itself is empty while its element rides in the line, so the walks start beside it.
        Point2i back(centre.x - across.x, centre.y - across.y);
        while (on_board(back) && kind_at(back) == kind)
            back = Point2i(back.x - across.x, back.y - across.y);
        Point2i forward(centre.x + across.x, centre.y + across.y);
        while (on_board(forward) && kind_at(forward) == kind)
            forward = Point2i(forward.x + across.x, forward.y + across.y);
        // Counts the cells strictly between back and forward, the centre included: back at 1 and
        // forward at 5 gives 3.
        const std::int64_t length = (forward.x - back.x) * across.x + (forward.y - back.y) * across.y - 1;
        if (length < std::int64_t(s.run_length))
            continue;
        // The board cells of the run are lit, but not the centre, whose element is lit through
        // preview_indices_.
        for (Point2i c(back.x + across.x, back.y + across.y); c != forward; c = Point2i(c.x + across.x, c.y + across.y))
            if (c != centre)
                preview_cells_.push_back(c);
        preview_indices_.push_back(static_cast<int>(i));
    }
}

void Tumble::remove_and_fall()
{
    const TumbleSettings& s = *settings_;
    // Holds the cells whose element has finished disappearing; the rest of the method waits until
    // at least one has.
    std::set<std::pair<int, int>> marked;
    for (std::int32_t r = 0; r < s.rows; ++r)
        for (std::int32_t c = 0; c < s.columns; ++c)
            if (const ElementPtr& e = element_at({c, r}); e && e->is_gone())
                marked.emplace(c, r);
    if (marked.empty())
        return;
    disappearing_ = false;
    // The event callback fires once per removal pass, not once per element.
    if (s.event)
        s.event();
    const auto is_marked = [&marked](std::int32_t c, std::int32_t r) { return marked.count({c, r}) != 0; };
    const int kinds = static_cast<int>(s.kinds.size());
    for (std::int32_t c = 0; c < s.columns; ++c) {
        std::int32_t lowest = -1;
        std::int32_t removed = 0;
        // Each column is walked from the bottom. lowest is the lowest empty row, where the bottom
        // element of the next falling line must land, and removed counts the cells emptied so far.
        std::int32_t m = s.rows - 1;
        while (m >= 0) {
            ElementPtr& slot = board_[cell_index({c, m})];
            if (is_marked(c, m)) {
                slot.reset();
                ++consumed_;
                ++removed;
                last_activity_ = play_time();
                clear_hint();
            }
            if (lowest < 0 && !slot)
                lowest = m;
            if (slot || (m - 1 >= 0 && is_marked(c, m - 1))) {
                // A block of marked cells is emptied before its fall is made.
                --m;
                continue;
            }
            // The elements above the hole, up to the next marked cell or the top, fall as one line.
            auto line = std::make_shared<TumbleLine>(*this, false);
            line->vertical = true;
            line->index = c;
            std::int32_t r = m - 1;
            for (; r >= 0 && !is_marked(c, r); --r)
                if (ElementPtr& above = board_[cell_index({c, r})])
                    line->elements.push_back(std::move(above));
            // Only the stretch that reaches the top gets new elements, as many as the column lost,
            // so the column ends full; the gaps below are filled by what falls from above.
            const bool top_passed = r < 0;
            if (top_passed)
                for (std::int32_t n = 0; n < removed; ++n)
                    line->elements.push_back(
                        std::make_shared<TumbleElement>(*this, ravel::wren::mini_game_random().index(kinds)));
            // The elements are collected bottom-up, then reversed so index 0 is the top element
            // when place_in_line numbers them.
            std::reverse(line->elements.begin(), line->elements.end());
            const std::int32_t count = static_cast<std::int32_t>(line->elements.size());
            for (std::int32_t i = 0; i < count; ++i)
                line->elements[static_cast<std::size_t>(i)]->place_in_line(line.get(), i);
            if (count > 0) {
                // The line starts with its bottom element just above the hole at row m, with new
                // elements stacked above the board, and start_motion(lowest - count + 1) lands
                // that bottom element in lowest. For rows 0 to 5 with only row 4 removed: rows 3
                // to 0 plus one new element make count 5, and the line starts one row above the
                // board and moves down one cell to row 0.
                line->offset = static_cast<float>(cell_origin({c, m}).y - count * cell_height_);
                lines_.push_back(line);
                line->start_motion(lowest - count + 1);
                // The next stretch above stacks on top of this one.
                lowest -= count;
            }
            if (top_passed)
                break;
            m = r;
        }
    }
    // Set whenever something falls, so the landings are checked for new runs and cascades
    // continue.
    resolve_pending_ = !lines_.empty();
}

void Tumble::show_hint()
{
    // Finds a move the way has_move does, but on the live board: run_through gives the neighbours
    // that the moved element would complete a run with, and the element itself is added. Only the
    // first move found is marked, and none is marked while lines move.
    if (!lines_.empty())
        return;
    const TumbleSettings& s = *settings_;
    for (std::int32_t i = 0; i < s.rows; ++i)
        for (std::int32_t j = 0; j < s.columns; ++j) {
            const int k = kind_at({j, i});
            std::vector<ElementPtr> run;
            for (std::int32_t c = 0; c < s.columns && run.empty(); ++c)
                run = run_through({c, i}, k, true);
            for (std::int32_t r = 0; r < s.rows && run.empty(); ++r)
                run = run_through({j, r}, k, false);
            if (run.empty())
                continue;
            run.push_back(element_at({j, i}));
            for (const ElementPtr& e : run) {
                e->set_hint(true);
                hint_.push_back(e);
            }
            return;
        }
}

void Tumble::clear_hint()
{
    for (const auto& weak : hint_)
        if (ElementPtr e = weak.lock())
            e->set_hint(false);
    hint_.clear();
}

void Tumble::for_each_element(const std::function<void(TumbleElement&)>& f)
{
    // Elements riding in lines are not in board_, so both are walked to reach every element.
    for (const ElementPtr& e : board_)
        if (e)
            f(*e);
    for (const LinePtr& line : lines_)
        for (const ElementPtr& e : line->elements)
            f(*e);
}

void Tumble::draw(Wren::Graphics& graphics)
{
    if (!settings_ || board_.empty())
        return;
    // Clipped to the board so lines past an edge and new elements waiting above the top stay
    // hidden; lines are drawn after the board, over it.
    graphics.PushState();
    graphics.ClipRect(settings_->board_x, settings_->board_y, cell_width_ * settings_->columns,
                      cell_height_ * settings_->rows);
    for (const ElementPtr& e : board_)
        if (e)
            e->draw(graphics);
    for (const LinePtr& line : lines_)
        line->draw(graphics);
    graphics.PopState();
}

} // namespace ravel::tumble
