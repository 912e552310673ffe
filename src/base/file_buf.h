// Character stream buffers over the library's files: the byte layer under the
// object streams and the archive streams.
#pragma once

#include <cwchar>
#include <locale>
#include <streambuf>
#include <string>

#include "base/file.h"

namespace ravel {
class ErrorInfo; // base/exception.h
}

namespace ravel::io {

// A standard stream buffer that can explain its failures and tell its name.
class StreamBufEx : public std::basic_streambuf<char> {
public:
    // The record that explains the last failure of the file below, or null.
    virtual ErrorInfo* error_info() = 0;
    // The name the buffer was opened with; empty when none.
    virtual const char* name() const = 0;
};

// Reads and writes through a ravel::AbstractFile (not owned), converting with
// the locale's code conversion facet.
class BasicFileBuf : public StreamBufEx {
public:
    using codecvt_type = std::codecvt<char, char, std::mbstate_t>;

    BasicFileBuf();
    ~BasicFileBuf() override;
    BasicFileBuf(const BasicFileBuf&) = delete;
    BasicFileBuf& operator=(const BasicFileBuf&) = delete;

    // Binds a file; `name` (may be null) becomes the buffer's name.
    void bind(AbstractFile* f, const char* file_name);
    AbstractFile* bound_file() const { return file; }

    // Flushes pending output and closes the file. The buffer, or null when the
    // flush or the close failed.
    BasicFileBuf* close();

    ErrorInfo* error_info() override;
    const char* name() const override { return name_.c_str(); }

    // State for tests and callers that need to know.
    bool is_reading() const { return reading; }
    bool is_writing() const { return writing; }
    bool has_error() const { return error; }
    std::size_t internal_size() const { return static_cast<std::size_t>(ibuf_end - ibuf); }

protected:
    int_type overflow(int_type c = traits_type::eof()) override;
    int_type pbackfail(int_type c = traits_type::eof()) override;
    std::streamsize showmanyc() override;
    int_type underflow() override;
    std::basic_streambuf<char>* setbuf(char* s, std::streamsize n) override;
    int sync() override;
    void imbue(const std::locale& loc) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;

    AbstractFile* file = nullptr;

private:
    bool allocate_buffers();
    void free_buffers();
    bool start_reading();
    bool start_writing();
    bool flush_output(); // converts and writes the put area
    bool flush_range(const char* from, const char* to);
    void reset_state();
    bool write_bytes(const char* from, const char* to);
    void drop_putback();
    pos_type read_position();

    bool fixed_width = true;
    bool always_noconv = true;
    bool owns_buffer = false;
    bool writing = false;
    bool error = false;
    bool putback_active = false;
    bool reading = false;

    char* ibuf = nullptr; // internal buffer (characters seen by the stream)
    char* ibuf_end = nullptr;
    char* xbuf = nullptr; // external buffer (bytes as in the file)
    char* xbuf_end = nullptr;
    char* xcur = nullptr;      // external read cursor
    char* xread_end = nullptr; // end of the bytes read

    std::mbstate_t state{};
    std::mbstate_t state_at_read{};

    char* saved_eback = nullptr;
    char* saved_gptr = nullptr;
    char* saved_egptr = nullptr;

    std::locale facet_locale; // keeps `facet` alive
    const codecvt_type* facet = nullptr;
    int width = 1;
    int max_length = 1;
    char putback[8] = {};
    std::string name_;
};

// A BasicFileBuf that owns its ravel::File.
class FileBuf : public BasicFileBuf {
public:
    FileBuf();
    // Uses a handle opened elsewhere; the handle stays owned by the caller.
    FileBuf(File::Handle h, int mode);
    // Opens the path; a failed open leaves a buffer whose file is closed.
    FileBuf(const char* path, int mode);
    ~FileBuf() override;

    // Opens the owned file; the buffer, or null on failure. The name is kept.
    FileBuf* open(const char* path, int mode);
    bool is_open() const;
    File& owned_file() { return own; }

private:
    File own;
};

} // namespace ravel::io
