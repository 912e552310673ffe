/*
 * Draws the in-level interface and holds its state between frames. Interface owns one Impl_ with
 * its buttons, pictures, clock and two panels, all placed from skin nodes under
 * "menu/game/interface". Each frame Interface::draw paints, in order, the differences frame, the
 * panel background, the fouls ghosts, the overlay, the clock, the tasks list, the tip progress and
 * the separate-window frame, and only then sets which buttons are enabled. TasksListPanel mirrors
 * the game's tasks list as entries that fade and slide into slots. FoulsPanel keeps one Ghost per
 * foul left and gives up its last one through take_ghost.
 */
#include "gui/view/interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/obj_image_cache.h"
#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/renderers/draw_frame.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/view/ghost.h"
#include "gui/renderers/task_picture.h"
#include "gui/view/task_entry_key.h"
#include "logic/game.h"
#include "logic/necessary_objects.h"
#include "logic/objs.h"
#include "logic/shape.h"
#include "logic/tasks_list.h"
#include "logic/tasks_list_differences.h"
#include "logic/tasks_list_groups.h"
#include "logic/tasks_list_images.h"
#include "logic/tasks_list_pairs.h"
#include "wren/animation_spot.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<float> clock_speed_max("game_interface/@clock_speed_max", 5.0f);
ravel::wren::ConfigValueReadOnly<bool> interface_draw_control_rect("debug/@draw_control_rect", false);
ravel::wren::ConfigValueReadOnly<unsigned> contour_width("game/@contour_width", 4u);
// Read as "r; g; b" text by colour_of_text, so an unreadable value gives black contours.
ravel::wren::ConfigValueReadOnly<std::string> task_contour_color("game/@task_contour_color", "0; 0; 0");

// Every skin node and button node in this file is a path under this root.
const std::string interface_root = "menu/game/interface";

// May return null; each skin helper below then answers its default instead of reading the skin.
ravel::wren::Skin* interface_main_skin() { return ravel::wren::skin(); }

ravel::math::Point2i interface_skin_position(const std::string& node)
{
    ravel::wren::Skin* s = interface_main_skin();
    return s ? s->position(node) : ravel::math::Point2i{0, 0};
}

ravel::math::Dimensions2i skin_dimensions(const std::string& node)
{
    ravel::wren::Skin* s = interface_main_skin();
    return s ? s->dimensions(node) : ravel::math::Dimensions2i{0, 0};
}

int skin_int(const std::string& node, const std::string& attribute, int def)
{
    ravel::wren::Skin* s = interface_main_skin();
    return s ? s->int_value(node, attribute, def) : def;
}

float skin_float(const std::string& node, const std::string& attribute, float def)
{
    ravel::wren::Skin* s = interface_main_skin();
    return s ? s->number(node, attribute, true, def) : def;
}

Wren::Font* skin_font(const std::string& node)
{
    ravel::wren::Skin* s = interface_main_skin();
    return s ? s->find_font(node) : nullptr;
}

std::wstring skin_text(const std::string& id)
{
    ravel::wren::Skin* s = interface_main_skin();
    // Without a skin the id itself is shown, each char widened to one wchar_t.
    return s ? s->text(id) : std::wstring(id.begin(), id.end());
}

// A colour written as "r; g; b", alpha 255; black when it does not read.
Wren::Color colour_of_text(const std::string& text)
{
    int r = 0, g = 0, b = 0;
    // The spaces in the format match any whitespace, so both "10;20;30" and "10 ; 20 ; 30" read as
    // (10, 20, 30); fewer than three numbers gives black.
    if (std::sscanf(text.c_str(), "%d ; %d ; %d", &r, &g, &b) != 3)
        return Wren::Color(0, 0, 0);
    return Wren::Color(r, g, b);
}

Wren::Color skin_colour_text(const std::string& node, const std::string& attribute)
{
    ravel::wren::Skin* s = interface_main_skin();
    // With no skin the empty string fails to read, which gives black.
    return colour_of_text(s ? s->string_value(node, attribute) : std::string());
}

