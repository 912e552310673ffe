/*
 * Plays songs on the platform mixer, one mixer voice per loaded song, kept in mSongs under the
 * caller's id. PlayMusic and FadeInMusic set a song's volume, step and stop-when-silent flag, stop
 * its voice and restart it through StartStream. The fade-out calls only set a negative step.
 * UpdateMusic then advances every fade through AdvanceFade and reapplies the gain. Every gain
 * change passes through ApplyVolume, which multiplies the song volume by mMusicVolume.
 */
#include "framework/music/bass_music_interface.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/log.h"
#include "framework/music/module_stream.h"
#include "framework/music/mp3_stream.h"
#include "framework/music/ogg_stream.h"
#include "framework/music/song_fade.h"
#include "framework/sound/sound_files.h"

namespace Wren {

namespace {

ravel::LogChannel gMusicLog("Wren.Music", ravel::log_kind_warning);

// No song file is larger than this.
constexpr std::size_t kMaxSongBytes = 256u << 20;

// Returns the text after the last '.', lower-cased; "Theme.OGG" gives "ogg". A name with no dot
// gives an empty extension, so LoadMusic treats that file as a module.
std::string LowerExtension(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Volumes reach the mixer in whole hundredths.
int Hundredths(double volume)
{
    // Truncates toward zero, so 0.129 gives 12. NaN or infinity gives 0, and the clamp keeps the
    // int conversion from overflowing.
    const double v = std::trunc(volume * 100.0);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : 0;
}

} // namespace

BassMusicInterface::BassMusicInterface(std::shared_ptr<platform::audio::Mixer> mixer) : mMixer(std::move(mixer)) {}

BassMusicInterface::~BassMusicInterface() { UnloadAllMusic(); }

SongEntry* BassMusicInterface::Find(int songId)
{
    const auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

const SongEntry* BassMusicInterface::FindSong(int songId) const
{
    const auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    const std::string extension = LowerExtension(fileName);
    if (!mMixer)
        return false;
    std::string bytes;
    if (!ReadPakFileBytes(fileName, bytes, kMaxSongBytes))
        return false;
    platform::audio::VoiceHandle voice = nullptr;
    // Left at 4 for modules, because StartStream never uses it for them.
    int bytesPerFrame = 4;
    ModuleStream* module = nullptr;
    if (extension != "ogg" && extension != "wav" && extension != "mp3") {
        // Any other kind is a tracker module, played from an order of its song.
        std::unique_ptr<ModuleStream> stream = ModuleStream::Open(bytes);
        // Taken before the stream is moved into the mixer. It is null when Open fails, in which
        // case voice also stays null.
        module = stream.get();
        if (stream)
            voice = mMixer->add_stream(std::move(stream));
    } else if (extension == "ogg" || extension == "mp3") {
        std::unique_ptr<platform::audio::Stream> stream =
            extension == "ogg" ? OpenOggStream(std::move(bytes)) : OpenMp3Stream(std::move(bytes));
        if (stream) {
            // Two bytes per channel of 16-bit output. Stereo gives 4, so a start offset of 176400
            // bytes seeks to frame 44100.
            bytesPerFrame = stream->format().channels * 2;
            voice = mMixer->add_stream(std::move(stream));
        }
    } else {
        auto pcm = std::make_shared<platform::audio::PcmBuffer>();
        if (DecodeWavBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), *pcm)) {
            bytesPerFrame = pcm->format.channels * 2; // positions count decoded 16-bit frames
            voice = mMixer->add_voice(std::move(pcm));
        }
    }
    // Also reached when the extension names a known kind but the bytes do not decode.
    if (voice == nullptr) {
        gMusicLog << "cannot play \"" << fileName << "\": not a playable " << extension << " file" << std::endl;
        return false;
    }
    // Checked only after the voice is built, so a duplicate load still reads and decodes the file
    // before removing it.
    if (mSongs.count(songId) != 0) {
        mMixer->remove_voice(voice); // the id keeps its first song
        return true;
    }
    SongEntry song;
    song.mVoice = voice;
    song.mBytesPerFrame = bytesPerFrame;
    song.mModule = module;
    mSongs.emplace(songId, song);
    // A new song's volume is 0, so its voice is silent until a play or fade sets a volume.
    ApplyVolume(mSongs[songId]);
    return true;
}

void BassMusicInterface::ApplyVolume(const SongEntry& song)
{
    // Negative song volumes count as 0. Example: song volume 0.5 with music volume 80 gives 50/100
    // * 80/100 = 0.4.
    const int songVolume = std::max(0, Hundredths(song.mVolume));
    mMixer->set_linear_gain(song.mVoice, songVolume / 100.0 * (std::max(0, mMusicVolume) / 100.0));
}

void BassMusicInterface::StartStream(SongEntry& song, int startOffset, bool noLoop)
{
    platform::audio::Mixer::Hold hold(*mMixer);
    if (song.mModule != nullptr) {
        // A module loops by itself; the offset's low 16 bits name the order it starts at.
        song.mModule->SetLooping(!noLoop);
        // mLoop stays false so that ResumeMusic plays the voice without mixer looping; the
        // module's own looping does that job.
        song.mLoop = false;
        // Example: offset 0x00030005 starts at order 5. A negative result from MoveToOrder puts
        // the voice at frame 0.
        const std::int64_t frame = song.mModule->MoveToOrder(startOffset == -1 ? 0 : (startOffset & 0xFFFF));
        mMixer->set_position(song.mVoice, frame < 0 ? 0 : frame);
        mMixer->play(song.mVoice, false);
        song.mPaused = false;
        return;
    }
    // Offset -1 leaves the position where it is; any other offset rewinds first.
    if (startOffset != -1)
        mMixer->set_position(song.mVoice, 0);
    song.mLoop = !noLoop;
    mMixer->play(song.mVoice, song.mLoop);
    song.mPaused = false;
    // Offsets are bytes of decoded output, so 0 and negative offsets other than -1 start from the
    // beginning.
    if (startOffset > 0)
        mMixer->set_position(song.mVoice, startOffset / song.mBytesPerFrame);
}

void BassMusicInterface::PlayMusic(int songId, int startOffset, bool noLoop)
{
    SongEntry* song = Find(songId);
    if (song == nullptr)
        return;
    // Starts at the cap with no step, which cancels any fade in progress.
    song->mVolume = song->mVolumeCap;
    song->mVolumeStep = 0.0;
    song->mStopWhenSilent = noLoop;
    ApplyVolume(*song);
    mMixer->stop(song->mVoice);
    StartStream(*song, startOffset, noLoop);
}

void BassMusicInterface::FadeInMusic(int songId, int startOffset, double speed, bool noLoop)
{
    SongEntry* song = Find(songId);
    if (song == nullptr)
        return;
    // Each UpdateMusic adds this to the current volume, so a positive speed rises toward the cap.
    song->mVolumeStep = speed;
    song->mStopWhenSilent = noLoop;
    mMixer->stop(song->mVoice);
    ApplyVolume(*song); // from the current volume: 0 after a stop or a finished fade-out
    StartStream(*song, startOffset, noLoop);
}

void BassMusicInterface::FadeOutMusic(int songId, bool stopWhenSilent, double speed)
{
    SongEntry* song = Find(songId);
    if (song == nullptr)
        return;
    // A song that is already silent gets no step, so any step it already has, even a rising one,
    // is kept.
    if (song->mVolume != 0.0)
        song->mVolumeStep = -speed;
    song->mStopWhenSilent = stopWhenSilent;
}

void BassMusicInterface::FadeOutAllMusic(bool stopWhenSilent, double speed)
{
    for (auto& [id, song] : mSongs) {
        // Unlike FadeOutMusic, this also gives silent songs the negative step.
        song.mVolumeStep = -speed;
        song.mStopWhenSilent = stopWhenSilent;
    }
}

void BassMusicInterface::UpdateMusic()
{
    for (auto& [id, song] : mSongs) {
        // silent means the fade reached 0 and the song was asked to stop. none means nothing
        // changed, so the gain is left alone.
        const FadeStep step = AdvanceFade(song);
        if (step == FadeStep::silent)
            mMixer->stop(song.mVoice);
        if (step != FadeStep::none)
            ApplyVolume(song);
    }
}

void BassMusicInterface::StopMusic(int songId)
{
    if (SongEntry* song = Find(songId)) {
        // Volume 0 makes a later FadeInMusic start from silence.
        song->mVolume = 0.0;
        song->mPaused = false;
        mMixer->stop(song->mVoice);
    }
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& [id, song] : mSongs)
        StopMusic(id);
}

