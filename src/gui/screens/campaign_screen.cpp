/*
 * Runs the campaign map and the levels started from it. choose_group finds the first group whose
 * choice marks are all done and that still has an undone level, and rebuild_level_buttons shows
 * one button per undone level. A chosen level plays as a chain of actions: run_next_level_action
 * stores action_index as the level's state and starts the action's screen, whose guarded callback
 * calls advance to step the index and run the next action. When the chain ends the level is marked
 * done and refresh makes on_calculate choose again; with no group left, the result is recorded and
 * the best-results screen takes the map's place.
 */
#include "gui/screens/campaign_screen.h"

#include <boost/make_shared.hpp>

#include "base/log.h"
#include "base/profile.h"
#include "base/text_conversion.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/save_failure_notice.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_action_screens.h"
#include "gui/screens/comics_screen.h"
#include "gui/app/data_folder.h"
#include "gui/app/game_app.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/level_button.h"
#include "gui/screens/level_dialogs.h"
#include "gui/view/level_info.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/quests/quest_scripts.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "logic/level_desc.h"
#include "platform/message_box.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

namespace {

namespace quests = ravel::wren::quests;
using core::LevelActionDescriptor;
using core::LevelID;

const std::string kCampaignRoot = "menu/campaign";

// These are debug switches read from the config: skipping dialogs, marking levels done up to a
// start chapter and group, and outlining the back button. screen/@ly gives the screen height used
// to put the first plane at the bottom.
ravel::wren::ConfigValueReadOnly<bool> skip_dialogs("debug/@skip_dialogs", false);
ravel::wren::ConfigValueReadOnly<bool> campaign_cheating("debug/@cheating", false);
ravel::wren::ConfigValueReadOnly<unsigned> start_chapter_index("debug/@start_chapter_index", 0u);
ravel::wren::ConfigValueReadOnly<unsigned> start_group_index("debug/@start_group_index", 0u);
ravel::wren::ConfigValueReadOnly<int> screen_height("screen/@ly", 600);
ravel::wren::ConfigValueReadOnly<bool> campaign_draw_control_rect("debug/@draw_control_rect", false);

// The quest scripts are read once per run.
bool quests_initialised = false;
// This is set by init_quest_scripts. It is null when the scripts have no quest "q", and then every
// dialog and scenario gets a null sub-quest.
quests::Quest* the_campaign_quest = nullptr;
// The profiler report is written at the first drawing of a map in a run.
bool profile_reported = false;

void init_quest_scripts()
{
    ravel::ProfileScope scope("quests::init");
    quests::Quests& scripts = quests::quests();
    scripts.load(core::levels_folder() + "/dialogs.xml");
    // The flag is set before the lookup, so a missing quest "q" is not looked up again by later
    // maps. forget_quest_scripts is the way to load the scripts again.
    quests_initialised = true;
    the_campaign_quest = scripts.find("q");
    if (the_campaign_quest == nullptr)
        ravel::log_error.entry() << "The quest scripts have no quest \"q\": the campaign's dialogs are empty\n";
    // Texts come from the current language file under "menu/dialogs", once the scripts they belong
    // to are loaded.
    quests::load_quest_texts(ravel::wren::language_file(), "menu/dialogs", scripts);
}

Wren::Font* caption_font(ravel::wren::Skin& skin, const std::string& node)
{
    // The node itself may name the font; otherwise its "/font" child is tried, which may also give
    // null.
    if (Wren::Font* font = skin.find_font(node))
        return font;
    return skin.find_font(node + "/font");
}

// Shrinks the caption to its text and puts its top centre at the node's position.
void place_caption(ravel::wren::TextSpot& caption, ravel::wren::Skin& skin, const std::string& node)
{
    caption.set_dimensions({800, 600});
    caption.fit_to_text();
    const ravel::math::Point2i at = skin.position(node + "/position_center_by_x");
    // Centred on x: a 120-pixel-wide caption at a node x of 400 starts at x 340.
    caption.set_position({at.x - caption.dimensions().width / 2, at.y});
}

// Whether the level's description can be opened: a missing one would end the game when its screen
// prepares it.
bool level_readable(const std::string& level_path)
{
    if (ravel::gloam::logic::open_description(level_path + ".xml"))
        return true;
    // Callers pass over the action whose level cannot be opened: a game is skipped, and a dialog
    // stands on the map instead.
    ravel::log_error.entry() << "Could not open the level " << level_path << ": it is passed over\n";
    return false;
}

void draw_picture(Wren::Graphics& graphics, Wren::MemoryImage* image, int x, int y)
{
    // Only cel 0 is drawn, so a multi-cel picture shows its first cel with its top-left at (x, y).
    graphics.DrawImagePart(image, x, y, image->GetCelRect(0));
}

} // namespace

