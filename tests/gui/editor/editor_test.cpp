// The level editor on a game desktop of the test catalogue: picking, creating and deleting places,
// undo and redo by snapshots, the drag handles, the mask brush, the draw-order tools and saving the
// marking (also into the user's data folder when the level's folder cannot be written).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/io_stream.h"
#include "core/editor_copies.h"
#include "core/session_env.h"
#include "gui/support/desktop_fixture.h"
#include "gui/editor/editor_interface.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/editor/moveable_point.h"
#include "gui/editor/place_renderer.h"
#include "gui/editor/slidebar_edit.h"
#include "gui/screens/user_edit_box.h"
#include "core/mask_data.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "logic/level_desc.h"
#include "logic/objs.h"
#include "logic/tasks_list.h"
#include "platform/message_box.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"
#include "wren/config_file.h"
#include "wren/list_box.h"
#include "wren/events.h"
#include "platform/events.h"

namespace {

using namespace desktop_test;
using gui::EditorInterface;
using logic::ObjDrawingParams;
using logic::Place;
using ravel::math::Vector2f;
namespace fs = std::filesystem;

using platform::events::VK_F4;

std::string places_bytes(const std::vector<Place>& places)
{
    std::stringbuf buffer(std::ios::in | std::ios::out | std::ios::binary);
    ravel::io::OStream out(&buffer);
    ravel::gloam::write_places(out, places);
    return buffer.str();
}

Place free_place(float x, float y, int level, int plane = 0, const std::string& obj = "")
{
    Place place(ObjDrawingParams(0, plane, Vector2f(x, y), level, true));
    place.obj_name = obj;
    return place;
}

class EditorTest : public ::testing::Test, public DesktopFixture {
protected:
    EditorTest()
    {
        // The level is a copy, so that saving it never touches the tests' data.
        for (const char* ext : {".xml", ".dat"})
            fs::copy_file(level_path("by_title") + ext, levels.file(std::string("by_title") + ext));
        ravel::wren::app_config().set<bool>("debug/@cheating", true);
        ravel::wren::app_config().changed();
        ravel::gloam::core::set_app_data_path(user.str() + "/");
        session().objs_data_reader().set_masks_file(levels.file("mask_data.dat"));
        gui::GameDesktop& d = make_desktop(gui::LevelInfo(levels.file("by_title")));
        d.prepare_game();
        // The automatic marking of the small test level fails; its message box is answered.
        platform::message_box::set_responder(
            [](const platform::message_box::Request&) { return platform::message_box::Answer::ok; });
        key(VK_F4);
        editor = d.impl().editor.get();
        // Plane points are screen points: the test level starts scrolled to its middle.
        for (const auto& plane : d.game().planes())
            plane->offset = Vector2f(0, 0);
    }
    ~EditorTest() override
    {
        platform::message_box::set_responder({});
        ravel::gloam::core::set_app_data_path("");
        ravel::wren::app_config().set<bool>("debug/@cheating", false);
        ravel::wren::app_config().set<float>("editor/@place_radius", 3.0f);
        ravel::wren::app_config().changed();
    }

    void key(int code)
    {
        ravel::wren::KeyPressEvent press(&screens->input(), code, 0);
        desktop->process_event(press);
    }
    // A left press and release at a screen point, as the desktop receives them.
    void click_at(int x, int y)
    {
        mouse_at(x, y);
        ravel::wren::SelectPressEvent press(&screens->input());
        desktop->process_event(press);
        ravel::wren::SelectReleaseEvent release(&screens->input());
        desktop->process_event(release);
    }
    // Replaces the document's places (and their renderers), nothing selected.
    void set_places(std::vector<Place> places)
    {
        editor->detach_place_renderers();
        editor->places() = std::move(places);
        editor->attach_place_renderers();
        editor->select_place(std::nullopt);
    }

