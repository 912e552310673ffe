// Makes an image font from a TrueType face: renders every character through the platform's font
// layer into glyph pages and writes the font descriptor that lays them out. The data tool
// "fontgen" is its command line; the game's bitmap fonts are made this way, never copied.
//
// Contract:
// - Pages are PNG files "<name>_<n>.png" beside the descriptor "<name>.txt", white with the
//   glyph coverage as alpha, so each has at most 256 colours and palettises. Every character is
//   a cell of the font's full cell height (ascent above the baseline, descent below) and of its
//   ink or advance width, whichever reaches further, plus one transparent column; rows of cells
//   are one transparent row apart. A page is `pageWidth` wide and at most `maxPageHeight` high;
//   more characters go to further pages, each drawn by a layer of its own ("Main", "Main2", ...).
// - Each page and the descriptor replace their files whole (written aside, then renamed), so a
//   game reading the folder meanwhile meets no half-written file.
// - The descriptor is UTF-16 with a byte-order mark. It sets the default point size and the
//   layers' point size to the options' point size, so the font draws unscaled at that size and
//   scales for others. Widths are the face's advances; kerning pairs come from the face's kerning
//   table. The optional shadow layer ("Shadow", ...) draws the same pictures in black at an
//   offset, below every face picture.
// - Characters the face lacks (other than the space) and characters beyond 16 bits are left out.
// - RenderFontPreview draws a text with the face directly, as the generated font draws it, for
//   comparing the two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ImageLib {
class Image;
}

namespace Wren {

struct FontPageOptions {
    std::string face = "DejaVu Sans"; // a face name (mapped to an installed face) or a .ttf/.otf path
    int pointSize = 12;               // the em is pointSize x 96 / 72 pixels
    bool bold = false;
    bool italic = false;
    std::u32string chars; // empty: DefaultFontCharacters()
    int pageWidth = 512;
    int maxPageHeight = 1024;
    bool kerning = true;
    bool shadow = false;
    int shadowX = 1;
    int shadowY = 1;
    double shadowAlpha = 0.5;
    // Where every layer draws relative to the pen, without changing any width: a line measured
    // to end at an edge keeps -offsetX pixels clear of it.
    int offsetX = 0;
    int offsetY = 0;
    std::string name = "font"; // base of the file names
};

struct FontPageResult {
    std::string descriptorPath;
    std::vector<std::string> pagePaths;
    int characterCount = 0;
    std::string error; // set when the writer fails
};

// Printable ASCII, Latin-1 and the Russian alphabet (with Ё and ё).
std::u32string DefaultFontCharacters();

// Writes the pages and the descriptor into `folder` (which must exist). False with
// result.error set when the face cannot be opened, a cell is wider than a page, or a file
// cannot be written.
bool WriteFontPages(const FontPageOptions& options, const std::string& folder, FontPageResult& result);

// Draws `text` with the face as the generated font draws it: white glyphs (alpha = coverage)
// composed over `background`, pen starting at x 0, baseline at the font's ascent; the image is
// as wide as the text's advance and as high as the font's cell. False when the face cannot be
// opened.
bool RenderFontPreview(const FontPageOptions& options, const std::wstring& text, std::uint32_t background,
                       ImageLib::Image& out);

} // namespace Wren
