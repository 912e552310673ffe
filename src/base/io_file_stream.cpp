#include "base/io_file_stream.h"

#include "base/file.h"

namespace ravel::io {

// ---------------------------------------------------------------------------
// IFStream

IFStream::IFStream() { attach_buffer(&filebuf_); }

IFStream::IFStream(const std::string& path, int mode, int exception_mask)
{
    attach_buffer(&filebuf_);
    open(path, mode, exception_mask);
}

IFStream::~IFStream()
{
    filebuf_.close();
}

void IFStream::open(const std::string& path, int mode, int exception_mask)
{
    if (filebuf_.is_open()) {
        filebuf_.close();
        reset_tables();
        attach_buffer(&filebuf_);
    }
    set_flags(framed);
    end_position_ = -2;
    set_state_quiet(buffer_ ? 0 : bad);
    if (state_ & exceptions_)
        throw_failure_(nullptr);
    exceptions_ = exception_mask;
    if (state_ & exceptions_)
        throw_failure_(nullptr);
    if (!filebuf_.open(path.c_str(), mode | 0x21)) {
        ErrorInfo record(path.c_str(), filebuf_.error_info());
        fail_with(&record);
        return;
    }
    if (!failed())
        read_header();
}

void IFStream::close()
{
    filebuf_.close();
    reset_tables();
}

// ---------------------------------------------------------------------------
// OFStream

OFStream::OFStream() { attach_buffer(&filebuf_); }

OFStream::OFStream(const std::string& path, int mode, int exception_mask)
{
    attach_buffer(&filebuf_);
    open(path, mode, exception_mask);
}

OFStream::~OFStream()
{
    filebuf_.close();
}

void OFStream::open(const std::string& path, int mode, int exception_mask)
{
    if (filebuf_.is_open()) {
        filebuf_.close();
        reset_tables();
        attach_buffer(&filebuf_);
    }
    set_flags(framed);
    set_state_quiet(buffer_ ? 0 : bad);
    if (state_ & exceptions_)
        throw_failure_(nullptr);
    exceptions_ = exception_mask;
    if (state_ & exceptions_)
        throw_failure_(nullptr);
    if (!filebuf_.open(path.c_str(), mode | 0x22)) {
        ErrorInfo record(path.c_str(), filebuf_.error_info());
        fail_with(&record);
        return;
    }
    if (!failed())
        write_header();
}

bool OFStream::close()
{
    const bool was_open = filebuf_.is_open();
    const bool closed = filebuf_.close() != nullptr;
    reset_tables();
    if (was_open && !closed)
        set_state_quiet(state_ | fail);
    return was_open && closed && good();
}

void OFStream::create_and_open(OFStream& stream, const std::string& path, int mode, int exception_mask)
{
    create_folders(path.c_str());
    stream.open(path, mode, exception_mask);
}

}  // namespace ravel::io
