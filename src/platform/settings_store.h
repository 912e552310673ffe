// Settings of the current user kept as typed values in a file (what the
// system registry is elsewhere).
//
// A store is the content of one file under the user's configuration folder; a
// key path such as "Vantorisk\Gloam" names the folder, sub-keys are sections of
// that file.
// Values keep their type number and their bytes, so that 4-byte numbers,
// texts and raw data all come back as they were written.
//
// File form (UTF-8 text, one entry per line, '#' starts a comment line):
//     [Test3D]                    section (sub-key); "[]" is the key itself
//     MusicVolume=dword:85        type 4 with 4 bytes, as an unsigned number
//     Name=sz:text                type 1, the bytes as text
//     Blob=hex:3:00ff10           any type number, the bytes in hexadecimal
//     =sz:x                       an empty name
// Names and texts escape '%', '=', '[', ']', control characters, a blank at
// either end and a '#' at the start as %XX, so every name and value comes back
// byte for byte. Lines that do not parse are skipped; after a section header
// that does not parse, the lines up to the next header are skipped too.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::settings {

inline constexpr std::uint32_t type_sz = 1;
inline constexpr std::uint32_t type_binary = 3;
inline constexpr std::uint32_t type_dword = 4;

struct Value {
    std::uint32_t type = 0;
    std::string data; // the value's bytes
    bool operator==(const Value&) const = default;
};

// The folder under which stores are kept: the user's configuration folder
// unless replaced (tests); set_root_folder("") restores the default.
void set_root_folder(std::string_view folder);
std::string root_folder();

// The file of a key path: root folder + the key's components + "/settings.txt".
// Components are the parts between "\" or "/"; empty ones are skipped, and
// components "." and ".." become "_" so the file stays under the root. Empty
// when the key has no component.
std::string file_for_key(std::string_view key);

class Store {
public:
    explicit Store(std::string path) : mPath(std::move(path)) {}

    // No real settings file comes near this size: a larger one is not read (base/settings_file.h
    // reads and saves the store's file as every saved file of the program).
    static constexpr std::uint64_t max_file_bytes = 1u << 20;

    std::optional<Value> get(std::string_view section, std::string_view name) const;
    void set(std::string_view section, std::string_view name, Value value);
    // True when the value existed.
    bool erase(std::string_view section, std::string_view name);

    const std::string& path() const { return mPath; }
    // Sections and their values, for inspection.
    const std::map<std::string, std::map<std::string, Value>>& sections() const { return mSections; }

    // The text form of the store (the file's content) and its reverse.
    std::string to_text() const;
    void from_text(std::string_view text);

private:
    std::string mPath;
    std::map<std::string, std::map<std::string, Value>> mSections;
};

} // namespace platform::settings
