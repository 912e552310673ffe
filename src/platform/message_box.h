// A modal message box: the system's dialog when there is a display, else the standard error stream.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::message_box {

enum class Buttons { ok, retry_cancel, abort_retry_ignore, yes_no, yes_no_cancel, ok_cancel };
enum class Answer { none, ok, cancel, abort, retry, ignore, yes, no };

struct Request {
    std::string text;
    std::string caption;
    Buttons buttons = Buttons::ok;
    int default_button = 0; // index of the focused button
    // The buttons' texts in place of the standard ones ("Send Report", "Close Now"), in order; the
    // answers stay those of `buttons`. Empty: the standard texts.
    std::vector<std::string> labels = {};
};

// Shows the box and waits for the answer. Without a display the text goes to the standard error
// stream and the answer is that of closing the box: ok, cancel, ignore, no (yes/no) or cancel
// (yes/no/cancel, ok/cancel). A termination request (platform/termination.h) closes a shown box
// within a fraction of a second, and a box asked for after one is not shown; the answer is then that
// of closing the box, and the caller goes on to the quit the request asks for.
Answer show(const Request& request);

// Replaces the dialog (tests): every show() goes to `responder` instead. An empty function restores
// the dialog.
void set_responder(std::function<Answer(const Request&)> responder);

} // namespace platform::message_box
