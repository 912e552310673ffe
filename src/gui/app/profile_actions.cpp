#include "gui/app/profile_actions.h"

#include <boost/make_shared.hpp>
#include <exception>

#include "base/log.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/session_env.h"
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

// The choice of player is kept in the user's settings at once, as the players' file is: after a
// kill the next start greets the player chosen last. A log-in that leaves the choice as it was
// (the start's of the last player) writes nothing.
void keep_choice(core::Session& session, const std::string& chosen_before)
{
    if (session.last_logged_profile_name() != chosen_before)
        note_save(SavedFile::settings, core::user_config().save());
}

} // namespace

bool name_is_free(const core::Profiles& profiles, const std::string& name)
{
    return !name.empty() && !profiles.find(name);
}

void log_in(core::Session& session, unsigned index)
{
    auto profile = session.profiles().at(index);
    const std::string chosen_before = session.last_logged_profile_name();
    told([&] { session.login(profile); });
    keep_choice(session, chosen_before);
}

bool add_and_log_in(core::Session& session, const std::string& name)
{
    if (name.empty())
        return false;
    core::Profiles& profiles = session.profiles();
    profiles.add(boost::make_shared<core::Profile>(name));
    auto profile = profiles.find(name);
    const std::string chosen_before = session.last_logged_profile_name();
    told([&] { session.login(profile); });
    keep_choice(session, chosen_before);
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
