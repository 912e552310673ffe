/*
 * Writes and reads the bit-packed records of a demo stream held in a DemoState. Recording goes
 * through WriteDemoHeader, which lets WriteDemoTimeDelta emit filler records first, then appends
 * each record's payload. The writer's dueUpdate and mouseX/mouseY follow the same arithmetic the
 * reader applies, so both sides reconstruct the same times and pointer positions. Playback calls
 * ReadDemoHeader on each update until it returns true, then takes the payload with ReadDemoEvent
 * or the byte readers. A new header is read only after headerPending is set again.
 */
#include "framework/demo/demo_records.h"

#include <algorithm>
#include <cstdlib>

namespace Wren {

namespace {

// The shortest record is a short-form button: a 6-bit header and 4 bits; a stream's last byte
// leaves at most 7 unused bits.
constexpr std::int32_t kShortestRecordBits = 8;

// Keeps a position within the 4096 values that a 12-bit absolute move replays around centre. With
// centre 400, x = 3000 becomes 2447, and DemoCoordinate turns the stored 2447 back into 2447.
std::int32_t ClampToReplayable(std::int32_t v, std::int32_t centre)
{
    return std::clamp(v, centre - 2048, centre + 2047);
}

} // namespace

bool IsDemoSyncCommand(std::int32_t command)
{
    switch (command) {
    case kDemoRegistryRead:
    case kDemoRegistryWrite:
    case kDemoFileRead:
    case kDemoHttpResult:
    case kDemoValueSync: return true;
    default: return false;
    }
}

void WriteDemoTimeDelta(DemoState& demo, std::int32_t updateCount)
{
    // Each filler adds 15 to dueUpdate, just as the reader's ReadDemoHeader adds its delta. A gap
    // of 40 gives two fillers (reaching 30), then a delta of 10 on the real header.
    std::int32_t delta = updateCount - demo.dueUpdate;
    while (delta > 15) {
        demo.stream.WriteBits(15, 4);
        demo.stream.WriteBits(0, 1);
        demo.stream.WriteBits(kDemoFiller, 5);
        demo.dueUpdate += 15;
        delta -= 15;
    }
    // An update count never goes back; a negative gap would be no delta a reader can follow.
    demo.stream.WriteBits(std::max(delta, 0), 4);
    demo.dueUpdate = updateCount;
}

void WriteDemoHeader(DemoState& demo, std::int32_t updateCount, bool shortForm, std::int32_t command)
{
    WriteDemoTimeDelta(demo, updateCount);
    demo.stream.WriteBits(shortForm ? 1 : 0, 1);
    demo.stream.WriteBits(command, shortForm ? 1 : 5);
}

void WriteDemoMousePosition(DemoState& demo, std::int32_t updateCount, std::int32_t x, std::int32_t y,
                            std::int32_t centreX, std::int32_t centreY)
{
    x = ClampToReplayable(x, centreX);
    y = ClampToReplayable(y, centreY);
    const std::int32_t dx = x - demo.mouseX;
    const std::int32_t dy = y - demo.mouseY;
    // Moves of at most 31 on each axis fit the short form's 6-bit signed fields; anything larger
    // takes the 24-bit absolute form.
    if (std::abs(dx) > 31 || std::abs(dy) > 31) {
        WriteDemoHeader(demo, updateCount, false, kDemoMouseMoveTo);
        // Only the low 12 bits are stored; the clamp above makes DemoCoordinate on the reading
        // side restore the full value.
        demo.stream.WriteBits(x & 0xFFF, 12);
        demo.stream.WriteBits(y & 0xFFF, 12);
    } else {
        WriteDemoHeader(demo, updateCount, true, kDemoShortMove);
        demo.stream.WriteBits(dx, 6);
        demo.stream.WriteBits(dy, 6);
    }
    // The clamped position is kept, which matches what the reader's mouseX/mouseY will hold after
    // replaying this record.
    demo.mouseX = x;
    demo.mouseY = y;
}

void WriteDemoButton(DemoState& demo, std::int32_t updateCount, bool down, std::int32_t clickCode)
{
    WriteDemoHeader(demo, updateCount, true, kDemoShortButton);
    demo.stream.WriteBits(down ? 1 : 0, 1);
    // The reader takes these 3 bits as signed, so click codes replay within -4..3.
    demo.stream.WriteBits(clickCode, 3);
}

void WriteDemoEvent(DemoState& demo, std::int32_t updateCount, std::int32_t command)
{
    WriteDemoHeader(demo, updateCount, false, command);
}

std::int32_t DemoCoordinate(std::int32_t raw, std::int32_t centre)
{
    // The double modulo gives an offset in 0..4095 even when raw - centre is negative, and offsets
    // from 2048 up count as negative. With centre 400 and raw 4091 (x = -5 stored as -5 & 0xFFF),
    // the offset is 3691, minus 4096 gives -405, and the result is -5.
    std::int32_t offset = ((raw - centre) % 4096 + 4096) % 4096;
    if (offset >= 2048)
        offset -= 4096;
    return centre + offset;
}

bool ReadDemoHeader(DemoState& demo, std::int32_t updateCount)
{
    // Each record's header is read once; calls on later updates only compare, so polling every
    // update does not consume the stream.
    if (demo.headerPending) {
        demo.dueUpdate += demo.stream.ReadBits(4, false);
        demo.shortForm = demo.stream.ReadBits(1, false) == 1;
        demo.command = demo.stream.ReadBits(demo.shortForm ? 1 : 5, false);
        demo.headerPending = false;
    }
    return demo.dueUpdate == updateCount;
}

bool DemoStreamAtEnd(const DemoState& demo)
{
    // The unread bits are the bit length minus the read position. Fewer than 8 can only be the
    // unused bits of the last byte.
    return demo.stream.GetBitLength() - demo.stream.GetReadPosition() < kShortestRecordBits;
}

std::int32_t DemoBytesLeft(const DemoState& demo)
{
    // Clamped at 0 in case the read position has passed the bit length, then rounded down to whole
    // bytes.
    return std::max(demo.stream.GetBitLength() - demo.stream.GetReadPosition(), 0) / 8;
}

std::string ReadDemoBytes(DemoState& demo, std::int32_t count)
{
    // A negative or oversized count from a damaged stream is cut to 0..bytes left, so the string
    // never grows past what the stream holds.
    count = std::clamp(count, 0, DemoBytesLeft(demo));
    std::string bytes(static_cast<std::size_t>(count), '\0');
    for (auto& b : bytes)
        b = static_cast<char>(demo.stream.ReadByte());
    return bytes;
}

std::string ReadDemoSizedBytes(DemoState& demo) { return ReadDemoBytes(demo, demo.stream.ReadInt32()); }

DemoEvent ReadDemoEvent(DemoState& demo, std::int32_t centreX, std::int32_t centreY)
{
    Buffer& in = demo.stream;
    DemoEvent e;
    e.shortForm = demo.shortForm;
    e.command = demo.command;
    // Both short forms report the pointer position, so a button replays at the place the last move
    // left the pointer.
    if (demo.shortForm) {
        if (demo.command == kDemoShortMove) {
            // The signed deltas go onto the demo's own position, the same one the writer tracked
            // when it computed dx and dy.
            demo.mouseX += in.ReadBits(6, true);
            demo.mouseY += in.ReadBits(6, true);
            e.x = demo.mouseX;
            e.y = demo.mouseY;
        } else {
            e.flag = in.ReadBits(1, false) == 1;
            e.value = in.ReadBits(3, true);
            e.x = demo.mouseX;
            e.y = demo.mouseY;
        }
        return e;
    }
    switch (demo.command) {
    case kDemoMouseMoveTo:
        demo.mouseX = DemoCoordinate(in.ReadBits(12, false), centreX);
        demo.mouseY = DemoCoordinate(in.ReadBits(12, false), centreY);
        e.x = demo.mouseX;
        e.y = demo.mouseY;
        break;
    case kDemoActivation: e.flag = in.ReadBits(1, false) == 1; break;
    case kDemoMinimise: e.flag = in.ReadBool(); break;
    case kDemoKeyDown:
    case kDemoKeyUp: e.value = in.ReadBits(8, false); break;
    case kDemoCharacter: e.value = in.ReadBits(in.ReadBits(1, false) == 1 ? 16 : 8, false); break;
    case kDemoMouseLeft:
        e.x = demo.mouseX;
        e.y = demo.mouseY;
        break;
    case kDemoMouseWheel: e.value = in.ReadBits(8, true); break;
    case kDemoDisplayMode:
        e.flag = in.ReadBool();
        e.value = in.ReadBits(8, false);
        break;
    // Commands with no payload leave x, y, flag and value at their defaults.
    default: break; // no payload
    }
    return e;
}

} // namespace Wren
