/*
 * Parses an HTTP/1.x response that arrives in pieces. Feed appends bytes to a pending buffer, and
 * Process consumes that buffer phase by phase: head lines through HeaderLine, then either a plain
 * body or chunked data. A plain body is bounded by Content-Length or by Close; chunked data runs
 * as size line, data and CRLF until a zero-size chunk. Any status other than 200 fails, and
 * kMaxLine and kMaxBody bound lines and the body.
 */
#include "framework/net/http_response.h"

#include <algorithm>

#include "framework/text/helpers.h"

namespace Wren {

namespace {

// An rfind starting at position 0 can only match at the very start.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A chunk size: hexadecimal digits (chunk extensions after ";" are ignored), at most `limit`.
bool ReadChunkSize(const std::string& line, std::size_t limit, std::size_t& size)
{
    const std::string digits = TrimWhitespace(line.substr(0, line.find(';')));
    if (digits.empty())
        return false;
    size = 0;
    for (const char c : digits) {
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            return false;
        size = size * 16 + static_cast<std::size_t>(value);
        // The limit is checked after each digit, so size never wraps. Example: "1a" gives 1, then
        // 26.
        if (size > limit)
            return false;
    }
    return true;
}

// A declared length: decimal digits, at most `limit`.
bool ReadLength(const std::string& text, std::size_t limit, std::size_t& length)
{
    const std::string digits = TrimWhitespace(text);
    if (digits.empty())
        return false;
    length = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        length = length * 10 + static_cast<std::size_t>(c - '0');
        if (length > limit)
            return false;
    }
    return true;
}

} // namespace

void HTTPResponseParser::Feed(const char* bytes, std::size_t count)
{
    if (IsFinal() || count == 0)
        return;
    mPending.append(bytes, count);
    Process();
}

void HTTPResponseParser::Close()
{
    if (IsFinal())
        return;
    // Without a declared length, the connection's end is the body's end; anything else unfinished
    // at close is a failure.
    if (mPhase == Phase::body_plain && !mHasLength)
        mResult = HTTPResult::kFinished;
    else
        Fail(HTTPResult::kSocketFailed);
}

bool HTTPResponseParser::TakeLine(std::string& line)
{
    const std::size_t end = mPending.find("\r\n");
    if (end == std::string::npos) {
        // An unterminated line longer than kMaxLine fails here rather than growing the buffer
        // without bound.
        if (mPending.size() > kMaxLine)
            Fail(HTTPResult::kBadResponse);
        return false;
    }
    if (end > kMaxLine) {
        Fail(HTTPResult::kBadResponse);
        return false;
    }
    line.assign(mPending, 0, end);
    mPending.erase(0, end + 2);
    return true;
}

// One line of the head: the status line, a header, or the empty line that ends the head.
void HTTPResponseParser::HeaderLine(const std::string& line)
{
    if (line.empty()) {
        if (!mSawStatus)
            Fail(HTTPResult::kBadResponse);
        else if (mChunked)
            mPhase = Phase::body_chunk_size;
        else if (mHasLength && mContentLength == 0)
            mResult = HTTPResult::kFinished;
        else
            mPhase = Phase::body_plain;
        return;
    }
    if (StartsWith(line, "HTTP/1.")) {
        // Example: "HTTP/1.1 200 OK" gives "200" from characters 9 to 11. A line shorter than 12
        // characters gives an empty status and fails.
        const std::string status = line.size() >= 12 ? line.substr(9, 3) : std::string();
        if (status == "404")
            Fail(HTTPResult::kNotFound);
        else if (status != "200")
            Fail(HTTPResult::kBadResponse);
        mSawStatus = true;
        return;
    }
    if (StartsWith(line, "Transfer-Encoding: ")) {
        mChunked = TrimWhitespace(line.substr(19)) == "chunked";
    } else if (StartsWith(line, "Content-Length: ")) {
        std::size_t length = 0;
        if (!ReadLength(line.substr(16), kMaxBody, length)) {
            Fail(HTTPResult::kBadResponse);
            return;
        }
        // ReadLength has capped the value at kMaxBody before this narrowing.
        mContentLength = static_cast<std::int32_t>(length);
        mHasLength = true;
    }
}

void HTTPResponseParser::Process()
{
    std::string line;
    while (!IsFinal()) {
        switch (mPhase) {
        case Phase::head:
            if (!TakeLine(line))
                return;
            HeaderLine(line);
            break;
        case Phase::body_plain: {
            std::size_t take = mPending.size();
            if (mHasLength)
                take = std::min(take, static_cast<std::size_t>(mContentLength) - mContent.size());
            else if (mContent.size() + take > kMaxBody) {
                Fail(HTTPResult::kBadResponse);
                return;
            }
            mContent.append(mPending, 0, take);
            mPending.clear();
            // A length of 0 never reaches this point: the head's empty line already finished the
            // response.
            if (mHasLength && mContent.size() == static_cast<std::size_t>(mContentLength))
                mResult = HTTPResult::kFinished;
            return;
        }
        case Phase::body_chunk_size: {
            if (!TakeLine(line))
                return;
            std::size_t size = 0;
            // The limit shrinks as the body grows, so chunks together stay within kMaxBody.
            if (!ReadChunkSize(line, kMaxBody - mContent.size(), size)) {
                Fail(HTTPResult::kBadResponse);
                return;
            }
            if (size == 0) {
                // The trailer after the last chunk is not needed: the body is complete.
                mResult = HTTPResult::kFinished;
                return;
            }
            mChunkLeft = size;
            mPhase = Phase::body_chunk_data;
            break;
        }
        case Phase::body_chunk_data: {
            // Chunk data may arrive across several Feeds; whatever is here is taken, and the rest
            // is awaited.
            const std::size_t take = std::min(mChunkLeft, mPending.size());
            mContent.append(mPending, 0, take);
            mPending.erase(0, take);
            mChunkLeft -= take;
            if (mChunkLeft > 0)
                return;
            mPhase = Phase::body_chunk_end;
            break;
        }
        case Phase::body_chunk_end:
            // Both bytes of the CRLF that closes a chunk must be present before it is checked.
            if (mPending.size() < 2)
                return;
            if (mPending.compare(0, 2, "\r\n") != 0) {
                Fail(HTTPResult::kBadResponse);
                return;
            }
            mPending.erase(0, 2);
            mPhase = Phase::body_chunk_size;
            break;
        }
    }
}

} // namespace Wren
