// The box that ends the game after a failure: the game's name as its title, a damaged data file
// named with the request to reinstall, and the details in the log rather than in the box.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/data_file_error.h"
#include "base/exception.h"
#include "gui/app/fatal_error_box.h"
#include "support/box_recorder.h"
#include "support/process_log.h"

namespace {

struct FatalBoxCase {
    const char* name;
    std::exception_ptr failure;
    std::string shown;  // the box's whole text
    std::string in_log; // a piece of the error log's new text
};

TEST(FatalErrorBox, TheBoxSpeaksTheGamesWordsAndTheLogKeepsTheDetails)
{
    const std::string log = "/home/anna/.local/share/Vantorisk/Gloam/gloam.log";
    const FatalBoxCase cases[] = {
        {"a level with a wrong play mode",
         std::make_exception_ptr(ravel::DataFileError("data/logic/levels/study.xml", "Wrong play_mode: by_sound")),
         "A file of the game is damaged:\ndata/logic/levels/study.xml\n\nPlease reinstall the game.",
         "Damaged data file data/logic/levels/study.xml: Wrong play_mode: by_sound"},
        {"any other failure", std::make_exception_ptr(std::runtime_error("Cannot open campaign file")),
         "The game met a fault it cannot get past and has to close.\n\nWhat happened is written in its "
         "log:\n" +
             log,
         "The game ends on std::runtime_error: Cannot open campaign file"},
        {"the library's exception", std::make_exception_ptr(ravel::Exception("Image resource not found: x")),
         "The game met a fault it cannot get past and has to close.\n\nWhat happened is written in its "
         "log:\n" +
             log,
         "The game ends on ravel::Exception: Image resource not found: x"},
    };
    for (const FatalBoxCase& c : cases) {
        testsupport::BoxRecorder boxes;
        testsupport::ProcessLogTail tail;
        try {
            std::rethrow_exception(c.failure);
        } catch (const std::exception& e) {
            ravel::gloam::report_fatal_error(e, log);
        }
        ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
        EXPECT_EQ(boxes.captions[0], "Gloam") << c.name;
        EXPECT_EQ(boxes.texts[0], c.shown) << c.name;
        EXPECT_NE(tail.text().find(c.in_log), std::string::npos) << c.name << "\n" << tail.text();
    }
}

} // namespace