    // Places a cup and an empty place, and cuts a mask for the empty one from the cup's picture (the
    // source picture's top-left corner lies at (100, 100)); the mask's name.
    std::string cut_mask_from_cup()
    {
        set_places({free_place(100, 100, 1, 0, "cup_a"), free_place(200, 200, 2)});
        editor->select_place(1);
        editor->set_mode(EditorInterface::mask_source_choosing);
        click_at(101, 100);
        return editor->places()[1].obj_name;
    }
    // Starts a level on a new desktop, whose editor is then the one tested.
    gui::GameDesktop& start(const gui::LevelInfo& info)
    {
        gui::GameDesktop& d = start_desktop(info);
        EXPECT_TRUE(d.is_enabled());
        editor = d.impl().editor.get();
        return d;
    }

    testsupport::TempDir levels;
    testsupport::TempDir user;
    EditorInterface* editor = nullptr;
};

// The objects of the game that are not the level's described dynamic objects: in play mode the
// objects chosen to be found, none in the marking mode.
std::size_t chosen_objects(const logic::Game& game)
{
    std::size_t count = 0;
    for (const auto& obj : game.objects())
        count += !boost::dynamic_pointer_cast<logic::DynamicObj>(obj);
    return count;
}

TEST_F(EditorTest, F4EntersTheMarkingModeWithTheLevelsPlacesAndLeavesItWithTheEditedOnes)
{
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(desktop->game().mode(), 1);
    EXPECT_TRUE(editor->is_visible());
    EXPECT_EQ(places_bytes(editor->places()), places_bytes(desktop->game().level_marking().places()));
    std::size_t renderers = 0;
    for (const auto& r : desktop->renderers())
        renderers += dynamic_cast<gui::PlaceRenderer*>(r.get()) != nullptr;
    EXPECT_EQ(renderers, editor->places().size());

    set_places({free_place(50, 60, 1)});
    key(VK_F4);
    EXPECT_EQ(desktop->game().mode(), 0);
    EXPECT_FALSE(editor->is_visible());
    ASSERT_EQ(desktop->game().level_marking().places().size(), 1u);
    EXPECT_EQ(desktop->game().level_marking().places()[0].params[0].position, Vector2f(50, 60));
    // Out of the marking mode every place renderer reports itself finished.
    for (const auto& r : desktop->renderers())
        if (dynamic_cast<gui::PlaceRenderer*>(r.get())) {
            EXPECT_TRUE(r->finished());
        }
}

TEST_F(EditorTest, PickingTakesTheNearestPlaceOfThePlaneWithinTheRadiusAndTheEarlierOnATie)
{
    set_places({free_place(100, 100, 1), free_place(110, 100, 2), free_place(105, 95, 3, 1), free_place(105, 105, 4)});
    const struct {
        float radius;
        int x, y;
        int picked; // -1: none
    } table[] = {
        {3.0f, 105, 100, 0},  // three places 5 away: the earliest wins
        {3.0f, 95, 100, 0},   // 5 from the first: within the minimum radius 6
        {3.0f, 93, 100, -1},  // 7 from the first
        {10.0f, 91, 100, 0},  // 9: within a radius of 10
        {10.0f, 89, 100, -1}, // 11 away: beyond the radius of 10
        {3.0f, 105, 94, -1},  // on plane 1 only
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.radius) + " at " + std::to_string(c.x) + ";" + std::to_string(c.y));
        ravel::wren::app_config().set<float>("editor/@place_radius", c.radius);
        ravel::wren::app_config().changed();
        mouse_at(c.x, c.y);
        const auto picked = editor->nearest_place();
        EXPECT_EQ(picked ? static_cast<int>(*picked) : -1, c.picked);
    }
}

