// A failure to read one of the program's own data files, the files an installation brings (not
// those the player's use writes): it names the file and keeps the reason. The player is told which
// file is damaged and asked to reinstall; the reason is for the log.
//
// Contract:
// - read_data_file(path, read) runs `read` and answers what it answers; any std::exception
//   escaping it leaves as a DataFileError naming `path` with the exception's text as the reason.
//   A DataFileError from a file read inside passes unchanged, so the innermost file is named.
// - what() is "<path>: <reason>".
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace ravel {

class DataFileError : public std::runtime_error {
public:
    DataFileError(const std::string& path, const std::string& reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

template <class Read>
decltype(auto) read_data_file(const std::string& path, Read&& read)
{
    try {
        return std::forward<Read>(read)();
    } catch (const DataFileError&) {
        throw;
    } catch (const std::exception& e) {
        throw DataFileError(path, e.what());
    }
}

} // namespace ravel
