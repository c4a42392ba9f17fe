/*
 * Runs a background thread that waits on a loopback UDP socket and a wake pipe. Each datagram
 * received is logged under the mutex. A datagram that comes from loopback and equals the expected
 * request (or any datagram, when the request is empty) gets one reply from each Printer, in order.
 * The constructor binds and reads back the real port before it starts the thread. stop() writes to
 * the pipe so that poll returns and the thread exits; the destructor calls it before closing the
 * descriptors.
 */
#include "SimUdpResponder.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace prt::sim {

namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

SimUdpResponder::SimUdpResponder(std::vector<Printer> printers, QByteArray request, uint16_t port)
    : printers_(std::move(printers)), request_(std::move(request))
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    // When any setup step fails, fd_ stays -1, so ok() is false and no thread is started.
    if (fd_ < 0)
        return;
    sockaddr_in a = Loopback(port);
    socklen_t len = sizeof a;
    // getsockname reads back the port the kernel chose when port is 0, so port_ holds the real
    // port and not the 0 that was asked for.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::pipe(wake_) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

SimUdpResponder::~SimUdpResponder()
{
    stop();
    if (fd_ >= 0)
        ::close(fd_);
    for (int fd : wake_)
        if (fd >= 0)
            ::close(fd);
}

void SimUdpResponder::stop()
{
    // The thread is joinable only after a successful constructor. A later stop() or the
    // destructor's call after an explicit stop() finds it not joinable and does nothing.
    if (thread_.joinable()) {
        const char c = 'x';
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
        thread_.join();
    }
}

QList<QByteArray> SimUdpResponder::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void SimUdpResponder::run()
{
    for (;;) {
        // With a timeout of -1, only a datagram or the wake byte ends the wait.
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            return;
        // Stopping takes precedence even when a datagram is also pending.
        if (fds[1].revents)
            return;
        char buf[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // A failed receive is skipped. A datagram longer than buf is cut to its first 2048 bytes.
        if (n < 0)
            continue;
        const QByteArray datagram(buf, n);
        {
            std::lock_guard lock(mutex_);
            received_.append(datagram);
        }
        // Answers go back to the sender only, and only on loopback.
        if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        if (!request_.isEmpty() && datagram != request_)
            continue;
        for (const Printer& p : printers_) {
            // The delay waits on the wake pipe, so stop() is not held up. Delays add up in order:
            // delays of 100 and 200 ms give answers about 100 and 300 ms after the request.
            if (p.delayMs > 0) {
                pollfd w = {wake_[0], POLLIN, 0};
                if (::poll(&w, 1, p.delayMs) > 0)
                    return;
            }
            // Each printer sends from a socket of its own bound to an ephemeral loopback port, so
            // the replies arrive from distinct source ports.
            const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
            if (out < 0)
                continue;
            sockaddr_in self = Loopback(0);
            ::bind(out, reinterpret_cast<sockaddr*>(&self), sizeof self);
            ::sendto(out, p.reply.constData(), p.reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            ::close(out);
            // The count grows once per printer for every matching request.
            ++sent_;
        }
    }
}

} // namespace prt::sim
