#pragma once
// Answers every message box with OK while it lives, keeping the texts shown (font descriptor
// errors and the like), so that no test waits on a box.
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace testsupport {

class BoxRecorder {
public:
    std::vector<std::string> texts;
    std::vector<std::string> captions;

    BoxRecorder()
    {
        platform::message_box::set_responder([this](const platform::message_box::Request& r) {
            texts.push_back(r.text);
            captions.push_back(r.caption);
            return platform::message_box::Answer::ok;
        });
    }
    ~BoxRecorder() { platform::message_box::set_responder({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
};

} // namespace testsupport