// Holds the map state between frames. chapter and group stay -1 until choose_group finds a group;
// chosen is set only while a level's actions run, and action_index is the next action of that
// level. refresh, marks_changed and step_changed are flags set by steps and callbacks and read in
// on_activated and on_calculate.
struct CampaignScreen::Impl_ {
    CampaignScreen* self;
    bool resume;
    std::unique_ptr<ravel::wren::ImageTextPushButton> back;
    std::vector<std::shared_ptr<LevelButton>> buttons;
    std::optional<LevelID> chosen;
    unsigned action_index = 0;
    int chapter = -1;
    int group = -1;
    ravel::wren::SkinImagePtr background;
    bool refresh = false;
    bool marks_changed = false;
    bool step_changed = true;
    // Starts opaque and, in on_calculate, fades to zero at 127.5 per second (two seconds), but
    // only once the map is past chapter 0.
    float first_plane_alpha = 255.0f;
    ravel::wren::TextSpot choose_caption;
    ravel::wren::TextSpot chosen_caption;
    quests::QuestsEvents quest_events;
    // Continuations hold a weak copy: once the map is gone they do nothing.
    std::shared_ptr<int> life = std::make_shared<int>(0);

    core::Session& session() { return self->session_controller().session(); }
    // Empty when nobody is logged in or there is no profile; every caller then returns early or
    // skips its player step.
    boost::shared_ptr<core::CampaignPlayer> player()
    {
        core::Session& s = session();
        if (!s.is_logged_in() || !s.profile())
            return {};
        return s.profile()->get_property<core::CampaignPlayer>();
    }
    core::Campaign& campaign() { return session().campaign(); }
    // All three indices are range-checked against the campaign. A LevelID with any index out of
    // range, such as a position whose level is -1 after a level ends, gives null instead of
    // reaching into the campaign.
    const core::Campaign::Level* level_of(const LevelID& id)
    {
        core::Campaign& c = campaign();
        if (id.chapter() < 0 || static_cast<unsigned>(id.chapter()) >= c.num_chapters())
            return nullptr;
        const core::Campaign::Chapter& chapter_ref = c.chapter(id.chapter());
        if (id.group() < 0 || static_cast<unsigned>(id.group()) >= chapter_ref.num_groups())
            return nullptr;
        const core::Campaign::Group& group_ref = chapter_ref.group(id.group());
        if (id.level() < 0 || static_cast<unsigned>(id.level()) >= group_ref.num_levels())
            return nullptr;
        return &group_ref.level(id.level());
    }

    template <class F>
    auto guarded(F f)
    {
        // The continuation captures only a weak pointer to life. Once Impl_ is destroyed with the
        // map, the pointer expires and the call does nothing, so a screen that closes after the
        // map is gone does not reach into it. f's return value is discarded.
        return [weak = std::weak_ptr<int>(life), f](auto&&... args) {
            if (!weak.expired())
                f(std::forward<decltype(args)>(args)...);
        };
    }

    void record_campaign_result(core::CampaignPlayer& player);
    void end_campaign(core::CampaignPlayer& player);
    void on_new_group(core::CampaignPlayer& player);
    std::string level_button_skin_path(const std::string& button_id) const;
    void start_level(const LevelID& level, core::CampaignPlayer& player);
    void advance();
    void action_done();
    void action_screen_closed(bool pop);
    void game_won();
    // The level's last action has ended: it is done and the player is back on the map.
    static void mark_level_finished(core::CampaignPlayer& player, const LevelID& level);
    void level_left(bool pop);
    void level_failed();
    void done_mark(const std::string& mark);
    void cheat(core::CampaignPlayer& player);
    void log_done_levels(core::CampaignPlayer& player);
    void open_break_menu();

    void run_dialog(const core::LevelActionData_Dialog& data, core::CampaignPlayer& player);
    void run_scenario(const core::LevelActionData_ScenarioAction& data);
    void run_mini_game(const core::LevelActionData_MiniGame& data, core::CampaignPlayer& player);
    void run_game(const core::LevelActionData_Game& data, core::CampaignPlayer& player);
    void run_comics(const core::LevelActionData_Comics& data);
};

CampaignScreen::CampaignScreen(ScreenSystem* system, bool resume)
    : BasicScreen(system, kCampaignRoot), impl_(std::make_unique<Impl_>())
{
    impl_->self = this;
    impl_->resume = resume;
    impl_->back = std::make_unique<ravel::wren::ImageTextPushButton>(&control(), kCampaignRoot + "/back");
    impl_->back->set_click_handler([this] { impl_->open_break_menu(); });
    if (!quests_initialised)
        init_quest_scripts();
    if (resume)
        hide_controls();
    if (ravel::wren::Skin* skin = ravel::wren::skin()) {
        const std::string choose = kCampaignRoot + "/text_choose_level";
        impl_->choose_caption.set_font(caption_font(*skin, choose));
        impl_->choose_caption.set_color(skin->color(choose));
        impl_->choose_caption.set_text(skin->text(choose));
        place_caption(impl_->choose_caption, *skin, choose);
        const std::string chosen = kCampaignRoot + "/choosed_level";
        impl_->chosen_caption.set_font(caption_font(*skin, chosen));
        impl_->chosen_caption.set_color(skin->color(chosen));
    }
}

