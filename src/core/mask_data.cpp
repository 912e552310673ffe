/*
 * Stores a mask as a crop rectangle of opacity cells over its source picture, and turns those
 * cells into the alpha of a picture cut from that source. attach registers the mask with the
 * catalogue and loads the source. From then on trim, expand and paint keep the cells, the crop,
 * the picture and the presentation's junction point in step. save writes the trimmed cells, and
 * load rejects a record whose cells or offsets do not fit its crop. create_contour makes a halo
 * picture from any picture's alpha, by squared distance to the nearest opaque pixel.
 */
#include "core/mask_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/factory.h"
#include "base/io_refs.h"
#include "base/profile.h"
#include "core/objs_data_reader.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rect.h"

namespace ravel::gloam::core {

namespace {

// Registers MaskData by this name with the object factory.
ravel::Factory<MaskData, 3> mask_factory("class ravel::gloam::core::MaskData");

// A half-open box: left and top are the first non-zero column and row, and right and bottom lie
// one past the last.
struct Bounds {
    std::int32_t left, top, right, bottom;
};

// The bounding box of the non-zero cells; an empty box at (W, H) without any.
Bounds trimmed_bounds(const std::vector<std::uint8_t>& cells, std::int32_t w, std::int32_t h)
{
    auto cell = [&](std::int32_t x, std::int32_t y) { return cells[static_cast<std::size_t>(y) * w + x]; };
    // Starting at (W, H, 0, 0) lets the first two scans stop as soon as left and top leave their
    // start values. Example: a 4 x 3 grid whose only non-zero cell is (1, 2) gives left 1, top 2,
    // right 2, bottom 3, which is a 1 x 1 box.
    Bounds b{w, h, 0, 0};
    for (std::int32_t x = 0; x < w && b.left == w; ++x)
        for (std::int32_t y = 0; y < h; ++y)
            if (cell(x, y)) {
                b.left = x;
                break;
            }
    for (std::int32_t y = 0; y < h && b.top == h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if (cell(x, y)) {
                b.top = y;
                break;
            }
    // Right and bottom start at left and top, so an empty grid gives a zero-sized box. The scans
    // from the far edge never pass them.
    b.right = b.left;
    for (std::int32_t x = w; x > b.left; --x) {
        bool any = false;
        for (std::int32_t y = 0; y < h && !any; ++y)
            any = cell(x - 1, y) != 0;
        if (any) {
            b.right = x;
            break;
        }
    }
    b.bottom = b.top;
    for (std::int32_t y = h; y > b.top; --y) {
        bool any = false;
        for (std::int32_t x = 0; x < w && !any; ++x)
            any = cell(x, y - 1) != 0;
        if (any) {
            b.bottom = y;
            break;
        }
    }
    return b;
}

std::vector<std::uint8_t> crop_cells(const std::vector<std::uint8_t>& cells, std::int32_t w, const Bounds& b)
{
    std::vector<std::uint8_t> out;
    // The box must lie inside a w-wide grid of matching size. Callers ensure this either through
    // cells_match or by emptying the cells first.
    out.reserve(static_cast<std::size_t>(b.right - b.left) * static_cast<std::size_t>(b.bottom - b.top));
    for (std::int32_t y = b.top; y < b.bottom; ++y)
        for (std::int32_t x = b.left; x < b.right; ++x)
            out.push_back(cells[static_cast<std::size_t>(y) * w + x]);
    return out;
}

// A float truncated toward zero; nothing when it is not a number within the int range.
bool truncate_to_int(float v, std::int64_t& out)
{
    // A NaN fails both comparisons, so it is refused together with out-of-range values.
    if (!(v > -2147483649.0f && v < 2147483648.0f))
        return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

bool cells_match(const MaskData& m)
{
    // The product is taken in 64 bits, so huge crop sizes cannot wrap around to a matching count.
    return m.crop_width >= 0 && m.crop_height >= 0 &&
           static_cast<std::uint64_t>(m.crop_width) * static_cast<std::uint64_t>(m.crop_height) == m.cells.size();
}

} // namespace

MaskData::MaskData(const std::string& name_, const logic::Vector2f& junction_point_, const std::string& source_,
                   const logic::Vector2f& origin_)
    : name(name_), junction_point(junction_point_), source(source_), origin(origin_)
{}

bool MaskData::is_expanded() const
{
    return crop_x == 0 && crop_y == 0 && static_cast<std::uint32_t>(crop_width) == full_width &&
           static_cast<std::uint32_t>(crop_height) == full_height;
}

void MaskData::save(ravel::io::OStream& os) const
{
    // The trim works on copies, so saving leaves the mask's own cells and crop unchanged. Cells
    // that do not match the crop are written as they are.
    std::vector<std::uint8_t> saved = cells;
    std::int32_t x = crop_x, y = crop_y, w = crop_width, h = crop_height;
    if (cells_match(*this)) {
        const Bounds b = trimmed_bounds(cells, crop_width, crop_height);
        saved = crop_cells(cells, crop_width, b);
        x += b.left;
        y += b.top;
        w = b.right - b.left;
        h = b.bottom - b.top;
    }
    // The fields follow load's order exactly, and the leading byte is the version.
    os.write_u8(0);
    os.write_string(name);
    os.write_vec2f(junction_point);
    os.write_string(source);
    os.write_vec2f(origin);
    os.write_u32(full_width);
    os.write_u32(full_height);
    // The bytes follow only when the count was written and is non-zero, which is how load reads
    // them.
    if (os.write_count(saved.size()) && !saved.empty())
        os.write_bytes(saved.data(), saved.size());
    os.write_i32(x);
    os.write_i32(y);
    os.write_i32(w);
    os.write_i32(h);
}

void MaskData::load(ravel::io::IStream& is)
{
    std::uint8_t version = 0;
    is.read_u8(version);
    is.read_string(name);
    is.read_vec2f(junction_point);
    is.read_string(source);
    is.read_vec2f(origin);
    is.read_u32(full_width);
    is.read_u32(full_height);
    cells.clear();
    std::uint32_t count = 0;
    // A failed raw read leaves no cells rather than partly filled ones.
    if (is.read_count(count, 1)) {
        cells.resize(count);
        if (count && !is.read_raw(cells.data(), count))
            cells.clear();
    }
    is.read_i32(crop_x);
    is.read_i32(crop_y);
    is.read_i32(crop_width);
    is.read_i32(crop_height);
    // Offsets that would overflow with their sizes are as damaged as a wrong cell count.
    const bool offsets_fit = crop_x >= 0 && crop_y >= 0 &&
                             static_cast<std::int64_t>(crop_x) + crop_width <= INT32_MAX &&
                             static_cast<std::int64_t>(crop_y) + crop_height <= INT32_MAX;
    // The check runs only while the stream is still good, so an earlier read failure keeps its own
    // message. Example: crop_x 2147483000 with crop_width 1000 can pass the count check but fails
    // offsets_fit.
    if (is.good() && (!cells_match(*this) || !offsets_fit)) {
        cells.clear();
        crop_width = crop_height = 0;
        is.fail_with_message("The mask's cells do not match its crop");
    }
}

void MaskData::attach(ObjsDataReader* reader_)
{
    reader = reader_;
    // The catalogue object and the presentation both take the mask's name, so it is placed like
    // any catalogue object and the reader serves the mask's picture for that presentation.
    boost::shared_ptr<logic::StaticObjData> obj(new logic::StaticObjData);
    obj->set_names(name, name);
    reader->data()->objs[name] = obj;
    boost::shared_ptr<logic::PresentationData> presentation(new logic::PresentationData);
    presentation->file_name = name;
    reader->data()->presentations[name] = presentation;
    // The kept, shared picture: a scene's masks only read it, and a copy each (1600 x 600 scenes
    // with twenty masks and more) held hundreds of megabytes from start-up on.
    source_image = reader->presentation_image(source, false);
    // The full size is the source's cel size. Without a source it is 0 x 0, and build_image has
    // nothing to draw.
    full_width = source_image ? static_cast<std::uint32_t>(source_image->GetCelWidth()) : 0;
    full_height = source_image ? static_cast<std::uint32_t>(source_image->GetCelHeight()) : 0;
    // trim must come after the source is loaded, because it rebuilds the picture from
    // source_image.
    trim();
}

void MaskData::trim()
{
    // Mismatched cells are dropped entirely, which gives an empty mask instead of a crop read out
    // of bounds.
    if (!cells_match(*this)) {
        cells.clear();
        crop_width = crop_height = 0;
    }
    const Bounds b = trimmed_bounds(cells, crop_width, crop_height);
    cells = crop_cells(cells, crop_width, b);
    // The box is relative to the old crop, so it is added to the old offset; crop_x and crop_y
    // stay in full-picture coordinates.
    crop_x += b.left;
    crop_y += b.top;
    crop_width = b.right - b.left;
    crop_height = b.bottom - b.top;
    build_image();
    move_junction_point();
}

void MaskData::expand()
{
    // Crop sizes are signed 32-bit, so a full size above INT32_MAX is clamped before the grid is
    // allocated.
    const std::int32_t fw = static_cast<std::int32_t>(std::min<std::uint32_t>(full_width, INT32_MAX));
    const std::int32_t fh = static_cast<std::int32_t>(std::min<std::uint32_t>(full_height, INT32_MAX));
    std::vector<std::uint8_t> full(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh), 0);
    if (cells_match(*this)) {
        for (std::int32_t y = 0; y < crop_height; ++y) {
            for (std::int32_t x = 0; x < crop_width; ++x) {
                const std::int64_t fx = static_cast<std::int64_t>(crop_x) + x;
                const std::int64_t fy = static_cast<std::int64_t>(crop_y) + y;
                // Cells beyond the source picture (it shrank since the mask was painted) are lost.
                if (fx < 0 || fy < 0 || fx >= fw || fy >= fh)
                    continue;
                full[static_cast<std::size_t>(fy) * fw + static_cast<std::size_t>(fx)] =
                    cells[static_cast<std::size_t>(y) * crop_width + x];
            }
        }
    }
    // After the swap the crop is the whole source picture at (0, 0), which is exactly what
    // is_expanded tests.
    cells.swap(full);
    crop_x = crop_y = 0;
    crop_width = fw;
    crop_height = fh;
    build_image();
    move_junction_point();
}

void MaskData::move_junction_point()
{
    if (!reader)
        return;
    const auto it = reader->data()->presentations.find(name);
    if (it == reader->data()->presentations.end() || !it->second)
        return;
    // The presentation's junction point is the mask's junction point measured from the cropped
    // picture's corner. Example: junction (500, 300), origin (400, 200) and crop offset (30, 40)
    // give (70, 60).
    it->second->junction_point = logic::Vector2f(junction_point.x - (origin.x + static_cast<float>(crop_x)),
                                                 junction_point.y - (origin.y + static_cast<float>(crop_y)));
}

void MaskData::build_image()
{
    // Each call makes a new picture object, so an image pointer taken earlier no longer shows the
    // mask.
    image.reset(new Wren::MemoryImage);
    image->Create(crop_width, crop_height);
    image->Clear();
    if (source_image && crop_width > 0 && crop_height > 0) {
        Wren::Graphics g(image.get());
        g.DrawImagePart(source_image.get(), 0, 0, Wren::Rect(crop_x, crop_y, crop_width, crop_height));
    }
    image->mHasAlpha = true;
    std::uint32_t* bits = image->GetBits();
    const std::size_t n = static_cast<std::size_t>(crop_width) * static_cast<std::size_t>(crop_height);
    // Each cell becomes its pixel's alpha byte, while the red, green and blue come from the drawn
    // source. Without matching cells the alpha is left as drawn.
    if (bits && cells.size() == n) {
        for (std::size_t i = 0; i < n; ++i)
            bits[i] = (bits[i] & 0x00FFFFFFu) | (std::uint32_t(cells[i]) << 24);
    }
    image->MarkBitsChanged();
}

void MaskData::paint(const logic::Vector2f& point, std::uint8_t value, std::int32_t mode)
{
    std::int64_t x = 0, y = 0;
    // Truncation is toward zero, so a point at (-0.5, 3.7) paints (0, 3).
    if (!truncate_to_int(point.x, x) || !truncate_to_int(point.y, y))
        return;
    paint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), value, mode);
}

