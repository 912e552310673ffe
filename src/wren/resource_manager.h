// The adapter's resource manager: the framework's manifest-driven manager with a group loaded one
// resource per call (a loading screen counts the progress), and every image, font and sound looked
// for first in the language folder inside the data folder (PathManager::resource_path), so that a
// language can replace single resources.
#pragma once

#include <cstdint>
#include <string>

#include "framework/resources/resource_manager.h"

namespace ravel::wren {

class ResourceManager : public Wren::ResourceManager {
public:
    explicit ResourceManager(Wren::WrenAppBase* app);

    // Clears the error, starts the group and answers the number of its resources.
    std::uint32_t start_loading(const std::string& group);
    // Loads the next resource of the group: true when one was loaded; false when the group is
    // complete (it is then recorded as loaded). A resource that fails raises std::runtime_error
    // "Can't load resources"; GetErrorText() still names the resource.
    bool load_next();

    std::uint32_t total_count() const { return total_; }
    std::uint32_t loaded_count() const { return loaded_; }

    // The resource's path becomes its language version when a file exists for that.
    static void use_language_version(BaseRes* res);

    bool LoadImageResource(ImageRes* res) override;
    bool LoadFontResource(FontRes* res) override;
    bool LoadSoundResource(SoundRes* res) override;

private:
    std::uint32_t total_ = 0;
    std::uint32_t loaded_ = 0;
};

} // namespace ravel::wren
