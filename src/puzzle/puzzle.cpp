/*
 * Builds and runs the jigsaw game. build loads the background, picture and mask, and PieceCutter
 * flood-fills each mask colour region into a Piece that holds those picture pixels and a shadow.
 * Each piece is then dropped at a random point of one of four strips around the picture's place. A
 * press grabs the topmost loose piece under the pointer, and a release lets a caught piece test
 * its distance from home and start sliding in. Each update moves the caught piece with the
 * pointer, advances sliding pieces and sets the cursor; drawing puts settled and sliding pieces
 * below loose ones.
 */
#include "puzzle/puzzle.h"

#include <algorithm>

#include "base/profile.h"
#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "puzzle/zone.h"
#include "wren/mini_game_data.h"
#include "wren/sound_by_path.h"

namespace ravel::puzzle {

namespace {

// Prefix for the sound names: grab and release append theirs to it.
const std::string kSounds = "data//sound//game//puzzle//";

// The mask colour as compared: a packed value whose alpha byte is 0 reads as opaque.
std::uint32_t mask_colour(std::uint32_t packed) { return (packed >> 24) == 0 ? packed | 0xFF000000u : packed; }

// Mask regions of this colour become pieces fixed in place. The test comes after mask_colour, so a
// packed 0 (black with alpha 0) reads as 0xFF000000 and also counts.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

} // namespace

// Cuts the picture into pieces along the mask's colour regions, column by column.
class PieceCutter {
public:
    PieceCutter(Puzzle& owner, Wren::MemoryImage& picture, Wren::MemoryImage& mask)
        : owner_(owner), picture_(picture), mask_(mask), width_(mask.GetWidth()), height_(mask.GetHeight()),
          visited_(static_cast<std::size_t>(width_) * height_, 0)
    {}

    // Scans column by column, each column top to bottom, and starts a region at every pixel not
    // yet flagged. Pieces therefore come out ordered by the first column they touch, then by their
    // topmost pixel in it. visited_ is not cleared, so a second call would find every pixel
    // flagged.
    std::vector<std::shared_ptr<Piece>> cut(unsigned shadow_alpha)
    {
        shadow_alpha_ = shadow_alpha;
        for (int x = 0; x < width_; ++x)
            for (int y = 0; y < height_; ++y)
                if (!visited_[index(x, y)])
                    pieces_.push_back(cut_region(x, y));
        return std::move(pieces_);
    }

