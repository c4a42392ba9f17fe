// Block firmware files: the check when a file is read, and the exchange with the printer
// over a scripted port (wire order, waits, every status and fault).
#include "PrtTexts.h"
#include "SimFirmware.h"
#include "TestSupport.h"
#include "mdlGDL.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace prt::dl;
using prt::test::Hex;
using prt::test::ToHex;

namespace {

// One block of a firmware file, as the simulator builds it for every test.
QByteArray Block(uint32_t bodyLength, uint8_t type, const QByteArray& name, const QByteArray& version,
                 qint64 bodyBytes = -1)
{
    // Every block in these tests comes from the simulator's builder. A block is a 76-byte header
    // followed by its body, so a block starts 76 + bodyLength bytes after the one before it. When
    // bodyBytes is given, the body actually written can differ from the length the header
    // declares.
    return prt::sim::SimGdlFileBlock(bodyLength, type, name, version, bodyBytes);
}

QByteArray TwoBlocks()
{
    // A 1025-byte body followed by an empty one. The file is 1101 + 76 = 1177 bytes long, and
    // sending it takes two headers plus chunks of 1024 and 1, so four packets.
    return Block(1025, 2, "APP.BIN", "V1.2.3") + Block(0, 5, "CFG.BIN", "V9");
}

// Plays the printer side from a script. Every call is logged in order, so a test can compare the
// exact sequence of writes, reads and waits.
class ScriptPort : public TDLPort {
public:
    int Write(const QByteArray& bytes) override
    {
        ++writes;
        log << QStringLiteral("W%1").arg(bytes.size());
        wire += bytes;
        // The write is logged and added to the wire before the scripted failure is returned. A
        // failing write's bytes therefore still count in wire.size().
        return writes == failWrite ? -1 : 0;
    }
    // The log entry records length, wait and tries. A header status read appears as "RR1/150x5",
    // which the end phase's plain "R" filter does not match.
    int ReadRetry(uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t waitMs, int tries) override
    {
        log << QStringLiteral("RR%1/%2x%3").arg(length).arg(waitMs).arg(tries);
        return Take(buffer, count);
    }
    int Read(uint8_t* buffer, uint32_t, uint32_t* count) override
    {
        log << QStringLiteral("R");
        return Take(buffer, count);
    }
    QString GetVal(const QByteArray&) override { return {}; }
    QString SendTextRead(const QString&, uint32_t) override { return {}; }
    void ClosePort(Close) override { log << QStringLiteral("close"); }

    // Consumes exactly one scripted reply per read, whether or not a byte comes back. Once the
    // script runs out, every further read behaves like -1: no byte, and still a 0 return code.
    int Take(uint8_t* buffer, uint32_t* count)
    {
        *count = 0;
        if (replies.empty())
            return 0;
        const int r = replies.front();
        replies.pop_front();
        if (r >= 0) {
            *buffer = uint8_t(r);
            *count = 1;
        }
        return 0;
    }

    std::deque<int> replies;  // per read: a byte, or -1 for none
    int writes = 0;
    // The 1-based number of the write that returns -1. writes is at least 1 after any call, so -1
    // never matches.
    int failWrite = -1;
    QStringList log;
    QByteArray wire;
};

// The parts of a run a test checks after the port and hooks are gone.
struct GdlRun {
    TGDLOutcome out;
    QStringList log;  // port calls and waits ("s10")
    QByteArray wire;
    std::vector<qint64> progress;
};

// within: the end phase reads with a time-out ("T<ms>") instead of a read and a sleep.
GdlRun Exchange(const QByteArray& file, std::deque<int> replies, int failWrite = -1, int stopAfterWrites = -1,
                bool within = false)
{
    ScriptPort port;
    port.replies = std::move(replies);
    port.failWrite = failWrite;
    std::atomic<bool> stop{false};
    GdlRun r;
    TGDLRunHooks hooks;
    // Waits are not slept; they are logged as "s<ms>". Each one is also the point where a pending
    // stop takes effect. The stop is raised at the first wait after the given number of writes has
    // gone out.
    hooks.sleep = [&](uint32_t ms) {
        port.log << QStringLiteral("s%1").arg(ms);
        if (stopAfterWrites >= 0 && port.writes >= stopAfterWrites)
            stop = true;
    };
    hooks.stop = &stop;
    hooks.progress = [&](qint64 sent) { r.progress.push_back(sent); };
    hooks.endPhase = [&] { port.log << QStringLiteral("end"); };
    // Without readWithin the end phase uses Read plus a sleep. With it, each attempt is one logged
    // "T<ms>" call.
    if (within)
        hooks.readWithin = [&](uint8_t* buffer, uint32_t, uint32_t* count, uint32_t ms) {
            port.log << QStringLiteral("T%1").arg(ms);
            return port.Take(buffer, count);
        };
    // The exchange is always run on a parsed file. A file that fails parsing makes this
    // expectation fail instead of a run starting.
    const TGDLFile parsed = ParseGDL(file);
    EXPECT_TRUE(parsed.Ok());
    r.out = RunGDLExchange(port, parsed, hooks);
    r.log = port.log;
    r.wire = port.wire;
    return r;
}

} // namespace

