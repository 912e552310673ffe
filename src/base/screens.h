// The screen stack: full screens replace each other, modal screens cover the
// one below without stopping it. Requests (push, modal push, pop) are queued
// and applied by the next update, so the stack never changes while it is walked.
#pragma once

#include <memory>

namespace ravel::screens {

class ScreenSystem;

class Screen {
public:
    explicit Screen(ScreenSystem* system);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    // Leaves the stack (queuing a pop when it is the active top) and drops
    // every queued request that names it.
    virtual ~Screen();

    ScreenSystem* screen_system() const;
    bool is_active() const;
    bool is_modal() const;
    bool is_top() const;

protected:
    friend class ScreenSystem;
    virtual void on_enabled() {}
    virtual void on_disabled() {}
    // A request was queued while this screen is the non-modal top.
    virtual void on_request_queued() {}
    virtual void on_activated() {}
    virtual void on_deactivated() {}
    // A request was queued while this screen is the top (after on_request_queued).
    virtual void on_requests_changed() {}
    // The per-frame step of an active screen.
    virtual void on_calculate() {}
    virtual void on_unused() {}

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

class ScreenSystem {
public:
    ScreenSystem();
    ScreenSystem(const ScreenSystem&) = delete;
    ScreenSystem& operator=(const ScreenSystem&) = delete;
    // Frees the stack and the queue (not the screens); screens still bound to
    // the system are detached from it.
    virtual ~ScreenSystem();

    void push_screen(Screen* screen);
    void push_modal_screen(Screen* screen);
    void pop_screen();

    // Applies the queued requests (then on_requests_applied when there were
    // any), then on_calculating, then on_calculate of every active screen
    // from bottom to top, then on_calculated.
    void update();

    // The last stack entry (null when the stack is empty or the top was destroyed).
    Screen* top_screen() const;
    bool empty() const;
    bool requests_empty() const;
    bool requests_pending() const { return requests_pending_; }
    // Number of stack entries (destroyed screens leave a null entry until popped).
    std::size_t stack_size() const;
    // The entry at the index, bottom first (null when destroyed or out of range).
    Screen* screen_at(std::size_t index) const;

protected:
    virtual void on_push_requested(Screen*) {}
    virtual void on_modal_push_requested(Screen*) {}
    virtual void on_pop_requested() {}
    virtual void on_screen_pushed(Screen*) {}
    virtual void on_modal_screen_pushed(Screen*) {}
    // The leaving screen is still the top when this is called.
    virtual void on_screen_popped() {}
    virtual void on_calculating() {}
    // Every active screen has taken its step.
    virtual void on_calculated() {}
    // The queued requests were applied; requests queued by this hook wait
    // for the next update.
    virtual void on_requests_applied() {}
    virtual void on_unused() {}

private:
    friend class Screen;
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
    bool requests_pending_ = false;

    void request_notice();
    void apply_push(Screen* screen);
    void apply_modal_push(Screen* screen);
    void apply_pop();
    void screen_destroyed(Screen* screen);
};

} // namespace ravel::screens