void MaskData::paint(std::int32_t x, std::int32_t y, std::uint8_t value, std::int32_t mode)
{
    std::int64_t ox = 0, oy = 0;
    if (!truncate_to_int(origin.x, ox) || !truncate_to_int(origin.y, oy))
        return;
    // x and y are scene coordinates, and origin is the full picture's top-left in the scene.
    // Points outside the full picture are ignored before the crop is considered.
    if (x < ox || x >= ox + full_width || y < oy || y >= oy + full_height)
        return;
    const std::int64_t lx = x - ox, ly = y - oy;
    // lx and ly address the full picture, while cx and cy address the crop. A point inside the
    // full picture but outside the crop does nothing, so painting beyond the trimmed area needs
    // expand first.
    const std::int64_t cx = lx - crop_x, cy = ly - crop_y;
    if (cx < 0 || cx >= crop_width || cy < 0 || cy >= crop_height || !cells_match(*this))
        return;
    std::uint8_t& c = cells[static_cast<std::size_t>(cy * crop_width + cx)];
    // Raise only increases a cell and lower only decreases it: a cell of 100 raised with 200
    // becomes 200, and raised with 50 stays 100. An unchanged cell, or any other mode, returns
    // before the picture and the dirty rectangle are touched.
    if (mode == raise && c < value)
        c = value;
    else if (mode == lower && c > value)
        c = value;
    else
        return;
    // The picture covers the cropped area: address it with the cropped coordinates (the same
    // as the full ones on an expanded mask).
    if (image && image->GetWidth() == crop_width && image->GetHeight() == crop_height) {
        if (std::uint32_t* bits = image->GetBits()) {
            std::uint32_t& pixel = bits[static_cast<std::size_t>(cy * crop_width + cx)];
            pixel = (pixel & 0x00FFFFFFu) | (std::uint32_t(value) << 24);
            image->MarkBitsChanged();
        }
    }
    if (!reader)
        return;
    const auto it = reader->data()->presentations.find(name);
    if (it == reader->data()->presentations.end() || !it->second)
        return;
    // The dirty rectangle is kept in full-picture coordinates and grows to cover each painted
    // pixel.
    logic::PresentationData::DirtyRect& r = it->second->dirty_rect;
    const std::int32_t l = static_cast<std::int32_t>(lx), t = static_cast<std::int32_t>(ly);
    const ravel::math::Rect pixel{l, t, l + 1, t + 1};
    if (!r.empty())
        r.unite(pixel);
    else
        r = pixel;
}