CampaignScreen::~CampaignScreen()
{
    // The buttons and the back button are released in the body, while impl_ and the control they
    // were made on still exist.
    impl_->buttons.clear();
    impl_->back.reset();
}

quests::Quest* CampaignScreen::campaign_quest() { return the_campaign_quest; }

void CampaignScreen::forget_quest_scripts()
{
    // Clears the loaded scripts and the flag, so the next CampaignScreen constructor loads them
    // again.
    quests::quests().clear();
    the_campaign_quest = nullptr;
    quests_initialised = false;
}

bool CampaignScreen::all_marks_done(const core::Campaign::Group& group, const core::CampaignPlayer& player)
{
    // A group with no choices counts as open to the player.
    for (const std::string& choice : group.choices)
        if (!player.has_done_mark(choice))
            return false;
    return true;
}

ravel::wren::ImageTextPushButton& CampaignScreen::back_button() const { return *impl_->back; }

const std::vector<std::shared_ptr<LevelButton>>& CampaignScreen::level_buttons() const { return impl_->buttons; }

LevelButton* CampaignScreen::level_button(int level) const
{
    const core::Campaign::Level* found = nullptr;
    // With no group chosen (chapter -1) nothing is looked up. The level index maps to its button
    // through level_button_id. Null comes back for an index out of range or for a level whose
    // button was not built because the level is done.
    if (impl_->chapter >= 0)
        found = impl_->level_of(LevelID(impl_->chapter, impl_->group, level));
    if (found == nullptr)
        return nullptr;
    for (const auto& button : impl_->buttons)
        if (button->id() == found->level_button_id)
            return button.get();
    return nullptr;
}

const std::optional<LevelID>& CampaignScreen::chosen_level() const { return impl_->chosen; }

unsigned CampaignScreen::action_index() const { return impl_->action_index; }

int CampaignScreen::chapter() const { return impl_->chapter; }

int CampaignScreen::group() const { return impl_->group; }

float CampaignScreen::first_plane_alpha() const { return impl_->first_plane_alpha; }

const ravel::wren::TextSpot& CampaignScreen::choose_level_caption() const { return impl_->choose_caption; }

const ravel::wren::TextSpot& CampaignScreen::chosen_level_caption() const { return impl_->chosen_caption; }

// ---- Choosing the group ----

void CampaignScreen::choose_group()
{
    auto player = impl_->player();
    if (!player)
        return;
    core::Campaign& campaign = impl_->campaign();
    int found_chapter = -1;
    int found_group = -1;
    // Scans chapters and groups in order and stops at the first group whose marks are all done and
    // that has at least one undone level. The outer condition ends the chapter loop once a group
    // is found; the break ends the group loop.
    for (unsigned c = 0; c < campaign.num_chapters() && found_chapter < 0; ++c) {
        const core::Campaign::Chapter& chapter = campaign.chapter(static_cast<int>(c));
        for (unsigned g = 0; g < chapter.num_groups(); ++g) {
            const core::Campaign::Group& group = chapter.group(static_cast<int>(g));
            if (!all_marks_done(group, *player))
                continue;
            bool open = false;
            // A group with no levels never counts as open, so it is passed over.
            for (unsigned k = 0; k < group.num_levels() && !open; ++k)
                open = !player->is_level_done(LevelID(static_cast<int>(c), static_cast<int>(g), static_cast<int>(k)));
            if (open) {
                found_chapter = static_cast<int>(c);
                found_group = static_cast<int>(g);
                break;
            }
        }
    }
    // No group qualifies, whether because all are done or because the rest still wait for marks,
    // so the campaign ends.
    if (found_chapter < 0) {
        impl_->end_campaign(*player);
        return;
    }
    impl_->chapter = found_chapter;
    impl_->group = found_group;
    {
        ravel::ProfileScope scope("CampaignScreen::get_background()");
        impl_->background.reset();
        if (ravel::wren::Skin* skin = ravel::wren::skin())
            impl_->background =
                skin->image_by_path(data_path("/Gui/backgrounds/" + campaign.chapter(found_chapter).background), true);
    }
    // summaries[0] is the running summary. Only a move to a different group resets it through
    // on_new_group, so choosing the current group again keeps its tips, fouls and position.
    const LevelID& current = player->summaries[0].position;
    if (current.chapter() == found_chapter && current.group() == found_group)
        return;
    impl_->on_new_group(*player);
}

