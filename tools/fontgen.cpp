// fontgen: makes a bitmap font (glyph pages and a font descriptor) from a TrueType face.
//
//   fontgen [options] OUTPUT_FOLDER NAME
//
// writes OUTPUT_FOLDER/NAME.txt (the descriptor, UTF-16) and OUTPUT_FOLDER/NAME_0.png, NAME_1.png,
// ... (glyph pages: white, the glyph coverage as alpha, at most 256 colours each). The font draws
// unscaled at the chosen point size and scales for others.
//
// Options:
//   --face NAME|FILE    face name ("DejaVu Sans", "Arial", "Times New Roman", ...: mapped to the
//                       installed DejaVu faces) or a .ttf/.otf file (default "DejaVu Sans")
//   --size POINTS       point size; the em is POINTS x 96 / 72 pixels (default 12)
//   --bold, --italic    bold face, slanted outlines
//   --chars TEXT        the characters (UTF-8) instead of the default set: printable ASCII,
//                       Latin-1 and the Russian alphabet
//   --add-chars TEXT    characters (UTF-8) added to the set
//   --page-width N      page width in pixels (default 512)
//   --page-height N     largest page height in pixels (default 1024); more pages as needed
//   --no-kerning        write no kerning pairs
//   --shadow DX,DY      add a black shadow layer at that offset
//   --shadow-alpha A    the shadow's opacity, 0 to 1 (default 0.5)
//   --offset DX,DY      draw every glyph that far from the pen, widths unchanged (a line
//                       right-aligned by its width then keeps -DX pixels clear of the edge)
//   --preview TEXT FILE also write TEXT as the face draws it (white on black) to the PNG FILE
//
// Example: fontgen --face "DejaVu Sans" --size 14 --shadow 1,1 data/fonts body14
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/graphics/fonts/font_page_writer.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "platform/text.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: fontgen [--face NAME|FILE] [--size POINTS] [--bold] [--italic] [--chars TEXT]\n"
                 "               [--add-chars TEXT] [--page-width N] [--page-height N] [--no-kerning]\n"
                 "               [--shadow DX,DY] [--shadow-alpha A] [--offset DX,DY] [--preview TEXT FILE] OUTPUT_FOLDER NAME\n");
    return 2;
}

bool ToInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -100000 || v > 100000)
        return false;
    value = static_cast<int>(v);
    return true;
}

std::u32string ToU32(const std::string& utf8)
{
    std::u32string out;
    for (wchar_t c : platform::text::utf8_to_wide(utf8))
        out += static_cast<char32_t>(c);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    Wren::FontPageOptions options;
    std::string previewText, previewFile;
    std::u32string extra;
    std::string positional[2];
    int positionals = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](const char*& value) {
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--face" && next(v))
            options.face = v;
        else if (a == "--size" && next(v) && ToInt(v, options.pointSize) && options.pointSize > 0)
            ;
        else if (a == "--bold")
            options.bold = true;
        else if (a == "--italic")
            options.italic = true;
        else if (a == "--chars" && next(v))
            options.chars = ToU32(v);
        else if (a == "--add-chars" && next(v))
            extra += ToU32(v);
        else if (a == "--page-width" && next(v) && ToInt(v, options.pageWidth) && options.pageWidth > 0)
            ;
        else if (a == "--page-height" && next(v) && ToInt(v, options.maxPageHeight) && options.maxPageHeight > 0)
            ;
        else if (a == "--no-kerning")
            options.kerning = false;
        else if (a == "--shadow" && next(v) && std::sscanf(v, "%d,%d", &options.shadowX, &options.shadowY) == 2)
            options.shadow = true;
        else if (a == "--offset" && next(v) && std::sscanf(v, "%d,%d", &options.offsetX, &options.offsetY) == 2)
            ;
        else if (a == "--shadow-alpha" && next(v))
            options.shadowAlpha = std::atof(v);
        else if (a == "--preview" && i + 2 < argc) {
            previewText = argv[++i];
            previewFile = argv[++i];
        } else if (a.rfind("--", 0) != 0 && positionals < 2)
            positional[positionals++] = a;
        else
            return Usage();
    }
    if (positionals != 2)
        return Usage();
    if (!extra.empty())
        options.chars = (options.chars.empty() ? Wren::DefaultFontCharacters() : options.chars) + extra;
    options.name = positional[1];

    Wren::FontPageResult result;
    if (!Wren::WriteFontPages(options, positional[0], result)) {
        std::fprintf(stderr, "fontgen: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("%d characters on %zu page(s); descriptor %s\n", result.characterCount, result.pagePaths.size(),
                result.descriptorPath.c_str());
    if (!previewFile.empty()) {
        ImageLib::Image preview;
        if (!Wren::RenderFontPreview(options, platform::text::utf8_to_wide(previewText), 0xFF000000, preview) ||
            !ImageLib::WritePNGImage(previewFile, preview)) {
            std::fprintf(stderr, "fontgen: cannot write the preview %s\n", previewFile.c_str());
            return 1;
        }
    }
    return 0;
}
