/*
 * Tells the player about a failure the game cannot get past, in a message box, after logging it.
 */
#include "gui/app/fatal_error_box.h"

#include <typeinfo>

#include "base/data_file_error.h"
#include "base/log.h"
#include "platform/debug.h"
#include "platform/message_box.h"

namespace ravel::gloam {

void report_fatal_error(const std::exception& failure, const std::string& log_path)
{
    std::string text;
    // A damaged data file asks for a reinstall. Any other exception is logged with its type name,
    // and the player is pointed to the log.
    if (const auto* damaged = dynamic_cast<const DataFileError*>(&failure)) {
        log_error.entry() << "Damaged data file " << damaged->path() << ": " << damaged->reason() << '\n';
        text = "A file of the game is damaged:\n" + damaged->path() + "\n\nPlease reinstall the game.";
    } else {
        log_error.entry() << "The game ends on " << platform::debug::type_name(typeid(failure)) << ": "
                          << failure.what() << '\n';
        text = "The game met a fault it cannot get past and has to close.\n\nWhat happened is written in its log:\n" +
               log_path;
    }
    platform::message_box::show({text, "Gloam"});
}

} // namespace ravel::gloam
