/*
 * Runs one HTTP exchange on a worker thread. StartPost reads the URL through PrepareTarget, keeps
 * the request and, unless a demo is playing back, starts a thread that connects, sends every byte
 * of the request and feeds what arrives to an HTTPResponseParser. The worker publishes its outcome
 * only through the atomics mResult and mBusy. UpdateStatus compares mResult with
 * mLastReportedResult to record each change, or during playback takes recorded results instead.
 * Abort stops and joins the worker, and Reset calls it before any new transfer, so at most one
 * worker uses the object at a time.
 */
#include "framework/net/http_transfer.h"

#include "platform/tcp.h"
#include "platform/thread.h"

namespace Wren {

namespace {

// Shared by every transfer in the process, so each construction, Reset and PrepareTarget takes the
// next id in turn; the demo's records are looked up by these ids.
std::atomic<std::int32_t> gNextTransferId{1};

std::int32_t NewTransferId() { return gNextTransferId.fetch_add(1); }

constexpr std::int32_t kWaitStepMs = 100;
constexpr std::size_t kReceivePiece = 256;

// The port after ":" in a host: decimal, 1 to 65535; 0 (no connection possible) otherwise.
std::int32_t ReadPort(const std::string& text)
{
    // More than five digits can never be at most 65535, and the limit also keeps the sum from
    // overflowing: "8080" gives 8080, "70000" gives 0, "80a" gives 0, and an empty "host:" gives
    // 0.
    if (text.empty() || text.size() > 5)
        return 0;
    std::int32_t port = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

} // namespace

// A function-local static made on first use and shared by every transfer never given a demo of its
// own; its base methods neither play nor record.
HTTPTransferDemo& HTTPTransfer::NoDemo()
{
    static HTTPTransferDemo none;
    return none;
}

HTTPTransfer::HTTPTransfer() : mTransferId(NewTransferId()) {}

// Joins a running worker before the members it reads are destroyed.
HTTPTransfer::~HTTPTransfer() { Abort(); }

void HTTPTransfer::Abort()
{
    // mStop ends the worker's loops and socket waits within one wait step; mAborted makes it
    // report kAborted whatever result it had reached.
    mStop = true;
    mAborted = true;
    if (mThread.joinable())
        mThread.join();
}

void HTTPTransfer::Reset()
{
    Abort();
    // A playback transfer has no thread, but it is no longer waiting for its recorded result.
    mBusy = false;
    mTransferId = NewTransferId();
    mResult = HTTPResult::kIdle;
    mLastReportedResult = HTTPResult::kIdle;
    mContent.clear();
    // Cleared only after the join, so the next worker starts with both flags false.
    mStop = false;
    mAborted = false;
    mURL.clear();
    mRequest.clear();
    mPath.clear();
}

void HTTPTransfer::PrepareTarget(const std::string& url)
{
    Reset();
    // Reset already took a new id, and this takes one more, so the prepared transfer's id differs
    // from the idle one Reset left.
    mTransferId = NewTransferId();
    mURL = url;
    mResult = HTTPResult::kInProgress;
    mContentLength = 0;
    mPort = 80;
    mScheme.clear();
    std::size_t hostStart = 0;
    const std::size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        mScheme = url.substr(0, slashes == 0 ? 0 : slashes - 1);
        hostStart = slashes + 2;
    }
    const std::size_t pathStart = url.find('/', hostStart);
    mHost = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    mPath = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    const std::size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        // The port is cut off the host, so "a:8080" leaves host "a" and port 8080; a port that is
        // not 1 to 65535 in digits becomes 0.
        mPort = ReadPort(mHost.substr(colon + 1));
        mHost.erase(colon);
    }
}

void HTTPTransfer::StartPost(const std::string& url, const std::string& request)
{
    PrepareTarget(url);
    mRequest = request;
    // Set before the thread starts so the caller sees the transfer busy at once; in playback it
    // stays set until UpdateStatus reads a final recorded result.
    mBusy = true;
    if (mDemo->IsPlaying())
        return;
    // The thread holds this, so the object must stay in place until the destructor's join.
    mThread = platform::thread::start([this] { ThreadEntry(this); });
}

void HTTPTransfer::ThreadEntry(HTTPTransfer* transfer) { transfer->RunTransfer(); }

