#include "base/not_yet_built.h"

#include <cstring>

namespace ravel {

LogChannel log_not_yet_built("NotYetBuilt", log_kind_info);

void NotYetBuiltSite::log_first_reach() const
{
    // The file's own name is enough to find the place; build folders differ between machines.
    const char* slash = std::strrchr(file_, '/');
    const char* name = slash != nullptr ? slash + 1 : file_;
    log_not_yet_built << "not yet built: " << what_ << " (" << area_ << ") at " << name << ':' << line_ << std::endl;
}

} // namespace ravel
