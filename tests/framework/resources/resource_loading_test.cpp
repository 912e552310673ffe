// Loading a manifest's groups: images with alpha masks, grids and animations, sounds, image and
// system fonts, the failures of each, lookups, and releasing by group.
#include <gtest/gtest.h>

#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "resource_test_support.h"

namespace {

using namespace Wren;
using restest::Manifest;

// Members are constructed in declaration order, so the folders, box recorder and fixture files
// exist before app is built.
class ResourceLoadingTest : public ::testing::Test {
protected:
    apptest::PrivateFolders folders;
    testsupport::BoxRecorder boxes;
    restest::Fixtures files;
    restest::LoadingApp app;

    // Writes a manifest whose paths are relative to the fixture folder; answers its path.
    std::string Write(const std::string& body)
    {
        // Every call overwrites the same resources.xml, so the manifest holds only the latest
        // body.
        const std::string path = files.file("resources.xml");
        // The Defaults group's SetDefaults path makes relative paths resolve in the fixture
        // folder, which is why error texts quote Path(name).
        restest::WriteText(path, Manifest("<Resources id=\"Defaults\"><SetDefaults path=\"" + files.folder() +
                                          "\"/></Resources>\n" + body));
        return path;
    }
    void Read(const std::string& body)
    {
        // A failed parse fails the test with the manager's own error text.
        ASSERT_TRUE(app.resources().ParseManifestFile(Write(body))) << app.resources().GetErrorText();
    }
    // Reads the one element as group "G" into a manager of its own and loads the group.
    bool LoadOne(restest::LoadingApp& fresh, const std::string& element)
    {
        // EXPECT, not ASSERT, since this helper returns a value; callers check the result and
        // error text themselves.
        EXPECT_TRUE(fresh.resources().ParseManifestFile(Write("<Resources id=\"G\">" + element + "</Resources>\n")));
        return fresh.resources().LoadGroup("G");
    }
    ResourceManager& rm() { return app.resources(); }
    std::string Path(const std::string& name) const { return files.file(name); }
};

// Init holds four records and Common two; the unload checks rely on these counts.
const char* const kGame = "<Resources id=\"Init\">\n"
                          " <Image id=\"LOGO\" path=\"logo.png\" alphaimage=\"logo_mask.png\" nopal=\"\"/>\n"
                          " <Image id=\"DOOR\" path=\"door.png\"/>\n"
                          " <Font id=\"MAIN\" path=\"font.txt\" tags=\"bold\"/>\n"
                          " <Font id=\"SYS\" path=\"!sys:Tahoma\" size=\"12\" bold=\"\"/>\n"
                          "</Resources>\n"
                          "<Resources id=\"Common\">\n"
                          " <Image id=\"ANIM\" path=\"anim.png\" cols=\"3\" anim=\"loop\" framedelay=\"4\"/>\n"
                          " <Sound id=\"CLICK\" path=\"click\"/>\n"
                          "</Resources>\n";

TEST_F(ResourceLoadingTest, AManifestLoadsLooksUpAndUnloadsByGroup)
{
    Read(kGame);
    ASSERT_TRUE(rm().LoadGroup("Init")) << rm().GetErrorText();
    ASSERT_TRUE(rm().LoadGroup("Common")) << rm().GetErrorText();
    // Group names match in any case.
    EXPECT_TRUE(rm().IsGroupLoaded("INIT"));

    // The alpha image's low bytes became the logo's alpha; the colours stayed.
    MemoryImage* logo = rm().GetImageOrThrow("LOGO");
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(dynamic_cast<DDImage*>(logo), nullptr);
    ASSERT_EQ(logo->mWidth, 8);
    const std::uint32_t* bits = logo->GetBits();
    // The 8 x 6 logo: each pixel takes the mask's low byte as its top byte and keeps the logo's
    // low 24 bits of colour.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(bits[y * 8 + x],
                      ((restest::MaskPixel(x, y) & 0xFF) << 24) | (restest::LogoPixel(x, y) & 0xFFFFFF))
                << x << "," << y;
    EXPECT_TRUE(logo->mHasAlpha);
    // The door's "_door.png" alpha file is merged by the picture loader; without "nopal" its two
    // colours are palettised.
    MemoryImage* door = rm().GetImageOrThrow("DOOR");
    EXPECT_TRUE(door->IsPalettized());
    EXPECT_FALSE(logo->IsPalettized());
    EXPECT_EQ(door->GetBits()[5], 0x80336699u);

