// The session: one run of the game tied to the profiles, the campaign, the
// results, the statistics, the object catalogue and the game-action listeners.
#pragma once

#include "core/campaign_player.h"
#include "core/results.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <list>
#include <memory>
#include <map>
#include <string>

namespace ravel::gloam::logic {
class GameAction;
}

namespace ravel::gloam::core {

class Campaign;
class ObjsDataReader;
class Profile;
class Profiles;

// Listener lists by game-action kind (0 to 22), each in connection order.
class GameActionsDispatcher {
public:
    using Listener = boost::function<void(const ravel::gloam::logic::GameAction&)>;
    // The identity of a listener's node; null for a refused connection.
    using Handle = const void*;
    static constexpr int kind_count = 23;

    // Appends the listener to the list of the kind; a kind outside 0..22 connects nothing.
    Handle connect(int kind, const Listener& listener);
    // Removes the node of the handle (the first found, kinds 0 to 22); an unknown handle changes nothing.
    void disconnect(Handle handle);
    // Calls the listeners of the action's kind in connection order. A listener
    // connected to that kind meanwhile is called too; an empty one raises
    // boost::bad_function_call. A listener must not disconnect itself here.
    void dispatch(const ravel::gloam::logic::GameAction& action);
    // Expires when the dispatcher is destroyed: a listener that may outlive it checks this before
    // it disconnects.
    std::weak_ptr<const void> liveness() const { return alive_; }

private:
    std::array<std::list<Listener>, kind_count> lists_;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

// The key of the best-results table in the results file.
inline constexpr const char* best_results_key = "A7CCE641-3829-4cbb-B7FA-0FEA98260907";

class Session_Impl_;

class Session {
public:
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Profiles& profiles();
    // Makes the profile current; a profile without a campaign player gets a new
    // one (with a torch and its automatic-save id) and the store is saved (a failed
    // save is raised).
    void login(const boost::shared_ptr<Profile>& profile);
    void logout();
    bool is_logged_in() const;
    boost::shared_ptr<Profile> profile() const;
    // The user configuration's "profiles/@last_logged".
    std::string last_logged_profile_name() const;
    // The same as the user configuration's file on the disc holds it (see
    // UserConfigAccess::saved_string): the choice a start after a kill would find.
    std::string saved_last_logged_profile_name() const;

    Campaign& campaign();
    ObjsDataReader& objs_data_reader();
    GameActionsDispatcher& game_actions();

    // The rank in the best-results table; the file is written (see results_saved).
    int add_best_result(const ResultEntry& entry);
    std::list<ResultEntry> best_results(int n) const;
    // Adds the skin's entries "menu/best-results/default/player" N (N = 1, 2, ... up to the first missing).
    void fill_default_best_results();
    // Empties every key of the results; false when the empty table could not be written.
    bool clear_results();
    // Whether the last write of the results file succeeded.
    bool results_saved() const;
    // The results file (how its load went at start-up).
    const ResultsManager& results() const;

    // Automatic saves of the current profile (callers are logged in).
    std::string autosave_folder() const;
    std::string autosave_path(int n) const;
    bool autosave_exists(int n) const;
    void delete_autosave(int n);
    // Removes the current profile's automatic-save folder of its current game mode.
    void delete_profile_autosaves();

    void write_stats(ravel::io::OStream& os) const;
    // Reads what the stream holds; a failure of the stream stops the reading silently.
    void read_stats(ravel::io::IStream& is);
    const std::map<std::string, PlayerLevelState>& stats() const;
    const PlayerLevelState& stats_totals() const;

protected:
    explicit Session(Session_Impl_* impl);
    Session_Impl_* impl_;
};

class SingleSession : public Session {
public:
    // Reads the campaign (raises when it cannot), loads the results file and makes the catalogue reader.
    explicit SingleSession(Profiles& profiles);
    ~SingleSession() override;
};

} // namespace ravel::gloam::core