TEST(GdlFile, BlocksAreListedWithTheirTextsAndPacketCount)
{
    // A 32-byte name leaves no terminator in its field, and the version stops at its first blank,
    // so "V 2" is read as "V".
    QByteArray odd = Block(3, 9, QByteArray(32, 'N'), "V 2");  // name fills its field; version cut at the blank
    const TGDLFile f = ParseGDL(TwoBlocks() + odd);
    ASSERT_TRUE(f.Ok());
    ASSERT_EQ(f.blocks.size(), 3u);
    struct Row {
        qint64 offset;
        uint32_t length;
        int type;
        const char* name;
        const char* version;
    } rows[] = {
        {0, 1025, 2, "APP.BIN", "V1.2.3"},
        {1101, 0, 5, "CFG.BIN", "V9"},
        {1177, 3, 9, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "V"},
    };
    // Offsets follow from 76-byte headers: 0, then 76 + 1025 = 1101, then 1101 + 76 + 0 = 1177.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.blocks[i].offset, rows[i].offset);
        EXPECT_EQ(f.blocks[i].bodyLength, rows[i].length);
        EXPECT_EQ(f.blocks[i].type, rows[i].type);
        EXPECT_EQ(f.blocks[i].fileName, rows[i].name);
        EXPECT_EQ(f.blocks[i].version, rows[i].version);
    }
    // headers 3, chunks 2 + 0 + 1
    EXPECT_EQ(f.totalPackets, 6);
}

TEST(GdlFile, DamagedFilesAreRefusedWithTheFaultNamed)
{
    // Cleared so that only the set text below is used, with no text left from another test.
    prt::ClearLangTexts();
    struct Case {
        const char* what;
        QByteArray data;
        TGDLFault fault;
        int block;
        qint64 offset;
    } cases[] = {
        {"empty", QByteArray(), TGDLFault::TooShort, 1, 0},
        {"75 bytes", Block(0, 1, "A", "B").left(75), TGDLFault::TooShort, 1, 0},
        {"second header cut", TwoBlocks().left(1101 + 40), TGDLFault::CutHeader, 2, 1101},
        {"body one byte short", Block(1025, 2, "APP.BIN", "V1", 1024), TGDLFault::CutBody, 1, 0},
        {"length beyond 2^31", Block(0xFFFFFFFFu, 2, "APP.BIN", "V1", 10), TGDLFault::CutBody, 1, 0},
        {"trailing bytes after a good block", Block(4, 2, "A", "B") + QByteArray(5, 'x'), TGDLFault::CutHeader, 2,
         80},
    };
    // Fewer than 76 bytes at the start counts as TooShort. Too few bytes for any later header
    // counts as CutHeader at that header's offset, as with the 5 trailing bytes after the 80-byte
    // first block. A declared length beyond what remains, even 0xFFFFFFFF, counts as CutBody.
    // Every refused file reports zero packets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TGDLFile f = ParseGDL(c.data);
        EXPECT_FALSE(f.Ok());
        EXPECT_EQ(f.fault, c.fault);
        EXPECT_EQ(f.faultBlock, c.block);
        EXPECT_EQ(f.faultOffset, c.offset);
        EXPECT_EQ(f.totalPackets, 0);
    }
    // The placeholders take, in order: the block number, the declared body length, and the bytes
    // actually present.
    prt::SetLangText(QStringLiteral("FormGDL_ErrBodyCut"), QStringLiteral("block {0}: {1} bytes, {2} there"));
    EXPECT_EQ(GDLFaultText(ParseGDL(Block(1025, 2, "APP.BIN", "V1", 1024))), "block 1: 1025 bytes, 1024 there");
    prt::ClearLangTexts();
}

