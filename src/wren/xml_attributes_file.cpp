/*
 * Flattens an XML file into attribute keys. Each start element that has attributes adds one key
 * per attribute, built from its enclosing section, its name (numbered when it ends in ".") and
 * "/@name". load resets the state, opens the file and runs read. A failed read empties the map
 * again, so a partial result is never kept.
 */
#include "wren/xml_attributes_file.h"

#include <algorithm>

#include "base/log.h"
#include "base/text_conversion.h"
#include "framework/text/xml_parser.h"
#include "wren/xml_file_text.h"

namespace ravel::wren {

bool XmlAttributesFile::load(const std::string& path)
{
    attributes_.clear();
    error_.clear();
    Wren::XMLParser parser;
    if (!open_xml_file(parser, path)) {
        error_ = "Cannot open the XML file " + path;
        return false;
    }
    if (read(parser, path))
        return true;
    attributes_.clear();
    ravel::log_error.entry() << error_ << '\n';
    return false;
}

const ConfigAttribute* XmlAttributesFile::find(const std::string& key) const
{
    const auto it = attributes_.find(key);
    return it == attributes_.end() ? nullptr : &it->second;
}

std::string XmlAttributesFile::text(const std::string& key) const
{
    const ConfigAttribute* attribute = find(key);
    return attribute ? attribute->text() : std::string();
}

std::string XmlAttributesFile::number_path(const std::string& path, std::map<std::string, int>& counters)
{
    if (path.empty() || path.back() != '.')
        return path;
    // Example: "root/item." seen twice gives "root/item.1", then "root/item.2".
    return path + std::to_string(++counters[path]);
}

bool XmlAttributesFile::read(Wren::XMLParser& parser, const std::string& file_path)
{
    std::map<std::string, int> counters;
    Wren::XMLElement item;
    while (parser.NextElement(&item)) {
        if (item.mType == Wren::XMLElement::TYPE_START) {
            // The enclosing elements are joined by "/" in the section.
            const std::size_t depth =
                item.mSection.empty()
                    ? 1
                    : 2 + static_cast<std::size_t>(std::count(item.mSection.begin(), item.mSection.end(), L'/'));
            // Example: section "a/b" gives depth 2 + 1 = 3, and an element with no section is
            // depth 1.
            if (depth > static_cast<std::size_t>(max_depth)) {
                error_ = "The XML file " + file_path + " nests elements deeper than " + std::to_string(max_depth) +
                         " levels";
                return false;
            }
        }
        if (item.mType == Wren::XMLElement::TYPE_START && !item.mAttributes.empty()) {
            std::string path = ravel::narrow(item.mSection + L"/" + item.mValue);
            path = number_path(path, counters) + "/@";
            for (const auto& [name, value] : item.mAttributes) {
                std::string key = path + ravel::narrow(name);
                // Drops everything up to and including the first "/". Section "root", element
                // "item" and attribute "w" give "root/item/@w", which is stored as "item/@w".
                key.erase(0, key.find('/') + 1);
                // A repeated key keeps the last value read.
                attributes_[key] = ConfigAttribute(ravel::narrow(value));
            }
        }
        // Cleared so that the next element is read into a fresh item.
        item = Wren::XMLElement();
    }
    return true;
}

} // namespace ravel::wren
