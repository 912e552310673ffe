#include "support/game_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <boost/make_shared.hpp>

#include "core/campaign.h"
#include "core/catalogue_creator.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "core/xml_attribute_source.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/level_complete_texts.h"
#include "gui/view/task_entry_key.h"
#include "logic/game.h"
#include "logic/level_desc.h"
#include "logic/objs.h"
#include "support/file_pictures.h"
#include "support/game_data.h"
#include "support/game_interface.h"
#include "support/rect_shape.h"

namespace testsupport::gamedata {

namespace {

using namespace ravel::gloam::logic;
namespace core = ravel::gloam::core;

// Pictures through the pack layer, each decoded once.
using PackPictures = testsupport::FilePictures;

// The catalogue of the data with its masks and pictures.
struct Catalogue {
    PackPictures pictures;
    core::ObjsDataReader reader{&pictures};
};

// The object's picture as the view lays it: its size, with the junction point on the object's
// position; it is hit where the picture is not transparent (the objects of a scene stand in front
// of each other, and a thing behind is reached between the things in front).
class PictureShape : public testsupport::RectShape {
public:
    PictureShape(const MaterialObj* obj, const Game* game, Vector2f size, Vector2f junction, core::ImagePtr picture)
        : RectShape(obj, game, size), junction_(junction), picture_(std::move(picture))
    {}
    RectF rect() const override
    {
        RectF r = RectShape::rect();
        if (r.right <= r.left)
            return r;
        return RectF{r.left - junction_.x, r.top - junction_.y, r.right - junction_.x, r.bottom - junction_.y};
    }
    bool contains(const Vector2f& pt) const override
    {
        const RectF r = rect();
        if (!(pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom))
            return false;
        std::uint32_t* bits = picture_ ? picture_->GetBits() : nullptr;
        if (bits == nullptr)
            return true;
        const int x = static_cast<int>(pt.x - r.left), y = static_cast<int>(pt.y - r.top);
        if (x >= picture_->GetWidth() || y >= picture_->GetHeight())
            return true;
        return (bits[static_cast<std::size_t>(y) * picture_->GetWidth() + x] >> 24) != 0;
    }

private:
    Vector2f junction_;
    core::ImagePtr picture_;
};

// A creator as the game view's: the level's own descriptions go through the catalogue reader,
// every object's shape is its picture, and the view's part of an unlock or a mini-game is done
// at once (the unlock shown, the mini-game won).
class PlayingCreator : public core::CatalogueCreator {
public:
    PlayingCreator(Catalogue& catalogue, std::string level, Game& game)
        : CatalogueCreator(catalogue.reader, std::move(level)), catalogue_(catalogue), game_(game)
    {}

    Vector2f mouse;
    std::vector<int> actions;

