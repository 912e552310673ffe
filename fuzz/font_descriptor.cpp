// Fuzz target: font descriptor text through Wren::FontData, with every image load answered by one
// fixed image and the error box reduced to a count.
#include "framework/app/app_base.h"
#include "framework/graphics/fonts/font_data.h"
#include "framework/graphics/memory_image.h"
#include "fuzz_input_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class FixedImageApp : public Wren::WrenAppBase {
public:
    // Every seventh pixel is opaque white; the rest are white with the top two bits set from i %
    // 3, so index 1 gives 0x40FFFFFF and index 2 gives 0x80FFFFFF.
    FixedImageApp()
    {
        std::vector<std::uint32_t> pixels(64 * 32);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % 7 == 0) ? 0xFFFFFFFF : static_cast<std::uint32_t>(i % 3) << 30 | 0xFFFFFF;
        mImage = std::make_unique<Wren::MemoryImage>(this);
        mImage->SetBits(pixels.data(), 64, 32, true);
        // Every reference handed out points at this one shared entry, which points at the image
        // the app owns.
        mShared.mImage = mImage.get();
    }
    Wren::SharedImageRef AcquireSharedImage(const std::string&, const std::string&, bool* isNew, std::uint32_t) override
    {
        // A caller that asks gets isNew from whether the image is palettized, not from any earlier
        // request.
        if (isNew)
            *isNew = !mImage->IsPalettized();
        return Wren::SharedImageRef(&mShared);
    }
    void ShowFatalErrorA(const std::string&) override { ++mErrors; }

    std::size_t mErrors = 0;

private:
    std::unique_ptr<Wren::MemoryImage> mImage;
    Wren::SharedImage mShared;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once and never deleted, so the shared image stays valid across all inputs.
    static FixedImageApp* app = new FixedImageApp(); // lives for the whole run
    const std::string& path = WriteFuzzInput(data, size, ".txt");
    Wren::FontData font;
    font.Load(app, path);
    // Probes code points 0, 37, ..., 481 in every layer and reads the kerning list of each entry
    // found.
    for (const Wren::FontLayer& layer : font.mFontLayerList)
        for (int c = 0; c < 512; c += 37)
            if (const Wren::CharData* entry = layer.FindCharData(static_cast<std::uint32_t>(c)))
                (void)entry->mKerningOffsets.size();
    return 0;
}
