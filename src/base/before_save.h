// What every save asks the program first. A program that guards its save folder with a lock held
// while it runs makes sure, before anything is written there, that it still holds the lock (or has
// it at last), so that a game started on the same folder meets it instead of writing beside it.
//
// Contract: save_file calls ask_before_save(path) on the saving thread (a worker's too, and a
// crashing process's) before it writes; the object asked must answer quickly and must not wait for
// a lock another thread may hold. Its outcome does not stop the save; an exception it throws (out
// of memory) reaches the save's caller as any other. The object asked is the one the latest living
// BeforeSaveHook installed, else none. A hook's end waits until no save is still asking it, a save
// whose object threw included, so the object it installed may go right after the hook: a saving
// thread never calls into an object that is gone.
#pragma once

#include <string>

namespace ravel {

class BeforeSave {
public:
    virtual ~BeforeSave() = default;
    virtual void ready_to_save(const std::string& path) = 0;
};

// Asks the installed object, if any.
void ask_before_save(const std::string& path);

// Installs `asked` (not owned) while it lives; the one installed before comes back at its end.
// Hooks end in the reverse order of their making.
class BeforeSaveHook {
public:
    explicit BeforeSaveHook(BeforeSave& asked);
    ~BeforeSaveHook();
    BeforeSaveHook(const BeforeSaveHook&) = delete;
    BeforeSaveHook& operator=(const BeforeSaveHook&) = delete;

private:
    BeforeSave* asked_;
    BeforeSave* before_;
};

} // namespace ravel
