/*
 * Implements the session behind a Session_Impl_ pointer that owns the results table, the campaign,
 * the statistics, the catalogue reader and the game-action dispatcher. GameActionsDispatcher keeps
 * one listener list per kind and hands out node addresses as handles, which stay valid because
 * list nodes do not move. Session sends its results calls to one ResultsManager under a fixed key,
 * gives a profile a campaign player on its first login, builds automatic-save paths from the
 * player's id, and writes and reads the statistics behind a leading version byte.
 */
#include "core/session.h"

#include "base/file.h"
#include "base/file_checksum.h"
#include "base/log.h"
#include "base/text_conversion.h"
#include "core/campaign.h"
#include "core/objs_data_reader.h"
#include "core/profiles.h"
#include "core/session_env.h"
#include "logic/game_action.h"

#include <boost/make_shared.hpp>

#include <exception>

namespace ravel::gloam::core {

namespace {

// Made at start-up so that the log settings can address the channel by name.
ravel::LogChannel session_log("Core.Session_Impl_", ravel::log_kind_info, 0);

// Where the user configuration names the player chosen last.
const char* const last_logged_key = "profiles/@last_logged";

} // namespace

// ---- GameActionsDispatcher ------------------------------------------------------------------

GameActionsDispatcher::Handle GameActionsDispatcher::connect(int kind, const Listener& listener)
{
    // A kind outside the range gives a null handle and the listener is dropped.
    if (kind < 0 || kind >= kind_count)
        return nullptr;
    auto& list = lists_[static_cast<std::size_t>(kind)];
    list.push_back(listener);
    // The address of the list node is the handle; disconnect finds the node by comparing
    // addresses.
    return &list.back();
}

void GameActionsDispatcher::disconnect(Handle handle)
{
    if (!handle)
        return;
    // A null handle returns early; otherwise every kind's list is searched, and only the first
    // node with that address is erased.
    for (auto& list : lists_)
        for (auto it = list.begin(); it != list.end(); ++it)
            if (static_cast<const void*>(&*it) == handle) {
                list.erase(it);
                return;
            }
}

void GameActionsDispatcher::dispatch(const ravel::gloam::logic::GameAction& action)
{
    if (action.kind < 0 || action.kind >= kind_count)
        return;
    auto& list = lists_[static_cast<std::size_t>(action.kind)];
    for (auto it = list.begin(); it != list.end(); ++it)
        (*it)(action);
}

// ---- Session_Impl_ ----------------------------------------------------------------------------

class Session_Impl_ {
public:
    // Members are built in their declaration order, so the campaign and the results file come
    // before the catalogue reader. Each results list is trimmed to ten entries, and the reader
    // gets the skin installed at this point, which can be null.
    Session_Impl_(Session* owner, Profiles& profiles)
        : owner(owner), profiles(&profiles), results(app_data_path() + "saves\\results.bin", 10), catalogue(skin())
    {
        totals.reset();
    }
    virtual ~Session_Impl_() = default;

    boost::shared_ptr<CampaignPlayer> player() const
    {
        // Null while no profile is current; the automatic-save functions rely on this to return
        // empty paths.
        return current ? current->get_property<CampaignPlayer>() : boost::shared_ptr<CampaignPlayer>();
    }

