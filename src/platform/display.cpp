/*
 * Keeps pixel surfaces as calloc'd blocks with a nest count and an optional colour key, copies and
 * fills them through read_pixel and write_pixel, and shows one through a Presenter holding an SDL
 * renderer and a streaming texture. present needs a surface of the presenter's exact size and
 * format: it uploads the rectangle into the texture, directly or converted, clears the window
 * black, copies the texture scaled and presents. desktop() answers from a simulated copy under a
 * mutex when one is set, otherwise from SDL's first display. Failures leave their text in a
 * per-thread string that last_error() returns.
 */
#include "platform/display.h"
#include "platform/display_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/window_internal.h"

namespace platform::display {

PixelFormat format_xrgb8888() { return PixelFormat{32, 0x00FF0000, 0x0000FF00, 0x000000FF}; }

PixelFormat format_rgb565() { return PixelFormat{16, 0xF800, 0x07E0, 0x001F}; }

PixelFormat format_rgb555() { return PixelFormat{16, 0x7C00, 0x03E0, 0x001F}; }

namespace {

std::mutex& desktop_mutex()
{
    // Guards only the simulated desktop; desktop() releases it before calling into SDL.
    static std::mutex m;
    return m;
}

std::optional<Desktop>& simulated()
{
    static std::optional<Desktop> d;
    return d;
}

std::string& error_text()
{
    // Kept per thread, so last_error() reports the calling thread's last failure; a success never
    // clears it.
    static thread_local std::string text;
    return text;
}

// Only the width is checked; any masks pass.
bool usable(const PixelFormat& f) { return f.bits == 16 || f.bits == 32; }

} // namespace

bool desktop(Desktop& out)
{
    {
        std::lock_guard<std::mutex> hold(desktop_mutex());
        if (simulated()) {
            out = *simulated();
            return true;
        }
    }
    // The real desktop starts from defaults, so a failed query leaves zero size and the default
    // format in out.
    out = Desktop{};
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    out.width = mode.w;
    out.height = mode.h;
    out.refresh_hz = mode.refresh_rate;
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (SDL_PixelFormatEnumToMasks(mode.format, &bpp, &r, &g, &b, &a) == SDL_TRUE) {
        // A 24-bit colour in a 32-bit pixel counts as 32 bits, as the screen stores it.
        out.format.bits = SDL_BYTESPERPIXEL(mode.format) * 8;
        out.format.red_mask = r;
        out.format.green_mask = g;
        out.format.blue_mask = b;
    } else {
        // Bits 0 marks a format that usable() rejects, while the size and refresh rate stay valid.
        out.format.bits = 0;
    }
    return true;
}

void simulate_desktop(const Desktop* d)
{
    std::lock_guard<std::mutex> hold(desktop_mutex());
    if (d != nullptr)
        simulated() = *d;
    else
        simulated().reset();
}

// ---- Surfaces ----

// Pixel memory from calloc: a block of a surface's size comes from the system already zero, so
// its pages are first touched by the drawing that uses them rather than all at creation (the
// display makes its surfaces before the window shows; one may never be drawn at all).
struct FreedBytes {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};

struct Surface {
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format;
    std::unique_ptr<std::uint8_t[], FreedBytes> pixels;
    // Only counted: locking neither blocks access to the pixels nor stops destroy_surface().
    int locks = 0;
    bool keyed = false;
    std::uint32_t key = 0;
};

Surface* create_surface(int width, int height, const PixelFormat& format)
{
    if (width <= 0 || height <= 0 || !usable(format)) {
        error_text() = "invalid surface size or pixel format";
        return nullptr;
    }
    auto* s = new Surface;
    s->width = width;
    s->height = height;
    s->format = format;
    // Rows start on 4-byte boundaries, as a display's rows do.
    s->pitch = (width * (format.bits / 8) + 3) & ~3;
    // With width 3 at 16 bits the pitch is (6 + 3) & ~3 = 8, so the block is 8 x height bytes.
    s->pixels.reset(
        static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(height), 1)));
    if (!s->pixels) {
        delete s;
        error_text() = "out of memory for a surface";
        return nullptr;
    }
    return s;
}

