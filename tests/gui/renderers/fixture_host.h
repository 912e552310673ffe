#pragma once
// A renderer host over a bare logic game: a catalogue with the presentations a test adds, their
// pictures served from memory (with a count of loads), and the renderers it is handed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "core/obj_image_cache.h"
#include "core/objs_data_reader.h"
#include "framework/graphics/memory_image.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/renderers/renderer_host.h"
#include "logic/game.h"
#include "logic/obj_data.h"
#include "logic/objs.h"
#include "logic/plane.h"
#include "logic/window.h"

namespace fixture {

using Vector2f = ravel::math::Vector2<float>;

// An axis-aligned quad of w x h whose point `junction` lies on the object's position.
inline ravel::gloam::logic::QuadTransform quad(float w, float h, Vector2f junction = Vector2f())
{
    ravel::gloam::logic::QuadTransform t;
    t.corners = {Vector2f(-junction.x, -junction.y), Vector2f(w - junction.x, -junction.y),
                 Vector2f(w - junction.x, h - junction.y), Vector2f(-junction.x, h - junction.y)};
    return t;
}

// Pictures by file name, whatever folder the catalogue reader puts before it.
class Pictures : public ravel::gloam::core::PictureSource {
public:
    ravel::gloam::core::ImagePtr image_by_path(const std::string& path, bool) override
    {
        const std::size_t slash = path.find_last_of('/');
        const auto found = by_name.find(slash == std::string::npos ? path : path.substr(slash + 1));
        return found == by_name.end() ? ravel::gloam::core::ImagePtr() : found->second;
    }
    std::map<std::string, ravel::gloam::core::ImagePtr> by_name;
};

class Host : public ravel::gloam::gui::RendererHost {
public:
    Host()
    {
        images_.set_reader(&reader_);
        game_.planes().add(boost::make_shared<ravel::gloam::logic::Plane>(Vector2f(), Vector2f(800.0f, 600.0f)));
        game_.windows().add(ravel::gloam::logic::Window(Vector2f(), Vector2f(800.0f, 600.0f)));
    }

    // A presentation of the catalogue with its picture and junction point.
    boost::shared_ptr<ravel::gloam::logic::PresentationData>
    add_presentation(const std::string& name, const boost::shared_ptr<Wren::MemoryImage>& picture,
                     Vector2f junction = Vector2f())
    {
        auto data = boost::make_shared<ravel::gloam::logic::PresentationData>();
        data->file_name = name;
        data->junction_point = junction;
        ravel::gloam::logic::ObjsDataManager catalogue = game_.objs_data();
        catalogue.add_presentation(data);
        game_.set_objs_data(catalogue);
        pictures[name] = picture;
        source_.by_name[name] = picture;
        return data;
    }

    // A shadow of the catalogue with its picture.
    void add_shadow(const std::string& name, const boost::shared_ptr<Wren::MemoryImage>& picture)
    {
        auto data = boost::make_shared<ravel::gloam::logic::ShadowData>();
        data->file_name = name;
        ravel::gloam::logic::ObjsDataManager catalogue = game_.objs_data();
        catalogue.add_shadow(data);
        game_.set_objs_data(catalogue);
        source_.by_name[name] = picture;
    }

    // A static object of the catalogue showing `picture` (junction at its top-left), standing at
    // `position` on plane 0 of window 0 with the given level, visible, its quad the picture's size.
    boost::shared_ptr<ravel::gloam::logic::StaticObj>
    add_static_object(const std::string& name, const boost::shared_ptr<Wren::MemoryImage>& picture, Vector2f position,
                      int level = 0)
    {
        add_presentation(name + ".png", picture);
        auto data = boost::make_shared<ravel::gloam::logic::StaticObjData>();
        data->set_names(name, name + ".png");
        ravel::gloam::logic::ObjsDataManager catalogue = game_.objs_data();
        catalogue.add_obj_data(data);
        game_.set_objs_data(catalogue);
        auto obj = boost::make_shared<ravel::gloam::logic::StaticObj>();
        obj->name = name;
        obj->game = &game_;
        obj->params = ravel::gloam::logic::ObjDrawingParams(0, 0, position, level, true);
        obj->params.presentation =
            quad(static_cast<float>(picture->GetWidth()), static_cast<float>(picture->GetHeight()));
        return obj;
    }

    ravel::gloam::logic::Game& game() override { return game_; }
    ravel::gloam::core::ObjImagesCache& images_cache() override { return images_; }
    ravel::gloam::core::ImagePtr presentation_image(const std::string& name) override
    {
        ++loads[name];
        const auto found = pictures.find(name);
        return found == pictures.end() ? ravel::gloam::core::ImagePtr() : found->second;
    }
    void add_renderer(const std::shared_ptr<ravel::gloam::gui::BasicRenderer>& r) override { added.push_back(r); }
    void show_tip(ravel::gloam::logic::MaterialObj* obj) override { tips.push_back(obj); }
    void hold_level_complete() override { ++level_complete_holds; }
    void release_level_complete() override { --level_complete_holds; }

    std::map<std::string, boost::shared_ptr<Wren::MemoryImage>> pictures;
    std::map<std::string, int> loads;
    std::vector<std::shared_ptr<ravel::gloam::gui::BasicRenderer>> added;
    std::vector<ravel::gloam::logic::MaterialObj*> tips;
    int level_complete_holds = 0;

private:
    Pictures source_;
    ravel::gloam::core::ObjsDataReader reader_{&source_};
    ravel::gloam::logic::Game game_;
    ravel::gloam::core::ObjImagesCache images_;
};

} // namespace fixture