    GameActionFunction game_action_function() override
    {
        return [this](const boost::shared_ptr<GameAction>& a) {
            actions.push_back(a->kind);
            if (auto* unlock = a->data_as<GameActionDynObjUnlock>(); unlock && unlock->on_done)
                pending.push_back(unlock->on_done);
            if (auto* run = a->data_as<GameActionRunMiniGame>(); run && run->on_done)
                pending.push_back([done = run->on_done] { done(true); });
        };
    }
    // What the view finishes later: the unlocking shown, the mini-game won.
    std::vector<boost::function<void()>> pending;
    MousePositionFunction mouse_position_function() override
    {
        return [this] { return mouse; };
    }
    ObjShapeFunction obj_shape_function() override
    {
        return [this](MaterialObj* obj) -> boost::shared_ptr<Shape> {
            // An animated object is shaped before it takes its state's picture (the view's
            // renderer shows that picture): its shape is the current state's.
            std::string name = obj->presentation_name();
            if (const auto* animated = dynamic_cast<const AnimatedObj*>(obj); animated && name.empty()) {
                const AnimStates& s = animated->states;
                if (s.index >= 0 && static_cast<std::size_t>(s.index) < s.states.size())
                    name = s.states[static_cast<std::size_t>(s.index)].presentation;
            }
            const auto presentation = catalogue_.reader.manager().presentation(name);
            const core::ImagePtr picture = catalogue_.reader.presentation_image(name, false);
            if (!presentation || !picture)
                return {};
            const Vector2f size(static_cast<float>(picture->GetWidth()),
                                static_cast<float>(picture->GetHeight() / std::max(1, presentation->num_rows)));
            return boost::make_shared<PictureShape>(obj, &game_, size, presentation->junction_point, picture);
        };
    }

private:
    Catalogue& catalogue_;
    Game& game_;
};

// Whether a click at the point reaches the object: the game takes the first of the objects about
// the point, so the object must come first there (a scene hides some of its objects partly behind
// its scenery and behind each other).
bool ClickFinds(Game& game, const Vector2f& p, const MaterialObj* target)
{
    const auto hits = game.hit_index().find_in_box(game, p);
    return !hits.empty() && hits.front().lock().get() == target;
}

std::string TitleOf(const MaterialObj* obj)
{
    std::string title;
    object_title(obj, title);
    return title;
}

// In the differences mode: an object that stands in one picture only.
MaterialObj* NextDifference(Game& game)
{
    std::vector<MaterialObj*> objects;
    for (const auto& obj : game.objects())
        if (auto* m = dynamic_cast<MaterialObj*>(obj.get());
            m && !dynamic_cast<DynamicObj*>(m) && m->shape && !game.taken().count(m))
            objects.push_back(m);
    for (MaterialObj* m : objects) {
        bool twin = false;
        for (const MaterialObj* o : objects)
            twin = twin || (o != m && o->name == m->name && o->params.plane == m->params.plane &&
                            o->params.position == m->params.position && o->params.window != m->params.window);
        if (!twin)
            return m;
    }
    return nullptr;
}

// An item lying in the level, an animated object that a click sets playing (a box that lets an
// item out), an object assembled from carried parts whose next part is carried, or an unlit
// light source that a carried object can light.
MaterialObj* NextItemOrLight(Game& game)
{
    for (const auto& obj : game.objects()) {
        auto* m = dynamic_cast<MaterialObj*>(obj.get());
        if (!m || !m->shape || game.taken().count(m))
            continue;
        const auto data = m->obj_data();
        if (data && data->item && m->params.visible)
            return m;
        if (auto* animated = dynamic_cast<AnimatedObj*>(m); animated && !animated->playing && animated->can_animate())
            return m;
        if (auto* compound = dynamic_cast<CompoundObj*>(m);
            compound && !compound->parts.empty() && game.carried().contains(compound->parts.front().item_obj_name))
            return m;
        const auto presentation = m->presentation();
        if (presentation && presentation->light_source && !m->lit) {
            const std::string& key = presentation->light_source->turn_on_obj_key;
            if (key.empty() || game.carried().any_accepts(key, game.objs_data()))
                return m;
        }
    }
    return nullptr;
}

void SetUpReading() { core::install_level_description_opener(); }

// Reads the catalogue with its masks; the problem when it does not read, else the empty text.
std::string ReadCatalogue(Catalogue& catalogue)
{
    SetUpReading();
    try {
        catalogue.reader.read_all(true);
    } catch (const std::exception& e) {
        return std::string("the catalogue does not read: ") + e.what();
    }
    return {};
}

} // namespace

MaterialObj* next_target(Game& game)
{
    const auto& tasks = game.tasks_list();
    if (!tasks)
        return nullptr;
    if (MaterialObj* m = NextItemOrLight(game))
        return m;
    if (tasks->remaining_count() == 0 && !tasks->necessary_action().dyn_obj_id.empty()) {
        const auto dyn = game.find_dynamic_obj(tasks->necessary_action().dyn_obj_id).lock();
        return dyn && dyn->active && dyn->shape ? dyn.get() : nullptr;
    }
    if (game.play_mode() == search_differences)
        return NextDifference(game);
    const auto selected = game.pairs_search().selected().lock();
    const std::string selected_title = selected ? TitleOf(selected.get()) : std::string();
    for (const auto& obj : game.objects()) {
        auto* m = dynamic_cast<MaterialObj*>(obj.get());
        if (!m || !m->params.visible || !m->shape || game.taken().count(m) || m == selected.get())
            continue;
        if (!tasks->is_task_object(m))
            continue;
        if (!selected_title.empty() && TitleOf(m) != selected_title)
            continue;
        return m;
    }
    return nullptr;
}

std::vector<std::string> check_catalogue()
{
    std::vector<std::string> problems;
    Catalogue catalogue;
    if (std::string error = ReadCatalogue(catalogue); !error.empty())
        return {error};
    const auto& data = *catalogue.reader.data();
    if (data.objs.size() < 20)
        problems.push_back("the catalogue has only " + std::to_string(data.objs.size()) + " descriptions");
    const auto strings = read_skin_file("Data/en.xml");
    for (const auto& [file, presentation] : data.presentations) {
        if (!catalogue.reader.presentation_image(file, true))
            problems.push_back("presentation picture does not decode: " + file);
        // A thing's title is the string "menu/objs/<title key>", as the tasks list shows it; the
        // scenes and the scenery in front of the places are titled by their level's name.
        const std::string& key = presentation->title_key;
        const bool level_name = key.rfind("menu/levels/", 0) == 0 && strings.count(key);
        if (!key.empty() && !level_name && !strings.count("menu/objs/" + key))
            problems.push_back("title not in the string table: menu/objs/" + key + " (" + file + ")");
    }
    for (const auto& [file, shadow] : data.shadows)
        if (!catalogue.reader.shadow_image(file, true))
            problems.push_back("shadow picture does not decode: " + file);
    // The things a level may choose: enough of them, each in one of the rooms' families (a key),
    // every family with a choice of its own; and by their size classes (a key too) a smaller kind
    // of thing is never drawn larger than a larger kind, so that the sizes hold in every room.
    const std::vector<std::string> families = {"kitchen", "study", "garden",  "cellar", "sea",
                                               "toys",    "tools", "clothes", "music",  "writing"};
    const std::vector<std::string> classes = {"size_xs", "size_s", "size_m", "size_l"};
    std::map<std::string, int> per_family;
    std::vector<int> smallest(classes.size(), 1 << 20), largest(classes.size(), 0);
    int randomable = 0;
    for (const auto& [name, description] : data.objs) {
        if (!description->randomable)
            continue;
        ++randomable;
        const auto presentation = data.presentations.find(description->presentation_name());
        if (presentation == data.presentations.end())
            continue;
        const auto& keys = presentation->second->keys;
        const auto family =
            std::find_if(families.begin(), families.end(), [&](const auto& f) { return keys.contains(f); });
        if (family == families.end() ||
            std::count_if(families.begin(), families.end(), [&](const auto& f) { return keys.contains(f); }) != 1)
            problems.push_back(name + " is not in exactly one family of the rooms");
        else
            ++per_family[*family];
        const auto size = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return keys.contains(c); });
        const auto picture = catalogue.reader.presentation_image(description->presentation_name(), false);
        if (size == classes.end() || !picture) {
            problems.push_back(name + " has no size class or no picture");
            continue;
        }
        const auto c = static_cast<std::size_t>(size - classes.begin());
        const int side = std::max(picture->GetWidth(), picture->GetHeight());
        smallest[c] = std::min(smallest[c], side);
        largest[c] = std::max(largest[c], side);
    }
    if (randomable < 80)
        problems.push_back("a level may choose from only " + std::to_string(randomable) + " things");
    for (const std::string& family : families)
        if (per_family[family] < 6)
            problems.push_back("the family " + family + " has only " + std::to_string(per_family[family]) + " things");
    for (std::size_t c = 0; c + 1 < classes.size(); ++c)
        for (std::size_t d = c + 1; d < classes.size(); ++d)
            if (largest[c] > smallest[d] && smallest[d] > 0)
                problems.push_back("a thing of " + classes[c] + " is drawn larger (" + std::to_string(largest[c]) +
                                   " pixels) than one of " + classes[d] + " (" + std::to_string(smallest[d]) + ")");
    if (catalogue.reader.masks().empty())
        problems.push_back("no masks: the scenes have nothing in front of their places");
    for (const auto& [name, mask] : catalogue.reader.masks()) {
        if (!mask->image || mask->crop_width <= 0 || mask->crop_height <= 0)
            problems.push_back("mask without a picture: " + name);
        else if (!mask->source_image)
            problems.push_back("mask cut from no picture: " + name + " (" + mask->source + ")");
        if (!data.objs.count(name) || !data.presentations.count(name))
            problems.push_back("mask not in the catalogue: " + name);
    }
    return problems;
}

