/*
 * Exercises a bit-addressed buffer that keeps separate write and read positions, each counted in
 * bits. Writes pack each value from its lowest bit upward at the write position, so a value that
 * starts mid-byte carries into the next byte. Int32 values come out little-endian, a bool takes a
 * whole byte, and a string is a signed 16-bit length followed by its bytes. Reads walk the same
 * layout from the read position and return zeros instead of failing past the end. SetData swaps in
 * new bytes but keeps both positions; Clear resets everything.
 */
#include "framework/demo/buffer.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Wren::Buffer;
using Bytes = std::vector<std::uint8_t>;

// GetData is null on an empty buffer, so the vector is built only from a non-null pointer.
Bytes BytesOf(const Buffer& b)
{
    const std::uint8_t* p = b.GetData();
    return p ? Bytes(p, p + b.GetByteLength()) : Bytes();
}

// Before anything is written, every read returns zero or empty, and the read position stays at 0.
TEST(BufferTest, EmptyBufferReadsNothing)
{
    Buffer b;
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetByteLength(), 0);
    EXPECT_TRUE(b.IsReadAtEnd());
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.ReadBits(7, true), 0);
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.GetReadPosition(), 0);
}

TEST(BufferTest, WritesProduceTheDocumentedBytes)
{
    const std::string long300(300, 'q');
    // The length prefix is 300 = 0x012C as a little-endian 16-bit value, 2C then 01, so the whole
    // record is 302 bytes.
    Bytes stringBytes = {0x2C, 0x01};
    stringBytes.insert(stringBytes.end(), long300.begin(), long300.end());

    struct Case {
        const char* name;
        std::function<void(Buffer&)> write;
        Bytes bytes;
        int bitLength;
    };
    const std::vector<Case> cases = {
        {"bit then byte straddles",
         [](Buffer& b) {
             // The 1 takes bit 0 and 0xAB takes bits 1..8: (0xAB << 1) | 1 = 0x157, which is bytes
             // 57 01 over 9 bits.
             b.WriteBits(1, 1);
             b.WriteByte(0xAB);
         },
         {0x57, 0x01},
         9},
        {"three bits", [](Buffer& b) { b.WriteBits(5, 3); }, {0x05}, 3},
        {"bool true", [](Buffer& b) { b.WriteBool(true); }, {0x01}, 8},
        {"bool false", [](Buffer& b) { b.WriteBool(false); }, {0x00}, 8},
        {"int32 little-endian", [](Buffer& b) { b.WriteInt32(0x12345678); }, {0x78, 0x56, 0x34, 0x12}, 32},
        {"negative int32", [](Buffer& b) { b.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}, 32},
        {"int32 after 4 bits",
         [](Buffer& b) {
             // 0x12345678 shifted up 4 bits and joined with 0xF gives 0x12345678F, which is bytes
             // 8F 67 45 23 01 over 36 bits.
             b.WriteBits(0xF, 4);
             b.WriteInt32(0x12345678);
         },
         {0x8F, 0x67, 0x45, 0x23, 0x01},
         36},
        {"string of 300", [&](Buffer& b) { b.WriteString(long300); }, stringBytes, 302 * 8},
        {"32 bits", [](Buffer& b) { b.WriteBits(-1, 32); }, {0xFF, 0xFF, 0xFF, 0xFF}, 32},
        {"zero bits", [](Buffer& b) { b.WriteBits(-1, 0); }, {}, 0},
        {"high bits of value ignored",
         [](Buffer& b) {
             // Only the low bits asked for are kept: 0xFE in 1 bit is 0, and 0xFF in 2 bits is 3
             // at bits 1..2, which is 0b110 = 0x06.
             b.WriteBits(0xFE, 1);
             b.WriteBits(0xFF, 2);
         },
         {0x06},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer b;
        c.write(b);
        EXPECT_EQ(BytesOf(b), c.bytes);
        EXPECT_EQ(b.GetBitLength(), c.bitLength);
        EXPECT_EQ(b.GetWritePosition(), c.bitLength);
        // The byte length is the bit length rounded up to whole bytes, for example 9 bits gives 2
        // bytes.
        EXPECT_EQ(b.GetByteLength(), (c.bitLength + 7) / 8);
    }
}

TEST(BufferTest, MixedRecordsReadBackAtAnyBitOffset)
{
    Buffer b;
    b.WriteBits(1, 1);
    b.WriteByte(0xAB);
    b.WriteBits(7, 3); // 1,1,1
    b.WriteBits(6, 3); // 0,1,1
    b.WriteInt32(-123456789);
    b.WriteBool(true);
    b.WriteString("hello");
    b.WriteBits(0x2A5, 10);
    const std::uint8_t raw[3] = {0x00, 0xFF, 0x80};
    b.WriteBytes(raw, 3);

    EXPECT_EQ(b.ReadBits(1, false), 1);
    EXPECT_EQ(b.ReadByte(), 0xAB);
    // Signed reads extend the top bit read: 7 (0b111) is -1, and 6 (0b110) is 6 - 8 = -2.
    EXPECT_EQ(b.ReadBits(3, true), -1);
    EXPECT_EQ(b.ReadBits(3, true), -2);
    EXPECT_EQ(b.ReadInt32(), -123456789);
    EXPECT_TRUE(b.ReadBool());
    EXPECT_EQ(b.ReadString(), "hello");
    EXPECT_EQ(b.ReadBits(10, false), 0x2A5);
    std::uint8_t back[3] = {};
    b.ReadBytes(back, 3);
    EXPECT_EQ(Bytes(back, back + 3), Bytes(raw, raw + 3));
    EXPECT_TRUE(b.IsReadAtEnd());

    // Rewinding resets only the read position; 0xAB read as 8 signed bits comes back as its int8
    // value, -85.
    b.RewindRead();
    EXPECT_EQ(b.ReadBits(1, false), 1);
    EXPECT_EQ(b.ReadBits(8, true), static_cast<std::int8_t>(0xAB));
}

TEST(BufferTest, ReadsPastTheEndYieldZerosWithoutFailing)
{
    Buffer b;
    b.WriteBits(5, 3); // one byte, bit length 3
    EXPECT_EQ(b.ReadBits(3, false), 5);
    // Spare bits of the last byte do not count for the end test...
    EXPECT_TRUE(b.IsReadAtEnd());
    // ...but the bit reader walks them as zeros until the last byte ends.
    EXPECT_EQ(b.ReadBits(10, false), 0);
    // The position is 8 rather than 13, so the 10-bit read moved only the 5 bits left in the
    // single byte.
    EXPECT_EQ(b.GetReadPosition(), 8);
    // A byte read that does not fit returns 0 and leaves the position alone.
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.GetReadPosition(), 8);

    Buffer straddle;
    straddle.WriteBits(0, 4);
    straddle.WriteByte(0xFF); // bytes F0 0F, read from bit 4
    straddle.RewindRead();
    straddle.ReadBits(5, false);
    // The bytes are F0 0F, so bits 4..11 are ones; bits 5..11 give seven ones and bit 12 is zero,
    // which is 0x7F.
    EXPECT_EQ(straddle.ReadByte(), 0x7F); // bits 5..12 lie in the two bytes
    straddle.RewindRead();
    straddle.ReadBits(9, false);
    // A failed byte read also leaves the position at 9, as with the single-byte buffer above.
    EXPECT_EQ(straddle.ReadByte(), 0); // bits 9..16 would need a third byte
    EXPECT_EQ(straddle.GetReadPosition(), 9);

    Buffer truncatedString;
    // The 16-bit length prefix is 0x000A; the two missing bytes beyond 'a' and 'b' are read as
    // zeros, so the result still has 10 characters.
    truncatedString.WriteByte(10); // promises 10 bytes, holds 2
    truncatedString.WriteByte(0);
    truncatedString.WriteByte('a');
    truncatedString.WriteByte('b');
    EXPECT_EQ(truncatedString.ReadString(), std::string("ab\0\0\0\0\0\0\0\0", 10));
}

