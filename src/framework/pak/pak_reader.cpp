/*
 * PakReader's out-of-line steps: Reset binds a file, Refill pulls the next block through PakRead,
 * and Read copies raw bytes one GetByte at a time.
 */
#include "framework/pak/pak_reader.h"

#include "framework/pak/pak_interface.h"

namespace Wren {

void PakReader::Reset(PakFile* file)
{
    mFile = file;
    mPos = mEnd = 0;
    // Same rule as PakGetChar: archive entries and text-mode real files drop carriage returns.
    mDropCarriageReturns = file && (file->mEntry != nullptr || file->mTextMode);
}

bool PakReader::Refill()
{
    if (mFile == nullptr)
        return false;
    const int got = PakRead(mBuffer, 1, static_cast<int>(kBlock), mFile);
    mPos = 0;
    // A failed or empty PakRead leaves the buffer empty, so GetByte and PeekChar report -1.
    mEnd = got > 0 ? static_cast<std::size_t>(got) : 0;
    return mEnd > 0;
}

std::size_t PakReader::Read(std::uint8_t* out, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const int b = GetByte();
        if (b < 0)
            break;
        out[done++] = static_cast<std::uint8_t>(b);
    }
    return done;
}

} // namespace Wren
