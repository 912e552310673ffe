#pragma once
// The scratch file through which a fuzz target hands its input to a reader that takes a path:
// one per process and extension, in a memory-backed folder when the system has one, removed
// when the process ends. A process stopped without its exit handlers (the fuzzer's timeout)
// leaves its files behind: the next target to start removes those of processes that are gone.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

inline const std::filesystem::path& FuzzScratchFolder()
{
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path d = std::filesystem::is_directory("/dev/shm", ec)
                                      ? std::filesystem::path("/dev/shm")
                                      : std::filesystem::temp_directory_path();
        // Names are "gloam-fuzz-<process id>-...": sweep those whose process no longer runs.
        for (const auto& entry : std::filesystem::directory_iterator(d, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("gloam-fuzz-", 0) != 0)
                continue;
            const std::string pid = name.substr(11, name.find('-', 11) - 11);
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            if (!std::filesystem::exists("/proc/" + pid, ec))
                std::filesystem::remove_all(entry.path(), ec);
        }
        return d;
    }();
    return dir;
}

inline std::string FuzzProcessId()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self", ec).string();
}

inline std::map<std::string, std::string>& FuzzInputPaths()
{
    static std::map<std::string, std::string> paths;
    return paths;
}

// The scratch path for files of this extension.
inline const std::string& FuzzInputPath(const std::string& extension)
{
    std::string& path = FuzzInputPaths()[extension];
    if (path.empty()) {
        static const bool removedAtExit = (std::atexit([] {
                                               for (const auto& [ext, p] : FuzzInputPaths()) {
                                                   std::error_code ec;
                                                   std::filesystem::remove_all(p, ec);
                                               }
                                           }),
                                           true);
        (void)removedAtExit;
        path = (FuzzScratchFolder() /
                ("gloam-fuzz-" + FuzzProcessId() + "-" + std::to_string(std::random_device{}()) + extension))
                   .string();
    }
    return path;
}

// Replaces the scratch file of this extension with the bytes and returns its path.
inline const std::string& WriteFuzzInput(const void* data, std::size_t size, const std::string& extension)
{
    const std::string& path = FuzzInputPath(extension);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// A scratch folder of its own (for readers that look for fixed file names in a folder), made
// when missing; removed with its content when the process ends.
inline const std::string& FuzzInputFolder(const std::string& name)
{
    const std::string& path = FuzzInputPath("." + name);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

// Replaces the file `name` of the folder with the bytes and returns its path.
inline std::string WriteFuzzInputIn(const std::string& folder, const std::string& name, const void* data,
                                    std::size_t size)
{
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
