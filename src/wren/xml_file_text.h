// Texts of the XML files the adapter writes and reads back (configuration and property files):
// values written with the characters the reader decodes as entities, and narrow texts taken from
// what the reader gives, so that every value comes back byte for byte.
#pragma once

#include <string>

namespace Wren {
class XMLParser;
}

namespace ravel::wren {

// Opens the file with the parser; false when it cannot be opened (also when opening raises).
bool open_xml_file(Wren::XMLParser& parser, const std::string& path);

// The value with '&', '<', '>', '"' and "'" written as entities; every other byte as it is.
std::string escape_xml_value(const std::string& value);

// The narrow form of a text the parser read. A file without a byte-order mark is read one
// character per byte: those characters are the file's own bytes again, so a UTF-8 value written
// without a mark reads back unchanged. Files with a mark are narrowed from the wide text.
std::string narrow_parsed_text(const Wren::XMLParser& parser, const std::wstring& text);

} // namespace ravel::wren
