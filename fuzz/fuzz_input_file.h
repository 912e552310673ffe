#pragma once
// The scratch file through which a fuzz target hands its input to a reader that takes a path:
// one per process and extension, in a memory-backed folder when the system has one, removed
// when the process ends.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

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
                std::filesystem::remove(p, ec);
            }
        }), true);
        (void)removedAtExit;
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
        path = (dir / ("gloam-fuzz-" + std::to_string(std::random_device{}()) + extension)).string();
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
