#pragma once
// The drawing kit of the picture tools: a fixed-seed generator, Cairo surfaces and contexts, the
// one twilight palette, gradients, glows, rounded shapes, blur and soft shadows, unhinted text,
// the writing of PNG pictures (kept for the contact sheet) and the contact sheet itself.
//
// Every picture a tool writes goes through Save, so that the sheet shows it with its path.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace artkit {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

inline Rgb Hex(std::uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

// The palette.
const Rgb kNightTop = Hex(0x121830);
const Rgb kNightMid = Hex(0x2e3560);
const Rgb kDusk = Hex(0x6d5f8c);
const Rgb kHorizon = Hex(0xc79a86);
const Rgb kHill1 = Hex(0x353a63);
const Rgb kHill2 = Hex(0x272c4d);
const Rgb kHill3 = Hex(0x1b1f38);
const Rgb kSilhouette = Hex(0x171a2e);
const Rgb kRim = Hex(0x8a93c4);
const Rgb kMoon = Hex(0xf4eed6);
const Rgb kAmber = Hex(0xffc977);
const Rgb kAmberDeep = Hex(0xe08a3c);
const Rgb kParchment = Hex(0xeee0c0);
const Rgb kParchmentDark = Hex(0xd3bd8f);
const Rgb kBronze = Hex(0x8a5f32);
const Rgb kBronzeLight = Hex(0xd2a45c);
const Rgb kGold = Hex(0xf1d58c);
const Rgb kInk = Hex(0x3b2a1a);
const Rgb kWater = Hex(0x1c3444);
const Rgb kWaterLight = Hex(0x9fc4d6);
const Rgb kGrey = Hex(0x9a968e);

// A fixed-seed generator, so that every run draws the same picture.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }

private:
    std::uint32_t state_;
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

inline Surface NewSurface(int w, int h)
{
    return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy};
}
inline Context NewContext(cairo_surface_t* s) { return {cairo_create(s), cairo_destroy}; }

