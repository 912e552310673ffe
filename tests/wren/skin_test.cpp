// The skin: values of nodes with their live properties, texts, resources by id and pictures by
// path.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/memory_image.h"
#include "support/exception_text.h"
#include "support/files.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"
#include "wren/path_manager.h"
#include "wren/property_manager.h"
#include "wren/resource_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"

namespace {

using namespace ravel::wren;
using testsupport::what_of;
using testsupport::write_file;

// A main skin over one skin file and one language file, with its own property managers.
struct SkinFixture : ::testing::Test {
    testsupport::TempDir dir;
    WrenPropertyManager common;
    WrenPropertyManager variant;
    std::unique_ptr<Skin> skin;

    // Installs this test's managers, then builds a skin from the skin file and the "en" language
    // file, with no resource manager and no manifest.
    void SetUp() override
    {
        set_property_manager(&common);
        set_variant_property_manager(&variant);
        write_file(dir.file("skin_en.xml"), "<?xml version=\"1.0\"?>\n<menu>\n"
                                            " <main position=\"100;200\"\n"
                                            "   up=\"3.9\" down=\"-3.9\" word=\"fast\" caps=\"TRUE\" title=\"True\"\n"
                                            "   one=\"1\" yes=\"yes\" path=\"images/%state%.png\"/>\n"
                                            " <window_name>Gloam</window_name>\n"
                                            "</menu>\n");
        write_file(dir.file("en.xml"), "<?xml version=\"1.0\"?>\n<menu>\n <welcome>Hello, %name%!</welcome>\n"
                                       " <main publisher_text=\"Maker\"/>\n</menu>\n");
        skin = std::make_unique<Skin>(nullptr, false, dir.file("skin_en.xml"), "en", dir.file("en.xml"), "");
    }
    void TearDown() override
    {
        set_property_manager(nullptr);
        set_variant_property_manager(nullptr);
    }
    // Reads from the variant manager, giving "(none)" when the set or the property is missing.
    std::string property(const std::string& set, const std::string& name)
    {
        auto s = variant.find_properties(set);
        auto p = s ? s->find_property(name) : nullptr;
        return p ? p->value() : "(none)";
    }
};

TEST_F(SkinFixture, TwoIntValuesNeedExactlyTwoNumbersAndBecomeLiveProperties)
{
    EXPECT_EQ(skin->position("menu/main"), Point(100, 200));
    // Reading the XML value stores it as a property in the variant manager in the "x; y" form.
    EXPECT_EQ(property("menu/main", "position"), "100; 200");
    variant.find_properties("menu/main")->find_property("position")->set_value("7; 8");
    EXPECT_EQ(skin->position("menu/main"), Point(7, 8)); // the property wins over the XML

    write_file(dir.file("two.xml"), "<m><one position=\"100\"/><three position=\"100;200;300\"/>"
                                    "<spaced position=\"10; 20\"/></m>");
    Skin two(nullptr, false, dir.file("two.xml"), "en", "", "");
    // In the XML, one number or three numbers give the default Point().
    EXPECT_EQ(two.position("m/one"), Point());
    EXPECT_EQ(two.position("m/three"), Point());
    EXPECT_EQ(two.position("m/spaced"), Point(10, 20));
    // A property is read more leniently: the first two of more numbers.
    variant.find_properties("m/three")->find_property("position")->set_value("1; 2; 3");
    EXPECT_EQ(two.position("m/three"), Point(1, 2));
    // A missing value gives Size() and is stored as "0; 0".
    EXPECT_EQ(skin->dimensions("menu/none"), Size());
    EXPECT_EQ(property("menu/none", "dimensions"), "0; 0");
}

TEST_F(SkinFixture, ColoursNumbersAndBooleans)
{
    // Colours: three or four numbers; fewer give opaque black.
    write_file(dir.file("colours.xml"), "<c><a color=\"255;0;0\"/><b color=\"255;0;0;128\"/><d color=\"255;0\"/></c>");
    Skin colours(nullptr, false, dir.file("colours.xml"), "en", "", "");
    EXPECT_EQ(colours.color("c/a").ToInt(), 0xFFFF0000u);
    // Alpha 128 becomes 0x80 in the top byte.
    EXPECT_EQ(colours.color("c/b").ToInt(), 0x80FF0000u);
    EXPECT_EQ(colours.color("c/d").ToInt(), 0xFF000000u);
    EXPECT_EQ(property("c/b", "color"), "255; 0; 0; 128");

    // "3.9" gives 3 and "-3.9" gives -3, so the fraction is dropped toward zero.
    EXPECT_EQ(skin->int_value("menu/main", "up"), 3);
    EXPECT_EQ(skin->int_value("menu/main", "down"), -3);
    EXPECT_EQ(skin->number("menu/main", "gone", true, 2.5f), 2.5f);
    // The default is stored as a property, here "2.5".
    EXPECT_EQ(property("menu/main", "gone"), "2.5");
    // A missing attribute with no default given throws, naming the parameter and path.
    EXPECT_EQ(what_of([&] { skin->float_value("menu/main", "speed"); }),
              "Attempt to read incorrect value of parameter 'speed' on a path 'menu/main'");
    EXPECT_EQ(skin->number("menu/main", "word", true, 1.0f), 1.0f); // not a float: the default
    // Reads alone are no edit: the property file is not rewritten for them.
    EXPECT_FALSE(variant.edited());
    variant.find_properties("menu/main")->find_property("up")->set_value("fast");
    // A value that exists but does not parse throws even when a default is given.
    EXPECT_EQ(what_of([&] { skin->int_value("menu/main", "up", 5); }),
              "Attempt to read incorrect value of parameter 'up' on a path 'menu/main'");

    // "TRUE" and "True" read as true, while "1" and "yes" read as false; a missing value gives
    // false and is stored as "false".
    EXPECT_TRUE(skin->bool_value("menu/main", "caps"));
    EXPECT_TRUE(skin->bool_value("menu/main", "title"));
    EXPECT_FALSE(skin->bool_value("menu/main", "one"));
    EXPECT_FALSE(skin->bool_value("menu/main", "yes"));
    EXPECT_FALSE(skin->bool_value("menu/main", "absent"));
    EXPECT_EQ(property("menu/main", "absent"), "false");
}

TEST_F(SkinFixture, TextsPathsAndExistence)
{
    // Texts come from the language file with placeholders kept, "@" reaches an attribute, and a
    // missing path gives the path itself.
    EXPECT_EQ(skin->text("menu/welcome"), L"Hello, %name%!");
    EXPECT_EQ(skin->text("menu/main/@publisher_text"), L"Maker");
    EXPECT_EQ(skin->text("menu/nothing"), L"menu/nothing");
    EXPECT_TRUE(skin->has_text("menu/welcome"));
    EXPECT_EQ(skin->text_with("menu/welcome", {{L"%name%", L"Ann"}}), L"Hello, Ann!");
    // Replacing a placeholder with itself leaves the text unchanged; a missing path is returned
    // without any replacement.
    EXPECT_EQ(skin->text_with("menu/welcome", {{L"%name%", L"%name%"}}), L"Hello, %name%!");
    EXPECT_EQ(skin->text_with("menu/nothing", {{L"nothing", L"x"}}), L"menu/nothing");
    EXPECT_EQ(skin->string_value("menu/window_name", "missing"), "");
    // The element's text is kept in attributes() under its own path.
    EXPECT_EQ(skin->attributes().at("menu/window_name"), L"Gloam");

    // After substitution the path is prefixed with skin_data_folder().
    EXPECT_EQ(skin->path_with("menu/main", {{"%state%", "down"}}), skin_data_folder() + "images/down.png");

    // value_exist needs an "@" path and throws otherwise; a missing attribute gives false and no
    // property.
    EXPECT_EQ(what_of([&] { skin->value_exist("menu/main"); }),
              "Invalid path at attempt to check up existence of attribute");
    EXPECT_FALSE(skin->value_exist("menu/main/@x"));
    EXPECT_EQ(property("menu/main", "x"), "(none)");
    // attribute_exist also stores the value it finds as a property.
    EXPECT_TRUE(skin->attribute_exist("menu/main", "word"));
    EXPECT_EQ(property("menu/main", "word"), "fast");

    // With no resource manager, image and font lookups throw, while find_image returns nullptr.
    EXPECT_EQ(what_of([&] { skin->image("logo"); }), "Image resource not found: logo");
    EXPECT_EQ(what_of([&] { skin->font("title"); }), "Font resource not found: title");
    EXPECT_EQ(skin->find_image("logo"), nullptr);
}

TEST_F(SkinFixture, TheCommonSkinKeepsItsValuesInTheCommonManagerAndTakesThemOver)
{
    // The common skin loads no language file and keeps its values in the common manager.
    Skin shared(nullptr, true, dir.file("skin_en.xml"), "en", dir.file("en.xml"), "");
    EXPECT_EQ(shared.text("menu/welcome"), L"menu/welcome"); // no language file
    EXPECT_EQ(skin->position("menu/main"), Point(100, 200)); // in the language manager
    EXPECT_EQ(shared.position("menu/main"), Point(100, 200));
    // Reading through the common skin moves the property from the variant manager to the common
    // one.
    EXPECT_EQ(common.find_properties("menu/main")->find_property("position")->value(), "100; 200");
    EXPECT_EQ(property("menu/main", "position"), "(none)"); // moved over
}

// Pictures by path need the application's image loader.
struct SkinPictures : ::testing::Test {
    apptest::PrivateFolders folders;
    Wren::WrenAppBase app;
    ResourceManager resources{&app};
    testsupport::TempDir dir;
    // The skin has a resource manager but no skin file or language file.
    Skin skin{&resources, false, "", "en", "", ""};
};

TEST_F(SkinPictures, AMissingPictureIsCachedAsNoneUnlessNotKept)
{
    const std::string path = dir.file("pics/a.png");
    // A missing picture read with false is cached as none, so the later file is not seen until
    // true reloads it.
    EXPECT_FALSE(skin.image_by_path(path, false));
    ASSERT_TRUE(testsupport::write_png(path, 4, 3, 0xFF102030));
    EXPECT_FALSE(skin.image_by_path(path, false)); // the cache answers, not the disc
    const SkinImagePtr fresh = skin.image_by_path(path, true);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetWidth(), 4);
    skin.clear_image_cache();
    // After the cache is cleared, false loads and caches the picture and then returns the same
    // image; true returns a new one.
    const SkinImagePtr kept = skin.image_by_path(path, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(skin.image_by_path(path, false), kept);
    EXPECT_NE(skin.image_by_path(path, true), kept);
}

TEST_F(SkinPictures, TheLanguageVersionOfAPictureComesFirst)
{
    set_language("en");
    ASSERT_TRUE(testsupport::write_png(dir.file("data/en/pics/b.png"), 2, 2, 0xFF000000));
    ASSERT_TRUE(testsupport::write_png(dir.file("data/pics/b.png"), 5, 5, 0xFF000000));
    ASSERT_TRUE(testsupport::write_png(dir.file("data/pics/c.png"), 5, 5, 0xFF000000));
    // The "en" version under data/en/pics is used instead of the two-pixel-wider picture; c has no
    // such version and keeps its own.
    EXPECT_EQ(skin.image_by_path(dir.file("data/pics/b.png"), true)->GetWidth(), 2);
    EXPECT_EQ(skin.image_by_path(dir.file("data/pics/c.png"), true)->GetWidth(), 5);
    set_language("");
}

TEST_F(SkinPictures, ThreadsLoadingOnePictureShareOneImage)
{
    const std::string path = dir.file("pics/shared.png");
    ASSERT_TRUE(testsupport::write_png(path, 8, 8, 0xFFFFFFFF));
    std::vector<SkinImagePtr> seen(8);
    std::vector<std::thread> threads;
    // All threads wait on this flag, so their requests overlap; each must get the same image.
    std::atomic<bool> go{false};
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            seen[i] = skin.image_by_path(path, false);
        });
    go = true;
    for (auto& t : threads)
        t.join();
    for (const auto& image : seen) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image, seen[0]);
    }
}

TEST(SkinManifests, TheMainSkinReadsTheManifestAndItsLanguageVariant)
{
    testsupport::TempDir dir;
    write_file(dir.file("resources.xml"),
               "<ResourceManifest><Resources id=\"Init\"><Image id=\"a\" path=\"a\"/></Resources></ResourceManifest>");
    write_file(dir.file("resources_en.xml"),
               "<ResourceManifest><Resources id=\"Init\"><Image id=\"b\" path=\"b\"/></Resources></ResourceManifest>");
    ResourceManager resources(nullptr);
    // Building the skin with a manifest reads both resources.xml and its "en" variant.
    Skin skin(&resources, false, "", "en", "", dir.file("resources.xml"));
    EXPECT_EQ(resources.mImageMap.count("a"), 1u);
    EXPECT_EQ(resources.mImageMap.count("b"), 1u);
    // The group does not load (the image loader fails): logged and raised with the error text.
    const std::string message = what_of([&] { skin.load_resources("Init"); });
    // The thrown message is the manager's error text and names the failing image.
    EXPECT_EQ(message, resources.GetErrorText());
    EXPECT_NE(message.find("a"), std::string::npos);
}

} // namespace
