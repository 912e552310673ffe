// The two XML configuration stores of the program: the application configuration beside the
// program and the user configuration in the user's folder. A store maps an element path to the
// attributes of that element; a setting is addressed by a key "element/@attribute" ("app/@dt").
//
// Key syntax: the attribute name is the text after the last "@"; the element path is the text
// before the character that precedes that "@" (the "/" of "/@"; that character is dropped,
// whatever it is).
//
// The file: the line <?xml version="1.0" encoding="windows-1251"?>, the line "<root>", per element
// path (ascending, byte by byte) a line "  <path" and one line per attribute "    name="text"",
// the last one followed by "/>", and the line "</root>"; every line ends in CR LF. Values are
// written with '&', '<', '>' and both quotes as entities (twice in the last attribute of an element,
// whose value the reader decodes twice), so every value reads back the same; a file
// without a byte-order mark is read byte for byte (see wren/xml_file_text.h).
//
// Saving goes through the durable save (base/save_file.h): the old file is replaced only by a
// complete new one, and a failure is reported. A file that stopped parsing part way is set aside as
// "<file>.damaged" before a save can write the partly read store over it; the user's store also
// keeps a last good copy beside its file, read in place of a damaged or missing one.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/last_good_copy.h"
#include "wren/config_attribute.h"

namespace ravel::wren {

class BasicConfigValue;

class ConfigFile {
public:
    using AttributeList = std::vector<std::pair<std::string, ConfigAttribute>>;
    using Elements = std::map<std::string, AttributeList>;

    ConfigFile() = default;
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // No real configuration comes near this size: a larger file is not read.
    static constexpr std::size_t max_file_bytes = 1u << 20;

    // Replaces the elements by the file's content; false (and no elements) when neither the file
    // nor its last good copy is there. A damaged file (a parse error part way, a file beyond
    // max_file_bytes, a folder in its place) still gives true: it is kept aside (see
    // damaged_path()) and its last good copy is read in its place (see restored(),
    // base/last_good_copy.h); without a good copy every line that still has the written form is
    // read, and what cannot be read keeps its default. A missing file whose copy reads whole is
    // put back from the copy.
    bool load(const std::string& path);
    // Replaces the elements by what an installed file gives, touching no file (an installed file
    // is only ever read); false when it did not read whole.
    bool read_installed(const std::string& path) { return read_file(path); }
    // The installed file's values: a user value whose text does not convert takes the installed
    // value before its own default (see wren/config_value.h).
    void set_installed_defaults(Elements elements) { installed_defaults_ = std::move(elements); }
    // The installed value of the key, or null.
    const ConfigAttribute* installed_default(const std::string& key) const;
    // Writes the elements; false when the file could not be written (the old file then stays).
    // With keep_copy set, the same bytes then become the file's last good copy.
    bool save(const std::string& path);
    void set_keep_copy(bool keep) { keep_copy_ = keep; }
    // The key's attribute as the file holds it, as far as the store knows: what the last load read
    // or the last successful save wrote (a change not saved yet, or whose save failed, is not
    // there); null when missing.
    const ConfigAttribute* on_disc(const std::string& key) const;
    // The last load found the file damaged (a parse error part way, or far too large).
    bool damaged() const { return loaded_.found_damage(); }
    // The last load read the file's last good copy in place of a damaged or missing file.
    bool restored() const { return loaded_.restored(); }
    // Where the last load kept a damaged file's bytes; empty when it did not.
    const std::string& damaged_path() const { return loaded_.damaged_path; }
    // How the last load went.
    const GuardedLoad& last_load() const { return loaded_; }

    // Runs changed() of every bound value in binding order; true when one of them reported true.
    bool changed();

    bool exists(const std::string& key) const;
    // The first attribute of the key's name in its element's list, or null.
    const ConfigAttribute* find(const std::string& key) const;
    ConfigAttribute* find(const std::string& key);

    // The attribute converted to T (bool, int, unsigned int, float, std::string), or the default
    // when it is missing. A present text that does not convert raises the conversion's error.
    template <class T>
    T get(const std::string& key, const T& def) const
    {
        return convert_attribute(find(key), def);
    }
    std::string get(const std::string& key, const char* def) const { return get<std::string>(key, def); }

    // An existing attribute takes the value's text (bool as "1" or "0"); a missing one is added
    // with the text ConfigAttribute gives (bool as "true" or "false").
    template <class T>
    void set(const std::string& key, const T& value)
    {
        if (ConfigAttribute* attribute = find(key)) {
            if constexpr (std::is_same_v<T, bool>)
                *attribute = value ? "1" : "0";
            else
                *attribute = value;
            return;
        }
        ConfigAttribute text;
        text = value;
        set_text(key, text.text());
    }
    void set(const std::string& key, const char* value) { set<std::string>(key, value); }

    // Appends the attribute to the element's list (creating the element); never replaces.
    void set_text(const std::string& key, const std::string& text);
    // Binds a configuration value (called by the values' constructors).
    void add_value(BasicConfigValue* value) { values_.push_back(value); }

    const Elements& elements() const { return elements_; }
    // The file's bytes as save() writes them.
    std::string text() const;

    // Splits a key into element path and attribute name.
    static std::pair<std::string, std::string> split_key(const std::string& key);

private:
    // One reading of a file into the elements; true when it read whole.
    bool read_file(const std::string& path);

    std::vector<BasicConfigValue*> values_;
    Elements elements_;
    // The elements as the last load read them or the last successful save wrote them.
    Elements on_disc_;
    Elements installed_defaults_;
    bool keep_copy_ = false;
    // The file the last load read, and how that went: a damaged file it could not keep aside is
    // kept aside before a save of that path.
    std::string loaded_path_;
    GuardedLoad loaded_;
};

// The two process-wide stores, made on first use (also during static initialisation).
ConfigFile& app_config();
ConfigFile& user_config();

} // namespace ravel::wren
