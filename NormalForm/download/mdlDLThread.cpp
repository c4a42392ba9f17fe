/*
 * Implements the sender declared in mdlDLThread.h: TDLLinkPort forwards each port call to the
 * printer link's global functions, WriteInPieces splits writes on a serial line, and TDLThread
 * runs one transfer per Start on its worker. Start resets the shared atomics and starts the
 * thread, run calls Transfer and then emits transferEnded, and Cancel sets cancel_ under
 * waitMutex_ and wakes any interruptible Sleep. Transfer keeps this order: optional handshake,
 * packet count, beforeTransfer, then framed packets with replies or raw slices, and at the end the
 * listing, the space getvals, afterTransfer and the close. Every exit from Transfer closes the
 * port in the way the options name for that exit.
 */
#include "mdlDLThread.h"

#include "PrinterCMD.h"
#include "PrtPort.h"
#include "mdlPrinterLib.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace prt::dl {

// Uses the steady clock, so a change of the wall clock cannot shift the timing of a listing read.
qint64 ListingNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 TDLPort::NowMs() const
{
    return ListingNowMs();
}

void TDLPort::PauseMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- the link's port -------------------------------------------------------------------

int TDLLinkPort::Write(const QByteArray& bytes)
{
    return TsplWriteData(bytes);
}

int TDLLinkPort::ReadRetry(uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t waitMs, int tries)
{
    return TsplReadDataRetry(buffer, length, count, waitMs, tries);
}

int TDLLinkPort::Read(uint8_t* buffer, uint32_t length, uint32_t* count)
{
    return TsplReadData(buffer, length, count);
}

QString TDLLinkPort::GetVal(const QByteArray& key)
{
    return CmdGetVal(key);
}

QString TDLLinkPort::SendTextRead(const QString& text, uint32_t waitMs)
{
    return CmdSendTextRead(text, waitMs);
}

void TDLLinkPort::Discard()
{
    TsplDiscardInput();
}

int TDLLinkPort::LineBaud() const
{
    return CurrentLineBaud();
}

void TDLLinkPort::ClosePort(Close how)
{
    switch (how) {
    // Close::None leaves the port open.
    case Close::None:
        break;
    case Close::IfOpen:
        CmdClosePortIfOpen();
        break;
    case Close::Tspl:
        TsplClosePort();
        break;
    case Close::Destroy:
        CmdClosePort();
        break;
    }
}

// ---- writes on a slow line -------------------------------------------------------------

int CurrentLineBaud()
{
    prt::sdk::PortSpec spec;
    // A port string that does not parse, or that names no COM port, counts as baud 0, so writes on
    // it are not split.
    if (prt::sdk::ParsePortString(GetCurrentPortString(), &spec) != 0 || spec.kind != prt::sdk::PortKind::Com)
        return 0;
    return spec.baud;
}

qsizetype LinePieceBytes(int baud)
{
    if (baud <= 0)
        return 0;
    // The line carries baud/10 bytes a second, so 40 ms of it is baud*40/10000 bytes: 9600 baud
    // gives 38, and 110 baud gives 0, which is raised to 1.
    return std::max<qsizetype>(1, qsizetype(baud) * kLinePieceMs / 10000);
}

TPiecedWrite WriteInPieces(const QByteArray& bytes, qsizetype pieceBytes,
                           const std::function<int(const QByteArray&)>& write, const std::function<bool()>& stop)
{
    TPiecedWrite out;
    const qsizetype size = bytes.size();
    // When pieceBytes is 0 or less, one piece covers the whole payload. An empty payload gets a
    // piece of 1, and because n comes out 0, the do-while still makes a single empty write.
    const qsizetype piece = pieceBytes <= 0 ? std::max<qsizetype>(size, 1) : pieceBytes;
    qsizetype at = 0;
    do {
        if (stop && stop()) {
            out.stopped = true;
            break;
        }
        const qsizetype n = std::min(piece, size - at);
        // A single piece that covers all the bytes is passed as is, without building a copy
        // through mid.
        out.code = write(n == size ? bytes : bytes.mid(at, n));
        if (out.code != 0)
            break;
        at += n;
        // written moves forward only after a piece has been written, so a failed piece is not
        // counted.
        out.written = at;
    } while (at < size);
    return out;
}

TPiecedWrite WriteInPieces(TDLPort& port, const QByteArray& bytes, const std::function<bool()>& stop,
                           qsizetype pieceBytes)
{
    // A negative pieceBytes means the piece size is taken from the port's own baud rate.
    return WriteInPieces(bytes, pieceBytes < 0 ? LinePieceBytes(port.LineBaud()) : pieceBytes,
                         [&port](const QByteArray& b) { return port.Write(b); }, stop);
}

// ---- the sender ------------------------------------------------------------------------

namespace {
std::mutex g_testSleeperMutex;
// The sleeper is a function-local static, and every read or write of it holds g_testSleeperMutex.
std::function<void(uint32_t)>& TestSleeper()
{
    static std::function<void(uint32_t)> sleeper;
    return sleeper;
}
} // namespace

