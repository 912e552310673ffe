// Archive-aware input streams: the buffer comes from the process-wide
// ArcFormatsManager, which maps a path to a file on disk (the index of archive
// entries stays disabled in this program).
#pragma once

#include "base/io_stream.h"

#include <memory>
#include <streambuf>
#include <string>

namespace ravel::io {

class ArcStreamMixin {
protected:
    std::unique_ptr<std::streambuf> arc_buffer_;
};

class IArcStream : public ArcStreamMixin, public IStream {
public:
    IArcStream();
    ~IArcStream() override;
    // Opens the path through the manager and reads the header; raises through the mask.
    void open(const std::string& path, int exception_mask = default_exceptions);
    bool is_open() const;
};

} // namespace ravel::io

namespace ravel {

class ArcFormatsManager {
public:
    static ArcFormatsManager& instance();
    // A new buffer on the path (a disk file), or null when it cannot be opened.
    std::unique_ptr<std::streambuf> open(const std::string& path);

    ArcFormatsManager(const ArcFormatsManager&) = delete;
    ArcFormatsManager& operator=(const ArcFormatsManager&) = delete;

private:
    ArcFormatsManager() = default;
};

} // namespace ravel
