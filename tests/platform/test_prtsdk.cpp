// The printer port engine against the simulated printer (loopback TCP and a pty).
#include "PrtPort.h"
#include "PrtSdk.h"
#include "PrtTick.h"
#include "PrtUsbEnum.h"
#include "SdkTestUtil.h"
#include "SimPrinter.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <climits>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <thread>
#include <unistd.h>

using namespace prt::sdk;
using prt::sim::SimFaults;
using prt::sim::SimPrinter;
using prt::sim::SimPty;
using prt::sim::SimTcpServer;
using prt::test::SdkObj;

namespace {

class NetSim : public ::testing::Test {
protected:
    SimPrinter printer;
    SimTcpServer server{printer};
    QString port() const { return prt::test::NetPort(server.port()); }
    void SetUp() override { ASSERT_TRUE(server.ok()); }
};

// A loopback port with nobody listening: bind an ephemeral port, then free it.
uint16_t ClosedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace

// ---- handles -------------------------------------------------------------------------

TEST(SdkHandles, UnknownDestroyedAndForeignHandlesAreNoObject)
{
    SdkObj t(Lib::Tspl), c(Lib::Cpcl), e(Lib::Esc);
    ASSERT_NE(t.h, 0u);
    ASSERT_NE(c.h, 0u);
    ASSERT_NE(e.h, 0u);
    EXPECT_NE(t.h, c.h);
    EXPECT_NE(c.h, e.h);

    uint8_t buf[8];
    uint32_t n = 99;
    // Another library's id is unknown to this one.
    EXPECT_EQ(PortOpen(Lib::Cpcl, t.h, u"USB"), PRT_E_NO_OBJECT);
    EXPECT_EQ(PortClose(Lib::Esc, c.h), PRT_E_NO_OBJECT);
    EXPECT_EQ(WriteData(Lib::Tspl, e.h, buf, 1), PRT_E_NO_OBJECT);
    EXPECT_EQ(ReadData(Lib::Esc, t.h, buf, 8, &n), PRT_E_NO_OBJECT);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(TSPL_GetSN(c.h, reinterpret_cast<char*>(buf)), PRT_E_NO_OBJECT);
    // Handle 0.
    EXPECT_EQ(PortOpen(Lib::Tspl, 0, u"USB"), PRT_E_NO_OBJECT);
    EXPECT_EQ(ReadDataEOF(Lib::Tspl, 0, buf, 0, 8, 13, 0, &n), PRT_E_NO_OBJECT);

    // Destroyed: every call fails cleanly, the variable is cleared, the id is not reused.
    Handle old = t.h;
    EXPECT_EQ(PrinterDestroy(Lib::Tspl, &t.h), PRT_OK);
    EXPECT_EQ(t.h, 0u);
    for (int i = 0; i < 4; ++i) {
        Handle again = 0;
        ASSERT_EQ(PrinterCreator(Lib::Tspl, &again, u"X"), PRT_OK);
        EXPECT_NE(again, old);
        PrinterDestroy(Lib::Tspl, &again);
    }
    EXPECT_EQ(PortOpen(Lib::Tspl, old, u"USB"), PRT_E_NO_OBJECT);
    EXPECT_EQ(WriteData(Lib::Tspl, old, buf, 1), PRT_E_NO_OBJECT);
    EXPECT_EQ(PortClose(Lib::Tspl, old), PRT_E_NO_OBJECT);
    Handle copy = old;
    EXPECT_EQ(PrinterDestroy(Lib::Tspl, &copy), PRT_E_NO_OBJECT);
    EXPECT_EQ(copy, 0u);

    EXPECT_EQ(PrinterCreator(Lib::Tspl, nullptr, u"X"), PRT_E_BAD_ARG);
    EXPECT_EQ(PrinterDestroy(Lib::Tspl, nullptr), PRT_E_BAD_ARG);
}

// ---- port strings --------------------------------------------------------------------

TEST(SdkPortString, ParsesTheAcceptedForms)
{
    struct Case { const char* text; PortKind kind; const char* host; int tcp; int number; int baud; };
    const Case cases[] = {
        {"NET,192.168.1.20", PortKind::Net, "192.168.1.20", 9100, 0, 9600},
        {"NET,127.0.0.1:9101", PortKind::Net, "127.0.0.1", 9101, 0, 9600},
        {" net,127.0.0.2 ", PortKind::Net, "127.0.0.2", 9100, 0, 9600},
        {"COM3,BAUDRATE_115200", PortKind::Com, "", 0, 3, 115200},
        {"COM12", PortKind::Com, "", 0, 12, 9600},
        {"com96,baudrate_9600", PortKind::Com, "", 0, 96, 9600},
        {"LPT1", PortKind::Lpt, "", 0, 1, 9600},
        {"USB", PortKind::Usb, "", 0, 0, 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PortSpec s;
        ASSERT_EQ(ParsePortString(QString::fromLatin1(c.text), &s), PRT_OK);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.host, QByteArray(c.host));
        EXPECT_EQ(s.tcpPort, c.tcp);
        EXPECT_EQ(s.number, c.number);
        EXPECT_EQ(s.baud, c.baud);
    }
}

TEST(SdkPortString, BadStringsFailWithoutOpening)
{
    const char* bad[] = {"", "NET", "NET,", "NET127.0.0.1", "NET,1.2.3", "NET,256.1.1.1",
                         "NET,printer.local", "NET,127.0.0.1:", "NET,127.0.0.1:0",
                         "NET,127.0.0.1:70000", "NET,127.0.0.1:91x", "COM", "COM0", "COM97",
                         "COM,BAUDRATE_9600", "COM3,BAUDRATE_", "COM3,BAUDRATE_12345",
                         "COM3,SPEED_9600", "COM-1", "LPT", "LPT0", "LPTx", "USB1", "USB,", "XYZ"};
    SdkObj o;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(o.open(QString::fromLatin1(text)), PRT_E_BAD_PORT);
        EXPECT_EQ(o.write("x"), PRT_E_NOT_OPEN);
    }
    EXPECT_EQ(PortOpen(Lib::Tspl, o.h, nullptr), PRT_E_BAD_ARG);
}

