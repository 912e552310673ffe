// A cubic Hermite spline through keys (value, parameter t) with Kochanek-Bartels tangents: the
// smooth paths of the game view's fairy and ghosts.
//
// Contract:
// - Keys are appended in any order; the first evaluation after a change sorts them by t
//   (stably: equal parameters keep their order) and computes the tangents.
// - Tangents: an inner key gets (1-T)[(1+B)(1-C)/2 d0 + (1-B)(1+C)/2 d1] going out and
//   (1-T)[(1+B)(1+C)/2 d0 + (1-B)(1-C)/2 d1] coming in (d0, d1 the differences to its
//   neighbours; (d0 + d1) / 2 with bias, tension and continuity 0). The first key leaves with the
//   given start tangent, else towards the second key; the last arrives with the given end tangent,
//   else from the key before it. Tangents are per segment (not divided by its length).
// - evaluate(t): the first key's value before the first key, the last key's value from the last
//   key on, else the Hermite blend of the segment holding t. One key gives its value everywhere;
//   no key gives the zero value (never reached by the game's paths, which always hold keys).
// - Stream form (little-endian): u32 version 1 (read and ignored), bias, tension, continuity,
//   the key count (u32; the marker 0xFFFFFFFE means the count follows), each key as value x, y,
//   t, out tangent x, y, in tangent x, y (4-byte floats), the flags tangents-ready, has start
//   tangent, has end tangent (a byte each), then start and end tangent. A count the input cannot
//   hold fails the stream before anything is reserved; reading stops at the first key the stream
//   cannot deliver.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/io_stream.h"
#include "base/math.h"

namespace ravel::g {

template <class V>
class CubicInterpolator : public io::Object {
public:
    struct Key {
        V value{};
        float t = 0.0f;
        V out_tangent{};
        V in_tangent{};
    };

    float bias = 0.0f;
    float tension = 0.0f;
    float continuity = 0.0f;

    void add_key(const V& value, float t)
    {
        keys_.push_back(Key{value, t, V{}, V{}});
        tangents_ready_ = false;
    }
    void clear()
    {
        keys_.clear();
        tangents_ready_ = false;
    }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    // The keys as they stand (sorted once an evaluation ran).
    const std::vector<Key>& keys() const { return keys_; }
    // The last key's parameter (0 without keys); sorts first when needed.
    float last_t()
    {
        prepare();
        return keys_.empty() ? 0.0f : keys_.back().t;
    }
    float first_t()
    {
        prepare();
        return keys_.empty() ? 0.0f : keys_.front().t;
    }

    void set_start_tangent(const V& tangent)
    {
        has_start_tangent_ = true;
        start_tangent_ = tangent;
        tangents_ready_ = false;
    }
    void set_end_tangent(const V& tangent)
    {
        has_end_tangent_ = true;
        end_tangent_ = tangent;
        tangents_ready_ = false;
    }
    bool tangents_ready() const { return tangents_ready_; }

    V evaluate(float t)
    {
        if (keys_.empty())
            return V{};
        prepare();
        if (t < keys_.front().t)
            return keys_.front().value;
        for (std::size_t k = 1; k < keys_.size(); ++k) {
            if (t < keys_[k].t) {
                const Key& a = keys_[k - 1];
                const Key& b = keys_[k];
                const float s = (t - a.t) / (b.t - a.t);
                const float s2 = s * s;
                const float s3 = s2 * s;
                const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
                const float h10 = s3 - 2.0f * s2 + s;
                const float h01 = 3.0f * s2 - 2.0f * s3;
                const float h11 = s3 - s2;
                return a.value * h00 + a.out_tangent * h10 + b.value * h01 + b.in_tangent * h11;
            }
        }
        return keys_.back().value;
    }

    void compute_tangents()
    {
        std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.t < b.t; });
        const std::size_t n = keys_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Key& key = keys_[i];
            const bool first = i == 0;
            const bool last = i + 1 == n;
            if (first || last) {
                if (first)
                    key.out_tangent =
                        has_start_tangent_ ? start_tangent_ : (n > 1 ? keys_[1].value - keys_[0].value : V{});
                if (last)
                    key.in_tangent =
                        has_end_tangent_ ? end_tangent_ : (n > 1 ? keys_[n - 1].value - keys_[n - 2].value : V{});
                continue;
            }
            const V d0 = key.value - keys_[i - 1].value;
            const V d1 = keys_[i + 1].value - key.value;
            const float T = tension, B = bias, C = continuity;
            key.out_tangent = (d0 * ((1 + B) * (1 - C) / 2) + d1 * ((1 - B) * (1 + C) / 2)) * (1 - T);
            key.in_tangent = (d0 * ((1 + B) * (1 + C) / 2) + d1 * ((1 - B) * (1 - C) / 2)) * (1 - T);
        }
        tangents_ready_ = true;
    }

    void save(io::OStream& os) const override
    {
        os.write_u32(1);
        os.write_float(bias);
        os.write_float(tension);
        os.write_float(continuity);
        os.write_u32(static_cast<std::uint32_t>(keys_.size()));
        for (const Key& key : keys_) {
            write_v(os, key.value);
            os.write_float(key.t);
            write_v(os, key.out_tangent);
            write_v(os, key.in_tangent);
        }
        os.write_u8(tangents_ready_ ? 1 : 0);
        os.write_u8(has_start_tangent_ ? 1 : 0);
        os.write_u8(has_end_tangent_ ? 1 : 0);
        write_v(os, start_tangent_);
        write_v(os, end_tangent_);
    }

    void load(io::IStream& is) override
    {
        keys_.clear();
        std::uint32_t version = 0;
        std::uint32_t count = 0;
        if (!is.read_u32(version) || !is.read_float(bias) || !is.read_float(tension) || !is.read_float(continuity) ||
            !is.read_count(count, 28))
            return;
        keys_.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            Key key;
            if (!is.read_vector2(key.value) || !is.read_float(key.t) || !is.read_vector2(key.out_tangent) ||
                !is.read_vector2(key.in_tangent))
                return;
            keys_.push_back(key);
        }
        is.read_bool(tangents_ready_);
        is.read_bool(has_start_tangent_);
        is.read_bool(has_end_tangent_);
        is.read_vector2(start_tangent_);
        is.read_vector2(end_tangent_);
    }

private:
    void prepare()
    {
        if (!tangents_ready_)
            compute_tangents();
    }
    static void write_v(io::OStream& os, const V& v)
    {
        os.write_float(v.x);
        os.write_float(v.y);
    }

    std::vector<Key> keys_;
    bool tangents_ready_ = false;
    bool has_start_tangent_ = false;
    bool has_end_tangent_ = false;
    V start_tangent_{};
    V end_tangent_{};
};

} // namespace ravel::g
