#include "SimTcpServer.h"

#include "SimPrinter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <mutex>
#include <vector>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace prt::sim {

namespace {
void Drain(int fd)
{
    char buf[64];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

// Listens again on a listening socket that was shut down (see serve()): an ephemeral port
// went with the shutdown and is bound again; a port bound by number is kept (the bind then
// fails harmlessly). True when it listens on `bound` again.
bool Relisten(int fd, const sockaddr_in& bound)
{
    ::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound);
    sockaddr_in now{};
    socklen_t len = sizeof now;
    return ::listen(fd, 4) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&now), &len) == 0
        && now.sin_port == bound.sin_port;
}

// True when a connection waits on the listening socket to be taken.
bool ConnectionWaits(int listenFd)
{
    pollfd p{listenFd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// True when the client of connection `fd` has closed its side (its FIN is in, whatever it
// sent before is still to be read), or closes it within graceMs.
bool ClientClosesWithin(int fd, int graceMs)
{
    pollfd p{fd, POLLRDHUP, 0};
    int r;
    do {
        r = ::poll(&p, 1, graceMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}
} // namespace

// A connection of the printer that serves many: read on a thread of its own, handled by
// the printer's one worker. The descriptor closes with the last holder.
struct SimTcpServer::ManyConn {
    int fd = -1;
    int number = 0;                 // the printer's count when it was taken
    long long in = 0;               // bytes that came in (reader thread)
    std::atomic<bool> ended{false}; // its reader saw the end
    ~ManyConn()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct SimTcpServer::Many {
    struct Arrival {
        std::shared_ptr<ManyConn> conn;
        QByteArray bytes;  // empty: the connection ended
        std::chrono::steady_clock::time_point at;
    };
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Arrival> arrivals;
    std::vector<std::shared_ptr<ManyConn>> open;  // taken and not yet ended
    std::vector<std::thread> readers;
    std::thread worker;
};

SimTcpServer::SimTcpServer(SimPrinter& printer, uint16_t port, SimReceiveLog log, const QString& address,
                           SimServing serving)
    : printer_(printer), log_(std::move(log)), address_(address), serving_(serving)
{
    in_addr host{};
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &host) != 1 || (ntohl(host.s_addr) >> 24) != 127)
        return;  // loopback only
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(dropWake_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr = host;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    port_ = ntohs(a.sin_port);
    if (serving_ == SimServing::Many) {
        many_ = std::make_unique<Many>();
        many_->worker = std::thread([this] { handleMany(); });
        thread_ = std::thread([this] { runMany(); });
    } else {
        thread_ = std::thread([this] { run(); });
    }
}

SimTcpServer::~SimTcpServer()
{
    stop();
    for (int fd : {wake_[0], wake_[1], dropWake_[0], dropWake_[1]})
        if (fd >= 0)
            ::close(fd);
}

void SimTcpServer::stop()
{
    if (!stopping_.exchange(true) && wake_[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);
    }
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void SimTcpServer::dropConnection()
{
    if (many_) {
        std::lock_guard lock(many_->mutex);
        for (const auto& c : many_->open)
            ::shutdown(c->fd, SHUT_RDWR);
        return;
    }
    if (dropWake_[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(dropWake_[1], &c, 1);
    }
}

bool SimTcpServer::delivered() const
{
    // Asked in this order: bytes are taken from the host's socket and from the printer's
    // queue only while the server is busy, and it stays busy until they are handled and
    // the answers went out.
    if (printer_.hasUnsolicited())
        return false;
    std::lock_guard lock(connMutex_);
    // No connection waits to be accepted (the host may have closed one and opened the next
    // before the server saw the close; a listening socket shut down for a restart takes
    // none).
    pollfd p{listenFd_, POLLIN, 0};
    if (listenFd_ >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && !(p.revents & (POLLHUP | POLLERR)))
        return false;
    if (connFd_ < 0)
        return !busy_;
    if (gone_)
        return true;  // a printer lost part-way: what is on its way is never handled
    // The host's writes have all reached the printer's socket, which holds none unread;
    // then the printer handled them and every byte it sent reached the host's socket.
    const int host = HostEnd();
    int unacknowledged = 0, unread = 0;
    if (host >= 0 && ::ioctl(host, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged != 0)
        return false;
    if (::ioctl(connFd_, FIONREAD, &unread) != 0 || unread != 0 || busy_)
        return false;
    return ::ioctl(connFd_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}

int SimTcpServer::HostEnd() const
{
    // A socket of this process bound to the connection's far address and connected to its
    // near one (the program under test shares the process); -1 when the host has closed it.
    const auto same = [](const sockaddr_in& a, const sockaddr_in& b) {
        return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
    };
    const auto isHostEnd = [&](int fd) {
        sockaddr_in local{}, remote{};
        socklen_t ll = sizeof local, rl = sizeof remote;
        return fd != connFd_ && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) == 0 &&
               ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &rl) == 0 && same(local, connPeer_) &&
               same(remote, connSelf_);
    };
    if (hostFd_ >= 0 && isHostEnd(hostFd_))
        return hostFd_;
    hostFd_ = -1;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end != e->d_name && *end == '\0' && fd != ::dirfd(dir) && isHostEnd(int(fd))) {
            hostFd_ = int(fd);
            break;
        }
    }
    ::closedir(dir);
    return hostFd_;
}

bool SimTcpServer::acceptsConnections() const
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    if (::inet_pton(AF_INET, address_.toLatin1().constData(), &a.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

int SimTcpServer::acceptConnection()
{
    while (!stopping_) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (p[1].revents & POLLIN))
            break;
        if (!(p[0].revents & POLLIN))
            continue;
        busy_ = true;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            busy_ = false;
            continue;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    return -1;
}

void SimTcpServer::run()
{
    sockaddr_in bound{};
    socklen_t boundLen = sizeof bound;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &boundLen);
    for (int fd; (fd = acceptConnection()) >= 0;) {
        Drain(dropWake_[0]);
        printer_.noteConnection();
        {
            std::lock_guard lock(connMutex_);
            socklen_t len = sizeof connPeer_;
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&connPeer_), &len);
            len = sizeof connSelf_;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&connSelf_), &len);
            hostFd_ = -1;
            gone_ = false;
            connFd_ = fd;
        }
        const long long in = serve(fd);
        {
            std::lock_guard lock(connMutex_);
            connFd_ = -1;
        }
        busy_ = false;
        ::close(fd);
        if (in == 0 && !stopping_)
            printer_.noteSilentConnection();
        // the printer is restarting: connects stay refused for the asked time
        const int restartMs = linkRestartMs_;
        linkRestartMs_ = -1;
        if (restartMs > 0 && (WaitWake(wake_[0], restartMs) || !Relisten(listenFd_, bound)))
            break;
    }
}