void SetDLSleeperForTests(std::function<void(uint32_t ms)> sleeper)
{
    std::lock_guard lock(g_testSleeperMutex);
    TestSleeper() = std::move(sleeper);
}

// A null port is replaced by TDLLinkPort. shown_ emits progress from a lambda that captures this.
TDLThread::TDLThread(QObject* parent, std::shared_ptr<TDLPort> port)
    : QThread(parent), port_(port ? std::move(port) : std::make_shared<TDLLinkPort>()),
      shown_(0, [this](int index, int count) { emit progress(index, count); })
{
}

TDLThread::~TDLThread()
{
    CancelAndWait();
}

void TDLThread::SetPort(std::shared_ptr<TDLPort> port)
{
    // Swapping the port during a transfer is ignored, so the worker never loses the port it is
    // using.
    if (isRunning())
        return;
    port_ = port ? std::move(port) : std::make_shared<TDLLinkPort>();
}

bool TDLThread::Start(const QByteArray& payload, const TDLOptions& options)
{
    if (isRunning())
        return false;
    wait();  // a worker that has just left run() is joined before its state is reused
    // Builds a new array from the caller's bytes, so the worker keeps its own payload.
    payload_ = QByteArray(payload.constData(), payload.size());
    options_ = options;
    // Options with no sleeper pick up the test sleeper set at the moment Start runs; a null one
    // keeps real waits.
    if (!options_.sleeper) {
        std::lock_guard lock(g_testSleeperMutex);
        options_.sleeper = TestSleeper();
    }
    // Every counter is reset before start(), so the getters never show values from the last
    // transfer.
    cancel_.store(0);
    index_.store(0);
    sent_.store(0);
    count_.store(0);
    result_.store(static_cast<int>(TDLResult::Success));
    start();
    return true;
}

void TDLThread::Cancel()
{
    {
        // Setting cancel_ under the mutex means a Sleep that has just tested its predicate cannot
        // miss the wake-up.
        std::lock_guard lock(waitMutex_);
        cancel_.store(-1);
    }
    waitCv_.notify_all();
}

void TDLThread::CancelAndWait()
{
    if (isRunning())
        Cancel();
    wait();
}

void TDLThread::Report(const QString& what, const QVariant& data)
{
    emit reported(what, data);
}

void TDLThread::Sleep(uint32_t ms, bool interruptible)
{
    if (ms == 0)
        return;
    // A sleeper replaces even an interruptible wait, so Cancel does not shorten that wait.
    if (options_.sleeper) {
        options_.sleeper(ms);
        return;
    }
    if (!interruptible) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    std::unique_lock lock(waitMutex_);
    // Returns at once when a cancel is set, or as soon as one arrives.
    waitCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return cancel_.load() != 0; });
}

void TDLThread::ReadSpace(TDLPort& port, const QByteArray& usedKey, const QByteArray& remainKey)
{
    // nothing more is asked once the operator cancelled (or the window closes)
    if (usedKey.isEmpty() || remainKey.isEmpty() || IsCancelled())
        return;
    const QString used = port.GetVal(usedKey);
    // An empty reply counts as no answer, and the remaining key is then not asked.
    if (used.isEmpty() || IsCancelled())
        return;
    const QString remaining = port.GetVal(remainKey);
    if (!remaining.isEmpty())
        emit spaceRead(used, remaining);
}

void TDLThread::run()
{
    const TDLResult result = Transfer();
    shown_.Flush();  // the last packet reached is shown before the end
    result_.store(static_cast<int>(result));
    emit transferEnded(static_cast<int>(result), index_.load());
}

