/*
 * Checks the game's shipped data against what its start-up, skins and screens expect, and returns
 * each finding as a line of text in a list of problems. Files are reached through the pak layer,
 * which `find` uses to resolve a name with or without an extension. Skin and string-table XML
 * files are flattened into maps keyed "section/element/@attribute". The resource manifest becomes
 * Records of kind, id, group and path. `named_paths` gathers every path that the start-up, skins,
 * configuration and screen code name, and each check_* function builds its own list from these
 * sources. `check_startup` drives the wren start-up through global setters and resets those
 * globals before it returns, because they point at its locals.
 */
#include "support/game_data.h"

#include "framework/fonts/font_test_support.h"
#include "framework/resources/resource_test_support.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/pak/pak_interface.h"
#include "framework/resources/resource_manager.h"
#include "framework/sound/sound_files.h"
#include "framework/text/xml_parser.h"
#include "platform/text.h"
#include "support/test_paths.h"
#include "wren/property_manager.h"
#include "wren/resource_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/xml_attributes_file.h"

#include <memory>
#include <set>

namespace testsupport::gamedata {

namespace {

// The four states of a button look: each look needs an Image resource "<look>/<state>", and the
// option check boxes need one per state, plus a "checked-" variant.
const char* const kLooks[] = {"normal", "active", "selected", "disabled"};
// The states that replace "%state%" in a named path, so a path such as
// "data/gui/sound/level_button_%state%.ogg" becomes four paths.
const char* const kButtonStates[] = {"selected", "deselected", "activated", "deactivated"};
// The cursor names: each is checked as a file under data/gui/cursors/, as a picture loaded by path
// at start-up, and as a "menu/cursors/<name>/@offset" key in skin_en.xml.
const char* const kCursors[] = {"pointer", "candle",   "match",        "lock_open",     "lock", "magnify", "attach",
                                "turn_on", "turn_off", "ghost_inside", "ghost_outside", "hand", "dragging", "open_lid"};

// The data folder as the game spells it after normalising "data/@path" ("Data/" in lower case).
const std::string kDataFolder = "data/";

// The XML parser gives wide strings; converting them to UTF-8 lets keys and values be compared
// with the narrow literals used throughout.
std::string Narrow(const std::wstring& text) { return platform::text::wide_to_utf8(text); }

// Tests existence only: the file is opened for reading through the pak layer and closed again at
// once, so nothing stays open.
bool Opens(const std::string& name)
{
    Wren::PakFile* file = Wren::PakOpen(name, "rb");
    if (file == nullptr)
        return false;
    Wren::PakClose(file);
    return true;
}

// The return value of ReadPakFileBytes is ignored, so a file that cannot be read is not told apart
// here from one with no text.
std::string ReadText(const std::string& name)
{
    std::string bytes;
    Wren::ReadPakFileBytes(name, bytes, 1 << 20);
    return bytes;
}

// The search resumes after the inserted text, so a replacement that itself contains `what` is not
// replaced again. For example, "level_button_%state%.ogg" with "selected" becomes
// "level_button_selected.ogg".
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// True only when a dot lies in the last path component: "a/b.png" has one, while "data.x/logo" and
// "data//logo//splash2" do not, because a '/' or '\' follows the last dot.
bool HasExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && path.find_first_of("/\\", dot) == std::string::npos;
}

// A linear scan that returns the first record matching both kind and id, or nullptr; manifest
// lists are small enough for this.
const Record* FindRecord(const std::vector<Record>& records, const std::string& kind, const std::string& id)
{
    for (const Record& r : records)
        if (r.kind == kind && r.id == id)
            return &r;
    return nullptr;
}

// The value of a key, or empty.
std::string Get(const std::map<std::string, std::string>& map, const std::string& key)
{
    // Uses find rather than operator[], so a lookup on the const maps never inserts a key.
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

// Two integers separated by ";" and nothing else, as the skin reads a position or a size.
bool ReadPair(const std::string& text, int& a, int& b)
{
    // The trailing %c catches anything after the second number. "10;20" scans 2 values and passes,
    // "10;20px" or "10;20 " scans 3 and fails, "10" scans 1, and an empty string gives EOF.
    char rest = 0;
    return std::sscanf(text.c_str(), "%d ;%d%c", &a, &b, &rest) == 2;
}

// Only the form matters here; the numbers are discarded.
bool IsPair(const std::string& text)
{
    int a = 0, b = 0;
    return ReadPair(text, a, b);
}

// Every control of a screen that has a size (its own, or its button look's) lies inside the
// screen's rectangle of w x h.
void CheckInside(const std::map<std::string, std::string>& skin, const std::string& root, int w, int h,
                 std::vector<std::string>& problems)
{
    // The map is sorted, so lower_bound on "root/" and the prefix test in the loop condition visit
    // exactly the keys below root.
    const std::string prefix = root + "/";
    for (auto it = skin.lower_bound(prefix); it != skin.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        const std::string& key = it->first;
        const std::size_t at = key.rfind("/@position");
        // Keeps only keys that end exactly in "/@position" (10 characters) and whose first '/'
        // after the prefix is that one, meaning direct children of root. With root "menu",
        // "menu/main/@position" passes as node "menu/main", while "menu/main/play/@position" is
        // left to the check for "menu/main".
        if (at == std::string::npos || at + 10 != key.size() || key.find('/', prefix.size()) != at)
            continue;
        const std::string node = key.substr(0, at);
        // A control's size is its own @dimensions, or else the @dimensions of the button look its
        // @type names under menu/buttons/.
        std::string size = Get(skin, node + "/@dimensions");
        if (size.empty() && skin.count(node + "/@type"))
            size = Get(skin, "menu/buttons/" + Get(skin, node + "/@type") + "/@dimensions");
        int x = 0, y = 0, cw = 0, ch = 0;
        // A control without a readable size or position is not judged here; malformed pairs are
        // reported separately by check_texts.
        if (!ReadPair(size, cw, ch) || !ReadPair(it->second, x, y))
            continue;
        // For example, in an 800;600 screen a control at 700;10 of 240;50 ends at x = 940 > 800,
        // so it is reported.
        if (x < 0 || y < 0 || x + cw > w || y + ch > h)
            problems.push_back(node + " at " + it->second + " of " + size + " leaves its screen of " +
                               std::to_string(w) + ";" + std::to_string(h));
    }
}

// Owns one decoded image. `at` reads the 32-bit pixel at row-major index y * width + x, and
// `alpha` takes its top 8 bits. Callers keep x and y within the image.
struct Pixels {
    std::unique_ptr<ImageLib::Image> image;
    std::uint32_t at(int x, int y) const { return image->bits[static_cast<std::size_t>(y * image->width + x)]; }
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
};

// The image pointer may be null when decoding fails; every caller tests `image` before touching
// pixels.
Pixels Load(const std::string& path)
{
    return Pixels{std::unique_ptr<ImageLib::Image>(ImageLib::LoadImageFile(path, true))};
}

} // namespace

// Splits a playlist into lines on '\n', drops one trailing '\r' from each and skips empty lines.
// For example, "a.ogg\r\n\r\nb.ogg" gives {"a.ogg", "b.ogg"}. Spaces are kept as written.
std::vector<std::string> playlist_songs(const std::string& playlist)
{
    std::vector<std::string> songs;
    const std::string text = ReadText(playlist);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            songs.push_back(line);
        start = end + 1;
    }
    return songs;
}

