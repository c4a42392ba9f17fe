// The file download window during a direct download, with every real wait: how long its
// thread goes without a turn (a 20 ms timer on it, the longest gap between two ticks) from
// the click on Download to the message that ends the download, over the network (the
// simulator on loopback) and over a serial line of 9600 and 115200 baud (a pseudo-terminal
// paced as such a line). Also, over the network, how late the listing command follows the
// last byte of a ZPL picture.
//   bench_dlfile_hold [--benchmark_filter=...]
#include "FormDLFile.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

using namespace prt::sim;

namespace {

using Clock = std::chrono::steady_clock;

// The line the download goes over; the two serial lines are paced at the baud rate divided by ten
// (9600 gives 960, 115200 gives 11520).
enum class Line { Network, Serial9600, Serial115200 };

// One download's figures, all taken on the window's thread.
struct Run {
    // Includes the click handler's own time and the gap up to the ending message.
    qint64 longestGapMs = 0;
    qint64 clickMs = 0;      // the click handler's own time
    qint64 totalMs = 0;      // click to message
    // Stays -1 unless a ZPL run found the listing command, and then Report leaves the listing out.
    double listingLateMs = -1;  // ZPL picture: last byte to the listing command
    // The first message's text, or its caption when the text is empty.
    QString box;
};

// Chooses the file, clicks Download and runs the window's loop until the message.
Run Download(Line line, const char* ppl, const QString& model, int type, int kb)
{
    // Each call sets up the program and main state afresh and tears them down before returning, so
    // cases run in any order.
    mainwin::TempProgram prog;
    prog.SetOemCo("Label_Channel");
    mainwin::ResetMainState();
    SetLabelConfigFileNames();
    PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
    SimPrinter printer;
    AddStandardHandlers(printer);
    SimSetDownloadDefaults(printer, ppl);
    // when the bytes came in (for the ZPL listing's lateness)
    std::mutex m;
    std::vector<std::pair<Clock::time_point, QByteArray>> chunks;
    // Every received chunk is stamped on arrival; the lock keeps the log whole if the simulator
    // calls it from another thread.
    SimReceiveLog log = [&](const QByteArray& b) {
        std::lock_guard lock(m);
        chunks.push_back({Clock::now(), b});
    };
    std::unique_ptr<SimTcpServer> server;
    std::unique_ptr<SimPty> pty;
    std::unique_ptr<prt::test::ScopedEnv> com;
    if (line == Line::Network) {
        server = std::make_unique<SimTcpServer>(printer, 0, log);
        SetCurrentPortString(server->portString());
    } else {
        pty = std::make_unique<SimPty>(printer, log);
        pty->setPace(line == Line::Serial9600 ? 960 : 11520);
        // The port string's COM11 matches the 11 in this variable, which points the port at the
        // pseudo-terminal for the run.
        com = std::make_unique<prt::test::ScopedEnv>("PRT_COM_DEVICE_11", pty->slavePath());
        SetCurrentPortString(line == Line::Serial9600 ? QStringLiteral("COM11,BAUDRATE_9600")
                                                      : QStringLiteral("COM11,BAUDRATE_115200"));
    }
    SetCurrentPrinterNames(model, model);
    SetPrinterSdkKind(1);
    TsplCreateGlobalPrinter(GetMainDefaultModelName());
    QString file;
    // Type 0 takes a picture; any other type, the template types 1 and 2 here, takes the text
    // form.
    if (type == 0) {
        file = prt::test::WriteDiagonalPicture(prog.Root() + "pic.png", 80, kb * 1024 / 10);
    } else {
        QByteArray form;
        // Grows line by line until at least kb KB, so a 2 KB form ends a little past 2048 bytes.
        while (form.size() < kb * 1024)
            form += "TEXT 10,10,\"3\",0,1,1,\"" + QByteArray::number(form.size()) + "\"\r\n";
        file = prog.Root() + "form.prn";
        prt::test::WriteTestFile(file, form);
    }
    // The dialog returns the written file, so Button7Click picks it with no user.
    prt::dl::SetDLOpenFileDialog([&](QWidget*, const QString&) { return file; });
    Run r;
    bool ended = false;
    QElapsedTimer sinceTick;
    // The first message ends the run and closes its last gap; later ones are still answered OK but
    // change nothing.
    const prt::MsgBoxHandler previous = prt::SetMessageBoxHandler([&](const prt::MsgBoxCall& call) {
        if (!ended)
            r.longestGapMs = std::max(r.longestGapMs, sinceTick.elapsed());
        if (!ended)
            r.box = call.text.isEmpty() ? QStringLiteral("(empty text, caption ") + call.caption + ")" : call.text;
        ended = true;
        return int(prt::IDOK_);
    });
    {
        TfrmDLFile f;
        f.show();
        f.cmbFileType->setCurrentIndex(type);
        f.cmbFileTypeChange();
        f.Button7Click();
        {
            std::lock_guard lock(m);
            chunks.clear();
        }
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!ended)
                r.longestGapMs = std::max(r.longestGapMs, sinceTick.restart());
        });
        QElapsedTimer t;
        t.start();
        sinceTick.start();
        tick.start();
        // The click handler runs on this thread, so its time is counted as a gap, and the restart
        // starts the next gap at its return.
        f.btnDLFileClick();
        r.clickMs = t.elapsed();
        r.longestGapMs = std::max(r.longestGapMs, sinceTick.elapsed());
        sinceTick.restart();
        // Waits at most 5 ms per pass, with a 120 s cap in case no message comes.
        while (!ended && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        r.totalMs = t.elapsed();
        tick.stop();
        // The sender is waited for before the window closes and is destroyed at the end of the
        // block.
        f.WaitForSender();
        f.close();
    }
    prt::SetMessageBoxHandler(previous);
    prt::dl::SetDLOpenFileDialog({});
    if (QByteArray(ppl) == "zpl") {
        std::lock_guard lock(m);
        Clock::time_point lastData{}, listing{};
        QByteArray all;
        // The first listing command in the whole stream is sought; chunks before it set lastData,
        // and the chunk where it begins sets listing, and lastData too when data precedes it in
        // that chunk (lateness 0). Data ending at 100 ms and the command arriving alone at 130 ms
        // give 30 ms.
        for (const auto& [at, bytes] : chunks) {
            const qsizetype before = all.size();
            all += bytes;
            const qsizetype hw = all.indexOf("^XA\r\n^HWE");
            if (hw < 0)
                lastData = at;
            else if (hw >= before && listing == Clock::time_point{}) {
                if (hw > before)
                    lastData = at;
                listing = at;
            }
        }
        if (listing != Clock::time_point{})
            r.listingLateMs = std::chrono::duration<double, std::milli>(listing - lastData).count();
    }
    // Printer objects, the opened flag, the simulator and the stored download state are reset so
    // the next case starts clean.
    TsplDestroyGlobalPrinter();
    EscDestroyPrinter();
    SetCmdOpenedFlag(0);
    if (server)
        server->stop();
    if (pty)
        pty->stop();
    prt::dl::DLStored() = prt::dl::TDLStoredState{};
    mainwin::ResetMainState();
    return r;
}

