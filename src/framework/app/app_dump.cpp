// Screenshots (F11) and the image-list dump (Shift+F11), written under the data folder.
//
// The folders are "_screenshots" and "_dump" of Wren::GetAppDataFolder(), with "/" as the
// separator. The dump holds the display lock while it walks the registered images, so the loading
// thread cannot delete one under it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/app/app_internal.h"
#include "framework/app/image_dump.h"
#include "framework/app/loop_clock.h"
#include "framework/app/paths.h"
#include "framework/graphics/add_contribution.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/over_runs.h"
#include "framework/text/helpers.h"
#include "framework/graphics/d3d/texture_data.h"
#include "platform/fs.h"
#include "platform/thread.h"

namespace Wren {

// Estimates the bytes an image holds in each kind of storage, from its size and from which buffers
// exist. For example, a 100 x 50 image with both bits and a palette has n = 5000, so mBits = 20000
// and mPalettized = 6000; kinds the image lacks stay 0.
ImageMemoryUse MeasureImageMemory(const MemoryImage& image)
{
    // Negative sizes count as 0, so n is never negative, and the product is taken in 64 bits so
    // large images cannot overflow it.
    const std::int64_t n = static_cast<std::int64_t>(std::max(image.mWidth, 0)) * std::max(image.mHeight, 0);
    ImageMemoryUse use;
    if (image.mBits != nullptr)
        use.mBits = 4 * n;
    if (image.mPalette != nullptr)
        use.mPalettized = n + 1024;
    // A surface is counted only for a DDImage that currently has one, at 4 bytes per pixel.
    if (const auto* surfaceImage = dynamic_cast<const DDImage*>(&image); surfaceImage && surfaceImage->GetSurface())
        use.mSurface = 4 * n;
    if (image.mTextureData != nullptr)
        use.mTexture = image.mTextureData->mTexMemSize;
    if (image.mNativeAlphaData != nullptr)
        use.mNativeAlpha = image.mPalette != nullptr ? 1024 : 4 * n;
    if (image.mAddContributions != nullptr) // the other premultiplied copy, for additive drawing
        use.mNativeAlpha += static_cast<std::int64_t>(image.mAddContributions->Bytes());
    if (image.mRLAlphaData != nullptr)
        use.mRLAlpha = n;
    if (image.mOverRuns != nullptr) // the run tables of over blits onto a destination with alpha
        use.mRLAlpha += static_cast<std::int64_t>(image.mOverRuns->Bytes());
    if (image.mRLAdditiveData != nullptr)
        use.mRLAdditive = n;
    return use;
}

// Builds a square kThumbnailSize x kThumbnailSize thumbnail by taking the nearest source pixel to
// each cell's centre, with no filtering. A null buffer or a non-positive size gives an empty
// vector, which callers treat as "nothing to write".
std::vector<std::uint32_t> SampleThumbnail(const std::uint32_t* bits, int width, int height)
{
    std::vector<std::uint32_t> thumb;
    if (bits == nullptr || width <= 0 || height <= 0)
        return thumb;
    thumb.resize(static_cast<std::size_t>(kThumbnailSize) * kThumbnailSize);
    for (int y = 0; y < kThumbnailSize; ++y) {
        // Row = trunc((y + 0.5) * height) / kThumbnailSize, which always stays below height. For
        // example, if kThumbnailSize were 4 and height were 10, rows 1, 3, 6 and 8 would be
        // picked. Columns are picked the same way from width.
        const auto row = static_cast<std::int64_t>((y + 0.5) * height) / kThumbnailSize;
        for (int x = 0; x < kThumbnailSize; ++x) {
            const auto column = static_cast<std::int64_t>((x + 0.5) * width) / kThumbnailSize;
            thumb[static_cast<std::size_t>(y) * kThumbnailSize + x] = bits[row * width + column];
        }
    }
    return thumb;
}

namespace {

// Writes `width` x `height` pixels lent to the writer.
bool WritePixels(const std::string& path, int width, int height, std::uint32_t* bits, bool jpeg)
{
    // The image is built around the caller's buffer, so the pixels are written without being
    // copied.
    ImageLib::Image image(width, height, bits);
    const bool written = jpeg ? ImageLib::WriteJPEGImage(path, image) : ImageLib::WritePNGImage(path, image);
    // The pointer is cleared so that the image no longer refers to the lent buffer when it goes
    // out of scope; the caller keeps ownership.
    image.bits = nullptr;
    return written;
}

} // namespace

void WrenAppBase::TakeScreenshot()
{
    // No screenshot is taken without a display and a draw surface.
    if (mDisplay == nullptr || mDisplay->mDrawSurface == nullptr)
        return;
    const std::string folder = GetAppDataFolder() + "_screenshots";
    CreateFolderPath(folder);
    const std::string prefix = folder + "/";

    // The new file number is one past the highest "image<N>.png" already in the folder. For
    // example, image3.png and image7.png give image8.png, and an empty folder gives image1.png.
    // Files named otherwise are ignored.
    int next = 1;
    for (const platform::fs::FindRecord& entry : platform::fs::find(prefix + "*.png")) {
        int number = 0;
        if (std::sscanf(entry.name.c_str(), "image%d.png", &number) == 1)
            next = std::max(next, number + 1);
    }

    // The drawing surface's pixels, read through an image lent the surface for the moment.
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    {
        // The display lock is held only while the pixels are copied out of the draw surface; the
        // slow file write happens after the lock is released.
        CriticalSectionLock hold(mDisplay->mDisplayLock);
        DDImage reader(mDisplay.get());
        reader.SetSurface(mDisplay->mDrawSurface.get());
        if (const std::uint32_t* bits = reader.GetBits()) {
            width = reader.mWidth;
            height = reader.mHeight;
            pixels.assign(bits, bits + static_cast<std::size_t>(width) * height);
        }
        reader.DeleteSurface();
    }
    // If the surface gave no bits, nothing is written and the loop clock is left alone.
    if (pixels.empty())
        return;
    WritePixels(prefix + FormatString("image%d.png", next), width, height, pixels.data(), false);
    // The time spent writing is not caught up.
    mTimeBank = 0;
    mLastTime = LoopTime();
}

// GroupThousands takes a 32-bit value, so larger totals are clamped first. For example,
// 5,000,000,000 bytes shows as 2,147,483,647.
std::string Grouped(std::int64_t value)
{
    const std::int64_t clamped = std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
    return ToNarrowString(GroupThousands(static_cast<std::int32_t>(clamped)));
}

namespace {

// A memory column's cell text: its name and the bytes, or nothing for none.
std::string DumpCell(const wchar_t* name, std::int64_t bytes)
{
    // A zero count leaves the cell empty rather than showing "0".
    if (bytes == 0)
        return std::string();
    return ToNarrowString(std::wstring(name) + L"<BR>") + Grouped(bytes);
}

// Unset flags become a non-breaking space, so the HTML cell is not empty.
const char* Flag(bool on, const char* name) { return on ? name : "&nbsp;"; }

struct DumpedImage {
    MemoryImage* image;
    ImageMemoryUse use;
};

} // namespace

void WrenAppBase::DumpImageList()
{
    const std::string dumpFolder = GetAppDataFolder() + "_dump";
    // Any earlier dump is removed, so the folder only ever holds the current listing.
    DeleteFolderTree(dumpFolder);
    // A folder still being deleted by the system lets the creation succeed and then vanishes: try
    // again until the creation fails because the folder is there.
    for (int attempt = 0; attempt < 50 && platform::fs::make_folder(dumpFolder); ++attempt)
        platform::thread::sleep_ms(100);
    const std::string prefix = dumpFolder + "/";

    std::ofstream html(prefix + "imagelist.html", std::ios::binary);
    const std::time_t now = std::time(nullptr);
    html << "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" << std::asctime(std::localtime(&now))
         << "</B></FONT><BR>\n";

    // The image table lock is held for the rest of the dump, including the image file writes, so
    // no image in the set can be dropped while it is read.
    CriticalSectionLock hold(detail::ImageTableLock(*this));
    std::vector<DumpedImage> images;
    ImageMemoryUse sums;
    std::int64_t total = 0;
    // Each image's use is measured once and kept beside it. The per-column sums feed the totals
    // row, and total feeds the header.
    for (MemoryImage* image : mMemoryImages) {
        const ImageMemoryUse use = MeasureImageMemory(*image);
        images.push_back({image, use});
        total += use.Total();
        sums.mBits += use.mBits;
        sums.mPalettized += use.mPalettized;
        sums.mSurface += use.mSurface;
        sums.mTexture += use.mTexture;
        sums.mNativeAlpha += use.mNativeAlpha;
        sums.mRLAlpha += use.mRLAlpha;
        sums.mRLAdditive += use.mRLAdditive;
    }
    // Images are listed largest first. The stable sort keeps the set's order among images of equal
    // size.
    std::stable_sort(images.begin(), images.end(),
                     [](const DumpedImage& a, const DumpedImage& b) { return a.use.Total() > b.use.Total(); });

    html << "Total Image Allocation: " << Grouped(total) << " bytes<BR>"
         << "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    for (std::size_t k = 0; k < images.size(); ++k) {
        MemoryImage& image = *images[k].image;
        const ImageMemoryUse& use = images[k].use;
        // File names follow the sorted rank, so img0000.png is always the largest image.
        const std::string imageName = FormatString("img%04d.png", static_cast<int>(k));
        const std::string thumbName = FormatString("thumb%04d.jpg", static_cast<int>(k));
        html << "<TR>\n";
        html << "<TD><A HREF=" << imageName << "><IMG SRC=" << thumbName << " WIDTH=" << kThumbnailSize
             << " HEIGHT=" << kThumbnailSize << "></A></TD>\n";
        html << "<TD ALIGN=RIGHT>"
             << FormatString("%d x %d<BR>%s bytes", image.mWidth, image.mHeight, Grouped(use.Total()).c_str())
             << "</TD>\n";
        const std::string texture = use.mTexture != 0 ? ToNarrowString(L"Texture<BR>") +
                                                            TextureFormatName(image.mTextureData->mFormat) + "<BR>" +
                                                            Grouped(use.mTexture)
                                                      : "";
        // These cells follow the two leading ones (thumbnail and size). The totals row below is
        // laid out to match this column order.
        const std::string cells[] = {DumpCell(L"mBits", use.mBits),
                                     DumpCell(L"Palletized", use.mPalettized),
                                     DumpCell(L"DDSurface", use.mSurface),
                                     texture,
                                     Flag(image.mVolatile, "Volatile"),
                                     Flag(image.mForcedTransparency, "Forced"),
                                     Flag(image.mHasAlpha, "HasAlpha"),
                                     Flag(image.mHasTrans, "HasTrans"),
                                     DumpCell(L"NativeAlpha", use.mNativeAlpha),
                                     DumpCell(L"RLAlpha", use.mRLAlpha),
                                     DumpCell(L"RLAdditive", use.mRLAdditive),
                                     image.mFilePath.empty() ? "&nbsp;" : image.mFilePath};
        for (const std::string& cell : cells)
            html << "<TD>" << cell << "</TD>\n";
        html << "</TR>\n";

        // The picture and its thumbnail, from a copy that has the 32-bit pixels.
        MemoryImage copy(image);
        const std::uint32_t* bits = copy.GetBits();
        std::vector<std::uint32_t> thumb = SampleThumbnail(bits, copy.mWidth, copy.mHeight);
        // An image with no pixels keeps its table row, but no thumbnail or picture file is written
        // for it.
        if (thumb.empty())
            continue;
        WritePixels(prefix + thumbName, kThumbnailSize, kThumbnailSize, thumb.data(), true);
        WritePixels(prefix + imageName, copy.mWidth, copy.mHeight, copy.GetBits(), false);
    }
    // The totals row lines up with the image rows: the grand total sits under the size column,
    // then bits, palettized, surface and texture, four blanks under the flag columns, the three
    // alpha columns, and a blank under the path.
    html << "<TD>Totals</TD>\n";
    for (std::int64_t sum : {total, sums.mBits, sums.mPalettized, sums.mSurface, sums.mTexture})
        html << "<TD>" << Grouped(sum) << "</TD>\n";
    for (int i = 0; i < 4; ++i)
        html << "<TD>&nbsp;</TD>\n";
    for (std::int64_t sum : {sums.mNativeAlpha, sums.mRLAlpha, sums.mRLAdditive})
        html << "<TD>" << Grouped(sum) << "</TD>\n";
    html << "<TD>&nbsp;</TD>\n";
    html << "</TABLE></CENTER></BODY></HTML>\n";
}

} // namespace Wren
