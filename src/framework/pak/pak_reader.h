#pragma once
// Reads one open pack-layer file a character at a time, the way PakGetChar does, but takes the
// bytes in blocks through PakRead so that a character costs an inline step through a buffer
// instead of a call into the pack layer. The carriage-return rule of PakGetChar holds: a byte 13
// is dropped in an archive entry and in a real file opened for reading in text mode. The raw
// reads (GetByte, Read) are those of PakRead: nothing is dropped.
//
// The reader owns the file's read position from Reset on: the file must not be read otherwise
// while the reader is in use. It does not close the file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Wren {

struct PakFile;

class PakReader {
public:
    PakReader() = default;
    PakReader(const PakReader&) = delete;
    PakReader& operator=(const PakReader&) = delete;

    // Starts reading the file from its current position; null reads nothing.
    void Reset(PakFile* file);

    // The next character (0..255) under the carriage-return rule, or -1 at the end.
    int GetChar()
    {
        const int c = PeekChar();
        if (c >= 0)
            ++mPos;
        return c;
    }

    // The character GetChar would return, left to be read.
    int PeekChar()
    {
        for (;;) {
            if (mPos == mEnd && !Refill())
                return -1;
            const int c = mBuffer[mPos];
            if (c != 13 || !mDropCarriageReturns)
                return c;
            ++mPos;
        }
    }

    // Takes the character PeekChar has just returned (not -1).
    void Skip() { ++mPos; }

    // Appends to out, one wide character per byte, the bytes from the read position on while
    // plain(byte) holds. plain must refuse 13 (the carriage-return rule is not applied here).
    template <typename Plain>
    void AppendWhile(std::wstring& out, Plain plain)
    {
        for (;;) {
            if (mPos == mEnd && !Refill())
                return;
            std::size_t end = mPos;
            while (end < mEnd && plain(mBuffer[end]))
                ++end;
            const std::size_t at = out.size();
            out.resize(at + (end - mPos));
            for (std::size_t i = mPos; i < end; ++i)
                out[at + (i - mPos)] = static_cast<wchar_t>(mBuffer[i]);
            mPos = end;
            if (end < mEnd)
                return;
        }
    }

    // Passes over the bytes from the read position on while plain(byte) holds (plain refuses 13).
    template <typename Plain>
    void SkipWhile(Plain plain)
    {
        for (;;) {
            if (mPos == mEnd && !Refill())
                return;
            while (mPos < mEnd && plain(mBuffer[mPos]))
                ++mPos;
            if (mPos < mEnd)
                return;
        }
    }

    // The next byte as PakRead gives it, or -1 at the end.
    int GetByte()
    {
        if (mPos == mEnd && !Refill())
            return -1;
        return mBuffer[mPos++];
    }

    // Up to n bytes as PakRead gives them; the count read.
    std::size_t Read(std::uint8_t* out, std::size_t n);

private:
    bool Refill();

    static constexpr std::size_t kBlock = 16384;
    PakFile* mFile = nullptr;
    bool mDropCarriageReturns = false;
    std::size_t mPos = 0;
    std::size_t mEnd = 0;
    std::uint8_t mBuffer[kBlock];
};

} // namespace Wren
