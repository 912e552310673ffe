// The sound output of the process: a software mixer on the system's audio
// device.
//
// The mixer plays voices into one 44100 Hz, 16-bit stereo output. A voice
// plays either a whole decoded sound (PcmBuffer, shared, so that a sound can
// be dropped while a copy of it still plays) or a Stream that produces frames
// as they are needed (music). Every voice has its own
//   - volume, in hundredths of a decibel: 0 is full, -10000 and below silent,
//     anything between gives the gain 10^(v/2000); a stream voice may take a
//     plain linear gain instead;
//   - pan, -10000 (left only) .. 10000 (right only): the far side is
//     attenuated by |pan| hundredths of a decibel, the near side is full;
//   - frequency, the rate at which its frames are consumed (resampled to the
//     output rate by linear interpolation; the sound's own rate plays it at
//     its pitch);
//   - looping (playing the end joins the start, or the loop start frame set
//     on a whole sound) or not (the voice stops at its end and rewinds to 0).
// The master volume is a stored linear factor 0..1 applied to the whole mix;
// the system's own mixer is never touched.
//
// A mixer opened on the device mixes on the device's thread; every operation
// here may be called from any thread. While a Hold lives, the mixer does not
// mix, so that changes made under it take effect together. A mixer made with
// create_offline() has no device: it mixes only when mix() is called.
//
// Capture: after start_capture(), every mixed frame is also kept (up to a
// limit) until take_capture() hands it over, so that tests can read what the
// device was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;
// Voices one mixer can hold at a time.
inline constexpr int kVoiceLimit = 64;
// The volume at and below which a voice is silent.
inline constexpr int kSilentVolume = -10000;

// The shape of PCM data: 1 or 2 channels, 8-bit (unsigned) or 16-bit
// (signed, little-endian) samples, interleaved.
struct PcmFormat {
    int channels = 1;
    int rate = 22050;
    int bits = 16;

    int block_align() const { return channels * bits / 8; }
    // Channels 1..2, bits 8 or 16, rate 1..1000000.
    bool valid() const;
};

// A whole decoded sound.
struct PcmBuffer {
    PcmFormat format;
    std::vector<std::uint8_t> bytes;

    std::int64_t frames() const;
};

// A source of 16-bit frames for a streamed voice. Called on the mixer's
// thread (with the mixer's lock held) while the voice plays.
class Stream {
public:
    virtual ~Stream() = default;
    // Channels and rate of the frames; bits are always 16.
    virtual PcmFormat format() const = 0;
    // Fills up to `frames` interleaved frames; the number given, 0 at the end
    // (or on a decoding error).
    virtual int read(std::int16_t* out, int frames) = 0;
    // Moves to a frame counted from the start; false when it cannot.
    virtual bool seek(std::int64_t frame) = 0;
};

struct Voice;
class Mixer;
// A voice of one mixer; valid from add_* until remove_voice. A handle names one voice only: a
// removed voice's handle never names a voice added after it (operations on it are ignored), even
// where the new voice takes the removed one's place, and a handle given to another mixer names none
// of its voices. The empty handle (null) names none.
class VoiceHandle {
public:
    constexpr VoiceHandle() = default;
    constexpr VoiceHandle(std::nullptr_t) {}
    explicit operator bool() const { return serial_ != 0; }
    friend bool operator==(VoiceHandle, VoiceHandle) = default;
    friend bool operator==(VoiceHandle handle, std::nullptr_t) { return handle.serial_ == 0; }

private:
    friend class Mixer;
    explicit constexpr VoiceHandle(std::uint64_t serial) : serial_(serial) {}
    std::uint64_t serial_ = 0; // the process's count of voices added, at this one's addition
};

class Mixer {
public:
    // The process's mixer on the default output device, opened on first use
    // and closed when the last holder lets it go. Null when no device can be
    // opened (no audio system, or SDL_AUDIODRIVER names none that works).
    static std::shared_ptr<Mixer> shared();
    // A mixer without a device (benchmarks, tools, tests of the mixing).
    static std::unique_ptr<Mixer> create_offline();

    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A stopped voice at position 0 with volume 0, pan 0 and the sound's
    // own rate as its frequency. Null when the format is not valid or all
    // voices are taken.
    VoiceHandle add_voice(std::shared_ptr<const PcmBuffer> pcm);
    VoiceHandle add_stream(std::unique_ptr<Stream> stream);
    // Removes a voice (null is ignored); its stream is destroyed.
    void remove_voice(VoiceHandle voice);
    int voice_count() const;

    // Starts (or keeps) playing from the current position.
    void play(VoiceHandle voice, bool looping);
    // Stops, keeping the position.
    void stop(VoiceHandle voice);
    // Where a looping whole sound goes on after its end: frame 0 at first,
    // clamped to the sound's frames (a stream always starts over at 0).
    void set_loop_start(VoiceHandle voice, std::int64_t frame);
    // Moves to a frame (clamped to the sound's length; a stream seeks).
    void set_position(VoiceHandle voice, std::int64_t frame);
    std::int64_t position(VoiceHandle voice) const;
    bool is_playing(VoiceHandle voice) const;

    void set_volume(VoiceHandle voice, int hundredths_db);
    void set_linear_gain(VoiceHandle voice, double gain);
    void set_pan(VoiceHandle voice, int pan);
    void set_frequency(VoiceHandle voice, std::uint32_t hz);
    std::uint32_t frequency(VoiceHandle voice) const;

    void set_master_volume(double volume);
    double master_volume() const;

    // Mixes the next `frames` frames of interleaved stereo output.
    void mix(std::int16_t* out, int frames);

    void start_capture(std::size_t max_frames);
    // The frames captured so far (interleaved stereo); capturing goes on.
    std::vector<std::int16_t> take_capture();
    std::size_t captured_frames() const;

    // Keeps the mixer from mixing while it lives.
    class Hold {
    public:
        explicit Hold(Mixer& mixer) : mHold(mixer.mLock) {}

    private:
        std::unique_lock<std::recursive_mutex> mHold;
    };

    // The gain of a volume in hundredths of a decibel (0 at or below
    // kSilentVolume).
    static double gain_of(int hundredths_db);

    struct Impl;

private:
    explicit Mixer(std::unique_ptr<Impl> impl);
    VoiceHandle insert(std::unique_ptr<Voice> voice);
    mutable std::recursive_mutex mLock;
    std::unique_ptr<Impl> mImpl;
};

// From now on every device plays silence. Only sets a flag, so it is safe in a signal handler: a
// crashing program falls silent while its report is made in another process.
void silence_devices();

} // namespace platform::audio
