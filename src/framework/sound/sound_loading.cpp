// Loading sounds into ids, and the cache of decoded sounds.
#include <string_view>
#include <utility>
#include <vector>

#include "base/file.h"
#include "base/save_file.h"
#include "framework/music/fmod_library.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/sound_files.h"
#include "framework/app/app_data.h"
#include "platform/fs.h"

namespace Wren {

namespace {

// Any constant serves: the reader takes the key the file carries.
constexpr std::uint8_t kCacheKey = 0xA5;

} // namespace

bool DSoundManager::StoreSound(int soundId, platform::audio::PcmBuffer&& pcm)
{
    const auto i = static_cast<std::size_t>(soundId);
    auto sound = std::make_shared<const platform::audio::PcmBuffer>(std::move(pcm));
    std::lock_guard<std::mutex> hold(mSlotLock);
    mDecodedSizes[i] = static_cast<std::uint32_t>(sound->bytes.size());
    mSounds[i] = std::move(sound);
    return true;
}

bool DSoundManager::LoadWavFile(int soundId, const std::string& fileName)
{
    platform::audio::PcmBuffer pcm;
    return ValidId(soundId) && DecodeWavFile(fileName, pcm) && StoreSound(soundId, std::move(pcm));
}

bool DSoundManager::LoadOggFile(int soundId, const std::string& fileName)
{
    platform::audio::PcmBuffer pcm;
    return ValidId(soundId) && DecodeOggFile(fileName, pcm) && StoreSound(soundId, std::move(pcm));
}

bool DSoundManager::LoadMp3File(int soundId, const std::string& fileName)
{
    if (!ValidId(soundId) || !mFMod)
        return false;
    const FModSampleRef sample = mFMod->LoadSample(fileName);
    if (!sample)
        return false;
    platform::audio::PcmBuffer pcm = *sample->pcm;
    return StoreSound(soundId, std::move(pcm));
}

bool DSoundManager::LoadAuFile(int soundId, const std::string& fileName)
{
    platform::audio::PcmBuffer pcm;
    return ValidId(soundId) && DecodeAuFile(fileName, pcm) && StoreSound(soundId, std::move(pcm));
}

std::string DSoundManager::CacheFileName(const std::string& soundName)
{
    if (soundName.size() <= 2 || soundName[0] == '\\' || soundName[0] == '/' || soundName[1] == ':')
        return std::string();
    // Rebuilt from its components, so that the name stays inside the cache
    // folder: empty and "." components drop out, ".." refuses the cache.
    std::string normalised;
    std::size_t start = 0;
    while (start <= soundName.size()) {
        std::size_t end = soundName.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = soundName.size();
        const std::string_view part(soundName.data() + start, end - start);
        if (part == "..")
            return std::string();
        if (!part.empty() && part != ".") {
            if (!normalised.empty())
                normalised += '\\';
            normalised += part;
        }
        start = end + 1;
    }
    if (normalised.empty())
        return std::string();
    return GetAppDataFolder() + "cached\\" + normalised + ".wav";
}

bool DSoundManager::WriteCachedWav(int soundId, const std::string& cacheFileName, const std::string& sourceFileName)
{
    const std::shared_ptr<const platform::audio::PcmBuffer> sound = SoundOf(soundId);
    if (cacheFileName.empty() || !sound)
        return false;
    std::uint64_t sourceTime = 0;
    GetFileWriteTime(sourceFileName, sourceTime);
    const std::string bytes = BuildCachedWav(*sound, sourceFileName, sourceTime, kCacheKey);
    if (bytes.empty())
        return false;
    const std::string path = platform::fs::normalize_separators(cacheFileName);
    return ravel::save_file(path, bytes);
}

bool DSoundManager::LoadSound(int soundId, const std::string& fileName)
{
    if (!ValidId(soundId))
        return false;
    ReleaseSound(soundId);
    if (!mMixer)
        return true; // nothing is heard, so nothing is loaded
    const auto i = static_cast<std::size_t>(soundId);
    const std::string cacheName = CacheFileName(fileName);
    bool loaded = !cacheName.empty() && LoadWavFile(soundId, cacheName);
    if (loaded && GetDecodedSize(soundId) == 0) {
        // An emptied cached copy (a kill or a full disc while it was written, or its samples cut
        // away) reads as a silent sound: it counts as missing, so the source is decoded again and
        // the copy written anew.
        ReleaseSound(soundId);
        loaded = false;
    }
    if (!loaded)
        loaded = LoadWavFile(soundId, fileName + ".wav");
    if (!loaded) {
        // Decoded sounds are kept in the cache so that the next start reads them as they are.
        using Loader = bool (DSoundManager::*)(int, const std::string&);
        static constexpr std::pair<const char*, Loader> kDecoded[] = {{".mp3", &DSoundManager::LoadMp3File},
                                                                      {".ogg", &DSoundManager::LoadOggFile},
                                                                      {".au", &DSoundManager::LoadAuFile}};
        for (const auto& [extension, load] : kDecoded) {
            const std::string source = fileName + extension;
            loaded = (this->*load)(soundId, source);
            if (loaded) {
                WriteCachedWav(soundId, cacheName, source);
                break;
            }
        }
    }
    if (loaded) {
        std::lock_guard<std::mutex> hold(mSlotLock);
        mNames[i] = fileName;
    }
    return loaded;
}

} // namespace Wren