void CampaignScreen::Impl_::on_new_group(core::CampaignPlayer& player)
{
    ravel::ProfileScope scope("CampaignScreen::on_new_group()");
    core::GameSummary& running = player.summaries[0];
    // Level -1 is also what a finished or left level leaves behind; level_of treats it as no
    // level.
    running.position = LevelID(chapter, group, -1);
    const core::Campaign::Group& group_ref = campaign().chapter(chapter).group(group);
    running.tips = static_cast<std::int32_t>(group_ref.tips);
    running.fouls = static_cast<std::int32_t>(group_ref.fouls);
    // summaries[1] keeps a copy of the group's starting summary, and level_failed restores
    // summaries[0] from it.
    player.summaries[1] = running;
    chosen.reset();
    // Autosaves of the previous group's progress are dropped.
    session().delete_profile_autosaves();
}

void CampaignScreen::Impl_::record_campaign_result(core::CampaignPlayer& player)
{
    // Play time is truncated to whole seconds: 125.9 becomes 125.
    const auto seconds = static_cast<int>(player.summaries[0].play_time);
    const std::string name = session().profile()->name();
    session().add_best_result(core::ResultEntry(name, boost::make_shared<core::PlayResult>(seconds)));
}

void CampaignScreen::Impl_::end_campaign(core::CampaignPlayer& player)
{
    // The result is in the table before the progress that made it goes.
    record_campaign_result(player);
    // The results flag is read before the profiles are saved, and both saves must succeed for
    // saved to stay true.
    bool saved = session().results_saved();
    session().delete_profile_autosaves();
    // Clearing the player and resetting chapter, group, chosen and buttons leaves the map with
    // nothing chosen.
    player.clear();
    chapter = -1;
    group = -1;
    chosen.reset();
    buttons.clear();
    bool players_saved = true;
    try {
        session().profiles().save();
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "The profiles could not be saved at the end of the campaign: " << e.what() << '\n';
        players_saved = false;
    }
    note_save(SavedFile::players, players_saved);
    saved = saved && players_saved;
    ScreenSystem* screens = self->screen_system();
    // The map pops itself before the results screen is pushed, so the results take the map's place
    // on the stack.
    screens->pop_screen();
    BestResultsScreen* results = self->session_controller().best_results_screen();
    if (!saved)
        results->tell_not_saved();
    screens->push_modal_screen(results);
}

// ---- Level buttons ----

std::string CampaignScreen::Impl_::level_button_skin_path(const std::string& button_id) const
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    // Skin nodes are tried as button0, button1 and so on under the chapter's node, stopping at the
    // first one without an id. For chapter 2 the first node tried is
    // "menu/campaign/level-button/chapter2/button0".
    const std::string chapter_root = kCampaignRoot + "/level-button/chapter" + std::to_string(chapter) + "/button";
    for (int n = 0; skin != nullptr; ++n) {
        const std::string node = chapter_root + std::to_string(n);
        if (!skin->value_exist(node + "/@id"))
            break;
        if (skin->string_value(node, "id") == button_id)
            return node;
    }
    ravel::log_error.entry() << "Could not find button_skin_path for chapter = " << chapter
                             << " button_id = " << button_id << '\n';
    // The miss is logged and an empty path is returned; the caller still builds the button with
    // it.
    return std::string();
}

void CampaignScreen::rebuild_level_buttons()
{
    impl_->buttons.clear();
    auto player = impl_->player();
    if (!player || impl_->chapter < 0)
        return;
    const core::Campaign::Group& group = impl_->campaign().chapter(impl_->chapter).group(impl_->group);
    for (unsigned k = 0; k < group.num_levels(); ++k) {
        const int level = static_cast<int>(k);
        // Done levels get no button, so level_buttons() holds only undone levels, in level order.
        if (player->is_level_done(LevelID(impl_->chapter, impl_->group, level)))
            continue;
        const std::string& id = group.level(level).level_button_id;
        auto button = std::make_shared<LevelButton>(&control(), impl_->level_button_skin_path(id), id);
        // The handler captures the level index rather than the button, and on_level_button
        // re-checks the player and chapter when it runs.
        button->set_click_handler([this, level] { on_level_button(level); });
        button->set_enabled(true);
        button->set_active(true);
        impl_->buttons.push_back(std::move(button));
    }
}

// ---- Running a level ----

void CampaignScreen::on_level_button(int level)
{
    // Both modes play the chosen level: the single mode keeps its own level state, saved games and
    // carried items apart (core/campaign_player.h), so the map need not tell them apart here.
    auto player = impl_->player();
    if (!player || impl_->chapter < 0)
        return;
    impl_->start_level(LevelID(impl_->chapter, impl_->group, level), *player);
}

