#include "framework/app/static_defaults.h"

namespace Wren {

// The two process-wide objects declared in the header, built during static initialisation.
Image gDummyImage;
CriticalSection gFontLock;

} // namespace Wren
