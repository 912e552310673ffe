/*
 * Wraps POSIX sockets behind the opaque Socket, which owns one descriptor that SocketDeleter
 * closes. A client calls start_connect, waits for writability, then calls connected to learn the
 * outcome, and afterwards alternates wait with send_some and receive_some. The listening side uses
 * listen_loopback and accept_connection. Each descriptor is passed to adopt right after it is
 * created, so any later early return closes it.
 */
#include "platform/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::tcp {

struct Socket {
    int fd = -1;
};

void SocketDeleter::operator()(Socket* socket) const
{
    if (socket->fd >= 0)
        ::close(socket->fd);
    delete socket;
}

namespace {

// Ownership moves into the SocketPtr at once, so the descriptor is closed when the pointer is
// dropped on any failure path.
SocketPtr adopt(int fd)
{
    SocketPtr socket(new Socket);
    socket->fd = fd;
    return socket;
}

bool make_non_blocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool resolve(const std::string& host, in_addr& address)
{
    // A dotted IPv4 address is parsed directly, without a name lookup.
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only IPv4 stream results are asked for, and the first is taken.
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

} // namespace

Open start_connect(const std::string& host, std::int32_t port, SocketPtr& socket)
{
    // Cleared first, so on every result but pending the caller holds null.
    socket.reset();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return Open::no_socket;
    SocketPtr made = adopt(fd);
    if (!make_non_blocking(fd))
        return Open::no_socket;
    in_addr address{};
    if (host.empty() || !resolve(host, address))
        return Open::unresolved;
    // The port is checked only after the host resolves, so a bad host gives unresolved even when
    // the port is also out of range.
    if (port < 1 || port > 65535)
        return Open::connect_failed;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr = address;
    // A non-blocking connect normally returns EINPROGRESS; its outcome is read later through wait
    // and connected.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 && errno != EINPROGRESS)
        return Open::connect_failed;
    socket = std::move(made);
    return Open::pending;
}

bool connected(Socket& socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR gives the pending error of the finished non-blocking connect; 0 means it succeeded.
    return ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

Wait wait(Socket& socket, bool readable, bool writable, std::int32_t timeout_ms)
{
    pollfd entry{};
    entry.fd = socket.fd;
    entry.events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
    // A negative timeout polls once without waiting.
    const int count = ::poll(&entry, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (count < 0)
        return errno == EINTR ? Wait::timed_out : Wait::failed;
    if (count == 0)
        return Wait::timed_out;
    // A hang-up on a readable wait is ready, so receive_some can still read remaining bytes and
    // then 0 for the close.
    if (readable && (entry.revents & (POLLIN | POLLHUP)))
        return Wait::ready;
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL))
        return Wait::failed;
    return Wait::ready;
}

std::ptrdiff_t send_some(Socket& socket, const char* bytes, std::size_t count)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error (giving -1) instead of
    // SIGPIPE.
    const ssize_t sent = ::send(socket.fd, bytes, count, MSG_NOSIGNAL);
    if (sent >= 0)
        return sent;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

std::ptrdiff_t receive_some(Socket& socket, char* bytes, std::size_t count)
{
    const ssize_t got = ::recv(socket.fd, bytes, count, 0);
    if (got >= 0)
        return got;
    // -2 keeps "no data yet" apart from 0, which recv uses for the peer's orderly close.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -2 : -1;
}

SocketPtr listen_loopback(std::int32_t& port)
{
    port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return nullptr;
    SocketPtr listener = adopt(fd);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back;
    // listen allows a backlog of 8.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return nullptr;
    port = ntohs(local.sin_port);
    return listener;
}

SocketPtr accept_connection(Socket& listener, std::int32_t timeout_ms)
{
    if (wait(listener, true, false, timeout_ms) != Wait::ready)
        return nullptr;
    // accept4 sets close-on-exec on the new descriptor in the same call.
    const int fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? nullptr : adopt(fd);
}

} // namespace platform::tcp