long long SimTcpServer::AfterMidCut(int fd, int then, long long inCount)
{
    const auto how = static_cast<SimMidCut::Then>(then);
    if (how == SimMidCut::Then::Close)
        ::shutdown(fd, SHUT_WR);  // FIN: the host reads the end, its writes still go in
    char buf[65536];
    for (;;) {
        // Silent and closed: what comes is taken and dropped. Not reading: the bytes wait
        // in the socket until the host gives the connection up.
        const short events = how == SimMidCut::Then::StopReading ? short(POLLRDHUP) : short(POLLIN | POLLRDHUP);
        pollfd p[3] = {{fd, events, 0}, {wake_[0], POLLIN, 0}, {dropWake_[0], POLLIN, 0}};
        const int r = ::poll(p, 3, 100);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (p[1].revents & POLLIN) || stopping_)
            return inCount;
        if (p[2].revents & POLLIN) {
            Drain(dropWake_[0]);
            return inCount;
        }
        if (p[0].revents & (POLLHUP | POLLERR))
            return inCount;
        if (how == SimMidCut::Then::StopReading) {
            if (p[0].revents & POLLRDHUP)
                return inCount;
            continue;
        }
        if (p[0].revents & (POLLIN | POLLRDHUP)) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return inCount;
            inCount += n;
            if (log_)
                log_(QByteArray(buf, n));
        }
    }
}

