// Demo recording and playback on the application object: the records of queued input, the
// replay of due records, the sync operations through which values from outside the program pass,
// the HTTP client's results, and the demo file.
#include <cstdint>

#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/app/mersenne_twister.h"
#include "framework/demo/demo_file.h"
#include "framework/demo/demo_records.h"
#include "framework/sound/sound_files.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"

namespace Wren {

namespace {

// The length is the update count at save time, and the stream is copied as it stands, so anything
// written afterwards is not in this file.
bool SaveRecording(const WrenAppBase& app)
{
    DemoFile file;
    file.seed = app.mRandomSeed;
    file.productVersion = app.mProductVersion;
    file.length = app.mUpdateCount;
    file.stream = app.mDemo.stream;
    return SaveDemoFile(app.mDemo.path, file);
}

} // namespace

// Every record writer checks this, so no records are written before the demo starts or once
// shutdown begins.
bool WrenAppBase::DemoRecordsWritten() const { return mDemo.recording && mDemo.started && !mShutdown; }

// Reading stops as well while the playback is closing, and callers then fall back to their own
// defaults or failure.
bool WrenAppBase::DemoRecordsRead() const { return mDemo.playing && mDemo.started && !mDemo.closing && !mShutdown; }

void WrenAppBase::WriteDemoTimeDelta() { Wren::WriteDemoTimeDelta(mDemo, mUpdateCount); }

bool WrenAppBase::ReadDemoRecordHeader() { return ReadDemoHeader(mDemo, mUpdateCount); }

// Setting the pending flag marks the record whose header was just read as taken by the caller, who
// then reads its body.
void WrenAppBase::TakeDemoRecord()
{
    ReadDemoRecordHeader();
    mDemo.headerPending = true;
}

// One bit follows the header: 1 means the recorded operation succeeded, and only then does a body
// follow.
bool WrenAppBase::TakeDemoOkRecord()
{
    TakeDemoRecord();
    return mDemo.stream.ReadBits(1, false) == 1;
}

// ---- Input ----

void WrenAppBase::RecordQueuedMessage(const QueuedMessage& m)
{
    if (!DemoRecordsWritten())
        return;
    const std::uint32_t message = m.mMessage;
    switch (message) {
    case platform::events::WM_SIZE:
        WriteDemoEvent(mDemo, mUpdateCount, kDemoMinimise);
        // A restore or maximise is recorded as false, so only SIZE_MINIMIZED replays as minimised.
        mDemo.stream.WriteBool(m.mWParam == platform::events::SIZE_MINIMIZED);
        return;
    case platform::events::WM_CLOSE:
        // A close of any other window leaves no record.
        if (m.mWindow == mMainWindow || m.mWindow == mCompanionWindow)
            WriteDemoEvent(mDemo, mUpdateCount, kDemoClose);
        return;
    case platform::events::WM_ACTIVATEAPP:
        if (m.mWindow == mMainWindow) {
            WriteDemoEvent(mDemo, mUpdateCount, kDemoActivation);
            mDemo.stream.WriteBits(m.mWParam != 0 ? 1 : 0, 1);
        }
        return;
    case platform::events::WM_KEYDOWN:
    case platform::events::WM_SYSKEYDOWN:
    case platform::events::WM_KEYUP:
    case platform::events::WM_SYSKEYUP:
        WriteDemoEvent(mDemo, mUpdateCount,
                       message == platform::events::WM_KEYDOWN || message == platform::events::WM_SYSKEYDOWN
                           ? kDemoKeyDown
                           : kDemoKeyUp);
        // Only the low 8 bits of the key code are kept.
        mDemo.stream.WriteBits(static_cast<std::int32_t>(m.mWParam & 0xFF), 8);
        return;
    case platform::events::WM_CHAR:
        WriteDemoEvent(mDemo, mUpdateCount, kDemoCharacter);
        mDemo.stream.WriteBits(1, 1);
        mDemo.stream.WriteBits(static_cast<std::int32_t>(m.mWParam & 0xFFFF), 16);
        return;
    case platform::events::WM_MOUSEWHEEL:
        WriteDemoEvent(mDemo, mUpdateCount, kDemoMouseWheel);
        // The high word is read as signed, so one notch down, 0xFF88 or -120, becomes -120 / 120 =
        // -1; one notch up becomes 1.
        mDemo.stream.WriteBits(static_cast<std::int16_t>(m.mWParam >> 16) / platform::events::WHEEL_DELTA, 8);
        return;
    default: break;
    }
    // The mouse messages from WM_MOUSEMOVE to WM_MBUTTONUP are handled below; every other message
    // leaves no record.
    if (message < platform::events::WM_MOUSEMOVE || message > platform::events::WM_MBUTTONUP)
        return;
    // The position on the logical screen, as the widgets get it, so that a replay in another
    // window form hands them the same points.
    int x = 0, y = 0;
    MessagePoint(m, x, y);
    // The half screen sizes must match the ones ReplayDemoRecords passes to ReadDemoEvent, or the
    // positions replay shifted.
    WriteDemoMousePosition(mDemo, mUpdateCount, x, y, mScreenWidth / 2, mScreenHeight / 2);
    bool down = true;
    int click = 0;
    // Click codes: left 1, right -1, middle 3, with double clicks as 2 and -2. A plain move falls
    // to the default and records only its position.
    switch (message) {
    case platform::events::WM_LBUTTONDOWN: click = 1; break;
    case platform::events::WM_LBUTTONUP: down = false, click = 1; break;
    case platform::events::WM_LBUTTONDBLCLK: click = 2; break;
    case platform::events::WM_RBUTTONDOWN: click = -1; break;
    case platform::events::WM_RBUTTONUP: down = false, click = -1; break;
    case platform::events::WM_RBUTTONDBLCLK: click = -2; break;
    case platform::events::WM_MBUTTONDOWN: click = 3; break;
    case platform::events::WM_MBUTTONUP: down = false, click = 3; break;
    default: return;
    }
    WriteDemoButton(mDemo, mUpdateCount, down, click);
}

void WrenAppBase::ReplayDemoRecords()
{
    // An open playback dialog holds the replay.
    if (!mDemo.playing || !mDemo.started || mDemoDialogOpen)
        return;
    // Each pass applies one record; the loop ends once the record in hand is due at a later
    // update.
    while (!mShutdown && mUpdateCount == mDemo.dueUpdate) {
        if (mDemo.headerPending && DemoStreamAtEnd(mDemo))
            return;
        if (!ReadDemoRecordHeader())
            return;
        // A settings value, a file, an HTTP result or a synchronised value waits for the call
        // that takes it.
        if (!mDemo.shortForm && IsDemoSyncCommand(mDemo.command))
            return;
        mDemo.headerPending = true;
        // Events are applied in stream order, as they were recorded during this update.
        ApplyDemoEvent(ReadDemoEvent(mDemo, mScreenWidth / 2, mScreenHeight / 2));
    }
}

void WrenAppBase::ApplyDemoEvent(const DemoEvent& e)
{
    // Every input event goes to the current input target.
    InputTarget* target = mInputTarget;
    // A short-form record is only a move, press or release; for a press or release the flag
    // chooses down and the value is the click code.
    if (e.shortForm) {
        if (e.command == kDemoShortMove)
            target->HandleMouseMove(e.x, e.y);
        else if (e.flag)
            target->HandleMouseDown(e.x, e.y, e.value);
        else
            target->HandleMouseUp(e.x, e.y, e.value);
        return;
    }
    switch (e.command) {
    case kDemoMouseMoveTo: target->HandleMouseMove(e.x, e.y); return;
    case kDemoActivation:
        mActive = e.flag;
        ApplyActivation();
        return;
    case kDemoMinimise:
        // During shutdown the window state is left alone, but the focus state is still updated.
        if (!mShutdown)
            ApplyMinimised(e.flag);
        SetFocusState();
        return;
    case kDemoKeyDown: target->HandleKeyDown(e.value); return;
    case kDemoKeyUp: target->HandleKeyUp(e.value); return;
    case kDemoCharacter: target->HandleCharacter(static_cast<wchar_t>(e.value)); return;
    case kDemoClose: Shutdown(); return;
    case kDemoMouseEntered:
        mMouseInWindow = true;
        ApplyCursor();
        return;
    case kDemoMouseLeft: {
        // As the live run: from where the widgets last saw the pointer.
        int lastX = 0, lastY = 0;
        target->GetLastMousePosition(lastX, lastY);
        target->HandleMouseLeftWindow(lastX, lastY);
        mMouseInWindow = false;
        ApplyCursor();
        return;
    }
    case kDemoLoadingDone: mDemo.loadingDone = true; return;
    case kDemoMouseWheel: target->HandleMouseWheel(e.value); return;
    case kDemoDisplayMode:
        mWindowed = e.flag;
        // A rate of 0 is no rate the display had; the timing divides by it.
        if (e.value > 0)
            mRefreshRate = e.value;
        return;
    default: return; // fillers, and commands no recording writes
    }
}

// ---- Values from outside ----

void WrenAppBase::DemoSyncBuffer(Buffer& buffer)
{
    // In playback the buffer's contents are replaced by the recorded bytes; when records cannot be
    // read it is left unchanged. Outside both modes nothing happens.
    if (mDemo.playing) {
        if (!DemoRecordsRead())
            return;
        TakeDemoRecord();
        const std::string bytes = ReadDemoSizedBytes(mDemo);
        buffer.Clear();
        buffer.WriteBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
    } else if (DemoRecordsWritten()) {
        WriteDemoEvent(mDemo, mUpdateCount, kDemoValueSync);
        // The length is written before the bytes, and no bytes follow when the buffer has no data.
        mDemo.stream.WriteInt32(buffer.GetByteLength());
        if (const std::uint8_t* data = buffer.GetData())
            mDemo.stream.WriteBytes(data, buffer.GetByteLength());
    }
}

void WrenAppBase::DemoSyncString(std::string& text)
{
    // Outside recording and playback the text stays whole (the stream's form would cut it).
    if (!mDemo.playing && !mDemo.recording)
        return;
    // The value goes through a Buffer so that strings and booleans share DemoSyncBuffer; while
    // recording, the buffer is unchanged and the value reads back as written.
    Buffer buffer;
    buffer.WriteString(text);
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    text = buffer.ReadString();
}

void WrenAppBase::DemoSyncByte(bool& value)
{
    if (!mDemo.playing && !mDemo.recording)
        return;
    Buffer buffer;
    buffer.WriteBool(value);
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    value = buffer.ReadBool();
}

// With bypassDemo the file is read directly and nothing is recorded or replayed. In playback a
// failed recorded read returns false and leaves out untouched.
bool WrenAppBase::ReadBufferFromFile(const std::string& path, Buffer& out, bool bypassDemo)
{
    if (mDemo.playing && !bypassDemo) {
        if (!DemoRecordsRead() || !TakeDemoOkRecord())
            return false;
        const std::string bytes = ReadDemoSizedBytes(mDemo);
        out.Clear();
        out.SetData(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
        return true;
    }
    const bool record = !bypassDemo && DemoRecordsWritten();
    // A buffer counts its bits in 32 bits: larger files are not read.
    std::string bytes;
    // The limit is 2147483647 / 8 = 268435455 bytes.
    const bool ok = ReadPakFileBytes(path, bytes, INT32_MAX / 8);
    // The success bit, then the size and bytes only on success, mirror what TakeDemoOkRecord and
    // ReadDemoSizedBytes read back.
    if (record) {
        WriteDemoEvent(mDemo, mUpdateCount, kDemoFileRead);
        mDemo.stream.WriteBits(ok ? 1 : 0, 1);
        if (ok) {
            mDemo.stream.WriteInt32(static_cast<std::int32_t>(bytes.size()));
            mDemo.stream.WriteBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<std::int32_t>(bytes.size()));
        }
    }
    if (!ok)
        return false;
    out.Clear();
    out.SetData(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
    return true;
}

// ---- HTTP results ----

bool WrenAppBase::DemoHttpLink::IsPlaying() const { return mApp.mDemo.playing; }

// Returns false, and takes nothing, when records cannot be read, the stream is finished, or the
// next record is not an HTTP result for this id.
bool WrenAppBase::DemoHttpLink::ReadResult(std::int32_t id, std::int32_t& result, std::string& content)
{
    if (!mApp.DemoRecordsRead())
        return false;
    DemoState& demo = mApp.mDemo;
    if (demo.headerPending && DemoStreamAtEnd(demo))
        return false;
    if (!mApp.ReadDemoRecordHeader() || demo.shortForm || demo.command != kDemoHttpResult)
        return false;
    // Another transfer's result stays for it.
    const std::int32_t at = demo.stream.GetReadPosition();
    if (demo.stream.ReadInt32() != id) {
        demo.stream.SetReadPosition(at);
        return false;
    }
    demo.headerPending = true;
    // The result travels as one byte, so only 0 to 255 survive; 300 would replay as 44.
    result = demo.stream.ReadByte();
    content = demo.stream.ReadString();
    return true;
}

void WrenAppBase::DemoHttpLink::WriteResult(std::int32_t id, std::int32_t result, const std::string& content)
{
    if (!mApp.DemoRecordsWritten())
        return;
    WriteDemoEvent(mApp.mDemo, mApp.mUpdateCount, kDemoHttpResult);
    mApp.mDemo.stream.WriteInt32(id);
    mApp.mDemo.stream.WriteByte(static_cast<std::uint8_t>(result));
    // Bodies beyond 32767 bytes are cut with their length, so the stream stays whole.
    mApp.mDemo.stream.WriteString(content);
}

// ---- The file ----

void WrenAppBase::WriteDemoFile()
{
    // Only a recording is saved; a playback writes nothing.
    if (mDemo.recording)
        SaveRecording(*this);
}

// The recorded seed reseeds the random numbers so that the replay draws the same sequence; the due
// update of 0 and the pending header make the first replay read the first record.
bool WrenAppBase::ReadDemoFile(std::string& error)
{
    DemoFile file;
    if (!LoadDemoFile(mDemo.path, mProductVersion, file, error))
        return false;
    mRandomSeed = file.seed;
    SeedRandom(mRandomSeed);
    mDemo.markers = std::move(file.markers);
    mDemo.length = file.length;
    mDemo.stream = std::move(file.stream);
    mDemo.stream.RewindRead();
    mDemo.dueUpdate = 0;
    mDemo.headerPending = true;
    return true;
}

// The files are numbered in the framework's data folder.
std::int32_t WrenAppBase::NumberDemoFiles(const std::string& prefix, std::int32_t keep, bool deleteOldest)
{
    return Wren::NumberDemoFiles(GetAppDataFolder(), prefix, keep, deleteOldest);
}

// Returns false when not recording; both recording and playback are switched off either way.
bool WrenAppBase::SaveDemoNow()
{
    bool saved = false;
    if (mDemo.recording) {
        // The stream ends at the current update count.
        WriteDemoEvent(mDemo, mUpdateCount, kDemoFiller);
        saved = SaveRecording(*this);
    }
    mDemo.recording = false;
    mDemo.playing = false;
    return saved;
}

} // namespace Wren
