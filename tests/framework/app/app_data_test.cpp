/*
 * Tests the data folder helpers: how a separator is added to the data folder, and how the per-user
 * data path is built from XDG_DATA_HOME and the sub-folder only once an application object exists,
 * then kept until forgotten.
 */
#include "framework/app/app_data.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/app/app_base.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;

TEST(AppDataTest, DataFolderGetsASeparator)
{
    EXPECT_TRUE(IsWindowsVistaOrLater());
    EXPECT_FALSE(IsWindows9x());
    // A folder without a trailing separator gets a backslash; one ending in '/' is left as it is,
    // and an empty one stays empty.
    SetAppDataFolder("C:\\data");
    EXPECT_EQ(GetAppDataFolder(), "C:\\data\\");
    SetAppDataFolder("/var/game/");
    EXPECT_EQ(GetAppDataFolder(), "/var/game/");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");
}

TEST(AppDataTest, AppDataPathNeedsTheApplicationAndIsKept)
{
    testsupport::TempDir tmp;
    const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", tmp.str());

    SetAppDataSubFolder("\\Maker\\Product\\");
    ASSERT_EQ(gAppBase, nullptr);
    EXPECT_EQ(GetAppDataPath(), ""); // no application object yet
    {
        WrenAppBase app;
        EXPECT_EQ(GetAppDataPath(), tmp.str() + "\\Maker\\Product\\");
        SetAppDataSubFolder("\\Other\\");
        EXPECT_EQ(GetAppDataPath(), tmp.str() + "\\Maker\\Product\\");
        // Forgotten, it is computed again from the folders of that moment.
        ForgetAppDataPath();
        EXPECT_EQ(GetAppDataPath(), tmp.str() + "\\Other\\");
    }
    // Forgets the path again so the one built from this test's temporary folder does not carry
    // into later tests.
    ForgetAppDataPath();
}

} // namespace
