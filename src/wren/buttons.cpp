/*
 * Implements the skinned buttons. BasicButton turns cursor position, press and release events into
 * its active and selected flags and a click. Each subclass overrides the four state hooks: it
 * calls the base hook, which plays the state sound and tells the hover handler, and then picks the
 * look to draw. The push buttons share show_look_after to choose among the normal, active and
 * selected looks, while the check button computes an index over eight images from its checked flag
 * and the base flags. Images, fonts, colours, sizes and sound paths are looked up in the skin at
 * construction, and a missing skin leaves them null or empty.
 */
#include "wren/buttons.h"

#include "base/log.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/skin.h"
#include "wren/sound_by_path.h"

namespace ravel::wren {

namespace {

// Null when no skin is loaded, so every image slot then stays null and draws nothing.
Wren::MemoryImage* find_image(const std::string& id)
{
    Skin* s = skin();
    return s != nullptr ? s->find_image(id) : nullptr;
}

// Replaces every "%state%" left to right; the search goes on after the inserted word.
std::string expand_state(std::string pattern, const std::string& state)
{
    static const std::string placeholder = "%state%";
    // Resuming after the inserted word keeps a state that itself contains the placeholder from
    // being expanded again. For the pattern "click_%state%.wav" and the state "selected", the
    // result is "click_selected.wav".
    for (std::size_t at = pattern.find(placeholder); at != std::string::npos;
         at = pattern.find(placeholder, at + state.size()))
        pattern.replace(at, placeholder.size(), state);
    return pattern;
}

const CursorEvent* cursor_event(const events::Event& event) { return dynamic_cast<const CursorEvent*>(&event); }

} // namespace

// ---- BasicButton ----

struct BasicButton::Impl_ {
    std::function<void()> click_handler;
    std::function<void(bool)> hover_handler;
    bool selected = false;
    bool active = false;
    std::string sound;
};

BasicButton::BasicButton(Control* parent, const std::string& name)
    : Control(parent, name), m_(std::make_unique<Impl_>())
{
    // The mask is a new image built from the skin image's bits and size and handed to
    // set_input_mask. Without that skin image no mask is set.
    if (Wren::MemoryImage* found = find_image(name + "/input_mask")) {
        auto mask = std::make_unique<Wren::MemoryImage>();
        mask->SetBits(found->GetBits(), found->GetWidth(), found->GetHeight());
        set_input_mask(std::move(mask));
    }
    // The sound pattern is read only when the skin node has a path attribute. Otherwise it stays
    // empty and play_state_sound does nothing until set_sound gives one.
    if (Skin* s = skin(); s != nullptr && s->attribute_exist(name + "/sound", "path"))
        m_->sound = s->path(name + "/sound");
    set_hand_cursor(true);
}

BasicButton::~BasicButton() = default;

// No tooltip while the pointer is off the button.
std::shared_ptr<Control> BasicButton::tooltip() { return m_->active ? Control::tooltip() : nullptr; }

// Every cursor event is accepted so that process_event sees position, press and release events
// alike; it alone decides what is taken.
EventResult BasicButton::accepts_event(events::Event& event) { return EventResult(cursor_event(event) != nullptr); }

EventResult BasicButton::process_event(events::Event& event)
{
    const CursorEvent* cursor = cursor_event(event);
    if (cursor == nullptr)
        return EventResult();
    // free is true when the event names no receiver; only free moves and presses may activate or
    // select the button.
    const bool free = event.receiver() == nullptr;
    if (dynamic_cast<const PositionEvent*>(&event) != nullptr) {
        if (free && hit_test(cursor->cursor_position())) {
            if (!m_->active) {
                m_->active = true;
                on_activated();
            }
            return EventResult(true);
        }
        // A miss or a non-free move deactivates only a button that was active, so the deactivated
        // hook fires once each time the pointer leaves.
        if (m_->active) {
            m_->active = false;
            on_deactivated();
        }
        return EventResult();
    }
    if (dynamic_cast<const SelectPressEvent*>(&event) != nullptr) {
        if (!free || !hit_test(cursor->cursor_position()))
            return EventResult();
        // Flipped, not set: a second free press on a button that is still selected deselects it.
        m_->selected = !m_->selected;
        if (m_->selected)
            on_selected();
        else
            on_deselected();
        return EventResult(true);
    }
    if (dynamic_cast<const SelectReleaseEvent*>(&event) != nullptr) {
        if (!m_->selected)
            return EventResult();
        // The state is idle before anything hears of the release, so a handler that destroys or
        // reuses the button finds it settled.
        m_->selected = false;
        on_deselected();
        // Released off the button: it is deselected but gets no click, and the release is still
        // taken.
        if (!hit_test(cursor->cursor_position()))
            return EventResult(true);
        // A handler may destroy the button (a screen closing): nothing of it is touched after
        // that, and the handler runs from a copy of its own.
        const ravel::VitalityHandle<Control> alive(this);
        // The subclass hook runs first (the check button toggles here), then the click handler,
        // and the handler runs only if the button survived the hook.
        on_clicked();
        if (!alive.alive())
            return EventResult(true);
        if (const std::function<void()> handler = m_->click_handler)
            handler();
        return EventResult(true);
    }
    return EventResult();
}

void BasicButton::play_state_sound(const char* state)
{
    if (!m_->sound.empty())
        play_sound(expand_state(m_->sound, state), false);
}

void BasicButton::on_selected() { play_state_sound("selected"); }

void BasicButton::on_deselected() { play_state_sound("deselected"); }

void BasicButton::on_activated()
{
    play_state_sound("activated");
    if (m_->hover_handler)
        m_->hover_handler(true);
}

void BasicButton::on_deactivated()
{
    play_state_sound("deactivated");
    if (m_->hover_handler)
        m_->hover_handler(false);
}

void BasicButton::set_click_handler(std::function<void()> handler) { m_->click_handler = std::move(handler); }

void BasicButton::set_hover_handler(std::function<void(bool)> handler) { m_->hover_handler = std::move(handler); }

void BasicButton::set_sound(const std::string& pattern) { m_->sound = pattern; }

const std::string& BasicButton::sound() const { return m_->sound; }

bool BasicButton::is_active() const { return m_->active; }

bool BasicButton::is_selected() const { return m_->selected; }

// Delegates to contains, so the test covers whatever area the control counts as its own.
bool BasicButton::hit_test(const Point& point) const { return contains(point); }

// ---- The push buttons' looks ----

namespace {

enum class StateChange { selected, deselected, activated, deactivated };

// The look a push button shows after a change of its state (0 normal, 1 active, 2 selected): a
// press shows the selected look, the pointer's leaving the normal one even while pressed.
void show_look_after(StateChange change, BasicButton& button, int& look)
{
    // The flags are read after process_event has updated them. A release while the pointer is
    // still over the button therefore returns to the active look 1, and a pointer coming back over
    // a button still pressed shows 2 again. Every change marks the button dirty, even when the
    // look stays the same.
    switch (change) {
    case StateChange::selected: look = 2; break;
    case StateChange::deselected: look = button.is_active() ? 1 : 0; break;
    case StateChange::activated: look = button.is_selected() ? 2 : 1; break;
    case StateChange::deactivated: look = 0; break;
    }
    button.mark_dirty();
}

} // namespace

// ---- ImagePushButton ----

struct ImagePushButton::Impl_ {
    std::array<Wren::MemoryImage*, 4> images{}; // normal, active, selected, disabled
    // Index into images for the enabled look; draw swaps in the disabled image itself.
    int current = 0;
};

ImagePushButton::ImagePushButton(Control* parent, const std::string& name)
    : BasicButton(parent, name), m_(std::make_unique<Impl_>())
{
    // An unnamed button looks nothing up: all four images stay null and it draws nothing.
    if (name.empty())
        return;
    const char* states[] = {"/normal", "/active", "/selected", "/disabled"};
    for (std::size_t i = 0; i < m_->images.size(); ++i)
        m_->images[i] = find_image(name + states[i]);
}

ImagePushButton::~ImagePushButton() = default;

Wren::MemoryImage* ImagePushButton::current_image() const { return m_->images[static_cast<std::size_t>(m_->current)]; }

void ImagePushButton::draw(Wren::Graphics& graphics)
{
    Wren::MemoryImage* image = current_image();
    // A disabled button shows image 3 only when the skin has one; otherwise the current state's
    // image is still drawn.
    if (!is_enabled() && m_->images[3] != nullptr)
        image = m_->images[3];
    if (image != nullptr)
        graphics.DrawImageScaled(image, 0, 0, dimensions().width, dimensions().height);
}

void ImagePushButton::on_selected()
{
    BasicButton::on_selected();
    show_look_after(StateChange::selected, *this, m_->current);
}

void ImagePushButton::on_deselected()
{
    BasicButton::on_deselected();
    show_look_after(StateChange::deselected, *this, m_->current);
}

void ImagePushButton::on_activated()
{
    BasicButton::on_activated();
    show_look_after(StateChange::activated, *this, m_->current);
}

void ImagePushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    show_look_after(StateChange::deactivated, *this, m_->current);
}

