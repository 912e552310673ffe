// Sound effects by file path: the callers name a file ("data/sound/gui/click.ogg"), the
// application's sound manager loads it once under its folder and base name, and each play gets a
// small handle so that a looping sound can be stopped later.
//
// Contract:
// - play_sound gives a handle > 0 (1 for the first play of the run, counting up and skipping 0),
//   or 0 when the sound cannot be played: no application or sound manager, a sound that does not
//   load, no free instance.
// - Instances that ended on their own are released at the next play; stop_sound stops and
//   releases one at once (nothing for 0 or an unknown handle).
// - A sound whose file is missing under every extension the sound manager knows (".wav", ".ogg",
//   ".au", in the data folder and the archive) gets a silent placeholder WAV in the user's data
//   folder (wren/path_manager.h, user_path): the same relative path with ".wav". Only a relative
//   path inside the sound tree ("data/sound/...") without ".." gets one, and only when the file is
//   truly missing: a file that exists but does not load, or a full sound manager, writes nothing.
//   A later play finds the placeholder after the data folder, so the path plays silence.
// - A sound stays loaded in the application's sound manager after its play, for the next one,
//   until release_loaded_sounds.
// - An installed observer hears every path play_sound is asked for, before anything is loaded
//   (also without an application), so tests can record the sounds a piece of the game asks for.
// - Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ravel::wren {

std::int32_t play_sound(const std::string& path, bool loop);
// Installs the observer of play_sound's requests (an empty function removes it); returns the
// previous one.
using PlaySoundObserver = std::function<void(const std::string& path, bool loop)>;
PlaySoundObserver set_play_sound_observer(PlaySoundObserver observer);
void stop_sound(std::int32_t handle);
// Stops and releases every instance and starts the handles at 1 again; called before the sound
// manager goes away.
void release_all_sounds();
// The sound manager forgets every sound that play_sound itself loaded (sounds the resource manifest
// or others loaded stay); a later play loads it again. Instances that still play keep their sound
// to the end. For the moment a level or a mini-game has gone: its sounds no longer stay decoded.
void release_loaded_sounds();
// The sound manager's names (folder, "\\", base name) of the sounds play_sound loaded that are
// still held, in id order.
std::vector<std::string> loaded_sounds();

// The 50-byte placeholder: one channel, 22050 Hz, 16 bits, two samples of silence.
std::string placeholder_wav_bytes();
// Writes the placeholder at the file name, with its folders, unless a file is already there.
// False when nothing was written.
bool write_placeholder_wav(const std::string& file_name);

// Where the placeholder of a sound name (folder and base name, no extension) goes: the user's
// data folder followed by the name and ".wav"; empty for a name that is absolute, climbs with
// "..", or lies outside "data/sound".
std::string placeholder_path(const std::string& sound_name);

} // namespace ravel::wren
