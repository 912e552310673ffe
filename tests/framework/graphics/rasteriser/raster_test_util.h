// Pixel buffers with a guard band, and small helpers shared by the rasteriser tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/graphics/rasteriser/span_filler.h"

namespace rastertest {

// A destination of one of the four formats (0 ARGB, 1 0x888, 2 0x565, 3 0x555) whose pixel (0, 0) sits
// `guard` pixels inside a larger buffer; the pitch carries a few spare bytes.
class Canvas {
public:
    Canvas(int format, int width, int height, int guard = 0)
        : mFormat(format), mWidth(width), mHeight(height), mGuard(guard)
    {
        mBytesPerPixel = format < 2 ? 4 : 2;
        mPitch = static_cast<std::uint32_t>((width + 2 * guard) * mBytesPerPixel + 8);
        mBytes.assign(static_cast<std::size_t>(mPitch) * (height + 2 * guard), 0);
    }

    int Format() const { return mFormat; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Guard() const { return mGuard; }
    std::uint32_t Pitch() const { return mPitch; }
    void* Origin() { return mBytes.data() + static_cast<std::size_t>(mGuard) * mPitch + mGuard * mBytesPerPixel; }

    // x, y from -guard to size + guard - 1.
    std::uint32_t Get(int x, int y) const
    {
        const std::uint8_t* p = Address(x, y);
        if (mBytesPerPixel == 4) {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    void Set(int x, int y, std::uint32_t value)
    {
        std::uint8_t* p = const_cast<std::uint8_t*>(Address(x, y));
        if (mBytesPerPixel == 4)
            std::memcpy(p, &value, 4);
        else {
            const std::uint16_t v = static_cast<std::uint16_t>(value);
            std::memcpy(p, &v, 2);
        }
    }
    void Fill(std::uint32_t value)
    {
        for (int y = -mGuard; y < mHeight + mGuard; ++y)
            for (int x = -mGuard; x < mWidth + mGuard; ++x)
                Set(x, y, value);
    }
    const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
    std::vector<std::uint8_t>& Bytes() { return mBytes; }

private:
    const std::uint8_t* Address(int x, int y) const
    {
        return mBytes.data() + static_cast<std::size_t>(y + mGuard) * mPitch +
               static_cast<std::size_t>(x + mGuard) * mBytesPerPixel;
    }

    int mFormat;
    int mWidth;
    int mHeight;
    int mGuard;
    int mBytesPerPixel;
    std::uint32_t mPitch;
    std::vector<std::uint8_t> mBytes;
};

inline constexpr int kFormatWords[4] = {0x8888, 0x888, 0x565, 0x555};

inline Wren::SpanVertex Vertex(std::int32_t x, std::int32_t y)
{
    Wren::SpanVertex v{};
    v.x = x;
    v.y = y;
    return v;
}

// Saves the selector table and puts it back when the test ends.
class TableGuard {
public:
    TableGuard()
    {
        Wren::InitTriangleSpanTable();
        std::memcpy(mSaved, Wren::TriangleSpanTable, sizeof(mSaved));
    }
    ~TableGuard() { std::memcpy(Wren::TriangleSpanTable, mSaved, sizeof(mSaved)); }
    Wren::SpanFiller Original(int entry) const { return mSaved[entry]; }

private:
    Wren::SpanFiller mSaved[128];
};

} // namespace rastertest