namespace {

// The level played by the logic alone; `assembled` gets the names of the objects put together
// from their parts on the way.
std::vector<std::string> PlayLevel(const std::string& level, std::set<std::string>& assembled)
{
    SetUpReading();
    Catalogue catalogue;
    Game game;
    PlayingCreator creator(catalogue, level, game);
    try {
        catalogue.reader.read_all(true);
        game.random().seed(7);
        game.create(creator);
    } catch (const std::exception& e) {
        return {level + ": does not load: " + e.what()};
    }
    if (!game.tasks_list() || game.tasks_list()->task_count() == 0)
        return {level + ": no tasks"};
    const std::vector<int> panel = interface_panel_bottoms();
    if (panel.empty())
        return {level + ": the interface panel's picture does not read"};
    for (int frame = 0; frame < 2000; ++frame) {
        game.update(0.1f);
        // The task panel asks for new entries as found ones leave it, and tops the set up as it draws.
        if (game.tasks_list()->shown().empty())
            game.tasks_list()->request_refill();
        game.tasks_list()->shown_tasks();
        if (game.mission()->state == Mission::complete) {
            // Every object assembled from parts was assembled (its parts lie in the level) and
            // told the view so; every light source that has a fire is burning.
            std::vector<std::string> problems;
            for (const auto& obj : game.objects())
                if (const auto* compound = dynamic_cast<const CompoundObj*>(obj.get())) {
                    if (compound->parts.empty())
                        assembled.insert(compound->name);
                    if (!compound->parts.empty())
                        problems.push_back(level + ": " + compound->name + " still lacks " +
                                           compound->parts.front().item_obj_name);
                    else if (std::count(creator.actions.begin(), creator.actions.end(),
                                        GameActionKind::compound_object_changed) == 0)
                        problems.push_back(level + ": " + compound->name + " changed without telling the view");
                } else if (const auto* m = dynamic_cast<const MaterialObj*>(obj.get());
                           m && m->presentation() && m->presentation()->light_source && !m->lit) {
                    problems.push_back(level + ": " + m->name + " is not lit");
                }
            return problems;
        }
        if (game.mission()->state == Mission::failed)
            return {level + ": lost"};
        MaterialObj* target = next_target(game);
        if (!target)
            continue;
        RectF r = target->shape->rect();
        // A scrolling scene is scrolled until the object is on the screen.
        const float centre = (r.left + r.right) / 2, screen = 800.0f;
        if (centre < 0 || centre >= screen) {
            game.scroll_planes(centre - screen / 2);
            game.update(0.0f);
            r = target->shape->rect();
        }
        // The interface panel over the top of the screen takes the clicks on it: no object hides
        // under it.
        for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(800, static_cast<int>(r.right)); ++x)
            if (x < static_cast<int>(panel.size()) && r.top < static_cast<float>(panel[static_cast<std::size_t>(x)])) {
                return {level + ": " + target->name + " at " + std::to_string(static_cast<int>(r.left)) + ";" +
                        std::to_string(static_cast<int>(r.top)) + " lies under the interface panel"};
            }
        // A point of the object where a click reaches it.
        std::optional<Vector2f> at;
        for (float y = std::floor(r.top) + 1; y < r.bottom && !at; y += 2)
            for (float x = std::floor(r.left) + 1; x < r.right && !at; x += 2)
                if (x >= 0 && x < screen && ClickFinds(game, Vector2f(x, y), target))
                    at = Vector2f(x, y);
        if (!at)
            return {level + ": " + target->name + " at " + std::to_string(static_cast<int>(r.left)) + ";" +
                    std::to_string(static_cast<int>(r.top)) + " is covered everywhere"};
        creator.mouse = *at;
        game.on_click();
        for (auto& done : std::exchange(creator.pending, {}))
            done();
    }
    return {level + ": not won; " + std::to_string(game.tasks_list()->remaining_count()) + " of " +
            std::to_string(game.tasks_list()->task_count()) + " tasks left"};
}

} // namespace

