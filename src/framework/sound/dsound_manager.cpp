/*
 * Plays sound effects through a shared platform mixer. The manager keeps a fixed table of sound
 * ids, each with a decoded PCM buffer, name, decoded size, base volume and base pan. It also keeps
 * a fixed set of channels, each owning at most one DSoundInstance. GetSoundInstance takes a free
 * channel and builds an instance that adds a mixer voice for the id's buffer, copying the id's
 * base pan and volume. An instance's loudness is the product of the manager's volume, its own and
 * its base volume, turned into a mixer attenuation. Only the id table is guarded by mSlotLock.
 */
#include "framework/sound/dsound_manager.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "framework/music/fmod_library.h"
#include "platform/clock.h"

namespace Wren {

namespace {

ravel::LogChannel gSoundLog("Wren.Sound", ravel::log_kind_warning);

// Raising this to n scales a frequency by n semitones, so 12 doubles it.
constexpr double kSemitone = 1.0594630943592953;
// Finished instances are swept from every channel at most this often (ms).
constexpr std::uint32_t kSweepInterval = 1000;

} // namespace

// ---- Instances ----

DSoundInstance::DSoundInstance(DSoundManager& owner, std::shared_ptr<const platform::audio::PcmBuffer> source)
    : mOwner(owner), mSource(std::move(source))
{
    // Without a source or a mixer there is no voice, and every mixer call below is skipped.
    if (mSource && owner.mMixer) {
        mVoice = owner.mMixer->add_voice(mSource);
        if (mVoice != nullptr)
            mDefaultFrequency = owner.mMixer->frequency(mVoice);
    }
    ApplyVolume();
}

DSoundInstance::~DSoundInstance()
{
    // The voice leaves the mixer whenever the instance is destroyed, including when its channel is
    // reset.
    if (mVoice != nullptr)
        mOwner.mMixer->remove_voice(mVoice);
}

void DSoundInstance::ApplyVolume()
{
    if (mVoice == nullptr)
        return;
    // For example, volumes of 1, 1 and 1 give attenuation 0, and 1, 0.5 and 1 give -605.
    mAttenuation = DSoundManager::AttenuationOf(mOwner.mMasterVolume * mVolume * mBaseVolume);
    mOwner.mMixer->set_volume(mVoice, mAttenuation);
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    // The mixer gets the sum of the two pans, so a base of -100 with a pan of 50 sends -50.
    if (mVoice != nullptr)
        mOwner.mMixer->set_pan(mVoice, mBasePan + mPan);
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    if (mVoice != nullptr)
        mOwner.mMixer->set_pan(mVoice, mBasePan + mPan);
}

void DSoundInstance::AdjustPitch(double semitones)
{
    if (mVoice == nullptr)
        return;
    // The result is relative to the frequency read at creation, so calls don't add up. For
    // example, +12 semitones from 22050 Hz gives 44100 Hz.
    double hz = mDefaultFrequency * std::pow(kSemitone, semitones);
    if (!(hz >= 100.0))
        hz = 100.0; // NaN included
    hz = std::min(hz, 100000.0);
    mOwner.mMixer->set_frequency(mVoice, static_cast<std::uint32_t>(hz));
}

std::uint32_t DSoundInstance::GetFrequency() const { return mVoice != nullptr ? mOwner.mMixer->frequency(mVoice) : 0; }

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Stop rewinds the voice and clears auto-release before the new flags are set.
    Stop();
    // This is set even without a voice, so a voiceless auto-release instance is released at its
    // next check.
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (mVoice == nullptr)
        return false;
    mOwner.mMixer->play(mVoice, looping);
    return true;
}

void DSoundInstance::Stop()
{
    if (mVoice != nullptr) {
        // The stop and the rewind to position 0 are both made while one Hold on the mixer exists.
        platform::audio::Mixer::Hold hold(*mOwner.mMixer);
        mOwner.mMixer->stop(mVoice);
        mOwner.mMixer->set_position(mVoice, 0);
    }
    mAutoRelease = false;
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed)
        return false;
    return mVoice != nullptr && mOwner.mMixer->is_playing(mVoice);
}