// The pixel block goes back through free() in FreedBytes; deleting null does nothing.
void destroy_surface(Surface* surface) { delete surface; }

SurfaceInfo info(const Surface* s)
{
    SurfaceInfo i;
    if (s != nullptr) {
        i.width = s->width;
        i.height = s->height;
        i.pitch = s->pitch;
        i.format = s->format;
    }
    return i;
}

bool lock(Surface* s, Locked& out)
{
    // Reset first, so a null surface leaves null pixels and pitch 0.
    out = Locked{};
    if (s == nullptr)
        return false;
    ++s->locks;
    out.pixels = s->pixels.get();
    out.pitch = s->pitch;
    return true;
}

void unlock(Surface* s)
{
    // Never drops below zero, so an extra unlock is ignored.
    if (s != nullptr && s->locks > 0)
        --s->locks;
}

int lock_count(const Surface* s) { return s != nullptr ? s->locks : 0; }

void set_color_key(Surface* s, std::uint32_t key)
{
    if (s == nullptr)
        return;
    // The key is compared with the raw pixel value, so on a 16-bit surface a key with bits above
    // the low 16 never matches.
    s->keyed = true;
    s->key = key;
}

void clear_color_key(Surface* s)
{
    if (s != nullptr)
        s->keyed = false;
}

bool color_key(const Surface* s, std::uint32_t& key)
{
    if (s == nullptr || !s->keyed)
        return false;
    key = s->key;
    return true;
}

namespace {

bool inside(const Surface* s, const Rect& r)
{
    // Both sides must be positive and the whole rectangle inside: {2,0,3,1} fits a 5-pixel-wide
    // surface, {3,0,3,1} does not.
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= s->width &&
           r.y + r.height <= s->height;
}

std::uint32_t pixel_at(const Surface* s, int x, int y)
{
    // No bounds check here; blit checks its rectangles with inside() and fill clips before
    // calling.
    return display::read_pixel(s->pixels.get() + static_cast<std::size_t>(y) * s->pitch, x, s->format.bits);
}

void set_pixel_at(Surface* s, int x, int y, std::uint32_t v)
{
    display::write_pixel(s->pixels.get() + static_cast<std::size_t>(y) * s->pitch, x, s->format.bits, v);
}

} // namespace

bool blit(Surface* dst, const Rect& d, Surface* src, const Rect& s, bool keyed)
{
    if (dst == nullptr || src == nullptr || !inside(dst, d) || !inside(src, s) || !(dst->format == src->format))
        return false;
    const bool use_key = keyed && src->keyed;
    const int bytes = dst->format.bits / 8;
    // Unkeyed copies of equal size take the row-copy path; keyed or stretched copies go pixel by
    // pixel below.
    if (!use_key && d.width == s.width && d.height == s.height) {
        // Row copies; the two rectangles may overlap within one surface.
        const std::size_t n = static_cast<std::size_t>(d.width) * bytes;
        // When the destination lies lower in the same surface, rows are copied bottom-up so no
        // source row is overwritten before it is read; memmove covers overlap within a row.
        if (dst == src && d.y > s.y) {
            for (int y = d.height - 1; y >= 0; --y)
                std::memmove(dst->pixels.get() + static_cast<std::size_t>(d.y + y) * dst->pitch + d.x * bytes,
                             src->pixels.get() + static_cast<std::size_t>(s.y + y) * src->pitch + s.x * bytes, n);
        } else {
            for (int y = 0; y < d.height; ++y)
                std::memmove(dst->pixels.get() + static_cast<std::size_t>(d.y + y) * dst->pitch + d.x * bytes,
                             src->pixels.get() + static_cast<std::size_t>(s.y + y) * src->pitch + s.x * bytes, n);
        }
        return true;
    }
    for (int y = 0; y < d.height; ++y) {
        // Nearest pixel by integer division: a 2-pixel source stretched to 4 maps x 0,1,2,3 to
        // 0,0,1,1; the 64-bit product keeps large sizes from overflowing.
        const int sy = s.y + static_cast<int>(static_cast<long long>(y) * s.height / d.height);
        for (int x = 0; x < d.width; ++x) {
            const int sx = s.x + static_cast<int>(static_cast<long long>(x) * s.width / d.width);
            const std::uint32_t v = pixel_at(src, sx, sy);
            // Only keyed source pixels are skipped; the destination pixels there keep their
            // values.
            if (use_key && v == src->key)
                continue;
            set_pixel_at(dst, d.x + x, d.y + y, v);
        }
    }
    return true;
}

