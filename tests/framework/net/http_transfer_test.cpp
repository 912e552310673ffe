// The HTTP client against a small server of the test's own on 127.0.0.1, and its response
// reader fed the same bytes whole and in pieces.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/http_response.h"
#include "framework/net/http_transfer.h"
#include "platform/tcp.h"
#include "platform/thread.h"
#include "support/fuzz_seeds.h"
#include "support/one_shot_server.h"

namespace {

using Wren::HTTPResponseParser;
using Wren::HTTPTransfer;
namespace Result = Wren::HTTPResult;

// `content` is compared only when `result` is kFinished.
struct ResponseCase {
    const char* name;
    std::string bytes;
    bool closeAfter; // the server closes the connection after the bytes
    std::int32_t result;
    std::string content;
};

// Built once. Both the parser test and the transfer test use it.
const std::vector<ResponseCase>& ResponseCases()
{
    static const std::vector<ResponseCase> cases = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, Result::kFinished, "hello"},
        {"length_extra_ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", false, Result::kFinished, "he"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", false,
         Result::kFinished, "hello"},
        {"chunked_pieces_and_extension",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nhel\r\n 9 \r\nlo, world\r\n0\r\n\r\n", false,
         Result::kFinished, "hello, world"},
        {"until_close", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\nall of it", true, Result::kFinished, "all of it"},
        {"empty_length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, Result::kFinished, ""},
        // Any coding but exactly "chunked" is not read as chunks.
        {"other_coding_is_plain", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n", true,
         Result::kFinished, "5\r\nhello\r\n"},
        {"not_found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", false, Result::kNotFound, ""},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", false, Result::kBadResponse, ""},
        {"short_status", "HTTP/1.1 20\r\n\r\n", false, Result::kBadResponse, ""},
        {"no_status_line", "Content-Length: 1\r\n\r\nx", false, Result::kBadResponse, ""},
        {"truncated_length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, Result::kSocketFailed, ""},
        {"truncated_chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
         Result::kSocketFailed, ""},
        {"chunks_without_last", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true,
         Result::kSocketFailed, ""},
        {"closed_in_head", "HTTP/1.1 200 OK\r\nContent-Le", true, Result::kSocketFailed, ""},
        // Sizes that would wrap a 32- or 64-bit count, or exceed the body limit, fail.
        {"oversized_chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nabc", false,
         Result::kBadResponse, ""},
        {"wrapping_chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000005\r\nhello\r\n0\r\n\r\n", false,
         Result::kBadResponse, ""},
        {"bad_chunk_size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n", false,
         Result::kBadResponse, ""},
        {"chunk_without_crlf", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX0\r\n\r\n", false,
         Result::kBadResponse, ""},
        {"oversized_length", "HTTP/1.1 200 OK\r\nContent-Length: 4294967301\r\n\r\nhello", false, Result::kBadResponse,
         ""},
        {"negative_length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nhello", false, Result::kBadResponse, ""},
    };
    return cases;
}

// Feeds the bytes in slices of `piece`, with a shorter last slice. For example, 20 bytes at 7 go
// in as 7, 7 and 6. Close marks the end of the stream, which ends an until-close body or reveals
// truncation.
HTTPResponseParser Parse(const std::string& bytes, bool closeAfter, std::size_t piece)
{
    HTTPResponseParser parser;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        parser.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    if (closeAfter)
        parser.Close();
    return parser;
}

// The result must not depend on how the bytes are split. Each case's bytes are also kept as a fuzz
// seed under its name.
TEST(HTTPResponseParser, GivesTheSameResultWholeAndByteByByte)
{
    for (const ResponseCase& c : ResponseCases()) {
        testsupport::keep_fuzz_seed("http_response", c.name, c.bytes);
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{7}}) {
            const HTTPResponseParser parser = Parse(c.bytes, c.closeAfter, piece);
            EXPECT_EQ(parser.Result(), c.result) << c.name << " in pieces of " << piece;
            if (c.result == Result::kFinished) {
                EXPECT_EQ(parser.Content(), c.content) << c.name << " in pieces of " << piece;
            }
        }
    }
}

