// One comic page made of fragments, each a picture with a text. A fragment is first shown alone in
// the middle of the darkened page while its text is typed out; the next button moves it (shrinking
// or growing) into its own rectangle of the page, and the next fragment follows. Once the last one
// is in place the whole page shows; the next click closes the screen and calls the end function.
//
// Contract:
// - Fragments i = 0, 1, ...: the picture images_folder + "/image" + i (read without the skin's
//   image cache; the first missing one ends the page), the rectangle of the common skin node
//   fragments_path + "/fragment" + i (position and dimensions), and the text of
//   fragments_path + "/@text" + i.
// - States: 0 presenting (the picture fades in by 2 a step, held at 255; the text types one
//   character a step of the common skin's "menu/comics/text" "char_appear_speed" seconds), 1 moving
//   (progress = progress x 1.075 + dt x 0.5375 until it reaches 1), 2 the page complete. The next
//   button: 0 -> 1; 1 -> the next fragment at once, or 2 after the last; 2 -> closed.
// - Closing pops the screen, then calls the end function: once, however often it is asked. A page
//   without fragments, or "debug/@skip_comics", closes when the screen is pushed.
// - Escape and Enter do nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class ImageTextPushButton;
class StaticText;
} // namespace ravel::wren

namespace ravel::gloam::gui {

class ComicsScreen : public BasicScreen {
public:
    enum State { presenting = 0, moving = 1, complete = 2 };

    ComicsScreen(ScreenSystem* system, const std::string& images_folder, const std::string& fragments_path,
                 std::function<void()> on_end);
    ~ComicsScreen() override;

    void show_fragment(unsigned index);
    void next();

    std::size_t fragment_count() const;
    unsigned current() const;
    int state() const;
    int alpha() const;
    float progress() const;
    // The fragment's rectangle on the page: left, top, right, bottom.
    ravel::math::Rect fragment_rect(unsigned index) const;
    ravel::wren::ImageTextPushButton& next_button() const;
    ravel::wren::StaticText& text() const;

protected:
    void on_calculate() override;
    // True while a fragment fades in or moves and while its text is typed.
    bool step_changed_picture() const override;
    void on_pushed() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    void close();

    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
