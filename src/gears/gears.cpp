/*
 * Runs a gears game: it validates the settings, builds one axis per point, places the start and
 * finish gears and stacks the free gears in a column. Input handlers grab free gears or lift
 * attached ones, and on release attach a gear to the first axis that has room and would close no
 * loop. Meshing is decided purely by the distance between axes, and the neighbour, connectivity
 * and part searches over axes_ all build on it. on_update moves every gear and then turns the
 * start gear, whose turn spreads through attached gears, and the game is finished once the start
 * and finish axes are connected. Every entry point except create returns early while settings_ is
 * empty, which it is after reset.
 */
#include "gears/gears.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "base/exception.h"
#include "base/profile.h"
#include "base/save_file.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/path_manager.h"
#include "wren/sound_by_path.h"

namespace ravel::gears {

namespace {

using ravel::math::Vector2f;

// Sound names are appended to this folder.
const char* const kSoundFolder = "data//sound//game//gears//";

float distance_sq(Vector2f a, Vector2f b) { return (a - b).length_sq(); }

// The shortest text that reads back as the same float: the usual six digits where they suffice
// (120, 45.5), more only where six would change the point.
std::string number(float v)
{
    char buffer[32];
    // std::to_chars without a precision writes the shortest text that reads back as the same
    // float, and 32 bytes hold any float.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

} // namespace

Gears::Gears()
    : image_loader_([](const std::string& path, bool no_cache) {
          ravel::wren::Skin* skin = ravel::wren::skin();
          return skin != nullptr ? skin->image_by_path(path, no_cache) : ravel::wren::SkinImagePtr();
      }),
      sound_player_([](const std::string& path, bool loop) { return ravel::wren::play_sound(path, loop); }),
      sound_stopper_([](std::int32_t handle) { ravel::wren::stop_sound(handle); })
{}

Gears::~Gears()
{
    // -1 marks that no looping rotation sound is playing.
    if (rotation_sound_ != -1)
        sound_stopper_(rotation_sound_);
}

void Gears::set_sound_player(SoundPlayer player, SoundStopper stopper)
{
    sound_player_ = std::move(player);
    sound_stopper_ = std::move(stopper);
}

ravel::wren::SkinImagePtr Gears::load_image(const std::string& path, bool no_cache) const
{
    return image_loader_(path, no_cache);
}

void Gears::play_sound(const std::string& name) const { sound_player_(kSoundFolder + name, false); }

void Gears::bad_data(const std::string& what) const
{
    // The message names the settings id when settings are present; every report is labelled with
    // the create site.
    const std::string message = "Gears game '" + (settings_ ? settings_->id : std::string()) + "': " + what;
    ravel::throw_runtime_error(ravel::ThrowSite{__FILE__, __LINE__, "ravel::gears::Gears::create"}, message.c_str());
}

void Gears::check_settings() const
{
    const GearsSettings& s = *settings_;
    const std::size_t points = s.points.size(), types = s.types.size();
    // The end points index s.points, which also become the axes, so an index outside it would
    // address a missing axis.
    if (s.start_point >= points || s.finish_point >= points)
        bad_data("an end point outside the " + std::to_string(points) + " points (start " +
                 std::to_string(s.start_point) + ", finish " + std::to_string(s.finish_point) + ")");
    if (s.start_point == s.finish_point)
        bad_data("start and finish on the same point");
    if (s.start_gear >= types || s.finish_gear >= types)
        bad_data("an end gear outside the " + std::to_string(types) + " gear types");
    // Summed in 64 bits, so that many large counts cannot wrap past kMaxFreeGears.
    std::uint64_t total = 0;
    for (std::size_t t = 0; t < types; ++t) {
        const float r = s.base_radius(static_cast<std::uint32_t>(t));
        const float o = s.outer_radius(static_cast<std::uint32_t>(t));
        // The teeth angles divide by the base radius, and pictures are made of the outer one.
        if (s.types[t].n == 0 || !(r > 0.0f) || !(o > 0.0f) || !(o <= kMaxOuterRadius) ||
            !std::isfinite(s.tooth_base / r) || !std::isfinite(s.gap / r))
            bad_data("gear type " + std::to_string(t) + " has no teeth or no sensible size");
        total += s.counts[t];
    }
    if (total > kMaxFreeGears)
        bad_data(std::to_string(total) + " free gears (at most " + std::to_string(kMaxFreeGears) + ")");
    for (const float v :
         {s.attach_distance, s.initial_speed, s.max_speed, s.acceleration, s.back_acceleration, s.free_shadow_shift.x,
          s.free_shadow_shift.y, s.attached_shadow_shift.x, s.attached_shadow_shift.y, s.alpha_min, s.tooth_height,
          s.tooth_base, s.tooth_top, s.gap, s.start_speed})
        if (!std::isfinite(v))
            bad_data("a number that is not finite");
    for (const Vector2f& p : s.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            bad_data("a point that is not finite");
    // With both zero, a moving gear's speed never grows and its progress never reaches 1.
    if (!(s.initial_speed > 0.0f) && !(s.acceleration > 0.0f))
        bad_data("a gear moving onto an axis would never arrive (no initial speed, no acceleration)");
}

void Gears::create(std::shared_ptr<ravel::wren::MiniGameSettingsBase> settings)
{
    // Clears any earlier game, so that create can be called again.
    reset();
    settings_ = std::dynamic_pointer_cast<GearsSettings>(settings);
    if (!settings_)
        bad_data("the settings are not gears settings");
    check_settings();
    const GearsSettings& s = *settings_;

    // Axis i stands on point i, so start_point and finish_point index axes_ directly.
    for (const Vector2f& p : s.points)
        axes_.push_back({p, {}});

    const GearPtr start = new_gear(s.start_gear);
    const GearPtr finish = new_gear(s.finish_gear);
    gears_.push_back(start);
    gears_.push_back(finish);
    // The two end gears are gears_[0] and gears_[1], attached at rotation 0.
    place_on_axis(start, s.start_point);
    place_on_axis(finish, s.finish_point);
    start_speed_ = s.start_speed;

    // The free gears stand in one column centred in the field, the largest on top.
    std::vector<std::uint32_t> order;
    std::uint32_t total = 0;
    for (std::uint32_t t = 0; t < s.types.size(); ++t)
        if (s.counts[t] != 0) {
            order.push_back(t);
            total += s.counts[t];
        }
    // Stable sort by outer radius keeps equal sizes in type order; reverse iteration then lays the
    // largest first, on top.
    std::stable_sort(order.begin(), order.end(),
                     [&s](std::uint32_t a, std::uint32_t b) { return s.outer_radius(a) < s.outer_radius(b); });
    if (!order.empty()) {
        const float largest = s.outer_radius(order.back());
        const float smallest = s.outer_radius(order.front());
        // The corners are ints; their sum and difference are taken wide so that no corner overflows.
        const float x = static_cast<float>(std::int64_t(s.field_min.x) + s.field_max.x) * 0.5f;
        float y = static_cast<float>(s.field_min.y) + largest;
        // With a single gear, the interval count is 1, which avoids a division by zero.
        const float intervals = total > 1 ? static_cast<float>(total - 1) : 1.0f;
        // The top centre is one largest radius below the field top, and the last centre is one
        // smallest radius above the bottom. For example, y 0 to 500, radii 60 and 40 and 5 gears
        // give a step of 100 and centres 60, 160 up to 460.
        const float step =
            (static_cast<float>(std::int64_t(s.field_max.y) - s.field_min.y) - largest - smallest) / intervals;
        for (auto t = order.rbegin(); t != order.rend(); ++t)
            for (std::uint32_t n = 0; n < s.counts[*t]; ++n) {
                const GearPtr gear = new_gear(*t);
                gear->position = Vector2f(x, y);
                gears_.push_back(gear);
                y += step;
            }
    }

    const std::string axis_path = s.images_dir + "/axis";
    const std::string busy_path = s.images_dir + "/axis_busy";
    axis_image_ = load_image(axis_path, false);
    busy_axis_image_ = load_image(busy_path, false);
    // Both axis pictures are required, because draw uses them without a check.
    for (const auto& [image, path] : {std::pair{axis_image_, axis_path}, std::pair{busy_axis_image_, busy_path}})
        if (!image) {
            const std::string message = "Could not load image: " + path;
            ravel::throw_runtime_error(ravel::ThrowSite{__FILE__, __LINE__, "ravel::gears::Gears::create"},
                                       message.c_str());
        }
    // The rotation sound loops until reset or destruction stops it.
    rotation_sound_ = sound_player_(std::string(kSoundFolder) + "gears_rotation", true);
    if (!s.border_path.empty())
        border_image_ = load_image(s.border_path, true);
}

void Gears::reset()
{
    gears_.clear();
    axes_.clear();
    axis_image_.reset();
    busy_axis_image_.reset();
    border_image_.reset();
    generated_shadows_.clear();
    if (rotation_sound_ != -1)
        sound_stopper_(rotation_sound_);
    rotation_sound_ = -1;
    // With settings_ empty, the input, update, draw and save calls do nothing.
    settings_.reset();
}

GearPtr Gears::new_gear(std::uint32_t type) { return std::make_shared<Gear>(*this, type); }

ravel::wren::SkinImagePtr Gears::generated_shadow(std::uint32_t type)
{
    // One shadow per type is cached, and every gear of that type shares it.
    ravel::wren::SkinImagePtr& shadow = generated_shadows_[type];
    if (shadow)
        return shadow;
    // A dark disc of the outer radius stands in for a missing shadow; the gears of a type share
    // it (each draws it with its own alpha).
    const float o = settings_->outer_radius(type);
    const int side = 2 * static_cast<int>(o) + 2;
    shadow.reset(new Wren::MemoryImage());
    shadow->Create(side, side);
    std::uint32_t* bits = shadow->GetBits();
    // Pixels within the outer radius of the centre get the fixed value; all others are zero.
    const int c = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(c - x), dy = static_cast<float>(c - y);
            bits[y * side + x] = dx * dx + dy * dy <= o * o ? 0x96000000u : 0u;
        }
    shadow->MarkBitsChanged();
    return shadow;
}

void Gears::place_on_axis(const GearPtr& gear, std::uint32_t axis)
{
    gear->position = axes_[axis].position;
    gear->state = Gear::attached;
    gear->rotation = 0.0f;
    // The axis holds only a weak reference; gears_ owns the gear.
    axes_[axis].gear = gear;
}

Vector2f Gears::mouse_position() const
{
    const ravel::math::Point2i p =
        settings_ && settings_->mouse_position ? settings_->mouse_position() : ravel::math::Point2i();
    return Vector2f(static_cast<float>(p.x), static_cast<float>(p.y));
}

GearPtr Gears::gear_at(Vector2f point) const
{
    // Free gears are drawn last, and later ones in gears_ over earlier ones, so searching free
    // gears first and in reverse picks the gear shown on top.
    for (auto g = gears_.rbegin(); g != gears_.rend(); ++g)
        if ((*g)->state == Gear::free_gear && (*g)->hit_test(point))
            return *g;
    for (auto g = gears_.rbegin(); g != gears_.rend(); ++g)
        if ((*g)->state != Gear::free_gear && (*g)->hit_test(point))
            return *g;
    return nullptr;
}

int Gears::axis_of(const Gear& gear) const
{
    // Only attaching and attached gears hold an axis; a lifting gear's axis was already freed.
    if (gear.state != Gear::attaching && gear.state != Gear::attached)
        return -1;
    for (std::size_t i = 0; i < axes_.size(); ++i)
        if (axes_[i].gear.lock().get() == &gear)
            return static_cast<int>(i);
    return -1;
}

bool Gears::mesh(std::uint32_t a, Vector2f p, std::uint32_t b, Vector2f q) const
{
    const GearsSettings& s = *settings_;
    const float d2 = distance_sq(p, q);
    // Gears mesh when their centre distance d lies between the base radii plus one tooth height
    // and the sum of the outer radii. For example, radii 50 and 30, height 8 and outer 60 and 40
    // accept 88 <= d <= 100.
    const float inner = s.base_radius(a) + s.base_radius(b) + s.tooth_height;
    const float outer = s.outer_radius(a) + s.outer_radius(b);
    return inner * inner <= d2 && d2 <= outer * outer;
}

bool Gears::axes_mesh(int i, int j, bool attached_only) const
{
    // An axis never meshes with itself, and a negative index, such as a failed axis_of, meshes
    // with nothing.
    if (i == j || i < 0 || j < 0)
        return false;
    const GearPtr a = axes_[static_cast<std::size_t>(i)].gear.lock();
    const GearPtr b = axes_[static_cast<std::size_t>(j)].gear.lock();
    if (!a || !b)
        return false;
    // With attached_only set, moving gears are ignored, so turns pass only through settled gears.
    if (attached_only && (a->state != Gear::attached || b->state != Gear::attached))
        return false;
    return mesh(a->type(), axes_[static_cast<std::size_t>(i)].position, b->type(),
                axes_[static_cast<std::size_t>(j)].position);
}

std::vector<int> Gears::neighbour_axes(int i, bool attached_only) const
{
    std::vector<int> out;
    for (std::size_t j = 0; j < axes_.size(); ++j)
        if (axes_mesh(i, static_cast<int>(j), attached_only))
            out.push_back(static_cast<int>(j));
    return out;
}

std::vector<std::weak_ptr<Gear>> Gears::neighbour_gears(const Gear& gear, bool attached_only) const
{
    std::vector<std::weak_ptr<Gear>> out;
    const int axis = axis_of(gear);
    // A free or lifting gear has no axis and therefore no neighbours.
    if (axis < 0)
        return out;
    for (int j : neighbour_axes(axis, attached_only))
        out.push_back(axes_[static_cast<std::size_t>(j)].gear);
    return out;
}

bool Gears::connected(int from, int to, bool attached_only) const
{
    if (from < 0 || to < 0 || static_cast<std::size_t>(from) >= axes_.size() ||
        static_cast<std::size_t>(to) >= axes_.size())
        return false;
    std::vector<bool> visited(axes_.size(), false);
    std::vector<int> stack{from};
    // Axes are marked when pushed, so each axis is pushed at most once.
    visited[static_cast<std::size_t>(from)] = true;
    while (!stack.empty()) {
        const int axis = stack.back();
        stack.pop_back();
        if (axis == to)
            return true;
        for (int n : neighbour_axes(axis, attached_only))
            if (!visited[static_cast<std::size_t>(n)]) {
                visited[static_cast<std::size_t>(n)] = true;
                stack.push_back(n);
            }
    }
    return false;
}

bool Gears::is_driven(const Gear& gear) const
{
    // The start gear itself counts, because connected returns true when from equals to.
    return gear.state == Gear::attached && start_speed_ != 0.0f &&
           connected(axis_of(gear), static_cast<int>(settings_->start_point), true);
}

std::vector<int> Gears::parts() const
{
    // Two axes are connected (any state) exactly when they lie in one part.
    std::vector<int> part(axes_.size(), -1);
    int next = 0;
    // Part numbers are handed out from 0 in the order of each part's first axis.
    for (std::size_t first = 0; first < axes_.size(); ++first) {
        if (part[first] >= 0)
            continue;
        std::vector<int> stack{static_cast<int>(first)};
        part[first] = next;
        while (!stack.empty()) {
            const int axis = stack.back();
            stack.pop_back();
            for (int n : neighbour_axes(axis, false))
                if (part[static_cast<std::size_t>(n)] < 0) {
                    part[static_cast<std::size_t>(n)] = next;
                    stack.push_back(n);
                }
        }
        ++next;
    }
    return part;
}

int Gears::target_axis(const Gear& gear) const { return target_axis(gear, parts()); }

int Gears::target_axis(const Gear& gear, const std::vector<int>& part) const
{
    const GearsSettings& s = *settings_;
    const std::uint32_t t = gear.type();
    const Vector2f shadow = gear.shadow_position();
    const float outer = s.outer_radius(t);
    std::vector<int> meshing;
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const Axis& axis = axes_[i];
        // Only free axes can be targeted.
        if (!axis.gear.expired())
            continue;
        // Either the gear or its shadow may be near the axis, so a lifted or raised gear still
        // finds the axis under it.
        if (!(std::sqrt(distance_sq(gear.position, axis.position)) <= s.attach_distance) &&
            !(std::sqrt(distance_sq(shadow, axis.position)) <= s.attach_distance))
            continue;
        // Room: no axis inside the gear, no gear whose teeth it would cut.
        bool room = true;
        meshing.clear();
        for (std::size_t k = 0; k < axes_.size() && room; ++k) {
            if (k == i)
                continue;
            const float d = std::sqrt(distance_sq(axis.position, axes_[k].position));
            // Any axis, empty or not, within the outer radius is covered by the gear.
            if (d < outer) {
                room = false;
            } else if (const GearPtr other = axes_[k].gear.lock()) {
                // Closer than this, the teeth would cut into the other gear; within mesh range,
                // that gear's part is recorded.
                if (d < s.base_radius(t) + s.base_radius(other->type()) + s.tooth_height)
                    room = false;
                else if (mesh(t, axis.position, other->type(), axes_[k].position))
                    meshing.push_back(part[k]);
            }
        }
        if (!room)
            continue;
        // No loop: the gear may not mesh with two gears that are already connected.
        std::sort(meshing.begin(), meshing.end());
        // Two meshing gears in one part are already connected, so joining both would close a loop
        // and break the forest that turn passing relies on.
        if (std::adjacent_find(meshing.begin(), meshing.end()) != meshing.end())
            continue;
        // The first suitable axis by index wins, not the nearest.
        return static_cast<int>(i);
    }
    return -1;
}

std::vector<bool> Gears::targeted_axes() const
{
    // The parts are computed once for all gears, not once per gear.
    const std::vector<int> part = parts();
    std::vector<bool> targeted(axes_.size(), false);
    for (const GearPtr& gear : gears_)
        if (const int t = target_axis(*gear, part); t >= 0)
            targeted[static_cast<std::size_t>(t)] = true;
    return targeted;
}

int Gears::nearest_free_axis(const Gear& gear) const
{
    int best = -1;
    float best_d2 = 0.0f;
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        if (!axes_[i].gear.expired())
            continue;
        const float d2 = distance_sq(gear.position, axes_[i].position);
        // Ties keep the lower index, and -1 means that every axis is occupied.
        if (best < 0 || d2 < best_d2) {
            best = static_cast<int>(i);
            best_d2 = d2;
        }
    }
    return best;
}

