// Stream forms of the animation states (inside the animated object's saved form).
#include "base/io_stream.h"
#include "logic/obj_data.h"

namespace ravel::gloam::logic {

namespace {
// Version, four empty strings, the time, the delta and the limitation.
constexpr std::size_t kMinAnimStateBytes = 1 + 4 + 4 + 4 + 4 + 8 + 4;
} // namespace

// Layout: a version byte 0, the presentation, the animation file, the time, the new name, the
// delta and the limitation.
void AnimState::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    out.write_string(presentation);
    out.write_string(animation_file_name);
    out.write_float(animation_time);
    out.write_string(obj_new_name);
    out.write_vec2f(obj_new_position_delta);
    out.write_i32(obj_new_limitation);
}

void AnimState::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    // The version byte is read and then ignored.
    in.read_u8(version);
    in.read_string(presentation);
    in.read_string(animation_file_name);
    in.read_float(animation_time);
    in.read_string(obj_new_name);
    in.read_vec2f(obj_new_position_delta);
    in.read_i32(obj_new_limitation);
}

void AnimStates::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    // States are written only when the count was written, and writing stops at the first failure;
    // the index follows either way.
    if (out.write_count(states.size())) {
        for (const AnimState& state : states) {
            state.write(out);
            if (out.failed())
                break;
        }
    }
    out.write_i32(index);
}

void AnimStates::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    states.clear();
    std::uint32_t count = 0;
    // read_count gets the smallest possible state size; a count it rejects leaves the list empty.
    if (in.read_count(count, kMinAnimStateBytes)) {
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            AnimState state;
            state.read(in);
            // A state that failed part-way is dropped, and the states read before it stay.
            if (!in.good())
                break;
            states.push_back(std::move(state));
        }
    }
    // The index is read even after a short state list and is not checked against its size.
    in.read_i32(index);
}

} // namespace ravel::gloam::logic
