// The font descriptor language: every command, its error texts, the error box and the load result.
#include <functional>

#include <gtest/gtest.h>

#include "font_test_support.h"
#include "framework/graphics/fonts/font_data.h"
#include "platform/text.h"

namespace {

using namespace Wren;
using fonttest::BoxMessage;

// Each test gets a temporary directory for descriptors and glyphs.png, an app that loads shared
// images from files, and a recorder for the error boxes that Load raises.
class FontDescriptorTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    fonttest::ImageLoadingApp app;
    fonttest::BoxRecorder boxes;

    // The PNG is 40 by 20 pixels. The one listed pixel is white and WritePng pads the rest with
    // zero, so image-map rectangles can be checked against the right edge.
    void SetUp() override { fonttest::WritePng(dir.file("glyphs.png"), 40, 20, {0xFFFFFFFF}); }

    // Loads `text` as a descriptor into `data`; answers Load's result.
    bool LoadText(FontData& data, const std::string& text, const std::string& name = "font.txt")
    {
        // The text is written as raw bytes, so callers can pass UTF-16 with its byte order mark
        // unchanged.
        fonttest::WriteText(dir.file(name), text);
        return data.Load(&app, dir.file(name));
    }

    // Each recorded box is reduced to its message, so cases compare messages without the file path
    // or line.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const std::string& box : boxes.texts)
            out.push_back(BoxMessage(box));
        return out;
    }
};

// Each row of the command table holds descriptor text, the expected box messages in order, and an
// optional check; a null check tests only the messages and the load result.
struct CommandCase {
    const char* name;
    std::string text;
    std::vector<std::string> messages; // the boxes' messages, in order
    std::function<void(FontData&)> check;
};

// Layers are looked up by their upper-case name: a layer created as Main is found as MAIN.
FontLayer& Layer(FontData& d, const wchar_t* name) { return *d.mFontLayerMap.at(name); }
// What the character map makes of a character.
char Mapped(const FontData& d, char c) { return static_cast<char>(d.mCharMap[static_cast<unsigned char>(c)]); }

// glyphs.png is 40 wide. A rectangle at x 30 with width 10 ends exactly on the right edge, while
// one at x 31 ends at 41 and is refused.
const std::string kLayer = "CreateLayer Main; LayerSetImage Main 'glyphs.png';\n";

