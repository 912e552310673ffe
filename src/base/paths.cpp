/*
 * Implements the path text helpers; split_path returns views into the caller's text, while
 * join_path and the lower-casing functions fill a new buffer or string.
 */
#include "base/paths.h"

#include "platform/fs.h"

namespace ravel {

namespace fs = platform::fs;

SplitPath split_path(const char* begin, const char* end)
{
    return split_path(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

SplitPath split_path(std::string_view path)
{
    SplitPath r;
    const auto sep = path.find_last_of("\\/");
    std::string_view name = path;
    if (sep != std::string_view::npos) {
        r.folder = path.substr(0, sep);
        name = path.substr(sep + 1);
    } else {
        // An empty view at the start still points into the text, so all three parts stay ranges of
        // it.
        r.folder = path.substr(0, 0);
    }
    // name holds no separator at this point, so this finds its last dot: ".profile" gives an empty
    // name and the extension ".profile".
    const auto dot = name.find_last_of(".\\/");
    if (dot != std::string_view::npos && name[dot] == '.') {
        r.name = name.substr(0, dot);
        r.extension = name.substr(dot);
    } else {
        r.name = name;
        r.extension = name.substr(name.size());
    }
    return r;
}

PathBuf join_path(std::string_view folder, std::string_view name, std::string_view extension)
{
    PathBuf r;
    // append changes nothing when a part does not fit, so an overlong part is left out while later
    // parts still go in.
    r.append(folder);
    if (!folder.empty() && !fs::is_separator(folder.back()))
        r.append("/");
    r.append(name);
    r.append(extension);
    return r;
}

void to_lower(std::string& s, const std::locale& loc)
{
    const auto& ct = std::use_facet<std::ctype<char>>(loc);
    ct.tolower(s.data(), s.data() + s.size());
}

std::string to_lower_copy(std::string_view s, const std::locale& loc)
{
    std::string r(s);
    to_lower(r, loc);
    return r;
}

void to_lower_range(const char* begin, const char* end, std::string& out, const std::locale& loc)
{
    out.assign(begin, end);
    to_lower(out, loc);
}

} // namespace ravel
