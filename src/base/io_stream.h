// Object streams: the one binary format of every save file, the properties
// file and the editor's undo snapshots.
//
// A stream joins a byte buffer (any std::streambuf) with a registry that
// numbers the objects and factories met in that stream. Values are written raw
// and little-endian with fixed widths; polymorphic and shared objects go
// through object references (see io_refs.h) whose bodies are framed with their
// byte count.
//
// File layout: the 17 characters "ravel::io::Stream" (no terminator), the u32
// flags (2 = framed), then the content. Inputs without that header are legacy
// streams (not framed, legacy factory records); no writer produces them.
#pragma once

#include "base/exception.h"
#include "base/math.h"

#include <boost/shared_ptr.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>
#include <type_traits>
#include <vector>

namespace ravel {
class AbstractFactory;
}

namespace ravel::io {

static_assert(std::endian::native == std::endian::little, "object streams are written in host order");

class IStream;
class OStream;
class Registry;
class StreamBufEx;
namespace stream {
class BoostRegistry;
}

// Every saved class: save writes its body, load reads it back into a
// default-constructed object. A derived class writes its base's whole form
// first; every class starts with a version byte.
class Object {
public:
    virtual void save(OStream& os) const = 0;
    virtual void load(IStream& is) = 0;
    virtual ~Object() = default;
};

// Raised by streams whose state meets their exception mask.
class Failure : public ravel::Exception {
public:
    explicit Failure(const char* text = nullptr);
    explicit Failure(const ravel::ErrorInfo& chain);
};

// The virtual base of input and output streams: buffer, registry and state.
class Stream {
public:
    // State bits.
    static constexpr int bad = 1;
    static constexpr int eof = 2;
    static constexpr int fail = 4;
    static constexpr int skipped = 8;
    // The format flag: bodies carry their byte count.
    static constexpr int framed = 2;
    // The mask every caller passes: bad, fail and skipped.
    static constexpr int default_exceptions = bad | fail | skipped;

    // The stream's own error record kind; codes 1..5 concern packed headers,
    // which this program never writes or reads.
    class Error : public ravel::ErrorInfo {
    public:
        Error(int code, const Stream* stream);
        std::size_t format(char* buffer, std::size_t size) const override;
        int code;
        const Stream* stream;
    };

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    int rdstate() const { return state_; }
    // Good: no bit, or only `skipped`.
    bool good() const { return (state_ & ~skipped) == 0; }
    bool failed() const { return (state_ & fail) != 0; }
    int exceptions() const { return exceptions_; }
    // Stores a new mask; raises at once when the current state meets it.
    void exceptions(int mask);
    int flags() const { return flags_; }
    bool is_framed() const { return (flags_ & framed) != 0; }

    // Adds bits (plus `bad` without a buffer) and raises when the new state
    // meets the exception mask.
    void setstate(int bits);
    // Raises io::Failure with the record (or "i/o error"). Never returns.
    [[noreturn]] void throw_failure_(const ravel::ErrorInfo* record = nullptr) const;

    std::streambuf* buffer() const { return buffer_; }
    StreamBufEx* source() const { return source_; }
    // Replaces the buffer (and its library interface); returns the previous one.
    std::streambuf* rdbuf(std::streambuf* buffer);

    Registry* registry() const { return registry_; }
    // Installs a registry the stream does not own (null: made on first use).
    void set_registry(Registry* registry);
    // Makes the current-form registry when there is none.
    Registry& default_registry();
    // Clears the registry's tables and the shared-pointer bridge.
    void reset_tables();

    // The bridge between boost owners and count blocks (io_refs.h), and the
    // shared pointers the stream holds until it ends.
    stream::BoostRegistry& boost_registry();
    std::vector<boost::shared_ptr<void>>& keep_alive();

    const std::string& name() const { return name_; }

    // `fail` (plus `bad` without a buffer); raises with the record when masked.
    void fail_with(const ravel::ErrorInfo* record);
    // The same with a message record.
    void fail_with_message(const char* message);

protected:
    Stream();
    void init(std::streambuf* buffer, Registry* registry);
    void init_with_source(std::streambuf* buffer, Registry* registry);
    void drop_bridge();
    // Sets `state` without raising.
    void set_state_quiet(int state) { state_ = state; }
    void set_flags(int flags) { flags_ = flags; }

    std::string name_;
    std::streambuf* buffer_ = nullptr;
    StreamBufEx* source_ = nullptr;
    Registry* registry_ = nullptr;
    bool owns_registry_ = false;
    int state_ = bad;
    int exceptions_ = default_exceptions;
    int flags_ = framed;
    std::unique_ptr<stream::BoostRegistry> boost_registry_;
    std::unique_ptr<std::vector<boost::shared_ptr<void>>> keep_alive_;
    std::int64_t end_position_ = -2; // the input's end: -2 not asked yet, -1 cannot tell
};

// Scalars that may go into a stream: fixed-width arithmetic types and enums.
template <class T>
inline constexpr bool is_stream_scalar_v = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, long> &&
                                           !std::is_same_v<T, unsigned long> && !std::is_same_v<T, long double> &&
                                           !std::is_same_v<T, wchar_t>;

class IStream : public virtual Stream {
public:
    // A stream on a buffer; a null registry is made on first use. No header is read.
    explicit IStream(std::streambuf* buffer, Registry* registry = nullptr);
    ~IStream() override;

