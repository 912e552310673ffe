#include "base/settings_file.h"

#include <string>

#include "base/whole_file.h"
#include "platform/fs.h"

namespace ravel {

GuardedLoad load_settings_store(platform::settings::Store& store)
{
    store.from_text(std::string_view());
    return load_keeping_copy(store.path(), [&store](const std::string& file) {
        std::string text;
        // Lines that do not parse are skipped: only a file that cannot be read at all, or that is
        // far beyond any settings file, does not read.
        const bool read = !platform::fs::is_folder(file) &&
                          read_whole_file(file.c_str(), text, platform::settings::Store::max_file_bytes);
        store.from_text(read ? std::string_view(text) : std::string_view());
        return read;
    });
}

bool save_settings_store(const platform::settings::Store& store, GuardedLoad& loaded)
{
    return !store.path().empty() && set_aside_before_save(loaded) &&
           save_file_keeping_copy(store.path(), store.to_text());
}

} // namespace ravel