TEST_F(EditorTest, ClicksPickOrCreatePlacesByModeAndANewPlaceGoesAboveThePlanesHighestLevel)
{
    for (const auto& record : desktop->game().level_marking().objs())
        for (const auto& state : record.states)
            ASSERT_LT(state.params.level, 12) << "the level's own objects stay below the places";
    set_places({free_place(100, 100, 12), free_place(300, 300, 40, 1)});

    editor->set_mode(EditorInterface::select);
    click_at(102, 101);
    ASSERT_EQ(editor->selected(), std::optional<std::size_t>(0));
    click_at(500, 500); // empty space keeps the selection in select mode
    EXPECT_EQ(editor->selected(), std::optional<std::size_t>(0));
    EXPECT_EQ(editor->places().size(), 2u);

    editor->set_mode(EditorInterface::mode_default);
    click_at(500, 500);
    ASSERT_EQ(editor->places().size(), 3u);
    const Place& made = editor->places()[2];
    EXPECT_EQ(made.params[0].level, 13);
    EXPECT_EQ(made.params[0].plane, 0);
    EXPECT_EQ(made.params[0].position, Vector2f(500, 500));
    EXPECT_EQ(editor->selected(), std::optional<std::size_t>(2));
    EXPECT_NE(editor->renderer_of(made), nullptr);
    // Every renderer points at a place of the document (the list may have moved in memory).
    for (const Place& place : editor->places())
        EXPECT_EQ(editor->renderer_of(place)->place(), &place);

    // On plane 1 the new place goes above that plane's highest level.
    editor->next_plane();
    click_at(600, 100);
    ASSERT_EQ(editor->places().size(), 4u);
    EXPECT_EQ(editor->places()[3].params[0].level, 41);
    EXPECT_EQ(editor->places()[3].params[0].plane, 1);
    editor->next_plane(); // the last plane stays
    EXPECT_EQ(editor->current_plane(), 1u);
}

TEST_F(EditorTest, UndoAndRedoWalkTheSnapshotsOfEveryPressAndEdit)
{
    set_places({free_place(100, 100, 1)});
    editor->set_mode(EditorInterface::select);
    const std::string before = places_bytes(editor->places());
    click_at(400, 400); // changes nothing, but takes a snapshot
    editor->undo();
    EXPECT_EQ(places_bytes(editor->places()), before);

    editor->set_mode(EditorInterface::mode_default);
    click_at(400, 400);
    ASSERT_EQ(editor->places().size(), 2u);
    key('Z');
    EXPECT_EQ(editor->places().size(), 1u);
    EXPECT_EQ(editor->selected(), std::nullopt);
    key('X');
    ASSERT_EQ(editor->places().size(), 2u);
    EXPECT_EQ(editor->places()[1].params[0].position, Vector2f(400, 400));
    for (const Place& place : editor->places())
        EXPECT_EQ(editor->renderer_of(place)->place(), &place);

    // A new edit after an undo leaves nothing to redo.
    key('Z');
    editor->snapshot();
    EXPECT_FALSE(editor->document().can_redo());
}

TEST_F(EditorTest, TheOldestOf1001SnapshotsIsGone)
{
    set_places({});
    for (int i = 0; i <= 1000; ++i) {
        editor->snapshot();
        editor->places().push_back(free_place(static_cast<float>(i), 0, 0));
    }
    EXPECT_EQ(editor->document().snapshot_count(), 1000u);
    std::size_t oldest = editor->places().size();
    while (editor->document().can_undo()) {
        editor->document().undo_state();
        oldest = editor->places().size();
    }
    // The snapshot of the empty list went with the 1001st; the first undo also saved the live list,
    // which pushed the one-place snapshot out as well.
    EXPECT_EQ(oldest, 2u);
}

TEST_F(EditorTest, DeletingDropsThePlaceWithItsRendererAndTheSelection)
{
    set_places({free_place(100, 100, 1), free_place(200, 200, 2)});
    click_at(100, 100);
    ASSERT_EQ(editor->selected(), std::optional<std::size_t>(0));
    const std::shared_ptr<gui::PlaceRenderer> dropped = editor->renderer_of(editor->places()[0]);
    key(46); // Delete
    ASSERT_EQ(editor->places().size(), 1u);
    EXPECT_EQ(editor->places()[0].params[0].position, Vector2f(200, 200));
    EXPECT_EQ(editor->selected(), std::nullopt);
    EXPECT_TRUE(dropped->finished());
    EXPECT_EQ(editor->renderer_of(editor->places()[0])->place(), &editor->places()[0]);
}

