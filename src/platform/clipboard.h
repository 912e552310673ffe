// The system clipboard's text (SDL2 underneath), in UTF-8.
#pragma once

#include <string>

namespace platform::clipboard {

// Offers the whole text (embedded zero bytes end it, as the clipboard keeps
// C strings); false when the clipboard cannot be reached.
bool set_text(const std::string& utf8);
// The same from a program that has not started its video subsystem (a crash's reporting program):
// starts it first. False when the clipboard cannot be reached.
bool set_text_starting_video(const std::string& utf8);
// The clipboard's text; empty when it holds none or cannot be reached.
std::string text();

} // namespace platform::clipboard
