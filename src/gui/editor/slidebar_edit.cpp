/*
 * Couples a slider with an edit box. Moving the slider rewrites the box, and editing the box
 * repositions the slider; both then run the single change callback. Set_value updates both halves
 * without running it.
 */
#include "gui/editor/slidebar_edit.h"

#include <sstream>

#include "gui/screens/user_edit_box.h"

namespace ravel::gloam::gui {

SlidebarEdit::SlidebarEdit(Wren::WidgetContainer* parent, const std::string& skin_path)
    : Slidebar(parent, skin_path + "/slidebar"), edit_(std::make_unique<UserEditBox>(parent, skin_path + "/edit"))
{
    set_value(0.0f);
    connect_value_changed([this](int) { on_slider_moved(); });
    edit_->connect_user_edit([this] { on_box_edited(); });
}

SlidebarEdit::~SlidebarEdit()
{
    on_change_ = nullptr;
    edit_.reset();
}

std::wstring SlidebarEdit::format(float v)
{
    std::wostringstream out;
    out << v;
    return out.str();
}

void SlidebarEdit::set_range(float min, float max)
{
    min_ = min;
    max_ = max;
}

void SlidebarEdit::place_slider(float v)
{
    const double span = static_cast<double>(max_) - min_;
    // Slider position from the value: range 2..6 and v 5 give 0.75, and an empty range puts the
    // slider in the middle. The span is computed in double so it cannot overflow float.
    SetValue(max_ == min_ ? 0.5 : (static_cast<double>(v) - min_) / span);
}

void SlidebarEdit::set_value(float v)
{
    edit_->set_text_quietly(format(v));
    place_slider(v);
}

// This is the inverse of place_slider: range 2..6 at position 0.75 reads back 5.
float SlidebarEdit::value() const { return static_cast<float>(min_ + (static_cast<double>(max_) - min_) * mValue); }

void SlidebarEdit::set_on_change(std::function<void()> callback) { on_change_ = std::move(callback); }

void SlidebarEdit::set_visible(bool visible)
{
    SetShown(visible);
    edit_->SetShown(visible);
}

void SlidebarEdit::on_slider_moved()
{
    edit_->set_text_quietly(format(value()));
    if (on_change_)
        on_change_();
}

void SlidebarEdit::on_box_edited()
{
    std::wistringstream in(edit_->text());
    float typed = 0.0f;
    // Text that does not parse leaves the slider untouched, yet the callback below still runs.
    if (in >> typed)
        place_slider(typed);
    if (on_change_)
        on_change_();
}

} // namespace ravel::gloam::gui
