// The hardware drawing device: textures and textured triangles on SDL2's
// renderer.
//
// A device draws into a window (the renderer of that window; one per window)
// or, for tests and the capability test, into an off-screen ARGB picture
// through SDL's software renderer, which needs no video services.
//
// Textures come in three formats: 32-bit A8R8G8B8 (0xAARRGGBB), 16-bit
// A4R4G4B4 (0xARGB) and 16-bit R5G6B5. There are no alpha-palette textures.
// A texture keeps a CPU copy of its texels: lock hands out that copy (rows of
// width x bytes-per-texel, no gaps) and unlock sends it to the renderer
// (SDL_UpdateTexture). The copy thus always holds what the texture shows and
// can be read back at any time.
//
// Vertices place pixel centres on whole numbers (the pixel at column 0 spans
// -0.5 to 0.5); the device adds the half pixel that SDL's convention needs.
// Texture coordinates run from 0 to 1 across the whole texture. A vertex
// colour is 0xAARRGGBB and modulates the texels.
//
// Draw modes: 0 blends by the source alpha, 1 adds (source x source alpha
// + destination), 2 multiplies the destination by the source colour. Filtering
// is point (nearest texel) or linear.
//
// A failing SDL call is reported by a false result and recorded: the device
// keeps the first failure's text until take_failure() collects it, so that a
// caller can fall back to software at a moment of its choosing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform::render {

enum class TextureFormat { a8r8g8b8, a4r4g4b4, r5g6b5 };
int bytes_per_texel(TextureFormat format);

struct Device;  // opaque
struct Texture; // opaque

// The renderer of a real window (accelerated where the system offers one,
// else SDL's software renderer). Null on failure (see last_error()).
Device* open_window_device(window::Handle window);
// An off-screen width x height picture drawn by SDL's software renderer.
Device* open_offscreen_device(int width, int height);
// Destroys the device; its textures must be destroyed first.
void close_device(Device* device);
struct DeviceDeleter {
    void operator()(Device* device) const { close_device(device); }
};
using DevicePtr = std::unique_ptr<Device, DeviceDeleter>;

struct DeviceInfo {
    std::string name; // the renderer's name ("software", "opengl", ...)
    // What draws behind an OpenGL renderer, as OpenGL names it (GL_RENDERER: a card's name, or
    // "llvmpipe (LLVM 15.0.6, 256 bits)" for Mesa's processor rasteriser); empty for other renderers.
    std::string rasteriser;
    bool software = false; // SDL's own software renderer (SDL_RENDERER_SOFTWARE)
    int max_texture_width = 0;
    int max_texture_height = 0;
    bool render_targets = false;
};
DeviceInfo info(const Device* device);
// The size of what the device draws into.
bool output_size(const Device* device, int& width, int& height);
// How many textures of the device exist.
int texture_count(const Device* device);

// A texture of the device. Null when the size is not positive or the renderer
// refuses it. With `target`, draws can be sent into it (set_target).
Texture* create_texture(Device* device, int width, int height, TextureFormat format, bool target = false);
void destroy_texture(Texture* texture);
struct TextureDeleter {
    void operator()(Texture* texture) const { destroy_texture(texture); }
};
using TexturePtr = std::unique_ptr<Texture, TextureDeleter>;

struct TextureInfo {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::a8r8g8b8;
};
TextureInfo info(const Texture* texture);

// The texture's CPU copy; rows of `pitch` bytes. Locks do not nest: a second
// lock before unlock fails.
struct Locked {
    void* pixels = nullptr;
    int pitch = 0;
};
bool lock(Texture* texture, Locked& out);
// Sends the copy to the renderer. False (recorded as a failure) when the
// texture is not locked or the upload fails.
bool unlock(Texture* texture);

// Sends the following draws into the target texture; null: back to the
// device's own output.
bool set_target(Device* device, Texture* target);

struct Vertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    std::uint32_t color = 0xFFFFFFFF; // 0xAARRGGBB
};
enum class Primitive { strip, fan, list };

void set_draw_mode(Device* device, int mode); // 0 blend, 1 add, 2 multiply
void set_linear_filter(Device* device, bool linear);
// Triangles of `primitive` built from `count` vertices, textured when
// `texture` is not null (else plain colours). Fewer than three vertices draw
// nothing and succeed.
bool draw(Device* device, Texture* texture, Primitive primitive, const Vertex* vertices, int count);
// Connected lines through `count` points in the first vertex's colour,
// untextured; a point's pixel is the one whose centre is nearest below-left
// (whole numbers are pixel centres). Both ends are drawn.
bool draw_lines(Device* device, const Vertex* vertices, int count);
// Fills the whole output (or target) with 0xAARRGGBB, ignoring the draw mode.
bool clear(Device* device, std::uint32_t argb);
// Shows what was drawn (window devices); nothing for an off-screen device.
void present(Device* device);

// The output (or current target) as 0xAARRGGBB rows, top-down.
bool read_pixels(Device* device, int& width, int& height, std::vector<std::uint32_t>& pixels);

// The first failure recorded since the last call, and clears it; empty when
// there was none.
std::string take_failure(Device* device);
// The text of the last failure of this module or of SDL.
std::string last_error();

} // namespace platform::render
