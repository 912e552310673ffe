// The records of a demo stream: how each is written while recording and read back during
// playback, on the stream and position of a DemoState.
//
// A record is a header, then its payload, packed bit by bit with no alignment:
//   delta (4 bits: update steps since the previous record) | form (1 bit: 1 short, 0 long) |
//   command (1 bit short, 5 bits long)
// A gap of more than 15 updates is bridged by filler records (long form, command 31, no payload)
// of delta 15 each. Short form: 0 a relative pointer move (dx, dy: 6 bits signed each), 1 a
// button (down: 1 bit, click code: 3 bits signed). Long form: see DemoCommand.
//
// Playback reads the header of the next record once (`ReadDemoHeader`) and keeps it until the
// record is taken; a record is due when its update count is the current one. Every length read
// from the stream is checked against the bytes the stream holds, so a damaged stream cannot make
// a reader run away or write past a caller's buffer.
#pragma once

#include <cstdint>
#include <string>

#include "framework/demo/demo_state.h"

namespace Wren {

// Long-form commands (short form: 0 relative move, 1 button).
enum DemoCommand : std::int32_t {
    kDemoMouseMoveTo = 0,    // x, y: 12 bits each
    kDemoActivation = 1,     // active: 1 bit
    kDemoMinimise = 2,       // minimised: a byte
    kDemoKeyDown = 3,        // key code: 8 bits
    kDemoKeyUp = 4,          // key code: 8 bits
    kDemoCharacter = 5,      // wide: 1 bit, then 8 or 16 bits
    kDemoClose = 6,          // -
    kDemoMouseEntered = 7,   // -
    kDemoMouseLeft = 8,      // -
    kDemoLoadingDone = 9,    // -
    kDemoRegistryRead = 11,  // ok: 1 bit; when ok: type Int32, length Int32, the bytes
    kDemoRegistryWrite = 12, // ok: 1 bit
    kDemoFileRead = 15,      // ok: 1 bit; when ok: length Int32, the bytes
    kDemoHttpResult = 17,    // transfer id Int32, result byte, body string
    kDemoValueSync = 18,     // length Int32, the bytes
    kDemoMouseWheel = 21,    // notches: 8 bits signed
    kDemoDisplayMode = 23,   // windowed: a byte, refresh rate: 8 bits
    kDemoFiller = 31,        // -
};
inline constexpr std::int32_t kDemoShortMove = 0;
inline constexpr std::int32_t kDemoShortButton = 1;

// True for the records that a sync operation takes (not the replay loop).
bool IsDemoSyncCommand(std::int32_t command);

// ---- Recording ----

// Writes the delta of the next header, with fillers for a gap above 15 updates.
void WriteDemoTimeDelta(DemoState& demo, std::int32_t updateCount);
// A whole header: delta, form and command.
void WriteDemoHeader(DemoState& demo, std::int32_t updateCount, bool shortForm, std::int32_t command);
// A pointer position: a short relative move when both axes moved by at most 31 (a move of 0
// too: every pointer message reaches the widgets as a move, and its replay must as well), else an
// absolute move (positions are kept within what 12 bits replay, see
// DemoCoordinate). `centreX`, `centreY` are the middle of the logical screen.
void WriteDemoMousePosition(DemoState& demo, std::int32_t updateCount, std::int32_t x, std::int32_t y,
                            std::int32_t centreX, std::int32_t centreY);
void WriteDemoButton(DemoState& demo, std::int32_t updateCount, bool down, std::int32_t clickCode);
// A long-form record without payload.
void WriteDemoEvent(DemoState& demo, std::int32_t updateCount, std::int32_t command);

// A 12-bit coordinate as replayed: the value equal to `raw` modulo 4096 that lies within 2048
// of `centre`, so that a pointer dragged outside the window (x = -5) replays as it was.
std::int32_t DemoCoordinate(std::int32_t raw, std::int32_t centre);

// ---- Playback ----

// Reads the pending header when needed; true when the record is due at `updateCount`.
bool ReadDemoHeader(DemoState& demo, std::int32_t updateCount);
// True when no further record can start: fewer bits remain than the shortest record takes (the
// last byte's unused bits are no record).
bool DemoStreamAtEnd(const DemoState& demo);
// Bytes still unread in the stream.
std::int32_t DemoBytesLeft(const DemoState& demo);
// Reads `count` bytes of payload, or fewer when the stream holds fewer (a damaged stream).
std::string ReadDemoBytes(DemoState& demo, std::int32_t count);
// An Int32 count, then that many bytes (as ReadDemoBytes).
std::string ReadDemoSizedBytes(DemoState& demo);

// The payload of a record the replay loop acts on (the header was read and taken).
struct DemoEvent {
    bool shortForm = false;
    std::int32_t command = 0;
    std::int32_t x = 0, y = 0; // moves: the new position (the demo's position is updated)
    bool flag = false;         // button down, active, minimised, windowed
    std::int32_t value = 0;    // click code, key code, character, notches, refresh rate
};
DemoEvent ReadDemoEvent(DemoState& demo, std::int32_t centreX, std::int32_t centreY);

} // namespace Wren
