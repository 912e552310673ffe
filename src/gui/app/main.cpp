// The program's entry: checks the installation ("play.url" in the current folder), runs the game's
// application and afterwards opens the installation's web address (not after the system asked the
// program to end: SIGTERM and SIGINT are a quit without a question, see platform/termination.h).
//
// The start folder is kept: the game's data lie in the folder the program is started in (./run.sh
// starts the binary, built elsewhere, in the data folder), so the program's own folder is not made
// current. "fscommand\wgame.exe" is never run. The log file is kept in the player's data folder
// (when that cannot be written, in a folder of the user's own, else on the standard error output:
// base/log.h); nothing is written beside the program or into the current folder.
// After a crash the program is started again as the crash's reporting program (see
// framework/debug/crash_handler.h), whose log adds to the crashed game's.
#include <exception>
#include <memory>
#include <string>

#include "base/file.h"
#include "base/folders.h"
#include "base/log.h"
#include "base/profile.h"
#include "framework/app/command_line.h"
#include "framework/debug/crash_handler.h"
#include "gui/app/fatal_error_box.h"
#include "gui/app/game_app.h"
#include "gui/app/web_shortcut.h"
#include "platform/crash_handler.h"
#include "platform/message_box.h"
#include "platform/termination.h"

int main(int argc, char** argv)
{
    // A logout or `kill` ends the game as a confirmed quit does (saving first), without asking.
    platform::termination::install_termination_handler();
    // Started again after a crash, the program is that crash's reporting program and nothing else:
    // no lock, no log of its own, no game.
    if (int reported = 0; Wren::CrashHandler::RunReportCommand(argc, argv, reported))
        return reported;
    Wren::CrashHandler::StartReportingProgram();
    Wren::SetProcessCommandLine(Wren::BuildCommandLine(argc, argv));
    {
        ravel::ProfileScope whole_run("Main");
        if (!ravel::file_exists("play.url")) {
            platform::message_box::show(
                {"Some files are corrupt. The game may not run. \n\nPlease reinstall the game", "Error"});
            return 0;
        }
        // The log goes to the player's data folder, the game's own, which the framework uses as
        // well: the program's folder of an installed game cannot be written.
        // A crash report of the start, before the framework knows its data folder, goes there too
        // rather than into the root of the user's data folder that every program shares.
        const std::string log_folder = ravel::gloam::GameApp::user_folder();
        if (ravel::create_folders(log_folder.c_str())) {
            ravel::set_log_folder(log_folder);
            platform::debug::set_report_folder(log_folder);
        }
        try {
            auto app = std::make_unique<ravel::gloam::GameApp>();
            app->Init();
            app->apply_window_identity();
            app->RunMainLoop();
        } catch (const std::exception& e) {
            // The log's file as opened: a read-only data folder sends it to a folder of the user's own.
            const std::string log = ravel::process_log_path();
            ravel::gloam::report_fatal_error(e, log.empty() ? ravel::log_file_name() : log);
            return -1;
        }
        // Asked to end by the system, the program ends without opening anything more.
        if (!platform::termination::termination_requested())
            ravel::gloam::open_web_shortcut("play.url");
        if (ravel::file_exists("fscommand\\wgame.exe"))
            ravel::log_info.entry() << "Skipped: fscommand\\wgame.exe is not run\n";
    }
    ravel::profile_write_report(1.0f);
    return 0;
}