    Session* owner;
    Profiles* profiles;
    boost::shared_ptr<Profile> current;
    Campaign campaign;
    ResultsManager results;
    std::map<std::string, PlayerLevelState> stats;
    PlayerLevelState totals;
    ObjsDataReader catalogue;
    GameActionsDispatcher game_actions;
};

class SingleSession_Impl_ : public Session_Impl_ {
public:
    using Session_Impl_::Session_Impl_;
};

// ---- Session ------------------------------------------------------------------------------------

Session::Session(Session_Impl_* impl) : impl_(impl) {}

// Session owns the implementation; the virtual destructor of Session_Impl_ destroys a
// SingleSession_Impl_ whole.
Session::~Session() { delete impl_; }

// impl_ is null until the body runs, and the implementation is given this session as its owner.
SingleSession::SingleSession(Profiles& profiles) : Session(nullptr) { impl_ = new SingleSession_Impl_(this, profiles); }

SingleSession::~SingleSession() = default;

Profiles& Session::profiles() { return *impl_->profiles; }

void Session::login(const boost::shared_ptr<Profile>& profile)
{
    // A null profile logs out and leaves the last-logged name unchanged.
    impl_->current = profile;
    if (!profile)
        return;
    // Only set here, not saved; the configuration's own save writes it to the disc.
    user_config().set_string(last_logged_key, profile->name());
    if (!profile->has_property<CampaignPlayer>()) {
        auto player = boost::make_shared<CampaignPlayer>();
        player->add_torch();
        // The player's saved games are kept under its id: made now, it is in the store's file
        // before anything is kept under it.
        player->id();
        profile->set_property(player);
        // Saving the store keeps the new player and its id.
        impl_->profiles->save();
    }
}

void Session::logout() { impl_->current.reset(); }

bool Session::is_logged_in() const { return static_cast<bool>(impl_->current); }

boost::shared_ptr<Profile> Session::profile() const { return impl_->current; }

std::string Session::last_logged_profile_name() const { return user_config().get_string(last_logged_key); }

std::string Session::saved_last_logged_profile_name() const { return user_config().saved_string(last_logged_key); }

Campaign& Session::campaign() { return impl_->campaign; }

ObjsDataReader& Session::objs_data_reader() { return impl_->catalogue; }

GameActionsDispatcher& Session::game_actions() { return impl_->game_actions; }

int Session::add_best_result(const ResultEntry& entry) { return impl_->results.add(best_results_key, entry); }

std::list<ResultEntry> Session::best_results(int n) const { return impl_->results.get(best_results_key, n); }

void Session::fill_default_best_results()
{
    SkinAccess* s = skin();
    if (!s)
        return;
    // Counts up from 1 and stops at the first missing entry: with player1, player2 and player4
    // only two are added. Each add writes the results file again.
    for (int n = 1;; ++n) {
        const std::string path = "menu/best-results/default/player" + std::to_string(n);
        if (!s->attribute_exist(path, "time"))
            break;
        const int time = s->int_value(path, "time");
        const std::string name = ravel::narrow(s->text(path));
        add_best_result(ResultEntry(name, boost::make_shared<PlayResult>(time)));
    }
}

bool Session::clear_results() { return impl_->results.clear(); }

bool Session::results_saved() const { return impl_->results.last_save_ok(); }

const ResultsManager& Session::results() const { return impl_->results; }

// Empty when no player is current or the id is refused; the other automatic-save calls pass on the
// empty text.
std::string Session::autosave_folder() const
{
    auto player = impl_->player();
    if (!player)
        return std::string();
    const std::string id = player->id();
    // The identifier is the only outside part of the path; it never holds a separator or a dot.
    if (!CampaignPlayer::is_valid_id(id))
        return std::string();
    return app_data_path() + "saves\\autosave" + "/" + id;
}

std::string Session::autosave_path(int n) const
{
    const std::string folder = autosave_folder();
    // For n = 3 this gives the folder + "/level3".
    return folder.empty() ? folder : folder + "/level" + std::to_string(n);
}

bool Session::autosave_exists(int n) const
{
    const std::string path = autosave_path(n);
    // An empty path gives false without touching the disc.
    return !path.empty() && ravel::file_exists(path.c_str());
}

void Session::delete_autosave(int n)
{
    const std::string path = autosave_path(n);
    // An empty path removes nothing.
    if (!path.empty())
        ravel::remove_checked_file(path);
}

void Session::delete_profile_autosaves()
{
    const std::string folder = autosave_folder();
    if (!folder.empty())
        ravel::remove_folder_tree(folder.c_str());
}

void Session::write_stats(ravel::io::OStream& os) const
{
    // The version byte is read back by read_stats but not checked.
    os.write_u8(0);
    impl_->totals.write(os);
    os.write_count(impl_->stats.size());
    for (const auto& [key, state] : impl_->stats) {
        os.write_string(key);
        state.write(os);
    }
}

void Session::read_stats(ravel::io::IStream& is)
{
    try {
        std::uint8_t version = 0;
        is.read_u8(version);
        impl_->totals.read(is);
        // The old statistics are cleared only after the totals were read, so a failure before that
        // point leaves them.
        impl_->stats.clear();
        std::uint32_t n = 0;
        if (!is.read_u32(n))
            return;
        // The count comes from the stream, so a large count still stops once the stream fails.
        for (std::uint32_t i = 0; i < n && is.good(); ++i) {
            std::string key;
            PlayerLevelState state;
            is.read_string(key);
            state.read(is);
            // An entry is stored only when its key and state were both read.
            if (!is.good())
                break;
            impl_->stats[key] = state;
        }
    } catch (const std::exception&) {
        // What was read so far stays.
    }
}

const std::map<std::string, PlayerLevelState>& Session::stats() const { return impl_->stats; }

const PlayerLevelState& Session::stats_totals() const { return impl_->totals; }

} // namespace ravel::gloam::core
