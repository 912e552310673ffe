/*
 * Keeps the screen stack for ScreenSystem: push, modal push and pop only queue a request, and
 * update applies the queue in order before stepping every active screen from bottom to top. Each
 * screen enters the system's bound set when built and leaves it when destroyed; the apply steps
 * check alive after each hook because a hook may destroy a screen. A destroyed screen leaves a
 * null slot that a later pop removes, and a destroyed system detaches the screens still bound to
 * it.
 */
#include "base/screens.h"

#include <algorithm>
#include <set>
#include <vector>

namespace ravel::screens {

namespace {
// The values are 0, 1 and 3; update treats every kind other than the two pushes as a pop.
enum RequestKind { push_request = 0, modal_push_request = 1, pop_request = 3 };
struct Request {
    int kind;
    Screen* screen;
};
} // namespace

struct Screen::Impl_ {
    Screen* self = nullptr;
    ScreenSystem* system = nullptr;
    bool active = false;
    bool modal = false;
};

struct ScreenSystem::Impl_ {
    std::vector<Screen*> stack;    // bottom first; a destroyed screen leaves null
    std::vector<Request> queue;    // in queuing order
    std::vector<Request> applying; // the requests update is applying right now
    std::set<Screen*> bound;       // every screen made for this system

    Screen* top() const { return stack.empty() ? nullptr : stack.back(); }
    bool contains(Screen* s) const { return std::find(stack.begin(), stack.end(), s) != stack.end(); }
    bool pop_queued() const
    {
        return std::any_of(queue.begin(), queue.end(), [](const Request& r) { return r.kind == pop_request; });
    }
    // Whether the screen still exists (it is removed from `bound` when destroyed).
    bool alive(Screen* s) const { return s && bound.count(s) != 0; }
};

// ---------------------------------------------------------------------------
// Screen

Screen::Screen(ScreenSystem* system) : impl_(std::make_unique<Impl_>())
{
    impl_->self = this;
    impl_->system = system;
    if (system)
        system->impl_->bound.insert(this);
}

Screen::~Screen()
{
    ScreenSystem* system = impl_->system;
    if (!system)
        return;
    auto& sys = *system->impl_;
    auto it = std::find(sys.stack.begin(), sys.stack.end(), this);
    if (it != sys.stack.end()) {
        // A destroyed active top queues its own pop, unless one is queued already, so the next
        // update reactivates the screen below. Virtual calls on this screen from here reach only
        // Screen's empty hooks, as the derived part is already gone.
        if (sys.top() == this && impl_->active && !sys.pop_queued())
            system->pop_screen();
        // Looked up again because the hooks that pop_screen runs may have changed the stack.
        it = std::find(sys.stack.begin(), sys.stack.end(), this);
        if (it != sys.stack.end())
            *it = nullptr;
    }
    // Drops queued pushes of this screen and nulls it in the batch update is applying, so no hook
    // is called on it afterwards.
    system->screen_destroyed(this);
}

ScreenSystem* Screen::screen_system() const { return impl_->system; }
bool Screen::is_active() const { return impl_->active; }
bool Screen::is_modal() const { return impl_->modal; }
bool Screen::is_top() const { return impl_->system && impl_->system->top_screen() == this; }

// ---------------------------------------------------------------------------
// ScreenSystem

ScreenSystem::ScreenSystem() : impl_(std::make_unique<Impl_>()) {}

ScreenSystem::~ScreenSystem()
{
    // Each screen's back pointer is cleared so its destructor returns early instead of using the
    // freed system.
    for (Screen* s : impl_->bound)
        s->impl_->system = nullptr;
}

void ScreenSystem::screen_destroyed(Screen* screen)
{
    auto& q = impl_->queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [screen](const Request& r) { return r.kind != pop_request && r.screen == screen; }),
            q.end());
    for (Request& r : impl_->applying)
        if (r.screen == screen)
            r.screen = nullptr;
    impl_->bound.erase(screen);
}

void ScreenSystem::request_notice()
{
    requests_pending_ = true;
    Screen* top = impl_->top();
    if (!top)
        return;
    if (!top->impl_->modal)
        top->on_request_queued();
    // on_request_queued may destroy the top or change the stack, so the second hook goes only to
    // the same top, and only while it is still live.
    if (impl_->top() == top && impl_->alive(top))
        top->on_requests_changed();
}

void ScreenSystem::push_screen(Screen* screen)
{
    on_push_requested(screen);
    impl_->queue.push_back(Request{push_request, screen});
    request_notice();
}

void ScreenSystem::push_modal_screen(Screen* screen)
{
    on_modal_push_requested(screen);
    impl_->queue.push_back(Request{modal_push_request, screen});
    request_notice();
}

