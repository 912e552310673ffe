// Process-wide objects of the framework that static initialisation sets up
// before the application object exists. (The random generator, the frame-rate
// stopwatch and the data folder live with their own code: mersenne_twister.h,
// high_res_timer.h, framework/text/helpers.h.)
#pragma once

#include "framework/app/critical_section.h"
#include "framework/graphics/image.h"

namespace Wren {

// An empty 0 x 0 image: a drawing context made without an image draws into it.
extern Image gDummyImage;

// Serialises bitmap-font drawing between the main thread and the loading thread.
extern CriticalSection gFontLock;

} // namespace Wren
