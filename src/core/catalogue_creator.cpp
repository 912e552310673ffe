/*
 * Implements the catalogue-backed creator. The three reading hooks capture this and forward to
 * reader_, and every other hook returns a constant or a callback that does nothing.
 */
#include "core/catalogue_creator.h"

#include <boost/make_shared.hpp>

#include "logic/level_desc.h"
#include "logic/mission.h"
#include "logic/shape.h"

namespace ravel::gloam::core {

// Keeps only a reference to reader, so the creator, and every function it hands out, must not
// outlive it.
CatalogueCreator::CatalogueCreator(ObjsDataReader& reader, std::string level)
    : reader_(reader), level_(std::move(level))
{}

boost::shared_ptr<logic::Mission> CatalogueCreator::create_mission() { return boost::make_shared<logic::Mission>(); }

logic::ObjectAddedFunction CatalogueCreator::object_added_function()
{
    return [](const boost::weak_ptr<logic::Obj>&) {};
}

logic::ObjectRefreshFunction CatalogueCreator::object_refresh_function()
{
    return [](const boost::weak_ptr<logic::Obj>&) {};
}

// Returns an empty function object rather than a do-nothing lambda like its neighbours, so callers
// receive no handler at all.
logic::ObjectRemovedFunction CatalogueCreator::object_removed_function() { return {}; }

logic::GameActionFunction CatalogueCreator::game_action_function()
{
    return [](const boost::shared_ptr<logic::GameAction>&) {};
}

logic::MousePositionFunction CatalogueCreator::mouse_position_function()
{
    return [] { return logic::Vector2f(); };
}

logic::ObjShapeFunction CatalogueCreator::obj_shape_function()
{
    return [](logic::MaterialObj*) { return boost::shared_ptr<logic::Shape>(); };
}

logic::RereadDynPresentationFunction CatalogueCreator::reread_dyn_presentation_function()
{
    // Captures this, so the function is usable only while the creator lives. When open_description
    // gives no source, it returns an empty string without touching the reader.
    return [this](const std::string& name, const std::string& file, const std::string& path) {
        const auto source = logic::open_description(file);
        return source ? reader_.reread_dynamic_presentation(name, *source, path) : std::string();
    };
}

logic::ReadObjFunction CatalogueCreator::read_dynamic_obj_function()
{
    return [this](const std::string& file, const std::string& path) {
        const auto source = logic::open_description(file);
        return source ? reader_.read_dynamic_obj(*source, path) : std::string();
    };
}

logic::ReadObjFunction CatalogueCreator::read_static_obj_function()
{
    return [this](const std::string& file, const std::string& path) {
        const auto source = logic::open_description(file);
        return source ? reader_.read_static_obj(*source, path) : std::string();
    };
}

logic::ObjsDataManager CatalogueCreator::objs_data_manager() { return reader_.manager(); }

logic::PlayerState CatalogueCreator::player_state() { return logic::PlayerState{0, 3, {}}; }

// Returns the name passed to the constructor unchanged.
std::string CatalogueCreator::level_file_name() { return level_; }

} // namespace ravel::gloam::core
