// Memory image storage: the bits, the palettised copy, the native data, the run lengths,
// transparency flags, purging and copying.
#include "framework/graphics/memory_image.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/add_contribution.h"
#include "framework/graphics/over_runs.h"
#include "framework/graphics/d3d/texture_data.h"
#include "framework/graphics/image_app_link.h"
#include "framework/graphics/native_display.h"

namespace Wren {

namespace {

// Zero for a non-positive side; the product is taken in size_t so large images do not overflow
// int.
std::size_t PixelCount(const Image& image)
{
    if (image.mWidth <= 0 || image.mHeight <= 0)
        return 0;
    return static_cast<std::size_t>(image.mWidth) * static_cast<std::size_t>(image.mHeight);
}

std::unique_ptr<std::uint32_t[]> NewBits(std::size_t count)
{
    // The word just past the pixels holds kBitsEndMarker. The pixels themselves are left
    // uninitialised for the caller to fill.
    auto bits = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
    bits[count] = kBitsEndMarker;
    return bits;
}

// A new array holding the first `count` elements of `from`.
template <typename T>
std::unique_ptr<T[]> CopyOf(const T* from, std::size_t count)
{
    auto copy = std::make_unique_for_overwrite<T[]>(count);
    std::memcpy(copy.get(), from, count * sizeof(T));
    return copy;
}

// Fills one row of run lengths: the byte of a pixel is the number of pixels from it to the end
// of its run of the same class, capped at 255.
template <typename ClassOf>
void BuildRunRow(std::uint8_t* out, int width, ClassOf classOf)
{
    // Walks right to left so each pixel's count follows from its right-hand neighbour: classes 1,
    // 1, 1, 0 give 3, 2, 1, 1.
    int run = 0;
    int prevClass = -1;
    for (int x = width - 1; x >= 0; --x) {
        const int c = classOf(x);
        run = (c == prevClass) ? run + 1 : 1;
        prevClass = c;
        out[x] = static_cast<std::uint8_t>(std::min(run, 255));
    }
}

// 0 for fully transparent, 1 for opaque, 2 for partly transparent.
int AlphaClass(std::uint32_t alpha) { return alpha == 0 ? 0 : (alpha == 255 ? 1 : 2); }

} // namespace

const std::uint8_t* GetAddClampTable()
{
    // The same values as the application object's mAddClampTable.
    static const auto table = [] {
        // Covers indexes 0 to 511, so a sum of two bytes (at most 510) clamps to 255 with one
        // lookup; the lambda runs once, on first use.
        static std::uint8_t t[512];
        for (int i = 0; i < 512; ++i)
            t[i] = static_cast<std::uint8_t>(std::min(i, 255));
        return t;
    }();
    return table;
}

// ---- construction ----

MemoryImage::MemoryImage() : MemoryImage(GetImageAppLink() ? GetImageAppLink()->GetDefaultApp() : nullptr) {}

MemoryImage::MemoryImage(WrenAppBase* app) : mApp(app)
{
    if (ImageAppLink* link = GetImageAppLink())
        link->RegisterMemoryImage(mApp, this);
}

// The copy shares no storage: each table is duplicated, and the textures are not copied, so the
// new image starts without mTextureData.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mBitsChangedCount(other.mBitsChangedCount), mTextureData(nullptr),
      mTextureFlags(other.mTextureFlags), mForcedTransparency(other.mForcedTransparency), mHasTrans(other.mHasTrans),
      mHasAlpha(other.mHasAlpha), mVolatile(other.mVolatile), mPurgeBits(other.mPurgeBits),
      mWantPalettize(other.mWantPalettize), mTransparencyStale(other.mTransparencyStale), mApp(other.mApp)
{
    // Copying may have to materialise the source's pixels through GetBits, which changes the
    // source.
    auto& src = const_cast<MemoryImage&>(other);
    const std::size_t count = PixelCount(other);

    bool madeForCopy = false;
    // With neither bits nor palette, the pixels can only come from native data or textures. They
    // are rebuilt for the copy and then dropped again, so the source keeps its own storage form.
    if (!src.mBits && !src.mPalette) {
        src.GetBits(); // a surface image reads its pixels back here; may give none
        madeForCopy = true;
    }
    if (src.mBits) {
        // count + 1 carries the end marker over as well.
        mBits = CopyOf(src.mBits.get(), count + 1);
    }
    if (madeForCopy && src.mBits) {
        src.mBits.reset();
    }
    if (src.mPalette) {
        mPalette = CopyOf(src.mPalette.get(), 256);
    }
    if (src.mPaletteIndices) {
        mPaletteIndices = CopyOf(src.mPaletteIndices.get(), count);
    }
    if (src.mNativeAlphaData) {
        // Native data has one entry per palette colour for palettised images and one per pixel
        // otherwise, as GetPremultipliedNativeData builds it.
        const std::size_t n = src.mPalette ? 256 : count;
        mNativeAlphaData = CopyOf(src.mNativeAlphaData.get(), n);
    }
    if (src.mRLAlphaData) {
        mRLAlphaData = CopyOf(src.mRLAlphaData.get(), count);
    }
    if (src.mRLAdditiveData) {
        mRLAdditiveData = CopyOf(src.mRLAdditiveData.get(), count);
    }
    // These tables are made from the bits, so they are copied only when the bits were.
    if (src.mAddContributions && mBits) {
        mAddContributions = std::make_unique<AddContribution>(*src.mAddContributions);
    }
    if (src.mOverRuns && mBits) {
        mOverRuns = std::make_unique<OverRuns>(*src.mOverRuns);
    }
    if (ImageAppLink* link = GetImageAppLink())
        link->RegisterMemoryImage(mApp, this);
}

MemoryImage::~MemoryImage()
{
    if (ImageAppLink* link = GetImageAppLink())
        link->UnregisterMemoryImage(mApp, this);
}

void MemoryImage::FreeBits()
{
    mBits.reset();
    mAddContributions.reset(); // made from the bits: without them a drawing elsewhere may change the pixels
    mOverRuns.reset();
}

void MemoryImage::FreePalette()
{
    mPaletteIndices.reset();
    mPalette.reset();
}

void MemoryImage::FreeDerivedTables()
{
    mNativeAlphaData.reset();
    mRLAlphaData.reset();
    mRLAdditiveData.reset();
    mAddContributions.reset();
    // Resetting the counters makes the rebuilt tables wait for two more requests, as
    // GetAddContributions and GetOverRuns count them.
    mAdditiveBlitsSinceChange = 0;
    mOverRuns.reset();
    mOverBlitsSinceChange = 0;
}

const AddContribution* MemoryImage::GetAddContributions()
{
    if (mAddContributions)
        return mAddContributions.get();
    // Built only on the second request since the last change, and only for unpalettised images
    // with bits; otherwise the counter is left alone. E.g. after MarkBitsChanged the first call
    // returns null and the second builds the table.
    if (!mBits || mPalette || ++mAdditiveBlitsSinceChange < 2)
        return nullptr;
    mAddContributions = std::make_unique<AddContribution>(mBits.get(), mWidth, mHeight);
    return mAddContributions.get();
}

const OverRuns* MemoryImage::GetOverRuns()
{
    if (mOverRuns)
        return mOverRuns.get();
    // Same two-request rule as GetAddContributions.
    if (!mBits || mPalette || ++mOverBlitsSinceChange < 2)
        return nullptr;
    mOverRuns = std::make_unique<OverRuns>(mBits.get(), mWidth, mHeight);
    return mOverRuns.get();
}

const NativeDisplay& MemoryImage::AppDisplay() const
{
    if (ImageAppLink* link = GetImageAppLink())
        if (const NativeDisplay* display = link->GetNativeDisplay(mApp))
            return *display;
    return GetDefaultNativeDisplay();
}

// ---- pixel format conversion ----

std::uint32_t MemoryImage::ToNative(std::uint32_t argb, const NativeDisplay& d)
{
    const std::uint32_t a = argb >> 24;
    const std::uint32_t r = (argb >> 16) & 0xFF;
    const std::uint32_t g = (argb >> 8) & 0xFF;
    const std::uint32_t b = argb & 0xFF;
    // Premultiplies and narrows to the display's field width in one step: (c * (a + 1)) >> (16 -
    // bits). For c = 200 and a = 127, 25600 >> 8 gives 100 with 8 bits, and 25600 >> 11 gives 12
    // with 5 bits.
    auto comp = [a](std::uint32_t c, int bits, int shift, std::uint32_t mask) {
        return (((c * (a + 1)) >> (16 - bits)) << shift) & mask;
    };
    return (a << 24) | comp(r, d.mRedBits, d.mRedShift, d.mRedMask) |
           comp(g, d.mGreenBits, d.mGreenShift, d.mGreenMask) | comp(b, d.mBlueBits, d.mBlueShift, d.mBlueMask);
}

std::uint32_t MemoryImage::FromNative(std::uint32_t native, const NativeDisplay& d)
{
    const std::uint32_t a = native >> 24;
    auto comp = [native, a](int bits, int shift, std::uint32_t mask) {
        const std::uint32_t n = (native & mask) >> shift;
        const std::uint32_t keep = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // Undoes ToNative's premultiplication: a 5-bit 12 with a = 127 gives 12 * 256 / 128 = 24,
        // which shifts up to 192, and an 8-bit 100 gives back 200.
        const std::uint32_t c = (n * 256 / (a + 1)) & keep;
        return bits >= 8 ? (c >> (bits - 8)) : (c << (8 - bits));
    };
    // Fully transparent pixels come back as 0, whatever colour they had.
    if (a == 0)
        return 0;
    return (a << 24) | (comp(d.mRedBits, d.mRedShift, d.mRedMask) << 16) |
           (comp(d.mGreenBits, d.mGreenShift, d.mGreenMask) << 8) | comp(d.mBlueBits, d.mBlueShift, d.mBlueMask);
}

// ---- storage operations ----

std::uint32_t* MemoryImage::GetPremultipliedNativeData(const NativeDisplay* display)
{
    // The cached table is returned even when a different display is passed; MarkBitsChanged or
    // FreeNativeData drop it.
    if (mNativeAlphaData)
        return mNativeAlphaData.get();
    const NativeDisplay& d = display ? *display : AppDisplay();
    UpdateTransparencyFlags();
    // A palettised image needs only its 256 colours converted. Otherwise there is one entry per
    // pixel, plus one spare slot.
    if (mPalette) {
        mNativeAlphaData = std::make_unique_for_overwrite<std::uint32_t[]>(256);
        for (int i = 0; i < 256; ++i)
            mNativeAlphaData[i] = ToNative(mPalette[i], d);
    } else {
        const std::uint32_t* bits = GetBits();
        const std::size_t count = PixelCount(*this);
        mNativeAlphaData = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
        for (std::size_t i = 0; i < count; ++i)
            mNativeAlphaData[i] = ToNative(bits[i], d);
    }
    return mNativeAlphaData.get();
}

std::uint8_t* MemoryImage::GetAlphaRunLengths()
{
    // The flags are refreshed even when the cached runs are returned.
    UpdateTransparencyFlags();
    if (mRLAlphaData)
        return mRLAlphaData.get();
    const std::size_t count = PixelCount(*this);
    mRLAlphaData = std::make_unique_for_overwrite<std::uint8_t[]>(count + 1);
    if (count == 0)
        return mRLAlphaData.get();
    const int w = mWidth;
    for (int y = 0; y < mHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        std::uint8_t* out = mRLAlphaData.get() + row;
        if (mPalette && mPaletteIndices) {
            const std::uint8_t* idx = mPaletteIndices.get() + row;
            BuildRunRow(out, w, [&](int x) { return AlphaClass(mPalette[idx[x]] >> 24); });
        } else {
            // ToNative keeps alpha unchanged in the top byte, so native data and bits give the
            // same classes.
            const std::uint32_t* src = (mNativeAlphaData ? mNativeAlphaData.get() : GetBits()) + row;
            BuildRunRow(out, w, [&](int x) { return AlphaClass(src[x] >> 24); });
        }
    }
    return mRLAlphaData.get();
}

// The runs separate pixels whose premultiplied native colour (alpha ignored) is zero from those
// where it is not. The native data is built first, and for palettised images it is indexed by
// palette entry.
std::uint8_t* MemoryImage::GetColorRunLengths(const NativeDisplay* display)
{
    if (mRLAdditiveData)
        return mRLAdditiveData.get();
    const std::uint32_t* native = GetPremultipliedNativeData(display);
    const std::size_t count = PixelCount(*this);
    mRLAdditiveData = std::make_unique_for_overwrite<std::uint8_t[]>(count + 1);
    const int w = mWidth;
    for (int y = 0; y < mHeight && count; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        std::uint8_t* out = mRLAdditiveData.get() + row;
        if (mPalette && mPaletteIndices) {
            const std::uint8_t* idx = mPaletteIndices.get() + row;
            BuildRunRow(out, w, [&](int x) { return (native[idx[x]] & 0xFFFFFF) != 0 ? 1 : 0; });
        } else {
            const std::uint32_t* src = native + row;
            BuildRunRow(out, w, [&](int x) { return (src[x] & 0xFFFFFF) != 0 ? 1 : 0; });
        }
    }
    return mRLAdditiveData.get();
}

// The request is remembered for ReapplyMemoryOptions. With 3-D acceleration, the bits and palette
// go only once textures exist. In software mode, the native data is made first so GetBits can
// rebuild the pixels, and the palette stays unless textures exist.
void MemoryImage::PurgeBits()
{
    mPurgeBits = true;
    ImageAppLink* link = GetImageAppLink();
    if (link && link->Is3DAccelerated(mApp)) {
        if (!mTextureData)
            return;
    } else {
        if (!mBits && !mPaletteIndices)
            return;
        GetPremultipliedNativeData(&AppDisplay());
    }
    FreeBits();
    if (mTextureData)
        FreePalette();
}

void MemoryImage::FreeSoftwareBuffers()
{
    // After a purge the native data may be the only copy of the pixels, so the bits are rebuilt
    // before it is freed.
    if (!mBits && !mPaletteIndices)
        GetBits();
    FreeDerivedTables();
}

void MemoryImage::FreeTextureData()
{
    if (ImageAppLink* link = GetImageAppLink())
        link->ReleaseImageFromDisplay(mApp, this);
    // Without a renderer to take them, the textures go with the image's own record.
    mTextureData.reset();
}

void MemoryImage::FreeExtraBuffers()
{
    FreeSoftwareBuffers();
    FreeTextureData();
}

void MemoryImage::ReapplyMemoryOptions()
{
    // Palettizing comes first, so a following software purge converts only the 256 palette
    // colours.
    if (mWantPalettize)
        Palettize();
    if (mPurgeBits)
        PurgeBits();
}

void MemoryImage::MarkBitsChanged()
{
    // The counter is bumped, the transparency flags are rescanned lazily on their next use, and
    // every table made from the pixels is dropped.
    ++mBitsChangedCount;
    mTransparencyStale = true;
    FreeDerivedTables();
}

void MemoryImage::UpdateTransparencyFlags()
{
    // Forced flags are never rescanned; nothing in this file clears mForcedTransparency.
    if (!mTransparencyStale || mForcedTransparency)
        return;
    mHasAlpha = false;
    auto scan = [this](const std::uint32_t* px, std::size_t n) {
        mHasTrans = false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t a = px[i] >> 24;
            if (a == 0)
                mHasTrans = true;
            else if (a != 255)
                mHasAlpha = true;
        }
    };
    // mHasTrans is set by any alpha of 0 and mHasAlpha by any alpha strictly between 0 and 255.
    // With no bits and no palette, the image counts as transparent without partial alpha.
    if (mBits)
        scan(mBits.get(), PixelCount(*this));
    else if (mPalette)
        scan(mPalette.get(), 256);
    else
        mHasTrans = true;
    mTransparencyStale = false;
}

