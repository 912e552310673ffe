// Shared pieces of the resource-loading tests: a folder of fixture files written by the tests
// (pictures, a font descriptor, a WAV), a sound manager that records what it is told on top of
// the real one, and an application object ready to load.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/resources/resource_manager.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/sound_manager.h"
#include "support/box_recorder.h"
#include "support/files.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace restest {

inline void WriteText(const std::string& path, const std::string& text) { testsupport::write_file(path, text); }

// A PNG of w x h pixels, pixel (x, y) = f(x, y).
template <typename F>
void WritePng(const std::string& path, int w, int h, F f)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] = f(x, y);
    ImageLib::Image image(w, h, pixels.data());
    ImageLib::WritePNGImage(path, image);
    image.bits = nullptr;
}

inline std::string Manifest(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + body + "</ResourceManifest>\n";
}

// The real sound manager, with every base volume, base pan and release it is told recorded.
class RecordingSounds : public Wren::SoundManager {
public:
    std::unique_ptr<Wren::SoundManager> real = Wren::CreateSoundManager(false, false);
    std::map<int, double> baseVolumes;
    std::map<int, int> basePans;
    std::vector<int> released;
    bool noFreeIds = false;

    bool IsReady() override { return real->IsReady(); }
    int LoadSoundByName(const std::string& name) override { return real->LoadSoundByName(name); }
    bool LoadSound(int id, const std::string& name) override { return real->LoadSound(id, name); }
    void ReleaseSound(int id) override
    {
        released.push_back(id);
        real->ReleaseSound(id);
    }
    void SetVolume(double volume) override { real->SetVolume(volume); }
    bool SetBaseVolume(int id, double volume) override
    {
        baseVolumes[id] = volume;
        return real->SetBaseVolume(id, volume);
    }
    bool SetBasePan(int id, int pan) override
    {
        basePans[id] = pan;
        return real->SetBasePan(id, pan);
    }
    Wren::SoundInstance* GetSoundInstance(int id) override { return real->GetSoundInstance(id); }
    void ReleaseAllSounds() override { real->ReleaseAllSounds(); }
    void ReleaseAllChannels() override { real->ReleaseAllChannels(); }
    double GetMasterVolume() override { return real->GetMasterVolume(); }
    void SetMasterVolume(double volume) override { real->SetMasterVolume(volume); }
    void SetCooperativeWindow(void* window, bool windowed) override { real->SetCooperativeWindow(window, windowed); }
    void StopAllChannels() override { real->StopAllChannels(); }
    int GetFreeSoundId() override { return noFreeIds ? -1 : real->GetFreeSoundId(); }
    int CountLoadedSounds() override { return real->CountLoadedSounds(); }
};

// Colours of the fixture pictures.
inline std::uint32_t LogoPixel(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 16 + y); }
inline std::uint32_t MaskPixel(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>((x * 7 + y * 3) * 5); }

// A folder holding the files the manifests of the tests name:
//   logo.png (8 x 6) and logo_mask.png (its alpha mask, low bytes MaskPixel);
//   small_mask.png (4 x 3, a wrong-size mask for the logo, a right-size one for a 2 x 2 grid);
//   door.png (4 x 4) with its "_door.png" alpha file (alpha 0x80 everywhere);
//   anim.png (12 x 4, three cels);
//   glyphs.png and font.txt (an image-font descriptor drawing "A");
//   click.wav (a short tone).
class Fixtures {
public:
    testsupport::TempDir dir;

    Fixtures()
    {
        WritePng(file("logo.png"), 8, 6, LogoPixel);
        WritePng(file("logo_mask.png"), 8, 6, MaskPixel);
        WritePng(file("small_mask.png"), 4, 3, MaskPixel);
        WritePng(file("door.png"), 4, 4, [](int, int) { return 0xFF336699u; });
        WritePng(file("_door.png"), 4, 4, [](int, int) { return 0xFF808080u; });
        WritePng(file("anim.png"), 12, 4, [](int x, int) { return 0xFF000000u | static_cast<std::uint32_t>(x); });
        WritePng(file("glyphs.png"), 4, 8, [](int, int) { return 0xFFFFFFFFu; });
        WriteText(file("font.txt"), "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                    "LayerSetImageMap Main ('A') ((0,0,4,8)); LayerSetCharWidths Main ('A') (5);"
                                    "LayerSetAscent Main 8; LayerSetPointSize Main 8;"
                                    "CreateLayer Bold; LayerSetImage Bold 'glyphs.png';"
                                    "LayerSetImageMap Bold ('A') ((0,0,4,8)); LayerSetCharWidths Bold ('A') (6);"
                                    "LayerRequireTags Bold ('bold');");
        std::vector<std::int16_t> tone(800);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<std::int16_t>((i % 40) * 500 - 10000);
        WriteText(file("click.wav"), soundtest::PcmWav(1, 22050, tone));
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    std::string folder() const { return dir.str(); }
};

// An application object without a window, with the recording sound manager; its resource manager
// reads `manifest` (relative file names are taken from the fixture folder).
class LoadingApp : public Wren::WrenAppBase {
public:
    RecordingSounds* sounds = nullptr;

    LoadingApp()
    {
        auto owned = std::make_unique<RecordingSounds>();
        sounds = owned.get();
        mSoundManager = std::move(owned);
    }
    Wren::ResourceManager& resources() { return *mResourceManager; }
};

} // namespace restest
