// Reads an HTTP/1.x response as its bytes arrive: the status line, the headers, then the body,
// delimited by "Content-Length: ", sent in chunks ("Transfer-Encoding: chunked"), or ended by
// the server closing the connection.
//
// Header names are matched exactly, case included ("Content-Length: ", "Transfer-Encoding: ").
// Only the coding "chunked" is read as chunked; any other coding is read like a plain body.
// Unsound input fails rather than being taken for a complete answer: a body cut short by the
// close of the connection, a chunk size that is not hexadecimal or exceeds the body limit, a
// header line or body longer than the limits below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Wren {

// Result codes of an HTTP transfer; a code other than idle and in progress is final.
namespace HTTPResult {
constexpr std::int32_t kFinished = 0; // status 200 and the whole body
constexpr std::int32_t kIdle = 1;     // no transfer prepared
constexpr std::int32_t kInProgress = 2;
constexpr std::int32_t kNotFound = 3;    // status 404
constexpr std::int32_t kBadResponse = 4; // any other status, or a response that cannot be read
constexpr std::int32_t kAborted = 5;
constexpr std::int32_t kSocketFailed = 6; // the socket failed, or the connection ended too early
constexpr std::int32_t kUnresolved = 7;
constexpr std::int32_t kConnectFailed = 8;
constexpr std::int32_t kSendFailed = 9;
} // namespace HTTPResult

class HTTPResponseParser {
public:
    // A body (and so also the bytes held for it) never grows beyond this.
    static constexpr std::size_t kMaxBody = 16u << 20;
    // A status or header line, or a chunk-size line, longer than this fails the response.
    static constexpr std::size_t kMaxLine = 16u << 10;

    // Takes the next received bytes. Ignored once the result is final.
    void Feed(const char* bytes, std::size_t count);
    // The server closed the connection: a body read until the close is finished; a response
    // still in its head or short of its declared length fails.
    void Close();

    // kInProgress until the response is complete or has failed.
    std::int32_t Result() const { return mResult; }
    bool IsFinal() const { return mResult != HTTPResult::kInProgress; }
    const std::string& Content() const { return mContent; }
    // The value of the last "Content-Length: " header, 0 when none.
    std::int32_t ContentLength() const { return mContentLength; }

private:
    enum class Phase { head, body_plain, body_chunk_size, body_chunk_data, body_chunk_end };

    void Fail(std::int32_t code) { mResult = code; }
    bool TakeLine(std::string& line);
    void HeaderLine(const std::string& line);
    void Process();

    Phase mPhase = Phase::head;
    std::string mPending; // received bytes not yet consumed
    std::string mContent;
    std::int32_t mResult = HTTPResult::kInProgress;
    std::int32_t mContentLength = 0;
    bool mHasLength = false;
    bool mSawStatus = false;
    bool mChunked = false;
    std::size_t mChunkLeft = 0;
};

} // namespace Wren
