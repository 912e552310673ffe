// Loading, lookup and release of the resource manager's records: images through the
// application's shared-image table (with alpha masks, cel grids and animations), sounds through
// its sound manager, image and system fonts.
#include "framework/resources/resource_manager.h"

#include <memory>

#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/sound/sound_manager.h"
#include "framework/text/helpers.h"

namespace Wren {

namespace {

// A record's group against a group name, the way the manifest merges sections into groups.
bool SameGroup(const std::string& a, const std::string& b)
{
    // Two names are the same group when neither sorts before the other without regard to case, so
    // "Init" matches "INIT".
    return !StringLessNoCase(a, b) && !StringLessNoCase(b, a);
}

// The tags text is split in a working copy of this many characters at most.
constexpr std::size_t kMaxTagsLength = 1023;

} // namespace

// The sound is released through the app that loaded it, so the same sound manager frees the id.
// Resetting to -1 is what IsLoaded and GetSoundOrThrow test.
void ResourceManager::SoundRes::ReleaseLoaded()
{
    if (mSoundId >= 0 && mLoadedBy != nullptr && mLoadedBy->mSoundManager != nullptr)
        mLoadedBy->mSoundManager->ReleaseSound(mSoundId);
    mSoundId = -1;
    mLoadedBy = nullptr;
}

// The font goes first, then the image that LoadFontResource built an image font over.
void ResourceManager::FontRes::ReleaseLoaded()
{
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

void ResourceManager::UnloadGroup(const std::string& group)
{
    ReleaseResourcesInMap(mImageMap, group);
    ReleaseResourcesInMap(mSoundMap, group);
    ReleaseResourcesInMap(mFontMap, group);
    // The group is forgotten even though records with program-supplied data keep what they hold.
    mLoadedGroups.erase(group);
}

void ResourceManager::ReleaseResourcesInMap(ResMap& map, const std::string& group)
{
    // An empty group name releases every record in the map.
    for (auto& [id, res] : map)
        if (group.empty() || SameGroup(res->mResGroup, group))
            res->ReleaseLoaded();
}

bool ResourceManager::LoadImageResource(ImageRes* res)
{
    if (mApp == nullptr)
        return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));
    // The alpha colour goes to this load only: the loading thread never changes a global for it.
    bool isNew = false;
    // isNew is set only when the shared table had to load the file, rather than return an image it
    // already held.
    SharedImageRef ref = mApp->AcquireSharedImage(res->mPath, res->mVariant, &isNew, res->mAlphaColor);
    MemoryImage* image = ref.GetSharedImage();
    if (image == nullptr)
        return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));

    // The masks belong to the file: an image taken from the shared table has them already.
    if (isNew) {
        // Masks are written into the bits before any purge below, which would otherwise drop them.
        if (!res->mAlphaImage.empty() && !LoadAlphaImage(res, image))
            return false;
        if (!res->mAlphaGridImage.empty() && !LoadAlphaGridImage(res, image))
            return false;
    }

    image->UpdateTransparencyFlags();
    res->mImage = ref;
    // The record's purge choice is copied first; a surface image without alpha may then turn it
    // on.
    image->mPurgeBits = res->mPurgeBits;

    auto* surfaceImage = dynamic_cast<DDImage*>(image);
    if (res->mDDSurface && surfaceImage != nullptr) {
        surfaceImage->UpdateTransparencyFlags();
        // An opaque image is wanted as a display surface, and its memory bits can then be purged.
        if (!surfaceImage->mHasAlpha) {
            surfaceImage->mWantSurface = true;
            surfaceImage->mPurgeBits = true;
        }
    }
    if (res->mPalletize) {
        // With no surface yet the image is palettized now; otherwise only a request flag is set.
        if (surfaceImage == nullptr || surfaceImage->GetSurface() == nullptr)
            image->Palettize();
        else
            image->mWantPalettize = true;
    }

    if (res->mA4R4G4B4)
        image->mTextureFlags |= TextureFlagA4R4G4B4;
    if (res->mA8R8G8B8)
        image->mTextureFlags |= TextureFlagA8R8G8B8;
    if (res->mMinimizeSubdivisions)
        image->mTextureFlags |= TextureFlagMinimizeSubdivision;

    if (res->mAnimInfo.mKind != AnimInfo::AnimType_None) {
        delete image->mAnimInfo;
        // The image gets its own copy of the animation, replacing any it held.
        image->mAnimInfo = new AnimInfo(res->mAnimInfo);
    }
    image->mCelRows = res->mRows;
    image->mCelColumns = res->mCols;

    // Done last, after masks and flags, so nothing reads bits that are gone.
    if (image->mPurgeBits)
        image->PurgeBits();

    // The hook runs only after a successful load.
    ResourceLoaded(res);
    return true;
}