std::vector<std::string> check_level_won(const std::string& level)
{
    std::set<std::string> assembled;
    return PlayLevel(level, assembled);
}

std::vector<std::string> check_compounds()
{
    Catalogue catalogue;
    if (std::string error = ReadCatalogue(catalogue); !error.empty())
        return {error};
    std::vector<std::string> problems;
    const auto& data = *catalogue.reader.data();
    std::size_t most_parts = 0;
    for (const auto& entry : data.objs) {
        const std::string& name = entry.first;
        const auto* compound = dynamic_cast<const CompoundObjData*>(entry.second.get());
        if (!compound)
            continue;
        most_parts = std::max(most_parts, compound->parts.size());
        if (compound->parts.empty())
            problems.push_back(name + ": an assembled object without parts");
        // Each picture as the view lays it: its size and the point on the object's position.
        auto shown = [&](const std::string& file) -> std::pair<core::ImagePtr, Vector2f> {
            const auto presentation = catalogue.reader.manager().presentation(file);
            core::ImagePtr picture = catalogue.reader.presentation_image(file, true);
            if (!presentation || !picture || !picture->GetBits()) {
                problems.push_back(name + ": " + file + " is no presentation with a picture");
                return {};
            }
            return {picture, presentation->junction_point};
        };
        auto [before, junction] = shown(compound->presentation);
        for (const CompoundPart& part : compound->parts) {
            const auto item = data.objs.find(part.item_obj_name);
            if (item == data.objs.end() || !item->second->item ||
                !catalogue.reader.presentation_image(item->second->presentation_name(), true))
                problems.push_back(name + ": the part " + part.item_obj_name + " is no carried item with a picture");
            auto [after, at] = shown(part.presentation);
            if (!before || !after)
                break;
            // The object stays where it stands while it is put together, and each part shows.
            if (after->GetWidth() != before->GetWidth() || after->GetHeight() != before->GetHeight() ||
                !(at == junction)) {
                problems.push_back(name + ": " + part.presentation + " does not stand where " + compound->presentation +
                                   " stands");
            } else {
                int changed = 0;
                const std::uint32_t* a = before->GetBits();
                const std::uint32_t* b = after->GetBits();
                for (int i = 0; i < after->GetWidth() * after->GetHeight(); ++i)
                    changed += std::abs(static_cast<int>(a[i] >> 24) - static_cast<int>(b[i] >> 24)) > 64;
                if (changed < 40)
                    problems.push_back(name + ": " + part.presentation + " does not show the " + part.item_obj_name +
                                       " put in (" + std::to_string(changed) + " pixels change)");
            }
            before = after;
        }
    }
    if (most_parts < 2)
        problems.push_back("no object is assembled from several parts");
    return problems;
}

