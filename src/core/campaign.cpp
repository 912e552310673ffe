/*
 * Loads the campaign from campaign.xml in the levels folder into chapters, groups, levels and
 * level actions. Every list is read by counting an index up from 0 (chapter0, chapter1 ...) and
 * stops at the first missing key, so a gap ends the list. Each action's type attribute picks a
 * LevelActionData subclass, which then reads its own attributes; an unknown type throws. The whole
 * scan runs inside read_data_file.
 */
#include "core/campaign.h"

#include "base/data_file_error.h"
#include "base/exception.h"
#include "logic/config.h"
#include "wren/xml_attributes_file.h"

namespace ravel::gloam::core {

using ravel::wren::XmlAttributesFile;

std::string levels_folder() { return ravel::gloam::logic::config::get_string("levels/@dir", "data/logic/levels"); }

namespace {

// True only when every named attribute exists under path; an empty list gives true.
bool all_present(const XmlAttributesFile& file, const std::string& path, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (!file.has(path + "/@" + n))
            return false;
    return true;
}

} // namespace

// ---- Level action data -------------------------------------------------------------

bool LevelActionData_Dialog::load(const XmlAttributesFile& file, const std::string& path)
{
    // Only id is required; background_level keeps its prior value when the attribute is absent.
    if (!file.has(path + "/@id"))
        return false;
    id = file.text(path + "/@id");
    if (file.has(path + "/@background_level"))
        background_level = file.text(path + "/@background_level");
    // need_for_open_0, need_for_open_1 ... are read until the first missing index; a gap hides all
    // the later ones.
    for (int i = 0;; ++i) {
        const std::string key = path + "/@need_for_open_" + std::to_string(i);
        if (!file.has(key))
            break;
        need_for_open.push_back(ravel::wren::get_attribute<unsigned int>(file, key, 0u));
    }
    return true;
}

std::string LevelActionData_Dialog::dialog_path() const { return levels_folder() + "/dialogs/" + background_level; }

bool LevelActionData_ScenarioAction::load(const XmlAttributesFile& file, const std::string& path)
{
    if (!all_present(file, path, {"id", "image"}))
        return false;
    id = file.text(path + "/@id");
    image = file.text(path + "/@image");
    return true;
}

bool LevelActionData_MiniGame::load(const XmlAttributesFile& file, const std::string& path)
{
    if (!all_present(file, path, {"mini_game_type", "id"}))
        return false;
    mini_game_type = file.text(path + "/@mini_game_type");
    id = file.text(path + "/@id");
    return true;
}

bool LevelActionData_Game::load(const XmlAttributesFile& file, const std::string& path)
{
    if (!all_present(file, path, {"fname"}))
        return false;
    file_name = file.text(path + "/@fname");
    return true;
}

std::string LevelActionData_Game::level_path() const { return levels_folder() + "/" + file_name; }

bool LevelActionData_Comics::load(const XmlAttributesFile& file, const std::string& path)
{
    if (!all_present(file, path, {"images_folder", "fragments_skin_path"}))
        return false;
    images_folder = file.text(path + "/@images_folder");
    fragments_skin_path = file.text(path + "/@fragments_skin_path");
    return true;
}

// ---- LevelActionDescriptor -------------------------------------------------------------

bool LevelActionDescriptor::load(const XmlAttributesFile& file, const std::string& path)
{
    if (!file.has(path + "/@type"))
        return false;
    // The switch below compares the index found with dialog ... comics, so this order must match
    // those values.
    static const char* const types[] = {"dialog", "scenario_action", "mini_game", "game", "comics"};
    const std::string type = file.text(path + "/@type");
    int found = -1;
    for (int i = 0; i < 5; ++i)
        if (type == types[i]) {
            found = i;
            break;
        }
    // An unknown type throws rather than returning false, so it stops the whole campaign read
    // instead of just ending the level's action list.
    if (found < 0)
        ravel::throw_runtime_error(
            ravel::ThrowSite{".\\Core\\LevelActionDescriptor", 50, "ravel::gloam::core::LevelActionDescriptor::load"},
            ("Did not find type: " + type + " LevelAction::path = " + path).c_str());
    switch (found) {
    case dialog: data.reset(new LevelActionData_Dialog()); break;
    case scenario_action: data.reset(new LevelActionData_ScenarioAction()); break;
    case mini_game: data.reset(new LevelActionData_MiniGame()); break;
    case game: data.reset(new LevelActionData_Game()); break;
    // Comics is the only index left after the check above.
    default: data.reset(new LevelActionData_Comics()); break;
    }
    kind = found;
    // The subclass load's result is ignored; the descriptor counts as loaded whenever the type is
    // known.
    data->load(file, path);
    return true;
}

// ---- Campaign ------------------------------------------------------------------------------

int Campaign::Level::game_action_index() const
{
    // The first action of kind game, or -1 when the level has none.
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].kind == LevelActionDescriptor::game)
            return static_cast<int>(i);
    return -1;
}