namespace {

// Writes the low byte of every mask pixel, as alpha, into a width x height block of `bits` (a
// row of `pitch` pixels) at (x, y).
void ApplyMask(std::uint32_t* bits, int pitch, int x, int y, const ImageLib::Image& mask)
{
    for (int row = 0; row < mask.height; ++row) {
        std::uint32_t* dst = bits + static_cast<std::size_t>(y + row) * pitch + x;
        const std::uint32_t* src = mask.bits + static_cast<std::size_t>(row) * mask.width;
        for (int col = 0; col < mask.width; ++col)
            dst[col] = (dst[col] & 0x00FFFFFF) | ((src[col] & 0xFF) << 24);
    }
}

} // namespace

bool ResourceManager::LoadAlphaImage(ImageRes* res, MemoryImage* image)
{
    std::unique_ptr<ImageLib::Image> mask(ImageLib::LoadImageFile(res->mAlphaImage, true));
    if (mask == nullptr)
        return Fail(FormatString("Failed to load image: %s", res->mAlphaImage.c_str()));
    std::uint32_t* bits = nullptr;
    // The mask must match the image exactly; otherwise bits stay null and the load fails.
    if (mask->width == image->mWidth && mask->height == image->mHeight)
        bits = image->GetBits();
    if (bits == nullptr)
        return Fail(
            FormatString("AlphaImage size mismatch between %s and %s", res->mPath.c_str(), res->mAlphaImage.c_str()));
    // The image's rows are its width in pixels, so the width serves as the pitch.
    ApplyMask(bits, image->mWidth, 0, 0, *mask);
    image->MarkBitsChanged();
    return true;
}

bool ResourceManager::LoadAlphaGridImage(ImageRes* res, MemoryImage* image)
{
    std::unique_ptr<ImageLib::Image> mask(ImageLib::LoadImageFile(res->mAlphaGridImage, true));
    if (mask == nullptr)
        return Fail(FormatString("Failed to load image: %s", res->mAlphaGridImage.c_str()));
    // Integer division: a 256x64 image of 4 columns and 1 row has 64x64 cels.
    const int celWidth = image->mWidth / res->mCols;
    const int celHeight = image->mHeight / res->mRows;
    std::uint32_t* bits = nullptr;
    // The mask must be one cel in size. It is then stamped over every cel: in the 4x1 example at x
    // = 0, 64, 128 and 192.
    if (mask->width == celWidth && mask->height == celHeight)
        bits = image->GetBits();
    if (bits == nullptr)
        return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                 res->mAlphaGridImage.c_str()));
    for (int row = 0; row < res->mRows; ++row)
        for (int col = 0; col < res->mCols; ++col)
            ApplyMask(bits, image->mWidth, col * celWidth, row * celHeight, *mask);
    image->MarkBitsChanged();
    return true;
}