// The build directory's copy of the data folder and its pak file.
std::string data_folder() { return binary_dir() + "/data"; }
std::string pak_path() { return binary_dir() + "/main.pak"; }

// Resolves a name the way the data is looked up. A name with an extension must open as given.
// Otherwise .png, .jpg, .ogg, .wav and .txt are tried in that order, the first that opens wins,
// and the bare name is the last resort. An empty result means nothing opened.
std::string find(const std::string& name)
{
    if (HasExtension(name))
        return Opens(name) ? name : std::string();
    for (const char* ext : {".png", ".jpg", ".ogg", ".wav", ".txt"})
        if (Opens(name + ext))
            return name + ext;
    return Opens(name) ? name : std::string();
}

// Flattens an XML file into a map. A start element's attributes become "section/element/@name"
// (the leading '/' is dropped when the section is empty), and element text is keyed by its section
// alone. A later duplicate key overwrites an earlier one, and a file that does not open gives an
// empty map.
std::map<std::string, std::string> read_skin_file(const std::string& path)
{
    std::map<std::string, std::string> map;
    Wren::XMLParser parser;
    if (!parser.OpenFile(path))
        return map;
    Wren::XMLElement item;
    while (parser.NextElement(&item)) {
        if (item.mType == Wren::XMLElement::TYPE_START) {
            const std::string prefix = Narrow(item.mSection) + "/" + Narrow(item.mValue) + "/@";
            for (const auto& [name, value] : item.mAttributes)
                map[(item.mSection.empty() ? prefix.substr(1) : prefix) + Narrow(name)] = Narrow(value);
        } else if (item.mType == Wren::XMLElement::TYPE_ELEMENT) {
            map[Narrow(item.mSection)] = Narrow(item.mValue);
        }
        // Each read starts from an empty element, so no attributes of the previous element reach
        // the next.
        item = Wren::XMLElement();
    }
    return map;
}

// Parses the manifest with no application attached. A parse failure is reported, but the records
// are still taken from whatever the maps hold: images first, then sounds, then fonts, each in map
// order.
std::vector<Record> manifest_records(std::vector<std::string>& problems)
{
    Wren::ResourceManager manager(nullptr);
    if (!manager.ParseManifestFile("Data/resources.xml"))
        problems.push_back("resources.xml: " + manager.GetErrorText());
    std::vector<Record> records;
    const std::pair<const char*, Wren::ResourceManager::ResMap*> maps[] = {
        {"Image", &manager.mImageMap}, {"Sound", &manager.mSoundMap}, {"Font", &manager.mFontMap}};
    for (const auto& [kind, map] : maps)
        for (const auto& [id, res] : *map)
            records.push_back(Record{kind, id, res->mResGroup, res->mPath});
    return records;
}

