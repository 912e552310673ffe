// Small value types of 2-D and 3-D geometry shared by the whole code base.
//
// Every type here is a plain aggregate of int or float members without
// padding: object streams write them raw (8 bytes for the 2-D forms, 12 for
// the 3-D ones), x first.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace ravel::math {

// Point2 is declared ahead so that Vector2 can name it in its converting constructor; that
// constructor's body comes after Point2 is complete.
template <class T>
struct Vector2;
template <class T>
struct Point2;

template <class T>
struct Vector2 {
    // Both components start at zero in a default-constructed vector, as do the members of every
    // type here.
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}
    // Converts component by component with static_cast, so float to int truncates toward zero:
    // (2.9f, -2.9f) becomes (2, -2). It is explicit, so mixing element types takes a visible
    // conversion.
    template <class U>
    constexpr explicit Vector2(const Vector2<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y))
    {}
    // Only declared here; the body follows Point2 below, since it reads a Point2's members.
    constexpr explicit Vector2(const Point2<T>& p);

    constexpr Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // With int components the division truncates toward zero, so (7, -7) /= 2 gives (3, -3).
    constexpr Vector2& operator/=(T s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    // The free operators take the left operand by value and apply the compound form to that copy,
    // so the caller's vector is unchanged.
    friend constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
    friend constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
    friend constexpr Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
    friend constexpr Vector2 operator*(Vector2 a, T s) { return a *= s; }
    friend constexpr Vector2 operator*(T s, Vector2 a) { return a *= s; }
    friend constexpr Vector2 operator/(Vector2 a, T s) { return a /= s; }
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

    // Squared length, dot product and the z of the cross product.
    constexpr T length_sq() const { return x * x + y * y; }
    // std::sqrt works in floating point and the cast brings the result back to T, so an int vector
    // truncates: (3, 4) gives 5 but (1, 1) gives 1.
    T length() const { return static_cast<T>(std::sqrt(length_sq())); }
    constexpr T dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counterclockwise of this vector with x to the right and y up: (1,
    // 0).cross((0, 1)) is 1, the reverse order gives -1, and parallel vectors give 0.
    constexpr T cross(const Vector2& o) const { return x * o.y - y * o.x; }
};

template <class T>
struct Point2 {
    T x{};
    T y{};

    constexpr Point2() = default;
    constexpr Point2(T x_, T y_) : x(x_), y(y_) {}
    template <class U>
    constexpr explicit Point2(const Point2<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y))
    {}
    // Reads the vector as the position it reaches from the origin; to_vector goes the other way.
    constexpr explicit Point2(const Vector2<T>& v) : x(v.x), y(v.y) {}

    constexpr Vector2<T> to_vector() const { return Vector2<T>(x, y); }

    constexpr Point2& operator+=(const Vector2<T>& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Point2& operator-=(const Vector2<T>& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }

    friend constexpr Point2 operator+(Point2 p, const Vector2<T>& v) { return p += v; }
    friend constexpr Point2 operator-(Point2 p, const Vector2<T>& v) { return p -= v; }
    // Point minus point is the vector between them; there is no point plus point, so a position
    // only moves by adding a vector.
    friend constexpr Vector2<T> operator-(const Point2& a, const Point2& b) { return Vector2<T>(a.x - b.x, a.y - b.y); }
    friend constexpr bool operator==(const Point2& a, const Point2& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const Point2& a, const Point2& b) { return !(a == b); }
};

template <class T>
constexpr Vector2<T>::Vector2(const Point2<T>& p) : x(p.x), y(p.y)
{}

// A size rather than a position: it has no arithmetic with vectors or points, only conversion,
// area and equality.
template <class T>
struct Dimensions2 {
    T width{};
    T height{};

    constexpr Dimensions2() = default;
    constexpr Dimensions2(T w, T h) : width(w), height(h) {}
    template <class U>
    constexpr explicit Dimensions2(const Dimensions2<U>& o)
        : width(static_cast<T>(o.width)), height(static_cast<T>(o.height))
    {}

    constexpr T area() const { return width * height; }
    friend constexpr bool operator==(const Dimensions2& a, const Dimensions2& b)
    {
        return a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Dimensions2& a, const Dimensions2& b) { return !(a == b); }
};

// An integer rectangle by its edges; right and bottom lie one past the last column and row, so
// the single pixel (x, y) is (x, y, x + 1, y + 1).
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    // Written as differences, so a right edge at or left of the left edge counts as empty: (5, 5,
    // 5, 9) has zero width and is empty, while (5, 5, 6, 6) is the one pixel (5, 5).
    constexpr bool empty() const { return right - left <= 0 || bottom - top <= 0; }

    // Moves each edge outwards to cover the other rectangle too. The rectangle itself is never
    // taken as empty: an all-zero one keeps the corner (0, 0). Returns itself.
    constexpr Rect& unite(const Rect& other)
    {
        // Each edge is compared on its own, so the result also covers any gap between the two: (0,
        // 0, 2, 2) united with (5, 5, 6, 6) becomes (0, 0, 6, 6).
        if (other.left < left)
            left = other.left;
        if (other.top < top)
            top = other.top;
        if (other.right > right)
            right = other.right;
        if (other.bottom > bottom)
            bottom = other.bottom;
        return *this;
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

// The 3-D vector has addition, subtraction, scaling by T, and dot and cross products, but no
// division and no length, only the squared one.
template <class T>
struct Vector3 {
    T x{};
    T y{};
    T z{};

    constexpr Vector3() = default;
    constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    template <class U>
    constexpr explicit Vector3(const Vector3<U>& o)
        : x(static_cast<T>(o.x)), y(static_cast<T>(o.y)), z(static_cast<T>(o.z))
    {}

    constexpr Vector3& operator+=(const Vector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    friend constexpr Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
    friend constexpr Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
    friend constexpr Vector3 operator*(Vector3 a, T s) { return a *= s; }
    friend constexpr Vector3 operator*(T s, Vector3 a) { return a *= s; }
    friend constexpr bool operator==(const Vector3& a, const Vector3& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

    constexpr T dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 cross(const Vector3& o) const
    {
        // Right-handed: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1), and swapping the operands flips
        // the sign.
        return Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    constexpr T length_sq() const { return dot(*this); }
};

// Unlike Point2, Point3 has no converting constructors and no compound operators; each operator
// builds a new point.
template <class T>
struct Point3 {
    T x{};
    T y{};
    T z{};

    constexpr Point3() = default;
    constexpr Point3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    friend constexpr Point3 operator+(const Point3& p, const Vector3<T>& v)
    {
        return Point3(p.x + v.x, p.y + v.y, p.z + v.z);
    }
    friend constexpr Point3 operator-(const Point3& p, const Vector3<T>& v)
    {
        return Point3(p.x - v.x, p.y - v.y, p.z - v.z);
    }
    friend constexpr Vector3<T> operator-(const Point3& a, const Point3& b)
    {
        return Vector3<T>(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    friend constexpr bool operator==(const Point3& a, const Point3& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr bool operator!=(const Point3& a, const Point3& b) { return !(a == b); }
};

using Vector2i = Vector2<std::int32_t>;
using Vector2f = Vector2<float>;
using Point2i = Point2<std::int32_t>;
using Point2f = Point2<float>;
using Dimensions2i = Dimensions2<std::int32_t>;
using Dimensions2f = Dimensions2<float>;
using Vector3i = Vector3<std::int32_t>;
using Vector3f = Vector3<float>;
using Point3i = Point3<std::int32_t>;
using Point3f = Point3<float>;

// a brought into [0, n) by whole turns of n (n must be positive): wrap(-1, 4) is 3, unlike -1 % 4.
constexpr std::int32_t wrap(std::int32_t a, std::int32_t n)
{
    // Steps by n one turn at a time, so the number of passes grows with how far a lies outside the
    // range: wrap(9, 4) goes 9, 5, 1.
    while (a < 0)
        a += n;
    while (a >= n)
        a -= n;
    return a;
}

// The vector scaled to length 1 (each component times 1 / length; a zero vector gives NaNs).
inline Vector2f normalized(const Vector2f& v)
{
    // For (3, 4) the length is 5, inv is 0.2 and the result is (0.6, 0.8).
    const float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    return Vector2f(v.x * inv, v.y * inv);
}

// The float point with each component truncated toward zero.
constexpr Point2i to_int_point(const Point2f& p)
{
    // static_cast drops the fraction: (-1.7, 2.9) becomes (-1, 2), not the floor (-2, 2).
    return Point2i(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
}

// The raw stream form relies on these layouts.
static_assert(sizeof(Vector2i) == 8 && sizeof(Vector2f) == 8);
static_assert(sizeof(Point2i) == 8 && sizeof(Point2f) == 8);
static_assert(sizeof(Dimensions2i) == 8 && sizeof(Dimensions2f) == 8);
// Four int32 edges with nothing between them.
static_assert(sizeof(Rect) == 16);
static_assert(sizeof(Vector3i) == 12 && sizeof(Vector3f) == 12);
static_assert(sizeof(Point3i) == 12 && sizeof(Point3f) == 12);
// Being trivially copyable and standard layout lets a stream copy these values as bytes and read
// them back into the same members in declaration order.
static_assert(std::is_trivially_copyable_v<Vector2f> && std::is_trivially_copyable_v<Point3f>);
static_assert(std::is_standard_layout_v<Vector2f> && std::is_standard_layout_v<Point3f>);

} // namespace ravel::math