std::vector<std::string> check_level_loads(const std::string& level)
{
    SetUpReading();
    Catalogue catalogue;
    Game game;
    PlayingCreator creator(catalogue, level, game);
    try {
        catalogue.reader.read_all(true);
        game.create(creator);
    } catch (const std::exception& e) {
        return {level + ": does not load: " + e.what()};
    }
    // Scenery cut out of the scene (a mask) stands in front of every place.
    std::vector<std::string> problems;
    const LevelMarking& marking = game.level_marking();
    for (const auto& record : marking.objs())
        for (const auto& state : record.states)
            if (catalogue.reader.mask(state.presentation))
                for (const Place& place : marking.places())
                    if (std::any_of(place.params.begin(), place.params.end(),
                                    [&](const ObjDrawingParams& p) { return p.level >= state.params.level; })) {
                        problems.push_back(level + ": " + state.presentation + " stands behind a place");
                        break;
                    }
    // The editor expands every mask when it comes on and trims it when it goes off, and each time
    // the mask gives its presentation the junction point that keeps the picture where it was cut:
    // expanded, the whole scene's top-left corner on the scene's origin; trimmed again, the level's
    // own junction point, so that the scenery is drawn where it was before the editor came on.
    for (const auto& record : marking.objs())
        for (const auto& state : record.states) {
            const auto mask = catalogue.reader.mask(state.presentation);
            const auto presentation = catalogue.reader.manager().presentation(state.presentation);
            if (!mask || !presentation)
                continue;
            const Vector2f level_junction = presentation->junction_point;
            mask->expand();
            if (state.params.position - presentation->junction_point != mask->origin)
                problems.push_back(level + ": " + state.presentation + " is drawn off its scene while editing");
            mask->trim();
            if (presentation->junction_point != level_junction)
                problems.push_back(level + ": " + state.presentation + " is drawn elsewhere after editing");
        }
    // The view maps the object a place holds onto the place's picture quad: a place the designer
    // gave an object is sized for it, and a free place no larger than the things that come to it,
    // so that no object is shown blown up (the default quad is 128 x 128).
    int largest = 0;
    for (const auto& description : catalogue.reader.manager().objs_of_kind(ObjData::static_kind))
        if (const auto picture = catalogue.reader.presentation_image(description->presentation_name(), false))
            largest = std::max({largest, picture->GetWidth(), picture->GetHeight()});
    int blown_up = 0;
    for (std::size_t i = 0; i < marking.places().size(); ++i) {
        const Place& place = marking.places()[i];
        const Vector2f size = place.params.front().presentation.size;
        if (place.obj_name.empty()) {
            blown_up += size.x > largest || size.y > largest;
            continue;
        }
        const auto description = catalogue.reader.manager().obj_data(place.obj_name);
        const auto picture =
            description ? catalogue.reader.presentation_image(description->presentation_name(), false) : nullptr;
        if (picture &&
            (size.x != static_cast<float>(picture->GetWidth()) || size.y != static_cast<float>(picture->GetHeight())))
            problems.push_back(level + ": place " + std::to_string(i) + " is not the size of " + place.obj_name);
    }
    if (blown_up > 0)
        problems.push_back(level + ": " + std::to_string(blown_up) + " free places are larger than any thing");
    return problems;
}

