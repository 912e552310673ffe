// The reader's id table of an object stream's registry. A stream hands its ids out in sequence
// (2, 3, ...), so they are kept in a table indexed by id; an id far beyond the ids met so far (a
// damaged or hostile stream) goes to a map instead. An entry's address never changes while it is in the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace ravel::io {

template <typename Entry>
class LoadedTable {
public:
    // The entry of the id, or null.
    Entry* find(std::uint32_t key)
    {
        const std::size_t index = key - std::size_t(2);
        if (key >= 2 && index < dense_.size() && dense_[index].used)
            return &dense_[index].entry;
        if (sparse_.empty())
            return nullptr;
        const auto it = sparse_.find(key);
        return it == sparse_.end() ? nullptr : &it->second;
    }

    // The entry of the id, made (value-initialised) when it is not in the table. Ids 0 and 1 are
    // not table ids.
    Entry& insert(std::uint32_t key)
    {
        if (!sparse_.empty())
            if (const auto it = sparse_.find(key); it != sparse_.end())
                return it->second;
        const std::size_t index = key - std::size_t(2);
        if (index < dense_.size() + kMaxGap) {
            if (index >= dense_.size())
                dense_.resize(index + 1); // growing at the end keeps the other entries in place
            Slot& slot = dense_[index];
            if (!slot.used) {
                slot.entry = Entry();
                slot.used = true;
            }
            return slot.entry;
        }
        return sparse_[key];
    }

    void erase(std::uint32_t key)
    {
        const std::size_t index = key - std::size_t(2);
        if (key >= 2 && index < dense_.size() && dense_[index].used) {
            dense_[index].used = false;
            return;
        }
        sparse_.erase(key);
    }

    void clear()
    {
        dense_.clear();
        sparse_.clear();
    }

private:
    // Ids at most this far beyond the dense part extend it.
    static constexpr std::size_t kMaxGap = 1024;
    struct Slot {
        Entry entry{};
        bool used = false;
    };
    std::deque<Slot> dense_;
    std::unordered_map<std::uint32_t, Entry> sparse_;
};

} // namespace ravel::io