// Every path the game names, each with a "where" telling whose it is. `with_outside_data` adds the
// files that live outside the data folder. Paths keep the separators and case of their source, so
// `find` sees them exactly as the game would pass them.
std::vector<NamedPath> named_paths(bool with_outside_data)
{
    std::vector<NamedPath> out;
    // A path with "%state%" is added once for each of the four button states, and never in its
    // template form.
    auto add = [&](const std::string& path, const std::string& where) {
        if (path.find("%state%") == std::string::npos) {
            out.push_back({path, where});
            return;
        }
        for (const char* state : kButtonStates)
            out.push_back({ReplaceAll(path, "%state%", state), where});
    };
    // A playlist and every song it lists, one path a line.
    auto add_playlist = [&](const std::string& playlist, const std::string& where) {
        add(playlist, where);
        for (const std::string& song : playlist_songs(playlist))
            add(song, playlist);
    };

    // The files the start-up names.
    for (const char* file : {"Data/publisher.xml", "Data/language_id.xml", "Data/resources.xml", "Data/skin_en.xml",
                             "Data/common_skin.xml", "Data/en.xml", "Data/properties.xml", "Data/properties_en.xml"})
        add(file, "start-up");
    if (with_outside_data) {
        add("play.url", "start-up");
        add("config/config.cfg.xml", "start-up");
        add("config/config_user.cfg.xml", "start-up");
    }

    // Paths in the skins: "path" under the data folder, "sound_path" and "playlist" as written.
    for (const char* skin : {"Data/skin_en.xml", "Data/common_skin.xml"})
        for (const auto& [key, value] : read_skin_file(skin)) {
            // The attribute name follows the last '@'. For a text entry with no '@', rfind gives
            // npos and npos + 1 wraps to 0, so the whole key is compared and matches none of the
            // names below.
            const std::string attribute = key.substr(key.rfind('@') + 1);
            // Only "path" values are relative to the data folder; the other attributes already
            // carry their folder.
            if (attribute == "path")
                add(kDataFolder + value, std::string(skin) + " " + key);
            else if (attribute == "sound_path")
                add(value, std::string(skin) + " " + key);
            else if (attribute == "playlist")
                add_playlist(value, std::string(skin) + " " + key);
            else if (attribute == "background")
                add(value, std::string(skin) + " " + key);
        }

    // The configuration's playlist and the songs it lists.
    ravel::wren::XmlAttributesFile config;
    std::string playlist = "Data/Music/playlist.txt";
    // The configuration is read even when `with_outside_data` is false; if it does not load or
    // lacks the key, the default playlist is used.
    if (config.load("config/config.cfg.xml") && config.has("data/@music_playlist"))
        playlist = config.text("data/@music_playlist");
    add_playlist(playlist, "config data/@music_playlist");

    // Paths the screens' code names, written as the code writes them.
    for (const char* logo : {"data//logo//splash2", "data//logo//splash1", "data//logo//developer"})
        add(logo, "logo screen");
    add("data\\Gui\\Backgrounds\\menu-title", "main menu");
    add("data\\Gui\\Buttons\\main-menu-bracket-left", "main menu");
    add("data\\Gui\\Buttons\\main-menu-bracket-right", "main menu");
    add("data\\Gui\\Backgrounds\\credits-background", "credits");
    for (const char* effect :
         {"water", "fog", "owl_eyes", "spider_normal", "spider_up", "spider_down", "spider_web", "lamp_lighting",
          "title_star", "bridge_car", "tree", "title_letters_shape", "title_fair_top_shape"})
        add(std::string("data\\Gui\\Effects\\MainMenu\\") + effect, "main menu effects");
    for (const char* cursor : kCursors)
        add(std::string("data/gui/cursors/") + cursor, "cursors");
    // The game view's own pictures: the fairy and her glow, the fouls' ghosts and the life bar.
    for (const char* image :
         {"data/gui/images/fairy_hint", "data/gui/images/fairy_hint_light", "data/gui/images/ghost",
          "data/gui/images/ghost_big", "data\\Gui\\Images\\ghost_life", "data\\Gui\\Images\\ghost_life_background"})
        add(image, "game view");
    // The in-level interface's pictures, the lighting's, the tutor's regions and the campaign map's.
    for (const char* image :
         {"data/Gui/backgrounds/interface1", "data/Gui/backgrounds/frame", "data\\Gui\\Buttons\\tip-progress",
          "data//gui//backgrounds//dyn_obj_frame", "data//gui//images//LightSource",
          "data\\Gui\\Images\\tasks_list_region_without_dark", "data\\Gui\\Images\\ghosts_region_without_dark",
          "data\\Gui\\Images\\game_time_region_without_dark"})
        add(image, "in-level interface");
    for (const char* image :
         {"data\\Gui\\Backgrounds\\campaign-first-plane", "data\\Gui\\Buttons\\campaign-bracket-left",
          "data\\Gui\\Buttons\\campaign-bracket-right"})
        add(image, "campaign map");

    // The game's own sounds, played by path from the game view, the mini-games and the map.
    for (const char* sound : {"start_level",
                              "game_level_complete",
                              "game_level_failed",
                              "mini_game_complete",
                              "tip",
                              "light_source_changed",
                              "foul",
                              "bad_click",
                              "take_obj",
                              "take_obj_to_inventory",
                              "dyn_obj_unlock",
                              "compound_obj_changed",
                              "lesson",
                              "fairy_appear",
                              "fairy_kill",
                              "fairy_miss",
                              "ghost_damage",
                              "ghost_kill",
                              "ghost_miss",
                              "pipe//rotation",
                              "puzzle//element_catch",
                              "puzzle//element_release_correct",
                              "puzzle//element_release_wrong",
                              "tumble//user_catch_line",
                              "tumble//user_release_line",
                              "tumble//line_falled",
                              "tumble//line_attaching",
                              "tumble//elements_disappearing",
                              "tumble//normal1",
                              "tumble//active",
                              "gears//gears_rotation",
                              "gears//element_catch_attached",
                              "gears//element_catch_free",
                              "gears//gears_connected",
                              "gears//element_release_attaching",
                              "gears//element_release_free"})
        add(std::string("data//sound//game//") + sound, "game sounds");
    // Expands to the four level-button sounds, one for each state.
    add("data/gui/sound/level_button_%state%.ogg", "level buttons");
    add_playlist("data/music/campaign.txt", "campaign map");
    return out;
}

