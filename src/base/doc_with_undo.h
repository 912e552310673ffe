// Undo and redo by whole-document snapshots: before each change the document
// saves itself into a memory buffer; undo and redo load it back.
#pragma once

#include "base/io_stream.h"
#include "base/mem_buf.h"
#include "base/refs_ptr.h"

#include <cstddef>
#include <list>

namespace ravel {

class DocWithUndo {
public:
    // The history keeps at most this many snapshots.
    static constexpr std::size_t max_snapshots = 1000;

    DocWithUndo();
    DocWithUndo(const DocWithUndo&) = delete;
    DocWithUndo& operator=(const DocWithUndo&) = delete;
    virtual ~DocWithUndo();

    // Writes the whole document.
    virtual void save(io::OStream& os) const = 0;
    // Replaces the whole document.
    virtual void load(io::IStream& is) = 0;

    // Records the document before a change (drops a pending redo branch).
    void save_state();
    bool can_undo() const;
    // Goes back one state (saving the present one first when no undo is pending).
    void undo_state();
    bool can_redo() const;
    void redo_state();

    std::size_t snapshot_count() const { return snapshots_.size(); }
    // The position of `current` (snapshot_count() at the end of the history).
    std::size_t current_index() const;

private:
    using Snapshots = std::list<RefsPtr<io::MemBuf>>;
    void restore(Snapshots::iterator target);

    Snapshots snapshots_;
    Snapshots::iterator current_;
};

} // namespace ravel
