// levelmark: writes the marking of every level of the game data, as the level editor would save
// it: the places of the scenes (tools/game_layout.h), a free one keyed and sized for the objects
// of its size class, one the designer filled sized for its object, at the place's depth and turn,
// with a round shadow, nearer ones drawn over further ones; checks that the play mode can always
// fill them and writes "<level>.dat" beside the level's description. It cuts the levels'
// foreground pieces out of their scene pictures as masks, as the editor's brush would, checks that
// each level shows them where they were cut, and writes the masks file. Then it checks each level
// (scene_check.h) and prints what it shows: how many things besides the tasks, how many free
// places are partly covered and by how much.
//
//   levelmark DATA_FOLDER
//
// DATA_FOLDER is the game's current folder, holding the catalogue (gamegen) and the level
// descriptions (copied from data/). The run fails when a level's places cannot always be filled,
// a free place holds no object of its size, an object that may come to a free place keeps less
// than a third of itself in view, fewer than half the free places are partly covered, the tasks
// stand among fewer than three times as many other things, a level does not show its
// foreground pieces where they were cut, or a thing of a level's necessary action (the object to
// use, the key that unlocks it, the box that lets the key out, the key where it comes out) meets a
// free place or keeps less than two thirds of itself in view behind the scenery in front, or a
// level that asks for its things by picture shows one of them less than 36 pixels high in its
// tasks list, or the list cannot hold the picture rows the level shows at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "base/log.h"
#include "core/catalogue_creator.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "core/xml_attribute_source.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "game_layout.h"
#include "scene_check.h"
#include "logic/game.h"
#include "logic/config.h"
#include "logic/level_desc.h"
#include "logic/necessary_objects.h"
#include "platform/fs.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace {

using namespace ravel::gloam::logic;
namespace core = ravel::gloam::core;
namespace gl = gamelayout;

const char* const kLevels = "Data/Logic/Levels/";
const std::string kObjects = "Data/Gui/Objects/";

// The size of a PNG picture from its header; (0, 0) when it cannot be read.
Vector2f PictureSize(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    unsigned char header[24] = {};
    const bool read = f != nullptr && std::fread(header, 1, sizeof header, f) == sizeof header;
    if (f != nullptr)
        std::fclose(f);
    if (!read)
        return {};
    const auto be32 = [&](int at) {
        return static_cast<float>((std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
                                  (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]));
    };
    return {be32(16), be32(20)};
}

// The fitted shadow of a size class's places: that of its largest standing things.
std::string ClassShadow(char size) { return size == 's' ? "round_s.png" : size == 'm' ? "round_m.png" : "round_l.png"; }

// The fitted shadow of a designer's object; the old round one for the level's own things.
std::string FixedShadow(const std::string& name)
{
    const objectsizes::Entry* e = objectsizes::find(name);
    return e != nullptr ? objectsizes::shadow_name(*e) : "round.png";
}

