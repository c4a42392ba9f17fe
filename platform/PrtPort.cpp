#include "PrtPort.h"
#include "PrtTick.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace prt::sdk {

namespace {

std::atomic<uint32_t> g_connectTimeoutMs{3000};
std::atomic<uint32_t> g_writeTimeoutMs{5000};

std::mutex g_seamsMutex;
SerialLineSeams g_seams;

SerialLineSeams Seams()
{
    std::lock_guard lock(g_seamsMutex);
    return g_seams;
}

// The driver's output queue of a serial descriptor: 0 with *queued, or the errno.
int OutputQueue(int fd, int* queued)
{
    if (const auto seam = Seams().outputQueue)
        return seam(fd, queued);
    return ::ioctl(fd, TIOCOUTQ, queued) == 0 ? 0 : errno;
}

bool ParseUInt(const QString& text, int maxValue, int* value)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v > maxValue)
        return false;
    *value = int(v);
    return true;
}

speed_t BaudConstant(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
    }
}

// Keeps SIGPIPE from ending the program while a write to a pipe or a device runs on this
// thread: the signal is held back, and one the write raised is taken off again, so the
// write just fails with EPIPE. (Sockets pass MSG_NOSIGNAL instead.)
class SigPipeHold {
public:
    SigPipeHold()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigPipeHold()
    {
        if (raised_ && !wasPending_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigPipeHold(const SigPipeHold&) = delete;
    SigPipeHold& operator=(const SigPipeHold&) = delete;
    void noteRaised() { raised_ = true; }

private:
    sigset_t pipe_;
    sigset_t old_;
    bool wasPending_ = false;
    bool raised_ = false;
};

enum class FdKind { Socket, Serial, Parallel };

// The serial lines this program has open (device numbers), so a second open of one is told
// apart from another program's hold.
std::mutex g_heldLinesMutex;
std::multiset<dev_t> g_heldLines;

void NoteLineHeld(dev_t rdev)
{
    std::lock_guard lock(g_heldLinesMutex);
    g_heldLines.insert(rdev);
}

void NoteLineFree(dev_t rdev)
{
    std::lock_guard lock(g_heldLinesMutex);
    const auto it = g_heldLines.find(rdev);
    if (it != g_heldLines.end())
        g_heldLines.erase(it);
}

bool LineHeldHere(dev_t rdev)
{
    std::lock_guard lock(g_heldLinesMutex);
    return g_heldLines.count(rdev) != 0;
}

// The device number of a character device (the file a link names), or none.
std::optional<dev_t> CharDeviceOf(const QString& path)
{
    struct stat st{};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;
    return st.st_rdev;
}

// A port over one file descriptor (socket, tty or parallel device).
class FdPort : public Port {
public:
    FdPort(int fd, FdKind kind, int baud = 0) : fd_(fd), kind_(kind), baud_(baud) {}
    // A serial line of this program while the port lives.
    FdPort(int fd, dev_t line, int baud) : fd_(fd), kind_(FdKind::Serial), baud_(baud), line_(line)
    {
        NoteLineHeld(line);
    }
    ~FdPort() override
    {
        if (fd_ < 0)
            return;
        if (kind_ == FdKind::Serial)
            ::ioctl(fd_, TIOCNXCL); // the flag would outlive the close on a pseudo-terminal
        ::close(fd_);
        if (line_)
            NoteLineFree(*line_);
    }

    int write(const uint8_t* data, size_t length) override
    {
        const uint32_t start = GetTickCountMs();
        int rc;
        if (kind_ == FdKind::Socket) {
            rc = writeAll(data, length, nullptr);
        } else {
            SigPipeHold hold;
            rc = writeAll(data, length, &hold);
        }
        if (rc == PRT_OK && kind_ == FdKind::Serial)
            rc = waitSent(start, length);
        return rc;
    }

    int readSome(uint8_t* buffer, size_t max, uint32_t timeoutMs, size_t* got) override
    {
        *got = 0;
        if (kind_ == FdKind::Parallel)
            return PRT_E_NOT_SUPPORTED;
        if (max == 0)
            return PRT_OK;
        pollfd p{fd_, POLLIN, 0};
        int r;
        do {
            r = ::poll(&p, 1, int(timeoutMs));
        } while (r < 0 && errno == EINTR);
        if (r < 0)
            return PRT_E_IO;
        if (r == 0)
            return PRT_OK;
        const bool socket = kind_ == FdKind::Socket;
        for (;;) {
            const ssize_t n = socket ? ::recv(fd_, buffer, max, 0) : ::read(fd_, buffer, max);
            if (n > 0) {
                *got = size_t(n);
                return PRT_OK;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return PRT_OK;
            return PRT_E_IO; // 0 = the peer closed; < 0 = the line failed
        }
    }

private:
    // Hands every byte to the kernel; fails when it takes nothing for the write time-out.
    int writeAll(const uint8_t* data, size_t length, SigPipeHold* hold)
    {
        size_t done = 0;
        uint32_t lastProgress = GetTickCountMs();
        bool stalled = false; // the previous attempt took nothing either
        while (done < length) {
            const ssize_t n = kind_ == FdKind::Socket
                                  ? ::send(fd_, data + done, length - done, MSG_NOSIGNAL)
                                  : ::write(fd_, data + done, length - done);
            if (n > 0) {
                done += size_t(n);
                lastProgress = GetTickCountMs();
                stalled = false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // Wait for room; a port that takes nothing for the whole time-out fails.
                const uint32_t limit = g_writeTimeoutMs.load();
                const uint32_t spent = GetTickCountMs() - lastProgress;
                if (spent >= limit)
                    return PRT_E_TIMEOUT;
                pollfd p{fd_, POLLOUT, 0};
                int r;
                do {
                    r = ::poll(&p, 1, int(limit - spent));
                } while (r < 0 && errno == EINTR);
                if (r == 0)
                    return PRT_E_TIMEOUT;
                if (r < 0 || (p.revents & (POLLERR | POLLNVAL)))
                    return PRT_E_IO;
                if ((p.revents & POLLHUP) && !(p.revents & POLLOUT))
                    return PRT_E_IO;
                // Devices without real readiness (parallel ports) report "ready" at once:
                // pace the retries instead of spinning.
                if (stalled)
                    ::poll(nullptr, 0, 2);
                stalled = true;
                continue;
            }
            if (n < 0 && errno == EPIPE && hold)
                hold->noteRaised();
            return PRT_E_IO;
        }
        return PRT_OK;
    }

    // A serial write returns once its bytes can have left the line, as the callers' reply
    // waits count from there: not before the time the baud rate needs for them (10 bits a
    // byte, counted from the start of the write), and not while the driver's output queue
    // still holds any. A queue that does not shrink for the write time-out fails the write;
    // a long write that keeps moving never does. A line that hangs up or fails meanwhile
    // (an adapter pulled: the queue cannot be asked, the descriptor reports it) fails the
    // write with the I/O code: its bytes did not all leave.
    int waitSent(uint32_t start, size_t length)
    {
        const uint64_t lineMs = baud_ > 0 ? (uint64_t(length) * 10 * 1000 + uint64_t(baud_) - 1) / uint64_t(baud_) : 0;
        int lastQueued = -1;
        uint32_t lastProgress = GetTickCountMs();
        for (;;) {
            int queued = 0;
            const int err = OutputQueue(fd_, &queued);
            if (err == ENOTTY || err == EINVAL || (err == 0 && queued < 0))
                queued = 0; // no queue to ask
            else if (err != 0)
                return PRT_E_IO;
            const uint32_t now = GetTickCountMs();
            if (lastQueued < 0 || queued < lastQueued)
                lastProgress = now;
            lastQueued = queued;
            if (queued == 0) {
                // The rest of the line's own time: a wait on the descriptor, not the tests'
                // sleep seam.
                for (uint32_t t = now; uint64_t(t - start) < lineMs; t = GetTickCountMs())
                    if (!waitLine(int(lineMs - (t - start))))
                        return PRT_E_IO;
                return PRT_OK;
            }
            if (now - lastProgress >= g_writeTimeoutMs.load())
                return PRT_E_TIMEOUT;
            if (!waitLine(10)) // how often the queue is asked
                return PRT_E_IO;
        }
    }

    // Waits up to `ms` on the descriptor; false when the line hung up or failed.
    bool waitLine(int ms)
    {
        pollfd p{fd_, 0, 0}; // no events asked: only a hang-up or an error wakes it
        const int r = ::poll(&p, 1, ms);
        if (r < 0)
            return errno == EINTR;
        return r == 0 || !(p.revents & (POLLHUP | POLLERR | POLLNVAL));
    }

    int fd_;
    FdKind kind_;
    int baud_; // Serial: bits per second
    std::optional<dev_t> line_; // Serial: the line noted as this program's
};

int OpenNet(const PortSpec& spec, std::unique_ptr<Port>* port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(spec.tcpPort);
    if (::inet_pton(AF_INET, spec.host.constData(), &a.sin_addr) != 1)
        return PRT_E_BAD_PORT;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return PRT_E_OPEN_FAILED;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    int err = r == 0 ? 0 : errno;
    if (r != 0 && (err == EINPROGRESS || err == EINTR)) {
        pollfd p{fd, POLLOUT, 0};
        const uint32_t start = GetTickCountMs();
        for (;;) {
            const uint32_t spent = GetTickCountMs() - start;
            const uint32_t limit = g_connectTimeoutMs.load();
            r = ::poll(&p, 1, spent >= limit ? 0 : int(limit - spent));
            if (r < 0 && errno == EINTR)
                continue;
            break;
        }
        if (r == 0) {
            ::close(fd);
            return PRT_E_TIMEOUT;
        }
        socklen_t len = sizeof err;
        if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno ? errno : EIO;
    }
    if (err != 0) {
        ::close(fd);
        return err == ETIMEDOUT ? PRT_E_TIMEOUT : PRT_E_CONNECT;
    }
    *port = std::make_unique<FdPort>(fd, FdKind::Socket);
    return PRT_OK;
}

int OpenErrorCode(int err)
{
    return (err == ENOENT || err == ENODEV || err == ENXIO || err == ENOTDIR) ? PRT_E_NO_DEVICE
                                                                             : PRT_E_OPEN_FAILED;
}

std::mutex g_lockDirMutex;
QString g_lockDir = QStringLiteral("/var/lock");

QString SerialLockDir()
{
    std::lock_guard lock(g_lockDirMutex);
    return g_lockDir;
}

// The process id a lock file names: ten characters of ASCII decimal (blanks around it
// allowed), or the four bytes of a binary int that older programs wrote; 0 when neither.
pid_t LockFilePid(const QByteArray& bytes)
{
    const QByteArray text = bytes.trimmed();
    bool ok = false;
    const long long pid = text.toLongLong(&ok);
    if (ok)
        return pid > 0 && pid <= 0x3FFFFFFF ? pid_t(pid) : 0;
    if (bytes.size() == 4) {
        int32_t binary = 0;
        std::memcpy(&binary, bytes.constData(), 4);
        return binary > 0 ? pid_t(binary) : 0;
    }
    return 0;
}

bool ProcessLives(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The names the lock-file convention gives the device: "LCK..ttyS0" for /dev/ttyS0, and
// for a device in a folder of /dev both "LCK..pts_3" and "LCK..3" (programs differ).
QStringList LockFileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths) {
        names << QStringLiteral("LCK..") + QFileInfo(path).fileName();
        if (path.startsWith(u"/dev/"))
            names << QStringLiteral("LCK..") + path.mid(5).replace(u'/', u'_');
    }
    names.removeDuplicates();
    return names;
}

// The line as the holder checks know it: its device number, and its number among the
// pseudo-terminals (-1 for another device).
struct LineId {
    dev_t rdev = 0;
    int ptsIndex = -1;
    bool rfcomm = false;
};

constexpr unsigned kPtsFirstMajor = 136; // pseudo-terminal slaves: majors 136-143
constexpr unsigned kPtsLastMajor = 143;
constexpr unsigned kRfcommMajor = 216;

// A number that follows `key` on a line of /proc/<pid>/fdinfo/<fd> (base 8 for "flags:");
// -1 when the line is missing.
long long FdInfoValue(pid_t pid, int fd, const char* key, int base)
{
    QFile f(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix(key);
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        bool ok = false;
        const long long v = line.mid(prefix.size()).trimmed().toLongLong(&ok, base);
        return ok ? v : -1;
    }
    return -1;
}

// How one process holds the line, as far as /proc shows it.
struct ProcessHold {
    bool visible = false;  // /proc shows its descriptors
    bool opensLine = false; // it has the device open
    bool farEnd = false;    // it holds the pseudo-terminal's master side
    bool keeperOnly = false; // on an RFCOMM line: only descriptors that keep the link
};

ProcessHold HoldOf(pid_t pid, const LineId& line, const SerialLineSeams& seams)
{
    ProcessHold hold;
    if (seams.procShowsProcess && !seams.procShowsProcess(pid))
        return hold;
    const QByteArray fdDir = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR* fds = ::opendir(fdDir.constData());
    if (!fds)
        return hold; // gone, or another user's
    hold.visible = true;
    const auto keeper = seams.isLinkKeeper ? seams.isLinkKeeper : IsReadOnlyDescriptor;
    const dev_t ptmx = makedev(5, 2);
    bool otherUse = false;
    char link[64];
    while (const dirent* f = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(f->d_name, &end, 10);
        if (f->d_name[0] == '.' || *end != '\0')
            continue;
        const QByteArray entry = fdDir + '/' + f->d_name;
        // Only device files are looked at (not sockets, pipes or files, whose stat could
        // wait on a slow file system); then by device number, whatever their name.
        const ssize_t n = ::readlink(entry.constData(), link, sizeof link);
        if (n < 5 || std::memcmp(link, "/dev/", 5) != 0)
            continue;
        struct stat st{};
        if (::stat(entry.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        if (st.st_rdev == line.rdev) {
            hold.opensLine = true;
            if (!line.rfcomm || !keeper(pid_t(pid), int(fd)))
                otherUse = true;
        } else if (line.ptsIndex >= 0 && st.st_rdev == ptmx
                   && FdInfoValue(pid, int(fd), "tty-index:", 10) == line.ptsIndex) {
            hold.farEnd = true;
        }
    }
    ::closedir(fds);
    hold.keeperOnly = hold.opensLine && !otherUse;
    return hold;
}

// Whether a process that /proc does not show could have the line open: it runs as the
// line's owner, or the line's mode lets its group (one of the process's groups) or
// everybody in. A process of another user who may not open the line holds nothing of it.
bool HiddenProcessMayOpen(pid_t pid, const struct stat& line)
{
    struct stat proc{};
    if (::stat(("/proc/" + QByteArray::number(pid)).constData(), &proc) != 0)
        return false; // gone
    if (proc.st_uid == line.st_uid || (line.st_mode & (S_IROTH | S_IWOTH)))
        return true;
    if (!(line.st_mode & (S_IRGRP | S_IWGRP)))
        return false;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return true; // its groups unknown: it may be in the line's group
    for (const QByteArray& row : f.readAll().split('\n')) {
        if (!row.startsWith("Gid:") && !row.startsWith("Groups:"))
            continue;
        for (const QByteArray& g : row.mid(row.indexOf(':') + 1).simplified().split(' ')) {
            bool ok = false;
            if (g.toUInt(&ok) == line.st_gid && ok)
                return true;
        }
    }
    return false;
}

// Whether another program holds the line: a lock file of a live process other than this
// one that has the device open (or that /proc does not show), or another process with the
// device open other than the far end of the cable (as far as /proc shows this user).
// With the line's stat in `anyHolder` it asks whether anybody at all may hold it: this
// program counts too, and so does a process /proc does not show when it could have opened
// the line.
bool LineHeldElsewhere(const QString& path, dev_t rdev, const struct stat* anyHolder = nullptr)
{
    const SerialLineSeams seams = Seams();
    LineId line;
    line.rdev = rdev;
    if (major(rdev) >= kPtsFirstMajor && major(rdev) <= kPtsLastMajor)
        line.ptsIndex = int((major(rdev) - kPtsFirstMajor) * 256 + minor(rdev));
    line.rfcomm = seams.isRfcommLine ? seams.isRfcommLine(rdev) : IsRfcommLine(rdev);

    QStringList paths{path};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != path)
        paths << canonical;
    const pid_t self = ::getpid();
    const QDir lockDir(SerialLockDir());
    for (const QString& name : LockFileNames(paths)) {
        QFile f(lockDir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const pid_t pid = LockFilePid(f.read(64));
        if (pid <= 0 || (pid == self && !anyHolder) || !ProcessLives(pid))
            continue;
        // Lock files are named after the device's last name: the lock of another line of
        // that name (in another folder) is no hold on this one.
        const ProcessHold hold = HoldOf(pid, line, seams);
        if (!hold.visible || hold.opensLine)
            return true;
    }
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool held = false;
    while (!held) {
        const dirent* e = ::readdir(proc);
        if (!e)
            break;
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || (pid == self && !anyHolder))
            continue;
        const ProcessHold hold = HoldOf(pid_t(pid), line, seams);
        held = hold.opensLine && !hold.farEnd && !hold.keeperOnly;
        if (!hold.visible && anyHolder)
            held = HiddenProcessMayOpen(pid_t(pid), *anyHolder);
    }
    ::closedir(proc);
    return held;
}

// The exclusive flag of a pseudo-terminal outlives the program that set it: it lasts as long
// as the line does, that is while its master side is held (screen quits on a line socat
// keeps: the line stays flagged until socat starts again). True when the flagged line is a
// pseudo-terminal that nobody holds: no process /proc shows has it open (its far end aside),
// this program neither, and no process /proc does not show could have opened it. (A hidden
// process of root that is not the line's owner is not counted: a user's pseudo-terminal is
// not root's to hold, and the line's restart frees it all the same.)
bool ExclusiveFlagLeftBehind(const QString& path)
{
    struct stat st{};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    if (major(st.st_rdev) < kPtsFirstMajor || major(st.st_rdev) > kPtsLastMajor)
        return false; // the flag of any other line goes with its last close
    return !LineHeldElsewhere(path, st.st_rdev, &st);
}

int OpenCom(const PortSpec& spec, std::unique_ptr<Port>* port)
{
    const QString path = ComDevicePath(spec.number);
    const speed_t speed = BaudConstant(spec.baud);
    if (path.isEmpty() || speed == 0)
        return PRT_E_BAD_PORT;
    // One user at a time: another printer object of this program holds the line.
    if (const auto rdev = CharDeviceOf(path); rdev && LineHeldHere(*rdev))
        return PRT_E_HELD_HERE;
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // EBUSY: the line's exclusive flag (root excepted), held or left behind
        if (err == EBUSY && ExclusiveFlagLeftBehind(path))
            return PRT_E_EXCLUSIVE_LEFT;
        return OpenErrorCode(err);
    }
    // One user at a time, like a serial port elsewhere: a second open of the same line fails.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return PRT_E_OPEN_FAILED;
    }
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return PRT_E_OPEN_FAILED; // not a serial device
    }
    // Nobody else may open the line while it is ours (root excepted); and a line another
    // program holds without flock (a terminal left open) is refused like a locked one.
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        ::close(fd); // another program's exclusive hold (only root gets this far), or its flag
        return ExclusiveFlagLeftBehind(path) ? PRT_E_EXCLUSIVE_LEFT : PRT_E_OPEN_FAILED;
    }
    ::ioctl(fd, TIOCEXCL);
    auto fail = [fd] {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return PRT_E_OPEN_FAILED;
    };
    struct stat st{};
    if (::fstat(fd, &st) != 0 || LineHeldElsewhere(path, st.st_rdev))
        return fail();
    ::cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
        return fail();
    // Stale answers go; what the last connection wrote may still be on its way out (a line
    // whose close does not wait for it) and stays.
    ::tcflush(fd, TCIFLUSH);
    *port = std::make_unique<FdPort>(fd, st.st_rdev, spec.baud);
    return PRT_OK;
}

