// The on-screen property editor: hovering, dragging, nudging and reordering the registered
// rectangles through the overlay, undo and redo, the editor's keys, and where it writes the
// property files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "wren/path_manager.h"
#include "wren/property_holders.h"
#include "wren/property_manager.h"
#include "wren/property_window.h"
#include "wren/visual_holders_manager.h"
#include "wren/visual_property_editor.h"

namespace {

using namespace ravel::wren;

// The application as the overlay sees it: its own widget manager, cursor state and debug switch.
struct FakeHost : EditorHost {
    // The fixture's widget manager, which the editor adds its overlay to; the host does not own
    // it.
    Wren::WidgetManager* widgets;
    // These are the starting cursor state. Showing the editor sets them to 0 and off, and hiding
    // must give back 7 and on.
    int kind = 7;
    bool custom = true;
    // Read through debug_keys; F9 does nothing until a test sets this.
    bool debug = false;
    explicit FakeHost(Wren::WidgetManager* w) : widgets(w) {}
    Wren::WidgetManager* widget_manager() override { return widgets; }
    // The overlay takes this size when shown, so its width is checked against 800.
    Size screen_size() override { return Size(800, 600); }
    int cursor_kind() override { return kind; }
    void set_cursor_kind(int k) override { kind = k; }
    bool custom_cursors() override { return custom; }
    void set_custom_cursors(bool on) override { custom = on; }
    bool debug_keys() override { return debug; }
};

// A property window that is ready and has the given sets selected.
struct FakeWindow : PropertyWindowLibrary {
    // Both point into the fixture, so a test can change the selection after the window is loaded
    // and count how often it was shown.
    std::vector<ravel::properties::Properties*>* selection;
    int* shows;
    FakeWindow(std::vector<ravel::properties::Properties*>* s, int* n) : selection(s), shows(n) {}
    bool inited_property_wnd() override { return true; }
    void show_property_wnd() override { ++*shows; }
    // Appends to the caller's vector instead of replacing it, and always reports success.
    bool get_selected_properties(std::vector<ravel::properties::Properties*>& sets) override
    {
        sets.insert(sets.end(), selection->begin(), selection->end());
        return true;
    }
};

// A rectangle whose activity the test switches.
struct Box : RectanglePropertyHolder {
    // Read by is_active. An inactive box is skipped by hovering and the wheel, but it is still
    // framed when selected.
    bool active = true;
    Box(const std::string& name, Point p, Size s) : RectanglePropertyHolder(name, p, s, true) {}
    bool is_active() override { return active; }
};

struct Overlay : ::testing::Test {
    WrenPropertyManager common;
    WrenPropertyManager variant;
    Wren::WidgetManager widgets{nullptr};
    FakeHost* host = nullptr;
    std::unique_ptr<WrenVisualHoldersManager> editor;
    std::vector<ravel::properties::Properties*> selection;
    int window_shows = 0;