    // Checks the header and chooses the registry form; see the file comment.
    void read_header();

    // True when good with a buffer; otherwise adds `fail` and raises when masked.
    bool check_readable();
    // Reads exactly n bytes; a short read sets eof | fail.
    bool read_raw(void* destination, std::size_t n);
    // Reads up to n bytes; returns the count read.
    std::size_t read_up_to(void* destination, std::size_t n);

    template <class T>
    bool read_value(T& value)
    {
        static_assert(is_stream_scalar_v<T>, "only fixed-width scalars go into a stream");
        T read{};
        if (!check_readable() || !read_raw(&read, sizeof(T)))
            return false;
        value = read;
        return true;
    }
    bool read_u8(std::uint8_t& v) { return read_value(v); }
    bool read_i8(std::int8_t& v) { return read_value(v); }
    bool read_u16(std::uint16_t& v) { return read_value(v); }
    bool read_i16(std::int16_t& v) { return read_value(v); }
    bool read_u32(std::uint32_t& v) { return read_value(v); }
    bool read_i32(std::int32_t& v) { return read_value(v); }
    bool read_float(float& v) { return read_value(v); }
    bool read_double(double& v) { return read_value(v); }
    // Any non-zero byte reads as true.
    bool read_bool(bool& v);

    // Two or three 4-byte coordinates, x first (Point2/Vector2 of int or float, ...).
    template <class V>
    bool read_vector2(V& v)
    {
        static_assert(sizeof(v.x) == 4 && sizeof(v.y) == 4);
        return read_value(v.x) && read_value(v.y);
    }
    template <class V>
    bool read_vector3(V& v)
    {
        static_assert(sizeof(v.x) == 4 && sizeof(v.y) == 4 && sizeof(v.z) == 4);
        return read_value(v.x) && read_value(v.y) && read_value(v.z);
    }
    bool read_vec2f(math::Vector2f& v) { return read_vector2(v); }
    bool read_vec2f(math::Point2f& v) { return read_vector2(v); }
    bool read_vec2i(math::Vector2i& v) { return read_vector2(v); }
    bool read_vec2i(math::Point2i& v) { return read_vector2(v); }

    // u32 byte count (0xFFFFFFFF: empty), then the bytes.
    bool read_string(std::string& s);
    // u32 count of 16-bit code units, then the units (UTF-16 little-endian).
    bool read_wstring(std::wstring& s);

    // The element count of a list, vector or set: u32, where 0xFFFFFFFE is a
    // marker followed by the real count. The count is checked against the bytes
    // the input can still hold (each element takes at least min_element_size
    // bytes); a count that cannot fit fails the stream. Callers never reserve
    // more than a count this returned.
    bool read_count(std::uint32_t& count, std::size_t min_element_size = 1);
    // Fails the stream unless n more bytes can still be read (when the input
    // can tell); used before sizing anything from a stored count.
    bool check_available(std::uint64_t n);
    // Bytes left in the input, or -1 when the buffer cannot tell.
    std::int64_t bytes_left();

    // Clears the container and reads a count and that many strings into it.
    template <class C>
    bool read_string_list(C& list)
    {
        list.clear();
        std::uint32_t n = 0;
        if (!read_count(n, 4))
            return false;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::string s;
            if (!read_string(s))
                return false;
            list.push_back(std::move(s));
        }
        return true;
    }

    std::streampos tellg();
    std::streampos seekg(std::streampos position);

    // Reads an object reference. With a null factory the class comes from the
    // stream's record; a given factory makes the object (and the record must
    // name the same class when it names a known one). The caller owns a new
    // object; one met before comes back as the same pointer. `accepts` may
    // refuse an object of the wrong class (the stream then fails).
    Object* load_object(const AbstractFactory* factory = nullptr, bool (*accepts)(const Object*) = nullptr);
    // The same for an object of class T (or derived); anything else fails.
    template <class T>
    T* load_object_as(const AbstractFactory* factory = nullptr)
    {
        return static_cast<T*>(
            load_object(factory, [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }));
    }

    // Reads a tracked raw value. The stored size must be the factory's storage
    // size; `expected_name` (when given) must be the record's type name.
    void* read_shared_blob(const AbstractFactory* factory, const char* expected_name = nullptr);

