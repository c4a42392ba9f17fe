/*
 * Implements the loopback fixture for parameter-form tests and a clock that ties the link's waits
 * to the simulated printer's time. SetUp resets main state, loads configuration and English texts,
 * starts a TCP server on the simulator and points the current port and protocol at it; TearDown
 * clears the hooks, destroys each library's printer and stops the server. Open installs a form
 * show hook that runs the read and then the caller's step; SetWith builds on it to press Set and
 * waits for one more block write. TLinkWaitClock keeps its state in one global, so only one may
 * live at a time.
 */
#include "LayoutsBcdeFixture.h"

#include "PrtIni.h"
#include "PrtTick.h"
#include "mdlCurrentPrinter.h"
#include "mdlFormOpeners.h"
#include "mdlLanguage.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterLibApi.h"
#include "mdlPrinterLib_CPCL.h"
#include "mdlPrinterLib_ESC.h"
#include "mdlPrinterLib_TSPL.h"
#include "mdlPrinterTypeList.h"

#include <QApplication>
#include <QThread>
#include <atomic>
#include <chrono>

namespace paraforms2 {

namespace {

// The link's waits are cut short: the simulator answers at once over loopback, and the
// engine's reads wait their own grace time for the first byte.
void ShortSleep(uint32_t ms)
{
    // Caps each wait at 10 ms: a requested 500 sleeps 10, a requested 3 sleeps 3.
    QThread::msleep(ms > 10 ? 10 : ms);
}

using prt::test::WaitFor;

// What a TLinkWaitClock holds; one at a time.
struct LinkWaits {
    prt::sim::SimPrinter* printer = nullptr;
    qsizetype receivedBefore = 0;
    std::atomic<long long> sent{0};   // bytes the engine wrote
    std::atomic<long long> nowMs{0};  // the waits so far
    std::vector<uint32_t> waits;
    prt::SleepHook oldHook = nullptr;
    // Per-library API tables indexed by int(lib); old keeps the tables that were installed before,
    // used both for forwarding writes and for restoring.
    PrtSdkApi counting[3];
    const PrtSdkApi* old[3] = {};
};
LinkWaits* g_linkWaits = nullptr;

// Forwards to the earlier table, or the default API when none was set; only writes returning 0 add
// to sent, so a failed write adds nothing for RecordedWait to wait for.
int CountedWrite(prt::sdk::Lib lib, prt::sdk::Handle handle, const uint8_t* data, uint32_t length)
{
    const PrtSdkApi* api = g_linkWaits->old[int(lib)];
    const int rc = (api ? *api : DefaultPrtSdkApi()).WriteData(lib, handle, data, length);
    if (rc == 0)
        g_linkWaits->sent += length;
    return rc;
}

void RecordedWait(uint32_t ms)
{
    LinkWaits& w = *g_linkWaits;
    // Waits until the printer has received, beyond the count present at construction, at least as
    // many bytes as the engine wrote, so the clock moves on only after earlier commands arrived.
    WaitFor([&] { return w.printer->received().size() - w.receivedBefore >= w.sent.load(); });
    w.waits.push_back(ms);
    // The printer's clock sums the requested lengths, not real time: waits of 100 and 250 put it
    // at 350 ms while only 20 ms are slept.
    w.nowMs += ms;
    QThread::msleep(ms > 10 ? 10 : ms);
}

} // namespace

TLinkWaitClock::TLinkWaitClock(prt::sim::SimPrinter& printer)
{
    g_linkWaits = new LinkWaits;
    g_linkWaits->printer = &printer;
    g_linkWaits->receivedBefore = printer.received().size();
    // Each library gets a copy of its current table with only WriteData replaced by the counting
    // one.
    for (prt::sdk::Lib lib : {prt::sdk::Lib::Tspl, prt::sdk::Lib::Cpcl, prt::sdk::Lib::Esc}) {
        PrtSdkApi& api = g_linkWaits->counting[int(lib)];
        api = PrtSdkApiOf(lib);
        api.WriteData = &CountedWrite;
        g_linkWaits->old[int(lib)] = SetPrtSdkApi(lib, &api);
    }
    // The printer's block clock reads the steady_clock epoch plus the summed waits.
    prt::sim::SimSetBlockClock(printer, [] {
        return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(g_linkWaits->nowMs.load());
    });
    g_linkWaits->oldHook = prt::SetSleepHook(&RecordedWait);
}

TLinkWaitClock::~TLinkWaitClock()
{
    // Undoes the hooks before freeing the state, since RecordedWait and CountedWrite dereference
    // g_linkWaits.
    prt::SetSleepHook(g_linkWaits->oldHook);
    prt::sim::SimSetBlockClock(*g_linkWaits->printer, {});
    for (prt::sdk::Lib lib : {prt::sdk::Lib::Tspl, prt::sdk::Lib::Cpcl, prt::sdk::Lib::Esc})
        SetPrtSdkApi(lib, g_linkWaits->old[int(lib)]);
    delete g_linkWaits;
    g_linkWaits = nullptr;
}

std::vector<uint32_t> TLinkWaitClock::Waits() const
{
    return g_linkWaits->waits;
}

QByteArray BlockBytes(const TParamBlock& block)
{
    // Copies exactly 256 bytes, so the block must hold at least that many.
    return QByteArray(reinterpret_cast<const char*>(block.data()), 256);
}

std::map<int, int> Diff(const QByteArray& before, const QByteArray& after)
{
    std::map<int, int> d;
    // Stops before 254 to leave out the sum bytes; values are the new bytes as unsigned, so byte
    // 10 going from 0x00 to 0xFF gives {10: 255}.
    for (int i = 0; i < 254; ++i)
        if (before.at(i) != after.at(i))
            d[i] = static_cast<uint8_t>(after.at(i));
    return d;
}

QStringList BoxTexts(const prt::test::MsgBoxRecorder& boxes)
{
    QStringList texts;
    for (const prt::MsgBoxCall& c : boxes.calls())
        texts << c.text;
    return texts;
}

void FormSim::SetUp()
{
    mainwin::ResetMainState();
    SetLabelConfigFileNames();
    gLangFileName = QStringLiteral("UtilityForLabelLanguage.ini");
    gLangId = QStringLiteral("1033");
    LoadParameterSetKeys();
    LoadMessageTexts();
    prt::sim::AddStandardHandlers(printer);
    server = std::make_unique<prt::sim::SimTcpServer>(printer);
    ASSERT_TRUE(server->ok());
    port = server->portString();
    SetCurrentPortString(port);
    SetPrinterSdkKind(1);
    SetCurrentProtocolNo(1);
    boxes = std::make_unique<prt::test::MsgBoxRecorder>();
    oldSleep = prt::SetSleepHook(&ShortSleep);
}

void FormSim::TearDown()
{
    SetFormShowHook({});
    prt::SetSleepHook(oldSleep);
    TsplDestroyGlobalPrinter();
    CpclDestroyPrinter();
    EscDestroyPrinter();
    boxes.reset();
    server->stop();
    mainwin::ResetMainState();
}

void FormSim::Select(const QString& defName, const QString& basName)
{
    // An empty base name falls back to the listed name.
    SetCurrentPrinterNames(defName, basName.isEmpty() ? defName : basName);
}

void FormSim::SetTypeListKey(const QString& key, const QString& value)
{
    ASSERT_TRUE(prt::IniWriteString(program.FilesDir() + gPrinterTypeListFileName, "ParameterSet", key, value));
    // The cache is cleared so the reload sees the value just written.
    prt::IniClearCache();
    LoadParameterSetKeys();
}

bool FormSim::Open(const QString& className, const std::function<void(TParaSetForm*)>& drive)
{
    bool driven = false;
    // ASSERT_NE returns only from this lambda, leaving driven false so Open reports failure.
    SetFormShowHook([&](QWidget* w) {
        auto* form = qobject_cast<TParaSetForm*>(w);
        ASSERT_NE(form, nullptr) << className.toStdString();
        form->show();
        form->RunRead();
        QApplication::processEvents();
        if (drive)
            drive(form);
        driven = true;
    });
    const bool shown = ShowFormModal(className);
    SetFormShowHook({});
    // False when ShowFormModal fails or the hook never ran.
    return shown && driven;
}

std::vector<QByteArray> FormSim::SetWith(const QString& className, const std::function<void(TParaSetForm*)>& edit)
{
    const size_t before = prt::sim::SimBlockWrites(printer).size();
    EXPECT_TRUE(Open(className, [&](TParaSetForm* form) {
        EXPECT_EQ(form->ReadState(), TParaSetForm::TReadState::Good) << className.toStdString();
        if (edit)
            edit(form);
        form->btnSetClick();
    }));
    // Expects the Set press to add exactly one block write.
    return Writes(before + 1);
}

std::vector<QByteArray> FormSim::Writes(size_t count)
{
    // The wait's result is ignored: the list is returned even if it is shorter than count.
    WaitFor([&] { return prt::sim::SimBlockWrites(printer).size() >= count; });
    return prt::sim::SimBlockWrites(printer);
}

bool FormSim::Received(const QByteArray& bytes)
{
    return WaitFor([&] { return printer.received().contains(bytes); });
}

} // namespace paraforms2

namespace paraforms2 {

bool FormSim::ReceivedTimes(const QByteArray& bytes, int times)
{
    // Waits for at least `times` copies, then requires exactly that many, so an extra copy fails.
    WaitFor([&] { return printer.received().count(bytes) >= times; });
    return printer.received().count(bytes) == times;
}

} // namespace paraforms2