void CampaignScreen::Impl_::start_level(const LevelID& level, core::CampaignPlayer& player)
{
    if (level_of(level) == nullptr)
        return;
    chosen = level;
    player.set_carry_flag(false);
    // The state of the mode being played (index 1 for game mode 1, index 0 for any other) starts
    // afresh for each level.
    player.mode_states[player.game_mode == 1 ? 1 : 0].reset();
    // A negative stored state counts as 0, so a level never played starts at its first action,
    // while a saved one resumes where set_level_state last put it.
    action_index = static_cast<unsigned>(std::max(0, player.level_state(level)));
    self->run_next_level_action();
}

void CampaignScreen::run_next_level_action()
{
    auto player = impl_->player();
    if (!player || !impl_->chosen)
        return;
    const LevelID chosen = *impl_->chosen;
    const core::Campaign::Level* level = impl_->level_of(chosen);
    if (level == nullptr)
        return;
    // Each pass stores the index as the level's state before the action starts, so progress saved
    // while the action runs resumes at that action.
    while (impl_->action_index < level->actions.size()) {
        player->set_level_state(chosen, static_cast<int>(impl_->action_index));
        const LevelActionDescriptor& action = level->actions[impl_->action_index];
        // A runner either starts a screen whose callback later calls advance, or calls advance
        // itself when it cannot run, which re-enters this function with the next index.
        switch (action.kind) {
        case LevelActionDescriptor::dialog:
            // With skip_dialogs set, a dialog is passed over in the loop without leaving this
            // function.
            if (skip_dialogs.value()) {
                ++impl_->action_index;
                continue;
            }
            impl_->run_dialog(dynamic_cast<const core::LevelActionData_Dialog&>(*action.data), *player);
            return;
        case LevelActionDescriptor::scenario_action:
            impl_->run_scenario(dynamic_cast<const core::LevelActionData_ScenarioAction&>(*action.data));
            return;
        case LevelActionDescriptor::mini_game:
            impl_->run_mini_game(dynamic_cast<const core::LevelActionData_MiniGame&>(*action.data), *player);
            return;
        case LevelActionDescriptor::game:
            impl_->run_game(dynamic_cast<const core::LevelActionData_Game&>(*action.data), *player);
            return;
        case LevelActionDescriptor::comics:
            impl_->run_comics(dynamic_cast<const core::LevelActionData_Comics&>(*action.data));
            return;
        // Kinds without a runner are passed over.
        default: ++impl_->action_index; continue;
        }
    }
    // The level is finished.
    Impl_::mark_level_finished(*player, chosen);
    // Clearing chosen and setting refresh make the next on_calculate choose the group again and
    // rebuild the buttons without the finished level.
    impl_->chosen.reset();
    impl_->refresh = true;
}

void CampaignScreen::Impl_::advance()
{
    ++action_index;
    self->run_next_level_action();
}

void CampaignScreen::Impl_::action_done() { advance(); }

void CampaignScreen::Impl_::action_screen_closed(bool pop)
{
    // A scene or game screen behind the action is popped before the next action runs, so the next
    // screen goes onto the map rather than onto it.
    if (pop)
        self->screen_system()->pop_screen();
    advance();
}

void CampaignScreen::Impl_::mark_level_finished(core::CampaignPlayer& player, const LevelID& level)
{
    // Finishing records a PlayResult of 0 for the level, the same value cheat() writes.
    player.set_level_result(level, boost::make_shared<core::PlayResult>(0));
    player.summaries[0].position.set_level(-1);
}

void CampaignScreen::Impl_::game_won()
{
    // The game screen saves the players right after this, before its card: a kill on the card
    // then finds the level past its game (done when the game was its last action). Only the
    // player's record moves here; the card's closing runs the next action, as after any action.
    auto p = player();
    if (!p || !chosen)
        return;
    const core::Campaign::Level* level = level_of(*chosen);
    if (level == nullptr)
        return;
    // next is stored even past the end. With 3 actions and the game at index 2, the state becomes
    // 3 and the level is marked finished, so a resume finds nothing left to run.
    const unsigned next = action_index + 1;
    p->set_level_state(*chosen, static_cast<int>(next));
    if (next >= level->actions.size())
        mark_level_finished(*p, *chosen);
}

void CampaignScreen::Impl_::level_left(bool pop)
{
    // Leaving drops chosen but keeps the stored state, so choosing the level again starts at the
    // action it was left in.
    chosen.reset();
    if (auto p = player())
        p->summaries[0].position.set_level(-1);
    if (pop)
        self->screen_system()->pop_screen();
}

void CampaignScreen::Impl_::level_failed()
{
    auto p = player();
    if (!p || chapter < 0)
        return;
    const core::Campaign::Group& group_ref = campaign().chapter(chapter).group(group);
    // Every level of the current group is reset, not only the one played, and summaries[0] returns
    // to the copy taken when the group began.
    for (unsigned k = 0; k < group_ref.num_levels(); ++k)
        p->reset_level(LevelID(chapter, group, static_cast<int>(k)));
    p->summaries[0] = p->summaries[1];
    chosen.reset();
    session().delete_profile_autosaves();
}

