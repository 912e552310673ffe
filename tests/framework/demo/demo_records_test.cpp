// The records of a demo stream: their bits as written, and what playback reads back from them.
#include "framework/demo/demo_records.h"

#include <gtest/gtest.h>

namespace {

using namespace Wren;

// The raw layout of a record header as this test reads it: a 4-bit delta, a 1-bit form flag, then
// a command of 1 bit in the short form or 5 bits in the long form.
struct Header {
    std::int32_t delta;
    bool shortForm;
    std::int32_t command;
};

// Reads the header bits straight off the buffer, not through ReadDemoHeader, so the tests check
// the written layout itself; a short-form header is 4+1+1 = 6 bits and a long-form one 4+1+5 = 10
// bits.
Header ReadRawHeader(Buffer& b)
{
    Header h;
    h.delta = b.ReadBits(4, false);
    h.shortForm = b.ReadBits(1, false) == 1;
    h.command = b.ReadBits(h.shortForm ? 1 : 5, false);
    return h;
}

TEST(DemoRecordsTest, AGapOfFortyUpdatesIsTwoFillersAndADeltaOfTen)
{
    DemoState demo;
    WriteDemoEvent(demo, 0, kDemoLoadingDone);
    WriteDemoEvent(demo, 40, kDemoClose);
    EXPECT_EQ(demo.dueUpdate, 40);
    // Four long-form headers of 10 bits each make 40 bits: the two events written plus two
    // fillers, because a 4-bit delta reaches at most 15 and 15 + 15 + 10 = 40.
    EXPECT_EQ(demo.stream.GetBitLength(), 40);

    Buffer& b = demo.stream;
    // The first and last entries are the two events written; the middle two are fillers with
    // command 31 and the largest delta, 15.
    const Header expected[] = {{0, false, 9}, {15, false, 31}, {15, false, 31}, {10, false, 6}};
    for (const Header& e : expected) {
        const Header h = ReadRawHeader(b);
        EXPECT_EQ(h.delta, e.delta);
        EXPECT_EQ(h.shortForm, e.shortForm);
        EXPECT_EQ(h.command, e.command);
    }

    // Playback walks the same gap: the close is due at 40, not before.
    b.RewindRead();
    // Playback adds each delta to dueUpdate, so it starts again from 0; the first record has delta
    // 0 and is due at update 0.
    demo.dueUpdate = 0;
    ASSERT_TRUE(ReadDemoHeader(demo, 0));
    demo.headerPending = true;
    std::int32_t update = 0;
    std::vector<std::int32_t> dueAt;
    while (!DemoStreamAtEnd(demo)) {
        // ReadDemoHeader stays false until update reaches the record's due update, so the loop
        // stops at 15 and 30 for the fillers and then at 40 for the close.
        while (!ReadDemoHeader(demo, update))
            ++update;
        dueAt.push_back(update);
        demo.headerPending = true;
    }
    EXPECT_EQ(dueAt, (std::vector<std::int32_t>{15, 30, 40}));
}

TEST(DemoRecordsTest, PointerMovesTakeTheShortFormUpTo31AndReplayWhereTheyWere)
{
    DemoState rec;
    // The short form is taken when both parts of the change from the previous position lie within
    // -31..31: 0,0 to 31,-31 is short, to 63,-31 (x changes by 32) is long, and repeating 63,1
    // changes by 0 and is short.
    const struct {
        std::int32_t x, y;
        bool shortForm; // of the record written
        bool written;   // (a move of 0 is written too)
    } moves[] = {
        {31, -31, true, true}, {63, -31, false, true}, {63, 1, false, true},   {63, 1, true, true},
        {-5, 1, false, true},  {-4, 0, true, true},    {2400, 1, false, true},
    };
    for (const auto& m : moves)
        WriteDemoMousePosition(rec, 0, m.x, m.y, 400, 300);

    DemoState play;
    // Playback reads the stream that rec recorded, starting from its first bit.
    play.stream = rec.stream;
    for (const auto& m : moves) {
        if (!m.written)
            continue;
        ASSERT_TRUE(ReadDemoHeader(play, 0));
        EXPECT_EQ(play.shortForm, m.shortForm) << m.x << "," << m.y;
        // Pointer-move records carry command 0 in both forms.
        EXPECT_EQ(play.command, 0);
        play.headerPending = true;
        const DemoEvent e = ReadDemoEvent(play, 400, 300);
        EXPECT_EQ(e.x, m.x);
        EXPECT_EQ(e.y, m.y);
    }
    // All seven records are consumed and nothing else was written.
    EXPECT_TRUE(DemoStreamAtEnd(play));

    // A captured drag at x -5 is stored in 12 bits as 4091 and replayed as -5.
    DemoState drag;
    WriteDemoMousePosition(drag, 0, -5, 200, 400, 300);
    // Skips the 10-bit long-form header to reach the 12-bit x field, where -5 is stored as 4096 -
    // 5 = 4091.
    drag.stream.ReadBits(10, false);
    EXPECT_EQ(drag.stream.ReadBits(12, false), 4091);
    // The same stored value replays as -5 with a width of 400 but as 4091 with a width of 3000, so
    // the reading depends on the size passed in.
    EXPECT_EQ(DemoCoordinate(4091, 400), -5);
    EXPECT_EQ(DemoCoordinate(4091, 3000), 4091);
}

TEST(DemoRecordsTest, ARightDoubleClickIsStoredAsSixAndReplayedAsMinusTwo)
{
    DemoState demo;
    demo.mouseX = 10;
    demo.mouseY = 20;
    // A short-form header (delta 3, command 1) is followed by a 1-bit flag and a 3-bit value; -2
    // in 3 bits is 8 - 2 = 6. The replayed event carries the last pointer position, 10,20.
    WriteDemoButton(demo, 3, true, -2);
    Buffer& b = demo.stream;
    const Header h = ReadRawHeader(b);
    EXPECT_EQ(h.delta, 3);
    EXPECT_TRUE(h.shortForm);
    EXPECT_EQ(h.command, 1);
    EXPECT_EQ(b.ReadBits(1, false), 1);
    EXPECT_EQ(b.ReadBits(3, false), 6);

    b.RewindRead();
    demo.dueUpdate = 0;
    ASSERT_TRUE(ReadDemoHeader(demo, 3));
    const DemoEvent e = ReadDemoEvent(demo, 0, 0);
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.value, -2);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 20);
}

