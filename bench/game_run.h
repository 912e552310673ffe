// What the programs that run the whole game on its generated data (the game_data target) share:
// a private copy of the data and private user folders with the screen settings asked for, the
// game's start in them, and the figures they read (clocks, the heap in use, resident memory).
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "framework/app/app_data.h"
#include "framework/app/command_line.h"
#include "gui/app/game_app.h"
#include "gui/app/screen_system.h"
#include "wren/gui/basic_screen.h"
#include "platform/events.h"
#include "platform/instance_lock.h"
#include "platform/settings_store.h"
#include "platform/termination.h"
#include "support/test_paths.h"
#include "wren/app_impl.h"
#include "wren/path_manager.h"

namespace gamerun {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// malloc's count of bytes in use, mapped blocks included.
inline std::int64_t heap_in_use()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
}

// The process's resident memory, from /proc/self/statm; 0 when it cannot be read.
inline std::int64_t resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * 4096;
}

// The process's CPU seconds (user and system) as /proc/self/stat counts them, as top shows them;
// 0 when it cannot be read.
inline double proc_cpu_seconds()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name (which may hold spaces) end with ")".
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    std::int64_t user = 0, system = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            user = std::stoll(field);
        else if (n == 15)
            system = std::stoll(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The resident part of the program's break heap (the "[heap]" mapping of /proc/self/smaps, where
// the main thread's small blocks live); 0 when it cannot be read.
inline std::int64_t break_heap_resident()
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool in_heap = false;
    while (std::getline(smaps, line)) {
        const bool mapping = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                             line.find(' ') != std::string::npos && line.find('-') < line.find(' ');
        if (mapping) {
            in_heap = line.size() >= 6 && line.compare(line.size() - 6, 6, "[heap]") == 0;
        } else if (in_heap && line.rfind("Rss:", 0) == 0) {
            return std::atoll(line.c_str() + 4) * 1024;
        }
    }
    return 0;
}

inline double mb(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// How the game is set up: the screen settings a player could have chosen.
struct Settings {
    enum class Drawing { default_choice, hardware, software };
    Drawing drawing = Drawing::software;
    bool full_screen = false; // windowed at 800 x 600 otherwise
    bool cheating = false;    // the level editor (F4) and the cheat keys
};

// The data copy, the private folders and the process-wide paths of one measured run.
struct Place {
    fs::path root = fs::temp_directory_path() / ("gloam-game-run-" + std::to_string(std::time(nullptr)));
    fs::path data = root / "data";
    fs::path home = root / "home";
    std::string error;

    explicit Place(const Settings& settings)
    {
        const fs::path built = fs::path(testsupport::binary_dir()) / "data";
        if (!fs::exists(built / "Data" / "skin_en.xml")) {
            error = "no generated data: build the game_data target";
            return;
        }
        fs::create_directories(root);
        fs::copy(built, data, fs::copy_options::recursive);
        fs::current_path(data);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        // Without a display the run is headless on SDL's dummy driver: the game takes a driver that
        // shows nothing only when it is named.
        if (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr)
            setenv("SDL_VIDEODRIVER", "dummy", 0);
        platform::settings::set_root_folder((root / "settings").string());
        platform::instance_lock::set_folder((root / "settings").string());
        Wren::SetAppDataFolder((root / "framework").string());
        Wren::SetProcessCommandLine("gloam");
        Wren::ForgetAppDataPath();
        ravel::wren::PathManager::reset_for_tests();
        const fs::path config = home / "Vantorisk" / "Gloam" / "Vantorisk" / "config";
        fs::create_directories(config);
        std::ofstream user(config / "config_user.cfg.xml");
        user << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>\n";
        if (settings.drawing != Settings::Drawing::default_choice || !settings.full_screen)
            user << "  <screen acceleration_3d=\""
                 << (settings.drawing == Settings::Drawing::software ? "false" : "true") << "\" full_screen=\""
                 << (settings.full_screen ? "true" : "false") << "\"/>\n";
        user << "</root>\n";
        if (settings.cheating) { // the application's own configuration, in the data copy
            const fs::path app_config = data / "config" / "config.cfg.xml";
            std::ifstream in(app_config);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string off = "cheating=\"false\"";
            if (const auto at = text.find(off); at != std::string::npos)
                text.replace(at, off.size(), "cheating=\"true\"");
            std::ofstream(app_config, std::ios::trunc) << text;
        }
    }
    ~Place()
    {
        std::error_code ec;
        fs::current_path(root.parent_path(), ec);
        fs::remove_all(root, ec);
    }
};

// The game with the measuring program's hook after every update (the loop's own thread) and the
// keys a player presses. Self is the program's game class, which the hook receives.
template <class Self>
class HookedGame : public ravel::gloam::GameApp {
public:
    std::function<void(Self&)> after_update;
    Clock::time_point init_start; // set by start_game
    int updates = 0;

    void UpdateOnce() override
    {
        GameApp::UpdateOnce();
        ++updates;
        if (after_update && !mShutdown)
            after_update(static_cast<Self&>(*this));
    }
    // A press and release of the virtual key.
    void key(std::uint32_t vk)
    {
        platform::events::push_key(mMainWindow, vk, true);
        platform::events::push_key(mMainWindow, vk, false);
    }
};

// The game set up in the place; with hardware drawing asked for, the capability test accepts a
// renderer that draws on the processor too, so that the hardware path runs wherever a renderer does.
// A SIGTERM or SIGINT (`timeout`, Ctrl+C) ends a measured game as it ends the program: a quit
// without a question (platform/termination.h). Without the program's handler SDL turned it into a
// close request, whose question nobody here answers, and the run waited for ever.
template <class Game>
std::unique_ptr<Game> start_game(const Place& place, const Settings& settings)
{
    platform::termination::install_termination_handler();
    auto game = std::make_unique<Game>();
    game->impl().program_folder = place.data.string() + "/";
    game->impl().program_folder_known = true;
    game->mAccept3DOnSoftwareRasteriser = settings.drawing == Settings::Drawing::hardware;
    game->init_start = Clock::now();
    game->Init();
    return game;
}

// True when the run was asked to end while a game ran: the program stops instead of starting the
// next one (which would quit at once), and says so.
inline bool asked_to_end()
{
    if (!platform::termination::termination_requested())
        return false;
    std::printf("asked to end: the run stops here\n");
    return true;
}

// The top screen when it is a T, no request is pending and no push effect runs; else null.
template <class T, class Game>
T* settled(Game& g)
{
    auto* top = dynamic_cast<T*>(g.game_root()->top_screen());
    if (top == nullptr || !g.game_root()->requests_empty())
        return nullptr;
    if (auto* basic = dynamic_cast<ravel::wren::BasicScreen*>(top); basic != nullptr && basic->push_effect() != nullptr)
        return nullptr;
    return top;
}

// The arguments "--hardware", "--software" (the default), "--default" (no screen settings: the
// game's own choice), "--full-screen".
inline Settings settings_from(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--hardware" || a == "--accelerated")
            s.drawing = Settings::Drawing::hardware;
        else if (a == "--software")
            s.drawing = Settings::Drawing::software;
        else if (a == "--default")
            s.drawing = Settings::Drawing::default_choice;
        else if (a == "--full-screen")
            s.full_screen = true;
    }
    return s;
}

} // namespace gamerun
