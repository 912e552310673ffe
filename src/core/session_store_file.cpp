/*
 * Writes a file through a temporary one that is synced, flushed and closed before being renamed
 * over the target, and deletes the temporary on any failure; also moves a damaged file to the
 * first free numbered name.
 */
#include "core/session_store_file.h"

#include "base/file.h"
#include "base/io_file_stream.h"
#include "base/log.h"
#include "platform/fs.h"

namespace ravel::gloam::core {

bool write_object_file_safely(const std::string& path, const std::string& temp_path,
                              const std::function<void(ravel::io::OStream&)>& write)
{
    bool ok = false;
    {
        ravel::io::OFStream os;
        try {
            ravel::io::OFStream::create_and_open(os, temp_path, 18, 13);
            write(os);
            ok = os.good() && os.filebuf().pubsync() == 0 && os.filebuf().owned_file().flush();
            // The close comes before `&& ok`, so it runs even after a failed write and releases
            // the file before the rename or delete.
            ok = os.close() && ok;
        } catch (...) {
            os.close();
            ravel::delete_file(temp_path.c_str());
            throw;
        }
    }
    if (ok)
        ok = ravel::replace_file(temp_path.c_str(), path.c_str());
    if (!ok)
        ravel::delete_file(temp_path.c_str());
    return ok;
}

std::string set_aside_damaged_file(const std::string& path)
{
    for (int i = 0; i < 100; ++i) {
        // With path.damaged and path.damaged1 taken, i reaches 2 and the target is path.damaged2.
        std::string target = path + ".damaged" + (i == 0 ? std::string() : std::to_string(i));
        if (platform::fs::exists(target))
            continue;
        if (platform::fs::rename_no_replace(path, target))
            return target;
        // A failed rename to a free name ends the search instead of trying the next number.
        break;
    }
    ravel::log_error.entry() << "Could not set aside the damaged file " << path << '\n';
    return std::string();
}

}  // namespace ravel::gloam::core
