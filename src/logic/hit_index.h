// The spatial index of a level: which objects lie under a point. One bucketed ranger of
// rectangles per window and plane, updated every frame without a rebuild.
#pragma once

#include <cmath>
#include <climits>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "base/math.h"
#include "base/saturating.h"
#include "logic/shape.h"
#include "logic/tasks_list.h"

namespace ravel::hashranger {

// Rectangles bucketed in rows of `cell_size`, ordered by (row, x0) within the buckets; a query
// visits only the rows and x ranges that can hold an overlapping rectangle.
template <class Coord, class Value>
class HashRanger {
public:
    struct Rect {
        Coord x0{}, y0{}, x1{}, y1{};
        friend bool operator==(const Rect& a, const Rect& b)
        {
            return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
        }
    };
    struct Entry {
        Value value;
        Rect rect;
    };
    using Key = std::pair<int, Coord>;
    using Map = std::multimap<Key, Entry>;
    using iterator = typename Map::iterator;

    explicit HashRanger(Coord cell_size = Coord(1)) : cell_size_(cell_size) {}

    iterator insert(const Rect& r, const Value& v)
    {
        if (r.x1 - r.x0 > max_width_)
            max_width_ = r.x1 - r.x0;
        if (r.y1 - r.y0 > max_height_)
            max_height_ = r.y1 - r.y0;
        return entries_.insert(std::make_pair(Key(row_of(r.y0), r.x0), Entry{v, r}));
    }
    void erase(iterator it) { entries_.erase(it); }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    Coord cell_size() const { return cell_size_; }
    Coord max_width() const { return max_width_; }
    Coord max_height() const { return max_height_; }

    // Calls visit(entry) for every entry overlapping the box (strict inequalities), in key order.
    template <class Visitor>
    void query(Coord bx0, Coord by0, Coord bx1, Coord by1, Visitor&& visit)
    {
        const Coord xs = bx0 - max_width_;
        const int first_row = row_of(by0 - max_height_);
        const int last_row = row_of(by1);
        auto it = entries_.lower_bound(Key(first_row, xs));
        while (it != entries_.end()) {
            const int row = it->first.first;
            const Coord x = it->first.second;
            if (row > last_row)
                break;
            if (x < xs) {
                it = entries_.lower_bound(Key(row, xs));
            } else if (x >= bx1) {
                if (row == INT32_MAX)
                    break;
                it = entries_.lower_bound(Key(row + 1, xs));
            } else {
                const Rect& r = it->second.rect;
                if (r.x0 < bx1 && r.x1 > bx0 && r.y0 < by1 && r.y1 > by0)
                    visit(it->second);
                ++it;
            }
        }
    }

private:
    int row_of(Coord y) const { return saturating_trunc(static_cast<double>(y) / static_cast<double>(cell_size_)); }

    Map entries_;
    Coord cell_size_;
    Coord max_width_{};
    Coord max_height_{};
};

} // namespace ravel::hashranger

namespace ravel::gloam::logic {

class Game;
class MaterialObj;

using Vector2f = ravel::math::Vector2<float>;
using HitRanger = ravel::hashranger::HashRanger<float, boost::weak_ptr<MaterialObj>>;
using HitList = std::vector<boost::weak_ptr<MaterialObj>>;

class HitIndex {
public:
    // Brings the index in line with the objects (called once per game update).
    void update(const ObjList& objects);
    // The objects in the search box around a screen point, best first.
    HitList find_in_box(const Game& game, const Vector2f& point) const;
    // The object hit exactly at the point and drawn highest; empty when none.
    boost::weak_ptr<MaterialObj> find_at_point(const Game& game, const Vector2f& point) const;

    void clear();
    // Byte 0 only: the index is rebuilt by the next update.
    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

    // Number of objects indexed now (for tests and the benchmark).
    std::size_t registered_count() const { return registered_.size(); }

private:
    struct Registration {
        HitRanger::iterator entry;
        int window = -1;
        int plane = -1;
    };

    HitList search(const Game& game, const Vector2f& point, bool exact) const;
    HitRanger* ranger(int window, int plane) const;

    std::vector<std::vector<boost::shared_ptr<HitRanger>>> rangers_;
    std::map<const MaterialObj*, Registration> registered_;
};

} // namespace ravel::gloam::logic