void CampaignScreen::Impl_::done_mark(const std::string& mark)
{
    if (auto p = player())
        p->add_done_mark(mark);
    // The flag is set even without a player; on_activated acts on it only once no level runs.
    marks_changed = true;
}

void CampaignScreen::Impl_::run_dialog(const core::LevelActionData_Dialog& data, core::CampaignPlayer& player)
{
    // need_for_open lists level indices of the current group that must all be done for the dialog
    // to open.
    for (std::uint32_t needed : data.need_for_open)
        if (!player.is_level_done(LevelID(chapter, group, static_cast<int>(needed))))
            return;
    quests::SubQuest* sub_quest = the_campaign_quest ? the_campaign_quest->find_sub_quest(data.id) : nullptr;
    if (sub_quest == nullptr)
        ravel::log_error.entry() << "The campaign quest has no dialog \"" << data.id << "\"\n";
    // The scene behind the dialog; without it the dialog stands on the map.
    const bool scene = level_readable(data.dialog_path());
    // When the scene was pushed, the finish callback pops it (action_screen_closed(true)); without
    // a scene nothing is popped.
    if (scene)
        self->screen_system()->push_screen(self->session_controller().game_screen(LevelInfo(data.dialog_path())));
    open_quest_dialog(*self->screen_system(), sub_quest, &quest_events,
                      guarded([this](const std::string& mark) { done_mark(mark); }),
                      guarded([this, scene] { action_screen_closed(scene); }));
}

void CampaignScreen::Impl_::run_scenario(const core::LevelActionData_ScenarioAction& data)
{
    quests::SubQuest* sub_quest = the_campaign_quest ? the_campaign_quest->find_sub_quest(data.id) : nullptr;
    if (sub_quest == nullptr)
        ravel::log_error.entry() << "The campaign quest has no scenario \"" << data.id << "\"\n";
    open_scenario_action(*self->screen_system(), sub_quest, &quest_events, data.image,
                         guarded([this] { action_screen_closed(false); }));
}

void CampaignScreen::Impl_::run_mini_game(const core::LevelActionData_MiniGame& data, core::CampaignPlayer& player)
{
    // The running position names the chosen level while the mini-game plays.
    player.summaries[0].position = *chosen;
    std::shared_ptr<MiniGameScreen> screen;
    try {
        screen = create_minigame_screen(self->screen_system(), data.mini_game_type, data.id);
    } catch (const std::exception& e) {
        // One broken mini-game does not end the campaign: the player is told why it is passed
        // over, and the level goes on with its next action.
        const std::string text =
            "The mini-game " + data.id + " could not be started: " + e.what() + "\nThe level goes on without it.";
        ravel::log_error.entry() << text << '\n';
        platform::message_box::show({text, "Gloam"});
        advance();
        return;
    }
    screen->set_on_complete(guarded([this] { action_done(); }));
    // Cancelling leaves the level with pop false, so nothing is popped from here.
    screen->set_on_cancel(guarded([this] { level_left(false); }));
    self->session_controller().push_modal_screen_kept(screen);
}

void CampaignScreen::Impl_::run_game(const core::LevelActionData_Game& data, core::CampaignPlayer& player)
{
    // level_readable has already logged the unreadable level, and its game is passed over.
    if (!level_readable(data.level_path())) {
        advance();
        return;
    }
    player.summaries[0].position = *chosen;
    GameScreen* game = self->session_controller().game_screen(LevelInfo(*chosen, data.level_path()));
    // Four outcomes: won moves the stored state, complete pops the game and runs the next action,
    // campaign leaves the level with a pop, and failed resets the group without popping.
    game->set_on_level_won(guarded([this] { game_won(); }));
    game->set_on_level_complete(guarded([this] { action_screen_closed(true); }));
    game->set_on_campaign(guarded([this] { level_left(true); }));
    game->set_on_mission_failed(guarded([this] { level_failed(); }));
    self->screen_system()->push_screen(game);
}

void CampaignScreen::Impl_::run_comics(const core::LevelActionData_Comics& data)
{
    // The controller keeps the comics screen, and its finish callback advances to the next action.
    self->session_controller().push_screen_kept(std::make_shared<ComicsScreen>(
        self->screen_system(), data.images_folder, data.fragments_skin_path, guarded([this] { action_done(); })));
}

// ---- The map's own steps ----