// The places of a level, in drawing order (from the back of the room to the front): levels 1000,
// 1001, ... so that every object stands in front of the scene and of the described objects, and a
// nearer one over a further one. The view maps the object a place holds onto the place's picture
// quad, so a free place takes the canvas of its size class (keyed so that only that class comes
// to it), a place the designer filled the picture of its object; both at the place's depth and turn.
std::vector<Place> Places(const gl::Level& level, const Game& game)
{
    std::vector<Place> places;
    int drawing_level = 1000;
    for (std::size_t i : gl::drawing_order(level.spots)) {
        const gl::Spot& spot = level.spots[i];
        Place place(ObjDrawingParams(0, spot.plane, Vector2f(static_cast<float>(spot.x), static_cast<float>(spot.y)),
                                     drawing_level++, true));
        place.shadow_name = "round.png";
        Vector2f size(64, 64), junction(32, 62);
        if (spot.fixed != nullptr) {
            place.obj_name = spot.fixed;
            const auto data = game.objs_data().obj_data(place.obj_name);
            const auto presentation = data ? game.objs_data().presentation(data->presentation_name()) : nullptr;
            const Vector2f picture = data ? PictureSize(kObjects + data->presentation_name()) : Vector2f();
            if (presentation && picture.x > 0 && picture.y > 0) {
                size = picture;
                junction = presentation->junction_point;
            }
        } else {
            const float side = static_cast<float>(gl::canvas_side(spot.size));
            size = Vector2f(side, side);
            junction = Vector2f(side / 2, side - 2);
            place.keys.add(gl::size_class(spot.size).key);
        }
        ObjDrawingParams& params = place.params.front();
        params.presentation.set_size(size, Vector2f(junction.x / size.x, junction.y / size.y));
        if (spot.angle != 0)
            params.presentation.set_angle(static_cast<float>(spot.angle));
        if (spot.scale != 1)
            params.presentation.set_scale(static_cast<float>(spot.scale));
        // The catalogue's shadow fitted to what the place holds, reduced with depth about its middle.
        const std::string fitted = spot.fixed != nullptr ? FixedShadow(spot.fixed) : ClassShadow(spot.size);
        for (const objectsizes::ShadowShape& shape : objectsizes::shadow_shapes())
            if (shape.name == fitted) {
                const float shade = static_cast<float>(spot.scale);
                place.shadow_name = fitted;
                params.shadow.scale = shade;
                place.shadow_offset = Vector2f(shape.w / 2.0f * (1 - shade), shape.h / 2.0f * (1 - shade));
            }
        places.push_back(place);
    }
    return places;
}

bool Check(const gl::Level& level, Game& game, const std::vector<Place>& places,
           const std::vector<boost::shared_ptr<core::MaskData>>& masks);

bool Mark(core::ObjsDataReader& reader, const gl::Level& level,
          const std::vector<boost::shared_ptr<core::MaskData>>& masks)
{
    const std::string name = std::string(kLevels) + level.name;
    core::CatalogueCreator creator(reader, name);
    Game game;
    game.create(creator);
    LevelMarking& marking = game.level_marking();
    const std::vector<Place> places = Places(level, game);
    marking.set_places(places);
    if (!marking.auto_mark(game)) {
        std::fprintf(stderr, "levelmark: the places of %s cannot always give the level its tasks\n", level.name);
        return false;
    }
    // The foreground pieces (the catalogue's masks) stand in front of every place, as the editor
    // would leave them after moving them up.
    std::int32_t front = 100000;
    for (auto& record : marking.objs())
        for (auto& state : record.states)
            if (state.presentation.rfind("mask_", 0) == 0)
                state.params.level = front++;
    marking.save_dat();
    return Check(level, game, places, masks);
}

