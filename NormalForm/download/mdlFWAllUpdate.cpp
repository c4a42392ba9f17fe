/*
 * Runs one printer's firmware update per worker thread and starts those workers from a separate
 * launcher thread. A worker creates its own printer object and opens "NET," plus the address, plus
 * a port when one is configured. It then sends do "dfu" and passes a TDLHandlePort and hooks to
 * RunGDLExchange, which drives the block transfer; state is reported by signals keyed by the row
 * id. All workers of a run share one TBulkStop whose Wait backs every pause, so a stop cuts waits
 * short. A test sleeper, when set, replaces those waits and turns off the windowed status reads.
 */
#include "mdlFWAllUpdate.h"

#include "PrinterCMD.h"
#include "mdlDLProgress.h"
#include "mdlModelCatalog.h"
#include "mdlNetDiscovery.h"
#include "mdlPrinterLib_TSPL.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace prt::dl {

namespace {

// Zero means no override, so BulkUpdateTcpPort falls back to the environment variable.
std::atomic<uint16_t> g_tcpPortOverride{0};

// Atomic because Launch runs on the launcher thread as well as on others.
std::atomic<int> g_startsOnMainThread{0};

// Guards g_testSleeper, which tests may replace while workers read it.
std::mutex g_sleeperMutex;
std::function<void(uint32_t)> g_testSleeper;

// Returns a copy taken under the lock, so the caller can call it after the lock is gone.
std::function<void(uint32_t)> TestSleeper()
{
    std::lock_guard lock(g_sleeperMutex);
    return g_testSleeper;
}

} // namespace

void SetBulkUpdateTcpPortOverride(uint16_t port)
{
    g_tcpPortOverride = port;
}

uint16_t BulkUpdateTcpPort()
{
    if (const uint16_t p = g_tcpPortOverride.load())
        return p;
    bool ok = false;
    const uint value = qEnvironmentVariable("PRT_BULK_UPDATE_TCP_PORT").toUInt(&ok);
    // Only 1..65535 is accepted; an unset or non-numeric value, or one like 70000, yields 0, the
    // default port.
    return ok && value > 0 && value < 65536 ? static_cast<uint16_t>(value) : 0;
}

QString BulkUpdatePortString(const QString& address)
{
    // An address failing the strict IPv4 check yields an empty string, which OpenPort turns into
    // PRT_E_BAD_PORT.
    if (!IsStrictIPv4(address))
        return {};
    const uint16_t port = BulkUpdateTcpPort();
    QString s = QStringLiteral("NET,") + address;
    if (port != 0)
        s += QLatin1Char(':') + QString::number(port);
    return s;
}

QByteArray BulkDoFrame(const QByteArray& key)
{
    return QByteArray(CMD_PREFIX) + "do " + key + "\r\n";
}

qint64 BulkChunkTotal(qint64 fileSize)
{
    // Ceiling division: with a chunk size of 1024, a 2049-byte file gives (2049 + 1023) / 1024 =
    // 3; zero or negative sizes give 0.
    return fileSize <= 0 ? 0 : (fileSize + kGDLChunkSize - 1) / kGDLChunkSize;
}

// ---- TDLHandlePort --------------------------------------------------------------------------

int TDLHandlePort::Write(const QByteArray& bytes)
{
    // An empty write is skipped and reported as 0 without touching the handle.
    if (bytes.isEmpty())
        return 0;
    return TsplWriteDataTo(handle_, reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<uint32_t>(bytes.size()));
}

int TDLHandlePort::Read(uint8_t* buffer, uint32_t length, uint32_t* count)
{
    return TsplReadDataFrom(handle_, buffer, length, count);
}

int TDLHandlePort::ReadRetry(uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t waitMs, int tries)
{
    uint32_t have = 0;
    int code = 0;
    // At least one read is made even when tries is 0 or negative, reading stops once length bytes
    // are in, and the sleep hook runs only between attempts.
    for (int i = 0; i < std::max(1, tries) && have < length; ++i) {
        if (i > 0 && sleep)
            sleep(waitMs);
        uint32_t n = 0;
        code = TsplReadDataFrom(handle_, buffer + have, length - have, &n);
        // Clamped so a count above the remaining room cannot push have past length.
        have += std::min(n, length - have);
    }
    if (count)
        *count = have;
    // Only the last read's code is returned.
    return code;
}

