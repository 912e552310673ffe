#pragma once
// A main skin whose pictures by path load through a real application's image loader, for the
// mini-game tests: they write small PNG pictures into the test's folder and a "mini_games.xml".
#include <string>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "support/files.h"
#include "support/png_fixture.h"
#include "wren/skinned_fixture.h"
#include "wren/xml_attributes_file.h"

namespace testsupport {

struct MiniGameFixture : wrentest::SkinnedWidgets {
    apptest::PrivateFolders folders;
    Wren::WrenAppBase app;

    void SetUp() override
    {
        SkinnedWidgets::SetUp();
        resources.mApp = &app;
        make_skin("");
    }
    void TearDown() override
    {
        SkinnedWidgets::TearDown();
        resources.mApp = nullptr;
    }

    // Writes "mini_games.xml" with the elements given inside its root and loads it.
    ravel::wren::XmlAttributesFile mini_games(const std::string& elements)
    {
        write_file(dir.file("mini_games.xml"), "<mini_games>" + elements + "</mini_games>");
        ravel::wren::XmlAttributesFile file;
        EXPECT_TRUE(file.load(dir.file("mini_games.xml")));
        return file;
    }
};

} // namespace testsupport