    // Both property managers are installed before the editor is built; stored_position later reads
    // moved positions back from common.
    void SetUp() override
    {
        set_property_manager(&common);
        set_variant_property_manager(&variant);
        // The raw pointer is taken before ownership moves into the editor, so tests can read the
        // cursor state. It stays valid only as long as editor.
        auto h = std::make_unique<FakeHost>(&widgets);
        host = h.get();
        editor = std::make_unique<WrenVisualHoldersManager>(std::move(h));
        // Registered globally; destroying the editor must clear this, as the holders test checks.
        set_visual_holders_manager(editor.get());
    }
    void TearDown() override
    {
        // The editor is destroyed first, while the managers are still installed. After that, the
        // loader and managers are cleared so that the next test starts from nothing.
        editor.reset();
        property_window().set_loader(nullptr);
        set_property_manager(nullptr);
        set_variant_property_manager(nullptr);
    }
    void use_property_window()
    {
        // Until this is called there is no loader, so nothing is selected; the first arrow-key
        // step relies on that.
        property_window().set_loader([this] { return std::make_unique<FakeWindow>(&selection, &window_shows); });
    }
    void drag(Point from, Point to)
    {
        // A press, a move to the midpoint, a move to the end and a release. However many moves
        // there are, the first test shows the drag records one undo step.
        widgets.HandleMouseMove(from.x, from.y);
        widgets.HandleMouseDown(from.x, from.y, 1);
        widgets.HandleMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        widgets.HandleMouseMove(to.x, to.y);
        widgets.HandleMouseUp(to.x, to.y, 1);
    }
    void ctrl_z(bool shift)
    {
        // Key 16 held around character 26 gives the shifted form, which redoes; without it, 26
        // undoes.
        if (shift)
            widgets.HandleKeyDown(16);
        widgets.HandleCharacter(26);
        if (shift)
            widgets.HandleKeyUp(16);
    }
    std::string stored_position(const std::string& set)
    {
        // Returns the stored text of the set's position property, written as "x; y", e.g. "22; 7".
        return common.find_properties(set)->find_property("position")->value();
    }
};

TEST_F(Overlay, ADragIsOneStepThatCtrlZUndoesAndShiftCtrlZRedoes)
{
    Box box("menu/box", Point(10, 10), Size(50, 40));
    editor->show();
    // The box starts at (10,10), so after the drag it ends at (22,7).
    drag(Point(20, 20), Point(32, 17)); // by (12, -3)
    EXPECT_EQ(box.position(), Point(22, 7));
    EXPECT_EQ(stored_position("menu/box"), "22; 7"); // the property moved: it is saved with the file
    ASSERT_EQ(editor->undo_moves().size(), 1u);
    EXPECT_EQ(editor->undo_moves()[0].dx, 12);
    EXPECT_EQ(editor->undo_moves()[0].dy, -3);

    // Undo returns the box to (10,10), the shifted form puts it back at (22,7), and a further undo
    // leaves one step on the redo list.
    ctrl_z(false);
    EXPECT_EQ(box.position(), Point(10, 10));
    ctrl_z(true);
    EXPECT_EQ(box.position(), Point(22, 7));
    ctrl_z(false);
    EXPECT_EQ(editor->redo_moves().size(), 1u);

    // A press and release on one point records nothing; a new move forgets the redo.
    drag(Point(15, 15), Point(15, 15));
    // A drag of zero length leaves both lists as they were.
    EXPECT_TRUE(editor->undo_moves().empty());
    EXPECT_EQ(editor->redo_moves().size(), 1u);
    // One pixel is enough to record a step, and recording a step empties the redo list.
    drag(Point(15, 15), Point(16, 15));
    EXPECT_EQ(editor->undo_moves().size(), 1u);
    EXPECT_TRUE(editor->redo_moves().empty());
    // Nothing under the press: nothing moves.
    drag(Point(700, 500), Point(710, 500));
    // (700,500) lies in no box, so the press grabs nothing and no step is added.
    EXPECT_EQ(editor->undo_moves().size(), 1u);
}

TEST_F(Overlay, TheTopActiveRectangleIsHoveredAndTheWheelReordersThem)
{
    Box below("a", Point(0, 0), Size(100, 100));
    // The boxes overlap from 50 to 99 on both axes, so (60,60) lies in both.
    Box above("b", Point(50, 50), Size(100, 100));
    editor->show();
    widgets.HandleMouseMove(60, 60);
    EXPECT_EQ(editor->hovered(), &above); // registered later: on top
    widgets.HandleMouseWheel(1);          // away from the user: behind the other
    EXPECT_EQ(editor->hovered(), &below);
    widgets.HandleMouseWheel(-1); // towards: the lowest under the mouse comes to the top
    EXPECT_EQ(editor->hovered(), &above);

    // An inactive rectangle is neither hovered nor moved by the wheel.
    above.active = false;
    // With above inactive, the wheel must not move it: it stays last among the holders, where the
    // earlier wheel turn towards the user put it.
    widgets.HandleMouseMove(61, 61);
    EXPECT_EQ(editor->hovered(), &below);
    widgets.HandleMouseWheel(1);
    EXPECT_EQ(editor->holders().back(), &above);
    // The right edge and bottom are outside.
    widgets.HandleMouseMove(100, 50);
    // Box a covers x 0 to 99, so 100 is just outside it; b contains (100,50) but is inactive.
    EXPECT_EQ(editor->hovered(), nullptr);
}

TEST_F(Overlay, ArrowKeysMoveTheSelectedSetsAndAKeyUpEndsAStep)
{
    Box box("menu/box", Point(10, 10), Size(50, 40));
    editor->show();
    widgets.HandleKeyDown(39);
    widgets.HandleKeyUp(39);
    EXPECT_EQ(box.position(), Point(10, 10)); // no property window: nothing is selected

    use_property_window();
    // Selecting the box's own property set in the window makes the arrow keys move it.
    selection = {box.set()};
    // Three key-downs followed by one key-up make a single step of 3: x goes from 10 to 13.
    for (int i = 0; i < 3; ++i)
        widgets.HandleKeyDown(39);
    widgets.HandleKeyUp(39);
    EXPECT_EQ(box.position(), Point(13, 10));
    ASSERT_EQ(editor->undo_moves().size(), 1u);
    EXPECT_EQ(editor->undo_moves()[0].dx, 3);

    // Each down-up pair is its own step, so y goes from 10 to 13 and the undo list grows from 1 to
    // 4.
    for (int i = 0; i < 3; ++i) {
        widgets.HandleKeyDown(40);
        widgets.HandleKeyUp(40);
    }
    EXPECT_EQ(box.position(), Point(13, 13));
    EXPECT_EQ(editor->undo_moves().size(), 4u);
    widgets.HandleKeyDown('A'); // not an arrow
    widgets.HandleKeyUp('A');
    EXPECT_EQ(editor->undo_moves().size(), 4u);
}

TEST_F(Overlay, ShowingTakesTheCursorAndTheFocusHidingGivesThemBackAndForgetsTheMoves)
{
    Box box("menu/box", Point(10, 10), Size(50, 40));
    editor->show();
    EXPECT_TRUE(visual_holders_active());
    EXPECT_TRUE(widgets.HasChild(&editor->overlay()));
    EXPECT_EQ(widgets.mFocusWidget, &editor->overlay());
    // The overlay is sized to the host's screen, 800 wide.
    EXPECT_EQ(editor->overlay().mWidth, 800);
    EXPECT_EQ(host->kind, 0);
    EXPECT_FALSE(host->custom);
    // The box moves by 5, from (10,10) to (15,10). Hiding clears the undo list, but the position
    // stays.
    drag(Point(20, 20), Point(25, 20));
    editor->hide();
    EXPECT_FALSE(visual_holders_active());
    EXPECT_FALSE(widgets.HasChild(&editor->overlay()));
    EXPECT_EQ(host->kind, 7);
    EXPECT_TRUE(host->custom);
    EXPECT_TRUE(editor->undo_moves().empty());
    EXPECT_EQ(box.position(), Point(15, 10)); // the move itself stays
}

TEST_F(Overlay, AHolderThatGoesAwayTakesItsMovesWithIt)
{
    Box stays("a", Point(0, 0), Size(20, 20));
    editor->show();
    {
        // goes lives only inside this block. Destroying it while the editor is shown must remove
        // it from the holders, from hovering and from the undo list.
        Box goes("b", Point(100, 100), Size(20, 20));
        drag(Point(5, 5), Point(6, 5));
        drag(Point(105, 105), Point(110, 105));
        widgets.HandleMouseMove(110, 105);
        EXPECT_EQ(editor->hovered(), &goes);
        EXPECT_EQ(editor->undo_moves().size(), 2u);
    }
    EXPECT_EQ(editor->hovered(), nullptr);
    EXPECT_EQ(editor->holders().size(), 1u);
    ASSERT_EQ(editor->undo_moves().size(), 1u);
    // The one step left is stays's move by one pixel, and undoing it returns the box to (0,0).
    ctrl_z(false);
    EXPECT_EQ(stays.position(), Point(0, 0));
    // Destroyed while shown, the manager takes its overlay out of the widget manager.
    editor.reset();
    // The overlay was the only child, so the widget manager is left with none.
    EXPECT_TRUE(widgets.mChildren.empty());
    EXPECT_EQ(visual_holders_manager(), nullptr);
}

TEST_F(Overlay, TheHoveredRectangleIsFramedRedAndASelectedOneBlueEvenWhenInactive)
{
    Box hovered("a", Point(10, 10), Size(50, 40));
    Box selected("b", Point(100, 100), Size(20, 20));
    // The selected box is inactive, yet it must still be framed.
    selected.active = false;
    use_property_window();
    selection = {selected.set()};
    editor->show();
    widgets.HandleMouseMove(30, 30);

    Wren::MemoryImage target;
    const std::vector<std::uint32_t> black(200 * 200, 0xFF000000u);
    // A black 200×200 image serves as the drawing target.
    target.SetBits(black.data(), 200, 200);
    Wren::Graphics g(&target);
    // A colour is set before drawing so the last check can show the overlay restores it.
    g.SetColor(Wren::Color(1, 2, 3));
    editor->overlay().Draw(&g);
    auto at = [&](int x, int y) { return target.GetBits()[y * 200 + x]; };
    // The frame covers the rectangle's edge pixels exactly; the inside is lightly filled.
    EXPECT_EQ(at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(59, 49), 0xFFFF0000u);
    // Box a covers 10 to 59 and 10 to 49, so (60,50) lies one past its right and bottom edges and
    // stays unpainted.
    EXPECT_EQ(at(60, 50), 0xFF000000u);
    const std::uint32_t inside = at(30, 30);
    // The inside point is checked only by its lowest two bytes being equal and lying between 50
    // and 100.
    EXPECT_EQ(inside & 0xFF, (inside >> 8) & 0xFF);
    EXPECT_GT(inside & 0xFF, 50u);
    EXPECT_LT(inside & 0xFF, 100u);
    // b covers 100 to 119 on both axes, so both corners are on its frame.
    EXPECT_EQ(at(100, 100), 0xFF0000FFu);
    EXPECT_EQ(at(119, 119), 0xFF0000FFu);
    EXPECT_EQ(g.GetColor(), Wren::Color(1, 2, 3)); // the context's colour is given back
}

TEST(PropertyWindow, WithoutTheLibraryNothingIsShownOrSelected)
{
    PropertyWindow window;
    EXPECT_FALSE(window.load_attempted());
    // Without a loader, show only records the attempt: nothing is shown, no sets are selected, and
    // show_edit_tool with null returns without failing.
    window.show();
    EXPECT_TRUE(window.load_attempted());
    EXPECT_FALSE(window.is_shown());
    std::vector<ravel::properties::Properties*> sets;
    EXPECT_FALSE(window.selected_sets(sets));
    EXPECT_TRUE(sets.empty());
    window.show_edit_tool(nullptr, 1, 2);
}

struct EditorKeys : Overlay {
    testsupport::TempDir home;
    // Points XDG_DATA_HOME at the temporary folder; the F9 test expects the user copy to be
    // written under it.
    testsupport::ScopedEnv data_home{"XDG_DATA_HOME", home.str()};
    Wren::WidgetManager own_widgets{nullptr};
    FakeHost* keys_host = nullptr;
    std::unique_ptr<VisualPropertyEditor> keys;