void MemoryImage::FreeNativeData()
{
    // As in FreeSoftwareBuffers, the pixels are rebuilt first because the native data may be their
    // only copy.
    if (!mBits && !mPaletteIndices)
        GetBits();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
}

void MemoryImage::Clear()
{
    std::uint32_t* bits = GetBits();
    std::fill(bits, bits + PixelCount(*this), 0u);
    MarkBitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    // Clipped to the image so that a careless rectangle cannot write outside the pixels.
    const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    std::uint32_t* bits = GetBits();
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        std::fill(bits + static_cast<std::size_t>(y) * mWidth + r.mX,
                  bits + static_cast<std::size_t>(y) * mWidth + r.mX + r.mWidth, 0u);
    MarkBitsChanged();
}

// Passing the image's own buffer returns at once without marking a change. Negative sizes count as
// 0, the buffer is reallocated only when the size changes, a null source clears it, and commit
// rescans the transparency flags immediately.
void MemoryImage::SetBits(const std::uint32_t* bits, int width, int height, bool commit)
{
    if (bits == mBits.get() && bits != nullptr)
        return;
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    FreePalette();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width != mWidth || height != mHeight || !mBits) {
        FreeBits();
        mBits = NewBits(count);
        mWidth = width;
        mHeight = height;
    }
    if (bits)
        std::memcpy(mBits.get(), bits, count * sizeof(std::uint32_t));
    else
        std::fill(mBits.get(), mBits.get() + count, 0u);
    mBits[count] = kBitsEndMarker;
    MarkBitsChanged();
    if (commit)
        UpdateTransparencyFlags();
}

