#include "wren/config_startup.h"

#include "base/folders.h"
#include "base/log.h"

namespace ravel::wren {

void start_app_config(ConfigFile& store, const std::string& path)
{
    if (!store.read_installed(path))
        log_info.entry() << "Cannot load application configuration file\n";
    store.changed();
}

bool start_user_config(ConfigFile& store, const std::string& path, const std::string& fallback)
{
    // The player's settings keep a last good copy; the installed fallback is only ever read, and
    // gives the value of a setting the player's file holds in a form that does not read.
    store.set_keep_copy(true);
    {
        ConfigFile installed;
        installed.read_installed(fallback);
        store.set_installed_defaults(installed.elements());
    }
    if (!store.load(path) && !store.read_installed(fallback) && store.elements().empty())
        log_info.entry() << "Cannot load user configuration file\n";
    store.changed();
    create_folders(path.c_str());
    return store.save(path);
}

} // namespace ravel::wren
