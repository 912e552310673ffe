// fuzz-link: gloam_base
// Text-mode reading of outside files: ravel::File in chunks of every size and
// ravel::io::FileBuf must both give exactly the bytes up to the first Ctrl-Z
// with every CR LF pair turned into LF.
//
// Input: the first byte picks the chunk size (1 to 256), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_input_file.h"
#include "base/file.h"
#include "base/file_buf.h"
#include "base/log.h"

namespace {

std::string expected_text(const std::string& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == 26)
            break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every open writes a log line; the fuzzer needs none of them.
    static const bool quiet = (++ravel::global_log_settings().counter, true);
    (void)quiet;
    if (size == 0 || size > (1u << 16))
        return 0;
    const int chunk = 1 + data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& path = WriteFuzzInput(bytes.data(), bytes.size(), ".txt");
    const std::string want = expected_text(bytes);

    ravel::File f;
    if (!f.open(path.c_str(), ravel::AbstractFile::mode_in))
        std::abort();
    std::string got;
    std::string buf(static_cast<std::size_t>(chunk), '\0');
    for (;;) {
        const int n = f.read(buf.data(), chunk);
        if (n < 0 || n > chunk)
            std::abort();
        if (n == 0)
            break;
        got.append(buf.data(), static_cast<std::size_t>(n));
        if (got.size() > want.size())
            std::abort();
    }
    if (got != want)
        std::abort();

    ravel::io::FileBuf fb(path.c_str(), ravel::AbstractFile::mode_in);
    std::string streamed;
    for (int c; (c = fb.sbumpc()) != std::char_traits<char>::eof();)
        streamed += static_cast<char>(c);
    if (streamed != want)
        std::abort();
    std::filesystem::remove(path);
    return 0;
}