void fill(Surface* s, const Rect* rect, std::uint32_t value)
{
    if (s == nullptr)
        return;
    // Rectangles are clipped to the surface: {-2,0,5,1} on a 3-pixel-wide surface fills x 0 to 2,
    // and an empty result draws nothing.
    Rect r = rect != nullptr ? *rect : Rect{0, 0, s->width, s->height};
    const int x0 = std::max(r.x, 0);
    const int y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, s->width);
    const int y1 = std::min(r.y + r.height, s->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            set_pixel_at(s, x, y, value);
}

// ---- Presenting ----

struct Presenter {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    PixelFormat format;
    // The processor's renderer scales and copies only between equal formats at speed: its texture
    // then has the window's format, and a frame in another format is converted into it first.
    Uint32 frame_format = SDL_PIXELFORMAT_UNKNOWN;
    // Equals frame_format, or the window's 32-bit format without alpha when open_presenter chose
    // conversion.
    Uint32 texture_format = SDL_PIXELFORMAT_UNKNOWN;
};

namespace {

Uint32 sdl_format(const PixelFormat& f)
{
    // The two common layouts map by name (SDL2's RGB888 is the 32-bit XRGB layout); others go
    // through their masks with no alpha, and UNKNOWN means SDL has no such format.
    if (f == format_rgb565())
        return SDL_PIXELFORMAT_RGB565;
    if (f == format_xrgb8888())
        return SDL_PIXELFORMAT_RGB888;
    return SDL_MasksToPixelFormatEnum(f.bits, f.red_mask, f.green_mask, f.blue_mask, 0);
}

} // namespace

Presenter* open_presenter(window::Handle handle, int width, int height, const PixelFormat& format, PresenterKind kind)
{
    // A handle the window module no longer holds is refused before it is cast and dereferenced.
    if (!window::detail::alive(handle)) {
        error_text() = "no window";
        return nullptr;
    }
    SDL_Window* sdl = static_cast<window::detail::Window*>(handle)->sdl;
    if (sdl == nullptr || width <= 0 || height <= 0 || !usable(format)) {
        error_text() = "no window, or an invalid size or pixel format";
        return nullptr;
    }
    const Uint32 frame_format = sdl_format(format);
    if (frame_format == SDL_PIXELFORMAT_UNKNOWN) {
        error_text() = "pixel format unknown to SDL";
        return nullptr;
    }
    // A window that had its surface taken for drawing cannot get a renderer
    // unless the surface is given up first.
    SDL_Renderer* renderer = SDL_GetRenderer(sdl);
    // A renderer already on the window is reused whatever the kind; device asks for vsync, and
    // processor, or a failed device attempt, falls back to SDL's software renderer.
    if (renderer == nullptr && kind == PresenterKind::device)
        renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        error_text() = SDL_GetError();
        return nullptr;
    }
    // A 16-bit frame scaled onto a 32-bit window surface takes SDL's general per-pixel path, several
    // times the cost of a conversion followed by a copy or scaling between equal formats.
    Uint32 texture_format = frame_format;
    SDL_RendererInfo info{};
    const Uint32 window_format = SDL_GetWindowPixelFormat(sdl);
    // Only a software renderer facing a 4-byte window format without alpha switches: an RGB565
    // frame on an RGB888 window gets an RGB888 texture, and each upload converts.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
        window_format != frame_format && SDL_BYTESPERPIXEL(window_format) == 4 && !SDL_ISPIXELFORMAT_ALPHA(window_format))
        texture_format = window_format;
    SDL_Texture* texture = SDL_CreateTexture(renderer, texture_format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) {
        error_text() = SDL_GetError();
        // The renderer is destroyed here as well, so a failed open keeps neither object.
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    auto* p = new Presenter;
    p->renderer = renderer;
    p->texture = texture;
    p->width = width;
    p->height = height;
    p->format = format;
    p->frame_format = frame_format;
    p->texture_format = texture_format;
    return p;
}

