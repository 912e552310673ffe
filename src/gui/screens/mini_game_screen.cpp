/*
 * Runs one mini-game (gears, puzzle, pipe or tumble) as a screen. Construction reads the settings
 * from mini_games.xml in the levels folder, builds the matching game and routes presses and keys
 * to it through an input control under the close button. Each step pauses or resumes the game as
 * screens cover it or the application loses focus. It also updates the game, adds to the player's
 * play time, drives the Tumble progress bar and shuffle prompt, and sets the pointer. Completion
 * posts an action and opens the level-complete dialog, whose continue pops the dialog and the
 * screen before the completion callback.
 */
#include "gui/screens/mini_game_screen.h"

#include <algorithm>

#include "base/exception.h"
#include "base/log.h"
#include "base/profile.h"
#include "core/campaign.h"
#include "core/campaign_player.h"
#include "core/cursor_manager.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gears/gears.h"
#include "gui/renderers/draw_frame.h"
#include "gui/screens/mini_game_dialogs.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/tutor/tutor.h"
#include "logic/config.h"
#include "logic/game_action.h"
#include "pipe/pipe_connection.h"
#include "puzzle/puzzle.h"
#include "tumble/slide_motion.h"
#include "tumble/tumble.h"
#include "tumble/tumble_settings.h"
#include "wren/buttons.h"
#include "wren/control.h"
#include "wren/events.h"
#include "wren/mini_game.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/sound_by_path.h"
#include "wren/spot.h"
#include "wren/xml_attributes_file.h"

namespace ravel::gloam::gui {

namespace {

namespace GameActionKind = logic::GameActionKind;

// Logs the message as an error, then passes it to throw_exception; it never returns, so callers
// need no code after it.
[[noreturn]] void raise(const std::string& message)
{
    log_error << message;
    throw_exception(message.c_str());
}

// Any load failure ends construction through raise, naming the path.
void load_mini_games(ravel::wren::XmlAttributesFile& file, const std::string& path)
{
    if (!file.load(path))
        raise("Could not load: " + path);
}

// A missing skin or an empty path yields an empty pointer, which every draw tests before use.
ravel::wren::SkinImagePtr image_by_path(const std::string& path)
{
    ravel::wren::Skin* s = ravel::wren::skin();
    return s != nullptr && !path.empty() ? s->image_by_path(path, true) : ravel::wren::SkinImagePtr();
}

// Read from the config on every call, so the flag can change while a game runs.
bool mini_game_cheating() { return logic::config::get_bool("debug/@cheating", false); }

// The pointer for a game's request: the puzzle's attach, the hand, dragging, else the ordinary one.
int cursor_kind(const std::string& type, int state)
{
    if (type == "puzzle" && state == ravel::wren::MiniGameBase::cursor_attach)
        return 6;
    switch (state) {
    case ravel::wren::MiniGameBase::cursor_hand: return 11;
    case ravel::wren::MiniGameBase::cursor_dragging: return 12;
    // Every other state gives 0, the same kind that show_cursor uses for the ordinary pointer.
    default: return 0;
    }
}

} // namespace

// Built from the levels folder on each call; both the factory and the constructor load this file.
std::string mini_games_path() { return core::levels_folder() + "/mini_games.xml"; }

struct MiniGameScreen::Impl_ {
    // Takes the screen's input for the game: presses no other control took, and the keys.
    class InputControl : public ravel::wren::Control {
    public:
        explicit InputControl(Impl_& owner) : owner_(owner) {}
        // Claims every cursor and keyboard event; process_event then decides whether the game
        // takes it.
        ravel::wren::EventResult accepts_event(ravel::wren::events::Event& event) override
        {
            return ravel::wren::EventResult(dynamic_cast<ravel::wren::CursorEvent*>(&event) != nullptr ||
                                            dynamic_cast<ravel::wren::KeyboardEvent*>(&event) != nullptr);
        }
        ravel::wren::EventResult process_event(ravel::wren::events::Event& event) override
        {
            // An event that already has a receiver was taken by another control, such as the close
            // button, and is left alone.
            if (event.receiver() != nullptr)
                return ravel::wren::EventResult(false);
            return ravel::wren::EventResult(owner_.input(event));
        }

    private:
        Impl_& owner_;
    };

    Impl_(MiniGameScreen& screen, const std::string& skin_root, const std::string& type, const std::string& id);