void Gears::attach(Gear& gear, int axis)
{
    // The axis is claimed before the move starts, so no other gear targets it and axis_of finds
    // the gear while it is attaching.
    axes_[static_cast<std::size_t>(axis)].gear = gear.weak_from_this();
    gear.start_attach(axes_[static_cast<std::size_t>(axis)].position);
    if (settings_->event)
        settings_->event();
}

void Gears::on_left_press()
{
    if (!settings_)
        return;
    const Vector2f pointer = mouse_position();
    if (const GearPtr gear = gear_at(pointer)) {
        if (gear->state == Gear::attached) {
            const int axis = axis_of(*gear);
            if (axis >= 0 && static_cast<std::uint32_t>(axis) != settings_->start_point &&
                static_cast<std::uint32_t>(axis) != settings_->finish_point) {
                // The axis is freed before lifting; the start and finish gears are never lifted,
                // though the catch sound still plays for them.
                axes_[static_cast<std::size_t>(axis)].gear.reset();
                gear->lift(pointer);
            }
            play_sound("element_catch_attached");
        } else if (gear->state == Gear::free_gear) {
            gear->grab(pointer);
            play_sound("element_catch_free");
        }
    }
    if (edit_mode_ == 1)
        remove_empty_axes();
}

void Gears::remove_empty_axes()
{
    GearsSettings& s = *settings_;
    for (std::size_t i = 0; i < axes_.size();) {
        if (!axes_[i].gear.expired() || i == s.start_point || i == s.finish_point) {
            ++i;
            continue;
        }
        const std::size_t last = axes_.size() - 1;
        // Swap-and-pop: the last axis moves to slot i, so an end point that pointed at the last
        // slot is moved to i, and i is not advanced, so the moved axis is checked next.
        axes_[i] = axes_[last];
        axes_.pop_back();
        if (s.start_point == last)
            s.start_point = static_cast<std::uint32_t>(i);
        if (s.finish_point == last)
            s.finish_point = static_cast<std::uint32_t>(i);
    }
}

