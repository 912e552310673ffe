#include "wren/config_file.h"

#include <set>

#include "base/log.h"
#include "base/save_file.h"
#include "base/text_conversion.h"
#include "framework/text/xml_parser.h"
#include "wren/config_value.h"
#include "wren/xml_file_text.h"

namespace ravel::wren {

std::pair<std::string, std::string> ConfigFile::split_key(const std::string& key)
{
    const std::size_t at = key.rfind('@');
    if (at == std::string::npos)
        return {key, std::string()};
    return {key.substr(0, at == 0 ? 0 : at - 1), key.substr(at + 1)};
}

bool ConfigFile::load(const std::string& path)
{
    elements_.clear();
    damaged_ = false;
    damaged_path_.clear();
    Wren::XMLParser parser;
    if (!open_xml_file(parser, path))
        return false;
    Wren::XMLElement item;
    while (parser.NextElement(&item)) {
        if (item.mType == Wren::XMLElement::TYPE_START && !item.mAttributes.empty()) {
            // The wrapping element ("root") is dropped: everything up to the first "/".
            std::string element = narrow_parsed_text(parser, item.mSection + L"/" + item.mValue);
            element.erase(0, element.find('/') + 1);
            AttributeList& list = elements_[element];
            for (const auto& [name, value] : item.mAttributes)
                list.emplace_back(narrow_parsed_text(parser, name), ConfigAttribute(narrow_parsed_text(parser, value)));
        }
        item = Wren::XMLElement();
    }
    if (parser.mHasFailed) {
        damaged_ = true;
        damaged_path_ = path;
        log_error.entry() << "The configuration file " << path
                          << " stops on an error: " << ravel::narrow(parser.GetErrorText()) << '\n';
    }
    return true;
}

std::string ConfigFile::text() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n";
    for (const auto& [element, list] : elements_) {
        // Lookups take the first attribute of a name: a later one of the same name is not written,
        // since the reader would let it replace the first.
        std::vector<std::size_t> written;
        std::set<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (names.insert(list[i].first).second)
                written.push_back(i);
        out += "  <" + element + "\r\n";
        for (std::size_t k = 0; k < written.size(); ++k) {
            const std::size_t i = written[k];
            const bool last = k + 1 == written.size();
            // The reader decodes the entities of the value that "/>" follows twice: it gets them twice.
            std::string value = escape_xml_value(list[i].second.text());
            if (last)
                value = escape_xml_value(value);
            out += "    " + list[i].first + "=\"" + value + "\"";
            out += last ? "/>\r\n" : "\r\n";
        }
    }
    out += "</root>\r\n";
    return out;
}

bool ConfigFile::save(const std::string& path)
{
    if (damaged_ && path == damaged_path_) {
        // The partly read store must not replace the user's file: keep that file aside first.
        if (set_aside_damaged_file(path).empty())
            return false;
        damaged_ = false;
    }
    if (save_file(path, text()))
        return true;
    log_error.entry() << "Could not save the configuration file " << path << '\n';
    return false;
}

bool ConfigFile::changed()
{
    bool any = false;
    for (BasicConfigValue* value : values_)
        any = value->changed() || any;
    return any;
}

const ConfigAttribute* ConfigFile::find(const std::string& key) const
{
    const auto [element, name] = split_key(key);
    const auto it = elements_.find(element);
    if (it == elements_.end())
        return nullptr;
    for (const auto& [attribute, value] : it->second)
        if (attribute == name)
            return &value;
    return nullptr;
}

ConfigAttribute* ConfigFile::find(const std::string& key)
{
    return const_cast<ConfigAttribute*>(static_cast<const ConfigFile&>(*this).find(key));
}

bool ConfigFile::exists(const std::string& key) const { return find(key) != nullptr; }

void ConfigFile::set_text(const std::string& key, const std::string& text)
{
    auto [element, name] = split_key(key);
    elements_[element].emplace_back(std::move(name), ConfigAttribute(text));
}

ConfigFile& app_config()
{
    static ConfigFile store;
    return store;
}

ConfigFile& user_config()
{
    static ConfigFile store;
    return store;
}

} // namespace ravel::wren
