// Stream forms of the drawing parameters, the quad transform and the places.
#include "base/io_stream.h"
#include "logic/drawing_params.h"
#include "logic/quad_transform.h"

namespace ravel::gloam::logic {

namespace {

// Each writer emits these versions; the readers also accept lower ones and fill defaults for the
// fields those lack.
constexpr std::uint8_t kQuadVersion = 5;
constexpr std::uint8_t kParamsVersion = 1;
constexpr std::uint8_t kPlaceVersion = 1;

// The fewest bytes the oldest forms can take, used to check stored counts.
constexpr std::size_t kMinQuadBytes = 1 + 7 * 4 + 1 + 12 + 4 * 8;
// Version byte, window, plane, position, level and visible flag, then two quads; a version 0
// record has no lighting image string, so none is counted.
constexpr std::size_t kMinDrawingParamsBytes = 1 + 4 + 4 + 8 + 4 + 1 + 2 * kMinQuadBytes;
constexpr std::size_t kMinPlaceBytes = 1 + 4 + 4 + 4 + 4 + 8 + 1 + 4;

} // namespace

void QuadTransform::write(ravel::io::OStream& out) const
{
    out.write_u8(kQuadVersion);
    out.write_float(brightness);
    out.write_float(contrast);
    out.write_float(saturation);
    out.write_float(colors_shift);
    out.write_float(alpha);
    out.write_float(angle);
    out.write_float(scale);
    out.write_bool(colouring);
    for (std::int32_t c : colouring_color)
        out.write_i32(c);
    for (const Vector2f& c : corners)
        out.write_vec2f(c);
    out.write_vec2f(size);
    out.write_vec2f(anchor);
    out.write_bool(reflection_hor);
    out.write_bool(reflection_ver);
}

void QuadTransform::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_float(brightness);
    in.read_float(contrast);
    in.read_float(saturation);
    in.read_float(colors_shift);
    in.read_float(alpha);
    in.read_float(angle);
    in.read_float(scale);
    in.read_bool(colouring);
    for (std::int32_t& c : colouring_color)
        in.read_i32(c);
    for (Vector2f& c : corners)
        in.read_vec2f(c);
    // Forms before version 4 store no size or anchor, so they get a 128 by 128 size and an anchor
    // of 0.5, 0.5.
    if (version >= 4) {
        in.read_vec2f(size);
        in.read_vec2f(anchor);
    } else {
        size = Vector2f(128.0f, 128.0f);
        anchor = Vector2f(0.5f, 0.5f);
    }
    // Only version 5 and later store the reflections; older forms read as unreflected on both
    // axes.
    if (version >= 5) {
        in.read_bool(reflection_hor);
        in.read_bool(reflection_ver);
    } else {
        reflection_hor = false;
        reflection_ver = false;
    }
}

void ObjDrawingParams::write(ravel::io::OStream& out) const
{
    out.write_u8(kParamsVersion);
    out.write_i32(window);
    out.write_i32(plane);
    out.write_vec2f(position);
    out.write_i32(level);
    out.write_bool(visible);
    presentation.write(out);
    shadow.write(out);
    out.write_string(lighting_image);
}

void ObjDrawingParams::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_i32(window);
    in.read_i32(plane);
    in.read_vec2f(position);
    in.read_i32(level);
    in.read_bool(visible);
    presentation.read(in);
    shadow.read(in);
    // A version 0 record ends after the shadow quad, so the lighting image is cleared rather than
    // kept from an earlier read into this object.
    if (version >= 1)
        in.read_string(lighting_image);
    else
        lighting_image.clear();
}

void Place::write(ravel::io::OStream& out) const
{
    out.write_u8(kPlaceVersion);
    out.write_string(name);
    // The entries follow only if the count went out, and the loop stops at the first entry whose
    // write failed.
    if (out.write_count(params.size())) {
        for (const ObjDrawingParams& p : params) {
            p.write(out);
            if (out.failed())
                break;
        }
    }
    out.write_string(obj_name);
    out.write_string(shadow_name);
    out.write_vec2f(shadow_offset);
    keys.write(out);
    out.write_bool(light_on);
}

void Place::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_string(name);
    // The list is rebuilt from the stream, never merged with earlier entries; an entry whose read
    // fails is dropped rather than pushed half-filled.
    params.clear();
    std::uint32_t count = 0;
    if (in.read_count(count, kMinDrawingParamsBytes)) {
        for (std::uint32_t i = 0; i < count && !in.failed(); ++i) {
            ObjDrawingParams p;
            p.read(in);
            if (in.failed())
                break;
            params.push_back(std::move(p));
        }
    }
    in.read_string(obj_name);
    in.read_string(shadow_name);
    in.read_vec2f(shadow_offset);
    keys.read(in);
    // Only version 1 and later carry the light flag; version 0 places read as unlit.
    if (version >= 1)
        in.read_bool(light_on);
    else
        light_on = false;
}

} // namespace ravel::gloam::logic

namespace ravel::gloam {

// Nothing follows a count that could not be written, and the loop stops at the first place whose
// write failed.
void write_places(ravel::io::OStream& out, const std::vector<logic::Place>& places)
{
    if (!out.write_count(places.size()))
        return;
    for (const logic::Place& place : places) {
        place.write(out);
        if (out.failed())
            break;
    }
}

void read_places(ravel::io::IStream& in, std::vector<logic::Place>& places)
{
    // The output is cleared first, so a failed count leaves an empty list and a failure midway
    // keeps only the places read whole.
    places.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, logic::kMinPlaceBytes))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        logic::Place place;
        place.read(in);
        if (in.failed())
            break;
        places.push_back(std::move(place));
    }
}

} // namespace ravel::gloam
