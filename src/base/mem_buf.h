// A growable memory stream buffer: holds one undo snapshot.
#pragma once

#include <cstddef>
#include <streambuf>

namespace ravel::io {

// One block from the C runtime's allocator; the readable data always ends at
// the write position. The block grows to twice the put area measured from its
// start, at least 4096 bytes.
class MemBuf : public std::basic_streambuf<char> {
public:
    MemBuf() = default;
    MemBuf(const MemBuf&) = delete;
    MemBuf& operator=(const MemBuf&) = delete;
    ~MemBuf() override;

    // The size of the block (0 before the first write).
    std::size_t capacity() const { return capacity_; }
    // Bytes up to the write position.
    std::size_t size() const { return block_ ? static_cast<std::size_t>(pptr() - block_) : 0; }
    const char* data() const { return block_; }
    // Moves the read position back to the start.
    void rewind();

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;

private:
    std::size_t write_offset() const { return block_ ? static_cast<std::size_t>(pptr() - block_) : 0; }
    std::size_t read_offset() const { return block_ && gptr() ? static_cast<std::size_t>(gptr() - block_) : 0; }

    char* block_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t high_water_ = 0; // the furthest write position reached
};

} // namespace ravel::io
