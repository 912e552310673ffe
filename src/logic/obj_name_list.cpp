/*
 * Keeps a list of object names with a count per name, in order of first addition, and reads and
 * writes that list in stream form. Adding a name again raises its count, and removing one lowers
 * it, dropping the entry at zero. The key queries look each name up in a catalogue and ask its
 * description for the key. The forms without a catalogue argument use the owner's catalogue and
 * answer false when there is no owner.
 */
#include "logic/obj_name_list.h"

#include <algorithm>

#include "base/io_stream.h"
#include "logic/game.h"
#include "logic/keys_holder.h"
#include "logic/obj_data.h"

namespace ravel::gloam::logic {

namespace {
constexpr std::size_t kMinEntryBytes = 1 + 4 + 4;
}

void ObjNameList::add(const std::string& name)
{
    // A repeated name only raises the count, so its entry keeps its first position.
    for (Entry& e : entries_) {
        if (e.name == name) {
            ++e.count;
            return;
        }
    }
    entries_.push_back(Entry{name, 1});
}

bool ObjNameList::contains(const std::string& name) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

bool ObjNameList::remove_one(const std::string& name)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end())
        return false;
    // The entry is erased once its count falls to zero or below.
    if (--it->count <= 0)
        entries_.erase(it);
    return true;
}

// With no owner the result is null, and the one-argument overloads then answer false.
const ObjsDataManager* ObjNameList::owner_catalogue() const { return owner_ ? &owner_->objs_data() : nullptr; }

// Returns the index of the first entry, in list order, whose description carries the key, or -1
// when none does.
int ObjNameList::first_accepting(const std::string& key, const ObjsDataManager& catalogue) const
{
    KeysHolder keys;
    keys.add(key);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Profiles can carry names into a catalogue that lacks them: those fit nothing.
        const auto obj = catalogue.obj_data(entries_[i].name);
        if (obj && obj->contain_keys(catalogue, keys))
            return static_cast<int>(i);
    }
    return -1;
}

bool ObjNameList::any_accepts(const std::string& key) const
{
    const ObjsDataManager* catalogue = owner_catalogue();
    return catalogue && any_accepts(key, *catalogue);
}

bool ObjNameList::any_accepts(const std::string& key, const ObjsDataManager& catalogue) const
{
    return first_accepting(key, catalogue) >= 0;
}

bool ObjNameList::remove_one_accepting(const std::string& key)
{
    const ObjsDataManager* catalogue = owner_catalogue();
    return catalogue && remove_one_accepting(key, *catalogue);
}

bool ObjNameList::remove_one_accepting(const std::string& key, const ObjsDataManager& catalogue)
{
    const int i = first_accepting(key, catalogue);
    if (i < 0)
        return false;
    // The name is copied because remove_one may erase the entry that a reference would point into.
    const std::string name = entries_[static_cast<std::size_t>(i)].name;
    return remove_one(name);
}

void ObjNameList::write_entries(ravel::io::OStream& out, const Entries& entries)
{
    // When the count cannot be written, no entries are written.
    if (!out.write_count(entries.size()))
        return;
    for (const Entry& e : entries) {
        // Each entry is a version byte 0, the name and the count, matching kMinEntryBytes.
        out.write_u8(0);
        out.write_string(e.name);
        out.write_i32(e.count);
        if (out.failed())
            break;
    }
}

void ObjNameList::read_entries(ravel::io::IStream& in, Entries& entries)
{
    entries.clear();
    std::uint32_t count = 0;
    // read_count gets the smallest entry size; a rejected count leaves the list empty.
    if (!in.read_count(count, kMinEntryBytes))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t version = 0;
        Entry e;
        in.read_u8(version);
        in.read_string(e.name);
        // A failed count read ends the loop, and that entry is not added while earlier ones are
        // kept.
        if (!in.read_i32(e.count))
            break;
        entries.push_back(std::move(e));
    }
}

void ObjNameList::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    write_entries(out, entries_);
}

void ObjNameList::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    // The list's version byte is read and then ignored.
    in.read_u8(version);
    read_entries(in, entries_);
}

} // namespace ravel::gloam::logic
