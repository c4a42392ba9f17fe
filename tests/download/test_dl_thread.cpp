// The sender on its worker thread: against a scripted fake port (wire order, waits,
// reply faults, cancel) and against the printer simulator over loopback.
#include "PrinterCMD.h"
#include "PrtTexts.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimTcpServer.h"
#include "TestSupport.h"
#include "mdlDLThread.h"
#include "mdlPrinterLib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

using namespace prt::dl;
using prt::test::ToHex;

namespace {

// A port that answers like a printer and records every call as a line.
class FakePort : public TDLPort {
public:
    // Returned for any 2-byte read, which is the read the sender makes for its handshake reply.
    // The count reported is this reply's own size, so "" or "O" give fewer than two bytes.
    QByteArray handshakeReply = "OK";
    int failWriteAt = -1;                                  // packet index whose write fails
    std::function<void(int index, QByteArray& reply, uint32_t& count)> fault;  // edit a reply
    // Each packet write that went through, in order. Its size is the index of the next packet
    // write, so a failed write (failWriteAt) does not advance it.
    std::vector<QByteArray> packets;
    // One line per call, in call order, so a test can compare the whole exchange with an expected
    // list.
    QStringList calls;
    // Answers for GetVal by key. A key that is not here yields an empty QString, which the
    // empty-listing test relies on.
    std::map<QByteArray, QString> values;
    std::function<void()> onPacket;                        // called after each packet write
    std::function<void(int writes)> onWrite;               // after each other write (the count)
    QList<QByteArray> written;                             // those writes' bytes
    // Held during every call, including while onPacket and onWrite run on the worker. Tests lock
    // it themselves to look at packets while the worker is still writing.
    std::mutex m;

    int Write(const QByteArray& bytes) override
    {
        std::lock_guard l(m);
        // Packet writes are told apart from handshake and raw-slice writes by these first four
        // bytes. They are the same four that the packet check in FileWindowTransferInWireOrder
        // expects.
        if (bytes.startsWith(QByteArray("\xDD\xCC\xBB\xAA", 4))) {
            const int index = static_cast<int>(packets.size());
            calls << QStringLiteral("packet %1").arg(index);
            // The failing write is logged but not stored, so packets.size() stays at the failing
            // index and no reply is read for it.
            if (index == failWriteAt)
                return -15;
            packets.push_back(bytes);
            // Runs after the packet is stored, so inside the callback packets.size() already
            // counts this packet.
            if (onPacket)
                onPacket();
            return 0;
        }
        // Only the first 8 bytes go into calls, enough to identify a handshake. The full bytes are
        // kept in written.
        calls << QStringLiteral("write %1").arg(QString::fromLatin1(bytes.left(8).toHex()));
        last_ = bytes;
        written << bytes;
        if (onWrite)
            onWrite(int(written.size()));
        return 0;
    }
    // Treats a 2-byte read as the handshake reply. Any other length is a packet reply, built from
    // the last stored packet with a count of 12 that fault may change.
    int ReadRetry(uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t waitMs, int tries) override
    {
        std::lock_guard l(m);
        calls << QStringLiteral("read %1 %2x%3").arg(length).arg(waitMs).arg(tries);
        QByteArray r;
        uint32_t n = 0;
        if (length == 2) {
            r = handshakeReply;
            n = static_cast<uint32_t>(r.size());
        } else {
            r = BuildReply(packets.back());
            n = 12;
            // fault gets the zero-based index of the packet being answered. It may edit both the
            // bytes and the count, for example a count of 11 for a short reply.
            if (fault)
                fault(static_cast<int>(packets.size()) - 1, r, n);
        }
        // Copies at most length bytes, while *count reports n, so the count may differ from what
        // was actually copied.
        std::memcpy(buffer, r.constData(), std::min<qsizetype>(length, r.size()));
        *count = n;
        return 0;
    }
    // A drain read always yields zero bytes, so any drain the sender makes finds nothing more to
    // discard.
    int Read(uint8_t*, uint32_t length, uint32_t* count) override
    {
        std::lock_guard l(m);
        calls << QStringLiteral("drain %1").arg(length);
        *count = 0;
        return 0;
    }
    QString GetVal(const QByteArray& key) override
    {
        std::lock_guard l(m);
        calls << QStringLiteral("getval %1").arg(QString::fromLatin1(key));
        auto it = values.find(key);
        return it == values.end() ? QString() : it->second;
    }
    QString SendTextRead(const QString& text, uint32_t waitMs) override
    {
        std::lock_guard l(m);
        calls << QStringLiteral("text %1 %2").arg(text).arg(waitMs);
        return QString();
    }
    void ClosePort(Close how) override
    {
        std::lock_guard l(m);
        calls << QStringLiteral("close %1").arg(static_cast<int>(how));
    }

private:
    QByteArray last_;
};

// Collects the sender's signals on the worker thread (direct connections).
struct Events {
    // Guards every list below. The handlers run on the worker as it emits, and the tests read the
    // lists only after wait().
    std::mutex m;
    std::vector<std::pair<int, int>> progress;
    QStringList listed, space;
    std::vector<int> results;
    // Uses t as the context with DirectConnection, so no event loop is needed. For transferEnded
    // only the result argument is kept.
    explicit Events(TDLThread& t)
    {
        QObject::connect(&t, &TDLThread::progress, &t, [this](int i, int c) {
            std::lock_guard l(m);
            progress.emplace_back(i, c);
        }, Qt::DirectConnection);
        QObject::connect(&t, &TDLThread::listed, &t, [this](const QString& k, const QString& r) {
            std::lock_guard l(m);
            listed << k + "=" + r;
        }, Qt::DirectConnection);
        QObject::connect(&t, &TDLThread::spaceRead, &t, [this](const QString& u, const QString& r) {
            std::lock_guard l(m);
            space << u << r;
        }, Qt::DirectConnection);
        QObject::connect(&t, &TDLThread::transferEnded, &t, [this](int r, int) {
            std::lock_guard l(m);
            results.push_back(r);
        }, Qt::DirectConnection);
    }
};

// The options of the file windows, waits recorded instead of slept.
TDLOptions FileWindowOptions(QStringList* sleeps)
{
    // The remaining fields keep TDLOptions' own values. FileWindowTransferInWireOrder shows those
    // defaults: a packet size of 1024, the waits 100, 200, 200 and 1000, and close 1.
    TDLOptions o;
    o.handshake = BuildDownloadHandshake("bitmaps", "E_logo.GRF");
    o.listKey = KEY_bitmaps;
    o.usedKey = KEY_use_capacity;
    o.remainKey = KEY_remain_capacity;
    // Records each wait instead of sleeping, so tests run fast and can compare the waits. The list
    // must outlive the thread's run.
    o.sleeper = [sleeps](uint32_t ms) { *sleeps << QString::number(ms); };
    return o;
}

// The options of the font-file windows.
TDLOptions FontFileOptions(QStringList* sleeps, int ps)
{
    TDLOptions o;
    // With Ceil, 5000 bytes in packets of 4096 give two packets of 4096 and 904 data bytes. Each
    // packet is still padded to ps + 12 bytes on the wire.
    o.packetSize = ps;
    // Fills the unused part of the last packet's data area.
    o.padding = 0xFF;
    o.countRule = TDLCountRule::Ceil;
    // Makes an empty font file still send one packet, whose length field is 0.
    o.atLeastOnePacket = true;
    o.replyRule = TDLReplyRule::ByteEleven;
    // A long wait after the first packet only, then 30 ms after each later packet. In
    // PayloadSizesAndCountRules the first recorded wait is therefore 1000.
    o.waitAfterFirstPacketMs = 1000;
    o.waitAfterPacketMs = 30;
    o.waitAfterLastMs = 0;
    // Success closes with Tspl, logged as "close 2". Every other outcome leaves the port open,
    // logged as "close 0".
    o.closeOnSuccess = TDLPort::Close::Tspl;
    o.closeOnFailure = TDLPort::Close::None;
    o.closeOnHandshakeFailure = TDLPort::Close::None;
    o.closeOnCancel = TDLPort::Close::None;
    o.sleeper = [sleeps](uint32_t ms) { *sleeps << QString::number(ms); };
    return o;
}

} // namespace

