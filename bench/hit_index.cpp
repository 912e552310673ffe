// The click search through the spatial index against linear scans of the same objects.
//
// 3,000 objects of 20 x 20 to 60 x 60 units are spread over a 2,400 x 600 plane seen through
// one 800 x 600 window. Timed: HitIndex::update when nothing moved (the per-frame cost),
// HitIndex::update after every object moved, HitIndex::find_in_box at random points, a linear
// scan that works out every object's plane rectangle per click, and a linear scan over
// rectangles worked out once beforehand (as a frame cache would keep them). The ratios of the
// indexed search to both scans (median times of this run) are printed at the end.
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../tests/logic/game_support.h"
#include "ratio_reporter.h"

using namespace game_test;

namespace {

constexpr int kObjects = 3000;
constexpr int kPoints = 1024;

struct Scene {
    Level level;
    std::vector<boost::shared_ptr<StaticObj>> objs;
    std::vector<Vector2f> points;

    Scene()
    {
        add_static(level.creator.catalogue, "o");
        level.create();
        level.game.planes()[0]->dimensions = Vector2f(2400, 600);
        Random rnd(2024);
        for (int i = 0; i < kObjects; ++i) {
            const float size = 20.0f + static_cast<float>(rnd.index(41));
            level.creator.shape_size = Vector2f(size, size);
            objs.push_back(level.add_static_obj(
                "o", at(static_cast<float>(rnd.index(2400)), static_cast<float>(rnd.index(600)), rnd.index(100))));
        }
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(static_cast<float>(rnd.index(400)), static_cast<float>(rnd.index(600)));
        level.game.hit_index().update(level.game.objects());
    }

    // What the index answers, found by testing every object.
    std::size_t linear(const Vector2f& p) const
    {
        std::size_t found = 0;
        for (const auto& obj : objs)
            found += hits(obj->plane_rect(), *obj->shape, p) ? 1 : 0;
        return found;
    }

    // The same over rectangles worked out beforehand.
    std::size_t linear_cached(const Vector2f& p) const
    {
        std::size_t found = 0;
        for (std::size_t i = 0; i < rects.size(); ++i)
            found += hits(rects[i], *shapes[i], p) ? 1 : 0;
        return found;
    }

    void cache_rects()
    {
        rects.clear();
        shapes.clear();
        for (const auto& obj : objs) {
            rects.push_back(obj->plane_rect());
            shapes.push_back(obj->shape.get());
        }
    }

    std::vector<RectF> rects;
    std::vector<const Shape*> shapes;

private:
    static bool hits(const RectF& r, const Shape& shape, const Vector2f& p)
    {
        const float s = Game::objs_box_search_size();
        const float x0 = p.x - s / 2, y0 = p.y - s / 2, x1 = x0 + s, y1 = y0 + s;
        if (!(r.left < x1 && r.right > x0 && r.top < y1 && r.bottom > y0))
            return false;
        return shape.contains(p) || shape.contains(Vector2f(x0, y0)) || shape.contains(Vector2f(x1, y1)) ||
               shape.contains(Vector2f(x0, y1)) || shape.contains(Vector2f(x1, y0));
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_UpdateUnchanged(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.level.game.hit_index().update(s.level.game.objects());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UpdateUnchanged);

void BM_UpdateAllMoved(benchmark::State& state)
{
    Scene& s = scene();
    float shift = 1.0f;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& o : s.objs)
            o->params.position.x += shift;
        shift = -shift;
        state.ResumeTiming();
        s.level.game.hit_index().update(s.level.game.objects());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UpdateAllMoved);

void BM_FindInBox(benchmark::State& state)
{
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.level.game.hit_index().find_in_box(s.level.game, s.points[i++ % kPoints]));
    }
}
BENCHMARK(BM_FindInBox);

void BM_LinearScan(benchmark::State& state)
{
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.linear(s.points[i++ % kPoints]));
}
BENCHMARK(BM_LinearScan);

void BM_LinearScanCachedRects(benchmark::State& state)
{
    Scene& s = scene();
    s.cache_rects();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.linear_cached(s.points[i++ % kPoints]));
}
BENCHMARK(BM_LinearScanCachedRects);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    const int result = benchratio::RunAndPrintRatios(
        argc, argv, "Time ratio, index / linear scan per click",
        {{"index / scan computing rectangles", "BM_FindInBox", "BM_LinearScan"},
         {"index / scan over cached rectangles", "BM_FindInBox", "BM_LinearScanCachedRects"}},
        &reporter);
    if (result != 0)
        return result;

    // One iteration of each is one click: the per-click times are the medians of the table above,
    // not a second measurement of their own that the ratio lines would not match.
    const double indexed = reporter.MedianSeconds("BM_FindInBox");
    const double scanned = reporter.MedianSeconds("BM_LinearScan");
    if (indexed > 0 && scanned > 0)
        std::printf("find_in_box: %.3f us per click, linear scan: %.3f us per click, scan / index = %.1f\n",
                    indexed * 1e6, scanned * 1e6, scanned / indexed);
    Scene& s = scene();
    std::size_t indexed_hits = 0, linear_hits = 0;
    for (const auto& p : s.points) {
        indexed_hits += s.level.game.hit_index().find_in_box(s.level.game, p).size();
        linear_hits += s.linear(p);
    }
    // The scan counts every object it tests as found; the index returns the same objects less
    // those below an exact hit, so it can only find fewer.
    std::printf("objects found: index %zu, scan %zu\n", indexed_hits, linear_hits);
    return 0;
}
