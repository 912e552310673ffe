/*
 * Keeps, per stream, the tables that turn object and blob pointers into small integer keys on
 * write, and turn keys back into pointers on read, plus the list of factory names met so far.
 * BasicRegistry holds both kinds of table and the recent-name cache. Registry2 and Registry1
 * differ only in how a factory record is laid out. On write, write_object_ref emits the key and,
 * for a new object, the factory record through the subclass's write_factory. On read,
 * read_object_ref and read_factory mirror this, and the caller then records the made object with
 * register_loaded.
 */
#include "base/io_registry.h"

#include "base/factory.h"
#include "base/log.h"

#include <cstring>

namespace ravel::io {

namespace {

// Upper bound on a factory name's byte length, checked on write and on read; on read a stored
// length of 0 is also refused.
constexpr std::uint32_t max_name_length = 4096;

// Builds the error once to hand it to report_throw, which may ask for a debugger break, then
// throws a fresh one of the same type; as_failure picks Failure over the plain Exception.
[[noreturn]] void raise_empty_name_exception(const ThrowSite& site, bool as_failure)
{
    static const char text[] = "Invalid attempt to store empty factory name.";
    if (as_failure) {
        Failure failure(text);
        if (report_throw(site, failure))
            debug_break();
        throw Failure(text);
    }
    Exception exception(text);
    if (report_throw(site, exception))
        debug_break();
    throw Exception(text);
}

} // namespace

// The qualified call runs BasicRegistry's own version directly; the factory tables are left to
// their members' destructors.
BasicRegistry::~BasicRegistry() { BasicRegistry::clear_object_tables(); }

void BasicRegistry::clear_object_tables()
{
    loaded.clear();
    written_objects.clear();
    written_blobs.clear();
    // Keys restart at 2 because 0 means null and 1 untracked, so a cleared stream's first tracked
    // object again gets key 2.
    next_key = 2;
    // The reader's holds on the count blocks it made: only the holder count is
    // released, so a block nobody owns goes away without touching its object.
    std::deque<PtrRefs*> blocks;
    // Both member lists are moved into locals before any release runs, so the members are already
    // empty while the releases happen.
    blocks.swap(held_blocks);
    std::deque<PtrRefs*> uses;
    uses.swap(held_uses);
    // Uses go first: in the reader, hold_use is only called after hold_block on the same block, so
    // each block here still has its weak hold until the loop below releases it.
    for (PtrRefs* block : uses)
        block->release_use();
    for (PtrRefs* block : blocks)
        block->release_weak();
}

void BasicRegistry::clear_factory_tables()
{
    factories_read.clear();
    names_written.clear();
    // Index 0 marks a slot empty, which written_name_index skips.
    for (RecentName& r : recent_names)
        r = RecentName();
    older_recent = 0;
}

// Overwrites the older of the two cache slots and flips older_recent between 0 and 1. After names
// A then B, slot 0 holds A and slot 1 holds B, and the next new name replaces A.
void BasicRegistry::remember_name(const std::string& name, std::uint32_t index)
{
    RecentName& r = recent_names[older_recent];
    r.name = name;
    r.index = index;
    older_recent ^= 1;
}

// Returns the index a name got when first written, or 0 when unseen; the two cache slots are
// checked before the hash map, and a map hit is put into the cache.
std::uint32_t BasicRegistry::written_name_index(const std::string& name)
{
    for (const RecentName& r : recent_names)
        if (r.index != 0 && r.name == name)
            return r.index;
    const auto it = names_written.find(name);
    if (it == names_written.end())
        return 0;
    remember_name(name, it->second);
    return it->second;
}

void BasicRegistry::note_name_written(const std::string& name)
{
    // Indices are 1-based and dense in first-written order: the third distinct name gets 3,
    // matching the reader's factories_read position plus one.
    const auto index = static_cast<std::uint32_t>(names_written.size() + 1);
    names_written.emplace(name, index);
    remember_name(name, index);
}

// Adds one use and records the block, so clear_object_tables drops exactly that use again.
void BasicRegistry::hold_use(PtrRefs* block)
{
    block->add_use();
    held_uses.push_back(block);
}

// Takes a weak hold directly on weak_count; clear_object_tables pairs it with release_weak.
void BasicRegistry::hold_block(PtrRefs* block)
{
    ++block->weak_count;
    held_blocks.push_back(block);
}

// Writes 0 for a null pointer, the stored key for a pointer seen before, 1 for an untracked
// object, or the next counter value for a new tracked one. Only the last two cases also write a
// factory record and return true, telling the caller to write the body.
bool BasicRegistry::write_object_ref(OStream& os, const void* object, const std::string& factory_name, bool untracked,
                                     RefKind kind)
{
    // Objects and blobs use separate tables but share next_key, so a key names an entry in only
    // one of them.
    auto& table = kind == RefKind::object ? written_objects : written_blobs;
    std::uint32_t id = 1;
    if (!untracked) {
        if (!object) {
            os.write_u32(0);
            return false;
        }
        if (const std::uint32_t known = table.find(object)) {
            os.write_u32(known);
            return false;
        }
        id = next_key;
        // After 0xFFFFFFFF keys the counter wraps to 0, the null key, so the stream fails instead.
        if (id == 0) {
            os.fail_with_message("Too many objects in one stream.");
            return false;
        }
    }
    if (!os.write_u32(id) || !os.good())
        return false;
    if (!write_factory(os, factory_name))
        return false;
    // The pointer is stored and the counter advanced only after the key and record were written,
    // so a failed write leaves both unchanged.
    if (!untracked) {
        table.insert(object, id);
        ++next_key;
    }
    return true;
}

// True only when a body follows. False covers a read failure, the null key and a key met before;
// in the last case ref.pointer and ref.entry are set.
bool BasicRegistry::read_object_ref(IStream& is, RefRead& ref, RefKind kind, bool report_missing)
{
    ref = RefRead();
    std::uint32_t id = 0;
    if (!is.read_u32(id) || id == 0)
        return false;
    ref.key = id;
    // Key 1 is never stored, so an untracked reference always carries a factory record.
    if (id != 1) {
        if (LoadedEntry* known = loaded.find(id)) {
            if (known->kind != kind) {
                is.fail_with_message(kind == RefKind::object ? "Object id names a shared value in the stream."
                                                             : "Shared value id names an object in the stream.");
                return false;
            }
            ref.pointer = known->pointer;
            ref.entry = known;
            // A known key returns its stored pointer, which is null for an object that was
            // skipped.
            return false;
        }
    }
    // report_missing only decides whether an unknown factory name is logged.
    ref.record = read_factory(is, report_missing);
    return ref.record != nullptr;
}

LoadedEntry* BasicRegistry::register_loaded(std::uint32_t key, void* pointer, RefKind kind)
{
    // Keys 0 and 1 never enter the table, so every read of key 1 makes a new object.
    if (key == 1 || key == 0)
        return nullptr;
    LoadedEntry& e = loaded.insert(key);
    // Any entry already under this key is reset, so has_block, handed_out, loading and owner start
    // clear.
    e = LoadedEntry();
    e.pointer = pointer;
    e.kind = kind;
    return &e;
}

void BasicRegistry::forget_id(std::uint32_t key)
{
    if (key != 1)
        loaded.erase(key);
}

LoadedEntry* BasicRegistry::find_loaded(std::uint32_t key) { return loaded.find(key); }

// Consumes a reference without building anything. Key 1 and new keys also consume their factory
// record, which still appends a new name to factories_read so later index records stay in step.
// Any body is not read here.
bool BasicRegistry::skip_object_ref(IStream& is)
{
    std::uint32_t id = 0;
    if (!is.read_u32(id) || id == 0)
        return false;
    if (id == 1 || !loaded.find(id))
        read_factory(is, false);
    return true;
}

void BasicRegistry::report_invalid_id(IStream& is, std::uint32_t id)
{
    // The valid ids at this point are 1 through count.
    const auto count = static_cast<std::uint32_t>(factories_read.size());
    log_io_error << "Invalid factory id (" << id << ") while loading object. There are " << count
                 << " factories loaded at the time." << std::endl;
    InvalidFactoryIdError record(id, count);
    is.fail_with(&record);
}

const FactoryRecord* BasicRegistry::read_named_factory(IStream& is, std::uint32_t n, bool report_missing)
{
    // A zero length, or one over max_name_length, fails the stream before the string is allocated.
    if (n == 0 || n > max_name_length) {
        log_io_error << "Invalid factory name length (" << n << ")." << std::endl;
        InvalidFactoryNameLengthError record(n);
        is.fail_with(&record);
        return nullptr;
    }
    std::string name(n, '\0');
    if (!is.check_readable() || !is.read_raw(name.data(), n)) {
        log_io_error << "Reading factory name failed." << std::endl;
        return nullptr;
    }
    const AbstractFactory* factory = find_factory(name);
    // The record is kept even when no factory matches, so indices stay aligned with the writer's.
    // The returned pointer stays valid because deque push_back does not move existing elements.
    factories_read.push_back(FactoryRecord{name, factory});
    if (!factory && report_missing)
        log_io_warning << "`" << name << "' factory not found." << std::endl;
    return &factories_read.back();
}

// A known name costs one u32, its index; a new one writes 0, the length and the bytes. Writing
// "Foo" as the first name, twice, gives 0, 3, "Foo" and then 1.
bool Registry2::write_factory(OStream& os, const std::string& name)
{
    if (const std::uint32_t index = written_name_index(name)) {
        os.write_u32(index);
        if (os.failed()) {
            log_io_error << "Failed to write factory id." << std::endl;
            return false;
        }
        return true;
    }
    // strlen, not size(): a name is cut at its first null byte, and one starting with a null byte
    // counts as empty.
    const std::size_t n = std::strlen(name.c_str());
    if (n == 0)
        raise_empty_name_exception(ThrowSite{"Registry2", 45, "ravel::io::Registry2::write_factory"}, false);
    if (n > max_name_length) {
        os.fail_with_message("Factory name too long.");
        return false;
    }
    if (!os.write_u32(0) || !os.write_u32(static_cast<std::uint32_t>(n)) || !os.write_bytes(name.data(), n)) {
        log_io_error << "Failed to write factory name." << std::endl;
        return false;
    }
    note_name_written(name);
    return true;
}

const FactoryRecord* Registry2::read_factory(IStream& is, bool report_missing)
{
    std::uint32_t v = 0;
    if (!is.read_u32(v))
        return nullptr;
    if (v > 0) {
        // v is 1-based: v = 1 gives the first record read; anything past the count fails the
        // stream.
        if (v <= factories_read.size())
            return &factories_read[v - 1];
        report_invalid_id(is, v);
        return nullptr;
    }
    std::uint32_t n = 0;
    if (!is.read_u32(n)) {
        log_io_error << "Failed to read factory name length." << std::endl;
        return nullptr;
    }
    return read_named_factory(is, n, report_missing);
}

// The legacy layout swaps the roles of 0: a nonzero first u32 is the length of a new name, while 0
// is followed by the index.
bool Registry1::write_factory(OStream& os, const std::string& name)
{
    if (const std::uint32_t index = written_name_index(name)) {
        if (!os.write_u32(0) || !os.write_u32(index)) {
            log_io_error << "Failed to write factory id." << std::endl;
            return false;
        }
        return true;
    }
    const std::size_t n = std::strlen(name.c_str());
    if (n == 0)
        raise_empty_name_exception(ThrowSite{"Registry1", 43, "ravel::io::Registry1::write_factory"}, true);
    if (n > max_name_length) {
        os.fail_with_message("Factory name too long.");
        return false;
    }
    if (!os.write_u32(static_cast<std::uint32_t>(n)) || !os.write_bytes(name.data(), n)) {
        log_io_error << "Failed to write factory name." << std::endl;
        return false;
    }
    note_name_written(name);
    return true;
}

const FactoryRecord* Registry1::read_factory(IStream& is, bool report_missing)
{
    std::uint32_t v = 0;
    if (!is.read_u32(v))
        return nullptr;
    // Here the first u32 is the name length itself.
    if (v > 0)
        return read_named_factory(is, v, report_missing);
    std::uint32_t index = 0;
    if (!is.read_u32(index)) {
        log_io_error << "Failed to read factory id." << std::endl;
        return nullptr;
    }
    // Index 0 is refused too, since indices start at 1.
    if (index >= 1 && index <= factories_read.size())
        return &factories_read[index - 1];
    report_invalid_id(is, index);
    return nullptr;
}

} // namespace ravel::io