bool ResourceManager::LoadFontResource(FontRes* res)
{
    std::unique_ptr<Font> font;
    if (res->mSysFont) {
        // The face follows "!sys:"; the shadow is a drawing choice of the font's users.
        const std::string face = res->mPath.substr(5);
        // Bold is not requested on Windows 9x.
        font = std::make_unique<SysFont>(mApp, face, res->mSize, 0, res->mBold && !IsWindows9x(), res->mItalic,
                                         res->mUnderline);
    } else if (!res->mImagePath.empty()) {
        DDImage* image = mApp != nullptr ? mApp->LoadImageFromFile(res->mImagePath, true) : nullptr;
        if (image == nullptr)
            return Fail(FormatString("Failed to load image: %s", res->mImagePath.c_str()));
        // Any image left from an earlier load of this record is replaced.
        delete res->mImage;
        res->mImage = image;
        font = std::make_unique<ImageFont>(image, res->mPath);
    } else if (res->mPath.rfind("!ref:", 0) == 0) {
        const std::string refId = res->mPath.substr(5);
        // GetFont does not load, so the referenced font must already be loaded.
        Font* referenced = GetFont(refId);
        if (referenced == nullptr)
            return Fail("Ref font not found: " + refId);
        font.reset(referenced->Duplicate());
    } else {
        if (mApp == nullptr)
            return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
        font = std::make_unique<ImageFont>(mApp, res->mPath);
    }

    // Only image fonts are checked for loaded data and given tags; a system or duplicated font is
    // taken as built.
    if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
        if (imageFont->mFontData == nullptr || !imageFont->mFontData->mLoaded)
            return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
        if (!res->mTags.empty()) {
            const std::string tags = res->mTags.substr(0, kMaxTagsLength);
            std::size_t pos = 0;
            // Commas and white space separate tags: "bold, outline" adds "bold" and "outline". The
            // last tag runs to the end, and the search then returns npos and stops.
            while ((pos = tags.find_first_not_of(", \t\r\n", pos)) != std::string::npos) {
                const std::size_t end = tags.find_first_of(", \t\r\n", pos);
                imageFont->AddTag(tags.substr(pos, end - pos));
                pos = end;
            }
            imageFont->EnsureActiveLayers();
        }
    }

    // The record owns the font from here; FontRes::ReleaseLoaded deletes it.
    res->mFont = font.release();
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::LoadSoundResource(SoundRes* res)
{
    SoundManager* sounds = mApp != nullptr ? mApp->mSoundManager.get() : nullptr;
    // No app or no sound manager gives -1, reported like a full table.
    const int id = sounds != nullptr ? sounds->GetFreeSoundId() : -1;
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSound(id, res->mPath))
        return Fail(FormatString("Failed to load sound: %s", res->mPath.c_str()));
    // Without a volume or pan in the manifest the sound keeps its own.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(id, res->mVolume);
    if (res->mPanning != 0)
        sounds->SetBasePan(id, res->mPanning);
    res->mSoundId = id;
    // Kept so ReleaseLoaded frees the id in this same manager later.
    res->mLoadedBy = mApp;
    ResourceLoaded(res);
    return true;
}

namespace {

bool IsLoaded(const ResourceManager::BaseRes* res)
{
    switch (res->mType) {
    case ResourceManager::ResType_Image:
        return static_cast<const ResourceManager::ImageRes*>(res)->mImage.GetImage() != nullptr;
    case ResourceManager::ResType_Sound: return static_cast<const ResourceManager::SoundRes*>(res)->mSoundId != -1;
    case ResourceManager::ResType_Font: return static_cast<const ResourceManager::FontRes*>(res)->mFont != nullptr;
    }
    // An unknown type counts as not loaded.
    return false;
}

} // namespace

bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || mCurResGroupList == nullptr)
        return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        // The iterator moves on before the load, so a failed record is not tried again by the next
        // call.
        BaseRes* res = *mCurResGroupListItr++;
        // Records with program-supplied data and records already loaded are skipped without ending
        // the call.
        if (res->mFromProgram || IsLoaded(res))
            continue;
        switch (res->mType) {
        // One load per call, so a caller can show progress between calls. The result is false on
        // failure and also when the list runs out.
        case ResType_Image: return LoadImageResource(static_cast<ImageRes*>(res));
        case ResType_Sound: return LoadSoundResource(static_cast<SoundRes*>(res));
        case ResType_Font: return LoadFontResource(static_cast<FontRes*>(res));
        }
    }
    return false;
}

// Hook after each successful load; here it does nothing.
void ResourceManager::ResourceLoaded(BaseRes*) {}

void ResourceManager::StartLoadingGroup(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    // The list is held by pointer and walked by mCurResGroupListItr, so LoadNextResource continues
    // where the last call stopped.
    mCurResGroupList = &GetGroupList(group);
    mCurResGroupListItr = mCurResGroupList->begin();
}