TEST_F(EditorTest, APressOnTheSelectedPointDragsItAndACornerLocksToTheLongerFirstMove)
{
    set_places({free_place(100, 100, 1)});
    editor->set_mode(EditorInterface::mode_default);
    mouse_at(101, 102);
    desktop->impl().on_editor_press();
    editor->on_left_press();
    ASSERT_NE(std::dynamic_pointer_cast<gui::MoveablePoint_Place>(editor->drag_handle()), nullptr);
    editor->drag_handle()->drag(Vector2f(151, 132));
    EXPECT_EQ(editor->places()[0].params[0].position, Vector2f(150, 130));
    editor->on_left_release();
    EXPECT_EQ(editor->drag_handle(), nullptr);

    // Corner 1 (top-right) of a 128 x 128 quad centred on the point, moved diagonally with a longer
    // move along the top edge: it locks to corner 0 and skews the top edge.
    Place& place = editor->places()[0];
    logic::QuadTransform& quad = place.params[0].presentation;
    const Vector2f corner = Vector2f(150, 130) + quad.corner(1);
    gui::MoveablePoint_TextureCorner handle(desktop->game(), place, corner, corner, 1);
    handle.drag(corner + Vector2f(0.5f, 0.5f)); // under a pixel along both edges: nothing
    EXPECT_EQ(handle.locked_neighbour(), -1);
    EXPECT_EQ(quad.corner(1), Vector2f(64, -64));
    handle.drag(corner + Vector2f(3.0f, 1.5f));
    EXPECT_EQ(handle.locked_neighbour(), 0);
    EXPECT_NE(quad.corner(1), Vector2f(64, -64));
    EXPECT_EQ(quad.corner(2), Vector2f(64, 64));
    EXPECT_THROW(handle.unused(), ravel::Exception);
}

TEST_F(EditorTest, TheBrushIsASoftDiscOfHalfItsSize)
{
    struct Case {
        float size;
        std::size_t entries;
        int centre;
        int corner;
    };
    for (const Case& c : {Case{5, 49, 219, 0}, Case{40, 1849, 255, 0}, Case{1, 9, 59, 0}}) {
        SCOPED_TRACE(c.size);
        editor->slider("/brush_size").set_value(c.size);
        const auto stamp = editor->brush_stamp();
        ASSERT_EQ(stamp.size(), c.entries);
        EXPECT_EQ(stamp[stamp.size() / 2].offset, ravel::math::Point2i(0, 0));
        EXPECT_EQ(stamp[stamp.size() / 2].value, c.centre);
        EXPECT_EQ(stamp.front().value, c.corner);
    }
    // Size 40: a solid core of radius 16, then the rim fades out to 20.
    editor->slider("/brush_size").set_value(40);
    for (const auto& entry : editor->brush_stamp()) {
        const float d =
            std::sqrt(static_cast<float>(entry.offset.x * entry.offset.x + entry.offset.y * entry.offset.y));
        if (d <= 16.0f)
            EXPECT_EQ(entry.value, 255);
        else if (d >= 20.0f)
            EXPECT_EQ(entry.value, 0);
        else
            EXPECT_TRUE(entry.value > 0 && entry.value < 255) << d;
    }
}

