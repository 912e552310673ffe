/*
 * Darkens a level with a picture and opens light into it: from burning light sources, from added
 * light points and, while the torch is carried, at the mouse. There are two modes. Mode 0 adds
 * light pictures onto the darkening picture and draws it multiplied; mode 1 clears the alpha of
 * pixels under bright light and draws the picture blended. The lit picture is rebuilt from a fresh
 * copy of the mode's base whenever sources or points change, the mode setting flips or a burning
 * light moves. draw only adds the torch, on a scratch copy. Nothing is rebuilt or drawn until
 * set_darkening_image loads a base picture.
 */
#include "gui/view/lighting.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "base/log.h"
#include "base/profile.h"
#include "core/obj_image_cache.h"
#include "core/session_env.h"
#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/data_folder.h"
#include "gui/view/game_desktop.h"
#include "logic/game.h"
#include "logic/objs.h"
#include "logic/shape.h"
#include "wren/config_file.h"
#include "wren/config_value.h"

namespace ravel::gloam::gui {

namespace {

// In mode 1, a light pixel whose channel average reaches this value clears the darkness under it.
ravel::wren::ConfigValueReadOnly<int> colour_threshold("Lighting/@software_lighting_color_threshold", 30);
// In mode 0, light pictures are cut at this configured screen size rather than at the target's
// size.
ravel::wren::ConfigValueReadOnly<int> lighting_screen_lx("screen/@lx", 800);
ravel::wren::ConfigValueReadOnly<int> lighting_screen_ly("screen/@ly", 600);

const char light_source_picture[] = "gui//images//LightSource";

// Mode 0 when the user config turns on 3D acceleration, 1 otherwise; a config that fails to read
// also gives 1.
int mode_of_setting()
{
    try {
        return ravel::wren::user_config().get<bool>("screen/@acceleration_3d", false) ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

core::ImagePtr load_uncached(const std::string& path)
{
    // An empty path or no skin gives an empty picture.
    if (path.empty())
        return {};
    core::SkinAccess* skin = core::skin();
    return skin ? skin->image_by_path(path, true) : core::ImagePtr();
}

// The pixels and size of the source, as a picture with translucent pixels.
void copy_pixels(Wren::MemoryImage& target, Wren::MemoryImage& source)
{
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    target.SetBits(source.GetBits(), w, h);
    // A single cel covers the whole picture, so its cel size is the picture size.
    target.mCelRows = 1;
    target.mCelColumns = 1;
    target.ForceTransparencyFlags(true, true);
}

} // namespace

void apply_torch_to_alpha(Wren::MemoryImage& target, Wren::MemoryImage& light, const ravel::math::Point2i& top_left,
                          int threshold)
{
    ravel::ProfileScope scope("apply_torch_to_alpha");
    // Clips the light's first cel against the target: a light at (-50, 20) with a 200x200 cel on
    // an 800x600 target runs the loops over x 0..150 and y 20..220.
    const int x0 = std::max(top_left.x, 0);
    const int y0 = std::max(top_left.y, 0);
    const int x1 = std::min(top_left.x + light.GetCelWidth(), target.GetWidth());
    const int y1 = std::min(top_left.y + light.GetCelHeight(), target.GetHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    std::uint32_t* bits = target.GetBits();
    const std::uint32_t* source = light.GetBits();
    const int target_width = target.GetWidth();
    const int light_width = light.GetWidth();
    for (int j = y0; j < y1; ++j) {
        // l is shifted so that l[i] is the light pixel under target column i; target row j reads
        // light row j - top_left.y.
        const std::uint32_t* l = source + static_cast<std::size_t>(j - top_left.y) * light_width - top_left.x;
        std::uint32_t* t = bits + static_cast<std::size_t>(j) * target_width;
        for (int i = x0; i < x1; ++i) {
            const std::uint32_t p = l[i];
            // The channel average of 0x00C8C8C8 is 200, which reaches the default threshold of 30,
            // so the alpha byte of that target pixel is cleared.
            const int brightness = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            if (brightness >= threshold)
                t[i] &= 0x00FFFFFFu;
        }
    }
    target.MarkBitsChanged();
}

struct Lighting::Impl_ {
    // A light-bearing object, held weakly, and the top-left place its light had at the last
    // rebuild, which a_light_moved compares against.
    struct Source {
        boost::weak_ptr<logic::MaterialObj> obj;
        ravel::math::Point2i place{0, 0};
    };
    struct Light {
        core::ImagePtr picture;
        ravel::math::Point2i place{0, 0};
    };

    // The mode comes from the setting at once. base[1], the mode 1 picture, loads from a fixed
    // path, while base[0] waits for set_darkening_image.
    explicit Impl_(GameDesktop& d) : desktop(d), mode(mode_of_setting())
    {
        base[1] = load_uncached("data//Gui//Images//darkening_software");
    }

    logic::Game& game() const { return desktop.game(); }
    // The level counts as darkened only when the mode 0 base is loaded, whatever the current mode.
    bool darkened() const { return static_cast<bool>(base[0]); }

    // The picture and top-left corner of a burning source's light (Algorithms of the light place).
    Light light_of(const logic::MaterialObj& obj, const logic::PresentationData& presentation)
    {
        Light light;
        // The object's own lighting image is used as it stands: its place stays (0, 0), the
        // top-left corner.
        if (!obj.params.lighting_image.empty()) {
            light.picture = images.image(data_path("gui//lightings//" + obj.params.lighting_image));
        } else if (presentation.light_source) {
            const std::string path = data_path("gui//" + presentation.light_source->lighting_image);
            light.picture = images.image(path);
            // A missing light picture is logged and returned empty, and rebuild then lays nothing
            // for this source.
            if (!light.picture) {
                ravel::log_error.entry() << "Could not load light_source for presentation name: "
                                         << presentation.file_name << " image_fname = " << path << '\n';
                return light;
            }
            const logic::ObjsDataManager& data = game().objs_data();
            ravel::math::Vector2f centre = presentation.light_source->fire_point;
            // With a shape, the fire point is mapped through the shape's map_picture_point.
            if (obj.shape)
                centre = obj.shape->map_picture_point(centre);
            const std::string& fire = presentation.light_source->fire_presentation;
            if (data.has_presentation(fire)) {
                const auto f = data.presentation(fire);
                const float s = obj.params.presentation.scale;
                // The fire presentation shifts the centre by its lighting centre minus its
                // junction point, times the object's scale: an offset of (10, -4) at scale 2 moves
                // the centre by (20, -8).
                centre = centre + (f->lighting_center - f->junction_point) * s;
            }
            // The light is centred on the point: a 128x128 cel centred at (300, 200) gets its
            // top-left corner at (236, 136).
            light.place = {static_cast<int>(centre.x) - light.picture->GetCelWidth() / 2,
                           static_cast<int>(centre.y) - light.picture->GetCelHeight() / 2};
        }
        return light;
    }

    bool burning_light(const Source& source, Light& light)
    {
        // An expired, unlit or presentation-less object gives no light, and its stored place stays
        // as it was.
        const auto obj = source.obj.lock();
        if (!obj || !obj->lit)
            return false;
        const std::string name = obj->presentation_name();
        const logic::ObjsDataManager& data = game().objs_data();
        if (!data.has_presentation(name))
            return false;
        light = light_of(*obj, *data.presentation(name));
        return true;
    }

    // Lays the light picture's first cel at its top-left corner, cut at the screen's edges.
    void apply(Wren::MemoryImage& target, Wren::MemoryImage& light, const ravel::math::Point2i& at) const
    {
        // Mode 1 cuts alpha. Mode 0 adds the light's colours into the darkening picture, which
        // draw then multiplies over the scene.
        if (mode == 1) {
            apply_torch_to_alpha(target, light, at, colour_threshold.value());
            return;
        }
        const int x = std::max(0, at.x);
        const int y = std::max(0, at.y);
        // Cut at the right edge: at.x 700 with a cel 200 wide and lx 800 gives x 700 and width
        // 100.
        const int width = std::min(at.x + light.GetCelWidth(), lighting_screen_lx.value()) - x;
        const int height = std::min(at.y + light.GetCelHeight(), lighting_screen_ly.value()) - y;
        if (width <= 0 || height <= 0)
            return;
        target.Blit(&light, x, y, Wren::Rect(x - at.x, y - at.y, width, height), Wren::Color(255, 255, 255, 255),
                    Wren::DRAWMODE_ADDITIVE);
    }

    void apply_centred(Wren::MemoryImage& target, const ravel::math::Point2i& centre)
    {
        const core::ImagePtr picture = images.image(data_path(light_source_picture));
        if (!picture)
            return;
        apply(target, *picture, {centre.x - picture->GetCelWidth() / 2, centre.y - picture->GetCelHeight() / 2});
    }

    void rebuild()
    {
        // Without a base picture for the current mode, the previous lit picture stays as it is.
        if (!darkened() || !base[mode])
            return;
        // Starting each rebuild from a fresh copy of the base keeps the lights of earlier rebuilds
        // from adding up.
        copy_pixels(lit, *base[mode]);
        for (Source& source : sources) {
            Light light;
            if (!burning_light(source, light))
                continue;
            // The stored place is what a_light_moved compares against later.
            source.place = light.place;
            if (light.picture)
                apply(lit, *light.picture, light.place);
        }
        // Points are laid after the sources, each with the light-source picture centred on it.
        for (const auto& point : points)
            apply_centred(lit, point);
    }

    bool a_light_moved()
    {
        // Recomputes each burning light's place; any change from the last rebuild calls for a new
        // one. Sources that are not burning are not compared.
        for (const Source& source : sources) {
            Light light;
            if (burning_light(source, light) && !(light.place == source.place))
                return true;
        }
        return false;
    }

    GameDesktop& desktop;
    int mode;
    std::string darkening_name;
    // Index 0 is the level's darkening picture, index 1 the software picture. lit holds the built
    // result and work is a scratch copy for the torch.
    core::ImagePtr base[2];
    Wren::MemoryImage lit;
    Wren::MemoryImage work;
    core::ObjImagesCache images;
    std::vector<Source> sources;
    std::vector<ravel::math::Point2i> points;
};

Lighting::Lighting(GameDesktop& desktop) : impl_(std::make_unique<Impl_>(desktop)) {}

Lighting::~Lighting() = default;

void Lighting::set_darkening_image(const std::string& path)
{
    Impl_& d = *impl_;
    d.darkening_name = path;
    d.base[0] = load_uncached(path);
    if (d.base[0]) {
        copy_pixels(d.lit, *d.base[0]);
        copy_pixels(d.work, *d.base[0]);
    }
}

const std::string& Lighting::darkening_image() const { return impl_->darkening_name; }

void Lighting::on_init_game_objs()
{
    Impl_& d = *impl_;
    if (!d.darkened())
        return;
    ravel::ProfileScope scope("Lighting::on_init_game_objs()");
    // Rescans every object. Material objects whose presentation has a light source become sources,
    // lit or not; burning_light checks whether each is lit at every rebuild.
    d.sources.clear();
    const logic::ObjsDataManager& data = d.game().objs_data();
    for (const auto& obj : d.game().objects()) {
        const auto material = boost::dynamic_pointer_cast<logic::MaterialObj>(obj);
        if (!material)
            continue;
        const std::string name = material->presentation_name();
        if (data.has_presentation(name) && data.presentation(name)->light_source)
            d.sources.push_back({material, {0, 0}});
    }
    d.rebuild();
}

void Lighting::on_light_source_changed(const boost::weak_ptr<logic::MaterialObj>& obj)
{
    Impl_& d = *impl_;
    if (!d.darkened())
        return;
    const auto target = obj.lock();
    // Compares live objects only, so an expired entry never matches and a known object is not
    // added twice.
    const bool known = std::any_of(d.sources.begin(), d.sources.end(), [&](const Impl_::Source& s) {
        const auto live = s.obj.lock();
        return live && live == target;
    });
    // An object that is already gone is not added, but a rebuild still runs.
    if (!known && target)
        d.sources.push_back({obj, {0, 0}});
    d.rebuild();
}

void Lighting::add_light_point(const ravel::math::Point2i& point)
{
    impl_->points.push_back(point);
    impl_->rebuild();
}

void Lighting::remove_light_point(const ravel::math::Point2i& point)
{
    auto& points = impl_->points;
    // Removes only the first equal point, so a point added twice needs two removals.
    const auto it = std::find(points.begin(), points.end(), point);
    if (it != points.end())
        points.erase(it);
    impl_->rebuild();
}

void Lighting::draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("Lighting::draw");
    Impl_& d = *impl_;
    if (!d.darkened())
        return;
    // The setting is read again on each draw; a changed mode rebuilds from the other base.
    const int mode = mode_of_setting();
    if (mode != d.mode) {
        d.mode = mode;
        d.rebuild();
    } else if (d.a_light_moved()) {
        d.rebuild();
    }
    Wren::MemoryImage* image = &d.lit;
    logic::Game& game = d.game();
    // The torch goes on a copy of lit at the mouse position, so it never stays in lit; it is not
    // shown while the game is paused.
    if (!game.is_paused() && game.carried().contains("torch")) {
        ravel::ProfileScope torch("apply torch");
        copy_pixels(d.work, d.lit);
        d.apply_centred(d.work, d.desktop.mouse_position());
        image = &d.work;
    }
    // A missing base for the current mode draws nothing, even if lit holds pixels.
    if (image->GetWidth() <= 0 || !d.base[d.mode])
        return;
    ravel::ProfileScope draw_scope("draw lighting");
    if (d.mode == 0) {
        // Multiply mode darkens the scene by the picture; the previous draw mode is put back for
        // later drawing.
        const int previous = graphics.GetDrawMode();
        graphics.SetDrawMode(Wren::DRAWMODE_MULTIPLY);
        graphics.DrawImage(image, 0, 0);
        graphics.SetDrawMode(previous);
    } else {
        graphics.DrawImage(image, 0, 0);
    }
}

int Lighting::mode() const { return impl_->mode; }

// Null while no darkening picture is loaded.
const Wren::MemoryImage* Lighting::lit_image() const { return impl_->darkened() ? &impl_->lit : nullptr; }

std::size_t Lighting::light_source_count() const { return impl_->sources.size(); }

GameDesktop& Lighting::desktop() const { return impl_->desktop; }

} // namespace ravel::gloam::gui
