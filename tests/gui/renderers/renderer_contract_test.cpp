// The owner's walk over its renderers: update, drop, filter while paused, sort and group.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/renderers/renderer_host.h"

namespace {

using namespace ravel::gloam::gui;

// The contract never reaches the host.
class UnusedHost : public RendererHost {
public:
    // Any call that would need the game or the image cache throws, so a walk that reached them
    // fails the case; the other members do nothing.
    ravel::gloam::logic::Game& game() override { throw std::logic_error("game"); }
    ravel::gloam::core::ObjImagesCache& images_cache() override { throw std::logic_error("images_cache"); }
    ravel::gloam::core::ImagePtr presentation_image(const std::string&) override { return {}; }
    void add_renderer(const std::shared_ptr<BasicRenderer>&) override {}
    void show_tip(ravel::gloam::logic::MaterialObj*) override {}
    void hold_level_complete() override {}
    void release_level_complete() override {}
};

// Writes every call into a shared journal as "<name>.<call>".
class JournalRenderer : public BasicRenderer {
public:
    JournalRenderer(RendererHost& host, std::vector<std::string>& journal, std::string name, int plane, int order,
                    bool when_paused = true)
        : BasicRenderer(host, order), journal_(journal), name_(std::move(name)), when_paused_(when_paused)
    {
        // The base takes only the order, so the plane is set after construction; a bare renderer
        // starts on plane -1.
        set_plane(plane);
    }

    // Finished exactly when the count is zero. Update decrements only positive counts, so -1 stays
    // -1 forever, and 1 becomes 0 during the first update.
    bool finished() const override { return updates_left_ == 0; }
    void draw(Wren::Graphics&) override { journal_.push_back(name_ + ".draw"); }
    void draw_under(Wren::Graphics&) override { journal_.push_back(name_ + ".under"); }
    void update(float) override
    {
        journal_.push_back(name_ + ".update");
        if (updates_left_ > 0)
            --updates_left_;
    }
    bool visible_when_paused() const override { return when_paused_; }

    // -1: never finishes; n: finishes during its n-th update (0: before the first).
    int updates_left_ = -1;

private:
    std::vector<std::string>& journal_;
    std::string name_;
    bool when_paused_;
};

struct RendererWalk : ::testing::Test {
    UnusedHost host;
    std::vector<std::string> journal;
    RendererList list;
    Wren::Graphics g;

    std::shared_ptr<JournalRenderer> add(std::string name, int plane, int order, bool when_paused = true)
    {
        auto r = std::make_shared<JournalRenderer>(host, journal, std::move(name), plane, order, when_paused);
        list.push_back(r);
        return r;
    }
    // One frame: updates and sorting by run_renderers, the level group, an "interface" marker for
    // what is drawn between, then the group over the interface.
    std::vector<std::string> frame(bool paused = false)
    {
        journal.clear();
        const auto sorted = run_renderers(list, 0.1f, paused);
        draw_renderer_groups(g, sorted, PlaneGroup::level);
        journal.push_back("interface");
        draw_renderer_groups(g, sorted, PlaneGroup::over_interface);
        return journal;
    }
};

TEST(BasicRendererTest, starts_on_the_plane_over_the_interface_without_an_object)
{
    struct Bare : BasicRenderer {
        using BasicRenderer::BasicRenderer;
        bool finished() const override { return false; }
        void draw(Wren::Graphics&) override {}
        void draw_under(Wren::Graphics&) override {}
        void update(float) override {}
        bool visible_when_paused() const override { return true; }
    };
    UnusedHost host;
    // A renderer built with only an order has plane -1, no object and no shape.
    Bare bare(host, 5);
    EXPECT_EQ(bare.plane(), -1);
    EXPECT_EQ(bare.order(), 5);
    EXPECT_TRUE(bare.object().expired());
    EXPECT_FALSE(bare.shape());
}

TEST_F(RendererWalk, sorts_by_plane_then_order_and_draws_groups_under_first)
{
    add("ghost", -20000, 0);
    add("b1", 0, 5);
    add("far", 2, 9);
    add("star", -1, 5000);
    add("b2", 0, 5);
    add("a", 0, 1);
    const auto all = frame();
    // Six renderers, so the first six journal entries are the updates and the drawing starts after
    // them.
    const std::vector<std::string> drawing(all.begin() + 6, all.end());
    // Plane 2 comes before plane 0, and order 1 before order 5. b1 and b2 share a plane and an
    // order, so both unders come before both draws, in insertion order. The negative planes follow
    // the interface, -1 before -20000.
    const std::vector<std::string> expected{"far.under", "far.draw",    "a.under",   "a.draw",    "b1.under",
                                            "b2.under",  "b1.draw",     "b2.draw",   "interface", "star.under",
                                            "star.draw", "ghost.under", "ghost.draw"};
    EXPECT_EQ(drawing, expected);
}

TEST_F(RendererWalk, finished_renderers_are_dropped_in_the_frame_they_finish)
{
    auto done_before = add("done", 0, 0);
    // Finished before its first update: it is dropped without being updated or drawn.
    done_before->updates_left_ = 0;
    auto last_update = add("last", 0, 1);
    // Finishes during its only update: it is updated, then dropped undrawn.
    last_update->updates_left_ = 1;
    add("stays", 0, 2);
    // Watched weakly once the test's own pointer is gone, so expiry shows the list released it.
    std::weak_ptr<JournalRenderer> watch = done_before;
    done_before.reset();

    const std::vector<std::string> expected{"last.update", "stays.update", "stays.under", "stays.draw", "interface"};
    EXPECT_EQ(frame(), expected);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(RendererWalk, while_paused_only_renderers_visible_when_paused_are_drawn_but_all_are_updated)
{
    // While paused the particle, not visible when paused, is updated and kept in the list but not
    // drawn.
    add("particle", -1, 5000, false);
    add("object", 0, 0, true);
    const std::vector<std::string> expected{"particle.update", "object.update", "object.under", "object.draw",
                                            "interface"};
    EXPECT_EQ(frame(true), expected);
    EXPECT_EQ(list.size(), 2u);
}

} // namespace