QString TDLHandlePort::WriteWaitRead(const QByteArray& bytes, uint32_t waitMs)
{
    Write(bytes);
    if (sleep)
        sleep(waitMs);
    // One read of at most 1024 bytes; anything longer is cut off.
    uint8_t buffer[1024];
    uint32_t n = 0;
    Read(buffer, sizeof buffer, &n);
    QByteArray reply(reinterpret_cast<const char*>(buffer), static_cast<int>(std::min<uint32_t>(n, sizeof buffer)));
    reply.replace('\0', QByteArray());
    return QString::fromLatin1(reply);
}

QString TDLHandlePort::GetVal(const QByteArray& key)
{
    return WriteWaitRead(QByteArray(CMD_PREFIX) + "getval " + key + "\r\n", 100);
}

QString TDLHandlePort::SendTextRead(const QString& text, uint32_t waitMs)
{
    return WriteWaitRead(text.toLatin1() + "\r\n", waitMs);
}

void TDLHandlePort::ClosePort(Close how)
{
    // Close::None leaves the port open; other values close it but leave the printer object to its
    // owner.
    if (how != Close::None)
        TsplPortClose(handle_);
}

// ---- TBulkStop ------------------------------------------------------------------------------

void TBulkStop::Stop()
{
    {
        // Set under the mutex so a Wait that has just checked the predicate cannot miss the
        // notify.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
}

void TBulkStop::Reset()
{
    std::lock_guard lock(mutex_);
    stop_ = false;
}

void TBulkStop::Wait(uint32_t ms)
{
    // With a test sleeper, only a stop already set skips the call; a stop set during the sleeper's
    // wait does not end it.
    if (auto sleeper = TestSleeper()) {
        if (!stop_)
            sleeper(ms);
        return;
    }
    std::unique_lock lock(mutex_);
    // Ends after ms or as soon as Stop sets the flag; the predicate also covers a stop made before
    // the wait began.
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

// ---- TUpdateFWThread ------------------------------------------------------------------------

TUpdateFWThread::TUpdateFWThread(std::shared_ptr<const TGDLFile> firmware, std::shared_ptr<TBulkStop> stop,
                                 QObject* parent)
    : QThread(parent), firmware_(std::move(firmware)), stop_(std::move(stop))
{
    // A null stop gets a private flag, so stop_ is never null later.
    if (!stop_)
        stop_ = std::make_shared<TBulkStop>();
}

TUpdateFWThread::~TUpdateFWThread()
{
    // Blocks until run returns, so an unstopped worker makes this wait for its whole update.
    wait();
}

int TUpdateFWThread::CreatePrinter()
{
    return TsplPrinterCreator(&handle_, GetMainDefaultModelName());
}

int TUpdateFWThread::OpenPort()
{
    const QString port = BulkUpdatePortString(address_);
    if (port.isEmpty())
        return prt::sdk::PRT_E_BAD_PORT;  // nothing is tried for an address that is not one
    return TsplPortOpen(handle_, port);
}

int TUpdateFWThread::WriteData(const QByteArray& bytes)
{
    return TsplWriteDataTo(handle_, reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<uint32_t>(bytes.size()));
}

int TUpdateFWThread::ReadData(uint8_t* buffer, uint32_t length, uint32_t* count)
{
    return TsplReadDataFrom(handle_, buffer, length, count);
}

int TUpdateFWThread::ClosePort()
{
    // With no handle nothing is called and PRT_E_NO_OBJECT is returned.
    return handle_ ? TsplPortClose(handle_) : prt::sdk::PRT_E_NO_OBJECT;
}

int TUpdateFWThread::DestroyPrinter()
{
    return handle_ ? TsplPrinterDestroy(&handle_) : prt::sdk::PRT_E_NO_OBJECT;
}

int TUpdateFWThread::SendDoCommand(const QByteArray& key)
{
    return WriteData(BulkDoFrame(key)) == 0 ? 0 : -1;
}

TBulkResult TUpdateFWThread::UpdateFirmware()
{
    // Clears an earlier run's state so the same worker can run again.
    finalReads_ = 0;
    handle_ = 0;
    TBulkResult result = TBulkResult::Failed;
    // Every exit goes through finish, which closes the port and destroys the printer even after a
    // failed open, then clears the handle.
    auto finish = [&](TBulkResult r) {
        result = r;
        ClosePort();
        DestroyPrinter();
        handle_ = 0;
        return result;
    };
    CreatePrinter();
    // No handle from CreatePrinter counts as PRT_E_NO_OBJECT; an already-open port counts as
    // opened.
    const int opened = handle_ ? OpenPort() : prt::sdk::PRT_E_NO_OBJECT;
    if (opened != 0 && opened != prt::sdk::PRT_ALREADY_OPEN) {
        emit openFailed(rowId_, opened);
        return finish(TBulkResult::OpenFailed);
    }
    if (stop_->Stopped())
        return finish(TBulkResult::Stopped);
    if (!firmware_ || !firmware_->Ok() || SendDoCommand(QByteArrayLiteral("\"dfu\"")) != 0)
        return finish(TBulkResult::Failed);

    const qint64 total = BulkChunkTotal(firmware_->data.size());
    emit downloading(rowId_);
    TDLHandlePort port(handle_);
    // The port's pauses between reads and the exchange's sleeps both go through the shared stop,
    // so Stop ends any pause at once.
    port.sleep = [this](uint32_t ms) { stop_->Wait(ms); };
    TGDLRunHooks hooks;
    hooks.sleep = [this](uint32_t ms) { stop_->Wait(ms); };
    hooks.stop = stop_->Flag();
    hooks.stepMs = 0;  // a loop, not timer ticks
    // a header's status gets the window's patience (5 reads, 150 ms apart): printers answer
    // slowly while many of them are updated at once. The final status is taken the moment
    // it comes (with the waits of a test replaced: one plain read, then the test's wait).
    if (!TestSleeper())
        hooks.readWithin = [&port, this](uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t ms) {
            return GDLReadWithin(port, buffer, length, count, ms, [this](uint32_t pause) { stop_->Wait(pause); },
                                 stop_->Flag());
        };
    // the row shows its progress in steps of a percent, not per chunk
    TProgressPost<qint64> rowProgress(total, [this, total](qint64 chunks) { emit progress(rowId_, total, chunks); });
    hooks.chunkProgress = [&](qint64 chunks) { rowProgress.Report(chunks, chunks); };
    hooks.endPhase = [&] {
        rowProgress.Flush();
        emit endPhase(rowId_);
    };
    // Blocks until the transfer ends; port and hooks capture locals and are used only within this
    // call.
    const TGDLOutcome out = RunGDLExchange(port, *firmware_, hooks);
    // Posts the last value even when it did not change the row's percent.
    rowProgress.Flush();
    finalReads_ = out.finalReads;
    switch (out.result) {
    case TGDLResult::Success:
        return finish(TBulkResult::Success);
    case TGDLResult::Cancelled:
        return finish(TBulkResult::Stopped);
    default:
        // Any other outcome is Stopped when the flag is set by then, else Failed.
        return finish(stop_->Stopped() ? TBulkResult::Stopped : TBulkResult::Failed);
    }
}

void TUpdateFWThread::Launch()
{
    if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() == app->thread())
        ++g_startsOnMainThread;
    start();
}

int BulkStartsOnMainThread()
{
    return g_startsOnMainThread.load();
}

void TBulkLauncher::Launch(std::vector<TUpdateFWThread*> workers, std::shared_ptr<TBulkStop> stop)
{
    // Joining the previous hand-over first keeps at most one launcher thread alive.
    Join();
    thread_ = std::thread([workers = std::move(workers), stop = std::move(stop)] {
        for (TUpdateFWThread* worker : workers) {
            // Workers not yet started when the stop is set are never started.
            if (stop->Stopped())
                return;
            worker->Launch();
        }
    });
}

void TBulkLauncher::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void TUpdateFWThread::run()
{
    const TBulkResult r = UpdateFirmware();
    emit ended(rowId_, static_cast<int>(r));
}

void SetBulkUpdateSleeperForTests(std::function<void(uint32_t ms)> sleeper)
{
    std::lock_guard lock(g_sleeperMutex);
    // An empty function restores the real, stoppable waits.
    g_testSleeper = std::move(sleeper);
}

} // namespace prt::dl
