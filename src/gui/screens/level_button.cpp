/*
 * Implements a level button whose look fades in and out. set_active switches the look on or off,
 * update_active_fade moves alpha towards 255 or 0 by the elapsed time, and draw_look paints the
 * picture for the cursor state at that alpha. The selection and activation handlers read the same
 * Look, so sound, hover and redraw react only once the look is on or fully shown. Both pictures
 * are looked up once in the constructor and kept for the button's life.
 */
#include "gui/screens/level_button.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/config_value.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<bool> level_button_draw_control_rect("debug/@draw_control_rect", false);

const std::string pictures_folder = "data/Gui/Buttons/Levels/";

// With no skin present this returns an empty pointer, so the picture simply stays unset and
// draw_look later treats it as missing.
ravel::wren::SkinImagePtr picture(const std::string& path)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    return skin != nullptr ? skin->image_by_path(path, true) : ravel::wren::SkinImagePtr();
}

} // namespace

// Kept behind a pointer so the header needs no skin types. alpha runs from 0 (invisible) to 255
// (opaque) and starts at 0, so a freshly made button draws nothing.
struct LevelButton::Look {
    std::string id;
    ravel::wren::SkinImagePtr normal;
    ravel::wren::SkinImagePtr active_picture;
    bool active = false;
    float alpha = 0.0f;
};

LevelButton::LevelButton(ravel::wren::Control* parent, const std::string& skin_path, const std::string& id)
    : BasicButton(parent, skin_path), look_(std::make_unique<Look>())
{
    look_->id = id;
    look_->normal = picture(pictures_folder + id + "-normal");
    look_->active_picture = picture(pictures_folder + id + "-normal-active");
    // Some shipped names carry one trailing blank.
    if (!look_->active_picture)
        look_->active_picture = picture(pictures_folder + id + "-normal-active ");
    set_sound("data/gui/sound/level_button_%state%.ogg");
}

LevelButton::~LevelButton() = default;

// The exact comparison holds because update_active_fade clamps to exactly 255.0f. For example, 250
// plus a step of 10 is stored as 255.
bool LevelButton::fully_shown() const { return look_->active && look_->alpha == 255.0f; }

void LevelButton::on_selected()
{
    if (fully_shown())
        BasicButton::on_selected();
}

void LevelButton::on_deselected()
{
    if (look_->active)
        BasicButton::on_deselected();
}

void LevelButton::on_activated()
{
    if (!fully_shown())
        return;
    BasicButton::on_activated();
    mark_dirty();
}

void LevelButton::on_deactivated()
{
    if (!look_->active)
        return;
    BasicButton::on_deactivated();
    mark_dirty();
}

void LevelButton::set_active(bool active)
{
    if (active == look_->active)
        return;
    look_->active = active;
    mark_dirty();
}

// With seconds 0.1 the step is 25.5, so a fade from 0 reaches 255 after ten calls. Only the look
// flag decides the direction; the cursor state does not.
void LevelButton::update_active_fade(float seconds)
{
    const float d = seconds * 255.0f;
    if (look_->active) {
        look_->alpha = look_->alpha + d;
        if (look_->alpha > 255.0f)
            look_->alpha = 255.0f;
    } else {
        look_->alpha = look_->alpha - d;
        if (look_->alpha < 0.0f)
            look_->alpha = 0.0f;
    }
}

void LevelButton::draw_look(Wren::Graphics& graphics)
{
    const Point at = position();
    const Wren::Color saved_color = graphics.GetColor();
    const bool saved_colorize = graphics.GetColorizeImages();
    if (level_button_draw_control_rect.value()) {
        graphics.SetColor(Wren::Color(255, 255, 255));
        graphics.DrawRect(at.x, at.y, dimensions().width, dimensions().height);
    }
    // is_active() is the cursor-over state, not the look flag, so the hovered picture is chosen
    // while the cursor is on the button.
    Wren::MemoryImage* image = (is_active() ? look_->active_picture : look_->normal).get();
    if (look_->alpha != 0.0f && image != nullptr) {
        // The control takes the first cel's size, so its dimensions match the drawn picture
        // whenever one is drawn.
        set_dimensions({image->GetCelWidth(), image->GetCelHeight()});
        graphics.SetColor(Wren::Color(255, 255, 255, static_cast<int>(look_->alpha)));
        graphics.SetColorizeImages(true);
        // The graphics clips to its clip rectangle.
        graphics.DrawImagePart(image, at.x, at.y, image->GetCelRect(0));
    } else if (look_->active) {
        // Reached when alpha is still 0 or the current state's picture is missing while the look
        // is on. In that case a fixed 50 x 50 box stands in.
        set_dimensions({50, 50});
        graphics.SetColor(is_active() ? Wren::Color(255, 0, 0) : Wren::Color(0, 255, 0));
        graphics.DrawRect(at.x, at.y, 50, 50);
    }
    // Restores the colour and colorize flag read on entry, so drawing done afterwards with the
    // same graphics is unaffected.
    graphics.SetColor(saved_color);
    graphics.SetColorizeImages(saved_colorize);
}

const std::string& LevelButton::id() const { return look_->id; }

bool LevelButton::look_active() const { return look_->active; }

float LevelButton::alpha() const { return look_->alpha; }

const Wren::MemoryImage* LevelButton::normal_picture() const { return look_->normal.get(); }

const Wren::MemoryImage* LevelButton::active_picture() const { return look_->active_picture.get(); }

} // namespace ravel::gloam::gui
