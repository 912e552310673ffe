// The application's image set (every live memory image), the table of images
// shared by path, loading and copying display images, and the link through
// which memory images reach the application.
//
// The image set and the shared-image table are guarded by the display lock
// (a lock of the application's own while no display exists yet), because the
// loading thread makes and drops images too.
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_internal.h"
#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image_app_link.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/text/helpers.h"
#include "framework/widgets/widget_manager.h"
#include "platform/thread.h"

namespace Wren {

namespace {

// The application the link serves; images of any other (gone) application
// are not forwarded.
std::atomic<WrenAppBase*> gLinkedApp{nullptr};

// Calls are forwarded only for the application currently linked. A null pointer or any other
// application makes the call do nothing.
bool Live(WrenAppBase* app) { return app != nullptr && app == gLinkedApp.load(); }

// Carries the calls that memory images make to their application. Each call is passed on only
// through Live, except for the lock calls.
class AppImageLink final : public ImageAppLink {
public:
    WrenAppBase* GetDefaultApp() override { return gLinkedApp.load(); }
    void RegisterMemoryImage(WrenAppBase* app, MemoryImage* image) override
    {
        if (Live(app))
            app->RegisterMemoryImage(image);
    }
    void UnregisterMemoryImage(WrenAppBase* app, MemoryImage* image) override
    {
        if (Live(app))
            app->UnregisterMemoryImage(image);
    }
    void ReleaseImageFromDisplay(WrenAppBase* app, MemoryImage* image) override
    {
        if (Live(app))
            app->ReleaseImageFromDisplay(image);
    }
    bool Is3DAccelerated(WrenAppBase* app) override { return Live(app) && app->Is3DAccelerated(); }
    const NativeDisplay* GetNativeDisplay(WrenAppBase* app) override
    {
        return Live(app) ? app->mDisplay.get() : nullptr;
    }
    void SetSharedImagesDirty(WrenAppBase* app) override
    {
        if (Live(app))
            app->mSharedImagesDirty = true;
    }
    void EnterSharedImageLock(WrenAppBase* app) override
    {
        // The lock calls skip the Live check: a null app falls back to the linked one, and any
        // other non-null app uses its own lock.
        if (WrenAppBase* a = app != nullptr ? app : gLinkedApp.load())
            detail::ImageTableLock(*a).Enter();
    }
    void LeaveSharedImageLock(WrenAppBase* app) override
    {
        if (WrenAppBase* a = app != nullptr ? app : gLinkedApp.load())
            detail::ImageTableLock(*a).Leave();
    }
};

AppImageLink gLink;
ImageAppLink* gPreviousLink = nullptr;

} // namespace

namespace detail {

// Returns the display's lock when a display exists. Otherwise it returns one static lock, shared
// by every application that has no display.
CriticalSection& ImageTableLock(WrenAppBase& app)
{
    static CriticalSection withoutDisplay;
    return app.mDisplay != nullptr ? app.mDisplay->mDisplayLock : withoutDisplay;
}

// The link found in place is remembered unless it is already this one, so installing twice does
// not lose the earlier link.
void InstallImageLink(WrenAppBase* app)
{
    gLinkedApp = app;
    ImageAppLink* previous = SetImageAppLink(&gLink);
    if (previous != &gLink)
        gPreviousLink = previous;
}

// Only the linked application can remove the link. The earlier link is put back only if this link
// is still the one installed.
void RemoveImageLink(WrenAppBase* app)
{
    if (gLinkedApp.load() != app)
        return;
    gLinkedApp = nullptr;
    if (GetImageAppLink() == &gLink)
        SetImageAppLink(gPreviousLink);
    gPreviousLink = nullptr;
}

} // namespace detail

// ---- The image set ----

void WrenAppBase::RegisterMemoryImage(MemoryImage* image)
{
    CriticalSectionLock hold(detail::ImageTableLock(*this));
    mMemoryImages.insert(image);
}

void WrenAppBase::UnregisterMemoryImage(MemoryImage* image)
{
    CriticalSectionLock hold(detail::ImageTableLock(*this));
    // The image's texture is released under the same lock that removes the image from the set.
    mMemoryImages.erase(image);
    if (mDisplay != nullptr)
        mDisplay->ReleaseImageTexture(image);
}

void WrenAppBase::ReleaseImageFromDisplay(MemoryImage* image)
{
    if (mDisplay != nullptr)
        mDisplay->ReleaseImageTexture(image);
}

namespace {

// The set as it stands: the walks below call into the images, which may
// register or drop others (the loading thread runs meanwhile).
std::vector<MemoryImage*> Snapshot(WrenAppBase& app)
{
    // The copy is taken under the lock, but the walks call into the images with the lock released.
    CriticalSectionLock hold(detail::ImageTableLock(app));
    return std::vector<MemoryImage*>(app.mMemoryImages.begin(), app.mMemoryImages.end());
}

bool StillRegistered(WrenAppBase& app, MemoryImage* image)
{
    // Each image is checked again just before it is used, so an image dropped after the snapshot
    // is skipped.
    CriticalSectionLock hold(detail::ImageTableLock(app));
    return app.mMemoryImages.count(image) != 0;
}

} // namespace

void WrenAppBase::ReleaseAllImageNativeData()
{
    for (MemoryImage* image : Snapshot(*this))
        if (StillRegistered(*this, image))
            image->FreeNativeData();
}

void WrenAppBase::PurgeAllImageTextures()
{
    // Unlike the other walks, this one holds the lock throughout and loops over a copy of the set.
    // Changes the calls make to the set therefore cannot disturb the loop.
    CriticalSectionLock hold(detail::ImageTableLock(*this));
    for (MemoryImage* image : std::vector<MemoryImage*>(mMemoryImages.begin(), mMemoryImages.end()))
        image->FreeExtraBuffers();
}

void WrenAppBase::RebuildAllImages()
{
    for (MemoryImage* image : Snapshot(*this))
        if (StillRegistered(*this, image))
            image->ReapplyMemoryOptions();
}

bool WrenAppBase::Is3DAccelerated() { return mDisplay != nullptr && mDisplay->mUse3D; }

bool WrenAppBase::Is3DRecommended()
{
    // 3D is recommended only if the display ran its tester and the tester reported no failure
    // reason.
    return mDisplay != nullptr && mDisplay->mTester != nullptr && mDisplay->mTester->mFailureReason.empty();
}

void WrenAppBase::SetVideoMemoryDrawing(bool on)
{
    // Setting the current value again does nothing, so the screen image is not replaced
    // needlessly.
    if (on == mVideoMemoryDrawing)
        return;
    mVideoMemoryDrawing = on;
    if (mDisplay != nullptr) {
        // The display replaces its screen image: the widgets draw into the new one from now on.
        mDisplay->SetDrawInVideoMemory(on);
        if (mWidgetManager != nullptr)
            mWidgetManager->SetScreenImage(mDisplay->GetScreenImage());
    }
    mInputTarget->FlagTreeDirty();
}

// ---- Loading and copying ----

DDImage* WrenAppBase::LoadImageFromFile(const std::string& path, bool commit, std::uint32_t alphaColor)
{
    ImageLib::Image* decoded = ImageLib::LoadImageFile(path, true, alphaColor);
    if (decoded == nullptr)
        return nullptr;
    auto* image = new DDImage(mDisplay.get());
    image->mFilePath = path;
    image->SetBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commit);
    delete decoded;
    return image;
}