// ---- ImageTextPushButton ----

namespace {

struct Look {
    Wren::MemoryImage* image = nullptr;
    Wren::Font* font = nullptr;
    Wren::Color color = Wren::Color::White;
};

} // namespace

struct ImageTextPushButton::Impl_ {
    std::array<Look, 4> looks; // normal, active, selected, disabled
    int current = 0;
    std::wstring caption;
    bool auto_size = false;
    Point centre;
    // The missing caption font is told once: the button is drawn every frame.
    bool missing_font_told = false;
};

ImageTextPushButton::ImageTextPushButton(Control* parent, const std::string& name)
    : BasicButton(parent, name), m_(std::make_unique<Impl_>())
{
    static const char* const states[] = {"normal", "active", "selected", "disabled"};
    if (Skin* s = skin()) {
        // With a type attribute, the looks, size and sound come from the shared node
        // "menu/buttons/<type>"; without one, they come from the button's own node. The caption's
        // text_path is always read from the button's own node.
        const std::string type =
            s->attribute_exist(name, "type") ? "menu/buttons/" + s->string_value(name, "type") : name;
        set_dimensions(s->dimensions(type));
        if (s->attribute_exist(type, "sound_path"))
            set_sound(s->string_value(type, "sound_path"));
        // The common font fills every look; a per-state "<state>/font" replaces it for that look
        // only.
        Wren::Font* common_font = s->find_font(type + "/font");
        for (std::size_t i = 0; i < m_->looks.size(); ++i) {
            Look& look = m_->looks[i];
            const std::string state = type + "/" + states[i];
            look.image = s->find_image(state);
            look.color = s->color(state);
            look.font = common_font;
            if (Wren::Font* own = s->find_font(state + "/font"))
                look.font = own;
        }
        const std::string text_path = s->string_value(name, "text_path");
        if (!text_path.empty())
            m_->caption = s->text("menu/buttons/" + text_path);
    }
    // Runs even without a skin, so with no skin all four looks are reported as missing a font.
    for (std::size_t i = 0; i < m_->looks.size(); ++i)
        if (m_->looks[i].font == nullptr)
            log_error.entry() << "No " << states[i] << ".font for " << name << '\n';
    // A zero size from the skin switches on auto-sizing. The size becomes the normal look's size,
    // and the centre is fixed at the middle of that box: position (10, 20) with a 40x16 image
    // gives centre (30, 28).
    m_->auto_size = dimensions() == Size(0, 0);
    if (m_->auto_size) {
        const Size size = look_size();
        m_->centre = Point(position().x + size.width / 2, position().y + size.height / 2);
        set_dimensions(size);
    }
}

