/*
 * Turns a platform font face into glyph page images and a descriptor, and draws previews with the
 * same face. OpenFace opens a file or an installed face at the size PixelSize derives. LayOut
 * renders each wanted character once and measures cells, ascent and cell height. WriteFontPages
 * places cells in rows and pages, draws and writes each page, then emits one layer per page,
 * optional shadow layers and kerning into a UTF-16 descriptor. RenderFontPreview reuses OpenFace
 * and LayOut and composes glyphs with ComposeWhite.
 */
#include "framework/graphics/fonts/font_page_writer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "base/file.h"
#include "base/save_file.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "platform/font_face.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace Wren {

namespace {

// Points to pixels at 96 per inch, rounded to nearest by adding half of 72: 12 points gives 1188 /
// 72 = 16, 10 points gives 996 / 72 = 13; never below 1.
int PixelSize(int pointSize) { return std::max(1, (pointSize * 96 + 36) / 72); }

std::unique_ptr<platform::font::Face> OpenFace(const FontPageOptions& o)
{
    const std::string& f = o.face;
    // Only an all-lower or all-upper .ttf/.otf ending counts as a file; a file face is opened
    // without the bold flag.
    const bool isFile =
        f.size() > 4 && (f.compare(f.size() - 4, 4, ".ttf") == 0 || f.compare(f.size() - 4, 4, ".otf") == 0 ||
                         f.compare(f.size() - 4, 4, ".TTF") == 0 || f.compare(f.size() - 4, 4, ".OTF") == 0);
    if (isFile)
        return platform::font::Face::open_file(f, PixelSize(o.pointSize), o.italic);
    return platform::font::Face::open(f, PixelSize(o.pointSize), o.bold, o.italic);
}

// One character laid out in a cell.
struct Cell {
    char32_t c = 0;
    platform::font::Glyph glyph;
    int cellLeft = 0;  // from the pen to the cell's left edge (the character's x offset)
    int cellWidth = 0; // without the padding column
    int page = 0;
    int row = 0;
    int x = 0;
};

struct Layout {
    std::vector<Cell> cells;
    int ascent = 0; // cell rows above the baseline
    int height = 0; // cell height
};

void LayOut(platform::font::Face& face, const std::u32string& chars, Layout& out)
{
    out.ascent = face.metrics().ascent;
    int descent = face.metrics().descent;
    std::set<char32_t> seen;
    for (char32_t c : chars) {
        // Codes above 0xFFFF and repeats are skipped, so each character gets one cell and fits a
        // 16-bit descriptor item.
        if (c > 0xFFFF || !seen.insert(c).second)
            continue;
        if (c != U' ' && !face.has_char(c))
            continue;
        Cell cell;
        cell.c = c;
        face.render(c, cell.glyph);
        const auto& g = cell.glyph;
        // The cell runs from the pen or the ink's left edge, whichever is further left, to the
        // advance or the ink's right edge: left -1, width 9, advance 7 gives cellLeft -1,
        // cellWidth 9.
        cell.cellLeft = std::min(0, g.left);
        cell.cellWidth = std::max(g.advance, g.left + g.width) - cell.cellLeft;
        // Only glyphs with ink widen ascent and descent, so a blank space keeps the face's
        // metrics.
        if (g.rows > 0) {
            out.ascent = std::max(out.ascent, g.top);
            descent = std::max(descent, g.rows - g.top);
        }
        out.cells.push_back(std::move(cell));
    }
    out.height = out.ascent + descent;
}

// A descriptor item for one character, quoted so that the parser gives it back unchanged.
std::wstring Quoted(char32_t c)
{
    // The quote goes between double quotes and the backslash is doubled; any other character sits
    // between single quotes as is.
    if (c == U'\'')
        return L"\"'\"";
    if (c == U'\\')
        return L"'\\\\'";
    return L"'" + std::wstring(1, static_cast<wchar_t>(c)) + L"'";
}

std::wstring JoinWords(const std::vector<std::wstring>& items)
{
    std::wstring out = L"(";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? L" " : L"") + items[i];
    return out + L")";
}

std::wstring LayerName(const wchar_t* base, int page)
{
    // Page 0 keeps the bare name, later pages add page + 1: Main, Main2, Main3.
    return page == 0 ? std::wstring(base) : base + std::to_wstring(page + 1);
}

