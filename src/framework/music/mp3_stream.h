// An MP3 song decoded as it plays: a mixer stream over the song file's
// bytes, which it owns.
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

namespace Wren {

// A stream of the file's bytes; null when they hold no MPEG audio of one or
// two channels.
std::unique_ptr<platform::audio::Stream> OpenMp3Stream(std::string fileBytes);

} // namespace Wren