TEST_F(EditorTest, RaisingGoesAboveTheNearestOverlappingObjectAndLiftsEverythingAtThatLevel)
{
    // Three cups over each other (pictures 4 x 3 in the test catalogue) and one far away.
    set_places({free_place(100, 100, 5, 0, "cup_a"), free_place(101, 100, 5, 0, "cup_b"),
                free_place(102, 101, 9, 0, "cup_a"), free_place(400, 400, 6, 0, "cup_b")});
    editor->select_place(0);
    const std::size_t snapshots = editor->document().snapshot_count();
    editor->raise_level();
    EXPECT_EQ(editor->document().snapshot_count(), snapshots + 1);
    const auto level = [this](std::size_t i) { return editor->places()[i].params[0].level; };
    // The equal level 5 is the nearest: the cup goes to 6, and what was at 6 or above moves up.
    EXPECT_EQ(level(0), 6);
    EXPECT_EQ(level(1), 5);
    EXPECT_EQ(level(2), 10);
    EXPECT_EQ(level(3), 7);

    // The far cup has nothing overlapping above it: nothing changes.
    editor->select_place(3);
    editor->raise_level();
    EXPECT_EQ(level(3), 7);
    EXPECT_EQ(level(2), 10);

    editor->select_place(2);
    editor->lower_level();
    EXPECT_EQ(level(2), 5);
    EXPECT_EQ(level(1), 4);
}

TEST_F(EditorTest, SaveMarkingWritesAMarkingThatReadsBackEqual)
{
    set_places({free_place(10, 20, 3, 0, "cup_a"), free_place(30, 40, 4, 1)});
    editor->places()[1].keys.add("dish");
    editor->save_marking();
    ASSERT_EQ(editor->last_saved().size(), 2u);
    EXPECT_EQ(editor->last_saved()[0], levels.file("by_title") + ".dat");

    std::string bytes = testsupport::read_file(levels.file("by_title.dat"));
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    ravel::io::IStream in(&buffer);
    in.read_header();
    logic::LevelMarking read;
    read.load_dat(in);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(places_bytes(read.places()), places_bytes(editor->places()));
}

TEST_F(EditorTest, ASaveTheLevelsFolderRefusesLandsInTheUsersDataFolderAndIsReadFirst)
{
    std::vector<std::string> messages;
    platform::message_box::set_responder([&messages](const platform::message_box::Request& r) {
        messages.push_back(r.text);
        return platform::message_box::Answer::ok;
    });
    const std::string old_marking = testsupport::read_file(levels.file("by_title.dat"));
    set_places({free_place(70, 80, 2)});
    {
        testsupport::ReadOnlyFolder read_only(levels.str());
        if (!read_only.holds())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        editor->save_marking();
    }
    platform::message_box::set_responder({});
    const std::string copy = ravel::gloam::core::user_copy_path(levels.file("by_title") + ".dat");
    ASSERT_EQ(editor->last_saved().size(), 2u);
    EXPECT_EQ(editor->last_saved()[0], copy);
    EXPECT_EQ(testsupport::read_file(levels.file("by_title.dat")), old_marking);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(copy), std::string::npos);

    // The level read again takes the copy.
    logic::LevelMarking again;
    again.load(desktop->game(), levels.file("by_title"), false);
    ASSERT_EQ(again.places().size(), 1u);
    EXPECT_EQ(again.places()[0].params[0].position, Vector2f(70, 80));
}

} // namespace

