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

bool SimPty::delivered(qint64 written) const
{
    if (printer_.hasUnsolicited())
        return false;
    if (gone_ || held_ || stopping_)
        return true;
    // in this order: bytes are fed only while the line is busy
    return !busy_ && printer_.fedBytes() >= written && !busy_;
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
    // A paced line carries the bytes as they go: each piece is there once the line has
    // carried it (the first soon, a long answer's last after its whole line time).
    const int pace = pace_;
    const qsizetype piece = pace > 0 ? std::max(1, pace / 64) : std::max<qsizetype>(1, bytes.size());
    Clock::time_point at = Clock::now();
    for (qsizetype i = 0; i < bytes.size(); i += piece) {
        const qsizetype n = std::min(piece, bytes.size() - i);
        if (pace > 0) {
            at += LineTime(n, pace);
            if (WaitUntil(wake_[0], at))
                return false;
        }
        WriteAllFd(master_, bytes.constData() + i, n, false); // nobody there: the bytes are lost
    }
    return true;
}

void SimPty::run()
{
    long long inCount = 0; // bytes since the faults were last set
    int faultsGen = printer_.faultsGeneration();
    Clock::time_point lineFree = Clock::now(); // a paced line is busy until then
    Clock::time_point lastInput = Clock::now();
    Clock::time_point nextChatter = Clock::now();
    char buf[65536];
    struct Gone {
        std::atomic<bool>& gone;
        ~Gone() { gone = true; }
    } goneAtEnd{gone_};
    while (!stopping_) {
        busy_ = true;
        if (held_) {
            if (WaitWake(wake_[0], 10))
                return;
            continue;
        }
        // Bytes the printer sends on its own go out as soon as they are queued.
        const QByteArray unsolicited = printer_.takeUnsolicited();
        if (!unsolicited.isEmpty() && !sendPaced(unsolicited))
            return;
        const SimFaults cf = printer_.faults();
        pollfd p[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        busy_ = false;
        const int r = ::poll(p, 2, cf.chatterMs > 0 ? 1 : 10);
        busy_ = true;
        if (r < 0 && errno == EINTR)
            continue;
        if (cf.chatterMs > 0 && Clock::now() >= nextChatter && !(r > 0 && (p[0].revents & POLLHUP))) {
            // a printer that never goes quiet: its status byte while the line is open
            nextChatter = Clock::now() + std::chrono::milliseconds(cf.chatterMs);
            if (!sendPaced(QByteArray(1, cf.chatterByte)))
                return;
        }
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
            busy_ = false;
            if (WaitWake(wake_[0], 10))
                return;
            continue;
        }
        const int pace = pace_;
        const size_t want = pace > 0 ? size_t(std::max(1, pace / 64)) : sizeof buf;
        ssize_t n = ::read(master_, buf, want);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0 && errno == EIO) {
            // The last slave descriptor closed after its bytes were read: wait for the next open.
            busy_ = false;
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
        if (f.disconnectAfterBytes >= 0 && inCount + n >= f.disconnectAfterBytes) {
            n = ssize_t(f.disconnectAfterBytes - inCount);
            hangUp = true;
        }
        const SimMidCut cut = CutMidTransfer(f, inCount, n);
        inCount += n;
        const QByteArray chunk(buf, n);
        if (log_ && n > 0)
            log_(chunk);
        const QByteArray reply = cut.handled > 0 ? printer_.feed(chunk.left(cut.handled)) : QByteArray();
        if (cut.then == SimMidCut::Then::Close)
            hangUp = true;  // a serial line ends by hanging up
        if (cut.then == SimMidCut::Then::StopReading || cut.then == SimMidCut::Then::Silent) {
            const QByteArray shaped = ShapeReply(f, reply);
            if (cut.then == SimMidCut::Then::StopReading && !shaped.isEmpty())
                SendReply(master_, wake_[0], f, shaped, false);
            // Silent: what comes is read and dropped. Not reading: the bytes wait in the
            // line. Either until the faults are set anew.
            gone_ = true;
            while (!stopping_ && printer_.faultsGeneration() == faultsGen) {
                if (cut.then == SimMidCut::Then::Silent ? !DropInputFor(master_, wake_[0], 10)
                                                        : WaitWake(wake_[0], 10))
                    return;
            }
            gone_ = false;
            continue;
        }
        if (hangUp) {
            // Closing the master hangs the line up: the engine's slave then reads
            // end-of-file / EIO and its writes fail.
            ::close(master_);
            master_ = -1;
            return;
        }
        const QByteArray shaped = ShapeReply(f, reply);
        // a reply a handler asked to go out late, or slowly
        const int late = printer_.takeReplyDelay();
        const int byteMs = printer_.takeReplyPace();
        const SimPrinter::ReplyPause pause = printer_.takeReplyPause();
        if (const int endlessMs = printer_.takeEndlessReply(); endlessMs > 0) {
            // a printer that never goes quiet: until nobody has the line open
            if (!SendEndless(master_, wake_[0], endlessMs, false, true))
                return;
            continue;
        }
        if (printer_.takeEndLink()) {
            // it stored the download and the line hangs up (an adapter pulled) a moment later;
            // what comes meanwhile is not handled
            if (!shaped.isEmpty())
                sendPaced(shaped);
            if (!DropInputFor(master_, wake_[0], f.endLinkAfterStoreMs))
                return;
            ::close(master_);
            master_ = -1;
            return;
        }
        if (late > 0 && !shaped.isEmpty() && WaitWake(wake_[0], late))
            return;
        if (pace > 0 && byteMs <= 0 && !shaped.isEmpty()) {
            // the reply goes out as the line carries it, piece by piece (and pauses part way
            // where the printer does)
            if (f.replyDelayMs > 0 && WaitWake(wake_[0], f.replyDelayMs))
                return;
            if (pause.at > 0 && pause.at < shaped.size()) {
                if (!sendPaced(shaped.left(pause.at)) || WaitWake(wake_[0], pause.ms) || !sendPaced(shaped.mid(pause.at)))
                    return;
                continue;
            }
            if (!sendPaced(shaped))
                return;
            continue;
        }
        SendReply(master_, wake_[0], WithReplyPause(f, pause), shaped, false, byteMs);
    }
}

SimTestLine::SimTestLine(SimPrinter& printer, bool serial, const QString& networkPort, int com, int baud)
    : port_(networkPort), baud_(baud)
{
    if (!serial)
        return;
    pty_ = std::make_unique<SimPty>(printer);
    envName_ = "PRT_COM_DEVICE_" + QByteArray::number(com);
    if (qEnvironmentVariableIsSet(envName_.constData()))
        oldEnv_ = qgetenv(envName_.constData());
    qputenv(envName_.constData(), pty_->slavePath().toLocal8Bit());
    port_ = QStringLiteral("COM%1,BAUDRATE_%2").arg(com).arg(baud);
}

SimTestLine::~SimTestLine()
{
    stop();
    if (envName_.isEmpty())
        return;
    if (oldEnv_)
        qputenv(envName_.constData(), *oldEnv_);
    else
        qunsetenv(envName_.constData());
}

void SimTestLine::stop()
{
    if (pty_)
        pty_->stop();
}

} // namespace prt::sim