ImageTextPushButton::~ImageTextPushButton() = default;

void ImageTextPushButton::set_text(const std::wstring& text)
{
    m_->caption = text;
    // Marked dirty so that an auto-sized button is resized around its centre on the next draw.
    mark_dirty();
}

const std::wstring& ImageTextPushButton::text() const { return m_->caption; }

Wren::MemoryImage* ImageTextPushButton::state_image(int state) const
{
    if (state < 0 || state >= static_cast<int>(m_->looks.size()))
        return nullptr;
    return m_->looks[static_cast<std::size_t>(state)].image;
}

ImageTextPushButton::Size ImageTextPushButton::look_size() const
{
    // Measures the current look, not the disabled one, even while the button is disabled.
    const Look& look = m_->looks[static_cast<std::size_t>(m_->current)];
    if (look.image != nullptr)
        return {look.image->GetWidth(), look.image->GetHeight()};
    if (!m_->caption.empty() && look.font != nullptr)
        return {look.font->GetStringWidth(m_->caption), look.font->GetHeight()};
    return {0, 0};
}

int ImageTextPushButton::current_look() const { return m_->current; }

bool ImageTextPushButton::auto_sized() const { return m_->auto_size; }

ImageTextPushButton::Point ImageTextPushButton::centre() const { return m_->centre; }

void ImageTextPushButton::adjust_position(Point& point)
{
    // Does nothing before m_ exists or for a button whose size came from the skin. For an
    // auto-sized button, the centre follows the new top-left, using the current look's size.
    if (!m_ || !m_->auto_size)
        return;
    const Size size = look_size();
    m_->centre = Point(point.x + size.width / 2, point.y + size.height / 2);
}