// Kerning between two characters as the descriptor stores it: one signed byte; pairs with a quote
// or a backslash are left out (they cannot be written as one two-character item).
int KernOf(platform::font::Face& face, char32_t a, char32_t b)
{
    if (a == U'\\' || b == U'\\' || a == U'\'' || b == U'\'' || a == U'"' || b == U'"')
        return 0;
    // Clamped to the byte range: -200 becomes -128, 140 becomes 127.
    return std::clamp(face.kerning(a, b), -128, 127);
}

std::string FileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ComposeWhite(std::uint32_t& dest, std::uint32_t coverage)
{
    if (coverage == 0)
        return;
    const std::uint32_t a = coverage;
    std::uint32_t out = 0xFF000000u & dest;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t d = (dest >> shift) & 0xFF;
        // Each colour byte moves toward 255 by the coverage, rounded: d 0 with a 128 gives (32640
        // + 127) / 255 = 128.
        out |= ((d * (255 - a) + 255 * a + 127) / 255) << shift;
    }
    const std::uint32_t da = dest >> 24;
    // Alpha combines as over, truncated: da + (255 - da) * a / 255, so an opaque pixel stays 255
    // and a clear one takes the coverage.
    out = (out & 0x00FFFFFF) | ((da + (255 - da) * a / 255) << 24);
    dest = out;
}

} // namespace

std::u32string DefaultFontCharacters()
{
    // 95 ASCII and 96 Latin-1 characters, then Ё, the 64 letters from А to я, and ё: 257 in all.
    std::u32string chars;
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        chars += c;
    for (char32_t c = 0xA0; c <= 0xFF; ++c)
        chars += c;
    chars += U'\u0401';
    for (char32_t c = 0x410; c <= 0x44F; ++c)
        chars += c;
    chars += U'\u0451';
    return chars;
}