// The level's foreground pieces as masks over its scene picture: each piece's cells are its
// coverage, trimmed to its opaque part. The level must show each mask as an object whose
// picture's top-left corner lands on the trimmed area: at that corner with the junction point 0;0.
// The corner is also the mask's own junction point (the editor gives a mask it cuts its place's
// position): every trim or expansion derives the presentation's junction point from it, so after
// the editor's round trip the trimmed mask's must be the description's 0;0, or the scenery is
// drawn off the place it was cut from, across the things in front of it.
bool CutMasks(core::ObjsDataReader& reader, const gl::Level& level, std::vector<boost::shared_ptr<core::MaskData>>& cut)
{
    ravel::wren::XmlAttributesFile description;
    const std::string path = std::string(kLevels) + level.name + ".xml";
    if (!level.foreground.empty() && !description.load(path)) {
        std::fprintf(stderr, "levelmark: cannot read %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < level.foreground.size(); ++i) {
        const gl::Foreground& piece = level.foreground[i];
        const std::string name = std::string("mask_") + level.name + "_" + std::to_string(i);
        auto mask = boost::make_shared<core::MaskData>(name, Vector2f(0, 0),
                                                       std::string("scene_") + level.name + ".png", Vector2f(0, 0));
        mask->full_width = static_cast<std::uint32_t>(level.width);
        mask->full_height = static_cast<std::uint32_t>(level.height);
        // Only the shapes' box (with a margin for the outline) can be covered.
        double x0 = level.width, y0 = level.height, x1 = 0, y1 = 0;
        for (const gl::Shape& s : piece.shapes) {
            x0 = std::min(x0, s.x0 - 2);
            y0 = std::min(y0, s.y0 - 2);
            x1 = std::max(x1, s.x1 + 2);
            y1 = std::max(y1, s.y1 + 2);
        }
        mask->crop_x = std::max(0, static_cast<int>(x0));
        mask->crop_y = std::max(0, static_cast<int>(y0));
        mask->crop_width = std::min(level.width, static_cast<int>(x1) + 1) - mask->crop_x;
        mask->crop_height = std::min(level.height, static_cast<int>(y1) + 1) - mask->crop_y;
        mask->cells.assign(static_cast<std::size_t>(mask->crop_width) * mask->crop_height, 0);
        for (int y = 0; y < mask->crop_height; ++y)
            for (int x = 0; x < mask->crop_width; ++x)
                mask->cells[static_cast<std::size_t>(y * mask->crop_width + x)] =
                    static_cast<std::uint8_t>(gl::Coverage(piece, mask->crop_x + x, mask->crop_y + y));
        mask->trim();
        mask->junction_point = Vector2f(static_cast<float>(mask->crop_x), static_cast<float>(mask->crop_y));
        reader.add_mask(mask);
        cut.push_back(mask);

        bool shown = false;
        for (int n = 0; description.has("level/obj" + std::to_string(n) + "/name/@value"); ++n) {
            const std::string obj = "level/obj" + std::to_string(n);
            if (description.text(obj + "/presentation/@file_name") != name)
                continue;
            const auto position = ravel::gloam::parse_vector2(description.text(obj + "/@position"));
            const auto junction = ravel::gloam::parse_vector2(description.text(obj + "/presentation/@junction_point"));
            shown = position.x == mask->junction_point.x && position.y == mask->junction_point.y &&
                    junction.x == 0.0f && junction.y == 0.0f;
        }
        if (!shown) {
            std::fprintf(stderr, "levelmark: %s shows no object %s at position=\"%d;%d\" junction_point=\"0;0\"\n",
                         path.c_str(), name.c_str(), mask->crop_x, mask->crop_y);
            ok = false;
        }
    }
    return ok;
}

// ---- The level check ----------------------------------------------------------------------------

namespace sc = scenecheck;

// A picture's opacities; empty when it cannot be read.
sc::Alpha ReadAlpha(const std::string& path, Vector2f junction)
{
    sc::Alpha alpha;
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPNGImage(path));
    if (!image || image->width <= 0 || image->height <= 0)
        return alpha;
    alpha.w = image->width;
    alpha.h = image->height;
    alpha.a.resize(static_cast<std::size_t>(alpha.w) * alpha.h);
    for (std::size_t i = 0; i < alpha.a.size(); ++i)
        alpha.a[i] = static_cast<std::uint8_t>(image->bits[i] >> 24);
    alpha.jx = junction.x;
    alpha.jy = junction.y;
    return alpha;
}