int OpenLpt(const PortSpec& spec, std::unique_ptr<Port>* port)
{
    const QString path = LptDevicePath(spec.number);
    if (path.isEmpty())
        return PRT_E_BAD_PORT;
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenErrorCode(errno);
    *port = std::make_unique<FdPort>(fd, FdKind::Parallel);
    return PRT_OK;
}

} // namespace

void SetPortTimeouts(uint32_t connectTimeoutMs, uint32_t writeTimeoutMs)
{
    g_connectTimeoutMs = connectTimeoutMs;
    g_writeTimeoutMs = writeTimeoutMs;
}
uint32_t ConnectTimeoutMs() { return g_connectTimeoutMs; }
uint32_t WriteTimeoutMs() { return g_writeTimeoutMs; }

SerialLineSeams SetSerialLineSeams(const SerialLineSeams& seams)
{
    std::lock_guard lock(g_seamsMutex);
    const SerialLineSeams old = g_seams;
    g_seams = seams;
    return old;
}

bool IsRfcommLine(dev_t rdev)
{
    if (major(rdev) == kRfcommMajor)
        return true;
    // A major number given out at run time: the tty class names the device.
    const QString sys = QStringLiteral("/sys/dev/char/%1:%2").arg(major(rdev)).arg(minor(rdev));
    const QString target = QFileInfo(sys).symLinkTarget();
    return !target.isEmpty() && QFileInfo(target).fileName().startsWith(u"rfcomm")
           && QFileInfo(sys + QStringLiteral("/subsystem")).symLinkTarget().endsWith(u"/tty");
}