// A text laid out in the width with centred lines and no breaking inside words, drawn into a new
// picture of the laid-out size (`extra` pixels wider); empty without a font or text.
core::ImagePtr text_picture(const std::wstring& text, int width, Wren::Font* font, const Wren::Color& colour, int extra)
{
    if (text.empty() || !font || width <= 0)
        return {};
    ravel::wren::TextSpot spot;
    // The height is far larger than any text needs, so the width alone decides where lines break
    // before fit_to_text sizes the spot to the text.
    spot.set_dimensions({width, 100000});
    spot.set_font(font);
    spot.set_color(colour);
    spot.set_center_lines(1);
    spot.set_break_long_words(false);
    spot.set_text(text);
    spot.fit_to_text();
    const auto size = spot.dimensions();
    if (size.width <= 0 || size.height <= 0)
        return {};
    core::ImagePtr image(new Wren::MemoryImage);
    // The picture is `extra` columns wider than the text; entries pass 2, the title 0.
    image->Create(size.width + extra, size.height);
    image->Clear();
    // The spot is drawn at the picture's origin, not at its panel position.
    spot.set_position({0, 0});
    Wren::Graphics g(image.get());
    spot.draw(g);
    return image;
}

} // namespace

// Negative or zero seconds show as zero, and fractions are dropped. For example, 3725.9 s gives
// 3725 → "01:02:05". Hours do not wrap, so 100 hours print as "100:00:00".
std::wstring clock_text_of(float seconds)
{
    const long long s = seconds > 0.0f ? static_cast<long long>(seconds) : 0;
    wchar_t text[64];
    std::swprintf(text, 64, L"%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

namespace {

// One entry of the tasks panel. task -1 is the necessary-action entry. y is the entry's current
// top, alpha runs up to 255, and a speed of 0 means the entry rests in its slot. The image may be
// empty, and the entry then takes no height.
struct TaskItem {
    core::ImagePtr image;
    std::wstring text;
    int task = 0;
    float y = 0.0f;
    float alpha = 0.0f;
    float speed = 0.0f;
};

// The tasks list panel keeps entries in screen order. Each frame it adds entries for newly shown
// tasks, fades done ones out and slides the rest up toward slots stacked from the panel top. When
// everything rests, it asks the list to refill.
class TasksListPanel {
public:
    explicit TasksListPanel(GameDesktop& desktop) : desktop_(desktop)
    {
        const std::string node = interface_root + "/tasks_list";
        // The rect comes first; everything else is read from the same node and its "joining"
        // child, which sets how entries slide.
        reset_rect();
        interval_ = skin_int(node, "elements_interval", 0);
        image_height_ = skin_int(node, "image_height", 0);
        alpha_speed_ = skin_float(node, "disappear_alpha_speed", 255.0f);
        alpha_value_ = skin_float(node, "disappear_alpha_value", 0.0f);
        elements_font_ = skin_font(node + "/elements_font");
        title_font_ = skin_font(node + "/title_font");
        title_colour_ = skin_colour_text(node, "title_color");
        elements_colour_ = skin_colour_text(node, "text_elements_color");
        acceleration_ = skin_float(node + "/joining", "acceleration", 0.0f);
        speed_max_ = skin_float(node + "/joining", "speed_max", 0.0f);
        braking_ = skin_float(node + "/joining", "back_acceleration", 0.0f);
    }

    // Restores the skin rect and so undoes the title's shift of y_ and height_. title_ is kept, so
    // draw_title does not shift them again.
    void reset_rect()
    {
        const std::string node = interface_root + "/tasks_list";
        const auto p = interface_skin_position(node);
        const auto d = skin_dimensions(node);
        x_ = p.x;
        y_ = p.y;
        width_ = d.width;
        height_ = d.height;
    }

    ravel::math::Rect rect() const { return {x_, y_, x_ + width_, y_ + height_}; }
    void clear() { items_.clear(); }
    const std::vector<TaskItem>& items() const { return items_; }

    // Runs once per frame with dt in seconds, adding, fading, erasing, sliding and drawing entries
    // in that order.
    void draw(Wren::Graphics& g, float dt)
    {
        if (interface_draw_control_rect.value()) {
            const Wren::Color previous = g.GetColor();
            g.SetColor(Wren::Color(255, 255, 255));
            g.DrawRect(x_, y_, width_, height_);
            g.SetColor(previous);
        }
        logic::Game& game = desktop_.game();
        const boost::shared_ptr<logic::TasksList> list = game.tasks_list();
        if (!list)
            return;
        // A skin without the panel's room shows no entries and hands nothing back; the shown set is
        // still refilled as its tasks are found.
        if (width_ <= 0 || height_ <= 0) {
            if (list->shown().empty())
                list->request_refill();
            return;
        }
        const logic::NecessaryAction& action = list->necessary_action();
        draw_title(g, *list);

        // True when every entry rests and none is done. An empty panel also counts, so it requests
        // a refill on every frame until tasks appear.
        const bool still = std::all_of(items_.begin(), items_.end(), [&](const TaskItem& item) {
            return item.speed == 0.0f && !is_done(item, *list);
        });
        if (still)
            list->request_refill();
        const std::set<std::int32_t> shown = list->shown_tasks();
        // Adds an entry for each shown task not yet present; add may refuse one that does not fit
        // and hand it back to the list.
        for (const int task : shown) {
            const bool has =
                std::any_of(items_.begin(), items_.end(), [&](const TaskItem& i) { return i.task == task; });
            if (!has)
                add(task, *list);
        }
        const bool has_action_entry =
            std::any_of(items_.begin(), items_.end(), [](const TaskItem& i) { return i.task == -1; });
        // Once no task remains and a necessary action exists, the rect is reset and the single
        // action entry (-1) is added.
        if (list->remaining_count() == 0 && action.present() && !has_action_entry) {
            reset_rect();
            add(-1, *list);
        }

        int i = 0;
        // Slots stack from the panel top, each below the previous entries' heights plus the
        // interval. When an entry is erased, every later slot rises and those entries slide up.
        float slot = static_cast<float>(y_);
        for (auto it = items_.begin(); it != items_.end();) {
            TaskItem& item = *it;
            const bool done = is_done(item, *list);
            if (done) {
                // A done entry fades at alpha_speed_ per second and is erased at or below
                // alpha_value_. For example, with a speed of 255 and a value of 0 it is gone 1 s
                // after reaching 255.
                item.alpha -= dt * alpha_speed_;
                if (item.alpha <= alpha_value_) {
                    it = items_.erase(it);
                    continue;
                }
            } else if (item.alpha < 255.0f) {
                // An entry not yet opaque, such as a new one starting at alpha 0, fades in and is
                // clamped at 255.
                item.alpha = std::min(255.0f, item.alpha + dt * alpha_speed_);
            }
            slide(item, slot, dt);
            draw_item(g, item, done, *list);
            slot += static_cast<float>(item_height(item) + interval_);
            ++i;
            ++it;
        }
    }

private:
    // An entry without a picture takes no height, so only the interval separates it from the next.
    static int image_h(const core::ImagePtr& image) { return image ? image->GetHeight() : 0; }
    static int item_height(const TaskItem& item) { return image_h(item.image); }

    bool is_done(const TaskItem& item, const logic::TasksList& list) const
    {
        // The action entry is done once the necessary action disappears.
        if (item.task == -1)
            return !list.necessary_action().present();
        return list.is_done(item.task);
    }

    void draw_title(Wren::Graphics& g, const logic::TasksList& list)
    {
        // The title is built once, when the list first has a title key. The panel top then moves
        // down by the title's height and the room shrinks by the same amount, so entries start
        // below the title.
        if (!title_ && !list.title_key().empty()) {
            title_ = text_picture(skin_text(list.title_key()), width_, title_font_, title_colour_, 0);
            if (title_) {
                y_ += title_->GetHeight();
                height_ -= title_->GetHeight();
            }
        }
        const bool action_entry =
            std::any_of(items_.begin(), items_.end(), [](const TaskItem& i) { return i.task == -1; });
        // The title is drawn centred just above the entries' top, only while entries or remaining
        // tasks exist and the action entry is absent.
        if (title_ && (!items_.empty() || list.remaining_count() > 0) && !action_entry)
            g.DrawImage(title_.get(), x_ + (width_ - title_->GetWidth()) / 2, y_ - title_->GetHeight());
    }

    // The slide of an entry toward its slot: accelerated up to the maximum speed, braked when the
    // distance left is the braking distance, and set on the slot exactly when the next step would
    // reach or pass it.
    void slide(TaskItem& item, float target, float dt) const
    {
        // A positive diff means the entry sits below its slot. Entries only ever move up, so with
        // non-negative speeds an entry at or above its slot is set on it at once.
        const float diff = item.y - target;
        if (diff == 0.0f)
            return;
        float& v = item.speed;
        const float b = braking_;
        float brake = 0.0f;
        float t = 0.0f;
        if (b > 0.0f) {
            // t is the time to stop from speed v at deceleration b, and brake = v·t − b·t²/2 =
            // v²/2b is the distance that takes. For example, v = 200, b = 400 gives t = 0.5 and
            // brake = 50.
            t = v / b;
            brake = v * t - t * t * b / 2.0f;
        }
        if (b > 0.0f && std::fabs(diff) <= brake) {
            v -= dt * b;
            // If braking stops the entry short, it keeps half its speed from the start of the step
            // (brake/t = v/2, e.g. 200 → 100) so it still arrives. It takes the maximum speed when
            // it was at rest.
            if (v <= 0.0f)
                v = t > 0.0f ? brake / t : speed_max_;
        } else {
            // Without braking, or farther away than the braking distance, speed grows by
            // acceleration·dt up to speed_max_.
            v = std::min(v + dt * acceleration_, speed_max_);
        }
        // Passing or reaching the slot in this step sets the entry on it and ends its motion.
        if (dt * v >= diff) {
            item.y = target;
            v = 0.0f;
        } else {
            item.y -= dt * v;
        }
    }

    void draw_item(Wren::Graphics& g, TaskItem& item, bool done, logic::TasksList& list)
    {
        // A live entry rebuilds its picture when its text changes, such as a count going down. A
        // done one keeps its last picture while it fades.
        if (!done) {
            const std::wstring text = text_of(item.task, list);
            if (!item.image || text != item.text)
                build(item, list);
        }
        if (!item.image)
            return;
        const float left = static_cast<float>(x_ + (width_ - item.image->GetWidth()) / 2);
        // Opaque entries at rest are drawn at whole pixels and moving ones at sub-pixel positions.
        if (item.alpha >= 255.0f) {
            if (item.speed == 0.0f)
                g.DrawImage(item.image.get(), static_cast<int>(left), static_cast<int>(item.y));
            else
                g.DrawImageAtFloat(item.image.get(), left, item.y);
            return;
        }
        const Wren::Color previous = g.GetColor();
        const bool colourise = g.GetColorizeImages();
        // The entry's alpha goes through the graphics colour with colourising on. The previous
        // colour and colourise flag are restored after, so other drawing is unaffected.
        g.SetColor(Wren::Color(255, 255, 255, static_cast<int>(item.alpha)));
        g.SetColorizeImages(true);
        g.DrawImageAtFloat(item.image.get(), left, item.y);
        g.SetColorizeImages(colourise);
        g.SetColor(previous);
    }

    // The entry's text: its key's text (gui/view/task_entry_key.h), followed by the number left
    // where the entry counts down.
    std::wstring text_of(int task, logic::TasksList& list) const
    {
        const int mode = desktop_.game().play_mode();
        const std::string key = task_entry_key(list, task, mode);
        // An empty key gives empty text; build then falls back to the object's picture in by-image
        // mode.
        if (key.empty())
            return {};
        const std::wstring text = skin_text(key);
        if (task == -1)
            return text;
        // Pairs add the number left only in their number mode, differences always add it, and key
        // groups add a space and their group's count.
        if (mode == logic::search_pairs) {
            if (auto* pairs = dynamic_cast<logic::TasksListPairs*>(&list);
                pairs && pairs->task_mode == logic::TasksListPairs::num_mode)
                return text + std::to_wstring(pairs->remaining);
        } else if (mode == logic::search_differences) {
            if (auto* differences = dynamic_cast<logic::TasksListDifferences*>(&list))
                return text + std::to_wstring(differences->remaining);
        } else if (mode == logic::by_keys) {
            if (auto* groups = dynamic_cast<logic::TasksListGroups*>(&list))
                if (const auto* group = groups->group(task))
                    return text + L" " + std::to_wstring(group->count);
        }
        return text;
    }

    // A task of the by-image mode: the object's picture (its presentation in the contour type, else
    // its representation of the level's type) as its place shows it, fitted into the entry.
    core::ImagePtr object_picture(int task, logic::TasksList& list)
    {
        auto* images = dynamic_cast<logic::TasksListImages*>(&list);
        // Only a by-image list with the task in range has a picture; otherwise the entry gets
        // none.
        if (!images || task < 0 || task >= static_cast<int>(images->images.size()))
            return {};
        const logic::ImageTask& image_task = images->images[static_cast<std::size_t>(task)];
        const std::int32_t type = image_type();
        const core::ImagePtr source =
            type == logic::image_type_contour
                ? desktop_.presentation_image(image_task.file_name)
                : desktop_.objs_data_reader().load_representation(image_task.file_name, type, false);
        TaskPictureRoom room;
        room.height = image_height_;
        room.max_width = width_;
        // The contour type gets an outline in the configured colour and width around the
        // presentation picture.
        if (type == logic::image_type_contour) {
            room.outline = true;
            room.outline_colour = colour_of_text(task_contour_color.value());
            room.outline_width = contour_width.value();
        }
        return make_task_picture(source.get(), image_task, room);
    }

    // The level's picture kind; 3 (no kind) without by-image objects to find.
    std::int32_t image_type() const
    {
        const auto& objects = desktop_.game().level_marking().play_params().necessary_objects();
        const auto* images = dynamic_cast<const logic::NecessaryObjectsImages*>(objects.get());
        return images ? images->image_type : 3;
    }

    // Text entries take priority and become pictures 2 px wider than their text. Textless entries
    // get an object picture in by-image mode and no picture otherwise.
    void build(TaskItem& item, logic::TasksList& list)
    {
        item.text = text_of(item.task, list);
        if (!item.text.empty())
            item.image = text_picture(item.text, width_, elements_font_, elements_colour_, 2);
        else if (desktop_.game().play_mode() == logic::by_image)
            item.image = object_picture(item.task, list);
        else
            item.image.reset();
    }

    void add(int task, logic::TasksList& list)
    {
        TaskItem item;
        item.task = task;
        // A new entry starts just under the last entry's current position, not its slot, so it
        // slides up into place with the others.
        item.y = items_.empty() ? static_cast<float>(y_)
                                : items_.back().y + static_cast<float>(item_height(items_.back()) + interval_);
        build(item, list);
        // The entry is kept only when its bottom lies strictly above the panel's bottom. For
        // example, with top 100, height 200 and the entry at y 300, 300 > 300 + h fails and it is
        // refused. A refused real task is dropped from the shown set; a refused action entry is
        // simply not added.
        if (static_cast<float>(y_ + height_) > item.y + static_cast<float>(item_height(item))) {
            items_.push_back(std::move(item));
        } else if (task >= 0) {
            list.drop_shown(task);
        }
    }

    GameDesktop& desktop_;
    core::ImagePtr title_;
    std::vector<TaskItem> items_;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int interval_ = 0;
    int image_height_ = 0;
    float alpha_speed_ = 255.0f;
    float alpha_value_ = 0.0f;
    Wren::Font* elements_font_ = nullptr;
    Wren::Font* title_font_ = nullptr;
    Wren::Color title_colour_;
    Wren::Color elements_colour_;
    float acceleration_ = 0.0f;
    float speed_max_ = 0.0f;
    float braking_ = 0.0f;
};

// A point written as "x; y"; (0, 0) when it does not read.
ravel::math::Vector2f point_of_text(const std::string& text)
{
    // Like colour_of_text: separators may have whitespace around them, and an unreadable text
    // gives the origin.
    float x = 0.0f, y = 0.0f;
    if (std::sscanf(text.c_str(), "%f ; %f", &x, &y) != 2)
        return {0.0f, 0.0f};
    return {x, y};
}

// The small ghosts of the fouls panel, one per foul the player may still commit, drifting over the
// panel's path points and agitated by the bad-click error.
class FoulsPanel {
public:
    // The ghosts' path points p0, p1 and p2 stay at the origin without a skin. The ghost picture
    // has at least one cel row.
    explicit FoulsPanel(GameDesktop& desktop) : desktop_(desktop)
    {
        const std::string node = interface_root + "/fouls";
        const auto p = interface_skin_position(node);
        const auto d = skin_dimensions(node);
        rect_ = {p.x, p.y, p.x + d.width, p.y + d.height};
        if (ravel::wren::Skin* s = interface_main_skin()) {
            p0_ = point_of_text(s->string_value(node, "p0"));
            p1_ = point_of_text(s->string_value(node, "p1"));
            p2_ = point_of_text(s->string_value(node, "p2"));
        }
        const std::string ghost = node + "/ghost";
        speed_ = skin_float(ghost, "speed_average", 0.0f);
        scale_time_ = skin_float(ghost, "scale_time", 1.0f);
        wait_min_ = skin_float(ghost, "wait_time_min", 0.0f);
        wait_max_ = skin_float(ghost, "wait_time_max", 0.0f);
        animation_time_ = skin_float(ghost, "time_animation", 1.0f);
        rows_ = std::max(1, skin_int(ghost, "num_rows", 1));
    }

    const ravel::math::Rect& rect() const { return rect_; }

    void draw(Wren::Graphics& g, float dt, core::ObjImagesCache& images)
    {
        logic::Game& game = desktop_.game();
        // Each frame the panel is topped up to one ghost per foul left. Ghosts are never removed
        // here; they leave only through take. New ghosts share the three path points and use 5 key
        // points.
        while (static_cast<int>(ghosts_.size()) < game.fouls_left()) {
            auto ghost = std::make_shared<Ghost>(desktop_, scale_time_);
            const core::ImagePtr image = images.image("data/gui/images/ghost");
            if (image)
                image->mCelRows = rows_;
            ghost->start(image, animation_time_, p0_, p1_, p2_);
            ghost->set_motion(speed_, wait_min_, wait_max_, 5);
            ghosts_.push_back({ghost, 0.0f});
        }
        for (auto& entry : ghosts_) {
            entry.ghost->update(dt);
            // The speed factor is set only when the error changes, because set_speed_factor clears
            // a pending pause. An error of 0 gives back the base motion, while error e moves at (e
            // + 1) times the base speed without pauses.
            if (entry.agitation != game.error()) {
                entry.agitation = game.error();
                entry.ghost->set_speed_factor(entry.agitation);
            }
        }
        // All ghosts are updated before any is drawn.
        for (auto& entry : ghosts_)
            entry.ghost->draw(g);
    }

    // The last ghost, taken out; a new one at the panel's first path point when there is none.
    std::shared_ptr<Ghost> take()
    {
        // With none left, the ghost handed out has no picture, so by the Ghost contract it counts
        // as finished.
        if (ghosts_.empty()) {
            auto ghost = std::make_shared<Ghost>(desktop_, scale_time_);
            ghost->set_position(p0_);
            return ghost;
        }
        std::shared_ptr<Ghost> ghost = ghosts_.back().ghost;
        ghosts_.pop_back();
        return ghost;
    }

private:
    // agitation is the error value last passed to the ghost as its speed factor, starting at 0.
    struct Entry {
        std::shared_ptr<Ghost> ghost;
        float agitation;
    };

    GameDesktop& desktop_;
    ravel::math::Rect rect_{0, 0, 0, 0};
    ravel::math::Vector2f p0_, p1_, p2_;
    std::vector<Entry> ghosts_;
    float speed_ = 0.0f;
    float scale_time_ = 1.0f;
    float wait_min_ = 0.0f;
    float wait_max_ = 0.0f;
    float animation_time_ = 1.0f;
    int rows_ = 1;
};

} // namespace

struct Interface::Impl_ {
    // Each button is built from its own node under the interface root; both panels read their skin
    // in their constructors.
    explicit Impl_(GameDesktop& d)
        : desktop(d), menu(&d, interface_root + "/menu"), campaign(&d, interface_root + "/campaign"),
          tip(&d, interface_root + "/tip"), close(&d, interface_root + "/close_dyn_obj"), tasks(d), fouls(d)
    {}

    GameDesktop& desktop;
    ravel::wren::ImageTextPushButton menu;
    ravel::wren::ImageTextPushButton campaign;
    ravel::wren::ImageTextPushButton tip;
    ravel::wren::ImageTextPushButton close;
    ravel::wren::AnimationSpot tip_animation;
    std::function<void()> on_menu;
    std::function<void()> on_campaign;
    ravel::wren::StringSpot clock;
    // Negative means the clock has not been shown yet, so its first draw jumps straight to the
    // real time.
    float shown_time = -1.0f;
    std::wstring clock_text;
    TasksListPanel tasks;
    FoulsPanel fouls;
    ravel::math::Point2i panel_position{0, 0};
    core::ImagePtr panel_image;
    core::ImagePtr overlay_image;
    core::ImagePtr differences_frame;
    core::ImagePtr tip_image;
    core::ImagePtr separate_frame;
    ravel::math::Point2i clock_position{0, 0};
    core::ObjImagesCache images;

    void show_buttons(bool on)
    {
        for (ravel::wren::ImageTextPushButton* b : {&menu, &campaign, &tip, &close})
            b->set_visible(on);
    }

    // The shown time catches up with the first campaign summary's play time (0 without a campaign
    // player) at most clock_speed_max × step_seconds per frame. It jumps when the play time is at
    // or below it. For example, shown 10, total 20, maximum 5 and a 1 s step give 15, then 20.
    void draw_clock(Wren::Graphics& g, float step_seconds)
    {
        float total = 0.0f;
        if (core::CampaignPlayer* player = desktop.impl().campaign_player())
            total = player->summaries[0].play_time;
        const float step = clock_speed_max.value() * step_seconds;
        if (shown_time < 0.0f || shown_time + step >= total)
            shown_time = total;
        else
            shown_time += step;
        clock_text = clock_text_of(shown_time);
        clock.set_text(clock_text);
        // The spot is resized to its text on every frame, so time_rect follows the text's current
        // width.
        clock.set_dimensions(clock.text_dimensions());
        clock.draw(g);
    }

    void draw_separate_window(Wren::Graphics& g)
    {
        // Without a live object in the separate window, or one without a shape, only the close
        // button is hidden.
        const auto obj = desktop.game().dyn_obj_in_separate_window().lock();
        if (!obj || !obj->shape) {
            close.hide();
            return;
        }
        const logic::RectF r = obj->shape->rect();
        // The shape's float rectangle is truncated to whole pixels for the frame and the button.
        const ravel::math::Rect rect{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                                     static_cast<int>(r.bottom)};
        if (separate_frame)
            draw_frame(g, separate_frame.get(), rect);
        ravel::wren::Skin* s = interface_main_skin();
        const auto offset = s ? s->offset(interface_root + "/close_dyn_obj") : ravel::math::Point2i{0, 0};
        // The close button sits inside the rect's top-right corner, moved in by the skin's offset
        // for its node.
        close.set_position({rect.right - close.dimensions().width - offset.x, rect.top + offset.y});
        close.set_visible(true);
    }
};

Interface::Interface(GameDesktop& desktop) : impl_(std::make_unique<Impl_>(desktop))
{
    Impl_& d = *impl_;
    // Handlers capture this and read impl_ when clicked, so callbacks set later with set_on_menu
    // and set_on_campaign are used.
    d.menu.set_click_handler([this] {
        if (impl_->on_menu)
            impl_->on_menu();
    });
    d.campaign.set_click_handler([this] {
        // The game is saved before the campaign callback runs.
        impl_->desktop.save_game();
        if (impl_->on_campaign)
            impl_->on_campaign();
    });
    d.tip.set_click_handler([this] {
        const std::vector<logic::MaterialObj*> objects = impl_->desktop.game().use_tip();
        impl_->desktop.show_tip(objects);
    });
    d.close.set_click_handler([this] {
        if (const auto obj = impl_->desktop.game().dyn_obj_in_separate_window().lock())
            obj->next_state();
    });
    // The close button stays hidden until a separate window is drawn.
    d.close.hide();

    d.tip_image = d.images.image("data\\Gui\\Buttons\\tip-progress");
    if (d.tip_image) {
        d.tip_image->mCelRows = std::max(1, skin_int(interface_root + "/tip", "animation_rows", 1));
        d.tip_animation.set_image(d.tip_image.get());
    }
    // A duration of 1 lets draw pass the tip progress directly as the animation time.
    d.tip_animation.set_duration(1.0f);
    d.tip_animation.set_looped(true);
    d.tip_animation.set_position(interface_skin_position(interface_root + "/tip"));
    d.tip_animation.play();

    d.panel_position = interface_skin_position(interface_root);
    if (ravel::wren::Skin* s = interface_main_skin()) {
        const std::string background = s->string_value(interface_root, "background");
        if (!background.empty())
            d.panel_image = d.images.image(background);
        d.clock.set_font(s->find_font(interface_root + "/time/font"));
        d.clock.set_color(s->color(interface_root + "/time"));
    }
    d.overlay_image = d.images.image("data/Gui/backgrounds/interface1");
    d.differences_frame = d.images.image("data/Gui/backgrounds/frame");
    d.separate_frame = d.images.image("data//gui//backgrounds//dyn_obj_frame");
    d.clock_position = interface_skin_position(interface_root + "/time");
    d.clock.set_position(d.clock_position);
    d.clock.set_centered(true);
}

Interface::~Interface() = default;

void Interface::draw(Wren::Graphics& g, float dt, float step_seconds)
{
    Impl_& d = *impl_;
    logic::Game& game = d.desktop.game();
    // With the desktop disabled, a game mode other than 0 or no level, every button is hidden and
    // nothing is drawn.
    if (!d.desktop.is_enabled() || game.mode() != 0 || !d.desktop.level_id()) {
        hide_buttons();
        return;
    }
    // The tip button shows only when the tip progress is exactly 1; below that, the progress
    // animation is drawn in its place.
    const bool full = game.tip() == 1.0f;
    d.tip.set_visible(full);
    d.tip.set_enabled(full);
    d.menu.set_visible(true);
    d.campaign.set_visible(true);
    if (game.play_mode() == logic::search_differences && d.differences_frame)
        g.DrawImage(d.differences_frame.get(), 0, 0);
    if (d.panel_image)
        g.DrawImage(d.panel_image.get(), d.panel_position.x, d.panel_position.y);
    // The ghosts are drawn between the panel background and the overlay, so the overlay covers
    // them.
    d.fouls.draw(g, dt, d.images);
    if (d.overlay_image)
        g.DrawImage(d.overlay_image.get(), d.panel_position.x, d.panel_position.y);
    d.draw_clock(g, step_seconds);
    d.tasks.draw(g, dt);
    if (!full && d.tip_image) {
        d.tip_animation.set_time(game.tip());
        d.tip_animation.draw(g);
    }
    d.draw_separate_window(g);
    const bool ghost = d.desktop.has_ghost();
    // This overrides the enabled state set above. While the desktop has a ghost, the tip and
    // campaign buttons stay disabled.
    d.tip.set_enabled(full && !ghost);
    d.campaign.set_enabled(!ghost);
}

void Interface::set_on_menu(std::function<void()> on_menu) { impl_->on_menu = std::move(on_menu); }
void Interface::set_on_campaign(std::function<void()> on_campaign) { impl_->on_campaign = std::move(on_campaign); }
void Interface::hide_buttons() { impl_->show_buttons(false); }
void Interface::clear_tasks() { impl_->tasks.clear(); }

std::shared_ptr<Ghost> Interface::take_ghost() { return impl_->fouls.take(); }

// True where the panel picture's pixel under the point has non-zero alpha. Pixels are read as 32
// bits with alpha in the top byte and rows a width apart. Points outside the picture, or no
// picture at all, give false.
bool Interface::is_over_panel(const ravel::math::Point2i& point) const
{
    const Impl_& d = *impl_;
    if (!d.panel_image)
        return false;
    const int x = point.x - d.panel_position.x;
    const int y = point.y - d.panel_position.y;
    if (x < 0 || y < 0 || x >= d.panel_image->GetWidth() || y >= d.panel_image->GetHeight())
        return false;
    return (d.panel_image->GetBits()[static_cast<std::size_t>(y) * d.panel_image->GetWidth() + x] >> 24) > 0;
}

ravel::math::Rect Interface::panel_rect() const
{
    const Impl_& d = *impl_;
    // Without a panel picture the rect is empty at the panel position.
    if (!d.panel_image)
        return {d.panel_position.x, d.panel_position.y, d.panel_position.x, d.panel_position.y};
    return {d.panel_position.x, d.panel_position.y, d.panel_position.x + d.panel_image->GetWidth(),
            d.panel_position.y + d.panel_image->GetHeight()};
}

ravel::math::Rect Interface::tip_button_rect() const
{
    const auto p = impl_->tip.position();
    const auto s = impl_->tip.dimensions();
    return {p.x, p.y, p.x + s.width, p.y + s.height};
}

ravel::math::Rect Interface::tasks_rect() const { return impl_->tasks.rect(); }

ravel::math::Rect Interface::time_rect() const
{
    const auto p = impl_->clock.position();
    const auto s = impl_->clock.dimensions();
    return {p.x, p.y, p.x + s.width, p.y + s.height};
}

ravel::math::Rect Interface::fouls_rect() const { return impl_->fouls.rect(); }
ravel::wren::ImageTextPushButton& Interface::tip_button() const { return impl_->tip; }
ravel::wren::ImageTextPushButton& Interface::menu_button() const { return impl_->menu; }
ravel::wren::ImageTextPushButton& Interface::campaign_button() const { return impl_->campaign; }
ravel::wren::ImageTextPushButton& Interface::close_button() const { return impl_->close; }
int Interface::tasks_count() const { return static_cast<int>(impl_->tasks.items().size()); }
int Interface::task_alpha(int n) const
{
    // at() throws for an index out of range, as do the accessors below. Alpha is truncated to an
    // int.
    return static_cast<int>(impl_->tasks.items().at(static_cast<std::size_t>(n)).alpha);
}
int Interface::task_id(int n) const { return impl_->tasks.items().at(static_cast<std::size_t>(n)).task; }
float Interface::task_y(int n) const { return impl_->tasks.items().at(static_cast<std::size_t>(n)).y; }
Wren::MemoryImage* Interface::task_image(int n) const
{
    return impl_->tasks.items().at(static_cast<std::size_t>(n)).image.get();
}
const std::wstring& Interface::clock_text() const { return impl_->clock_text; }
GameDesktop& Interface::desktop() const { return impl_->desktop; }

} // namespace ravel::gloam::gui
