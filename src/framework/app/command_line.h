// The process's command line, as one text: the program name, then the
// arguments separated by blanks; an argument holding a blank or a double quote
// (or an empty one) is enclosed in double quotes.
#pragma once

#include <string>

namespace Wren {

// Builds the text from the program's arguments (argv[0] is the program).
std::string BuildCommandLine(int argc, const char* const* argv);
// The text start-up reads (empty until set: no arguments).
void SetProcessCommandLine(const std::string& commandLine);
std::string GetProcessCommandLine();

} // namespace Wren
