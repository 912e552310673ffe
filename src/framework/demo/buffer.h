// Growable byte array with bit-counted read and write positions.
//
// Bits are stored least significant first: the bit at position p is bit
// (p mod 8) of byte p / 8. Multi-byte values are little-endian; a boolean takes
// a whole byte; a string is a 16-bit length followed by its bytes. Writes only
// ever append; reads walk forward from a read position that can be rewound and
// never fail: past the end they yield zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Wren {

class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    // Frees the data; bit length and both positions become 0.
    void Clear();
    // Replaces the data by a copy of `count` bytes; bit length = 8 x count;
    // both positions stay as they were.
    void SetData(const std::uint8_t* bytes, std::int32_t count);
    // The first byte, or null when the buffer holds no byte.
    const std::uint8_t* GetData() const { return mData.empty() ? nullptr : mData.data(); }
    std::int32_t GetByteLength() const { return (mBitLength + 7) / 8; }
    std::int32_t GetBitLength() const { return mBitLength; }
    std::int32_t GetReadPosition() const { return mReadPos; }
    std::int32_t GetWritePosition() const { return mWritePos; }

    void RewindRead() { mReadPos = 0; }
    // Puts the read position back to one read before (clamped to the data).
    void SetReadPosition(std::int32_t bit) { mReadPos = bit < 0 ? 0 : (bit > mBitLength ? mBitLength : bit); }
    bool IsReadAtEnd() const { return mReadPos >= mBitLength; }

    void WriteByte(std::uint8_t value);
    // Appends the low `count` bits (0..32) of `value`.
    void WriteBits(std::int32_t value, std::int32_t count);
    void WriteBool(bool value);
    void WriteInt32(std::int32_t value);
    // Length as 2 bytes (low, high), then the bytes. Strings longer than
    // 32767 bytes are cut to that length, so that length and bytes agree.
    void WriteString(const std::string& text);
    void WriteBytes(const std::uint8_t* bytes, std::int32_t count);

    // The next 8 bits, or 0 without moving when fewer than 8 bits' worth of
    // bytes remain.
    std::uint8_t ReadByte();
    // The next `count` bits (0..32); stops at the last byte. With
    // `signExtend` a last bit of 1 fills the bits above `count` with ones.
    std::int32_t ReadBits(std::int32_t count, bool signExtend);
    bool ReadBool();
    std::int32_t ReadInt32();
    void ReadBytes(std::uint8_t* destination, std::int32_t count);
    // A signed 16-bit length, then that many bytes; empty for a length <= 0.
    std::string ReadString();

private:
    void EnsureByteCount(std::size_t count);

    std::vector<std::uint8_t> mData;
    std::int32_t mBitLength = 0;
    std::int32_t mReadPos = 0;
    std::int32_t mWritePos = 0;
};

} // namespace Wren