// The scene box a shown picture may touch (its picture's circumscribed circle).
struct Box {
    double x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box BoxOf(const sc::Shown& s)
{
    const double r = std::hypot(std::max(s.picture->jx, s.picture->w - s.picture->jx),
                                std::max(s.picture->jy, s.picture->h - s.picture->jy)) *
                     s.scale;
    return {s.x - r, s.y - r, s.x + r, s.y + r};
}

// What hides most of the object: a mask by name, or a place in front by its position.
std::string Culprit(const sc::Shown& object, const sc::Covers& covers, const std::vector<sc::MaskCells>& all_masks,
                    const std::vector<boost::shared_ptr<core::MaskData>>& masks)
{
    std::string name = "nothing";
    double most = 0;
    const auto consider = [&](sc::Covers one, const std::string& what) {
        const double hidden = sc::Measure(object, one).worst;
        if (hidden > most) {
            most = hidden;
            name = what;
        }
    };
    for (const sc::MaskCells& m : covers.masks)
        for (std::size_t i = 0; i < all_masks.size(); ++i)
            if (all_masks[i].x == m.x && all_masks[i].y == m.y && all_masks[i].cells == m.cells)
                consider({{m}, {}, {}}, masks[i]->name);
    for (const std::vector<sc::Shown>* list : {&covers.sure, &covers.maybe})
        for (const sc::Shown& s : *list)
            consider({{}, {s}, {}}, "the place at (" + std::to_string(static_cast<int>(s.x)) + ";" +
                                        std::to_string(static_cast<int>(s.y)) + ")");
    char share[32];
    std::snprintf(share, sizeof share, " %.0f%%", most * 100);
    return "mostly " + name + share;
}

// One picture of the level's necessary action where the level shows it, with what it is.
struct ActionThing {
    std::string what;
    sc::Shown shown;
    std::size_t place = 0; // the drawing-order index of its place; places.size() for a described object
};

// The necessary action's things: the object to use in each of its states, and when a key unlocks
// it, the key where it lies and a box that lets it out with the key where it comes out. Pictures
// are kept in `pictures`; false (with the reason) when the level does not give them.
bool ActionThings(const gl::Level& level, Game& game, const std::vector<const gl::Spot*>& spots,
                  const std::vector<sc::Shown>& shown, std::deque<sc::Alpha>& pictures,
                  std::vector<ActionThing>& things)
{
    const NecessaryAction& action = game.level_marking().play_params().necessary_action();
    if (!action.present())
        return true;
    const LevelMarking::ObjRecord* record = nullptr;
    for (const LevelMarking::ObjRecord& r : game.level_marking().objs())
        if (r.id == action.dyn_obj_id)
            record = &r;
    if (record == nullptr) {
        std::fprintf(stderr, "levelmark: %s: the necessary action names no object %s\n", level.name,
                     action.dyn_obj_id.c_str());
        return false;
    }
    const auto picture_of = [&](const std::string& presentation_name) -> const sc::Alpha* {
        const auto presentation = game.objs_data().presentation(presentation_name);
        pictures.push_back(
            ReadAlpha(kObjects + presentation_name, presentation ? presentation->junction_point : Vector2f()));
        return pictures.back().w > 0 && presentation ? &pictures.back() : nullptr;
    };
    bool ok = true;
    for (const DynamicObjState& state : record->states) {
        const sc::Alpha* picture = picture_of(state.presentation);
        if (picture == nullptr) {
            std::fprintf(stderr, "levelmark: %s: no picture %s of %s\n", level.name, state.presentation.c_str(),
                         record->id.c_str());
            ok = false;
            continue;
        }
        things.push_back({record->id, {picture, state.params.position.x, state.params.position.y, 0, 1}, spots.size()});
    }
    if (!record->locked || record->key_name.empty() || !record->mini_game_type.empty())
        return ok;
    const std::string& key = record->key_name;
    const auto key_data = game.objs_data().obj_data(key);
    const sc::Alpha* key_picture = key_data ? picture_of(key_data->presentation_name()) : nullptr;
    bool given = false;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (spots[i]->fixed == nullptr)
            continue;
        if (key == spots[i]->fixed) {
            things.push_back({key, shown[i], i});
            given = true;
            continue;
        }
        const auto box = boost::dynamic_pointer_cast<const AnimatedObjData>(game.objs_data().obj_data(spots[i]->fixed));
        if (!box)
            continue;
        for (const AnimState& state : box->states.states) {
            if (state.obj_new_name != key)
                continue;
            things.push_back({spots[i]->fixed, shown[i], i});
            if (key_picture != nullptr) {
                sc::Shown out = shown[i];
                out.picture = key_picture;
                out.x += state.obj_new_position_delta.x;
                out.y += state.obj_new_position_delta.y;
                things.push_back({key + " let out by " + spots[i]->fixed, out, i});
                given = true;
            }
        }
    }
    if (!given) {
        std::fprintf(stderr, "levelmark: %s: nothing in the level gives %s, which %s needs\n", level.name, key.c_str(),
                     record->id.c_str());
        ok = false;
    }
    return ok;
}

