// A set of key names: which objects fit which locks, lamps and places.
#pragma once

#include <memory>
#include <set>
#include <string>

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::logic {

class KeysHolder {
public:
    using Set = std::set<std::string>;

    KeysHolder();
    KeysHolder(const KeysHolder& other);
    KeysHolder(KeysHolder&& other) noexcept;
    KeysHolder& operator=(const KeysHolder& other);
    KeysHolder& operator=(KeysHolder&& other) noexcept;
    ~KeysHolder();

    void add(const std::string& key);
    void remove(const std::string& key);
    bool contains(const std::string& key) const;
    // Every key of `other` is here (true for an empty `other`).
    bool contains_all(const KeysHolder& other) const;
    void clear();
    bool empty() const { return keys_->empty(); }
    std::size_t size() const { return keys_->size(); }

    const Set& keys() const { return *keys_; }
    Set::const_iterator begin() const { return keys_->begin(); }
    Set::const_iterator end() const { return keys_->end(); }

    // "Dumping keys..." and every key on the channel "Logic.KeysHolder".
    void dump() const;

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

    friend bool operator==(const KeysHolder& a, const KeysHolder& b) { return *a.keys_ == *b.keys_; }
    friend bool operator!=(const KeysHolder& a, const KeysHolder& b) { return !(a == b); }

private:
    std::unique_ptr<Set> keys_;
};

} // namespace ravel::gloam::logic
