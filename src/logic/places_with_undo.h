// The level editor's document: the marked places of a level, with snapshot undo.
#pragma once

#include <vector>

#include "base/doc_with_undo.h"
#include "logic/drawing_params.h"

namespace ravel::gloam {

class PlacesWithUndo : public ravel::DocWithUndo {
public:
    std::vector<logic::Place> places;

    PlacesWithUndo() = default;
    ~PlacesWithUndo() override;

    void save(ravel::io::OStream& os) const override;
    void load(ravel::io::IStream& is) override;
};

} // namespace ravel::gloam