inline void SetColor(cairo_t* cr, const Rgb& c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

inline Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline void AddStop(cairo_pattern_t* p, double at, const Rgb& c, double a = 1.0)
{
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

// Fills the current path with a vertical gradient through the given stops and keeps the path.
inline void FillVertical(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Rgb>> stops,
                         double a = 1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    for (const auto& [at, c] : stops)
        AddStop(p, at, c, a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Fills the current path with a radial gradient from (x0, y0, r0) to (x1, y1, r1) and clears it.
inline void FillRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, const Rgb& inner,
                       const Rgb& outer)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1);
    AddStop(p, 0, inner);
    AddStop(p, 1, outer);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

inline void Glow(cairo_t* cr, double x, double y, double r, const Rgb& c, double a)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    AddStop(p, 0, c, a);
    AddStop(p, 0.35, c, a * 0.45);
    AddStop(p, 1, c, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A closed path through the points.
inline void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Three box blurs of the given radius over a premultiplied ARGB surface: close to a Gaussian.
inline void Blur(cairo_surface_t* s, int radius)
{
    if (radius < 1)
        return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s) / 4;
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(w, h)));
    auto pass = [&](int count, int step, std::uint32_t* start) {
        for (int i = 0; i < count; ++i)
            line[static_cast<std::size_t>(i)] = start[i * step];
        for (int shift = 0; shift < 32; shift += 8) {
            long sum = 0;
            const int window = 2 * radius + 1;
            auto at = [&](int i) {
                return static_cast<long>((line[static_cast<std::size_t>(std::clamp(i, 0, count - 1))] >> shift) & 255);
            };
            for (int i = -radius; i <= radius; ++i)
                sum += at(i);
            for (int i = 0; i < count; ++i) {
                std::uint32_t& out = start[i * step];
                out = (out & ~(255u << shift)) | (static_cast<std::uint32_t>(sum / window) << shift);
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            pass(w, 1, px + y * stride);
        for (int x = 0; x < w; ++x)
            pass(h, stride, px + x);
    }
    cairo_surface_mark_dirty(s);
}

// Draws a soft shadow of whatever `shape` draws (in black) under the picture: the shape is
// painted onto its own surface, blurred and laid down offset by (dx, dy).
inline void SoftShadow(cairo_t* cr, int w, int h, double dx, double dy, int radius, double alpha,
                       const std::function<void(cairo_t*)>& shape)
{
    Surface shadow = NewSurface(w, h);
    {
        Context sc = NewContext(shadow.get());
        cairo_translate(sc.get(), dx, dy);
        cairo_set_source_rgba(sc.get(), 0, 0, 0, alpha);
        shape(sc.get());
        cairo_fill(sc.get());
    }
    Blur(shadow.get(), radius);
    cairo_set_source_surface(cr, shadow.get(), 0, 0);
    cairo_paint(cr);
}

inline void UseFont(cairo_t* cr, const char* family, double size, bool bold, bool italic = false)
{
    cairo_select_font_face(cr, family, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Adds the text's outline to the path, centred on x with its baseline at y.
inline void CentredTextPath(cairo_t* cr, const std::string& text, double x, double y)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y);
    cairo_text_path(cr, text.c_str());
}

inline void CentredText(cairo_t* cr, const std::string& text, double x, double y, const Rgb& c, double a = 1)
{
    cairo_new_path(cr);
    CentredTextPath(cr, text, x, y);
    SetColor(cr, c, a);
    cairo_fill(cr);
}

// The outline colour of drawn things.
const Rgb kOutline = Hex(0x2a1d12);

// The thinnest rim FillAndRim strokes, in device pixels, while a MinOutline lives: a picture drawn
// scaled down keeps visible outlines. 0 (the default) leaves the widths as given.
inline double gMinOutlinePx = 0;
struct MinOutline {
    explicit MinOutline(double px) : previous(gMinOutlinePx) { gMinOutlinePx = px; }
    ~MinOutline() { gMinOutlinePx = previous; }
    MinOutline(const MinOutline&) = delete;
    MinOutline& operator=(const MinOutline&) = delete;
    double previous;
};

// Fills the path with the pattern (which it releases) and strokes it with the rim colour.
inline void FillAndRim(cairo_t* cr, cairo_pattern_t* p, const Rgb& rim, double alpha, double line)
{
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, rim, alpha);
    if (gMinOutlinePx > 0 && line > 0) {
        double dx = line, dy = 0;
        cairo_user_to_device_distance(cr, &dx, &dy);
        const double device = std::hypot(dx, dy);
        if (device < gMinOutlinePx)
            line *= gMinOutlinePx / device;
    }
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// Fills the path with a diagonal gradient from `light` (top left) to `dark` and strokes it with
// the outline colour.
inline void Shade(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgb& light, const Rgb& dark,
                  double line = 1.6)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStop(p, 0, light);
    AddStop(p, 1, dark);
    FillAndRim(cr, p, kOutline, 0.85, line);
}

inline void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

inline void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.55)
{
    Ellipse(cr, cx, cy, rx, ry);
    SetColor(cr, Hex(0xffffff), a);
    cairo_fill(cr);
}

inline void Line(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgb& c, double width, double a = 1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColor(cr, c, a);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Darkens the picture towards its edges.
inline void Vignette(cairo_t* cr, int w, int h, double strength)
{
    cairo_pattern_t* p =
        cairo_pattern_create_radial(w / 2.0, h / 2.0, std::min(w, h) * 0.35, w / 2.0, h / 2.0, std::max(w, h) * 0.75);
    AddStop(p, 0, Hex(0x000000), 0);
    AddStop(p, 1, Hex(0x000000), strength);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// A gilded scroll bracket that stands beside a button; the right one is the left mirrored.
inline void ScrollBracket(cairo_t* cr, int w, int h, bool right)
{
    if (right) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    auto scroll = [&](cairo_t* c) {
        cairo_move_to(c, w - 4, 6);
        cairo_curve_to(c, 8, 4, 6, h / 2.0 - 6, 16, h / 2.0);
        cairo_curve_to(c, 6, h / 2.0 + 6, 8, h - 4, w - 4, h - 6);
        cairo_curve_to(c, 14, h - 10, 14, h / 2.0 + 8, 22, h / 2.0);
        cairo_curve_to(c, 14, h / 2.0 - 8, 14, 10, w - 4, 6);
        cairo_close_path(c);
    };
    SoftShadow(cr, w, h, 1, 2, 2, 0.6, scroll);
    scroll(cr);
    FillVertical(cr, 0, h, {{0, kGold}, {0.5, kBronzeLight}, {1, kBronze}});
    SetColor(cr, Hex(0x5e3e1f));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, 9, h / 2.0, 4, 0, 2 * kPi);
    SetColor(cr, kGold);
    cairo_fill(cr);
}

// ---- The pictures and the record of what was written --------------------------------------

struct Written {
    std::string path;
    Surface thumb{nullptr, cairo_surface_destroy};
    int w = 0, h = 0, frames = 1;
};

inline std::string gRoot;
inline std::vector<Written> gWritten;
inline bool gFailed = false;

inline void MakeFolders(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0755);
}