bool WriteFontPages(const FontPageOptions& options, const std::string& folder, FontPageResult& result)
{
    result = FontPageResult();
    auto face = OpenFace(options);
    if (!face) {
        result.error = "cannot open the face " + options.face;
        return false;
    }
    struct Layout layout;
    LayOut(*face, options.chars.empty() ? DefaultFontCharacters() : options.chars, layout);
    // Each row is the cell height plus one transparent row: height 19 gives pitch 20 and 1024 / 20
    // = 51 rows per page; at least one row even when a cell is taller than the limit.
    const int rowPitch = layout.height + 1;
    const int rowsPerPage = std::max(1, options.maxPageHeight / rowPitch);

    // Place the cells: rows of cells left to right, pages of rows.
    int page = 0, row = 0, x = 0;
    for (Cell& cell : layout.cells) {
        // The width includes the padding column; a cell that would pass the right edge starts the
        // next row, and a row past the page's last starts the next page.
        const int w = cell.cellWidth + 1;
        if (w > options.pageWidth) {
            result.error = "a character is wider than the page";
            return false;
        }
        if (x + w > options.pageWidth) {
            x = 0;
            if (++row == rowsPerPage) {
                row = 0;
                ++page;
            }
        }
        cell.page = page;
        cell.row = row;
        cell.x = x;
        x += w;
    }
    const int pageCount = layout.cells.empty() ? 1 : page + 1;

    // Draw and write the pages.
    for (int p = 0; p < pageCount; ++p) {
        int rows = 1;
        for (const Cell& cell : layout.cells)
            if (cell.page == p)
                rows = std::max(rows, cell.row + 1);
        const int w = options.pageWidth;
        // Pages before the last are full height; the last keeps only its used rows, e.g. 3 rows at
        // pitch 20 gives 60 pixels.
        const int h = p + 1 < pageCount ? rowsPerPage * rowPitch : rows * rowPitch;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0x00FFFFFF);
        for (const Cell& cell : layout.cells) {
            if (cell.page != p)
                continue;
            const auto& g = cell.glyph;
            // cell.x - cellLeft is the pen inside the cell; the baseline lies ascent rows below
            // the row's top.
            const int left = cell.x + g.left - cell.cellLeft;
            const int top = cell.row * rowPitch + layout.ascent - g.top;
            for (int gy = 0; gy < g.rows; ++gy)
                for (int gx = 0; gx < g.width; ++gx) {
                    const std::uint32_t cov = g.coverage[static_cast<std::size_t>(gy) * g.width + gx];
                    // Pixels are set, not blended: a cell spans its glyph's ink in both
                    // directions, so no two glyphs share a pixel.
                    pixels[static_cast<std::size_t>(top + gy) * w + left + gx] = (cov << 24) | 0x00FFFFFF;
                }
        }
        const std::string path = folder + "/" + options.name + "_" + std::to_string(p) + ".png";
        ImageLib::Image image(w, h, pixels.data());
        // Written aside, then renamed over the page: a reader meanwhile sees a whole page.
        const std::string aside = path + ".part";
        const bool written =
            ImageLib::WritePNGImage(aside, image) && platform::fs::rename_replace(aside, path);
        // The image only borrowed the vector's pixels, so its pointer is dropped before the image
        // goes out of scope.
        image.bits = nullptr;
        if (!written) {
            result.error = "cannot write " + path;
            return false;
        }
        result.pagePaths.push_back(path);
    }

    // The descriptor.
    std::wstring d;
    auto line = [&d](const std::wstring& text) { d += text + L";\n"; };
    d += L"# Made by fontgen from " + platform::text::utf8_to_wide(FileName(face->file())) + L" at " +
         std::to_wstring(options.pointSize) + L" points (" + std::to_wstring(face->pixel_size()) + L" pixels).\n";
    const std::wstring size = std::to_wstring(options.pointSize);
    line(L"SetDefaultPointSize " + size);
    std::set<int> blocks; // blocks every layer must hold, so no character falls back to block 0
    for (const Cell& cell : layout.cells)
        blocks.insert(static_cast<int>(cell.c / 256));
    for (int p = 0; p < pageCount; ++p) {
        const std::wstring layer = LayerName(L"Main", p);
        line(L"CreateLayer " + layer);
        line(L"LayerSetImage " + layer + L" '" + platform::text::utf8_to_wide(FileName(result.pagePaths[p])) + L"'");
        line(L"LayerSetPointSize " + layer + L" " + size);
        line(L"LayerSetAscent " + layer + L" " + std::to_wstring(layout.ascent));
        if (options.offsetX != 0 || options.offsetY != 0)
            line(L"LayerSetOffset " + layer + L" (" + std::to_wstring(options.offsetX) + L" " +
                 std::to_wstring(options.offsetY) + L")");
        std::vector<std::wstring> allChars, offsets, widths;
        std::set<int> present;
        // Rows are filled in order, so the first row with no cell on this page ends the loop;
        // offsets and widths gather across rows in the same order as allChars.
        for (int r = 0;; ++r) {
            std::vector<std::wstring> chars, spans;
            for (const Cell& cell : layout.cells)
                if (cell.page == p && cell.row == r) {
                    chars.push_back(Quoted(cell.c));
                    spans.push_back(std::to_wstring(cell.cellWidth + 1));
                    offsets.push_back(L"(" + std::to_wstring(cell.cellLeft) + L" 0)");
                    widths.push_back(std::to_wstring(cell.glyph.advance));
                    present.insert(static_cast<int>(cell.c / 256));
                }
            if (chars.empty())
                break;
            const std::wstring rowName = layer + L"_Row" + std::to_wstring(r);
            // The row's rectangle starts at y = r * rowPitch and is the cell height tall; its
            // spans are each cell's width plus the padding column, in the order of the row's
            // characters.
            line(L"CreateHorzSpanRectList " + rowName + L" (0 " + std::to_wstring(r * rowPitch) + L" 0 " +
                 std::to_wstring(layout.height) + L") " + JoinWords(spans));
            line(L"LayerSetImageMap " + layer + L" " + JoinWords(chars) + L" " + rowName);
            allChars.insert(allChars.end(), chars.begin(), chars.end());
        }
        if (!allChars.empty()) {
            line(L"LayerSetCharOffsets " + layer + L" " + JoinWords(allChars) + L" " + JoinWords(offsets));
            line(L"LayerSetCharWidths " + layer + L" " + JoinWords(allChars) + L" " + JoinWords(widths));
        }
        // A block with characters on other pages but none here gets one entry, its first code at
        // order 0: Cyrillic only on Main2 gives Main an entry for U+0400.
        for (int b : blocks)
            if (b != 0 && !present.count(b))
                line(L"LayerSetCharOrders " + layer + L" (" + Quoted(static_cast<char32_t>(b * 256)) + L") (0)");
        if (options.kerning) {
            std::vector<std::wstring> pairs, values;
            // Pairs go to the layer of the first character; the second may lie on any page. Each
            // pair is one two-character quoted item.
            for (const Cell& a : layout.cells)
                if (a.page == p)
                    for (const Cell& b : layout.cells)
                        if (const int k = KernOf(*face, a.c, b.c); k != 0) {
                            pairs.push_back(L"'" + std::wstring{static_cast<wchar_t>(a.c), static_cast<wchar_t>(b.c)} +
                                            L"'");
                            values.push_back(std::to_wstring(k));
                        }
            if (!pairs.empty())
                line(L"LayerSetKerningPairs " + layer + L" " + JoinWords(pairs) + L" " + JoinWords(values));
        }
        result.characterCount = static_cast<int>(layout.cells.size());
    }
    if (options.shadow)
        for (int p = 0; p < pageCount; ++p) {
            const std::wstring shadow = LayerName(L"Shadow", p);
            line(L"CreateLayerFrom " + shadow + L" " + LayerName(L"Main", p));
            line(L"LayerSetColorMult " + shadow + L" (0 0 0 " + std::to_wstring(options.shadowAlpha) + L")");
            line(L"LayerSetOffset " + shadow + L" (" + std::to_wstring(options.offsetX + options.shadowX) + L" " +
                 std::to_wstring(options.offsetY + options.shadowY) + L")");
            line(L"LayerSetBaseOrder " + shadow + L" -1");
        }

    result.descriptorPath = folder + "/" + options.name + ".txt";
    const std::string bytes = "\xFF\xFE" + platform::text::wide_to_utf16le(d);
    if (!ravel::save_file(result.descriptorPath, bytes)) {
        result.error = "cannot write " + result.descriptorPath;
        return false;
    }
    return true;
}