void HTTPTransfer::RunTransfer()
{
    using namespace platform::tcp;
    // Kept local until the end, so mResult changes once per transfer, from in progress to final.
    std::int32_t result = HTTPResult::kInProgress;
    HTTPResponseParser response;
    SocketPtr socket;

    // Waits until the socket is ready; false when it failed (the result says how) or the
    // transfer was stopped.
    auto waitFor = [&](bool readable, bool writable) {
        // Each wait lasts at most kWaitStepMs; a timeout waits again, so a stop is seen within one
        // step.
        while (!mStop) {
            const Wait state = wait(*socket, readable, writable, kWaitStepMs);
            if (state == Wait::ready)
                return true;
            if (state == Wait::failed) {
                result = HTTPResult::kSocketFailed;
                return false;
            }
        }
        // Stopped: the result is left alone and becomes kAborted at the end.
        return false;
    };

    switch (start_connect(mHost, mPort, socket)) {
    case Open::pending: break;
    case Open::no_socket: result = HTTPResult::kSocketFailed; break;
    case Open::unresolved: result = HTTPResult::kUnresolved; break;
    case Open::connect_failed: result = HTTPResult::kConnectFailed; break;
    }
    if (socket && !mStop) {
        // A refused connection shows as an error on the socket: that is a failed connect.
        const bool ready = waitFor(false, true);
        if (!mStop && (!ready || !connected(*socket)))
            result = HTTPResult::kConnectFailed;
    }

    std::size_t sentUpTo = 0;
    // send_some may take only part of the request, so sending resumes from sentUpTo until every
    // byte has gone; a negative count fails the send.
    while (result == HTTPResult::kInProgress && !mStop && sentUpTo < mRequest.size()) {
        if (!waitFor(false, true))
            break;
        const std::ptrdiff_t sent = send_some(*socket, mRequest.data() + sentUpTo, mRequest.size() - sentUpTo);
        if (sent < 0)
            result = HTTPResult::kSendFailed;
        else
            sentUpTo += static_cast<std::size_t>(sent);
    }

    char piece[kReceivePiece];
    while (result == HTTPResult::kInProgress && !mStop && !response.IsFinal()) {
        if (!waitFor(true, false))
            break;
        const std::ptrdiff_t got = receive_some(*socket, piece, sizeof piece);
        // A -2 is retried after the next wait; 0 or any other negative count is taken as the
        // server closing, and Close decides whether what was read is complete.
        if (got == -2)
            continue;
        if (got <= 0)
            response.Close();
        else
            response.Feed(piece, static_cast<std::size_t>(got));
    }
    socket.reset();

    // Length and content are copied only from a response the parser finished or failed; otherwise
    // mContent stays as Reset cleared it.
    if (result == HTTPResult::kInProgress && response.IsFinal()) {
        result = response.Result();
        mContentLength = response.ContentLength();
        mContent = response.Content();
    }
    // An abort overrides any result reached; a worker ending still in progress counts as a socket
    // failure.
    if (mAborted)
        result = HTTPResult::kAborted;
    else if (result == HTTPResult::kInProgress)
        result = HTTPResult::kSocketFailed;
    // mResult is stored before mBusy clears, so a caller that sees mBusy false also sees the final
    // result.
    mResult = result;
    mBusy = false;
}

void HTTPTransfer::UpdateStatus()
{
    // In playback no worker runs, and the result changes only here, when the demo holds a record
    // for this id at this update.
    if (mDemo->IsPlaying()) {
        std::int32_t result = HTTPResult::kInProgress;
        std::string content;
        if (mDemo->ReadResult(mTransferId, result, content)) {
            mContent = std::move(content);
            mResult = result;
            mLastReportedResult = result;
            // An in-progress record keeps the transfer busy, so WaitFor keeps polling.
            if (result != HTTPResult::kInProgress)
                mBusy = false;
        }
        return;
    }
    const std::int32_t result = mResult;
    // Only changes are recorded: idle to in progress with no content, then in progress to the
    // final code with the body.
    if (result == mLastReportedResult)
        return;
    mDemo->WriteResult(mTransferId, result, result == HTTPResult::kInProgress ? std::string() : mContent);
    mLastReportedResult = result;
}

void HTTPTransfer::WaitFor()
{
    // Polling every 20 ms lets playback take its records; the last UpdateStatus, after mBusy
    // drops, records or reads the final result.
    while (mBusy) {
        UpdateStatus();
        platform::thread::sleep_ms(20);
    }
    UpdateStatus();
}

} // namespace Wren
