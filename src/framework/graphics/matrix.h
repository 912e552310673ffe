// 3 x 3 float matrix for 2-D affine work, and the 2-D transform built from Translate, Rotate and Scale.
#pragma once

namespace Wren {

struct Vector2f {
    float x = 0;
    float y = 0;
};

struct Vector3f {
    float x = 0;
    float y = 0;
    float z = 0;
};

class Matrix3 {
public:
    // Row by row; a point (x, y) is the column (x, y, 1) and the translation lives in m02, m12.
    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;

    Matrix3(); // identity
    Matrix3(const Matrix3&) = default;
    Matrix3& operator=(const Matrix3&) = default;

    void LoadIdentity();
    // result := this x other; result may be this matrix or the other one.
    Matrix3& Multiply(Matrix3& result, const Matrix3& other) const;
    // (m00 x + m01 y + m02, m10 x + m11 y + m12); nothing is divided.
    Vector2f& TransformPoint(Vector2f& result, const Vector2f& point) const;
    Vector3f& TransformVector(Vector3f& result, const Vector3f& vector) const;
    Vector3f operator*(const Vector3f& v) const
    {
        Vector3f r;
        return TransformVector(r, v);
    }

    // Each applies its operation after everything the matrix already does (multiplies from the left).
    void Translate(float tx, float ty);
    void Rotate(float angle); // radians; positive turns counter-clockwise on a y-down screen
    void Scale(float sx, float sy);
};

class Transform2D {
public:
    Matrix3 mMatrix;
    bool mNeedUpdate = true; // the simple form changed since the matrix was built
    bool mComplex = false;   // the matrix is in use for good
    bool mHaveRot = false;
    bool mHaveScale = false;
    float mPreTransX = 0; // applied first
    float mPreTransY = 0;
    float mPostTransX = 0; // applied after the rotation or the scale
    float mPostTransY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mRot = 0; // radians

    Transform2D() = default;

    void Translate(float tx, float ty);
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void UpdateMatrix();
    const Matrix3& GetMatrix();
};

} // namespace Wren
