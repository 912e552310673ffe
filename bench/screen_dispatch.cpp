// Delivering pointer moves through the screen system against a plain recursive hit test.
//
// 500 controls: 20 top-level panels of 160 x 120 on an 800 x 600 screen (overlapping), each with 4
// children of 70 x 50, each of those with 5 children of 12 x 10. Every control takes a pointer
// event when the pointer is inside it. Ours: ScreenSystem::post_message of a WM_MOUSEMOVE (the
// message becomes a position event, both dispatch passes run over every enabled, visible control
// with liveness handles for the takers). Peer: a recursive search for the topmost, deepest control
// under the same point through the same controls (what a widget toolkit's hit test does). The
// ratio of the two is printed at the end.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/widgets/widget_manager.h"
#include "platform/events.h"
#include "ratio_reporter.h"
#include "wren/control.h"
#include "wren/control_impl.h"
#include "wren/gui/screen_system.h"

namespace {

using namespace ravel::wren;
using Point = Control::Point;
using Size = Control::Size;

constexpr int kPoints = 256;

// Takes a pointer event inside its rectangle; never reports it handled (so every taker gets it).
class Hot : public Control {
public:
    explicit Hot(ScreenSystem* screens) : screens_(screens) {}
    EventResult accepts_event(events::Event&) override { return EventResult(contains(screens_->mouse_position())); }
    EventResult process_event(events::Event&) override
    {
        ++processed;
        return EventResult(false);
    }
    int processed = 0;

private:
    ScreenSystem* screens_;
};

struct Scene {
    Wren::WidgetManager manager{nullptr};
    ScreenSystem screens{&manager};
    std::vector<std::unique_ptr<Hot>> controls;
    std::vector<std::int32_t> points;

    Scene()
    {
        std::mt19937 rnd(500);
        auto make = [&](Control* parent, Point at, Size size) {
            controls.push_back(std::make_unique<Hot>(&screens));
            Hot* c = controls.back().get();
            if (parent != nullptr)
                parent->add_control(c);
            else
                manager.AddChild(&c->widget());
            c->set_position(at);
            c->set_dimensions(size);
            return c;
        };
        for (int i = 0; i < 20; ++i) {
            Hot* top =
                make(nullptr, Point(static_cast<int>(rnd() % 640), static_cast<int>(rnd() % 480)), Size(160, 120));
            for (int j = 0; j < 4; ++j) {
                Hot* child = make(top, Point(5 + (j % 2) * 80, 5 + (j / 2) * 60), Size(70, 50));
                for (int k = 0; k < 5; ++k)
                    make(child, Point(2 + k * 13, 20), Size(12, 10));
            }
        }
        for (int i = 0; i < kPoints; ++i)
            points.push_back(
                platform::events::make_point_lparam(static_cast<int>(rnd() % 800), static_cast<int>(rnd() % 600)));
    }
    ~Scene()
    {
        // Children first, then the top-level panels leave the manager.
        for (auto it = controls.rbegin(); it != controls.rend(); ++it)
            it->reset();
    }

    // The topmost, deepest control under the point.
    static Control* hit(Control* control, const Point& p)
    {
        if (!control->is_visible() || !control->is_enabled() || !control->contains(p))
            return nullptr;
        const auto& children = control->widget().mChildren;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* child = dynamic_cast<Control_Impl_*>(*it))
                if (Control* found = hit(child->owner, p))
                    return found;
        return control;
    }
    Control* hit_test(const Point& p)
    {
        for (auto it = manager.mChildren.rbegin(); it != manager.mChildren.rend(); ++it)
            if (auto* top = dynamic_cast<Control_Impl_*>(*it))
                if (Control* found = hit(top->owner, p))
                    return found;
        return nullptr;
    }
};

void BM_DeliverMouseMoves(benchmark::State& state)
{
    Scene scene;
    std::size_t i = 0;
    for (auto _ : state) {
        scene.screens.post_message(platform::events::WM_MOUSEMOVE, 0, scene.points[i++ % kPoints]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DeliverMouseMoves)->Unit(benchmark::kMicrosecond);

void BM_RecursiveHitTest(benchmark::State& state)
{
    Scene scene;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::int32_t lparam = scene.points[i++ % kPoints];
        const Point p(static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>(lparam >> 16));
        benchmark::DoNotOptimize(scene.hit_test(p));
    }
}
BENCHMARK(BM_RecursiveHitTest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Pointer moves over a tree of 500 controls",
        {{"dispatch / recursive hit test", "BM_DeliverMouseMoves", "BM_RecursiveHitTest"}});
}
