/*
 * Builds and runs the main menu's animated decorations from the skin nodes under
 * menu/main/effects. The constructor loads every picture through one private cache and sets up the
 * lamps, water, fog, owl, spider and title. Update advances each of them, passes the mouse to the
 * spider and the title, and ORs together whether anything drawn changed. Draw layers the drawn
 * pieces from back to front. The owl and the spider keep their own clocks and schedule blinks at
 * uniform random intervals read from the skin.
 */
#include "gui/effects/main_menu_effects.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/profile.h"
#include "core/obj_image_cache.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/game_random.h"
#include "gui/effects/title_stars.h"
#include "wren/animation_spot.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/spot.h"
#include "wren/vector_text.h"

namespace ravel::gloam::gui {

namespace {

const std::string kEffects = "menu/main/effects";
// Folder that every picture name is appended to.
const std::string kImages = "data\\Gui\\Effects\\MainMenu\\";

using ravel::wren::AnimationSpot;

ravel::wren::Skin& effects_main_skin() { return *ravel::wren::skin(); }

float uniform(VectorF range) { return random_float(range.x, range.y); }

// Parses the attribute's string as a 2-vector; an absent attribute gives a default-constructed
// VectorF instead.
VectorF skin_range(const std::string& node, const char* attribute)
{
    ravel::wren::Skin& skin = effects_main_skin();
    return skin.attribute_exist(node, attribute) ? ravel::gloam::parse_vector2(skin.string_value(node, attribute))
                                                 : VectorF();
}

// The cached picture with its cel rows from the node's attribute (when the node has it).
Wren::MemoryImage* strip(core::ObjImagesCache& cache, const std::string& name, const std::string& node,
                         const char* rows_attribute)
{
    Wren::MemoryImage* image = cache.image(kImages + name).get();
    if (image != nullptr && effects_main_skin().attribute_exist(node, rows_attribute))
        image->mCelRows = std::max(1, effects_main_skin().int_value(node, rows_attribute));
    return image;
}

// Playback starts only when asked; the owl passes false so its eyes stay stopped until the first
// scheduled blink.
void start_spot(AnimationSpot& spot, Wren::Image* image, float duration, bool looped, ravel::math::Point2i position,
                bool play)
{
    spot.set_image(image);
    spot.set_duration(duration);
    spot.set_looped(looped);
    spot.set_position(position);
    if (play)
        spot.play();
}

// Each lamp owns its scaled copy of the glow, and the spot only points at that copy, so the image
// must live as long as the spot.
struct Lamp {
    std::shared_ptr<AnimationSpot> spot;
    std::shared_ptr<Wren::MemoryImage> image;
};

std::vector<Lamp> make_lamps(core::ObjImagesCache& cache)
{
    std::vector<Lamp> lamps;
    const std::string root = kEffects + "/lamps";
    Wren::MemoryImage* glow = strip(cache, "lamp_lighting", root + "/animation", "rows");
    ravel::wren::Skin& skin = effects_main_skin();
    const float time =
        skin.attribute_exist(root + "/animation", "time") ? skin.float_value(root + "/animation", "time") : 0.0f;
    for (int n = 0;; ++n) {
        const std::string node = root + "/lamp" + std::to_string(n);
        // The first missing index ends the scan: nodes lamp0, lamp1 and lamp3 yield two lamps.
        if (!skin.attribute_exist(node, "position"))
            break;
        // Without the glow picture, the nodes are still counted off but no lamp is made.
        if (glow == nullptr)
            continue;
        const float scale = skin.number(node, "scale", true, 1.0f);
        Lamp lamp;
        lamp.image = std::make_shared<Wren::MemoryImage>();
        // Scaled cel size, truncated toward zero: a 40x30 cel at scale 1.5 gives a 60x45 copy, and
        // negative sizes clamp to 0.
        const int w = static_cast<int>(static_cast<float>(glow->GetCelWidth()) * scale);
        const int h = static_cast<int>(static_cast<float>(glow->GetCelHeight()) * scale);
        lamp.image->Create(std::max(w, 0), std::max(h, 0));
        const Wren::Rect whole(0, 0, lamp.image->mWidth, lamp.image->mHeight);
        // Stretches cel 0 into the copy with alpha scale x 255, so smaller lamps are also fainter:
        // scale 0.5 gives alpha 127.
        lamp.image->BlitStretched(glow, whole, glow->GetCelRect(0), whole,
                                  Wren::Color(255, 255, 255, static_cast<int>(scale * 255.0f)), Wren::DRAWMODE_NORMAL,
                                  false);
        lamp.spot = std::make_shared<AnimationSpot>();
        const ravel::math::Point2i at = skin.position(node);
        lamp.spot->set_image(lamp.image.get());
        lamp.spot->set_duration(time);
        lamp.spot->set_looped(true);
        lamp.spot->set_additive();
        // Centres the copy on the skin position: position (200,100) and a 60x45 copy give top-left
        // (170,78).
        lamp.spot->set_position({at.x - lamp.image->mWidth / 2, at.y - lamp.image->mHeight / 2});
        lamp.spot->play();
        lamps.push_back(std::move(lamp));
    }
    return lamps;
}

// The owl's eyes: one play at each scheduled blink.
struct Owl {
    AnimationSpot spot;
    VectorF interval;
    float elapsed = 0;
    float next_blink = 0;