void CampaignScreen::Impl_::cheat(core::CampaignPlayer& player)
{
    core::Campaign& c = campaign();
    // Marks done every level of chapters 0 up to start_chapter_index, and in that last chapter
    // only the groups below start_group_index. With indices 1 and 2, that is all of chapter 0 and
    // groups 0 and 1 of chapter 1.
    const unsigned last_chapter = start_chapter_index.value();
    for (unsigned ci = 0; ci <= last_chapter && ci < c.num_chapters(); ++ci) {
        const core::Campaign::Chapter& chapter_ref = c.chapter(static_cast<int>(ci));
        const unsigned groups = ci == last_chapter ? std::min(start_group_index.value(), chapter_ref.num_groups())
                                                   : chapter_ref.num_groups();
        for (unsigned g = 0; g < groups; ++g) {
            const core::Campaign::Group& group_ref = chapter_ref.group(static_cast<int>(g));
            for (unsigned k = 0; k < group_ref.num_levels(); ++k)
                player.set_level_result(LevelID(static_cast<int>(ci), static_cast<int>(g), static_cast<int>(k)),
                                        boost::make_shared<core::PlayResult>(0));
        }
    }
}

void CampaignScreen::Impl_::log_done_levels(core::CampaignPlayer& player)
{
    // Writes every done level with its time to the info log; on_activated calls this each time.
    auto entry = ravel::log_info.entry();
    entry << "Пройденные уровни:\n";
    core::Campaign& c = campaign();
    for (unsigned ci = 0; ci < c.num_chapters(); ++ci) {
        const core::Campaign::Chapter& chapter_ref = c.chapter(static_cast<int>(ci));
        for (unsigned g = 0; g < chapter_ref.num_groups(); ++g) {
            const core::Campaign::Group& group_ref = chapter_ref.group(static_cast<int>(g));
            for (unsigned k = 0; k < group_ref.num_levels(); ++k) {
                const LevelID id(static_cast<int>(ci), static_cast<int>(g), static_cast<int>(k));
                if (player.is_level_done(id))
                    entry << "\tУровень " << id.to_string() << " пройден за время: " << player.level_time(id) << '\n';
            }
        }
    }
}

void CampaignScreen::Impl_::open_break_menu()
{
    SessionControllerBase& controller = self->session_controller();
    GameBreakScreen* menu = controller.game_break_screen();
    // Every choice first pops the break menu. Exit then pops the map too, options opens the
    // options screen whose close pops only itself, and any other choice returns to the map.
    menu->set_on_close(guarded([this](GameBreakScreen::ButtonId id) {
        ScreenSystem* screens = self->screen_system();
        screens->pop_screen();
        if (id == GameBreakScreen::exit) {
            screens->pop_screen();
        } else if (id == GameBreakScreen::options) {
            OptionsScreen* options = self->session_controller().options_screen();
            options->set_on_close([screens](OptionsScreen::ButtonId) { screens->pop_screen(); });
            screens->push_modal_screen(options);
        }
    }));
    self->screen_system()->push_modal_screen(menu);
}

void CampaignScreen::on_activated()
{
    ravel::ProfileScope scope("CampaignScreen::on_activated()");
    BasicScreen::on_activated();
    // A resumed map keeps its controls hidden until it knows whether a level resumes.
    if (!impl_->resume)
        set_controls_visible(true);
    auto player = impl_->player();
    if (!player)
        return;
    // Cheating is applied again on every activation.
    if (campaign_cheating.value())
        impl_->cheat(*player);
    const LevelID current = player->summaries[0].position;
    // Resume only when the saved position names a real level; level_of rejects the level -1 left
    // after a level ends.
    if (impl_->resume && impl_->level_of(current) != nullptr) {
        impl_->resume = false;
        impl_->chosen = current;
        impl_->chapter = current.chapter();
        impl_->group = current.group();
        impl_->action_index = static_cast<unsigned>(std::max(0, player->level_state(current)));
        run_next_level_action();
        // A level that had nothing left to run (a saved place past its last action, as a save from
        // before a change of the campaign leaves it) ends at once: the map shows again, or it would
        // stay hidden for good, its back button and Escape with it.
        if (!impl_->chosen)
            set_controls_visible(true);
    } else {
        if (impl_->resume) {
            // Nothing to resume: the map as usual.
            impl_->resume = false;
            set_controls_visible(true);
        }
        // The map's own music and a refresh happen only when no level is under way.
        if (!impl_->chosen) {
            impl_->refresh = true;
            if (GameApp* app = screen_system()->app())
                app->play_music("data/music/campaign.txt", true);
        }
    }
    // A done mark from a dialog: only once no level runs, and never to replay a finished level.
    if (impl_->marks_changed && !impl_->chosen) {
        impl_->marks_changed = false;
        // A new mark may open a group, so the group is chosen again and its first level starts at
        // once unless it is already done.
        choose_group();
        if (impl_->chapter >= 0) {
            const LevelID first(impl_->chapter, impl_->group, 0);
            if (!player->is_level_done(first))
                impl_->start_level(first, *player);
        }
    }
    impl_->log_done_levels(*player);
}