TEST(HTTPResponseParser, BoundsLinesAndBodies)
{
    // A head line that never ends.
    HTTPResponseParser endless;
    const std::string filler(4096, 'a');
    // The loop feeds at most 8 × 4096 filler bytes and stops once the parser is final. The
    // expected kBadResponse shows the line limit lies within those bytes.
    endless.Feed("HTTP/1.1 200 OK\r\nX: ", 21);
    for (int i = 0; i < 8 && !endless.IsFinal(); ++i)
        endless.Feed(filler.data(), filler.size());
    EXPECT_EQ(endless.Result(), Result::kBadResponse);

    // A body read until the close, longer than the limit.
    HTTPResponseParser huge;
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    huge.Feed(head.data(), head.size());
    const std::string block(1 << 20, 'b');
    // Feeds 1 MiB blocks until more than kMaxBody has gone in or the parser ends. Kept content
    // must never exceed kMaxBody.
    for (std::size_t sent = 0; sent <= HTTPResponseParser::kMaxBody && !huge.IsFinal(); sent += block.size())
        huge.Feed(block.data(), block.size());
    EXPECT_EQ(huge.Result(), Result::kBadResponse);
    EXPECT_LE(huge.Content().size(), HTTPResponseParser::kMaxBody);
}

using testsupport::OneShotServer;

// The server must receive exactly these bytes, so the transfer has to send the request unaltered.
const std::string kRequest = "POST /post HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4\r\n\r\nbody";

TEST(HTTPTransfer, GivesTheResultOfEachServerAnswer)
{
    for (const ResponseCase& c : ResponseCases()) {
        // A fresh server per case answers one connection with the case's bytes.
        OneShotServer server(c.bytes);
        ASSERT_NE(server.port(), 0);
        HTTPTransfer transfer;
        transfer.StartPost(server.url(), kRequest);
        transfer.WaitFor();
        EXPECT_EQ(transfer.mResult, c.result) << c.name;
        if (c.result == Result::kFinished) {
            EXPECT_EQ(transfer.mContent, c.content) << c.name;
        }
        EXPECT_EQ(server.request(), kRequest) << c.name;
    }
}

TEST(HTTPTransfer, ReportsConnectionFailures)
{
    std::int32_t closedPort = 0;
    // The port was open a moment ago and is closed now, so a connection to it must be refused.
    platform::tcp::listen_loopback(closedPort); // opened and closed at once: nobody listens there
    ASSERT_NE(closedPort, 0);
    HTTPTransfer transfer;
    transfer.StartPost("http://127.0.0.1:" + std::to_string(closedPort) + "/", kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.mResult, Result::kConnectFailed);

    // An empty host cannot be resolved. Port 99999 is above 65535, so it fails as a connection.
    transfer.StartPost("http:///nothing", kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.mResult, Result::kUnresolved);

    transfer.StartPost("http://127.0.0.1:99999/", kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.mResult, Result::kConnectFailed);
}

TEST(HTTPTransfer, ReadsTheTargetOfAURL)
{
    HTTPTransfer transfer;
    transfer.PrepareTarget("https://example.org:8080/a/b?c=d");
    EXPECT_EQ(transfer.mScheme, "https");
    EXPECT_EQ(transfer.mHost, "example.org");
    EXPECT_EQ(transfer.mPort, 8080);
    EXPECT_EQ(transfer.mPath, "/a/b?c=d");
    EXPECT_EQ(transfer.mResult, Result::kInProgress);

    // Without a scheme, the port defaults to 80 and the path to "/".
    transfer.PrepareTarget("localhost");
    EXPECT_EQ(transfer.mScheme, "");
    EXPECT_EQ(transfer.mHost, "localhost");
    EXPECT_EQ(transfer.mPort, 80);
    EXPECT_EQ(transfer.mPath, "/");

    const std::int32_t before = transfer.mTransferId;
    // Reset gives a new transfer id and returns the result to kIdle.
    transfer.Reset();
    EXPECT_NE(transfer.mTransferId, before);
    EXPECT_EQ(transfer.mResult, Result::kIdle);
}

