#pragma once
// What the tests of the game view's ghosts and fairy add to the desktop fixture: pictures served
// by path through the core's skin seam (the renderers' own picture caches read it) and the sounds
// the view asks for.
#include <map>
#include <string>
#include <vector>

#include "core/session_env.h"
#include "framework/graphics/memory_image.h"
#include "wren/sound_by_path.h"

namespace view_test {

namespace core = ravel::gloam::core;

// Pictures by their exact path; anything else is missing.
class PathPictures : public core::SkinAccess {
public:
    PathPictures() { core::set_skin(this); }
    ~PathPictures() override { core::set_skin(nullptr); }
    PathPictures(const PathPictures&) = delete;
    PathPictures& operator=(const PathPictures&) = delete;

    core::ImagePtr image_by_path(const std::string& path, bool) override
    {
        const auto found = by_path.find(path);
        return found == by_path.end() ? core::ImagePtr() : found->second;
    }
    bool attribute_exist(const std::string&, const std::string&) override { return false; }
    int int_value(const std::string&, const std::string&) override { return 0; }
    ravel::math::Point2i offset(const std::string&) override { return {}; }
    std::wstring text(const std::string& id) override { return std::wstring(id.begin(), id.end()); }

    std::map<std::string, core::ImagePtr> by_path;
};

// The sound names the view asks for, without the "data//sound//game//" folder.
class HeardSounds {
public:
    HeardSounds()
    {
        previous_ = ravel::wren::set_play_sound_observer([this](const std::string& path, bool) {
            const std::string folder = "data//sound//game//";
            names.push_back(path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path);
        });
    }
    ~HeardSounds() { ravel::wren::set_play_sound_observer(previous_); }
    HeardSounds(const HeardSounds&) = delete;
    HeardSounds& operator=(const HeardSounds&) = delete;

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(names);
        return out;
    }
    std::vector<std::string> names;

private:
    ravel::wren::PlaySoundObserver previous_;
};

} // namespace view_test