void ScreenSystem::pop_screen()
{
    on_pop_requested();
    impl_->queue.push_back(Request{pop_request, nullptr});
    request_notice();
}

void ScreenSystem::apply_push(Screen* screen)
{
    auto& sys = *impl_;
    if (Screen* top = sys.top()) {
        if (top->impl_->active) {
            top->impl_->active = false;
            top->on_disabled();
        }
        if (sys.alive(top))
            top->on_deactivated();
    }
    if (!sys.alive(screen))
        return;
    // A screen already on the stack is taken out first, so pushing it again moves it to the top
    // instead of listing it twice.
    sys.stack.erase(std::remove(sys.stack.begin(), sys.stack.end(), screen), sys.stack.end());
    sys.stack.push_back(screen);
    on_screen_pushed(screen);
    if (!sys.alive(screen))
        return;
    screen->on_activated();
    // on_activated may destroy the screen; a screen that stayed active below a modal screen and is
    // then pushed again gets no second on_enabled.
    if (sys.alive(screen) && !screen->impl_->active) {
        screen->impl_->active = true;
        screen->on_enabled();
    }
}

void ScreenSystem::apply_modal_push(Screen* screen)
{
    auto& sys = *impl_;
    if (!screen || !screen->impl_)
        return;
    // Unlike apply_push, the old top keeps its active flag, so it still gets on_calculate under
    // the modal screen.
    if (Screen* top = sys.top())
        top->on_deactivated();
    if (!sys.alive(screen))
        return;
    sys.stack.erase(std::remove(sys.stack.begin(), sys.stack.end(), screen), sys.stack.end());
    screen->impl_->modal = true;
    sys.stack.push_back(screen);
    on_modal_screen_pushed(screen);
    if (!sys.alive(screen))
        return;
    screen->on_activated();
    if (sys.alive(screen) && !screen->impl_->active) {
        screen->impl_->active = true;
        screen->on_enabled();
    }
}

void ScreenSystem::apply_pop()
{
    auto& sys = *impl_;
    // A null entry under the removed top is a destroyed screen; the loop removes it too, so one
    // pop uncovers the first live screen below.
    for (;;) {
        if (sys.stack.empty())
            return;
        if (Screen* top = sys.stack.back()) {
            if (top->impl_->active) {
                top->impl_->active = false;
                top->on_disabled();
            }
            if (sys.alive(top))
                top->on_deactivated();
        }
        on_screen_popped();
        if (sys.stack.empty())
            return;
        sys.stack.pop_back();
        if (sys.stack.empty())
            return;
        if (Screen* next = sys.stack.back()) {
            next->on_activated();
            if (sys.alive(next) && !next->impl_->active) {
                next->impl_->active = true;
                next->on_enabled();
            }
            return;
        }
    }
}

void ScreenSystem::update()
{
    auto& sys = *impl_;
    // Taken before the loop so on_requests_applied runs once per update, and only when something
    // was queued.
    const bool applying = !sys.queue.empty();
    while (!sys.queue.empty()) {
        // Swapping moves the batch out, so requests queued by hooks during it land in the empty
        // queue and are applied by a later pass, in order.
        sys.applying.swap(sys.queue);
        sys.queue.clear();
        for (std::size_t i = 0; i < sys.applying.size(); ++i) {
            const Request r = sys.applying[i];
            switch (r.kind) {
            case push_request:
                if (r.screen)
                    apply_push(r.screen);
                break;
            case modal_push_request:
                if (r.screen)
                    apply_modal_push(r.screen);
                break;
            default: apply_pop(); break;
            }
        }
        sys.applying.clear();
    }
    if (applying)
        on_requests_applied();
    // Only requests queued by on_requests_applied can be left here, since the loop above runs
    // until the queue is empty.
    requests_pending_ = !sys.queue.empty();
    on_calculating();
    for (std::size_t i = 0; i < sys.stack.size(); ++i) {
        Screen* s = sys.stack[i];
        if (s && s->impl_->active)
            s->on_calculate();
    }
    on_calculated();
}

Screen* ScreenSystem::top_screen() const { return impl_->top(); }
bool ScreenSystem::empty() const { return impl_->stack.empty(); }
bool ScreenSystem::requests_empty() const { return impl_->queue.empty(); }
std::size_t ScreenSystem::stack_size() const { return impl_->stack.size(); }
Screen* ScreenSystem::screen_at(std::size_t index) const
{
    return index < impl_->stack.size() ? impl_->stack[index] : nullptr;
}

} // namespace ravel::screens
