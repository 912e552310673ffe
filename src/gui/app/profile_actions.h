// What the player screens do to the profile store and the session, with the store's save failures
// caught: a save that fails is told to the player in a message box and the game carries on with
// the profiles in memory (the old file stays whole, see core/profiles.h).
//
// Contract:
// - log_in: the session logs the profile in (which saves the store when the profile is new).
// - add_and_log_in: an empty name does nothing and answers false; otherwise a profile of the name
//   is added unless one exists, and the store's profile of that name is logged in.
// - Both keep the choice of player in the user's settings at once (core::user_config().save())
//   when the settings' file on the disc names another player (whatever this run chose before, so
//   a choice whose save failed is saved again); a failure is told as the settings' own. A log-in
//   of the player the file names writes nothing.
// - remove_at: the logged-in profile is logged out first, so that later progress never goes to a
//   profile that is gone; then the profile is removed (the last one takes its place) and the store
//   saved. An index past the end does nothing.
// - name_is_free: not empty and no profile of that name (byte for byte).
#pragma once

#include <string>

namespace ravel::gloam::core {
class Profiles;
class Session;
} // namespace ravel::gloam::core

namespace ravel::gloam::gui {

bool name_is_free(const core::Profiles& profiles, const std::string& name);
void log_in(core::Session& session, unsigned index);
bool add_and_log_in(core::Session& session, const std::string& name);
void remove_at(core::Session& session, unsigned index);
// Saves the store; a failure is told and answers false.
bool save_profiles(core::Profiles& profiles);

} // namespace ravel::gloam::gui
