/*
 * Splits a GDL file into blocks of a fixed-size header plus a body and sends it to the printer
 * block by block, reading a status byte after each header and a final status at the end. ParseGDL
 * walks the headers, takes each body length from header offset 4 (little-endian) and counts the
 * packets the send will make. RunGDLExchange does the send through TGDLRunHooks, so its sleeps,
 * stop test, progress and final read can be replaced. TGDLSender runs it on its own thread; its
 * Wait returns early on Cancel, or calls the sleeper a test set with SetGDLSleeperForTests. When
 * the exchange ends, the sender closes the port, stores the outcome and emits ended with the
 * result and status byte.
 */
#include "mdlGDL.h"

#include "PrtTexts.h"
#include "mdlDLCommon.h"
#include "mdlDLProgress.h"
#include "PubBytes.h"
#include "mdlGlobalVar.h"
#include "mdlPubFunc.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace prt::dl {

namespace {

// Guards g_testSleeper, which tests set and the sender thread reads.
std::mutex g_sleeperMutex;
std::function<void(uint32_t)> g_testSleeper;

bool HasTestSleeper()
{
    std::lock_guard lock(g_sleeperMutex);
    return bool(g_testSleeper);
}

// Little-endian read of four bytes at `at`; the caller makes sure they exist. Bytes 10 27 00 00
// give 0x2710 = 10000.
uint32_t U32At(const QByteArray& data, qint64 at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// The data is kept even on a fault, so GDLFaultText can report sizes. Header layout: body length
// at 4, type at 8, a 32-byte name at 12, a 32-byte version at 44.
TGDLFile ParseGDL(const QByteArray& data)
{
    TGDLFile f;
    f.data = data;
    const qint64 size = data.size();
    if (size < kGDLHeaderSize) {
        f.fault = TGDLFault::TooShort;
        f.faultBlock = 1;
        return f;
    }
    qint64 offset = 0;
    while (offset < size) {
        const int number = static_cast<int>(f.blocks.size()) + 1;
        // Bytes are left over, but too few for another header.
        if (size - offset < kGDLHeaderSize) {
            f.fault = TGDLFault::CutHeader;
            f.faultBlock = number;
            f.faultOffset = offset;
            break;
        }
        TGDLBlock b;
        b.offset = offset;
        b.bodyLength = U32At(data, offset + 4);
        b.type = static_cast<uint8_t>(data.at(offset + 8));
        BytesRangeToStr(data, offset + 12, 32, b.fileName);
        BytesRangeToStr(data, offset + 44, 32, b.version);
        const qint64 bodyStart = offset + kGDLHeaderSize;
        // The body runs past the end of the data. The block is still kept, so the fault text can
        // report its offset and length.
        if (qint64(b.bodyLength) > size - bodyStart) {
            f.fault = TGDLFault::CutBody;
            f.faultBlock = number;
            f.faultOffset = offset;
            f.blocks.push_back(b);
            break;
        }
        // One packet for the header plus the body's chunks rounded up. An empty body counts 1; a
        // body of exactly kGDLChunkSize bytes counts 2.
        f.totalPackets += 1 + (qint64(b.bodyLength) + kGDLChunkSize - 1) / kGDLChunkSize;
        f.blocks.push_back(b);
        offset = bodyStart + b.bodyLength;
    }
    // A faulty file reports no packets, and the sender refuses it.
    if (!f.Ok())
        f.totalPackets = 0;
    return f;
}

// Fills the language text's {0}, {1}, {2} placeholders. For a cut body, {2} is the byte count
// actually present after the last header.
QString GDLFaultText(const TGDLFile& file)
{
    switch (file.fault) {
    case TGDLFault::None:
        return {};
    case TGDLFault::TooShort:
        return ReplaceFirst(DLText("FormGDL_ErrFileShort"), "{0}", QString::number(file.data.size()));
    case TGDLFault::CutHeader:
        return ReplaceFirst(ReplaceFirst(DLText("FormGDL_ErrHeaderCut"), "{0}", QString::number(file.faultBlock)), "{1}",
                            QString::number(file.faultOffset));
    case TGDLFault::CutBody: {
        const TGDLBlock& b = file.blocks.back();
        QString t = ReplaceFirst(DLText("FormGDL_ErrBodyCut"), "{0}", QString::number(file.faultBlock));
        t = ReplaceFirst(t, "{1}", QString::number(b.bodyLength));
        return ReplaceFirst(t, "{2}", QString::number(file.data.size() - b.offset - kGDLHeaderSize));
    }
    }
    return {};
}

// Returns null when the file cannot be read. On a parse fault it shows the fault text and also
// returns null.
std::shared_ptr<const TGDLFile> ReadGDLFileOrTell(const QString& path)
{
    QByteArray data;
    if (!DLReadChosenFile(path, data))
        return nullptr;
    auto parsed = std::make_shared<const TGDLFile>(ParseGDL(data));
    if (!parsed->Ok()) {
        DLErrorText(GDLFaultText(*parsed));
        return nullptr;
    }
    return parsed;
}

// Maps printer status codes 1-6 to language keys. Status 0 and unknown codes give an empty key.
QString GDLStatusKey(int status)
{
    switch (status) {
    case 1: return QStringLiteral("FormGDL_err_Type");
    case 2: return QStringLiteral("FormGDL_err_Head");
    case 3: return QStringLiteral("FormGDL_err_Crc");
    case 4: return QStringLiteral("FormGDL_err_Storage ");
    case 5: return QStringLiteral("FormGDL_err_StorageCheck");
    case 6: return QStringLiteral("FormGDL_err_Name");
    default: return {};
    }
}

QString GDLStatusText(int status)
{
    // the language file's reader trims keys: "FormGDL_err_Storage " is found without its blank
    const QString key = GDLStatusKey(status).trimmed();
    // An empty key gives an empty text, so no message is shown.
    return key.isEmpty() ? QString() : prt::LangText(key);
}

// Alternates between a header phase and a body phase. Every header and every chunk is one step,
// with its own step interval and stop test. `sent` counts headers and chunks together;
// chunkProgress counts chunks only.
TGDLOutcome RunGDLExchange(TDLPort& port, const TGDLFile& file, const TGDLRunHooks& hooks)
{
    TGDLOutcome out;
    auto stopped = [&] { return hooks.stop && hooks.stop->load(); };
    auto sleep = [&](uint32_t ms) {
        if (hooks.sleep)
            hooks.sleep(ms);
    };
    // A serial line takes each header and chunk in pieces, the stop tested before each: a
    // stop part way ends the exchange as a stop before the write would.
    const qsizetype piece = LinePieceBytes(port.LineBaud());
    const std::function<bool()> stopTest = stopped;
    const QByteArray& data = file.data;
    const qint64 size = data.size();
    qint64 position = 0, bodyEnd = 0, sent = 0, chunks = 0;
    bool headerPhase = true;
    // A block index from 0. It is -1 before the first header, so a stop before any header reports
    // -1.
    int block = -1;
    while (position < size) {
        if (hooks.stepMs > 0)
            sleep(hooks.stepMs);  // the step interval
        if (stopped()) {
            out.result = TGDLResult::Cancelled;
            out.block = block;
            return out;
        }
        if (headerPhase) {
            if (size - position < kGDLHeaderSize)
                break;  // a checked file never gets here
            const QByteArray header = data.mid(position, kGDLHeaderSize);
            ++block;
            out.block = block;
            const qint64 bodyLength = U32At(header, 4);
            position += kGDLHeaderSize;
            // Clamped to the data's end. A parsed file's bodies always fit.
            bodyEnd = std::min(position + bodyLength, size);
            headerPhase = false;
            const TPiecedWrite w = WriteInPieces(port, header, stopTest, piece);
            if (w.stopped) {
                out.result = TGDLResult::Cancelled;
                return out;
            }
            if (w.code != 0) {
                out.result = TGDLResult::WriteFailed;
                return out;
            }
            sleep(100);
            uint8_t status = 0;
            uint32_t count = 0;
            // At least one try, even when the hooks ask for zero.
            port.ReadRetry(&status, 1, &count, hooks.headerRetryMs, std::max(1, hooks.headerReadTries));
            if (count == 0) {
                out.result = TGDLResult::NoHeaderStatus;
                return out;
            }
            if (status != 0) {
                out.result = TGDLResult::HeaderRefused;
                out.status = status;
                return out;
            }
            ++sent;
            if (hooks.progress)
                hooks.progress(sent);
            if (hooks.chunkProgress)
                hooks.chunkProgress(chunks);
            continue;
        }
        // An empty body: this step flips back to the header phase. It still costs a step interval.
        if (bodyEnd <= position) {
            headerPhase = true;  // this step sends nothing
            continue;
        }
        const qint64 chunk = std::min<qint64>(kGDLChunkSize, bodyEnd - position);
        const TPiecedWrite w = WriteInPieces(port, data.mid(position, chunk), stopTest, piece);
        if (w.stopped) {
            out.result = TGDLResult::Cancelled;
            out.block = block;
            return out;
        }
        if (w.code != 0) {
            out.result = TGDLResult::WriteFailed;
            return out;
        }
        position += chunk;
        ++sent;
        ++chunks;
        if (hooks.progress)
            hooks.progress(sent);
        if (hooks.chunkProgress)
            hooks.chunkProgress(chunks);
    }
    if (hooks.stepMs > 0)
        sleep(hooks.stepMs);
    // endPhase tells the window that every byte went out and the final status is awaited.
    if (hooks.endPhase)
        hooks.endPhase();
    // Up to kGDLFinalReads reads. A zero status within kGDLFinalReadsInTime reads is Success; a
    // later one is FinalTooLate; a non-zero status is FinalRefused.
    for (int read = 1; read <= kGDLFinalReads; ++read) {
        if (stopped()) {
            out.result = TGDLResult::Cancelled;
            return out;
        }
        uint8_t status = 0;
        uint32_t count = 0;
        if (hooks.readWithin)
            hooks.readWithin(&status, 1, &count, kGDLFinalReadMs);
        else
            port.Read(&status, 1, &count);
        if (count > 0) {
            out.finalReads = read;
            out.status = status;
            if (status != 0)
                out.result = TGDLResult::FinalRefused;
            else
                out.result = read <= kGDLFinalReadsInTime ? TGDLResult::Success : TGDLResult::FinalTooLate;
            return out;
        }
        // A plain read is followed by the read interval; readWithin spends that time itself.
        if (!hooks.readWithin)
            sleep(kGDLFinalReadMs);
    }
    out.finalReads = kGDLFinalReads;
    // A stop during the last read counts as a cancel, not as a missing status.
    out.result = stopped() ? TGDLResult::Cancelled : TGDLResult::NoFinalStatus;
    return out;
}

// Repeats Read until a byte comes, the stop is set or `ms` has passed. Each pause between reads is
// at most 10 ms, shorter near the deadline (ms 25, spent 20: pause 5). Returns the last Read's
// code and its count.
int GDLReadWithin(TDLPort& port, uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t ms,
                  const std::function<void(uint32_t ms)>& pause, const std::atomic<bool>* stop)
{
    QElapsedTimer clock;
    clock.start();
    uint32_t got = 0;
    int code = 0;
    for (;;) {
        got = 0;
        code = port.Read(buffer, length, &got);  // the link waits a moment for a first byte
        if (got > 0 || (stop && stop->load()))
            break;
        const qint64 spent = clock.elapsed();
        if (spent >= qint64(ms))
            break;
        if (pause)
            pause(static_cast<uint32_t>(std::min<qint64>(10, qint64(ms) - spent)));
    }
    if (count)
        *count = got;
    return code;
}

// ---- TGDLSender -----------------------------------------------------------------------------

TGDLSender::TGDLSender(QObject* parent, std::shared_ptr<TDLPort> port)
    : QThread(parent), port_(port ? std::move(port) : std::make_shared<TDLLinkPort>())
{
}

TGDLSender::~TGDLSender()
{
    // The thread must end before the members it uses are destroyed.
    CancelAndWait();
}

// wait() joins a run that has already finished before its members are reused. The stop flag and
// the outcome are reset for the new run.
bool TGDLSender::Start(std::shared_ptr<const TGDLFile> file)
{
    if (isRunning() || !file || !file->Ok())
        return false;
    wait();
    file_ = std::move(file);
    stop_.store(false);
    outcome_ = {};
    start();
    return true;
}

void TGDLSender::Cancel()
{
    {
        // Setting the flag under the mutex means a Wait that is between its predicate check and
        // its sleep cannot miss the notify.
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    cv_.notify_all();
}

void TGDLSender::CancelAndWait()
{
    Cancel();
    wait();
}

TGDLOutcome TGDLSender::Outcome() const
{
    return outcome_;
}

// The test sleeper is copied under the lock and called without holding it. Otherwise the wait ends
// early once stop_ is set.
void TGDLSender::Wait(uint32_t ms)
{
    std::function<void(uint32_t)> test;
    {
        std::lock_guard lock(g_sleeperMutex);
        test = g_testSleeper;
    }
    if (test) {
        test(ms);
        return;
    }
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void TGDLSender::run()
{
    const qint64 total = file_->totalPackets;
    TGDLRunHooks hooks;
    hooks.sleep = [this](uint32_t ms) { Wait(ms); };
    hooks.stop = &stop_;
    // the window shows the progress in steps of a percent, not per packet
    TProgressPost<qint64> shown(total, [this, total](qint64 sent) { emit progress(sent, total); });
    hooks.progress = [&](qint64 sent) { shown.Report(sent, sent); };
    hooks.endPhase = [&] {
        shown.Flush();
        emit endPhase();
    };
    // the final status is taken the moment it comes; with the waits of a test replaced,
    // each read is one plain read and the test's wait
    if (!HasTestSleeper())
        hooks.readWithin = [this](uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t ms) {
            return GDLReadWithin(*port_, buffer, length, count, ms, [this](uint32_t pause) { Wait(pause); }, &stop_);
        };
    const TGDLOutcome out = RunGDLExchange(*port_, *file_, hooks);
    // The last count reaches the window even when the exchange ended before endPhase.
    shown.Flush();
    // the exchange is over, whichever way it ended: the port is closed before the message
    port_->ClosePort(TDLPort::Close::Tspl);
    // Stored before ended is emitted.
    outcome_ = out;
    emit ended(static_cast<int>(out.result), out.status);
}

// HasTestSleeper is checked when a run starts, so a change applies from the next run.
void SetGDLSleeperForTests(std::function<void(uint32_t ms)> sleeper)
{
    std::lock_guard lock(g_sleeperMutex);
    g_testSleeper = std::move(sleeper);
}

} // namespace prt::dl
