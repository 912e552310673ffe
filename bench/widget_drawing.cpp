// Redrawing only the dirty widgets against a plain redraw of the whole tree.
//
// 500 opaque top-level widgets of 40 x 30 to 120 x 90 pixels overlap on an 800 x 600 screen. Each
// iteration moves one widget in the middle of the stack back and forth by 7 pixels, then draws:
// ours with WidgetManager::DrawDirtyWidgets (the moved widget, what lies under its old place and
// what overlaps it), the peer by drawing every widget of the tree in order. The ratio of the two
// is printed at the end.
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "ratio_reporter.h"

namespace {

using namespace Wren;

constexpr int kWidgets = 500;

class Panel : public Widget {
public:
    explicit Panel(const Color& color) : mColor(color) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(mColor);
        g->FillRect(0, 0, mWidth, mHeight);
    }

private:
    Color mColor;
};

struct Scene {
    WidgetManager manager{nullptr};
    MemoryImage screen;
    std::vector<std::unique_ptr<Panel>> panels;
    Panel* moved = nullptr;
    int step = 7;

    Scene()
    {
        manager.SetDisplayRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        screen.Create(800, 600);
        manager.SetScreenImage(&screen);
        std::uint32_t seed = 2024;
        auto next = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
        };
        for (int i = 0; i < kWidgets; ++i) {
            auto panel = std::make_unique<Panel>(Color(next(256), next(256), next(256)));
            const int w = 40 + next(81);
            const int h = 30 + next(61);
            panel->Resize(next(800 - w), next(600 - h), w, h);
            manager.AddChild(panel.get());
            panels.push_back(std::move(panel));
        }
        moved = panels[kWidgets / 2].get();
        manager.DrawDirtyWidgets();
    }
    ~Scene()
    {
        for (auto& panel : panels)
            manager.RemoveChild(panel.get());
    }
    void Move()
    {
        moved->MoveTo(moved->mX + step, moved->mY + step);
        step = -step;
    }
};

void BM_DrawDirtyWidgets(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.Move();
        benchmark::DoNotOptimize(scene.manager.DrawDirtyWidgets());
    }
}
BENCHMARK(BM_DrawDirtyWidgets)->Unit(benchmark::kMicrosecond);

void BM_RedrawWholeTree(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.Move();
        Graphics g(&scene.screen);
        WidgetFlagsState flags;
        scene.manager.InitFlagsState(flags);
        for (Widget* w : scene.manager.mChildren) {
            Graphics copy(g);
            copy.Translate(w->mX, w->mY);
            w->DrawTree(flags, &copy);
            w->mDirty = false;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawWholeTree)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(argc, argv, "Moving one of 500 overlapping widgets, then drawing",
                                         {{"dirty widgets / whole tree", "BM_DrawDirtyWidgets", "BM_RedrawWholeTree"}});
}
