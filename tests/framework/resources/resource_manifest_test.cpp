/*
 * Tests how ResourceManager reads a resource manifest. Each test writes XML into a temporary
 * folder, and LoadedManifest parses it on construction and looks into the manager's maps and group
 * lists. The tests check case-insensitive group merging, id prefixes and default paths, and the
 * parsing of image, sound and font attributes. They also cover error text that names the line and
 * file, the state left after an error, redefinition when it is allowed, integer list parsing, and
 * limits that keep huge grids and delay totals bounded.
 */
#include "framework/resources/resource_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Wren::ResourceManager;

void WriteFile(const std::string& path, const std::string& content)
{
    // Binary mode writes each "\n" unchanged, so the line numbers in error messages match the
    // strings.
    std::ofstream(path, std::ios::binary) << content;
}

std::string ManifestXml(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + body + "</ResourceManifest>\n";
}

// A manager that has read one manifest file.
struct LoadedManifest {
    testsupport::TempDir dir;
    // Parsing needs no application, so the manager is built with nullptr.
    ResourceManager manager{nullptr};
    bool ok = false;
    std::string path;
    explicit LoadedManifest(const std::string& content)
    {
        path = dir.file("resources.xml");
        WriteFile(path, content);
        ok = manager.ParseManifestFile(path);
    }
    ResourceManager::ImageRes* Image(const std::string& id)
    {
        auto it = manager.mImageMap.find(id);
        // The map holds base records, and the cast gives the image fields. A missing id gives
        // nullptr so tests can check that a record is absent.
        return it == manager.mImageMap.end() ? nullptr : static_cast<ResourceManager::ImageRes*>(it->second);
    }
    std::vector<std::string> GroupIds(const std::string& group)
    {
        std::vector<std::string> ids;
        for (auto* res : manager.GetGroupList(group))
            ids.push_back(res->mId);
        return ids;
    }
};

TEST(ResourceManifest, GroupsThatDifferInCaseAreOneGroup)
{
    LoadedManifest m(
        ManifestXml("<Resources id=\"Init\">\n <Image path=\"a.png\"/>\n</Resources>\n"
                    "<Resources id=\"Common\">\n <Sound path=\"s.ogg\"/>\n</Resources>\n"
                    "<Resources id=\"init\">\n <Font path=\"f.txt\"/>\n <Image path=\"b.png\"/>\n</Resources>\n"));
    ASSERT_TRUE(m.ok) << m.manager.GetErrorText();
    EXPECT_EQ(m.manager.mResGroupMap.size(), 2u);
    // Records without an id take the file name without its extension. Both "Init" sections feed
    // one list in file order, which is found here with an upper-case name.
    EXPECT_EQ(m.GroupIds("INIT"), (std::vector<std::string>{"a", "f", "b"}));
    EXPECT_EQ(m.manager.mFontMap.at("f")->mResGroup, "init"); // each record keeps its section's spelling
    EXPECT_EQ(m.manager.mImageMap.at("a")->mResGroup, "Init");
}

