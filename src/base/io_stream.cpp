/*
 * Implements binary object streams: Stream holds the buffer, state bits, exception mask and
 * registry, while IStream reads and OStream writes fixed-size values, strings and whole objects.
 * save_object gets a key and factory record from the registry, then lets the object save its body;
 * in framed streams a u32 length goes before the body and is patched in afterwards. load_object
 * reads the reference, makes the object with its factory, registers it under its key before its
 * body loads, then checks the body length. Shared raw values and count blocks travel the same way
 * as blobs. read_header chooses between the headed form and the legacy form.
 */
#include "base/io_stream.h"

#include "base/factory.h"
#include "base/file_buf.h"
#include "base/io_refs.h"
#include "base/io_registry.h"
#include "base/log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <ostream>

namespace ravel::io {

namespace {

constexpr char header_text[] = "ravel::io::Stream";
// Length of the header text without its terminating null; the assert keeps the two in step.
constexpr std::size_t header_size = 17;
static_assert(sizeof(header_text) == header_size + 1);

// Counts and lengths below this size are read without asking the buffer how
// much is left: a short input then simply fails the read.
constexpr std::uint64_t unchecked_size = 64 * 1024;
// Larger strings are read in pieces of this size when the input cannot tell its size.
constexpr std::size_t read_chunk = 1024 * 1024;

// A u32 count equal to count_marker means the real count follows in the next u32; see read_count.
constexpr std::uint32_t count_marker = 0xFFFFFFFEu;
// In strings the length 0xFFFFFFFF reads as empty, the same as 0.
constexpr std::uint32_t empty_string = 0xFFFFFFFFu;
// Written before a framed body and overwritten with the real length once the body is done; a
// reader that still sees it cannot skip that body.
constexpr std::uint32_t length_placeholder = 0xFFFFFFFFu;

// The most bytes one write puts straight into the buffer's room (the put area moves by an int).
constexpr std::size_t direct_write_limit = static_cast<std::size_t>(std::numeric_limits<int>::max());

// The put area of any buffer, used as sputc uses it, for a run of bytes: a write that fits goes
// straight into the buffer's room, where sputn would pay a virtual call and a copy loop for the
// four bytes of most writes. (A pointer to a protected member, formed in a derived class, may be
// applied to any buffer.)
class PutArea : public std::streambuf {
public:
    static char* next(const std::streambuf& b) { return (b.*&PutArea::pptr)(); }
    static char* end(const std::streambuf& b) { return (b.*&PutArea::epptr)(); }
    // pbump takes an int, which is why write_raw only uses this path for writes up to
    // direct_write_limit.
    static void advance(std::streambuf& b, int n) { (b.*&PutArea::pbump)(n); }
};

} // namespace

// ---------------------------------------------------------------------------
// Failure

Failure::Failure(const char* text) : Exception(text && *text ? text : "i/o error") {}

Failure::Failure(const ravel::ErrorInfo& chain) : Exception(chain) {}

// ---------------------------------------------------------------------------
// Stream::Error

Stream::Error::Error(int code, const Stream* stream) : code(code), stream(stream) {}

// Fills buffer with the text for code, then the source buffer's own error text, then the chained
// ErrorInfo text, and returns how many characters it wrote. Each piece is cut to fit the space
// left.
std::size_t Stream::Error::format(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    static const char* const messages[] = {
        "",
        "Packed stream header is damaged.",
        "Packed stream header has an unknown version.",
        "Compressed stream header is damaged.",
        "Compressed stream could not be unpacked.",
        "Compressed stream has an unknown method.",
    };
    buffer[0] = '\0';
    std::size_t used = 0;
    auto append = [&](const char* text) {
        std::size_t n = std::strlen(text);
        // size - 1 - used keeps room for the terminator; with size 10 and 9 used, nothing more is
        // copied.
        n = std::min(n, size - 1 - used);
        std::memcpy(buffer + used, text, n);
        used += n;
        buffer[used] = '\0';
    };
    // Code 0 and codes past 5 add no text of their own.
    if (code > 0 && code <= 5) {
        append(" ");
        append(messages[code]);
    }
    if (stream && stream->source()) {
        if (const ErrorInfo* inner = stream->source()->error_info())
            used += inner->format(buffer + used, size - used);
    }
    // The chained text is only asked for while at least one character besides the terminator still
    // fits.
    if (used + 1 < size)
        used += ErrorInfo::format(buffer + used, size - used);
    return used;
}

// ---------------------------------------------------------------------------
// Stream

Stream::Stream() = default;

// The registry is deleted only when this stream owns it; one passed in stays with its caller.
Stream::~Stream()
{
    drop_bridge();
    if (owns_registry_)
        delete registry_;
    registry_ = nullptr;
}

void Stream::drop_bridge()
{
    boost_registry_.reset();
    keep_alive_.reset();
}

// Resets the stream for a new buffer. No buffer leaves it bad, the end position is marked
// unmeasured, and framing is assumed until a header says otherwise. A different registry replaces
// the old one, which is deleted only if owned.
void Stream::init(std::streambuf* buffer, Registry* registry)
{
    drop_bridge();
    buffer_ = buffer;
    source_ = nullptr;
    if (registry != registry_) {
        if (owns_registry_)
            delete registry_;
        registry_ = registry;
    }
    owns_registry_ = false;
    state_ = buffer ? 0 : bad;
    exceptions_ = default_exceptions;
    flags_ = framed;
    // -2 means not yet measured; bytes_left fills it in on first use and stores -1 when the end
    // cannot be found.
    end_position_ = -2;
}

void Stream::init_with_source(std::streambuf* buffer, Registry* registry)
{
    init(buffer, registry);
    source_ = dynamic_cast<StreamBufEx*>(buffer);
}

// Swaps only the buffer, keeping state and registry; the cached end position belonged to the old
// buffer and is dropped.
std::streambuf* Stream::rdbuf(std::streambuf* buffer)
{
    std::streambuf* previous = buffer_;
    buffer_ = buffer;
    source_ = dynamic_cast<StreamBufEx*>(buffer);
    end_position_ = -2;
    return previous;
}

void Stream::set_registry(Registry* registry)
{
    if (registry == registry_)
        return;
    drop_bridge();
    if (owns_registry_)
        delete registry_;
    registry_ = registry;
    owns_registry_ = false;
}

// Makes an owned Registry2 on first use, so a stream with no registry uses the current record
// form.
Registry& Stream::default_registry()
{
    if (!registry_) {
        registry_ = new Registry2();
        owns_registry_ = true;
    }
    return *registry_;
}

// The bridge objects are dropped before the registry's object and factory tables are cleared
// together.
void Stream::reset_tables()
{
    drop_bridge();
    if (registry_)
        registry_->clear();
}

stream::BoostRegistry& Stream::boost_registry()
{
    if (!boost_registry_)
        boost_registry_ = std::make_unique<stream::BoostRegistry>();
    return *boost_registry_;
}

std::vector<boost::shared_ptr<void>>& Stream::keep_alive()
{
    if (!keep_alive_)
        keep_alive_ = std::make_unique<std::vector<boost::shared_ptr<void>>>();
    return *keep_alive_;
}

// A mask covering bits already set throws at once.
void Stream::exceptions(int mask)
{
    exceptions_ = mask;
    if (state_ & exceptions_)
        throw_failure_(nullptr);
}

// Bits accumulate, and without a buffer bad is always added. The call throws when any set bit is
// in the mask, so a caller that returns false after it only gets there when the bit is unmasked.
void Stream::setstate(int bits)
{
    state_ |= bits;
    if (!buffer_)
        state_ |= bad;
    if (state_ & exceptions_)
        throw_failure_(nullptr);
}

// Like setstate(fail), but a thrown Failure carries this record.
void Stream::fail_with(const ravel::ErrorInfo* record)
{
    state_ |= fail;
    if (!buffer_)
        state_ |= bad;
    if (state_ & exceptions_)
        throw_failure_(record);
}

// The message is logged even when no exception follows.
void Stream::fail_with_message(const char* message)
{
    log_io_error << message << std::endl;
    TextualErrorInfo record(message);
    fail_with(&record);
}

// A record with empty text gets a node in front naming the source: the StreamBufEx's name, else
// "std::streambuf", else the stream's own name. With no record at all, the "i/o error" record is
// used.
void Stream::throw_failure_(const ravel::ErrorInfo* record) const
{
    TextualErrorInfo fallback("i/o error");
    const ErrorInfo* chain = record ? record : &fallback;
    ErrorInfo named;
    if (!chain->text || !*chain->text) {
        // Name the source of the failure in front of the record.
        if (source_)
            named.text = source_->name();
        else if (buffer_)
            named.text = "std::streambuf";
        else
            named.text = name_.c_str();
        named.next = chain;
        chain = &named;
    }
    Failure failure(*chain);
    static const ThrowSite site{"stream", 75, "ravel::io::Stream::throw_failure_"};
    if (report_throw(site, failure))
        debug_break();
    throw failure;
}

// ---------------------------------------------------------------------------
// IStream

IStream::IStream() { init(nullptr, nullptr); }

IStream::IStream(std::streambuf* buffer, Registry* registry) { init(buffer, registry); }

// legacy_registry_ is destroyed with IStream's members, before the Stream destructor runs, so
// registry_ is cleared here rather than left pointing at it.
IStream::~IStream()
{
    if (registry_ == legacy_registry_.get())
        registry_ = nullptr;
}

// Drops any legacy registry left from an earlier header and starts over on the new buffer with no
// registry.
void IStream::attach_buffer(std::streambuf* buffer)
{
    if (registry_ == legacy_registry_.get())
        registry_ = nullptr;
    legacy_registry_.reset();
    init_with_source(buffer, nullptr);
}

bool IStream::check_readable()
{
    if (good() && buffer_)
        return true;
    setstate(fail); // adds `bad` without a buffer
    return false;
}

// Reads exactly n bytes or sets eof and fail. An exception from the buffer marks the stream bad
// and fail, without the mask check, and is rethrown. The stream state is not checked first.
bool IStream::read_raw(void* destination, std::size_t n)
{
    if (n == 0)
        return true;
    std::streamsize got = 0;
    if (buffer_) {
        try {
            got = buffer_->sgetn(static_cast<char*>(destination), static_cast<std::streamsize>(n));
        } catch (...) {
            state_ |= bad | fail;
            throw;
        }
    }
    if (got < static_cast<std::streamsize>(n)) {
        setstate(eof | fail);
        return false;
    }
    return true;
}

// Returns how many bytes came. A short read sets eof, and also fail only when nothing came, so a
// partial read leaves fail clear.
std::size_t IStream::read_up_to(void* destination, std::size_t n)
{
    if (!check_readable())
        return 0;
    std::streamsize got = 0;
    try {
        got = buffer_->sgetn(static_cast<char*>(destination), static_cast<std::streamsize>(n));
    } catch (...) {
        state_ |= bad | fail;
        throw;
    }
    if (got < 0)
        got = 0;
    if (static_cast<std::size_t>(got) < n)
        setstate(got == 0 ? (eof | fail) : eof);
    return static_cast<std::size_t>(got);
}

bool IStream::read_bool(bool& v)
{
    std::uint8_t b = 0;
    if (!read_value(b))
        return false;
    v = b != 0;
    return true;
}

// Returns the bytes between the read position and the end, or -1 when the buffer cannot seek. The
// end is found once per buffer by seeking to it and back; if the seek back fails, the stream is
// marked bad and 0 returned. At position 100 of a 250-byte input it returns 150.
std::int64_t IStream::bytes_left()
{
    if (!buffer_)
        return 0;
    const std::streampos here = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == std::streampos(-1))
        return -1;
    if (end_position_ == -2) {
        const std::streampos end = buffer_->pubseekoff(0, std::ios_base::end, std::ios_base::in);
        end_position_ = end == std::streampos(-1) ? -1 : static_cast<std::int64_t>(end);
        if (buffer_->pubseekpos(here, std::ios_base::in) == std::streampos(-1)) {
            end_position_ = -1;
            setstate(bad | fail);
            return 0;
        }
    }
    if (end_position_ < 0)
        return -1;
    return std::max<std::int64_t>(0, end_position_ - static_cast<std::int64_t>(here));
}

