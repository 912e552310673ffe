// The level description ("<level>.xml", written by hand) and the level marking
// ("<level>.dat", written by the level editor): windows, plane sizes, the described dynamic
// and placed objects, the play parameters, and the marked places with the drawing levels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/drawing_params.h"
#include "logic/necessary_objects.h"
#include "logic/objs.h"
#include "logic/play_params.h"

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::logic {

class AttributeSource;
class Game;

// Opens a level description as an attribute source; empty when it cannot be opened. The
// adapter's XML attribute files back it (installed by the core at start-up).
using DescriptionOpener = std::function<std::unique_ptr<AttributeSource>(const std::string& path)>;
// Installs the opener; returns the previous one.
DescriptionOpener set_description_opener(DescriptionOpener opener);

// Opens a description through the installed opener; null when it cannot be opened. While a
// DescriptionCacheScope lives on the calling thread, each path is opened and parsed once and the
// parsed file is shared by every later call (the readers of one level load ask for the same file
// once per element). A creator's readers open their file here too.
std::shared_ptr<const AttributeSource> open_description(const std::string& path);

// Reads a whole marking file into `bytes`; false when there is none. Until one is installed the
// host's file is read; the core installs one that also finds the file in the game's archives.
using MarkingReader = std::function<bool(const std::string& path, std::string& bytes)>;
// Installs the reader (an empty function restores the host's files); returns the previous one.
MarkingReader set_marking_reader(MarkingReader reader);

// Keeps the descriptions opened on this thread until the outermost scope ends. Scopes nest.
class DescriptionCacheScope {
public:
    DescriptionCacheScope();
    ~DescriptionCacheScope();
    DescriptionCacheScope(const DescriptionCacheScope&) = delete;
    DescriptionCacheScope& operator=(const DescriptionCacheScope&) = delete;
};

class LevelMarking {
public:
    struct WindowRect {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    struct PlaneSize {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    // One described object in one scene copy.
    struct ObjRecord {
        std::string name;
        std::string id;
        std::vector<DynamicObjState> states;
        bool locked = false;
        std::string key_name;
        std::string mini_game_type;
        std::string mini_game_id;
    };

    LevelMarking();
    ~LevelMarking();

    // Reads the description (`level_file_name` + ".xml") through the installed opener and,
    // when it exists, the marking (`level_file_name` + ".dat"). A description that cannot be
    // opened raises std::runtime_error "Could not open: " and its file name.
    void load(Game& game, const std::string& level_file_name, bool check_places);
    // The same with the description already open.
    void load(Game& game, const std::string& level_file_name, const AttributeSource& description, bool check_places);
    void clear();

    // The marking body (version 2 written; 0, 1 and 2 read).
    void load_dat(ravel::io::IStream& in);
    void save_dat(ravel::io::OStream& out) const;
    // Writes the marking file in version 2; raises the stream's failure when it cannot be written.
    void save_dat() const;

    void set_places(const std::vector<Place>& places);
    // Whether the play mode's selector can always fill the places.
    bool auto_mark(Game& game) const;
    // The objects to create and the new task list, which gets the necessary action.
    Choice choose_objects(Game& game) const;

    const std::string& name() const { return name_; }
    const std::vector<WindowRect>& windows() const { return windows_; }
    const std::vector<PlaneSize>& plane_sizes() const { return plane_sizes_; }
    const std::vector<Place>& places() const { return places_; }
    std::vector<Place>& places() { return places_; }
    const std::vector<ObjRecord>& objs() const { return objs_; }
    std::vector<ObjRecord>& objs() { return objs_; }
    const PlayParams& play_params() const { return play_params_; }
    const std::vector<std::int32_t>& described_levels() const { return described_levels_; }
    const std::string& music_file() const { return music_file_; }
    const std::string& ambient_file() const { return ambient_file_; }

    // The levels of all states of all records, in record and state order.
    std::vector<std::int32_t> state_levels() const;

private:
    std::string name_;
    std::vector<WindowRect> windows_;
    std::vector<PlaneSize> plane_sizes_;
    std::vector<Place> places_;
    std::vector<ObjRecord> objs_;
    PlayParams play_params_;
    std::vector<std::int32_t> described_levels_;
    std::string music_file_;
    std::string ambient_file_;
};

// Gives the states of the records the levels 0, 1, 2, ... in order of their level (equal
// levels keep their record and state order).
// Two decimal integers separated by ";", each read as atoi reads it (values beyond the int
// range clamped); a missing second number is 0.
void parse_point(const std::string& text, std::int32_t& x, std::int32_t& y);

void renumber_levels(std::vector<LevelMarking::ObjRecord>& records);

} // namespace ravel::gloam::logic
