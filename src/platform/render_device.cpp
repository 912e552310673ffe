/*
 * Implements the rendering layer on SDL's 2D renderer. A Device wraps an SDL_Renderer, either for
 * a window or as a software renderer over an off-screen surface, and a Texture pairs an SDL
 * texture with a CPU copy of its texels. Callers lock a texture to edit that copy and unlock it to
 * upload it. draw turns strips, fans and lists into indexed triangles, or into an exact rectangle
 * copy when the shape allows. Failures set a per-thread error text and the device's first unread
 * failure, which take_failure hands back once.
 */
#include "platform/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/window_internal.h"

namespace platform::render {

// Made only by open_window_device or open_offscreen_device and freed by close_device; blend and
// linear are settings that draw applies on each call, and textures counts the live textures made
// on it.
struct Device {
    SDL_Renderer* renderer = nullptr;
    std::string rasteriser; // GL_RENDERER of an OpenGL renderer, asked once when the device opens
    // False when the window already had a renderer, which close_device then leaves in place.
    bool owns_renderer = true;
    SDL_Surface* picture = nullptr; // the off-screen output; null for a window
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool linear = false;
    int textures = 0;
    // Keeps the first failure since the last take_failure; later failures only replace the
    // thread's error text.
    std::string failure;
};

// unlock uploads the whole texels vector, so the SDL texture holds what the CPU copy held at the
// last unlock.
struct Texture {
    Device* device = nullptr;
    SDL_Texture* sdl = nullptr;
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::a8r8g8b8;
    std::vector<std::uint8_t> texels; // the CPU copy
    // Set between lock and unlock; a second lock is refused while it is set.
    bool locked = false;
};

namespace {

std::string& error_text()
{
    // thread_local, so each thread sees only the text of its own last failure.
    static thread_local std::string text;
    return text;
}

// Records an SDL failure of `operation` on the device; false for chaining.
bool fail(Device* device, const char* operation)
{
    error_text() = std::string(operation) + ": " + SDL_GetError();
    if (device != nullptr && device->failure.empty())
        device->failure = error_text();
    return false;
}

Uint32 sdl_format(TextureFormat format)
{
    switch (format) {
    case TextureFormat::a4r4g4b4: return SDL_PIXELFORMAT_ARGB4444;
    case TextureFormat::r5g6b5: return SDL_PIXELFORMAT_RGB565;
    case TextureFormat::a8r8g8b8: break;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

SDL_Color sdl_color(std::uint32_t argb)
{
    // Example: 0x80FF2010 gives r 0xFF, g 0x20, b 0x10, a 0x80, each cast keeping the low byte of
    // its shift.
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

SDL_BlendMode sdl_blend(int mode)
{
    switch (mode) {
    // Mode 1 adds, mode 2 modulates, and any other value blends by alpha.
    case 1: return SDL_BLENDMODE_ADD;
    case 2: return SDL_BLENDMODE_MOD;
    default: return SDL_BLENDMODE_BLEND;
    }
}

// Triangle-list indices of a strip or fan of `count` vertices.
std::vector<int> triangle_indices(Primitive primitive, int count)
{
    std::vector<int> indices;
    if (primitive == Primitive::list) {
        // Only whole triples are drawn; vertices past the last multiple of three are ignored.
        for (int i = 0; i + 2 < count; i += 3)
            indices.insert(indices.end(), {i, i + 1, i + 2});
        return indices;
    }
    // Example with five vertices, i from 0 to 2: a fan gives (0,1,2) (0,2,3) (0,3,4), and a strip
    // gives (0,1,2) (2,1,3) (2,3,4).
    for (int i = 0; i + 2 < count; ++i) {
        if (primitive == Primitive::fan)
            indices.insert(indices.end(), {0, i + 1, i + 2});
        else if (i % 2 == 0)
            indices.insert(indices.end(), {i, i + 1, i + 2});
        else // keep the winding of every second strip triangle
            indices.insert(indices.end(), {i + 1, i, i + 2});
    }
    return indices;
}

// Whether `value` is a whole number, within float rounding.
bool whole(float value, int& out)
{
    const float rounded = std::round(value);
    // The tolerance is a thousandth of a texel: 0.5 * 64 = 32.0 passes, while 0.51 * 64 = 32.64
    // does not.
    if (std::fabs(value - rounded) > 1e-3f)
        return false;
    out = static_cast<int>(rounded);
    return true;
}

// A four-vertex strip that covers an upright rectangle with an upright,
// texel-aligned part of the texture in one colour is drawn as a rectangle copy:
// SDL's software triangles sample off by up to a texel, its copies are exact.
struct RectCopy {
    SDL_Rect source;
    SDL_FRect destination;
    int flip = SDL_FLIP_NONE;
    std::uint32_t color = 0;
};

bool as_rect_copy(const Texture& texture, Primitive primitive, const Vertex* strip, int count, RectCopy& out)
{
    if (primitive != Primitive::strip || count != 4)
        return false;
    // Either strip order of a rectangle: top-left, top-right, bottom-left,
    // bottom-right, or top-left, bottom-left, top-right, bottom-right.
    Vertex v[4] = {strip[0], strip[1], strip[2], strip[3]};
    // Vertex 1 below vertex 0 marks the column-first order; swapping vertices 1 and 2 turns it
    // into the row-first order that the checks below assume.
    if (v[0].x == v[1].x && v[0].y != v[1].y)
        std::swap(v[1], v[2]);
    // Refuses any shape whose edges are not upright or whose texture coordinates do not follow the
    // same rows and columns as the screen positions.
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x || v[0].u != v[2].u ||
        v[1].u != v[3].u || v[0].v != v[1].v || v[2].v != v[3].v)
        return false;
    if (v[1].color != v[0].color || v[2].color != v[0].color || v[3].color != v[0].color)
        return false;
    const float dx = v[1].x - v[0].x;
    const float dy = v[2].y - v[0].y;
    const float du = v[1].u - v[0].u;
    const float dv = v[2].v - v[0].v;
    // A zero extent on screen or in the texture cannot be a copy, so the draw falls back to
    // triangles.
    if (dx == 0 || dy == 0 || du == 0 || dv == 0)
        return false;
    int u0 = 0;
    int u1 = 0;
    int v0 = 0;
    int v1 = 0;
    // Texture coordinates are normalised and must land on whole texels once scaled: u from 0.25 to
    // 0.75 on a 64-wide texture gives columns 16 to 48.
    if (!whole(std::min(v[0].u, v[1].u) * texture.width, u0) || !whole(std::max(v[0].u, v[1].u) * texture.width, u1) ||
        !whole(std::min(v[0].v, v[2].v) * texture.height, v0) || !whole(std::max(v[0].v, v[2].v) * texture.height, v1))
        return false;
    // A part reaching past the texture's edges cannot be copied, so it is drawn as triangles.
    if (u0 < 0 || v0 < 0 || u1 > texture.width || v1 > texture.height)
        return false;
    out.source = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
    // SDL puts pixel centres at half pixels.
    out.destination =
        SDL_FRect{std::min(v[0].x, v[1].x) + 0.5f, std::min(v[0].y, v[2].y) + 0.5f, std::fabs(dx), std::fabs(dy)};
    out.flip = SDL_FLIP_NONE;
    // Screen and texture running in opposite directions become a flip: x rising while u falls
    // flips horizontally.
    if ((dx < 0) != (du < 0))
        out.flip |= SDL_FLIP_HORIZONTAL;
    if ((dy < 0) != (dv < 0))
        out.flip |= SDL_FLIP_VERTICAL;
    out.color = v[0].color;
    return true;
}

// GL_RENDERER of an OpenGL renderer ("opengl", "opengles2"); empty for any other or when it cannot be
// asked. Binding a texture makes the renderer's own context current, which glGetString reads.
std::string gl_rasteriser(SDL_Renderer* renderer)
{
    SDL_RendererInfo sdl;
    // Only renderers whose name starts with "opengl" are probed; all others give an empty string.
    if (SDL_GetRendererInfo(renderer, &sdl) != 0 || sdl.name == nullptr || std::strncmp(sdl.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Passed to glGetString, which the header comment above names as the GL_RENDERER query.
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr)
        return {};
    // A throwaway 1x1 texture exists only so that binding it makes the renderer's context current.
    SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (probe == nullptr)
        return {};
    std::string out;
    if (SDL_GL_BindTexture(probe, nullptr, nullptr) == 0) {
        if (const unsigned char* text = get_string(kGlRenderer); text != nullptr)
            out = reinterpret_cast<const char*>(text);
        SDL_GL_UnbindTexture(probe);
    }
    SDL_DestroyTexture(probe);
    return out;
}

} // namespace

int bytes_per_texel(TextureFormat format) { return format == TextureFormat::a8r8g8b8 ? 4 : 2; }

Device* open_window_device(window::Handle handle)
{
    // alive is checked first so that a stale handle is never cast and read.
    if (!window::detail::alive(handle) || static_cast<window::detail::Window*>(handle)->sdl == nullptr) {
        error_text() = "no window";
        return nullptr;
    }
    SDL_Window* sdl = static_cast<window::detail::Window*>(handle)->sdl;
    auto device = std::make_unique<Device>();
    // A window that already has a renderer shares it, and owns_renderer set to false keeps
    // close_device from destroying it.
    device->renderer = SDL_GetRenderer(sdl);
    if (device->renderer != nullptr) {
        device->owns_renderer = false;
    } else {
        // Tries an accelerated renderer with render-target support first, then a software
        // renderer.
        device->renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (device->renderer == nullptr)
            device->renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    }
    if (device->renderer == nullptr) {
        // No device exists yet, so only the thread's error text is set.
        fail(nullptr, "CreateRenderer");
        return nullptr;
    }
    device->rasteriser = gl_rasteriser(device->renderer);
    return device.release();
}

Device* open_offscreen_device(int width, int height)
{
    if (width <= 0 || height <= 0) {
        error_text() = "invalid size";
        return nullptr;
    }
    auto device = std::make_unique<Device>();
    // 32-bit ARGB matches the format read_pixels asks for; the software renderer draws straight
    // into this surface.
    device->picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (device->picture == nullptr) {
        fail(nullptr, "CreateSurface");
        return nullptr;
    }
    device->renderer = SDL_CreateSoftwareRenderer(device->picture);
    if (device->renderer == nullptr) {
        fail(nullptr, "CreateSoftwareRenderer");
        // Device has no destructor of its own, so the surface must be freed by hand before the
        // unique_ptr deletes the Device.
        SDL_FreeSurface(device->picture);
        return nullptr;
    }
    return device.release();
}

void close_device(Device* device)
{
    if (device == nullptr)
        return;
    if (device->owns_renderer)
        SDL_DestroyRenderer(device->renderer);
    if (device->picture != nullptr)
        SDL_FreeSurface(device->picture);
    // Textures made on the device are not destroyed here; texture_count tells how many are still
    // alive.
    delete device;
}

DeviceInfo info(const Device* device)
{
    DeviceInfo out;
    SDL_RendererInfo sdl;
    // An empty DeviceInfo stands for no device or a failed query.
    if (device == nullptr || SDL_GetRendererInfo(device->renderer, &sdl) != 0)
        return out;
    out.name = sdl.name != nullptr ? sdl.name : "";
    out.rasteriser = device->rasteriser;
    out.software = (sdl.flags & SDL_RENDERER_SOFTWARE) != 0;
    out.max_texture_width = sdl.max_texture_width;
    out.max_texture_height = sdl.max_texture_height;
    out.render_targets = (sdl.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    return out;
}

bool output_size(const Device* device, int& width, int& height)
{
    // Zeroed first, so a failure leaves 0 by 0 in the outputs.
    width = height = 0;
    return device != nullptr && SDL_GetRendererOutputSize(device->renderer, &width, &height) == 0;
}

int texture_count(const Device* device) { return device != nullptr ? device->textures : 0; }

Texture* create_texture(Device* device, int width, int height, TextureFormat format, bool target)
{
    if (device == nullptr || width <= 0 || height <= 0) {
        error_text() = "no device, or an invalid size";
        return nullptr;
    }
    SDL_Texture* sdl = SDL_CreateTexture(device->renderer, sdl_format(format),
                                         target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, width, height);
    if (sdl == nullptr) {
        fail(device, "CreateTexture");
        return nullptr;
    }
    // The CPU copy starts zeroed, for example 64 * 32 * 4 = 8192 bytes for a 64x32 ARGB texture;
    // nothing reaches the SDL texture before the first unlock.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * bytes_per_texel(format), 0);
    auto* texture = new Texture{device, sdl, width, height, format, std::move(texels), false};
    ++device->textures;
    return texture;
}

void destroy_texture(Texture* texture)
{
    if (texture == nullptr)
        return;
    SDL_DestroyTexture(texture->sdl);
    // The count lives on the owning device, so that device must still be open when its textures
    // are destroyed.
    --texture->device->textures;
    delete texture;
}

TextureInfo info(const Texture* texture)
{
    if (texture == nullptr)
        return {};
    return TextureInfo{texture->width, texture->height, texture->format};
}

bool lock(Texture* texture, Locked& out)
{
    // out is reset first so that a refused lock hands back no pointer from an earlier call.
    out = Locked{};
    if (texture == nullptr || texture->locked) {
        error_text() = "Lock Texture: not available";
        return false;
    }
    texture->locked = true;
    out.pixels = texture->texels.data();
    // Rows are packed with no padding: 64 texels of r5g6b5 give a pitch of 128 bytes.
    out.pitch = texture->width * bytes_per_texel(texture->format);
    return true;
}

bool unlock(Texture* texture)
{
    if (texture == nullptr || !texture->locked) {
        error_text() = "Texture Unlock: not locked";
        return false;
    }
    // locked is cleared before the upload, so the texture can be locked again even when the upload
    // fails.
    texture->locked = false;
    if (SDL_UpdateTexture(texture->sdl, nullptr, texture->texels.data(),
                          texture->width * bytes_per_texel(texture->format)) != 0)
        return fail(texture->device, "Texture Unlock");
    return true;
}

bool set_target(Device* device, Texture* target)
{
    if (device == nullptr)
        return false;
    // A null target sends drawing back to the window or the off-screen surface.
    if (SDL_SetRenderTarget(device->renderer, target != nullptr ? target->sdl : nullptr) != 0)
        return fail(device, "SetRenderTarget");
    return true;
}

void set_draw_mode(Device* device, int mode)
{
    // Only stored here; draw and draw_lines apply it on each call.
    if (device != nullptr)
        device->blend = sdl_blend(mode);
}

void set_linear_filter(Device* device, bool linear)
{
    if (device != nullptr)
        device->linear = linear;
}

bool draw(Device* device, Texture* texture, Primitive primitive, const Vertex* vertices, int count)
{
    // A texture made on another device is refused, since an SDL texture belongs to the renderer
    // that made it.
    if (device == nullptr || (texture != nullptr && texture->device != device))
        return false;
    // Fewer than three vertices, or none, is an empty draw rather than a failure.
    if (vertices == nullptr || count < 3)
        return true;
    const std::vector<int> indices = triangle_indices(primitive, count);
    if (indices.empty())
        return true;
    if (texture != nullptr) {
        if (SDL_SetTextureBlendMode(texture->sdl, device->blend) != 0 ||
            SDL_SetTextureScaleMode(texture->sdl, device->linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest) != 0)
            return fail(device, "SetTextureStageState");
        RectCopy copy;
        const bool rect = as_rect_copy(*texture, primitive, vertices, count, copy);
        // A rectangle copy takes its single colour through the texture's colour and alpha
        // modulation; triangles carry a colour per vertex, so for them the modulation is reset to
        // white.
        const SDL_Color c = sdl_color(rect ? copy.color : 0xFFFFFFFF);
        if (SDL_SetTextureColorMod(texture->sdl, c.r, c.g, c.b) != 0 || SDL_SetTextureAlphaMod(texture->sdl, c.a) != 0)
            return fail(device, "SetTextureStageState");
        if (rect) {
            if (SDL_RenderCopyExF(device->renderer, texture->sdl, &copy.source, &copy.destination, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(copy.flip)) != 0)
                return fail(device, "DrawPrimitive");
            return true;
        }
    } else if (SDL_SetRenderDrawBlendMode(device->renderer, device->blend) != 0) {
        return fail(device, "SetRenderState");
    }
    std::vector<SDL_Vertex> sdl(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // SDL puts pixel centres at half pixels.
        sdl[i].position = SDL_FPoint{vertices[i].x + 0.5f, vertices[i].y + 0.5f};
        sdl[i].tex_coord = SDL_FPoint{vertices[i].u, vertices[i].v};
        sdl[i].color = sdl_color(vertices[i].color);
    }
    // An untextured draw passes a null texture, so SDL fills the triangles with the vertex colours
    // alone.
    if (SDL_RenderGeometry(device->renderer, texture != nullptr ? texture->sdl : nullptr, sdl.data(), count,
                           indices.data(), static_cast<int>(indices.size())) != 0)
        return fail(device, "DrawPrimitive");
    return true;
}

bool draw_lines(Device* device, const Vertex* vertices, int count)
{
    if (device == nullptr)
        return false;
    if (vertices == nullptr || count < 2)
        return true;
    // Every segment takes the first vertex's colour; the colours of the other vertices are not
    // used.
    const SDL_Color c = sdl_color(vertices[0].color);
    std::vector<SDL_FPoint> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points[i] = SDL_FPoint{vertices[i].x, vertices[i].y};
    if (SDL_SetRenderDrawBlendMode(device->renderer, device->blend) != 0 ||
        SDL_SetRenderDrawColor(device->renderer, c.r, c.g, c.b, c.a) != 0)
        return fail(device, "SetRenderState");
    // Lines that all stay in one pixel are that pixel (SDL draws nothing for them).
    const bool one_pixel = std::all_of(points.begin(), points.end(), [&](const SDL_FPoint& p) {
        // Example: (3.2, 4.9) and (3.8, 4.1) both fall in pixel (3, 4), so a single point is drawn
        // there.
        return std::floor(p.x) == std::floor(points[0].x) && std::floor(p.y) == std::floor(points[0].y);
    });
    if ((one_pixel ? SDL_RenderDrawPointF(device->renderer, points[0].x, points[0].y)
                   : SDL_RenderDrawLinesF(device->renderer, points.data(), count)) != 0)
        return fail(device, "DrawPrimitive");
    return true;
}

bool clear(Device* device, std::uint32_t argb)
{
    if (device == nullptr)
        return false;
    const SDL_Color c = sdl_color(argb);
    if (SDL_SetRenderDrawColor(device->renderer, c.r, c.g, c.b, c.a) != 0 || SDL_RenderClear(device->renderer) != 0)
        return fail(device, "Clear");
    return true;
}

void present(Device* device)
{
    // An off-screen device has nothing to present; its picture is read through read_pixels
    // instead.
    if (device != nullptr && device->picture == nullptr)
        SDL_RenderPresent(device->renderer);
}

bool read_pixels(Device* device, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    width = height = 0;
    // The buffer is only sized, not cleared: the read writes every pixel, and a buffer kept from
    // the last frame is then not filled twice.
    const auto none = [&] {
        pixels.clear();
        width = height = 0;
        return false;
    };
    if (device == nullptr)
        return none();
    // The size comes from the current target texture when one is set, else from the window or
    // surface.
    SDL_Texture* target = SDL_GetRenderTarget(device->renderer);
    if (target != nullptr) {
        if (SDL_QueryTexture(target, nullptr, nullptr, &width, &height) != 0)
            return none() || fail(device, "ReadPixels");
    } else if (SDL_GetRendererOutputSize(device->renderer, &width, &height) != 0) {
        return none() || fail(device, "ReadPixels");
    }
    if (width <= 0 || height <= 0)
        return none();
    pixels.resize(static_cast<std::size_t>(width) * height);
    // A pitch of width * 4 matches the ARGB8888 format asked for, one uint32 per pixel.
    if (SDL_RenderReadPixels(device->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        return none() || fail(device, "ReadPixels");
    return true;
}

std::string take_failure(Device* device)
{
    if (device == nullptr)
        return {};
    std::string out;
    // The swap empties the device's failure, so the next failure is recorded again.
    out.swap(device->failure);
    return out;
}

// The thread's last failure on any device; reading it does not clear it.
std::string last_error() { return error_text(); }

} // namespace platform::render
