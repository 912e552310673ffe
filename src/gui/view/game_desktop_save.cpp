// The game desktop's saved game in progress: written through the base library's durable save (the
// whole file beside the old one, pushed to the disc, moved over it in one step) with its checksum,
// also a few seconds after a find; restored once when the level is prepared.
#include <exception>
#include <string>
#include <utility>

#include "base/file_checksum.h"
#include "base/folders.h"
#include "base/io_file_stream.h"
#include "base/io_stream.h"
#include "base/log.h"
#include "base/save_file.h"
#include "core/campaign_player.h"
#include "core/session.h"
#include "framework/app/loop_clock.h"
#include "gui/app/save_failure_notice.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "platform/error_text.h"

namespace ravel::gloam::gui {

bool GameDesktop::Impl_::save_if_running()
{
    if (!started || !mission_in_progress())
        return false;
    const bool saved = save_game();
    if (saved)
        find_saves.saved(Wren::LoopTime());
    tell_save_result(saved);
    return saved;
}

void GameDesktop::Impl_::tell_save_result(bool saved)
{
    // A level without id has no place among the saves: its failures are none of the player's.
    if (saved || level_info.level_id())
        note_save(SavedFile::level, saved);
}

void GameDesktop::Impl_::save_after_finds()
{
    const std::uint32_t now = Wren::LoopTime();
    if (const ravel::BackgroundSave::Finished finished = background_saves.take_finished(); finished.last_saved) {
        if (!*finished.last_saved) {
            // The finds it held ask again, a gap later.
            find_saves.found();
            find_saves.failed(now);
        }
        // A save that worked holds every earlier find, and a later failure is told again.
        tell_save_result(*finished.last_saved);
    }
    if (!find_saves.due(now))
        return;
    const auto& id = level_info.level_id();
    const std::string target = id ? session->autosave_path(id->level()) : std::string();
    if (!started || !mission_in_progress() || target.empty()) {
        find_saves.saved(now); // nothing of this level is kept: the finds ask for nothing more
        return;
    }
    std::string bytes;
    if (!saved_game_bytes(bytes)) {
        find_saves.failed(now);
        tell_save_result(false);
        return;
    }
    // The state is taken here, between two updates; the worker pushes it to the disc, which took
    // 11 to 17 ms for a 23 KB room of the game's data (taking the state 2 to 19 ms), measured in
    // the sanitizers' build on a loaded machine: more than a frame.
    save_players_before_first_save();
    background_saves.write(target, std::move(bytes));
    find_saves.saved(now);
    if (core::CampaignPlayer* player = campaign_player())
        player->store_game_summary(game);
}

void GameDesktop::Impl_::tell_damaged_save(const std::string& path)
{
    // Kept aside, so the next start of the level does not meet it again and its bytes stay.
    const bool set_aside = !ravel::file_exists(path.c_str()) || !ravel::set_aside_damaged_file(path).empty();
    tell_damaged_level_save(set_aside);
}

bool GameDesktop::Impl_::saved_game_bytes(std::string& bytes)
{
    try {
        if (ravel::object_file_bytes(
                [this](ravel::io::OStream& out) {
                    out.write_u8(0);
                    write_level_info(out, level_info);
                    game.save(out);
                },
                ravel::io::Stream::default_exceptions, bytes))
            return true;
        ravel::log_error.entry() << "The game could not be written" << '\n';
    } catch (const std::exception& e) {
        const char* text = e.what();
        ravel::log_error.entry() << (text && *text ? text : "Unknown exception") << '\n';
    } catch (...) {
        ravel::log_error.entry() << "Unknown exception" << '\n';
    }
    return false;
}

bool GameDesktop::Impl_::save_game()
{
    const auto& id = level_info.level_id();
    if (!id)
        return false; // a level without id has no place among the saves
    const std::string target = session->autosave_path(id->level());
    std::string bytes;
    if (target.empty() || !saved_game_bytes(bytes))
        return false;
    // A save of a find still on its way must not land after this newer one.
    background_saves.finish();
    save_players_before_first_save();
    if (!ravel::save_checked_file(target, bytes)) {
        ravel::log_error.entry() << "Cannot write " << target << ": " << platform::error_text(platform::last_error())
                                 << '\n';
        return false;
    }
    if (core::CampaignPlayer* player = campaign_player())
        player->store_game_summary(game);
    return true;
}

bool GameDesktop::Impl_::restore_game()
{
    const auto& id = level_info.level_id();
    if (!id)
        return false;
    const std::string path = session->autosave_path(id->level());
    if (path.empty() || !ravel::file_exists(path.c_str()))
        return false;
    // Bytes changed on the disc may still read as a game: the checksum tells them. What holds no
    // checksum in the checksum's place tells nothing: it goes aside and the next save writes one.
    const ravel::ChecksumCheck check = ravel::check_file_checksum(path);
    if (check == ravel::ChecksumCheck::differs) {
        ravel::log_error.entry() << "The saved game " << path << " is damaged: its bytes are not those saved\n";
        return false;
    }
    if (check == ravel::ChecksumCheck::unfounded)
        ravel::set_aside_unfounded_checksum(path);
    std::unique_ptr<ravel::io::IFStream> in;
    try {
        in = std::make_unique<ravel::io::IFStream>(path);
    } catch (const std::exception&) {
        return false;
    }
    if (!in->good())
        return false;
    const LevelInfo kept = level_info;
    // Whether the editor's marking mode is on belongs to this view, not to the saved game: a game
    // saved while the editor was on holds the marking mode's level objects (no objects to find),
    // and played back in the marking mode without the editor it is an empty room with no way out.
    const int view_mode = game.mode();
    renderers.clear();
    try {
        std::uint8_t version = 0;
        in->read_u8(version);
        // The record names the level it was written for; the level played is the desktop's own,
        // so a save that names another file cannot swap the level.
        LevelInfo recorded;
        read_level_info(*in, recorded);
        lighting.set_darkening_image(level_darkening_image(level_info));
        creator.load_game(*in);
        if (!in->good())
            throw std::runtime_error("The saved game is damaged: " + path);
        if (game.mode() != view_mode) {
            // As when the editor is switched: the level objects of the view's mode are built anew
            // (in play mode with a new choice of objects and task list) and the panel's task
            // entries, made for the saved ones, go.
            game.set_mode(view_mode);
            interface.clear_tasks();
        }
        if (on_break)
            on_break();
        return true;
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "The saved game could not be restored: " << e.what() << '\n';
    } catch (...) {
        ravel::log_error.entry() << "The saved game could not be restored" << '\n';
    }
    level_info = kept;
    lighting.set_darkening_image(std::string());
    game.reset_state();
    renderers.clear();
    return false;
}

} // namespace ravel::gloam::gui
