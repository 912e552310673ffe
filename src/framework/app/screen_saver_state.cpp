#include "framework/app/screen_saver_state.h"

namespace Wren::detail {

namespace {
// One process-wide state, which ResetScreenSaverState replaces with a default-built value.
ScreenSaverState gScreenSaver;
} // namespace

ScreenSaverState& ScreenSaver() { return gScreenSaver; }

void ResetScreenSaverState() { gScreenSaver = ScreenSaverState{}; }

} // namespace Wren::detail