    explicit Owl(core::ObjImagesCache& cache)
    {
        const std::string node = kEffects + "/owl";
        Wren::MemoryImage* eyes = strip(cache, "owl_eyes", node, "animation_rows");
        ravel::wren::Skin& skin = effects_main_skin();
        start_spot(spot, eyes, skin.number(node, "animation_time", true, 0.0f), false, skin.position(node), false);
        interval = skin_range(node, "animation_interval");
        next_blink = uniform(interval) + elapsed;
    }
    // True when the eyes drawn changed (a blink began, moved on a frame or ended).
    bool update(float dt)
    {
        elapsed += dt;
        bool changed = false;
        if (elapsed >= next_blink) {
            // Restarting a spot that is already playing on frame 0 shows the same picture, so only
            // the other cases count as a change.
            changed = !spot.is_playing() || spot.current_frame() != 0;
            spot.set_time(0.0f);
            spot.play();
            // The next blink is scheduled from now rather than from the missed deadline, so one
            // long frame never queues several blinks.
            next_blink = uniform(interval) + elapsed;
        }
        // The spot is updated before the || so it always advances, even when changed is already
        // true.
        return spot.update(dt) || changed;
    }
};

// The spider: climbs or drops away from the cursor along its thread and blinks now and then.
struct Spider {
    static constexpr int kBlinkSequence[5] = {0, 1, 0, 2, 0};
    AnimationSpot spot;
    ravel::wren::ImageSpot web;
    Wren::Image* web_image = nullptr;
    int x0 = 0, y0 = 0;
    float speed = 0;
    Wren::Image* images[3] = {nullptr, nullptr, nullptr};
    // Move state as spider_state reports it; outside a blink it also indexes images.
    int state = 0;
    float elapsed = 0;
    float next_blink = 0;
    VectorF interval;
    // -1 when not blinking, otherwise the position in kBlinkSequence.
    int blink_step = -1;
    float next_step = 0;
    float step_length = 0;
    float y = 0; // the precise top