bool RenderFontPreview(const FontPageOptions& options, const std::wstring& text, std::uint32_t background,
                       ImageLib::Image& out)
{
    auto face = OpenFace(options);
    if (!face)
        return false;
    struct Layout layout;
    LayOut(*face, options.chars.empty() ? DefaultFontCharacters() : options.chars, layout);
    // Pointers into layout.cells stay valid because the vector is not changed after LayOut.
    std::map<char32_t, const Cell*> byChar;
    for (const Cell& cell : layout.cells)
        byChar[cell.c] = &cell;

    int width = 0;
    // The width sums the advances of characters that have cells, plus kerning between neighbours
    // that both have cells; other characters add nothing.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (auto it = byChar.find(static_cast<char32_t>(text[i])); it != byChar.end()) {
            width += it->second->glyph.advance;
            if (options.kerning && i + 1 < text.size() && byChar.count(static_cast<char32_t>(text[i + 1])))
                width += KernOf(*face, text[i], text[i + 1]);
        }
    delete[] out.bits;
    out.bits = ImageLib::AllocPixels(std::max(width, 1), std::max(layout.height, 1));
    if (!out.bits)
        return false;
    out.width = std::max(width, 1);
    out.height = std::max(layout.height, 1);
    std::fill(out.bits, out.bits + static_cast<std::size_t>(out.width) * out.height, background);

    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto it = byChar.find(static_cast<char32_t>(text[i]));
        if (it == byChar.end())
            continue;
        const auto& g = it->second->glyph;
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = pen + g.left + gx;
                const int py = layout.ascent - g.top + gy;
                // Ink left of the pen at x 0 or past the last advance is clipped.
                if (px >= 0 && px < out.width && py >= 0 && py < out.height)
                    ComposeWhite(out.bits[static_cast<std::size_t>(py) * out.width + px],
                                 g.coverage[static_cast<std::size_t>(gy) * g.width + gx]);
            }
        // The pen moves exactly as the width was summed, so the last advance ends at the image's
        // right edge.
        pen += g.advance;
        if (options.kerning && i + 1 < text.size() && byChar.count(static_cast<char32_t>(text[i + 1])))
            pen += KernOf(*face, text[i], text[i + 1]);
    }
    return true;
}

} // namespace Wren
