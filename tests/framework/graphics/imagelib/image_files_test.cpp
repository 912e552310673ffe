/*
 * Exercises the ImageLib file readers and writers through real files in a temporary directory. PNG
 * and JPEG are written and read back. TGA and GIF inputs are built byte by byte, so the readers
 * meet exactly known streams, including interlacing, transparency, extension blocks and cut data.
 * JPEG 2000 files come from the platform encoder. Damaged, empty, missing or oversized files must
 * give null or a partial image as each test states. The last test covers how LoadImageFile picks a
 * reader by extension and merges a separate alpha file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/imagelib/image_lib.h"
#include "platform/jpeg2000.h"
#include "support/temp_dir.h"

using ImageLib::Image;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the bytes exactly, in binary mode, replacing any existing file.
void WriteFile(const std::string& path, const Bytes& data)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Returns the whole file; a missing file gives an empty vector.
Bytes ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Allocates w * h pixels with new[], hands them to the Image, and fills them row by row from
// pixel(x, y).
std::unique_ptr<Image> MakeImage(int w, int h, std::uint32_t (*pixel)(int x, int y))
{
    auto img = std::make_unique<Image>(w, h, new std::uint32_t[static_cast<std::size_t>(w * h)]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->bits[y * w + x] = pixel(x, y);
    return img;
}

// Varies all four channels across the image, so a round trip can catch any channel being lost or
// swapped; for the 16 x 9 image, x * 16 and y * 16 stay below 256.
std::uint32_t VariedPixel(int x, int y)
{
    return (std::uint32_t((x * 37 + y * 11) & 0xFF) << 24) | (std::uint32_t(x * 16) << 16) |
           (std::uint32_t(y * 16) << 8) | std::uint32_t((x ^ y) * 7 & 0xFF);
}

std::uint32_t At(const Image& img, int x, int y) { return img.bits[y * img.width + x]; }

// Appends v as two bytes, low byte first, the order GIF uses.
void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A GIF writer for the tests: 8-bit codes with a clear code often enough that the code size never
// grows, which any decoder must read exactly.
struct GifSpec {
    int width = 1, height = 1;
    // Entries past the vector's end are written as 0.
    std::vector<std::uint32_t> palette; // 0xRRGGBB, 256 entries
    std::vector<int> indices;           // in stream order
    bool interlaced = false;
    // -1 means no transparent index; any value from 0 is written into a graphic control extension.
    int transparent = -1;
    bool localTable = false;
    Bytes before_image; // extra blocks placed before the image descriptor
};

// Writes every code as 9 bits, low bits first. It starts with the clear code 256 and sends another
// clear after each 254 pixel codes. A clear leaves the next free table entry at 258, and the 253
// entries added by 254 codes bring it only to 511, so the code width stays 9. The stream ends with
// code 257.
Bytes EncodeCodes(const std::vector<int>& indices)
{
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    // Each code is ORed in above the bits still pending, and every full byte is moved out, leaving
    // fewer than 8 bits in acc.
    auto emit = [&](int code) {
        acc |= std::uint32_t(code) << bits;
        bits += 9;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    int sinceClear = 0;
    emit(256);
    for (int idx : indices) {
        if (sinceClear == 254) {
            emit(256);
            sinceClear = 0;
        }
        emit(idx);
        ++sinceClear;
    }
    emit(257);
    // Flushes the last partial byte, whose high bits are zero.
    if (bits > 0)
        out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
    return out;
}

// cutCodesAt truncates the compressed data and also drops the block terminator and the trailer, so
// the file ends mid-stream like a damaged download.
Bytes MakeGif(const GifSpec& g, std::size_t cutCodesAt = SIZE_MAX)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, g.width);
    Put16(b, g.height);
    auto table = [&](Bytes& out) {
        for (int i = 0; i < 256; ++i) {
            std::uint32_t c = i < static_cast<int>(g.palette.size()) ? g.palette[i] : 0;
            out.push_back(static_cast<std::uint8_t>(c >> 16));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
            out.push_back(static_cast<std::uint8_t>(c));
        }
    };
    if (g.localTable) {
        // With a local table, the screen's 256-entry table is all grey, so any pixel read from it
        // shows up as 0x808080.
        b.push_back(0x87); // a global table of grey that the image's own table overrides
        b.push_back(0);
        b.push_back(0);
        for (int i = 0; i < 256; ++i)
            b.insert(b.end(), {0x80, 0x80, 0x80});
    } else {
        b.push_back(0x87);
        b.push_back(0);
        b.push_back(0);
        table(b);
    }
    // Extra blocks go between the global table and the image, where a reader must skip them.
    b.insert(b.end(), g.before_image.begin(), g.before_image.end());
    if (g.transparent >= 0)
        b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(g.transparent), 0});
    // The image descriptor places the image at (0, 0) at full screen size.
    b.push_back(0x2C);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, g.width);
    Put16(b, g.height);
    b.push_back(static_cast<std::uint8_t>((g.localTable ? 0x87 : 0) | (g.interlaced ? 0x40 : 0)));
    if (g.localTable)
        table(b);
    // Minimum code size 8, which puts the clear code at 256 and the end code at 257 as EncodeCodes
    // expects.
    b.push_back(8);
    Bytes codes = EncodeCodes(g.indices);
    if (cutCodesAt < codes.size())
        codes.resize(cutCodesAt);
    // Data goes out in sub-blocks of at most 255 bytes, each preceded by its length.
    for (std::size_t i = 0; i < codes.size(); i += 255) {
        std::size_t n = std::min<std::size_t>(255, codes.size() - i);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), codes.begin() + static_cast<std::ptrdiff_t>(i),
                 codes.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    // Only an uncut stream gets the zero-length terminator block and the trailer.
    if (cutCodesAt == SIZE_MAX) {
        b.push_back(0);
        b.push_back(0x3B);
    }
    return b;
}

std::vector<std::uint32_t> GreyRamp()
{
    // Index i maps to grey i, so a decoded pixel shows which index it came from.
    std::vector<std::uint32_t> p(256);
    for (int i = 0; i < 256; ++i)
        p[i] = std::uint32_t(i) * 0x010101;
    return p;
}

Bytes MakeTga(int w, int h, const std::vector<std::uint32_t>& rowsTopDown, int depth = 32, int idLength = 0,
              bool topOrigin = false, bool runLength = false)
{
    // The 18-byte TGA header: image type 10 is run-length and 2 is raw; width, height, bit depth
    // and the descriptor byte (with 0x20 for a top-left origin) follow at fixed offsets.
    Bytes b(18, 0);
    b[0] = static_cast<std::uint8_t>(idLength);
    b[2] = runLength ? 10 : 2;
    b[12] = static_cast<std::uint8_t>(w);
    b[13] = static_cast<std::uint8_t>(w >> 8);
    b[14] = static_cast<std::uint8_t>(h);
    b[15] = static_cast<std::uint8_t>(h >> 8);
    b[16] = static_cast<std::uint8_t>(depth);
    b[17] = static_cast<std::uint8_t>(8 | (topOrigin ? 0x20 : 0));
    for (int i = 0; i < idLength; ++i)
        b.push_back(0xEE);
    // Writes each pixel as four bytes, lowest first, whatever depth the header claims.
    auto put = [&](std::uint32_t p) {
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(p >> (8 * k)));
    };
    for (int r = 0; r < h; ++r) {
        // Rows go out bottom-up unless the top-left origin bit is set, so the reader must flip
        // them back.
        int y = topOrigin ? r : h - 1 - r;
        if (runLength) {
            // One run packet for the row's first pixel repeated, when the row is uniform; raw otherwise.
            b.push_back(static_cast<std::uint8_t>(0x80 | (w - 1)));
            put(rowsTopDown[static_cast<std::size_t>(y * w)]);
        } else {
            for (int x = 0; x < w; ++x)
                put(rowsTopDown[static_cast<std::size_t>(y * w + x)]);
        }
    }
    return b;
}

} // namespace

TEST(ImageFiles, PngRoundTripKeepsEveryPixelAndWritesOnlyTheExpectedChunks)
{
    testsupport::TempDir dir;
    auto src = MakeImage(16, 9, VariedPixel);
    const std::string path = dir.file("round.png");
    // Round-tripping 16 x 9 varied pixels must keep every channel, alpha included, exactly.
    ASSERT_TRUE(ImageLib::WritePNGImage(path, *src));

    std::unique_ptr<Image> back(ImageLib::ReadPNGImage(path));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 16);
    ASSERT_EQ(back->height, 9);
    for (int i = 0; i < 16 * 9; ++i)
        ASSERT_EQ(back->bits[i], src->bits[i]) << "pixel " << i;

    Bytes file = ReadFile(path);
    std::vector<std::string> chunks;
    // Walks the chunks after the 8-byte signature: each is a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte CRC, hence the step of 12 + len. Repeats of the same type in a
    // row are recorded once, so any number of IDAT chunks count as one.
    for (std::size_t pos = 8; pos + 8 <= file.size();) {
        std::uint32_t len =
            (std::uint32_t(file[pos]) << 24) | (file[pos + 1] << 16) | (file[pos + 2] << 8) | file[pos + 3];
        std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        if (chunks.empty() || chunks.back() != type)
            chunks.push_back(type);
        pos += 12 + len;
    }
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "sBIT", "IDAT", "IEND"}));
}

TEST(ImageFiles, DamagedPngsGiveNull)
{
    testsupport::TempDir dir;
    auto src = MakeImage(8, 8, VariedPixel);
    const std::string path = dir.file("a.png");
    ASSERT_TRUE(ImageLib::WritePNGImage(path, *src));
    Bytes good = ReadFile(path);

    // Half a file stops inside the image data.
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    WriteFile(dir.file("cut.png"), cut);
    EXPECT_EQ(ImageLib::ReadPNGImage(dir.file("cut.png")), nullptr);

    Bytes huge = good; // IHDR claims 100000 x 100000
    // Bytes 16..23 are the IHDR width and height, big-endian, after the 8-byte signature and the
    // chunk's length and type.
    huge[16] = 0x00;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    huge[20] = 0x00;
    huge[21] = 0x01;
    huge[22] = 0x86;
    huge[23] = 0xA0;
    WriteFile(dir.file("huge.png"), huge);
    EXPECT_EQ(ImageLib::ReadPNGImage(dir.file("huge.png")), nullptr);

    // An empty file and a missing file must both give null.
    WriteFile(dir.file("empty.png"), {});
    EXPECT_EQ(ImageLib::ReadPNGImage(dir.file("empty.png")), nullptr);
    EXPECT_EQ(ImageLib::ReadPNGImage(dir.file("missing.png")), nullptr);
}

TEST(ImageFiles, JpegRoundTripIsCloseAndOpaqueAndEmptyFileIsNull)
{
    testsupport::TempDir dir;
    // The source alpha 0x40 is not stored, which lets the check below require alpha 0xFF.
    auto src = MakeImage(
        32, 16, [](int x, int) -> std::uint32_t { return 0x40000000u | (std::uint32_t(x * 8) << 16) | 0x8040; });
    const std::string path = dir.file("pic.jpg");
    ASSERT_TRUE(ImageLib::WriteJPEGImage(path, *src));
    std::unique_ptr<Image> back(ImageLib::ReadJPEGImage(path));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 32);
    ASSERT_EQ(back->height, 16);
    for (int i = 0; i < 32 * 16; ++i) {
        std::uint32_t a = src->bits[i], b = back->bits[i];
        ASSERT_EQ(b >> 24, 0xFFu); // alpha is not stored in JPEG
        for (int sh = 0; sh < 24; sh += 8)
            ASSERT_NEAR(int((a >> sh) & 0xFF), int((b >> sh) & 0xFF), 12) << "pixel " << i;
    }

    // A file larger than the reader's chunks of the file decodes whole.
    auto large = MakeImage(1600, 1200, [](int x, int y) -> std::uint32_t {
        // Hashes the position into noise for the low bits of blue (n >> 26 is 0..63), so the file
        // compresses poorly and grows large.
        std::uint32_t n = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 2246822519u;
        n = (n ^ (n >> 15)) * 2246822519u;
        return 0xFF000000u | (std::uint32_t(x * 255 / 1599) << 16) | (std::uint32_t(y * 255 / 1199) << 8) | (n >> 26);
    });
    ASSERT_TRUE(ImageLib::WriteJPEGImage(dir.file("large.jpg"), *large));
    // The test only means something if the file is over 65536 bytes.
    ASSERT_GT(ReadFile(dir.file("large.jpg")).size(), 65536u);
    std::unique_ptr<Image> largeBack(ImageLib::ReadJPEGImage(dir.file("large.jpg")));
    ASSERT_TRUE(largeBack);
    ASSERT_EQ(largeBack->width, 1600);
    ASSERT_EQ(largeBack->height, 1200);
    for (int i = 0; i < 1600 * 1200; ++i)
        for (int sh = 0; sh < 24; sh += 8)
            ASSERT_NEAR(int((large->bits[i] >> sh) & 0xFF), int((largeBack->bits[i] >> sh) & 0xFF), sh ? 24 : 64)
                << "pixel " << i;

    WriteFile(dir.file("empty.jpg"), {});
    EXPECT_EQ(ImageLib::ReadJPEGImage(dir.file("empty.jpg")), nullptr);

    // Cut after the header: an image of the header's size, all of it defined.
    Bytes good = ReadFile(path);
    std::size_t sos = 0;
    // Finds the first 0xFF 0xDA marker, the start of the scan, and keeps 24 bytes past it, so the
    // header is whole and the image data is cut.
    for (std::size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) {
            sos = i;
            break;
        }
    ASSERT_GT(sos, 0u);
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(sos + 24));
    WriteFile(dir.file("cut.jpg"), cut);
    std::unique_ptr<Image> partial(ImageLib::ReadJPEGImage(dir.file("cut.jpg")));
    // A cut file still yields an image of the header's size rather than null.
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->width, 32);
    EXPECT_EQ(partial->height, 16);
}

TEST(ImageFiles, TgaVariants)
{
    testsupport::TempDir dir;
    // The alphas cover 0xFF, 0x80, 0, 0x01 and 0x7F, so the reader must pass alpha through
    // untouched.
    std::vector<std::uint32_t> px = {0xFF112233, 0x80445566, 0x00778899, 0xFFAABBCC, 0x01020304, 0x7F0000FF};
    auto check = [&](const Bytes& file, const std::vector<std::uint32_t>& expect, const char* what) {
        // Every case writes the same file name, replacing the previous case's file.
        WriteFile(dir.file("t.tga"), file);
        std::unique_ptr<Image> img(ImageLib::ReadTGAImage(dir.file("t.tga")));
        ASSERT_TRUE(img) << what;
        ASSERT_EQ(img->width, 3) << what;
        ASSERT_EQ(img->height, 2) << what;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(img->bits[i], expect[static_cast<std::size_t>(i)]) << what << " pixel " << i;
    };
    check(MakeTga(3, 2, px), px, "bottom-up");
    // Five ID bytes must be skipped before the pixels.
    check(MakeTga(3, 2, px, 32, 5), px, "with image ID");
    check(MakeTga(3, 2, px, 32, 0, true), px, "top-down origin");
    std::vector<std::uint32_t> uniform = {1, 1, 1, 2, 2, 2};
    // Uniform rows, since MakeTga's run-length rows repeat the first pixel.
    check(MakeTga(3, 2, uniform, 32, 0, false, true), uniform, "run-length");

    WriteFile(dir.file("t24.tga"), MakeTga(3, 2, px, 24));
    // The 24-bit header is refused with null.
    EXPECT_EQ(ImageLib::ReadTGAImage(dir.file("t24.tga")), nullptr);

    // A short file gives the full size with the missing pixels zero.
    Bytes shortFile = MakeTga(3, 2, px, 32, 0, true);
    // The 18-byte header plus 4 pixels of a top-origin file: pixels 0..3 are read and 4 and 5 stay
    // zero.
    shortFile.resize(18 + 4 * 4);
    WriteFile(dir.file("short.tga"), shortFile);
    std::unique_ptr<Image> s(ImageLib::ReadTGAImage(dir.file("short.tga")));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->bits[3], px[3]);
    EXPECT_EQ(s->bits[4], 0u);
    EXPECT_EQ(s->bits[5], 0u);

    Bytes tooBig = MakeTga(1, 1, {0}, 32);
    // Width and height of 65535 each must be refused.
    tooBig[12] = tooBig[13] = tooBig[14] = tooBig[15] = 0xFF;
    WriteFile(dir.file("big.tga"), tooBig);
    EXPECT_EQ(ImageLib::ReadTGAImage(dir.file("big.tga")), nullptr);
}

TEST(ImageFiles, GifInterlacedRowsComeInPassOrder)
{
    testsupport::TempDir dir;
    GifSpec g;
    g.width = 1;
    g.height = 10;
    g.interlaced = true;
    g.palette = GreyRamp();
    // Stream value k is index k, so the decoded grey shows where each stream row landed.
    for (int i = 0; i < 10; ++i)
        g.indices.push_back(i);
    WriteFile(dir.file("i.gif"), MakeGif(g));
    std::unique_ptr<Image> img(ImageLib::ReadGIFImage(dir.file("i.gif")));
    ASSERT_TRUE(img);
    // Interlaced passes write rows 0, then 8, then 4, then 2 and 6, then the odd rows 1..9; stream
    // row k lands on row order[k].
    const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(At(*img, 0, order[k]), 0xFF000000u | std::uint32_t(k) * 0x010101) << "k=" << k;

    g.height = 3;
    // With 3 rows, pass 1 gives row 0, pass 2 has no row below 3, pass 3 gives row 2 and pass 4
    // row 1, so stream values 0, 1, 2 land on rows 0, 2, 1.
    g.indices = {0, 1, 2};
    WriteFile(dir.file("i3.gif"), MakeGif(g));
    std::unique_ptr<Image> img3(ImageLib::ReadGIFImage(dir.file("i3.gif")));
    ASSERT_TRUE(img3);
    EXPECT_EQ(At(*img3, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(*img3, 0, 2), 0xFF010101u);
    EXPECT_EQ(At(*img3, 0, 1), 0xFF020202u);
}

TEST(ImageFiles, GifTransparencyTablesExtensionsAndLongStreams)
{
    testsupport::TempDir dir;
    GifSpec g;
    g.width = 40;
    // 1200 pixel codes need clears at 254, 508, 762 and 1016; with the first clear and the end
    // code that is 1206 codes of 9 bits, 1357 bytes, or 6 sub-blocks.
    g.height = 30; // 1200 pixels: several clear codes and sub-blocks
    g.palette = GreyRamp();
    for (int i = 0; i < g.width * g.height; ++i)
        g.indices.push_back((i * 7) & 0xFF);
    g.transparent = 3;
    // A comment, a looping block and stray bytes before the image are all passed over.
    g.before_image = {0x21, 0xFE, 3,   'a', 'b', 'c', 0,   0x21, 0xFF, 11, 'N', 'E', 'T',  'S',
                      'C',  'A',  'P', 'E', '2', '.', '0', 3,    1,    0,  0,   0,   0x99, 0x42};
    WriteFile(dir.file("t.gif"), MakeGif(g));
    std::unique_ptr<Image> img(ImageLib::ReadGIFImage(dir.file("t.gif")));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 40);
    ASSERT_EQ(img->height, 30);
    for (int i = 0; i < 1200; ++i) {
        int idx = (i * 7) & 0xFF;
        // Index 3 is the transparent one and decodes to 0 in all four channels; every other index
        // is opaque grey.
        std::uint32_t expect = idx == 3 ? 0u : 0xFF000000u | std::uint32_t(idx) * 0x010101;
        ASSERT_EQ(img->bits[i], expect) << "pixel " << i;
    }

    // A local table wins over the global one.
    GifSpec l;
    l.width = 2;
    l.height = 1;
    l.localTable = true;
    l.palette = {0x102030, 0x405060};
    // Indices 1, 0 read from the local table give 0x405060 then 0x102030, with alpha set to 0xFF;
    // the grey global table never appears.
    l.indices = {1, 0};
    WriteFile(dir.file("l.gif"), MakeGif(l));
    std::unique_ptr<Image> li(ImageLib::ReadGIFImage(dir.file("l.gif")));
    ASSERT_TRUE(li);
    EXPECT_EQ(li->bits[0], 0xFF405060u);
    EXPECT_EQ(li->bits[1], 0xFF102030u);
}

TEST(ImageFiles, GifCutStreamKeepsSizeAndDecodedRows)
{
    testsupport::TempDir dir;
    GifSpec g;
    g.width = 8;
    g.height = 8;
    g.palette = GreyRamp();
    for (int i = 0; i < 64; ++i)
        g.indices.push_back(i + 1);
    Bytes full = EncodeCodes(g.indices);
    // 66 codes of 9 bits take 75 bytes; keeping 37 bytes (296 bits) leaves 32 whole codes, the
    // clear and 31 pixels. So rows 0..2 decode fully, and rows 6..7 must stay 0.
    WriteFile(dir.file("cut.gif"), MakeGif(g, full.size() / 2));
    std::unique_ptr<Image> img(ImageLib::ReadGIFImage(dir.file("cut.gif")));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 8);
    ASSERT_EQ(img->height, 8);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(img->bits[i], 0xFF000000u | std::uint32_t(i + 1) * 0x010101);
    for (int i = 48; i < 64; ++i)
        EXPECT_EQ(img->bits[i], 0u);
}

TEST(ImageFiles, GifRejections)
{
    testsupport::TempDir dir;
    GifSpec g;
    g.palette = GreyRamp();
    g.indices = {5};
    Bytes good = MakeGif(g);
    struct Case {
        const char* name;
        Bytes data;
    };
    Bytes bad90 = good;
    // Only the version bytes change, to "90a", which must be refused.
    bad90[3] = '9';
    bad90[4] = '0';
    Bytes bigCode = good;
    // Computed but not used in any case below.
    bigCode[bigCode.size() - 1 - 1 - 4 - 1] = 12; // minimum code size byte
    std::vector<Case> cases = {{"GIF90a", bad90},
                               {"trailer only", {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}}};
    for (auto& c : cases) {
        WriteFile(dir.file("x.gif"), c.data);
        EXPECT_EQ(ImageLib::ReadGIFImage(dir.file("x.gif")), nullptr) << c.name;
    }
    // Minimum code size above 11 is refused.
    Bytes codeSize = good;
    // The search starts after the 13-byte header and the 768-byte global table; the image
    // descriptor 0x2C is 10 bytes long, so i + 10 is the minimum code size byte.
    for (std::size_t i = 13 + 768; i < codeSize.size(); ++i) {
        if (codeSize[i] == 0x2C) {
            codeSize[i + 10] = 12;
            break;
        }
    }
    WriteFile(dir.file("cs.gif"), codeSize);
    EXPECT_EQ(ImageLib::ReadGIFImage(dir.file("cs.gif")), nullptr);
    (void)bigCode;
}

TEST(ImageFiles, Jpeg2000ReadsBothFormsOpaqueAndOnlyWithTheCodec)
{
    testsupport::TempDir dir;
    auto src = MakeImage(9, 7, VariedPixel);
    for (bool jp2 : {false, true}) {
        Bytes data;
        // Encodes the same 9 x 7 pixels in both forms, and the file name follows the flag.
        ASSERT_TRUE(platform::j2k::encode_lossless(src->bits, 9, 7, true, jp2, data));
        const std::string path = dir.file(jp2 ? "p.jp2" : "p.j2k");
        WriteFile(path, data);

        // With the codec freed, reading gives null even for a valid file; once it is loaded again,
        // the same file decodes. The codec stays loaded after the test.
        ImageLib::FreeJpeg2000Codec();
        EXPECT_EQ(ImageLib::ReadJPEG2000Image(path), nullptr);
        ImageLib::LoadJpeg2000Codec();
        std::unique_ptr<Image> img(ImageLib::ReadJPEG2000Image(path));
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 9);
        ASSERT_EQ(img->height, 7);
        for (int i = 0; i < 63; ++i)
            ASSERT_EQ(img->bits[i], src->bits[i] | 0xFF000000u) << "pixel " << i;
    }
    // A few stray bytes must be refused once the codec is loaded.
    WriteFile(dir.file("junk.j2k"), {0xFF, 0x4F, 0xFF, 0x51, 0, 1, 2});
    EXPECT_EQ(ImageLib::ReadJPEG2000Image(dir.file("junk.j2k")), nullptr);
}

TEST(ImageFiles, LoadImageFileChoosesReadersAndMergesAlphaFiles)
{
    testsupport::TempDir dir;
    auto red = MakeImage(2, 2, [](int, int) -> std::uint32_t { return 0xFFFF0000; });
    auto blue = MakeImage(2, 2, [](int, int) -> std::uint32_t { return 0xFF0000FF; });
    auto alpha =
        MakeImage(2, 2, [](int x, int y) -> std::uint32_t { return 0xFF000000u | std::uint32_t(x * 100 + y * 10); });
    auto alphaOther = MakeImage(3, 3, [](int, int) -> std::uint32_t { return 0xFF000011; });
    // A folder whose name has a dot, for the case where a dot before the last separator must not
    // be taken as an extension.
    std::filesystem::create_directories(dir.path() / "data.old");
    ASSERT_TRUE(ImageLib::WriteJPEGImage(dir.file("hero.jpg"), *red));
    ASSERT_TRUE(ImageLib::WritePNGImage(dir.file("hero.png"), *blue));
    // A name with a leading underscore is the alpha file for the image of the same name; here its
    // blue channel is x * 100 + y * 10.
    ASSERT_TRUE(ImageLib::WritePNGImage(dir.file("_hero.png"), *alpha));
    ASSERT_TRUE(ImageLib::WritePNGImage(dir.file("odd.png"), *blue));
    ASSERT_TRUE(ImageLib::WritePNGImage(dir.file("_odd.png"), *alphaOther));
    ASSERT_TRUE(ImageLib::WritePNGImage(dir.file("_ghost.png"), *alpha));
    ASSERT_TRUE(ImageLib::WritePNGImage((dir.path() / "data.old" / "hero.png").string(), *blue));

    auto load = [&](const std::string& name, bool alphaSearch) {
        return std::unique_ptr<Image>(ImageLib::LoadImageFile(dir.file(name), alphaSearch));
    };
    // No extension: ".jpg" is tried before ".png".
    auto noExt = load("hero", false);
    ASSERT_TRUE(noExt);
    // Without an extension the red JPEG wins over the blue PNG; lossy red need only stay above
    // 0xE0.
    EXPECT_GT((noExt->bits[0] >> 16) & 0xFF, 0xE0u);
    // Extension case does not matter; unknown extensions load nothing.
    auto upper = load("hero.PNG", false);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->bits[0], 0xFF0000FFu);
    // Neither ".jpeg" nor ".bmp" has a reader, so both give null even with the alpha search on.
    EXPECT_FALSE(load("hero.jpeg", true));
    EXPECT_FALSE(load("hero.bmp", true));
    // A dot before the last separator is not an extension.
    auto folder = load("data.old/hero", false);
    ASSERT_TRUE(folder);
    // data.old holds only a PNG, and it is found.
    EXPECT_EQ(folder->bits[0], 0xFF0000FFu);

    // The alpha file's blue channel becomes the alpha; colours stay.
    auto merged = load("hero.png", true);
    ASSERT_TRUE(merged);
    // Alpha comes from _hero.png's blue: pixel 0 at (0, 0) gets 0, pixel 1 at (1, 0) gets 100, and
    // pixel 2 at (0, 1) gets 10, while the colour stays blue.
    EXPECT_EQ(merged->bits[0], 0x000000FFu);
    EXPECT_EQ(merged->bits[1], (100u << 24) | 0xFFu);
    EXPECT_EQ(merged->bits[2], (10u << 24) | 0xFFu);
    // An alpha file of another size is ignored.
    auto odd = load("odd.png", true);
    ASSERT_TRUE(odd);
    // The 3 x 3 alpha file does not match the 2 x 2 image, so it is ignored and the image stays
    // opaque blue.
    EXPECT_EQ(odd->bits[0], 0xFF0000FFu);
    // Only the alpha file: its size, the alpha-only colour, alpha from blue.
    auto ghost = load("ghost.png", true);
    ASSERT_TRUE(ghost);
    // ghost.png does not exist, so the image takes _ghost.png's size and alpha, with colour
    // 0xFFFFFF.
    EXPECT_EQ(ghost->bits[1], (100u << 24) | 0x00FFFFFFu);
    std::unique_ptr<Image> tinted(ImageLib::LoadImageFile(dir.file("ghost.png"), true, 0x00123456));
    ASSERT_TRUE(tinted);
    // The third argument replaces that colour; without the alpha search the same name loads
    // nothing.
    EXPECT_EQ(tinted->bits[1], (100u << 24) | 0x00123456u);
    // No alpha search when not asked for.
    EXPECT_FALSE(load("ghost.png", false));
}