void ImageTextPushButton::draw(Wren::Graphics& graphics)
{
    // Re-fits the size and position to the current look on every draw, so a look of another size
    // keeps the same centre. For example, centre (100, 50) and a 40x20 look put the top-left at
    // (80, 40).
    if (m_->auto_size) {
        const Size size = look_size();
        const Point centre = m_->centre;
        set_dimensions(size);
        set_position(Point(centre.x - size.width / 2, centre.y - size.height / 2));
    }
    // A disabled button draws look 3, though its size above came from the current look.
    const Look& look = m_->looks[static_cast<std::size_t>(is_enabled() ? m_->current : 3)];
    const Size size = dimensions();
    if (look.image != nullptr)
        graphics.DrawImageScaled(look.image, 0, 0, size.width, size.height);
    if (m_->caption.empty())
        return;
    if (look.font == nullptr) {
        // Nothing to measure or draw the caption with: it is left out.
        if (!m_->missing_font_told)
            log_error.entry() << "!m->current->font, base = " << name() << '\n';
        m_->missing_font_told = true;
        return;
    }
    Wren::Font* font = look.font;
    // Centres the caption: x comes from the text width, and y is the baseline, the ascent plus
    // half the spare height. A 100x30 button, a 60-wide text and a font 20 high with ascent 16
    // give x = 20, y = 21.
    const int x = (size.width - font->GetStringWidth(m_->caption)) / 2;
    const int y = font->GetAscent() + (size.height - font->GetHeight()) / 2;
    font->DrawString(&graphics, x, y, m_->caption, look.color, Wren::Rect());
}

void ImageTextPushButton::on_selected()
{
    BasicButton::on_selected();
    show_look_after(StateChange::selected, *this, m_->current);
}

void ImageTextPushButton::on_deselected()
{
    BasicButton::on_deselected();
    show_look_after(StateChange::deselected, *this, m_->current);
}

void ImageTextPushButton::on_activated()
{
    BasicButton::on_activated();
    show_look_after(StateChange::activated, *this, m_->current);
}

void ImageTextPushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    show_look_after(StateChange::deactivated, *this, m_->current);
}

// ---- ImageCheckButton ----

struct ImageCheckButton::Impl_ {
    // normal, active, selected, disabled; then the same checked
    std::array<Wren::MemoryImage*, 8> images{};
    // Index into images: the state 0..3, plus 4 when checked.
    int current = 0;
    bool checked = false;
    std::function<void(bool)> checked_handler;
};

ImageCheckButton::ImageCheckButton(Control* parent, const std::string& name)
    : BasicButton(parent, name), m_(std::make_unique<Impl_>())
{
    static const char* const states[] = {"/normal",           "/active",          "/selected",
                                         "/disabled",         "/checked-normal",  "/checked-active",
                                         "/checked-selected", "/checked-disabled"};
    for (std::size_t i = 0; i < m_->images.size(); ++i)
        m_->images[i] = find_image(name + states[i]);
}

ImageCheckButton::~ImageCheckButton() = default;

void ImageCheckButton::choose_image()
{
    // Disabled overrides selected, which overrides active. A checked, active, unpressed button
    // gets 4 + 1 = 5.
    const int state = !is_enabled() ? 3 : is_selected() ? 2 : is_active() ? 1 : 0;
    m_->current = (m_->checked ? 4 : 0) + state;
    mark_dirty();
}

int ImageCheckButton::current_image_index() const { return m_->current; }

void ImageCheckButton::draw(Wren::Graphics& graphics)
{
    Wren::MemoryImage* image = m_->images[static_cast<std::size_t>(m_->current)];
    if (!is_enabled() && m_->images[3] != nullptr)
        image = m_->images[3];
    if (image != nullptr)
        graphics.DrawImage(image, 0, 0);
}

void ImageCheckButton::on_selected()
{
    BasicButton::on_selected();
    choose_image();
}

void ImageCheckButton::on_deselected()
{
    BasicButton::on_deselected();
    choose_image();
}

void ImageCheckButton::on_activated()
{
    BasicButton::on_activated();
    choose_image();
}

void ImageCheckButton::on_deactivated()
{
    BasicButton::on_deactivated();
    choose_image();
}

// Called by BasicButton before the click handler, so the checked handler has already run by the
// time the click handler sees the new state.
void ImageCheckButton::on_clicked() { set_checked(!m_->checked); }

bool ImageCheckButton::is_checked() const { return m_->checked; }

void ImageCheckButton::set_checked(bool checked)
{
    // An unchanged value returns before choose_image and the handler, so no redraw or notification
    // happens.
    if (checked == m_->checked)
        return;
    m_->checked = checked;
    choose_image();
    // The handler runs from a copy, so a handler that replaces itself through connect_checked does
    // not destroy the function that is running.
    if (const std::function<void(bool)> handler = m_->checked_handler)
        handler(checked);
}

void ImageCheckButton::connect_checked(std::function<void(bool)> handler) { m_->checked_handler = std::move(handler); }

} // namespace ravel::wren
