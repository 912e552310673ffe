// The core's seams filled by the adapter: the main skin (wren::skin), the user configuration
// (wren::user_config) and the logic's configuration source (wren::app_config).
#pragma once

#include <string>

#include "core/session_env.h"
#include "logic/config.h"

namespace ravel::gloam::core {

// The adapter's current main skin; without one: no values, no pictures, texts are their ids.
class WrenSkinAccess : public SkinAccess {
public:
    bool attribute_exist(const std::string& node, const std::string& attribute) override;
    int int_value(const std::string& node, const std::string& attribute) override;
    ravel::math::Point2i offset(const std::string& node) override;
    std::wstring text(const std::string& id) override;
    ImagePtr image_by_path(const std::string& path, bool not_kept) override;
};

// The adapter's user configuration store.
class WrenUserConfigAccess : public UserConfigAccess {
public:
    std::string get_string(const std::string& key) override;
    void set_string(const std::string& key, const std::string& value) override;
    // As the store last read or wrote its file (wren::ConfigFile::on_disc).
    std::string saved_string(const std::string& key) override;
    // The application's save of the user's settings (wren::save_user_settings).
    bool save() override;
};

// The logic's configuration read from the adapter's application store: the attribute's text, or
// nothing when the key is missing.
logic::config::Source app_config_source();

// Installs all of them (and the level description opener); the application calls it once at
// start-up, after the configuration is loaded. The objects live until the process ends.
void install_adapter_seams();

} // namespace ravel::gloam::core
