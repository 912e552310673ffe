// Staged resource loading, the language versions of resources and the program's folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/session_env.h"
#include "support/exception_text.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "wren/path_manager.h"
#include "wren/resource_manager.h"
#include "wren/skin_settings.h"

namespace {

using namespace ravel::wren;
using testsupport::what_of;
using testsupport::write_file;

// Sets the resource language for one scope and clears it to "" on exit.
struct Language {
    explicit Language(const std::string& id) { set_language(id); }
    ~Language() { set_language(""); }
};

TEST(ResourcePath, DataPathsMapIntoTheLanguageFolder)
{
    Language en("en");
    const struct {
        const char* path;
        const char* mapped;
    } cases[] = {
        {"data\\images\\logo", "data/en\\images\\logo"},
        {"Data/Sounds/Click", "data/en/sounds/click"},
        {"/Games/Gloam/data/Images/A", "/Games/Gloam/data/en/images/a"}, // the folder before keeps its case
        {"images/logo", "images/logo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathManager::resource_path(c.path), c.mapped) << c.path;
}

// A manager whose loaders note the path they were given (after the language mapping) and fail
// for the ids listed, as the framework's loaders do.
class NotingManager : public ResourceManager {
public:
    // No application is given; the loaders below replace the framework's loading.
    NotingManager() : ResourceManager(nullptr) {}
    bool LoadImageResource(ImageRes* res) override { return note(res); }
    bool LoadFontResource(FontRes* res) override { return note(res); }
    bool LoadSoundResource(SoundRes* res) override { return note(res); }

    std::vector<std::string> paths;
    std::string failing;

private:
    bool note(BaseRes* res)
    {
        // The language mapping is applied first, so the noted path is the one a real load would
        // open.
        use_language_version(res);
        paths.push_back(res->mPath);
        // Fail reports the error and returns false, which is what the staged loader sees.
        if (res->mId == failing)
            return Fail("Failed to load image: " + res->mPath);
        return true;
    }
};

struct Manifest {
    testsupport::TempDir dir;
    std::string data;
    explicit Manifest(NotingManager& m)
    {
        data = dir.file("data");
        // One "Init" group, whose SetDefaults path puts the two images and the sound under
        // data/images.
        write_file(dir.file("resources.xml"),
                   "<ResourceManifest>\n<Resources id=\"Init\">\n<SetDefaults path=\"" + data +
                       "/images\"/>\n<Image id=\"a\" path=\"a\"/>\n<Image id=\"b\" path=\"b.png\"/>\n"
                       "<Sound id=\"s\" path=\"s\"/>\n</Resources>\n</ResourceManifest>\n");
        EXPECT_TRUE(m.ParseManifestFile(dir.file("resources.xml"))) << m.GetErrorText();
    }
};

TEST(StagedLoading, CountsTheGroupAndLoadsTheLanguageVersionsThatExist)
{
    Language en("en");
    NotingManager m;
    Manifest manifest(m);
    write_file(manifest.data + "/en/images/a.png", "x"); // a language version of a
    write_file(manifest.data + "/images/en/b.png", "x"); // not where b's version would be

    // start_loading returns the number of resources in the group.
    EXPECT_EQ(m.start_loading("Init"), 3u);
    int calls = 0;
    // load_next loads one resource per call and returns false once the group is done.
    while (m.load_next())
        ++calls;
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(m.loaded_count(), 3u);
    EXPECT_EQ(m.total_count(), 3u);
    // The group name is matched regardless of case.
    EXPECT_TRUE(m.IsGroupLoaded("init"));
    // a maps to data/en/images/a because that version exists, while b keeps its path because
    // data/en/images/b.png does not exist.
    EXPECT_EQ(m.paths, (std::vector<std::string>{manifest.data + "/en/images/a", manifest.data + "/images/b.png",
                                                 manifest.data + "/images/s"}));
    // A complete group answers false at once and stays recorded.
    EXPECT_FALSE(m.load_next());
    EXPECT_TRUE(m.IsGroupLoaded("Init"));
}

TEST(StagedLoading, AFailingResourceRaisesAndTheErrorNamesIt)
{
    NotingManager m;
    Manifest manifest(m);
    m.failing = "b";
    m.start_loading("Init");
    // a loads; the next call reaches b, which fails and throws.
    EXPECT_TRUE(m.load_next());
    EXPECT_EQ(what_of([&] { m.load_next(); }), "Can't load resources");
    EXPECT_NE(m.GetErrorText().find("b.png"), std::string::npos);
    EXPECT_FALSE(m.IsGroupLoaded("Init"));
    // Starting again clears the error.
    m.failing.clear();
    // Restarting counts all three again and clears the earlier error.
    EXPECT_EQ(m.start_loading("Init"), 3u);
    EXPECT_FALSE(m.HadError());
}

TEST(ResourceFiles, AnExtensionNamesOneFileAndNoneAnyExtension)
{
    testsupport::TempDir dir;
    write_file(dir.file("a.png"), "x");
    EXPECT_TRUE(resource_file_exists(dir.file("a")));
    EXPECT_TRUE(resource_file_exists(dir.file("a.png")));
    EXPECT_FALSE(resource_file_exists(dir.file("a.jpg")));
    EXPECT_FALSE(resource_file_exists(dir.file("b")));
}

struct FreshFolders {
    testsupport::TempDir home;
    // XDG_DATA_HOME points at a temporary folder, and the path manager is reset before and after
    // each test.
    testsupport::ScopedEnv data_home{"XDG_DATA_HOME", home.str()};
    FreshFolders() { PathManager::reset_for_tests(); }
    ~FreshFolders() { PathManager::reset_for_tests(); }
};

TEST(PathManager, WithoutAPostfixUserFilesLiveBesideTheProgram)
{
    FreshFolders folders;
    PathManager::init();
    // With no postfix there is no product folder, and user paths resolve against the program's own
    // folder.
    EXPECT_EQ(PathManager::product_path(), "");
    EXPECT_EQ(PathManager::user_folder(), folders.home.str() + "/");
    const std::string process = PathManager::process_path();
    ASSERT_FALSE(process.empty());
    EXPECT_EQ(process.back(), '/');
    // The test program, wren_tests, sits in the process folder.
    EXPECT_TRUE(std::filesystem::exists(process + "wren_tests"));
    EXPECT_EQ(PathManager::user_path("config/x.xml"), process + "config/x.xml");
}

TEST(PathManager, TheProductFolderIsMadeAndIsTheCoresUserFolder)
{
    for (const std::string postfix : {"Maker/Gloam", "Maker/Gloam/", "Maker\\Gloam\\"}) {
        FreshFolders folders;
        PathManager::set_postfix(postfix);
        // A "/" is added unless the postfix ends in one, so "Maker/Gloam" gives home +
        // "/Maker/Gloam/".
        const std::string expected = folders.home.str() + "/" + postfix + (postfix.back() == '/' ? "" : "/");
        EXPECT_EQ(PathManager::product_path(), expected);
        EXPECT_EQ(PathManager::user_path("saves/a.dat"), expected + "saves/a.dat");
        // The test expects the folder home/Maker/Gloam to exist for every spelling of the postfix.
        EXPECT_TRUE(std::filesystem::is_directory(folders.home.str() + "/Maker/Gloam")) << postfix;
        // The core's app data path is the same product folder.
        EXPECT_EQ(ravel::gloam::core::app_data_path(), expected);
        // Set once: a later postfix changes nothing.
        PathManager::set_postfix("Other");
        EXPECT_EQ(PathManager::product_path(), expected);
    }
}

} // namespace