// Each manifest record must resolve to a file. The groups must be exactly Init and Common, both
// non-empty.
std::vector<std::string> check_manifest()
{
    std::vector<std::string> problems;
    const std::vector<Record> records = manifest_records(problems);
    std::map<std::string, int> groups;
    for (const Record& r : records) {
        ++groups[r.group];
        if (find(r.path).empty())
            problems.push_back(r.kind + " " + r.id + " (" + r.group + "): no file " + r.path);
    }
    for (const char* group : {"Init", "Common"})
        if (groups[group] == 0)
            problems.push_back(std::string("resources.xml: group ") + group + " is missing or empty");
    if (groups.size() != 2)
        problems.push_back("resources.xml: groups other than Init and Common");
    return problems;
}

std::vector<std::string> check_named_paths(bool with_outside_data)
{
    std::vector<std::string> problems;
    for (const NamedPath& named : named_paths(with_outside_data))
        if (find(named.path).empty())
            problems.push_back(named.where + ": no file " + named.path);
    return problems;
}

// Decodes every picture: the manifest's images plus the named paths that have no extension and do
// not resolve to an .ogg file. A named path that resolves to nothing is kept and is then reported
// as not decoding.
std::vector<std::string> check_images()
{
    std::vector<std::string> problems;
    std::set<std::string> paths;
    for (const Record& r : manifest_records(problems))
        if (r.kind == "Image")
            paths.insert(r.path);
    for (const NamedPath& named : named_paths(false)) {
        const std::string found = find(named.path);
        // Sounds named without an extension are told apart by what they resolve to.
        const bool sound = found.size() > 4 && found.compare(found.size() - 4, 4, ".ogg") == 0;
        if (!HasExtension(named.path) && !sound)
            paths.insert(named.path);
    }

    // Full-screen pictures are opaque, and so are the pictures that start at the screen's corner
    // (the interface panel, the separate window's frame) and the lights, which are added (their
    // black adds nothing); every other picture lies over something and is transparent at its
    // top-left corner.
    std::set<std::string> opaque = {"Data/Gui/Backgrounds/main-menu",
                                    "Data/Gui/Backgrounds/loading",
                                    "Data/Gui/Backgrounds/level_loading",
                                    "data//logo//splash2",
                                    "data//logo//splash1",
                                    "data//logo//developer",
                                    "Data/Gui/Backgrounds/interface",
                                    "data//gui//backgrounds//dyn_obj_frame",
                                    "data//gui//images//LightSource"};
    for (const char* game : {"pipe", "puzzle", "tumble", "gears"})
        opaque.insert(std::string("Data/Gui/MiniGames/") + game + "/background");
    // An opaque picture must have alpha 255 at (0, 0), and every other picture must have alpha 0
    // there. A corner alpha of 128 fails either way.
    for (const std::string& path : paths) {
        const Pixels p = Load(path);
        if (!p.image || p.image->width <= 0 || p.image->height <= 0) {
            problems.push_back("does not decode: " + path);
            continue;
        }
        const int corner = p.alpha(0, 0);
        if (opaque.count(path) ? corner != 255 : corner != 0)
            problems.push_back(path + ": top-left alpha " + std::to_string(corner));
    }

    // Strips of frames: the height is a whole number of the rows the skins give.
    const auto skin = read_skin_file("Data/skin_en.xml");
    const auto common = read_skin_file("Data/common_skin.xml");
    const std::string effects = "data\\Gui\\Effects\\MainMenu\\";
    // Each strip's row count comes from the skin that the drawing code reads it from.
    const struct {
        std::string image, rows;
    } strips[] = {{effects + "water", Get(skin, "menu/main/effects/water/@animation_rows")},
                  {effects + "fog", Get(skin, "menu/main/effects/fog/@animation_rows")},
                  {effects + "owl_eyes", Get(skin, "menu/main/effects/owl/@animation_rows")},
                  {effects + "lamp_lighting", Get(skin, "menu/main/effects/lamps/animation/@rows")},
                  {effects + "title_star", Get(common, "menu/main/effects/title/star/@animation_rows")},
                  {"data/gui/images/fairy_hint", Get(common, "menu/game/fairy/@animation_num_rows")},
                  {"data/gui/images/ghost", Get(skin, "menu/game/interface/fouls/ghost/@num_rows")},
                  {"data\\Gui\\Buttons\\tip-progress", Get(skin, "menu/game/interface/tip/@animation_rows")}};
    for (const auto& strip : strips) {
        const Pixels p = Load(strip.image);
        const int rows = std::atoi(strip.rows.c_str());
        // An empty or non-numeric row count gives atoi 0 and is reported. With a height of 512, 8
        // rows gives 64-pixel frames and passes, while 3 rows leaves 2 pixels over and fails. An
        // image that does not load is also reported.
        if (!p.image || rows < 1 || p.image->height % rows != 0)
            problems.push_back(strip.image + ": not a strip of " + strip.rows + " frames");
    }

    // The letters mask lies on the title's letters, and splits into several runs of columns.
    const Pixels title = Load("data\\Gui\\Backgrounds\\menu-title");
    const Pixels mask = Load(effects + "title_letters_shape");
    if (title.image && mask.image) {
        int opaque_in_mask = 0, outside_title = 0, runs = 0;
        bool in_run = false;
        // Only the area both images cover is scanned, column by column.
        for (int x = 0; x < mask.image->width && x < title.image->width; ++x) {
            bool column = false;
            for (int y = 0; y < mask.image->height && y < title.image->height; ++y)
                if (mask.alpha(x, y) > 0) {
                    column = true;
                    ++opaque_in_mask;
                    outside_title += title.alpha(x, y) == 0;
                }
            // A run starts at each column holding mask pixels whose left neighbour holds none;
            // columns "..##..#" give two runs.
            runs += column && !in_run;
            in_run = column;
        }
        // Up to 1% of the mask may lie over transparent title pixels. With 1000 mask pixels, 10
        // outside gives 1000, which is not above 1000 and passes, while 11 outside gives 1100 and
        // fails.
        if (opaque_in_mask == 0 || outside_title * 100 > opaque_in_mask)
            problems.push_back("the letters mask does not lie on the title's letters");
        if (runs < 2)
            problems.push_back("the letters mask has fewer than two runs of columns");
    }
    return problems;
}