long long SimTcpServer::serve(int fd)
{
    long long inCount = 0;
    bool waitingSeen = false;  // a connection waiting to be taken has been looked at
    long long sinceFaults = 0;  // bytes since the connection began or the faults were set
    int faultsGen = printer_.faultsGeneration();
    char buf[65536];
    auto lastInput = std::chrono::steady_clock::now();
    auto nextChatter = std::chrono::steady_clock::now();
    while (!stopping_) {
        // Bytes the printer sends on its own go out as soon as they are queued.
        const QByteArray unsolicited = printer_.takeUnsolicited();
        if (!unsolicited.isEmpty() && !WriteAllFd(fd, unsolicited.constData(), unsolicited.size(), true))
            return inCount;
        // A printer that never goes quiet: its status byte, from the moment the connection opened.
        const SimFaults cf = printer_.faults();
        if (const auto now = std::chrono::steady_clock::now(); cf.chatterMs > 0 && now >= nextChatter) {
            if (!WriteAllFd(fd, &cf.chatterByte, 1, true))
                return inCount;
            nextChatter = now + std::chrono::milliseconds(cf.chatterMs);
        }
        pollfd p[3] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}, {dropWake_[0], POLLIN, 0}};
        busy_ = false;
        const int r = ::poll(p, 3, cf.chatterMs > 0 ? 1 : 10);
        busy_ = true;
        if (r < 0 && errno == EINTR)
            continue;
        if (!waitingSeen && ConnectionWaits(listenFd_)) {
            // Another connection came: it waits for this one, unless its client has closed
            // this one (the rest of what it sent is still read here first).
            waitingSeen = true;
            if (!ClientClosesWithin(fd, kOverlapGraceMs))
                ++overlaps_;
        }
        if (r == 0) {
            // An idle line: what the printer says after a quiet time goes out now.
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - lastInput);
            const QByteArray quiet = printer_.takeQuietReply(static_cast<int>(idle.count()));
            if (!quiet.isEmpty() && !WriteAllFd(fd, quiet.constData(), quiet.size(), true))
                return inCount;
            continue;
        }
        if (r < 0 || (p[1].revents & POLLIN))
            return inCount;
        if (p[2].revents & POLLIN) {
            Drain(dropWake_[0]);
            return inCount == 0 ? -1 : inCount;  // dropped here: not a silent client
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return inCount;
        lastInput = std::chrono::steady_clock::now();
        const SimFaults f = printer_.faults();
        bool disconnect = false;
        if (f.disconnectAfterBytes >= 0 && inCount + n >= f.disconnectAfterBytes) {
            n = ssize_t(f.disconnectAfterBytes - inCount);
            disconnect = true;
        }
        inCount += n;
        const QByteArray chunk(buf, n);
        if (log_ && n > 0)
            log_(chunk);
        if (printer_.faultsGeneration() != faultsGen) {
            faultsGen = printer_.faultsGeneration();
            sinceFaults = 0;
        }
        const SimMidCut cut = CutMidTransfer(f, sinceFaults, n);
        sinceFaults += n;
        const QByteArray reply = cut.handled > 0 ? printer_.feed(chunk.left(cut.handled)) : QByteArray();
        if (cut.then != SimMidCut::Then::Go) {
            if (!reply.isEmpty() && cut.then != SimMidCut::Then::Silent)
                SendReply(fd, wake_[0], f, ShapeReply(f, reply), true);
            gone_ = true;  // nothing more is handled or answered on this connection
            busy_ = false;
            return AfterMidCut(fd, static_cast<int>(cut.then), inCount);
        }
        if (disconnect) {
            // Reset rather than a graceful close: the client sees the connection die.
            linger l{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            return inCount;
        }
        // A reply the printer gives late (a handler asked for it).
        const int late = printer_.takeReplyDelay();
        const int pace = printer_.takeReplyPace();
        const SimPrinter::ReplyPause pause = printer_.takeReplyPause();
        if (const int endlessMs = printer_.takeEndlessReply(); endlessMs > 0) {
            // a printer that never goes quiet: until the host closes the connection
            SendEndless(fd, wake_[0], endlessMs, true, false);
            return inCount;
        }
        if (printer_.takeEndLink()) {
            // it stored the download and ends the connection (what it answered before goes first)
            SendReply(fd, wake_[0], f, ShapeReply(f, reply), true, pace);
            return inCount;
        }
        if (late > 0 && !reply.isEmpty() && WaitWake(wake_[0], late))
            return inCount;
        linkRestartMs_ = printer_.takeLinkRestart();
        // The printer restarts its link: run() drops this connection; for a time, connects
        // are refused from now on (and those waiting to be accepted are reset). A restart
        // of no time only drops the connection: the next connect is taken.
        if (linkRestartMs_ > 0)
            ::shutdown(listenFd_, SHUT_RDWR);
        if (!SendReply(fd, wake_[0], WithReplyPause(f, pause), ShapeReply(f, reply), true, pace) || linkRestartMs_ >= 0)
            return inCount;
    }
    return inCount;
}

