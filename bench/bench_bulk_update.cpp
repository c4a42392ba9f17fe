// Bulk firmware update: one printer against twenty at once, each a simulated network printer
// on its own loopback address (127.0.0.2 ...) sharing one TCP port, with the protocol's
// real waits. The workers run side by side, so twenty should take little longer than one.
//   BM_BulkUpdate        the workers alone, a 72 KB file (goal: at most 1.5)
//   BM_BulkUpdateWindow  the bulk update window (shown, offscreen) runs them and takes
//                        their reports on its thread, a 2 MB and a 200 KB file (goal: at
//                        most 1.3); also the CPU time the window's thread spends per row,
//                        which must not grow with the file size
//   BM_FleetScan         the bulk update window scans 1,000 simulated printers answering
//                        at once (real waits): the scan's time, the rows listed and the
//                        longest hold of the window thread
//   BM_FleetStart        the window starts the update of 1,000 simulated printers (a 2 KB
//                        file): the longest hold of the window thread while the workers
//                        are started, and over the whole run (goal: at most 100 ms)
// Prints the ratios of the medians and the fleet figures.
//   bench_bulk_update [--benchmark_filter=...]
#include "BenchSupport.h"
#include "FormFWAllUpdate.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "SimDefaults.h"
#include "SimFirmware.h"
#include "SimPrinter.h"
#include "SimTcpServer.h"
#include "SimUdpResponder.h"
#include "mdlDLCommon.h"
#include "mdlFWAllUpdate.h"
#include "mdlGDL.h"
#include "mdlIniRead.h"
#include "mdlLanguage.h"
#include "mdlNetDiscovery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace prt::dl;

using prt::bench::Median;

namespace {

std::map<int, std::vector<double>>& Times()
{
    static std::map<int, std::vector<double>> t;
    return t;
}

// Window runs by (printers, KB): wall seconds, and the window thread's CPU seconds per row.
std::map<std::pair<int, int>, std::vector<double>>& WindowTimes()
{
    static std::map<std::pair<int, int>, std::vector<double>> t;
    return t;
}
std::map<std::pair<int, int>, std::vector<double>>& WindowCpuPerRow()
{
    static std::map<std::pair<int, int>, std::vector<double>> t;
    return t;
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// 127.0.0.2 ... 127.0.0.251, then 127.0.1.2 ... (250 printers to a third part).
QString PrinterAddress(int i)
{
    return QStringLiteral("127.0.%1.%2").arg(i / 250).arg(2 + i % 250);
}

// The longest time the window thread spent away from its event loop: a precise 1 ms timer
// on that thread notes the largest gap between its ticks (less the 1 ms it waits anyway),
// and the most processor time the thread used within one gap (the work it did in one go;
// on a busy machine the gap also holds the time others had the processor).
class HoldMeter {
public:
    HoldMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        longestNs_ = 0;
        longestCpu_ = 0;
        clock_.start();
        last_ = 0;
        lastCpu_ = ThreadCpuSeconds();
        timer_.start();
    }
    // Counts a gap up to now as well (a hold that has just ended).
    void Tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        const double cpu = ThreadCpuSeconds();
        longestNs_ = std::max(longestNs_, now - last_ - 1000000);
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        last_ = now;
        lastCpu_ = cpu;
    }
    double LongestMs() const { return double(longestNs_) / 1e6; }
    double LongestCpuMs() const { return longestCpu_ * 1e3; }
    void Stop() { timer_.stop(); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longestNs_ = 0;
    double lastCpu_ = 0;
    double longestCpu_ = 0;
};

std::map<std::string, std::vector<double>>& Fleet()
{
    static std::map<std::string, std::vector<double>> t;
    return t;
}

// `printers` simulated printers on 127.0.0.2 ... sharing one TCP port, which the workers
// are told to use; false when one cannot listen. Lean printers keep no record of the bytes
// that came in (megabytes per printer, grown in this very process).
struct SimPrinters {
    std::vector<std::unique_ptr<prt::sim::SimPrinter>> sims;
    std::vector<std::unique_ptr<prt::sim::SimTcpServer>> servers;
    bool Start(int printers, bool lean = false)
    {
        uint16_t port = 0;
        for (int i = 0; i < printers; ++i) {
            sims.push_back(std::make_unique<prt::sim::SimPrinter>());
            prt::sim::AddStandardHandlers(*sims.back());
            if (lean) {
                sims.back()->setKeepReceived(false);
                prt::sim::SimEditFirmware(*sims.back(), [](prt::sim::SimFirmwareState& s) { s.keepBodies = false; });
            }
            servers.push_back(std::make_unique<prt::sim::SimTcpServer>(*sims.back(), port, prt::sim::SimReceiveLog{},
                                                                        PrinterAddress(i)));
            if (!servers.back()->ok())
                return false;
            port = servers.front()->port();
        }
        SetBulkUpdateTcpPortOverride(port);
        return true;
    }
    ~SimPrinters() { SetBulkUpdateTcpPortOverride(0); }
};

// A firmware file with a body of `bytes` that the window's file dialog picks, and every box
// answered OK, for as long as this lives.
struct WindowRun {
    QTemporaryDir dir;
    QString path;
    prt::MsgBoxHandler boxes;
    bool ok = false;
    explicit WindowRun(uint32_t bytes) : path(dir.filePath(QStringLiteral("fw.gdl")))
    {
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly) &&
             file.write(prt::sim::SimGdlFileBlock(bytes, 2, "APP.BIN", "V1")) > qint64(bytes);
        SetDLOpenFileDialog([p = path](QWidget*, const QString&) { return p; });
        boxes = prt::SetMessageBoxHandler([](const prt::MsgBoxCall&) { return int(prt::IDOK_); });
    }
    ~WindowRun()
    {
        prt::SetMessageBoxHandler(boxes);
        SetDLOpenFileDialog({});
    }
    // Shows the window with `printers` rows and the file read.
    void Prepare(TForm11& window, int printers) const
    {
        window.show();
        for (int i = 0; i < printers; ++i)
            window.AddPrinterRow(QStringLiteral("Printer %1").arg(i + 1), PrinterAddress(i));
        window.Button2Click();
        QCoreApplication::processEvents();
    }
};