bool IsReadOnlyDescriptor(pid_t pid, int fd)
{
    const long long flags = FdInfoValue(pid, fd, "flags:", 8);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

QString SetSerialLockDir(const QString& dir)
{
    std::lock_guard lock(g_lockDirMutex);
    QString old = g_lockDir;
    g_lockDir = dir;
    return old;
}

bool IsNetHostAddress(const QString& text)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    for (QChar c : text)
        if (c != u'.' && (c < u'0' || c > u'9'))
            return false;
    in_addr a{};
    const QByteArray latin = text.toLatin1();
    return ::inet_pton(AF_INET, latin.constData(), &a) == 1;  // strict dotted quad
}

int ParsePortString(const QString& text, PortSpec* spec)
{
    *spec = PortSpec{};
    const QString s = text.trimmed();
    const QString head = s.left(3).toUpper();
    const QString rest = s.mid(3);
    if (head == u"USB" && rest.isEmpty()) {
        spec->kind = PortKind::Usb;
        return PRT_OK;
    }
    if (head == u"NET") {
        if (!rest.startsWith(u','))
            return PRT_E_BAD_PORT;
        QString addr = rest.mid(1).trimmed();
        int tcp = 9100;
        const qsizetype colon = addr.indexOf(u':');
        if (colon >= 0) {
            if (!ParseUInt(addr.mid(colon + 1), 65535, &tcp) || tcp == 0)
                return PRT_E_BAD_PORT;
            addr.truncate(colon);
        }
        if (!IsNetHostAddress(addr))
            return PRT_E_BAD_PORT;
        const QByteArray host = addr.toLatin1();
        spec->kind = PortKind::Net;
        spec->host = host;
        spec->tcpPort = uint16_t(tcp);
        return PRT_OK;
    }
    if (head == u"COM") {
        const qsizetype comma = rest.indexOf(u',');
        const QString num = comma < 0 ? rest : rest.left(comma);
        int n = 0;
        if (!ParseUInt(num, 96, &n) || n < 1)
            return PRT_E_BAD_PORT;
        int baud = 9600;
        if (comma >= 0) {
            const QString opt = rest.mid(comma + 1);
            if (!opt.startsWith(u"BAUDRATE_", Qt::CaseInsensitive)
                || !ParseUInt(opt.mid(9), 4000000, &baud) || BaudConstant(baud) == 0)
                return PRT_E_BAD_PORT;
        }
        spec->kind = PortKind::Com;
        spec->number = n;
        spec->baud = baud;
        return PRT_OK;
    }
    if (head == u"LPT") {
        int n = 0;
        if (!ParseUInt(rest, 64, &n) || n < 1)
            return PRT_E_BAD_PORT;
        spec->kind = PortKind::Lpt;
        spec->number = n;
        return PRT_OK;
    }
    return PRT_E_BAD_PORT;
}

QString ComDevicePath(int n)
{
    if (n < 1 || n > 96)
        return {};
    const QByteArray env = qgetenv(QByteArray("PRT_COM_DEVICE_") + QByteArray::number(n));
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    if (n <= 32)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (n <= 64)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 33);
    return QStringLiteral("/dev/ttyACM%1").arg(n - 65);
}

QString LptDevicePath(int n)
{
    if (n < 1)
        return {};
    const QByteArray env = qgetenv(QByteArray("PRT_LPT_DEVICE_") + QByteArray::number(n));
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("/dev/lp%1").arg(n - 1);
}

int OpenPort(const PortSpec& spec, std::unique_ptr<Port>* port)
{
    switch (spec.kind) {
    case PortKind::Net: return OpenNet(spec, port);
    case PortKind::Com: return OpenCom(spec, port);
    case PortKind::Lpt: return OpenLpt(spec, port);
    case PortKind::Usb: return OpenUsbPort(port);
    }
    return PRT_E_BAD_PORT;
}

} // namespace prt::sdk
