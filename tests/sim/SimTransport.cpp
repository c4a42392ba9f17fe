/*
 * Helpers the simulated printer's transports share to shape, pace and write replies and to wait on
 * a wake pipe. ShapeReply and WithReplyPause turn faults into the bytes and timing to send.
 * SendReply, SendEndless and DropInputFor write or read while polling the wake descriptor, so a
 * byte written to it ends them early; WriteAllFd does their writing. CutMidTransfer decides how
 * much of an incoming chunk is handled before a byte-count fault ends the exchange.
 */
#include "SimTransport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace prt::sim {

// noReply wins, garbage keeps the length, then truncation applies: a 10-byte reply with garbage
// and shortReplyBytes 4 becomes four 0xA5 bytes.
QByteArray ShapeReply(const SimFaults& faults, const QByteArray& reply)
{
    if (faults.noReply || reply.isEmpty())
        return {};
    QByteArray out = reply;
    if (faults.garbage)
        out = QByteArray(out.size(), char(0xA5));
    if (faults.shortReplyBytes >= 0 && out.size() > faults.shortReplyBytes)
        out.truncate(faults.shortReplyBytes);
    return out;
}

// True when the wake descriptor became readable within ms; false on timeout. After EINTR it waits
// the full ms again.
bool WaitWake(int wakeFd, int ms)
{
    pollfd p{wakeFd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0;
    }
}

// Discards fd's input for ms; false as soon as wakeFd is readable, true when the time runs out.
bool DropInputFor(int fd, int wakeFd, int ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
        // Rounded up so a remainder under a millisecond still waits instead of polling with a 0
        // timeout.
        const int left = int(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
        pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int r = ::poll(p, 2, left);
        if (r <= 0)
            continue;  // the time is over, or a signal
        if (p[1].revents & POLLIN)
            return false;
        if ((p[0].revents & POLLIN) && ::read(fd, buf, sizeof buf) > 0)
            continue;
        // a hang-up or nothing to read after all: no busy loop
        if (WaitWake(wakeFd, std::min(left, 5)))
            return false;
    }
    return true;
}

// A pause with at > 0 replaces the faults' split point and delay; otherwise the faults pass
// unchanged.
SimFaults WithReplyPause(const SimFaults& faults, const SimPrinter::ReplyPause& pause)
{
    SimFaults shaped = faults;
    if (pause.at > 0) {
        shaped.splitReplyAt = pause.at;
        shaped.splitDelayMs = pause.ms;
    }
    return shaped;
}

// A would-block waits up to a second for POLLOUT, then gives up. MSG_NOSIGNAL turns a closed peer
// into a failed send rather than SIGPIPE.
bool WriteAllFd(int fd, const char* bytes, qsizetype length, bool isSocket)
{
    qsizetype done = 0;
    while (done < length) {
        const ssize_t n = isSocket ? ::send(fd, bytes + done, size_t(length - done), MSG_NOSIGNAL)
                                   : ::write(fd, bytes + done, size_t(length - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

// False when the wake ends a wait or a write fails. The delay comes first; byteMs pacing then
// takes over any split.
bool SendReply(int fd, int wakeFd, const SimFaults& faults, const QByteArray& reply, bool isSocket, int byteMs)
{
    if (reply.isEmpty())
        return true;
    if (faults.replyDelayMs > 0 && WaitWake(wakeFd, faults.replyDelayMs))
        return false;
    if (byteMs > 0) {
        for (qsizetype i = 0; i < reply.size(); ++i) {
            if (i > 0 && WaitWake(wakeFd, byteMs))
                return false;
            if (!WriteAllFd(fd, reply.constData() + i, 1, isSocket))
                return false;
        }
        return true;
    }
    // A split at or past the end sends everything at once, as splitReplyAt 5 on a 5-byte reply
    // does.
    if (faults.splitReplyAt > 0 && faults.splitReplyAt < reply.size()) {
        if (!WriteAllFd(fd, reply.constData(), faults.splitReplyAt, isSocket))
            return false;
        if (WaitWake(wakeFd, faults.splitDelayMs))
            return false;
        return WriteAllFd(fd, reply.constData() + faults.splitReplyAt,
                          reply.size() - faults.splitReplyAt, isSocket);
    }
    return WriteAllFd(fd, reply.constData(), reply.size(), isSocket);
}

// One "x" per byteMs (at least 1 ms) until the wake (false), a failing write, or, with hangUpEnds,
// a hang-up (true).
bool SendEndless(int fd, int wakeFd, int byteMs, bool isSocket, bool hangUpEnds)
{
    for (;;) {
        if (WaitWake(wakeFd, std::max(1, byteMs)))
            return false;
        if (hangUpEnds) {
            pollfd p{fd, 0, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)))
                return true;
        }
        if (!WriteAllFd(fd, "x", 1, isSocket))
            return true;
    }
}

// Of the limits that since+n reaches, the fewest handled bytes wins; ties keep the earlier of
// Silent, StopReading, Close. Since 8, n 10, closeAfterBytes 12 gives handled 4 and Close; a limit
// already passed gives 0.
SimMidCut CutMidTransfer(const SimFaults& faults, long long since, qsizetype n)
{
    SimMidCut cut{n, SimMidCut::Then::Go};
    const auto at = [&](int limit, SimMidCut::Then then) {
        if (limit < 0 || since + n < limit)
            return;
        const qsizetype handled = std::max<qsizetype>(0, qsizetype(limit - since));
        if (cut.then == SimMidCut::Then::Go || handled < cut.handled)
            cut = {handled, then};
    };
    at(faults.silentAfterBytes, SimMidCut::Then::Silent);
    at(faults.stopReadingAfterBytes, SimMidCut::Then::StopReading);
    at(faults.closeAfterBytes, SimMidCut::Then::Close);
    return cut;
}

} // namespace prt::sim
