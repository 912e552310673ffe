/*
 * Holds the base Image's drawing operations, cel geometry and copying of attributes, the timing of
 * an AnimInfo, counted references to shared images, and the process-wide ImageAppLink. The base
 * drawing operations do nothing, except that DrawRect and FillSpans are built from FillRect, so a
 * subclass that fills rectangles gets outlines and spans as well. SharedImageRef adds and drops
 * counts on a SharedImage under the link's lock and, on the last release, tells the link that the
 * application's shared images are dirty rather than deleting anything. Without a link set, no
 * locking or notifying happens.
 */
#include "framework/graphics/image.h"

#include "framework/graphics/image_app_link.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/native_display.h"

#include <algorithm>
#include <climits>

namespace Wren {

// ---- Image ----

Image::Image(const Image& other)
    : mDrawnOnce(false), mFilePath(other.mFilePath), mWidth(other.mWidth), mHeight(other.mHeight),
      mCelRows(other.mCelRows), mCelColumns(other.mCelColumns),
      mAnimInfo(other.mAnimInfo ? new AnimInfo(*other.mAnimInfo) : nullptr)
{}

// Each Image owns its AnimInfo: the copy constructor and CopyAttributes make a new one, and this
// deletes it.
Image::~Image() { delete mAnimInfo; }

// Answers false, meaning nothing was filled.
bool Image::FillPolygon(const Point*, int, const Rect&, const Color&, int, int, int, bool) { return false; }

void Image::FillRect(const Rect&, const Color&, int) {}

// For r = (0, 0, 10, 5) the top and bottom rows span 11 pixels at y 0 and y 5, and the sides cover
// y 1 to 4 at x 0 and x 10.
void Image::DrawRect(const Rect& r, const Color& color, int drawMode)
{
    FillRect(Rect(r.mX, r.mY, r.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(r.mX, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
    FillRect(Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawAntiAliasedLine(double, double, double, double, const Color&, int) {}

void Image::FillSpans(const Span* spans, int count, const Color& color, int drawMode)
{
    // Each span becomes a one-pixel-high rectangle.
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillSpansWithCoverage(const Span*, int, const Color&, int, const std::uint8_t*, int, int, int, int) {}
void Image::Blit(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BlitAtFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BlitRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}
void Image::BlitStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::BlitTransformed(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}
void Image::BlitTexturedTriangles(Image*, const TexturedVertex*, int, const Rect&, const Color&, int, float, float,
                                  bool)
{}
void Image::BlitMirrored(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BlitStretchedMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

Rect Image::GetCelRect(int cel) const
{
    const int w = GetCelWidth();
    const int h = GetCelHeight();
    // Cels are numbered row by row across mCelColumns: with 4 columns, cel 6 is column 2, row 1.
    return Rect(w * (cel % mCelColumns), h * (cel / mCelColumns), w, h);
}

Rect Image::GetCelRect(int column, int row) const
{
    const int w = GetCelWidth();
    const int h = GetCelHeight();
    return Rect(column * w, row * h, w, h);
}

// Copies only the cel layout and animation, not the size, pixels or path. The old AnimInfo is
// deleted before the new copy replaces it.
void Image::CopyAttributes(const Image* other)
{
    mCelRows = other->mCelRows;
    mCelColumns = other->mCelColumns;
    delete mAnimInfo;
    mAnimInfo = other->mAnimInfo ? new AnimInfo(*other->mAnimInfo) : nullptr;
}

// ---- AnimInfo ----

void AnimInfo::Compute(std::int32_t celCount, std::int32_t beginDelay, std::int32_t endDelay)
{
    // At least one cel and a frame delay of at least 1.
    mCelCount = celCount < 1 ? 1 : celCount;
    if (mFrameDelay < 1)
        mFrameDelay = 1;

    // Ping-pong plays forward, then back without repeating the ends: 4 cels give the order 0, 1,
    // 2, 3, 2, 1, which is 6 frames.
    if (mKind == AnimType_PingPong && mCelCount > 1) {
        mFrameOrder.clear();
        for (int i = 0; i < mCelCount; ++i)
            mFrameOrder.push_back(i);
        for (int i = mCelCount - 2; i >= 1; --i)
            mFrameOrder.push_back(i);
    }
    // From here on, mCelCount is the number of frames in the order, whenever one is set.
    if (!mFrameOrder.empty())
        mCelCount = static_cast<std::int32_t>(mFrameOrder.size());

    // A begin delay overrides the first frame's delay, creating the list with one entry if it is
    // empty.
    if (beginDelay > 0) {
        if (mFrameDelays.empty())
            mFrameDelays.resize(1, 0);
        mFrameDelays[0] = beginDelay;
    }
    if (endDelay > 0) {
        if (static_cast<std::int32_t>(mFrameDelays.size()) < mCelCount)
            mFrameDelays.resize(mCelCount, 0);
        mFrameDelays[mCelCount - 1] = endDelay;
    }

    // Delays come from resource attributes: a total beyond 32 bits stays at the largest value.
    std::int64_t total = 0;
    if (!mFrameDelays.empty()) {
        // Entries below 1, including those added by the resizes, take the common frame delay. With
        // 3 cels, delay 10 and begin delay 50 the delays are 50, 10 and 10, for a total of 70.
        mFrameDelays.resize(mCelCount, 0);
        for (auto& d : mFrameDelays) {
            if (d < 1)
                d = mFrameDelay;
            total = std::min<std::int64_t>(total + d, INT32_MAX);
        }
    } else {
        // With no per-frame delays, every frame lasts mFrameDelay.
        total = std::min<std::int64_t>(std::int64_t(mCelCount) * mFrameDelay, INT32_MAX);
    }
    mTotalTime = static_cast<std::int32_t>(total);
    if (!mFrameOrder.empty())
        mFrameOrder.resize(mCelCount);
}

// ---- SharedImageRef ----

namespace {

// Reference counts change under the application's lock for shared images.
class CountLock {
public:
    // The lock is taken through whatever link is set at construction and released through that
    // same one.
    CountLock() : mLink(GetImageAppLink())
    {
        if (mLink)
            mLink->EnterSharedImageLock(nullptr);
    }
    ~CountLock()
    {
        if (mLink)
            mLink->LeaveSharedImageLock(nullptr);
    }
    CountLock(const CountLock&) = delete;
    CountLock& operator=(const CountLock&) = delete;

private:
    ImageAppLink* mLink;
};

void AddReference(SharedImage* shared)
{
    // A null shared image is ignored.
    if (!shared)
        return;
    CountLock hold;
    ++shared->mRefCount;
}

} // namespace

SharedImageRef::SharedImageRef(SharedImage* shared) : mSharedImage(shared) { AddReference(mSharedImage); }

SharedImageRef::SharedImageRef(const SharedImageRef& other)
    : mSharedImage(other.mSharedImage), mUnsharedImage(other.mUnsharedImage), mOwnsUnshared(false)
{
    AddReference(mSharedImage);
}

SharedImageRef::~SharedImageRef() { Release(); }

void SharedImageRef::Release()
{
    // After this the unshared image is dropped whether or not it was owned.
    if (mOwnsUnshared)
        delete mUnsharedImage;
    mUnsharedImage = nullptr;
    if (mSharedImage) {
        bool last = false;
        {
            CountLock hold;
            last = --mSharedImage->mRefCount == 0;
        }
        // The count is read under the lock, but the link is notified after the lock is released.
        // It is told about the image's application, or the default application when the image is
        // null.
        if (last) {
            if (ImageAppLink* link = GetImageAppLink())
                link->SetSharedImagesDirty(mSharedImage->mImage ? mSharedImage->mImage->mApp : link->GetDefaultApp());
        }
    }
    mSharedImage = nullptr;
}

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other)
{
    if (this == &other)
        return *this;
    SharedImage* shared = other.mSharedImage;
    // Also keeps the count right when both sides refer to the same SharedImage. Only the shared
    // image is taken from `other`, because Release has already cleared the unshared one.
    AddReference(shared); // taken before the release so that a last reference survives
    Release();
    mSharedImage = shared;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImage* shared)
{
    // Adding first keeps a SharedImage alive when it is assigned to the reference that already
    // holds it.
    AddReference(shared);
    Release();
    mSharedImage = shared;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(MemoryImage* image)
{
    if (image == mUnsharedImage && !mSharedImage)
        return *this; // re-assigning the held image must not delete it
    // Drops any shared reference, so the reference then holds only this image.
    Release();
    mUnsharedImage = image;
    return *this;
}

MemoryImage* SharedImageRef::GetImage() const
{
    // An unshared image takes precedence over the shared one.
    if (mUnsharedImage)
        return mUnsharedImage;
    return mSharedImage ? mSharedImage->mImage : nullptr;
}

MemoryImage* SharedImageRef::GetSharedImage() const { return mSharedImage ? mSharedImage->mImage : nullptr; }

// ---- link to the application object ----

namespace {
ImageAppLink* gImageAppLink = nullptr;
}

ImageAppLink* SetImageAppLink(ImageAppLink* link)
{
    // Answers the previous link so that the caller can restore it.
    ImageAppLink* old = gImageAppLink;
    gImageAppLink = link;
    return old;
}

ImageAppLink* GetImageAppLink() { return gImageAppLink; }

const NativeDisplay& GetDefaultNativeDisplay()
{
    // Built once, on the first call, and then shared by every caller.
    static const NativeDisplay display;
    return display;
}

} // namespace Wren
