#include "wren/app.h"

#include <algorithm>
#include <cmath>

#include "base/folders.h"
#include "base/path_buf.h"
#include "base/paths.h"
#include "base/profile.h"
#include "framework/app/loop_clock.h"
#include "framework/widgets/widget_manager.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "wren/app_impl.h"
#include "wren/config_startup.h"
#include "wren/config_value.h"
#include "wren/gui/screen_system.h"
#include "wren/path_manager.h"
#include "wren/resource_manager.h"
#include "wren/sound_by_path.h"
#include "wren/visual_editor_hooks.h"
#include "wren/window_messages.h"

namespace ravel::wren {

namespace ev = messages;
namespace win = platform::window;

namespace {

ConfigValueReadOnly<float> tick_length("app/@dt", 0.032f);
ConfigValueReadOnly<bool> use_visual_holders("app/@use_visual_property_holders", false);
ConfigValueReadOnly<bool> debug_keys_at_start("debug/@debug_keys", false);

// The configuration file name used when the program's own path is unknown.
const char* const kFallbackConfigFile = "_ravel.cfg.xml";

// At most this many steps' worth of time is taken in by one tick.
constexpr std::uint64_t kMaxStepsPerTick = 5;

// The step for a length in seconds: whole milliseconds of the product at double precision, plus
// one. A length that is not a number or not positive gives the shortest step.
std::uint64_t step_for(float seconds)
{
    double ms = static_cast<double>(seconds) * 1000.0;
    if (!(ms >= 0.0))
        ms = 0.0;
    ms = std::min(ms, 3600.0 * 1000.0);
    return static_cast<std::uint64_t>(ms) + 1;
}

bool save_with_folders(ConfigFile& store, const std::string& path)
{
    create_folders(path.c_str());
    return store.save(path);
}

} // namespace

// ---- The private part ----

App_Impl_::App_Impl_(App* owner_)
    : owner(owner_), editor(std::make_unique<VisualEditorHooks>()),
      input(queue, [this] { return screens_take_input(); })
{
    // The main thread runs on the first processor only.
    platform::thread::pin_current_thread(0);
    set_property_manager(&property_manager);
    set_variant_property_manager(&variant_property_manager);
}

App_Impl_::~App_Impl_()
{
    set_property_manager(nullptr);
    set_variant_property_manager(nullptr);
    queue.clear();
}

void App_Impl_::tick(std::uint64_t now)
{
    ProfileScope scope("App_Impl_::tick()");
    std::uint64_t delta = now - last_time;
    if (accumulator + delta >= step_ms) {
        delta = std::min(delta, kMaxStepsPerTick * step_ms);
        accumulator += delta;
        last_time = now;
    }
    // The x87 unit is not used by this build (SSE arithmetic), so nothing is reset before a step.
    while (accumulator >= step_ms) {
        accumulator -= step_ms;
        step();
        if (root != nullptr)
            root->update();
    }
    if (owner->is_finished() && !owner->mShutdown)
        owner->Shutdown();
}

bool App_Impl_::screens_take_input() const
{
    return root != nullptr && !editor->takes_input() && !owner->mDemoDialogOpen;
}

void App_Impl_::step()
{
    std::list<WindowMessage> messages;
    messages.swap(queue);
    if (root == nullptr)
        return;
    for (const WindowMessage& m : messages)
        root->post_screen_message(m.message, m.wparam, m.lparam);
}

const std::string& App_Impl_::config_file_path()
{
    if (config_path_.empty()) {
        if (!program_folder_known) {
            PathBuf module;
            if (module.assign_module_path() > 0) {
                const SplitPath parts = split_path(module.view());
                program_folder = std::string(parts.folder) + "/";
            }
            program_folder_known = true;
        }
        config_path_ =
            program_folder.empty() ? kFallbackConfigFile : program_folder + "config/" + config_name + ".cfg.xml";
    }
    return config_path_;
}

const std::string& App_Impl_::default_user_config_file_path()
{
    if (default_user_config_path_.empty()) {
        config_file_path(); // learns the program's folder
        default_user_config_path_ =
            program_folder.empty() ? kFallbackConfigFile : program_folder + "config/" + config_name + "_user.cfg.xml";
    }
    return default_user_config_path_;
}

const std::string& App_Impl_::user_config_file_path()
{
    if (user_config_path_.empty()) {
        std::string name = config_name;
        if (name.empty())
            name = program_base_name();
        if (name.empty())
            name = "config";
        user_config_path_ = PathManager::user_path("config/" + name + "_user.cfg.xml");
    }
    return user_config_path_;
}

// ---- The application ----

App::App() : impl_(std::make_unique<App_Impl_>(this))
{
    auto resources = std::make_unique<ResourceManager>(this);
    impl_->resource_manager = resources.get();
    mResourceManager = std::move(resources);
    // The screens take their input where the framework records and replays it.
    impl_->input.set_inner(mInputTarget);
    SetInputTarget(&impl_->input);
}

void App::CreateMainWindow()
{
    WrenAppBase::CreateMainWindow();
    if (GetMainWindowProcedure() != &App::window_proc)
        impl_->saved_window_proc = SetMainWindowProcedure(&App::window_proc);
    // Hover and leave notices need no request here: the platform re-arms the hover after each one.
    if (mWindowedNow)
        center_window();
}

App::~App()
{
    if (mInputTarget == &impl_->input)
        SetInputTarget(impl_->input.inner());
    if (impl_->saved_window_proc != nullptr) {
        SetMainWindowProcedure(impl_->saved_window_proc);
        impl_->saved_window_proc = nullptr;
    }
    impl_->editor->stop(*this);
    // Sounds played by path hold instances of the sound manager, which goes with the base part.
    release_all_sounds();
    // The widgets belong to the controls that made them: they leave the tree here and their owners
    // delete them.
    if (mWidgetManager != nullptr)
        mWidgetManager->RemoveAllChildren(false, false);
    if (impl_->root != nullptr || mInitialized)
        save_user_config();
    impl_.reset();
}

void App::Init()
{
    App_Impl_& d = *impl_;
    // The configuration files are written below: a second start must find the lock taken first.
    TakeSingleInstanceLock();
    start_app_config(app_config(), d.config_file_path());
    d.user_config_saved =
        start_user_config(user_config(), d.user_config_file_path(), d.default_user_config_file_path());
    d.step_ms = step_for(tick_length.value());
    mDebugKeys = debug_keys_at_start.value();
    WrenAppBase::Init();
    d.root = create_screen_system();
    d.editor->start(*this, use_visual_holders.value());
    // The user's copies (where the property editor writes) win over the installed files.
    for (auto [manager, path] : {std::pair{&d.property_manager, &d.properties_path},
                                 std::pair{&d.variant_property_manager, &d.variant_properties_path}})
        if (!path->empty())
            manager->load_with_fallback(PathManager::user_path(*path), *path);
}

void App::MainLoop() { WrenAppBase::MainLoop(); }

void App::UpdateOnce()
{
    WrenAppBase::UpdateOnce();
    App_Impl_& d = *impl_;
    d.update_time += static_cast<std::uint64_t>(std::max(mFrameTime, 1));
    d.tick(d.update_time);
}

bool App::RunUntilUpdate()
{
    WrenAppBase::RunUntilUpdate();
    // Also while nothing updates (paused): the end is noticed all the same.
    if (is_finished() && !mShutdown)
        Shutdown();
    PreciseTimer& idle = impl_->inactivity_timer;
    if (mActive) {
        idle.pause();
        return true;
    }
    if (idle.paused()) {
        idle.restart(0);
        idle.resume();
    }
    // Long in the background: give the machine back.
    if (idle.elapsed_ms() > 5000)
        Wren::LoopSleep(10);
    return true;
}

bool App::save_user_config()
{
    impl_->user_config_saved = save_with_folders(user_config(), impl_->user_config_file_path());
    return impl_->user_config_saved;
}

bool App::user_config_saved() const { return impl_->user_config_saved; }

void App::set_config_name(const std::string& name) { impl_->config_name = name; }

void App::set_properties_path(const std::string& path) { impl_->properties_path = path; }

void App::set_variant_properties_path(const std::string& path) { impl_->variant_properties_path = path; }

ResourceManager& App::resource_manager() { return *impl_->resource_manager; }

std::uint64_t App::step_ms() const { return impl_->step_ms; }

ScreenSystem* App::root() const { return impl_->root; }

void App::center_window()
{
    if (mMainWindow == nullptr)
        return;
    int desktop_width = 0;
    int desktop_height = 0;
    int width = 0;
    int height = 0;
    if (!win::desktop_size(desktop_width, desktop_height) || !win::client_size(mMainWindow, width, height))
        return;
    const win::Bounds frame = win::frame_size(mMainWindow);
    const int outer_width = width + frame.left + frame.right;
    const int outer_height = height + frame.top + frame.bottom;
    win::move(mMainWindow, (desktop_width - outer_width) / 2, (desktop_height - outer_height) / 2);
}

std::intptr_t App::window_proc(Wren::WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                               std::int32_t lParam)
{
    auto* app = dynamic_cast<App*>(static_cast<Wren::WrenAppBase*>(win::user_data(window)));
    if (app == nullptr || app->impl_ == nullptr || app->impl_->saved_window_proc == nullptr)
        return WrenAppBase::WindowProc(window, message, wParam, lParam);
    App_Impl_& d = *app->impl_;
    if (message == ev::WM_CLOSE && wParam == 0 && !app->on_close_request())
        return 0;
    const std::intptr_t result = d.saved_window_proc(window, message, wParam, lParam);
    // A hover and a move over the frame reach the screens at once (tooltips), never through the
    // queue; a playback shows none of the user's.
    const bool tooltip_message = message == ev::WM_MOUSEHOVER || message == ev::NonClientMouseMove;
    if (tooltip_message && !app->mDemo.playing && d.screens_take_input())
        d.root->post_message(message, wParam, lParam);
    if (message == ev::WM_KEYDOWN && wParam == ev::KeyF9)
        d.editor->on_f9(*app);
    else if (message == ev::WM_KEYDOWN && wParam == 'H' && app->mCtrlDown)
        d.editor->on_ctrl_h(*app);
    // The rest of the input reaches the screens from the framework's dispatch (AppInputTarget),
    // where a demo records and replays it.
    return result;
}

void App::set_editor_hooks(std::unique_ptr<AppEditorHooks> hooks)
{
    impl_->editor = hooks != nullptr ? std::move(hooks) : std::make_unique<AppEditorHooks>();
}

AppEditorHooks& App::editor_hooks() { return *impl_->editor; }

std::string program_base_name()
{
    PathBuf module;
    if (module.assign_module_path() <= 0)
        return {};
    return std::string(split_path(module.view()).name);
}

} // namespace ravel::wren
