#include "gui/app/game_app.h"

#include "gui/screens/level_loading_screen.h"

#include <string>
#include <vector>

#include "base/log.h"
#include "base/save_file.h"
#include "core/adapter_seams.h"
#include "core/cursor_manager.h"
#include "core/objs_data_reader.h"
#include "core/profiles.h"
#include "core/screen_system_cursor.h"
#include "core/session.h"
#include "core/session_env.h"
#include "framework/app/app_data.h"
#include "framework/app/loop_clock.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/rasteriser/span_filler.h"
#include "framework/widgets/widget_manager.h"
#include "gui/app/damaged_file_notice.h"
#include "gui/app/data_folder.h"
#include "gui/view/game_desktop.h"
#include "gui/app/game_random.h"
#include "gui/app/save_failure_notice.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/logo_loading_screens.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/app/stats_file.h"
#include "gui/app/user_settings.h"
#include "logic/game_seed.h"
#include "framework/graphics/memory_image.h"
#include "platform/fs.h"
#include "platform/message_box.h"
#include "platform/termination.h"
#include "platform/text.h"
#include "wren/app_impl.h"
#include "wren/app_options.h"
#include "wren/config_file.h"
#include "wren/config_value.h"
#include "wren/main_window.h"
#include "wren/mini_game_random.h"
#include "wren/music_playlist.h"
#include "wren/path_manager.h"
#include "wren/property_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/xml_attributes_file.h"

