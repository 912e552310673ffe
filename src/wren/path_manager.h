// Where the program's files come from: the program's own folder, the user's application-data
// folder and the product folder inside it (user configuration, saves), and the mapping of data
// paths into the language folder ("data/<language>/...") through which a language replaces single
// resources and pictures.
//
// The folders are computed once, at the first use; set_postfix must come before any other use.
// The core's application-data folder (core::app_data_path) is the product folder once the postfix
// is set.
#pragma once

#include <string>

namespace ravel::wren {

class PathManager {
public:
    // Stores the postfix (the product's folder name in the user folder) and computes the folders.
    static void set_postfix(const std::string& postfix);
    // Computes the folders when not done yet; the product folder's missing folders are made.
    static void init();

    // The program's folder with its final separator.
    static std::string process_path();
    // The user's application-data folder followed by "/".
    static std::string user_folder();
    // The user folder, the postfix and "/"; empty while the postfix is empty or not yet set (this
    // query alone does not compute the folders, so it may come before set_postfix).
    static std::string product_path();

    // The product folder (the program's folder when there is none) followed by the relative path.
    static std::string user_path(const std::string& relative);

    // The path inside the current language's folder: the text from the first "data" (compared
    // without case; a "data" inside the program folder's own name is skipped) becomes "data/", the
    // language id and the rest of the path in lower case. A path without "data" stays as it is.
    static std::string resource_path(const std::string& path);

    // Forgets the folders and the postfix (tests only).
    static void reset_for_tests();
};

// Whether a file exists for the path: the path itself when its file name has an extension, else
// any file of that name with some extension.
bool resource_file_exists(const std::string& path);

} // namespace ravel::wren
