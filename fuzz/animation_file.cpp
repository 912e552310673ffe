// fuzz-link: gloam_wren
// Reads arbitrary bytes as an image's "_anim.dat" frame table: a file that does not fit the image
// is refused, never a crash; a table that loads lies wholly inside the image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "framework/graphics/memory_image.h"
#include "fuzz_input_file.h"
#include "wren/animation_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet;
    const std::string& path = WriteFuzzInput(data, size, "_anim.dat");
    static Wren::MemoryImage* image = [] {
        auto* made = new Wren::MemoryImage();
        made->Create(64, 48);
        return made;
    }();
    ravel::wren::AnimationOptimizedData table;
    if (!table.load(path, *image))
        return 0;
    for (int i = 0; i < table.frames_count(); ++i) {
        const auto& f = table.frame(static_cast<std::size_t>(i));
        if (f.left < 0 || f.left > f.right || f.right > 64 || f.top < 0 || f.top > f.bottom || f.bottom > 48)
            std::abort();
    }
    if (table.frame_size().width > 64 || table.frame_size().height > 48)
        std::abort();
    return 0;
}
