#include "base/io_file_stream.h"

#include "base/file.h"

namespace ravel::io {

// Both file streams open the same way; they differ only in the direction of the file and in
// whether the header is read or written afterwards.
struct FileStreamOpener {
    // A reopen closes the previous file and starts from empty tables. The fresh state is raised
    // through the old exception mask, then the new mask is taken and raised through as well.
    // The file opens in binary with `direction` added to `mode`; when it will not open, the
    // stream fails with the path and the system's reason. True when the header comes next.
    template <class FileStream>
    static bool open(FileStream& s, const std::string& path, int mode, int direction, int exception_mask)
    {
        if (s.filebuf_.is_open()) {
            s.filebuf_.close();
            s.reset_tables();
            s.attach_buffer(&s.filebuf_);
        }
        s.set_flags(Stream::framed);
        s.end_position_ = -2;
        s.set_state_quiet(s.buffer_ ? 0 : Stream::bad);
        if (s.state_ & s.exceptions_)
            s.throw_failure_(nullptr);
        s.exceptions_ = exception_mask;
        if (s.state_ & s.exceptions_)
            s.throw_failure_(nullptr);
        if (!s.filebuf_.open(path.c_str(), mode | direction | AbstractFile::mode_binary)) {
            ErrorInfo record(path.c_str(), s.filebuf_.error_info());
            s.fail_with(&record);
            return false;
        }
        return !s.failed();
    }
};

// ---------------------------------------------------------------------------
// IFStream

IFStream::IFStream() { attach_buffer(&filebuf_); }

IFStream::IFStream(const std::string& path, int mode, int exception_mask)
{
    attach_buffer(&filebuf_);
    open(path, mode, exception_mask);
}

IFStream::~IFStream() { filebuf_.close(); }

void IFStream::open(const std::string& path, int mode, int exception_mask)
{
    if (FileStreamOpener::open(*this, path, mode, AbstractFile::mode_in, exception_mask))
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

OFStream::~OFStream() { filebuf_.close(); }

void OFStream::open(const std::string& path, int mode, int exception_mask)
{
    if (FileStreamOpener::open(*this, path, mode, AbstractFile::mode_out, exception_mask))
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

} // namespace ravel::io
