/*
 * Stores bits in a byte vector addressed by bit positions. Writers OR values in at the write
 * position and grow the vector with zero bytes as needed. Readers take values from the read
 * position and return zeros rather than reading past the vector. Multi-byte values and strings are
 * built from single-byte writes and reads, so both sides go through the same bit alignment.
 */
#include "framework/demo/buffer.h"

#include <algorithm>

namespace Wren {

void Buffer::Clear()
{
    // Swapping with an empty vector also releases the capacity, which `clear` alone would keep.
    std::vector<std::uint8_t>().swap(mData);
    mBitLength = 0;
    mReadPos = 0;
    mWritePos = 0;
}

void Buffer::SetData(const std::uint8_t* bytes, std::int32_t count)
{
    if (count < 0 || bytes == nullptr)
        count = 0;
    // Positions count bits in 32 bits: more bytes than that can address are
    // not taken (a damaged or foreign demo file, never a real recording).
    if (count > INT32_MAX / 8)
        count = INT32_MAX / 8;
    mData.assign(bytes, bytes + count);
    mBitLength = count * 8;
}

// Writers address bytes by the write position. While the write position is at
// the end of the data (always, unless SetData replaced the data in between)
// this appends; otherwise missing bytes are added as zeros, so that no write
// ever reaches outside the data.
void Buffer::EnsureByteCount(std::size_t count)
{
    if (mData.size() < count)
        mData.resize(count, 0);
}

void Buffer::WriteByte(std::uint8_t value)
{
    const int shift = mWritePos % 8;
    const auto k = static_cast<std::size_t>(mWritePos / 8);
    if (shift == 0) {
        EnsureByteCount(k + 1);
        // Values are ORed in, so a bit already set in the target byte stays set; bytes added by
        // `EnsureByteCount` start as zero.
        mData[k] |= value;
    } else {
        // An unaligned byte straddles two bytes: at shift 3, the value 0xFF puts 0xF8 into byte k
        // and 0x07 into byte k + 1.
        EnsureByteCount(k + 2);
        mData[k] |= static_cast<std::uint8_t>(value << shift);
        mData[k + 1] |= static_cast<std::uint8_t>(value >> (8 - shift));
    }
    mWritePos += 8;
    mBitLength = std::max(mBitLength, mWritePos);
}

void Buffer::WriteBits(std::int32_t value, std::int32_t count)
{
    count = std::clamp(count, 0, 32);
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(mWritePos / 8);
        EnsureByteCount(k + 1);
        if ((bits >> i) & 1u)
            mData[k] |= static_cast<std::uint8_t>(1u << (mWritePos % 8));
        ++mWritePos;
    }
    mBitLength = std::max(mBitLength, mWritePos);
}

void Buffer::WriteBool(bool value) { WriteByte(value ? 1 : 0); }

void Buffer::WriteInt32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Buffer::WriteString(const std::string& text)
{
    // Capping at 32767 keeps the length positive when `ReadString` reads it back as a signed
    // 16-bit value.
    const std::size_t length = std::min<std::size_t>(text.size(), 32767);
    WriteByte(static_cast<std::uint8_t>(length & 0xFF));
    WriteByte(static_cast<std::uint8_t>((length >> 8) & 0xFF));
    for (std::size_t i = 0; i < length; ++i)
        WriteByte(static_cast<std::uint8_t>(text[i]));
}

void Buffer::WriteBytes(const std::uint8_t* bytes, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        WriteByte(bytes[i]);
}

std::uint8_t Buffer::ReadByte()
{
    const auto byteCount = static_cast<std::int64_t>(mData.size());
    // (mReadPos + 7) / 8 is the index of the last byte the read touches, so both bytes of an
    // unaligned read exist. With 2 bytes, position 3 gives 10 / 8 = 1 and passes, while position 9
    // gives 16 / 8 = 2 and returns 0.
    if ((static_cast<std::int64_t>(mReadPos) + 7) / 8 >= byteCount)
        return 0;
    const int shift = mReadPos % 8;
    const std::size_t k = static_cast<std::size_t>(mReadPos / 8);
    std::uint8_t result;
    if (shift == 0)
        result = mData[k];
    else
        result = static_cast<std::uint8_t>((mData[k] >> shift) | (mData[k + 1] << (8 - shift)));
    mReadPos += 8;
    return result;
}

std::int32_t Buffer::ReadBits(std::int32_t count, bool signExtend)
{
    count = std::clamp(count, 0, 32);
    std::uint32_t result = 0;
    std::uint32_t last = 0;
    const auto byteCount = static_cast<std::int64_t>(mData.size());
    for (std::int32_t i = 0; i < count; ++i) {
        // A short read stops at the vector's end, leaving the bits not read as zero and the
        // position there.
        if (mReadPos / 8 >= byteCount)
            break;
        last = (mData[mReadPos / 8] >> (mReadPos % 8)) & 1u;
        if (last)
            result |= 1u << i;
        ++mReadPos;
    }
    // The last bit read acts as the sign: reading the 4 bits 0, 1, 0, 1 gives 0b1010, which
    // extends to -6. The count < 32 test avoids a shift by 32.
    if (signExtend && last && count < 32)
        result |= ~0u << count;
    return static_cast<std::int32_t>(result);
}

bool Buffer::ReadBool() { return ReadByte() != 0; }

std::int32_t Buffer::ReadInt32()
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(ReadByte()) << (8 * i);
    return static_cast<std::int32_t>(value);
}

void Buffer::ReadBytes(std::uint8_t* destination, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        destination[i] = ReadByte();
}

std::string Buffer::ReadString()
{
    const std::uint8_t low = ReadByte();
    const std::uint8_t high = ReadByte();
    // The two bytes form an unsigned value that is reinterpreted as signed, so a high byte of 0x80
    // or more gives a negative length and an empty result.
    const auto length = static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        for (auto& c : text)
            c = static_cast<char>(ReadByte());
    }
    return text;
}

} // namespace Wren
