/*
 * A stream buffer that moves characters between a stream and an AbstractFile, converting them with
 * the codecvt facet of the imbued locale. An internal character buffer (ibuf) and an external byte
 * buffer (xbuf) are allocated on the first read or write. That first operation fixes the
 * direction, and reading and writing exclude each other until a seek or close resets the state.
 * underflow reads bytes into xbuf and converts them into ibuf (or serves xbuf directly when no
 * conversion is needed), while overflow and flush_range convert the put area through xbuf and
 * write it. FileBuf owns a File and binds the base buffer to it.
 */
#include "base/file_buf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/exception.h"

namespace ravel::io {

namespace {
using traits = std::char_traits<char>;
} // namespace

// ---------------------------------------------------------------------------
// BasicFileBuf

BasicFileBuf::BasicFileBuf() { imbue(std::locale()); }

// Output is flushed only when writing and no earlier error is set; the file itself is not closed
// here.
BasicFileBuf::~BasicFileBuf()
{
    // Output still pending goes to the file before the buffers go away.
    if (writing && !error)
        flush_output();
    free_buffers();
    name_.clear();
}

void BasicFileBuf::bind(AbstractFile* f, const char* file_name)
{
    file = f;
    name_ = file_name ? file_name : "";
}

ErrorInfo* BasicFileBuf::error_info() { return file ? file->error_info() : nullptr; }

// Ignored once reading, writing or an error has started, so the facet never changes under buffered
// data. width is the byte count per character for a fixed-width encoding and 1 otherwise: encoding
// 2 gives width 2 with fixed_width true, while 0 (variable) or -1 (state-dependent) gives width 1
// with fixed_width false.
void BasicFileBuf::imbue(const std::locale& loc)
{
    if (reading || writing || error)
        return;
    facet_locale = loc;
    facet = &std::use_facet<codecvt_type>(facet_locale);
    const int encoding = facet->encoding();
    max_length = std::max(1, facet->max_length());
    always_noconv = facet->always_noconv();
    width = std::max(1, encoding);
    fixed_width = encoding > 0;
}

// Only takes effect before any buffer exists or any direction is chosen. A null pointer with size
// 0 gives an owned one-character buffer, a caller's buffer is used without taking ownership, and
// any other argument pair leaves things unchanged.
std::basic_streambuf<char>* BasicFileBuf::setbuf(char* s, std::streamsize n)
{
    if (reading || writing || error || ibuf || xbuf)
        return this;
    if (!s && n == 0) {
        ibuf = new (std::nothrow) char[1];
        if (ibuf) {
            ibuf_end = ibuf + 1;
            owns_buffer = true;
        }
    } else if (s && n > 0) {
        ibuf = s;
        ibuf_end = s + n;
        owns_buffer = false;
    }
    return this;
}

// Buffers that already exist are kept. ibuf is 4096 rounded up to a whole page, so a page of 1000
// gives (4096+999)/1000*1000 = 5000 bytes. xbuf holds width bytes for every ibuf character and at
// least max_length bytes. On any allocation failure both buffers are released and false is
// returned.
bool BasicFileBuf::allocate_buffers()
{
    if (!ibuf) {
        const std::size_t page = AbstractFile::page_size ? AbstractFile::page_size : 4096u;
        const std::size_t isize = (4096 + page - 1) / page * page;
        ibuf = new (std::nothrow) char[isize];
        if (!ibuf) {
            free_buffers();
            return false;
        }
        ibuf_end = ibuf + isize;
        owns_buffer = true;
    }
    if (!xbuf) {
        const std::size_t isize = static_cast<std::size_t>(ibuf_end - ibuf);
        const std::size_t xsize =
            std::max(static_cast<std::size_t>(max_length), isize * static_cast<std::size_t>(width));
        xbuf = new (std::nothrow) char[xsize];
        if (!xbuf) {
            free_buffers();
            return false;
        }
        xbuf_end = xbuf + xsize;
        xcur = xread_end = xbuf;
    }
    return true;
}

// ibuf is deleted only when owned, and both areas are cleared so no stale pointer into a freed
// buffer remains.
void BasicFileBuf::free_buffers()
{
    if (owns_buffer)
        delete[] ibuf;
    delete[] xbuf;
    ibuf = ibuf_end = nullptr;
    xbuf = xbuf_end = xcur = xread_end = nullptr;
    owns_buffer = false;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

// Needs an open-for-input file, no writing and no error; the conversion state is recorded so the
// position at the start of this read is known.
bool BasicFileBuf::start_reading()
{
    if (reading)
        return true;
    if (!file || !(file->mode & AbstractFile::mode_in) || writing || error)
        return false;
    if (!allocate_buffers())
        return false;
    reading = true;
    xcur = xread_end = xbuf;
    state_at_read = state;
    setg(ibuf, ibuf, ibuf);
    return true;
}

// Opening in append mode starts a fresh conversion state, since new output goes to the end of the
// file.
bool BasicFileBuf::start_writing()
{
    if (writing)
        return true;
    if (!file || !(file->mode & AbstractFile::mode_out) || reading || error)
        return false;
    if (!allocate_buffers())
        return false;
    writing = true;
    if (file->mode & AbstractFile::mode_app)
        state = std::mbstate_t{};
    // One character of room stays free for the one handed to overflow.
    setp(ibuf, ibuf_end - 1);
    return true;
}

// Flags, putback and areas are cleared, but the buffers and the conversion state are kept; each
// caller decides which state to restore.
void BasicFileBuf::reset_state()
{
    reading = writing = error = putback_active = false;
    saved_eback = saved_gptr = saved_egptr = nullptr;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    xcur = xread_end = xbuf;
}

// An empty range succeeds without a call; a short write counts as failure.
bool BasicFileBuf::write_bytes(const char* from, const char* to)
{
    const int n = static_cast<int>(to - from);
    return n == 0 || file->write(from, n) == n;
}

bool BasicFileBuf::flush_output() { return flush_range(pbase(), pptr()); }

// The put area is reset first, so it ends up empty whether or not the write succeeds. Conversion
// runs in chunks that fit xbuf, and each chunk is written before the next one is converted.
bool BasicFileBuf::flush_range(const char* from, const char* to)
{
    setp(ibuf, ibuf_end - 1);
    if (!from || from == to)
        return true;
    if (always_noconv)
        return write_bytes(from, to);
    while (from < to) {
        const char* next = from;
        char* xnext = xbuf;
        const auto r = facet->out(state, from, to, next, xbuf, xbuf_end, xnext);
        if (r == std::codecvt_base::error)
            return false;
        if (r == std::codecvt_base::noconv)
            return write_bytes(from, to);
        if (!write_bytes(xbuf, xnext))
            return false;
        if (next == from && xnext == xbuf)
            return false; // no progress: a partial character that cannot be finished
        from = next;
    }
    return true;
}

// The put area ends one character early, so when pptr reaches epptr, c still has a slot at pptr
// and is flushed along with the rest. Passing eof only flushes and returns 0 on success, which is
// how sync and close use it. A failed flush sets error and disables the put area.
BasicFileBuf::int_type BasicFileBuf::overflow(int_type c)
{
    if (error || !start_writing())
        return traits::eof();
    if (!traits::eq_int_type(c, traits::eof()) && pptr() < epptr()) {
        // Room left (the put area was only just set up): keep the character.
        *pptr() = traits::to_char_type(c);
        pbump(1);
        return c;
    }
    char* end = pptr();
    if (!traits::eq_int_type(c, traits::eof()))
        *end++ = traits::to_char_type(c);
    if (!flush_range(pbase(), end)) {
        error = true;
        setp(nullptr, nullptr);
        return traits::eof();
    }
    return traits::eq_int_type(c, traits::eof()) ? 0 : c;
}

BasicFileBuf::int_type BasicFileBuf::underflow()
{
    // Once the single putback character has been consumed, the get area saved by pbackfail comes
    // back.
    if (putback_active && gptr() == egptr()) {
        setg(saved_eback, saved_gptr, saved_egptr);
        putback_active = false;
        saved_eback = saved_gptr = saved_egptr = nullptr;
    }
    if (gptr() && gptr() < egptr())
        return traits::to_int_type(*gptr());
    if (!start_reading())
        return traits::eof();

    // Without conversion, bytes are read straight into xbuf and the get area points into xbuf
    // rather than ibuf.
    if (always_noconv) {
        const int n = file->read(xbuf, static_cast<int>(xbuf_end - xbuf));
        if (n <= 0) {
            setg(xbuf, xbuf, xbuf);
            xcur = xread_end = xbuf;
            return traits::eof();
        }
        xcur = xbuf;
        xread_end = xbuf + n;
        setg(xbuf, xbuf, xread_end);
        return traits::to_int_type(*gptr());
    }

    // Unconsumed bytes move to the front; the rest of the buffer is filled.
    const std::size_t left = static_cast<std::size_t>(xread_end - xcur);
    std::memmove(xbuf, xcur, left);
    xcur = xbuf;
    xread_end = xbuf + left;
    bool at_end = false;
    for (;;) {
        // The file is read again only while room remains and no end has been seen, so a partial
        // character can be completed on the next pass.
        if (!at_end && xread_end < xbuf_end) {
            const int n = file->read(xread_end, static_cast<int>(xbuf_end - xread_end));
            if (n <= 0)
                at_end = true;
            else
                xread_end += n;
        }
        if (xcur == xread_end) {
            setg(ibuf, ibuf, ibuf);
            return traits::eof();
        }
        // Saved before each conversion so that the state at the start of the converted bytes is
        // known.
        state_at_read = state;
        const char* xnext = xcur;
        char* inext = ibuf;
        const auto r = facet->in(state, xcur, xread_end, xnext, ibuf, ibuf_end, inext);
        // Characters converted before a damaged one are still delivered; the next
        // underflow then meets the damage at once.
        if (r == std::codecvt_base::error && inext == ibuf) {
            error = true;
            setg(ibuf, ibuf, ibuf);
            return traits::eof();
        }
        if (r == std::codecvt_base::noconv) {
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(xread_end - xcur),
                                                        static_cast<std::size_t>(ibuf_end - ibuf));
            std::memcpy(ibuf, xcur, n);
            xcur += n;
            setg(ibuf, ibuf, ibuf + n);
            return traits::to_int_type(*gptr());
        }
        if (inext > ibuf) {
            // The unconverted tail stays in xbuf from xcur, and the next underflow moves it to the
            // front.
            xcur = xbuf + (xnext - xbuf);
            setg(ibuf, ibuf, inext);
            return traits::to_int_type(*gptr());
        }
        // A partial character: read more while fewer than max_length bytes are pending.
        if (at_end || xread_end - xcur >= max_length || xread_end == xbuf_end) {
            if (!at_end)
                error = true;
            setg(ibuf, ibuf, ibuf);
            return traits::eof();
        }
    }
}

// With room behind gptr, the cursor backs up and the character is overwritten unless it already
// matches. Otherwise the current area is saved and a one-character putback slot becomes the get
// area; further putbacks reuse that slot, so only the latest character is held there.
BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type c)
{
    if (!reading)
        return traits::eof();
    const bool is_eof = traits::eq_int_type(c, traits::eof());
    if (gptr() && gptr() > eback()) {
        gbump(-1);
        if (is_eof)
            return traits::not_eof(c);
        if (traits::eq(traits::to_char_type(c), *gptr()))
            return c;
        *gptr() = traits::to_char_type(c);
        return c;
    }
    if (is_eof)
        return traits::eof();
    if (!putback_active) {
        saved_eback = eback();
        saved_gptr = gptr();
        saved_egptr = egptr();
        putback_active = true;
    }
    char* slot = putback + sizeof putback - 1;
    *slot = traits::to_char_type(c);
    setg(slot, slot, slot + 1);
    return c;
}

