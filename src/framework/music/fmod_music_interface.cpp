/*
 * Keeps the player's songs in a map by id. Each song is either a tracker module with a voice of
 * its own, or a whole sample played on the library channel numbered by its id. Loads go through
 * the shared library this player holds from construction. Sample songs are read from a decoded WAV
 * copy in the data folder's cache when there is one, else decoded from the Ogg file, whose copy is
 * then written. Play and fade calls set a song's volume or step, UpdateMusic advances every fade
 * through AdvanceFade, and ApplyVolume pushes each change to the library.
 */
#include "framework/music/fmod_music_interface.h"

#include <algorithm>
#include <cmath>

#include "base/folders.h"
#include "base/log.h"
#include "base/save_file.h"
#include "framework/app/app_data.h"
#include "framework/music/song_fade.h"
#include "framework/sound/sound_files.h"
#include "platform/fs.h"

namespace Wren {

namespace {

ravel::LogChannel gFModLog("Wren.Music", ravel::log_kind_warning);

// A volume in the library's whole hundredths, truncated toward zero.
int LibraryVolume(double volume)
{
    // Example: 100 × 0.8 × 0.5 gives 40, and 99.9 gives 99. NaN or infinity gives 0, and the clamp
    // keeps the cast to int in range.
    const double v = std::trunc(volume);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : 0;
}

// Only rate, channels and bits are compared: these are what must agree for two PCM byte runs to be
// joined as one buffer.
bool SameFormat(const platform::audio::PcmFormat& a, const platform::audio::PcmFormat& b)
{
    return a.rate == b.rate && a.channels == b.channels && a.bits == b.bits;
}

} // namespace

FModMusicInterface::FModMusicInterface() : mLibrary(AcquireFmod()) {}

FModMusicInterface::~FModMusicInterface()
{
    // Songs go before the library reference, so their modules are destroyed while this player
    // still holds the library.
    mSongs.clear();
    mLibrary.reset();
}

FModSongEntry* FModMusicInterface::Find(int songId)
{
    const auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

const FModSongEntry* FModMusicInterface::FindSong(int songId) const
{
    const auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

// try_emplace leaves an existing entry untouched and does not move from the argument, so the new
// entry, module included, is dropped with the caller's local.
void FModMusicInterface::AddSong(int songId, FModSongEntry&& song) { mSongs.try_emplace(songId, std::move(song)); }

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    std::unique_ptr<FModSong> module = mLibrary->LoadSong(fileName);
    if (!module) {
        gFModLog << "cannot load \"" << fileName << "\": not a tracker module" << std::endl;
        return false;
    }
    FModSongEntry song;
    song.mModule = std::move(module);
    AddSong(songId, std::move(song));
    return true;
}

// Example: "music\\Title" and "music/Title.ogg" both give the data folder + "cached\\Title.wav".
// The folder part is removed first, then everything from the last dot of what remains.
std::string FModMusicInterface::CachedSampleName(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of("\\/");
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return GetAppDataFolder() + "cached\\" + name + ".wav";
}

FModSampleRef FModMusicInterface::LoadCachedSample(const std::string& fileName)
{
    const std::string cacheName = platform::fs::normalize_separators(CachedSampleName(fileName));
    // The folders are made before the lookup, so the save below has somewhere to write.
    ravel::create_folders(cacheName.c_str());
    // A copy that loads is used as it is, however old, without looking at the Ogg file.
    if (FModSampleRef cached = mLibrary->LoadSample(cacheName))
        return cached;
    FModSampleRef sample = mLibrary->LoadSample(fileName + ".ogg");
    if (!sample)
        return nullptr;
    // A failed write is only logged. The decoded sample is still returned, so the next load
    // decodes the Ogg file again.
    const std::string wav = BuildPlainWav(*sample->pcm);
    if (wav.empty() || !ravel::save_file(cacheName, wav))
        gFModLog << "cannot write the decoded copy \"" << cacheName << "\"" << std::endl;
    return sample;
}

bool FModMusicInterface::LoadSampleSong(int songId, const std::string& fileName, bool loop)
{
    FModSampleRef sample = LoadCachedSample(fileName);
    if (!sample) {
        gFModLog << "cannot load the sample song \"" << fileName << "\"" << std::endl;
        return false;
    }
    FModSongEntry song;
    song.mSample = std::move(sample);
    song.mLoop = loop;
    AddSong(songId, std::move(song));
    return true;
}

bool FModMusicInterface::LoadJoinedSamples(int songId, const std::string& firstFile, const std::string& secondFile,
                                           bool loop)
{
    const FModSampleRef first = LoadCachedSample(firstFile);
    const FModSampleRef second = LoadCachedSample(secondFile);
    if (!first || !second)
        return false;
    // The bytes are simply concatenated, so both parts must share one format.
    if (!SameFormat(first->pcm->format, second->pcm->format)) {
        gFModLog << "cannot join \"" << firstFile << "\" and \"" << secondFile << "\": their formats differ"
                 << std::endl;
        return false;
    }
    auto joined = std::make_shared<platform::audio::PcmBuffer>();
    joined->format = first->pcm->format;
    joined->bytes.reserve(first->pcm->bytes.size() + second->pcm->bytes.size());
    joined->bytes = first->pcm->bytes;
    joined->bytes.insert(joined->bytes.end(), second->pcm->bytes.begin(), second->pcm->bytes.end());
    auto sample = std::make_shared<FModSample>();
    sample->pcm = std::move(joined);
    // The first part plays once; the second loops.
    sample->loops = true;
    // The loop point is in frames of the joined buffer. Example: a first part of 44100 frames and
    // a second of 88200 give a loop from frame 44100 to frame 132299.
    sample->loopStart = first->Frames();
    FModSongEntry song;
    song.mSample = std::move(sample);
    // Whether the channel loops is set from mLoop at play; sample->loops above only supplies the
    // loop point.
    song.mLoop = loop;
    AddSong(songId, std::move(song));
    return true;
}

void FModMusicInterface::ApplyVolume(int songId, const FModSongEntry& song)
{
    // Modules and samples are scaled separately, both by 100 here, to reach the library's
    // hundredths.
    if (song.mModule)
        song.mModule->SetMasterVolume(LibraryVolume(mModuleVolumeScale * mMasterVolume * song.mVolume));
    else
        mLibrary->SetVolume(songId, LibraryVolume(mSampleVolumeScale * mMasterVolume * song.mVolume));
}

void FModMusicInterface::Stop(int songId, const FModSongEntry& song)
{
    if (song.mModule)
        song.mModule->Stop();
    else
        mLibrary->StopSound(songId);
}

void FModMusicInterface::PlayMusic(int songId, int startOffset, bool noLoop)
{
    FModSongEntry* song = Find(songId);
    if (song == nullptr)
        return;
    // A plain play starts at the cap and cancels any fade in progress.
    song->mVolume = song->mVolumeCap;
    song->mVolumeStep = 0.0;
    if (song->mModule) {
        ApplyVolume(songId, *song);
        song->mModule->SetLooping(!noLoop);
        song->mModule->Play();
        // The order is set after Play, because Play starts the song from order 0.
        song->mModule->SetOrder(startOffset);
    } else {
        // PlaySound starts at full volume, so the loop mode and the song's volume are applied just
        // after it.
        mLibrary->PlaySound(songId, song->mSample);
        mLibrary->SetLoopMode(songId, song->mLoop); // the sample song's own flag, not the argument
        ApplyVolume(songId, *song);
    }
}

// Unlike PlayMusic, this keeps the song's current volume and climbs from it by speed at each
// update. A song already playing is not restarted. For a module, a startOffset of -1 keeps its
// position; a sample song ignores startOffset.
void FModMusicInterface::FadeInMusic(int songId, int startOffset, double speed, bool noLoop)
{
    FModSongEntry* song = Find(songId);
    if (song == nullptr)
        return;
    song->mVolumeStep = speed;
    if (song->mModule) {
        ApplyVolume(songId, *song);
        song->mModule->SetLooping(!noLoop);
        if (!song->mModule->IsPlaying())
            song->mModule->Play();
        if (startOffset != -1)
            song->mModule->SetOrder(startOffset);
    } else {
        if (!mLibrary->IsPlaying(songId)) {
            mLibrary->PlaySound(songId, song->mSample);
            mLibrary->SetLoopMode(songId, song->mLoop);
        }
        ApplyVolume(songId, *song);
    }
}

void FModMusicInterface::FadeOutMusic(int songId, bool stopWhenSilent, double speed)
{
    if (FModSongEntry* song = Find(songId)) {
        song->mStopWhenSilent = stopWhenSilent;
        song->mVolumeStep = -speed; // also on a silent song: the next update stops it
    }
}

void FModMusicInterface::FadeOutAllMusic(bool stopWhenSilent, double speed)
{
    for (auto& [id, song] : mSongs)
        FadeOutMusic(id, stopWhenSilent, speed);
}

void FModMusicInterface::UpdateMusic()
{
    for (auto& [id, song] : mSongs) {
        // A silent step stops the song first, then sets its volume of 0.
        const FadeStep step = AdvanceFade(song);
        if (step == FadeStep::silent)
            Stop(id, song);
        if (step != FadeStep::none)
            ApplyVolume(id, song);
    }
}

void FModMusicInterface::StopMusic(int songId)
{
    if (FModSongEntry* song = Find(songId)) {
        // The volume is left at 0, so a later FadeInMusic climbs from silence.
        song->mVolume = 0.0;
        Stop(songId, *song);
    }
}

void FModMusicInterface::StopAllMusic()
{
    for (auto& [id, song] : mSongs)
        StopMusic(id);
}

void FModMusicInterface::SetPaused(int songId, bool paused)
{
    if (FModSongEntry* song = Find(songId)) {
        if (song->mModule)
            song->mModule->SetPaused(paused);
        else
            mLibrary->SetPaused(songId, paused);
    }
}

void FModMusicInterface::PauseMusic(int songId) { SetPaused(songId, true); }

void FModMusicInterface::ResumeMusic(int songId) { SetPaused(songId, false); }

void FModMusicInterface::SetSongVolume(int songId, double volume)
{
    if (FModSongEntry* song = Find(songId)) {
        song->mVolume = volume;
        ApplyVolume(songId, *song);
    }
}

void FModMusicInterface::SetVolume(double volume)
{
    // The new overall volume reaches every song at once, whether or not it is playing.
    mMasterVolume = volume;
    for (auto& [id, song] : mSongs)
        ApplyVolume(id, song);
}

bool FModMusicInterface::IsMusicPlaying(int songId)
{
    const FModSongEntry* song = Find(songId);
    // A sample song always answers false here.
    return song != nullptr && song->mModule && song->mModule->IsPlaying();
}

} // namespace Wren
