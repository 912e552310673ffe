/*
 * Supplies the empty answers of renderers without an object and the owner's per-frame work.
 * run_renderers updates the list, erases finished renderers and returns the rest sorted.
 * draw_renderer_groups then draws one plane group from that sorted vector, so each frame can call
 * it once per group with the same result.
 */
#include "gui/renderers/basic_renderer.h"

#include <algorithm>

#include "logic/objs.h"
#include "logic/shape.h"

namespace ravel::gloam::gui {

void BasicRenderer::draw_over(Wren::Graphics&) {}

boost::weak_ptr<logic::MaterialObj> BasicRenderer::object() const { return {}; }

boost::shared_ptr<logic::Shape> BasicRenderer::shape() { return {}; }

std::vector<BasicRenderer*> run_renderers(RendererList& renderers, float dt, bool paused)
{
    std::vector<BasicRenderer*> drawn;
    for (auto it = renderers.begin(); it != renderers.end();) {
        BasicRenderer& renderer = **it;
        if (!renderer.finished())
            renderer.update(dt);
        // Finished is asked again after the update, so a renderer that finishes now is erased
        // before it can be collected.
        if (renderer.finished()) {
            it = renderers.erase(it);
            continue;
        }
        if (!paused || renderer.visible_when_paused())
            drawn.push_back(&renderer);
        ++it;
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const BasicRenderer* a, const BasicRenderer* b) {
        if (a->plane() != b->plane())
            return a->plane() > b->plane();
        return a->order() < b->order();
    });
    return drawn;
}

void draw_renderer_groups(Wren::Graphics& g, const std::vector<BasicRenderer*>& sorted, PlaneGroup which)
{
    const auto in_group = [which](const BasicRenderer* r) {
        return which == PlaneGroup::level ? r->plane() >= 0 : r->plane() < 0;
    };
    // Groups are runs of neighbours with equal plane and order, which relies on the input being
    // sorted; in unsorted input equal keys would split into several groups.
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t end = first + 1;
        while (end < sorted.size() && sorted[end]->plane() == sorted[first]->plane() &&
               sorted[end]->order() == sorted[first]->order())
            ++end;
        if (in_group(sorted[first])) {
            for (std::size_t i = first; i < end; ++i)
                sorted[i]->draw_under(g);
            for (std::size_t i = first; i < end; ++i)
                sorted[i]->draw(g);
        }
        first = end;
    }
}

} // namespace ravel::gloam::gui