TEST(GdlFile, StatusBytesNameTheirMessages)
{
    const QStringList keys = {"",         "FormGDL_err_Type",         "FormGDL_err_Head", "FormGDL_err_Crc",
                              "FormGDL_err_Storage ", "FormGDL_err_StorageCheck", "FormGDL_err_Name", ""};
    // Statuses 1 to 6 have keys; 0, 7 and anything above have none.
    for (int status = 0; status < 8; ++status)
        EXPECT_EQ(GDLStatusKey(status), keys[status]) << status;
    EXPECT_EQ(GDLStatusKey(255), "");
}

TEST(GdlExchange, TwoBlocksGoOutInOrderWithTheirWaits)
{
    const QByteArray file = TwoBlocks();
    // One scripted reply each for header 1, header 2 and the end phase.
    const GdlRun r = Exchange(file, {0, 0, 0});
    EXPECT_EQ(r.out.result, TGDLResult::Success);
    EXPECT_EQ(r.out.finalReads, 1);
    EXPECT_EQ(r.log.join(' '),
              "s10 W76 s100 RR1/150x5 "   // header 1
              "s10 W1024 s10 W1 "          // its body: 1024 + 1
              "s10 "                       // the step after a body sends nothing
              "s10 W76 s100 RR1/150x5 "   // header 2, body 0
              "s10 end R");               // end phase: the final status at the first read
    // the headers go out as they stand in the file, bytes 0..3 and 9..11 included
    EXPECT_EQ(ToHex(r.wire.left(76)),
              "47 44 4C 01 01 04 00 00 02 A1 A2 A3 "
              "41 50 50 2E 42 49 4E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "56 31 2E 32 2E 33 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(r.wire, file) << "every byte once, in file order";
    // One report per packet sent: header, chunk, chunk, header.
    EXPECT_EQ(r.progress, (std::vector<qint64>{1, 2, 3, 4}));
}

TEST(GdlExchange, ChunksOfABody)
{
    struct Case {
        uint32_t body;
        const char* writes;
    } cases[] = {
        {1024, "W76 W1024"},
        {2048, "W76 W1024 W1024"},
        {2049, "W76 W1024 W1024 W1"},
        {1, "W76 W1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Two replies: the header status and the final status.
        const GdlRun r = Exchange(Block(c.body, 1, "A", "B"), {0, 0});
        QStringList writes = r.log.filter(QRegularExpression("^W"));
        EXPECT_EQ(writes.join(' '), c.writes);
        EXPECT_EQ(r.out.result, TGDLResult::Success);
    }
}

TEST(GdlExchange, RefusalsAndSilenceStopTheExchange)
{
    const QByteArray file = TwoBlocks();
    // 101 empty reads is exactly enough to exhaust the end phase, with no reply left over.
    std::deque<int> none101(101, -1);
    std::deque<int> headerThenNone = {0, 0};
    headerThenNone.insert(headerThenNone.end(), 101, -1);
    struct Case {
        const char* what;
        std::deque<int> replies;
        int failWrite;
        TGDLResult result;
        int status;
        qsizetype wireBytes;  // what went out before the stop
    } cases[] = {
        {"type", {1}, -1, TGDLResult::HeaderRefused, 1, 76},
        {"head", {2}, -1, TGDLResult::HeaderRefused, 2, 76},
        {"crc", {3}, -1, TGDLResult::HeaderRefused, 3, 76},
        {"storage", {4}, -1, TGDLResult::HeaderRefused, 4, 76},
        {"storage check", {5}, -1, TGDLResult::HeaderRefused, 5, 76},
        {"name", {6}, -1, TGDLResult::HeaderRefused, 6, 76},
        {"other", {0x41}, -1, TGDLResult::HeaderRefused, 0x41, 76},
        {"second header refused", {0, 6}, -1, TGDLResult::HeaderRefused, 6, 1101 + 76},
        {"no header status", {-1}, -1, TGDLResult::NoHeaderStatus, -1, 76},
        {"chunk write fails", {0}, 2, TGDLResult::WriteFailed, -1, 76 + 1024},
        {"header write fails", {}, 1, TGDLResult::WriteFailed, -1, 76},
        {"final refused", {0, 0, 5}, -1, TGDLResult::FinalRefused, 5, 1177},
        {"no final status", headerThenNone, -1, TGDLResult::NoFinalStatus, -1, 1177},
    };
    // Any nonzero header status, including values with no key, stops the run with that status.
    // Only a status that never comes gives -1. wireBytes shows what went out: a refusal at header
    // 2 still has all of block 1 on the wire.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GdlRun r = Exchange(file, c.replies, c.failWrite);
        EXPECT_EQ(r.out.result, c.result);
        EXPECT_EQ(r.out.status, c.status);
        EXPECT_EQ(r.wire.size(), c.wireBytes);
    }
    const GdlRun silent = Exchange(file, headerThenNone);
    // The end phase gives up after exactly 101 plain reads. The header reads are logged as "RR…"
    // and do not match.
    EXPECT_EQ(silent.log.filter(QRegularExpression("^R$")).size(), 101);
}

TEST(GdlExchange, TheFinalStatusCountsOnlyWithinAHundredReads)
{
    // the final status is read up to 101 times, 1000 ms after each empty read (or each
    // read waiting 1000 ms for it); a status 0 that comes only at the 101st is too late
    struct Case {
        int at;      // the read that brings the byte
        int status;
        TGDLResult result;
    } cases[] = {
        {1, 0, TGDLResult::Success},
        {100, 0, TGDLResult::Success},
        {101, 0, TGDLResult::FinalTooLate},
        {101, 4, TGDLResult::FinalRefused},
    };
    for (const bool within : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "read " << c.at << " status " << c.status << " within " << within);
            // Both headers are accepted, then c.at - 1 empty reads come before the status. For
            // c.at = 3 without readWithin, the end log is "R s1000 R s1000 R", five entries, with
            // no sleep after the read that brings the byte.
            std::deque<int> replies = {0, 0};
            replies.insert(replies.end(), c.at - 1, -1);
            replies.push_back(c.status);
            const GdlRun r = Exchange(TwoBlocks(), replies, -1, -1, within);
            EXPECT_EQ(r.out.result, c.result);
            EXPECT_EQ(r.out.finalReads, c.at);
            EXPECT_EQ(r.out.status, c.status);
            const QStringList end = r.log.mid(r.log.indexOf("end") + 1);
            // A refusal at the 101st read is still reported as FinalRefused. Only a late status 0
            // becomes FinalTooLate.
            EXPECT_EQ(end.size(), within ? c.at : 2 * c.at - 1) << end.join(' ').toStdString();
            EXPECT_EQ(end.filter(QRegularExpression(within ? "^T1000$" : "^R$")).size(), c.at);
            EXPECT_EQ(end.filter(QRegularExpression("^s1000$")).size(), within ? 0 : c.at - 1);
        }
    }
}

