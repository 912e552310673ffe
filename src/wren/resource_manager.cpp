/*
 * Extends the framework's resource manager in two ways. start_loading and load_next load a group
 * one resource per call and count the progress. The image, font and sound loaders first switch a
 * resource's path to its language version when that file exists, then leave the loading to the
 * framework.
 */
#include "wren/resource_manager.h"

#include "base/exception.h"
#include "wren/path_manager.h"

namespace ravel::wren {

ResourceManager::ResourceManager(Wren::WrenAppBase* app) : Wren::ResourceManager(app) {}

std::uint32_t ResourceManager::start_loading(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadingGroup(group);
    // loaded_ restarts at zero for each group, so loaded_count() against total_count() is that
    // group's progress.
    loaded_ = 0;
    total_ = static_cast<std::uint32_t>(CountGroupResources(group));
    return total_;
}

bool ResourceManager::load_next()
{
    if (LoadNextResource()) {
        ++loaded_;
        return true;
    }
    // No next resource and no error means the group ran out, so it joins the loaded groups.
    if (!HadError()) {
        mLoadedGroups.insert(mCurResGroup);
        return false;
    }
    ravel::throw_runtime_error(
        ravel::ThrowSite{"wren\\ResourceManager", __LINE__, "ravel::wren::ResourceManager::load_next"},
        "Can't load resources");
}

void ResourceManager::use_language_version(BaseRes* res)
{
    const std::string mapped = PathManager::resource_path(res->mPath);
    // The mapped path is taken only when it differs and its file exists; otherwise the resource
    // keeps its own path.
    if (mapped != res->mPath && resource_file_exists(mapped))
        res->mPath = mapped;
}

bool ResourceManager::LoadImageResource(ImageRes* res)
{
    use_language_version(res);
    return Wren::ResourceManager::LoadImageResource(res);
}

bool ResourceManager::LoadFontResource(FontRes* res)
{
    use_language_version(res);
    return Wren::ResourceManager::LoadFontResource(res);
}

bool ResourceManager::LoadSoundResource(SoundRes* res)
{
    use_language_version(res);
    return Wren::ResourceManager::LoadSoundResource(res);
}

} // namespace ravel::wren