// Returns -1 when nothing can be read. Without putback or a fixed width it promises 0; otherwise
// it reports file size minus the current file position.
std::streamsize BasicFileBuf::showmanyc()
{
    if (!file || !file->is_open() || writing || error)
        return -1;
    if (putback_active)
        return egptr() - gptr();
    if (!fixed_width)
        return 0;
    const int pos = file->seek(0, 1);
    const int size = file->size();
    if (pos >= 0 && pos < size)
        return size - pos;
    return 0;
}

int BasicFileBuf::sync()
{
    // Pending output is flushed through overflow(eof), and -1 reports a failed write.
    if (writing)
        return traits::eq_int_type(overflow(traits::eof()), traits::eof()) ? -1 : 0;
    return 0;
}

void BasicFileBuf::drop_putback()
{
    if (putback_active) {
        setg(saved_eback, saved_gptr, saved_egptr);
        putback_active = false;
        saved_eback = saved_gptr = saved_egptr = nullptr;
    }
}

// The file position runs ahead of the reader by whatever was fetched but not yet consumed, as
// measured by text_size. With conversion, unconverted bytes still in xbuf count, plus for fixed
// widths the unconsumed characters times width. For example, with the file at 4096 and text_size
// reporting 3996 unread bytes, the result is 100.
BasicFileBuf::pos_type BasicFileBuf::read_position()
{
    const int file_pos = file->seek(0, 1);
    if (file_pos < 0)
        return pos_type(off_type(-1));
    off_type unread;
    if (always_noconv)
        unread = gptr() ? file->text_size(gptr(), egptr()) : 0;
    else
        unread = file->text_size(xcur, xread_end) + (fixed_width && gptr() ? (egptr() - gptr()) * width : 0);
    return pos_type(off_type(file_pos) - unread);
}