    // Flood-fills the 4-connected region of the seed's colour with an explicit stack, collecting
    // its pixels and bounding box. It then copies those picture pixels into a new piece sized to
    // the box. Box pixels outside the region keep the 0 the Piece constructor wrote. Example: a
    // region spanning x 10..19 and y 5..9 gives a piece with home (10, 5) and size 10×5.
    std::shared_ptr<Piece> cut_region(int x0, int y0)
    {
        const std::uint32_t* mask = mask_.GetBits();
        const std::uint32_t colour = mask_colour(mask[index(x0, y0)]);
        int left = x0, top = y0, right = x0, bottom = y0;
        region_.clear();
        region_.push_back({x0, y0});
        visited_[index(x0, y0)] = 1;
        stack_.assign(1, {x0, y0});
        while (!stack_.empty()) {
            const math::Point2i p = stack_.back();
            stack_.pop_back();
            for (const math::Point2i n : {math::Point2i(p.x - 1, p.y), math::Point2i(p.x + 1, p.y),
                                          math::Point2i(p.x, p.y - 1), math::Point2i(p.x, p.y + 1)}) {
                // The unsigned casts fold the below-zero and past-edge tests into one: x = -1
                // becomes a huge value, above width_.
                if (static_cast<unsigned>(n.x) >= static_cast<unsigned>(width_) ||
                    static_cast<unsigned>(n.y) >= static_cast<unsigned>(height_))
                    continue;
                // A pixel of this region is visited as soon as it is flagged, so one flag serves
                // both the region and the scan.
                char& seen = visited_[index(n.x, n.y)];
                // Colours compare after mask_colour, so 0x00123456 and 0xFF123456 join one region.
                if (seen || mask_colour(mask[index(n.x, n.y)]) != colour)
                    continue;
                seen = 1;
                region_.push_back(n);
                stack_.push_back(n);
                left = std::min(left, n.x);
                right = std::max(right, n.x);
                top = std::min(top, n.y);
                bottom = std::max(bottom, n.y);
            }
        }
        auto piece = std::make_shared<Piece>(owner_, math::Point2i(left, top),
                                             math::Point2i(right - left + 1, bottom - top + 1));
        const std::uint32_t* picture = picture_.GetBits();
        const int picture_width = picture_.GetWidth();
        std::uint32_t* image = piece->image().GetBits();
        std::uint32_t* shadow = piece->shadow().GetBits();
        const int w = right - left + 1;
        for (const math::Point2i p : region_) {
            // The picture is indexed with its own width because it may be wider than the mask
            // (build rejects only smaller ones). Only its top-left area of the mask's size is
            // read.
            const std::uint32_t pixel = picture[static_cast<std::size_t>(p.y) * picture_width + p.x];
            const std::size_t at = static_cast<std::size_t>(p.y - top) * w + (p.x - left);
            image[at] = pixel;
            // The shadow alpha is the pixel alpha times shadow_alpha/256, capped at 255. For
            // example, alpha 200 with shadow_alpha 128 gives 100, and with 512 it gives 400,
            // capped to 255. The 64-bit product keeps a large setting from wrapping.
            const unsigned alpha =
                std::min(255u, static_cast<unsigned>(((pixel >> 24) * std::uint64_t{shadow_alpha_}) >> 8));
            shadow[at] = alpha << 24;
        }
        // The bits were written directly, so both images are told they changed.
        piece->image().MarkBitsChanged();
        piece->shadow().MarkBitsChanged();
        // A fixed piece is placing and finished: it draws at home at once, and piece_at and grab
        // pass it by.
        if (colour == kOpaqueBlack)
            piece->set_fixed();
        return piece;
    }

private:
    // Row-major index into the mask-sized arrays.
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    Puzzle& owner_;
    Wren::MemoryImage& picture_;
    Wren::MemoryImage& mask_;
    int width_;
    int height_;
    unsigned shadow_alpha_ = 0;
    // One flag per mask pixel, shared by every region of one cut.
    std::vector<char> visited_;
    std::vector<math::Point2i> region_;
    std::vector<math::Point2i> stack_;
    std::vector<std::shared_ptr<Piece>> pieces_;
};

// ---- piece ----

Piece::Piece(Puzzle& owner, math::Point2i home, math::Point2i size)
    : owner_(owner), home_(home), image_(new Wren::MemoryImage()), shadow_(new Wren::MemoryImage())
{
    // Both images start fully cleared, so the shadow's colour channels and every box pixel outside
    // the region read 0.
    for (Wren::MemoryImage* image : {image_.get(), shadow_.get()}) {
        image->Create(size.x, size.y);
        std::fill_n(image->GetBits(), static_cast<std::size_t>(size.x) * size.y, 0u);
    }
}

void Piece::set_fixed()
{
    placing_ = true;
    finished_ = true;
    progress_ = 1.0f;
}

bool Piece::hit_test(math::Point2i q) const
{
    // The unsigned differences reject points left of or above the piece as well as past its size.
    // The test uses position_, the loose position, not the position drawn while sliding.
    const unsigned u = static_cast<unsigned>(q.x - position_.x);
    const unsigned v = static_cast<unsigned>(q.y - position_.y);
    if (u >= static_cast<unsigned>(image_->GetWidth()) || v >= static_cast<unsigned>(image_->GetHeight()))
        return false;
    return (image_->GetBits()[static_cast<std::size_t>(v) * image_->GetWidth() + u] >> 24) >= 10;
}

bool Piece::near_home() const
{
    const math::Point2i p = owner_.image_position();
    // Squared distances are compared in double, so no root is taken. With attach distance 20 and
    // offset (12, 16), 400 >= 400 counts as near.
    const double dx = static_cast<double>(p.x) + home_.x - position_.x;
    const double dy = static_cast<double>(p.y) + home_.y - position_.y;
    const double d = owner_.settings().attach_distance;
    return d * d >= dx * dx + dy * dy;
}

void Piece::grab()
{
    if (placing_)
        return;
    caught_ = true;
    // Keeps the grabbed point under the pointer while dragging.
    grab_offset_ = position_ - owner_.mouse_position();
    wren::play_sound(kSounds + "element_catch", false);
}

void Piece::release()
{
    // Each release reaches every piece, and only a caught piece that is not placing acts on it.
    if (!caught_ || placing_)
        return;
    caught_ = false;
    if (near_home()) {
        placing_ = true;
        progress_ = 0.0f;
        // The slide restarts at progress 0 with initial_speed; update then adds acceleration each
        // frame.
        speed_ = owner_.settings().initial_speed;
        if (owner_.settings().on_event)
            owner_.settings().on_event();
    }
    // Chosen after the test: placing_ is true here only when the piece has just started sliding
    // in.
    wren::play_sound(kSounds + (placing_ ? "element_release_correct" : "element_release_wrong"), false);
}

void Piece::update(float seconds, const Piece* under_pointer)
{
    if (caught_)
        position_ = owner_.mouse_position() + grab_offset_;
    if (placing_ && !finished_) {
        // Speed grows linearly and progress integrates it; progress is clamped to 1 when it is
        // reached. With initial speed 2, acceleration 0 and 0.25 s frames, progress goes 0.5, then
        // 1, and the piece is finished.
        speed_ += seconds * owner_.settings().acceleration;
        progress_ += seconds * speed_;
        if (progress_ >= 1.0f) {
            finished_ = true;
            progress_ = 1.0f;
        }
    }
    // The cursor is set after the move, so near_home sees the position of this frame.
    if (caught_)
        owner_.set_cursor_state(near_home() ? wren::MiniGameBase::cursor_attach : wren::MiniGameBase::cursor_dragging);
    else if (!placing_ && under_pointer == this)
        owner_.set_cursor_state(wren::MiniGameBase::cursor_hand);
}

void Piece::draw(Wren::Graphics& graphics)
{
    const math::Point2i shift = owner_.settings().shadow_shift;
    if (placing_) {
        const math::Point2i p = owner_.image_position();
        // While placing, the piece is drawn between position_ and its home, interpolated by
        // progress_. The shadow offset shrinks to 0 at the same rate, so at progress 1 the piece
        // lies exactly on its home with the shadow under it. At progress 0.5 it is drawn halfway,
        // with half the shift.
        const float x = progress_ * static_cast<float>(p.x + home_.x - position_.x) + static_cast<float>(position_.x);
        const float y = progress_ * static_cast<float>(p.y + home_.y - position_.y) + static_cast<float>(position_.y);
        graphics.DrawImageAtFloat(shadow_.get(), x + (1.0f - progress_) * static_cast<float>(shift.x),
                                  y + (1.0f - progress_) * static_cast<float>(shift.y));
        graphics.DrawImageAtFloat(image_.get(), x, y);
    } else {
        graphics.DrawImage(shadow_.get(), position_.x + shift.x, position_.y + shift.y);
        graphics.DrawImage(image_.get(), position_.x, position_.y);
    }
}

// ---- game ----

Puzzle::Puzzle() = default;
Puzzle::~Puzzle() = default;

void Puzzle::reset()
{
    settings_.reset();
    background_.reset();
    pieces_.clear();
}

void Puzzle::create(std::shared_ptr<wren::MiniGameSettingsBase> settings)
{
    // The old game is dropped first, so a failing create leaves no pieces of an earlier one.
    reset();
    settings_ = std::dynamic_pointer_cast<PuzzleSettings>(settings);
    if (!settings_)
        wren::report_bad_mini_game_data("puzzle", "", "the settings are not puzzle settings");
    build();
}

void Puzzle::build()
{
    const PuzzleSettings& s = *settings_;
    auto load = [&s](const std::string& path, const char* what) {
        auto image = wren::load_mini_game_image(path);
        if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
            wren::report_bad_mini_game_data("puzzle", s.id,
                                            std::string("the ") + what + " \"" + path + "\" does not load");
        return image;
    };
    background_ = load(s.background_path, "background");
    const auto picture = load(s.image_path, "picture");
    const auto mask = load(s.mask_path, "mask");
    // The cutter reads the picture at mask coordinates, so a smaller picture is refused here.
    if (picture->GetWidth() < mask->GetWidth() || picture->GetHeight() < mask->GetHeight())
        wren::report_bad_mini_game_data("puzzle", s.id,
                                        "the picture \"" + s.image_path + "\" is smaller than its mask");

    // The four strips around the picture, inside the frame the screen draws over the area's edges:
    // a piece started under the frame would be cut by it, and taken only by its visible part.
    const float bx = static_cast<float>(s.screen_border.x), by = static_cast<float>(s.screen_border.y);
    const float sx = static_cast<float>(s.screen_size.x) - bx, sy = static_cast<float>(s.screen_size.y) - by;
    const float px = static_cast<float>(s.image_position.x), py = static_cast<float>(s.image_position.y);
    const float w = static_cast<float>(background_->GetWidth()), h = static_cast<float>(background_->GetHeight());
    // The boxes lie above, below, left of and right of the background's rectangle, with min/max
    // clamping each one to the inner area. Example: screen 800×600, border 20×20, picture at (100,
    // 50) and a 600×500 background give sx, sy = 780, 580. The strips are then top
    // (20,20)-(780,50), bottom (20,550)-(780,580), left (20,50)-(100,550) and right
    // (700,50)-(780,550).
    ZoneCompound strips;
    strips.add(ZonePtr(new ZoneBox(bx, by, sx, std::max(by, py))));
    strips.add(ZonePtr(new ZoneBox(bx, std::min(sy, py + h), sx, sy)));
    strips.add(ZonePtr(new ZoneBox(bx, py, std::max(bx, px), py + h)));
    strips.add(ZonePtr(new ZoneBox(std::min(sx, px + w), py, sx, py + h)));

    PieceCutter cutter(*this, *picture, *mask);
    for (auto& piece : cutter.cut(s.shadow_alpha)) {
        ZonePtr zone = strips.random_zone();
        // Rounding can leave the draw past the last strip.
        if (!zone)
            zone = strips.children().back();
        // The cast holds because each child added above is a ZoneBox.
        const auto& box = static_cast<const ZoneBox&>(*zone);
        const float pw = static_cast<float>(piece->image().GetWidth());
        const float ph = static_cast<float>(piece->image().GetHeight());
        // The box is shrunk by the piece's size, so the top-left corner it draws lets the whole
        // piece fit in the strip. A strip smaller than the piece collapses to its left or top
        // edge. For example, the left strip above (x 20..100) with a 100-wide piece fixes x at 20,
        // and the piece overhangs to 120.
        const ZoneBox fit(box.left, box.top, std::max(box.left, box.right - pw), std::max(box.top, box.bottom - ph));
        const math::Vector2f at = fit.random_point();
        piece->set_position({wren::truncate_to_int(at.x), wren::truncate_to_int(at.y)});
        pieces_.push_back(std::move(piece));
    }
}

math::Point2i Puzzle::mouse_position() const
{
    // Without settings or a pointer callback, the pointer reads as a default point.
    return settings_ && settings_->mouse_position ? settings_->mouse_position() : math::Point2i();
}

Piece* Puzzle::piece_at(math::Point2i p) const
{
    // Searches from the back because loose pieces are drawn in vector order, with later ones on
    // top, so the first hit is the visible one.
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
        if (!(*it)->is_placing() && (*it)->hit_test(p))
            return it->get();
    return nullptr;
}

void Puzzle::on_left_press()
{
    if (Piece* piece = piece_at(mouse_position()))
        piece->grab();
}

void Puzzle::on_left_release()
{
    for (auto& piece : pieces_)
        piece->release();
}

bool Puzzle::is_finished()
{
    return std::all_of(pieces_.begin(), pieces_.end(), [](const auto& p) { return p->is_finished(); });
}

void Puzzle::on_update(float seconds)
{
    ProfileScope scope("Puzzle::on_update()");
    // The piece under the pointer is found once, before any piece moves, and every piece compares
    // itself with it.
    const Piece* under = piece_at(mouse_position());
    for (auto& piece : pieces_)
        piece->update(seconds, under);
}

bool Puzzle::moving() const
{
    return std::any_of(pieces_.begin(), pieces_.end(), [](const auto& piece) {
        return piece->is_caught() || (piece->is_placing() && !piece->is_finished());
    });
}

void Puzzle::draw(Wren::Graphics& graphics)
{
    // Background first, then placing and settled pieces, then loose ones, so loose pieces lie
    // above settled ones.
    if (background_)
        graphics.DrawImage(background_.get(), settings_->image_position.x, settings_->image_position.y);
    for (auto& piece : pieces_)
        if (piece->is_placing())
            piece->draw(graphics);
    for (auto& piece : pieces_)
        if (!piece->is_placing())
            piece->draw(graphics);
}

} // namespace ravel::puzzle
