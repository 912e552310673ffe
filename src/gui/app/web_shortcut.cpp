/*
 * Reads the address from an internet shortcut file and opens it in the browser when it is a web
 * address.
 */
#include "gui/app/web_shortcut.h"

#include <sstream>

#include "base/log.h"
#include "base/whole_file.h"
#include "platform/url.h"

namespace ravel::gloam {

std::string read_web_shortcut(const std::string& path)
{
    std::string bytes;
    // At most 1 << 16 (65536) bytes are asked for; a read that fails gives an empty address.
    if (!ravel::read_whole_file(path.c_str(), bytes, 1u << 16))
        return std::string();
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind at position 0 tests only the prefix; "URL=abc" yields "abc".
        if (line.rfind("URL=", 0) == 0)
            return line.substr(4);
    }
    return std::string();
}

bool open_web_shortcut(const std::string& path)
{
    const std::string address = read_web_shortcut(path);
    if (!platform::url::is_web_address(address)) {
        ravel::log_info.entry() << "Not opened: " << path << " names no web address\n";
        return false;
    }
    return platform::url::open(address);
}

} // namespace ravel::gloam