TEST(DemoRecordsTest, PayloadsOfTheLongFormReadBack)
{
    // Characters are recorded in the 16-bit form; a stream with the 8-bit form replays alike.
    DemoState demo;
    // The payloads are written by hand after long-form headers: a 1-bit flag choosing 16 or 8
    // character bits, an 8-bit wheel value read back signed (-2), and a flag followed by an 8-bit
    // display-mode value.
    WriteDemoEvent(demo, 0, kDemoCharacter);
    demo.stream.WriteBits(1, 1);
    demo.stream.WriteBits(0x416, 16);
    WriteDemoEvent(demo, 0, kDemoCharacter);
    demo.stream.WriteBits(0, 1);
    demo.stream.WriteBits('a', 8);
    WriteDemoEvent(demo, 0, kDemoMouseWheel);
    demo.stream.WriteBits(-2, 8);
    WriteDemoEvent(demo, 0, kDemoDisplayMode);
    demo.stream.WriteBool(true);
    demo.stream.WriteBits(144, 8);

    const std::int32_t values[] = {0x416, 'a', -2, 144};
    for (std::int32_t v : values) {
        ASSERT_TRUE(ReadDemoHeader(demo, 0));
        demo.headerPending = true;
        EXPECT_EQ(ReadDemoEvent(demo, 0, 0).value, v);
    }
    EXPECT_TRUE(DemoStreamAtEnd(demo));
}

TEST(DemoRecordsTest, LengthsReadFromTheStreamStopAtItsEnd)
{
    DemoState demo;
    // The length claims 1000 bytes but only 3 follow; ReadDemoBytes stops at the end and gives
    // "abc", and a negative count gives an empty result.
    demo.stream.WriteInt32(1000);
    demo.stream.WriteBytes(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    const std::int32_t count = demo.stream.ReadInt32();
    EXPECT_EQ(ReadDemoBytes(demo, count), "abc");
    EXPECT_EQ(ReadDemoBytes(demo, -7), "");
    EXPECT_TRUE(IsDemoSyncCommand(kDemoHttpResult));
    EXPECT_FALSE(IsDemoSyncCommand(kDemoMouseWheel));
}

} // namespace
