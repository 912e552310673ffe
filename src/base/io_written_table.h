// The writer's id table of an object stream's registry: the id given to each object (or raw
// value) written so far, by address. A save of many objects looks up and adds one entry per
// object, so the table is one flat array probed in place (open addressing, linear probing, at
// most half full): no allocation per entry and no division in the hash, which a node-based map
// pays on every object. Entries are only added, never removed, until the table is cleared.
//
// A large array (from a save of thousands of objects) is kept per thread when its table is
// cleared, and the next table of that thread to grow that far takes it over: a fresh block of
// that size comes from the system as new pages, and on a virtual machine faulting them in costs
// more than all the lookups of the save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ravel::io {

class WrittenTable {
public:
    struct Slot {
        const void* key = nullptr; // null: free
        std::uint32_t id = 0;
    };
    // Arrays of at least this many slots (64 kB) are kept for reuse, up to this many (16 MB).
    static constexpr std::size_t min_spare_capacity = 4096;
    static constexpr std::size_t max_spare_capacity = std::size_t(1) << 20;

    WrittenTable() = default;
    WrittenTable(const WrittenTable&) = delete;
    WrittenTable& operator=(const WrittenTable&) = delete;
    ~WrittenTable() { clear(); }

    // The id stored for the address, or 0 when it has none. Null has none.
    std::uint32_t find(const void* key) const
    {
        if (!slots_ || !key)
            return 0;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.key == key)
                return s.id;
            if (!s.key)
                return 0;
        }
    }

    // Stores the id (non-zero) for an address (non-null) that has none yet.
    void insert(const void* key, std::uint32_t id)
    {
        if (2 * (size_ + 1) > capacity())
            grow();
        place(key, id);
        ++size_;
    }

    std::size_t size() const { return size_; }

    // Forgets every entry and hands the array on (to the thread's spare arrays when large).
    void clear();

private:
    static constexpr std::size_t first_capacity = 64;

    std::size_t capacity() const { return slots_ ? mask_ + 1 : 0; }

    // An address's 4 kB page picks a place at random (Fibonacci hashing: the high bits of the
    // page number times 2^64 / phi), and its offset in the page, in 16-byte steps, counts on
    // from there: objects of one page, which a save tends to meet one after another, fall into
    // one stretch of the array in the order of their addresses (a cache line serves several,
    // and the next is fetched ahead), while objects of other pages spread over the whole array.
    std::size_t home(const void* key) const
    {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        const std::uint64_t page = (address >> 12) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>((page >> shift_) + ((address >> 4) & 0xFF)) & mask_;
    }

    void place(const void* key, std::uint32_t id)
    {
        std::size_t i = home(key);
        while (slots_[i].key)
            i = (i + 1) & mask_;
        slots_[i].key = key;
        slots_[i].id = id;
    }

    void grow();

    std::unique_ptr<Slot[]> slots_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t size_ = 0;
};

} // namespace ravel::io
