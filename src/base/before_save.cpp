#include "base/before_save.h"

#include <atomic>

namespace ravel {

void BeforeSave::ready_to_save(const std::string&) {}

namespace {

BeforeSave& default_before_save()
{
    static BeforeSave nothing;
    return nothing;
}

std::atomic<BeforeSave*>& installed_before_save()
{
    static std::atomic<BeforeSave*> asked{&default_before_save()};
    return asked;
}

} // namespace

BeforeSave& before_save() { return *installed_before_save().load(); }

void set_before_save(BeforeSave* asked) { installed_before_save() = asked != nullptr ? asked : &default_before_save(); }

} // namespace ravel
