// GIF reading: the first image of a GIF87a or GIF89a file, with the file's own LZW decoder.
#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphics/imagelib/image_lib.h"
#include "framework/pak/pak_interface.h"

namespace ImageLib {

namespace {

// Codes are at most 12 bits wide, so the string table and the output stack hold up to 4096
// entries.
constexpr int kMaxCodes = 4096;
// With a minimum code size of 11 the clear code is 2048 and the first free code is 2050, which is
// still inside the table.
constexpr int kMaxMinCodeSize = 11;
constexpr std::uint32_t kOutOfTableColor = 0xFF000000; // an index past the colour table: opaque black

int ReadByte(Wren::PakFile* file)
{
    std::uint8_t b = 0;
    return Wren::PakRead(&b, 1, 1, file) == 1 ? b : -1;
}

int ReadWord(Wren::PakFile* file)
{
    std::uint8_t b[2];
    return Wren::PakRead(b, 1, 2, file) == 2 ? (b[0] | (b[1] << 8)) : -1;
}

void SkipSubBlocks(Wren::PakFile* file, std::uint8_t* buffer)
{
    while (ReadGIFDataBlock(file, buffer) > 0) {
    }
}

// Size code n gives 2^(n+1) RGB triples, at most 256 for n = 7, so the 768-byte buffer is large
// enough; each entry becomes opaque 0xFFRRGGBB.
bool ReadColorTable(Wren::PakFile* file, int sizeCode, std::vector<std::uint32_t>& palette)
{
    const int entries = 1 << (sizeCode + 1);
    std::uint8_t rgb[3 * 256];
    if (Wren::PakRead(rgb, 3, entries, file) != entries)
        return false;
    palette.resize(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i)
        palette[static_cast<std::size_t>(i)] =
            0xFF000000u | (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    return true;
}

class LzwDecoder {
public:
    // Codes below the clear code are roots whose string is the single byte equal to the code; with
    // a minimum size of 8, the clear code is 256 and the end code 257.
    LzwDecoder(Wren::PakFile* file, int minCodeSize)
        : file_(file), minCodeSize_(minCodeSize), clearCode_(1 << minCodeSize), endCode_(clearCode_ + 1)
    {
        for (int i = 0; i < clearCode_ && i < kMaxCodes; ++i) {
            prefix_[i] = 0;
            suffix_[i] = static_cast<std::uint8_t>(i);
        }
        Reset();
    }

    // The next colour index, or -1 when the decoder has stopped.
    int Next()
    {
        // Strings are pushed last byte first, so bytes still pending are handed out before another
        // code is read.
        if (stackTop_ > 0)
            return stack_[--stackTop_];
        if (stopped_)
            return -1;
        for (;;) {
            // Codes are packed low bit first across the sub-blocks, and running out of sub-blocks
            // stops the decoder.
            while (bitCount_ < codeSize_) {
                if (bytesLeft_ == 0) {
                    int n = ReadGIFDataBlock(file_, block_);
                    if (n <= 0)
                        return Stop();
                    bytesLeft_ = n;
                    blockPos_ = 0;
                }
                accumulator_ |= std::uint32_t(block_[blockPos_++]) << bitCount_;
                bitCount_ += 8;
                --bytesLeft_;
            }
            int code = static_cast<int>(accumulator_ & static_cast<std::uint32_t>(codeMask_));
            accumulator_ >>= codeSize_;
            bitCount_ -= codeSize_;

            if (code > nextCode_ || code == endCode_)
                return Stop();
            if (code == clearCode_) {
                Reset();
                continue;
            }
            // The first code after a reset has no predecessor, so it is emitted alone and adds no
            // table entry.
            if (previousCode_ < 0) {
                Push(suffix_[code]);
                previousCode_ = code;
                firstByte_ = static_cast<std::uint8_t>(code);
                return stack_[--stackTop_];
            }
            const int incoming = code;
            // A code equal to the next free one is not defined yet: its string is the previous
            // string plus that string's first byte, which is pushed here.
            if (code >= nextCode_) {
                Push(firstByte_);
                code = previousCode_;
            }
            // Follows the prefix chain down to a root, pushing each suffix on the way; a chain
            // longer than the stack stops decoding.
            while (code >= clearCode_) {
                if (!Push(suffix_[code]))
                    return Stop();
                code = prefix_[code];
            }
            firstByte_ = suffix_[code];
            // Once all 4096 codes are defined, the next data code stops decoding.
            if (nextCode_ >= kMaxCodes)
                return Stop();
            Push(firstByte_);
            prefix_[nextCode_] = static_cast<std::uint16_t>(previousCode_);
            suffix_[nextCode_] = firstByte_;
            ++nextCode_;
            // At width 9 the mask is 511; when the next code reaches 512, the width grows to 10
            // and the mask to 1023, up to a width of 12.
            if ((nextCode_ & codeMask_) == 0 && nextCode_ < kMaxCodes) {
                ++codeSize_;
                codeMask_ += nextCode_;
            }
            // Keeps the code as it was read, so the next entry extends this code's string.
            previousCode_ = incoming;
            return stack_[--stackTop_];
        }
    }

private:
    void Reset()
    {
        codeSize_ = minCodeSize_ + 1;
        codeMask_ = (1 << codeSize_) - 1;
        nextCode_ = clearCode_ + 2;
        previousCode_ = -1;
    }

    bool Push(std::uint8_t b)
    {
        if (stackTop_ >= static_cast<int>(sizeof stack_))
            return false;
        stack_[stackTop_++] = b;
        return true;
    }

    int Stop()
    {
        stopped_ = true;
        stackTop_ = 0;
        return -1;
    }

    Wren::PakFile* file_;
    std::uint8_t block_[256] = {};
    int bytesLeft_ = 0;
    int blockPos_ = 0;
    std::uint32_t accumulator_ = 0;
    int bitCount_ = 0;
    int minCodeSize_;
    int clearCode_;
    int endCode_;
    int nextCode_ = 0;
    int codeSize_ = 0;
    int codeMask_ = 0;
    int previousCode_ = -1;
    std::uint8_t firstByte_ = 0;
    std::uint16_t prefix_[kMaxCodes] = {};
    std::uint8_t suffix_[kMaxCodes] = {};
    std::uint8_t stack_[kMaxCodes + 1] = {};
    int stackTop_ = 0;
    bool stopped_ = false;
};

} // namespace

// A zero count, end of file and a short read all give 0, so callers treat any failure as the end
// of the data.
int ReadGIFDataBlock(Wren::PakFile* file, std::uint8_t* buffer)
{
    int count = ReadByte(file);
    if (count <= 0)
        return 0;
    if (Wren::PakRead(buffer, 1, count, file) != count)
        return 0;
    return count;
}

Image* ReadGIFImage(Wren::PakFile* file)
{
    char header[6];
    if (Wren::PakRead(header, 1, 6, file) != 6)
        return nullptr;
    if (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0)
        return nullptr;
    ReadWord(file);
    ReadWord(file);
    int flags = ReadByte(file);
    ReadByte(file);
    if (ReadByte(file) < 0)
        return nullptr;
    std::vector<std::uint32_t> globalPalette;
    if ((flags & 0x80) && !ReadColorTable(file, flags & 7, globalPalette))
        return nullptr;

    int transparent = -1;
    std::uint8_t block[256];
    // Walks the blocks up to the first image descriptor (0x2C); reaching a trailer or end of file
    // first means there is no image, and stray bytes are skipped.
    for (;;) {
        int b = ReadByte(file);
        if (b < 0 || b == 0x3B)
            return nullptr;
        if (b == 0x21) {
            int label = ReadByte(file);
            // Only the last sub-block counts: bit 0 of byte 0 flags transparency and byte 3 is the
            // index; a block without the flag leaves an earlier index in place.
            if (label == 0xF9) {
                int n;
                int lastFlags = -1, lastIndex = -1;
                while ((n = ReadGIFDataBlock(file, block)) > 0) {
                    lastFlags = block[0];
                    lastIndex = n >= 4 ? block[3] : -1;
                }
                if (lastFlags >= 0 && (lastFlags & 1) && lastIndex >= 0)
                    transparent = lastIndex;
            } else {
                SkipSubBlocks(file, block);
            }
        } else if (b == 0x2C) {
            break;
        }
    }

    ReadWord(file); // left
    ReadWord(file); // top
    const int width = ReadWord(file);
    const int height = ReadWord(file);
    const int imageFlags = ReadByte(file);
    if (width <= 0 || height <= 0 || imageFlags < 0)
        return nullptr;
    std::vector<std::uint32_t> localPalette;
    if ((imageFlags & 0x80) && !ReadColorTable(file, imageFlags & 7, localPalette))
        return nullptr;
    // A local table replaces the global one; with neither, every index except the transparent one
    // becomes opaque black.
    const std::vector<std::uint32_t>& palette = (imageFlags & 0x80) ? localPalette : globalPalette;
    const bool interlaced = (imageFlags & 0x40) != 0;

    const int minCodeSize = ReadByte(file);
    if (minCodeSize < 0 || minCodeSize > kMaxMinCodeSize)
        return nullptr;
    // Zero-filled, so rows the data never reaches stay transparent black.
    std::uint32_t* bits = AllocPixels(width, height);
    if (!bits)
        return nullptr;
    // The decoder's arrays come to over 16 KB, so it lives on the heap.
    auto decoder = std::make_unique<LzwDecoder>(file, minCodeSize);

    int y = 0, pass = 0;
    for (int row = 0; row < height; ++row) {
        std::uint32_t* out = bits + static_cast<std::size_t>(y) * width;
        bool stopped = false;
        for (int x = 0; x < width; ++x) {
            int index = decoder->Next();
            if (index < 0) {
                stopped = true;
                break;
            }
            if (index == transparent)
                out[x] = 0;
            else if (static_cast<std::size_t>(index) < palette.size())
                out[x] = palette[static_cast<std::size_t>(index)];
            else
                out[x] = kOutOfTableColor;
        }
        if (stopped)
            break;
        if (!interlaced) {
            ++y;
            continue;
        }
        // Interlaced rows come in four passes starting at rows 0, 4, 2 and 1 with steps of 8, 8, 4
        // and 2; for height 5 the row order is 0, 4, 2, 1, 3.
        static const int kStep[4] = {8, 8, 4, 2};
        static const int kStart[4] = {0, 4, 2, 1};
        y += kStep[pass];
        while (y >= height && pass < 3) {
            ++pass;
            y = kStart[pass];
        }
        if (y >= height)
            break;
    }
    return new Image(width, height, bits);
}

} // namespace ImageLib
