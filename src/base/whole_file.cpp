#include "base/whole_file.h"

#include <algorithm>

#include "base/folders.h"
#include "base/host_file.h"
#include "platform/fs.h"

namespace ravel {

namespace fs = platform::fs;

std::string temp_path_beside(std::string_view path)
{
    return std::string(path) + ".tmp";
}

bool replace_file(const char* temp_path, const char* path)
{
    if (!temp_path || !path)
        return false;
    create_folders(path);
    return fs::rename_replace(temp_path, path);
}

bool write_file_replacing(const char* path, std::string_view data)
{
    if (!path || !*path)
        return false;
    if (!create_folders(path))
        return false;
    const std::string temp = temp_path_beside(path);
    bool ok;
    {
        File f;
        ok = f.open(temp.c_str(), AbstractFile::mode_out | AbstractFile::mode_trunc | AbstractFile::mode_binary);
        if (ok) {
            std::size_t done = 0;
            while (ok && done < data.size()) {
                const std::size_t chunk = std::min<std::size_t>(data.size() - done, 1u << 30);
                const int n = f.write(data.data() + done, static_cast<int>(chunk));
                ok = n == static_cast<int>(chunk);
                done += chunk;
            }
            ok = ok && f.flush();
            ok = f.close() && ok;
        }
    }
    if (ok)
        ok = fs::rename_replace(temp, path);
    if (!ok)
        fs::remove_file(temp);
    return ok;
}

bool read_whole_file(const char* path, std::string& out, std::size_t max_size)
{
    File f;
    if (!path || !f.open(path, AbstractFile::mode_in | AbstractFile::mode_binary))
        return false;
    const std::int64_t n = fs::size(f.handle());
    if (n < 0 || static_cast<std::uint64_t>(n) > max_size)
        return false;
    std::string data(static_cast<std::size_t>(n), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const int got = f.read(data.data() + done, static_cast<int>(std::min<std::size_t>(data.size() - done, 1u << 30)));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    out = std::move(data);
    return true;
}

} // namespace ravel
