/*
 * Answers which material objects lie under a screen point, using one HitRanger per window and
 * plane. update moves an object's entry only when its window, plane or rectangle changed, so the
 * index follows the objects frame by frame. search queries the window that holds the point, plane
 * by plane in index order. In each plane, HitSearch splits the visited entries into one exact hit,
 * the one drawn highest, and looser box candidates. Saving writes no entries: a load clears the
 * index and the next update fills it again.
 */
#include "logic/hit_index.h"

#include <boost/make_shared.hpp>

#include "logic/game.h"
#include "logic/objs.h"

namespace ravel::gloam::logic {

namespace {

// One plane's hit test of the entries a query visits.
class HitSearch {
public:
    // The box of side s is centred on the point: with point (100, 50) and s = 10 it spans x
    // 95..105 and y 45..55.
    HitSearch(const ObjsDataManager& catalogue, const Vector2f& point, float s, bool exact)
        : catalogue_(catalogue), point_(point), exact_(exact)
    {
        x0_ = point.x - s / 2;
        y0_ = point.y - s / 2;
        x1_ = x0_ + s;
        y1_ = y0_ + s;
    }

    // An entry is skipped when its object is gone, hidden or has no shape. A shape holding the
    // point competes for best by level: the higher level wins, and on a tie the first one visited
    // stays. Such a shape is never also a candidate.
    void test(const HitRanger::Entry& entry)
    {
        const auto obj = entry.value.lock();
        if (!obj || !obj->params.visible || !obj->shape)
            return;
        const Shape& shape = *obj->shape;
        if (shape.contains(point_)) {
            const auto b = best_.lock();
            if (!b || obj->params.level > b->params.level)
                best_ = obj;
            return;
        }
        bool candidate = false;
        // Outside an exact search, a shape holding any corner of the box becomes a candidate.
        if (!exact_) {
            candidate = shape.contains(Vector2f(x0_, y0_)) || shape.contains(Vector2f(x1_, y1_)) ||
                        shape.contains(Vector2f(x0_, y1_)) || shape.contains(Vector2f(x1_, y0_));
        }
        const std::string name = obj->presentation_name();
        // A presentation marked take_by_box lets a strict overlap of its trimmed rectangle with
        // the box make it a candidate.
        if (catalogue_.has_presentation(name) && catalogue_.presentation(name)->take_by_box) {
            const RectF r = shape.trimmed_rect();
            if (r.right > x0_ && r.left < x1_ && r.bottom > y0_ && r.top < y1_)
                candidate = true;
        }
        if (candidate)
            candidates_.push_back(obj);
    }

    bool found_best() const { return !best_.expired(); }