void CampaignScreen::on_calculate()
{
    ravel::ProfileScope scope("CampaignScreen::on_calculate()");
    BasicScreen::on_calculate();
    // step_ms is in milliseconds, so 16 ms gives a dt of 0.016 s.
    const float dt = static_cast<float>(screen_system()->step_ms()) * 0.001f;
    // Only the fades and the caption of the level under the cursor move here; once they stand
    // still the map is a still picture.
    impl_->step_changed = impl_->refresh;
    if (impl_->refresh) {
        impl_->refresh = false;
        choose_group();
        rebuild_level_buttons();
    }
    for (const auto& button : impl_->buttons) {
        const float alpha = button->alpha();
        button->update_active_fade(dt);
        // A changed alpha on any button marks the frame as changed.
        impl_->step_changed = impl_->step_changed || button->alpha() != alpha;
    }
    if (impl_->chapter > 0 && impl_->first_plane_alpha > 0.0f) {
        // With a dt of 0.016 the alpha drops by 2.04 a frame, so 255 reaches zero after about 125
        // frames.
        impl_->first_plane_alpha -= dt * 127.5f;
        if (impl_->first_plane_alpha < 0.0f)
            impl_->first_plane_alpha = 0.0f;
        impl_->step_changed = true;
    }
    // The caption is cleared and set again from the first active button on every step; comparing
    // it with the previous text tells whether the picture changed.
    const std::wstring caption = impl_->chosen_caption.text();
    impl_->chosen_caption.set_text(std::wstring());
    ravel::wren::Skin* skin = ravel::wren::skin();
    if (skin != nullptr) {
        for (const auto& button : impl_->buttons) {
            if (!button->is_active())
                continue;
            impl_->chosen_caption.set_text(skin->text(kCampaignRoot + "/levels/" + button->id()));
            place_caption(impl_->chosen_caption, *skin, kCampaignRoot + "/choosed_level");
            break;
        }
    }
    impl_->step_changed = impl_->step_changed || impl_->chosen_caption.text() != caption;
}

bool CampaignScreen::step_changed_picture() const { return impl_->step_changed; }

void CampaignScreen::on_escape() { screen_system()->pop_screen(); }

void CampaignScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    // Only the first draw of a map in a run writes the profiler report, since profile_reported is
    // never reset.
    if (!profile_reported) {
        profile_reported = true;
        ravel::profile_write_report(1.0f);
    }
    ravel::wren::Skin* skin = ravel::wren::skin();
    if (impl_->background)
        draw_picture(graphics, impl_->background.get(), 0, 0);
    for (const auto& button : impl_->buttons)
        button->draw_look(graphics);
    const Wren::Color saved_color = graphics.GetColor();
    const bool saved_colorize = graphics.GetColorizeImages();
    if (impl_->first_plane_alpha != 0.0f && skin != nullptr) {
        if (auto first_plane = skin->image_by_path("data\\Gui\\Backgrounds\\campaign-first-plane", false)) {
            graphics.SetColor(Wren::Color(255, 255, 255, static_cast<int>(impl_->first_plane_alpha)));
            graphics.SetColorizeImages(true);
            // The first plane is bottom-aligned: with a screen height of 600 and a 150-pixel
            // picture it starts at y 450. Its alpha tints the picture, and the colour and colorize
            // state are restored afterwards.
            draw_picture(graphics, first_plane.get(), 0, screen_height.value() - first_plane->GetCelHeight());
            graphics.SetColor(saved_color);
            graphics.SetColorizeImages(saved_colorize);
        }
    }
    impl_->choose_caption.draw(graphics);
    impl_->chosen_caption.draw(graphics);
    ravel::wren::ImageTextPushButton& back = *impl_->back;
    if (back.is_active() && skin != nullptr) {
        auto left = skin->image_by_path("data\\Gui\\Buttons\\campaign-bracket-left", false);
        auto right = skin->image_by_path("data\\Gui\\Buttons\\campaign-bracket-right", false);
        const auto at = back.position();
        const auto size = back.dimensions();
        if (left) {
            // Brackets are centred vertically on the back button: a 40-pixel bracket beside a
            // 30-pixel button starts 5 pixels above it. The left bracket ends at the button's left
            // edge, and the right one starts at its right edge.
            const int top = at.y - (left->GetCelHeight() - size.height) / 2;
            draw_picture(graphics, left.get(), at.x - left->GetCelWidth(), top);
        }
        if (right) {
            const int top = at.y - (right->GetCelHeight() - size.height) / 2;
            draw_picture(graphics, right.get(), at.x + size.width, top);
        }
    }
    // A debug outline of the back button in white, after which the saved colour is restored.
    if (campaign_draw_control_rect.value()) {
        graphics.SetColor(Wren::Color(255, 255, 255));
        graphics.DrawRect(back.position().x, back.position().y, back.dimensions().width, back.dimensions().height);
        graphics.SetColor(saved_color);
    }
}

} // namespace ravel::gloam::gui
