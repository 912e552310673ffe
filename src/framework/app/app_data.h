// The framework's folder settings and the system-version answers.
//
// Process-wide state: the data folder, the application-data sub-folder and the
// application-data path computed from them. Every access holds one lock, so
// the functions may be called from any thread.
#pragma once

#include <string>

namespace Wren {

// Answers of the system-version tests on this platform: never Windows 9x,
// always "Vista or later" (the modern behaviour).
bool IsWindows9x();
bool IsWindowsVistaOrLater();

// The framework's data folder: stored with a final "\" appended when it is
// non-empty and does not end in a separator. Empty until set.
void SetAppDataFolder(const std::string& path);
std::string GetAppDataFolder();

// The sub-folder that GetAppDataPath appends (for example "\Maker\Product\").
void SetAppDataSubFolder(const std::string& subFolder);

// The user's application-data folder (the platform's user data folder) followed
// directly by the sub-folder. Empty until the application object exists and a
// sub-folder is set; once computed it is cached and no longer changes.
std::string GetAppDataPath();

// Drops the cached application-data path, so that the next GetAppDataPath computes it again from
// the user's data folder of that moment. For tests that run several applications in one process,
// each with its own private user folder.
void ForgetAppDataPath();

} // namespace Wren
