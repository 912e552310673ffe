/*
 * Logs a user setting whose text would not convert and overwrites its attribute with the given
 * replacement text.
 */
#include "wren/config_value.h"

#include "base/log.h"

namespace ravel::wren::detail {

void report_bad_user_value(ConfigFile& store, const std::string& key, const std::string& default_text)
{
    ConfigAttribute* attribute = store.find(key);
    log_error.entry() << "The user configuration's value of " << key << " (\""
                      << (attribute ? attribute->text() : std::string()) << "\") is not valid; its default \""
                      << default_text << "\" replaces it\n";
    // A missing attribute is only logged, never added.
    if (attribute)
        *attribute = default_text;
}

} // namespace ravel::wren::detail
