#include "framework/debug/crash_state.h"

#include <exception>
#include <utility>

namespace Wren {

namespace {

// The application names its fields as it likes: a name keeps its line ends and back slashes as
// "\\n" and "\\\\", so that it stays on its entry's first line.
std::string CrashStateEscapedName(const std::string& name)
{
    std::string out;
    for (const char c : name)
        out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

std::string CrashStateUnescapedName(const std::string& escaped)
{
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 1 < escaped.size() && (escaped[i + 1] == 'n' || escaped[i + 1] == '\\')) {
            out += escaped[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

} // namespace

std::string CrashIdentity(long processId, std::uint64_t serial)
{
    return std::to_string(processId) + " " + std::to_string(serial);
}

std::string EncodeCrashState(const CrashState& state)
{
    std::string out;
    const auto put = [&out](const std::string& name, const std::string& value) {
        out += CrashStateEscapedName(name) + " " + std::to_string(value.size()) + "\n" + value + "\n";
    };
    for (const auto& [name, value] : state.values)
        put(name, value);
    for (const auto& [name, value] : state.fields)
        put("field:" + name, value);
    return out;
}

// The copy stopped while writing cannot leave a state that is not whole (it is written aside),
// but a foreign or damaged file may lie there.
bool DecodeCrashState(const std::string& bytes, CrashState& state)
{
    CrashState decoded;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t lineEnd = bytes.find('\n', at);
        if (lineEnd == std::string::npos)
            return false;
        // The length is the line's last word: a name may hold spaces.
        const std::size_t space = bytes.rfind(' ', lineEnd);
        if (space == std::string::npos || space < at)
            return false;
        const std::string name = CrashStateUnescapedName(bytes.substr(at, space - at));
        std::size_t length = 0;
        try {
            length = static_cast<std::size_t>(std::stoull(bytes.substr(space + 1, lineEnd - space - 1)));
        } catch (const std::exception&) {
            return false;
        }
        if (length > bytes.size() - lineEnd - 1 || lineEnd + 1 + length >= bytes.size() ||
            bytes[lineEnd + 1 + length] != '\n')
            return false;
        const std::string value = bytes.substr(lineEnd + 1, length);
        if (name.rfind("field:", 0) == 0)
            decoded.fields[name.substr(6)] = value;
        else
            decoded.values[name] = value;
        at = lineEnd + 1 + length + 1;
    }
    state = std::move(decoded);
    return true;
}

} // namespace Wren
