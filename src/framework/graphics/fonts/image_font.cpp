// The bitmap font: preparation of active layers, measuring and the ordered picture queue.
#include "framework/graphics/fonts/image_font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "base/saturating.h"
#include "framework/app/critical_section.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/text/helpers.h"

namespace Wren {

namespace {

// Narrows a 64-bit intermediate to int32 by saturating instead of wrapping: 3,000,000,000 becomes
// 2,147,483,647. Sums below stay in 64 bits and pass through here at the end.
std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

constexpr auto& FontTrunc = ravel::saturating_trunc;

// How one active layer scales positions and advances: by (point size x scale) / layer point
// size, or by the scale for a layer without a point size.
struct Scaler {
    double q = 1.0;
    double l = 0.0;
    bool identity = true;

    // With a layer point size the factor is q / l. For point size 12, scale 1.5 and a layer drawn
    // at 9, q = 18 and l = 9, so a value of 10 becomes 20. A layer of point size 0 scales by the
    // scale alone. An exact factor of 1 skips floating point and only clamps.
    Scaler(const FontLayer& layer, int pointSize, double scale)
    {
        if (layer.mPointSize != 0) {
            q = pointSize * scale;
            l = layer.mPointSize;
            identity = q / l == 1.0;
        } else {
            q = scale;
            identity = scale == 1.0;
        }
    }
    std::int32_t operator()(std::int64_t v) const
    {
        if (identity)
            return Clamp32(v);
        return l != 0.0 ? FontTrunc(static_cast<double>(v) * q / l) : FontTrunc(static_cast<double>(v) * q);
    }
};

// Head and tail of one order bucket's singly linked chain of queued records. Appending at the tail
// keeps records of equal order in the order they were queued.
struct GlyphBucket {
    GlyphDrawRecord* mFirst = nullptr;
    GlyphDrawRecord* mLast = nullptr;
};

// The queue shared by every image font, and the lock that guards it.
struct GlyphQueue {
    CriticalSection mLock;
    GlyphDrawRecord mRecords[kGlyphDrawRecordCount];
    GlyphBucket mBuckets[256];
};

GlyphQueue& Queue()
{
    // A function-local static, built on first use and shared by every ImageFont in the process.
    static GlyphQueue queue;
    return queue;
}

// A scaled picture larger than the image files allow is left blank rather than allocated.
bool SaneScaledSize(std::int64_t w, std::int64_t h)
{
    // The product is taken in unsigned 64 bits so a wide, tall strip cannot overflow before the
    // pixel limit is checked. The caller never passes a negative side.
    return w <= ImageLib::kMaxImageSide && h <= ImageLib::kMaxImageSide &&
           static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= ImageLib::kMaxImagePixels;
}

} // namespace

// ---- ActiveFontLayer ----

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseLayer(other.mBaseLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage)
{
    // The pointer was copied in the initialiser list. An owned scaled image is replaced here by a
    // fresh copy, so each layer deletes only its own, while an unowned one keeps pointing at the
    // base layer's image.
    if (mOwnsImage && other.mScaledImage)
        mScaledImage = new MemoryImage(*other.mScaledImage);
    for (int b = 0; b < kCharBlockCount; ++b) {
        if (!other.mScaledCharImageRects[b])
            continue;
        mScaledCharImageRects[b] = std::make_unique<Rect[]>(kCharBlockSize);
        std::copy(other.mScaledCharImageRects[b].get(), other.mScaledCharImageRects[b].get() + kCharBlockSize,
                  mScaledCharImageRects[b].get());
    }
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (mOwnsImage)
        delete mScaledImage;
}

const Rect* ActiveFontLayer::FindRect(std::uint32_t code) const
{
    // Code c is looked up in block c / kCharBlockSize at index c % kCharBlockSize. A code past the
    // last block, or in a block without an array, falls back to the same index in block 0.
    const std::uint32_t block = code / kCharBlockSize;
    if (block < kCharBlockCount && mScaledCharImageRects[block])
        return &mScaledCharImageRects[block][code % kCharBlockSize];
    if (mScaledCharImageRects[0])
        return &mScaledCharImageRects[0][code % kCharBlockSize];
    return nullptr;
}

// ---- ImageFont: life ----

ImageFont::ImageFont(WrenAppBase* app, const std::string& descriptorPath)
{
    // Attaching before loading gives the fresh data its first reference, which the destructor
    // releases.
    Attach(new FontData());
    mFontData->Load(app, descriptorPath);
    mPointSize = mFontData->mDefaultPointSize;
    // The layers are prepared now rather than lazily, so the metric fields hold the default point
    // size's values as soon as construction returns.
    PrepareActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(MemoryImage* image, const std::string& widthFilePath)
{
    Attach(new FontData());
    mFontData->LoadLegacy(image, widthFilePath);
    mPointSize = mFontData->mDefaultPointSize;
    PrepareActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mPointSize(other.mPointSize), mTagVector(other.mTagVector), mActiveListValid(other.mActiveListValid),
      mScale(other.mScale)
{
    // The data is shared and its count raised. Active layers are copied only when current;
    // otherwise the copy rebuilds them on its first draw or measurement.
    Attach(other.mFontData);
    if (mActiveListValid)
        for (const ActiveFontLayer& layer : other.mActiveLayerList)
            mActiveLayerList.emplace_back(layer);
}

ImageFont::~ImageFont()
{
    // The active layers point into the shared data's layers, so they are destroyed before the last
    // reference can delete that data.
    mActiveLayerList.clear();
    if (--mFontData->mRefCount == 0)
        delete mFontData;
}

void ImageFont::Attach(FontData* data)
{
    mFontData = data;
    ++mFontData->mRefCount;
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

// ---- ImageFont: active layers ----

void ImageFont::PrepareActiveLayers()
{
    // Unloaded data leaves the previous list and metrics untouched, yet both callers still mark
    // the list valid.
    if (!mFontData->mLoaded)
        return;
    mActiveLayerList.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    bool first = true;

    auto hasTag = [this](const std::wstring& tag) {
        return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
    };

    for (FontLayer& layer : mFontData->mFontLayerList) {
        // A layer is kept only when the point size is within its range (a max of -1 means no upper
        // bound), every required tag is set on the font, and none of the font's tags is among the
        // layer's excluded tags.
        if (mPointSize < layer.mMinPointSize)
            continue;
        if (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize)
            continue;
        if (!std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(), hasTag))
            continue;
        if (std::any_of(mTagVector.begin(), mTagVector.end(), [&](const std::wstring& t) {
                return std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), t) !=
                       layer.mExcludedTags.end();
            }))
            continue;

        ActiveFontLayer& active = mActiveLayerList.emplace_back();
        active.mBaseLayer = &layer;
        double p = 1.0;
        double l = 1.0;
        // A layer already at the font's size under scale 1 reuses its own image and copies its
        // picture rectangles unchanged.
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
            active.mScaledImage = layer.mImage.GetImage();
            active.mOwnsImage = false;
            for (int b = 0; b < kCharBlockCount; ++b) {
                if (!layer.mCharData[b])
                    continue;
                active.mScaledCharImageRects[b] = std::make_unique<Rect[]>(kCharBlockSize);
                for (int i = 0; i < kCharBlockSize; ++i)
                    active.mScaledCharImageRects[b][i] = layer.mCharData[b][i].mImageRect;
            }
        } else {
            if (layer.mPointSize == 0)
                p = mScale;
            else {
                p = mPointSize * mScale;
                l = layer.mPointSize;
            }
            auto* image = new MemoryImage(mFontData->mApp);
            active.mScaledImage = image;
            active.mOwnsImage = true;
            std::int64_t x = 0;
            std::int64_t maxHeight = 0;
            for (int b = 0; b < kCharBlockCount; ++b) {
                if (!layer.mCharData[b])
                    continue;
                active.mScaledCharImageRects[b] = std::make_unique<Rect[]>(kCharBlockSize);
                // Scaled pictures sit side by side in one row from x = 0, so each left edge is the
                // sum of the widths before it. With p / l = 2, source widths 10 and 6 give
                // rectangles at x = 0 (width 20) and x = 20 (width 12). A negative width adds
                // nothing to x.
                for (int i = 0; i < kCharBlockSize; ++i) {
                    const Rect& src = layer.mCharData[b][i].mImageRect;
                    const std::int32_t w = FontTrunc((src.mWidth * p) * (1.0 / l));
                    const std::int32_t h = FontTrunc((src.mHeight * p) * (1.0 / l));
                    active.mScaledCharImageRects[b][i] = Rect(Clamp32(x), 0, w, h);
                    maxHeight = std::max<std::int64_t>(maxHeight, h);
                    x += std::max(w, 0);
                }
            }
            MemoryImage* source = layer.mImage.GetImage();
            if (SaneScaledSize(x, maxHeight)) {
                image->Create(static_cast<int>(x), static_cast<int>(maxHeight));
                // A layer without a source image still gets a created, palettised strip with
                // nothing stretched into it.
                if (source != nullptr) {
                    const Rect whole(0, 0, image->GetWidth(), image->GetHeight());
                    for (int b = 0; b < kCharBlockCount; ++b)
                        if (layer.mCharData[b])
                            for (int i = 0; i < kCharBlockSize; ++i)
                                image->BlitStretched(source, active.mScaledCharImageRects[b][i],
                                                     layer.mCharData[b][i].mImageRect, whole, Color::White,
                                                     DRAWMODE_NORMAL, false);
                }
                image->Palettize();
            }
        }

        // p and l are both 1 in the reuse branch, so there the metrics pass through unchanged.
        auto scaled = [&](std::int32_t v) { return FontTrunc((v * p) * (1.0 / l)); };
        const std::int32_t ascent = scaled(layer.mAscent);
        const std::int32_t height = scaled(layer.mHeight);
        const std::int32_t padding = scaled(layer.mAscentPadding);
        const std::int32_t lineOffset = scaled(layer.mLineSpacingOffset);
        // The font takes the largest ascent and height over its layers, the smallest ascent
        // padding and the largest line-spacing offset. `first` lets the first layer seed the last
        // two, while ascent and height start from 0.
        if (ascent > mAscent)
            mAscent = ascent;
        if (height > mHeight)
            mHeight = height;
        if (first || padding < mAscentPadding)
            mAscentPadding = padding;
        if (first || lineOffset > mLineSpacingOffset)
            mLineSpacingOffset = lineOffset;
        first = false;
    }
}

