// The level loading screen: while a worker thread builds the pictures of the level's renderers
// one by one, the main thread shows a progress bar; when every renderer is done the screen closes
// and calls its completion callback.
//
// Contract:
// - The worker starts at construction and is a joined std::thread. It walks the list given (the
//   desktop's renderers, which the desktop leaves alone while the screen is up), calls
//   create_image_cache of each renderer, counts it done (atomic) and sleeps 1 ms; it ends at the
//   end of the list or when the stop flag (atomic) is set, checked before each renderer.
// - Each frame: with closing set while on top, the screen queues its own pop and calls the
//   callback. Then the bar is sized to (image width x done / N, image height); once done equals N
//   (an empty list at once) the bar is full, the cursor is shown and closing is set, so the screen
//   leaves on the next frame. The frame then sleeps 30 ms, leaving the worker the processor.
// - terminate_loading_thread sets stop and joins a running worker (waiting for the renderer in
//   progress); again it does nothing. The destructor calls it before the shared data goes, and so
//   do GameApp::quit and the game screen's destructor.
// - The worker only builds memory pictures: it makes no texture and uses no scan converter of the
//   display; the caches it fills are not drawn until the screen has closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "gui/renderers/basic_renderer.h"
#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class StaticImage;
}

namespace ravel::gloam::gui {

class LevelLoadingScreen : public BasicScreen {
public:
    struct LevelLoadingData {
        RendererList* renderers = nullptr;
        RendererList::iterator current;
        std::size_t total = 0;
        std::atomic<std::uint32_t> done_count{0};
        std::atomic<bool> stop{false};
    };

    LevelLoadingScreen(ScreenSystem* system, RendererList* renderers);
    ~LevelLoadingScreen() override;

    void set_on_complete(std::function<void()> callback) { on_complete_ = std::move(callback); }
    void terminate_loading_thread();

    std::uint32_t done_count() const { return data_->done_count.load(); }
    // True once terminate_loading_thread has asked the worker to stop.
    bool stop_requested() const { return data_->stop.load(); }
    bool done() const { return done_; }
    bool closing() const { return closing_; }
    ravel::wren::StaticImage& progress() const { return *progress_; }

    static int loading_thread(const std::shared_ptr<LevelLoadingData>& data);

protected:
    void on_activated() override;
    void on_deactivated() override;
    void on_calculate() override;
    // The progress moves at every step.
    bool step_changed_picture() const override { return true; }

private:
    std::function<void()> on_complete_;
    bool closing_ = false;
    std::unique_ptr<ravel::wren::StaticImage> progress_;
    bool done_ = false;
    bool cursor_hidden_ = false;
    std::shared_ptr<LevelLoadingData> data_;
    std::thread worker_;
};

} // namespace ravel::gloam::gui