// Loads each manifest font through a test application and requires that it loads, draws a sample
// with non-zero width and height, and has a glyph for every character of en.xml.
std::vector<std::string> check_fonts()
{
    std::vector<std::string> problems;
    // Every character of the string table must have a glyph in every font.
    std::wstring used;
    // Every value of the string table, attributes and element text alike, is pooled into one wide
    // string.
    for (const auto& [key, value] : read_skin_file("Data/en.xml"))
        used += platform::text::utf8_to_wide(value);
    fonttest::ImageLoadingApp app;
    for (const Record& r : manifest_records(problems)) {
        if (r.kind != "Font")
            continue;
        Wren::ImageFont font(&app, r.path);
        if (!font.mFontData->mLoaded) {
            problems.push_back("font " + r.id + " does not load: " + r.path);
            continue;
        }
        if (font.GetStringWidth(L"Gloam") <= 0 || font.GetHeight() <= 0)
            problems.push_back("font " + r.id + " draws nothing");
        std::set<wchar_t> missing;
        for (wchar_t c : used)
            if (c > L' ' && font.GetCharWidth(c) <= 0)
                missing.insert(c);
        if (!missing.empty())
            problems.push_back("font " + r.id + " lacks " + std::to_string(missing.size()) + " characters of en.xml");
    }
    return problems;
}

// Decodes every sound: the manifest's sounds resolved by `find`, plus named paths that resolve to
// .ogg. A manifest sound that resolves to nothing enters the set as an empty path and is reported
// as not decoding.
std::vector<std::string> check_sounds()
{
    std::vector<std::string> problems;
    std::set<std::string> paths;
    for (const Record& r : manifest_records(problems))
        if (r.kind == "Sound")
            paths.insert(find(r.path));
    for (const NamedPath& named : named_paths(false)) {
        const std::string found = find(named.path);
        if (found.size() > 4 && found.compare(found.size() - 4, 4, ".ogg") == 0)
            paths.insert(found);
    }
    // Fewer than eight distinct sounds means the collection itself went wrong, as with an
    // unreadable manifest.
    if (paths.size() < 8)
        problems.push_back("only " + std::to_string(paths.size()) + " sounds are named");
    for (const std::string& path : paths) {
        Wren::PcmBuffer pcm;
        if (path.empty() || !Wren::DecodeOggFile(path, pcm) || pcm.frames() <= 0)
            problems.push_back("does not decode: " + path);
    }
    return problems;
}