void Gears::on_left_release()
{
    if (!settings_)
        return;
    const auto caught = std::find_if(gears_.begin(), gears_.end(), [](const GearPtr& g) { return g->caught; });
    if (caught == gears_.end())
        return;
    Gear& gear = **caught;
    // In edit mode 1, a gear with no target leaves a new empty axis at its position, and the
    // target search below then sees that axis too.
    if (edit_mode_ == 1 && target_axis(gear) < 0)
        axes_.push_back({gear.position, {}});
    gear.release();
    // A released lifting gear is not free yet, so it is not attached; it gets the free release
    // sound.
    if (gear.state == Gear::free_gear) {
        const int target = target_axis(gear);
        if (target >= 0)
            attach(gear, target);
    }
    play_sound(gear.state == Gear::attaching ? "element_release_attaching" : "element_release_free");
}

bool Gears::is_finished()
{
    // The connection may pass through any occupied axes, including gears still attaching.
    return settings_ &&
           connected(static_cast<int>(settings_->start_point), static_cast<int>(settings_->finish_point), false);
}

void Gears::set_edit_mode(int mode)
{
    if (mode != edit_mode_)
        edit_mode_ = mode;
}

void Gears::on_update(float seconds)
{
    ravel::ProfileScope scope("Gears::on_update()");
    if (!settings_)
        return;
    // Gears move first, so the start gear's turn this frame reaches neighbours that have just
    // finished attaching.
    for (std::size_t i = 0; i < gears_.size(); ++i)
        gears_[i]->update(seconds);
    // After edit-mode axis removal, the start point is still checked against axes_ before use.
    if (settings_->start_point < axes_.size())
        if (const GearPtr start = axes_[settings_->start_point].gear.lock(); start && start_speed_ != 0.0f)
            start->rotate(seconds * start_speed_);
}