ImagePtr create_contour(Wren::MemoryImage* src, std::int32_t threshold, const Wren::Color& color, std::uint32_t width)
{
    ravel::ProfileScope scope("create_contour()");
    if (!src)
        return ImagePtr();
    const std::int64_t w = src->GetWidth(), h = src->GetHeight();
    // The result gets a border of width pixels on every side, so the halo around edge pixels fits.
    const std::int64_t b = width;
    const std::int64_t rw = w + 2 * b, rh = h + 2 * b;
    // Beyond these a picture could not be made; the table's far value must fit 32 bits.
    if (w < 0 || h < 0 || rw > 16384 || rh > 16384 || rw * rh > (std::int64_t(1) << 26))
        return ImagePtr();
    ImagePtr result(new Wren::MemoryImage);
    result->Create(static_cast<int>(rw), static_cast<int>(rh));
    result->Clear();
    if (rw == 0 || rh == 0)
        return result;

    // Threshold 0 needs alpha 100, threshold 1 needs 200, and 2 or more needs 255.
    const std::int64_t limit = std::min<std::int64_t>((std::int64_t(threshold) + 1) * 100, 255);
    const std::uint32_t* pixels = src->GetBits();
    auto solid = [&](std::int64_t x, std::int64_t y) {
        return x >= 0 && y >= 0 && x < w && y < h && std::int64_t(pixels[y * w + x] >> 24) >= limit;
    };
    // far exceeds any stored squared distance, which is at most width squared, and marks pixels
    // with no solid pixel in reach. The size limits above keep far within 32 bits.
    const std::uint32_t far = static_cast<std::uint32_t>(rw * rw + rh * rh);
    std::vector<std::uint32_t> table(static_cast<std::size_t>(rw * rh), far);
    // Without bits the table stays far everywhere, so the result stays a cleared picture.
    for (std::int64_t y = 0; y < h && pixels; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            if (!solid(x, y))
                continue;
            // Each solid pixel scans its (2 width + 1) square. For each non-solid pixel within
            // radius width, it keeps the smallest squared distance seen. Solid pixels keep far and
            // stay clear.
            for (std::int64_t py = y - b; py <= y + b; ++py) {
                for (std::int64_t px = x - b; px <= x + b; ++px) {
                    if (solid(px, py))
                        continue;
                    const std::int64_t d2 = (px - x) * (px - x) + (py - y) * (py - y);
                    if (d2 > b * b)
                        continue;
                    std::uint32_t& entry = table[static_cast<std::size_t>((py + b) * rw + (px + b))];
                    entry = std::min(entry, static_cast<std::uint32_t>(d2));
                }
            }
        }
    }
    std::uint32_t* out = result->GetBits();
    const std::uint32_t rgb = (std::uint32_t(color.mRed & 0xFF) << 16) | (std::uint32_t(color.mGreen & 0xFF) << 8) |
                              std::uint32_t(color.mBlue & 0xFF);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == far)
            continue;
        // Alpha falls linearly with distance: width 4 and squared distance 4 give (1 - 2/4) x 255,
        // stored as 127, and a pixel exactly width away gets 0. A width of 0 never gets here,
        // because the only pixel it scans is the solid one itself.
        const float alpha = (1.0f - std::sqrt(static_cast<float>(table[i])) / static_cast<float>(b)) * 255.0f;
        out[i] = (static_cast<std::uint32_t>(static_cast<std::int32_t>(alpha)) << 24) | rgb;
    }
    result->MarkBitsChanged();
    return result;
}

} // namespace ravel::gloam::core