std::string visit_campaign_actions(const std::function<void(const core::LevelActionDescriptor&)>& visit)
{
    std::unique_ptr<core::Campaign> campaign;
    try {
        campaign = std::make_unique<core::Campaign>();
    } catch (const std::exception& e) {
        return std::string("campaign.xml does not read: ") + e.what();
    }
    for (unsigned c = 0; c < campaign->num_chapters(); ++c)
        for (unsigned g = 0; g < campaign->chapter(c).num_groups(); ++g)
            for (const auto& level : campaign->chapter(c).group(g).levels)
                for (const auto& action : level.actions)
                    visit(action);
    return {};
}

std::set<std::string> campaign_game_levels(std::string& error)
{
    std::set<std::string> levels;
    error = visit_campaign_actions([&](const core::LevelActionDescriptor& action) {
        if (action.kind == core::LevelActionDescriptor::game)
            levels.insert(static_cast<core::LevelActionData_Game&>(*action.data).level_path());
    });
    return levels;
}

std::vector<std::string> check_level_texts()
{
    std::string error;
    const std::set<std::string> levels = campaign_game_levels(error);
    if (!error.empty())
        return {error};
    std::vector<std::string> problems;
    const auto strings = read_skin_file("Data/en.xml");
    const auto has = [&strings](const std::string& key) { return strings.count(key) != 0; };
    const auto need = [&](const std::string& level, const std::string& what, const std::string& key) {
        if (!has(key))
            problems.push_back(level + ": " + what + " shows the raw key " + key);
    };
    for (const std::string& level : levels) {
        SetUpReading();
        // The level-complete card: the level's own texts, and a dark level's when it is won unlit.
        const auto description = open_description(level + ".xml");
        const bool dark = description && description->has("level/darkening/@file_name");
        for (const bool unlit : {false, true}) {
            const std::string root = ravel::gloam::gui::level_complete_texts_root(level, unlit && dark, has);
            need(level, "the level-complete card", root + "/@title");
            need(level, "the level-complete card", root + "/@text");
            if (root == "menu/LevelCompleteScreen" || (unlit && dark && !root.ends_with("/dark")))
                problems.push_back(level + ": the level-complete card has no texts of its own" +
                                   (unlit && dark ? " for the level won in the dark" : ""));
        }
        // The tasks list of a few choices of objects: its title, every task's entry and the
        // necessary action's entry, composed as the panel composes them.
        Catalogue catalogue;
        if (std::string problem = ReadCatalogue(catalogue); !problem.empty())
            return {problem};
        for (const std::uint32_t seed : {1u, 7u, 2718281828u}) {
            Game game;
            PlayingCreator creator(catalogue, level, game);
            try {
                game.random().seed(seed);
                game.create(creator);
            } catch (const std::exception& e) {
                problems.push_back(level + ": does not load: " + e.what());
                break;
            }
            const auto& list = game.tasks_list();
            if (!list)
                continue;
            if (!list->title_key().empty())
                need(level, "the tasks list's title", list->title_key());
            for (int task = -1; task < list->task_count(); ++task) {
                const std::string key = ravel::gloam::gui::task_entry_key(*list, task, game.play_mode());
                if (!key.empty())
                    need(level, task == -1 ? "the necessary action's entry" : "a task's entry", key);
                else if (task >= 0 && game.play_mode() != by_image)
                    problems.push_back(level + ": task " + std::to_string(task) + " has no text");
            }
        }
    }
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}

