// One HTTP/1.1 exchange on a thread of its own: the caller builds the whole request (head and
// body), the transfer sends it to the host of a URL over plain TCP and reads the response
// (framework/net/http_response.h). The caller polls `UpdateStatus` and reads `mResult` and
// `mContent`; a result other than idle and in progress is final.
//
// During demo recording each change of result is written as a record; during playback no
// connection is made and the results come from the demo at the same updates. The demo is
// reached through `HTTPTransferDemo`, whose default neither plays nor records.
//
// Every wait on the socket lasts at most 100 ms, so an abort is noticed within about 100 ms.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "framework/net/http_response.h"

namespace Wren {

// The demo's side of a transfer's results.
class HTTPTransferDemo {
public:
    virtual ~HTTPTransferDemo() = default;
    // True while a demo is played back: transfers open no connection.
    virtual bool IsPlaying() const { return false; }
    // Playback: when the record due now is the result of transfer `id`, takes it and returns true.
    virtual bool ReadResult(std::int32_t id, std::int32_t& result, std::string& content)
    {
        (void)id, (void)result, (void)content;
        return false;
    }
    // Recording: keeps a changed result of transfer `id`.
    virtual void WriteResult(std::int32_t id, std::int32_t result, const std::string& content)
    {
        (void)id, (void)result, (void)content;
    }
};

class HTTPTransfer {
public:
    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Where results are played back from and recorded to; the default object when never set.
    // `demo` must outlive the transfer or be replaced before it goes.
    void SetDemo(HTTPTransferDemo& demo) { mDemo = &demo; }
    static HTTPTransferDemo& NoDemo();

    // Aborts and waits for a running transfer, then returns to idle with a new transfer id.
    void Reset();
    // Resets, then reads the URL: "scheme://host:port/path" (scheme, port and path optional).
    void PrepareTarget(const std::string& url);
    // Prepares `url` and sends `request` (the whole request, head and body) to it.
    void StartPost(const std::string& url, const std::string& request);
    // Plays back or records the result (see above).
    void UpdateStatus();
    // While busy: `UpdateStatus`, then a pause of 20 ms.
    void WaitFor();

    std::int32_t mTransferId = 0;
    std::string mURL;
    std::string mScheme;
    std::string mHost;
    std::int32_t mPort = 80;
    std::string mPath;
    // Of the last response: its "Content-Length: " and its body. Read them after a final result.
    std::int32_t mContentLength = 0;
    std::string mContent;
    std::atomic<std::int32_t> mResult{HTTPResult::kIdle};
    std::int32_t mLastReportedResult = HTTPResult::kIdle;
    std::atomic<bool> mBusy{false};

private:
    static void ThreadEntry(HTTPTransfer* transfer);
    void RunTransfer();
    void Abort();

    HTTPTransferDemo* mDemo = &NoDemo();
    std::string mRequest;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mAborted{false};
};

} // namespace Wren