DDImage* WrenAppBase::CopyImage(Image* image)
{
    // A null image gives a 0 x 0 rectangle, and so an empty copy.
    return CopyImageRect(image,
                         Rect(0, 0, image != nullptr ? image->mWidth : 0, image != nullptr ? image->mHeight : 0));
}

DDImage* WrenAppBase::CopyImageRect(Image* image, const Rect& rect)
{
    // The copy is the size of the rectangle, and the source is drawn shifted by the rectangle's
    // origin. For example, with Rect(10, 20, 30, 40), the copy is 30 x 40 and source pixel (10,
    // 20) lands at (0, 0). A null source leaves the copy blank and without copied attributes.
    auto* copy = new DDImage(mDisplay.get());
    copy->Create(rect.mWidth, rect.mHeight);
    if (image != nullptr) {
        Graphics g(copy);
        g.DrawImage(image, -rect.mX, -rect.mY);
        copy->CopyAttributes(image);
    }
    return copy;
}

// ---- Shared images ----

SharedImageRef WrenAppBase::AcquireSharedImage(const std::string& path, const std::string& variant, bool* isNew,
                                               std::uint32_t alphaColor)
{
    // Both parts of the key are uppercased, so "a.png" and "A.PNG" share one entry.
    const std::pair<std::string, std::string> key(UpperCase(path), UpperCase(variant));
    SharedImageRef ref;
    bool inserted = false;
    // The first caller for a key inserts the entry and marks it as loading. Any other caller polls
    // every millisecond until that mark is cleared.
    for (;;) {
        {
            CriticalSectionLock hold(detail::ImageTableLock(*this));
            auto found = mSharedImages.find(key);
            if (found == mSharedImages.end()) {
                found = mSharedImages.emplace(key, SharedImage()).first;
                mSharedImagesLoading.insert(key);
                inserted = true;
            }
            // An entry that another thread still loads is handed out only with its image.
            if (inserted || mSharedImagesLoading.count(key) == 0) {
                ref = &found->second;
                break;
            }
        }
        platform::thread::sleep_ms(1);
    }
    if (inserted) {
        MemoryImage* image = nullptr;
        try {
            // A path starting with '!' gets an empty DDImage instead of a file load.
            if (!path.empty() && path[0] == '!')
                image = new DDImage(mDisplay.get());
            else
                image = LoadImageFromFile(path, false, alphaColor);
        } catch (...) {
            CriticalSectionLock hold(detail::ImageTableLock(*this));
            mSharedImagesLoading.erase(key);
            throw;
        }
        CriticalSectionLock hold(detail::ImageTableLock(*this));
        // The image is stored and the loading mark cleared under one lock hold, so a waiter never
        // sees the entry without its image once the mark is gone.
        ref.mSharedImage->mImage = image;
        mSharedImagesLoading.erase(key);
    }
    if (isNew != nullptr)
        *isNew = inserted;
    return ref;
}

void WrenAppBase::CleanSharedImages()
{
    std::vector<MemoryImage*> unused;
    {
        CriticalSectionLock hold(detail::ImageTableLock(*this));
        // Nothing is done unless an image link call has marked the table dirty since the last
        // clean.
        if (!mSharedImagesDirty)
            return;
        for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
            // Only entries with no references that are not still loading are removed. An entry
            // still loading is kept even at a zero count.
            if (it->second.mRefCount == 0 && mSharedImagesLoading.count(it->first) == 0) {
                unused.push_back(it->second.mImage);
                it = mSharedImages.erase(it);
            } else {
                ++it;
            }
        }
        mSharedImagesDirty = false;
    }
    // The unused images are deleted after the lock has been left.
    for (MemoryImage* image : unused)
        delete image;
}

} // namespace Wren
