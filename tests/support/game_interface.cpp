#include "support/game_interface.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "framework/fonts/font_test_support.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "support/game_data.h"
#include "wren/xml_attributes_file.h"

namespace testsupport::gamedata {

namespace {

using SkinMap = std::map<std::string, std::string>;

const char* const kButtonLooks[] = {"normal", "active", "selected", "disabled"};
const std::string kInterface = "menu/game/interface";

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(const Box& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
};

// A picture as its pixels; empty when it does not decode.
class Picture {
public:
    explicit Picture(const std::string& path)
    {
        const std::string found = find(path);
        if (!found.empty())
            image_.reset(ImageLib::LoadImageFile(found, true));
    }
    explicit operator bool() const { return image_ && image_->width > 0 && image_->height > 0; }
    int width() const { return image_->width; }
    int height() const { return image_->height; }
    int alpha(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return 0;
        return static_cast<int>(image_->bits[static_cast<std::size_t>(y * width() + x)] >> 24);
    }
    // The brightest of the pixel's red, green and blue, 0..255.
    int brightness(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return 0;
        const std::uint32_t argb = image_->bits[static_cast<std::size_t>(y * width() + x)];
        return static_cast<int>(std::max({(argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff}));
    }

private:
    std::unique_ptr<ImageLib::Image> image_;
};

// Reads a skin file's values by kind, each missing or malformed one reported once.
class Values {
public:
    Values(std::string file, std::vector<std::string>& problems)
        : file_(std::move(file)), map_(read_skin_file(file_)), problems_(problems)
    {}