TEST(ResourceManifest, IdsAndPathsTakeTheDefaults)
{
    LoadedManifest m(ManifestXml("<Resources id=\"Init\">\n"
                                 " <SetDefaults idprefix=\"IMAGE_\"/>\n"
                                 " <Image path=\"images/logo.png\"/>\n"
                                 " <Image path=\"images/x.y/tile\" id=\"T\"/>\n"
                                 " <SetDefaults path=\"images\\\" idprefix=\"P_/\"/>\n"
                                 " <Image path=\"a.png\"/>\n"
                                 " <Image path=\"!program\" id=\"prog\"/>\n"
                                 " <Font path=\"!sys:Arial\" size=\"12\" bold=\"\" id=\"sys\"/>\n"
                                 " <SetDefaults path=\"\"/>\n"
                                 " <Sound path=\"s.ogg\"/>\n"
                                 "</Resources>\n"));
    ASSERT_TRUE(m.ok) << m.manager.GetErrorText();
    struct Expect {
        const char* id;
        const char* path;
        bool fromProgram;
    } expects[] = {
        {"IMAGE_logo", "images/logo.png", false},
        {"IMAGE_T", "images/x.y/tile", false},
        {"P_a", "images/a.png", false},
        {"P_prog", "!program", true},
    };
    // "IMAGE_T" shows that an explicit id also gets the prefix. "!program" is stored without the
    // default path. The trailing backslash in "images\" becomes a "/" separator.
    for (const Expect& e : expects) {
        ResourceManager::ImageRes* res = m.Image(e.id);
        ASSERT_NE(res, nullptr) << e.id;
        EXPECT_EQ(res->mPath, e.path);
        EXPECT_EQ(res->mFromProgram, e.fromProgram);
        EXPECT_EQ(res->mType, ResourceManager::ResType_Image);
    }
    // The prefix also applies to font ids. "!sys:" marks a system font, and "bold" counts by its
    // presence.
    auto* font = static_cast<ResourceManager::FontRes*>(m.manager.mFontMap.at("P_sys"));
    EXPECT_EQ(font->mPath, "!sys:Arial");
    EXPECT_TRUE(font->mSysFont);
    EXPECT_EQ(font->mSize, 12);
    EXPECT_TRUE(font->mBold);
    EXPECT_FALSE(font->mItalic);
    // An empty default path is still joined with "/". The id prefix set earlier stays in force.
    EXPECT_EQ(m.manager.mSoundMap.at("P_s")->mPath, "/s.ogg");
    // The trailing "/" of "P_/" is dropped from the stored prefix.
    EXPECT_EQ(m.manager.mDefaultIdPrefix, "P_");
}

