// The core's seams filled by the adapter: the catalogue reads its settings from the application
// configuration and its pictures through the main skin; the user configuration is the adapter's.
#include <gtest/gtest.h>

#include "core/adapter_seams.h"
#include "core/objs_data_reader.h"
#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/memory_image.h"
#include "logic/config.h"
#include "support/files.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"
#include "wren/config_file.h"
#include "wren/resource_manager.h"
#include "wren/skin.h"

namespace {

using namespace ravel::gloam;

// Installs the adapter's seams for the life of one test and undoes them in the destructor. That
// way no skin, user configuration or configuration source set by one test is still in place for
// the next.
struct InstalledSeams {
    InstalledSeams() { core::install_adapter_seams(); }
    ~InstalledSeams()
    {
        // The core's skin pointer is cleared before the skins themselves are destroyed. The
        // application configuration is then loaded from an empty path, so the next test starts
        // with none.
        core::set_skin(nullptr);
        core::set_user_config(nullptr);
        logic::config::set_source({});
        ravel::wren::destroy_skins();
        ravel::wren::app_config().load("");
    }
};

TEST(AdapterSeams, TheCatalogueReadsTheApplicationFileAndItsPicturesThroughTheSkin)
{
    apptest::PrivateFolders folders;
    testsupport::TempDir dir;
    const std::string objects = dir.file("objects");
    const std::string images = dir.file("images");
    // The catalogue needs its three description files to be present, and each one holds an empty
    // objects list.
    for (const char* f : {"Static.xml", "Animated.xml", "Compound.xml"})
        testsupport::write_file(objects + "/" + f, "<?xml version=\"1.0\"?>\n<objects></objects>\n");
    // The contour_width of 1 given here is what makes the contour below 4 + 2 pixels wide.
    testsupport::write_file(dir.file("config.cfg.xml"),
                            "<root><game contour_color=\"200; 0; 0\" contour_width=\"1\"/><data objects_folder=\"" +
                                objects + "\" objects_images_folder=\"" + images + "\"/></root>");
    ASSERT_TRUE(ravel::wren::app_config().load(dir.file("config.cfg.xml")));
    ASSERT_TRUE(testsupport::write_png(images + "/cup.png", 4, 3, 0xFF00FF00));

    Wren::WrenAppBase app;
    ravel::wren::ResourceManager resources(&app);
    // The seams are installed after the application configuration is loaded and before the skin is
    // created. core::skin() is read only when the reader is made.
    InstalledSeams seams;
    ravel::wren::create_skin(&resources);

    EXPECT_EQ(logic::config::get_string("game/@contour_color", ""), "200; 0; 0");
    core::ObjsDataReader reader(core::skin());
    const core::ImagePtr picture = reader.presentation_image("cup.png", false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 4);
    // Kept in the skin's cache: the same picture again, straight from the skin too.
    EXPECT_EQ(reader.presentation_image("cup.png", false), picture);
    EXPECT_EQ(ravel::wren::skin()->image_by_path(images + "/cup.png", false), picture);
    const core::ImagePtr contour =
        reader.load_representation("cup.png", core::ObjsDataReader::representation_contour, false);
    ASSERT_TRUE(contour);
    EXPECT_EQ(contour->GetWidth(), 4 + 2); // the configured width of 1 on both sides

    // A value set through the core's user configuration is read back through the adapter's, so
    // both reach the same store.
    core::user_config().set_string("player/@name", "Ann");
    EXPECT_EQ(ravel::wren::user_config().get<std::string>("player/@name", ""), "Ann");
    EXPECT_EQ(core::user_config().get_string("player/@name"), "Ann");
}

TEST(AdapterSeams, WithoutASkinTheSkinSeamAnswersEmpty)
{
    InstalledSeams seams;
    // The skins are destroyed after the seams are installed. core::skin() still answers with an
    // object, and that object gives empty answers: no attribute, the key itself as the text, and
    // no picture.
    ravel::wren::destroy_skins();
    core::SkinAccess* skin = core::skin();
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(skin->attribute_exist("menu/main", "x"));
    EXPECT_EQ(skin->text("menu/title"), L"menu/title");
    EXPECT_FALSE(skin->image_by_path("nowhere.png", false));
}

} // namespace
