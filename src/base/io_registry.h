// The per-stream registry of object references and factory records.
//
// Identity keys are per-stream counters (2, 3, ...), never addresses: 0 is the
// null reference and 1 an untracked object. Objects and raw values (blobs) get
// keys from one counter but are kept in separate tables, so that a damaged
// stream cannot make an object id resolve to a blob or the other way round.
#pragma once

#include "base/io_loaded_table.h"
#include "base/io_stream.h"
#include "base/io_written_table.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace ravel::io {

// What an id stands for in a reader's tables.
enum class RefKind : std::uint8_t { object, blob };

// One factory record read: the class name and its factory (null when unknown).
struct FactoryRecord {
    std::string name;
    const AbstractFactory* factory = nullptr;
};

// An id of the reader's tables.
struct LoadedEntry {
    void* pointer = nullptr; // the object (io::Object*), the blob storage, or null (skipped)
    RefKind kind = RefKind::object;
    bool has_block = false;      // objects: a count block of this stream owns it
    bool handed_out = false;     // objects: returned to a plain load_object caller
    bool loading = false;        // objects: the body is being read right now
    const void* owner = nullptr; // blobs: the object whose count block this is
};

// The result of reading the start of a reference.
struct RefRead {
    std::uint32_t key = 0;
    void* pointer = nullptr;               // a reference met before (or null)
    LoadedEntry* entry = nullptr;          // its table entry, when met before
    const FactoryRecord* record = nullptr; // the factory record of a new reference
};

class Registry {
public:
    virtual ~Registry() = default;
    void clear()
    {
        clear_object_tables();
        clear_factory_tables();
    }
    virtual void clear_object_tables() = 0;
    virtual void clear_factory_tables() = 0;
    // Writes the id and, when the body must follow, the factory record. True: write the body.
    virtual bool write_object_ref(OStream& os, const void* object, const std::string& factory_name, bool untracked,
                                  RefKind kind) = 0;
    // Reads an id; for a new one the factory record too. True: a body follows.
    // A known id of the other kind fails the stream.
    virtual bool read_object_ref(IStream& is, RefRead& ref, RefKind kind, bool report_missing) = 0;
    virtual LoadedEntry* register_loaded(std::uint32_t key, void* pointer, RefKind kind) = 0;
    virtual void forget_id(std::uint32_t key) = 0;
    virtual LoadedEntry* find_loaded(std::uint32_t key) = 0;
    virtual bool skip_object_ref(IStream& is) = 0;
    virtual bool write_factory(OStream& os, const std::string& name) = 0;
    virtual const FactoryRecord* read_factory(IStream& is, bool report_missing) = 0;
    // Blocks the reader made (held weakly until the tables are cleared).
    virtual void hold_block(PtrRefs* block) = 0;
    // A use the reader keeps until the tables are cleared: blocks made for an
    // object whose body is still being read, so that a failure inside that
    // body cannot delete the object under its own reader.
    virtual void hold_use(PtrRefs* block) = 0;

    int key_size = 4;
};

// Object tables shared by both record forms.
class BasicRegistry : public Registry {
public:
    ~BasicRegistry() override;
    void clear_object_tables() override;
    void clear_factory_tables() override;
    bool write_object_ref(OStream& os, const void* object, const std::string& factory_name, bool untracked,
                          RefKind kind) override;
    bool read_object_ref(IStream& is, RefRead& ref, RefKind kind, bool report_missing) override;
    LoadedEntry* register_loaded(std::uint32_t key, void* pointer, RefKind kind) override;
    void forget_id(std::uint32_t key) override;
    LoadedEntry* find_loaded(std::uint32_t key) override;
    bool skip_object_ref(IStream& is) override;
    void hold_block(PtrRefs* block) override;
    void hold_use(PtrRefs* block) override;

    std::size_t factories_read_count() const { return factories_read.size(); }

protected:
    // The shared part of reading a named record (length n already read).
    const FactoryRecord* read_named_factory(IStream& is, std::uint32_t n, bool report_missing);
    // Logs the invalid id and fails the stream.
    void report_invalid_id(IStream& is, std::uint32_t id);

    LoadedTable<LoadedEntry> loaded;
    std::deque<FactoryRecord> factories_read;
    // The index of a factory name written before, or 0. The last two names found are kept:
    // objects of one factory tend to follow each other, and a counted reference writes its
    // object's name and then its count block's ("long"), so one name alone would change at
    // every reference.
    std::uint32_t written_name_index(const std::string& name);
    void note_name_written(const std::string& name);
    void remember_name(const std::string& name, std::uint32_t index);

    WrittenTable written_objects;
    WrittenTable written_blobs;
    std::unordered_map<std::string, std::uint32_t> names_written;
    struct RecentName {
        std::string name;
        std::uint32_t index = 0; // 0: empty
    };
    RecentName recent_names[2];
    int older_recent = 0; // the one the next new name replaces
    std::deque<PtrRefs*> held_blocks;
    std::deque<PtrRefs*> held_uses;
    std::uint32_t next_key = 2;
};

// The current record form: a known name is its u32 index; a new name is
// u32 0, u32 length (1..4096) and the bytes.
class Registry2 : public BasicRegistry {
public:
    bool write_factory(OStream& os, const std::string& name) override;
    const FactoryRecord* read_factory(IStream& is, bool report_missing) override;
};

// The legacy record form (inputs without header): a new name is u32 length and
// the bytes; a known one is u32 0 and the u32 index.
class Registry1 : public BasicRegistry {
public:
    bool write_factory(OStream& os, const std::string& name) override;
    const FactoryRecord* read_factory(IStream& is, bool report_missing) override;
};

} // namespace ravel::io
