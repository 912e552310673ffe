#pragma once
// A small HTTP server on 127.0.0.1 for one request, for the tests of the HTTP client and of what is
// sent through it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/tcp.h"

namespace testsupport {

// Accepts one connection (waiting `accept_ms` for it), reads the request (head, and the body its Content-Length gives), answers with
// fixed bytes and closes; with `hold` it answers nothing and keeps the connection until the server is destroyed.
class OneShotServer {
public:
    explicit OneShotServer(std::string response, bool hold = false, int accept_ms = 5000)
        : mResponse(std::move(response)), mHold(hold), mAcceptMs(accept_ms),
          mListener(platform::tcp::listen_loopback(mPort))
    {
        if (mListener)
            mThread = std::thread([this] { Serve(); });
    }
    ~OneShotServer()
    {
        mDone = true;
        if (mThread.joinable())
            mThread.join();
    }
    std::int32_t port() const { return mPort; }
    std::string url(const std::string& path = "/post") const
    {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }
    // The whole request has arrived (a holding server keeps silent after it).
    bool received() const { return mReceived; }
    // A holding server sends its response now.
    void release() { mHold = false; }
    // The request received (complete once the transfer has ended).
    std::string request()
    {
        if (mThread.joinable())
            mThread.join();
        return mRequest;
    }

private:
    // The head has arrived, and the body as long as its "Content-Length: " says.
    bool Complete() const
    {
        const std::size_t head = mRequest.find("\r\n\r\n");
        if (head == std::string::npos)
            return false;
        const std::size_t length = mRequest.find("Content-Length: ");
        if (length == std::string::npos || length > head)
            return true;
        return mRequest.size() >= head + 4 + std::stoul(mRequest.substr(length + 16));
    }

    void Serve()
    {
        using namespace platform::tcp;
        SocketPtr client = accept_connection(*mListener, mAcceptMs);
        if (!client)
            return;
        char piece[512];
        while (!mDone && !Complete()) {
            if (wait(*client, true, false, 50) != Wait::ready)
                continue;
            const std::ptrdiff_t got = receive_some(*client, piece, sizeof piece);
            if (got == 0 || got == -1)
                return;
            if (got > 0)
                mRequest.append(piece, static_cast<std::size_t>(got));
        }
        mReceived = Complete();
        while (mHold && !mDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (std::size_t sent = 0; sent < mResponse.size() && !mDone;) {
            const std::ptrdiff_t n = send_some(*client, mResponse.data() + sent, mResponse.size() - sent);
            if (n < 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }

    std::string mResponse;
    std::atomic<bool> mHold;
    int mAcceptMs;
    std::int32_t mPort = 0;
    platform::tcp::SocketPtr mListener;
    std::string mRequest;
    std::atomic<bool> mDone{false};
    std::atomic<bool> mReceived{false};
    std::thread mThread;
};

} // namespace testsupport