TEST(GdlExchange, AStopEndsBeforeTheNextStep)
{
    // stop once the first chunk is out: nothing more is written
    const GdlRun r = Exchange(TwoBlocks(), {0, 0, 0}, -1, 2);
    // Writes go W76 and then W1024. The s10 after the chunk sees two writes and raises the stop,
    // so the W1 of the same body never goes out.
    EXPECT_EQ(r.out.result, TGDLResult::Cancelled);
    EXPECT_EQ(r.wire.size(), 76 + 1024);
}

// ---- the window's sender on its worker --------------------------------------------------------

namespace {

// Runs a sender over a scripted port to its end; its waits skipped, `onWait` called at each.
struct SenderRun {
    TGDLOutcome out;
    // Taken on the sender's own thread at the moment ended is emitted, not when the window later
    // receives it.
    QString lastCallAtEnd;  // the port call just before `ended`
    std::vector<std::pair<qint64, qint64>> progress;  // as queued for the window
    // Progress and ended reach the window queued and in emission order. This counts how many
    // progress reports had arrived before ended.
    size_t progressBeforeEnd = 0;  // of them, those the window had when `ended` reached it
};

SenderRun RunSender(const QByteArray& file, std::deque<int> replies, int failWrite = -1,
                    std::function<void(TGDLSender&)> onWait = {})
{
    // The sender holds the port as well, so it is shared.
    auto port = std::make_shared<ScriptPort>();
    port->replies = std::move(replies);
    port->failWrite = failWrite;
    SenderRun r;
    {
        TGDLSender sender(nullptr, port);
        // The sleeper replaces every wait in the exchange, so runs take no real time. It is
        // cleared after the sender's scope so later tests get normal waits.
        SetGDLSleeperForTests([&](uint32_t) {
            if (onWait)
                onWait(sender);
        });
        QObject window;
        QObject::connect(&sender, &TGDLSender::progress, &window,
                         [&](qint64 sent, qint64 total) { r.progress.emplace_back(sent, total); });
        QObject::connect(&sender, &TGDLSender::ended, &window, [&](int, int) { r.progressBeforeEnd = r.progress.size(); });
        // A direct connection runs on the emitting thread, so the port log is read at exactly the
        // moment ended is emitted.
        QObject::connect(&sender, &TGDLSender::ended, &sender,
                         [&](int, int) { r.lastCallAtEnd = port->log.isEmpty() ? QString() : port->log.last(); },
                         Qt::DirectConnection);
        EXPECT_TRUE(sender.Start(std::make_shared<const TGDLFile>(ParseGDL(file))));
        // Blocks until the worker has finished. Only then does processEvents deliver the queued
        // progress and ended signals to the window object.
        sender.wait();
        QCoreApplication::processEvents();
        r.out = sender.Outcome();
    }
    SetGDLSleeperForTests({});
    return r;
}

} // namespace

