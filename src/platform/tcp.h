// Plain TCP connections for the HTTP client: a non-blocking socket, waits of bounded length,
// sends that never raise SIGPIPE. Also a listener on the loopback address, so that a local
// server (a test's) can answer the client.
//
// Every wait takes a time limit in milliseconds; callers loop on it and check their own stop
// flag between waits. Nothing here blocks longer than the limit it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::tcp {

struct Socket; // opaque: one open socket
struct SocketDeleter {
    void operator()(Socket* socket) const;
};
using SocketPtr = std::unique_ptr<Socket, SocketDeleter>;

enum class Open {
    pending,        // the connection is being made: wait for it with `wait`, then `connected`
    no_socket,      // the socket could not be created
    unresolved,     // the host name was not resolved
    connect_failed, // the connection was refused or failed at once
};

// Resolves `host` (a dotted address or a name; the first IPv4 address is taken), makes a
// non-blocking socket and starts connecting to `port`. `socket` receives it on `pending`.
Open start_connect(const std::string& host, std::int32_t port, SocketPtr& socket);
// After a wait for writability: true when the connection has been made, false when it failed.
bool connected(Socket& socket);

enum class Wait { ready, timed_out, failed };
// Waits at most `timeout_ms` until the socket can be read (`readable`) or written (`writable`).
// An error condition on the socket gives `failed`, except that a readable wait reports `ready`
// while bytes or the peer's close remain to be received.
Wait wait(Socket& socket, bool readable, bool writable, std::int32_t timeout_ms);

// Sends up to `count` bytes: the number sent, 0 when the socket cannot take any now, -1 on error.
std::ptrdiff_t send_some(Socket& socket, const char* bytes, std::size_t count);
// Receives up to `count` bytes: the number received, 0 when the peer closed the connection,
// -1 on error, -2 when nothing is there yet.
std::ptrdiff_t receive_some(Socket& socket, char* bytes, std::size_t count);

// A listening socket on 127.0.0.1 at a port the system picks (given back in `port`); null when
// none could be opened.
SocketPtr listen_loopback(std::int32_t& port);
// Waits at most `timeout_ms` for the next connection to `listener`; null when none came.
SocketPtr accept_connection(Socket& listener, std::int32_t timeout_ms);

} // namespace platform::tcp