TEST(SdkPortString, ComNumbersMapToDeviceFiles)
{
    const std::pair<int, const char*> cases[] = {
        {1, "/dev/ttyS0"},    {32, "/dev/ttyS31"},  {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
        {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {0, ""},             {97, ""},
    };
    for (const auto& [n, path] : cases)
        EXPECT_EQ(ComDevicePath(n), QString::fromLatin1(path)) << n;
    prt::test::ScopedEnv env("PRT_COM_DEVICE_5", "/dev/pts/77");
    EXPECT_EQ(ComDevicePath(5), "/dev/pts/77");
    EXPECT_EQ(LptDevicePath(1), "/dev/lp0");
}

// ---- network -------------------------------------------------------------------------

TEST_F(NetSim, OpenWriteReadCloseAndReopen)
{
    printer.script("PING\r\n", "PONG\r\n");
    printer.script("AGAIN", "OK");
    SdkObj o;
    ASSERT_EQ(o.open(port()), PRT_OK);
    // Already open: 5, and the port stays usable.
    EXPECT_EQ(o.open(port()), PRT_ALREADY_OPEN);
    EXPECT_EQ(o.open("COM1"), PRT_ALREADY_OPEN);
    ASSERT_EQ(o.write("PING\r\n"), PRT_OK);
    int rc = 0;
    EXPECT_EQ(o.readEof(2000, 64, 13, &rc), "PONG\r");
    EXPECT_EQ(rc, PRT_OK);
    // The byte after the end byte waits for the next read.
    EXPECT_EQ(o.read(16, &rc), "\n");
    EXPECT_EQ(rc, PRT_OK);

    EXPECT_EQ(o.close(), PRT_OK);
    EXPECT_EQ(o.close(), PRT_E_NOT_OPEN);
    EXPECT_EQ(o.write("x"), PRT_E_NOT_OPEN);
    EXPECT_EQ(o.read(4, &rc), "");
    EXPECT_EQ(rc, PRT_E_NOT_OPEN);

    // A sequential reconnect reaches the same printer.
    ASSERT_EQ(o.open(port()), PRT_OK);
    ASSERT_EQ(o.write("AGAIN"), PRT_OK);
    EXPECT_EQ(o.readEof(2000, 2, 0), "OK");
    EXPECT_EQ(printer.received(), QByteArray("PING\r\nAGAIN"));
    EXPECT_EQ(printer.connections(), 2);

    // Destroying an object with an open port closes it: the simulator accepts the next one.
    Handle h = o.h;
    ASSERT_EQ(PrinterDestroy(Lib::Tspl, &o.h), PRT_OK);
    EXPECT_EQ(WriteData(Lib::Tspl, h, reinterpret_cast<const uint8_t*>("x"), 1), PRT_E_NO_OBJECT);
    SdkObj next(Lib::Esc);
    ASSERT_EQ(next.open(port()), PRT_OK);
    ASSERT_EQ(next.write("Z"), PRT_OK);
    EXPECT_TRUE(prt::test::WaitReceived(printer, 12));
    EXPECT_EQ(printer.connections(), 3);
}

TEST(SdkNet, RefusedConnectionFailsWithConnectCode)
{
    SdkObj o(Lib::Cpcl);
    EXPECT_EQ(o.open(prt::test::NetPort(ClosedLoopbackPort())), PRT_E_CONNECT);
    EXPECT_EQ(o.write("x"), PRT_E_NOT_OPEN);
}

TEST(SdkNet, UnansweredConnectTimesOut)
{
    // A listener that never accepts: once its queue is full the kernel ignores new
    // connection attempts, so the next connect can only time out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const QString port = prt::test::NetPort(ntohs(a.sin_port));
    const uint32_t oldConnect = ConnectTimeoutMs(), oldWrite = WriteTimeoutMs();
    SetPortTimeouts(100, oldWrite);
    std::vector<std::unique_ptr<SdkObj>> fill;
    int rc = PRT_OK;
    for (int i = 0; i < 8 && rc == PRT_OK; ++i) {
        fill.push_back(std::make_unique<SdkObj>());
        rc = fill.back()->open(port);
    }
    SetPortTimeouts(oldConnect, oldWrite);
    EXPECT_EQ(rc, PRT_E_TIMEOUT);
    EXPECT_EQ(fill.back()->write("x"), PRT_E_NOT_OPEN);
    fill.clear();
    ::close(fd);
}

TEST_F(NetSim, ReadsReturnPromptlyWithNothingWhenSilent)
{
    SdkObj o;
    ASSERT_EQ(o.open(port()), PRT_OK);
    int rc = -1;
    EXPECT_EQ(o.read(256, &rc), "");
    EXPECT_EQ(rc, PRT_OK);
    EXPECT_EQ(o.readEof(0, 128, 0, &rc), "");
    EXPECT_EQ(rc, PRT_OK);
    EXPECT_EQ(o.readEof(50, 128, 13, &rc), "");
    EXPECT_EQ(rc, PRT_OK);
}

TEST_F(NetSim, ReadDataEofStopsAtEndByteOrMaximum)
{
    struct Case { const char* reply; uint32_t wait; uint32_t max; uint8_t end; const char* first; const char* rest; };
    const Case cases[] = {
        {"ABC\rDEF\r", 2000, 64, 13, "ABC\r", "DEF\r"},
        {"ABCDEFGH", 2000, 3, 13, "ABC", "DEFGH"},
        {"AB\rCD", 2000, 2, 13, "AB", "\rCD"},
        {"ABCDEFGH", 2000, 8, 0, "ABCDEFGH", ""},
        {"\r", 2000, 8, 13, "\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        printer.script("Q", c.reply);
        SdkObj o;
        ASSERT_EQ(o.open(port()), PRT_OK);
        ASSERT_EQ(o.write("Q"), PRT_OK);
        EXPECT_EQ(o.readEof(c.wait, c.max, c.end), QByteArray(c.first));
        EXPECT_EQ(o.readEof(100, 64, 0), QByteArray(c.rest));
    }
    SdkObj o;
    ASSERT_EQ(o.open(port()), PRT_OK);
    uint32_t n = 7;
    uint8_t buf[4];
    EXPECT_EQ(ReadDataEOF(Lib::Tspl, o.h, buf, 0, 0, 13, 0, &n), PRT_E_BAD_ARG);
    EXPECT_EQ(ReadDataEOF(Lib::Tspl, o.h, nullptr, 0, 4, 13, 0, &n), PRT_E_BAD_ARG);
    EXPECT_EQ(n, 0u);
}

TEST_F(NetSim, RepliesAreReadWholeDespiteFaults)
{
    struct Case { const char* name; SimFaults faults; uint32_t wait; QByteArray expect; };
    SimFaults late;
    late.replyDelayMs = 150;
    SimFaults split;
    split.splitReplyAt = 2;
    SimFaults shortReply;
    shortReply.shortReplyBytes = 3;
    SimFaults garbage;
    garbage.garbage = true;
    SimFaults silent;
    silent.noReply = true;
    const Case cases[] = {
        {"late", late, 3000, "PONG\r"},
        {"split", split, 3000, "PONG\r"},
        {"short", shortReply, 300, "PON"},
        {"garbage", garbage, 300, QByteArray(6, char(0xA5))},
        {"silent", silent, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.setFaults(c.faults);
        printer.script("PING\r\n", "PONG\r\n");
        SdkObj o;
        ASSERT_EQ(o.open(port()), PRT_OK);
        ASSERT_EQ(o.write("PING\r\n"), PRT_OK);
        if (c.faults.replyDelayMs) {
            // Nothing yet: the prompt read says so instead of waiting for the reply.
            int rc = -1;
            EXPECT_EQ(o.read(64, &rc), "");
            EXPECT_EQ(rc, PRT_OK);
        }
        int rc = -1;
        EXPECT_EQ(o.readEof(c.wait, 64, 13, &rc), c.expect);
        EXPECT_EQ(rc, PRT_OK);
    }
}

TEST_F(NetSim, PeerDisconnectGivesIoErrorNotAHang)
{
    SimFaults f;
    f.disconnectAfterBytes = 4;
    printer.setFaults(f);
    SdkObj o;
    ASSERT_EQ(o.open(port()), PRT_OK);
    ASSERT_EQ(o.write("0123456789"), PRT_OK);
    int rc = 0;
    EXPECT_EQ(o.readEof(3000, 64, 13, &rc), "");
    EXPECT_EQ(rc, PRT_E_IO);
    EXPECT_EQ(o.read(8, &rc), "");
    EXPECT_EQ(rc, PRT_E_IO);
    EXPECT_EQ(o.write(QByteArray(64 * 1024, 'x')), PRT_E_IO);
    EXPECT_EQ(printer.received(), QByteArray("0123"));
    // The object still owns its (dead) port until it is closed.
    EXPECT_EQ(o.open(port()), PRT_ALREADY_OPEN);
    EXPECT_EQ(o.close(), PRT_OK);
}

TEST_F(NetSim, StalledPrinterTimesOutTheWriteInsteadOfHanging)
{
    // The simulator stops reading while it "thinks" about a reply; the socket buffers fill.
    SimFaults f;
    f.replyDelayMs = 10000;
    printer.setFaults(f);
    printer.script("X", "Y");
    const uint32_t oldConnect = ConnectTimeoutMs(), oldWrite = WriteTimeoutMs();
    SetPortTimeouts(oldConnect, 100);
    SdkObj o;
    ASSERT_EQ(o.open(port()), PRT_OK);
    ASSERT_EQ(o.write("X"), PRT_OK);
    ASSERT_TRUE(prt::test::WaitReceived(printer, 1));
    const QByteArray big(8 * 1024 * 1024, 'b');
    int rc = PRT_OK;
    for (int i = 0; i < 16 && rc == PRT_OK; ++i)
        rc = o.write(big);
    SetPortTimeouts(oldConnect, oldWrite);
    EXPECT_EQ(rc, PRT_E_TIMEOUT);
}

TEST_F(NetSim, ConcurrentWritesOnOneObjectDoNotInterleave)
{
    SdkObj o;
    ASSERT_EQ(o.open(port()), PRT_OK);
    constexpr int kBlock = 64 * 1024, kBlocks = 16;
    auto writer = [&o](char c, std::atomic<int>* failures) {
        const QByteArray block(kBlock, c);
        for (int i = 0; i < kBlocks; ++i)
            if (o.write(block) != PRT_OK)
                ++*failures;
    };
    std::atomic<int> failures{0};
    std::thread a(writer, 'A', &failures), b(writer, 'B', &failures);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(prt::test::WaitReceived(printer, 2 * kBlock * kBlocks));
    const QByteArray got = printer.received();
    qsizetype runStart = 0;
    for (qsizetype i = 1; i <= got.size(); ++i) {
        if (i == got.size() || got[i] != got[runStart]) {
            ASSERT_EQ((i - runStart) % kBlock, 0) << "run of " << (i - runStart) << " at " << runStart;
            runStart = i;
        }
    }
}

TEST_F(NetSim, DestroyWhileAnotherThreadUsesTheObjectIsSafe)
{
    Handle h = 0;
    ASSERT_EQ(PrinterCreator(Lib::Tspl, &h, u"T"), PRT_OK);
    ASSERT_EQ(PortOpen(Lib::Tspl, h, prt::test::U16(port())), PRT_OK);
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::thread user([&] {
        const uint8_t data[16] = {};
        uint8_t buf[16];
        uint32_t n = 0;
        while (!stop) {
            const int w = WriteData(Lib::Tspl, h, data, sizeof data);
            const int r = ReadData(Lib::Tspl, h, buf, sizeof buf, &n);
            if ((w != PRT_OK && w != PRT_E_NO_OBJECT) || (r != PRT_OK && r != PRT_E_NO_OBJECT))
                ++unexpected;
            if (w == PRT_E_NO_OBJECT)
                break;
        }
    });
    ASSERT_TRUE(prt::test::WaitReceived(printer, 64));
    Handle mine = h;
    EXPECT_EQ(PrinterDestroy(Lib::Tspl, &mine), PRT_OK);
    user.join();
    stop = true;
    EXPECT_EQ(unexpected, 0);
}

// ---- serial over a pseudo-terminal ---------------------------------------------------

TEST(SdkCom, PtyRoundTripExclusiveOpenAndHangUp)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_3", pty.slavePath());
    printer.script("~!T\r\n", "MODEL-X\r\n");

    SdkObj o(Lib::Tspl);
    ASSERT_EQ(o.open("COM3,BAUDRATE_115200"), PRT_OK);
    EXPECT_EQ(o.open("COM3,BAUDRATE_115200"), PRT_ALREADY_OPEN);
    // The line is in use by this program: another object cannot open it, whatever COM
    // number or baud rate names the line, and the refusal says who holds it.
    SdkObj other(Lib::Esc);
    EXPECT_EQ(other.open("COM3"), PRT_E_HELD_HERE);
    {
        prt::test::ScopedEnv alias("PRT_COM_DEVICE_4", pty.slavePath());
        EXPECT_EQ(other.open("COM4,BAUDRATE_9600"), PRT_E_HELD_HERE);
    }

    ASSERT_EQ(o.write("~!T\r\n"), PRT_OK);
    int rc = 0;
    EXPECT_EQ(o.readEof(2000, 64, 13, &rc), "MODEL-X\r");
    EXPECT_EQ(rc, PRT_OK);
    EXPECT_EQ(o.read(64), "\n");
    EXPECT_EQ(o.read(64, &rc), "");
    EXPECT_EQ(rc, PRT_OK);
    EXPECT_EQ(o.close(), PRT_OK);

    ASSERT_EQ(other.open("COM3"), PRT_OK);
    // The line hangs up after the write has returned (a hang-up while the bytes are on
    // the line fails the write itself: see below). The simulator looks at the hold at
    // least every 10 ms.
    pty.setHeld(true);
    QThread::msleep(50);
    SimFaults f;
    f.disconnectAfterBytes = 2;
    printer.setFaults(f);
    ASSERT_EQ(other.write("abcdef"), PRT_OK);
    pty.setHeld(false);
    EXPECT_EQ(other.readEof(3000, 64, 13, &rc), "");
    EXPECT_EQ(rc, PRT_E_IO);
    EXPECT_NE(other.write("more"), PRT_OK);
    EXPECT_EQ(printer.received(), QByteArray("~!T\r\nab"));
}

TEST(SdkCom, MissingOrUnsuitableDevices)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("not-a-tty");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    prt::test::ScopedEnv missing("PRT_COM_DEVICE_7", dir.filePath("no-such-tty"));
    prt::test::ScopedEnv file("PRT_COM_DEVICE_8", plain);
    SdkObj o;
    EXPECT_EQ(o.open("COM7,BAUDRATE_9600"), PRT_E_NO_DEVICE);
    EXPECT_EQ(o.open("COM8,BAUDRATE_9600"), PRT_E_OPEN_FAILED);
    EXPECT_EQ(o.write("x"), PRT_E_NOT_OPEN);
}

// A COM number may name the line through a link (a serial server's pseudo-terminal made
// with a link of its own name, a link of that link): the line is one, however it is named.
// While one COM number holds it, another COM number that names it by its own path, a link
// or a link of a link gets -21 (this program holds it), not the refusal of another program;
// once the first closes, the second opens.
TEST(SdkCom, ALineNamedThroughALinkIsHeldHereWhateverNamesIt)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath("ttyPrinter"), linkOfLink = dir.filePath("ttyPrinterAgain");
    ASSERT_TRUE(QFile::link(pty.slavePath(), link));
    ASSERT_TRUE(QFile::link(link, linkOfLink));
    const QString line = pty.slavePath();
    struct Case {
        const char* what;
        QString holder, asker;  // the paths the first and the second COM number name
    };
    const Case cases[] = {
        {"the line, then a link of it", line, link},
        {"a link, then the line", link, line},
        {"a link, then a link of the link", link, linkOfLink},
        {"the line, then a link of a link", line, linkOfLink},
        {"a link of a link, then a link", linkOfLink, link},
        {"a link twice", link, link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prt::test::ScopedEnv first("PRT_COM_DEVICE_21", c.holder);
        prt::test::ScopedEnv second("PRT_COM_DEVICE_22", c.asker);
        SdkObj holder(Lib::Tspl), asker(Lib::Esc);
        ASSERT_EQ(holder.open("COM21,BAUDRATE_9600"), PRT_OK);
        EXPECT_EQ(asker.open("COM22,BAUDRATE_115200"), PRT_E_HELD_HERE);
        EXPECT_EQ(asker.write("x"), PRT_E_NOT_OPEN);
        ASSERT_EQ(holder.close(), PRT_OK);
        EXPECT_EQ(asker.open("COM22,BAUDRATE_115200"), PRT_OK) << "free once the first closed";
        EXPECT_EQ(holder.open("COM21,BAUDRATE_9600"), PRT_E_HELD_HERE) << "and held by the second now";
        EXPECT_EQ(asker.close(), PRT_OK);
    }
}

// Bytes that the last connection wrote and the line has not carried yet (its close does
// not wait for them) still go out after the next open.
TEST(SdkCom, AReopenKeepsWhatTheLastConnectionWrote)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_4", pty.slavePath());
    pty.setHeld(true); // the printer takes nothing for now: the bytes wait in the line
    // More than the far end's own buffer takes (4 KB), so that some wait in the line itself.
    QByteArray settings;
    for (int i = 0; settings.size() < 8192; ++i)
        settings += "setval \"k" + QByteArray::number(i) + "\" \"" + QByteArray::number(i * 7) + "\"\r\n";
    SdkObj o;
    ASSERT_EQ(o.open("COM4,BAUDRATE_921600"), PRT_OK);
    ASSERT_EQ(o.write(settings), PRT_OK);
    ASSERT_EQ(o.close(), PRT_OK);
    ASSERT_EQ(o.open("COM4,BAUDRATE_921600"), PRT_OK);
    pty.setHeld(false);
    ASSERT_EQ(o.write("save\r\n"), PRT_OK);
    const QByteArray all = settings + "save\r\n";
    EXPECT_TRUE(prt::test::WaitReceived(printer, all.size()));
    EXPECT_EQ(printer.received().size(), all.size());
    EXPECT_TRUE(printer.received() == all);
}

namespace {

// A process of its own on the other side of pipes, that opens a device when asked: it
// holds the line as another program would, or tries an open as another (unprivileged)
// user. Between fork and exit it only makes system calls. It holds the line plainly (a
// script, a terminal program without locks), with flock as some terminal programs do,
// with the exclusive flag (TIOCEXCL) as others do, or read-only without lock as a
// Bluetooth link keeper does.
class OtherProcess {
public:
    // uid/gid >= 0: the process runs as that user, in that group and in `groups` (no others).
    OtherProcess(const QString& device, int uid = -1, int gid = -1, std::vector<gid_t> groups = {})
    {
        const QByteArray path = device.toLocal8Bit();
        int ask[2], answer[2];
        if (::pipe(ask) != 0 || ::pipe(answer) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ask[0], 3);
            ::dup2(answer[1], 4);
            ::syscall(SYS_close_range, 5u, ~0u, 0u); // nothing of this process is held
            if ((uid >= 0 || gid >= 0) && ::setgroups(groups.size(), groups.data()) != 0)
                ::_exit(2);
            if ((gid >= 0 && ::setgid(gid) != 0) || (uid >= 0 && ::setuid(uid) != 0))
                ::_exit(2);
            int held = -1;
            char c;
            while (::read(3, &c, 1) == 1) {
                int result = 0;
                if (c == 't') {
                    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                    result = fd < 0 ? errno : 0;
                    if (fd >= 0)
                        ::close(fd);
                } else if (c == 'h' || c == 'f' || c == 'x' || c == 'k') {
                    const int fd = ::open(path.constData(), (c == 'k' ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK);
                    result = fd < 0 ? errno : 0;
                    if (fd >= 0 && c == 'f' && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                        result = errno;
                    if (fd >= 0 && c == 'x' && ::ioctl(fd, TIOCEXCL) != 0)
                        result = errno;
                    if (fd >= 0)
                        held = fd;
                } else if (c == 'm') {
                    // A pseudo-terminal of its own: the master side kept open
                    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
                    result = fd < 0 ? errno : (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) ? errno : 0;
                } else if (c == 'p') {
                    // nothing: the answer says the process runs as it should
                } else if (c == 'q' && held >= 0) {
                    ::close(held); // as screen quits: the flag stays on a pseudo-terminal
                    held = -1;
                } else if (held >= 0) {
                    ::ioctl(held, TIOCNXCL); // the flag would outlive the close on a pseudo-terminal
                    ::close(held);
                    held = -1;
                }
                if (::write(4, &result, sizeof result) != sizeof result)
                    break;
            }
            ::_exit(0);
        }
        ::close(ask[0]);
        ::close(answer[1]);
        ask_ = ask[1];
        answer_ = answer[0];
    }
    ~OtherProcess()
    {
        if (ask_ >= 0)
            ::close(ask_);
        if (answer_ >= 0)
            ::close(answer_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    // Opens the device and keeps it open; 0 or the open's errno.
    int hold() { return ask('h'); }
    // The same, then flock; with the exclusive flag; read-only. 0 or the errno.
    int holdWithFlock() { return ask('f'); }
    int holdExclusive() { return ask('x'); }
    int holdReadOnly() { return ask('k'); }
    // Opens a pseudo-terminal of its own and keeps its master side until it ends; 0 or the errno.
    int holdOwnMaster() { return ask('m'); }
    void release() { ask('r'); }
    // Closes the held line without clearing its exclusive flag (as screen quits).
    void quit() { ask('q'); }
    // Opens the device and closes it again; 0 or the open's errno.
    int tryOpen() { return ask('t'); }
    // 0 once the process runs as the user it was given (-1 when it could not).
    int ready() { return ask('p'); }
    pid_t pid() const { return pid_; }

private:
    int ask(char c)
    {
        int result = -1;
        if (::write(ask_, &c, 1) != 1 || ::read(answer_, &result, sizeof result) != sizeof result)
            return -1;
        return result;
    }

    pid_t pid_ = -1;
    int ask_ = -1;
    int answer_ = -1;
};

// A process id that no process has: a child that has ended and been waited for.
pid_t EndedProcessId()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

QByteArray AsciiPid(pid_t pid)
{
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

// A process whose descriptors /proc does not show, as another user's are to an
// unprivileged program (the tests run as root, which sees all).
std::atomic<pid_t> g_hiddenPid{0};
bool ShowsAllButTheHidden(pid_t pid)
{
    return pid != g_hiddenPid.load();
}

// A lock folder of the test's own for one scope (put back however the test ends).
class ScopedLockDir {
public:
    ScopedLockDir() : old_(SetSerialLockDir(dir_.path())) {}
    ~ScopedLockDir() { SetSerialLockDir(old_); }
    ScopedLockDir(const ScopedLockDir&) = delete;
    ScopedLockDir& operator=(const ScopedLockDir&) = delete;
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString old_;
};

// Sets serial line seams for one scope.
class ScopedLineSeams {
public:
    explicit ScopedLineSeams(const SerialLineSeams& seams) : old_(SetSerialLineSeams(seams)) {}
    ~ScopedLineSeams() { SetSerialLineSeams(old_); }
    ScopedLineSeams(const ScopedLineSeams&) = delete;
    ScopedLineSeams& operator=(const ScopedLineSeams&) = delete;

private:
    SerialLineSeams old_;
};

// /proc hides `pid` for one scope.
struct HiddenProcess {
    explicit HiddenProcess(pid_t pid) : seams(Hiding())
    {
        g_hiddenPid = pid;
    }
    ~HiddenProcess() { g_hiddenPid = 0; }
    static SerialLineSeams Hiding()
    {
        SerialLineSeams s;
        s.procShowsProcess = ShowsAllButTheHidden;
        return s;
    }
    ScopedLineSeams seams;
};

} // namespace

// A line that another program holds without flock is refused as in use: a terminal
// program's live lock file, or another process with the device open. Stale locks and
// locks of other lines are no hold. The live process a lock names here (1) has not the
// line open: its lock counts while /proc does not show it (another user's process), and
// not when /proc shows that it holds no such line.
TEST(SdkCom, ALineHeldByAnotherProgramIsRefused)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_6", pty.slavePath());
    const ScopedLockDir locks;
    const QString number = QFileInfo(pty.slavePath()).fileName(); // /dev/pts/<number>
    const int32_t binaryPid1 = 1;
    struct Case { QString name; QByteArray content; bool hidden; int expect; };
    const Case cases[] = {
        {"LCK..pts_" + number, AsciiPid(1), true, PRT_E_OPEN_FAILED},      // a live process
        {"LCK.." + number, AsciiPid(1), true, PRT_E_OPEN_FAILED},          // the other naming
        {"LCK..pts_" + number, QByteArray(reinterpret_cast<const char*>(&binaryPid1), 4), true, PRT_E_OPEN_FAILED},
        {"LCK..pts_" + number, AsciiPid(1), false, PRT_OK},                // shown: not this line's
        {"LCK..pts_" + number, AsciiPid(EndedProcessId()), true, PRT_OK},  // stale
        {"LCK..pts_" + number, AsciiPid(::getpid()), true, PRT_OK},        // our own
        {"LCK..pts_" + number, "not a pid\n", true, PRT_OK},
        {"LCK..ttyS99", AsciiPid(1), true, PRT_OK},                         // another line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.content.toHex().toStdString()
                     + (c.hidden ? " hidden" : " shown"));
        const QString lock = locks.filePath(c.name);
        prt::test::WriteTestFile(lock, c.content);
        std::optional<HiddenProcess> hide;
        if (c.hidden)
            hide.emplace(1);
        SdkObj o;
        EXPECT_EQ(o.open("COM6"), c.expect);
        QFile::remove(lock);
    }

    OtherProcess other(pty.slavePath());
    ASSERT_EQ(other.hold(), 0);
    SdkObj o;
    EXPECT_EQ(o.open("COM6"), PRT_E_OPEN_FAILED) << "another process has the line open";
    other.release();
    ASSERT_EQ(o.open("COM6"), PRT_OK);
    ASSERT_EQ(o.write("x"), PRT_OK);
    EXPECT_TRUE(prt::test::WaitReceived(printer, 1));
}

// The far end of a pseudo-terminal is the process holding the master side of this very
// line. A process that holds the master of a pseudo-terminal of its own (a terminal
// emulator, another socat) and has our line open without any lock is another user.
TEST(SdkCom, AMasterOfAnotherPseudoTerminalIsNoFarEnd)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_20", pty.slavePath());
    const ScopedLockDir locks;
    OtherProcess other(pty.slavePath());
    ASSERT_EQ(other.holdOwnMaster(), 0);
    SdkObj o;
    ASSERT_EQ(o.open("COM20"), PRT_OK) << "a master of its own alone holds nothing of our line";
    ASSERT_EQ(o.close(), PRT_OK);
    ASSERT_EQ(other.hold(), 0);
    EXPECT_EQ(o.open("COM20"), PRT_E_OPEN_FAILED) << "the line open beside a master of its own";
    other.release();
    EXPECT_EQ(o.open("COM20"), PRT_OK) << "free again";
}

// While the line is open no other program can open it; after the close it can, and so can
// this program again (on a pseudo-terminal the exclusive hold would outlive a bare close).
// Root opens regardless, so the other side runs as an unprivileged user.
TEST(SdkCom, AnOpenLineIsHeldExclusivelyUntilItsClose)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_9", pty.slavePath());
    int uid = -1, gid = -1;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "running as root with no user \"nobody\" to open the line as";
        uid = int(nobody->pw_uid);
        gid = int(nobody->pw_gid);
        ASSERT_EQ(::chmod(pty.slavePath().toLocal8Bit().constData(), 0666), 0);
    }
    OtherProcess other(pty.slavePath(), uid, gid);
    ASSERT_EQ(other.tryOpen(), 0) << "free before the open";
    SdkObj o;
    ASSERT_EQ(o.open("COM9"), PRT_OK);
    EXPECT_EQ(other.tryOpen(), EBUSY);
    ASSERT_EQ(o.close(), PRT_OK);
    EXPECT_EQ(other.tryOpen(), 0) << "the hold ends with the close";
    ASSERT_EQ(o.open("COM9"), PRT_OK);
    EXPECT_EQ(other.tryOpen(), EBUSY);
    SdkObj again;
    EXPECT_EQ(again.open("COM9"), PRT_E_HELD_HERE) << "a second open of this program stays refused";
    ASSERT_EQ(o.close(), PRT_OK);
    EXPECT_EQ(again.open("COM9"), PRT_OK) << "the close lets this program have it again";
}

