/*
 * Writes a version byte and then the editor's places, and reads them back in that order; the
 * version byte is read but not checked.
 */
#include "logic/places_with_undo.h"

namespace ravel::gloam {

PlacesWithUndo::~PlacesWithUndo() { places.clear(); }

void PlacesWithUndo::save(ravel::io::OStream& os) const
{
    os.write_u8(0);
    write_places(os, places);
}

void PlacesWithUndo::load(ravel::io::IStream& is)
{
    std::uint8_t version = 0;
    is.read_u8(version);
    read_places(is, places);
}

} // namespace ravel::gloam