namespace ravel::gloam {

namespace {

ravel::wren::ConfigValueReadOnly<std::string> data_path_setting("data/@path", "Data/");
ravel::wren::ConfigValueReadOnly<int> screen_lx("screen/@lx", 800);
ravel::wren::ConfigValueReadOnly<int> screen_ly("screen/@ly", 600);
ravel::wren::ConfigValueReadOnly<std::string> music_playlist("data/@music_playlist", "Data/Music/playlist.txt");
ravel::wren::ConfigValueReadOnly<float> fadein_speed("music/@fadein_speed", 0.01f);
ravel::wren::ConfigValueReadOnly<float> fadeout_speed("music/@fadeout_speed", 0.01f);
// Read by nothing: they put their defaults into the application configuration file.
ravel::wren::ConfigValueReadOnly<bool> open_all_levels("debug/@open_all_levels", false);
ravel::wren::ConfigValueReadOnly<bool> show_all_medals("debug/@show_all_medals", false);
ravel::wren::ConfigValueReadOnly<bool> dynamic_shine("campaign_screen/@draw_level_dynamic_shine", false);

constexpr const char* company = "Vantorisk";
constexpr const char* product = "Gloam";

// The attribute of the file, kept once it is not empty.
std::string cached_attribute(std::string& cache, const char* file, const char* key)
{
    if (cache.empty()) {
        ravel::wren::XmlAttributesFile attributes;
        if (attributes.load(file))
            cache = attributes.text(key);
    }
    return cache;
}

} // namespace

std::string publisher_folder()
{
    static std::string folder;
    return cached_attribute(folder, "Data/publisher.xml", "path/@folder");
}

std::string language_id()
{
    static std::string id;
    return cached_attribute(id, "Data/language_id.xml", "language/@lang");
}

struct GameApp::Members {
    bool quit = false;
    std::string profiles_path;
    core::Profiles profiles;
    std::unique_ptr<gui::ScreenSystem> root;
    ravel::wren::MusicPlaylist music;
    bool idle_sleep = false;
    std::unique_ptr<core::ScreenSystemCursor> cursor_seam;
    std::unique_ptr<StatsFile> stats;
    StatsFile::Outcome stats_outcome = StatsFile::Outcome::missing;
    bool damage_told = false;
    // Init is done and the object catalogue and the music wait for the first frame.
    bool start_pending = false;
};

GameApp::GameApp() : m_(new Members)
{
    Wren::SetAppDataSubFolder(std::string("\\") + company + "\\" + product + "\\" + publisher_folder() + "\\");
    // Read once the single-instance lock is held (PreInit): a start finds the players' file here.
    m_->profiles_path = Wren::GetAppDataPath() + "saves\\profiles.dat";
    // The game runs in the folder it was started in, where its data lies: the framework would otherwise
    // move to the program's own folder, which is built apart from the data.
    mStartFolder = platform::fs::current_folder();
    mCompanyName = company;
    mProductName = product;
    mProductVersion = "1.008";
    mTitle = std::wstring(L"Gloam");
    mRegistryKey = std::string(company) + "\\" + product;
    mSmoothUpdates = true;
    mAutoDetect3D = true;
    // The first logo is shown before the capability test opens a 3-D device, which takes longer
    // than the rest of the start on a machine that draws OpenGL on the processor.
    mTest3DAfterFirstPicture = true;
    set_config_name("config");
    // The property files are loaded once the data folder is known (Init).
    set_properties_path("");
    set_variant_properties_path("");
}

GameApp::~GameApp()
{
    save_stats();
    core::set_framework_cursor(nullptr);
    m_->cursor_seam.reset();
    impl().root = nullptr;
    m_->root.reset();
    ravel::wren::destroy_skins();
    // The common skin outlives the main one but reads through this application's resource
    // manager, which goes with it: it is replaced by an empty one that reads nothing.
    if (ravel::wren::common_skin())
        ravel::wren::create_common_skin(nullptr);
}

void GameApp::PreInit()
{
    ravel::wren::App::PreInit();
    // Only this process writes into the save folders now: a temporary file there is one a kill
    // left behind.
    std::vector<std::string> folders = {Wren::GetAppDataPath() + "saves",
                                        ravel::wren::PathManager::user_path("config")};
    // The settings file's own folder (the user's configuration folder, apart from the data folder).
    if (const std::string settings = SettingsFilePath(); settings.find('/') != std::string::npos)
        folders.push_back(settings.substr(0, settings.find_last_of('/')));
    for (const std::string& folder : folders)
        ravel::remove_interrupted_saves(folder);
    m_->profiles.load(m_->profiles_path);
}

void GameApp::Init()
{
    // A second start ends here, before it writes anything of the running game's: the user folder's
    // paths are logged (the first entry rotates the log), the settings are saved.
    TakeSingleInstanceLock();
    ravel::wren::PathManager::set_postfix(std::string(company) + "/" + product + "/" + publisher_folder());
    mScreenWidth = 800;
    mScreenHeight = 600;
    ravel::wren::App::Init();
    // Every random choice of the game layer, of each game and of the mini-games starts from the
    // start-up seed (the recorded one during a playback), so a replayed demo repeats them.
    seed_game_random(mRandomSeed);
    logic::seed_games(mRandomSeed);
    ravel::wren::mini_game_random().seed(mRandomSeed);
    apply_screen_choice();
    set_data_folder(data_path_setting.value());
    load_properties();

    ravel::wren::set_skin_file(data_path("skin_" + language_id() + ".xml"));
    ravel::wren::set_skin_data_folder(data_folder());
    ravel::wren::set_language(language_id());
    ravel::wren::set_language_file(data_path(language_id() + ".xml"));
    ravel::wren::set_resources_file(data_path("resources.xml"));
    ravel::wren::set_screen_size(screen_lx.value(), screen_ly.value());
    ravel::wren::create_skin(mResourceManager.get());
    ravel::wren::skin()->load_resources("Init");
    ravel::wren::set_common_skin_file(data_path("common_skin.xml"));
    ravel::wren::create_common_skin(mResourceManager.get());
    tell_about_saves();

    core::Session& session = m_->root->session_controller()->session();
    session.objs_data_reader().set_picture_source(core::skin());
    m_->root->set_cursor_kind(0);
    SetCustomCursorsEnabled(false);
    ravel::wren::set_sound_volume_percent(sound_volume_setting.value());
    ravel::wren::set_music_volume_percent(music_volume_setting.value());
    m_->music.set_fade_in_speed(fadein_speed.value());
    m_->music.set_fade_out_speed(fadeout_speed.value());
    Wren::InitTriangleSpanTable();
    // The settings were written as the application started; a failure is told with the game's words.
    gui::note_save(gui::SavedFile::settings, user_config_saved());
    // The object catalogue and the music come after the first picture (DrawIfDirty): together they
    // took longer than everything else between the window and the first logo.
    m_->start_pending = true;
}

namespace {

// The player's screen choice as the user settings hold it; full screen in 2-D where they cannot be read.
struct ScreenChoice {
    bool full_screen = true;
    bool accelerated = false;
};

ScreenChoice stored_screen_choice()
{
    ScreenChoice choice;
    try {
        choice.full_screen = ravel::wren::user_config().get<bool>("screen/@full_screen", true);
        choice.accelerated = ravel::wren::user_config().get<bool>("screen/@acceleration_3d", false);
    } catch (const std::exception&) {
    }
    return choice;
}

} // namespace

void GameApp::PreCreateWindow()
{
    ravel::wren::App::PreCreateWindow();
    // The window is made in the player's mode at once. Made in the other, it was replaced by the
    // settings applied right after: a second window, with OpenGL loaded for each, before the first
    // picture.
    mWindowed = !stored_screen_choice().full_screen;
}

void GameApp::apply_screen_choice()
{
    // The capability test waits for the first picture, which is drawn in 2-D: its outcome and
    // the player's choice of 3-D apply once it has run (Deferred3DTestDone).
    const bool test_waits = mDisplay && mDisplay->mDefer3DTest;
    if (!test_waits && !ravel::wren::is_3d_recommended())
        acceleration_3d_setting.set(false);
    const ScreenChoice choice = stored_screen_choice();
    ravel::wren::switch_screen_mode(!choice.full_screen, choice.accelerated && !test_waits);
}

void GameApp::Deferred3DTestDone(bool) { apply_screen_choice(); }

bool GameApp::DrawIfDirty()
{
    const bool presented = ravel::wren::App::DrawIfDirty();
    // The first frame of the started root is the first logo's (or the loading screen's): it was
    // drawn, or could not be shown (a minimised window), so the rest of the start runs now.
    if (m_->start_pending && m_->root && m_->root->is_started())
        finish_start();
    return presented;
}

void GameApp::finish_start()
{
    m_->start_pending = false;
    // Asked to end while the player read what the start told (a logout, `kill`): the object catalogue
    // and the music would only hold back the saved quit that the main loop makes at its next turn,
    // by many seconds on a slow machine.
    if (platform::termination::termination_requested())
        return;
    m_->root->session_controller()->session().objs_data_reader().read_all(true);
    play_music(music_playlist.value(), false);
}

void GameApp::load_properties()
{
    ravel::wren::variant_property_manager().load_with_fallback(data_path("properties_" + language_id() + ".xml"),
                                                               data_path("properties_" + language_id() + ".xml"));
    ravel::wren::property_manager().load_with_fallback(data_path("properties.xml"), data_path("properties.xml"));
}

ravel::wren::ScreenSystem* GameApp::create_screen_system()
{
    // The session reads the campaign through the logic's configuration: the seams come first.
    core::install_adapter_seams();
    m_->cursor_seam.reset();
    m_->root.reset();
    m_->root = std::make_unique<gui::ScreenSystem>(mWidgetManager.get(), m_->profiles, this);
    m_->cursor_seam = std::make_unique<core::ScreenSystemCursor>(*m_->root);
    core::set_framework_cursor(m_->cursor_seam.get());
    load_stats();
    return m_->root.get();
}

void GameApp::tell_about_saves()
{
    // Told once, when the screens and the string table exist (the start is settled).
    if (m_->damage_told || !m_->root || !m_->stats)
        return;
    m_->damage_told = true;
    const ravel::wren::Skin* strings = ravel::wren::skin();
    // The string table's text, or the English one where the table lacks it.
    auto text = [strings](const std::string& key, const std::string& english) {
        return strings != nullptr && strings->has_text(key) ? platform::text::wide_to_utf8(strings->text(key))
                                                            : english;
    };
    const SavedFileEndings endings{
        text("menu/saved-files/@restored", "The previous save was restored."),
        text("menu/saved-files/@not_put_back", "The previous save is used, but it could not be written back (the "
                                               "disk may be full or the save folder read-only)."),
        text("menu/saved-files/@nothing_whole",
             "No whole save of it was left: the game goes on with what could still be read.")};
    // Only the log said so before: the player, who may never read it, would play on while another
    // game replaces these saves.
    if (mSavesLock.unguarded())
        platform::message_box::show(
            {text("menu/saved-files/@unguarded",
                  "The save folder could not be locked: your saves are not guarded against a copy of the game "
                  "started elsewhere (another log-in or another computer).\n"
                  "Please run only one game on them at a time."),
             mProductName});
    struct SavedFile {
        const ravel::GuardedLoad& load;
        const SavedFileWords& words;
    };
    const SavedFile files[] = {
        {m_->profiles.last_load(), players_file_words},
        {m_->root->session_controller()->session().results().last_load(), results_file_words},
        {m_->stats->last_load(), stats_file_words},
        {ravel::wren::user_config().last_load(), game_settings_file_words},
        {SettingsFileLoad(), program_settings_file_words},
    };
    for (const SavedFile& file : files) {
        const SavedFileTexts texts =
            saved_file_texts(file.words, [&text](const SavedFileText& t) { return text(t.key, t.english); });
        const std::string notice = saved_file_notice(file.load, texts, endings);
        if (!notice.empty())
            platform::message_box::show({notice, mProductName});
    }
}

void GameApp::GotFocus()
{
    ravel::wren::App::GotFocus();
    if (m_->root)
        m_->root->set_app_active(true);
}

void GameApp::LostFocus()
{
    ravel::wren::App::LostFocus();
    if (m_->root)
        m_->root->set_app_active(false);
}

void GameApp::Redraw(const Wren::Rect* rect)
{
    if (m_->root && mDisplay && mDisplay->GetScreenImage()) {
        Wren::Graphics g(mDisplay->GetScreenImage());
        m_->root->cursors().draw(g);
    }
    ravel::wren::App::Redraw(rect);
}

bool GameApp::RunUntilUpdate()
{
    // The system asked the program to end (a logout, `kill`: platform/termination.h, whose handler
    // only sets the flag read here): the quit the player confirms, without asking. The running
    // level is saved as the screens go, the settings with the application.
    if (platform::termination::termination_requested() && !m_->quit)
        quit();
    ravel::wren::App::RunUntilUpdate();
    m_->music.update();
    // A yield rather than a sleep when the pause screen does not ask for idling.
    Wren::LoopSleep(m_->idle_sleep ? 10 : 0);
    return true;
}

bool GameApp::is_finished()
{
    if (m_->quit)
        return true;
    return m_->root && m_->root->is_started() && m_->root->empty() && m_->root->requests_empty();
}

bool GameApp::on_close_request()
{
    if (!m_->root)
        return true;
    if (dynamic_cast<gui::LoadingScreen*>(m_->root->top_screen()) != nullptr)
        return true;
    if (dynamic_cast<gui::ConfirmCloseGameScreen*>(m_->root->top_screen()) != nullptr)
        return false;
    // The window stays; the player is asked, and leaving waits for the answer.
    gui::ConfirmCloseGameScreen* confirm = m_->root->session_controller()->confirm_close_game_screen();
    confirm->set_on_close([this] { quit(); });
    // A level waits, paused, for the answer; "no" lets it run on, "yes" leaves it to the game
    // screen's own save as the screens go.
    if (auto* game = dynamic_cast<gui::GameScreen*>(m_->root->top_screen())) {
        gui::GameDesktop& desktop = game->desktop();
        desktop.pause();
        confirm->set_on_cancel([&desktop] { desktop.resume(); });
    }
    m_->root->push_modal_screen(confirm);
    return false;
}

void GameApp::apply_window_identity()
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    if (!skin)
        return;
    if (ravel::wren::SkinImagePtr icon = skin->image_by_path(data_path("icon.png"), true))
        if (icon->GetBits())
            ravel::wren::main_window::set_icon(icon->GetBits(), icon->GetWidth(), icon->GetHeight());
    mTitle = skin->text("menu/window_name");
    ravel::wren::main_window::set_title(mTitle);
}