namespace {

// The user's edit of a panel box: the box reports its new text at its next update.
void type_into(gui::UserEditBox& box, const std::wstring& text)
{
    box.set_text(text);
    box.Update();
}

TEST_F(EditorTest, ThePanelEditsOnlyASelectedPlaceAndShowsItWithoutRunningItsHandlers)
{
    set_places({free_place(100, 100, 1, 0, "cup_a"), free_place(300, 300, 2)});
    // Nothing selected: a slider moves and nothing else changes; the refresh put the defaults.
    const std::string before = places_bytes(editor->places());
    editor->slider("/brightness").set_value(0.5f);
    editor->slider("/brightness").mListener->SliderValueChanged(editor->slider("/brightness").mId, 0.9);
    EXPECT_EQ(places_bytes(editor->places()), before);

    const std::size_t snapshots = editor->document().snapshot_count();
    editor->select_place(0);
    editor->edit_box("/coord_x").Update(); // the refresh's own texts run no handler
    editor->edit_box("/lighting_image").Update();
    EXPECT_EQ(editor->document().snapshot_count(), snapshots);
    EXPECT_EQ(editor->edit_box("/coord_x").text(), L"100");

    // Number fields read as atof reads: "12abc" is 12, "x" is 0.
    type_into(editor->edit_box("/coord_x"), L"12abc");
    EXPECT_EQ(editor->places()[0].params[0].position, Vector2f(12, 100));
    type_into(editor->edit_box("/coord_y"), L"x");
    EXPECT_EQ(editor->places()[0].params[0].position, Vector2f(12, 0));

    // Keys: an empty text or a key the place has adds nothing.
    logic::Place& place = editor->places()[0];
    editor->add_key();
    EXPECT_TRUE(place.keys.empty());
    editor->edit_box("/key-curr").set_text(L"dish");
    editor->add_key();
    editor->add_key();
    EXPECT_EQ(place.keys.size(), 1u);
    EXPECT_EQ(editor->list("/keys-list").line_count(), 1);
    editor->list("/keys-list").set_selected_index(0);
    editor->delete_key();
    EXPECT_TRUE(place.keys.empty());
    EXPECT_EQ(editor->list("/keys-list").line_count(), 0);

    // The lists: the place's object and group are shown; "<empty>" clears the names.
    place.shadow_name = "round.png";
    editor->select_place(0);
    auto& objects = editor->list("/group-list");
    ASSERT_GE(objects.selected_index(), 0);
    EXPECT_EQ(objects.line(objects.selected_index()), L"cup_a");
    EXPECT_EQ(objects.line(0), L"<empty>");
    objects.on_line_clicked(0);
    EXPECT_EQ(editor->places()[0].obj_name, "");
    editor->list("/shadows").on_line_clicked(0);
    EXPECT_EQ(editor->places()[0].shadow_name, "");

    // The colour slider writes the shift and its hue; x = 0 is pure red.
    editor->select_place(1);
    auto& shift = editor->slider("/colors_shift");
    shift.mValue = 0.5;
    shift.mListener->SliderValueChanged(shift.mId, 0.5);
    EXPECT_EQ(editor->places()[1].params[0].presentation.colors_shift, 0.0f);
    EXPECT_EQ(editor->places()[1].params[0].presentation.colouring_color, (std::array<std::int32_t, 3>{255, 0, 0}));
}

TEST_F(EditorTest, PlanesAndModesStayInRangeAndAModeChangeDropsTheHandle)
{
    editor->previous_plane();
    EXPECT_EQ(editor->current_plane(), 0u);
    key(187);
    key(187);
    EXPECT_EQ(editor->current_plane(), 1u); // the test level has two planes
    key(189);
    EXPECT_EQ(editor->current_plane(), 0u);

    set_places({free_place(100, 100, 1)});
    editor->set_mode(EditorInterface::select);
    click_at(100, 100);
    mouse_at(100, 100);
    editor->on_left_press();
    ASSERT_NE(editor->drag_handle(), nullptr);
    key('T');
    EXPECT_EQ(editor->mode(), EditorInterface::texture_corners);
    EXPECT_EQ(editor->drag_handle(), nullptr);
}

TEST_F(EditorTest, AMaskCutFromAnotherPlacesPictureIsPaintedByTheBrush)
{
    const std::string name = cut_mask_from_cup();
    ASSERT_EQ(name.rfind("mask_", 0), 0u) << name;
    const auto mask = session().objs_data_reader().mask(name);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->source, "cup_a.png");
    EXPECT_EQ(mask->origin, Vector2f(100, 100));
    EXPECT_EQ(editor->selected(), std::optional<std::size_t>(1));

    // A press without moving paints the stamp once at the mouse: the left button raises cells.
    editor->set_mode(EditorInterface::mask_edit);
    editor->slider("/brush_size").set_value(40);
    const std::vector<std::uint8_t> cells = mask->cells;
    Wren::MemoryImage target;
    target.Create(800, 600);
    Wren::Graphics g(&target);
    mouse_at(100, 100); // the mask's cells lie over its source picture