// The necessary action's things stand clear of every free place: whatever random filling puts
// there never covers any of them, nor stands behind one; and the scenery in front of them and the
// designer's objects drawn over them leave at least two thirds of each in view.
bool CheckActionClear(const gl::Level& level, Game& game, const std::vector<const gl::Spot*>& spots,
                      const std::vector<sc::Shown>& shown, std::map<char, std::vector<sc::Alpha>>& pictures,
                      std::map<char, std::vector<std::string>>& names, const std::vector<sc::MaskCells>& masks)
{
    std::deque<sc::Alpha> own;
    std::vector<ActionThing> things;
    bool ok = ActionThings(level, game, spots, shown, own, things);
    for (const ActionThing& thing : things) {
        const Box box = BoxOf(thing.shown);
        for (std::size_t j = 0; j < spots.size(); ++j) {
            if (spots[j]->fixed != nullptr || !box.meets(BoxOf(shown[j])))
                continue;
            const auto& list = pictures[spots[j]->size];
            for (std::size_t k = 0; k < list.size(); ++k) {
                sc::Shown place = shown[j];
                place.picture = &list[k];
                const double met = sc::Measure(thing.shown, {{}, {}, {place}}).worst;
                if (met > 0) {
                    std::fprintf(stderr,
                                 "levelmark: %s: %s at (%.0f;%.0f), of the necessary action, meets the free place at "
                                 "(%d;%d): %s there overlaps %.0f%% of it\n",
                                 level.name, thing.what.c_str(), thing.shown.x, thing.shown.y, spots[j]->x, spots[j]->y,
                                 names[spots[j]->size][k].c_str(), met * 100);
                    ok = false;
                    break;
                }
            }
        }
        sc::Covers front;
        front.masks = masks;
        for (std::size_t j = thing.place == spots.size() ? 0 : thing.place + 1; j < spots.size(); ++j)
            if (spots[j]->fixed != nullptr)
                front.sure.push_back(shown[j]);
        const double hidden = sc::Measure(thing.shown, front).sure;
        if (hidden > 1.0 / 3.0) {
            std::fprintf(stderr,
                         "levelmark: %s: %s at (%.0f;%.0f), of the necessary action, is %.0f%% hidden by what "
                         "stands in front of it: less than two thirds in view\n",
                         level.name, thing.what.c_str(), thing.shown.x, thing.shown.y, hidden * 100);
            ok = false;
        }
    }
    return ok;
}

// A level that asks for its things by picture shows each task in a row of the tasks list:
// the picture of the level's kind (the object's own for outlines, else its icon or part), turned
// as its place turns it, its whole box fitted into the row's height and the list's width (less the
// outline on both sides, which then grows round it). Every thing that may become a task, at every
// place that may hold it, must show at least kLeastTaskPicture pixels high there (or, a long thing,
// as wide as the list), or the player cannot tell it from its neighbours; and the list must hold
// the rows the level shows at once.
constexpr int kLeastTaskPicture = 36;