// Runs one whole file-window transfer against the fake port and checks the wire order. With the
// default packet size, 1500 bytes become two packets. The handshake is a plain write followed by a
// 2-byte read, each packet is followed by a 12-byte reply read, and the listing and space reads
// come only after the last packet. The port is closed at the end.
TEST(DlThread, FileWindowTransferInWireOrder)
{
    auto port = std::make_shared<FakePort>();
    port->values[KEY_bitmaps] = "E_logo.GRF,R_a.GRF";
    port->values[KEY_use_capacity] = "2048";
    // Larger than 32 bits can hold; it comes through spaceRead unchanged as text.
    port->values[KEY_remain_capacity] = "5000000000";
    TDLThread t(nullptr, port);
    Events ev(t);
    QStringList sleeps;
    ASSERT_TRUE(t.Start(QByteArray(1500, '\x01'), FileWindowOptions(&sleeps)));
    t.wait();
    EXPECT_EQ(port->calls, QStringList({"write 1b1c262056312064", "read 2 100x2", "packet 0", "read 12 150x5",
                                        "packet 1", "read 12 150x5", "getval \"bitmaps\"",
                                        "getval \"use_capacity\"", "getval \"remain_capacity\"", "close 1"}));
    // The four waits are the TDLOptions defaults, in the order the sender takes them around the
    // handshake and the packets.
    EXPECT_EQ(sleeps, QStringList({"100", "200", "200", "1000"}));
    EXPECT_EQ(ev.results, std::vector<int>{int(TDLResult::Success)});
    // A report with 0 before any packet, then one after each packet's reply.
    EXPECT_EQ(ev.progress, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(ev.listed, QStringList{"\"bitmaps\"=E_logo.GRF,R_a.GRF"});
    EXPECT_EQ(ev.space, QStringList({"2048", "5000000000"}));
    EXPECT_EQ(t.PacketCount(), 2);
    ASSERT_EQ(port->packets.size(), 2u);
    // Bytes 4–7 carry packet index 1 in little-endian. Bytes 8–9 carry the data length 0x01DC,
    // which is 476, the 1500 − 1024 left for the last packet.
    EXPECT_EQ(ToHex(port->packets[1].left(10)), "DD CC BB AA 01 00 00 00 DC 01");
}

TEST(DlThread, AnEmptyListingStillEndsInSuccess)
{
    // No values are set, so every GetVal returns empty. The listing is still emitted, and the
    // result is still Success.
    auto port = std::make_shared<FakePort>();
    TDLThread t(nullptr, port);
    Events ev(t);
    QStringList sleeps;
    TDLOptions o = FileWindowOptions(&sleeps);
    o.listKey = KEY_labels;
    // Adds a drain of 512 bytes right after the listing read. It shows in the call order below.
    o.drainAfterList = true;
    ASSERT_TRUE(t.Start(QByteArray(10, 'x'), o));
    t.wait();
    EXPECT_EQ(t.Result(), TDLResult::Success);
    EXPECT_EQ(ev.listed, QStringList{"\"labels\"="});
    // An empty used value stops the space step: remain_capacity is never asked for and spaceRead
    // is not emitted.
    EXPECT_EQ(port->calls.mid(port->calls.size() - 4),
              QStringList({"getval \"labels\"", "drain 512", "getval \"use_capacity\"", "close 1"}));
    EXPECT_TRUE(ev.space.isEmpty()) << "no used value, no space";
}

TEST(DlThread, PayloadSizesAndCountRules)
{
    // The expected lengths are the data lengths from each packet's length field, in send order.
    // File-window cases use the default packet size of 1024.
    struct Case {
        int size;
        bool fontFile;
        int ps;
        std::vector<int> lengths;
    } cases[] = {
        {2048, false, 1024, {1024, 1024, 0}},
        {0, false, 1024, {}},
        {2048, true, 1024, {1024, 1024}},
        {0, true, 1024, {0}},           // the empty font file still sends one packet
        {5000, true, 4096, {4096, 904}},
        {8192, true, 4096, {4096, 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.fontFile ? " font" : " file"));
        auto port = std::make_shared<FakePort>();
        TDLThread t(nullptr, port);
        QStringList sleeps;
        TDLOptions o = c.fontFile ? FontFileOptions(&sleeps, c.ps) : FileWindowOptions(&sleeps);
        // Without a handshake there is no handshake write or read, so packets is all the port
        // sees.
        o.handshake.clear();
        ASSERT_TRUE(t.Start(QByteArray(c.size, '\x02'), o));
        t.wait();
        EXPECT_EQ(t.Result(), TDLResult::Success);
        std::vector<int> lengths;
        for (const QByteArray& p : port->packets) {
            // Every packet is the full packet size plus 12 bytes, however little data it carries.
            EXPECT_EQ(p.size(), c.ps + 12);
            // The length field is little-endian in bytes 8 and 9, as the header check in the first
            // test shows.
            lengths.push_back(static_cast<uint8_t>(p.at(8)) | (static_cast<uint8_t>(p.at(9)) << 8));
        }
        EXPECT_EQ(lengths, c.lengths);
        if (c.fontFile && !c.lengths.empty()) {
            EXPECT_EQ(sleeps.first(), "1000") << "a long wait after the first packet only";
            EXPECT_EQ(port->calls.last(), "close 2");
        }
    }
}

TEST(DlThread, RefusedRepliesStopWithTheirResult)
{
    // Builds a fault that puts v at byte at of the reply.
    auto set = [](int at, char v) {
        return [at, v](int, QByteArray& r, uint32_t&) { r[at] = v; };
    };
    struct Case {
        const char* name;
        std::function<void(int, QByteArray&, uint32_t&)> fault;  // applied to packet 1
        TDLResult want;
        bool fontFile;
    } cases[] = {
        {"status 01 00", set(8, 1), TDLResult::ReplyRefused, false},
        {"echoed index differs", set(4, 9), TDLResult::ReplyRefused, false},
        {"bad sum", set(10, 0), TDLResult::BadSum, false},
        {"11 bytes", [](int, QByteArray& r, uint32_t& n) { r[11] = 0; n = 11; }, TDLResult::ReplyRefused, false},
        {"11 bytes, font file", [](int, QByteArray& r, uint32_t& n) { r[11] = 0; n = 11; },
         TDLResult::ReplyRefused, true},
        {"nothing", [](int, QByteArray& r, uint32_t& n) { r.fill('\0'); n = 0; }, TDLResult::ReplyRefused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto port = std::make_shared<FakePort>();
        // Applies the case's fault to packet 1 only. Packet 0 is answered normally, so exactly two
        // packets go out.
        port->fault = [&c](int index, QByteArray& r, uint32_t& n) {
            if (index == 1)
                c.fault(index, r, n);
        };
        TDLThread t(nullptr, port);
        QStringList sleeps;
        TDLOptions o = c.fontFile ? FontFileOptions(&sleeps, 1024) : FileWindowOptions(&sleeps);
        // 4000 bytes are four packets of 1024, so stopping at packet 1 leaves two unsent.
        ASSERT_TRUE(t.Start(QByteArray(4000, 'x'), o));
        t.wait();
        EXPECT_EQ(t.Result(), c.want);
        EXPECT_EQ(port->packets.size(), 2u) << "no packet after the refused one";
        // PacketIndex counts the refused packet too: it went out, and only its reply failed.
        EXPECT_EQ(t.PacketIndex(), 2);
        EXPECT_EQ(port->calls.last(), c.fontFile ? "close 0" : "close 1")
            << "the file windows close the guarded port; the font-file windows leave it open";
        // Listing and space reads happen only after a successful transfer.
        EXPECT_FALSE(port->calls.join(",").contains("getval"));
    }
    // A BadSum result has its own message key. A refusal uses the caller's key, and a cancel has
    // no message.
    EXPECT_EQ(ResultMessageKey(TDLResult::BadSum, "FormGDL_ErrIO"), "_Err_CheckSum");
    EXPECT_EQ(ResultMessageKey(TDLResult::ReplyRefused, "FormGDL_ErrIO"), "FormGDL_ErrIO");
    EXPECT_EQ(ResultMessageKey(TDLResult::Cancelled, "FormGDL_ErrIO"), "");
}

TEST(DlThread, HandshakeAndWriteFailures)
{
    // Empty, short, wrong and lower-case replies are all refused. Only the two bytes "OK" pass the
    // handshake.
    for (const char* reply : {"", "O", "NO", "ok"}) {
        auto port = std::make_shared<FakePort>();
        port->handshakeReply = reply;
        TDLThread t(nullptr, port);
        QStringList sleeps;
        ASSERT_TRUE(t.Start(QByteArray(100, 'x'), FileWindowOptions(&sleeps)));
        t.wait();
        EXPECT_EQ(t.Result(), TDLResult::HandshakeRefused) << reply;
        // No packet follows a refused handshake. The file windows still close the port with close
        // 1.
        EXPECT_TRUE(port->packets.empty());
        EXPECT_EQ(port->calls.last(), "close 1");
    }
    auto port = std::make_shared<FakePort>();
    // 3000 bytes are three packets; the write of the second returns -15.
    port->failWriteAt = 1;
    TDLThread t(nullptr, port);
    QStringList sleeps;
    ASSERT_TRUE(t.Start(QByteArray(3000, 'x'), FileWindowOptions(&sleeps)));
    t.wait();
    EXPECT_EQ(t.Result(), TDLResult::WriteFailed);
    EXPECT_EQ(port->calls.last(), "close 1");
    // Only packet 0 was stored. The failing write is not, and no reply is read for it.
    EXPECT_EQ(port->packets.size(), 1u);
}

TEST(DlThread, CancelBetweenPacketsStopsSilently)
{
    auto port = std::make_shared<FakePort>();
    TDLThread t(nullptr, port);
    Events ev(t);
    QStringList sleeps;
    TDLOptions o = FileWindowOptions(&sleeps);
    std::atomic<bool> secondTried{false};
    // Runs on the worker while port->m is held, so the main thread must not take port->m while it
    // waits.
    port->onPacket = [&] {
        // the first transfer is still running when the second start is tried, however the
        // threads are scheduled
        if (port->packets.size() == 1)
            prt::test::WaitFor([&] { return secondTried.load(); });
        // The cancel is raised after the third packet is stored and stops the transfer before the
        // fourth.
        if (port->packets.size() == 3)
            t.Cancel();
    };
    // 10 KiB is ten packets of 1024, far more than the three that go out.
    ASSERT_TRUE(t.Start(QByteArray(10 * 1024, 'x'), o));
    EXPECT_FALSE(t.Start(QByteArray(10, 'x'), o)) << "no second start while one runs";
    // Releases the worker, which has been held at packet 1 until the second Start was refused.
    secondTried = true;
    t.wait();
    EXPECT_EQ(t.Result(), TDLResult::Cancelled);
    EXPECT_EQ(port->packets.size(), 3u);
    // Close 3 is the cancel's close in the default options, unlike close 1 on success or failure.
    EXPECT_EQ(port->calls.last(), "close 3") << "the port is closed and the object destroyed";
    EXPECT_FALSE(port->calls.join(",").contains("getval"));
    EXPECT_EQ(ev.results, std::vector<int>{int(TDLResult::Cancelled)});
}

TEST(DlThread, AFailureAfterTheCancelIsTheCancel)
{
    auto port = std::make_shared<FakePort>();
    TDLThread t(nullptr, port);
    // Runs inside the reply read of packet 1, so the cancel lands while that reply is being read.
    // The reply itself carries a refused status.
    port->fault = [&](int index, QByteArray& r, uint32_t&) {
        if (index == 1) {
            t.Cancel();  // the reply is cut short by the operator's cancel
            r[8] = 1;
        }
    };
    QStringList sleeps;
    ASSERT_TRUE(t.Start(QByteArray(5000, 'x'), FileWindowOptions(&sleeps)));
    t.wait();
    // The refused reply is reported as the cancel, not as ReplyRefused, because the cancel came
    // first.
    EXPECT_EQ(t.Result(), TDLResult::Cancelled);
    EXPECT_EQ(port->calls.last(), "close 3");
}

TEST(DlThread, RealWaitsWakeOnCancelAndTheOwnerJoins)
{
    auto port = std::make_shared<FakePort>();
    QElapsedTimer timer;
    timer.start();
    {
        TDLThread t(nullptr, port);
        // No sleeper is set, so the sender really waits. The 60 s wait after the first packet can
        // only end early through a cancel.
        TDLOptions o;
        o.waitAfterFirstPacketMs = 60000;  // a long real wait, ended by the cancel
        ASSERT_TRUE(t.Start(QByteArray(5000, 'x'), o));
        for (;;) {
            {
                // Polls under the port's lock until the first packet is stored, so the destructor
                // runs during the long wait.
                std::lock_guard l(port->m);
                if (!port->packets.empty())
                    break;
            }
            QThread::msleep(1);
        }
        // the owner goes away: the destructor cancels and joins
    }
    // Well under the 60 s wait, which shows that the destructor's cancel ended the wait before the
    // join.
    EXPECT_LT(timer.elapsed(), 20000);
    // The cancel came during the wait after the first packet, so no second packet went out.
    EXPECT_EQ(port->packets.size(), 1u);
}

TEST(DlThread, RawSlicesWithoutFramingOrReplies)
{
    auto port = std::make_shared<FakePort>();
    TDLThread t(nullptr, port);
    Events ev(t);
    TDLOptions o;
    // Raw slices send the payload bytes as they are: no packet header and no reply read.
    o.rawSlices = true;
    o.packetSize = 2048;
    o.countRule = TDLCountRule::Ceil;
    o.waitAfterLastMs = 0;
    std::vector<int> sizes;
    // Runs after the last slice with the sender and its port. Report emits reported, and the
    // result stays Success here.
    o.afterTransfer = [&](TDLThread& sender, TDLPort&) {
        sender.Report("fonts", QStringLiteral("A.TTF"));
        return true;
    };
    QObject::connect(&t, &TDLThread::reported, &t,
                     [&](const QString& w, const QVariant& d) { ev.listed << w + ":" + d.toString(); },
                     Qt::DirectConnection);
    // 4097 bytes in slices of 2048 under Ceil give three slices of 2048, 2048 and 1 bytes.
    ASSERT_TRUE(t.Start(QByteArray(4097, 'f'), o));
    t.wait();
    EXPECT_EQ(t.Result(), TDLResult::Success);
    EXPECT_EQ(port->calls.filter("write").size(), 3) << "4097 bytes in three slices";
    EXPECT_EQ(port->calls.filter("read").size(), 0);
    EXPECT_EQ(ev.listed, QStringList{"fonts:A.TTF"});
    // Progress counts slices, ending at 3 of 3.
    EXPECT_EQ(ev.progress.back(), std::make_pair(3, 3));
}

// A cancel that cuts raw slices short sends the tail that ends the printer's command, then
// closes; slices that all went out, or a cancel before the first, send no tail.
TEST(DlThread, ACancelAfterSomeRawSlicesSendsTheTail)
{
    const struct {
        const char* what;
        int cancelAfter;  // slices written when the operator cancels (-1: never)
        // The bytes of each non-packet write, in order. The tail appears only when a cancel cuts
        // the slices short.
        QList<QByteArray> wire;
        TDLResult result;
    } cases[] = {
        {"cancelled after two slices", 2, {"aaaa", "aaaa", "TAIL"}, TDLResult::Cancelled},
        {"not cancelled", -1, {"aaaa", "aaaa", "aaaa", "aa"}, TDLResult::Success},
        {"cancelled with the last slice out", 4, {"aaaa", "aaaa", "aaaa", "aa"}, TDLResult::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto port = std::make_shared<FakePort>();
        TDLThread t(nullptr, port);
        TDLOptions o;
        o.rawSlices = true;
        o.packetSize = 4;
        o.countRule = TDLCountRule::Ceil;
        o.waitAfterLastMs = 0;
        o.cancelTail = "TAIL";
        o.closeOnCancel = TDLPort::Close::IfOpen;
        // Counts every non-packet write, the tail included. The cancel takes effect before the
        // next slice is written.
        port->onWrite = [&](int writes) {
            if (writes == c.cancelAfter)
                t.Cancel();
        };
        // 14 bytes in slices of 4 give 4, 4, 4 and 2 bytes.
        ASSERT_TRUE(t.Start(QByteArray(14, 'a'), o));
        t.wait();
        EXPECT_EQ(t.Result(), c.result);
        EXPECT_EQ(port->written, c.wire);
        ASSERT_FALSE(port->calls.isEmpty());
        EXPECT_TRUE(port->calls.last().startsWith("close")) << "the tail goes before the close";
    }
}

// ---- a serial line takes each packet or slice in pieces ---------------------------------

namespace {

// A serial line of `baud` (0: a network port): records each write whole and answers each
// packet, gathered from its pieces, as a printer does.
class LinePort : public TDLPort {
public:
    explicit LinePort(int baud) : baud_(baud) {}
    // 0 stands for a network port, whose writes are not split.
    int LineBaud() const override { return baud_; }
    int Write(const QByteArray& bytes) override
    {
        std::lock_guard l(m);
        writes << bytes;
        // Gathers the pieces of one packet, so the reply is built from the whole packet only once
        // it is complete.
        packet_ += bytes;
        if (onWrite)
            onWrite(int(writes.size()));
        return 0;
    }
    int ReadRetry(uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t, int) override
    {
        std::lock_guard l(m);
        ++reads;
        // Answers whatever was gathered since the last reply, then clears it. A reply read early
        // would therefore answer a partial packet.
        const QByteArray r = BuildReply(packet_);
        packet_.clear();
        std::memcpy(buffer, r.constData(), std::min<qsizetype>(length, r.size()));
        *count = uint32_t(r.size());
        return 0;
    }
    int Read(uint8_t*, uint32_t, uint32_t* count) override { *count = 0; return 0; }
    QString GetVal(const QByteArray&) override { return {}; }
    QString SendTextRead(const QString&, uint32_t) override { return {}; }
    void ClosePort(Close how) override
    {
        std::lock_guard l(m);
        // Each close's kind, in order, as an int.
        closes.push_back(int(how));
    }
    // The sizes of the writes.
    std::vector<int> Sizes()
    {
        std::lock_guard l(m);
        std::vector<int> n;
        for (const QByteArray& w : writes)
            n.push_back(int(w.size()));
        return n;
    }

    std::mutex m;
    QList<QByteArray> writes;
    std::vector<int> closes;
    int reads = 0;
    // Runs under m on the worker, after the write has been recorded.
    std::function<void(int writes)> onWrite;  // after each write (the count), on the worker

private:
    int baud_;
    // Bytes written since the last reply.
    QByteArray packet_;  // written since the last reply
};

TDLOptions LineOptions(bool rawSlices, int packetSize)
{
    TDLOptions o;
    o.rawSlices = rawSlices;
    o.packetSize = packetSize;
    o.countRule = TDLCountRule::Ceil;
    o.waitAfterLastMs = 0;
    // The tail is written only when a raw-slice transfer is cancelled part way.
    o.cancelTail = "TAIL";
    // No waits, and the close rules stay at their TDLOptions defaults.
    o.sleeper = [](uint32_t) {};
    return o;
}

} // namespace

// On a serial line each packet or slice goes out in writes of at most 40 ms of its line time
// (10 bits a byte: 38 bytes at 9600 baud, 460 at 115200); the bytes, their order, the
// replies and the progress are those of the whole writes on any other port.
TEST(DlThread, OnASerialLineEachPacketAndSliceGoesOutInPiecesOf40Ms)
{
    // Each case lists the sizes of the writes the line port receives, in order.
    const struct {
        const char* what;
        int baud;
        bool raw;
        int size;     // of a slice, or of a packet's data (a packet has 12 bytes more)
        int payload;
        std::vector<int> writes;
    } cases[] = {
        {"slices on the network", 0, true, 100, 250, {100, 100, 50}},
        {"slices at 9600 baud", 9600, true, 100, 250, {38, 38, 24, 38, 38, 24, 38, 12}},
        {"slices at 115200 baud", 115200, true, 1000, 1200, {460, 460, 80, 200}},
        {"slices at 300 baud", 300, true, 4, 6, {1, 1, 1, 1, 1, 1}},
        {"packets on the network", 0, false, 100, 150, {112, 112}},
        {"packets at 9600 baud", 9600, false, 100, 150, {38, 38, 36, 38, 38, 36}},
    };
    // The digits and commas give the payload varied bytes, so a piece sent out of order would
    // change the joined wire bytes.
    QByteArray payload;
    for (int i = 0; payload.size() < 1200; ++i)
        payload += QByteArray::number(i) + ',';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto port = std::make_shared<LinePort>(c.baud);
        TDLThread t(nullptr, port);
        Events ev(t);
        const QByteArray bytes = payload.left(c.payload);
        ASSERT_TRUE(t.Start(bytes, LineOptions(c.raw, c.size)));
        t.wait();
        EXPECT_EQ(t.Result(), TDLResult::Success);
        EXPECT_EQ(port->Sizes(), c.writes);
        // Ceil division: 250 bytes in slices of 100 give 3.
        const int count = (c.payload + c.size - 1) / c.size;
        EXPECT_EQ(t.PacketIndex(), count);
        EXPECT_EQ(ev.progress.back(), std::make_pair(count, count));
        QByteArray wire;
        for (const QByteArray& w : port->writes)
            wire += w;
        if (c.raw) {
            EXPECT_EQ(wire, bytes);
            EXPECT_EQ(port->reads, 0);
        } else {
            // The wire bytes must equal two whole packets built with indexes 0 and 1 and padding
            // 0, so the cutting changes nothing else.
            EXPECT_EQ(wire, BuildPacket(bytes, 0, c.size, 0) + BuildPacket(bytes, 1, c.size, 0));
            EXPECT_EQ(port->reads, 2) << "one reply a packet, read once it went out whole";
        }
    }
}

// A cancel part way through a slice or packet on a serial line stops before its next piece,
// as a cancel between slices does: the slice is not counted (nor shown) as sent, the bytes
// of its pieces are, a cut slice has the tail after it even when it was the first, and a cut
// packet has no reply read. 9600 baud: pieces of 38 bytes.
TEST(DlThread, ACancelPartWayThroughASliceOnASerialLineStopsAtTheNextPiece)
{
    const struct {
        const char* what;
        bool raw;
        // Counted by onWrite after each piece, the tail included. The cancel stops before the next
        // piece.
        int cancelAfter;  // writes when the operator cancels
        std::vector<int> writes;
        int index;        // packets or slices counted as sent
        // Includes the 12 header bytes of a packet. For example, 150 is one whole packet of 112
        // plus one piece of 38.
        qint64 sent;      // bytes of them that went out
        int reads;
    } cases[] = {
        {"a slice, one piece into the first", true, 1, {38, 4}, 0, 38, 0},
        {"a slice, the first whole", true, 3, {38, 38, 24, 4}, 1, 100, 0},
        {"a slice, one piece into the second", true, 4, {38, 38, 24, 38, 4}, 1, 138, 0},
        {"a packet, two pieces into the first", false, 2, {38, 38}, 0, 76, 0},
        {"a packet, one piece into the second", false, 4, {38, 38, 36, 38}, 1, 150, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto port = std::make_shared<LinePort>(9600);
        TDLThread t(nullptr, port);
        Events ev(t);
        port->onWrite = [&](int writes) {
            if (writes == c.cancelAfter)
                t.Cancel();
        };
        // 250 bytes in slices or packets of 100, as in the previous test.
        QByteArray payload(250, 'p');
        ASSERT_TRUE(t.Start(payload, LineOptions(c.raw, 100)));
        t.wait();
        EXPECT_EQ(t.Result(), TDLResult::Cancelled);
        EXPECT_EQ(port->Sizes(), c.writes);
        if (c.raw) {
            EXPECT_EQ(port->writes.last(), "TAIL");
        }
        EXPECT_EQ(t.PacketIndex(), c.index);
        EXPECT_EQ(t.BytesSent(), c.sent);
        EXPECT_EQ(ev.progress.back().first, c.index) << "the progress shows whole slices only";
        EXPECT_EQ(port->reads, c.reads);
        // The default cancel close for these options, taken once.
        EXPECT_EQ(port->closes, std::vector<int>{int(TDLPort::Close::Destroy)});
    }
}

TEST(DlThread, SignalsReachTheOwnersThreadQueued)
{
    auto port = std::make_shared<FakePort>();
    TDLThread t(nullptr, port);
    // The receiver lives on the test's thread, so the default connection queues each emit from the
    // worker.
    QObject receiver;
    std::vector<bool> onGui;
    int ended = -1;
    QObject::connect(&t, &TDLThread::progress, &receiver,
                     [&](int, int) { onGui.push_back(QThread::currentThread() == receiver.thread()); });
    QObject::connect(&t, &TDLThread::transferEnded, &receiver, [&](int r, int) { ended = r; });
    QStringList sleeps;
    ASSERT_TRUE(t.Start(QByteArray(2500, 'x'), FileWindowOptions(&sleeps)));
    t.wait();
    // The worker has finished, but nothing queued has run yet.
    EXPECT_EQ(ended, -1) << "nothing is delivered before the GUI thread runs its events";
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, int(TDLResult::Success));
    // 2500 bytes are three packets, so progress is posted at 0, 1, 2 and 3. All four ran on the
    // receiver's thread.
    EXPECT_EQ(onGui, std::vector<bool>(4, true));
}

// ---- progress reports reach the window in steps of a percent ----------------------------

TEST(DlProgress, PercentOfATotal)
{
    const struct {
        qint64 done, total;
        int percent;
    } cases[] = {{0, 2048, 0}, {20, 2048, 0}, {21, 2048, 1}, {2047, 2048, 99}, {2048, 2048, 100},
                 {1, 3, 33}, {-1, 10, 0}, {11, 10, 100}, {5, 0, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << " of " << c.total;
}

TEST(DlProgress, AReportIsPostedOnlyWhenItsPercentChanges)
{
    const struct {
        const char* what;
        qint64 total;
        qint64 last;   // reports 0, 1, ..., last
        // A repeated value has the same percent as the first report of it and is not posted again.
        bool twice;    // each value reported twice (a header repeats the chunk count)
        size_t posts;  // posted, the flush at the end included
    } cases[] = {
        {"2 MB in 1 KB chunks", 2048, 2048, false, 101},
        {"200 KB in 1 KB chunks", 200, 200, false, 101},
        {"a bulk row: the total counts the header too", 2049, 2048, true, 101},
        {"fewer chunks than percents", 7, 7, false, 8},
        {"three packets", 3, 3, false, 4},
        {"no total", 0, 1, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> posted;
        // Posts through the callback only when the percent of the total changes. Otherwise the
        // last report is held for Flush.
        TProgressPost<qint64> post(c.total, [&](qint64 done) { posted.push_back(done); });
        for (qint64 done = 0; done <= c.last; ++done) {
            // The first argument is the value measured against the total. The rest, here the same
            // value, are what the callback receives.
            post.Report(done, done);
            if (c.twice)
                post.Report(done, done);
        }
        // Posts a held report, if there is one, so the last value reached is never lost.
        post.Flush();
        EXPECT_EQ(posted.size(), c.posts);
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.front(), 0) << "the first report always";
        EXPECT_EQ(posted.back(), c.last) << "the last value reached always";
        EXPECT_TRUE(std::is_sorted(posted.begin(), posted.end()));
        EXPECT_EQ(std::adjacent_find(posted.begin(), posted.end()), posted.end()) << "no value twice";
    }
}

TEST(DlProgress, AHeldReportComesWithTheFlushOnly)
{
    std::vector<std::pair<int, int>> posted;
    TProgressPost<int, int> post(1000, [&](int i, int n) { posted.emplace_back(i, n); });
    // The first report of a run is always posted.
    post.Report(0, 0, 1000);
    post.Report(5, 5, 1000);  // still 0 %
    post.Report(7, 7, 1000);
    EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{0, 1000}}));
    post.Flush();
    // The flush posts the last held report with its own arguments; the earlier held report (5) is
    // dropped.
    EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{0, 1000}, {7, 1000}})) << "the last held, with its arguments";
    post.Flush();
    EXPECT_EQ(posted.size(), 2u) << "nothing held any more";
    // Starts a new run with a total of 10, so the next report is posted as a first report again.
    post.Restart(10);
    post.Report(7, 7, 10);
    EXPECT_EQ(posted.back(), std::make_pair(7, 10)) << "a new run starts with a post";
}