TEST(ResourceManifest, ImageAttributes)
{
    LoadedManifest m(
        ManifestXml("<Resources id=\"g\">\n"
                    " <Image path=\"plain.png\"/>\n"
                    " <Image path=\"a.png\" nopal=\"\" a4r4g4b4=\"0\" minsubdivide=\"\" ddsurface=\"\" noalpha=\"\""
                    " alphaimage=\"a_alpha.png\" alphacolor=\"ff00FF\" variant=\"v2\" rows=\"2\" cols=\" 3x\"/>\n"
                    " <Image path=\"b.png\" nobits3d=\"\"/>\n"
                    " <Image path=\"c.png\" nobits2d=\"\"/>\n"
                    " <Image path=\"d.png\" nobits=\"\" a8r8g8b8=\"\" alphagrid=\"grid.png\" alphacolor=\"zz\"/>\n"
                    " <Image path=\"e.png\" anim=\"Loop\" framedelay=\"5\" framemap=\"0,1,2,1\"/>\n"
                    " <Image path=\"f.png\" anim=\"PINGPONG\" framemap=\"\"/>\n"
                    " <Image path=\"g.png\" rows=\"0\" cols=\"-4\" framemap=\"1,2\"/>\n"
                    " <Image path=\"h.png\" anim=\"once\" cols=\"4\" perframedelay=\"5, 6,x,8\"/>\n"
                    "</Resources>\n"));
    ASSERT_TRUE(m.ok) << m.manager.GetErrorText();
    auto* plain = m.Image("plain");
    // These are the values an image takes when it has no attributes.
    EXPECT_TRUE(plain->mPalletize);
    EXPECT_TRUE(plain->mAutoFindAlpha);
    EXPECT_FALSE(plain->mPurgeBits);
    EXPECT_EQ(plain->mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(plain->mAnimInfo.mKind, Wren::AnimInfo::AnimType_None);

    auto* a = m.Image("a");
    EXPECT_FALSE(a->mPalletize);
    // "nopal" clears palletizing.
    EXPECT_TRUE(a->mA4R4G4B4); // presence counts, whatever the value
    EXPECT_FALSE(a->mA8R8G8B8);
    EXPECT_TRUE(a->mMinimizeSubdivisions);
    EXPECT_TRUE(a->mDDSurface);
    EXPECT_FALSE(a->mAutoFindAlpha);
    EXPECT_EQ(a->mAlphaImage, "a_alpha.png");
    // The hexadecimal colour is read regardless of letter case.
    EXPECT_EQ(a->mAlphaColor, 0xFF00FFu);
    EXPECT_EQ(a->mVariant, "v2");
    EXPECT_EQ(a->mRows, 2);
    // " 3x" reads as 3: leading spaces and trailing characters are ignored.
    EXPECT_EQ(a->mCols, 3);
    // All eleven attributes of "a", including path, are kept.
    EXPECT_EQ(a->mXMLAttributes.size(), 11u);

    EXPECT_FALSE(m.Image("b")->mPurgeBits); // "nobits3d" on a display without 3-D acceleration
    EXPECT_TRUE(m.Image("c")->mPurgeBits);
    auto* d = m.Image("d");
    EXPECT_TRUE(d->mPurgeBits);
    EXPECT_TRUE(d->mA8R8G8B8);
    EXPECT_EQ(d->mAlphaGridImage, "grid.png");
    EXPECT_EQ(d->mAlphaColor, 0xFFFFFFu); // not hexadecimal: the default stays

    auto& e = m.Image("e")->mAnimInfo;
    // Animation names match regardless of case ("Loop", "PINGPONG", "once").
    EXPECT_EQ(e.mKind, Wren::AnimInfo::AnimType_Loop);
    EXPECT_EQ(e.mFrameDelay, 5);
    EXPECT_EQ(e.mFrameOrder, (std::vector<std::int32_t>{0, 1, 2, 1}));
    // The cel count follows the frame map's four entries, not the column count.
    EXPECT_EQ(e.mCelCount, 4);
    auto& f = m.Image("f")->mAnimInfo;
    EXPECT_EQ(f.mKind, Wren::AnimInfo::AnimType_PingPong);
    // An empty frame map gives one frame, 0, matching ParseIntList on an empty string.
    EXPECT_EQ(f.mFrameOrder, (std::vector<std::int32_t>{0}));
    auto* g = m.Image("g");
    EXPECT_EQ(g->mRows, 1); // a grid needs at least one row and column
    EXPECT_EQ(g->mCols, 1);
    EXPECT_TRUE(g->mAnimInfo.mFrameOrder.empty()); // animation attributes are read only with "anim"
    auto& h = m.Image("h")->mAnimInfo;
    EXPECT_EQ(h.mKind, Wren::AnimInfo::AnimType_Once);
    // "x" reads as 0 and is replaced by 1, the frame delay for "h", which sets no "framedelay".
    EXPECT_EQ(h.mFrameDelays, (std::vector<std::int32_t>{5, 6, 1, 8})); // below 1: the frame delay
}

TEST(ResourceManifest, SoundAndFontAttributes)
{
    LoadedManifest m(ManifestXml("<Resources id=\"g\">\n"
                                 " <Sound path=\"a.ogg\" volume=\"0.5\" pan=\"-200\"/>\n"
                                 " <Sound path=\"b.ogg\" volume=\"loud\" pan=\"x\"/>\n"
                                 " <Sound path=\"c.ogg\"/>\n"
                                 " <Font path=\"fonts/main.txt\" tags=\"big, red\" image=\"fonts/main.png\"/>\n"
                                 " <Font path=\"!ref:main\" id=\"copy\"/>\n"
                                 " <Image path=\"main.png\"/>\n" // an image may share an id with a font
                                 "</Resources>\n"));
    ASSERT_TRUE(m.ok) << m.manager.GetErrorText();
    struct Expect {
        const char* id;
        double volume;
        int pan;
    } expects[] = {{"a", 0.5, -200}, {"b", -1.0, 0}, {"c", -1.0, 0}};
    for (const Expect& e : expects) {
        auto* s = static_cast<ResourceManager::SoundRes*>(m.manager.mSoundMap.at(e.id));
        EXPECT_EQ(s->mVolume, e.volume) << e.id;
        EXPECT_EQ(s->mPanning, e.pan) << e.id;
        // No sound id is assigned by parsing alone.
        EXPECT_EQ(s->mSoundId, -1);
        EXPECT_EQ(s->mType, ResourceManager::ResType_Sound);
    }
    auto* font = static_cast<ResourceManager::FontRes*>(m.manager.mFontMap.at("main"));
    EXPECT_EQ(font->mTags, "big, red");
    EXPECT_EQ(font->mImagePath, "fonts/main.png");
    EXPECT_FALSE(font->mSysFont);
    // A "!ref:" path is stored as written.
    EXPECT_EQ(m.manager.mFontMap.at("copy")->mPath, "!ref:main");
    EXPECT_NE(m.Image("main"), nullptr);
}

TEST(ResourceManifest, ErrorsNameTheLineAndFile)
{
    struct Case {
        std::string content;
        std::string error; // followed by " in File '<path>'" unless empty
    } cases[] = {
        {"", "Expecting ResourceManifest tag on Line 1"},
        {"<Other/>", "Expecting ResourceManifest tag on Line 1"},
        {ManifestXml(
             "<Resources id=\"g\">\n <Image path=\"a.png\"/>\n <Image id=\"a\" path=\"b.png\"/>\n</Resources>\n"),
         "Resource already defined. on Line 5"},
        {ManifestXml("<Resources id=\"g\">\n <Image path=\"a.png\" anim=\"spin\"/>\n</Resources>\n"),
         "Invalid animation type. on Line 4"},
        {ManifestXml("<Resources id=\"g\">\n <Font path=\"!sys:Arial\" size=\"0\"/>\n</Resources>\n"),
         "SysFont needs point size on Line 4"},
        {ManifestXml("<Resources id=\"g\">\n <Font path=\"!sys:Arial\"/>\n</Resources>\n"),
         "SysFont needs point size on Line 4"},
        {ManifestXml("<Resources>\n</Resources>\n"), "No id specified. on Line 3"},
        {ManifestXml("<Resources id=\"\">\n</Resources>\n"), "No id specified. on Line 3"},
        {ManifestXml("<Stuff/>\n"), "Invalid Section 'Stuff' on Line 3"},
        {ManifestXml("<Resources id=\"g\">\n <Music path=\"m.ogg\"/>\n</Resources>\n"),
         "Invalid Section 'Music' on Line 4"},
        {ManifestXml("loose text\n"), "Element Not Expected 'loose text' on Line 4"},
        {ManifestXml("<Resources id=\"g\">\n words\n</Resources>\n"), "Element Not Expected 'words' on Line 5"},
        {ManifestXml("<Resources id=\"g\">\n <Image/>\n</Resources>\n"), "No path specified. on Line 4"},
        {ManifestXml("<Resources id=\"g\">\n <Image path=\"\"/>\n</Resources>\n"), "No path specified. on Line 4"},
        {ManifestXml("<Resources id=\"g\">\n <Image path=\"a.png\"><x/></Image>\n</Resources>\n"),
         "Unexpected element found. on Line 4"},
        {ManifestXml("<Resources id=\"g\">\n <Image path=\"a.png\">\n</Resource>\n"),
         "End 'Resource' Doesn't Match Start 'Image' on Line 5"},
    };
    for (const Case& c : cases) {
        LoadedManifest m(c.content);
        EXPECT_FALSE(m.ok) << c.content;
        EXPECT_TRUE(m.manager.HadError());
        EXPECT_EQ(m.manager.GetErrorText(), c.error + " in File '" + m.path + "'") << c.content;
        // The XML parser is released after each failure.
        EXPECT_EQ(m.manager.mXMLParser, nullptr);
    }

    ResourceManager manager(nullptr);
    EXPECT_FALSE(manager.ParseManifestFile("no/such/resources.xml"));
    // A missing file gives a message without a line number.
    EXPECT_EQ(manager.GetErrorText(), "Resource file not found: no/such/resources.xml");
}

TEST(ResourceManifest, RecordsBeforeAnErrorStayAndTheFirstErrorIsKept)
{
    LoadedManifest m(ManifestXml("<Resources id=\"g\">\n <Image path=\"a.png\"/>\n <Image path=\"a.png\"/>\n"
                                 " <Image path=\"c.png\"/>\n</Resources>\n"));
    EXPECT_FALSE(m.ok);
    EXPECT_NE(m.Image("a"), nullptr);
    // Only "a" is recorded, because the duplicate on the next line stops reading before "c".
    EXPECT_EQ(m.Image("c"), nullptr); // reading stopped at the duplicate
    EXPECT_EQ(m.GroupIds("g"), std::vector<std::string>{"a"});

    // A manager that already holds an error reports false for a good manifest, keeping the first
    // error, but still adds the records.
    std::string good = m.dir.file("good.xml");
    WriteFile(good, ManifestXml("<Resources id=\"h\"><Sound path=\"s.ogg\"/></Resources>"));
    std::string first = m.manager.GetErrorText();
    EXPECT_FALSE(m.manager.ParseManifestFile(good));
    EXPECT_EQ(m.manager.GetErrorText(), first);
    // The sound from the good manifest is recorded even though false is returned.
    EXPECT_EQ(m.manager.mSoundMap.count("s"), 1u);
}

TEST(ResourceManifest, RedefinitionWhenAllowedUpdatesTheExistingRecord)
{
    testsupport::TempDir dir;
    WriteFile(dir.file("r.xml"), ManifestXml("<Resources id=\"one\">\n <Image path=\"a.png\" id=\"x\" rows=\"2\"/>\n"
                                             "</Resources>\n<Resources id=\"two\">\n"
                                             " <Image path=\"b.png\" id=\"x\" cols=\"3\"/>\n</Resources>\n"));
    ResourceManager manager(nullptr);
    // With this flag, the second "x" updates the first record instead of raising an error.
    manager.mAllowAlreadyDefinedResources = true;
    ASSERT_TRUE(manager.ParseManifestFile(dir.file("r.xml"))) << manager.GetErrorText();
    ASSERT_EQ(manager.mImageMap.size(), 1u);
    auto* x = static_cast<ResourceManager::ImageRes*>(manager.mImageMap.at("x"));
    // Attributes given again replace the old values ("path", "cols"), while omitted ones keep them
    // ("rows" stays 2). The record stays in group "one", so "two" lists nothing.
    EXPECT_EQ(x->mPath, "b.png");
    EXPECT_EQ(x->mResGroup, "one");
    EXPECT_EQ(x->mRows, 2);
    EXPECT_EQ(x->mCols, 3);
    EXPECT_EQ(manager.GetGroupList("one").size(), 1u);
    EXPECT_TRUE(manager.GetGroupList("two").empty());
}

TEST(ResourceManifest, IntegerLists)
{
    struct Case {
        const wchar_t* in;
        std::vector<std::int32_t> out;
    } cases[] = {
        {L"0,1,2,1", {0, 1, 2, 1}},     {L"", {0}}, {L" 7 , -3,+2", {7, -3, 2}}, {L"5,", {5, 0}}, {L"a,9b", {0, 9}},
        {L"99999999999", {2147483647}},
    };
    for (const Case& c : cases) {
        // The 42 never survives, so ParseIntList replaces the vector's contents rather than
        // appending.
        std::vector<std::int32_t> out{42};
        ResourceManager::ParseIntList(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

// Manifest values that would size the animation tables or overflow their sums.
TEST(ResourceManifestLimits, HugeCelGridsAndDelaysStayBounded)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("resources.xml");
    std::ofstream(path, std::ios::binary)
        << "<ResourceManifest><Resources id=\"g\">\n"
           " <Image path=\"ping.png\" rows=\"2000000000\" anim=\"pingpong\" enddelay=\"5\"/>\n"
           " <Image path=\"wide.png\" cols=\"60000\" anim=\"once\" framedelay=\"100000\"/>\n"
           " <Image path=\"slow.png\" cols=\"2\" anim=\"loop\" perframedelay=\"2147483647,2147483647\"/>\n"
           "</Resources></ResourceManifest>\n";
    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.ParseManifestFile(path)) << manager.GetErrorText();

    auto image = [&](const char* id) { return static_cast<ResourceManager::ImageRes*>(manager.mImageMap.at(id)); };
    auto* ping = image("ping");
    // Rows of 2000000000 are clamped into 1..65535 before the animation table is sized from them.
    EXPECT_GE(ping->mRows, 1);
    EXPECT_LE(ping->mRows, 65535); // no cel grid is larger than an image
    const auto& pingAnim = ping->mAnimInfo;
    EXPECT_EQ(static_cast<int>(pingAnim.mFrameOrder.size()), pingAnim.mCelCount);
    // Ping-pong runs forward and back without repeating the ends, for example 3 rows giving 4
    // cels. "enddelay" sets the last frame's delay.
    EXPECT_EQ(pingAnim.mCelCount, 2 * ping->mRows - 2);
    EXPECT_EQ(pingAnim.mFrameDelays.back(), 5);

    // Totals beyond 32 bits stop at the largest value instead of wrapping.
    EXPECT_EQ(image("wide")->mAnimInfo.mTotalTime, INT_MAX);
    EXPECT_EQ(image("slow")->mAnimInfo.mTotalTime, INT_MAX);
}

} // namespace