// No pixel buffer is made here: the next GetBits allocates one of zeros or restores it from
// textures. Both flags read true until the stale flags are rescanned.
void MemoryImage::Create(int width, int height)
{
    FreeBits();
    FreePalette();
    mWidth = width < 0 ? 0 : width;
    mHeight = height < 0 ? 0 : height;
    mHasTrans = true;
    mHasAlpha = true;
    MarkBitsChanged();
}

// Rebuilds missing pixels from the first source available: palette and indices (after which the
// palette and its native data are dropped), then per-pixel native data un-premultiplied for the
// app's display, then zeros with any texture copy restored over them.
std::uint32_t* MemoryImage::GetBits()
{
    if (mBits)
        return mBits.get();
    const std::size_t count = PixelCount(*this);
    mBits = NewBits(count);
    if (mPalette && mPaletteIndices) {
        for (std::size_t i = 0; i < count; ++i)
            mBits[i] = mPalette[mPaletteIndices[i]];
        FreePalette();
        mNativeAlphaData.reset();
    } else if (mNativeAlphaData && !mPalette) {
        const NativeDisplay& d = AppDisplay();
        for (std::size_t i = 0; i < count; ++i)
            mBits[i] = FromNative(mNativeAlphaData[i], d);
    } else {
        // The textures may hold the only copy (purged bits); else the pixels start at 0.
        std::fill(mBits.get(), mBits.get() + count, 0u);
        if (mTextureData)
            mTextureData->RestoreImageBits(this);
    }
    return mBits.get();
}