    // Candidates below the best's level are removed by moving the last candidate into their slot,
    // so i advances only when an element stays.
    void append_results(HitList& answer)
    {
        const auto b = best_.lock();
        if (b) {
            for (std::size_t i = 0; i < candidates_.size();) {
                const auto c = candidates_[i].lock();
                if (c && c->params.level < b->params.level) {
                    candidates_[i] = candidates_.back();
                    candidates_.pop_back();
                } else {
                    ++i;
                }
            }
        }
        // The exact search answers at most the best.
        if (exact_) {
            if (b)
                answer.push_back(b);
            return;
        }
        // Results are keyed by level and read from the highest down, so upper objects come first
        // and the best is among them.
        std::multimap<std::int32_t, boost::weak_ptr<MaterialObj>> by_level;
        if (b)
            by_level.emplace(b->params.level, b);
        for (const auto& weak : candidates_) {
            if (const auto c = weak.lock())
                by_level.emplace(c->params.level, weak);
        }
        for (auto it = by_level.rbegin(); it != by_level.rend(); ++it)
            answer.push_back(it->second);
    }

private:
    const ObjsDataManager& catalogue_;
    Vector2f point_;
    bool exact_;
    float x0_, y0_, x1_, y1_;
    boost::weak_ptr<MaterialObj> best_;
    HitList candidates_;
};

} // namespace

HitRanger* HitIndex::ranger(int window, int plane) const
{
    // Negative or past-the-end indices answer null instead of growing the tables.
    if (window < 0 || plane < 0 || static_cast<std::size_t>(window) >= rangers_.size())
        return nullptr;
    const auto& planes = rangers_[static_cast<std::size_t>(window)];
    if (static_cast<std::size_t>(plane) >= planes.size())
        return nullptr;
    return planes[static_cast<std::size_t>(plane)].get();
}

void HitIndex::update(const ObjList& objects)
{
    for (const auto& o : objects) {
        const auto obj = boost::dynamic_pointer_cast<MaterialObj>(o);
        if (!obj)
            continue;
        const int w = obj->params.window;
        const int p = obj->params.plane;
        const RectF r = obj->plane_rect();
        const HitRanger::Rect rect{r.left, r.top, r.right, r.bottom};
        // registered_ is keyed by address. An expired weak pointer in the old entry means that
        // address now belongs to another object, which is then registered anew.
        auto reg = registered_.find(obj.get());
        if (reg != registered_.end()) {
            const Registration& old = reg->second;
            if (old.window == w && old.plane == p && !old.entry->second.value.expired() &&
                old.entry->second.rect == rect)
                continue;
            if (HitRanger* old_ranger = ranger(old.window, old.plane))
                old_ranger->erase(old.entry);
            registered_.erase(reg);
        }
        // An object stays out of the index when its window or plane is negative, or when its
        // rectangle has zero, negative or NaN width or height. Any old entry it had is already
        // removed.
        if (w < 0 || p < 0 || !(r.width() > 0.0f) || !(r.height() > 0.0f))
            continue;
        if (rangers_.size() < static_cast<std::size_t>(w) + 1)
            rangers_.resize(static_cast<std::size_t>(w) + 1);
        auto& planes = rangers_[static_cast<std::size_t>(w)];
        // Missing planes get rangers with a cell size of 1, so each ranger row is one unit high.
        while (planes.size() < static_cast<std::size_t>(p) + 1)
            planes.push_back(boost::make_shared<HitRanger>(1.0f));
        const auto entry = planes[static_cast<std::size_t>(p)]->insert(rect, boost::weak_ptr<MaterialObj>(obj));
        registered_.emplace(obj.get(), Registration{entry, w, p});
    }
}

HitList HitIndex::search(const Game& game, const Vector2f& point, bool exact) const
{
    HitList answer;
    const int w = game.windows().find(point);
    // A point over no window, or over a window that has never held an object, answers nothing.
    if (w < 0 || static_cast<std::size_t>(w) >= rangers_.size())
        return answer;
    const Vector2f in_window = game.windows().at(w).to_window(point);
    const float s = Game::objs_box_search_size();
    const auto& planes = rangers_[static_cast<std::size_t>(w)];
    // Planes are tried in index order, and the first plane with an exact hit ends the loop, so
    // objects on later planes are not reported.
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const Plane* plane = game.planes().at(static_cast<int>(i));
        if (!plane || !planes[i])
            continue;
        // Both searches visit the entries of the box around the point. A query box that is the
        // point itself misses, under the strict overlap test, an object whose first column or row
        // holds the point, though its shape contains it: the exact search would then answer an
        // object drawn below the one a click at that point takes. The exact search still answers
        // only an object whose shape contains the point.
        const Vector2f q = plane->to_plane(in_window);
        const float bx0 = q.x - s / 2;
        const float by0 = q.y - s / 2;
        const float bx1 = bx0 + s;
        const float by1 = by0 + s;
        HitSearch hs(game.objs_data(), point, s, exact);
        planes[i]->query(bx0, by0, bx1, by1, [&](const HitRanger::Entry& e) { hs.test(e); });
        hs.append_results(answer);
        if (hs.found_best())
            break;
    }
    return answer;
}

HitList HitIndex::find_in_box(const Game& game, const Vector2f& point) const { return search(game, point, false); }

boost::weak_ptr<MaterialObj> HitIndex::find_at_point(const Game& game, const Vector2f& point) const
{
    const HitList r = search(game, point, true);
    return r.empty() ? boost::weak_ptr<MaterialObj>() : r.front();
}

void HitIndex::clear()
{
    rangers_.clear();
    registered_.clear();
}

void HitIndex::write(ravel::io::OStream& out) const { out.write_u8(0); }

// The byte is read but not checked; the index is emptied and the next update fills it from the
// objects.
void HitIndex::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    clear();
}

} // namespace ravel::gloam::logic