TEST(DlThread, TwoMegabytesOfSlicesReachTheWindowInPercentSteps)
{
    auto port = std::make_shared<FakePort>();
    TDLThread t(nullptr, port);
    QObject receiver;
    std::vector<std::pair<int, int>> shown;
    QObject::connect(&t, &TDLThread::progress, &receiver, [&](int i, int n) { shown.emplace_back(i, n); });
    TDLOptions o;
    o.rawSlices = true;
    o.packetSize = 1024;
    o.countRule = TDLCountRule::Ceil;
    o.waitAfterLastMs = 0;
    o.sleeper = [](uint32_t) {};
    // 2 MiB in slices of 1024 is 2048 slices.
    ASSERT_TRUE(t.Start(QByteArray(2 * 1024 * 1024, 's'), o));
    t.wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(port->calls.filter("write").size(), 2048) << "every slice on the wire";
    // Each slice is reported, but only percent changes, plus the final flush, are queued for the
    // window.
    EXPECT_LE(shown.size(), 101u) << "queued for the window: one per percent";
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), std::make_pair(0, 2048));
    EXPECT_EQ(shown.back(), std::make_pair(2048, 2048));
}

TEST(DlThread, AStopBetweenPercentStepsShowsThePacketReachedBeforeTheEnd)
{
    const struct {
        const char* what;
        // Each case stops the transfer at packet 25, once by a cancel and once by a failed write.
        bool cancel;  // the operator cancels once 25 packets are out; else the 26th cannot be written
        TDLResult result;
    } cases[] = {{"a write fails", false, TDLResult::WriteFailed}, {"the operator cancels", true, TDLResult::Cancelled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto port = std::make_shared<FakePort>();
        TDLThread t(nullptr, port);
        if (c.cancel)
            port->onPacket = [&] {
                if (port->packets.size() == 25)
                    t.Cancel();
            };
        else
            port->failWriteAt = 25;
        QObject window;
        QStringList seen;
        QObject::connect(&t, &TDLThread::progress, &window,
                         [&](int i, int n) { seen << QStringLiteral("%1 of %2").arg(i).arg(n); });
        QObject::connect(&t, &TDLThread::transferEnded, &window,
                         [&](int r, int i) { seen << QStringLiteral("end %1 at %2").arg(r).arg(i); });
        QStringList sleeps;
        TDLOptions o = FileWindowOptions(&sleeps);
        // 9990 bytes are 999 full packets of 10, plus the empty trailing packet that an exact
        // multiple gets, so 1000 packets.
        o.packetSize = 10;  // 1000 packets: ten to a percent
        ASSERT_TRUE(t.Start(QByteArray(9990, 'x'), o));
        t.wait();
        QCoreApplication::processEvents();
        // 25 falls between the percent steps 20 and 30. The held report is flushed before the end
        // signal, so the window still sees the stopping point.
        EXPECT_EQ(seen.join(", ").toStdString(),
                  "0 of 1000, 10 of 1000, 20 of 1000, 25 of 1000, end " + std::to_string(int(c.result)) + " at 25");
    }
}

// ---- against the simulator --------------------------------------------------------------

namespace {

class DlSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets the simulator up with its handlers and download defaults before the server starts
        // serving it.
        prt::sim::AddStandardHandlers(printer);
        prt::sim::SimSetDownloadDefaults(printer);
        server = std::make_unique<prt::sim::SimTcpServer>(printer);
        ASSERT_TRUE(server->ok());
        // Points the library's current port at the simulator's loopback server. TearDown resets it
        // to "USB".
        SetCurrentPortString(server->portString());
        SetPrinterSdkKind(1);
        SetCmdOpenedFlag(0);
        ASSERT_EQ(TsplCreateGlobalPrinter(QStringLiteral("SIM")), 0);
        // Opens the port through the guard, which sets the opened flag that the file windows later
        // clear when they close.
        ASSERT_TRUE(CmdOpenPortOnce());
    }
    void TearDown() override
    {
        // Closes only if still open, because the transfers may already have closed the port.
        CmdClosePortIfOpen();
        TsplDestroyGlobalPrinter();
        SetCurrentPortString(QStringLiteral("USB"));
        SetCmdOpenedFlag(0);
        server->stop();
    }
    // Replaces the sleeper so that no real waits slow the runs against the simulator.
    static TDLOptions Fast(TDLOptions o)
    {
        o.sleeper = [](uint32_t) {};
        return o;
    }

    prt::sim::SimPrinter printer;
    std::unique_ptr<prt::sim::SimTcpServer> server;
};

} // namespace