TEST(HTTPTransfer, AbortEndsAWaitingTransferAtOnce)
{
    // A held server reads the request but does not answer. The transfer stays busy until Reset
    // aborts it, which must take under 2 seconds.
    OneShotServer server("", /*hold=*/true);
    HTTPTransfer transfer;
    transfer.StartPost(server.url(), kRequest);
    ASSERT_NE(server.port(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the request reaches the server
    EXPECT_TRUE(transfer.mBusy);
    const auto start = std::chrono::steady_clock::now();
    transfer.Reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(transfer.mResult, Result::kIdle);
    EXPECT_FALSE(transfer.mBusy);
}

struct RecordedResult {
    std::int32_t id;
    std::int32_t result;
    std::string content;
};

// ReadResult hands over only the front record, and only when its id matches. Each matched record
// is removed once read. A mismatched one stays for a later transfer.
class FakeDemo : public Wren::HTTPTransferDemo {
public:
    bool IsPlaying() const override { return playing; }
    bool ReadResult(std::int32_t id, std::int32_t& result, std::string& content) override
    {
        if (records.empty() || records.front().id != id)
            return false;
        result = records.front().result;
        content = records.front().content;
        records.erase(records.begin());
        return true;
    }
    void WriteResult(std::int32_t id, std::int32_t result, const std::string& content) override
    {
        records.push_back({id, result, content});
    }

    bool playing = false;
    std::vector<RecordedResult> records;
};

TEST(HTTPTransfer, RecordsEachChangeOfResultAndPlaysItBackWithoutAConnection)
{
    FakeDemo demo;
    // The server holds its answer until the transfer has been seen in progress: a fast loopback
    // answer could otherwise end the transfer before the first look at it.
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", /*hold=*/true);
    HTTPTransfer transfer;
    transfer.SetDemo(demo);
    transfer.StartPost(server.url(), kRequest);
    // Waits until the server has the request, or the transfer has stopped.
    while (!server.received() && transfer.mBusy)
        platform::thread::sleep_ms(5);
    transfer.UpdateStatus();
    server.release();
    transfer.WaitFor();
    transfer.UpdateStatus(); // no change: nothing more is written
    // Exactly two records: one while in progress, with empty content, and one when finished, with
    // the body.
    ASSERT_EQ(demo.records.size(), 2u);
    EXPECT_EQ(demo.records[0].result, Result::kInProgress);
    EXPECT_EQ(demo.records[0].content, "");
    EXPECT_EQ(demo.records[1].result, Result::kFinished);
    EXPECT_EQ(demo.records[1].content, "ok");
    EXPECT_EQ(demo.records[1].id, transfer.mTransferId);

    // Played back: the recorded result arrives for this transfer's id; no socket is opened (the
    // URL names a port nobody listens on).
    demo.playing = true;
    // The record carries an id two above the first transfer's. The replayed transfer's own id is
    // three above it, so this record does not match yet.
    demo.records = {{transfer.mTransferId + 2, Result::kFinished, "from the demo"}};
    HTTPTransfer replayed;
    replayed.SetDemo(demo);
    // The first transfer is detached from the demo so it cannot write into the played-back
    // records.
    transfer.SetDemo(HTTPTransfer::NoDemo());
    replayed.StartPost("http://127.0.0.1:1/", kRequest);
    ASSERT_EQ(replayed.mTransferId, transfer.mTransferId + 3); // constructed, reset, prepared
    replayed.UpdateStatus();
    // A non-matching record leaves the replay in progress and busy.
    EXPECT_EQ(replayed.mResult, Result::kInProgress); // another transfer's record stays
    EXPECT_TRUE(replayed.mBusy);
    // Once the id matches, WaitFor takes the recorded result and content, with no server on port
    // 1.
    demo.records.front().id = replayed.mTransferId;
    replayed.WaitFor();
    EXPECT_EQ(replayed.mResult, Result::kFinished);
    EXPECT_EQ(replayed.mContent, "from the demo");
}

} // namespace
