// Object streams on files: IFStream reads a file (checking its header), OFStream
// writes one (header first).
//
//   ravel::io::OFStream os(path, 18, 13);   // out | trunc, mask bad | fail | skipped
//   os.write_u8(0); ...
//   ravel::io::IFStream is(path, 1, 13);    // in
#pragma once

#include "base/file_buf.h"
#include "base/io_stream.h"

#include <string>

namespace ravel::io {

struct FileStreamOpener; // io_file_stream.cpp: the opening both file streams share

// Owns the file buffer a file stream reads or writes.
class FStreamMixin {
public:
    FileBuf& filebuf() { return filebuf_; }
    const FileBuf& filebuf() const { return filebuf_; }
    bool is_open() const { return filebuf_.is_open(); }

protected:
    FileBuf filebuf_;
};

class IFStream : public FStreamMixin, public IStream {
public:
    IFStream();
    // Opens the file (mode 1: in) and reads the header; raises through the mask.
    IFStream(const std::string& path, int mode = 1, int exception_mask = default_exceptions);
    ~IFStream() override;

    // Closes a previous file (clearing the stream's tables), resets the state,
    // takes the mask, opens the file with mode | in | binary and reads the header.
    void open(const std::string& path, int mode = 1, int exception_mask = default_exceptions);
    // Closes the file; the tables are cleared.
    void close();

private:
    friend struct FileStreamOpener;
};

class OFStream : public FStreamMixin, public OStream {
public:
    OFStream();
    // Opens the file (mode 18: out | trunc) and writes the header.
    OFStream(const std::string& path, int mode = 18, int exception_mask = default_exceptions);
    ~OFStream() override;

    void open(const std::string& path, int mode = 18, int exception_mask = default_exceptions);
    // Flushes and closes the file; false when the data could not all be written.
    bool close();

    // Creates the missing folders of the path first, then opens.
    static void create_and_open(OFStream& stream, const std::string& path, int mode = 18,
                                int exception_mask = default_exceptions);

private:
    friend struct FileStreamOpener;
};

} // namespace ravel::io
