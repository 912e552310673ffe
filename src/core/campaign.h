// The campaign: chapters of groups of levels, each level a sequence of level
// actions, read once from "campaign.xml" in the levels folder.
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ravel::wren {
class XmlAttributesFile;
}

namespace ravel::gloam::core {

// The levels folder: configuration value "levels/@dir", default "data/logic/levels".
std::string levels_folder();

class LevelActionData {
public:
    virtual ~LevelActionData() = default;
    virtual bool load(const ravel::wren::XmlAttributesFile& file, const std::string& path) = 0;
};

class LevelActionData_Dialog : public LevelActionData {
public:
    bool load(const ravel::wren::XmlAttributesFile& file, const std::string& path) override;
    // The level shown behind the dialog: <levels folder>/dialogs/<background level>.
    std::string dialog_path() const;

    std::string id;
    std::string background_level;
    std::vector<std::uint32_t> need_for_open;
};

class LevelActionData_ScenarioAction : public LevelActionData {
public:
    bool load(const ravel::wren::XmlAttributesFile& file, const std::string& path) override;
    std::string id;
    std::string image;
};

class LevelActionData_MiniGame : public LevelActionData {
public:
    bool load(const ravel::wren::XmlAttributesFile& file, const std::string& path) override;
    std::string mini_game_type;
    std::string id;
};

class LevelActionData_Game : public LevelActionData {
public:
    bool load(const ravel::wren::XmlAttributesFile& file, const std::string& path) override;
    // The level to play: <levels folder>/<file name>.
    std::string level_path() const;
    std::string file_name;
};

class LevelActionData_Comics : public LevelActionData {
public:
    bool load(const ravel::wren::XmlAttributesFile& file, const std::string& path) override;
    std::string images_folder;
    std::string fragments_skin_path;
};

class LevelActionDescriptor {
public:
    enum Kind : std::int32_t { dialog = 0, scenario_action = 1, mini_game = 2, game = 3, comics = 4 };

    // False when the path has no "/@type"; an unknown type raises "Did not find type: ...".
    bool load(const ravel::wren::XmlAttributesFile& file, const std::string& path);

    std::int32_t kind = -1;
    boost::shared_ptr<LevelActionData> data;
};

class Campaign {
public:
    struct Level {
        std::string level_button_id;
        std::vector<LevelActionDescriptor> actions;
        // The index of the first game action; -1 when there is none.
        int game_action_index() const;
    };
    struct Group {
        std::uint32_t tips = 0;
        std::uint32_t fouls = 0;
        std::vector<Level> levels;
        std::vector<std::string> choices;
        unsigned num_levels() const { return static_cast<unsigned>(levels.size()); }
        const Level& level(int k) const { return levels[static_cast<std::size_t>(k)]; }
    };
    struct Chapter {
        std::string background;
        std::vector<Group> groups;
        unsigned num_groups() const { return static_cast<unsigned>(groups.size()); }
        const Group& group(int j) const { return groups[static_cast<std::size_t>(j)]; }
    };

    // Reads <levels folder>/campaign.xml; raises "Cannot open campaign file" when it cannot.
    Campaign();
    // The same from another folder.
    explicit Campaign(const std::string& folder);
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    unsigned num_chapters() const;
    const Chapter& chapter(int i) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace ravel::gloam::core
