// Loading, lookup and release of the resource manager's records.
//
// Only the bookkeeping is here so far: the three loaders and the release of loaded sounds and
// fonts need the sound manager and the fonts, which come with the sound and graphics work; until
// then they are GLOAM_NOT_YET_BUILT placeholders that record a load failure (see LoadImageResource
// and its siblings).
#include "framework/resources/resource_manager.h"

#include "base/not_yet_built.h"

#include "framework/text/helpers.h"

namespace Wren {

void ResourceManager::SoundRes::ReleaseLoaded()
{
    if (mSoundId != -1)
        GLOAM_NOT_YET_BUILT("releasing a loaded sound in the sound manager", "sound effects");
    mSoundId = -1;
}

void ResourceManager::FontRes::ReleaseLoaded()
{
    // Fonts are never created before the font loader exists, so there is none to delete.
    if (mFont != nullptr)
        GLOAM_NOT_YET_BUILT("deleting a loaded font", "fonts");
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

void ResourceManager::UnloadGroup(const std::string& group)
{
    ReleaseResourcesInMap(mImageMap, group);
    ReleaseResourcesInMap(mSoundMap, group);
    ReleaseResourcesInMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

void ResourceManager::ReleaseResourcesInMap(ResMap& map, const std::string& group)
{
    for (auto& [id, res] : map)
        if (group.empty() || res->mResGroup == group)
            res->ReleaseLoaded();
}

bool ResourceManager::LoadImageResource(ImageRes* res)
{
    GLOAM_NOT_YET_BUILT("loading an image resource (reported as a load failure)", "image set");
    return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));
}

bool ResourceManager::LoadFontResource(FontRes* res)
{
    GLOAM_NOT_YET_BUILT("loading a font resource (reported as a load failure)", "fonts");
    return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
}

bool ResourceManager::LoadSoundResource(SoundRes* res)
{
    GLOAM_NOT_YET_BUILT("loading a sound resource (reported as a load failure)", "sound effects");
    return Fail(FormatString("Failed to load sound: %s", res->mPath.c_str()));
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
    return false;
}

} // namespace

bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || mCurResGroupList == nullptr)
        return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        BaseRes* res = *mCurResGroupListItr++;
        if (res->mFromProgram || IsLoaded(res))
            continue;
        switch (res->mType) {
        case ResType_Image: return LoadImageResource(static_cast<ImageRes*>(res));
        case ResType_Sound: return LoadSoundResource(static_cast<SoundRes*>(res));
        case ResType_Font: return LoadFontResource(static_cast<FontRes*>(res));
        }
    }
    return false;
}

void ResourceManager::ResourceLoaded(BaseRes*) {}

void ResourceManager::StartLoadingGroup(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    mCurResGroupList = &GetGroupList(group);
    mCurResGroupListItr = mCurResGroupList->begin();
}

bool ResourceManager::LoadGroup(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadingGroup(group);
    while (LoadNextResource()) {
    }
    if (mHasFailed)
        return false;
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
        if (mAllowMissingProgramResources && res->mFromProgram)
            return SharedImageRef();
    }
    Fail(FormatString("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

std::int32_t ResourceManager::GetSoundOrThrow(const std::string& id)
{
    auto it = mSoundMap.find(id);
    if (it != mSoundMap.end()) {
        auto* res = static_cast<SoundRes*>(it->second);
        if (res->mSoundId != -1)
            return res->mSoundId;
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
    if (group.empty())
        return static_cast<int>(map.size());
    int count = 0;
    for (const auto& [id, res] : map)
        if (res->mResGroup == group && !res->mFromProgram)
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

} // namespace Wren
