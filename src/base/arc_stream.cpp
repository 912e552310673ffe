/*
 * Opens input streams whose buffer comes from ArcFormatsManager, which wraps the path in a disk
 * file buffer. IArcStream owns that buffer in arc_buffer_, hands it to its stream part, then reads
 * the header.
 */
#include "base/arc_stream.h"

#include "base/file_buf.h"
#include "base/profile.h"

namespace ravel::io {

IArcStream::IArcStream() = default;

// The stream part is detached first, so it never holds a pointer to the freed buffer.
IArcStream::~IArcStream()
{
    // The stream part must not see the buffer after it is freed.
    rdbuf(nullptr);
    arc_buffer_.reset();
}

bool IArcStream::is_open() const
{
    auto* file = dynamic_cast<FileBuf*>(arc_buffer_.get());
    // A FileBuf reports its own open state; any other buffer counts as open as long as one is
    // held.
    return file ? file->is_open() : arc_buffer_ != nullptr;
}

void IArcStream::open(const std::string& path, int exception_mask)
{
    std::unique_ptr<std::streambuf> buffer = ArcFormatsManager::instance().open(path);
    rdbuf(nullptr);
    arc_buffer_ = std::move(buffer);
    attach_buffer(arc_buffer_.get());

    // The old exception mask is checked first, with the path in the error record. Only then is the
    // caller's mask put in place, and a missing buffer is checked again against it.
    set_state_quiet(buffer_ ? 0 : bad);
    if (state_ & exceptions_) {
        ErrorInfo record(path.c_str());
        throw_failure_(&record);
    }
    exceptions_ = exception_mask;
    if (!buffer_)
        state_ |= bad;
    if (state_ & exceptions_)
        throw_failure_(nullptr);

    // The header is read only from an open, unfailed stream; otherwise the stream fails with its
    // source's error info, if any.
    if (is_open()) {
        if (!failed())
            read_header();
    } else {
        ErrorInfo* cause = source_ ? source_->error_info() : nullptr;
        fail_with(cause);
    }
}

} // namespace ravel::io

namespace ravel {

ArcFormatsManager& ArcFormatsManager::instance()
{
    static ArcFormatsManager manager;
    return manager;
}

std::unique_ptr<std::streambuf> ArcFormatsManager::open(const std::string& path)
{
    ProfileScope scope("ArcFormatsManager::open");
    // No archive format is registered: every path is a file on disk.
    auto buffer = std::make_unique<io::FileBuf>(path.c_str(), 33);
    if (!buffer->is_open())
        return nullptr;
    return buffer;
}

} // namespace ravel
