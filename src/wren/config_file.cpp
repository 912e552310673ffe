#include "wren/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>

#include "base/last_good_copy.h"
#include "base/log.h"
#include "base/save_file.h"
#include "base/text_conversion.h"
#include "base/whole_file.h"
#include "framework/text/xml_parser.h"
#include "platform/fs.h"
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

namespace {

// The entities escape_xml_value writes, and numeric ones of one byte; anything else stays as it is.
std::string unescape_xml_value(const std::string& value)
{
    static constexpr std::pair<const char*, char> named[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        bool replaced = false;
        if (value[i] == '&') {
            for (const auto& [entity, c] : named) {
                const std::string_view e(entity);
                if (value.compare(i, e.size(), e) == 0) {
                    out += c;
                    i += e.size();
                    replaced = true;
                    break;
                }
            }
            const std::size_t end = value.find(';', i);
            if (!replaced && value.compare(i, 2, "&#") == 0 && end != std::string::npos && end - i <= 6) {
                const bool hex = i + 2 < end && (value[i + 2] == 'x' || value[i + 2] == 'X');
                const std::string digits = value.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
                char* stop = nullptr;
                const unsigned long code = digits.empty() ? 256 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
                if (code < 256 && stop != nullptr && *stop == '\0') {
                    out += static_cast<char>(code);
                    i = end + 1;
                    replaced = true;
                }
            }
        }
        if (!replaced)
            out += value[i++];
    }
    return out;
}

// What can still be read of a damaged file in the layout text() writes: an element line
// "  <path", attribute lines "    name="value"" (the last one followed by "/>"). Lines that do
// not have that form are passed over, so a damaged byte costs the line it is in, not the rest of
// the file.
ConfigFile::Elements salvage_lines(const std::string& bytes)
{
    ConfigFile::Elements elements;
    std::string element;
    bool in_element = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // The reader drops carriage returns wherever they stand; so does the salvage, or a value
        // holding one would not read back as it was saved.
        std::erase(line, '\r');
        if (line.size() > 3 && line.compare(0, 3, "  <") == 0 && line[3] != '/' && line[3] != ' ' &&
            line.find_first_of(" \"<>=", 3) == std::string::npos) {
            element = line.substr(3);
            in_element = true;
            continue;
        }
        const std::size_t equals = line.find("=\"");
        if (!in_element || line.compare(0, 4, "    ") != 0 || equals == std::string::npos || equals <= 4)
            continue;
        const std::string name = line.substr(4, equals - 4);
        if (name.find_first_of(" \"<>=&") != std::string::npos)
            continue;
        std::string rest = line.substr(equals + 2);
        const bool last = rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "\"/>") == 0;
        if (last)
            rest.resize(rest.size() - 3);
        else if (!rest.empty() && rest.back() == '"')
            rest.pop_back();
        else
            continue;
        if (rest.find('"') != std::string::npos)
            continue;
        std::string value = unescape_xml_value(rest);
        if (last)
            value = unescape_xml_value(value);
        elements[element].emplace_back(name, ConfigAttribute(std::move(value)));
        if (last)
            in_element = false;
    }
    return elements;
}

} // namespace

bool ConfigFile::read_file(const std::string& path)
{
    elements_.clear();
    if (platform::fs::is_folder(path)) {
        // The parser opens a folder as an empty file: nothing that is read.
        log_error.entry() << "The configuration file " << path << " is a folder\n";
        return false;
    }
    const std::vector<platform::fs::FindRecord> found = platform::fs::find(path);
    if (found.size() == 1 && static_cast<std::uint64_t>(found[0].size) > max_file_bytes) {
        // No configuration is this large: the file is not read (a damaged one, set aside like any
        // other so that it is neither read nor written again at every start).
        log_error.entry() << "The configuration file " << path << " is " << found[0].size
                          << " bytes long, far beyond any configuration: it is not read\n";
        return false;
    }
    std::string bytes;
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
    const bool read = read_whole_file(path.c_str(), bytes, max_file_bytes);
    if (!parser.mHasFailed) {
        // The parser takes a file that ends early between two elements for a whole one: every file
        // the program writes or installs ends with the closing tag of its root element.
        const std::size_t last_tag = bytes.rfind('<');
        const std::size_t end = bytes.find_last_not_of(" \t\r\n");
        if (!read || bytes.find('\0') != std::string::npos ||
            (last_tag != std::string::npos && bytes.compare(last_tag, 2, "</") == 0 && bytes[end] == '>'))
            return true;
        log_error.entry() << "The configuration file " << path << " ends early\n";
        return false;
    }
    log_error.entry() << "The configuration file " << path
                      << " stops on an error: " << ravel::narrow(parser.GetErrorText()) << '\n';
    // What the parser read, and every later line that still has the written form.
    if (read)
        for (auto& [element, list] : salvage_lines(bytes)) {
            AttributeList& into = elements_[element];
            for (auto& attribute : list) {
                const bool known =
                    std::any_of(into.begin(), into.end(), [&](const auto& a) { return a.first == attribute.first; });
                if (!known)
                    into.push_back(std::move(attribute));
            }
        }
    return false;
}

bool ConfigFile::load(const std::string& path)
{
    elements_.clear();
    loaded_path_ = path;
    loaded_ = load_keeping_copy(path, [this](const std::string& file) { return read_file(file); });
    on_disc_ = elements_;
    return loaded_.outcome != GuardedLoad::Outcome::missing;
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
    // The partly read store must not replace a damaged file the load could not keep aside.
    if (path == loaded_path_ && !set_aside_before_save(loaded_))
        return false;
    const std::string bytes = text();
    const bool saved = keep_copy_ ? save_file_keeping_copy(path, bytes) : save_file(path, bytes);
    if (saved) {
        on_disc_ = elements_;
        return true;
    }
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

namespace {

// The first attribute of the key's name in its element's list, or null.
const ConfigAttribute* config_attribute_in(const ConfigFile::Elements& elements, const std::string& key)
{
    const auto [element, name] = ConfigFile::split_key(key);
    const auto it = elements.find(element);
    if (it == elements.end())
        return nullptr;
    for (const auto& [attribute, value] : it->second)
        if (attribute == name)
            return &value;
    return nullptr;
}

} // namespace

const ConfigAttribute* ConfigFile::find(const std::string& key) const { return config_attribute_in(elements_, key); }

const ConfigAttribute* ConfigFile::on_disc(const std::string& key) const { return config_attribute_in(on_disc_, key); }

const ConfigAttribute* ConfigFile::installed_default(const std::string& key) const
{
    return config_attribute_in(installed_defaults_, key);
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