void Report(benchmark::State& state, const char* what, const Run& r)
{
    state.counters["hold_ms"] = double(r.longestGapMs);
    state.counters["click_ms"] = double(r.clickMs);
    state.counters["total_ms"] = double(r.totalMs);
    // The message and the listing lateness are appended only when present.
    std::printf("[ hold ] %-36s longest hold %5lld ms (click %4lld ms, click to message %6lld ms)%s%s\n", what,
                static_cast<long long>(r.longestGapMs), static_cast<long long>(r.clickMs),
                static_cast<long long>(r.totalMs), r.box.isEmpty() ? " no message" : qPrintable(" " + r.box),
                r.listingLateMs >= 0 ? qPrintable(QStringLiteral("; listing %1 ms after the last byte")
                                                      .arg(r.listingLateMs, 0, 'f', 1))
                                     : "");
}

// zplModel picks the GS_PR540D model, otherwise the V64.
struct Case {
    const char* what;
    Line line;
    const char* ppl;
    bool zplModel;
    int type;
    int kb;
};

const Case kCases[] = {
    {"network: TSPL image 30 KB", Line::Network, "tsc", false, 0, 30},
    {"network: ZPL image 30 KB", Line::Network, "zpl", true, 0, 30},
    {"network: TSPL template 30 KB", Line::Network, "tsc", false, 1, 30},
    {"network: TSPL auto template 30 KB", Line::Network, "tsc", false, 2, 30},
    {"9600 baud: TSPL image 2 KB", Line::Serial9600, "tsc", false, 0, 2},
    {"9600 baud: TSPL template 2 KB", Line::Serial9600, "tsc", false, 1, 2},
    {"115200 baud: TSPL image 8 KB", Line::Serial115200, "tsc", false, 0, 8},
    {"115200 baud: TSPL template 8 KB", Line::Serial115200, "tsc", false, 1, 8},
};

void BM_DirectDownloadHold(benchmark::State& state)
{
    // The benchmark's argument indexes kCases; the dense range below covers every entry.
    const Case& c = kCases[state.range(0)];
    Run r;
    // A single iteration, so r holds that one download.
    for (auto _ : state)
        r = Download(c.line, c.ppl, c.zplModel ? GetModelName_GS_PR540D() : GetModelName_V64(), c.type, c.kb);
    state.SetLabel(c.what);
    Report(state, c.what, r);
}
// Real time is used because the runs mostly wait on the line and the message.
BENCHMARK(BM_DirectDownloadHold)
    ->DenseRange(0, int(std::size(kCases)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Forced offscreen whatever the environment says, so no window appears.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // the shipped files (language texts, printer lists) of this source tree
    if (qEnvironmentVariableIsEmpty("PRT_SOURCE_DIR"))
        qputenv("PRT_SOURCE_DIR", PRT_SOURCE_DIR);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
