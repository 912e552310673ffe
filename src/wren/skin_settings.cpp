/*
 * Keeps every skin setting in one function-local static struct, so each setter and getter reads
 * and writes the same process-wide values. The struct is built on the first call. The getters
 * return references into it, and a later setter changes the referenced text in place.
 */
#include "wren/skin_settings.h"

namespace ravel::wren {

namespace {

struct Settings {
    std::string skin_file;
    std::string common_skin_file;
    std::string language;
    std::string language_file;
    // These defaults hold until a setter replaces them. The other texts start empty and the screen
    // size starts at 0 by 0.
    std::string resources_file = "properties/resources.xml";
    std::string skin_data_folder = "data/";
    ScreenSize screen;
};

Settings& settings()
{
    static Settings s;
    return s;
}

} // namespace

void set_skin_file(const std::string& path) { settings().skin_file = path; }
const std::string& skin_file() { return settings().skin_file; }
void set_common_skin_file(const std::string& path) { settings().common_skin_file = path; }
const std::string& common_skin_file() { return settings().common_skin_file; }
void set_language(const std::string& id) { settings().language = id; }
const std::string& language() { return settings().language; }
void set_language_file(const std::string& path) { settings().language_file = path; }
const std::string& language_file() { return settings().language_file; }
void set_resources_file(const std::string& path) { settings().resources_file = path; }
const std::string& resources_file() { return settings().resources_file; }
void set_skin_data_folder(const std::string& folder) { settings().skin_data_folder = folder; }
const std::string& skin_data_folder() { return settings().skin_data_folder; }
// Both fields are replaced together and stored as given, with no range check on either.
void set_screen_size(int width, int height) { settings().screen = ScreenSize{width, height}; }
ScreenSize screen_size() { return settings().screen; }

} // namespace ravel::wren
