/*
 * Implements MemBuf's stream-buffer hooks over one block from the C allocator. Writes go through
 * the put area until it is full; overflow then reallocates, doubling from 4096 bytes, and resets
 * both areas. Each hook recomputes the end of the get area from the write position, because plain
 * puts move pptr without touching egptr. high_water_ records the furthest write, so that a seek
 * for writing can go back there after moving backwards.
 */
#include "base/mem_buf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ravel::io {

namespace {
constexpr std::size_t first_block = 4096;
}

MemBuf::~MemBuf() { std::free(block_); }

void MemBuf::rewind()
{
    const std::size_t w = write_offset();
    setg(block_, block_, block_ + w);
}

MemBuf::int_type MemBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::eof();
    const std::size_t w = write_offset();
    const std::size_t r = read_offset();
    if (w >= capacity_) {
        // A capacity of 0 grows to 4096, then 4096 grows to 8192, and so on.
        const std::size_t grown = std::max(first_block, 2 * capacity_);
        char* bigger = static_cast<char*>(std::realloc(block_, grown));
        if (!bigger) {
            // When the block cannot grow, all data is dropped and the buffer is left as it was
            // before the first write.
            std::free(block_);
            block_ = nullptr;
            capacity_ = 0;
            high_water_ = 0;
            setp(nullptr, nullptr);
            setg(nullptr, nullptr, nullptr);
            return traits_type::eof();
        }
        block_ = bigger;
        capacity_ = grown;
    }
    block_[w] = traits_type::to_char_type(c);
    setp(block_ + w + 1, block_ + capacity_);
    high_water_ = std::max(high_water_, w + 1);
    // The read position stays where it was unless it lay beyond the new end.
    setg(block_, block_ + std::min(r, w + 1), block_ + w + 1);
    return c;
}

MemBuf::int_type MemBuf::underflow()
{
    if (!block_)
        return traits_type::eof();
    const std::size_t w = write_offset();
    const std::size_t r = read_offset();
    if (r >= w)
        return traits_type::eof();
    // Extends the get area over bytes put since the last hook call, such as writes that never
    // reached overflow.
    setg(block_, block_ + r, block_ + w);
    return traits_type::to_int_type(block_[r]);
}

MemBuf::pos_type MemBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    // Taken first because writes inside the put area do not update high_water_: after 10 bytes are
    // written and the output is sought back to 4, a later seek to 10 is still allowed.
    high_water_ = std::max(high_water_, write_offset());
    const std::streamoff p = position;
    if (p < 0)
        return pos_type(off_type(-1));
    const std::size_t at = static_cast<std::size_t>(p);
    if (which & std::ios_base::in) {
        // Only into the readable data.
        if (at > write_offset())
            return pos_type(off_type(-1));
    }
    if (which & std::ios_base::out) {
        // Back into what was written, or forward to where writing had been.
        if (at > high_water_)
            return pos_type(off_type(-1));
    }
    if (!block_)
        return at == 0 ? pos_type(0) : pos_type(off_type(-1));
    if (which & std::ios_base::out)
        setp(block_ + at, block_ + capacity_);
    if (which & std::ios_base::in) {
        const std::size_t w = write_offset();
        setg(block_, block_ + at, block_ + std::max(at, w));
    } else {
        // The readable data ends at the write position.
        const std::size_t w = write_offset();
        const std::size_t r = std::min(read_offset(), w);
        setg(block_, block_ + r, block_ + w);
    }
    return position;
}

MemBuf::pos_type MemBuf::seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which)
{
    std::streamoff base = 0;
    if (direction == std::ios_base::beg) {
        base = 0;
    } else if (direction == std::ios_base::cur) {
        if (which & std::ios_base::in)
            base = static_cast<std::streamoff>(read_offset());
        else if (which & std::ios_base::out)
            base = static_cast<std::streamoff>(write_offset());
        else
            return pos_type(off_type(-1));
        // A zero move from cur only reports the position, which is what tellg and tellp ask for.
        if (offset == 0)
            return pos_type(base);
    } else if (direction == std::ios_base::end) {
        base = static_cast<std::streamoff>(write_offset());
    } else {
        return pos_type(off_type(-1));
    }
    return seekpos(pos_type(base + offset), which);
}

} // namespace ravel::io
