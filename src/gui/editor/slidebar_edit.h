// The level editor's numeric control: a slider and an edit box beside it that show one value of a
// settable range, with one change callback that hears only the user.
//
// Contract:
// - Built on a widget container and a skin path: the slider from path + "/slidebar", the box from
//   path + "/edit"; range 0 to 1, value 0, no callback.
// - set_range stores the bounds and moves neither half. set_value (v) writes v into the box in the
//   default float formatting (six significant digits, "0", "0.5", "6.28319") and puts the slider
//   at (v - min) / (max - min), or 0.5 when min equals max, clamped to 0..1; no callback runs.
// - value () = min + (max - min) x the slider's position.
// - The user moving the slider writes value () into the box, then runs the callback. The user
//   editing the box reads its text as a float and puts the slider as set_value does, keeps the
//   text as typed, then runs the callback: the callback sees the clamped value while the box may
//   show a number outside the range. Text that does not read as a number leaves the slider where
//   it is; the callback still runs.
// - The callback runs on every edit of the box, not only on confirmed text.
// - Destruction clears the callback first. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "wren/slidebar.h"

namespace ravel::gloam::gui {

class UserEditBox;

class SlidebarEdit : public ravel::wren::Slidebar {
public:
    SlidebarEdit(Wren::WidgetContainer* parent, const std::string& skin_path);
    ~SlidebarEdit() override;

    void set_range(float min, float max);
    void set_value(float v);
    float value() const;
    void set_on_change(std::function<void()> callback);
    void set_visible(bool visible);

    float min() const { return min_; }
    float max() const { return max_; }
    UserEditBox& edit() const { return *edit_; }
    // The slider's position, 0..1.
    double position() const { return mValue; }

    // The text a float is shown with.
    static std::wstring format(float v);

private:
    void place_slider(float v);
    void on_slider_moved();
    void on_box_edited();

    std::unique_ptr<UserEditBox> edit_;
    float min_ = 0.0f;
    float max_ = 1.0f;
    std::function<void()> on_change_;
};

} // namespace ravel::gloam::gui