bool CheckTaskPictures(const gl::Level& level, Game& game, const std::vector<const gl::Spot*>& spots,
                       std::map<char, std::vector<std::string>>& names)
{
    const auto& params = game.level_marking().play_params();
    const auto* images = dynamic_cast<const NecessaryObjectsImages*>(params.necessary_objects().get());
    if (params.play_mode() != by_image || images == nullptr)
        return true;
    ravel::wren::XmlAttributesFile skin;
    const std::string list = "game/interface/tasks_list"; // under the skin file's root, "menu"
    if (!skin.load("Data/skin_en.xml") || !skin.has(list + "/@image_height")) {
        std::fprintf(stderr, "levelmark: %s: no %s/@image_height in Data/skin_en.xml\n", level.name, list.c_str());
        return false;
    }
    const int row = std::atoi(skin.text(list + "/@image_height").c_str());
    const int interval = std::atoi(skin.text(list + "/@elements_interval").c_str());
    const auto room = ravel::gloam::parse_vector2(skin.text(list + "/@dimensions"));
    const bool outline = images->image_type == image_type_contour;
    const int border = outline ? 2 * ravel::gloam::logic::config::get_int("game/@contour_width", 4) : 0;
    const std::string folder = images->image_type == image_type_icon   ? kObjects + "Representations/Icons/"
                               : images->image_type == image_type_part ? kObjects + "Representations/Parts/"
                                                                       : kObjects;
    bool ok = true;
    // An entry stays in the list when it ends above the list's bottom.
    const int rows = std::max(1, images->output_group);
    if (rows * (row + interval) - interval >= static_cast<int>(room.y)) {
        std::fprintf(stderr,
                     "levelmark: %s: the tasks list holds fewer than the %d picture rows of %d pixels shown at once\n",
                     level.name, rows, row);
        ok = false;
    }
    // Each thing that may become a task with the turn of each place that may hold it.
    std::set<std::pair<std::string, double>> tasks;
    for (const std::string& listed : images->presentations)
        tasks.insert({listed.substr(0, listed.rfind(".png")), 0.0});
    for (const gl::Spot* spot : spots) {
        if (spot->fixed != nullptr)
            tasks.insert({spot->fixed, spot->angle});
        else
            for (const std::string& name : names[spot->size])
                tasks.insert({name, spot->angle});
    }
    double least = 1e9;
    std::string least_what;
    for (const auto& [name, angle] : tasks) {
        const sc::Alpha picture = ReadAlpha(folder + name + ".png", Vector2f());
        if (picture.w == 0) {
            std::fprintf(stderr, "levelmark: %s: no picture %s%s.png for the tasks list\n", level.name, folder.c_str(),
                         name.c_str());
            ok = false;
            continue;
        }
        // The turned box, and the height the shape itself spans in it.
        const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
        const int turned_w = static_cast<int>(c * picture.w + s * picture.h + 1);
        const int turned_h = static_cast<int>(c * picture.h + s * picture.w + 1);
        double top = 1e9, bottom = -1e9;
        for (int v = 0; v < picture.h; ++v)
            for (int u = 0; u < picture.w; ++u)
                if (picture.at(u, v) > 64) {
                    const double dx = u + 0.5 - picture.w / 2.0, dy = v + 0.5 - picture.h / 2.0;
                    const double y = dx * std::sin(angle) + dy * std::cos(angle);
                    top = std::min(top, y - 0.5);
                    bottom = std::max(bottom, y + 0.5);
                }
        if (bottom < top)
            continue;
        std::int64_t h = std::max(0, row - border);
        const std::int64_t most_w = std::max(0, static_cast<int>(room.x) - border);
        const std::int64_t w = h * turned_w / turned_h;
        // A long thing that the list's width stops short of the row's height shows at the list's
        // whole width: its length tells it.
        if (most_w < w)
            continue;
        const double shown = (bottom - top) * static_cast<double>(h) / turned_h + border;
        if (shown < least) {
            least = shown;
            least_what = name;
        }
        if (shown < kLeastTaskPicture) {
            std::fprintf(stderr,
                         "levelmark: %s: %s turned by %.2f shows %.0f pixels high in the tasks list (%d at least): "
                         "too small to tell\n",
                         level.name, name.c_str(), angle, shown, kLeastTaskPicture);
            ok = false;
        }
    }
    std::printf("levelmark: %-8s asks for %zu things (with their turns) by picture in rows of %d pixels; the "
                "smallest shows %.0f pixels high (%s)\n",
                level.name, tasks.size(), row, least, least_what.c_str());
    return ok;
}

