#include "wren/sound_by_path.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include "base/folders.h"
#include "base/paths.h"
#include "base/save_file.h"
#include "framework/app/app_base.h"
#include "framework/pak/pak_interface.h"
#include "framework/sound/sound_manager.h"
#include "wren/path_manager.h"

namespace ravel::wren {

namespace {

struct Playing {
    std::map<std::int32_t, Wren::SoundInstance*> instances;
    std::int32_t next_handle = 1;
    std::map<int, std::string> loaded; // the sound ids play_sound loaded itself, with their names
};

Playing& playing()
{
    static Playing p;
    return p;
}

PlaySoundObserver& observer()
{
    static PlaySoundObserver o;
    return o;
}

Wren::SoundManager* sound_manager()
{
    return Wren::gAppBase != nullptr ? Wren::gAppBase->mSoundManager.get() : nullptr;
}

void release_finished()
{
    auto& instances = playing().instances;
    for (auto it = instances.begin(); it != instances.end();) {
        if (it->second->IsPlaying()) {
            ++it;
            continue;
        }
        it->second->Release();
        it = instances.erase(it);
    }
}

// The sound manager's name of a path: its folder, "\" and its base name.
std::string sound_name_of(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    const SplitPath parts = split_path(p);
    if (parts.folder.empty())
        return std::string(parts.name);
    return std::string(parts.folder) + "\\" + std::string(parts.name);
}

// Whether a file of the sound name exists under an extension the sound manager loads, in the
// archive or on disc.
bool sound_file_exists(const std::string& sound_name)
{
    for (const char* extension : {".wav", ".ogg", ".au"})
        if (Wren::PakFile* file = Wren::PakOpen(sound_name + extension, "rb")) {
            Wren::PakClose(file);
            return true;
        }
    return false;
}

bool same_without_case(const std::string& a, const char* b)
{
    const std::string lower = to_lower_copy(a);
    return lower == b;
}

void put_le(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

} // namespace

std::string placeholder_wav_bytes()
{
    std::string b = "RIFF";
    put_le(b, 42, 4);
    b += "WAVEfmt ";
    put_le(b, 18, 4);
    put_le(b, 1, 2);     // PCM
    put_le(b, 1, 2);     // one channel
    put_le(b, 22050, 4); // samples per second
    put_le(b, 44100, 4); // bytes per second
    put_le(b, 2, 2);     // bytes per frame
    put_le(b, 16, 2);    // bits per sample
    put_le(b, 0, 2);     // no extra format bytes
    b += "data";
    put_le(b, 4, 4);
    put_le(b, 0, 4); // two silent samples
    return b;
}

bool write_placeholder_wav(const std::string& file_name)
{
    if (file_name.empty() || file_exists(file_name.c_str()))
        return false;
    create_folders(file_name.c_str());
    return save_file(file_name, placeholder_wav_bytes());
}

std::string placeholder_path(const std::string& sound_name)
{
    if (sound_name.empty() || sound_name[0] == '/' || sound_name[0] == '\\')
        return {};
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= sound_name.size(); ++i) {
        if (i < sound_name.size() && sound_name[i] != '/' && sound_name[i] != '\\') {
            part += sound_name[i];
            continue;
        }
        if (part == "..")
            return {};
        if (part.find(':') != std::string::npos) // a drive or a stream name
            return {};
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    if (parts.size() < 3 || !same_without_case(parts[0], "data") || !same_without_case(parts[1], "sound"))
        return {};
    std::string relative;
    for (const std::string& p : parts)
        relative += (relative.empty() ? "" : "/") + p;
    return PathManager::user_path(relative) + ".wav";
}

PlaySoundObserver set_play_sound_observer(PlaySoundObserver o)
{
    PlaySoundObserver previous = std::move(observer());
    observer() = std::move(o);
    return previous;
}

std::int32_t play_sound(const std::string& path, bool loop)
{
    if (observer())
        observer()(path, loop);
    Wren::SoundManager* manager = sound_manager();
    if (manager == nullptr)
        return 0;
    release_finished();
    const std::string name = sound_name_of(path);
    const int held = manager->CountLoadedSounds();
    int id = manager->LoadSoundByName(name);
    const std::string placeholder = placeholder_path(name);
    // The user's data folder comes after the data folder: a placeholder written earlier.
    const std::string user_name = placeholder.empty() ? std::string() : placeholder.substr(0, placeholder.size() - 4);
    std::string loaded_name = name;
    if (id == -1 && !user_name.empty() && sound_file_exists(user_name)) {
        id = manager->LoadSoundByName(user_name);
        loaded_name = user_name;
    }
    // A sound that was held before (a manifest's or an earlier play's) is not counted as this one's load.
    if (id != -1 && manager->CountLoadedSounds() > held)
        playing().loaded[id] = loaded_name;
    if (id == -1) {
        // Only a load that failed because there is no file: not a damaged file, not a full manager.
        if (!user_name.empty() && manager->GetFreeSoundId() != -1 && !sound_file_exists(name) &&
            !sound_file_exists(user_name))
            write_placeholder_wav(placeholder);
        return 0;
    }
    Wren::SoundInstance* instance = manager->GetSoundInstance(id);
    if (instance == nullptr)
        return 0;
    Playing& p = playing();
    const std::int32_t handle = p.next_handle == 0 ? 1 : p.next_handle;
    // Counting wraps past the largest handle; 0 is never handed out.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(handle) + 1u);
    p.next_handle = next == 0 ? 1 : next;
    instance->Play(loop, false);
    p.instances[handle] = instance;
    return handle;
}

void stop_sound(std::int32_t handle)
{
    auto& instances = playing().instances;
    const auto it = instances.find(handle);
    if (it == instances.end())
        return;
    it->second->Stop();
    it->second->Release();
    instances.erase(it);
}

void release_all_sounds()
{
    Playing& p = playing();
    for (auto& [handle, instance] : p.instances) {
        instance->Stop();
        instance->Release();
    }
    p.instances.clear();
    p.next_handle = 1;
    p.loaded.clear();
}

void release_loaded_sounds()
{
    Playing& p = playing();
    if (Wren::SoundManager* manager = sound_manager())
        for (const auto& [id, name] : p.loaded)
            manager->ReleaseSound(id);
    p.loaded.clear();
}

std::vector<std::string> loaded_sounds()
{
    std::vector<std::string> names;
    for (const auto& [id, name] : playing().loaded)
        names.push_back(name);
    return names;
}

} // namespace ravel::wren