    void SetUp() override
    {
        Overlay::SetUp();
        // The overlay manager from the base fixture is taken out of the global slot, so only keys
        // can fill it.
        set_visual_holders_manager(nullptr);
        PathManager::reset_for_tests();
        // With this postfix, the F9 test expects the user copy under home/Maker/Gloam.
        PathManager::set_postfix("Maker/Gloam");
        auto h = std::make_unique<FakeHost>(&own_widgets);
        keys_host = h.get();
        keys = std::make_unique<VisualPropertyEditor>(std::move(h));
    }
    void TearDown() override
    {
        // keys goes first, before the path reset and the base teardown.
        keys.reset();
        PathManager::reset_for_tests();
        Overlay::TearDown();
    }
};

TEST_F(EditorKeys, CtrlHShowsTheOverlayOnlyWhenTheSettingInstallsIt)
{
    // After start(false), Ctrl+H shows nothing and new boxes are not registered.
    keys->start(false);
    keys->on_ctrl_h();
    EXPECT_FALSE(keys->manager().is_shown());
    Box unseen("x", Point(0, 0), Size(5, 5));
    EXPECT_TRUE(keys->manager().holders().empty());

    // start(true) installs the manager: later boxes register with it, and Ctrl+H toggles whether
    // it takes input.
    keys->start(true);
    Box seen("y", Point(0, 0), Size(5, 5));
    EXPECT_EQ(keys->manager().holders().size(), 1u);
    keys->on_ctrl_h();
    EXPECT_TRUE(keys->takes_input());
    keys->on_ctrl_h();
    EXPECT_FALSE(keys->takes_input());
    keys->stop();
    // stop leaves the global slot empty again.
    EXPECT_EQ(visual_holders_manager(), nullptr);
}

TEST_F(EditorKeys, F9NeedsTheDebugSwitchAndTheEditorWritesIntoTheUsersFolder)
{
    use_property_window();
    keys->on_f9();
    EXPECT_EQ(window_shows, 0); // debug keys off: nothing at all
    // With debug keys off, even loading the property window is not tried.
    EXPECT_FALSE(property_window().load_attempted());

    keys_host->debug = true;
    const std::string installed = PathManager::process_path() + "xml/properties.xml";
    common.load(installed); // no such file: an empty manager of that name
    keys->on_f9();
    EXPECT_EQ(window_shows, 1);
    EXPECT_TRUE(property_window().is_shown());

    RectanglePropertyHolder box("menu/box", Point(1, 2), Size(3, 4), true);
    box.set_position(Point(5, 6));
    // Moving the box edited common, so this F9 writes the file to the user copy under home and not
    // to the installed path, after which common is no longer edited.
    keys->on_f9(); // hides the window and saves the edited file
    EXPECT_FALSE(property_window().is_shown());
    const std::string copy = home.str() + "/Maker/Gloam/xml/properties.xml";
    EXPECT_EQ(user_copy_path(installed), copy);
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(installed));
    EXPECT_FALSE(common.edited());
}

// Four cases are checked. A file already under the product path maps to itself. A relative path is
// placed under the product path. A path under the process path keeps its part relative to that
// path. Any other absolute path keeps only its file name.
TEST(UserCopyPath, FilesOutsideTheProductFolderAreMappedIntoIt)
{
    testsupport::TempDir home;
    testsupport::ScopedEnv data_home("XDG_DATA_HOME", home.str());
    PathManager::reset_for_tests();
    PathManager::set_postfix("Maker/Gloam");
    const std::string product = PathManager::product_path();
    EXPECT_EQ(user_copy_path(product + "a/p.xml"), product + "a/p.xml");
    EXPECT_EQ(user_copy_path("xml/properties_en.xml"), product + "xml/properties_en.xml");
    EXPECT_EQ(user_copy_path(PathManager::process_path() + "data/p.xml"), product + "data/p.xml");
    EXPECT_EQ(user_copy_path("/elsewhere/p.xml"), product + "p.xml");
    PathManager::reset_for_tests();
}

} // namespace
