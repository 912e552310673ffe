/*
 * Holds the installed skin, user configuration and cursor as plain pointers, with static default
 * objects in functions, so user_config and framework_cursor always return an object while skin can
 * return null. The application-data folder comes from the override, then the adapter's product
 * path, then Wren::GetAppDataPath.
 */
#include "core/session_env.h"

#include "framework/app/app_data.h"
#include "wren/path_manager.h"

namespace ravel::gloam::core {

namespace {

SkinAccess* installed_skin = nullptr;
UserConfigAccess* installed_config = nullptr;
FrameworkCursor* installed_cursor = nullptr;
std::string app_data_override;

MemoryUserConfig& memory_config()
{
    // Built on first use and kept for the program's run; values set while no configuration is
    // installed stay here and are not passed to one installed later.
    static MemoryUserConfig config;
    return config;
}

StoredFrameworkCursor& stored_cursor()
{
    static StoredFrameworkCursor cursor;
    return cursor;
}

} // namespace

std::string MemoryUserConfig::get_string(const std::string& key)
{
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

SkinAccess* skin() { return installed_skin; }

void set_skin(SkinAccess* s) { installed_skin = s; }

UserConfigAccess& user_config() { return installed_config ? *installed_config : memory_config(); }

void set_user_config(UserConfigAccess* config) { installed_config = config; }

FrameworkCursor& framework_cursor() { return installed_cursor ? *installed_cursor : stored_cursor(); }

void set_framework_cursor(FrameworkCursor* cursor) { installed_cursor = cursor; }

std::string app_data_path()
{
    // An empty override means none is set, so set_app_data_path("") falls back to the adapter's
    // folders.
    if (!app_data_override.empty())
        return app_data_override;
    // The adapter's product folder, once the application has named it, is the one user folder.
    const std::string product = wren::PathManager::product_path();
    return product.empty() ? Wren::GetAppDataPath() : product;
}

void set_app_data_path(const std::string& folder) { app_data_override = folder; }

} // namespace ravel::gloam::core
