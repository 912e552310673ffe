#include "base/before_save.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace ravel {

namespace {

std::atomic<BeforeSave*>& installed_before_save()
{
    static std::atomic<BeforeSave*> asked{nullptr};
    return asked;
}

// The saves asking now. Counted before the object is read, so that a hook that has put another
// object in place and then finds none asking knows that no save still holds the one it took out.
std::atomic<int>& saves_asking()
{
    static std::atomic<int> asking{0};
    return asking;
}

} // namespace

void ask_before_save(const std::string& path)
{
    // Counted down on every way out, a throw from the object asked among them: a count left up
    // would keep a hook's end waiting for ever.
    struct Asking {
        Asking() { saves_asking().fetch_add(1); }
        ~Asking() { saves_asking().fetch_sub(1); }
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;
    } asking;
    if (BeforeSave* asked = installed_before_save().load())
        asked->ready_to_save(path);
}

BeforeSaveHook::BeforeSaveHook(BeforeSave& asked) : asked_(&asked), before_(installed_before_save().exchange(&asked)) {}

BeforeSaveHook::~BeforeSaveHook()
{
    BeforeSave* expected = asked_;
    installed_before_save().compare_exchange_strong(expected, before_);
    // The calls are quick by contract; a save that began before the exchange ends soon.
    while (saves_asking().load() != 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

} // namespace ravel
