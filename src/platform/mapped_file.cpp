/*
 * Maps a regular file read-only into memory for its whole size, and unmaps it when the MappedFile
 * is destroyed.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<MappedFile> MappedFile::Open(const std::string& nativePath)
{
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<MappedFile> file(new MappedFile());
    file->size_ = static_cast<std::uint64_t>(st.st_size);
    // An empty file gets no mapping, since mmap refuses a zero length.
    if (file->size_ > 0) {
        void* view = ::mmap(nullptr, static_cast<std::size_t>(file->size_), PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        file->mapping_ = view;
        file->data_ = static_cast<const std::uint8_t*>(view);
    }
    ::close(fd);
    return file;
}

MappedFile::~MappedFile()
{
    if (mapping_)
        ::munmap(mapping_, static_cast<std::size_t>(size_));
}

} // namespace platform
