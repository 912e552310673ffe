#pragma once
// A fresh folder under the system's temp folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
    // Under another folder (a memory file system, for tests that flush to the disc often).
    explicit TempDir(const std::filesystem::path& base)
    {
        std::random_device rd;
        for (;;) {
            path_ = base / ("gloam-test-" + std::to_string(rd()) + std::to_string(rd()));
            std::error_code ec;
            if (std::filesystem::create_directory(path_, ec))
                break;
        }
    }
    ~TempDir()
    {
        if (keep_)
            return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The folder outlives the object (another owner removes it).
    void keep() { keep_ = true; }

    // The memory file system when the system has one, else the temporary folder.
    static std::filesystem::path memory_base()
    {
        std::error_code ec;
        return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
    }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

} // namespace testsupport