std::vector<std::string> check_campaign_levels()
{
    std::vector<std::string> problems;
    std::set<std::string> levels, backgrounds;
    const std::string error = visit_campaign_actions([&](const core::LevelActionDescriptor& action) {
        if (action.kind == core::LevelActionDescriptor::game)
            levels.insert(static_cast<core::LevelActionData_Game&>(*action.data).level_path());
        if (action.kind == core::LevelActionDescriptor::dialog)
            backgrounds.insert(static_cast<core::LevelActionData_Dialog&>(*action.data).dialog_path());
    });
    if (!error.empty())
        return {error};
    if (levels.size() < 5)
        problems.push_back("the campaign names only " + std::to_string(levels.size()) + " game levels");
    // Every object of the catalogue made of parts is put together in a level of the campaign.
    std::set<std::string> assembled;
    for (const std::string& level : levels)
        for (std::string& p : PlayLevel(level, assembled))
            problems.push_back(std::move(p));
    Catalogue catalogue;
    if (std::string error = ReadCatalogue(catalogue); !error.empty())
        problems.push_back(error);
    for (const auto& description : catalogue.reader.manager().objs_of_kind(ObjData::compound_kind))
        if (!assembled.count(description->name))
            problems.push_back("no level of the campaign puts " + description->name + " together");
    backgrounds.insert(levels.begin(), levels.end());
    for (const std::string& level : backgrounds)
        for (std::string& p : check_level_loads(level))
            problems.push_back(std::move(p));
    return problems;
}

