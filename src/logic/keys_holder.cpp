/*
 * Keeps a sorted set of key names behind a unique pointer, so every holder owns a set and copies
 * and moves act on the set's contents. Keys are added, removed and queried one at a time, and
 * contains_all compares whole holders. write and read give the set a stream form: a version byte,
 * then a string list.
 */
#include "logic/keys_holder.h"

#include <algorithm>

#include "base/io_stream.h"
#include "base/log.h"

namespace ravel::gloam::logic {

namespace {
ravel::LogChannel log_keys("Logic.KeysHolder", ravel::log_kind_info, 0);
}

KeysHolder::KeysHolder() : keys_(std::make_unique<Set>()) {}
KeysHolder::KeysHolder(const KeysHolder& other) : keys_(std::make_unique<Set>(*other.keys_)) {}
KeysHolder::KeysHolder(KeysHolder&& other) noexcept : keys_(std::make_unique<Set>(std::move(*other.keys_))) {}
KeysHolder::~KeysHolder() = default;

KeysHolder& KeysHolder::operator=(const KeysHolder& other)
{
    // Copies only when the contents differ, which also makes self-assignment do nothing.
    if (*keys_ != *other.keys_) {
        keys_->clear();
        keys_->insert(other.keys_->begin(), other.keys_->end());
    }
    return *this;
}

KeysHolder& KeysHolder::operator=(KeysHolder&& other) noexcept
{
    // Swaps the contents, so `other` ends up holding this holder's former keys.
    if (this != &other)
        keys_->swap(*other.keys_);
    return *this;
}

void KeysHolder::add(const std::string& key) { keys_->insert(key); }
void KeysHolder::remove(const std::string& key) { keys_->erase(key); }
bool KeysHolder::contains(const std::string& key) const { return keys_->count(key) != 0; }

bool KeysHolder::contains_all(const KeysHolder& other) const
{
    // std::includes needs both ranges sorted, and std::set keeps them sorted.
    return std::includes(keys_->begin(), keys_->end(), other.keys_->begin(), other.keys_->end());
}

void KeysHolder::clear() { keys_->clear(); }

void KeysHolder::dump() const
{
    log_keys.entry() << "Dumping keys..." << '\n';
    for (const std::string& key : *keys_)
        log_keys.entry() << key << '\n';
}

void KeysHolder::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    out.write_string_list(*keys_);
}

void KeysHolder::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    Set keys;
    std::uint32_t count = 0;
    // If the count cannot be read, the stored keys stay as they were. A string that fails mid-list
    // ends the loop, and the keys read so far replace the set.
    if (!in.read_count(count, 4))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        if (!in.read_string(key))
            break;
        keys.insert(std::move(key));
    }
    keys_->swap(keys);
}

} // namespace ravel::gloam::logic