    // cols="3" with no rows gives 3 x 1 cels, so the animation has 3 of them, looping with a delay
    // of 4.
    MemoryImage* anim = rm().GetImageOrThrow("ANIM");
    EXPECT_EQ(anim->mCelColumns, 3);
    EXPECT_EQ(anim->mCelRows, 1);
    ASSERT_NE(anim->mAnimInfo, nullptr);
    EXPECT_EQ(anim->mAnimInfo->mKind, AnimInfo::AnimType_Loop);
    EXPECT_EQ(anim->mAnimInfo->mFrameDelay, 4);
    EXPECT_EQ(anim->mAnimInfo->mCelCount, 3);

    auto* main = dynamic_cast<ImageFont*>(rm().GetFontOrThrow("MAIN"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->HasTag("bold"));
    EXPECT_EQ(main->GetStringWidth(L"A"), 6) << "the tag selects the bold layer";
    // The "!sys:" path gives a system font named by the text after the colon; the empty bold
    // attribute still sets bold.
    auto* sys = dynamic_cast<SysFont*>(rm().GetFontOrThrow("SYS"));
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->mFaceName, "Tahoma");
    EXPECT_TRUE(sys->mBold);
    EXPECT_EQ(sys->GetCharacterHeight(), 16);

    const int click = rm().GetSoundOrThrow("CLICK");
    EXPECT_GE(click, 0);

    // Missing ids carry the lookup's own text.
    EXPECT_FALSE(rm().HadError());
    try {
        rm().GetImageOrThrow("NOPE");
        ADD_FAILURE() << "no exception";
    } catch (const ResourceManagerException& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: NOPE");
    }
    // Lookups are per type: an image id is not found as a font.
    EXPECT_THROW(rm().GetFontOrThrow("LOGO"), ResourceManagerException);

    // The group's name in any case reaches the manifest's "Init": counted, released, unmarked.
    EXPECT_EQ(rm().CountGroupResources("init"), 4);
    rm().UnloadGroup("init");
    EXPECT_FALSE(rm().IsGroupLoaded("Init"));
    EXPECT_EQ(rm().GetImage("LOGO").GetImage(), nullptr);
    EXPECT_EQ(rm().GetImage("DOOR").GetImage(), nullptr);
    EXPECT_EQ(rm().GetFont("MAIN"), nullptr);
    EXPECT_EQ(rm().GetFont("SYS"), nullptr);
    EXPECT_NE(rm().GetImage("ANIM").GetImage(), nullptr) << "Common stays";
    // No sound is released until Common goes; then its one id is released and the record's id is
    // reset to -1.
    EXPECT_TRUE(app.sounds->released.empty());
    rm().UnloadGroup("COMMON");
    EXPECT_EQ(app.sounds->released, (std::vector<int>{click}));
    EXPECT_EQ(static_cast<ResourceManager::SoundRes*>(rm().mSoundMap.at("CLICK"))->mSoundId, -1);
}