    editor->draw_overlay(g);
    editor->on_left_press();
    editor->draw_overlay(g);
    editor->on_left_release();
    EXPECT_NE(mask->cells, cells);
    const std::vector<std::uint8_t> painted = mask->cells;
    editor->draw_overlay(g); // no button down: nothing
    EXPECT_EQ(mask->cells, painted);
}

TEST_F(EditorTest, TheDebugShapeOverlayIncludesThePlaces)
{
    set_places({free_place(200, 150, 1, 0, "cup_a")});
    const auto overlay = [&](bool shapes, bool rects) {
        ravel::wren::app_config().set<bool>("debug/@draw_shapes", shapes);
        ravel::wren::app_config().set<bool>("debug/@draw_shapes_rects", rects);
        ravel::wren::app_config().changed();
        auto target = std::make_unique<Wren::MemoryImage>();
        target->Create(800, 600);
        Wren::Graphics g(target.get());
        desktop->draw(g);
        return target;
    };
    const auto black = [](const Wren::MemoryImage& image, int x, int y) {
        return (image.mBits[y * image.mWidth + x] & 0xFFFFFFu) == 0u;
    };
    const auto plain = overlay(false, false);
    const auto rects = overlay(true, true);
    ravel::wren::app_config().set<bool>("debug/@draw_shapes", false);
    ravel::wren::app_config().set<bool>("debug/@draw_shapes_rects", false);
    ravel::wren::app_config().changed();

    const gui::ObjDrawer& drawer = editor->renderer_of(editor->places()[0])->drawer();
    const logic::RectF r = drawer.rect();
    ASSERT_GT(r.right - r.left, 2.0f) << "the place's object is drawn";
    const int x0 = static_cast<int>(r.left), y0 = static_cast<int>(r.top);
    const int x1 = static_cast<int>(r.right) - 1, y1 = static_cast<int>(r.bottom) - 1;
    // The outline of the place's rectangle, which the plain frame does not have.
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}}) {
        EXPECT_TRUE(black(*rects, x, y)) << x << ", " << y;
        EXPECT_FALSE(black(*plain, x, y)) << x << ", " << y;
    }
    // The takeable cup's own pixels are blackened inside the outline.
    const Vector2f centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(drawer.contains(centre));
    EXPECT_TRUE(black(*rects, static_cast<int>(centre.x), static_cast<int>(centre.y)));
    EXPECT_FALSE(black(*plain, static_cast<int>(centre.x), static_cast<int>(centre.y)));
}

TEST_F(EditorTest, TheLevelsListHoldsTheCampaignsGamesAndTheDialogScenes)
{
    // A dialog scene in the levels folder is listed by its name and played from its path.
    fs::create_directories(env.dir.path() / "dialogs");
    fs::copy_file(level_path("by_title") + ".xml", env.dir.path() / "dialogs" / "porch.xml");
    key(VK_F4);
    key(VK_F4);
    const auto& infos = editor->level_infos();
    ASSERT_FALSE(infos.empty());
    auto& lines = editor->list("/levels");
    int porch = -1;
    for (int i = 0; i < lines.line_count(); ++i)
        if (lines.line(i) == L"porch")
            porch = i;
    ASSERT_GE(porch, 0);
    EXPECT_EQ(infos[static_cast<std::size_t>(porch)].file(), env.dir.str() + "/dialogs/porch");
    set_places({free_place(1, 2, 3)});
    editor->snapshot();
    editor->choose_level(porch);
    EXPECT_EQ(desktop->level_info().file(), env.dir.str() + "/dialogs/porch");
    EXPECT_TRUE(editor->places().empty()); // the scene has no marking
    // The undo history stays: an undo brings back the previous level's places.
    editor->undo();
    ASSERT_EQ(editor->places().size(), 1u);
    EXPECT_EQ(editor->places()[0].params[0].position, Vector2f(1, 2));
}

} // namespace