// ---- serving many connections at once ---------------------------------------------------

void SimTcpServer::runMany()
{
    for (int fd; (fd = acceptConnection()) >= 0;) {
        auto conn = std::make_shared<ManyConn>();
        conn->fd = fd;
        conn->number = printer_.noteConnectionBeside();
        std::lock_guard lock(many_->mutex);
        std::erase_if(many_->open, [](const auto& c) { return c->ended.load(); });
        if (std::any_of(many_->open.begin(), many_->open.end(),
                        [](const auto& c) { return !ClientClosesWithin(c->fd, kOverlapGraceMs); }))
            ++overlaps_;
        many_->open.push_back(conn);
        many_->readers.emplace_back([this, conn] { readMany(conn); });
    }
    // Stopping: the readers see the wake pipe, the worker the flag.
    std::vector<std::thread> readers;
    {
        std::lock_guard lock(many_->mutex);
        many_->cv.notify_all();
        readers.swap(many_->readers);
    }
    for (std::thread& t : readers)
        t.join();
    if (many_->worker.joinable())
        many_->worker.join();
    std::lock_guard lock(many_->mutex);
    many_->open.clear();
    many_->arrivals.clear();
}

void SimTcpServer::readMany(const std::shared_ptr<ManyConn>& conn)
{
    char buf[65536];
    while (!stopping_) {
        pollfd p[2] = {{conn->fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (p[1].revents & POLLIN))
            break;
        const ssize_t n = ::recv(conn->fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        conn->in += n;
        std::lock_guard lock(many_->mutex);
        if (log_)
            log_(QByteArray(buf, n));  // one log call at a time, in the order the bytes came
        many_->arrivals.push_back({conn, QByteArray(buf, n), std::chrono::steady_clock::now()});
        many_->cv.notify_all();
    }
    conn->ended = true;
    std::lock_guard lock(many_->mutex);
    many_->arrivals.push_back({conn, QByteArray(), std::chrono::steady_clock::now()});
    many_->cv.notify_all();
}

void SimTcpServer::handleMany()
{
    std::unique_lock lock(many_->mutex);
    for (;;) {
        many_->cv.wait(lock, [this] { return stopping_ || !many_->arrivals.empty(); });
        if (stopping_)
            return;
        const int lag = lagMs_;
        if (lag > 0) {
            const auto due = many_->arrivals.front().at + std::chrono::milliseconds(lag);
            if (many_->cv.wait_until(lock, due, [this] { return stopping_.load(); }))
                return;
        }
        std::vector<Many::Arrival> batch(many_->arrivals.begin(), many_->arrivals.end());
        many_->arrivals.clear();
        lock.unlock();
        if (lag > 0)
            std::stable_sort(batch.begin(), batch.end(),
                             [](const auto& a, const auto& b) { return a.conn->number > b.conn->number; });
        for (const Many::Arrival& a : batch) {
            if (a.bytes.isEmpty()) {
                printer_.endConnection(a.conn->number);
                if (a.conn->in == 0 && !stopping_)
                    printer_.noteSilentConnection();
                continue;
            }
            const QByteArray reply = printer_.feedFrom(a.conn->number, a.bytes);
            // what only the one-at-a-time printer does is asked and left undone
            printer_.takeReplyDelay();
            printer_.takeReplyPace();
            printer_.takeEndlessReply();
            printer_.takeLinkRestart();
            if (!reply.isEmpty()) {
                const QByteArray shaped = ShapeReply(printer_.faults(), reply);
                WriteAllFd(a.conn->fd, shaped.constData(), shaped.size(), true);
            }
        }
        lock.lock();
    }
}

} // namespace prt::sim
