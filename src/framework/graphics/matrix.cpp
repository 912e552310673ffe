/*
 * Matrix3 is a row-major 3 × 3 float matrix, and each of its steps multiplies the step's own
 * matrix on the left, so the new step acts after the existing ones. Transform2D keeps a cheap
 * simple form instead: a pre-translation, then either one summed rotation or one product of
 * scales, then a post-translation. UpdateMatrix rebuilds mMatrix from that form only while
 * mNeedUpdate is set. When a step cannot be written in the simple form, the matrix is built once,
 * mComplex is set, and every later step goes straight to mMatrix. Readers should use GetMatrix so
 * that the pending build runs first.
 */
#include "framework/graphics/matrix.h"

#include <cmath>

namespace Wren {

Matrix3::Matrix3() { LoadIdentity(); }

void Matrix3::LoadIdentity()
{
    m00 = 1;
    m01 = 0;
    m02 = 0;
    m10 = 0;
    m11 = 1;
    m12 = 0;
    m20 = 0;
    m21 = 0;
    m22 = 1;
}

// Products are computed into a temporary first, so result may be this matrix or o, as Translate,
// Rotate and Scale do with *this.
Matrix3& Matrix3::Multiply(Matrix3& result, const Matrix3& o) const
{
    Matrix3 t;
    t.m00 = m00 * o.m00 + m01 * o.m10 + m02 * o.m20;
    t.m01 = m00 * o.m01 + m01 * o.m11 + m02 * o.m21;
    t.m02 = m00 * o.m02 + m01 * o.m12 + m02 * o.m22;
    t.m10 = m10 * o.m00 + m11 * o.m10 + m12 * o.m20;
    t.m11 = m10 * o.m01 + m11 * o.m11 + m12 * o.m21;
    t.m12 = m10 * o.m02 + m11 * o.m12 + m12 * o.m22;
    t.m20 = m20 * o.m00 + m21 * o.m10 + m22 * o.m20;
    t.m21 = m20 * o.m01 + m21 * o.m11 + m22 * o.m21;
    t.m22 = m20 * o.m02 + m21 * o.m12 + m22 * o.m22;
    result = t;
    return result;
}

Vector2f& Matrix3::TransformPoint(Vector2f& result, const Vector2f& p) const
{
    const float x = m00 * p.x + m01 * p.y + m02;
    const float y = m10 * p.x + m11 * p.y + m12;
    result.x = x;
    result.y = y;
    return result;
}

Vector3f& Matrix3::TransformVector(Vector3f& result, const Vector3f& v) const
{
    const float x = m00 * v.x + m01 * v.y + m02 * v.z;
    const float y = m10 * v.x + m11 * v.y + m12 * v.z;
    const float z = m20 * v.x + m21 * v.y + m22 * v.z;
    result.x = x;
    result.y = y;
    result.z = z;
    return result;
}

void Matrix3::Translate(float tx, float ty)
{
    Matrix3 t;
    t.m02 = tx;
    t.m12 = ty;
    t.Multiply(*this, *this);
}

// With m01 = s and m10 = -s, an angle of pi/2 sends (1, 0) to (0, -1).
void Matrix3::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix3 r;
    r.m00 = c;
    r.m01 = s;
    r.m10 = -s;
    r.m11 = c;
    r.Multiply(*this, *this);
}

void Matrix3::Scale(float sx, float sy)
{
    Matrix3 s;
    s.m00 = sx;
    s.m11 = sy;
    s.Multiply(*this, *this);
}

// Before any rotation or scale, shifts add to the pre-translation. Afterwards they add to the
// post-translation, which UpdateMatrix applies last.
void Transform2D::Translate(float tx, float ty)
{
    if (mComplex) {
        mMatrix.Translate(tx, ty);
        return;
    }
    mNeedUpdate = true;
    if (mHaveRot || mHaveScale) {
        mPostTransX += tx;
        mPostTransY += ty;
    } else {
        mPreTransX += tx;
        mPreTransY += ty;
    }
}

void Transform2D::Rotate(float angle)
{
    if (mComplex) {
        mMatrix.Rotate(angle);
        return;
    }
    if (mHaveScale) {
        mComplex = true;
        UpdateMatrix();
        mMatrix.Rotate(angle);
        return;
    }
    mRot += angle;
    mNeedUpdate = true;
    mHaveRot = true;
}

void Transform2D::Scale(float sx, float sy)
{
    if (mComplex) {
        mMatrix.Scale(sx, sy);
        return;
    }
    // A NaN factor compares as not negative.
    if (mHaveRot || mPreTransX != 0 || mPreTransY != 0 || (sx < 0 && sx * mScaleX != -1.0f) || sy < 0) {
        mComplex = true;
        UpdateMatrix();
        mMatrix.Scale(sx, sy);
        return;
    }
    mNeedUpdate = true;
    mHaveScale = true;
    mScaleX *= sx;
    mScaleY *= sy;
}

void Transform2D::UpdateMatrix()
{
    if (!mNeedUpdate)
        return;
    mMatrix.LoadIdentity();
    mMatrix.m02 = mPreTransX;
    mMatrix.m12 = mPreTransY;
    mNeedUpdate = false;
    if (mHaveScale) {
        mMatrix.m00 = mScaleX;
        mMatrix.m11 = mScaleY;
    } else if (mHaveRot) {
        mMatrix.Rotate(mRot);
    }
    if (mPostTransX != 0 || mPostTransY != 0)
        mMatrix.Translate(mPostTransX, mPostTransY);
}

const Matrix3& Transform2D::GetMatrix()
{
    UpdateMatrix();
    return mMatrix;
}

} // namespace Wren
