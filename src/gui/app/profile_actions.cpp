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
// kill the next start greets the player chosen last. What decides is the choice the file on the
// disc names, not the one chosen before in this run: a log-in of the player the file names (the
// start's of the last player) writes nothing, and a choice whose save failed (a full disc) is
// saved at the next log-in that finds the file naming another player (any save of the settings
// in between writes it too).
void keep_choice(core::Session& session)
{
    if (session.saved_last_logged_profile_name() != session.last_logged_profile_name())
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
    told([&] { session.login(profile); });
    keep_choice(session);
}

bool add_and_log_in(core::Session& session, const std::string& name)
{
    if (name.empty())
        return false;
    core::Profiles& profiles = session.profiles();
    profiles.add(boost::make_shared<core::Profile>(name));
    auto profile = profiles.find(name);
    told([&] { session.login(profile); });
    keep_choice(session);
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
