/*
 * Implements the file interface on host system handles. AbstractFile::open and close wrap the
 * virtual do_open and do_close and keep `mode` as the open/closed marker. File maps the standard
 * open-mode bits to a platform access and creation choice, and translates CR LF and Ctrl-Z on
 * reads in text mode. It records the latest system error in the one SystemErrorInfo it owns.
 * attach lets a File use a handle opened elsewhere without closing it, and failures are logged on
 * the io channels and returned as 0, -1 or false.
 */
#include "base/host_file.h"

#include <algorithm>
#include <mutex>
#include <ostream>

#include "base/exception.h"
#include "base/log.h"
#include "platform/error_text.h"

namespace ravel {

namespace fs = platform::fs;

namespace {

// Text mode: CR LF reads as LF, and Ctrl-Z ends the data.
constexpr char ctrl_z = 26;
constexpr char cr = 13;
constexpr char lf = 10;

} // namespace

unsigned AbstractFile::page_size = 0;

AbstractFile::AbstractFile()
{
    static std::once_flag once;
    // call_once fills page_size only once, even when the first files are constructed on several
    // threads at the same time.
    std::call_once(once, [] {
        const unsigned n = fs::page_size();
        page_size = n ? n : 4096u;
    });
}

AbstractFile::~AbstractFile() = default;

bool AbstractFile::open(const char* path, int open_mode)
{
    if (!do_open(path, open_mode))
        return false;
    mode = open_mode;
    return true;
}

bool AbstractFile::close()
{
    if (mode == 0 || !do_close())
        return false;
    mode = 0;
    return true;
}

int AbstractFile::text_size(const char* begin, const char* end) const
{
    const int n = static_cast<int>(end - begin);
    if (mode & mode_binary)
        return n;
    // Example: "a\nb" is 3 characters and occupies 4 bytes in text mode, counting one more byte
    // for each line feed.
    return n + static_cast<int>(std::count(begin, end, lf));
}

File::File() : error(std::make_unique<SystemErrorInfo>(platform::last_error())) {}

File::~File()
{
    // close() does nothing while mode is 0, so a handle held in that state is released directly.
    close();
    // An attached handle that was never opened through `open` still has mode 0.
    if (handle_ != invalid_handle)
        do_close();
}

void File::note_error() { error->set_code(platform::last_error()); }

bool File::attach(Handle h, int open_mode)
{
    // Refuses if the file is already open or holding a handle, or if it is given an invalid
    // handle.
    if (mode != 0 || handle_ != invalid_handle || h == invalid_handle)
        return false;
    handle_ = h;
    // do_close then forgets the handle without closing it.
    owns_handle_ = false;
    mode = open_mode;
    return true;
}

bool File::do_open(const char* path, int open_mode)
{
    if (mode != 0 || handle_ != invalid_handle || !path)
        return false;

    fs::Access access;
    fs::Creation creation;
    bool truncate_after = false;
    // Only the ate, binary and private bits are masked off; any other combination, such as
    // mode_app alone or in|trunc, falls to default and fails.
    switch (open_mode & ~(mode_ate | mode_binary | mode_private)) {
    case mode_in:
        access = fs::Access::read;
        creation = fs::Creation::open_existing;
        break;
    case mode_out:
    case mode_out | mode_app:
        access = fs::Access::write;
        creation = fs::Creation::open_always;
        break;
    case mode_out | mode_trunc:
        access = fs::Access::write;
        creation = fs::Creation::create_always;
        truncate_after = true;
        break;
    case mode_in | mode_out:
        access = fs::Access::read_write;
        creation = fs::Creation::open_always;
        break;
    case mode_in | mode_out | mode_trunc:
        access = fs::Access::read_write;
        // The read-write truncating mode keeps open_always and empties the file afterwards through
        // truncate_after at position 0.
        creation = fs::Creation::open_always;
        truncate_after = true;
        break;
    default: return false;
    }

    Handle h = fs::open(path, access, creation,
                        (open_mode & mode_private) ? fs::Readers::owner_only : fs::Readers::everyone);
    bool ok = h != invalid_handle;
    if (ok && truncate_after)
        ok = fs::truncate_here(h);
    if (ok && (open_mode & mode_ate))
        ok = fs::seek(h, 0, fs::Origin::end) >= 0;
    if (!ok) {
        // The error code is taken before fs::close, which could replace the last error.
        const int code = platform::last_error();
        if (h != invalid_handle)
            fs::close(h);
        error->set_code(code);
        // Failed opens that include mode_in are logged as warnings; all other failed opens are
        // logged as errors.
        LogChannel& channel = (open_mode & mode_in) ? log_io_warning : log_io_error;
        channel.open_entry((open_mode & mode_in) ? 1 : 0) << "'" << path << "' open failed: " << *error << std::endl;
        return false;
    }
    handle_ = h;
    owns_handle_ = true;
    log_io_info.open_entry(5) << "'" << path << "' file opened." << std::endl;
    return true;
}

bool File::do_close()
{
    if (handle_ == invalid_handle)
        return false;
    bool ok = true;
    if (owns_handle_) {
        ok = fs::close(handle_);
        if (!ok)
            note_error();
    }
    handle_ = invalid_handle;
    owns_handle_ = false;
    return ok;
}

int File::size()
{
    if (handle_ == invalid_handle)
        return 0;
    const std::int64_t n = fs::size(handle_);
    if (n < 0) {
        note_error();
        return 0;
    }
    // Only the low 32 bits are kept, read as an int.
    return static_cast<int>(static_cast<std::uint32_t>(n));
}

bool File::flush()
{
    if (handle_ == invalid_handle)
        return false;
    if (fs::flush(handle_))
        return true;
    note_error();
    log_io_error.entry() << "flush failed: " << *error << std::endl;
    return false;
}

int File::read(void* buffer, int count)
{
    if (handle_ == invalid_handle || !buffer || count <= 0)
        return 0;
    char* p = static_cast<char*>(buffer);
    for (;;) {
        // The translation works in place in the caller's buffer; out never passes i, so no byte is
        // overwritten before it is read.
        const std::int64_t got = fs::read(handle_, p, static_cast<std::size_t>(count));
        if (got < 0) {
            note_error();
            log_io_error.entry() << "reading failed: " << *error << std::endl;
            return 0;
        }
        const int n = static_cast<int>(got);
        if (mode & mode_binary)
            return n;

        // Text mode: CR LF becomes LF, Ctrl-Z ends the data.
        int out = 0;
        bool stopped = false;
        for (int i = 0; i < n; ++i) {
            const char c = p[i];
            if (c == ctrl_z) {
                // Leave the position on the Ctrl-Z: every later read ends there too.
                fs::seek(handle_, static_cast<std::int64_t>(i) - n, fs::Origin::current);
                stopped = true;
                break;
            }
            if (c == cr) {
                if (i + 1 < n) {
                    if (p[i + 1] == lf)
                        continue;
                } else {
                    // A CR at the end of a chunk peeks at one more byte and steps back, so a CR LF
                    // split across two reads is still dropped; a lone CR is kept.
                    char next = 0;
                    const std::int64_t more = fs::read(handle_, &next, 1);
                    if (more == 1) {
                        fs::seek(handle_, -1, fs::Origin::current);
                        if (next == lf)
                            continue;
                    }
                }
            }
            p[out++] = c;
        }
        // A chunk that held only a dropped carriage return is no end of file: read on.
        if (out == 0 && n > 0 && !stopped)
            continue;
        return out;
    }
}

int File::write(const void* buffer, int count)
{
    if (handle_ == invalid_handle || !buffer || count <= 0)
        return 0;
    const char* p = static_cast<const char*>(buffer);
    int written = 0;
    while (written < count) {
        // In append mode every write first seeks to the end, so the data lands after whatever is
        // already there.
        if (mode & mode_app)
            fs::seek(handle_, 0, fs::Origin::end);
        const std::int64_t n = fs::write(handle_, p + written, static_cast<std::size_t>(count - written));
        // A write of 0 bytes stops the loop without recording an error; the count written so far
        // is returned.
        if (n <= 0) {
            if (n < 0) {
                note_error();
                log_io_error.entry() << "writing failed: " << *error << std::endl;
            }
            break;
        }
        written += static_cast<int>(n);
    }
    return written;
}

int File::seek(int offset, int origin)
{
    if (handle_ == invalid_handle)
        return -1;
    std::int64_t r = -1;
    switch (origin) {
    case 0:
        // A negative offset from the start is refused before the platform is called.
        if (offset < 0)
            return -1;
        r = fs::seek(handle_, offset, fs::Origin::begin);
        break;
    case 1: r = fs::seek(handle_, offset, fs::Origin::current); break;
    case 2: {
        const std::int64_t n = fs::size(handle_);
        // Example: with a size of 100, an offset of -150 would move before the start, so -1 is
        // returned.
        if (n < 0 || -static_cast<std::int64_t>(offset) > n)
            return -1;
        r = fs::seek(handle_, offset, fs::Origin::end);
        break;
    }
    default: return -1;
    }
    if (r < 0) {
        note_error();
        return -1;
    }
    return static_cast<int>(static_cast<std::uint32_t>(r));
}

SystemErrorInfo* File::error_info() { return error.get(); }

bool File::truncate()
{
    if (handle_ == invalid_handle)
        return false;
    // The file is cut at the current position, so callers seek first.
    if (fs::truncate_here(handle_))
        return true;
    note_error();
    return false;
}

} // namespace ravel
