#include "gui/app/profile_actions.h"

#include <boost/make_shared.hpp>
#include <exception>

#include "base/log.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/app/save_failure_notice.h"

namespace ravel::gloam::gui {

namespace {

template <class Action>
bool told(Action&& action)
{
    try {
        action();
        note_save(SavedFile::players, true);
        return true;
    } catch (const std::exception& error) {
        ravel::log_error.entry() << "The players could not be saved: " << error.what() << "\n";
        note_save(SavedFile::players, false);
        return false;
    }
}

} // namespace

bool name_is_free(const core::Profiles& profiles, const std::string& name)
{
    return !name.empty() && !profiles.find(name);
}

void log_in(core::Session& session, unsigned index)
{
    auto profile = session.profiles().at(index);
    told([&] { session.login(profile); });
}

bool add_and_log_in(core::Session& session, const std::string& name)
{
    if (name.empty())
        return false;
    core::Profiles& profiles = session.profiles();
    profiles.add(boost::make_shared<core::Profile>(name));
    auto profile = profiles.find(name);
    told([&] { session.login(profile); });
    return true;
}

void remove_at(core::Session& session, unsigned index)
{
    core::Profiles& profiles = session.profiles();
    if (index >= profiles.count())
        return;
    if (session.profile() == profiles.at(index))
        session.logout();
    profiles.remove(index);
    save_profiles(profiles);
}

bool save_profiles(core::Profiles& profiles)
{
    return told([&] { profiles.save(); });
}

} // namespace ravel::gloam::gui
