// The file interface (AbstractFile: open modes, text-mode sizes, the
// virtual read/write/seek surface the stream buffers use) and its one
// implementation on the host system (File).
//
// Paths are narrow (UTF-8) strings; "\" and "/" are both separators, and names
// are found without regard to case (the platform layer resolves them).
// Nothing here throws: failures are results (false, 0, -1, empty) and entries
// on the "ravel.io" log channels.
#pragma once

#include <memory>

#include "platform/fs.h"

namespace ravel {

class SystemErrorInfo; // base/exception.h

class AbstractFile {
public:
    // Open mode bits (the standard open-mode values).
    enum : int {
        mode_in = 1,
        mode_out = 2,
        mode_ate = 4,
        mode_app = 8,
        mode_trunc = 16,
        mode_binary = 32,  // without it the mode is a text mode
        mode_private = 64, // a file the open creates is readable by its owner only (a log)
    };

    // The system page size, filled on the first construction of any file
    // (4096 when the system reports 0). The stream buffers size themselves by it.
    static unsigned page_size;

    AbstractFile();
    virtual ~AbstractFile();
    AbstractFile(const AbstractFile&) = delete;
    AbstractFile& operator=(const AbstractFile&) = delete;

    // do_open with both; on success stores `mode`.
    bool open(const char* path, int open_mode);
    // False when not open or when do_close fails; else `mode` becomes 0.
    bool close();
    bool is_open() const { return mode != 0; }

    // Bytes the characters [begin, end) occupy in the file: the length in
    // binary mode, else the length plus one per line feed.
    int text_size(const char* begin, const char* end) const;

    virtual bool do_open(const char* path, int open_mode) = 0;
    virtual bool do_close() = 0;
    virtual int size() = 0;
    virtual bool flush() = 0;
    virtual int read(void* buffer, int count) = 0;
    virtual int write(const void* buffer, int count) = 0;
    // origin: 0 start, 1 current position, 2 end. The new position or -1.
    virtual int seek(int offset, int origin) = 0;
    virtual SystemErrorInfo* error_info() = 0;

    // The open mode of the last successful open; 0 while closed.
    int mode = 0;
};

// A file of the host system.
class File : public AbstractFile {
public:
    using Handle = platform::fs::Handle;
    static constexpr Handle invalid_handle = platform::fs::invalid_handle;

    File();
    ~File() override;

    // Uses a handle opened elsewhere; it stays owned by the caller.
    bool attach(Handle h, int open_mode);
    Handle handle() const { return handle_; }
    bool owns_handle() const { return owns_handle_; }

    bool do_open(const char* path, int open_mode) override;
    bool do_close() override;
    int size() override;
    bool flush() override;
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;
    int seek(int offset, int origin) override;
    SystemErrorInfo* error_info() override;

    // Cuts the file at the current position.
    bool truncate();

private:
    void note_error();

    Handle handle_ = invalid_handle;
    bool owns_handle_ = false;
    std::unique_ptr<SystemErrorInfo> error;
};

} // namespace ravel
