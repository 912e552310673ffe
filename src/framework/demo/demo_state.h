// What the application keeps about the demo it records or plays back: the mode,
// the file, the byte stream of recorded input and where playback stands in it.
// One value lives in the application object; the loop, the window procedure,
// the cursor code and start-up read and write it on the main thread.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "framework/demo/buffer.h"

namespace Wren {

struct DemoState {
    bool recording = false;
    bool playing = false;
    bool closing = false; // a close of the application's window was taken from the queue
    bool started = false; // start-up reached the demo file: records are written and read from now on
    std::string prefix;   // the default file name without its extension
    std::string path;     // the demo file (relative paths are put in the data folder)
    Buffer stream;
    std::int32_t length = 0;
    std::int32_t mouseX = 0; // the pointer as the demo has it
    std::int32_t mouseY = 0;
    std::int32_t dueUpdate = 0;
    bool headerPending = true;
    bool shortForm = false;
    std::int32_t command = 0;
    bool loadingDone = false;
    std::list<std::pair<std::string, std::int32_t>> markers;
};

} // namespace Wren