void ImageFont::EnsureActiveLayers()
{
    if (mActiveListValid)
        return;
    PrepareActiveLayers();
    mActiveListValid = true;
}

void ImageFont::SetPointSize(int pointSize)
{
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize() { return mPointSize; }

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

// ---- ImageFont: tags and defines ----

bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    // A tag already present, after the same widening and upper-casing, is rejected without
    // invalidating the layers.
    mTagVector.push_back(UpperCaseW(WidenString(tag)));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    const auto it = std::find(mTagVector.begin(), mTagVector.end(), UpperCaseW(WidenString(tag)));
    if (it == mTagVector.end())
        return false;
    mTagVector.erase(it);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(mTagVector.begin(), mTagVector.end(), UpperCaseW(WidenString(tag))) != mTagVector.end();
}

std::wstring ImageFont::GetDefine(const std::string& name)
{
    const DataElement* define = mFontData->FindDefine(WidenString(name));
    return define ? mFontData->ElementToText(define) : std::wstring();
}

// ---- ImageFont: measuring ----

int ImageFont::CharWidthKerned(std::uint32_t c, std::uint32_t previous, bool narrow)
{
    EnsureActiveLayers();
    c = mFontData->MapChar(c);
    if (previous != 0)
        previous = mFontData->MapChar(previous);
    std::int32_t result = 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayer& layer = *active.mBaseLayer;
        const CharData* entry = layer.FindCharData(narrow ? c % kCharBlockSize : c);
        if (entry == nullptr)
            continue; // the layer holds nothing for this character
        const Scaler scale(layer, mPointSize, mScale);
        // The width is the widest scaled advance among the layers holding the character. With a
        // previous character, that character's table is searched for this one, and spacing plus
        // kern are scaled together. With identity scaling, width 10, spacing 1 and kern -2 give 9.
        std::int64_t advance = scale(entry->mWidth);
        if (previous != 0) {
            std::int32_t kern = 0;
            if (const CharData* before = layer.FindCharData(narrow ? previous % kCharBlockSize : previous)) {
                const auto k = before->mKerningOffsets.find(static_cast<std::uint16_t>(c));
                // The table's keys are 16-bit, so the cast alone would let a code above 0xFFFF
                // match a truncated key. The range check discards such a match.
                if (k != before->mKerningOffsets.end() && c <= 0xFFFF)
                    kern = k->second;
            }
            advance += scale(std::int64_t(layer.mSpacing) + kern);
        }
        // result starts at 0, so a negative advance cannot make the width negative, and a
        // character no layer holds measures 0.
        result = std::max(result, Clamp32(advance));
    }
    return result;
}

