/*
 * Mixes sounds in software. Each voice plays a whole PCM buffer or a decoded stream, resampled to
 * kOutputRate by a 32.32 fixed-point position with linear interpolation. mix sums all playing
 * voices into a float accumulator, applies the master volume, and rounds and clamps into
 * interleaved 16-bit output. Voices are named by handles that hold process-wide serials, and every
 * voice operation and mix takes mLock, so the SDL device thread (which calls mix from
 * device_callback) and other callers stay ordered. Mixer::shared opens one device-backed mixer
 * that lives while someone holds it; create_offline gives a mixer without a device, whose mix is
 * called directly, for example to capture output.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/thread.h"

namespace platform::audio {

bool PcmFormat::valid() const
{
    // Mono or stereo, 8 or 16 bits, 1 Hz to 1 MHz; set_frequency clamps to the same rate range.
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= 1 && rate <= 1000000;
}

std::int64_t PcmBuffer::frames() const
{
    // A trailing partial frame is dropped; a zero block alignment gives no frames.
    const int align = format.block_align();
    return align > 0 ? static_cast<std::int64_t>(bytes.size()) / align : 0;
}

namespace {

constexpr int kStreamChunk = 2048; // frames read from a stream at a time
// 2^32, one frame in 32.32 fixed point.
constexpr double kFixedOne = 4294967296.0;

// Voice frames per output frame in 32.32: a voice at half the output rate gets 2^31, half a frame
// per output frame.
std::uint64_t step_for(std::uint32_t hz) { return (static_cast<std::uint64_t>(hz) << 32) / kOutputRate; }

// Voices added by every mixer of the process: a handle's serial is unique across mixers, so a handle
// of one mixer never names a voice of another.
std::atomic<std::uint64_t> g_audio_voices_added{0};

} // namespace

// One sound being played: add_voice sets pcm and add_stream sets stream, and the branches below
// choose by whether pcm is set.
struct Voice {
    std::uint64_t serial = 0; // what its handle holds
    std::shared_ptr<const PcmBuffer> pcm;
    std::unique_ptr<Stream> stream;
    int channels = 1;
    // Frames of the sound; for a stream unknown (-1) until its end was read.
    std::int64_t length = -1;
    std::uint64_t pos = 0; // frame position, 32.32 fixed point
    std::uint32_t hz = 0;
    std::uint64_t step = 0;
    double gain = 1.0;
    double pan_left = 1.0;
    double pan_right = 1.0;
    bool playing = false;
    bool looping = false;
    std::int64_t loop_start = 0; // frames; whole sounds only
    // A stream's decoded frames [window_start, window_start + window_frames).
    std::vector<std::int16_t> window;
    std::int64_t window_start = 0;
    int window_frames = 0;

    // The frame `i` as two channels; false past the end.
    bool frame(std::int64_t i, float& l, float& r)
    {
        if (i < 0)
            return false;
        if (pcm) {
            if (i >= length)
                return false;
            // 16-bit samples are little-endian; a mono frame is copied to both channels.
            if (pcm->format.bits == 16) {
                const std::uint8_t* p = pcm->bytes.data() + i * channels * 2;
                l = static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
                r = channels == 2 ? static_cast<float>(static_cast<std::int16_t>(p[2] | (p[3] << 8))) : l;
            } else {
                const std::uint8_t* p = pcm->bytes.data() + i * channels;
                // 8-bit samples are unsigned around 128 and scaled to the 16-bit range: 255
                // becomes 32512 and 0 becomes -32768.
                l = static_cast<float>((p[0] - 128) * 256);
                r = channels == 2 ? static_cast<float>((p[1] - 128) * 256) : l;
            }
            return true;
        }
        if (i < window_start)
            return false; // never asked for: positions only move forward between seeks
        // Reads on until the window holds frame i; once the stream's end is known, a frame beyond
        // the window is past the end.
        while (i >= window_start + window_frames) {
            if (length >= 0)
                return false;
            refill();
        }
        const std::int16_t* p = window.data() + (i - window_start) * channels;
        l = p[0];
        r = channels == 2 ? p[1] : l;
        return true;
    }

    // Reads the next chunk, keeping the last frame so that interpolation can
    // reach across the chunks' border.
    void refill()
    {
        // Room for one carried frame plus a full chunk.
        window.resize(static_cast<std::size_t>(kStreamChunk + 1) * channels);
        // After a first chunk covering frames 0..2047, frame 2047 moves to the front, so the next
        // read makes the window cover 2047..4095.
        if (window_frames > 0) {
            std::copy_n(window.data() + (window_frames - 1) * channels, channels, window.data());
            window_start += window_frames - 1;
            window_frames = 1;
        }
        const int n = stream->read(window.data() + window_frames * channels, kStreamChunk);
        // A read of nothing fixes the length at the end of what is held. std::min keeps a stream
        // that reports more than it was asked for inside the window.
        if (n <= 0)
            length = window_start + window_frames;
        else
            window_frames += std::min(n, kStreamChunk);
    }

    void seek(std::int64_t frame)
    {
        if (pcm) {
            // A whole sound clamps into 0..length; at length, the next frame is past the end.
            frame = std::clamp<std::int64_t>(frame, 0, length);
        } else {
            if (frame < 0 || !stream->seek(frame)) {
                frame = 0; // a stream that cannot go there starts over
                stream->seek(0);
            }
            // The emptied window is refilled from the new frame at the next read, and the length
            // is unknown again.
            window_start = frame;
            window_frames = 0;
            length = -1;
        }
        pos = static_cast<std::uint64_t>(frame) << 32;
    }

    // Stopping rewinds, so the next play starts from the beginning.
    void finish()
    {
        playing = false;
        seek(0);
    }

    void mix(float* acc, int frames)
    {
        // Gain and pan are combined once per mix call.
        const float gl = static_cast<float>(gain * pan_left);
        const float gr = static_cast<float>(gain * pan_right);
        for (int f = 0; f < frames; ++f) {
            std::int64_t i = static_cast<std::int64_t>(pos >> 32);
            float l0 = 0, r0 = 0, l1 = 0, r1 = 0;
            if (!frame(i, l0, r0)) {
                // A sound that does not loop, or has no frames, stops here; with no frames the
                // loop span below would be zero.
                if (!looping || length <= 0) {
                    finish();
                    return;
                }
                // Join the end to the loop start.
                const std::int64_t from = pcm ? loop_start : 0;
                const std::uint64_t span = static_cast<std::uint64_t>(length - from) << 32;
                const std::uint64_t start = static_cast<std::uint64_t>(from) << 32;
                std::uint64_t wrapped = start + (pos - start) % span;
                // A stream is rewound and its window emptied, so the wrapped position is read
                // afresh.
                if (!pcm) {
                    stream->seek(0);
                    window_start = 0;
                    window_frames = 0;
                    length = -1;
                }
                pos = wrapped;
                i = static_cast<std::int64_t>(pos >> 32);
                if (!frame(i, l0, r0)) {
                    finish();
                    return;
                }
            }
            // The low 32 bits are the fraction between frames i and i + 1; at a whole position the
            // frame is used as it is.
            const std::uint32_t fraction = static_cast<std::uint32_t>(pos);
            if (fraction != 0) {
                if (!frame(i + 1, l1, r1)) {
                    // Past the last frame, a looping whole sound interpolates toward its
                    // loop-start frame; otherwise the last frame is held.
                    if (!(pcm && looping && frame(loop_start, l1, r1)))
                        l1 = l0, r1 = r0;
                }
                const float t = static_cast<float>(fraction / kFixedOne);
                l0 += (l1 - l0) * t;
                r0 += (r1 - r0) * t;
            }
            acc[2 * f] += l0 * gl;
            acc[2 * f + 1] += r0 * gr;
            pos += step;
            if (!looping && length >= 0 && static_cast<std::int64_t>(pos >> 32) >= length) {
                finish(); // a sound that ends stops at once, not at the next mix
                return;
            }
        }
    }
};

// What the device's thread is given. SDL starts that thread from the opening one, whose processors
// it inherits: opened from a pinned main thread, the mix would share its one processor.
struct DeviceUser {
    Mixer* mixer = nullptr;
    // Processors the device thread may use, taken when the device opens.
    std::vector<int> processors;
};

struct Mixer::Impl {
    DeviceUser device_user;
    std::vector<std::unique_ptr<Voice>> voices;
    double master = 1.0;
    // Float sums of one mix call, one value per output sample, before master volume and clamping.
    std::vector<float> acc;
    bool capturing = false;
    // In frames, while captured holds samples.
    std::size_t capture_limit = 0;
    std::vector<std::int16_t> captured;
    SDL_AudioDeviceID device = 0;

    // The voice a handle's serial names; null for the empty handle and a removed voice.
    Voice* find(std::uint64_t serial)
    {
        if (serial == 0)
            return nullptr;
        for (auto& p : voices)
            if (p->serial == serial)
                return p.get();
        return nullptr;
    }
};

namespace {

std::atomic<bool> g_silenced{false};

void device_callback(void* user, Uint8* stream, int len)
{
    const auto* to = static_cast<const DeviceUser*>(user);
    // Each device thread restricts itself to those processors once, on its first callback.
    thread_local bool placed = false;
    if (!placed) {
        placed = true;
        platform::thread::allow_processors(to->processors);
    }
    // A silenced device writes zeros without mixing or taking the mixer's lock.
    if (g_silenced.load(std::memory_order_relaxed)) {
        std::fill_n(stream, len, Uint8{0});
        return;
    }
    // len is in bytes: dividing by two bytes per sample times the channel count gives frames.
    to->mixer->mix(reinterpret_cast<std::int16_t*>(stream), len / (2 * kOutputChannels));
}

std::mutex g_shared_lock;
std::weak_ptr<Mixer> g_shared;

} // namespace

Mixer::Mixer(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

Mixer::~Mixer()
{
    // Closing waits for the device's thread, which takes the lock: not held here.
    if (mImpl->device != 0) {
        SDL_CloseAudioDevice(mImpl->device);
        // Pairs with the subsystem initialisation in shared; offline mixers have no device and
        // skip both.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Affects the callback of every device mixer in the process from then on.
void silence_devices() { g_silenced.store(true, std::memory_order_relaxed); }

std::unique_ptr<Mixer> Mixer::create_offline() { return std::unique_ptr<Mixer>(new Mixer(std::make_unique<Impl>())); }

std::shared_ptr<Mixer> Mixer::shared()
{
    // Only a weak pointer is kept, so the device closes when the last holder lets go, and a later
    // call opens a new one. The lock keeps two threads from opening two devices.
    std::lock_guard<std::mutex> hold(g_shared_lock);
    if (std::shared_ptr<Mixer> existing = g_shared.lock())
        return existing;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::shared_ptr<Mixer> mixer(new Mixer(std::make_unique<Impl>()));
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    // A device buffer of 1024 frames per callback.
    want.samples = 1024;
    want.callback = &device_callback;
    // The callback's user data points into this mixer's Impl, which outlives the device because
    // the destructor closes the device first.
    mixer->mImpl->device_user = {mixer.get(), platform::thread::processors_for_new_threads()};
    want.userdata = &mixer->mImpl->device_user;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Undoes the subsystem initialisation, as the destructor does for an opened device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer->mImpl->device = device;
    // SDL opens devices paused; unpausing starts the callbacks.
    SDL_PauseAudioDevice(device, 0);
    g_shared = mixer;
    return mixer;
}

VoiceHandle Mixer::add_voice(std::shared_ptr<const PcmBuffer> pcm)
{
    // A missing buffer or an invalid format gives the empty handle.
    if (!pcm || !pcm->format.valid())
        return nullptr;
    auto v = std::make_unique<Voice>();
    v->channels = pcm->format.channels;
    v->length = pcm->frames();
    v->hz = static_cast<std::uint32_t>(pcm->format.rate);
    v->step = step_for(v->hz);
    v->pcm = std::move(pcm);
    return insert(std::move(v));
}

VoiceHandle Mixer::add_stream(std::unique_ptr<Stream> stream)
{
    if (!stream)
        return nullptr;
    PcmFormat format = stream->format();
    // Streams deliver 16-bit frames into the window, so only their channels and rate are checked.
    format.bits = 16;
    if (!format.valid())
        return nullptr;
    auto v = std::make_unique<Voice>();
    v->channels = format.channels;
    v->hz = static_cast<std::uint32_t>(format.rate);
    v->step = step_for(v->hz);
    v->stream = std::move(stream);
    return insert(std::move(v));
}

VoiceHandle Mixer::insert(std::unique_ptr<Voice> voice)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    // At kVoiceLimit voices, adding fails with the empty handle.
    if (static_cast<int>(mImpl->voices.size()) >= kVoiceLimit)
        return nullptr;
    // Serials start at 1, which keeps 0 for the empty handle that find rejects.
    voice->serial = g_audio_voices_added.fetch_add(1, std::memory_order_relaxed) + 1;
    mImpl->voices.push_back(std::move(voice));
    return VoiceHandle(mImpl->voices.back()->serial);
}

void Mixer::remove_voice(VoiceHandle voice)
{
    // The voice is moved out under the lock and destroyed only at the function's end, after the
    // lock is released. Freeing its buffer or stream therefore does not hold up the device
    // thread's mix.
    std::unique_ptr<Voice> gone;
    {
        std::lock_guard<std::recursive_mutex> hold(mLock);
        auto& voices = mImpl->voices;
        auto it =
            std::find_if(voices.begin(), voices.end(), [voice](const auto& p) { return p->serial == voice.serial_; });
        if (it == voices.end())
            return;
        gone = std::move(*it);
        voices.erase(it);
    }
}

int Mixer::voice_count() const
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    return static_cast<int>(mImpl->voices.size());
}

void Mixer::play(VoiceHandle voice, bool looping)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (Voice* v = mImpl->find(voice.serial_)) {
        v->playing = true;
        v->looping = looping;
    }
}

void Mixer::stop(VoiceHandle voice)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (Voice* v = mImpl->find(voice.serial_))
        v->playing = false;
}

void Mixer::set_loop_start(VoiceHandle voice, std::int64_t frame)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    // Only whole sounds take a loop start, clamped into 0..length - 1 (0 for an empty sound).
    if (Voice* v = mImpl->find(voice.serial_); v != nullptr && v->pcm)
        v->loop_start = std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(v->length - 1, 0));
}

void Mixer::set_position(VoiceHandle voice, std::int64_t frame)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (Voice* v = mImpl->find(voice.serial_))
        v->seek(frame);
}

std::int64_t Mixer::position(VoiceHandle voice) const
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (Voice* v = mImpl->find(voice.serial_))
        return static_cast<std::int64_t>(v->pos >> 32);
    return 0;
}

bool Mixer::is_playing(VoiceHandle voice) const
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    Voice* v = mImpl->find(voice.serial_);
    return v != nullptr && v->playing;
}

double Mixer::gain_of(int hundredths_db)
{
    // Hundredths of a decibel to a linear gain: -600 gives 10^(-0.3), about 0.5; at or below
    // kSilentVolume the gain is 0.
    if (hundredths_db <= kSilentVolume)
        return 0.0;
    return std::pow(10.0, hundredths_db / 2000.0);
}

void Mixer::set_volume(VoiceHandle voice, int hundredths_db)
{
    // Volumes above 0 dB are capped, so the gain never exceeds 1.
    set_linear_gain(voice, gain_of(std::min(hundredths_db, 0)));
}

void Mixer::set_linear_gain(VoiceHandle voice, double gain)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (Voice* v = mImpl->find(voice.serial_))
        v->gain = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 0.0;
}

void Mixer::set_pan(VoiceHandle voice, int pan)
{
    pan = std::clamp(pan, -10000, 10000);
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (Voice* v = mImpl->find(voice.serial_)) {
        // A positive pan lowers the left channel and a negative one the right, by pan hundredths
        // of a decibel: pan 600 leaves right at 1 and left at about 0.5.
        v->pan_left = pan > 0 ? gain_of(-pan) : 1.0;
        v->pan_right = pan < 0 ? gain_of(pan) : 1.0;
    }
}

void Mixer::set_frequency(VoiceHandle voice, std::uint32_t hz)
{
    // The same range that PcmFormat::valid accepts.
    hz = std::clamp<std::uint32_t>(hz, 1, 1000000);
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (Voice* v = mImpl->find(voice.serial_)) {
        v->hz = hz;
        v->step = step_for(hz);
    }
}

std::uint32_t Mixer::frequency(VoiceHandle voice) const
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    Voice* v = mImpl->find(voice.serial_);
    return v != nullptr ? v->hz : 0;
}

void Mixer::set_master_volume(double volume)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    mImpl->master = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
}

double Mixer::master_volume() const
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    return mImpl->master;
}

void Mixer::mix(std::int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard<std::recursive_mutex> hold(mLock);
    Impl& m = *mImpl;
    // The accumulator is cleared each call, so only this call's voices are summed.
    m.acc.assign(static_cast<std::size_t>(frames) * kOutputChannels, 0.0f);
    for (auto& v : m.voices)
        if (v->playing)
            v->mix(m.acc.data(), frames);
    const float master = static_cast<float>(m.master);
    for (std::size_t k = 0; k < m.acc.size(); ++k) {
        // Master volume scales the sum; rounding to nearest and clamping keep loud mixes from
        // wrapping around in 16 bits.
        const float s = std::nearbyint(m.acc[k] * master);
        out[k] = static_cast<std::int16_t>(std::clamp(s, -32768.0f, 32767.0f));
    }
    // Capture copies the output just written, stopping at capture_limit frames in total.
    const std::size_t limit = m.capture_limit * kOutputChannels;
    if (m.capturing && m.captured.size() < limit) {
        const std::size_t n = std::min(limit - m.captured.size(), m.acc.size());
        m.captured.insert(m.captured.end(), out, out + n);
    }
}

void Mixer::start_capture(std::size_t max_frames)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    mImpl->capturing = true;
    mImpl->capture_limit = max_frames;
    // A new capture drops any samples not yet taken.
    mImpl->captured.clear();
}

std::vector<std::int16_t> Mixer::take_capture()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    std::vector<std::int16_t> result;
    // The swap hands over the samples and leaves the buffer empty; capturing stays on, so later
    // mixes fill it up to the limit again.
    result.swap(mImpl->captured);
    return result;
}

std::size_t Mixer::captured_frames() const
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    // Samples divided by the channel count gives frames.
    return mImpl->captured.size() / kOutputChannels;
}

} // namespace platform::audio
