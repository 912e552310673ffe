/*
 * Maps face names to installed DejaVu files and opens them through FreeType at a pixel size,
 * turning 26.6 fixed-point measures into whole pixels. face_file picks a family from the
 * lower-cased name, then a bold or regular file, then the first folder holding it, and open feeds
 * that path to open_file. open_file gives each Face its own State, with one FreeType library and
 * one face, sets the size and the optional slant, and computes the metrics once for the queries
 * that follow.
 */
#include "platform/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/fs.h"

namespace platform::font {

namespace {

constexpr int kMaxPixelSize = 2048;

const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/local/share/fonts/truetype/dejavu",
    "/usr/share/fonts/dejavu",
};

enum class Family { sans, serif, mono };

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only whole names match, after lower-casing: "Courier New" is mono, while "Courier New Bold" is
// in neither list and falls to sans.
Family family_of(std::string_view face_name)
{
    static const std::array<const char*, 11> serif = {
        "times new roman",   "times",   "serif",   "georgia", "dejavu serif", "book antiqua", "garamond",
        "palatino linotype", "cambria", "century", "roman"};
    static const std::array<const char*, 10> mono = {"courier new", "courier",   "lucida console",   "consolas",
                                                     "monospaced",  "monospace", "dejavu sans mono", "fixedsys",
                                                     "terminal",    "mono"};
    const std::string name = lower(face_name);
    for (const char* s : mono)
        if (name == s)
            return Family::mono;
    for (const char* s : serif)
        if (name == s)
            return Family::serif;
    return Family::sans; // "Arial Unicode MS", "Arial", "Tahoma", "SansSerif", "Verdana" and the rest
}

// There are 64 units per pixel: 65 rounds up to (65 + 63) >> 6 = 2, and to_pixels_round takes 95
// to 1 and 96 to 2.
int to_pixels_ceil(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }
int to_pixels_round(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

} // namespace

struct Face::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool italic = false;

    // Fields left null by a failed open_file are skipped, and the face is released before the
    // library it came from.
    ~State()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // A character the face lacks maps to glyph index 0, which is then loaded, so false comes only
    // from a load failure.
    bool load(char32_t c, FT_Int32 flags)
    {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        return FT_Load_Glyph(face, index, flags) == 0;
    }
};

std::string face_file(std::string_view face_name, bool bold)
{
    const char* file = nullptr;
    switch (family_of(face_name)) {
    case Family::serif: file = bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf"; break;
    case Family::mono: file = bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf"; break;
    case Family::sans: file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"; break;
    }
    for (const char* folder : kFontFolders) {
        std::string path = std::string(folder) + "/" + file;
        if (fs::exists(path))
            return path;
    }
    return std::string();
}

Face::~Face() = default;

std::unique_ptr<Face> Face::open(std::string_view face_name, int pixel_size, bool bold, bool italic)
{
    const std::string path = face_file(face_name, bold);
    if (path.empty())
        return nullptr;
    return open_file(path, pixel_size, italic);
}

std::unique_ptr<Face> Face::open_file(const std::string& path, int pixel_size, bool italic)
{
    std::unique_ptr<Face> face(new Face());
    // Made before any FreeType call, so that each early return below frees what was built through
    // ~State.
    face->state_ = std::make_unique<State>();
    State& s = *face->state_;
    if (FT_Init_FreeType(&s.library) != 0) {
        s.library = nullptr;
        return nullptr;
    }
    if (FT_New_Face(s.library, path.c_str(), 0, &s.face) != 0) {
        s.face = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(s.face))
        return nullptr;
    // A size of 0 becomes 1 and 5000 becomes 2048; pixel_size() reports the clamped value.
    pixel_size = std::clamp(pixel_size, 1, kMaxPixelSize);
    if (FT_Set_Pixel_Sizes(s.face, 0, static_cast<FT_UInt>(pixel_size)) != 0)
        return nullptr;
    s.italic = italic;
    if (italic) {
        FT_Matrix shear{0x10000, 0x3333, 0, 0x10000}; // x += 0.2 y
        FT_Set_Transform(s.face, &shear, nullptr);
    }
    face->pixel_size_ = pixel_size;
    face->file_ = path;

    const FT_Size_Metrics& m = s.face->size->metrics;
    Metrics& out = face->metrics_;
    out.ascent = to_pixels_ceil(m.ascender);
    // The descender is negative; negating it makes descent positive.
    out.descent = to_pixels_ceil(-m.descender);
    out.height = out.ascent + out.descent;
    // At 16 px and 2048 units per EM, an underline position of -200 becomes lround(1.5625) = 2
    // pixels down, and a thickness of 90 (0.70 px) is raised to 1; a zero EM gives 0 and 1.
    const double units = s.face->units_per_EM > 0 ? static_cast<double>(pixel_size) / s.face->units_per_EM : 0.0;
    out.underline_position = static_cast<int>(std::lround(-s.face->underline_position * units));
    out.underline_thickness = std::max(1, static_cast<int>(std::lround(s.face->underline_thickness * units)));
    return face;
}

bool Face::has_char(char32_t c) { return FT_Get_Char_Index(state_->face, static_cast<FT_ULong>(c)) != 0; }

int Face::advance(char32_t c)
{
    if (!state_->load(c, FT_LOAD_DEFAULT))
        return 0;
    return to_pixels_round(state_->face->glyph->advance.x);
}

int Face::kerning(char32_t left, char32_t right)
{
    FT_Face f = state_->face;
    if (!FT_HAS_KERNING(f))
        return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    return to_pixels_round(k.x);
}

bool Face::render(char32_t c, Glyph& out)
{
    // Reset first, so every false return leaves an empty glyph.
    out = Glyph();
    if (!state_->load(c, FT_LOAD_DEFAULT))
        return false;
    FT_GlyphSlot slot = state_->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.advance = to_pixels_round(slot->advance.x);
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        // Rows lie pitch bytes apart, so each one is copied separately into the packed buffer, and
        // other pixel modes leave zeros. A mono row holds one bit per pixel, most significant
        // first, so x = 10 reads byte 1 under mask 0x20 and becomes 0 or 255.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
            std::memcpy(&out.coverage[static_cast<std::size_t>(y) * out.width], row, out.width);
        else if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
            for (int x = 0; x < out.width; ++x)
                out.coverage[static_cast<std::size_t>(y) * out.width + x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    return true;
}

} // namespace platform::font