// Sizes up to 64 KiB pass without a seek. Larger ones are compared with bytes_left, and when the
// input cannot tell its size they pass too, leaving the read itself to fail on short data.
bool IStream::check_available(std::uint64_t n)
{
    if (!check_readable())
        return false;
    if (n <= unchecked_size)
        return true;
    const std::int64_t left = bytes_left();
    if (left >= 0 && n > static_cast<std::uint64_t>(left)) {
        fail_with_message("Stored size exceeds the data left in the stream.");
        return false;
    }
    return good();
}

// A stored 0xFFFFFFFE is replaced by the next u32. The count times min_element_size (at least 1)
// is then checked in 64 bits against the data left: 1,000,000 elements of 8 bytes need 8,000,000
// bytes.
bool IStream::read_count(std::uint32_t& count, std::size_t min_element_size)
{
    std::uint32_t n = 0;
    if (!read_u32(n))
        return false;
    if (n == count_marker && !read_u32(n))
        return false;
    if (!check_available(static_cast<std::uint64_t>(n) * std::max<std::size_t>(min_element_size, 1)))
        return false;
    count = n;
    return true;
}

bool IStream::read_string_bytes(std::string& s, std::uint64_t n)
{
    if (!check_available(n))
        return false;
    // Up to 1 MiB is read in one go; larger strings grow a chunk at a time, so an input of unknown
    // size allocates no more than the data that really comes.
    if (n <= read_chunk) {
        s.resize(n);
        return read_raw(s.data(), n);
    }
    // The input could not tell its size: grow with the data that really comes.
    std::size_t done = 0;
    while (done < n) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(read_chunk, n - done));
        s.resize(done + piece);
        if (!read_raw(s.data() + done, piece)) {
            // On a short piece the string keeps the whole pieces already read.
            s.resize(done);
            return false;
        }
        done += piece;
    }
    return true;
}