void MemoryImage::ForceTransparencyFlags(bool hasTrans, bool hasAlpha)
{
    mForcedTransparency = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetDrawFromBits(bool drawFromBits) { mVolatile = drawFromBits; }

// Palette slots are handed out in order of first appearance, while a sorted copy gives
// binary-search lookup. E.g. pixels R, G, R, B give palette R, G, B and indices 0, 1, 0, 2. Empty
// input succeeds without writing anything.
bool MemoryImage::BuildPalette(const std::uint32_t* pixels, int width, int height, std::uint8_t* indices,
                               std::uint32_t* palette)
{
    const std::size_t count =
        (width > 0 && height > 0) ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
    if (count == 0)
        return true;
    std::uint32_t sorted[256];
    std::uint8_t sortedIndex[256];
    int known = 1;
    sorted[0] = pixels[0];
    sortedIndex[0] = 0;
    palette[0] = pixels[0];
    indices[0] = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const std::uint32_t c = pixels[i];
        const std::uint32_t* pos = std::lower_bound(sorted, sorted + known, c);
        const int at = static_cast<int>(pos - sorted);
        if (at < known && sorted[at] == c) {
            indices[i] = sortedIndex[at];
            continue;
        }
        // A 257th distinct colour fails, leaving palette and indices partly written.
        if (known == 256)
            return false;
        // Shifting both arrays up keeps sorted ascending for lower_bound, with sortedIndex still
        // aligned to it.
        std::memmove(sorted + at + 1, sorted + at, (known - at) * sizeof(std::uint32_t));
        std::memmove(sortedIndex + at + 1, sortedIndex + at, (known - at));
        sorted[at] = c;
        sortedIndex[at] = static_cast<std::uint8_t>(known);
        palette[known] = c;
        indices[i] = static_cast<std::uint8_t>(known);
        ++known;
    }
    return true;
}

bool MemoryImage::Palettize()
{
    UpdateTransparencyFlags();
    // An already palettised image succeeds at once. The flags are refreshed first, so they reflect
    // the bits that may be freed below.
    if (mPalette)
        return true;
    const std::uint32_t* bits = GetBits();
    const std::size_t count = PixelCount(*this);
    mPaletteIndices = std::make_unique_for_overwrite<std::uint8_t[]>(count + 1);
    mPalette = std::make_unique_for_overwrite<std::uint32_t[]>(256);
    // Unused entries repeat the first colour, so that a later transparency scan of the palette
    // finds only colours the image really has.
    std::fill(mPalette.get(), mPalette.get() + 256, count ? bits[0] : 0u);
    // On success the bits and per-pixel native data go, and the request is kept for
    // ReapplyMemoryOptions. With more than 256 colours the palette is dropped and the bits stay.
    if (BuildPalette(bits, mWidth, mHeight, mPaletteIndices.get(), mPalette.get())) {
        FreeBits();
        mNativeAlphaData.reset();
        mWantPalettize = true;
        return true;
    }
    FreePalette();
    mWantPalettize = false;
    return false;
}

} // namespace Wren