void BM_BulkUpdate(benchmark::State& state)
{
    const int printers = static_cast<int>(state.range(0));
    SimPrinters sim;
    if (!sim.Start(printers)) {
        state.SkipWithError("a simulated printer could not listen");
        return;
    }
    auto firmware = std::make_shared<const TGDLFile>(ParseGDL(prt::sim::SimGdlFileBlock(64 * 1024, 2, "APP.BIN", "V1") + prt::sim::SimGdlFileBlock(8 * 1024, 5, "CFG.BIN", "V1")));
    for (auto _ : state) {
        auto stop = std::make_shared<TBulkStop>();
        std::vector<std::unique_ptr<TUpdateFWThread>> workers;
        for (int i = 0; i < printers; ++i) {
            auto w = std::make_unique<TUpdateFWThread>(firmware, stop);
            w->SetAddress(PrinterAddress(i));
            w->SetItemIndex(i);
            workers.push_back(std::move(w));
        }
        QElapsedTimer t;
        t.start();
        std::atomic<int> ok{0};
        for (auto& w : workers) {
            QObject::connect(w.get(), &TUpdateFWThread::ended, w.get(), [&ok](int, int r) {
                if (r == static_cast<int>(TBulkResult::Success))
                    ++ok;
            }, Qt::DirectConnection);
            w->start();
        }
        for (auto& w : workers)
            w->wait();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        Times()[printers].push_back(s);
        if (ok != printers)
            state.SkipWithError("a printer was not updated");
    }
}