TEST_F(FontDescriptorTest, CommandTable)
{
    // Worked examples for the rows below. In the span list, widths 5 and 7 are laid side by side
    // from x 10, giving x values 10 and 15, and the 99 width is dropped. For the image-map height,
    // 'b' is 8 high with a vertical offset of 3, giving 11, which beats the 10 of 'a'. A four-byte
    // UTF-8 character becomes two UTF-16 units and is refused as one item.
    const std::vector<CommandCase> cases = {
        {"horizontal span rectangles",
         "CreateHorzSpanRectList R (10, 20, 99, 30) (5, 7);",
         {},
         [](FontData& d) { EXPECT_EQ(d.ElementToText(d.FindDefine(L"r")), L"((10, 20, 5, 30), (15, 20, 7, 30))"); }},
        {"span list accepts a literal-looking name",
         "CreateHorzSpanRectList 1R (0,0,1,1) (2);",
         {},
         [](FontData& d) { EXPECT_NE(d.FindDefine(L"1R"), nullptr); }},
        {"define refuses a literal-looking name", "Define 1R 5;", {"Invalid Paramater Type"}, nullptr},
        {"define resolves names inside lists",
         "Define A 5; Define L (A, 'x', -3);",
         {},
         [](FontData& d) { EXPECT_EQ(d.ElementToText(d.FindDefine(L"L")), L"(5, x, -3)"); }},
        {"defines that keep doubling are stopped",
         [] {
             // Each round doubles A twice, so after 12 rounds A would hold 2 times 4 to the 12th,
             // which is 2 to the 25th elements; the expected result is a parameter-type error.
             std::string t = "Define A (1 1);";
             for (int i = 0; i < 12; ++i)
                 t += "Define B (A A); Define A (B B);";
             return t;
         }(),
         {"Invalid Paramater Type"},
         nullptr},
        {"define of an unknown name in a list", "Define L (nothing);", {"Unable to Dereference \"nothing\""}, nullptr},
        {"colour multiply converts by 255 and truncates",
         "CreateLayer Main; LayerSetColorMult Main (1.0, 0.5, 0.999, 0);",
         {},
         [](FontData& d) {
             // Each value is multiplied by 255 and truncated: 0.5 gives 127.5, which becomes 127,
             // and 0.999 gives 254.745, which becomes 254.
             const Color& c = Layer(d, L"MAIN").mColorMult;
             EXPECT_EQ(std::vector<int>({c.mRed, c.mGreen, c.mBlue, c.mAlpha}), std::vector<int>({255, 127, 254, 0}));
         }},
        {"colour add needs exactly four",
         "CreateLayer Main; LayerSetColorAdd Main (1, 1, 1);",
         {"Invalid Paramater Type"},
         nullptr},
        {"draw modes 0 and 1",
         "CreateLayer Main; LayerSetDrawMode Main 1; LayerSetDrawMode Main 0;",
         {},
         [](FontData& d) { EXPECT_EQ(Layer(d, L"MAIN").mDrawMode, 0); }},
        {"draw mode 2",
         "CreateLayer Main; LayerSetDrawMode Main 2;",
         {"Invalid Paramater Type"},
         [](FontData& d) { EXPECT_EQ(Layer(d, L"MAIN").mDrawMode, -1); }},
        {"single integers never come from defines",
         "Define H 12; CreateLayer Main; LayerSetAscent Main H;",
         {"Invalid Paramater Type"},
         nullptr},
        {"integer lists do come from defines",
         "Define O (3, -4); CreateLayer Main; LayerSetOffset Main O; LayerSetAscent Main 0x10;",
         {},
         [](FontData& d) {
             // The offset pair comes from the define O, while 0x10 is read as hexadecimal, giving
             // 16.
             EXPECT_EQ(Layer(d, L"MAIN").mOffsetX, 3);
             EXPECT_EQ(Layer(d, L"MAIN").mOffsetY, -4);
             EXPECT_EQ(Layer(d, L"MAIN").mAscent, 16);
         }},
        {"char map lists of 2 and 3",
         "SetCharMap ('a', 'b') ('A', 'B', 'C');",
         {"List Size Mismatch"},
         [](FontData& d) { EXPECT_EQ(Mapped(d, 'a'), 'a'); }},
        {"char map skips a bad item and stores the rest",
         "SetCharMap ('a', 'bc') ('A', 'B');",
         {"Invalid Paramater Type"},
         [](FontData& d) {
             // The lists pair by position. 'a' maps to 'A'; the two-character item 'bc' is skipped
             // together with its partner 'B', so 'b' still maps to itself.
             EXPECT_EQ(Mapped(d, 'a'), 'A');
             EXPECT_EQ(Mapped(d, 'b'), 'b');
         }},
        {"rectangle on the right edge",
         kLayer + "LayerSetImageMap Main ('a') ((30, 0, 10, 20));",
         {},
         [](FontData& d) { EXPECT_EQ(Layer(d, L"MAIN").mHeight, 20); }},
        {"rectangle one pixel past the right edge",
         kLayer + "LayerSetImageMap Main ('a') ((31, 0, 10, 20));",
         {"Image rectangle out of bounds"},
         nullptr},
        {"image map before the image",
         "CreateLayer Main; LayerSetImageMap Main ('a') ((0, 0, 1, 1));",
         {"Layer image not set"},
         nullptr},
        {"image map height counts vertical offsets",
         kLayer + "LayerSetCharOffsets Main ('b') ((0, 3)); LayerSetImageMap Main ('a' 'b') ((0,0,4,10) (4,0,4,8));",
         {},
         [](FontData& d) { EXPECT_EQ(Layer(d, L"MAIN").mHeight, 11); }},
        {"command names in any case",
         "createlayer Main; LAYERSETIMAGE Main 'glyphs.png'; layersetimage Main 'glyphs.png';",
         {},
         [](FontData& d) { EXPECT_NE(Layer(d, L"MAIN").mImage.GetImage(), nullptr); }},
        {"unknown command", "LayerSetColour Main (1,1,1,1);", {"Unknown Command"}, nullptr},
        {"wrong parameter count", "CreateLayer Main Extra;", {"Invalid Number of Parameters"}, nullptr},
        {"undefined layer", "LayerSetSpacing Nope 1;", {"Undefined Layer", "Invalid Paramater Type"}, nullptr},
        {"a used layer name",
         "CreateLayer Main; CreateLayer main; LayerSetSpacing Main 2;",
         {"Layer Already Exists"},
         [](FontData& d) {
             // The second name differs only in case, so it clashes with MAIN. The layer list still
             // grows to two entries, but the map keeps only the first layer.
             EXPECT_EQ(d.mFontLayerList.size(), 2u);
             EXPECT_EQ(d.mFontLayerMap.size(), 1u);
             EXPECT_EQ(&Layer(d, L"MAIN"), &d.mFontLayerList.front());
         }},
        {"missing image", "CreateLayer Main; LayerSetImage Main 'none.png';", {"Failed to Load Image"}, nullptr},
        {"kerning stores the low byte as signed",
         "CreateLayer Main; LayerSetCharWidths Main ('A') (5); LayerSetKerningPairs Main ('AV' 'AW') (200 -2);",
         {},
         [](FontData& d) {
             // The low byte of 200 is 0xC8, which read as a signed byte is -56; -2 passes through
             // unchanged.
             const auto& k = Layer(d, L"MAIN").mCharData[0]['A'].mKerningOffsets;
             EXPECT_EQ(k.at(L'V'), -56);
             EXPECT_EQ(k.at(L'W'), -2);
         }},
        {"kerning for a character without a block ends the list",
         "CreateLayer Main; LayerSetKerningPairs Main ('AV') (1);",
         {},
         [](FontData& d) { EXPECT_EQ(Layer(d, L"MAIN").mCharData[0], nullptr); }},
        {"kerning keeps an earlier bad pair when a missing block ends the list",
         "CreateLayer Main; LayerSetCharWidths Main ('A') (5); LayerSetKerningPairs Main ('A' '\u0100V') (1 2);",
         {"Invalid Paramater Type"},
         nullptr},
        {"per-character commands skip bad items",
         "CreateLayer Main; LayerSetCharWidths Main ('A' 'BC' 'D') (5 6 7); ",
         {"Invalid Paramater Type"},
         [](FontData& d) {
             // The bad item 'BC' does not shift the pairing: 'D' still gets 7, the third width.
             EXPECT_EQ(Layer(d, L"MAIN").mCharData[0]['A'].mWidth, 5);
             EXPECT_EQ(Layer(d, L"MAIN").mCharData[0]['D'].mWidth, 7);
         }},
        {"layer copy with independent kerning",
         "CreateLayer A; LayerSetCharWidths A ('x') (3); LayerSetKerningPairs A ('xy') (1);"
         "CreateLayerFrom B A; LayerSetKerningPairs B ('xy') (9); LayerRequireTags B ('bold');"
         "LayerPointRange B 12 16; LayerSetPointSize B 14; SetDefaultPointSize 12;",
         {},
         [](FontData& d) {
             // B starts as a copy of A, yet changing B's kerning leaves A's at 1, so each layer
             // holds its own kerning map. Tags come back upper-case.
             EXPECT_EQ(Layer(d, L"A").mCharData[0]['x'].mKerningOffsets.at(L'y'), 1);
             EXPECT_EQ(Layer(d, L"B").mCharData[0]['x'].mKerningOffsets.at(L'y'), 9);
             EXPECT_EQ(Layer(d, L"B").mRequiredTags, std::vector<std::wstring>({L"BOLD"}));
             EXPECT_EQ(Layer(d, L"B").mMinPointSize, 12);
             EXPECT_EQ(Layer(d, L"B").mMaxPointSize, 16);
             EXPECT_EQ(Layer(d, L"B").mPointSize, 14);
             EXPECT_EQ(d.mDefaultPointSize, 12);
         }},
        {"a character beyond 16 bits is read as two units: a bad item",
         "CreateLayer Main; LayerSetCharOrders Main ('\xF0\x9F\x98\x80' 'A') (1 2);",
         {"Invalid Paramater Type"},
         [](FontData& d) { EXPECT_EQ(Layer(d, L"MAIN").mCharData[0]['A'].mOrder, 2); }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives for the whole fixture, so its boxes are cleared before each case.
        boxes.texts.clear();
        // Each case gets a fresh FontData, because one that has already loaded refuses a second
        // Load.
        FontData data;
        // The descriptor is UTF-16 so that characters above 255 reach the commands whole.
        const std::string bytes = "\xFF\xFE" + platform::text::wide_to_utf16le(platform::text::utf8_to_wide(c.text));
        const bool loaded = LoadText(data, bytes);
        EXPECT_EQ(Messages(), c.messages);
        // Load succeeds when no box appeared. It also succeeds when the only box is the
        // duplicate-layer message, which is reported without failing the load.
        EXPECT_EQ(loaded, c.messages.empty() || c.messages == std::vector<std::string>{"Layer Already Exists"});
        EXPECT_EQ(data.mLoaded, loaded);
        // The check also runs after failed loads; for example, draw mode 2 leaves mDrawMode at -1.
        if (c.check)
            c.check(data);
    }
}

TEST_F(FontDescriptorTest, ErrorBoxNamesFileLineAndCommand)
{
    FontData data;
    const std::string path = dir.file("font.txt");
    EXPECT_FALSE(LoadText(data, "# a comment\nCreateLayer Main;\n\nLayerSetDrawMode Main 2;\nCreateLayer Other;\n"));
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The box gives the path, then after CRLF the message and the line number, then a blank line
    // and the command without its semicolon. BoxMessage depends on this layout.
    EXPECT_EQ(boxes.texts[0], "Font Descriptor Error in " + path +
                                  "\r\nInvalid Paramater Type on Line 4:\r\n\r\nLayerSetDrawMode Main 2");
    // The parse stopped at the failing command.
    EXPECT_EQ(data.mFontLayerMap.count(L"OTHER"), 0u);
}

TEST_F(FontDescriptorTest, LoadIsRefusedTwiceAndFailsForMissingFiles)
{
    FontData data;
    EXPECT_TRUE(LoadText(data, "SetDefaultPointSize 9;"));
    // A second Load on a FontData that has already loaded fails and keeps the 9 from the first
    // file.
    EXPECT_FALSE(LoadText(data, "SetDefaultPointSize 20;", "other.txt"));
    EXPECT_EQ(data.mDefaultPointSize, 9);
    EXPECT_TRUE(data.mLoaded);

    FontData missing;
    // A missing file fails the load without raising any box.
    EXPECT_FALSE(missing.Load(&app, dir.file("absent.txt")));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(FontDescriptorTest, LayersNamingOneFileShareOnePalettisedImage)
{
    FontData data;
    // './glyphs.png' and 'glyphs.png' name one file. The app counts loads per path, so a total of
    // one across all paths shows that both layers reach a single shared image.
    ASSERT_TRUE(LoadText(data, "CreateLayer A; CreateLayer B; LayerSetImage A 'glyphs.png';"
                               "LayerSetImage B './glyphs.png'; LayerSetImage B 'glyphs.png';"));
    MemoryImage* a = Layer(data, L"A").mImage.GetImage();
    EXPECT_EQ(a, Layer(data, L"B").mImage.GetImage());
    EXPECT_TRUE(a->IsPalettized());
    int total = 0;
    for (const auto& l : app.loads)
        total += l.second;
    EXPECT_EQ(total, 1);
}

TEST_F(FontDescriptorTest, ErrorsWithoutAnApplicationAreSilent)
{
    FontData data;
    fonttest::WriteText(dir.file("f.txt"), "Bogus;");
    // With no application, the load fails without raising any box.
    EXPECT_FALSE(data.Load(nullptr, dir.file("f.txt")));
    EXPECT_TRUE(boxes.texts.empty());
}

// ---- legacy width files ----

class LegacyWidthFileTest : public FontDescriptorTest {
protected:
    // The legacy loader takes the glyph image directly rather than through the app; here it is 40
    // by 40 opaque white pixels.
    std::unique_ptr<MemoryImage> image = std::make_unique<MemoryImage>();
    void SetUp() override
    {
        std::vector<std::uint32_t> px(40 * 40, 0xFFFFFFFF);
        image->SetBits(px.data(), 40, 40, true);
    }
    bool Load(FontData& data, const std::string& text)
    {
        fonttest::WriteText(dir.file("w.txt"), text);
        return data.LoadLegacy(image.get(), dir.file("w.txt"));
    }
};

TEST_F(LegacyWidthFileTest, ReadsWidthsSideBySide)
{
    FontData data;
    // The file gives the space width 5 and the ascent 12, then character and width pairs. The
    // pictures sit side by side, A at x 0 and B at x 7, and each is as tall as the 40-pixel image.
    ASSERT_TRUE(Load(data, "5 12 A 7 B 9"));
    FontLayer& layer = *data.mFontLayerMap.at(L"");
    EXPECT_EQ(layer.mCharData[0][' '].mWidth, 5);
    EXPECT_EQ(layer.mAscent, 12);
    EXPECT_EQ(layer.mHeight, 40);
    EXPECT_EQ(layer.mCharData[0]['A'].mImageRect, Rect(0, 0, 7, 40));
    EXPECT_EQ(layer.mCharData[0]['A'].mWidth, 7);
    EXPECT_EQ(layer.mCharData[0]['B'].mImageRect, Rect(7, 0, 9, 40));
    // Lower-case a and b map to the upper-case characters defined in the file, while c, with no C
    // defined, maps to itself.
    EXPECT_EQ(Mapped(data, 'a'), 'A');
    EXPECT_EQ(Mapped(data, 'b'), 'B');
    EXPECT_EQ(Mapped(data, 'c'), 'c');
    EXPECT_FALSE(Load(data, "1 1")); // loaded already
}

TEST_F(LegacyWidthFileTest, EmptyFileLoadsAndBadFilesAreRefused)
{
    {
        FontData data;
        // An empty file still loads; the ascent and the height both fall back to the image's 40.
        ASSERT_TRUE(Load(data, ""));
        EXPECT_EQ(data.mFontLayerList.front().mAscent, 40);
        EXPECT_EQ(data.mFontLayerList.front().mHeight, 40);
    }
    const struct {
        const char* text;
        const char* why;
    } refused[] = {
        {"5 12 A 30 B 11", "the second picture runs past the right edge"},
        {"5 12 A -3", "negative width"},
        {"-5 12", "negative space width"},
    };
    // Each refused text leaves mLoaded false. In the first, A 30 plus B 11 ends at 41 of 40
    // pixels; the others have negative widths.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        FontData data;
        EXPECT_FALSE(Load(data, r.text));
        EXPECT_FALSE(data.mLoaded);
    }
    FontData noImage;
    fonttest::WriteText(dir.file("w.txt"), "5 12 A 7");
    // A null image is refused even when the width file is valid, and so is a missing file.
    EXPECT_FALSE(noImage.LoadLegacy(nullptr, dir.file("w.txt")));
    FontData noFile;
    EXPECT_FALSE(noFile.LoadLegacy(image.get(), dir.file("absent.txt")));
}

} // namespace