// Nonzero offsets are refused unless the encoding is fixed-width and the file is binary. Offsets
// are scaled by width, and dir maps to origin 0, 1 or 2.
BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    const pos_type bad = pos_type(off_type(-1));
    if (!file || !file->is_open())
        return bad;
    if (off != 0 && !(fixed_width && (file->mode & AbstractFile::mode_binary)))
        return bad;
    if (writing && !flush_output()) {
        error = true;
        setp(nullptr, nullptr);
        return bad;
    }
    drop_putback();

    int origin = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? 1 : 2;
    off_type target = off * width;
    // While reading, a relative seek is turned into an absolute one from the logical position,
    // because the file position is ahead by the buffered data.
    if (reading && dir == std::ios_base::cur) {
        const pos_type here = read_position();
        if (off_type(here) < 0)
            return bad;
        if (off == 0)
            return here;
        // Moves inside the current get area only move the cursor.
        if (always_noconv && gptr()) {
            const off_type in_area = off;
            if ((file->mode & AbstractFile::mode_binary) && gptr() + in_area >= eback() &&
                gptr() + in_area <= egptr()) {
                gbump(static_cast<int>(in_area));
                return pos_type(off_type(here) + off);
            }
        }
        target = off_type(here) + off * width;
        origin = 0;
    }
    // The file's seek takes an int, so targets outside 32 bits are refused.
    if (target < INT32_MIN || target > INT32_MAX)
        return bad;
    const int r = file->seek(static_cast<int>(target), origin);
    if (r < 0)
        return bad;
    // The conversion state survives reset_state because a relative or end seek gives no state of
    // its own.
    const std::mbstate_t keep = state;
    reset_state();
    state = keep;
    state_at_read = keep;
    return pos_type(off_type(static_cast<unsigned>(r)));
}