void GameApp::set_idle_sleep(bool on) { m_->idle_sleep = on; }

void GameApp::quit()
{
    m_->quit = true;
    // A level loading worker never outlives the level it reads.
    if (m_->root && m_->root->session_controller()) {
        for (const auto& screen : m_->root->session_controller()->live_screens()) {
            if (auto* loading = dynamic_cast<gui::LevelLoadingScreen*>(screen.get()))
                loading->terminate_loading_thread();
        }
    }
}

void GameApp::stop_music() { m_->music.stop(); }

void GameApp::play_music(const std::string& path, bool random)
{
    bool loaded = false;
    if (path != m_->music.file()) {
        m_->music.stop();
        loaded = m_->music.load(path);
    }
    const std::int32_t order = random ? 1 : 0;
    if (m_->music.order() != order)
        m_->music.set_order(order);
    if (loaded)
        m_->music.start();
}

void GameApp::init_cursors()
{
    if (!m_->root)
        return;
    m_->root->cursors().load();
    m_->root->cursors().set_enabled(true);
    ravel::wren::set_custom_cursors(custom_cursors_setting.value());
}

std::string GameApp::stats_path() const { return Wren::GetAppDataPath() + "saves\\stats.dat"; }

void GameApp::load_stats()
{
    if (!m_->root)
        return;
    m_->stats = std::make_unique<StatsFile>(stats_path());
    m_->stats_outcome = m_->stats->load(m_->root->session_controller()->session());
}

void GameApp::save_stats()
{
    if (m_->root && m_->stats)
        m_->stats->save(m_->root->session_controller()->session());
}

std::string GameApp::user_folder()
{
    std::string folder = platform::fs::user_data_folder();
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/" + company + "/" + product + "/";
}

gui::ScreenSystem* GameApp::game_root() const { return m_->root.get(); }

core::Profiles& GameApp::profiles() { return m_->profiles; }

} // namespace ravel::gloam
