#include "SimPty.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace prt::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `when`, cut short by the wake descriptor; true when it was (stopping).
bool WaitUntil(int wakeFd, Clock::time_point when)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return left > 0 && WaitWake(wakeFd, int(left));
}

// How long `bytes` take on a line that carries `pace` bytes a second.
Clock::duration LineTime(qsizetype bytes, int pace)
{
    return std::chrono::microseconds(bytes * 1000000 / pace);
}

} // namespace

SimPty::SimPty(SimPrinter& printer, SimReceiveLog log) : printer_(printer), log_(std::move(log))
{
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    int m = -1, s = -1;
    char name[256] = {};
    if (::openpty(&m, &s, name, nullptr, nullptr) != 0)
        return;
    termios t{};
    ::tcgetattr(s, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(s, TCSANOW, &t); // kept by the line while the master stays open
    ::close(s);
    ::fcntl(m, F_SETFD, FD_CLOEXEC);
    ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
    master_ = m;
    slavePath_ = QString::fromLocal8Bit(name);
    thread_ = std::thread([this] { run(); });
}

SimPty::~SimPty()
{
    stop();
    for (int fd : {wake_[0], wake_[1], master_})
        if (fd >= 0)
            ::close(fd);
}

void SimPty::stop()
{
    if (!stopping_.exchange(true) && wake_[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);
    }
    if (thread_.joinable())
        thread_.join();
}

bool SimPty::sendPaced(const QByteArray& bytes)
{
    const int pace = pace_;
    if (pace > 0 && WaitUntil(wake_[0], Clock::now() + LineTime(bytes.size(), pace)))
        return false;
    WriteAllFd(master_, bytes.constData(), bytes.size(), false); // nobody there: the bytes are lost
    return true;
}

void SimPty::run()
{
    long long inCount = 0; // bytes since the faults were last set
    int faultsGen = printer_.faultsGeneration();
    Clock::time_point lineFree = Clock::now(); // a paced line is busy until then
    Clock::time_point lastInput = Clock::now();
    char buf[65536];
    while (!stopping_) {
        if (held_) {
            if (WaitWake(wake_[0], 10))
                return;
            continue;
        }
        // Bytes the printer sends on its own go out as soon as they are queued.
        const QByteArray unsolicited = printer_.takeUnsolicited();
        if (!unsolicited.isEmpty() && !sendPaced(unsolicited))
            return;
        pollfd p[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, 10);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            // An idle line: what the printer says after a quiet time goes out now.
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput);
            const QByteArray quiet = printer_.takeQuietReply(int(idle.count()));
            if (!quiet.isEmpty() && !sendPaced(quiet))
                return;
            continue;
        }
        if (r < 0 || (p[1].revents & POLLIN))
            return;
        if (!(p[0].revents & POLLIN)) {
            // Hung up: nobody has the slave open. Look again shortly.
            if (WaitWake(wake_[0], 10))
                return;
            continue;
        }
        const int pace = pace_;
        size_t want = pace > 0 ? size_t(std::max(1, pace / 64)) : sizeof buf;
        {
            const SimFaults f = printer_.faults();
            if (printer_.faultsGeneration() != faultsGen) {
                faultsGen = printer_.faultsGeneration();
                inCount = 0;
            }
            if (f.stopReadingAfterBytes >= 0) {
                // The printer no longer reads (as held): what comes in waits in the line.
                want = std::min<size_t>(want, size_t(std::max(0LL, f.stopReadingAfterBytes - inCount)));
                if (want == 0) {
                    if (WaitWake(wake_[0], 10))
                        return;
                    continue;
                }
            }
        }
        ssize_t n = ::read(master_, buf, want);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0 && errno == EIO) {
            // The last slave descriptor closed after its bytes were read: wait for the next open.
            if (WaitWake(wake_[0], 10))
                return;
            continue;
        }
        if (n <= 0)
            return;
        lastInput = Clock::now();
        if (pace > 0) {
            // The bytes are here once the line has carried them.
            lineFree = std::max(lineFree, Clock::now()) + LineTime(n, pace);
            if (WaitUntil(wake_[0], lineFree))
                return;
        }
        const SimFaults f = printer_.faults();
        const int gen = printer_.faultsGeneration();
        if (gen != faultsGen) {
            faultsGen = gen;
            inCount = 0;
        }
        bool hangUp = false;
        // A serial line knows no orderly close: either way it hangs up.
        for (const int after : {f.disconnectAfterBytes, f.closeAfterBytes}) {
            if (after >= 0 && inCount + n >= after) {
                n = std::min<ssize_t>(n, ssize_t(after - inCount));
                hangUp = true;
            }
        }
        const ssize_t heard = f.silentAfterBytes < 0 ? n : std::clamp<ssize_t>(f.silentAfterBytes - inCount, 0, n);
        inCount += n;
        const QByteArray chunk(buf, heard);
        if (log_ && heard > 0)
            log_(chunk);
        const QByteArray reply = heard > 0 ? printer_.feed(chunk) : QByteArray();
        if (hangUp) {
            // Closing the master hangs the line up: the engine's slave then reads
            // end-of-file / EIO and its writes fail.
            ::close(master_);
            master_ = -1;
            return;
        }
        const QByteArray shaped = ShapeReply(f, reply);
        if (pace > 0 && !shaped.isEmpty() && WaitUntil(wake_[0], Clock::now() + LineTime(shaped.size(), pace)))
            return;
        SendReply(master_, wake_[0], f, shaped, false);
    }
}

} // namespace prt::sim
