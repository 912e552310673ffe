/*
 * Joins argv into one line of text, removing every double quote from each argument and quoting
 * empty arguments and ones that hold a blank. The line set for the process is kept in a
 * mutex-guarded global: SetProcessCommandLine replaces it and GetProcessCommandLine returns a
 * copy.
 */
#include "framework/app/command_line.h"

#include <mutex>

namespace Wren {

namespace {

std::mutex gCommandLineMutex;
std::string gCommandLine;

} // namespace

std::string BuildCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        // A null argv or a null entry ends the line at the arguments gathered so far.
        if (argv == nullptr || argv[i] == nullptr)
            break;
        std::string arg;
        // The grammar has no escape for a double quote inside an argument.
        for (const char* p = argv[i]; *p != '\0'; ++p)
            if (*p != '"')
                arg.push_back(*p);
        if (i > 0)
            line.push_back(' ');
        // The program name is always quoted, since arg holds no double quote by now; e.g. {"game",
        // "a b", ""} gives "game" "a b" "", each part quoted.
        if (arg.empty() || arg.find(' ') != std::string::npos || (i == 0 && arg.find('"') == std::string::npos))
            line += "\"" + arg + "\"";
        else
            line += arg;
    }
    return line;
}

void SetProcessCommandLine(const std::string& commandLine)
{
    std::lock_guard<std::mutex> hold(gCommandLineMutex);
    gCommandLine = commandLine;
}

std::string GetProcessCommandLine()
{
    std::lock_guard<std::mutex> hold(gCommandLineMutex);
    return gCommandLine;
}

} // namespace Wren