int ImageFont::GetCharWidthKerned(wchar_t c, wchar_t previous)
{
    return CharWidthKerned(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(previous), false);
}

int ImageFont::GetCharWidth(wchar_t c) { return GetCharWidthKerned(c, 0); }

int ImageFont::GetStringWidth(const std::wstring& text)
{
    std::int64_t width = 0;
    // Each character is kerned against the one before it, and the sum stays in 64 bits until the
    // final clamp.
    for (std::size_t i = 0; i < text.size(); ++i)
        width += GetCharWidthKerned(text[i], i > 0 ? text[i - 1] : 0);
    return Clamp32(width);
}

int ImageFont::GetCharWidthKernedNarrow(char c, char previous)
{
    // The bytes widen through unsigned char, so 0xE9 becomes 233 rather than a negative code.
    return CharWidthKerned(static_cast<unsigned char>(c), static_cast<unsigned char>(previous), true);
}

int ImageFont::GetCharWidthNarrow(char c) { return GetCharWidthKernedNarrow(c, 0); }

int ImageFont::GetStringWidthNarrow(const std::string& text)
{
    std::int64_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        width += GetCharWidthKernedNarrow(text[i], i > 0 ? text[i - 1] : 0);
    return Clamp32(width);
}

// ---- ImageFont: drawing ----

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    DrawStringWide(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                 const Rect& clip)
{
    DrawStringNarrowEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringWide(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect&,
                               std::vector<Rect>* drawnAreas, int* width)
{
    DrawCodes(g, x, y, text, color, drawnAreas, width, false);
}

void ImageFont::DrawStringNarrowEx(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&,
                                   std::vector<Rect>* drawnAreas, int* width)
{
    DrawCodes(g, x, y, text, color, drawnAreas, width, true);
}

template <typename Text>
void ImageFont::DrawCodes(Graphics* g, int x, int y, const Text& text, const Color& color,
                          std::vector<Rect>* drawnAreas, int* width, bool narrow)
{
    GlyphQueue& queue = Queue();
    CriticalSectionLock lock(queue.mLock);
    // Buckets are emptied at the start of every call, under the lock, so chains from an earlier
    // draw are unreachable and records are reused from index 0.
    for (GlyphBucket& bucket : queue.mBuckets)
        bucket = GlyphBucket();
    if (drawnAreas)
        drawnAreas->clear();
    // Returns before touching the graphics state. The output areas were already cleared.
    if (!mFontData->mLoaded) {
        if (width)
            *width = 0;
        return;
    }
    EnsureActiveLayers();
    const bool oldColorize = g->mColorizeImages;
    // The caller's colourise flag is saved, forced on for the blits, and restored after the last
    // one.
    g->mColorizeImages = true;

    auto code = [&](std::size_t i) -> std::uint32_t {
        using Unit = std::make_unsigned_t<typename Text::value_type>;
        // Each code unit is read as unsigned before widening, so a negative char or wchar_t does
        // not sign-extend. It is then mapped through the font data.
        const auto c = static_cast<std::uint32_t>(static_cast<Unit>(text[i]));
        return mFontData->MapChar(c);
    };

    std::int64_t penX = x;
    int used = 0;
    bool full = false;
    for (std::size_t i = 0; i < text.size() && !full; ++i) {
        const std::uint32_t ch = code(i);
        // Kerning looks ahead: this character's table is searched for the next character, the same
        // pair CharWidthKerned uses from the other side.
        const std::uint32_t next = i + 1 < text.size() ? code(i + 1) : 0;
        const std::uint32_t lookup = narrow ? ch % kCharBlockSize : ch;
        // The pen moves by the largest advance-plus-kern among the layers holding the character.
        // It never moves backwards, because furthest starts at the current pen.
        std::int64_t furthest = penX;
        for (const ActiveFontLayer& active : mActiveLayerList) {
            const FontLayer& layer = *active.mBaseLayer;
            const CharData* entry = layer.FindCharData(lookup);
            if (entry == nullptr)
                continue; // the layer holds nothing for this character
            const Scaler scale(layer, mPointSize, mScale);
            const std::int64_t pictureX = penX + scale(std::int64_t(entry->mOffsetX) + layer.mOffsetX);
            // The picture's top is the baseline minus the scaled distance from the layer's ascent.
            // With identity scaling, y = 100, ascent 20 and both offsets 0 put it at 80.
            const std::int64_t pictureY =
                std::int64_t(y) - scale(std::int64_t(layer.mAscent) - entry->mOffsetY - layer.mOffsetY);
            const std::int64_t advance = scale(entry->mWidth);
            std::int64_t kernAdvance = 0;
            if (next != 0) {
                std::int32_t kern = 0;
                const auto k = entry->mKerningOffsets.find(static_cast<std::uint16_t>(next));
                if (k != entry->mKerningOffsets.end() && next <= 0xFFFF)
                    kern = k->second;
                kernAdvance = scale(std::int64_t(layer.mSpacing) + kern);
            }
            auto channel = [](std::int32_t mult, std::int32_t c, std::int32_t add) {
                // Each channel is mult x colour / 255 + add, capped at 255. For example, mult 255,
                // colour 128, add 0 gives 128, while mult 128, colour 255, add 200 gives 328,
                // capped to 255.
                const std::int64_t v = std::int64_t(mult) * c / 255 + add;
                return v >= 255 ? 255 : Clamp32(v);
            };
            const Color pictureColor(channel(layer.mColorMult.mRed, color.mRed, layer.mColorAdd.mRed),
                                     channel(layer.mColorMult.mGreen, color.mGreen, layer.mColorAdd.mGreen),
                                     channel(layer.mColorMult.mBlue, color.mBlue, layer.mColorAdd.mBlue),
                                     channel(layer.mColorMult.mAlpha, color.mAlpha, layer.mColorAdd.mAlpha));
            const std::int64_t key = std::int64_t(entry->mOrder) + layer.mBaseOrder;
            // Order keys are shifted by 128 and clamped, so -128 and below land in bucket 0 and
            // are drawn first, and 127 and above share bucket 255.
            const int bucket = static_cast<int>(std::clamp<std::int64_t>(key + 128, 0, 255));

            // A full pool ends the whole loop. The character's remaining layers and every later
            // character are dropped, and its advance is not added to the pen.
            if (used >= kGlyphDrawRecordCount) {
                full = true;
                break;
            }
            GlyphDrawRecord& record = queue.mRecords[used++];
            record.mImage = active.mScaledImage;
            record.mX = Clamp32(pictureX);
            record.mY = Clamp32(pictureY);
            const Rect* src = active.FindRect(lookup);
            // A character with no rectangle still queues a record, with an empty source rectangle.
            record.mSrcRect = src ? *src : Rect();
            record.mDrawMode = layer.mDrawMode;
            record.mColor = pictureColor;
            record.mNext = nullptr;
            GlyphBucket& b = queue.mBuckets[bucket];
            if (b.mLast)
                b.mLast->mNext = &record;
            else
                b.mFirst = &record;
            b.mLast = &record;
            // Areas follow queue order, not draw order, sized by the picture's scaled source
            // rectangle.
            if (drawnAreas)
                drawnAreas->emplace_back(record.mX, record.mY, record.mSrcRect.mWidth, record.mSrcRect.mHeight);
            furthest = std::max(furthest, penX + advance + kernAdvance);
        }
        penX = furthest;
    }
    if (width)
        *width = Clamp32(penX - x);

    const Color oldColor = g->mColor;
    // Pictures are drawn bucket by bucket and, within a bucket, in queue order, so equal orders
    // keep text and layer order.
    for (const GlyphBucket& bucket : queue.mBuckets)
        for (const GlyphDrawRecord* record = bucket.mFirst; record; record = record->mNext) {
            const std::int32_t oldMode = g->mDrawMode;
            // A record mode of -1 keeps the graphics' current draw mode. Any other mode applies to
            // this picture only and is restored straight after.
            if (record->mDrawMode != -1)
                g->mDrawMode = record->mDrawMode;
            g->mColor = record->mColor;
            if (record->mImage)
                g->DrawImagePart(record->mImage, record->mX, record->mY, record->mSrcRect);
            g->mDrawMode = oldMode;
        }
    g->mColor = oldColor;
    g->mColorizeImages = oldColorize;
}

} // namespace Wren
