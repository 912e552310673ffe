// Masks: objects cut out of another presentation's picture, whose opacity the level editor
// paints cell by cell; and contours, the outline halos that by_image task lists show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/io_stream.h"
#include "core/picture_source.h"
#include "framework/graphics/color.h"
#include "logic/obj_data.h"

namespace ravel::gloam::core {

class ObjsDataReader;

class MaskData : public ravel::io::Object {
public:
    ObjsDataReader* reader = nullptr;
    std::string name;
    logic::Vector2f junction_point;
    std::string source;
    logic::Vector2f origin;
    std::uint32_t full_width = 0;
    std::uint32_t full_height = 0;
    std::vector<std::uint8_t> cells; // crop_width x crop_height opacities, row by row
    std::int32_t crop_x = 0;
    std::int32_t crop_y = 0;
    std::int32_t crop_width = 0;
    std::int32_t crop_height = 0;
    ImagePtr source_image;
    ImagePtr image;

    // Paint modes.
    enum Mode : std::int32_t { raise = 0, lower = 1 };

    MaskData() = default;
    MaskData(const std::string& name, const logic::Vector2f& junction_point, const std::string& source,
             const logic::Vector2f& origin);

    // Always writes the trimmed mask.
    void save(ravel::io::OStream& os) const override;
    // A cell count that does not match the crop size fails the stream.
    void load(ravel::io::IStream& is) override;

    // Makes the mask a catalogue object (a static description and a presentation named after
    // it), loads its source picture and trims it.
    void attach(ObjsDataReader* reader);
    void trim();
    void expand();
    // The editor's brush at a scene point; see the modes. Outside the mask nothing happens.
    void paint(const logic::Vector2f& point, std::uint8_t value, std::int32_t mode);
    void paint(std::int32_t x, std::int32_t y, std::uint8_t value, std::int32_t mode);
    void build_image();

    bool is_expanded() const;

private:
    void move_junction_point();
};

// A halo of width `width` around the pixels of `src` whose alpha reaches
// min((threshold + 1) x 100, 255), in the colour's red, green and blue, fading from the shape
// outwards. The result is (W + 2 width) x (H + 2 width); empty for no picture or a size beyond
// what a picture may have.
ImagePtr create_contour(Wren::MemoryImage* src, std::int32_t threshold, const Wren::Color& color, std::uint32_t width);

} // namespace ravel::gloam::core
