// The carried objects: the player's bag, counted by name, in the order of first entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::logic {

class Game;
class ObjsDataManager;

class ObjNameList {
public:
    struct Entry {
        std::string name; // the description name in the catalogue
        std::int32_t count = 1;
        friend bool operator==(const Entry& a, const Entry& b) { return a.name == b.name && a.count == b.count; }
    };
    using Entries = std::vector<Entry>;

    explicit ObjNameList(Game* owner = nullptr) : owner_(owner) {}

    Game* owner() const { return owner_; }
    const Entries& entries() const { return entries_; }
    Entries& entries() { return entries_; }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    void add(const std::string& name);
    bool contains(const std::string& name) const;
    // One less of the name (the entry goes at 0); false when there is none.
    bool remove_one(const std::string& name);

    // Some carried object's description accepts the key set holding only `key`. The catalogue
    // is the owner's; a name the catalogue does not know accepts nothing.
    bool any_accepts(const std::string& key) const;
    bool any_accepts(const std::string& key, const ObjsDataManager& catalogue) const;
    // Removes one of the first carried object that accepts the key; false when none does.
    bool remove_one_accepting(const std::string& key);
    bool remove_one_accepting(const std::string& key, const ObjsDataManager& catalogue);

    // The entry form shared with the campaign player's record.
    static void write_entries(ravel::io::OStream& out, const Entries& entries);
    static void read_entries(ravel::io::IStream& in, Entries& entries);

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

private:
    const ObjsDataManager* owner_catalogue() const;
    int first_accepting(const std::string& key, const ObjsDataManager& catalogue) const;

    Game* owner_;
    Entries entries_;
};

} // namespace ravel::gloam::logic
