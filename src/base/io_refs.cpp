/*
 * Writes the count-block part of counted references and keeps one stream's bridge between boost
 * owners and count blocks, where each entry holds a use of its block.
 */
#include "base/io_refs.h"

namespace ravel::io {

void write_refs_blob(OStream& os, PtrRefs* block)
{
    if (!block) {
        os.write_shared_blob(nullptr, sizeof(std::int32_t), "long", false);
        return;
    }
    // The use count is always stored as 0.
    const int saved = block->use_count;
    // The blob is written from the block's own storage, so the count is zeroed there; the catch
    // restores it before rethrowing, so the live count never stays at 0.
    block->use_count = 0;
    try {
        os.write_shared_blob(&block->use_count, sizeof(std::int32_t), "long", false);
    } catch (...) {
        block->use_count = saved;
        throw;
    }
    block->use_count = saved;
}

namespace stream {

BoostRegistry::~BoostRegistry()
{
    for (auto& [identity, e] : entries_) {
        (void)identity;
        e.shared.reset();
        if (e.block)
            e.block->release_weak();
    }
}

const BoostRegistry::Entry* BoostRegistry::find(const void* identity) const
{
    auto it = entries_.find(identity);
    return it == entries_.end() ? nullptr : &it->second;
}

void BoostRegistry::add(const void* identity, boost::shared_ptr<void> shared, void* object, PtrRefs* block)
{
    if (block)
        block->add_use();
    Entry& e = entries_[identity];
    // A replaced entry's earlier block is released in the same way the destructor releases blocks.
    if (e.block)
        e.block->release_weak();
    e.shared = std::move(shared);
    e.object = object;
    e.block = block;
}

} // namespace stream
} // namespace ravel::io