class Campaign::Impl {
public:
    void scan(const std::string& folder);
    std::vector<Chapter> chapters;
};

void Campaign::Impl::scan(const std::string& folder)
{
    XmlAttributesFile file;
    // This throw happens inside the callback that read_data_file runs.
    if (!file.load(folder + "/campaign.xml"))
        ravel::throw_runtime_error(
            ravel::ThrowSite{".\\Core\\Campaign", 44, "ravel::gloam::core::Campaign::Impl::scan"},
            "Cannot open campaign file");
    for (int n = 0;; ++n) {
        const std::string cp = "chapter" + std::to_string(n);
        if (!file.has(cp + "/@background"))
            break;
        Chapter chapter;
        chapter.background = file.text(cp + "/@background");
        for (int m = 0;; ++m) {
            const std::string gp = cp + "/group" + std::to_string(m);
            // A group needs both num_tips and num_fouls; if either is missing, the chapter's group
            // list ends.
            if (!file.has(gp + "/@num_tips") || !file.has(gp + "/@num_fouls"))
                break;
            Group group;
            group.tips = ravel::wren::get_attribute<unsigned int>(file, gp + "/@num_tips", 0u);
            group.fouls = ravel::wren::get_attribute<unsigned int>(file, gp + "/@num_fouls", 0u);
            for (int k = 0;; ++k) {
                const std::string lp = gp + "/level" + std::to_string(k);
                if (!file.has(lp + "/@level_button_id"))
                    break;
                Level level;
                level.level_button_id = file.text(lp + "/@level_button_id");
                // Actions stop at the first index whose action element has no type attribute.
                for (int i = 0;; ++i) {
                    LevelActionDescriptor action;
                    if (!action.load(file, lp + "/action" + std::to_string(i)))
                        break;
                    level.actions.push_back(std::move(action));
                }
                group.levels.push_back(std::move(level));
            }
            // Choices are read after the levels, from choice0, choice1 ... on the group itself.
            for (int i = 0;; ++i) {
                const std::string key = gp + "/@choice" + std::to_string(i);
                if (!file.has(key))
                    break;
                group.choices.push_back(file.text(key));
            }
            chapter.groups.push_back(std::move(group));
        }
        chapters.push_back(std::move(chapter));
    }
}

// The default campaign is read from the configured levels folder.
Campaign::Campaign() : Campaign(levels_folder()) {}

Campaign::Campaign(const std::string& folder) : impl_(std::make_unique<Impl>())
{
    // The scan runs as the callback of read_data_file, which is given the path of the campaign
    // file.
    ravel::read_data_file(folder + "/campaign.xml", [&] { impl_->scan(folder); });
}

Campaign::~Campaign() = default;

unsigned Campaign::num_chapters() const { return static_cast<unsigned>(impl_->chapters.size()); }

// No bounds check is made: i must be below num_chapters().
const Campaign::Chapter& Campaign::chapter(int i) const { return impl_->chapters[static_cast<std::size_t>(i)]; }

} // namespace ravel::gloam::core
