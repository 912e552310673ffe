// Read-only XML data files as a flat map from key (element path, "/@", attribute name) to
// the attribute's text, with typed lookups and defaults. Repeated elements whose name ends
// in "." are numbered 1, 2, 3, ... per path.
#pragma once

#include <map>
#include <string>

#include "wren/config_attribute.h"

namespace Wren {
class XMLParser;
}

namespace ravel::wren {

class XmlAttributesFile {
public:
    using Map = std::map<std::string, ConfigAttribute>;

    XmlAttributesFile() = default;

    // Elements may nest this deep. Every key holds its element's full path, so memory and time
    // grow with the square of the depth; the game's files nest a few levels.
    static constexpr int max_depth = 256;

    // Empties the map and reads the file; false (and an empty map) when it cannot be opened or
    // nests elements deeper than max_depth (error() then says so, naming the file, and the error
    // log has it too); true also when the parser stopped on an error part way.
    bool load(const std::string& path);
    // Why the last load failed; empty after a successful one.
    const std::string& error() const { return error_; }

    bool has(const std::string& key) const { return attributes_.count(key) != 0; }
    bool has(const char* key) const { return attributes_.count(key) != 0; }
    // The attribute of the key, or null.
    const ConfigAttribute* find(const std::string& key) const;
    // The text of the key, or the empty string.
    std::string text(const std::string& key) const;

    const Map& attributes() const { return attributes_; }

    // The path with the next number of its own counter appended when it ends in ".".
    static std::string number_path(const std::string& path, std::map<std::string, int>& counters);

private:
    bool read(Wren::XMLParser& parser, const std::string& path);

    Map attributes_;
    std::string error_;
};

// The attribute converted to T (bool, int, unsigned int, float or std::string), or the default
// when the key is missing. A present text that does not convert raises the conversion's error.
template <class T>
T get_attribute(const XmlAttributesFile& file, const std::string& key, const T& def)
{
    return convert_attribute(file.find(key), def);
}

inline std::string get_attribute(const XmlAttributesFile& file, const std::string& key, const char* def)
{
    return get_attribute<std::string>(file, key, std::string(def));
}

} // namespace ravel::wren
