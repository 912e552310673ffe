// Helpers shared by the core data tests: whole-file reads and object streams in memory.
#pragma once

#include "base/io_stream.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace coretest {

inline std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An object stream written into memory (header first) and read back.
struct MemOut {
    std::stringbuf buf{std::ios::out | std::ios::binary};
    ravel::io::OStream os{&buf};
    MemOut() { os.write_header(); }
    std::string bytes() const { return buf.str(); }
};

struct MemIn {
    std::stringbuf buf;
    ravel::io::IStream is;
    explicit MemIn(const std::string& bytes)
        : buf(bytes, std::ios::in | std::ios::binary), is(&buf)
    {
        is.read_header();
    }
};

}  // namespace coretest