namespace {

// How another program holds a line, through a second process.
enum class Holder { Plain, Flock, Exclusive, LockFile, ReadOnly };

const char* HolderName(Holder h)
{
    switch (h) {
    case Holder::Plain: return "plain open (a script, minicom -o)";
    case Holder::Flock: return "flock (picocom)";
    case Holder::Exclusive: return "exclusive flag (screen)";
    case Holder::LockFile: return "lock file (minicom)";
    case Holder::ReadOnly: return "read-only, no lock";
    }
    return "";
}

// Makes `other` hold the line as `how`; a lock file goes into `lockDir` under `lockName`.
int Hold(OtherProcess& other, Holder how, const QString& lockDir, const QString& lockName)
{
    switch (how) {
    case Holder::Plain: return other.hold();
    case Holder::Flock: return other.holdWithFlock();
    case Holder::Exclusive: return other.holdExclusive();
    case Holder::ReadOnly: return other.holdReadOnly();
    case Holder::LockFile:
        prt::test::WriteTestFile(lockDir + '/' + lockName, AsciiPid(other.pid()));
        return other.hold();
    }
    return -1;
}

// socat in front of a printer served over TCP: the line it makes is a pseudo-terminal
// reached through a link, with socat holding both of its sides.
class SocatLine {
public:
    SocatLine(const QString& link, uint16_t tcpPort)
    {
        const QByteArray pty = "pty,link=" + link.toLocal8Bit() + ",raw,echo=0";
        const QByteArray tcp = "tcp:127.0.0.1:" + QByteArray::number(tcpPort);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::syscall(SYS_close_range, 3u, ~0u, 0u);
            ::execlp("socat", "socat", pty.constData(), tcp.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~SocatLine()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SocatLine(const SocatLine&) = delete;
    SocatLine& operator=(const SocatLine&) = delete;

private:
    pid_t pid_ = -1;
};

bool HaveProgram(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

// socat in front of a printer (a serial server, a virtual machine): socat holds the
// pseudo-terminal's master side, the far end of the cable, and its slave side too. The
// line opens and carries both ways. A terminal program or a script beside socat still
// holds the line: refused while it does.
TEST(SdkCom, ALineMadeBySocatOpensWhileOtherHoldersStayRefused)
{
    ASSERT_TRUE(HaveProgram("socat")) << "socat is missing (scripts/setup installs it)";
    SimPrinter printer;
    printer.script("~!T\r\n", "MODEL-X\r\n");
    SimTcpServer server(printer);
    ASSERT_TRUE(server.ok());
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyV0");
    SocatLine socat(link, server.port());
    ASSERT_TRUE(prt::test::WaitFor([&] { return QFileInfo::exists(link) && printer.connections() == 1; }))
        << "socat did not make its line";
    prt::test::ScopedEnv env("PRT_COM_DEVICE_12", link);
    const ScopedLockDir locks;

    SdkObj o;
    ASSERT_EQ(o.open("COM12,BAUDRATE_115200"), PRT_OK);
    ASSERT_EQ(o.write("~!T\r\n"), PRT_OK);
    int rc = 0;
    EXPECT_EQ(o.readEof(2000, 64, 13, &rc), "MODEL-X\r");
    EXPECT_EQ(rc, PRT_OK);
    ASSERT_EQ(o.close(), PRT_OK);
    EXPECT_TRUE(prt::test::WaitReceived(printer, 5));
    EXPECT_EQ(printer.received(), QByteArray("~!T\r\n"));

    for (Holder how : {Holder::Plain, Holder::Flock, Holder::Exclusive, Holder::LockFile}) {
        SCOPED_TRACE(HolderName(how));
        OtherProcess other(link);
        ASSERT_EQ(Hold(other, how, locks.path(), "LCK..ttyV0"), 0);
        EXPECT_EQ(o.open("COM12,BAUDRATE_115200"), PRT_E_OPEN_FAILED);
        other.release();
        QFile::remove(locks.filePath("LCK..ttyV0"));
        ASSERT_EQ(o.open("COM12,BAUDRATE_115200"), PRT_OK) << "free again";
        ASSERT_EQ(o.close(), PRT_OK);
    }
    ASSERT_EQ(o.open("COM12,BAUDRATE_115200"), PRT_OK);
    ASSERT_EQ(o.write("BYTES\r\n"), PRT_OK);
    EXPECT_TRUE(prt::test::WaitReceived(printer, 12));
    EXPECT_EQ(printer.received(), QByteArray("~!T\r\nBYTES\r\n"));
}

namespace {

bool EveryLineIsRfcomm(dev_t) { return true; }

} // namespace

// A Bluetooth serial line is kept up by a tool that holds it read-only and takes no lock:
// that tool is no other user, and the line opens. A terminal program on it is refused by
// its lock file, flock or exclusive hold, and a plain open for writing counts too. (No
// RFCOMM device exists here: a pseudo-terminal stands in, taken for one through the seam.)
TEST(SdkCom, ABluetoothLinkKeeperIsNoHolderButATerminalProgramIs)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_13", pty.slavePath());
    const ScopedLockDir locks;
    const QString lockName = "LCK..pts_" + QFileInfo(pty.slavePath()).fileName();

    // The real device check: a pseudo-terminal is no RFCOMM line, and its read-only
    // holder counts like any other.
    struct stat st{};
    ASSERT_EQ(::stat(pty.slavePath().toLocal8Bit().constData(), &st), 0);
    EXPECT_FALSE(IsRfcommLine(st.st_rdev));
    EXPECT_TRUE(IsRfcommLine(makedev(216, 0)));
    EXPECT_FALSE(IsRfcommLine(makedev(4, 64))) << "ttyS0";
    OtherProcess keeper(pty.slavePath());
    ASSERT_EQ(keeper.holdReadOnly(), 0);
    SdkObj o;
    EXPECT_EQ(o.open("COM13"), PRT_E_OPEN_FAILED);

    SerialLineSeams seams;
    seams.isRfcommLine = EveryLineIsRfcomm;
    ScopedLineSeams scoped(seams);
    ASSERT_EQ(o.open("COM13"), PRT_OK) << "the link keeper alone";
    ASSERT_EQ(o.write("PRINT 1\r\n"), PRT_OK);
    ASSERT_EQ(o.close(), PRT_OK);
    EXPECT_TRUE(prt::test::WaitReceived(printer, 9));
    EXPECT_EQ(printer.received(), QByteArray("PRINT 1\r\n"));

    for (Holder how : {Holder::Plain, Holder::Flock, Holder::Exclusive, Holder::LockFile}) {
        SCOPED_TRACE(HolderName(how));
        OtherProcess terminal(pty.slavePath());
        ASSERT_EQ(Hold(terminal, how, locks.path(), lockName), 0);
        EXPECT_EQ(o.open("COM13"), PRT_E_OPEN_FAILED);
        terminal.release();
        QFile::remove(locks.filePath(lockName));
        ASSERT_EQ(o.open("COM13"), PRT_OK) << "free again";
        ASSERT_EQ(o.close(), PRT_OK);
    }
}

// Lock files carry only the device's last name: the lock of dir1/ttyA (a live holder)
// is no hold on dir2/ttyA, another line of the same name. It still counts for its own line,
// and for any line of that name while /proc does not show its process.
TEST(SdkCom, ALockFileCountsOnlyForTheLineItsProcessHolds)
{
    SimPrinter p1, p2;
    SimPty pty1(p1), pty2(p2);
    ASSERT_TRUE(pty1.ok() && pty2.ok());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("dir1") && QDir(dir.path()).mkpath("dir2"));
    const QString a1 = dir.filePath("dir1/ttyA"), a2 = dir.filePath("dir2/ttyA");
    ASSERT_TRUE(QFile::link(pty1.slavePath(), a1) && QFile::link(pty2.slavePath(), a2));
    prt::test::ScopedEnv env1("PRT_COM_DEVICE_14", a1);
    prt::test::ScopedEnv env2("PRT_COM_DEVICE_15", a2);
    const ScopedLockDir locks;
    OtherProcess minicom(a1);
    ASSERT_EQ(Hold(minicom, Holder::LockFile, locks.path(), "LCK..ttyA"), 0);

    SdkObj o;
    EXPECT_EQ(o.open("COM14"), PRT_E_OPEN_FAILED) << "the held line";
    ASSERT_EQ(o.open("COM15"), PRT_OK) << "another line of the same name";
    ASSERT_EQ(o.write("TO-2\r\n"), PRT_OK);
    ASSERT_EQ(o.close(), PRT_OK);
    EXPECT_TRUE(prt::test::WaitReceived(p2, 6));
    EXPECT_EQ(p2.received(), QByteArray("TO-2\r\n"));
    {
        HiddenProcess hide(minicom.pid());
        EXPECT_EQ(o.open("COM15"), PRT_E_OPEN_FAILED) << "a lock of a process /proc does not show";
        EXPECT_EQ(o.open("COM14"), PRT_E_OPEN_FAILED);
    }
    minicom.release();
    EXPECT_EQ(o.open("COM14"), PRT_OK) << "its process shown without the line: a lock left behind";
}

// A program that holds the line exclusively (TIOCEXCL) where the /proc scan cannot see it
// (another user's process): root's open gets through the flag, the check of the flag
// refuses. A flock is refused the same way; a plain open the scan cannot see is not.
TEST(SdkCom, AnExclusiveHoldTheScanCannotSeeIsRefused)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_16", pty.slavePath());
    struct Case { Holder how; int expect; };
    const Case cases[] = {
        {Holder::Exclusive, PRT_E_OPEN_FAILED},
        {Holder::Flock, PRT_E_OPEN_FAILED},
        {Holder::Plain, PRT_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(HolderName(c.how));
        OtherProcess other(pty.slavePath());
        ASSERT_EQ(Hold(other, c.how, QString(), QString()), 0);
        HiddenProcess hide(other.pid());
        SdkObj o;
        EXPECT_EQ(o.open("COM16"), c.expect);
        EXPECT_EQ(o.close(), c.expect == PRT_OK ? PRT_OK : PRT_E_NOT_OPEN);
        other.release();
    }
    SdkObj o;
    EXPECT_EQ(o.open("COM16"), PRT_OK) << "free once the holders left";
}

// A pseudo-terminal keeps its exclusive flag after the program that set it quits (screen on
// a line socat provides). A line refused only for that flag, with no program holding it,
// gets a code of its own (-20); a line a program does hold stays -12. A process /proc does
// not show counts as a holder when it may open the line (the line's owner, or let in by the
// line's mode), not otherwise. Restarting what provides the line frees it.
TEST(SdkCom, AnExclusiveFlagNoProgramHoldsHasItsOwnCode)
{
    ASSERT_TRUE(HaveProgram("socat")) << "socat is missing (scripts/setup installs it)";
    SimPrinter printer;
    SimTcpServer server(printer);
    ASSERT_TRUE(server.ok());
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyV1");
    prt::test::ScopedEnv env("PRT_COM_DEVICE_21", link);
    const ScopedLockDir locks;
    auto socat = std::make_unique<SocatLine>(link, server.port());
    ASSERT_TRUE(prt::test::WaitFor([&] { return QFileInfo::exists(link) && printer.connections() == 1; }));

    SdkObj o;
    {
        OtherProcess screen(link);
        ASSERT_EQ(screen.holdExclusive(), 0);
        EXPECT_EQ(o.open("COM21"), PRT_E_OPEN_FAILED) << "screen holds the line";
        screen.quit();
        EXPECT_EQ(o.open("COM21"), PRT_E_EXCLUSIVE_LEFT) << "screen quit, the flag stays";
    }
    EXPECT_EQ(o.open("COM21"), PRT_E_EXCLUSIVE_LEFT) << "screen is gone altogether";
    // A program that may open the line but whose descriptors /proc does not show may hold
    // it; one that may not open it holds nothing.
    const QByteArray device = QFileInfo(link).canonicalFilePath().toLocal8Bit();
    struct stat st{};
    ASSERT_EQ(::stat(device.constData(), &st), 0);
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody && st.st_uid != nobody->pw_uid) {
        OtherProcess stranger(link, int(nobody->pw_uid), int(nobody->pw_gid));
        ASSERT_GT(stranger.tryOpen(), 0) << "runs as nobody by now, and may not open the line";
        HiddenProcess hide(stranger.pid());
        ASSERT_EQ(::chmod(device.constData(), 0600), 0);
        EXPECT_EQ(o.open("COM21"), PRT_E_EXCLUSIVE_LEFT) << "a hidden process that may not open the line";
        ASSERT_EQ(::chmod(device.constData(), 0666), 0);
        EXPECT_EQ(o.open("COM21"), PRT_E_OPEN_FAILED) << "a hidden process the line's mode lets in";
        ASSERT_EQ(::chmod(device.constData(), st.st_mode & 07777), 0);
    }
    {
        OtherProcess owner(link);
        HiddenProcess hide(owner.pid());
        EXPECT_EQ(o.open("COM21"), PRT_E_OPEN_FAILED) << "a hidden process of the line's owner";
    }
    // socat started again: a new line, free.
    socat.reset();
    ASSERT_TRUE(prt::test::WaitFor([&] { return !QFileInfo::exists(link); }));
    socat = std::make_unique<SocatLine>(link, server.port());
    ASSERT_TRUE(prt::test::WaitFor([&] { return QFileInfo::exists(link) && printer.connections() == 2; }));
    ASSERT_EQ(o.open("COM21"), PRT_OK);
    ASSERT_EQ(o.write("FREE\r\n"), PRT_OK);
    EXPECT_TRUE(prt::test::WaitReceived(printer, 6));
}

namespace {

// Ids of users and groups that no other process runs as: made up from this test program's
// process id (two runs at the same time do not meet); `n` (0-9) picks one.
int MadeUpId(int n)
{
    return 1000000000 + n * 10000000 + int(::getpid());
}

// The code the engine's open of `port` gives to a program of its own that runs as
// `uid` in group `gid` only, without root's rights; INT_MIN when it could not tell.
int OpenAsUser(const QString& port, int uid, int gid)
{
    int result[2];
    if (::pipe(result) != 0)
        return INT_MIN;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(result[1], 3);
        ::syscall(SYS_close_range, 4u, ~0u, 0u); // nothing of the test program is held
        int rc = INT_MIN;
        if (::setgroups(0, nullptr) == 0 && ::setgid(gid_t(gid)) == 0 && ::setuid(uid_t(uid)) == 0) {
            SdkObj o;
            rc = o.open(port);
        }
        ::_exit(::write(3, &rc, sizeof rc) == sizeof rc ? 0 : 1);
    }
    ::close(result[1]);
    int rc = INT_MIN;
    if (pid < 0 || ::read(result[0], &rc, sizeof rc) != sizeof rc)
        rc = INT_MIN;
    ::close(result[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return rc;
}

} // namespace

// The code of a pseudo-terminal refused for its exclusive flag is the same for the line's
// owner, whose open the flag refuses (EBUSY), and for root, whose open gets through it:
// -12 while screen, run by the owner, holds the line, -20 once it quit. A process /proc does
// not show (to the owner another user's, which the kernel hides; to root one the seam
// hides) may hold the line when the line's mode lets its group in and the line's group is
// its own or one of its others, or when the mode lets everybody in; otherwise it holds
// nothing of the line.
TEST(SdkCom, AnExclusiveFlagNoProgramHoldsIsToldApartForItsOwnerAndRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make up users and give them the line";
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    // The simulator's reader only waits: a child forked from this program to open the line
    // meets no lock that thread took.
    pty.setHeld(true);
    prt::test::ScopedEnv env("PRT_COM_DEVICE_22", pty.slavePath());
    const QString port = "COM22";
    const ScopedLockDir locks;
    const int owner = MadeUpId(0), stranger = MadeUpId(1);
    const int lineGroup = MadeUpId(2), otherGroup = MadeUpId(3);
    const QByteArray device = pty.slavePath().toLocal8Bit();
    ASSERT_EQ(::chown(device.constData(), uid_t(owner), gid_t(lineGroup)), 0);
    ASSERT_EQ(::chmod(device.constData(), 0600), 0);
    auto rootOpen = [&] {
        SdkObj o;
        return o.open(port);
    };
    {
        OtherProcess screen(pty.slavePath(), owner, lineGroup);
        ASSERT_EQ(screen.holdExclusive(), 0);
        EXPECT_EQ(OpenAsUser(port, owner, lineGroup), PRT_E_OPEN_FAILED) << "screen holds the line";
        EXPECT_EQ(rootOpen(), PRT_E_OPEN_FAILED) << "screen holds the line (root)";
        screen.quit();
    } // and its process ends: having left root for the owner, /proc hides it from the owner,
      // and a hidden process of the owner could hold the line
    EXPECT_EQ(OpenAsUser(port, owner, lineGroup), PRT_E_EXCLUSIVE_LEFT) << "screen quit";
    EXPECT_EQ(rootOpen(), PRT_E_EXCLUSIVE_LEFT) << "screen quit (root)";

    // Another user's process beside the line, in these groups, for this mode of the line.
    struct Case { const char* what; mode_t mode; bool inLineGroup; bool lineGroupAmongOthers; int expect; };
    const Case cases[] = {
        {"another group, the group may read and write", 0660, false, false, PRT_E_EXCLUSIVE_LEFT},
        {"the line's group, the group may read and write", 0660, true, false, PRT_E_OPEN_FAILED},
        {"the line's group among its others", 0660, false, true, PRT_E_OPEN_FAILED},
        {"the line's group, the group may write", 0620, true, false, PRT_E_OPEN_FAILED},
        {"the line's group, the group may read", 0640, true, false, PRT_E_OPEN_FAILED},
        {"the line's group, the group may not", 0600, true, false, PRT_E_EXCLUSIVE_LEFT},
        {"another group, everybody may read and write", 0606, false, false, PRT_E_OPEN_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gid_t> others;
        if (c.lineGroupAmongOthers)
            others.push_back(gid_t(lineGroup));
        OtherProcess bystander(pty.slavePath(), stranger, c.inLineGroup ? lineGroup : otherGroup, others);
        ASSERT_EQ(bystander.ready(), 0);
        ASSERT_EQ(::chmod(device.constData(), c.mode), 0);
        EXPECT_EQ(OpenAsUser(port, owner, lineGroup), c.expect);
        HiddenProcess hide(bystander.pid());
        EXPECT_EQ(rootOpen(), c.expect) << "root";
    }
}

namespace {

// The driver's output queue as the tests make it: a function of the milliseconds since the
// write asked first; or an errno.
struct FakeQueue {
    std::function<int(uint32_t ms)> bytes;
    int error = 0;
    uint32_t start = 0;
    std::atomic<int> asked{0};
    std::atomic<int> lastBytes{-1};
};
FakeQueue* g_queue = nullptr;

int FakeOutputQueue(int, int* queued)
{
    FakeQueue& q = *g_queue;
    if (q.asked++ == 0)
        q.start = prt::GetTickCountMs();
    if (q.error)
        return q.error;
    *queued = q.bytes(prt::GetTickCountMs() - q.start);
    q.lastBytes = *queued;
    return 0;
}

} // namespace

// A serial write waits for the driver's output queue (a pseudo-terminal has none: the
// queue is made up through the seam): a queue that drains returns once empty and not
// before the line time; one that keeps shrinking slowly never times out; one that does not
// shrink for the write time-out fails with -14; a queue that cannot be asked because the
// line failed fails with -15; a line without a queue to ask ("not supported") waits only
// the line time.
TEST(SdkCom, TheWriteWaitsForTheOutputQueue)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    prt::test::ScopedEnv env("PRT_COM_DEVICE_17", pty.slavePath());
    ASSERT_EQ(WriteTimeoutMs(), 5000u) << "the time-out the program uses";
    const uint32_t oldConnect = ConnectTimeoutMs();
    SetPortTimeouts(oldConnect, 300); // the time-out within reach of a test
    struct Case {
        const char* name;
        std::function<int(uint32_t)> bytes;
        int error;
        size_t length; // at 9600 baud: about 1 ms a byte
        int expect;
        uint32_t atLeastMs; // the write returns no earlier
    };
    const Case cases[] = {
        {"drains in 600 ms", [](uint32_t ms) { return ms >= 600 ? 0 : int(600 - ms); }, 0, 10, PRT_OK, 600},
        {"drains before the line time", [](uint32_t ms) { return ms >= 50 ? 0 : 64; }, 0, 500, PRT_OK, 520},
        {"a byte every 200 ms (longer than the time-out)", [](uint32_t ms) { return ms >= 1000 ? 0 : int(5 - ms / 200); }, 0, 10, PRT_OK, 1000},
        {"never shrinks", [](uint32_t) { return 100; }, 0, 10, PRT_E_TIMEOUT, 300},
        {"the line failed", {}, EIO, 10, PRT_E_IO, 0},
        {"no queue to ask", {}, ENOTTY, 500, PRT_OK, 520},
        {"no queue to ask (EINVAL)", {}, EINVAL, 10, PRT_OK, 10},
    };
    SdkObj o;
    ASSERT_EQ(o.open("COM17,BAUDRATE_9600"), PRT_OK);
    qsizetype sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeQueue q;
        q.bytes = c.bytes;
        q.error = c.error;
        g_queue = &q;
        SerialLineSeams seams;
        seams.outputQueue = FakeOutputQueue;
        ScopedLineSeams scoped(seams);
        const uint32_t start = prt::GetTickCountMs();
        EXPECT_EQ(o.write(QByteArray(int(c.length), 'q')), c.expect);
        EXPECT_GE(prt::GetTickCountMs() - start, c.atLeastMs);
        EXPECT_GE(q.asked.load(), 1);
        if (c.expect == PRT_OK && c.bytes) {
            EXPECT_EQ(q.lastBytes.load(), 0) << "returned before the queue was empty";
        }
        g_queue = nullptr;
        sent += qsizetype(c.length);
    }
    SetPortTimeouts(oldConnect, 5000);
    EXPECT_TRUE(prt::test::WaitReceived(printer, sent));
}

// A line that hangs up while a write's bytes are still on it (an adapter pulled) fails the
// write with the I/O code, without waiting out the rest of its line time.
TEST(SdkCom, AHangUpWhileTheBytesAreOnTheLineFailsTheWrite)
{
    SimPrinter printer;
    SimPty pty(printer);
    ASSERT_TRUE(pty.ok());
    pty.setPace(960); // 9600 baud
    prt::test::ScopedEnv env("PRT_COM_DEVICE_18", pty.slavePath());
    SdkObj o;
    ASSERT_EQ(o.open("COM18,BAUDRATE_9600"), PRT_OK);
    ASSERT_EQ(o.write("ABC\r\n"), PRT_OK) << "before the fault";
    ASSERT_TRUE(prt::test::WaitReceived(printer, 5));
    SimFaults f;
    f.disconnectAfterBytes = 300;
    printer.setFaults(f);
    EXPECT_EQ(o.write(QByteArray(3000, 'x')), PRT_E_IO) << "3,000 bytes, pulled after 300";
    EXPECT_EQ(printer.received().size(), 305);
    EXPECT_EQ(o.write("more"), PRT_E_IO);

    // The same while the write waits for the driver's output queue (a USB adapter that
    // still holds bytes when it is pulled; the queue made up through the seam).
    SimPrinter second;
    SimPty line(second);
    ASSERT_TRUE(line.ok());
    line.setPace(960);
    prt::test::ScopedEnv env2("PRT_COM_DEVICE_19", line.slavePath());
    SdkObj o2;
    ASSERT_EQ(o2.open("COM19,BAUDRATE_9600"), PRT_OK);
    second.setFaults(f);
    FakeQueue q;
    q.bytes = [](uint32_t) { return 64; };
    g_queue = &q;
    SerialLineSeams seams;
    seams.outputQueue = FakeOutputQueue;
    ScopedLineSeams scoped(seams);
    EXPECT_EQ(o2.write(QByteArray(3000, 'y')), PRT_E_IO) << "not the time-out of a queue that stays";
    g_queue = nullptr;
}

// ---- parallel and USB ----------------------------------------------------------------

TEST(SdkLpt, WriteOnlyDeviceAndMissingDevice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    prt::test::ScopedEnv env("PRT_LPT_DEVICE_2", path);
    prt::test::ScopedEnv gone("PRT_LPT_DEVICE_3", dir.filePath("no-lp"));
    SdkObj o(Lib::Esc);
    EXPECT_EQ(o.open("LPT3"), PRT_E_NO_DEVICE);
    ASSERT_EQ(o.open("LPT2"), PRT_OK);
    ASSERT_EQ(o.write("\x1B@hello"), PRT_OK);
    int rc = 0;
    EXPECT_EQ(o.read(8, &rc), "");
    EXPECT_EQ(rc, PRT_E_NOT_SUPPORTED);
    EXPECT_EQ(o.readEof(0, 8, 13, &rc), "");
    EXPECT_EQ(rc, PRT_E_NOT_SUPPORTED);
    EXPECT_EQ(o.close(), PRT_OK);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x1B@hello"));
}

// A parallel path that is a pipe whose reader went away: the write fails with the I/O code
// and the program goes on (no SIGPIPE). Run in a child process, which the signal would end.
TEST(SdkLpt, APipeWhoseReaderLeftFailsTheWriteAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lp-fifo");
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    prt::test::ScopedEnv env("PRT_LPT_DEVICE_5", path);
    const std::string oldStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the simulator threads of earlier tests
    EXPECT_EXIT(
        {
            const int reader = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
            SdkObj o(Lib::Esc);
            const int opened = o.open("LPT5");
            const int first = o.write("\x1B@first");
            ::close(reader);
            const int second = o.write(QByteArray(64 * 1024, 'x'));
            std::_Exit(reader >= 0 && opened == PRT_OK && first == PRT_OK && second == PRT_E_IO ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, oldStyle);
}

TEST(SdkUsb, NoPrinterAttachedFailsCleanly)
{
    SdkObj o;
    const int rc = o.open("USB");
    // This machine has no USB printer; without USB support at all the code says so.
    EXPECT_TRUE(rc == PRT_E_NO_DEVICE || rc == PRT_E_NO_USB) << rc;
    EXPECT_EQ(o.write("x"), PRT_E_NOT_OPEN);
    char ids[64];
    std::memset(ids, 'Z', sizeof ids);
    EXPECT_EQ(GetVidPid(ids), rc);
    EXPECT_EQ(QByteArray(ids, 64), QByteArray(64, '\0'));
    const QRegularExpression form(R"(^USB\\VID_[0-9A-F]{4}&PID_[0-9A-F]{4}\\[0-9.-]+$)");
    for (const QString& id : prt::EnumUsbDeviceIds())
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
}

TEST_F(NetSim, SerialNumberIsOnlyKnownOverUsb)
{
    SdkObj o;
    char sn[64];
    std::memset(sn, 'Z', sizeof sn);
    EXPECT_EQ(TSPL_GetSN(o.h, sn), PRT_E_NOT_OPEN);
    EXPECT_EQ(sn[0], '\0');
    ASSERT_EQ(o.open(port()), PRT_OK);
    std::memset(sn, 'Z', sizeof sn);
    EXPECT_EQ(TSPL_GetSN(o.h, sn), PRT_E_NOT_SUPPORTED);
    EXPECT_EQ(sn[0], '\0');
    EXPECT_EQ(TSPL_GetSN(o.h, nullptr), PRT_E_BAD_ARG);
}

// ---- bounded reads and pending input -------------------------------------------------

namespace {

// A printer that never stops talking: one byte every few milliseconds until stopped.
class TricklingPeer {
public:
    explicit TricklingPeer(int gapMs) : gapMs_(gapMs)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            const int fd = ::accept(listen_, nullptr, nullptr);
            // At most three seconds of bytes: a read without an overall bound takes them all.
            for (int i = 0; i < 3000 / gapMs_ && !stop_; ++i) {
                if (::send(fd, "z", 1, MSG_NOSIGNAL) != 1)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(gapMs_));
            }
            ::close(fd);
        });
    }
    ~TricklingPeer()
    {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        thread_.join();
        ::close(listen_);
    }
    QString port() const { return prt::test::NetPort(port_); }

private:
    int gapMs_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

// Read-to-end with no wait of its own stops after its overall bound (about one second of
// bytes) even when the printer keeps sending, instead of reading for as long as it talks.
TEST(SdkReadEof, TricklingPrinterCannotHoldTheReadBeyondItsBound)
{
    TricklingPeer peer(4);
    SdkObj o;
    ASSERT_EQ(o.open(peer.port()), PRT_OK);
    int rc = -1;
    const QByteArray got = o.readEof(0, 4096, 0, &rc);
    EXPECT_EQ(rc, PRT_OK);
    EXPECT_GT(got.size(), 0);
    // One second of bytes at one per 4 ms is at most 250; all three seconds would be 750.
    EXPECT_LE(got.size(), 1000 / 4 + 20) << "the read followed the printer past its bound";
}

// Pending input is dropped without waiting; the reply to the next request is read whole.
// Each reply is there before the drop: the printer has answered and the engine's socket
// holds the answer.
TEST_F(NetSim, DiscardInputDropsWhatIsPendingAndKeepsTheNextReply)
{
    printer.script("A", "LATE-REPLY-TO-REQUEST-1");
    printer.script("B", "REPLY-2");
    const auto answered = [this](const QByteArray& request) {
        return prt::test::WaitFor([&] { return printer.received().endsWith(request) && server.delivered(); });
    };
    SdkObj o;
    ASSERT_EQ(o.open(port()), PRT_OK);
    ASSERT_EQ(o.write("A"), PRT_OK);
    ASSERT_TRUE(answered("A"));
    EXPECT_EQ(o.read(4), "LATE");  // part of it taken, the rest is buffered
    uint32_t dropped = 0;
    EXPECT_EQ(DiscardInput(Lib::Tspl, o.h, 65536, &dropped), PRT_OK);
    EXPECT_EQ(dropped, uint32_t(QByteArray("-REPLY-TO-REQUEST-1").size()));
    ASSERT_EQ(o.write("B"), PRT_OK);
    EXPECT_EQ(o.readEof(500, 7, 0), "REPLY-2");
    // Bounded: at most maxBytes are dropped at once, the rest stays.
    printer.script("C", "0123456789");
    ASSERT_EQ(o.write("C"), PRT_OK);
    ASSERT_TRUE(answered("C"));
    EXPECT_EQ(DiscardInput(Lib::Tspl, o.h, 4, &dropped), PRT_OK);
    EXPECT_EQ(dropped, 4u);
    EXPECT_EQ(o.read(64), "456789");
    // Nothing pending, a closed port, an unknown object.
    EXPECT_EQ(DiscardInput(Lib::Tspl, o.h, 64, &dropped), PRT_OK);
    EXPECT_EQ(dropped, 0u);
    EXPECT_EQ(PortIsOpen(Lib::Tspl, o.h), 1);
    ASSERT_EQ(o.close(), PRT_OK);
    EXPECT_EQ(PortIsOpen(Lib::Tspl, o.h), 0);
    EXPECT_EQ(DiscardInput(Lib::Tspl, o.h, 64, &dropped), PRT_E_NOT_OPEN);
    EXPECT_EQ(PortIsOpen(Lib::Tspl, 0), PRT_E_NO_OBJECT);
}