void Gears::draw(Wren::Graphics& graphics)
{
    if (!settings_)
        return;
    const std::vector<bool> targeted = targeted_axes();
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        // An axis shows as busy when it holds a gear or when some gear would attach to it now.
        Wren::MemoryImage* image = !axes_[i].gear.expired() || targeted[i] ? busy_axis_image_.get() : axis_image_.get();
        graphics.DrawImageAtFloat(image, axes_[i].position.x - static_cast<float>(image->GetWidth()) / 2.0f,
                                  axes_[i].position.y - static_cast<float>(image->GetHeight()) / 2.0f);
    }
    // Gears on axes are drawn under the border, and free gears are drawn over it, each with its
    // shadow just beneath it.
    for (const GearPtr& gear : gears_)
        if (gear->state != Gear::free_gear)
            gear->draw_shadow(graphics);
    for (const GearPtr& gear : gears_)
        if (gear->state != Gear::free_gear)
            gear->draw(graphics);
    if (border_image_)
        graphics.DrawImage(border_image_.get(), 0, 0);
    for (const GearPtr& gear : gears_)
        if (gear->state == Gear::free_gear) {
            gear->draw_shadow(graphics);
            gear->draw(graphics);
        }
}

std::string Gears::points_file_path() { return ravel::wren::PathManager::user_path("gears_points.xml"); }

bool Gears::save_points(const std::string& path) const
{
    if (!settings_)
        return false;
    const GearsSettings& s = *settings_;
    std::ostringstream out;
    out << "<points\n";
    // Axes are written in index order as point0, point1 and so on, each holding x and y separated
    // by a semicolon.
    for (std::size_t i = 0; i < axes_.size(); ++i)
        out << "  point" << i << " = \"" << number(axes_[i].position.x) << "; " << number(axes_[i].position.y)
            << "\"\n";
    out << "/>\n\n<ends>\n";
    out << "  <start point=\"" << s.start_point << "\" gear=\"" << s.start_gear << "\" speed = \""
        << number(s.start_speed) << "\"/>\n";
    out << "  <finish point=\"" << s.finish_point << "\" gear=\"" << s.finish_gear << "\"/>\n";
    out << "</ends>\n";
    // Returns whatever ravel::save_file reports for writing the text.
    return ravel::save_file(path, out.str());
}

} // namespace ravel::gears