// Reports what the level shows and how much of its task objects is hidden; false (with the reason
// on the error output) when a free place holds no object of its size, when an object that may come
// to a free place keeps less than a third of itself in view, when fewer than half the free places
// are partly covered, or when the tasks do not stand among three times as many other things.
bool Check(const gl::Level& level, Game& game, const std::vector<Place>& places,
           const std::vector<boost::shared_ptr<core::MaskData>>& masks)
{
    bool ok = true;
    // The pictures of each size class, and their union.
    std::map<char, std::vector<sc::Alpha>> pictures;
    std::map<char, std::vector<std::string>> names;
    for (const gl::Object& o : gl::objects()) {
        if (o.item)
            continue;
        const gl::Canvas canvas = gl::canvas_of(o);
        const char id = gl::size_class_of(o).id;
        sc::Alpha a = ReadAlpha(kObjects + o.name + ".png", Vector2f(canvas.w / 2.0f, canvas.h - 2.0f));
        if (a.w == 0)
            continue;
        pictures[id].push_back(std::move(a));
        names[id].push_back(o.name);
    }
    // What may stand at a free place in front: the bulkiest object of its class.
    std::map<char, const sc::Alpha*> bulkiest;
    for (const auto& [id, list] : pictures) {
        std::size_t most = 0;
        for (const sc::Alpha& a : list) {
            std::size_t area = 0;
            for (std::uint8_t v : a.a)
                area += v;
            if (area >= most) {
                most = area;
                bulkiest[id] = &a;
            }
        }
    }
    // What each place shows: its designer's object, or at worst the bulkiest of its class.
    const std::vector<std::size_t> order = gl::drawing_order(level.spots);
    std::vector<sc::Alpha> fixed_pictures(places.size());
    std::vector<sc::Shown> shown(places.size());
    std::vector<const gl::Spot*> spots(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const gl::Spot& spot = level.spots[order[i]];
        spots[i] = &spot;
        shown[i] = {nullptr, static_cast<double>(spot.x), static_cast<double>(spot.y), spot.angle, spot.scale};
        if (spot.fixed != nullptr) {
            const auto data = game.objs_data().obj_data(spot.fixed);
            const auto presentation = data ? game.objs_data().presentation(data->presentation_name()) : nullptr;
            if (presentation)
                fixed_pictures[i] = ReadAlpha(kObjects + data->presentation_name(), presentation->junction_point);
            shown[i].picture = &fixed_pictures[i];
        } else if (bulkiest.count(spot.size) != 0) {
            shown[i].picture = bulkiest[spot.size];
        } else {
            std::fprintf(stderr,
                         "levelmark: %s: the place at (%d;%d) holds objects of %s, and the catalogue has none\n",
                         level.name, spot.x, spot.y, gl::size_class(spot.size).key);
            ok = false;
        }
    }
    // A thing hung from a peg must be one that hangs: a book on a nail is no hidden object.
    for (const gl::Spot& spot : level.spots) {
        const gl::Object* o = spot.fixed != nullptr ? gl::find_object(spot.fixed) : nullptr;
        if (spot.peg_y >= 0 && (o == nullptr || !gl::hangs(*o))) {
            std::fprintf(stderr, "levelmark: %s: %s hangs from the peg at (%d;%d), but it is no thing that hangs\n",
                         level.name, spot.fixed != nullptr ? spot.fixed : "a free place", spot.x, spot.peg_y);
            ok = false;
        }
    }
    if (!ok)
        return false;
    std::vector<sc::MaskCells> mask_cells;
    for (const auto& m : masks)
        mask_cells.push_back({m->crop_x, m->crop_y, m->crop_width, m->crop_height, &m->cells});
    ok = CheckActionClear(level, game, spots, shown, pictures, names, mask_cells) && ok;
    ok = CheckTaskPictures(level, game, spots, names) && ok;

    int free = 0, covered = 0, overlapped = 0;
    double covered_sum = 0, overlapped_sum = 0, worst_seen = 0;
    std::string worst_at;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (spots[i]->fixed != nullptr)
            continue;
        ++free;
        const Box box = BoxOf(shown[i]);
        sc::Covers covers;
        for (const sc::MaskCells& m : mask_cells)
            if (box.meets({double(m.x), double(m.y), double(m.x + m.w), double(m.y + m.h)}))
                covers.masks.push_back(m);
        for (std::size_t j = i + 1; j < places.size(); ++j)
            if (box.meets(BoxOf(shown[j])))
                (spots[j]->fixed != nullptr ? covers.sure : covers.maybe).push_back(shown[j]);
        double sure = 0, overlap = 0;
        const auto& list = pictures[spots[i]->size];
        for (std::size_t k = 0; k < list.size(); ++k) {
            sc::Shown object = shown[i];
            object.picture = &list[k];
            const sc::Hidden hidden = sc::Measure(object, covers);
            sure += hidden.sure / list.size();
            overlap += (hidden.worst - hidden.sure) / list.size();
            if (hidden.worst > worst_seen) {
                worst_seen = hidden.worst;
                worst_at = names[spots[i]->size][k] + " at (" + std::to_string(spots[i]->x) + ";" +
                           std::to_string(spots[i]->y) + ")";
            }
            if (hidden.worst > 2.0 / 3.0) {
                std::fprintf(stderr,
                             "levelmark: %s: %s at (%d;%d) may be hidden %.0f%%: less than a third in view (%s)\n",
                             level.name, names[spots[i]->size][k].c_str(), spots[i]->x, spots[i]->y, hidden.worst * 100,
                             Culprit(object, covers, mask_cells, masks).c_str());
                ok = false;
            }
        }
        // Partly covered: by the scenery in front or the designer's objects, or else by what may
        // stand at the free places in front of it.
        if (sure >= 0.05) {
            ++covered;
            covered_sum += sure;
        } else if (overlap >= 0.1) {
            ++overlapped;
            overlapped_sum += overlap;
        }
    }
    // What the level shows besides its tasks: the designer's objects, the random fillers, the
    // scenery in front of the places and the small things drawn in the scene.
    const auto& params = game.level_marking().play_params();
    const int num = params.necessary_objects() ? params.necessary_objects()->num : 0;
    int task_objects = params.play_mode() == 1 ? 2 * num : num;
    if (const auto* keys = dynamic_cast<const NecessaryObjectsKeys*>(params.necessary_objects().get()))
        for (const KeyGroup& group : keys->groups)
            task_objects += group.count;
    int fixed = 0;
    for (const gl::Spot* s : spots)
        fixed += s->fixed != nullptr;
    int candidates = 0;
    for (const auto& [id, list] : names)
        candidates += static_cast<int>(list.size());
    const int filled = static_cast<int>(std::ceil(params.random_filling_percentage() * 0.01 * free));
    const int fillers = std::max(0, std::min(filled, candidates - fixed) - task_objects);
    int drawn = 0;
    for (const gl::Furniture& f : level.furniture)
        drawn += f.things;
    const int others = fixed + fillers + static_cast<int>(level.foreground.size()) + drawn;
    std::printf("levelmark: %-8s %3zu places (%d free); shows %d task objects among %d other things (%d set by "
                "the designer, about %d random, %zu scenery pieces in front, %d small things drawn)\n",
                level.name, places.size(), free, task_objects, others, fixed, fillers, level.foreground.size(), drawn);
    std::printf("levelmark: %-8s of %d free places (where the tasks go), %d are partly covered by the scenery in front "
                "or the designer's objects (by %.0f%% on average) and %d more by what may stand in front of them (by "
                "%.0f%% at most, on average): %.0f%%; at worst an object is %.0f%% hidden (%s)\n",
                level.name, free, covered, covered ? 100 * covered_sum / covered : 0.0, overlapped,
                overlapped ? 100 * overlapped_sum / overlapped : 0.0,
                free ? 100.0 * (covered + overlapped) / free : 0.0, worst_seen * 100, worst_at.c_str());
    if (2 * (covered + overlapped) < free) {
        std::fprintf(stderr, "levelmark: %s: fewer than half the free places are partly covered\n", level.name);
        ok = false;
    }
    if (others < 3 * task_objects) {
        std::fprintf(stderr, "levelmark: %s: the tasks stand among fewer than three times as many other things\n",
                     level.name);
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: levelmark DATA_FOLDER\n");
        return 2;
    }
    // A build step logs into the build's own folder, beside the tool, never into the user's folders.
    ravel::set_log_folder(std::filesystem::path(platform::fs::program_path()).parent_path().string());
    try {
        std::filesystem::current_path(argv[1]);
        core::install_level_description_opener();
        core::ObjsDataReader reader;
        reader.read_all(false);
        bool ok = true;
        std::vector<std::vector<boost::shared_ptr<core::MaskData>>> masks(gl::levels().size());
        for (std::size_t i = 0; i < gl::levels().size(); ++i)
            ok = CutMasks(reader, gl::levels()[i], masks[i]) && ok;
        for (std::size_t i = 0; i < gl::levels().size(); ++i)
            ok = Mark(reader, gl::levels()[i], masks[i]) && ok;
        if (!ok)
            return 1;
        reader.set_masks_file("Data/Logic/Objects/mask_data.dat");
        reader.save_masks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelmark: %s\n", e.what());
        return 1;
    }
    std::printf("levelmark: markings of %zu levels under %s/%s\n", gl::levels().size(), argv[1], kLevels);
    return 0;
}