    bool has(const std::string& key) const { return map_.count(key) != 0; }
    std::string text(const std::string& key)
    {
        const auto it = map_.find(key);
        if (it == map_.end() || it->second.empty()) {
            problems_.push_back(file_ + " has no " + key);
            return {};
        }
        return it->second;
    }
    // Two integers "x;y".
    Box pair(const std::string& key)
    {
        const std::string value = text(key);
        int a = 0, b = 0;
        char rest = 0;
        if (!value.empty() && std::sscanf(value.c_str(), "%d ;%d%c", &a, &b, &rest) != 2)
            problems_.push_back(file_ + ": " + key + " is not two integers: " + value);
        return Box{a, b, a, b};
    }
    Box rect(const std::string& node)
    {
        const Box at = pair(node + "/@position"), size = pair(node + "/@dimensions");
        return Box{at.x, at.y, size.x, size.y};
    }
    double number(const std::string& key, double minimum = 0)
    {
        const std::string value = text(key);
        char* end = nullptr;
        const double n = std::strtod(value.c_str(), &end);
        if (!value.empty() && (end == value.c_str() || *end != 0 || n < minimum))
            problems_.push_back(file_ + ": " + key + " is not a number of at least " + std::to_string(minimum) + ": " +
                                value);
        return n;
    }
    // Three numbers 0..255 separated by ";".
    void colour(const std::string& key)
    {
        const std::string value = text(key);
        int r = -1, g = -1, b = -1;
        char rest = 0;
        if (!value.empty() && (std::sscanf(value.c_str(), "%d ;%d ;%d%c", &r, &g, &b, &rest) != 3 ||
                               std::min({r, g, b}) < 0 || std::max({r, g, b}) > 255))
            problems_.push_back(file_ + ": " + key + " is not a colour r;g;b: " + value);
    }

private:
    std::string file_;
    SkinMap map_;
    std::vector<std::string>& problems_;
};

struct Resources {
    explicit Resources(std::vector<std::string>& problems) : problems_(problems)
    {
        for (const Record& r : manifest_records(problems))
            records_[r.kind + " " + r.id] = r.path;
    }
    void need(const std::string& kind, const std::string& id)
    {
        if (!records_.count(kind + " " + id))
            problems_.push_back("resources.xml has no " + kind + " " + id);
    }
    std::string path(const std::string& kind, const std::string& id) const
    {
        const auto it = records_.find(kind + " " + id);
        return it == records_.end() ? std::string() : it->second;
    }
    // A skinned button's four looks and its font.
    void button(const std::string& node)
    {
        for (const char* look : kButtonLooks)
            need("Image", node + "/" + look);
        need("Font", node + "/font");
    }
    // A font named both ways the screens read one: by the node's own path as a resource id, and by
    // the node's "id" attribute.
    void font_node(Values& skin, const std::string& node)
    {
        need("Font", node);
        if (skin.has(node + "/@id") && skin.text(node + "/@id") != node)
            problems_.push_back(node + "/@id does not name the node's own font");
    }

private:
    std::map<std::string, std::string> records_;
    std::vector<std::string>& problems_;
};

void NeedTexts(std::vector<std::string>& problems, std::initializer_list<std::string> keys)
{
    const SkinMap texts = read_skin_file("Data/en.xml");
    for (const std::string& key : keys)
        if (!texts.count(key) || texts.at(key).empty())
            problems.push_back("en.xml has no text " + key);
}

} // namespace

std::vector<int> interface_panel_bottoms()
{
    std::vector<std::string> ignored;
    Values skin("Data/skin_en.xml", ignored);
    const Picture panel(skin.text(kInterface + "/@background"));
    if (!panel)
        return {};
    const Box at = skin.pair(kInterface + "/@position");
    std::vector<int> bottoms(800, 0);
    for (int x = 0; x < panel.width(); ++x)
        for (int y = 0; y < panel.height(); ++y)
            if (panel.alpha(x, y) > 0 && x + at.x >= 0 && x + at.x < 800)
                bottoms[static_cast<std::size_t>(x + at.x)] = y + at.y + 1;
    return bottoms;
}

std::vector<std::string> check_interface()
{
    std::vector<std::string> problems;
    Values skin("Data/skin_en.xml", problems), common("Data/common_skin.xml", problems);
    Resources resources(problems);
    const std::string& r = kInterface;

    // The panel and its overlay lie together at the panel's position.
    const Box panel_at = skin.pair(r + "/@position");
    const Picture panel(skin.text(r + "/@background"));
    if (!panel)
        problems.push_back("the panel's picture does not decode: " + skin.text(r + "/@background"));
    for (const char* path : {"data/Gui/backgrounds/interface1", "data/Gui/backgrounds/frame"})
        if (!Picture(path))
            problems.push_back("does not decode: " + std::string(path));
    auto on_panel = [&](const std::string& what, int x, int y) {
        if (panel && panel.alpha(x - panel_at.x, y - panel_at.y) == 0)
            problems.push_back(what + " at " + std::to_string(x) + ";" + std::to_string(y) + " is not on the panel");
    };

    // The buttons: their looks and fonts; the three of the panel on it.
    for (const char* button : {"/menu", "/campaign", "/tip", "/close_dyn_obj"})
        resources.button(r + button);
    for (const char* button : {"/menu", "/campaign", "/tip"}) {
        const Box b = skin.rect(r + button);
        on_panel(r + button, b.x + b.w / 2, b.y + b.h / 2);
    }
    for (const char* button : {"/menu", "/campaign"})
        if (skin.has(r + button + "/@text_path"))
            NeedTexts(problems, {"menu/buttons/" + skin.text(r + button + "/@text_path")});
    skin.pair(r + "/close_dyn_obj/@dimensions");
    skin.pair(r + "/close_dyn_obj/@offset");

    // The tip meter's strip: as many frames as the skin says, each the tip button's size.
    const Box tip = skin.rect(r + "/tip");
    const int rows = static_cast<int>(skin.number(r + "/tip/@animation_rows", 1));
    const Picture strip("data\\Gui\\Buttons\\tip-progress");
    if (!strip || rows < 1 || strip.height() % rows != 0 || strip.width() != tip.w || strip.height() / rows != tip.h)
        problems.push_back("the tip strip is not " + std::to_string(rows) + " frames of the tip button's size");

    // The clock.
    const Box time = skin.pair(r + "/time/@position");
    skin.colour(r + "/time/@color");
    resources.font_node(skin, r + "/time/font");
    on_panel(r + "/time", time.x, time.y);

    // The tasks list: its numbers and fonts, its rectangle on the panel.
    const std::string tasks = r + "/tasks_list";
    const Box tasks_box = skin.rect(tasks);
    for (const char* key : {"/@elements_interval", "/@image_height", "/@disappear_alpha_speed",
                            "/joining/@acceleration", "/joining/@speed_max", "/joining/@back_acceleration"})
        skin.number(tasks + key, 1);
    const double fade_to = skin.number(tasks + "/@disappear_alpha_value", 0);
    if (fade_to >= 255)
        problems.push_back(tasks + ": an entry at full alpha would count as faded");
    for (const char* key : {"/@title_color", "/@text_elements_color"})
        skin.colour(tasks + key);
    for (const char* font : {"/elements_font", "/title_font"})
        resources.font_node(skin, tasks + font);
    on_panel(tasks, tasks_box.x + tasks_box.w / 2, tasks_box.y + tasks_box.h / 2);
    on_panel(tasks + " (its bottom)", tasks_box.x + tasks_box.w / 2, tasks_box.y + tasks_box.h - 1);
    if (skin.number(tasks + "/@image_height", 1) > tasks_box.h)
        problems.push_back(tasks + ": a picture entry is taller than the list");
    // How large the by-image rooms show their things in a picture entry, and how many rows of it
    // they show at once, is the level check's (tools/levelmark.cpp).

    // The fouls: the ghosts' area (p0 top-left, p1 top-right, p2 bottom-right) lies in the fouls'
    // rectangle and leaves a ghost room to move.
    const std::string fouls = r + "/fouls";
    const Box fouls_box = skin.rect(fouls);
    const Box p0 = skin.pair(fouls + "/@p0"), p1 = skin.pair(fouls + "/@p1"), p2 = skin.pair(fouls + "/@p2");
    const Box area{p0.x, p0.y, p1.x - p0.x, p2.y - p1.y};
    if (p0.y != p1.y || p1.x != p2.x || !fouls_box.contains(area))
        problems.push_back(fouls + ": p0, p1, p2 are not the corners of an area inside the fouls' rectangle");
    for (const char* key : {"speed_average", "scale_time", "wait_time_min", "wait_time_max", "time_animation"})
        skin.number(fouls + "/ghost/@" + key, 0);
    const int ghost_rows = static_cast<int>(skin.number(fouls + "/ghost/@num_rows", 1));
    const Picture ghost("data/gui/images/ghost");
    if (ghost && ghost_rows > 0 && (ghost.width() >= area.w || ghost.height() / ghost_rows >= area.h))
        problems.push_back(fouls + ": a ghost does not fit its area");
    on_panel(fouls, fouls_box.x + fouls_box.w / 2, fouls_box.y + fouls_box.h / 2);

    NeedTexts(problems, {tasks + "/pairs/left", tasks + "/differences/left"});
    // A number follows the counters' texts: each ends in the space before it (the reader drops a
    // plain space before a closing tag, so the string table writes it as an entity).
    const SkinMap texts = read_skin_file("Data/en.xml");
    for (const std::string& counter : {tasks + "/pairs/left", tasks + "/differences/left"})
        if (texts.count(counter) && !texts.at(counter).empty() && texts.at(counter).back() != ' ')
            problems.push_back("en.xml: " + counter + " does not end in the space before its number: \"" +
                               texts.at(counter) + "\"");

    // The tutor's regions: each picture, where the common skin puts it, covers the part it shows.
    const struct {
        const char* node;
        const char* picture;
        Box part;
    } regions[] = {
        {"menu/game/interface/tasks_list", "data\\Gui\\Images\\tasks_list_region_without_dark", tasks_box},
        {"menu/game/interface/ghosts", "data\\Gui\\Images\\ghosts_region_without_dark", fouls_box},
        {"menu/game/interface/time", "data\\Gui\\Images\\game_time_region_without_dark", {time.x - 30, time.y, 60, 20}},
    };
    for (const auto& region : regions) {
        const Box at = common.pair(std::string(region.node) + "/region_without_dark/@position");
        const Picture picture(region.picture);
        if (!picture) {
            problems.push_back("does not decode: " + std::string(region.picture));
            continue;
        }
        const Box covered{at.x, at.y, picture.width(), picture.height()};
        if (!covered.contains(region.part) ||
            picture.alpha(region.part.x + region.part.w / 2 - at.x, region.part.y + region.part.h / 2 - at.y) == 0)
            problems.push_back(std::string(region.picture) + " does not cover " + region.node);
    }

    // The bubbles: borders inside their pictures; the pointing one's tail ends on its bottom row,
    // 20 pixels left of the right edge, inside the corner piece that is never stretched.
    for (const std::string root : {"menu/tutor/tooltip", "menu/tutor/tooltip_with_pointer"}) {
        resources.need("Image", root);
        resources.need("Font", root + "/font");
        skin.colour(root + "/text/@color");
        const Picture bubble(resources.path("Image", root));
        const int left = static_cast<int>(common.number(root + "/border/@left")),
                  top = static_cast<int>(common.number(root + "/border/@top")),
                  right = static_cast<int>(common.number(root + "/border/@right")),
                  bottom = static_cast<int>(common.number(root + "/border/@bottom"));
        if (!bubble) {
            problems.push_back(root + ": its picture does not decode");
            continue;
        }
        if (left + right >= bubble.width() || top + bottom >= bubble.height())
            problems.push_back(root + ": the borders do not leave a middle to stretch");
        if (root.ends_with("pointer")) {
            int tip_row = -1;
            for (int y = bubble.height() - 1; y >= 0 && tip_row < 0; --y)
                for (int x = 0; x < bubble.width(); ++x)
                    tip_row = bubble.alpha(x, y) > 128 ? y : tip_row;
            bool tail_in_corner = tip_row >= bubble.height() - 2;
            for (int x = 0; x < bubble.width() && tip_row >= 0; ++x)
                if (bubble.alpha(x, tip_row) > 128 &&
                    (x < bubble.width() - right || std::abs(x - (bubble.width() - 20)) > 3))
                    tail_in_corner = false;
            if (!tail_in_corner)
                problems.push_back(root + ": the tail does not end 20 pixels left of the right edge on the bottom row");
        }
    }
    resources.button("menu/tutor/tooltip/ok");
    NeedTexts(problems, {"menu/buttons/" + skin.text("menu/tutor/tooltip/ok/@text_path"), "menu/tutor/tooltip/text",
                         "menu/tutor/tooltip_with_pointer/text"});
    NeedTexts(problems, {"menu/tips/need_candle", "menu/tips/need_match"});
    for (const char* lesson : {"bad_clicks",
                               "search_by_title",
                               "search_pairs",
                               "search_differences",
                               "search_by_image",
                               "search_by_keys",
                               "ghost",
                               "ghosts",
                               "tip",
                               "dyn_obj",
                               "candlestick",
                               "candlestick_with_candle",
                               "candle",
                               "match",
                               "time",
                               "fairy",
                               "gears",
                               "tumble",
                               "puzzle",
                               "pipe"})
        NeedTexts(problems, {std::string("menu/tutor/") + lesson});
    return problems;
}

std::vector<std::string> check_editor_panel()
{
    std::vector<std::string> problems;
    Values skin("Data/skin_en.xml", problems);
    const std::string r = "menu/editor-interface";
    const Box size = skin.pair(r + "/@dimensions");
    const Box panel{0, 0, size.x, size.y};
    const Box button = skin.pair("menu/buttons/editor/@dimensions");
    std::vector<std::pair<std::string, Box>> controls;
    for (const char* name : {"coord_x", "coord_y", "level", "parent-id", "key-curr", "lighting_image", "visible",
                             "obj_light_on", "reflection_hor", "reflection_ver", "colouring"})
        controls.push_back({name, skin.rect(r + "/" + name)});
    for (const char* name : {"obj_up", "obj_down", "delete", "save", "plane_dec", "plane_inc", "reread-objs",
                             "add-key", "del-key"}) {
        const Box at = skin.pair(r + "/" + name + "/@position");
        controls.push_back({name, Box{at.x, at.y, button.x, button.y}});
    }
    // The lists' font: 15 pixels a line, and 4 of margin above and below.
    for (const char* name : {"keys-list", "groups-list", "group-list", "shadows", "levels"}) {
        const Box list = skin.rect(r + "/" + name);
        controls.push_back({name, list});
        if (list.h < 23 || (list.h - 8) % 15 != 0)
            problems.push_back(std::string(name) + " is not a whole number of lines high: " + std::to_string(list.h));
    }
    for (const char* name : {"brightness", "contrast", "saturation", "colors_shift", "alpha", "angle", "scale",
                             "shadow_alpha", "shadow_angle", "shadow_scale", "brush_size"})
        for (const char* part : {"slidebar", "edit"})
            controls.push_back({std::string(name) + "/" + part, skin.rect(r + "/" + name + "/" + part)});
    const auto meet = [](const Box& a, const Box& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!panel.contains(controls[i].second))
            problems.push_back(controls[i].first + " leaves the panel");
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (meet(controls[i].second, controls[j].second))
                problems.push_back(controls[i].first + " overlaps " + controls[j].first);
    }
    // A label's text stands on its baseline, 12 pixels of the labels' font above it.
    const SkinMap texts = read_skin_file("Data/en.xml");
    std::set<std::string> names;
    for (const auto& control : controls)
        names.insert(control.first.substr(0, control.first.find('/')));
    int labels = 0;
    for (const std::string& name : names) {
        const std::string node = r + "/labels/" + name;
        if (!skin.has(node + "/@text_path"))
            continue;
        ++labels;
        const std::string text = "menu/buttons/" + skin.text(node + "/@text_path");
        if (!texts.count(text) || texts.at(text).empty())
            problems.push_back("en.xml has no text " + text);
        const Box at = skin.pair(node + "/@position");
        for (const auto& [other, area] : controls)
            if (meet(Box{at.x, at.y - 11, 8, 12}, area))
                problems.push_back("the label of " + name + " lies on " + other);
    }
    if (labels == 0)
        problems.push_back("the editor panel's controls have no labels");
    return problems;
}

std::vector<std::string> check_scrolling_zones()
{
    std::vector<std::string> problems;
    // The zones at the sides of a wide room (cellar, garden) scroll it: narrow ones, so that the
    // room stays still under a pointer on its way to a thing or a button near the side.
    ravel::wren::XmlAttributesFile config;
    const char* zone_key = "game/@scrolling_zone_width";
    if (!config.load("config/config.cfg.xml") || !config.has(zone_key))
        problems.push_back(std::string("config/config.cfg.xml has no ") + zone_key + " (the code's default is 200)");
    else if (const int zone = std::atoi(config.text(zone_key).c_str()); zone < 16 || zone > 64)
        problems.push_back(std::string("config/config.cfg.xml: ") + zone_key +
                           " is not 16 to 64 pixels: " + config.text(zone_key));
    return problems;
}

std::vector<std::string> check_loading_screens()
{
    std::vector<std::string> problems;
    Values skin("Data/skin_en.xml", problems);
    Resources resources(problems);
    for (const std::string root : {"menu/loading", "menu/LevelLoadingScreen"}) {
        const Picture background(resources.path("Image", root + "/background"));
        const Picture fill(resources.path("Image", root + "/progress"));
        if (!background || !fill) {
            problems.push_back(root + ": the background or the bar's fill does not decode");
            continue;
        }
        const Box screen = skin.rect(root), bar = skin.rect(root + "/progress");
        if (screen.w != background.width() || screen.h != background.height())
            problems.push_back(root + ": the background is not the screen's size");
        // The screen reveals the fill from the left up to its full size: the skin's size is the
        // fill's, so that the whole bar shows at the end.
        if (bar.w != fill.width() || bar.h != fill.height())
            problems.push_back(root + "/progress: the fill is not the bar's size");
        // The bar lies in the dark groove drawn in the background, with the slot's light rim a few
        // pixels round it.
        int lit_inside = 0, rim = 0, rim_points = 0;
        for (int y = bar.y; y < bar.y + bar.h; ++y)
            for (int x = bar.x; x < bar.x + bar.w; ++x)
                lit_inside += background.brightness(x, y) > 60;
        for (int x = bar.x; x < bar.x + bar.w; x += 4) {
            rim += background.brightness(x, bar.y - 5) + background.brightness(x, bar.y + bar.h + 4);
            rim_points += 2;
        }
        if (lit_inside > 0)
            problems.push_back(root + "/progress: " + std::to_string(lit_inside) +
                               " bright background pixels under the bar (not on its slot)");
        if (rim_points == 0 || rim / rim_points < 90)
            problems.push_back(root + "/progress: no slot rim round the bar");
    }
    return problems;
}

std::vector<std::string> check_story_screens()
{
    std::vector<std::string> problems;
    Values skin("Data/skin_en.xml", problems), common("Data/common_skin.xml", problems);
    Resources resources(problems);

    // The campaign map: its captions' fonts (by the nodes' paths), colours and places.
    const std::string map = "menu/campaign";
    for (const char* caption : {"/text_choose_level", "/choosed_level"}) {
        resources.need("Font", map + caption);
        skin.colour(map + caption + "/@color");
        skin.pair(map + caption + "/position_center_by_x/@position");
    }
    NeedTexts(problems, {map + "/text_choose_level"});

    // The first plane lies at the bottom of the screen over the map: it leaves the level buttons,
    // the back button and the chosen level's name in view.
    std::vector<std::pair<std::string, Box>> clear;
    const SkinMap all = read_skin_file("Data/skin_en.xml");
    for (const auto& [key, value] : all)
        if (key.rfind(map + "/level-button/", 0) == 0 && key.ends_with("/@id"))
            clear.emplace_back(key, skin.rect(key.substr(0, key.size() - 4)));
    const Box back = skin.pair(map + "/back/@position");
    const Box look = skin.pair("menu/buttons/" + skin.text(map + "/back/@type") + "/@dimensions");
    clear.emplace_back(map + "/back", Box{back.x, back.y, look.x, look.y});
    const Box name = skin.pair(map + "/choosed_level/position_center_by_x/@position");
    clear.emplace_back(map + "/choosed_level", Box{name.x - 60, name.y, 120, 20});
    const Picture plane("data\\Gui\\Backgrounds\\campaign-first-plane");
    if (!plane || plane.width() != 800 || plane.height() >= 600) {
        problems.push_back("the first plane is not a picture 800 wide and lower than the screen");
    } else {
        const int top = 600 - plane.height();
        for (const auto& [what, box] : clear) {
            bool covered = false;
            for (int y = box.y; y < box.y + box.h && !covered; ++y)
                for (int x = box.x; x < box.x + box.w && !covered; ++x)
                    covered = plane.alpha(x, y - top) > 32;
            if (covered)
                problems.push_back("the first plane covers " + what);
        }
    }
    // The cards that open over the map while the pointer may rest on a level, and so while the map
    // names that level: the scenario picture a level starts with, and the pause a lost focus opens.
    // A modal card stands in the screen's middle; its paper covers the name wholly or leaves it
    // wholly in view, never a strip of its letters peeping out under its edge.
    fonttest::ImageLoadingApp caption_app;
    Wren::ImageFont caption_font(&caption_app, resources.path("Font", map + "/choosed_level"));
    if (!caption_font.mFontData->mLoaded) {
        problems.push_back(map + "/choosed_level: its font does not load");
    } else {
        const Box shown{name.x - 60, name.y, 120, caption_font.GetHeight()};
        const std::string scenario = "menu/scenario-action";
        const std::string pause = "menu/dialogs/" + skin.text("menu/game-pause/@type");
        for (const auto& [card, size] : {std::pair{scenario, skin.pair(scenario + "/@dimensions")},
                                         std::pair{pause, skin.pair(pause + "/@dimensions")}}) {
            const Picture paper(resources.path("Image", card + "/background"));
            if (!paper) {
                problems.push_back(card + ": its background does not decode");
                continue;
            }
            const int left = (800 - size.x) / 2, top = (600 - size.y) / 2;
            int covered = 0;
            for (int y = shown.y; y < shown.y + shown.h; ++y)
                for (int x = shown.x; x < shown.x + shown.w; ++x)
                    covered += paper.alpha(x - left, y - top) > 128;
            if (covered != 0 && covered != shown.w * shown.h)
                problems.push_back(card + " covers " + std::to_string(covered) + " of the " +
                                   std::to_string(shown.w * shown.h) + " pixels of the chosen level's name");
        }
    }
    const Picture left("data\\Gui\\Buttons\\campaign-bracket-left"),
        right("data\\Gui\\Buttons\\campaign-bracket-right");
    if (!left || !right || left.height() != right.height())
        problems.push_back("the map's brackets do not decode as a pair");

    // The comics: the text types under the picture shown alone, and the next button.
    const Box text = skin.rect("menu/comics/text");
    skin.colour("menu/comics/text/@color");
    resources.need("Font", "menu/comics/text/font");
    resources.button("menu/comics/next");
    if (common.number("menu/comics/text/@char_appear_speed") <= 0)
        problems.push_back("the comics' text types no characters");
    const int shown_at = static_cast<int>(common.number("menu/comics/@position_y"));
    const SkinMap campaign = read_skin_file("Data/Logic/Levels/campaign.xml");
    for (const auto& [key, value] : campaign)
        if (key.ends_with("/@images_folder"))
            for (int i = 0; Picture(value + "/image" + std::to_string(i)); ++i)
                if (const Picture fragment(value + "/image" + std::to_string(i)); shown_at + fragment.height() > text.y)
                    problems.push_back(value + "/image" + std::to_string(i) + " shown alone covers the comics' text");

    // The quest dialog lies straight on its level's scene: its arrows and ok button have their
    // looks, its answers their font, and the text and the answers' captions stand out from the
    // scene under them (their brightness differs from the scene's mean there by 96 or more).
    const std::string quest = "menu/quest_dialog";
    for (const char* arrow : {"/next", "/prev"})
        for (const char* look : kButtonLooks)
            resources.need("Image", quest + arrow + "/" + look);
    resources.button("menu/buttons/" + skin.text(quest + "/ok/@type"));
    resources.need("Font", quest + "/answer/font");
    auto brightness = [&](const std::string& key) {
        int r = 0, g = 0, b = 0;
        std::sscanf(skin.text(key).c_str(), "%d ;%d ;%d", &r, &g, &b);
        return std::max({r, g, b});
    };
    const Box answers = skin.pair(quest + "/answers/@position"), answer = skin.pair(quest + "/answer/@dimensions");
    const std::pair<std::string, Box> captions[] = {
        {quest + "/text/@color", skin.rect(quest + "/text")},
        {quest + "/answer/normal/@color", Box{answers.x, answers.y, answer.x, answer.y}}};
    for (const auto& [key, value] : campaign)
        if (key.ends_with("/@background_level")) {
            const Picture scene("Data/Gui/Objects/scene_" + value);
            if (!scene) {
                problems.push_back("no scene behind the dialog over " + value);
                continue;
            }
            for (const auto& [colour, box] : captions) {
                long sum = 0, n = 0;
                for (int y = box.y; y < box.y + box.h; ++y)
                    for (int x = box.x; x < box.x + box.w; ++x, ++n)
                        sum += scene.brightness(x, y);
                if (n == 0 || std::abs(brightness(colour) - static_cast<int>(sum / n)) < 96)
                    problems.push_back(colour + " does not stand out from the scene of " + value);
            }
        }
    return problems;
}

} // namespace testsupport::gamedata
