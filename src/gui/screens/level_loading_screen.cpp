/*
 * Runs the level loading screen. The constructor fills the shared data with the renderer list and
 * starts a worker that builds each renderer's image cache. Meanwhile on_calculate, on the main
 * thread, reads the atomic done count to size the progress bar, then pops the screen and calls the
 * completion callback. The shared_ptr keeps the data alive for the worker, and
 * terminate_loading_thread stops and joins it before the screen is destroyed.
 */
#include "gui/screens/level_loading_screen.h"

#include <chrono>

#include "base/log.h"
#include "base/profile.h"
#include "gui/app/screen_system.h"
#include "platform/thread.h"
#include "wren/static_controls.h"

namespace ravel::gloam::gui {

LevelLoadingScreen::LevelLoadingScreen(ScreenSystem* system, RendererList* renderers)
    : BasicScreen(system, "menu/LevelLoadingScreen"),
      progress_(std::make_unique<ravel::wren::StaticImage>(&control(), "menu/LevelLoadingScreen/progress")),
      data_(std::make_shared<LevelLoadingData>())
{
    data_->renderers = renderers;
    // From here on only the worker moves current; the main thread reads only done_count and total.
    data_->current = renderers->begin();
    data_->total = renderers->size();
    // Not on the main thread's one pinned processor: loading runs beside the frames.
    worker_ = platform::thread::start([data = data_] { loading_thread(data); });
}

LevelLoadingScreen::~LevelLoadingScreen()
{
    terminate_loading_thread();
    if (cursor_hidden_ && screen_system())
        screen_system()->set_cursor_shown(true);
}

int LevelLoadingScreen::loading_thread(const std::shared_ptr<LevelLoadingData>& data)
{
    // The stop flag is checked before each renderer, so a stop request waits at most for the one
    // in progress. Null entries are skipped but still counted.
    while (!data->stop.load() && data->current != data->renderers->end()) {
        ravel::log_info.entry() << "LoadingThread\n";
        if (*data->current)
            (*data->current)->create_image_cache();
        ++data->current;
        // The count rises only after the cache is built, so the main thread never sees a renderer
        // counted before it is finished.
        data->done_count.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

void LevelLoadingScreen::terminate_loading_thread()
{
    ravel::ProfileScope scope("LevelLoadingScreen::terminate_loading_thread()");
    data_->stop.store(true);
    if (worker_.joinable())
        worker_.join();
}

void LevelLoadingScreen::on_activated()
{
    BasicScreen::on_activated();
    // Hides the cursor once, and never again after loading has finished, so returning to the
    // screen later leaves the cursor visible.
    if (!cursor_hidden_ && !done_ && screen_system()) {
        screen_system()->set_cursor_shown(false);
        cursor_hidden_ = true;
    }
}

void LevelLoadingScreen::on_deactivated()
{
    if (cursor_hidden_ && screen_system()) {
        screen_system()->set_cursor_shown(true);
        cursor_hidden_ = false;
    }
}

void LevelLoadingScreen::on_calculate()
{
    ravel::ProfileScope scope("LevelLoadingScreen::on_calculate()");
    BasicScreen::on_calculate();
    if (closing_ && is_top()) {
        screen_system()->pop_screen();
        closing_ = false;
        if (on_complete_)
            on_complete_();
        return;
    }
    const std::uint32_t done = data_->done_count.load();
    const ravel::wren::Control::Size image = progress_->image_size();
    if (done >= data_->total) {
        // done_ makes the finishing steps run once, even though done stays at total on every later
        // frame.
        if (!done_) {
            progress_->set_dimensions(image);
            done_ = true;
            on_deactivated(); // the cursor comes back
            closing_ = true;
        }
    } else {
        // The product is computed in 64 bits to avoid overflow. For example, width 400 with 3 of 8
        // done gives 150. total cannot be 0 here, because done < total.
        const auto width = static_cast<std::int64_t>(image.width) * done / static_cast<std::int64_t>(data_->total);
        progress_->set_dimensions({static_cast<std::int32_t>(width), image.height});
    }
    // The main thread pauses 30 ms each frame, leaving processor time to the worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

} // namespace ravel::gloam::gui