TEST_F(DlSim, ImageToFlashIsStoredListedAndSpaceRead)
{
    // 2048 + 700 bytes, three packets of 1024, 1024 and 700 data bytes.
    QByteArray payload(2048 + 700, '\0');
    // Multiplying by 7 and wrapping into a char gives varied bytes, so any misplaced byte changes
    // the stored data.
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7);
    // Default-constructed, so the sender uses the library's own port to the simulator.
    TDLThread t;
    Events ev(t);
    QStringList sleeps;
    ASSERT_TRUE(t.Start(payload, Fast(FileWindowOptions(&sleeps))));
    t.wait();
    ASSERT_EQ(t.Result(), TDLResult::Success);
    const auto files = prt::sim::SimStoredFiles(printer);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].type, "bitmaps");
    EXPECT_EQ(files[0].name, "E_logo.GRF");
    EXPECT_EQ(files[0].data, payload);
    EXPECT_EQ(prt::sim::SimPackets(printer).size(), 3u);
    EXPECT_EQ(ev.listed, QStringList{"\"bitmaps\"=E_logo.GRF"});
    // The used value is 2748 and the remainder is 4 MiB − 2748, the simulator's capacity minus the
    // stored file.
    EXPECT_EQ(ev.space, QStringList({"2748", QString::number(4 * 1024 * 1024 - 2748)}));
    // Checked through the guarded open flag, which returns to 0 after the file windows' close.
    EXPECT_EQ(GetCmdOpenedFlag(), 0) << "the guarded port was closed";
}