void BM_BulkUpdateWindow(benchmark::State& state)
{
    const int printers = static_cast<int>(state.range(0));
    const int kb = static_cast<int>(state.range(1));
    SimPrinters sim;
    if (!sim.Start(printers, true)) {
        state.SkipWithError("a simulated printer could not listen");
        return;
    }
    const WindowRun run(uint32_t(kb) * 1024);
    if (!run.ok) {
        state.SkipWithError("the firmware file could not be written");
        return;
    }
    for (auto _ : state) {
        TForm11 window;
        run.Prepare(window, printers);
        QEventLoop loop;
        QObject::connect(&window, &TForm11::runEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        const double cpu0 = ThreadCpuSeconds();
        window.btnDownloadClick();
        loop.exec();
        const double cpu = ThreadCpuSeconds() - cpu0;
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        WindowTimes()[{printers, kb}].push_back(s);
        WindowCpuPerRow()[{printers, kb}].push_back(cpu / printers);
        if (window.IsRunning() || window.FinishedCount() != printers || window.listFailPort->topLevelItemCount() != 0)
            state.SkipWithError("a printer was not updated");
    }
}

constexpr int kFleet = 1000;

// A discovery reply of eight lines: the address first, the bulk update's name last.
QByteArray FleetReply(int i)
{
    return PrinterAddress(i).toLatin1() + "\r\nP\r\n2\r\n3\r\n4\r\n5\r\n6\r\nPrinter " + QByteArray::number(i + 1);
}

void BM_FleetScan(benchmark::State& state)
{
    std::vector<prt::sim::SimUdpResponder::Printer> printers;
    for (int i = 0; i < kFleet; ++i)
        printers.push_back({FleetReply(i), 0});
    prt::sim::SimUdpResponder responder(printers, DiscoveryRequest());
    if (!responder.ok()) {
        state.SkipWithError("the responder could not listen");
        return;
    }
    SetDiscoveryTargetOverride(responder.target());
    for (auto _ : state) {
        TForm11 window;
        window.show();
        QCoreApplication::processEvents();
        HoldMeter hold;
        hold.Start();
        QElapsedTimer t;
        t.start();
        window.btnFWClick();
        QEventLoop loop;
        QObject::connect(window.IdUDPClient1, &TNetDiscovery::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        hold.Tick();
        hold.Stop();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        const int rows = window.lvPortList->topLevelItemCount();
        Fleet()["scan s"].push_back(s);
        Fleet()["scan rows"].push_back(rows);
        Fleet()["scan hold ms"].push_back(hold.LongestMs());
        Fleet()["scan hold cpu ms"].push_back(hold.LongestCpuMs());
        state.counters["rows"] = rows;
        state.counters["hold_ms"] = hold.LongestMs();
    }
    SetDiscoveryTargetOverride({});
}

void BM_FleetStart(benchmark::State& state)
{
    SimPrinters sim;
    if (!sim.Start(kFleet, true)) {
        state.SkipWithError("a simulated printer could not listen");
        return;
    }
    const WindowRun run(2048);
    if (!run.ok) {
        state.SkipWithError("the firmware file could not be written");
        return;
    }
    for (auto _ : state) {
        TForm11 window;
        run.Prepare(window, kFleet);
        QEventLoop loop;
        QObject::connect(&window, &TForm11::runEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        HoldMeter hold;
        hold.Start();
        QElapsedTimer t;
        t.start();
        window.btnDownloadClick();
        // the start: until every row has left Ready (its worker runs)
        double startHold = -1;
        const QString ready = prt::LangText(QStringLiteral("FormDownloadStatus_Ready"));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (startHold >= 0)
                return;
            for (int i = 0; i < window.lvPortList->topLevelItemCount(); ++i)
                if (window.lvPortList->topLevelItem(i)->text(2) == ready)
                    return;
            hold.Tick();
            startHold = hold.LongestMs();
        });
        poll.start(20);
        loop.exec();
        hold.Tick();
        hold.Stop();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        Fleet()["start hold ms"].push_back(startHold);
        Fleet()["run hold ms"].push_back(hold.LongestMs());
        Fleet()["run hold cpu ms"].push_back(hold.LongestCpuMs());
        Fleet()["run s"].push_back(s);
        state.counters["start_hold_ms"] = startHold;
        state.counters["run_hold_ms"] = hold.LongestMs();
        if (window.IsRunning() || window.FinishedCount() != kFleet || window.listFailPort->topLevelItemCount() != 0)
            state.SkipWithError("a printer was not updated");
    }
}

} // namespace

BENCHMARK(BM_FleetScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FleetStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BulkUpdate)->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BulkUpdateWindow)
    ->Args({1, 2048})
    ->Args({20, 2048})
    ->Args({1, 200})
    ->Args({20, 200})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // the window's own texts (the row progress is the shipped template), read in place
    gFilesDir = QStringLiteral(PRT_SHIPPED_DIR "/");
    PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double one = Median(Times()[1]), twenty = Median(Times()[20]);
    if (one > 0 && twenty > 0)
        std::printf("bulk update, 20 printers / 1 printer (medians %.0f ms / %.0f ms): %.2f (goal: at most 1.50)\n",
                    twenty * 1000, one * 1000, twenty / one);
    for (const int kb : {2048, 200}) {
        const double w1 = Median(WindowTimes()[{1, kb}]), w20 = Median(WindowTimes()[{20, kb}]);
        if (w1 > 0 && w20 > 0)
            std::printf("bulk update window, %d KB, 20 printers / 1 printer (medians %.0f ms / %.0f ms): %.2f "
                        "(goal: at most 1.30)\n",
                        kb, w20 * 1000, w1 * 1000, w20 / w1);
        const double c1 = Median(WindowCpuPerRow()[{1, kb}]), c20 = Median(WindowCpuPerRow()[{20, kb}]);
        if (c1 > 0 || c20 > 0)
            std::printf("bulk update window, %d KB, window thread CPU per row (medians): %.2f ms with 1 printer, "
                        "%.2f ms with 20\n",
                        kb, c1 * 1000, c20 * 1000);
    }
    if (!Fleet()["scan s"].empty())
        std::printf("scan of %d answers (medians): %.2f s, %.0f rows listed, longest hold of the window thread %.1f ms "
                    "(its own work in one go at most %.1f ms)\n",
                    kFleet, Median(Fleet()["scan s"]), Median(Fleet()["scan rows"]), Median(Fleet()["scan hold ms"]),
                    Median(Fleet()["scan hold cpu ms"]));
    if (!Fleet()["run s"].empty()) {
        const auto& runs = Fleet()["run hold ms"];
        std::printf("start of %d printers (medians): longest hold of the window thread %.1f ms while they start, "
                    "%.1f ms over the whole run of %.1f s (worst run %.1f ms; goal: at most 100 ms); its own work in "
                    "one go at most %.1f ms\n",
                    kFleet, Median(Fleet()["start hold ms"]), Median(runs), Median(Fleet()["run s"]),
                    *std::max_element(runs.begin(), runs.end()), Median(Fleet()["run hold cpu ms"]));
    }
    return 0;
}