// Checks the texts and keys the screens read: the language and publisher files, string-table
// entries, skin nodes that need resources, layouts that fit their screens, and the decoration
// settings.
std::vector<std::string> check_texts()
{
    std::vector<std::string> problems;
    ravel::wren::XmlAttributesFile language, publisher;
    if (!language.load("Data/language_id.xml") || language.text("language/@lang") != "en")
        problems.push_back("Data/language_id.xml: language/@lang is not \"en\"");
    if (!publisher.load("Data/publisher.xml") || publisher.text("path/@folder").empty())
        problems.push_back("Data/publisher.xml: no path/@folder");

    const auto skin = read_skin_file("Data/skin_en.xml");
    const auto common = read_skin_file("Data/common_skin.xml");
    const auto texts = read_skin_file("Data/en.xml");
    // Manifest errors go to a separate list, so check_manifest alone reports them.
    std::vector<std::string> manifest_problems;
    const std::vector<Record> records = manifest_records(manifest_problems);
    auto need_text = [&](const std::string& id) {
        if (Get(texts, id).empty())
            problems.push_back("en.xml has no text " + id);
    };
    auto need = [&](const std::map<std::string, std::string>& map, const std::string& key, const char* file) {
        if (Get(map, key).empty())
            problems.push_back(std::string(file) + " has no " + key);
    };
    auto need_resource = [&](const char* kind, const std::string& id) {
        if (!FindRecord(records, kind, id))
            problems.push_back(std::string("resources.xml has no ") + kind + " " + id);
    };

    // The reader decodes only the entities it knows and leaves a bare "&" for the others.
    for (const auto& [id, text] : texts)
        if (text.find('&') != std::string::npos)
            problems.push_back("en.xml: " + id + " holds an entity the reader does not know: " + text);
    need_text("menu/window_name");
    need_text("menu/main/@publisher_text");
    need_text("menu/new-player/text");
    // The welcome text must carry the "%name%" marker that the player's name replaces.
    if (Get(texts, "menu/main/welcome").find("%name%") == std::string::npos)
        problems.push_back("en.xml: menu/main/welcome does not show %name%");
    for (const char* id : {"sound", "music", "full-screen", "acceleration_3d", "custom_cursors"})
        need_text(std::string("menu/options-screen/") + id);

    for (const auto& [key, value] : skin) {
        const std::size_t at = key.rfind("/@");
        const std::string node = key.substr(0, at), attribute = key.substr(at + 2);
        // Buttons: a caption in the string table, a look with a size, four pictures and a font.
        if (attribute == "text_path")
            need_text("menu/buttons/" + value);
        // A node with @type and @text_path is taken as a button; every node with @type but no
        // @text_path is taken as a dialog.
        if (attribute == "type" && skin.count(node + "/@text_path")) {
            const std::string look = "menu/buttons/" + value;
            if (!IsPair(Get(skin, look + "/@dimensions")))
                problems.push_back(node + ": the look " + look + " has no dimensions");
            for (const char* state : kLooks)
                need_resource("Image", look + "/" + state);
            need_resource("Font", look + "/font");
        }
        // Dialogs: a frame of their type, a title and a text.
        if (attribute == "type" && !skin.count(node + "/@text_path")) {
            const std::string dialog = "menu/dialogs/" + value;
            if (!IsPair(Get(skin, dialog + "/@dimensions")))
                problems.push_back(node + ": the dialog type " + dialog + " has no dimensions");
            need_resource("Image", dialog + "/background");
            need_resource("Font", dialog + "/title/font");
            need_resource("Font", dialog + "/text/font");
            need_text(node + "/@title");
            need_text(node + "/@text");
        }
        // Fonts named by an "id" attribute (a level button's "id" is its level's).
        if (attribute == "id" && node.rfind("menu/campaign/level-button/", 0) != 0)
            need_resource("Font", value);
        // These attributes are read as ReadPair pairs; any other form is reported with its key.
        if ((attribute == "position" || attribute == "dimensions" || attribute == "offset") && !IsPair(value))
            problems.push_back(key + " is not two integers: " + value);
    }

    // Screens inside the screen, controls inside their screens, a dialog's controls inside the
    // frame of its type.
    CheckInside(skin, "menu", 800, 600, problems);
    CheckInside(skin, "menu/dialogs", 800, 600, problems);
    for (const auto& [key, value] : skin) {
        const std::size_t at = key.rfind("/@dimensions");
        // Keys must end exactly in "/@dimensions" (12 characters). Button looks under
        // "menu/buttons/" (13 characters) are skipped, since they have no children to hold.
        if (at == std::string::npos || at + 12 != key.size() || key.compare(0, 13, "menu/buttons/") == 0)
            continue;
        int w = 0, h = 0;
        if (ReadPair(value, w, h))
            CheckInside(skin, key.substr(0, at), w, h, problems);
    }
    for (const auto& [key, value] : skin) {
        const std::size_t at = key.rfind("/@type");
        int w = 0, h = 0;
        // A dialog node takes its bounds from "menu/dialogs/<type>/@dimensions". For example, a
        // type of 400;300 reports a child at 300;10 of 150;40, because it ends at x = 450.
        if (at != std::string::npos && at + 6 == key.size() && !skin.count(key.substr(0, at) + "/@text_path") &&
            ReadPair(Get(skin, "menu/dialogs/" + value + "/@dimensions"), w, h))
            CheckInside(skin, key.substr(0, at), w, h, problems);
    }

    // The screens' roots: placed and sized, with a background picture.
    for (const char* root : {"menu/loading", "menu/LevelLoadingScreen", "menu/main", "menu/new-player",
                             "menu/select-player", "menu/options-screen", "menu/best-results", "menu/credits"}) {
        need(skin, std::string(root) + "/@dimensions", "skin_en.xml");
        need_resource("Image", std::string(root) + "/background");
    }
    // Pictures and fonts whose absence stops a screen from being built.
    need_resource("Image", "menu/loading/progress");
    need_resource("Image", "menu/LevelLoadingScreen/progress");
    for (const char* state : kLooks)
        need_resource("Image", std::string("menu/loading/continue/") + state);
    for (const char* slider : {"music", "sound"})
        need_resource("Image", std::string("menu/options-screen/") + slider + "/thumb");
    for (const char* check : {"full-screen", "acceleration", "custom-cursors"})
        for (const char* state : kLooks) {
            need_resource("Image", std::string("menu/options-screen/") + check + "/" + state);
            need_resource("Image", std::string("menu/options-screen/") + check + "/checked-" + state);
        }
    const std::string list = "menu/select-player/list-box";
    need_resource("Font", list + "/font");
    need_resource("Font", "menu/new-player/edit/font");
    need_resource("Image", list + "/scrollbar/background");
    for (const char* state : {"normal", "active", "selected"}) {
        need_resource("Image", list + "/scrollbar/thumb_" + state);
        need_resource("Image", list + "/scrollbar/buttons/up/" + state);
        need_resource("Image", list + "/scrollbar/buttons/down/" + state);
    }
    need_resource("Image", "menu/main/publisher");
    need_resource("Image", "menu/main/developer");
    need_resource("Font", "menu/main/version/font");
    need(skin, "menu/main/welcome/font/@id", "skin_en.xml");
    need(skin, "menu/options-screen/measuring-sound/@path", "skin_en.xml");

    // The default best results: a name for every time.
    for (int n = 1; skin.count("menu/best-results/default/player" + std::to_string(n) + "/@time"); ++n)
        need_text("menu/best-results/default/player" + std::to_string(n));
    // At least player1 must exist, which the loop above cannot require.
    need(skin, "menu/best-results/default/player1/@time", "skin_en.xml");

    // The main menu's decorations.
    const std::string effects = "menu/main/effects/";
    for (const char* key : {"water/@animation_rows",
                            "water/@animation_time",
                            "water/@position",
                            "fog/@animation_rows",
                            "fog/@animation_time",
                            "fog/@position",
                            "fog/@additive_draw_mode",
                            "owl/@animation_rows",
                            "owl/@animation_time",
                            "owl/@position",
                            "owl/@animation_interval",
                            "spider/spider/@position",
                            "spider/spider/@speed",
                            "spider/spider/@animation_interval",
                            "spider/spider/@animation_dt",
                            "spider/spider_web/@position",
                            "lamps/animation/@rows",
                            "lamps/animation/@time",
                            "lamps/lamp0/@position",
                            "lamps/lamp0/@scale"})
        need(skin, effects + key, "skin_en.xml");
    for (const char* key : {"title/wind/@speed_x", "title/wind/@time", "title/wind/@impulse_abs", "title/wind/@width",
                            "title/wind/@dtime", "title/fair/@stars_per_sec_per_pixel", "title/star/@animation_rows",
                            "title/star/@animation_time"})
        need(common, effects + key, "common_skin.xml");
    for (const char* key : {"fade_time", "wave_speed", "wave_amplitude_max", "wave_stretching", "segment_height"})
        need(common, std::string("menu/wave_push_screen_effect/@") + key, "common_skin.xml");
    need(common, "menu/main/version/@position", "common_skin.xml");
    need(common, "menu/main/version/@color", "common_skin.xml");
    for (const char* cursor : kCursors)
        need(skin, std::string("menu/cursors/") + cursor + "/@offset", "skin_en.xml");
    return problems;
}

