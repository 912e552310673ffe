#pragma once
// Read-only memory mapping of a whole file. The view stays valid for the object's lifetime, even
// when the file is removed or renamed meanwhile.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class MappedFile {
public:
    // Maps the file at a native path (no translation). Returns null when it cannot be opened or mapped.
    static std::unique_ptr<MappedFile> Open(const std::string& nativePath);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const { return data_; }
    std::uint64_t size() const { return size_; }

private:
    MappedFile() = default;
    const std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
    void* mapping_ = nullptr; // null for an empty file
};

} // namespace platform