// Writes the surface as the PNG file `rel` under the output folder and keeps it for the sheet.
inline void Save(const std::string& rel, cairo_surface_t* s, int frames = 1)
{
    const std::string path = gRoot + "/" + rel;
    MakeFolders(path);
    cairo_surface_flush(s);
    // Written aside, then renamed over the picture: a game reading the folder meanwhile sees a
    // whole picture, the old or the new.
    const std::string aside = path + ".part";
    if (cairo_surface_write_to_png(s, aside.c_str()) != CAIRO_STATUS_SUCCESS ||
        std::rename(aside.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        gFailed = true;
        return;
    }
    Written w;
    w.path = rel;
    w.w = cairo_image_surface_get_width(s);
    w.h = cairo_image_surface_get_height(s);
    w.frames = frames;
    cairo_surface_reference(s);
    w.thumb.reset(s);
    gWritten.push_back(std::move(w));
}

// Draws `draw` into a new w x h picture and saves it.
inline void Picture(const std::string& rel, int w, int h, const std::function<void(cairo_t*)>& draw)
{
    Surface s = NewSurface(w, h);
    {
        Context cr = NewContext(s.get());
        draw(cr.get());
    }
    Save(rel, s.get());
}

// A vertical strip of `frames` frames of w x h; `draw` gets the frame index and its phase 0..1.
inline void Strip(const std::string& rel, int w, int h, int frames,
                  const std::function<void(cairo_t*, int, double)>& draw)
{
    Surface s = NewSurface(w, h * frames);
    for (int f = 0; f < frames; ++f) {
        Context cr = NewContext(s.get());
        cairo_rectangle(cr.get(), 0, f * h, w, h);
        cairo_clip(cr.get());
        cairo_translate(cr.get(), 0, f * h);
        draw(cr.get(), f, static_cast<double>(f) / frames);
    }
    Save(rel, s.get(), frames);
}

// ---- Scenery ------------------------------------------------------------------------------

inline void Sky(cairo_t* cr, int w, int h, std::uint32_t seed, double moonX, double moonY)
{
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, 0, h, {{0, kNightTop}, {0.45, kNightMid}, {0.72, kDusk}, {0.9, kHorizon}});
    cairo_new_path(cr);
    Random rnd(seed);
    for (int i = 0; i < 110; ++i) {
        const double x = rnd.Range(0, w), y = rnd.Range(0, h * 0.55), r = rnd.Range(0.5, 1.5);
        const double a = rnd.Range(0.25, 0.9) * (1 - y / (h * 0.7));
        SetColor(cr, kMoon, a);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
        if (r > 1.3)
            Glow(cr, x, y, r * 5, kMoon, a * 0.25);
    }
    Glow(cr, moonX, moonY, 150, kMoon, 0.22);
    cairo_arc(cr, moonX, moonY, 36, 0, 2 * kPi);
    FillRadial(cr, moonX - 10, moonY - 12, 4, moonX, moonY, 36, Hex(0xfffdf2), kMoon);
    // Soft grey seas on the moon.
    SetColor(cr, Hex(0xd9d1b6), 0.55);
    for (auto [dx, dy, r] : {std::tuple{-10.0, -6.0, 9.0}, {9.0, 8.0, 7.0}, {12.0, -12.0, 4.5}}) {
        cairo_arc(cr, moonX + dx, moonY + dy, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A hill line through the given heights (spaced evenly over the width), closed to the bottom.
inline void Hill(cairo_t* cr, int w, int h, const std::vector<double>& ys, const Rgb& top, const Rgb& bottom, double y0)
{
    const double step = static_cast<double>(w) / (ys.size() - 1);
    cairo_move_to(cr, 0, ys[0]);
    for (std::size_t i = 1; i < ys.size(); ++i) {
        const double x0 = step * (i - 1), x1 = step * i;
        cairo_curve_to(cr, x0 + step / 2, ys[i - 1], x1 - step / 2, ys[i], x1, ys[i]);
    }
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    FillVertical(cr, y0, h, {{0, top}, {1, bottom}});
    cairo_new_path(cr);
}

// ---- The contact sheet ----------------------------------------------------------------------

// A picture already written, by its path; null when there is none.
inline cairo_surface_t* WrittenPicture(const std::string& rel)
{
    for (const auto& w : gWritten)
        if (w.path == rel)
            return w.thumb.get();
    return nullptr;
}

// Lays the first frame of a written picture (or the whole picture) at (x, y).
inline void Lay(cairo_t* cr, const std::string& rel, double x, double y, int frames = 1,
                cairo_operator_t op = CAIRO_OPERATOR_OVER)
{
    cairo_surface_t* s = WrittenPicture(rel);
    if (s == nullptr)
        return;
    cairo_save(cr);
    cairo_set_operator(cr, op);
    cairo_rectangle(cr, x, y, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s) / frames);
    cairo_clip(cr);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Writes the sheet: the title, then the previews (each drawn by its function into its w x h
// box, side by side in rows), then every picture written, labelled with its path, size and frames.
struct Preview {
    int w, h;
    std::function<void(cairo_t*)> draw;
};
inline void ContactSheet(const std::string& path, const std::string& title, const std::vector<Preview>& previews)
{
    constexpr int kCell = 200, kThumb = 180, kLabel = 34, kColumns = 6, kWidth = kColumns * kCell;
    // Previews in rows as wide as the sheet.
    std::vector<std::pair<double, double>> at;
    double x = 10, y = 60, rowH = 0;
    for (const Preview& p : previews) {
        if (x + p.w > kWidth && x > 10) {
            x = 10;
            y += rowH + 20;
            rowH = 0;
        }
        at.emplace_back(x, y);
        x += p.w + 20;
        rowH = std::max(rowH, static_cast<double>(p.h));
    }
    const int top = static_cast<int>(y + rowH + 30);
    const int rows = static_cast<int>((gWritten.size() + kColumns - 1) / kColumns);
    const int w = kWidth, h = top + rows * (kCell + kLabel - 20);
    Surface sheet = NewSurface(w, h);
    Context cr = NewContext(sheet.get());
    cairo_t* c = cr.get();
    cairo_rectangle(c, 0, 0, w, h);
    SetColor(c, Hex(0x2b2b30));
    cairo_fill(c);
    UseFont(c, "DejaVu Sans", 20, true);
    cairo_move_to(c, 16, 36);
    SetColor(c, kParchment);
    cairo_show_text(c, (title + ": " + std::to_string(gWritten.size()) + " pictures").c_str());
    for (std::size_t i = 0; i < previews.size(); ++i) {
        cairo_save(c);
        cairo_translate(c, at[i].first, at[i].second);
        cairo_rectangle(c, 0, 0, previews[i].w, previews[i].h);
        cairo_clip(c);
        previews[i].draw(c);
        cairo_restore(c);
    }
    for (std::size_t i = 0; i < gWritten.size(); ++i) {
        const Written& pic = gWritten[i];
        const double x0 = (i % kColumns) * kCell + 10, y0 = top + (i / kColumns) * (kCell + kLabel - 20);
        // A checkerboard shows transparency.
        for (int cy = 0; cy < kThumb - 30; cy += 10)
            for (int cx = 0; cx < kThumb; cx += 10) {
                cairo_rectangle(c, x0 + cx, y0 + cy, 10, 10);
                SetColor(c, ((cx + cy) / 10) % 2 ? Hex(0x77777c) : Hex(0x5c5c62));
                cairo_fill(c);
            }
        const double scale =
            std::min({1.0, kThumb / static_cast<double>(pic.w), (kThumb - 30) / static_cast<double>(pic.h)});
        cairo_save(c);
        cairo_translate(c, x0 + (kThumb - pic.w * scale) / 2, y0 + (kThumb - 30 - pic.h * scale) / 2);
        cairo_scale(c, scale, scale);
        cairo_set_source_surface(c, pic.thumb.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_paint(c);
        cairo_restore(c);
        UseFont(c, "DejaVu Sans", 9.5, false);
        std::string name = pic.path;
        const std::size_t slash = name.rfind('/');
        const std::string folder = name.substr(0, slash + 1), file = name.substr(slash + 1);
        SetColor(c, kParchment);
        cairo_move_to(c, x0, y0 + kThumb - 16);
        cairo_show_text(c, (file + (pic.frames > 1 ? "  (" + std::to_string(pic.frames) + " frames)" : "")).c_str());
        SetColor(c, Hex(0xa9a59b));
        cairo_move_to(c, x0, y0 + kThumb - 4);
        const std::string info = folder + "  " + std::to_string(pic.w) + "x" + std::to_string(pic.h);
        cairo_show_text(c, info.c_str());
    }
    cairo_surface_flush(sheet.get());
    MakeFolders(path);
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

} // namespace artkit
