/*
 * Places a point of a presentation picture on screen by shifting the object's placed position back
 * by the picture's junction point. It also picks the presentation that a description shows,
 * according to the description's kind.
 */
#include "gui/view/presentation_point.h"

#include "base/exception.h"
#include "gui/view/place_position.h"
#include "logic/game.h"
#include "logic/obj_data.h"

namespace ravel::gloam::gui {

ravel::math::Vector2<float> point_on_presentation(const logic::Game& game, const logic::ObjDrawingParams& params,
                                                  const std::string& presentation,
                                                  const ravel::math::Vector2<float>& offset)
{
    ravel::math::Vector2<float> origin;
    // A presentation missing from the catalogue leaves the origin at (0, 0), so only the offset
    // moves the point.
    if (const auto data = game.objs_data().presentation(presentation))
        origin = data->junction_point;
    return place_position(game, params) - origin + offset;
}

const std::string& obj_presentation(const logic::ObjData& description)
{
    switch (description.kind) {
    // A dynamic description raises here instead of returning, so no case falls through.
    case logic::ObjData::dynamic_kind: ravel::throw_exception("NOT IMPLEMENTED");
    case logic::ObjData::animated_kind: return description.presentation_name();
    case logic::ObjData::compound_kind: return static_cast<const logic::CompoundObjData&>(description).presentation;
    default: return static_cast<const logic::StaticObjData&>(description).presentation;
    }
}

} // namespace ravel::gloam::gui
