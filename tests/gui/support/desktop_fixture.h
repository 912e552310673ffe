#pragma once
// A game desktop on the game's screen system for the game view's tests: the session's folder with
// a logged-in player, the test catalogue of tests/data/levels read by the session's reader, and
// object renderers that draw nothing and whose shape is a 20 x 20 rectangle at the object's place.
#include <memory>
#include <string>

#include <boost/make_shared.hpp>

#include "core/objs_data_reader.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/app/app_base.h"
#include "framework/widgets/widget_manager.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_view_parts.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "logic/objs.h"
#include "support/level_fixture.h"
#include "support/rect_shape.h"
#include "support/session_folder.h"
#include "wren/config_file.h"

namespace desktop_test {

namespace gui = ravel::gloam::gui;
namespace logic = ravel::gloam::logic;

// Draws nothing; its shape follows the object; counts the pictures built for it.
class TestObjRenderer : public gui::BasicRenderer {
public:
    TestObjRenderer(gui::RendererHost& host, const boost::shared_ptr<logic::MaterialObj>& obj)
        : BasicRenderer(host, obj->params.level), obj_(obj),
          shape_(boost::make_shared<testsupport::RectShape>(obj.get(), &host.game(), logic::Vector2f(20.0f, 20.0f)))
    {
        set_plane(obj->params.plane);
    }
    bool finished() const override { return obj_.expired(); }
    void draw(Wren::Graphics&) override { ++draws; }
    void draw_under(Wren::Graphics&) override {}
    void update(float dt) override { updated += dt; }
    boost::weak_ptr<logic::MaterialObj> object() const override { return obj_; }
    bool visible_when_paused() const override { return true; }
    boost::shared_ptr<logic::Shape> shape() override { return shape_; }
    void create_image_cache() override { ++caches_built; }

    int draws = 0;
    float updated = 0.0f;
    int caches_built = 0;

private:
    boost::weak_ptr<logic::MaterialObj> obj_;
    boost::shared_ptr<logic::Shape> shape_;
};

// A controller that starts nothing: the tests push what they need.
class QuietController : public gui::SingleSessionController {
public:
    using SingleSessionController::SingleSessionController;
    void start() override {}
};

inline std::string level_path(const std::string& name) { return level_test::levels_dir() + "/" + name; }

class DesktopFixture {
public:
    DesktopFixture() : manager(&app), config({{"levels/@dir", env.dir.str()}})
    {
        ravel::wren::app_config().changed();
        gui::set_object_renderer_factory(
            [](gui::GameDesktop& desktop, const boost::shared_ptr<logic::MaterialObj>& obj) {
                return std::make_shared<TestObjRenderer>(desktop, obj);
            });
        profiles.load(env.dir.file("profiles.dat"));
        profiles.add(boost::make_shared<ravel::gloam::core::Profile>("player"));
        screens = std::make_unique<gui::ScreenSystem>(&manager, profiles, nullptr);
        screens->set_session_controller(std::make_shared<QuietController>(screens.get(), profiles));
        session().objs_data_reader().set_picture_source(&pictures);
        session().objs_data_reader().read_all(false);
        session().login(profiles.at(0));
        // The campaign gives a level its fouls before it starts; without any the mission fails at once.
        player().summaries[0].fouls = 3;
    }
    ~DesktopFixture()
    {
        desktop.reset();
        screens.reset();
        gui::set_object_renderer_factory({});
    }
    DesktopFixture(const DesktopFixture&) = delete;
    DesktopFixture& operator=(const DesktopFixture&) = delete;

    ravel::gloam::core::Session& session() { return screens->session_controller()->session(); }
    ravel::gloam::core::CampaignPlayer& player()
    {
        return *session().profile()->get_property<ravel::gloam::core::CampaignPlayer>();
    }

    // A desktop over the whole 800 x 600 screen on a control of its own (no screen).
    gui::GameDesktop& make_desktop(const gui::LevelInfo& info)
    {
        desktop = std::make_unique<gui::GameDesktop>(nullptr, screens.get(), screens->session_controller(), info);
        desktop->set_position({0, 0});
        desktop->set_dimensions({800, 600});
        desktop->game().random().seed(7);
        return *desktop;
    }

    // Prepares the desktop's level and runs frames until its loading screen has closed; the
    // desktop stays disabled when it never does.
    gui::GameDesktop& start_desktop(const gui::LevelInfo& info)
    {
        gui::GameDesktop& d = make_desktop(info);
        d.prepare_game();
        for (int i = 0; i < 50 && !d.is_enabled(); ++i)
            screens->update();
        return d;
    }

    void mouse_at(int x, int y) { screens->input().set_cursor_position(x, y); }

    Wren::WrenAppBase app;
    Wren::WidgetManager manager;
    testsupport::SessionFolder env;
    level_test::ConfigScope config;
    level_test::MemoryPictures pictures;
    ravel::gloam::core::Profiles profiles;
    std::unique_ptr<gui::ScreenSystem> screens;
    std::unique_ptr<gui::GameDesktop> desktop;
};

} // namespace desktop_test