    explicit Spider(core::ObjImagesCache& cache)
    {
        const std::string node = kEffects + "/spider/spider";
        ravel::wren::Skin& skin = effects_main_skin();
        images[0] = cache.image(kImages + "spider_normal").get();
        images[1] = cache.image(kImages + "spider_up").get();
        images[2] = cache.image(kImages + "spider_down").get();
        start_spot(spot, images[0], 0.0f, true, skin.position(node), true);
        // The hit box is fixed at 50x50 whatever the picture's size, and is set again after each
        // image change.
        spot.set_dimensions({50, 50});
        x0 = spot.position().x;
        y0 = spot.position().y;
        y = static_cast<float>(y0);
        speed = skin.number(node, "speed", true, 0.0f);
        interval = skin_range(node, "animation_interval");
        step_length = skin.number(node, "animation_dt", true, 0.0f);
        next_blink = uniform(interval);
        web_image = cache.image(kImages + "spider_web").get();
        web.set_image(web_image);
        web.set_position(skin.position(kEffects + "/spider/spider_web"));
        if (web_image != nullptr)
            web.set_dimensions({web_image->GetWidth(), web_image->GetHeight()});
    }
    // Zero without a web picture, which pins the climb limit to the rest height.
    float web_height() const { return web_image != nullptr ? static_cast<float>(web_image->GetCelHeight()) : 0.0f; }