TEST_F(DlSim, QuickFontWith4096PacketsAndRawHandshake)
{
    TDLThread t;
    QStringList sleeps;
    TDLOptions o = Fast(FontFileOptions(&sleeps, 4096));
    o.handshake = QuickFontRawHandshake();
    // Opens the port directly before the start; the font-file options close it only with Tspl on
    // success.
    ASSERT_EQ(TsplOpenPort(server->portString()), 0);
    ASSERT_TRUE(t.Start(QByteArray(5000, 'q'), o));
    t.wait();
    ASSERT_EQ(t.Result(), TDLResult::Success);
    const auto packets = prt::sim::SimPackets(printer);
    ASSERT_EQ(packets.size(), 2u);
    // 4096 data bytes plus the 12 header bytes.
    EXPECT_EQ(packets[0].size(), 4108);
    // The stored file holds 5000 bytes: the simulator keeps the data length from each header and
    // drops the padding.
    EXPECT_EQ(prt::sim::SimStoredFiles(printer).at(0).data, QByteArray(5000, 'q'));
    // The handshake is checked byte for byte as the simulator received it.
    EXPECT_EQ(ToHex(prt::sim::SimHandshakes(printer).at(0)), "5A 5A 5A 46 4F 4E 54 44 4C 20");
}

TEST_F(DlSim, PrinterFaultsStopTheTransfer)
{
    struct Case {
        const char* name;
        std::function<void(prt::sim::SimDownloadState&)> edit;
        TDLResult want;
        size_t packets;
    } cases[] = {
        {"no OK", [](auto& s) { s.handshakeReply = "NO"; }, TDLResult::HandshakeRefused, 0},
        {"short OK", [](auto& s) { s.handshakeReply = "O"; }, TDLResult::HandshakeRefused, 0},
        {"status", [](auto& s) { s.badStatusAt = 1; }, TDLResult::ReplyRefused, 2},
        {"sum", [](auto& s) { s.badSumAt = 0; }, TDLResult::BadSum, 1},
        {"echo", [](auto& s) { s.badEchoAt = 2; }, TDLResult::ReplyRefused, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the simulator's download state before each case, so a fault from the previous
        // case cannot carry over.
        prt::sim::SimEditDownload(printer, [&](prt::sim::SimDownloadState& s) {
            s = prt::sim::SimDownloadState{};
            c.edit(s);
        });
        // A failed transfer closes the guarded port, so each case opens it again.
        ASSERT_TRUE(CmdOpenPortOnce());
        TDLThread t;
        QStringList sleeps;
        ASSERT_TRUE(t.Start(QByteArray(5000, 'x'), Fast(FileWindowOptions(&sleeps))));
        t.wait();
        EXPECT_EQ(t.Result(), c.want);
        EXPECT_EQ(prt::sim::SimPackets(printer).size(), c.packets);
        EXPECT_EQ(GetCmdOpenedFlag(), 0);
    }
}

TEST_F(DlSim, DisconnectMidTransferFails)
{
    prt::sim::SimFaults f;
    // Lets through the first 100 bytes and two packets of 1036 (1024 data + 12) before the
    // connection drops.
    f.disconnectAfterBytes = 100 + 2 * 1036;
    printer.setFaults(f);
    TDLThread t;
    QStringList sleeps;
    ASSERT_TRUE(t.Start(QByteArray(6000, 'x'), Fast(FileWindowOptions(&sleeps))));
    t.wait();
    // Depending on whether the drop is seen on a write or on a reply read, the result is one or
    // the other.
    EXPECT_TRUE(t.Result() == TDLResult::WriteFailed || t.Result() == TDLResult::ReplyRefused)
        << int(t.Result());
    // 6000 bytes make six packets, and the drop comes before all of them are done.
    EXPECT_LT(t.PacketIndex(), 6);
    printer.setFaults({});
}

TEST_F(DlSim, ClosingAndDestroyingAlsoClearsTheGuardedOpenFlag)
{
    // -1 is the opened state that the fixture's guarded open left behind.
    ASSERT_EQ(GetCmdOpenedFlag(), -1);
    CmdClosePort();
    // Closing has to clear the flag too, or CmdOpenPortOnce would think the port still open.
    EXPECT_EQ(GetCmdOpenedFlag(), 0) << "a later guarded open must open the port again";
    // Makes sure the printer object exists again before the guarded open.
    ASSERT_EQ(EnsurePrinterObject(), 0);
    ASSERT_TRUE(CmdOpenPortOnce());
    // A real write proves that the guarded open reopened the port rather than only trusting the
    // flag.
    EXPECT_EQ(TsplWriteData(QByteArray("X\r\n")), 0) << "the port is really open again";
}
