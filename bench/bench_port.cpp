// Throughput and round trip of the printer port engine over loopback TCP, against the
// simulated printer; a slice on a 9600-baud line written whole and in the senders' pieces.
//   bench_port [--benchmark_filter=...]
#include "PrtPort.h"
#include "PrtSdk.h"
#include "SimPrinter.h"
#include "SimTcpServer.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace prt::sdk;

namespace {

// Answers every "Q\n" with a fixed reply line, like a status query.
class EchoHandler : public prt::sim::SimHandler {
public:
    explicit EchoHandler(QByteArray reply) : reply_(std::move(reply)) {}
    int consume(prt::sim::SimPrinter&, const QByteArray& in, QByteArray& reply) override
    {
        if (in.startsWith("Q\n")) {
            reply += reply_;
            return 2;
        }
        // Bulk data: take everything that is not a query (the record is cleared below).
        const qsizetype q = in.indexOf("Q\n");
        return q < 0 ? int(in.size()) : (q > 0 ? int(q) : NotMine);
    }

private:
    QByteArray reply_;
};

struct Rig {
    explicit Rig(QByteArray reply = "OK\r\n")
    {
        printer.addHandler(std::make_unique<EchoHandler>(std::move(reply)));
        server = std::make_unique<prt::sim::SimTcpServer>(printer);
        PrinterCreator(Lib::Tspl, &h, u"BENCH");
        const QString port = QStringLiteral("NET,127.0.0.1:%1").arg(server->port());
        rc = PortOpen(Lib::Tspl, h, reinterpret_cast<const char16_t*>(port.utf16()));
    }
    ~Rig() { PrinterDestroy(Lib::Tspl, &h); }

    prt::sim::SimPrinter printer;
    std::unique_ptr<prt::sim::SimTcpServer> server;
    Handle h = 0;
    int rc = -1;
};

void BM_WriteThroughput(benchmark::State& state)
{
    Rig rig;
    if (rig.rc != PRT_OK) {
        state.SkipWithError("cannot open the simulated printer");
        return;
    }
    const QByteArray block(int(state.range(0)), 'x');
    int n = 0;
    for (auto _ : state) {
        if (WriteData(Lib::Tspl, rig.h, reinterpret_cast<const uint8_t*>(block.constData()),
                      uint32_t(block.size())) != PRT_OK) {
            state.SkipWithError("write failed");
            break;
        }
        if (++n % 16 == 0)
            rig.printer.clearReceived(); // keep the simulator's record small
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * block.size());
}
BENCHMARK(BM_WriteThroughput)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20)->UseRealTime();

void BM_RequestReply(benchmark::State& state)
{
    Rig rig(QByteArray(int(state.range(0)) - 1, 'r') + "\r");
    if (rig.rc != PRT_OK) {
        state.SkipWithError("cannot open the simulated printer");
        return;
    }
    QByteArray buf(int(state.range(0)) + 16, '\0');
    const uint8_t q[2] = {'Q', '\n'};
    for (auto _ : state) {
        uint32_t count = 0;
        WriteData(Lib::Tspl, rig.h, q, 2);
        const int rc = ReadDataEOF(Lib::Tspl, rig.h, reinterpret_cast<uint8_t*>(buf.data()), 2000,
                                   uint32_t(state.range(0)), 13, 0, &count);
        if (rc != PRT_OK || count != uint32_t(state.range(0))) {
            state.SkipWithError("short reply");
            break;
        }
        rig.printer.clearReceived();
    }
}
BENCHMARK(BM_RequestReply)->Arg(8)->Arg(256)->Arg(4096)->UseRealTime();

// A serial line of 9600 baud: a pseudo-terminal whose far end takes 960 bytes a second (one
// read a millisecond); the driver's output queue a write waits for is what the far end has
// not taken yet, as a serial port's queue drains at its baud rate.
class PacedLine {
public:
    PacedLine()
    {
        int s = -1;
        char name[256] = {};
        if (::openpty(&master_, &s, name, nullptr, nullptr) != 0)
            return;
        termios t{};
        ::tcgetattr(s, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(s, TCSANOW, &t);
        ::close(s);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        ::setenv("PRT_COM_DEVICE_90", name, 1);
        g_master = master_;
        old_ = SetSerialLineSeams({nullptr, nullptr, nullptr, &Queue});
        reader_ = std::thread([this] { Run(); });
    }
    ~PacedLine()
    {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        if (master_ >= 0) {
            SetSerialLineSeams(old_);
            g_master = -1;
            ::close(master_);
        }
        ::unsetenv("PRT_COM_DEVICE_90");
    }
    bool ok() const { return master_ >= 0; }

private:
    static int Queue(int, int* queued) { return ::ioctl(g_master, FIONREAD, queued) == 0 ? 0 : errno; }
    void Run()
    {
        const auto start = std::chrono::steady_clock::now();
        long long taken = 0;
        char buf[64];
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start).count();
            long long may = us * 960 / 1000000 - taken;
            while (may > 0) {
                const ssize_t n = ::read(master_, buf, size_t(std::min<long long>(may, sizeof buf)));
                if (n <= 0) {
                    taken += may;  // an idle line: its time passes unused
                    break;
                }
                taken += n;
                may -= n;
            }
        }
    }

    static inline std::atomic<int> g_master{-1};
    int master_ = -1;
    SerialLineSeams old_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// A slice of 2048 bytes on the 9600-baud line (2,134 ms of line), written whole (2048) and
// in the senders' pieces of 40 ms (38 bytes, WriteInPieces): the time a slice holds its
// thread, and against its line time (line_ratio). The pieces cost only what each write
// waits past its bytes' line time for the queue to be seen empty.
void BM_SerialSliceInPieces(benchmark::State& state)
{
    PacedLine line;
    Handle h = 0;
    PrinterCreator(Lib::Tspl, &h, u"BENCH");
    const QString port = QStringLiteral("COM90,BAUDRATE_9600");
    if (!line.ok() || PortOpen(Lib::Tspl, h, reinterpret_cast<const char16_t*>(port.utf16())) != PRT_OK) {
        PrinterDestroy(Lib::Tspl, &h);
        state.SkipWithError("cannot open the paced line");
        return;
    }
    const QByteArray slice(2048, 's');
    const int piece = int(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int at = 0; at < slice.size(); at += piece) {
            const int n = std::min(piece, int(slice.size()) - at);
            if (WriteData(Lib::Tspl, h, reinterpret_cast<const uint8_t*>(slice.constData()) + at, uint32_t(n)) != PRT_OK) {
                state.SkipWithError("write failed");
                break;
            }
        }
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["line_ratio"] = spent / (double(state.iterations()) * 2048 * 10 / 9600);
    PrinterDestroy(Lib::Tspl, &h);
}
BENCHMARK(BM_SerialSliceInPieces)->Arg(2048)->Arg(38)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
