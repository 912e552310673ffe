// The display device: pixel surfaces in 16-bit or 32-bit screen formats, and
// the presenter that shows one of them in a window (SDL2 underneath).
//
// Surfaces are plain pixel blocks: lock gives the first pixel and the pitch
// (bytes per row); a surface may carry a source colour key, which copies
// (blit) honour on request; a copy between rectangles of different sizes is
// stretched (nearest pixel). Surfaces need no video services.
//
// The presenter owns an SDL renderer and a streaming texture of the draw-
// buffer size and format: present uploads a surface into the texture and
// shows it scaled into a rectangle of the window's client area, with vsync.
// A 16-bit surface is uploaded as RGB565, a 32-bit one as XRGB8888 (other
// masks are passed to SDL as they are).
//
// The desktop (size, pixel format, refresh rate) is read from the first
// screen; tests replace it with simulate_desktop. Under SDL's dummy video
// driver everything here works without a screen.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform::display {

struct PixelFormat {
    int bits = 32; // 16 or 32 for usable formats
    std::uint32_t red_mask = 0x00FF0000;
    std::uint32_t green_mask = 0x0000FF00;
    std::uint32_t blue_mask = 0x000000FF;
    bool operator==(const PixelFormat&) const = default;
};
PixelFormat format_xrgb8888();
PixelFormat format_rgb565();
PixelFormat format_rgb555();

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Desktop {
    int width = 0;
    int height = 0;
    PixelFormat format;
    int refresh_hz = 0; // 0 when the system does not tell
};
// The first screen's desktop; false when the video services know no screen.
bool desktop(Desktop& out);
// Tests: every later desktop() answers `simulated`; null restores the real one.
void simulate_desktop(const Desktop* simulated);

// ---- Surfaces ----------------------------------------------------------------

struct Surface; // opaque

// Null when the size is not positive or the format is not 16/32 bits.
Surface* create_surface(int width, int height, const PixelFormat& format);
void destroy_surface(Surface* surface);

struct SurfaceInfo {
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes per row
    PixelFormat format;
};
SurfaceInfo info(const Surface* surface);

// The first pixel; rows follow at `pitch` bytes. Locks nest (counted).
struct Locked {
    void* pixels = nullptr;
    int pitch = 0;
};
bool lock(Surface* surface, Locked& out);
// One pixel of a locked row of a 16-bit or 32-bit surface.
inline std::uint32_t read_pixel(const std::uint8_t* row, int x, int bits)
{
    if (bits == 16) {
        std::uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}
inline void write_pixel(std::uint8_t* row, int x, int bits, std::uint32_t value)
{
    if (bits == 16) {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        std::memcpy(row + x * 2, &v, 2);
    } else {
        std::memcpy(row + x * 4, &value, 4);
    }
}
void unlock(Surface* surface);
int lock_count(const Surface* surface);

// The source colour key: pixels of exactly this value are not copied by a
// keyed blit.
void set_color_key(Surface* surface, std::uint32_t key);
void clear_color_key(Surface* surface);
bool color_key(const Surface* surface, std::uint32_t& key);

// Copies src_rect of `src` into dst_rect of `dst` (same pixel format),
// stretching by nearest pixel when the sizes differ. False, copying nothing,
// when a rectangle is empty or lies partly outside its surface, or the formats
// differ. With `keyed` and a colour key on the source, keyed pixels are skipped.
bool blit(Surface* dst, const Rect& dst_rect, Surface* src, const Rect& src_rect, bool keyed);
// Fills the rectangle (clipped to the surface; null: all of it) with a raw value.
void fill(Surface* surface, const Rect* rect, std::uint32_t value);

struct SurfaceDeleter {
    void operator()(Surface* surface) const { destroy_surface(surface); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

// ---- Presenting -----------------------------------------------------------------

struct Presenter; // opaque

// Which renderer presents. `device`: the window's device (OpenGL where there
// is one) with vsync, which the 3-D drawing shares; `processor`: SDL's
// software renderer on the window's own surface, which opens no OpenGL
// context and has no vsync (the loop paces itself).
enum class PresenterKind { device, processor };

// For a real window of the video services: a renderer of the kind asked for
// (software when nothing else is available) and a streaming texture of width x
// height in `format`. Null on failure (see last_error()).
Presenter* open_presenter(window::Handle window, int width, int height, const PixelFormat& format,
                          PresenterKind kind = PresenterKind::device);
void close_presenter(Presenter* presenter);
struct PresenterDeleter {
    void operator()(Presenter* presenter) const { close_presenter(presenter); }
};
using PresenterPtr = std::unique_ptr<Presenter, PresenterDeleter>;
// Uploads src_rect of `surface` (the presenter's size and format) and shows it
// scaled into dst_rect of the window's client area; the rest of the window is
// black. False when the upload or the present fails.
bool present(Presenter* presenter, Surface* surface, const Rect& src_rect, const Rect& dst_rect);
// The text of the last failure of this module or of SDL.
std::string last_error();

// Reads back the window's currently shown pixels as XRGB8888 rows (width x
// height, top-down); false when the renderer cannot read them.
bool read_presented(Presenter* presenter, int& width, int& height, std::vector<std::uint32_t>& pixels);

} // namespace platform::display