// Runs the game's start-up in order: property managers, skin settings, skin creation with the Init
// group, the common skin, then the whole Common group. It then checks known values that only a
// complete start-up yields. An exception is reported together with the manager's error text.
std::vector<std::string> check_startup()
{
    namespace w = ravel::wren;
    std::vector<std::string> problems;
    auto fail = [&](const std::string& text) { problems.push_back(text); };
    restest::LoadingApp app;
    w::ResourceManager resources(&app);
    // Property files as the game loads them; their own files are elsewhere, so nothing is written.
    TempDir user;
    w::WrenPropertyManager common, variant;
    // The user paths point into a fresh temporary directory, so each load falls back to the copy
    // in the data folder.
    if (!variant.load_with_fallback(user.file("properties_en.xml"), kDataFolder + "properties_en.xml"))
        fail("properties_en.xml does not load");
    if (!common.load_with_fallback(user.file("properties.xml"), kDataFolder + "properties.xml"))
        fail("properties.xml does not load");
    // The globals hold pointers to these locals; they are cleared again before returning so that
    // nothing outlives the function.
    w::set_property_manager(&common);
    w::set_variant_property_manager(&variant);

    w::set_skin_file(kDataFolder + "skin_en.xml");
    w::set_skin_data_folder(kDataFolder);
    w::set_language("en");
    w::set_language_file(kDataFolder + "en.xml");
    w::set_resources_file(kDataFolder + "resources.xml");
    w::set_screen_size(800, 600);
    try {
        w::create_skin(&resources);
        w::skin()->load_resources("Init");
        w::set_common_skin_file(kDataFolder + "common_skin.xml");
        w::create_common_skin(&resources);

        // `start_loading` gives the group's item count, and load_next is called until it returns
        // false. A count of zero, a shortfall, or a group not marked loaded all fail.
        const std::uint32_t total = resources.start_loading("Common");
        while (resources.load_next()) {
        }
        if (total == 0 || resources.loaded_count() != total || !resources.IsGroupLoaded("Common"))
            fail("Common loaded " + std::to_string(resources.loaded_count()) + " of " + std::to_string(total));

        w::Skin& skin = *w::skin();
        w::Skin& common_skin = *w::common_skin();
        if (skin.text("menu/buttons/play") != L"Play" || skin.text("menu/window_name") != L"Gloam")
            fail("the string table's texts do not reach the skin");
        // The welcome text must take the name in place of "%name%" and yield exactly "Welcome,
        // Mira!".
        if (skin.text_with("menu/main/welcome", {{L"%name%", L"Mira"}}) != L"Welcome, Mira!")
            fail("the welcome text does not take the player's name");
        const auto look = skin.dimensions("menu/buttons/main");
        if (look.width != 240 || look.height != 50)
            fail("the main button look is not 240 x 50");
        for (const char* node : {"menu/main/welcome/font", "menu/best-results/name/font", "menu/best-results/time/font",
                                 "menu/confirm-remove-player/name/font", "menu/new-player/text"})
            if (skin.font_by_path(node) == nullptr)
                fail(std::string("no font by path at ") + node);
        for (const char* id : {"menu/main/background", "menu/main/publisher", "menu/dialogs/small/background",
                               "menu/options-screen/full-screen/checked-active"})
            if (skin.find_image(id) == nullptr)
                fail(std::string("no picture ") + id + " after loading");
        for (const char* cursor : kCursors)
            if (!skin.image_by_path(std::string("data/gui/cursors/") + cursor, true))
                fail(std::string("the cursor ") + cursor + " does not load by path");
        if (!skin.image_by_path("data//logo//splash2", true))
            fail("the logo does not load by path");
        if (common_skin.find_font("menu/main/version/font") == nullptr)
            fail("the common skin finds no version font");
        // The version label's y is expected at 584, near the foot of the 600-pixel screen.
        if (common_skin.position("menu/main/version").y != 584)
            fail("the common skin has no version position");
        if (common_skin.string_value("menu/main", "playlist") != "Data/Music/playlist.txt")
            fail("the main menu has no playlist");
        // A skin "path" is prefixed with the data folder, so the measuring sound must resolve to
        // "data/Sound/Gui/measure.ogg".
        if (skin.path("menu/options-screen/measuring-sound") != kDataFolder + "Sound/Gui/measure.ogg")
            fail("the measuring sound's path is " + skin.path("menu/options-screen/measuring-sound"));
    } catch (const std::exception& e) {
        fail(std::string("start-up failed: ") + e.what() + " (" + resources.GetErrorText() + ")");
    }
    // Cleanup runs after the try block, so it happens whether or not start-up threw.
    w::destroy_skins();
    // The common skin lives on until it is replaced: one without resources outlives this manager.
    w::set_common_skin_file("");
    w::create_common_skin(nullptr);
    // Clears the pointers to this function's property managers before they go out of scope.
    w::set_property_manager(nullptr);
    w::set_variant_property_manager(nullptr);
    return problems;
}

// Each line is followed by "\n": {"a", "b"} gives "a\nb\n", and an empty list gives an empty
// string.
std::string join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

} // namespace testsupport::gamedata