    bool input(ravel::wren::events::Event& event);
    void key(int code);
    void open_pause();
    void post(int kind);
    void after_completion();
    void close_shuffle();
    // Sets the pointer when it differs from the one this screen set last.
    void show_cursor(int kind);
    math::Point2i mouse_position() const;

    MiniGameScreen& screen;
    std::string type;
    ravel::wren::SkinImagePtr background;
    ravel::wren::SkinImagePtr progress_image;
    ravel::wren::SkinImagePtr progress_patch;
    ravel::wren::SkinImagePtr frame;
    InputControl input_control;
    ravel::wren::ImageTextPushButton close_button;
    ravel::wren::ImageSpot progress_spot;
    float progress_value = 0.0f;
    bool step_changed = true; // the last step may have changed the picture
    // Smooths the shown progress toward the consumed share, using the skin's speed and
    // acceleration values.
    tumble::SlideMotion progress_motion;
    // Position of the full bar, read from the common skin at "<root>/progress".
    math::Point2i progress_position;
    // Text root for the level-complete dialog, chosen by game type in the constructor.
    std::string complete_skin;
    std::function<void()> on_complete, on_cancel, on_close;
    // The pointer this screen set last (-1: none yet).
    int last_cursor = -1;
    // The pause this screen holds because another screen lies above it.
    bool covered_pause = false;
    // Set by the first complete() call, so later calls post no second action and open no second
    // dialog.
    bool completed = false;
    // The shuffle prompt is open, and it has been above this screen.
    bool shuffle_open = false;
    bool shuffle_covered = false;
    // From the Tumble settings; zero makes the progress ratio 1 at once.
    std::uint32_t elements_needed = 0;
    // Non-owning views into the game, set only for their own type and null otherwise.
    tumble::Tumble* tumble = nullptr;
    gears::Gears* gears = nullptr;
    // The screen's own tutor, without a game desktop.
    Tutor tutor;
    // Last, so that it goes first.
    std::unique_ptr<ravel::wren::MiniGameBase> game;
};

// Sizes the root, lays out the input control and the close button, loads the pictures and the
// settings, then builds the game. Any failure throws out of the screen's constructor.
MiniGameScreen::Impl_::Impl_(MiniGameScreen& screen_, const std::string& skin_root, const std::string& type_,
                             const std::string& id)
    : screen(screen_), type(type_), input_control(*this),
      close_button(&screen_.control(), "menu/game/interface/close_dyn_obj"),
      tutor(screen_.screen_system()->session_controller(), nullptr, &screen_)
{
    // The game fills the screen: a skin root without a size (the data's mini-game roots name only
    // their background) would leave the root empty, and a modal push centres an empty root in the
    // middle of the screen, moving every press of the game off its place.
    if (screen.control().dimensions() == ravel::wren::Control::Size(0, 0)) {
        const ravel::wren::ScreenSize size = ravel::wren::screen_size();
        screen.control().set_dimensions({size.width, size.height});
    }
    // The input control lies under the close button, which takes its own presses first.
    screen.control().add_control(&input_control);
    // Takes the screen's size after the root was sized above, so it covers the whole game area.
    input_control.set_dimensions(screen.dimensions());
    // Removing and re-adding the close button puts it after the input control among the root's
    // children.
    close_button.remove_from_parent();
    screen.control().add_control(&close_button);

    if (ravel::wren::Skin* s = ravel::wren::skin())
        background = image_by_path(s->string_value(skin_root, "background"));
    progress_image = image_by_path("data/Gui/MiniGames/progress");
    progress_patch = image_by_path("data/Gui/MiniGames/progress_patch");
    frame = image_by_path("data/gui/backgrounds/dyn_obj_frame");

    close_button.set_click_handler([this] { screen.cancel(); });
    const math::Point2i offset = ravel::wren::skin() != nullptr
                                     ? ravel::wren::skin()->offset("menu/game/interface/close_dyn_obj")
                                     : math::Point2i();
    // Right-aligned with the skin offset: a screen 800 wide, a button 40 wide and an offset of 10
    // give x 750.
    close_button.set_position({screen.dimensions().width - close_button.dimensions().width - offset.x, offset.y});

    ravel::wren::XmlAttributesFile file;
    const std::string path = mini_games_path();
    load_mini_games(file, path);
    // Every game reads the mouse through this lambda, in coordinates relative to the screen's
    // root.
    auto mouse = [this] { return mouse_position(); };
    // Gears read their settings by path, while the other games read them from the loaded file.
    // Each game's event callback posts a game action of its own kind.
    if (type == "gears") {
        auto made = std::make_unique<gears::Gears>();
        made->create(
            std::make_shared<gears::GearsSettings>(path, id, mouse, [this] { post(GameActionKind::gears_event); }));
        // The raw pointer is taken before ownership moves into game.
        gears = made.get();
        game = std::move(made);
    } else if (type == "puzzle") {
        game = std::make_unique<puzzle::Puzzle>();
        game->create(
            std::make_shared<puzzle::PuzzleSettings>(file, id, mouse, [this] { post(GameActionKind::puzzle_event); }));
    } else if (type == "pipe") {
        auto settings =
            std::make_shared<pipe::PipeSettings>(file, id, mouse, [this] { post(GameActionKind::pipe_event); });
        game = std::make_unique<pipe::PipeConnection>();
        game->create(settings);
    } else if (type == "tumble") {
        auto settings =
            std::make_shared<tumble::TumbleSettings>(file, id, mouse, [this] { post(GameActionKind::tumble_event); });
        // Copied out before the settings are handed to the game.
        elements_needed = settings->elements_needed;
        auto made = std::make_unique<tumble::Tumble>();
        tumble = made.get();
        game = std::move(made);
        game->create(settings);
        const std::string node = skin_root + "/progress";
        if (ravel::wren::Skin* common = ravel::wren::common_skin())
            progress_position = common->position(node);
        progress_spot.set_image(progress_image.get());
        if (progress_image)
            progress_spot.set_dimensions({progress_image->GetWidth(), progress_image->GetHeight()});
        progress_value = 0.0f;
        ravel::wren::Skin* s = ravel::wren::skin();
        // The motion needs the current skin's "speed_max", "accel" and "back_accel_path" values;
        // without a skin, construction fails.
        if (s == nullptr)
            raise("No skin for the Tumble progress bar of " + id);
        progress_motion.start(0.0f, s->float_value(node, "speed_max"), s->float_value(node, "accel"),
                              s->float_value(node, "back_accel_path"));
    } else {
        // An unknown type throws, so no screen is made for it.
        raise("Incorrect mini-game type: " + type);
    }
    complete_skin = type == "puzzle" ? "menu/ObjectComplete" : "menu/LockOpen";
}

// Converts the system's mouse position to root coordinates: a mouse at (500,300) with the root at
// (100,50) gives (400,250).
math::Point2i MiniGameScreen::Impl_::mouse_position() const
{
    const math::Point2i mouse = screen.screen_system()->mouse_position();
    const math::Point2i origin = screen.control().position();
    return {mouse.x - origin.x, mouse.y - origin.y};
}

// Dispatches an action of the given kind with an empty payload to the session's game actions.
void MiniGameScreen::Impl_::post(int kind)
{
    screen.session_controller().session().game_actions().dispatch(logic::GameAction(kind, {}));
}

// Pauses before pushing the dialog; the dialog's close callback resumes the game.
void MiniGameScreen::Impl_::open_pause()
{
    game->pause();
    mini_game_dialogs().open_pause(*screen.screen_system(), [this] { game->resume(); });
}

// A key press is always consumed, even after the game has finished. Mouse presses and releases
// reach the game only while it is unfinished. Any other event is not consumed.
bool MiniGameScreen::Impl_::input(ravel::wren::events::Event& event)
{
    if (auto* key_press = dynamic_cast<ravel::wren::KeyPressEvent*>(&event)) {
        key(key_press->key());
        return true;
    }
    if (game->is_finished())
        return false;
    if (dynamic_cast<ravel::wren::SelectPressEvent*>(&event) != nullptr)
        game->on_left_press();
    else if (dynamic_cast<ravel::wren::SelectReleaseEvent*>(&event) != nullptr)
        game->on_left_release();
    else if (dynamic_cast<ravel::wren::ContextPressEvent*>(&event) != nullptr)
        game->on_right_press();
    else if (dynamic_cast<ravel::wren::ContextReleaseEvent*>(&event) != nullptr)
        game->on_right_release();
    else
        return false;
    return true;
}

// Code 32 opens the pause unless the game is finished or already paused. Every other key works
// only with the cheating flag: 'C' completes any game, and 'E', 'P', 'G' and 'S' act only on
// gears.
void MiniGameScreen::Impl_::key(int code)
{
    if (code == 32) {
        if (!game->is_finished() && !game->is_paused())
            open_pause();
        return;
    }
    if (!mini_game_cheating())
        return;
    if (code == 'C') {
        screen.complete();
        return;
    }
    if (gears == nullptr)
        return;
    // 'E' sets edit mode 1 and 'P' sets it to 0.
    if (code == 'E' || code == 'P')
        gears->set_edit_mode(code == 'E' ? 1 : 0);
    else if (code == 'G')
        gears->toggle_outline();
    else if (code == 'S' && !gears->save_points(gears::Gears::points_file_path()))
        log_error << "Could not save the gears' points: " << gears::Gears::points_file_path();
}

// Runs both from the prompt's callback and from on_calculate when the prompt left without
// answering. shuffle_open makes the second call do nothing, so the game is shuffled once.
void MiniGameScreen::Impl_::close_shuffle()
{
    if (!shuffle_open)
        return;
    shuffle_open = false;
    shuffle_covered = false;
    tumble->shuffle();
    game->resume();
}

// Starting from -1, the first call always sets the pointer; later calls change it only when the
// kind differs.
void MiniGameScreen::Impl_::show_cursor(int kind)
{
    if (kind == last_cursor)
        return;
    last_cursor = kind;
    screen.screen_system()->cursors().set_cursor(kind);
}

// Called from the level-complete dialog's continue. It pops that dialog and then this screen, and
// only afterwards runs the completion callback.
void MiniGameScreen::Impl_::after_completion()
{
    screen.screen_system()->pop_screen();
    screen.screen_system()->pop_screen();
    if (on_complete)
        on_complete();
}

MiniGameScreen::MiniGameScreen(ScreenSystem* system, const std::string& skin_root, const std::string& type,
                               const std::string& id)
    : BasicScreen(system, skin_root)
{
    // Built in the body, after BasicScreen, so the impl can use the screen's control and
    // dimensions.
    impl_ = std::make_unique<Impl_>(*this, skin_root, type, id);
    set_music_random(true);
}

MiniGameScreen::~MiniGameScreen() = default;

void MiniGameScreen::set_on_complete(std::function<void()> callback) { impl_->on_complete = std::move(callback); }
void MiniGameScreen::set_on_cancel(std::function<void()> callback) { impl_->on_cancel = std::move(callback); }
void MiniGameScreen::set_on_close(std::function<void()> callback) { impl_->on_close = std::move(callback); }
ravel::wren::MiniGameBase& MiniGameScreen::mini_game() const { return *impl_->game; }
const std::string& MiniGameScreen::mini_game_type() const { return impl_->type; }
float MiniGameScreen::progress_value() const { return impl_->progress_value; }

void MiniGameScreen::on_calculate()
{
    ProfileScope scope("MiniGameScreen::on_calculate()");
    BasicScreen::on_calculate();
    Impl_& d = *impl_;
    ravel::wren::MiniGameBase& game = *d.game;
    // Stays null without a logged-in profile or its campaign property; play time is then not
    // counted.
    boost::shared_ptr<core::CampaignPlayer> player;
    if (auto profile = session_controller().session().profile())
        player = profile->get_property<core::CampaignPlayer>();
    const bool top = is_top();

    // While the application is active, being covered pauses the game once and uncovering resumes
    // it, tracked by covered_pause. For example, a dialog on top pauses it, and the dialog leaving
    // resumes it. When the application loses focus, the pause dialog opens unless the game is
    // already paused.
    if (!game.is_finished()) {
        if (screen_system()->is_app_active()) {
            if (!top && !d.covered_pause) {
                game.pause();
                d.covered_pause = true;
            } else if (top && d.covered_pause) {
                game.resume();
                d.covered_pause = false;
            }
        } else if (!game.is_paused()) {
            d.open_pause();
        }
    }

    const float dt = static_cast<float>(screen_system()->step_ms()) * 0.001f;
    // Kept so step_changed can tell whether the bar moved during this step.
    const float progress_before = d.progress_value;
    game.update(dt);
    if (player)
        player->summaries[0].play_time += dt;

    // Auto-completion needs the config switch and the top position. For Tumble, the smoothed bar
    // must also have reached exactly 1.0, so completion waits for the bar animation.
    if (game.is_finished() && logic::config::auto_mission_complete() && top &&
        (d.tumble == nullptr || d.progress_value == 1.0f))
        complete();

    if (d.tumble != nullptr) {
        // A prompt that went without its answer (Escape) still ends in the shuffle.
        if (d.shuffle_open && !top)
            d.shuffle_covered = true;
        else if (d.shuffle_open && d.shuffle_covered)
            d.close_shuffle();
        // Opens the prompt only on top and while not paused, pausing the game after pushing it;
        // close_shuffle later shuffles and resumes.
        if (!d.shuffle_open && !game.is_paused() && d.tumble->needs_shuffle() && top) {
            d.shuffle_open = true;
            mini_game_dialogs().open_shuffle_prompt(*screen_system(), [this] { impl_->close_shuffle(); });
            game.pause();
        }
        // For example, 15 of 60 elements consumed gives 0.25; the ratio is capped at 1, and zero
        // needed gives 1.
        const float ratio =
            d.elements_needed == 0
                ? 1.0f
                : std::min(1.0f, static_cast<float>(d.tumble->consumed()) / static_cast<float>(d.elements_needed));
        d.progress_value = d.progress_motion.step(dt, d.progress_value, ratio);
        // The bar slides in from the left: with a width of 200 and a value of 0.25, x is the skin
        // x minus 150, so only a quarter lies right of the skin point.
        d.progress_spot.set_position(
            {d.progress_position.x -
                 static_cast<int>((1.0f - d.progress_value) * static_cast<float>(d.progress_spot.dimensions().width)),
             d.progress_position.y});
    }

    // Redraw is needed when the game reports a change or the bar moved.
    d.step_changed = game.picture_changed() || d.progress_value != progress_before;

    // The game chooses the pointer only while it is played: a won game (the gears are won while
    // the last gear is still held), a paused one and one under another screen leave the ordinary
    // pointer, or the fist would stay over the cards, the level and the menus that follow.
    const bool running = !game.is_finished() && !game.is_paused();
    d.show_cursor(running && top ? cursor_kind(d.type, game.cursor_state()) : 0);
    // The tutor only advances while the game is being played.
    if (running)
        d.tutor.update();
}

bool MiniGameScreen::step_changed_picture() const { return impl_->step_changed; }

// Reached from the cheat key, from auto-completion, or by direct calls. The completed flag makes
// every call after the first do nothing.
void MiniGameScreen::complete()
{
    Impl_& d = *impl_;
    if (d.completed)
        return;
    d.completed = true;
    d.post(GameActionKind::mini_game_complete);
    mini_game_dialogs().open_level_complete(*screen_system(), d.complete_skin, [this] { impl_->after_completion(); });
    ravel::wren::play_sound("data//sound//game//mini_game_complete", false);
}

// The cancel callback runs before the screen is popped.
void MiniGameScreen::cancel()
{
    if (impl_->on_cancel)
        impl_->on_cancel();
    screen_system()->pop_screen();
}

void MiniGameScreen::on_closed()
{
    BasicScreen::on_closed();
    // A game closed while it showed its own pointer (the close button, Escape) gives it back.
    if (impl_->last_cursor > 0)
        impl_->show_cursor(0);
    // Runs after the base close and the pointer reset.
    if (impl_->on_close)
        impl_->on_close();
}

// Draw order: the background, the game, the progress bar with its patch over it, then the frame
// around the whole screen rectangle.
void MiniGameScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    ProfileScope scope("MiniGameScreen::on_screen_control_draw()");
    Impl_& d = *impl_;
    if (d.background)
        graphics.DrawImage(d.background.get(), 0, 0);
    d.game->draw(graphics);
    // A zero value draws no bar; games other than Tumble always stay at zero.
    if (d.progress_value != 0.0f) {
        d.progress_spot.draw(graphics);
        if (d.progress_patch)
            graphics.DrawImage(d.progress_patch.get(), 0, 0);
    }
    const math::Dimensions2i size = dimensions();
    draw_frame(graphics, d.frame.get(), math::Rect{0, 0, size.width, size.height});
}

// Reads the game's "@screen_skin_name" to form the skin root "menu/<name>"; the constructor then
// loads the same file again for the settings.
std::shared_ptr<MiniGameScreen> create_minigame_screen(ScreenSystem* system, const std::string& type,
                                                       const std::string& id)
{
    ravel::wren::XmlAttributesFile file;
    load_mini_games(file, mini_games_path());
    const std::string skin_root = "menu/" + file.text(id + "/@screen_skin_name");
    return std::make_shared<MiniGameScreen>(system, skin_root, type, id);
}

} // namespace ravel::gloam::gui
