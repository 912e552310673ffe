#pragma once
// The fixture catalogue for the level fuzz targets: read from its files once per process, then
// copied whole into each input's reader. Building or restoring a level adds descriptions and
// presentations to its catalogue, so inputs sharing one would depend on each other and make it
// grow without end; reading the files for every input would cost most of the run.
#include <memory>

#include <boost/make_shared.hpp>

#include "support/level_fixture.h"

// Gives `reader` its own copy of the fixture catalogue (which needs a ConfigScope to be read).
inline void copy_fixture_catalogue(ravel::gloam::core::ObjsDataReader& reader)
{
    using namespace ravel::gloam::logic;
    static const std::unique_ptr<ravel::gloam::core::ObjsDataReader> fixture = [] {
        auto r = std::make_unique<ravel::gloam::core::ObjsDataReader>();
        r->read_all(false);
        return r;
    }();
    ObjsDataManager::Data& data = *reader.data();
    data = ObjsDataManager::Data();
    for (const auto& [name, obj] : fixture->data()->objs) {
        boost::shared_ptr<ObjData> copy;
        switch (obj->kind) {
        case ObjData::static_kind: copy = boost::make_shared<StaticObjData>(static_cast<StaticObjData&>(*obj)); break;
        case ObjData::dynamic_kind:
            copy = boost::make_shared<DynamicObjData>(static_cast<DynamicObjData&>(*obj));
            break;
        case ObjData::animated_kind:
            copy = boost::make_shared<AnimatedObjData>(static_cast<AnimatedObjData&>(*obj));
            break;
        default: copy = boost::make_shared<CompoundObjData>(static_cast<CompoundObjData&>(*obj)); break;
        }
        data.objs[name] = copy;
    }
    for (const auto& [file, presentation] : fixture->data()->presentations)
        data.presentations[file] = boost::make_shared<PresentationData>(*presentation);
    for (const auto& [file, shadow] : fixture->data()->shadows)
        data.shadows[file] = boost::make_shared<ShadowData>(*shadow);
}
