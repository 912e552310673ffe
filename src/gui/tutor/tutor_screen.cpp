/*
 * Builds the lesson screen, a transparent modal screen. The constructor fills a screen-sized image
 * with half-transparent black. add_tooltip makes each tooltip a child of the screen's control and
 * cuts that tooltip's region image out of the darkening with cut_darkening. Each on_calculate
 * step, once none of the kept tooltips is enabled, the screen pops itself and tells the tutor the
 * lesson closed. detach_tutor clears the tutor pointer, so a screen that outlives the tutor still
 * closes without calling it.
 */
#include "gui/tutor/tutor_screen.h"

#include <cstdint>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/screen_system.h"
#include "gui/tutor/tutor.h"
#include "gui/tutor/tutor_tooltip.h"
#include "wren/skin_settings.h"

namespace ravel::gloam::gui {

// The tooltips are kept alive here by shared_ptr, while the control holds them only as raw child
// pointers.
struct EmptyScreen::Impl_ {
    Tutor* tutor = nullptr;
    std::vector<std::shared_ptr<TutorTooltip>> tooltips;
    Wren::MemoryImage darkening;
    bool closed = false;
};

EmptyScreen::EmptyScreen(ScreenSystem* system, Tutor* tutor)
    : BasicModalScreen(system, "menu/empty_screen"), impl_(std::make_unique<Impl_>())
{
    impl_->tutor = tutor;
    set_shade_alpha(0.0f);
    ravel::math::Dimensions2i size = dimensions();
    // A skin root without a size would give a zero-sized darkening, so the screen settings' size
    // is used for both the control and the image.
    if (size.width <= 0 || size.height <= 0) {
        const ravel::wren::ScreenSize screen = ravel::wren::screen_size();
        size = {screen.width, screen.height};
        control().set_dimensions(size);
    }
    Wren::MemoryImage& image = impl_->darkening;
    image.Create(size.width, size.height);
    std::uint32_t* bits = image.GetBits();
    // Widening to size_t before multiplying keeps the pixel count from overflowing int. For
    // example, 800 x 600 gives 480000 pixels.
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = 0x80000000u; // black at alpha 128
    image.MarkBitsChanged();
}

EmptyScreen::~EmptyScreen()
{
    // Only tooltips still parented to this control are taken off; a tooltip closed by OK has
    // already removed itself.
    for (const auto& tooltip : impl_->tooltips)
        if (tooltip->parent() == &control())
            tooltip->remove_from_parent();
}

void EmptyScreen::add_tooltip(const std::shared_ptr<TutorTooltip>& tooltip)
{
    control().add_control(tooltip.get());
    impl_->tooltips.push_back(tooltip);
    const TutorTooltip::Region& region = tooltip->region();
    if (region.image)
        cut_darkening(impl_->darkening, *region.image, region.position);
}

const std::vector<std::shared_ptr<TutorTooltip>>& EmptyScreen::tooltips() const { return impl_->tooltips; }
Wren::MemoryImage& EmptyScreen::darkening() const { return impl_->darkening; }
Tutor* EmptyScreen::tutor() const { return impl_->tutor; }
bool EmptyScreen::closed() const { return impl_->closed; }

void EmptyScreen::detach_tutor()
{
    impl_->tutor = nullptr;
    for (const auto& tooltip : impl_->tooltips)
        tooltip->detach_game();
}

void EmptyScreen::on_calculate()
{
    BasicModalScreen::on_calculate();
    if (impl_->closed)
        return;
    // Closing a tooltip disables it, so the step after the last close gets past this loop.
    for (const auto& tooltip : impl_->tooltips)
        if (tooltip->is_enabled())
            return;
    // Only the top screen pops itself: the pop takes whatever screen is on top.
    if (!is_top())
        return;
    // Set before popping, so later steps return at once and on_lesson_closed runs only once.
    impl_->closed = true;
    screen_system()->pop_screen();
    if (impl_->tutor != nullptr)
        impl_->tutor->on_lesson_closed();
}

void EmptyScreen::on_screen_control_draw(Wren::Graphics& graphics) { graphics.DrawImage(&impl_->darkening, 0, 0); }

// The darkening keeps D scaled by the region's transparency. Worked: A = 255 gives 0, a full cut.
// A = 0 and D = 128 gives 65535 / 510 = 128, unchanged. A = 128 and D = 128 gives 32767 / 510 =
// 64.
void cut_darkening(Wren::MemoryImage& darkening, Wren::MemoryImage& image, const ravel::math::Point2i& position)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width <= 0 || height <= 0)
        return;
    // The region as it draws: its own pixels over a clear image of its size.
    Wren::MemoryImage drawn;
    drawn.Create(width, height);
    drawn.Clear();
    {
        Wren::Graphics graphics(&drawn);
        graphics.DrawImage(&image, 0, 0);
    }
    const std::uint32_t* source = drawn.GetBits();
    std::uint32_t* target = darkening.GetBits();
    const int target_width = darkening.GetWidth();
    const int target_height = darkening.GetHeight();
    for (int i = 0; i < height; ++i) {
        const int y = position.y + i;
        if (y < 0 || y >= target_height)
            continue;
        for (int j = 0; j < width; ++j) {
            const int x = position.x + j;
            if (x < 0 || x >= target_width)
                continue;
            const std::uint32_t a = source[static_cast<std::size_t>(i) * width + j] >> 24;
            std::uint32_t& pixel = target[static_cast<std::size_t>(y) * target_width + x];
            const std::uint32_t d = pixel >> 24;
            // floor((255 - A) x D / 255 + 0.5) in integers.
            const std::uint32_t alpha = ((255u - a) * d * 2u + 255u) / 510u;
            pixel = (pixel & 0x00FFFFFFu) | (alpha << 24);
        }
    }
    darkening.MarkBitsChanged();
}

} // namespace ravel::gloam::gui