    void update(float dt, ravel::math::Point2i m)
    {
        elapsed += dt;
        const ravel::math::Point2i at = spot.position();
        const auto size = spot.dimensions();
        const int left = at.x, top = at.y, right = at.x + size.width, bottom = at.y + size.height;
        const int height = bottom - top;
        // Climb limit is three quarters of the web above the rest height: rest 300 and a web 200
        // high give 150.
        const float highest = static_cast<float>(y0) - 0.75f * web_height();
        // A cursor inside the box cancels any blink and picks a direction to flee.
        if (left <= m.x && m.x < right && top <= m.y && m.y < bottom) {
            blink_step = -1;
            // Upper half: drop (2) if the room below, y0 - y, exceeds height plus the cursor's
            // depth into the box, else climb; height 50, cursor 10 px in and 80 px of room give 60
            // < 80, a drop. Lower half: climb (1) if the room above, y - highest, exceeds height
            // plus the cursor's distance from the bottom, else drop.
            if (bottom - m.y > height / 2)
                state = static_cast<float>(height + (m.y - top)) < static_cast<float>(y0) - y ? 2 : 1;
            else
                state = static_cast<float>(height + (bottom - m.y)) < y - highest ? 1 : 2;
        } else if (state != 0) {
            const int dx = (left + right) / 2 - m.x;
            const int dy = (top + bottom) / 2 - m.y;
            // After leaving the box, the spider rests again only once the cursor is farther than
            // one box height from its centre; squared distances avoid a root. Coming to rest
            // reschedules the next blink.
            if (dx * dx + dy * dy > height * height) {
                state = 0;
                next_blink = uniform(interval) + elapsed;
            }
        }
        if (elapsed >= next_blink) {
            blink_step = 0;
            next_step = elapsed + step_length;
            next_blink = uniform(interval) + elapsed;
        }
        // Each entry of the sequence holds for step_length; after the fifth the blink ends and the
        // move-state picture returns.
        if (blink_step >= 0 && elapsed >= next_step) {
            ++blink_step;
            if (blink_step > 4)
                blink_step = -1;
            else
                next_step = elapsed + step_length;
        }
        Wren::Image* shown = blink_step >= 0 ? images[kBlinkSequence[blink_step]] : images[state];
        // The image is set only on a real switch, so a steady state does not restart the animation
        // every frame.
        if (shown != spot.image()) {
            spot.set_image(shown);
            spot.set_dimensions({50, 50});
            spot.play();
        }
        // Climbing lowers y toward highest and dropping raises it back toward y0, so y stays
        // between the two.
        if (state == 1)
            y = std::max(y - dt * speed, highest);
        else if (state == 2)
            y = std::min(y + dt * speed, static_cast<float>(y0));
        spot.set_precise_position(static_cast<float>(x0), y);
        spot.update(dt);
        // The web's visible height shrinks by how far the spider has climbed: a web cel 200 high
        // after a 40 px climb shows 160 rows.
        if (web_image != nullptr)
            web.set_dimensions(
                {web_image->GetWidth(), web_image->GetCelHeight() - static_cast<int>(static_cast<float>(y0) - y)});
    }
};

} // namespace

// The cache is declared first, so it is destroyed last, after the spots that point into its
// images.
struct MainMenuEffects::Impl_ {
    core::ObjImagesCache cache;
    std::vector<Lamp> lamps;
    AnimationSpot water;
    AnimationSpot fog;
    std::unique_ptr<Owl> owl;
    std::unique_ptr<Spider> spider;
    std::unique_ptr<Title> title;
};

MainMenuEffects::MainMenuEffects() : impl_(std::make_unique<Impl_>())
{
    Impl_& m = *impl_;
    m.lamps = make_lamps(m.cache);
    ravel::wren::Skin& skin = effects_main_skin();
    const std::string water = kEffects + "/water";
    start_spot(m.water, strip(m.cache, "water", water, "animation_rows"),
               skin.number(water, "animation_time", true, 0.0f), true, skin.position(water), true);
    const std::string fog = kEffects + "/fog";
    start_spot(m.fog, strip(m.cache, "fog", fog, "animation_rows"), skin.number(fog, "animation_time", true, 0.0f),
               true, skin.position(fog), true);
    // The fog is additive only when the attribute both exists and is true.
    if (skin.attribute_exist(fog, "additive_draw_mode") && skin.bool_value(fog, "additive_draw_mode"))
        m.fog.set_additive();
    m.owl = std::make_unique<Owl>(m.cache);
    m.spider = std::make_unique<Spider>(m.cache);
    m.title = std::make_unique<Title>();
    ravel::profile_reset();
}

MainMenuEffects::~MainMenuEffects() = default;

bool MainMenuEffects::update(float dt, ravel::math::Point2i mouse, bool accelerated)
{
    ravel::ProfileScope scope("MainMenuEffects::update");
    Impl_& m = *impl_;
    bool changed = false;
    for (Lamp& lamp : m.lamps)
        changed = lamp.spot->update(dt) || changed;
    changed = m.water.update(dt) || changed;
    changed = m.fog.update(dt) || changed;
    changed = m.owl->update(dt) || changed;
    // The spider is not drawn.
    m.spider->update(dt, mouse);
    changed = m.title->update(dt, mouse, accelerated) || changed;
    return changed;
}

void MainMenuEffects::draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("MainMenuEffects::draw");
    Impl_& m = *impl_;
    const ravel::wren::ScreenSize screen = ravel::wren::screen_size();
    // Draws cel 0 of a corner picture flush with the screen bottom, against the left or right
    // edge; a picture that does not load is skipped.
    auto corner = [&](const char* name, bool right) {
        Wren::MemoryImage* image = m.cache.image(kImages + name).get();
        if (image == nullptr)
            return;
        const int x = right ? screen.width - image->GetCelWidth() : 0;
        graphics.DrawImagePart(image, x, screen.height - image->GetCelHeight(), image->GetCelRect(0));
    };
    // The call order sets the layering: water at the back, then lamps, bridge, fog, tree, owl, and
    // the title's stars in front.
    m.water.draw(graphics);
    for (Lamp& lamp : m.lamps)
        lamp.spot->draw(graphics);
    corner("bridge_car", false);
    m.fog.draw(graphics);
    corner("tree", true);
    m.owl->spot.draw(graphics);
    m.title->draw(graphics);
}

std::size_t MainMenuEffects::lamp_count() const { return impl_->lamps.size(); }
const ravel::wren::AnimationSpot& MainMenuEffects::owl() const { return impl_->owl->spot; }
int MainMenuEffects::spider_state() const { return impl_->spider->state; }
Title& MainMenuEffects::title() { return *impl_->title; }

} // namespace ravel::gloam::gui
