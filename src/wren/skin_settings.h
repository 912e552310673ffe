// The settings the application gives the skins before it creates them: file names, the language,
// the data folder of skin paths and the screen size. Each is process-wide.
#pragma once

#include <string>

namespace ravel::wren {

void set_skin_file(const std::string& path);
const std::string& skin_file();
void set_common_skin_file(const std::string& path);
const std::string& common_skin_file();
void set_language(const std::string& id);
const std::string& language();
void set_language_file(const std::string& path);
const std::string& language_file();
// The resource manifest; default "properties/resources.xml".
void set_resources_file(const std::string& path);
const std::string& resources_file();
// The folder before a node's "path"; default "data/".
void set_skin_data_folder(const std::string& folder);
const std::string& skin_data_folder();

struct ScreenSize {
    int width = 0;
    int height = 0;
};
void set_screen_size(int width, int height);
ScreenSize screen_size();

} // namespace ravel::wren