TEST(BufferTest, StringLengthIsSigned)
{
    Buffer b;
    b.WriteByte(0xFF);
    b.WriteByte(0xFF); // length -1
    b.WriteByte('x');
    // A negative length yields an empty string but still consumes the two length bytes, so 'x' is
    // the next byte read.
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.ReadByte(), 'x');

    Buffer nonZero;
    nonZero.WriteByte(0x80);
    // Any nonzero byte reads as true, not only 0x01.
    EXPECT_TRUE(nonZero.ReadBool());
}

TEST(BufferTest, OverlongStringIsCutSoLengthAndBytesAgree)
{
    Buffer b;
    // 40000 does not fit the signed 16-bit length, so the writer stores 32767 characters, and the
    // Int32 that follows is found exactly after them.
    b.WriteString(std::string(40000, 'z'));
    b.WriteInt32(77);
    const std::string back = b.ReadString();
    EXPECT_EQ(back, std::string(32767, 'z'));
    EXPECT_EQ(b.ReadInt32(), 77);
}

TEST(BufferTest, SetDataKeepsPositionsAndClearResetsThem)
{
    Buffer b;
    b.WriteInt32(1);
    b.WriteInt32(2);
    b.ReadInt32();
    b.ReadByte(); // read position 40

    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The read position of 40 bits is kept, so the next byte read is data[5], which is 6, and the
    // bit length becomes 8 * 8 = 64.
    b.SetData(data, 8);
    EXPECT_EQ(b.GetBitLength(), 64);
    EXPECT_EQ(b.GetReadPosition(), 40);
    EXPECT_EQ(b.ReadByte(), 6);
    b.RewindRead();
    EXPECT_EQ(b.ReadByte(), 1);

    b.Clear();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetBitLength(), 0);
    EXPECT_EQ(b.GetReadPosition(), 0);
    EXPECT_EQ(b.GetWritePosition(), 0);
}

TEST(BufferTest, WritingAfterSetDataStaysInsideTheData)
{
    // SetData keeps the write position, which may then lie beyond the new
    // (shorter) data; writing must neither crash nor lose the bit count.
    Buffer b;
    for (int i = 0; i < 5; ++i)
        b.WriteInt32(i); // write position 160
    const std::uint8_t two[2] = {0xAA, 0xBB};
    // The write position stays at 160 even though the new data holds only 16 bits.
    b.SetData(two, 2);
    b.WriteBits(3, 3);
    b.WriteByte(0x55);
    // Each write extends the data up to the write position: 160 + 3 + 8 = 171 bits, which rounds
    // up to 22 bytes.
    EXPECT_EQ(b.GetWritePosition(), 171);
    EXPECT_EQ(b.GetBitLength(), 171);
    EXPECT_EQ(b.GetByteLength(), 22);
    EXPECT_EQ(b.GetData()[0], 0xAA);
    // Byte 20 holds bits 160..167: the 3 in bits 0..2 and the low five bits of 0x55 shifted up by
    // 3.
    EXPECT_EQ(b.GetData()[20], 0x03 | ((0x55 << 3) & 0xFF));
}

} // namespace