// Auto-release happens lazily here: a played, finished auto-release instance becomes released when
// checked. Its channel is then freed by FindFreeChannel or by the sweep.
bool DSoundInstance::IsReleased()
{
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume() { return mVolume; }

// ---- Manager ----

DSoundManager::DSoundManager(std::shared_ptr<platform::audio::Mixer> mixer, bool useFMod)
    : mMixer(std::move(mixer)), mUseFMod(useFMod)
{
    // Base volumes start at 1. FMOD is set up only when a mixer exists.
    mBaseVolumes.fill(1.0);
    if (mUseFMod && mMixer) {
        mFMod = AcquireFmod();
        mFMod->Init(mMixer);
    }
}

DSoundManager::~DSoundManager()
{
    // Resetting the channels first removes every voice from the mixer before FMOD closes.
    for (auto& channel : mChannels)
        channel.reset();
    if (mFMod)
        mFMod->Close();
}

bool DSoundManager::IsReady() { return mMixer != nullptr; }

int DSoundManager::AttenuationOf(double product)
{
    // This maps products 0..1 to 1..10, and log10 minus 1 then gives -1..0. For example, a product
    // of 0.5 gives a level of 5.5 and an attenuation of -605. A product of 0, or any product below
    // about 0.043, falls under -2000 and is silent. Products above 1 are capped at 0, and a
    // non-positive level or NaN is silent.
    const double level = 9.0 * product + 1.0;
    if (!(level > 0.0))
        return platform::audio::kSilentVolume;
    const double a = std::trunc((std::log10(level) - 1.0) * 2333.0);
    if (!(a >= -2000.0))
        return platform::audio::kSilentVolume;
    return static_cast<int>(std::min(a, 0.0));
}

std::string DSoundManager::GetSoundName(int soundId) const
{
    std::lock_guard<std::mutex> hold(mSlotLock);
    return ValidId(soundId) ? mNames[static_cast<std::size_t>(soundId)] : std::string();
}

std::uint32_t DSoundManager::GetDecodedSize(int soundId) const
{
    std::lock_guard<std::mutex> hold(mSlotLock);
    return ValidId(soundId) ? mDecodedSizes[static_cast<std::size_t>(soundId)] : 0;
}

std::shared_ptr<const platform::audio::PcmBuffer> DSoundManager::SoundOf(int soundId) const
{
    std::lock_guard<std::mutex> hold(mSlotLock);
    return ValidId(soundId) ? mSounds[static_cast<std::size_t>(soundId)] : nullptr;
}

int DSoundManager::LoadSoundByName(const std::string& fileName)
{
    // An existing id for the name is returned first. Otherwise the sound loads into the highest
    // free id, whereas GetFreeSoundId searches from the bottom.
    int freeId = -1;
    {
        std::lock_guard<std::mutex> hold(mSlotLock);
        // Only an id that still holds its sound answers for the name: a failed
        // or released load must not hand out an empty id.
        for (int id = 0; id < kSoundIdCount; ++id)
            if (mSounds[static_cast<std::size_t>(id)] && mNames[static_cast<std::size_t>(id)] == fileName)
                return id;
        for (int id = kSoundIdCount - 1; id >= 0 && freeId < 0; --id)
            if (!mSounds[static_cast<std::size_t>(id)])
                freeId = id;
    }
    // Returns -1 when every id holds a sound or when the load fails.
    if (freeId < 0)
        return -1;
    return LoadSound(freeId, fileName) ? freeId : -1;
}

void DSoundManager::ReleaseSound(int soundId)
{
    // The id is checked before locking. The id's base volume and pan are kept after release.
    if (!ValidId(soundId))
        return;
    const auto i = static_cast<std::size_t>(soundId);
    std::lock_guard<std::mutex> hold(mSlotLock);
    if (mSounds[i]) {
        mSounds[i].reset(); // instances still playing keep their own reference
        mNames[i].clear();
        mDecodedSizes[i] = 0;
    }
}

// This is reapplied to every live channel because each attenuation includes this volume. The
// mixer's output level, which SetMasterVolume sets, is not touched.
void DSoundManager::SetVolume(double volume)
{
    mMasterVolume = volume;
    for (auto& channel : mChannels)
        if (channel)
            channel->ApplyVolume();
}

// The base value only reaches instances created afterwards, since it is copied at creation.
bool DSoundManager::SetBaseVolume(int soundId, double volume)
{
    if (!ValidId(soundId))
        return false;
    mBaseVolumes[static_cast<std::size_t>(soundId)] = volume;
    return true;
}

bool DSoundManager::SetBasePan(int soundId, int pan)
{
    if (!ValidId(soundId))
        return false;
    mBasePans[static_cast<std::size_t>(soundId)] = pan;
    return true;
}

SoundInstance* DSoundManager::GetSoundInstance(int soundId)
{
    if (!ValidId(soundId))
        return nullptr;
    const auto i = static_cast<std::size_t>(soundId);
    // FindFreeChannel may already have reset a released instance here, and the channel stays empty
    // if a later step returns null.
    const int channel = FindFreeChannel();
    if (channel < 0)
        return nullptr;
    std::unique_ptr<DSoundInstance> instance;
    if (mMixer) {
        std::shared_ptr<const platform::audio::PcmBuffer> sound = SoundOf(soundId);
        if (!sound)
            return nullptr;
        instance = std::make_unique<DSoundInstance>(*this, std::move(sound));
        if (!instance->HasVoice()) {
            // The mixer could not take another voice: this one play is dropped.
            gSoundLog << "no mixer voice free for sound " << soundId << " (" << GetSoundName(soundId) << "); not played"
                      << std::endl;
            return nullptr;
        }
    } else {
        // With no mixer, a silent voiceless instance still takes the channel and is returned.
        instance = std::make_unique<DSoundInstance>(*this, nullptr);
    }
    DSoundInstance* result = instance.get();
    mChannels[static_cast<std::size_t>(channel)] = std::move(instance);
    result->SetBasePan(mBasePans[i]);
    result->SetBaseVolume(mBaseVolumes[i]);
    return result;
}

int DSoundManager::FindFreeChannel()
{
    const std::uint32_t now = platform::clock::tick_count();
    // Unsigned subtraction survives the tick counter wrapping. For example, a last sweep at
    // 4294967000 and now at 200 gives 496.
    if (now - mLastSweepTime > kSweepInterval) {
        ReleaseFinishedChannels();
        mLastSweepTime = now;
    }
    // Takes the lowest empty channel, reclaiming released instances as they are reached.
    for (int c = 0; c < kSoundChannelCount; ++c) {
        auto& channel = mChannels[static_cast<std::size_t>(c)];
        if (!channel)
            return c;
        if (channel->IsReleased()) {
            channel.reset();
            return c;
        }
    }
    return -1;
}

void DSoundManager::ReleaseFinishedChannels()
{
    for (auto& channel : mChannels)
        if (channel && channel->IsReleased())
            channel.reset();
}

void DSoundManager::ReleaseAllSounds()
{
    std::lock_guard<std::mutex> hold(mSlotLock);
    // Names are not cleared here, unlike in ReleaseSound, but LoadSoundByName ignores them because
    // it checks mSounds first.
    for (std::size_t i = 0; i < mSounds.size(); ++i) {
        mSounds[i].reset();
        mDecodedSizes[i] = 0;
    }
}

void DSoundManager::ReleaseAllChannels()
{
    for (auto& channel : mChannels)
        channel.reset();
}

// Without a mixer this returns the last value given to SetMasterVolume.
double DSoundManager::GetMasterVolume() { return mMixer ? mMixer->master_volume() : mOutputVolume; }

void DSoundManager::SetMasterVolume(double volume)
{
    // NaN or infinity becomes 0, and other values are clamped to 0..1, so 1.5 becomes 1.
    mOutputVolume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    if (mMixer)
        mMixer->set_master_volume(mOutputVolume);
}

void DSoundManager::SetCooperativeWindow(void*, bool)
{
    // The mixer's output device belongs to no window: nothing to set.
}

void DSoundManager::StopAllChannels()
{
    for (auto& channel : mChannels) {
        if (!channel)
            continue;
        // Stop clears auto-release, so the flag is restored. A stopped auto-release instance is
        // then not playing and is released at its next check.
        const bool autoRelease = channel->mAutoRelease;
        channel->Stop();
        channel->mAutoRelease = autoRelease;
    }
}

int DSoundManager::GetFreeSoundId()
{
    std::lock_guard<std::mutex> hold(mSlotLock);
    for (int id = 0; id < kSoundIdCount; ++id)
        if (!mSounds[static_cast<std::size_t>(id)])
            return id;
    return -1;
}

int DSoundManager::CountLoadedSounds()
{
    std::lock_guard<std::mutex> hold(mSlotLock);
    return static_cast<int>(std::count_if(mSounds.begin(), mSounds.end(), [](const auto& s) { return s != nullptr; }));
}

std::unique_ptr<SoundManager> CreateSoundManager(bool noSound, bool useFMod)
{
    std::shared_ptr<platform::audio::Mixer> mixer;
    // noSound, or a failure to open a device, gives a manager without a mixer. IsReady reports
    // false, every instance is silent, and FMOD is not set up.
    if (!noSound) {
        mixer = platform::audio::Mixer::shared();
        if (!mixer)
            gSoundLog << "no audio output device could be opened; sound effects are silent" << std::endl;
    }
    return std::make_unique<DSoundManager>(std::move(mixer), useFMod);
}

} // namespace Wren