void BassMusicInterface::PauseMusic(int songId)
{
    if (SongEntry* song = Find(songId)) {
        // Only a sounding song is marked paused, so ResumeAllMusic leaves stopped songs stopped.
        if (mMixer->is_playing(song->mVoice))
            song->mPaused = true;
        mMixer->stop(song->mVoice);
    }
}

void BassMusicInterface::ResumeMusic(int songId)
{
    if (SongEntry* song = Find(songId)) {
        song->mPaused = false;
        // Plays whether or not the song was paused, using the loop setting that StartStream chose.
        mMixer->play(song->mVoice, song->mLoop);
    }
}

void BassMusicInterface::PauseAllMusic()
{
    for (auto& [id, song] : mSongs)
        if (mMixer->is_playing(song.mVoice))
            PauseMusic(id);
}

void BassMusicInterface::ResumeAllMusic()
{
    for (auto& [id, song] : mSongs)
        if (song.mPaused)
            ResumeMusic(id);
}

void BassMusicInterface::UnloadMusic(int songId)
{
    const auto it = mSongs.find(songId);
    if (it == mSongs.end())
        return;
    // StopMusic erases nothing, so it is still valid for the erase below.
    StopMusic(songId);
    mMixer->remove_voice(it->second.mVoice);
    mSongs.erase(it);
}

void BassMusicInterface::UnloadAllMusic()
{
    for (auto& [id, song] : mSongs) {
        // Stops and removes voices directly rather than through UnloadMusic, which would erase
        // entries during this loop.
        mMixer->stop(song.mVoice);
        mMixer->remove_voice(song.mVoice);
    }
    mSongs.clear();
}

void BassMusicInterface::SetSongVolume(int songId, double volume)
{
    if (SongEntry* song = Find(songId)) {
        // Not limited by the cap; ApplyVolume only raises negative volumes to 0.
        song->mVolume = volume;
        ApplyVolume(*song);
    }
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume)
{
    if (SongEntry* song = Find(songId)) {
        song->mVolumeCap = volume;
        // A louder current volume drops to the new cap; a quieter one is kept.
        song->mVolume = std::min(song->mVolume, volume);
        ApplyVolume(*song);
    }
}

bool BassMusicInterface::IsMusicPlaying(int songId)
{
    const SongEntry* song = Find(songId);
    return song != nullptr && mMixer->is_playing(song->mVoice);
}

void BassMusicInterface::SetVolume(double volume)
{
    // 0.755 is stored as 75.
    mMusicVolume = Hundredths(volume);
    for (auto& [id, song] : mSongs)
        ApplyVolume(song);
}

void BassMusicInterface::SetMusicAmplify(int, double)
{
    // Amplification is a setting of the original module library's mixer; modules here are heard at the
    // renderer's own level, so it changes nothing.
}

} // namespace Wren
