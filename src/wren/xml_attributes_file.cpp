#include "wren/xml_attributes_file.h"

#include <exception>

#include "base/text_conversion.h"
#include "framework/text/xml_parser.h"

namespace ravel::wren {

bool XmlAttributesFile::load(const std::string& path) {
    attributes_.clear();
    Wren::XMLParser parser;
    try {
        if (!parser.OpenFile(path)) return false;
    } catch (const std::exception&) {
        return false;
    }
    read(parser);
    return true;
}

const ConfigAttribute* XmlAttributesFile::find(const std::string& key) const {
    const auto it = attributes_.find(key);
    return it == attributes_.end() ? nullptr : &it->second;
}

std::string XmlAttributesFile::text(const std::string& key) const {
    const ConfigAttribute* attribute = find(key);
    return attribute ? attribute->text() : std::string();
}

std::string XmlAttributesFile::number_path(const std::string& path, std::map<std::string, int>& counters) {
    if (path.empty() || path.back() != '.') return path;
    return path + std::to_string(++counters[path]);
}

void XmlAttributesFile::read(Wren::XMLParser& parser) {
    std::map<std::string, int> counters;
    Wren::XMLElement item;
    while (parser.NextElement(&item)) {
        if (item.mType == Wren::XMLElement::TYPE_START && !item.mAttributes.empty()) {
            std::string path = ravel::narrow(item.mSection + L"/" + item.mValue);
            path = number_path(path, counters) + "/@";
            for (const auto& [name, value] : item.mAttributes) {
                std::string key = path + ravel::narrow(name);
                key.erase(0, key.find('/') + 1);
                attributes_[key] = ConfigAttribute(ravel::narrow(value));
            }
        }
        item = Wren::XMLElement();
    }
}

}  // namespace ravel::wren