TEST_F(ResourceLoadingTest, AFailingRecordStopsTheGroupWithTheFirstTwoLoaded)
{
    Read("<Resources id=\"G\">\n <Image id=\"A\" path=\"logo.png\"/>\n <Image id=\"B\" path=\"door.png\"/>\n"
         " <Image id=\"C\" path=\"late.png\"/>\n <Image id=\"D\" path=\"anim.png\"/>\n</Resources>\n");
    // Records load in order and the first failure stops the group: C is missing, so A and B are
    // loaded and C and D are not.
    EXPECT_FALSE(rm().LoadGroup("G"));
    EXPECT_TRUE(rm().HadError());
    EXPECT_EQ(rm().GetErrorText(), "Failed to load image: " + Path("late.png"));
    EXPECT_FALSE(rm().IsGroupLoaded("G"));
    EXPECT_NE(rm().GetImage("A").GetImage(), nullptr);
    EXPECT_NE(rm().GetImage("B").GetImage(), nullptr);
    EXPECT_EQ(rm().GetImage("C").GetImage(), nullptr);
    EXPECT_EQ(rm().GetImage("D").GetImage(), nullptr);
    // While the error stands, LoadNextResource refuses and D stays unloaded.
    EXPECT_FALSE(rm().LoadNextResource()) << "nothing loads while the error stands";
    EXPECT_EQ(rm().GetImage("D").GetImage(), nullptr);

    // Once the file exists (and the update step has dropped the failed shared entry) a new load
    // clears the error and finishes; a second does nothing more.
    restest::WritePng(Path("late.png"), 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    app.CleanSharedImages();
    ASSERT_TRUE(rm().LoadGroup("G")) << rm().GetErrorText();
    MemoryImage* a = rm().GetImage("A");
    // Loading an already loaded group changes nothing: same pointer, and the shared image still
    // has one reference.
    EXPECT_TRUE(rm().LoadGroup("G"));
    EXPECT_EQ(rm().GetImage("A").GetImage(), a);
    EXPECT_EQ(static_cast<ResourceManager::ImageRes*>(rm().mImageMap.at("A"))->mImage.mSharedImage->mRefCount, 1);
}

TEST_F(ResourceLoadingTest, ARefFontNeedsItsFontLoadedAndThenGetsACopy)
{
    Read("<Resources id=\"Later\">\n <Font id=\"MAIN\" path=\"font.txt\"/>\n</Resources>\n"
         "<Resources id=\"Now\">\n <Font id=\"COPY\" path=\"!ref:MAIN\" tags=\"bold\"/>\n</Resources>\n");
    // A "!ref:" font needs the named font already loaded; the error names that id.
    EXPECT_FALSE(rm().LoadGroup("Now"));
    EXPECT_EQ(rm().GetErrorText(), "Ref font not found: MAIN");

    ASSERT_TRUE(rm().LoadGroup("Later"));
    ASSERT_TRUE(rm().LoadGroup("Now")) << rm().GetErrorText();
    auto* main = dynamic_cast<ImageFont*>(rm().GetFont("MAIN"));
    auto* copy = dynamic_cast<ImageFont*>(rm().GetFont("COPY"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, main);
    // The copy is a separate object sharing the original's font data, with tags of its own.
    EXPECT_EQ(copy->mFontData, main->mFontData);
    EXPECT_TRUE(copy->HasTag("bold"));
    EXPECT_FALSE(main->HasTag("bold")) << "the copy's tags are its own";
}

TEST_F(ResourceLoadingTest, FontFailuresNameTheirFile)
{
    restest::WriteText(Path("broken.txt"), "LayerSetAscent Nowhere 3;");
    struct Case {
        const char* element;
        std::string error;
    } cases[] = {
        {"<Font id=\"F\" path=\"broken.txt\"/>", "Failed to load font: " + Path("broken.txt")},
        {"<Font id=\"F\" path=\"gone.txt\"/>", "Failed to load font: " + Path("gone.txt")},
        // A font built on an image names the image as written, without the default path.
        {"<Font id=\"F\" path=\"widths.dat\" image=\"nowhere.png\"/>", "Failed to load image: nowhere.png"},
    };
    // A fresh app per case keeps one case's error from reaching the next.
    for (const Case& c : cases) {
        restest::LoadingApp fresh;
        EXPECT_FALSE(LoadOne(fresh, c.element)) << c.element;
        EXPECT_EQ(fresh.resources().GetErrorText(), c.error);
        EXPECT_EQ(fresh.resources().GetFont("F"), nullptr);
    }
}

TEST_F(ResourceLoadingTest, AlphaMasksMustFitTheImageOrOneCel)
{
    // The first three cases must fail: a mask of the wrong size, a missing mask, and a full-size
    // grid mask for 2 x 2 cels; only the small mask fits one 4 x 3 cel.
    struct Case {
        const char* element;
        std::string error; // empty: loads
    } cases[] = {
        {"<Image id=\"I\" path=\"logo.png\" alphaimage=\"small_mask.png\"/>",
         "AlphaImage size mismatch between " + Path("logo.png") + " and " + Path("small_mask.png")},
        {"<Image id=\"I\" path=\"logo.png\" alphaimage=\"no_mask.png\"/>",
         "Failed to load image: " + Path("no_mask.png")},
        {"<Image id=\"I\" path=\"logo.png\" alphagrid=\"logo_mask.png\" rows=\"2\" cols=\"2\"/>",
         "GridAlphaImage size mismatch between " + Path("logo.png") + " and " + Path("logo_mask.png")},
        {"<Image id=\"I\" path=\"logo.png\" alphagrid=\"small_mask.png\" rows=\"2\" cols=\"2\"/>", ""},
    };
    for (const Case& c : cases) {
        restest::LoadingApp fresh;
        EXPECT_EQ(LoadOne(fresh, c.element), c.error.empty()) << c.element;
        EXPECT_EQ(fresh.resources().GetErrorText(), c.error);
        MemoryImage* image = fresh.resources().GetImage("I");
        if (!c.error.empty()) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        // The 4 x 3 mask gave the alpha of each of the four cels.
        ASSERT_NE(image, nullptr);
        const std::uint32_t* bits = image->GetBits();
        // Each pixel takes the alpha of the mask at (x % 4, y % 3); pixel (5, 4), for instance,
        // takes mask pixel (1, 1).
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(bits[y * 8 + x] >> 24, restest::MaskPixel(x % 4, y % 3) & 0xFF) << x << "," << y;
    }
}

TEST_F(ResourceLoadingTest, ASharedImageTakesItsMasksFromTheFirstLoadOnly)
{
    Read("<Resources id=\"G\">\n <Image id=\"MASKED\" path=\"logo.png\" alphaimage=\"logo_mask.png\"/>\n"
         " <Image id=\"AGAIN\" path=\"LOGO.PNG\" alphaimage=\"small_mask.png\" rows=\"2\"/>\n</Resources>\n");
    ASSERT_TRUE(rm().LoadGroup("G")) << rm().GetErrorText();
    MemoryImage* image = rm().GetImage("MASKED");
    // "LOGO.PNG" still reaches the image loaded for "logo.png", so both records share one image
    // with two references.
    EXPECT_EQ(rm().GetImage("AGAIN").GetImage(), image);
    EXPECT_EQ(static_cast<ResourceManager::ImageRes*>(rm().mImageMap.at("AGAIN"))->mImage.mSharedImage->mRefCount, 2);
    // The second record's (wrong-size) mask was never applied; its grid was.
    EXPECT_EQ(image->GetBits()[9] >> 24, restest::MaskPixel(1, 1) & 0xFF);
    EXPECT_EQ(image->mCelRows, 2);
}

TEST_F(ResourceLoadingTest, TheAlphaColourReachesOnlyItsOwnLoad)
{
    // "shade.png" exists only as its alpha file "_shade.png".
    restest::WritePng(Path("_shade.png"), 2, 2, [](int x, int) { return x == 0 ? 0xFF000010u : 0xFF0000F0u; });
    Read("<Resources id=\"G\">\n <Image id=\"S\" path=\"shade.png\" alphacolor=\"FF8000\" nopal=\"\"/>\n"
         " <Image id=\"W\" path=\"shade.png\" variant=\"white\" nopal=\"\"/>\n</Resources>\n");
    ASSERT_TRUE(rm().LoadGroup("G")) << rm().GetErrorText();
    EXPECT_EQ(rm().GetImage("S").GetImage()->GetBits()[0], 0x10FF8000u);
    EXPECT_EQ(rm().GetImage("S").GetImage()->GetBits()[1], 0xF0FF8000u);
    EXPECT_EQ(rm().GetImage("W").GetImage()->GetBits()[1], 0xF0FFFFFFu);
    // After the load the global alpha-only colour is back at its default.
    EXPECT_EQ(ImageLib::gAlphaOnlyColor, ImageLib::kDefaultAlphaOnlyColor);
}

TEST_F(ResourceLoadingTest, LookupsThatThrowNeverLoadButTheLoadingOnesDo)
{
    Read(kGame);
    // The throwing lookup loads nothing, but it does record its message as the error text.
    EXPECT_THROW(rm().GetImageOrThrow("LOGO"), ResourceManagerException);
    EXPECT_EQ(rm().GetErrorText(), "Image resource not found: LOGO");
    EXPECT_EQ(rm().GetImage("LOGO").GetImage(), nullptr);

    // The loading lookup loads an unloaded record on demand; afterwards the throwing lookup finds
    // it.
    MemoryImage* logo = rm().GetImageLoading("LOGO");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(rm().GetImageOrThrow("LOGO").GetImage(), logo);
    EXPECT_EQ(rm().GetImageLoading("LOGO").GetImage(), logo);
    EXPECT_EQ(rm().GetImageLoading("UNKNOWN").GetImage(), nullptr);

    EXPECT_EQ(rm().GetFont("MAIN"), nullptr);
    Font* main = rm().GetFontLoading("MAIN");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(rm().GetFontOrThrow("MAIN"), main);
    EXPECT_EQ(rm().GetFontLoading("UNKNOWN"), nullptr);
}

TEST_F(ResourceLoadingTest, SoundsKeepTheirOwnVolumeAndPanUnlessTheManifestGivesThem)
{
    Read("<Resources id=\"G\">\n <Sound id=\"PLAIN\" path=\"click\"/>\n"
         " <Sound id=\"SET\" path=\"click\" volume=\"0.5\" pan=\"-200\"/>\n"
         " <Sound id=\"SILENT\" path=\"click\" volume=\"0\"/>\n</Resources>\n");
    ASSERT_TRUE(rm().LoadGroup("G")) << rm().GetErrorText();
    const int plain = rm().GetSoundOrThrow("PLAIN");
    const int set = rm().GetSoundOrThrow("SET");
    const int silent = rm().GetSoundOrThrow("SILENT");
    // Only records that give a volume or pan pass one on: a volume of 0 is still given, and PLAIN
    // gets neither.
    EXPECT_EQ(app.sounds->baseVolumes, (std::map<int, double>{{set, 0.5}, {silent, 0.0}}));
    EXPECT_EQ(app.sounds->basePans, (std::map<int, int>{{set, -200}}));
    EXPECT_EQ(app.sounds->baseVolumes.count(plain), 0u);
}

TEST_F(ResourceLoadingTest, SoundFailures)
{
    Read("<Resources id=\"Missing\">\n <Sound id=\"GONE\" path=\"gone\"/>\n</Resources>\n"
         "<Resources id=\"Full\">\n <Sound id=\"CLICK\" path=\"click\"/>\n</Resources>\n");
    // The missing-file failure is checked only when the real sound backend is ready.
    if (app.sounds->real->IsReady()) {
        EXPECT_FALSE(rm().LoadGroup("Missing"));
        EXPECT_EQ(rm().GetErrorText(), "Failed to load sound: " + Path("gone"));
    }
    // With no free ids, loading fails with its own message and the record's id stays -1.
    app.sounds->noFreeIds = true;
    EXPECT_FALSE(rm().LoadGroup("Full"));
    EXPECT_EQ(rm().GetErrorText(), "Out of free sound ids");
    EXPECT_EQ(static_cast<ResourceManager::SoundRes*>(rm().mSoundMap.at("CLICK"))->mSoundId, -1);
}

TEST_F(ResourceLoadingTest, ATagsTextIsCutAt1023Characters)
{
    // The second tag starts inside the first 1,023 characters and runs past them.
    const std::string tags = "bold," + std::string(1023 - 5 - 3, ' ') + "BIGGER";
    ASSERT_GT(tags.size(), 1023u);
    Read("<Resources id=\"G\">\n <Font id=\"F\" path=\"font.txt\" tags=\"" + tags + "\"/>\n</Resources>\n");
    ASSERT_TRUE(rm().LoadGroup("G")) << rm().GetErrorText();
    auto* font = dynamic_cast<ImageFont*>(rm().GetFont("F"));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasTag("bold"));
    EXPECT_TRUE(font->HasTag("BIG"));
    EXPECT_FALSE(font->HasTag("BIGGER"));
    EXPECT_EQ(font->mTagVector.size(), 2u);
}

TEST_F(ResourceLoadingTest, ProgramRecordsAreNeitherLoadedNorCountedButCountWithAnEmptyGroup)
{
    Read("<Resources id=\"G\">\n <Image id=\"P\" path=\"!program\"/>\n <Image id=\"L\" path=\"logo.png\"/>\n"
         "</Resources>\n");
    // "!program" records are not counted in a named group (1), but an empty group name counts both
    // records (2).
    EXPECT_EQ(rm().CountGroupResources("g"), 1);
    EXPECT_EQ(rm().CountGroupResources(""), 2);
    ASSERT_TRUE(rm().LoadGroup("G"));
    EXPECT_EQ(rm().GetImage("P").GetImage(), nullptr);
    EXPECT_EQ(rm().GetImageLoading("P").GetImage(), nullptr);
    EXPECT_THROW(rm().GetImageOrThrow("P"), ResourceManagerException);
    // With missing program resources allowed and the group started again, the throwing lookup
    // answers null instead of throwing.
    rm().mAllowMissingProgramResources = true;
    rm().StartLoadingGroup("G");
    EXPECT_EQ(rm().GetImageOrThrow("P").GetImage(), nullptr);
}

} // namespace
