#include "wren/config_startup.h"

#include "base/folders.h"
#include "base/log.h"

namespace ravel::wren {

bool start_app_config(ConfigFile& store, const std::string& path)
{
    if (!store.load(path))
        log_info.entry() << "Cannot load application configuration file\n";
    if (!store.changed())
        return true;
    create_folders(path.c_str());
    return store.save(path);
}

bool start_user_config(ConfigFile& store, const std::string& path, const std::string& fallback)
{
    // The player's settings keep a last good copy; the installed fallback is only ever read.
    store.set_keep_copy(true);
    if (!store.load(path) && !store.load(fallback))
        log_info.entry() << "Cannot load user configuration file\n";
    store.changed();
    create_folders(path.c_str());
    return store.save(path);
}

} // namespace ravel::wren
