// One update of a song's fade, shared by the music players.
//
// A song has a volume, a volume step and a volume cap, and may be asked to
// stop when a fade-out makes it silent. Every update adds the step to the
// volume: past the cap the volume is the cap and the step ends; below 0 the
// volume is 0 and the step ends. A fade-out that lands on 0 exactly ends
// (and stops) one update later.
#pragma once

namespace Wren {

enum class FadeStep {
    none,    // no step: nothing changed
    changed, // the volume moved: apply it
    silent,  // the volume fell below 0 and the song stops when silent: stop it, then apply the volume
};

// Song: any type with mVolume, mVolumeStep, mVolumeCap and mStopWhenSilent.
template <class Song>
FadeStep AdvanceFade(Song& song)
{
    if (song.mVolumeStep == 0.0)
        return FadeStep::none;
    song.mVolume += song.mVolumeStep;
    if (song.mVolume > song.mVolumeCap) {
        song.mVolume = song.mVolumeCap;
        song.mVolumeStep = 0.0;
    } else if (song.mVolume < 0.0) {
        song.mVolume = 0.0;
        song.mVolumeStep = 0.0;
        if (song.mStopWhenSilent)
            return FadeStep::silent;
    }
    return FadeStep::changed;
}

} // namespace Wren