std::vector<std::string> check_campaign_story()
{
    std::vector<std::string> problems;
    std::unique_ptr<core::Campaign> campaign;
    try {
        campaign = std::make_unique<core::Campaign>();
    } catch (const std::exception& e) {
        return {std::string("campaign.xml does not read: ") + e.what()};
    }
    const auto dialogs = read_skin_file(core::levels_folder() + "/dialogs.xml");
    const auto strings = read_skin_file("Data/en.xml");
    const auto common = read_skin_file("Data/common_skin.xml");
    const auto skin = read_skin_file("Data/skin_en.xml");
    auto sub_quest = [&](const std::string& id) {
        return dialogs.count("quests/q/sub_quests/" + id + "/@header") != 0;
    };
    std::set<int> kinds;
    std::set<std::string> mini_games;
    bool gated = false;
    if (campaign->num_chapters() < 2)
        problems.push_back("fewer than two chapters");
    for (unsigned c = 0; c < campaign->num_chapters(); ++c) {
        const auto& chapter = campaign->chapter(static_cast<int>(c));
        if (find("Data/Gui/Backgrounds/" + chapter.background).empty())
            problems.push_back("no background picture: " + chapter.background);
        for (unsigned g = 0; g < chapter.num_groups(); ++g) {
            const auto& group = chapter.group(static_cast<int>(g));
            for (const std::string& choice : group.choices) {
                gated = true;
                const std::size_t dash = choice.rfind('-');
                if (dash == std::string::npos || !sub_quest(choice.substr(0, dash)))
                    problems.push_back("a choice names no dialog answer: " + choice);
            }
            for (std::size_t k = 0; k < group.levels.size(); ++k) {
                const auto& level = group.levels[k];
                const std::string button = "Data/Gui/Buttons/Levels/" + level.level_button_id;
                if (find(button + "-normal").empty() || find(button + "-normal-active").empty())
                    problems.push_back("no level button pictures: " + button);
                bool placed = false;
                for (int n = 0;; ++n) {
                    const std::string node = "menu/campaign/level-button/chapter" + std::to_string(c) + "/button" +
                                             std::to_string(n) + "/@id";
                    if (!skin.count(node))
                        break;
                    placed = placed || skin.at(node) == level.level_button_id;
                }
                if (!placed)
                    problems.push_back("no level button on the map for " + level.level_button_id);
                for (const auto& action : level.actions) {
                    kinds.insert(action.kind);
                    switch (action.kind) {
                    case core::LevelActionDescriptor::dialog: {
                        const auto& d = static_cast<core::LevelActionData_Dialog&>(*action.data);
                        if (!sub_quest(d.id))
                            problems.push_back("no dialog " + d.id + " in dialogs.xml");
                        for (std::uint32_t need : d.need_for_open)
                            if (need >= k)
                                problems.push_back("dialog " + d.id + " waits for a level that comes after it");
                        break;
                    }
                    case core::LevelActionDescriptor::scenario_action: {
                        const auto& s = static_cast<core::LevelActionData_ScenarioAction&>(*action.data);
                        if (!sub_quest(s.id) || !dialogs.count("quests/q/sub_quests/" + s.id + "/dialog/phrase/@text"))
                            problems.push_back("scenario " + s.id + " has no dialog starting with a phrase");
                        if (find(s.image).empty())
                            problems.push_back("no scenario picture: " + s.image);
                        break;
                    }
                    case core::LevelActionDescriptor::mini_game: {
                        const auto& m = static_cast<core::LevelActionData_MiniGame&>(*action.data);
                        if (!mini_games.insert(m.mini_game_type).second)
                            problems.push_back("mini-game played twice: " + m.mini_game_type);
                        break;
                    }
                    case core::LevelActionDescriptor::comics: {
                        const auto& comics = static_cast<core::LevelActionData_Comics&>(*action.data);
                        int fragments = 0;
                        for (; !find(comics.images_folder + "/image" + std::to_string(fragments)).empty();
                             ++fragments) {
                            const std::string node =
                                comics.fragments_skin_path + "/fragment" + std::to_string(fragments);
                            if (!common.count(node + "/@position") || !common.count(node + "/@dimensions"))
                                problems.push_back("no place on the page for " + node);
                            if (!strings.count(comics.fragments_skin_path + "/@text" + std::to_string(fragments)))
                                problems.push_back("no text for " + node);
                        }
                        if (fragments == 0)
                            problems.push_back("comics without pictures: " + comics.images_folder);
                        break;
                    }
                    default: break;
                    }
                }
            }
        }
    }
    if (kinds.size() != 5)
        problems.push_back("not every level action kind is used");
    if (mini_games != std::set<std::string>{"gears", "pipe", "puzzle", "tumble"})
        problems.push_back("not every mini-game is played");
    if (!gated)
        problems.push_back("no group is gated by a choice");
    // Every talker of the dialogs has its picture.
    std::vector<std::string> manifest_problems;
    std::set<std::string> resources;
    for (const Record& r : manifest_records(manifest_problems))
        resources.insert(r.id);
    for (const auto& [key, value] : dialogs)
        if (key.ends_with("/@talker") && !resources.count("root/quests/talkers/" + value))
            problems.push_back("no talker picture for " + value);
    return problems;
}

} // namespace testsupport::gamedata