TDLResult TDLThread::Transfer()
{
    TDLPort& port = *port_;
    const TDLOptions& o = options_;
    // A packetSize of 0 or less is treated as 1.
    const int ps = std::max(1, o.packetSize);
    // A failure while the operator cancels is the cancel: no message follows.
    auto fail = [&](TDLResult result, TDLPort::Close how) {
        // A failure after a cancel closes the port by closeOnCancel and reports Cancelled rather
        // than the failure.
        if (cancel_.load() != 0) {
            port.ClosePort(o.closeOnCancel);
            return TDLResult::Cancelled;
        }
        port.ClosePort(how);
        return result;
    };

    if (!o.handshake.isEmpty()) {
        const int w = port.Write(o.handshake);
        // When handshakeWriteChecked is false, a failed write goes on to wait for and read the
        // reply.
        if (w != 0 && o.handshakeWriteChecked)
            return fail(TDLResult::HandshakeWriteFailed, o.closeOnHandshakeFailure);
        Sleep(o.handshakeWaitMs);
        uint8_t ok[2] = {0, 0};
        uint32_t got = 0;
        port.ReadRetry(ok, 2, &got, o.handshakeReadWaitMs, o.handshakeReadTries);
        // The reply must be exactly 2 bytes that IsHandshakeOk accepts.
        if (got != 2 || !IsHandshakeOk(QByteArray(reinterpret_cast<const char*>(ok), 2)))
            return fail(TDLResult::HandshakeRefused, o.closeOnHandshakeFailure);
    }

    const qint64 total = payload_.size();
    const int count = prt::dl::PacketCount(total, ps, o.countRule);
    count_.store(count);
    // With atLeastOnePacket set, an empty payload sends one packet while the count shown stays 0.
    const int toSend = (o.atLeastOnePacket && count == 0) ? 1 : count;
    // the window shows the progress in steps of a percent, not per packet
    shown_.Restart(count);
    shown_.Report(0, 0, count);

    if (o.beforeTransfer)
        o.beforeTransfer(*this, port);
    // A serial line takes each packet or slice in pieces, the cancel tested before each; a
    // packet or slice counts as sent once all its pieces went out, and one cut short by a
    // cancel ends the transfer as a cancel before it would (a cut slice has the tail).
    const qsizetype piece = LinePieceBytes(port.LineBaud());
    const std::function<bool()> cancelled = [this] { return cancel_.load() != 0; };
    qint64 offset = 0;
    // index moves only after a packet or slice has been fully written. A stopped write loops back
    // to the cancel test at the top, which ends the transfer.
    for (int index = 0; index < toSend;) {
        if (cancel_.load() != 0) {
            // The tail is written only for raw slices, and only once some bytes have gone out.
            if (o.rawSlices && sent_.load() > 0 && !o.cancelTail.isEmpty())
                port.Write(o.cancelTail);
            port.ClosePort(o.closeOnCancel);
            return TDLResult::Cancelled;
        }
        if (o.rawSlices) {
            // The last slice takes whatever is left: with 5000 bytes and ps 2048, the slices are
            // 2048, 2048 and 904.
            const qint64 n = std::min<qint64>(ps, total - offset);
            const TPiecedWrite w = WriteInPieces(port, payload_.mid(offset, n), cancelled, piece);
            sent_.fetch_add(w.written);
            if (w.stopped)
                continue;  // the cancel, above
            // Slices are not acknowledged; a failed write ends it when the window asks.
            if (w.code != 0 && o.sliceWritesChecked)
                return fail(TDLResult::WriteFailed, o.closeOnFailure);
            offset += n;
            index_.store(++index);
            shown_.Report(index, index, count);
            continue;
        }
        const QByteArray packet = BuildPacket(payload_, static_cast<uint32_t>(index), ps, o.padding);
        const TPiecedWrite w = WriteInPieces(port, packet, cancelled, piece);
        sent_.fetch_add(w.written);
        if (w.stopped)
            continue;  // the cancel, above
        if (w.code != 0)
            return fail(TDLResult::WriteFailed, o.closeOnFailure);
        index_.store(++index);
        shown_.Report(index, index, count);
        // The first packet has a wait of its own, and Cancel can cut either wait short.
        Sleep(index == 1 ? o.waitAfterFirstPacketMs : o.waitAfterPacketMs, true);
        uint8_t reply[kReplySize] = {};
        uint32_t got = 0;
        const int code = port.ReadRetry(reply, kReplySize, &got, o.replyReadWaitMs, o.replyReadTries);
        // A reply whose only fault is its checksum ends as BadSum; any other result that is not Ok
        // ends as ReplyRefused.
        switch (CheckReply(packet, reply, got, code == 0, o.replyRule)) {
        case TDLReplyCheck::Ok:
            break;
        case TDLReplyCheck::Sum:
            return fail(TDLResult::BadSum, o.closeOnFailure);
        default:
            return fail(TDLResult::ReplyRefused, o.closeOnFailure);
        }
    }

    // This wait cannot be interrupted, so a cancel that comes now is first seen by ReadSpace and
    // by fail.
    Sleep(o.waitAfterLastMs);
    if (!o.listKey.isEmpty()) {
        const QString reply = port.GetVal(o.listKey);
        if (o.drainAfterList) {
            uint8_t drop[512];
            uint32_t got = 0;
            // The bytes and the result code of this read are thrown away.
            port.Read(drop, sizeof drop, &got);
        }
        emit listed(QString::fromLatin1(o.listKey), reply);
    }
    ReadSpace(port, o.usedKey, o.remainKey);
    // When afterTransfer returns false, the transfer goes through fail, so a cancel made during
    // that step still ends as Cancelled.
    if (o.afterTransfer && !o.afterTransfer(*this, port))
        return fail(TDLResult::AfterStepFailed, o.closeOnFailure);
    port.ClosePort(o.closeOnSuccess);
    return TDLResult::Success;
}

QString ResultMessageKey(TDLResult result, const QString& ioErrorKey)
{
    switch (result) {
    case TDLResult::Success:
    case TDLResult::Cancelled:
        // Success and a cancel both have no message.
        return QString();
    case TDLResult::BadSum:
        return QStringLiteral("_Err_CheckSum");
    default:
        return ioErrorKey;
    }
}

} // namespace prt::dl
