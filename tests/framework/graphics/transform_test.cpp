/*
 * Tests Matrix3 and Transform2D. Each matrix operation applies after what the matrix already does,
 * and Multiply gives the same result when it writes into one of its operands. Transform2D keeps a
 * simple form of pre-offset, scale, rotation and post-offset while it can, and sets mComplex when
 * a sequence cannot be held that way. In both forms, GetMatrix is checked by mapping points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/matrix.h"

using Wren::Matrix3;
using Wren::Transform2D;
using Wren::Vector2f;
using Wren::Vector3f;

namespace {

// TransformPoint writes into r and returns it.
Vector2f Map(const Matrix3& m, float x, float y)
{
    Vector2f r;
    return m.TransformPoint(r, Vector2f{x, y});
}

// The tolerance is 1e-5 because rotations bring float rounding.
void ExpectMaps(Transform2D& t, float x, float y, float ex, float ey)
{
    const Vector2f r = Map(t.GetMatrix(), x, y);
    EXPECT_NEAR(r.x, ex, 1e-5f);
    EXPECT_NEAR(r.y, ey, 1e-5f);
}

} // namespace

// Scaling then translating takes (1, 1) to (2, 3), then to (7, 4).
TEST(Matrix3, OperationsApplyAfterWhatTheMatrixAlreadyDoes)
{
    Matrix3 m;
    m.Scale(2, 3);
    m.Translate(5, 1);
    Vector2f p = Map(m, 1, 1);
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, 4);

    Matrix3 r;
    // π/2 takes (1, 0) to (0, -1).
    r.Rotate(static_cast<float>(M_PI / 2)); // counter-clockwise on a y-down screen
    p = Map(r, 1, 0);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);

    // The vector product uses the third row; the point transform never divides.
    m.m20 = 1;
    Vector3f v;
    m.TransformVector(v, Vector3f{1, 1, 1});
    EXPECT_FLOAT_EQ(v.x, 7);
    EXPECT_FLOAT_EQ(v.z, 2);
    p = Map(m, 1, 1);
    EXPECT_FLOAT_EQ(p.x, 7);
}

TEST(Matrix3, MultiplyIntoAnOperandMatchesSeparateResult)
{
    Matrix3 a, b;
    a.Rotate(0.3f);
    a.Translate(4, -2);
    b.Scale(2, 5);
    b.Translate(1, 7);
    Matrix3 separate;
    // Multiply writes into its first argument. Both aliased forms must match the separate result
    // bit for bit.
    a.Multiply(separate, b);
    Matrix3 intoA = a;
    intoA.Multiply(intoA, b);
    Matrix3 intoB = b;
    a.Multiply(intoB, intoB);
    const float* s = &separate.m00;
    const float* x = &intoA.m00;
    const float* y = &intoB.m00;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s[i], x[i]);
        EXPECT_EQ(s[i], y[i]);
    }
}

TEST(Transform2D, SimpleFormAndMatrix)
{
    Transform2D identity;
    ExpectMaps(identity, 3, 4, 3, 4);

    Transform2D t;
    t.Translate(10, 20);
    EXPECT_FALSE(t.mComplex);
    EXPECT_EQ(t.mPreTransX, 10);
    EXPECT_EQ(t.GetMatrix().m02, 10);
    EXPECT_EQ(t.GetMatrix().m12, 20);

    // Scale(2, 3) then Translate(5, 0) stay simple as mScaleX and mPostTransX, taking (1, 1) to
    // (2, 3), then to (7, 3).
    Transform2D s;
    s.Scale(2, 3);
    s.Translate(5, 0);
    EXPECT_FALSE(s.mComplex);
    EXPECT_EQ(s.mScaleX, 2);
    EXPECT_EQ(s.mPostTransX, 5);
    ExpectMaps(s, 1, 1, 7, 3);

    // Translate then Scale: (1, 1) goes to (6, 1), then to (12, 2).
    Transform2D p;
    p.Translate(5, 0);
    p.Scale(2, 2); // a pre-offset cannot sit under a scale: the matrix takes over
    EXPECT_TRUE(p.mComplex);
    ExpectMaps(p, 1, 1, 12, 2);

    // Rotations add into mRot even with a translation between them.
    Transform2D r;
    r.Rotate(0.5f);
    r.Translate(3, 4);
    r.Rotate(0.25f);
    EXPECT_FALSE(r.mComplex);
    EXPECT_FLOAT_EQ(r.mRot, 0.75f);
    Matrix3 expected;
    expected.Rotate(0.75f);
    expected.Translate(3, 4);
    const Vector2f e = Map(expected, 2, 1);
    ExpectMaps(r, 2, 1, e.x, e.y);
}

TEST(Transform2D, WhenTheMatrixTakesOver)
{
    struct Step {
        char op; // 'r' rotate, 's' scale
        float a, b;
    };
    struct Case {
        std::vector<Step> steps;
        bool complex;
    };
    // Only a horizontal mirror of exactly -1 stays simple. Scales of 2 x 3 and then 0.5 x 2 also
    // stay simple.
    const Case cases[] = {
        {{{'r', 0.3f, 0}, {'s', 1, 1}}, true}, // rotation then any scale
        {{{'s', 2, 2}, {'r', 0.3f, 0}}, true}, // scale then rotation
        {{{'s', -1, 1}}, false},               // a plain mirror stays simple
        {{{'s', -1, 1}, {'s', -1, 1}}, true},  // mirroring back gives 1, not -1
        {{{'s', 1, -1}}, true},                // vertical mirror always switches
        {{{'s', -2, 1}}, true},
        {{{'s', 2, 3}, {'s', 0.5f, 2}}, false},
    };
    for (const auto& c : cases) {
        Transform2D t;
        for (const auto& s : c.steps) {
            if (s.op == 'r')
                t.Rotate(s.a);
            else
                t.Scale(s.a, s.b);
        }
        EXPECT_EQ(t.mComplex, c.complex);
    }
    // The mirror is kept as mScaleX = -1, so (2, 3) maps to (-2, 3).
    Transform2D m;
    m.Scale(-1, 1);
    EXPECT_EQ(m.mScaleX, -1);
    ExpectMaps(m, 2, 3, -2, 3);
}