void close_presenter(Presenter* p)
{
    if (p == nullptr)
        return;
    // The texture goes first because it belongs to the renderer.
    SDL_DestroyTexture(p->texture);
    SDL_DestroyRenderer(p->renderer);
    delete p;
}

namespace {

// Converts rows of a frame in the presenter's frame format into its texture of another format.
bool upload_converted(Presenter* p, const SDL_Rect& area, const std::uint8_t* first, int pitch)
{
    void* pixels = nullptr;
    int texture_pitch = 0;
    // Locks only the area being updated; texture_pitch is the texture's own row length, which the
    // conversion writes by.
    if (SDL_LockTexture(p->texture, &area, &pixels, &texture_pitch) != 0)
        return false;
    const int converted = SDL_ConvertPixels(area.w, area.h, p->frame_format, first, pitch, p->texture_format, pixels,
                                            texture_pitch);
    SDL_UnlockTexture(p->texture);
    return converted == 0;
}

} // namespace

bool present(Presenter* p, Surface* s, const Rect& src, const Rect& dst)
{
    // Size and format must match the presenter, so surface coordinates are texture coordinates and
    // one area serves both.
    if (p == nullptr || s == nullptr || !(s->format == p->format) || s->width != p->width || s->height != p->height ||
        !inside(s, src)) {
        error_text() = "nothing to present";
        return false;
    }
    const SDL_Rect area{src.x, src.y, src.width, src.height};
    // Byte offset of the rectangle's top-left: src at {4,2} on a 16-bit surface of pitch 640
    // starts 2*640 + 4*2 = 1288 bytes in.
    const std::uint8_t* first =
        s->pixels.get() + static_cast<std::size_t>(src.y) * s->pitch + src.x * (s->format.bits / 8);
    const bool uploaded = p->texture_format == p->frame_format
                              ? SDL_UpdateTexture(p->texture, &area, first, s->pitch) == 0
                              : upload_converted(p, area, first, s->pitch);
    if (!uploaded) {
        error_text() = SDL_GetError();
        return false;
    }
    // Clearing to opaque black before the copy is what leaves the window outside dst black.
    SDL_SetRenderDrawColor(p->renderer, 0, 0, 0, 255);
    SDL_RenderClear(p->renderer);
    const SDL_Rect to{dst.x, dst.y, dst.width, dst.height};
    if (SDL_RenderCopy(p->renderer, p->texture, &area, &to) != 0) {
        error_text() = SDL_GetError();
        return false;
    }
    SDL_RenderPresent(p->renderer);
    return true;
}

bool output_size(Presenter* p, int& width, int& height)
{
    width = height = 0;
    // False also when the renderer reports a zero size; the outputs are zeroed first so a failed
    // query leaves them 0.
    return p != nullptr && SDL_GetRendererOutputSize(p->renderer, &width, &height) == 0 && width > 0 && height > 0;
}

std::string last_error() { return error_text(); }

bool read_presented(Presenter* p, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    width = height = 0;
    pixels.clear();
    if (p == nullptr || SDL_GetRendererOutputSize(p->renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return false;
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    // Reads the renderer's whole output as RGB888 (32-bit XRGB) with a pitch of width*4 bytes into
    // the vector sized just above.
    if (SDL_RenderReadPixels(p->renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0) {
        // The vector is emptied on failure, while width and height keep the output size already
        // read.
        pixels.clear();
        return false;
    }
    return true;
}

} // namespace platform::display
