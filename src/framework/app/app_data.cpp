/*
 * Holds the process-wide data folder, sub-folder and application-data path behind one mutex.
 * SetAppDataFolder stores the folder with a separator at its end and points crash reports at it.
 * GetAppDataPath builds the path on first need from the user's data folder plus the sub-folder and
 * caches it until ForgetAppDataPath clears it.
 */
#include "framework/app/app_data.h"

#include <mutex>

#include "framework/app/app_base.h"
#include "framework/app/paths.h"
#include "platform/crash_handler.h"
#include "platform/fs.h"

namespace Wren {

namespace {

// Process-wide folder settings.
std::mutex gFolderMutex;
std::string gDataFolder;
std::string gAppDataSubFolder;
std::string gAppDataPath;

} // namespace

bool IsWindows9x() { return false; }

bool IsWindowsVistaOrLater() { return true; }

void SetAppDataFolder(const std::string& path)
{
    if (!IsWindowsVistaOrLater())
        return;
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gDataFolder = path;
    // For example "C:\Data" becomes "C:\Data\", while an empty path stays empty.
    if (!gDataFolder.empty() && !platform::fs::is_separator(gDataFolder.back()))
        gDataFolder.push_back('\\');
    // A crash writes its report there from now on (before, in the user's data folder).
    platform::debug::set_report_folder(gDataFolder);
}

std::string GetAppDataFolder()
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    return gDataFolder;
}

void SetAppDataSubFolder(const std::string& subFolder)
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gAppDataSubFolder = subFolder;
}

std::string GetAppDataPath()
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    // Nothing is cached while any input is missing, so a later call tries again; an empty user
    // folder also leaves the path empty.
    if (gAppDataPath.empty() && gAppBase != nullptr && !gAppDataSubFolder.empty()) {
        const std::string folder = platform::fs::user_data_folder();
        if (!folder.empty()) {
            CreateFolderPath(folder); // the user's folder is created when missing
            gAppDataPath = folder + gAppDataSubFolder;
        }
    }
    return gAppDataPath;
}

void ForgetAppDataPath()
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gAppDataPath.clear();
}

} // namespace Wren
