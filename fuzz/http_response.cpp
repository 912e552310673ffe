// fuzz-link: gloam_framework
// Reads arbitrary bytes as an HTTP response, whole and in uneven pieces, then as if the server
// closed the connection: every answer ends in a result code, never a crash, and both readings
// agree on the result, and on the body of a finished one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/net/http_response.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    Wren::HTTPResponseParser whole;
    whole.Feed(bytes, size);
    whole.Close();

    Wren::HTTPResponseParser pieces;
    std::size_t piece = 1;
    for (std::size_t at = 0; at < size; at += piece, piece = piece % 13 + 1)
        pieces.Feed(bytes + at, piece < size - at ? piece : size - at);
    pieces.Close();

    if (!whole.IsFinal() || whole.Result() != pieces.Result())
        std::abort();
    if (whole.Result() == Wren::HTTPResult::kFinished && whole.Content() != pieces.Content())
        std::abort();
    if (whole.Content().size() > Wren::HTTPResponseParser::kMaxBody)
        std::abort();
    return 0;
}