// Covers every result, including a cancel at the very first wait. In each case "close" must be the
// last port call before ended.
TEST(GdlSender, EveryEndOfTheExchangeClosesThePortBeforeTheWindowHears)
{
    std::deque<int> headerThenNone = {0, 0};
    headerThenNone.insert(headerThenNone.end(), 101, -1);
    // Here the 101st read brings a status 0, which is too late to count.
    std::deque<int> tooLate = {0, 0};
    tooLate.insert(tooLate.end(), 100, -1);
    tooLate.push_back(0);
    struct Case {
        const char* what;
        std::deque<int> replies;
        int failWrite;
        bool cancel;  // the window cancels at the first wait
        TGDLResult result;
    } cases[] = {
        {"success", {0, 0, 0}, -1, false, TGDLResult::Success},
        {"header refused", {2}, -1, false, TGDLResult::HeaderRefused},
        {"no header status", {-1}, -1, false, TGDLResult::NoHeaderStatus},
        {"header write fails", {}, 1, false, TGDLResult::WriteFailed},
        {"chunk write fails", {0}, 2, false, TGDLResult::WriteFailed},
        {"final refused", {0, 0, 5}, -1, false, TGDLResult::FinalRefused},
        {"no final status", headerThenNone, -1, false, TGDLResult::NoFinalStatus},
        {"final status at the 101st read", tooLate, -1, false, TGDLResult::FinalTooLate},
        {"cancelled", {0, 0, 0}, -1, true, TGDLResult::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SenderRun r = RunSender(TwoBlocks(), c.replies, c.failWrite, [&](TGDLSender& s) {
            if (c.cancel)
                s.Cancel();
        });
        EXPECT_EQ(r.out.result, c.result);
        EXPECT_EQ(r.lastCallAtEnd, "close");
    }
}

// 2 MiB / 1024 gives 2048 chunks, plus one header, so 2049 packets.
TEST(GdlSender, TwoMegabytesReachTheWindowInPercentSteps)
{
    // one header and 2048 chunks: 2049 packets, one report each on the worker
    const SenderRun r = RunSender(Block(2 * 1024 * 1024, 2, "APP.BIN", "V1"), {0, 0});
    EXPECT_EQ(r.out.result, TGDLResult::Success);
    // At most one report per whole percent from 0 to 100, which is why there are far fewer than
    // 2049 reports.
    EXPECT_LE(r.progress.size(), 101u);
    ASSERT_FALSE(r.progress.empty());
    EXPECT_EQ(r.progress.front(), std::make_pair(qint64(1), qint64(2049)));
    EXPECT_EQ(r.progress.back(), std::make_pair(qint64(2049), qint64(2049)));
}

TEST(GdlSender, AStopBetweenPercentStepsShowsThePacketReachedBeforeTheEnd)
{
    // 2049 packets, about 20.5 to a percent: the 26th write (the 25th chunk) fails
    const SenderRun r = RunSender(Block(2 * 1024 * 1024, 2, "APP.BIN", "V1"), {0}, 26);
    EXPECT_EQ(r.out.result, TGDLResult::WriteFailed);
    // 2049 / 100 is about 20.49 packets per percent. Packet 20 is still 0% (2000 / 2049) and
    // packet 21 gives 1%, so 21 is reported. Packet 25, the last to go out before the failing 26th
    // write, is reported although it reaches no new percent.
    EXPECT_EQ(r.progress, (std::vector<std::pair<qint64, qint64>>{{1, 2049}, {21, 2049}, {25, 2049}}));
    // All three reports reached the window before ended did.
    EXPECT_EQ(r.progressBeforeEnd, 3u);
}