bool IStream::read_string(std::string& s)
{
    s.clear();
    std::uint32_t n = 0;
    if (!read_u32(n))
        return false;
    // Both 0 and 0xFFFFFFFF give an empty string.
    if (n == empty_string || n == 0)
        return true;
    return read_string_bytes(s, n);
}

// n counts UTF-16 units of two little-endian bytes each. A high surrogate followed by a low one
// becomes one code point; anything else, a lone surrogate included, is kept as its unit. Units
// D800 DC00 give 0x10000.
bool IStream::read_wstring(std::wstring& s)
{
    s.clear();
    std::uint32_t n = 0;
    if (!read_u32(n))
        return false;
    if (n == empty_string || n == 0)
        return true;
    std::string bytes;
    if (!read_string_bytes(bytes, static_cast<std::uint64_t>(n) * 2))
        return false;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t u = static_cast<unsigned char>(bytes[2 * i]) |
                                (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
            const std::uint32_t lo = static_cast<unsigned char>(bytes[2 * i + 2]) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 3])) << 8);
            if (lo >= 0xDC00 && lo < 0xE000) {
                s.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00)));
                ++i;
                continue;
            }
        }
        s.push_back(static_cast<wchar_t>(u));
    }
    return true;
}

// Gives -1 on a failed stream, so no position is taken from one.
std::streampos IStream::tellg()
{
    if (!buffer_ || failed())
        return std::streampos(-1);
    return buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

std::streampos IStream::seekg(std::streampos position)
{
    if (!buffer_ || failed() || position == std::streampos(-1))
        return std::streampos(-1);
    return buffer_->pubseekpos(position, std::ios_base::in);
}

// Looks for the header text at the current position. With it, flags_ loses framed and gains the
// following u32 with bit 0 masked off, and the registry stays unset, so default_registry later
// makes a Registry2. Without it, the stream clears its state, rewinds to where it started and
// reads the legacy form with a Registry1 and no framing.
void IStream::read_header()
{
    // Framed bodies need positions for their length checks and for skipping, so an input that
    // cannot report one is read unframed.
    const std::streampos start = tellg();
    if (start == std::streampos(-1))
        flags_ &= ~framed;
    if (registry_ == legacy_registry_.get())
        registry_ = nullptr;
    legacy_registry_.reset();
    set_registry(nullptr);
    end_position_ = -2;

    // Probe the first four bytes without raising.
    char probe[4] = {};
    bool probed = false;
    {
        // Only bad may raise during the probe, so a short input does not throw; state and mask are
        // put back either way.
        const int saved_state = state_;
        const int saved_exceptions = exceptions_;
        exceptions_ = bad;
        try {
            if (buffer_)
                probed = read_raw(probe, sizeof probe);
        } catch (...) {
            state_ = saved_state;
            exceptions_ = saved_exceptions;
            throw;
        }
        state_ = saved_state;
        exceptions_ = saved_exceptions;
    }
    if (probed && std::memcmp(probe, header_text, 4) == 0) {
        char rest[header_size - 4];
        const std::size_t got = read_up_to(rest, sizeof rest);
        if (got == sizeof rest && std::memcmp(rest, header_text + 4, sizeof rest) == 0) {
            std::uint32_t file_flags = 0;
            if (read_raw(&file_flags, sizeof file_flags))
                flags_ = (flags_ & ~framed) | static_cast<int>(file_flags & ~1u);
            return;
        }
    }
    // A legacy stream: its content starts at the remembered position.
    state_ = buffer_ ? 0 : bad;
    if (state_ & exceptions_)
        throw_failure_(nullptr);
    legacy_registry_ = std::make_unique<Registry1>();
    set_registry(legacy_registry_.get());
    flags_ &= ~framed;
    // Rewinds so the probed bytes are read again as legacy content; a failed seek fails the
    // stream.
    if (seekg(start) == std::streampos(-1)) {
        TextualErrorInfo record("Failed to open legacy stream.");
        fail_with(&record);
    }
}

// ---------------------------------------------------------------------------
// OStream

OStream::OStream() { init(nullptr, nullptr); }

OStream::OStream(std::streambuf* buffer, Registry* registry) { init(buffer, registry); }

OStream::~OStream() = default;

void OStream::attach_buffer(std::streambuf* buffer) { init_with_source(buffer, nullptr); }

// A stream already failed returns false without raising again; a missing buffer sets bad and fail.
bool OStream::check_writable()
{
    if (!good())
        return false;
    if (!buffer_) {
        setstate(bad | fail);
        return false;
    }
    return true;
}

// When the put area has room for all n bytes they are copied in and the pointer advanced, as sputc
// does for one byte; otherwise sputn handles the overflow. A short write sets eof and fail.
bool OStream::write_raw(const void* bytes, std::size_t n)
{
    if (n == 0)
        return true;
    std::streamsize put = 0;
    if (buffer_) {
        const char* from = static_cast<const char*>(bytes);
        try {
            char* room = PutArea::next(*buffer_);
            if (room && static_cast<std::size_t>(PutArea::end(*buffer_) - room) >= n && n <= direct_write_limit) {
                std::memcpy(room, from, n);
                PutArea::advance(*buffer_, static_cast<int>(n));
                put = static_cast<std::streamsize>(n);
            } else {
                put = buffer_->sputn(from, static_cast<std::streamsize>(n));
            }
        } catch (...) {
            state_ |= bad | fail;
            throw;
        }
    }
    if (put < static_cast<std::streamsize>(n)) {
        setstate(eof | fail);
        return false;
    }
    return true;
}

bool OStream::write_bytes(const void* bytes, std::size_t n)
{
    if (!check_writable())
        return false;
    return write_raw(bytes, n);
}

bool OStream::write_count(std::size_t n)
{
    if (!check_writable())
        return false;
    if (n > 0xFFFFFFFDu) { // 0xFFFFFFFE and 0xFFFFFFFF have meanings of their own
        fail_with_message("Count too large for a stream.");
        return false;
    }
    return write_u32(static_cast<std::uint32_t>(n));
}

// Lengths up to 0xFFFFFFFE are written as they are; 0xFFFFFFFF would read back as an empty string,
// so it and larger lengths are refused.
bool OStream::write_string_data(const char* bytes, std::size_t n)
{
    if (!check_writable())
        return false;
    if (n >= empty_string) {
        fail_with_message("String too long for a stream.");
        return false;
    }
    if (!write_u32(static_cast<std::uint32_t>(n)) || failed())
        return false;
    return write_bytes(bytes, n);
}

// Encodes as UTF-16 little-endian: code points above 0xFFFF become a surrogate pair, and those
// past 0x10FFFF become U+FFFD. 0x10000 gives D800 DC00. The stored length counts units, not
// characters.
bool OStream::write_wstring(const std::wstring& s)
{
    if (!check_writable())
        return false;
    std::string units;
    units.reserve(s.size() * 2);
    auto put = [&units](std::uint32_t u) {
        units.push_back(static_cast<char>(u & 0xFF));
        units.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    for (wchar_t wc : s) {
        const std::uint32_t c = static_cast<std::uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else if (c > 0x10FFFF) {
            put(0xFFFD);
        } else {
            put(c);
        }
    }
    if (units.size() / 2 >= empty_string) {
        fail_with_message("String too long for a stream.");
        return false;
    }
    if (!write_u32(static_cast<std::uint32_t>(units.size() / 2)))
        return false;
    return write_bytes(units.data(), units.size());
}

std::streampos OStream::tellp()
{
    if (!buffer_ || failed())
        return std::streampos(-1);
    return buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
}

std::streampos OStream::seekp(std::streampos position)
{
    if (!buffer_ || failed() || position == std::streampos(-1))
        return std::streampos(-1);
    return buffer_->pubseekpos(position, std::ios_base::out);
}

// Writes the 17-byte header text and the flags as a u32. Framing is dropped first when the output
// cannot report positions, since framed lengths are patched by seeking back.
void OStream::write_header()
{
    if (tellp() == std::streampos(-1))
        flags_ &= ~framed;
    write_bytes(header_text, header_size);
    write_u32(static_cast<std::uint32_t>(flags_));
}

namespace {

// The trace of written objects on the silent channel (it reaches no file). Once
// its stream has refused output it stays refused, and the entries are skipped.
std::atomic<bool> trace_refused{false};

// Writes an opening tag with < and > escaped in the name. Once the channel has no usable stream,
// every later trace call returns at once.
void trace_object_start(const std::string& name)
{
    if (trace_refused.load(std::memory_order_relaxed))
        return;
    LogEntry entry = silent_log.entry();
    std::ostream* os = entry.stream();
    if (!os || !os->good()) {
        trace_refused.store(true, std::memory_order_relaxed);
        return;
    }
    std::string escaped;
    escaped.reserve(name.size());
    for (char c : name) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    *os << "<object tag=\"" << escaped << "\">";
}

void trace_text(const char* text)
{
    if (trace_refused.load(std::memory_order_relaxed))
        return;
    LogEntry entry = silent_log.entry();
    std::ostream* os = entry.stream();
    if (!os || !os->good()) {
        trace_refused.store(true, std::memory_order_relaxed);
        return;
    }
    *os << text;
}

} // namespace

// Looks the factory up by the object's dynamic type. A null object passes the empty name, and
// write_object_ref then writes the null key without using it.
void OStream::save_object(const Object* object, bool untracked)
{
    // The factory's own name, not a copy: a stream of many objects would copy it for each.
    static const std::string none;
    const AbstractFactory* factory = object ? find_factory(typeid(*object)) : nullptr;
    save_object(object, factory ? factory->name() : none, untracked);
}

// Without framing the body follows the record directly. With framing a placeholder u32 goes first,
// and after the body the stream seeks back, writes the body's byte count over it and returns. With
// the placeholder at 100 and the body ending at 130, the stored length is 130 - 100 - 4 = 26.
void OStream::save_object(const Object* object, const std::string& factory_name, bool untracked)
{
    Registry& registry = default_registry();
    if (!registry.write_object_ref(*this, object, factory_name, untracked, RefKind::object)) {
        trace_text("<reference/>");
        return;
    }
    trace_object_start(factory_name);
    if (!is_framed()) {
        try {
            // A throwing body marks the stream bad and fail before the exception passes on, since
            // the output is left part-written.
            object->save(*this);
        } catch (...) {
            state_ |= bad | fail;
            throw;
        }
        trace_text("</object>");
        return;
    }
    const std::streampos p0 = tellp();
    write_u32(length_placeholder);
    if (failed())
        return;
    try {
        object->save(*this);
    } catch (...) {
        state_ |= bad | fail;
        throw;
    }
    const std::streampos p1 = tellp();
    // Without positions the placeholder stays and the stream is marked skipped; a reader cannot
    // skip such a body.
    if (p0 == std::streampos(-1) || p1 == std::streampos(-1) || seekp(p0) == std::streampos(-1)) {
        setstate(skipped);
        return;
    }
    const std::int64_t length = static_cast<std::int64_t>(p1) - static_cast<std::int64_t>(p0) - 4;
    // The real length must stay below the placeholder value so a reader never confuses the two.
    if (length < 0 || length >= static_cast<std::int64_t>(length_placeholder)) {
        seekp(p1);
        fail_with_message("Object body too long for a stream.");
        return;
    }
    write_u32(static_cast<std::uint32_t>(length));
    // Returns to the end so later writes follow the body.
    if (!failed() && seekp(p1) == std::streampos(-1))
        setstate(fail);
    trace_text("</object>");
}

// Writes a raw value as a blob reference: the key and the type name as its factory record, then
// the size and bytes only on the pointer's first write.
void OStream::write_shared_blob(const void* bytes, std::uint32_t size, const char* type_name, bool untracked)
{
    Registry& registry = default_registry();
    if (registry.write_object_ref(*this, bytes, type_name ? type_name : "", untracked, RefKind::blob)) {
        if (write_u32(size))
            write_bytes(bytes, size);
    }
}

// ---------------------------------------------------------------------------
// Reading objects

namespace {

// Checks that a body was read to its exact stored length.
class BodyFrame {
public:
    // The start position is only recorded for framed streams; check passes at once otherwise.
    BodyFrame(IStream& is, std::uint32_t length, const std::string& name)
        : is_(is), length_(length), name_(name), start_(is.is_framed() ? is.tellg() : std::streampos(-1))
    {}
    // True when complete; otherwise logs, fails the stream (raising when masked).
    bool check()
    {
        if (!is_.is_framed())
            return true;
        if (is_.failed())
            return false;
        const std::streampos here = is_.tellg();
        const std::int64_t used = static_cast<std::int64_t>(here) - static_cast<std::int64_t>(start_);
        // Both positions must be known and their distance must equal the stored length; unknown
        // positions count as a mismatch.
        if (here != std::streampos(-1) && start_ != std::streampos(-1) && used == static_cast<std::int64_t>(length_))
            return true;
        log_error << "Object: " << name_ << " - "
                  << (used > static_cast<std::int64_t>(length_) ? "loaded more than must" : "loaded less than must")
                  << std::endl;
        // Bad as well as fail: the read position is out of step with the data, so the stream
        // cannot go on.
        is_.setstate(Stream::bad | Stream::fail);
        return false;
    }

private:
    IStream& is_;
    std::uint32_t length_;
    const std::string& name_;
    std::streampos start_;
};

} // namespace

// Reads the framed length, makes the object, registers it under key with loading set, then loads
// its body, so references to key inside the body get this object. On failure the entry is
// forgotten and the object deleted, unless a count block of this stream took it during loading.
Object* IStream::create_and_load(const AbstractFactory& factory, std::uint32_t key, bool (*accepts)(const Object*))
{
    std::uint32_t length = 0;
    if (is_framed()) {
        if (!read_u32(length))
            return nullptr;
        // A placeholder length gives no size, so it is not checked.
        if (length != length_placeholder && !check_available(length))
            return nullptr;
    }
    Object* object = factory.create_object();
    if (!object) {
        fail_with_message("The factory does not make stream objects.");
        return nullptr;
    }
    // accepts sees the object before it is registered, so a refused object leaves no entry.
    if (accepts && !accepts(object)) {
        delete object;
        fail_with_message("Object of an unexpected class in the stream.");
        return nullptr;
    }
    Registry& registry = default_registry();
    if (LoadedEntry* e = registry.register_loaded(key, object, RefKind::object))
        e->loading = true;
    auto loaded = [&] {
        if (key != 1)
            if (LoadedEntry* e = registry.find_loaded(key))
                e->loading = false;
    };
    // When a count block of this stream took the object while its body was
    // read (a reference back to itself), that block owns it now.
    auto discard = [&] {
        bool owned = false;
        if (key != 1) {
            if (LoadedEntry* e = registry.find_loaded(key))
                owned = e->has_block;
            try {
                // Errors from forget_id are swallowed so that the exception already on its way is
                // the one rethrown.
                registry.forget_id(key);
            } catch (...) {
            }
        }
        if (!owned)
            delete object;
    };
    BodyFrame frame(*this, length, factory.name());
    try {
        object->load(*this);
    } catch (...) {
        state_ |= bad | fail;
        loaded();
        discard();
        throw;
    }
    loaded();
    try {
        // check may raise through setstate when bad or fail is masked; the object is discarded
        // then too.
        frame.check();
    } catch (...) {
        discard();
        throw;
    }
    // A check that fails without raising still returns the object; the failure shows in the stream
    // state.
    return object;
}

// Moves past a body by seeking. Refused for unframed streams, for the placeholder length, and for
// a length past the known end.
bool IStream::skip_bytes(std::uint32_t length)
{
    if (!is_framed()) {
        log_io_error << "Failed to skip object." << std::endl;
        fail_with(nullptr);
        return false;
    }
    if (length == length_placeholder) {
        log_io_error << "Data length is not available for skipping." << std::endl;
        fail_with(nullptr);
        return false;
    }
    std::streampos moved = std::streampos(-1);
    if (buffer_ && !failed()) {
        const std::int64_t left = bytes_left();
        // With an unknown size (-1) the seek is tried anyway.
        if (left < 0 || length <= static_cast<std::uint64_t>(left))
            moved = buffer_->pubseekoff(length, std::ios_base::cur, std::ios_base::in);
    }
    if (moved == std::streampos(-1)) {
        log_io_error << "Seek failed while skipping data." << std::endl;
        fail_with(nullptr);
        return false;
    }
    return true;
}

bool IStream::skip_body()
{
    std::uint32_t length = 0;
    if (!read_u32(length))
        return false;
    return skip_bytes(length);
}

// A reference met before returns its stored pointer, null for skipped objects and the null key,
// after the accepts check. A new one must match the requested factory, or its name when the
// record's factory is unknown. With no usable factory the body is skipped and the key registered
// as null, so later references give null.
Object* IStream::load_object_impl(const AbstractFactory* factory, bool (*accepts)(const Object*), RefsLoad* out)
{
    Registry& registry = default_registry();
    RefRead ref;
    // Unknown names are only logged when no factory is asked for, since a requested factory stands
    // in for an unknown name.
    if (!registry.read_object_ref(*this, ref, RefKind::object, factory == nullptr)) {
        Object* known = static_cast<Object*>(ref.pointer);
        if (known && accepts && !accepts(known)) {
            fail_with_message("Object reference of an unexpected class in the stream.");
            return nullptr;
        }
        if (out) {
            out->object = known;
            out->key = ref.key;
        }
        return known;
    }
    const FactoryRecord& record = *ref.record;
    // Mismatch when the record has a different factory, or has none and a different name; a record
    // with no factory but the requested name is loaded with the requested factory.
    if (factory && factory != record.factory && (record.factory || record.name != factory->name())) {
        fail_with_message("Object of an unexpected class in the stream.");
        return nullptr;
    }
    const AbstractFactory* use = factory ? factory : record.factory;
    if (!use) {
        // An unknown class: skip its body; later references to it give null.
        if (!skip_body())
            return nullptr;
        registry.register_loaded(ref.key, nullptr, RefKind::object);
        log_io_warning << "Object skipped." << std::endl;
        setstate(skipped);
        return nullptr;
    }
    Object* object = create_and_load(*use, ref.key, accepts);
    if (out) {
        out->object = object;
        out->key = ref.key;
        out->created = object != nullptr;
    }
    return object;
}

// Marks a newly made object as handed out, so read_count_blob refuses it a count block later in
// this stream.
Object* IStream::load_object(const AbstractFactory* factory, bool (*accepts)(const Object*))
{
    RefsLoad lo;
    Object* object = load_object_impl(factory, accepts, &lo);
    if (lo.created && lo.key != 1) {
        // Its caller owns it now: no count block may take it over.
        if (LoadedEntry* e = default_registry().find_loaded(lo.key))
            e->handed_out = true;
    }
    return object;
}

// Returns the key and whether the object was made, without setting handed_out, so a count block
// may still take it.
IStream::RefsLoad IStream::load_object_for_refs(bool (*accepts)(const Object*))
{
    RefsLoad lo;
    load_object_impl(nullptr, accepts, &lo);
    return lo;
}

// A known key returns the stored pointer. A new one has its type name and size checked, is
// allocated with the factory or the Allocator, and gets the raw bytes read into it. It is
// registered only after a full read and given back on failure.
void* IStream::read_shared_blob(const AbstractFactory* factory, const char* expected_name)
{
    Registry& registry = default_registry();
    RefRead ref;
    if (!registry.read_object_ref(*this, ref, RefKind::blob, factory == nullptr))
        return ref.pointer;
    if (expected_name && ref.record->name != expected_name) {
        fail_with_message("Shared value of an unexpected type in the stream.");
        return nullptr;
    }
    std::uint32_t size = 0;
    if (!read_u32(size))
        return nullptr;
    if (factory && size != factory->storage_size()) {
        fail_with_message("Shared value of an unexpected size in the stream.");
        return nullptr;
    }
    // Without a factory nothing bounds size, so it is checked against the data left before
    // allocating.
    if (!factory && !check_available(size))
        return nullptr;
    void* storage = factory ? factory->create_obj() : Allocator::allocate(size);
    auto give_back = [&] {
        if (factory)
            factory->destroy(storage);
        else
            Allocator::release(storage);
    };
    bool ok = false;
    try {
        ok = read_raw(storage, size);
    } catch (...) {
        give_back();
        throw;
    }
    if (!ok) {
        give_back();
        return nullptr;
    }
    registry.register_loaded(ref.key, storage, RefKind::blob);
    return storage;
}

// Reads the count block that shares ownership of owner, and a repeated key must belong to the same
// owner. A new block must be a 4-byte "long", and owner's entry must be an object with no block
// that was not handed out. The block then gets zero counts and a weak hold, plus a use while owner
// is still loading.
void* IStream::read_count_blob(const AbstractFactory& factory, const void* owner, std::uint32_t object_key,
                               bool* new_block)
{
    *new_block = false;
    Registry& registry = default_registry();
    RefRead ref;
    if (!registry.read_object_ref(*this, ref, RefKind::blob, false)) {
        if (ref.entry && ref.entry->owner != owner) {
            fail_with_message("Count block of another object in the stream.");
            return nullptr;
        }
        return ref.pointer;
    }
    if (ref.record->name != "long") {
        fail_with_message("Shared value of an unexpected type in the stream.");
        return nullptr;
    }
    std::uint32_t size = 0;
    if (!read_u32(size))
        return nullptr;
    if (size != factory.storage_size() || size != sizeof(std::int32_t)) {
        fail_with_message("Shared value of an unexpected size in the stream.");
        return nullptr;
    }
    LoadedEntry* object_entry = nullptr;
    if (owner) {
        // Key 1 has no entry, so an untracked owner is refused a block.
        object_entry = object_key == 1 ? nullptr : registry.find_loaded(object_key);
        if (!object_entry || object_entry->kind != RefKind::object || object_entry->has_block ||
            object_entry->handed_out) {
            fail_with_message("Object with more than one owner in the stream.");
            return nullptr;
        }
    }
    void* storage = factory.create_obj();
    PtrRefs* block = static_cast<PtrRefs*>(static_cast<PtrRefsData*>(storage));
    bool ok = false;
    try {
        ok = read_raw(storage, size);
    } catch (...) {
        block->destroy();
        throw;
    }
    if (!ok) {
        block->destroy();
        return nullptr;
    }
    // The stored use count is always 0; the owners read count themselves.
    block->use_count = 0;
    block->weak_count = 0;
    if (LoadedEntry* e = registry.register_loaded(ref.key, storage, RefKind::blob))
        e->owner = owner;
    // hold_block runs before hold_use, so in clear_object_tables the weak hold outlives the use.
    registry.hold_block(block);
    if (object_entry) {
        object_entry->has_block = true;
        if (object_entry->loading)
            registry.hold_use(block);
    }
    *new_block = true;
    return storage;
}

// For a key whose object has no block and was not handed out, clears the entry's pointer so later
// references read null. True also for key 1, which has no entry; false for a missing entry, a
// blob, or an owned object.
bool IStream::release_unowned(std::uint32_t object_key)
{
    if (object_key == 1)
        return true;
    Registry& registry = default_registry();
    LoadedEntry* e = registry.find_loaded(object_key);
    if (!e || e->kind != RefKind::object || e->has_block || e->handed_out)
        return false;
    e->pointer = nullptr;
    return true;
}

} // namespace ravel::io
