#include "gui/screens/game_screens_fixture.h"

#include "framework/graphics/imagelib/image_lib.h"
#include "platform/events.h"

#include <vector>
#include "support/test_paths.h"
#include "wren/config_file.h"
#include "wren/resource_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/sound_by_path.h"

namespace dialogtest {

namespace ev = platform::events;
namespace w = ravel::wren;

namespace {

const std::string data = "data/";

} // namespace

GameScreensTest::GameScreensTest()
    : previous_folder(std::filesystem::current_path()), resources(std::make_unique<w::ResourceManager>(&app)),
      manager(&app)
{
    // The skin, language and resource paths below are relative, so they resolve against this
    // folder; it must change before them.
    std::filesystem::current_path(testsupport::gamedata::data_folder());
    w::app_config().changed();
    // The player's settings as at a first windowed start, whatever an earlier test set.
    w::user_config().set<bool>("screen/@acceleration_3d", false);
    w::user_config().set<bool>("screen/@full_screen", false);
    w::user_config().set<bool>("screen/@custom_cursors", true);
    w::user_config().set<int>("sound/@volume", 50);
    w::user_config().set<int>("music/@volume", 50);
    w::set_skin_file(data + "skin_en.xml");
    w::set_skin_data_folder(data);
    w::set_language("en");
    w::set_language_file(data + "en.xml");
    w::set_resources_file(data + "resources.xml");
    w::set_screen_size(800, 600);
    w::create_skin(resources.get());
    // The resource groups are loaded into the skin made just above, so create_skin has to come
    // first.
    w::skin()->load_resources("Init");
    w::skin()->load_resources("Common");
    w::set_common_skin_file(data + "common_skin.xml");
    w::create_common_skin(resources.get());

    screen_image.Create(800, 600);
    manager.SetScreenImage(&screen_image);
    profiles.load(env.dir.file("profiles.dat"));
    screens = std::make_unique<ravel::gloam::gui::ScreenSystem>(&manager, profiles, nullptr);
    screens->set_session_controller(std::make_shared<QuietController>(screens.get(), profiles));
    menu = std::make_unique<ravel::gloam::gui::BasicScreen>(screens.get(), "menu/main");
    screens->push_screen(menu.get());
    // One frame so the menu is the top screen before any test pushes a dialog over it.
    frame();
}

GameScreensTest::~GameScreensTest()
{
    // The screen system goes first: it holds the menu's pointer on its stack and its controls use
    // the skins destroyed below.
    screens.reset();
    menu.reset();
    // The buttons' sounds go before the application's sound manager.
    w::release_all_sounds();
    w::destroy_skins();
    w::set_common_skin_file("");
    w::create_common_skin(nullptr);
    std::filesystem::current_path(previous_folder);
}

ravel::gloam::core::Session& GameScreensTest::session() { return controller().session(); }

void GameScreensTest::frame()
{
    screens->update();
    manager.UpdateStep();
    manager.DrawDirtyWidgets();
}

void GameScreensTest::key(int code)
{
    manager.HandleKeyDown(code);
    // Both receivers get the key, down then up: the widget manager for a focused text field, the
    // screen system as window messages.
    screens->post_message(ev::WM_KEYDOWN, static_cast<std::uint32_t>(code), 0);
    manager.HandleKeyUp(code);
    screens->post_message(ev::WM_KEYUP, static_cast<std::uint32_t>(code), 0);
}

void GameScreensTest::type(const std::wstring& text)
{
    for (wchar_t c : text) {
        manager.HandleCharacter(c);
        screens->post_message(ev::WM_CHAR, static_cast<std::uint32_t>(c), 0);
    }
}

void GameScreensTest::click_at(int x, int y)
{
    const auto at = static_cast<std::int32_t>(ev::make_point_lparam(x, y));
    // All three messages carry the same packed point, so the press and release land where the
    // pointer moved.
    screens->post_message(ev::WM_MOUSEMOVE, 0, at);
    screens->post_message(ev::WM_LBUTTONDOWN, 0, at);
    screens->post_message(ev::WM_LBUTTONUP, 0, at);
}

void GameScreensTest::click(const ravel::wren::Control& control)
{
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    // A control at (100, 200) sized 80 x 30 is clicked at (140, 215).
    click_at(at.x + size.width / 2, at.y + size.height / 2);
}

std::string GameScreensTest::save_screenshot(const std::string& name)
{
    const std::string path = (std::filesystem::path(testsupport::test_output_dir()) / (name + ".png")).string();
    const std::uint32_t* bits = screen_image.GetBits();
    // The screen's pixels, opaque as the display shows them.
    std::vector<std::uint32_t> pixels(bits, bits + 800 * 600);
    for (std::uint32_t& p : pixels)
        p |= 0xFF000000u;
    ImageLib::Image image(800, 600, pixels.data());
    const bool written = ImageLib::WritePNGImage(path, image);
    image.bits = nullptr; // lent
    // An empty string tells the caller the PNG could not be written.
    return written ? path : std::string();
}

} // namespace dialogtest
