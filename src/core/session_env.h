// What the core data asks of the application's surroundings: the main skin's
// values and pictures, the user configuration, the framework's cursor kind and
// the application-data folder. The application installs its own objects; until
// it does (and in tests) small default objects answer: no skin, a user configuration
// held in memory, a remembered cursor kind, and Wren::GetAppDataPath.
#pragma once

#include "base/math.h"
#include "core/picture_source.h"

#include <map>
#include <string>

namespace ravel::gloam::core {

// The main skin as the core data uses it.
class SkinAccess : public PictureSource {
public:
    // The skin has a value at node + "/@" + attribute.
    virtual bool attribute_exist(const std::string& node, const std::string& attribute) = 0;
    // The attribute's number truncated to an integer.
    virtual int int_value(const std::string& node, const std::string& attribute) = 0;
    // The node's "offset": two numbers separated by ";".
    virtual ravel::math::Point2i offset(const std::string& node) = 0;
    // The text of the id in the string table, or the id itself widened.
    virtual std::wstring text(const std::string& id) = 0;
};

// The user configuration file.
class UserConfigAccess {
public:
    virtual ~UserConfigAccess() = default;
    // The attribute's text, or "" when it is missing.
    virtual std::string get_string(const std::string& key) = 0;
    virtual void set_string(const std::string& key, const std::string& value) = 0;
    // The attribute's text as the file on the disc holds it (what was last read from it or written
    // to it: a change not saved yet, or whose save failed, is not there), or "" when it is missing.
    virtual std::string saved_string(const std::string& key) = 0;
    // Writes the configuration to its file now (through the saves' durable write); false when it
    // could not be saved.
    virtual bool save() = 0;
};

// The framework's cursor kind of the application (0 arrow, 1 hand, 2 dragging, 11 none).
class FrameworkCursor {
public:
    virtual ~FrameworkCursor() = default;
    virtual int cursor_kind() = 0;
    virtual void set_cursor_kind(int kind) = 0;
};

// A user configuration held in memory: the default until the application installs its own.
class MemoryUserConfig : public UserConfigAccess {
public:
    std::string get_string(const std::string& key) override;
    void set_string(const std::string& key, const std::string& value) override { values[key] = value; }
    // Held in memory only: what it holds is all there is, and there is nothing to write.
    std::string saved_string(const std::string& key) override { return get_string(key); }
    bool save() override { return true; }
    std::map<std::string, std::string> values;
};

// A remembered cursor kind: the default until the application installs its own.
class StoredFrameworkCursor : public FrameworkCursor {
public:
    int cursor_kind() override { return kind; }
    void set_cursor_kind(int k) override { kind = k; }
    int kind = 0;
};

// The installed objects (not owned); installing null restores the default.
// skin() is null while no skin is installed.
SkinAccess* skin();
void set_skin(SkinAccess* skin);
UserConfigAccess& user_config();
void set_user_config(UserConfigAccess* config);
FrameworkCursor& framework_cursor();
void set_framework_cursor(FrameworkCursor* cursor);

// The application-data folder, ending in a separator: the folder set by set_app_data_path when
// one is set (an empty text clears it), else the adapter's product folder
// (wren::PathManager::product_path) once the application has set it, else Wren::GetAppDataPath.
std::string app_data_path();
void set_app_data_path(const std::string& folder);

} // namespace ravel::gloam::core
