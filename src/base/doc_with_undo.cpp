/*
 * Keeps the undo history as a list of document snapshots in memory buffers, with current_ marking
 * the snapshot that matches the document; end() means the present state is in no snapshot yet.
 */
#include "base/doc_with_undo.h"

#include "base/log.h"

#include <iterator>

namespace ravel {

namespace {
void undo_note(const char* text) { log_info.open_entry_as("UndoBug", 0) << text << std::endl; }
} // namespace

DocWithUndo::DocWithUndo() : current_(snapshots_.end()) {}

DocWithUndo::~DocWithUndo() = default;

std::size_t DocWithUndo::current_index() const
{
    return static_cast<std::size_t>(std::distance(snapshots_.begin(), Snapshots::const_iterator(current_)));
}

void DocWithUndo::save_state()
{
    undo_note("DocWithUndo::save_state()");
    if (current_ == snapshots_.end()) {
        RefsPtr<io::MemBuf> buffer(new io::MemBuf());
        {
            io::OStream os(buffer.get());
            save(os);
        }
        snapshots_.push_back(buffer);
    } else {
        // The redo branch goes; the snapshot at `current` holds the present state.
        snapshots_.erase(std::next(current_), snapshots_.end());
    }
    // The oldest snapshot goes once the count passes max_snapshots, so at most 1000 remain.
    if (snapshots_.size() > max_snapshots)
        snapshots_.pop_front();
    current_ = snapshots_.end();
}

bool DocWithUndo::can_undo() const { return !snapshots_.empty() && current_ != snapshots_.begin(); }

void DocWithUndo::undo_state()
{
    undo_note("DocWithUndo::undo_state()");
    // Pushes the present state so that it can be redone: with snapshots [A, B] and state C, undo
    // yields [A, B, C], sets current to B and restores B.
    if (current_ == snapshots_.end())
        save_state();
    if (snapshots_.empty())
        return;
    const Snapshots::iterator a = current_ == snapshots_.end() ? std::prev(snapshots_.end()) : current_;
    if (a == snapshots_.begin())
        return; // nothing earlier to go back to
    current_ = std::prev(a);
    restore(current_);
}

bool DocWithUndo::can_redo() const { return current_ != snapshots_.end() && std::next(current_) != snapshots_.end(); }

void DocWithUndo::redo_state()
{
    if (!can_redo())
        return;
    ++current_;
    restore(current_);
}

void DocWithUndo::restore(Snapshots::iterator target)
{
    RefsPtr<io::MemBuf> buffer = *target;
    // Rewound first because an earlier restore may already have read the same buffer.
    buffer->rewind();
    io::IStream is(buffer.get());
    load(is);
}

} // namespace ravel