bool ResourceManager::LoadGroup(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadingGroup(group);
    // Loads until the list ends or a load fails.
    while (LoadNextResource()) {
    }
    // Success is judged by mHasFailed, since a false from LoadNextResource alone does not tell a
    // failure from the end of the list.
    if (mHasFailed)
        return false;
    // Only a fully loaded group is recorded for IsGroupLoaded.
    mLoadedGroups.insert(group);
    return true;
}

SharedImageRef ResourceManager::GetImageOrThrow(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it != mImageMap.end()) {
        auto* res = static_cast<ImageRes*>(it->second);
        if (res->mImage.GetImage() != nullptr)
            return res->mImage;
        // When missing program resources are allowed, an unloaded record with program-supplied
        // data gives an empty reference instead of an error.
        if (mAllowMissingProgramResources && res->mFromProgram)
            return SharedImageRef();
    }
    Fail(FormatString("Image resource not found: %s", id.c_str()));
    // The thrown text is whatever Fail has just recorded.
    throw ResourceManagerException(GetErrorText());
}

std::int32_t ResourceManager::GetSoundOrThrow(const std::string& id)
{
    auto it = mSoundMap.find(id);
    if (it != mSoundMap.end()) {
        auto* res = static_cast<SoundRes*>(it->second);
        if (res->mSoundId != -1)
            return res->mSoundId;
        // As with images, an allowed missing program sound is -1, the unloaded id.
        if (mAllowMissingProgramResources && res->mFromProgram)
            return -1;
    }
    Fail(FormatString("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontOrThrow(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it != mFontMap.end()) {
        auto* res = static_cast<FontRes*>(it->second);
        if (res->mFont != nullptr)
            return res->mFont;
        if (mAllowMissingProgramResources && res->mFromProgram)
            return nullptr;
    }
    Fail(FormatString("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

bool ResourceManager::IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(group) != 0; }

int ResourceManager::CountGroupResourcesInMap(const std::string& group, const ResMap& map)
{
    // An empty group name counts every record, including program-supplied ones that a named group
    // leaves out.
    if (group.empty())
        return static_cast<int>(map.size());
    int count = 0;
    for (const auto& [id, res] : map)
        if (SameGroup(res->mResGroup, group) && !res->mFromProgram)
            ++count;
    return count;
}

int ResourceManager::CountGroupResources(const std::string& group) const
{
    return CountGroupResourcesInMap(group, mImageMap) + CountGroupResourcesInMap(group, mSoundMap) +
           CountGroupResourcesInMap(group, mFontMap);
}

SharedImageRef ResourceManager::GetImage(const std::string& id) const
{
    // Looks up only: an unloaded record gives its empty reference, and an unknown id gives an
    // empty one.
    auto it = mImageMap.find(id);
    if (it == mImageMap.end())
        return SharedImageRef();
    return static_cast<ImageRes*>(it->second)->mImage;
}

Font* ResourceManager::GetFont(const std::string& id) const
{
    auto it = mFontMap.find(id);
    return it == mFontMap.end() ? nullptr : static_cast<FontRes*>(it->second)->mFont;
}

SharedImageRef ResourceManager::GetImageLoading(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it == mImageMap.end())
        return SharedImageRef();
    auto* res = static_cast<ImageRes*>(it->second);
    // Loads on demand. A failed load leaves the reference empty, and that empty reference is
    // returned.
    if (res->mImage.GetImage() == nullptr && !res->mFromProgram)
        LoadImageResource(res);
    return res->mImage;
}

Font* ResourceManager::GetFontLoading(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it == mFontMap.end())
        return nullptr;
    auto* res = static_cast<FontRes*>(it->second);
    // Same on-demand rule as GetImageLoading; a failed load returns null.
    if (res->mFont == nullptr && !res->mFromProgram)
        LoadFontResource(res);
    return res->mFont;
}

bool ResourceManager::DisplayIs3DAccelerated() const { return mApp != nullptr && mApp->Is3DAccelerated(); }

} // namespace Wren
