// Shared objects in object streams: the library's counted references
// (RefsPtr) and boost::shared_ptr / weak_ptr.
//
// A counted reference is written as an object reference followed by a blob
// reference for its count block (type "long", 4 bytes, always stored as 0).
// Owners that shared one block before saving share one block after loading;
// shared pointers that shared one object share one boost count.
#pragma once

#include "base/factory.h"
#include "base/io_registry.h"
#include "base/io_stream.h"
#include "base/refs_ptr.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstddef>
#include <map>
#include <utility>

namespace ravel {

// Turns a stored count block into a live one while reading; never registered.
// create_obj makes a block for the held object with both counts 0 and returns
// the address of its use count (the storage the stored 4 bytes fill).
template <class T>
class RefsIoFactory : public AbstractFactory {
public:
    using Block = PtrRefsImpl<T*, CheckedDeleter<T>>;

    explicit RefsIoFactory(T* object) : object_(object) {}

    void* allocate() const override { return ::operator new(sizeof(Block)); }
    void* create_obj() const override
    {
        Block* block = new Block(object_);
        block->use_count = 0;
        block->weak_count = 0;
        return static_cast<PtrRefsData*>(block);
    }
    // Releases a block made by create_obj as a RefsPtr would.
    void destroy(void* count) const override
    {
        if (!count)
            return;
        PtrRefs* block = block_of(count);
        if (block->use_count-- <= 1)
            block->dispose();
        if (block->weak_count-- <= 1)
            block->destroy();
    }
    void uninitialized_copy(void*, const void*) const override
    {
        throw_factory_exception("r::Factory::uninitialized_copy(): The factory does not support this method.");
    }
    std::size_t storage_size() const override { return sizeof(std::int32_t); }

    // The count block whose use count lives at `count`.
    static PtrRefs* block_of(void* count) { return static_cast<PtrRefs*>(static_cast<PtrRefsData*>(count)); }

    T* object() const { return object_; }

private:
    T* object_;
};

namespace io {

// The address that identifies an object whatever base it is seen through.
template <class T>
const void* identity_of(const T* p)
{
    if constexpr (std::is_polymorphic_v<T>)
        return p ? dynamic_cast<const void*>(p) : nullptr;
    else
        return p;
}

namespace stream {

// The identity bridge between boost owners and count blocks of one stream: per
// object, its shared pointer and a held use of its count block. At the end of
// the stream only the blocks' holder counts are released: objects belong to
// their boost owners.
class BoostRegistry {
public:
    struct Entry {
        boost::shared_ptr<void> shared; // points at the object's identity address
        void* object = nullptr;         // the object as the count block holds it
        PtrRefs* block = nullptr;
    };

    BoostRegistry() = default;
    BoostRegistry(const BoostRegistry&) = delete;
    BoostRegistry& operator=(const BoostRegistry&) = delete;
    ~BoostRegistry();

    const Entry* find(const void* identity) const;
    // Stores the pair under the identity, taking a use of the block (an entry
    // for the identity is replaced).
    void add(const void* identity, boost::shared_ptr<void> shared, void* object, PtrRefs* block);

private:
    std::map<const void*, Entry> entries_;
};

} // namespace stream

// Writes the count-block part of a counted reference.
void write_refs_blob(OStream& os, PtrRefs* block);

// Writes a counted reference: the object reference, then the count block.
template <class T>
void write_refs(OStream& os, const RefsPtr<T>& ref)
{
    static_assert(std::is_base_of_v<Object, T>, "saved classes derive from ravel::io::Object");
    T* object = ref.get();
    if (object)
        os.save_object(static_cast<const Object*>(object), false);
    else
        os.save_object(nullptr, std::string(), false);
    write_refs_blob(os, object ? ref.refs() : nullptr);
}

// Reads a counted reference written by write_refs. Owners read from one stream
// for one saved block share one block afterwards.
template <class T>
void read_refs(IStream& is, RefsPtr<T>& ref)
{
    static_assert(std::is_base_of_v<Object, T>, "saved classes derive from ravel::io::Object");
    IStream::RefsLoad lo;
    T* object = nullptr;
    void* count = nullptr;
    bool new_block = false;
    try {
        lo = is.load_object_for_refs([](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
        object = lo.object ? dynamic_cast<T*>(lo.object) : nullptr;
        RefsIoFactory<T> factory(object);
        count = is.read_count_blob(factory, identity_of(object), lo.key, &new_block);
    } catch (...) {
        // A new object that nothing owns yet goes away with its sub-objects.
        if (object && lo.created && is.release_unowned(lo.key))
            RefsPtr<T> drop(object);
        ref.reset();
        throw;
    }
    if (!count) {
        if (object && lo.created && is.release_unowned(lo.key))
            RefsPtr<T> drop(object);
        ref.reset();
        // An object saved through a counted reference always has its count block: without one
        // the data is damaged, and the objects made while reading the dropped one are gone
        // too, so nothing more may be read from this stream.
        if (object)
            is.fail_with_message("Counted reference without its count block in the stream.");
        return;
    }
    if (!object) {
        ref.reset();
        return;
    }
    ref.reset(object, RefsIoFactory<T>::block_of(count));
}

// Writes a shared pointer through the count block the stream keeps for its object.
template <class T>
void write_shared_ptr(OStream& os, const boost::shared_ptr<T>& sp)
{
    if (!sp) {
        write_refs(os, RefsPtr<T>());
        return;
    }
    stream::BoostRegistry& bridge = os.boost_registry();
    const void* id = identity_of(sp.get());
    if (const auto* e = bridge.find(id)) {
        write_refs(os, RefsPtr<T>(static_cast<T*>(static_cast<T*>(sp.get())), e->block));
        return;
    }
    // A new block with counts 1 and 1; the bridge keeps a use of it, so it
    // never disposes the object (which belongs to its boost owners).
    auto* block = new PtrRefsImpl<T*, CheckedDeleter<T>>(sp.get());
    bridge.add(id, boost::shared_ptr<void>(sp, const_cast<void*>(id)), sp.get(), block);
    block->release_use(); // the bridge's use remains
    RefsPtr<T> r(sp.get(), block);
    write_refs(os, r);
}

// Reads a shared pointer; all read from one stream for one saved object share one count.
template <class T>
void read_shared_ptr(IStream& is, boost::shared_ptr<T>& sp)
{
    RefsPtr<T> r;
    read_refs(is, r);
    if (!r) {
        sp.reset();
        return;
    }
    stream::BoostRegistry& bridge = is.boost_registry();
    const void* id = identity_of(r.get());
    if (const auto* e = bridge.find(id)) {
        sp = boost::shared_ptr<T>(e->shared, r.get());
        return;
    }
    boost::shared_ptr<T> owner(r.get());
    bridge.add(id, boost::shared_ptr<void>(owner, const_cast<void*>(id)), r.get(), r.refs());
    sp = owner;
}

template <class T>
void write_weak_ptr(OStream& os, const boost::weak_ptr<T>& wp)
{
    write_shared_ptr(os, wp.lock());
}

// The object stays alive at least until the stream is destroyed.
template <class T>
void read_weak_ptr(IStream& is, boost::weak_ptr<T>& wp)
{
    boost::shared_ptr<T> sp;
    read_shared_ptr(is, sp);
    if (sp)
        is.keep_alive().push_back(sp);
    wp = sp;
}

} // namespace io
} // namespace ravel
