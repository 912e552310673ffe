// TrueType faces: a small layer over FreeType offering what the framework's system font and the
// glyph-page tool need (metrics, advances, kerning, anti-aliased coverage of one glyph).
//
// Contract:
// - Face names are mapped to the installed DejaVu faces (fonts-dejavu-core) without regard to
//   case: sans-serif names (among them "Arial Unicode MS", "Arial", "Tahoma", "SansSerif",
//   "Verdana") to DejaVu Sans, serif names ("Times New Roman", "Serif", ...) to DejaVu Serif,
//   fixed-pitch names ("Courier New", "Monospaced", ...) to DejaVu Sans Mono; any other name gets
//   DejaVu Sans, as a system font mapper would choose a stand-in. Bold picks the bold file; italic
//   slants the outlines (the core package has no oblique files).
// - Sizes are pixel sizes of the em (a character height, not a cell height), from 1 to 2048.
// - All measures are whole pixels; y grows downwards, `top` is counted up from the baseline.
// - A Face is used by one thread at a time; separate faces are independent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::font {

struct Metrics {
    int ascent = 0;             // pixels above the baseline
    int descent = 0;            // pixels below it
    int height = 0;             // ascent + descent: the cell height
    int underline_position = 0; // pixels from the baseline down to the underline's top
    int underline_thickness = 1;
};

// One rendered glyph.
struct Glyph {
    int left = 0; // from the pen to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;                    // pen advance
    std::vector<std::uint8_t> coverage; // width x rows, 0 (none) .. 255 (full), row by row
};

// The file of the installed face that stands in for `face_name`, or an empty text when none of
// the DejaVu files can be found.
std::string face_file(std::string_view face_name, bool bold);

class Face {
public:
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // Opens a font file at the pixel size; null when it cannot be read as a scalable face.
    static std::unique_ptr<Face> open_file(const std::string& path, int pixel_size, bool italic = false);
    // Opens the face that stands in for the name.
    static std::unique_ptr<Face> open(std::string_view face_name, int pixel_size, bool bold, bool italic);

    const Metrics& metrics() const { return metrics_; }
    int pixel_size() const { return pixel_size_; }
    const std::string& file() const { return file_; }
    bool has_char(char32_t c);
    // Pen advance of the character (0 when the face cannot load it).
    int advance(char32_t c);
    // Extra advance between two characters from the face's kerning table.
    int kerning(char32_t left, char32_t right);
    // Renders the character; false (and an empty glyph) when it cannot.
    bool render(char32_t c, Glyph& out);

private:
    Face() = default;
    struct State;
    std::unique_ptr<State> state_;
    Metrics metrics_;
    int pixel_size_ = 0;
    std::string file_;
};

} // namespace platform::font
