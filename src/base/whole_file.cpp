/*
 * Reads a whole file into a string, bounded by a size cap.
 */
#include "base/whole_file.h"

#include <algorithm>

#include "base/folders.h"
#include "base/host_file.h"
#include "platform/fs.h"

namespace ravel {

namespace fs = platform::fs;

bool read_whole_file(const char* path, std::string& out, std::size_t max_size)
{
    File f;
    if (!path || !f.open(path, AbstractFile::mode_in | AbstractFile::mode_binary))
        return false;
    const std::int64_t n = fs::size(f.handle());
    if (n < 0 || static_cast<std::uint64_t>(n) > max_size)
        return false;
    // A file that shrinks while it is read ends the loop early; the resize keeps only the bytes
    // actually read.
    std::string data(static_cast<std::size_t>(n), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        // At most 2^30 bytes per call, so the count fits the int that read takes.
        const int got =
            f.read(data.data() + done, static_cast<int>(std::min<std::size_t>(data.size() - done, 1u << 30)));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    out = std::move(data);
    return true;
}

} // namespace ravel