// Same limits as seekoff, but the conversion state comes from the stored position.
BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type pos, std::ios_base::openmode)
{
    const pos_type bad = pos_type(off_type(-1));
    if (!file || !file->is_open())
        return bad;
    const off_type off = off_type(pos);
    if (off != 0 && !(fixed_width && (file->mode & AbstractFile::mode_binary)))
        return bad;
    if (writing && !flush_output()) {
        error = true;
        setp(nullptr, nullptr);
        return bad;
    }
    drop_putback();
    if (off < 0 || off > INT32_MAX)
        return bad;
    const int r = file->seek(static_cast<int>(off), 0);
    if (r < 0)
        return bad;
    reset_state();
    state = pos.state();
    state_at_read = state;
    return pos_type(off_type(static_cast<unsigned>(r)));
}

// Buffers and state are released even when the flush or the close fails; null reports either
// failure.
BasicFileBuf* BasicFileBuf::close()
{
    bool ok = true;
    if (writing)
        ok = !traits::eq_int_type(overflow(traits::eof()), traits::eof());
    const bool closed = file && file->close();
    reset_state();
    free_buffers();
    state = state_at_read = std::mbstate_t{};
    return ok && closed ? this : nullptr;
}

// ---------------------------------------------------------------------------
// FileBuf

FileBuf::FileBuf() { bind(&own, nullptr); }

// No name is bound here, since the handle comes without a path.
FileBuf::FileBuf(File::Handle h, int mode)
{
    bind(&own, nullptr);
    own.attach(h, mode);
}

FileBuf::FileBuf(const char* path, int mode)
{
    bind(&own, path);
    own.open(path, mode);
}

// Closing here flushes pending output and clears writing, so the base destructor finds nothing
// left to flush.
FileBuf::~FileBuf() { close(); }

FileBuf* FileBuf::open(const char* path, int mode) { return own.open(path, mode) ? this : nullptr; }

bool FileBuf::is_open() const { return own.is_open(); }

} // namespace ravel::io
