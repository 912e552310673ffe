// What every save asks the program first. A program that guards its save folder with a lock held
// while it runs makes sure, before anything is written there, that it still holds the lock (or has
// it at last), so that a game started on the same folder meets it instead of writing beside it.
//
// Contract: save_file calls before_save().ready_to_save(path) on the saving thread (a worker's
// too, and a crashing process's) before it writes; the call must be quick and must not wait for a
// lock another thread may hold. Its outcome does not stop the save. The default object does
// nothing; the one installed must outlive its use (installed again as default before it goes).
#pragma once

#include <string>

namespace ravel {

class BeforeSave {
public:
    virtual ~BeforeSave() = default;
    virtual void ready_to_save(const std::string& path);
};

// The object every save asks: the one installed, else the default one.
BeforeSave& before_save();
// Installs `asked` (not owned); null installs the default one again.
void set_before_save(BeforeSave* asked);

} // namespace ravel