namespace {

// Leaving the editor trims every mask and entering it expands them again; each time the mask's
// picture is remade and its presentation's junction point moves by the crop. The picture the view
// draws must be the mask's current one, or a painted cell lands off by the crop.
TEST_F(EditorTest, AMaskIsDrawnInThePlaceItWasPaintedAfterTheEditorIsLeftAndEnteredAgain)
{
    const std::string name = cut_mask_from_cup();
    const auto mask = session().objs_data_reader().mask(name);
    ASSERT_NE(mask, nullptr);
    ASSERT_TRUE(mask->is_expanded());
    // One cell away from the picture's corner, so that trimming crops by (2, 1).
    mask->paint(102, 101, 255, 0);

    // Where the view puts the painted cell relative to the object's position: the one opaque pixel
    // of the picture the view draws, less the presentation's junction point.
    const auto painted_cell = [&]() -> std::optional<Vector2f> {
        const ravel::gloam::core::ImagePtr picture = desktop->presentation_image(name);
        if (!picture || !picture->GetBits())
            return std::nullopt;
        const Vector2f junction = desktop->game().objs_data().presentation(name)->junction_point;
        for (int y = 0; y < picture->GetHeight(); ++y)
            for (int x = 0; x < picture->GetWidth(); ++x)
                if (picture->GetBits()[y * picture->GetWidth() + x] >> 24)
                    return Vector2f(static_cast<float>(x), static_cast<float>(y)) - junction;
        return std::nullopt;
    };
    const std::optional<Vector2f> in_editor = painted_cell(); // drawn while editing
    ASSERT_TRUE(in_editor.has_value());

    struct Step {
        const char* what;
        int mode;
        bool expanded;
    };
    for (const Step& step : {Step{"left", 0, false}, Step{"entered again", 1, true}, Step{"left again", 0, false}}) {
        SCOPED_TRACE(step.what);
        key(VK_F4);
        ASSERT_EQ(desktop->game().mode(), step.mode);
        EXPECT_EQ(mask->is_expanded(), step.expanded);
        EXPECT_EQ(desktop->presentation_image(name), mask->image);
        EXPECT_EQ(painted_cell(), in_editor);
    }
}

// The marking mode is the editor's, not the level's: a game saved while the editor is on (by
// leaving the level or by F2) holds the marking mode's objects, and must come back as a level with
// objects to find, the in-level interface and the editor off, which F4 still switches on.
TEST_F(EditorTest, AGameSavedWithTheEditorOnComesBackAsAPlayableLevel)
{
    const gui::LevelInfo campaign(ravel::gloam::core::LevelID(0, 0, 4), levels.file("by_title"));
    std::string save = session().autosave_path(4);
    std::replace(save.begin(), save.end(), '\\', '/'); // as the host's file system spells it
    struct Case {
        const char* what;
        bool by_leaving;
    };
    for (const Case& c : {Case{"saved by F2", false}, Case{"saved on leaving the level", true}}) {
        SCOPED_TRACE(c.what);
        gui::GameDesktop* played = &start(campaign);
        ASSERT_NE(editor, nullptr);
        const std::size_t to_find = chosen_objects(played->game());
        ASSERT_GT(to_find, 0u);
        key(VK_F4);
        ASSERT_EQ(played->game().mode(), 1);
        ASSERT_EQ(chosen_objects(played->game()), 0u);
        if (c.by_leaving) {
            desktop.reset();
        } else {
            key(113); // F2
        }
        ASSERT_TRUE(fs::exists(save));

        gui::GameDesktop& restored = start(campaign);
        EXPECT_EQ(restored.game().mode(), 0);
        EXPECT_EQ(chosen_objects(restored.game()), to_find);
        ASSERT_NE(restored.game().tasks_list(), nullptr);
        EXPECT_GT(restored.game().tasks_list()->remaining_count(), 0);
        EXPECT_FALSE(editor->is_visible());
        key(VK_F4);
        EXPECT_EQ(restored.game().mode(), 1);
        key(VK_F4);
        EXPECT_EQ(restored.game().mode(), 0);
        desktop.reset();
        fs::remove(save);
    }
}

} // namespace
