// The spline of the smooth paths: its blend, the sorting of keys, its tangents and its stream form.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "base/cubic_interpolator.h"

namespace {

using V = ravel::math::Vector2f;
using Spline = ravel::g::CubicInterpolator<V>;

Spline resting_line(bool reversed)
{
    Spline s;
    s.set_start_tangent(V());
    s.set_end_tangent(V());
    if (reversed) {
        s.add_key(V(10, 0), 10.0f);
        s.add_key(V(0, 0), 0.0f);
    } else {
        s.add_key(V(0, 0), 0.0f);
        s.add_key(V(10, 0), 10.0f);
    }
    return s;
}

TEST(CubicInterpolator, ARestingSegmentEasesInAndOutAndKeysComeInAnyOrder)
{
    for (bool reversed : {false, true}) {
        Spline s = resting_line(reversed);
        struct Case {
            float t;
            V expected;
        };
        for (const Case& c : {Case{5.0f, V(5, 0)}, Case{2.5f, V(1.5625f, 0)}, Case{-3.0f, V(0, 0)},
                              Case{10.0f, V(10, 0)}, Case{12.0f, V(10, 0)}}) {
            const V v = s.evaluate(c.t);
            EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.t << (reversed ? " reversed" : "");
            EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.t;
        }
        EXPECT_EQ(s.keys().front().t, 0.0f) << "sorted by the first evaluation";
    }
}

TEST(CubicInterpolator, OneKeyEverywhereAndFreeEndsAndInnerTangents)
{
    Spline one;
    one.add_key(V(3, 4), 7.0f);
    for (float t : {-100.0f, 7.0f, 100.0f})
        EXPECT_EQ(one.evaluate(t), V(3, 4)) << t;
    EXPECT_EQ(Spline().evaluate(1.0f), V()) << "no key: the zero value, not a crash";

    // Free ends lean towards the neighbour; an inner key takes the mean of its two differences.
    Spline s;
    s.add_key(V(0, 0), 0.0f);
    s.add_key(V(10, 0), 1.0f);
    s.add_key(V(10, 10), 2.0f);
    EXPECT_EQ(s.evaluate(1.0f), V(10, 0)) << "passes through its keys";
    EXPECT_EQ(s.keys()[0].out_tangent, V(10, 0));
    EXPECT_EQ(s.keys()[1].out_tangent, V(5, 5));
    EXPECT_EQ(s.keys()[1].in_tangent, V(5, 5));
    EXPECT_EQ(s.keys()[2].in_tangent, V(0, 10));

    // Tension 1 flattens the inner tangents; a new key makes them stale again.
    s.tension = 1.0f;
    s.add_key(V(20, 10), 3.0f);
    EXPECT_FALSE(s.tangents_ready());
    s.evaluate(0.5f);
    EXPECT_EQ(s.keys()[1].out_tangent, V(0, 0));
}

std::string saved(const Spline& s)
{
    std::stringbuf buf;
    ravel::io::OStream os(&buf);
    s.save(os);
    return buf.str();
}

TEST(CubicInterpolator, StreamFormRoundTripsAndAShortInputKeepsTheKeysItHolds)
{
    Spline s = resting_line(false);
    s.bias = 0.25f;
    s.evaluate(1.0f);
    const std::string bytes = saved(s);
    // Version, three floats, count, two keys of 28 bytes, three flags, two tangents.
    ASSERT_EQ(bytes.size(), 4u + 12u + 4u + 2u * 28u + 3u + 16u);
    std::uint32_t version = 0;
    std::memcpy(&version, bytes.data(), 4);
    EXPECT_EQ(version, 1u);

    std::stringbuf in(bytes);
    ravel::io::IStream is(&in);
    Spline back;
    back.load(is);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(back.bias, 0.25f);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_FLOAT_EQ(back.evaluate(2.5f).x, 1.5625f) << "the zero end tangents came back";

    // Cut inside the second key: the first is kept, the stream has failed.
    std::stringbuf cut(bytes.substr(0, 20 + 28 + 10));
    ravel::io::IStream short_is(&cut);
    short_is.exceptions(0);
    Spline partial;
    partial.load(short_is);
    EXPECT_FALSE(short_is.good());
    EXPECT_EQ(partial.size(), 1u);

    // A count far beyond the input fails before anything is reserved.
    std::string huge = bytes.substr(0, 16) + std::string("\xff\xff\xff\x0f", 4);
    std::stringbuf hb(huge);
    ravel::io::IStream huge_is(&hb);
    huge_is.exceptions(0);
    Spline none;
    none.load(huge_is);
    EXPECT_FALSE(huge_is.good());
    EXPECT_TRUE(none.empty());
}

} // namespace
