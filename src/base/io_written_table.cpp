#include "base/io_written_table.h"

#include <algorithm>
#include <utility>

namespace ravel::io {

namespace {

using Slot = WrittenTable::Slot;

// The large arrays of the thread's cleared tables (at most two: a writer has one table for
// objects and one for raw values).
struct SpareArrays {
    struct Spare {
        std::unique_ptr<Slot[]> slots;
        std::size_t capacity = 0;
    };
    Spare spares[2];
    ~SpareArrays();
};

// Set when the thread's spares have gone (at its end): later tables give their arrays back.
thread_local bool spares_gone = false;
thread_local SpareArrays spare_arrays;

SpareArrays::~SpareArrays() { spares_gone = true; }

// The smallest spare of at least `capacity` slots, taken over (null when there is none).
std::unique_ptr<Slot[]> take_spare(std::size_t capacity, std::size_t& taken_capacity)
{
    if (spares_gone)
        return nullptr;
    SpareArrays::Spare* best = nullptr;
    for (SpareArrays::Spare& s : spare_arrays.spares)
        if (s.slots && s.capacity >= capacity && (!best || s.capacity < best->capacity))
            best = &s;
    if (!best)
        return nullptr;
    taken_capacity = best->capacity;
    best->capacity = 0;
    return std::move(best->slots);
}

// Keeps the array in place of an empty or smaller spare; otherwise it goes.
void give_spare(std::unique_ptr<Slot[]> slots, std::size_t capacity)
{
    if (spares_gone || capacity < WrittenTable::min_spare_capacity || capacity > WrittenTable::max_spare_capacity)
        return;
    SpareArrays::Spare* smallest = &spare_arrays.spares[0];
    for (SpareArrays::Spare& s : spare_arrays.spares)
        if (s.capacity < smallest->capacity)
            smallest = &s;
    if (smallest->capacity < capacity) {
        smallest->slots = std::move(slots);
        smallest->capacity = capacity;
    }
}

} // namespace

void WrittenTable::clear()
{
    if (slots_)
        give_spare(std::move(slots_), capacity());
    slots_.reset();
    mask_ = 0;
    size_ = 0;
}

void WrittenTable::grow()
{
    const std::size_t old_capacity = capacity();
    std::size_t new_capacity = old_capacity ? 2 * old_capacity : first_capacity;
    std::unique_ptr<Slot[]> old = std::move(slots_);
    if (new_capacity >= min_spare_capacity)
        slots_ = take_spare(new_capacity, new_capacity);
    if (slots_)
        std::fill_n(slots_.get(), new_capacity, Slot());
    else
        slots_ = std::make_unique<Slot[]>(new_capacity);
    mask_ = new_capacity - 1;
    shift_ = 64;
    for (std::size_t c = new_capacity; c > 1; c >>= 1)
        --shift_;
    for (std::size_t i = 0; i < old_capacity; ++i)
        if (old[i].key)
            place(old[i].key, old[i].id);
    give_spare(std::move(old), old_capacity);
}

} // namespace ravel::io