    // Counted references (io_refs.h): the object part, which reports the key
    // and whether the object was made by this call...
    struct RefsLoad {
        Object* object = nullptr;
        std::uint32_t key = 0;
        bool created = false;
    };
    RefsLoad load_object_for_refs(bool (*accepts)(const Object*));
    // ...and the count-block part: a "long" blob of exactly the factory's
    // storage size, made for the object of `object_key` (whose identity is
    // `owner`); a block named for another object, or a second block for one
    // object, fails the stream.
    void* read_count_blob(const AbstractFactory& factory, const void* owner, std::uint32_t object_key, bool* new_block);
    // After a failed counted reference: true when the object of the key was
    // made by this stream and nothing owns it yet (the caller then deletes it;
    // its id no longer resolves).
    bool release_unowned(std::uint32_t object_key);

    // Building blocks of load_object.
    Object* create_and_load(const AbstractFactory& factory, std::uint32_t key, bool (*accepts)(const Object*));
    bool skip_body();
    bool skip_bytes(std::uint32_t length);

protected:
    IStream();
    void attach_buffer(std::streambuf* buffer);

private:
    Object* load_object_impl(const AbstractFactory* factory, bool (*accepts)(const Object*), RefsLoad* out);
    bool read_string_bytes(std::string& s, std::uint64_t n);
    std::unique_ptr<Registry> legacy_registry_;
};

class OStream : public virtual Stream {
public:
    // A stream on a buffer; a null registry is made on first use. No header is written.
    explicit OStream(std::streambuf* buffer, Registry* registry = nullptr);
    ~OStream() override;

    // The 17 header characters and the flags (2, or 0 for an unseekable buffer).
    void write_header();

    // True when good with a buffer; good without one sets bad | fail (raised when masked).
    bool check_writable();
    bool write_raw(const void* bytes, std::size_t n);
    // write_raw behind the state test of the scalar writes: a failed stream writes nothing.
    bool write_bytes(const void* bytes, std::size_t n);

    template <class T>
    bool write_value(T value)
    {
        static_assert(is_stream_scalar_v<T>, "only fixed-width scalars go into a stream");
        return write_bytes(&value, sizeof(T));
    }
    bool write_u8(std::uint8_t v) { return write_value(v); }
    bool write_i8(std::int8_t v) { return write_value(v); }
    bool write_u16(std::uint16_t v) { return write_value(v); }
    bool write_i16(std::int16_t v) { return write_value(v); }
    bool write_u32(std::uint32_t v) { return write_value(v); }
    bool write_i32(std::int32_t v) { return write_value(v); }
    bool write_float(float v) { return write_value(v); }
    bool write_double(double v) { return write_value(v); }
    bool write_bool(bool v) { return write_value(static_cast<std::uint8_t>(v ? 1 : 0)); }

    template <class V>
    bool write_vector2(const V& v)
    {
        static_assert(sizeof(v.x) == 4 && sizeof(v.y) == 4);
        return write_value(v.x) && write_value(v.y);
    }
    template <class V>
    bool write_vector3(const V& v)
    {
        static_assert(sizeof(v.x) == 4 && sizeof(v.y) == 4 && sizeof(v.z) == 4);
        return write_value(v.x) && write_value(v.y) && write_value(v.z);
    }
    bool write_vec2f(const math::Vector2f& v) { return write_vector2(v); }
    bool write_vec2f(const math::Point2f& v) { return write_vector2(v); }
    bool write_vec2i(const math::Vector2i& v) { return write_vector2(v); }
    bool write_vec2i(const math::Point2i& v) { return write_vector2(v); }
    bool write_vec3(const math::Vector3f& v) { return write_vector3(v); }
    bool write_vec3(const math::Point3f& v) { return write_vector3(v); }
    bool write_vec3(const math::Vector3i& v) { return write_vector3(v); }
    bool write_vec3(const math::Point3i& v) { return write_vector3(v); }

    // u32 count n, then (unless the count failed) the n bytes.
    bool write_string_data(const char* bytes, std::size_t n);
    bool write_string(const std::string& s) { return write_string_data(s.data(), s.size()); }
    // u32 count of 16-bit code units, then the units (UTF-16 little-endian).
    bool write_wstring(const std::wstring& s);
    // An element count; a count beyond 32 bits fails the stream.
    bool write_count(std::size_t n);

    template <class C>
    bool write_string_list(const C& list)
    {
        if (!write_count(list.size()))
            return false;
        for (const auto& s : list)
            if (!write_string(s))
                return false;
        return true;
    }

    std::streampos tellp();
    std::streampos seekp(std::streampos position);

    // Writes an object reference: id, then on the first occurrence (or always
    // when untracked) the factory record and the framed body.
    void save_object(const Object* object, const std::string& factory_name, bool untracked = false);
    void save_object(const Object* object, const char* factory_name, bool untracked = false)
    {
        save_object(object, std::string(factory_name ? factory_name : ""), untracked);
    }
    // The same with the factory name of the object's dynamic class.
    void save_object(const Object* object, bool untracked = false);
    // Writes a tracked raw value: id, then on its first occurrence the type
    // record, the u32 size and the bytes.
    void write_shared_blob(const void* bytes, std::uint32_t size, const char* type_name, bool untracked = false);

protected:
    OStream();
    void attach_buffer(std::streambuf* buffer);
};

} // namespace ravel::io
