// Over-the-air firmware: packets, acknowledgements, the mode switch of each model list and
// the whole transfer over a scripted link (wire order, waits, failures).
#include "PubBytes.h"
#include "TestSupport.h"
#include "mdlModelCatalog.h"
#include "mdlOTA.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>

using namespace prt::dl;
using prt::test::Hex;
using prt::test::ToHex;

namespace {

// The fixed head of every OTA packet, as the hex text ToHex produces; its 17 bytes plus three
// 4-byte fields make the 29-byte packet head that the tests count on.
const char* kOtaCmd = "1B 1C 26 20 56 31 20 64 6F 20 22 6F 74 61 22 0D 0A";

// The expected hex of a whole packet: the fixed head, one space, then the offset, length, CRC and
// data bytes given in `rest`.
std::string Packet(const char* rest)
{
    return std::string(kOtaCmd) + " " + rest;
}

// A scripted TOtaLink that logs each call as a short token (open, W<size>,
// RR<length>/<wait>x<tries>, getval ...), so a test can compare the whole wire order as one joined
// string; its answers come from the queues and fields below.
class ScriptLink : public TOtaLink {
public:
    // Each open takes the next scripted result; once the queue is empty, every open succeeds with
    // 0.
    int OpenPort() override
    {
        log << "open";
        if (openResults.empty())
            return 0;
        const int r = openResults.front();
        openResults.pop_front();
        return r;
    }
    void ClosePort() override { log << "close"; }
    void DoLeaveOpen(const QByteArray& key) override { log << "doLeaveOpen " + QString::fromLatin1(key); }
    void DoOnOpenPort(const QByteArray& key) override { log << "doEx " + QString::fromLatin1(key); }
    // Write number n, counting from 1, fails with -1 only when n equals failWrite. onWrite sees
    // the count after the bytes were recorded, so a stop raised there falls between this write and
    // the next.
    int Write(const QByteArray& bytes) override
    {
        log << QStringLiteral("W%1").arg(bytes.size());
        writes.push_back(bytes);
        if (onWrite)
            onWrite(int(writes.size()));
        return int(writes.size()) == failWrite ? -1 : 0;
    }
    int LineBaud() const override { return baud; }
    // Every key gets the same packLength bytes, whatever length is asked for.
    QByteArray GetValBytes(const QByteArray& key, uint32_t n) override
    {
        log << QStringLiteral("getval %1 %2").arg(QString::fromLatin1(key)).arg(n);
        return packLength;
    }
    // Hands out the next scripted acknowledgement, cut to the asked length; after a 3-byte piece
    // the sender's next request asks for 5. An empty queue is a failed read with nothing counted.
    int ReadRetry(uint8_t* buffer, uint32_t length, uint32_t* count, uint32_t waitMs, int tries) override
    {
        log << QStringLiteral("RR%1/%2x%3").arg(length).arg(waitMs).arg(tries);
        *count = 0;
        if (acks.empty())
            return -1;
        const QByteArray a = acks.front().left(length);
        acks.pop_front();
        memcpy(buffer, a.constData(), size_t(a.size()));
        *count = uint32_t(a.size());
        return 0;
    }
    // Time moves only through the sleep hook in Transfer, which adds each wait to tick, so any
    // limit measured by Tick is reached only through the logged waits.
    uint32_t Tick() override { return tick; }

    std::deque<int> openResults;
    // Little-endian 4, giving packages of four bytes unless a test sets another length.
    QByteArray packLength = QByteArray("\x04\x00\x00\x00", 4);
    std::deque<QByteArray> acks;
    int failWrite = -1;
    int baud = 0;                          // a serial line's; 0: the network
    // Called with the number of writes so far; tests use it to raise the stop flag at a chosen
    // write.
    std::function<void(int writes)> onWrite;
    uint32_t tick = 0;
    QStringList log;
    std::vector<QByteArray> writes;
};

// An acknowledgement the sender accepts: 8 bytes, with 1B 1C 26 at the front and 0 in byte 7.
const QByteArray kGoodAck("\x1B\x1C\x26\x00\x00\x00\x00\x00", 8);

// One transfer's outcome together with the link's log and writes, and each progress report as
// (packet, packets, kilobytes, total kilobytes).
struct OtaRun {
    TOtaOutcome out;
    QStringList log;
    std::vector<QByteArray> writes;
    std::vector<std::array<int, 4>> progress;
};

// Runs RunOtaTransfer with hooks that log each wait as s<ms> and advance the link's clock by it,
// then gathers the result. `stop`, when given, is the flag handed to the transfer.
OtaRun Transfer(ScriptLink& link, const QByteArray& data, TOtaSwitch how, bool longRestart = false,
                const std::atomic<bool>* stop = nullptr)
{
    OtaRun r;
    TOtaHooks hooks;
    hooks.stop = stop;
    hooks.sleep = [&](uint32_t ms) {
        link.log << QStringLiteral("s%1").arg(ms);
        link.tick += ms;
    };
    hooks.progress = [&](int i, int c, int kb, int total) { r.progress.push_back({i, c, kb, total}); };
    r.out = RunOtaTransfer(link, data, how, longRestart, hooks);
    r.log = link.log;
    r.writes = link.writes;
    return r;
}

} // namespace

// The CRC32 carried in the packets; the empty input gives all ones.
TEST(OtaPacket, CrcVectors)
{
    struct Case {
        QByteArray bytes;
        uint32_t crc;
    } cases[] = {
        {"123456789", 0xD202D277u},
        {"abc", 0x359A672Fu},
        {"", 0xFFFFFFFFu},
        {"1234", 0x4558C040u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcCRC32(c.bytes), c.crc) << c.bytes.constData();
}

// 9 bytes in packages of 4 make three packets at offsets 0, 4 and 8, the last holding one byte.
// Each CRC covers only that packet's data: 40 C0 58 45 is 0x4558C040, the CRC of "1234" from the
// vector test, written little-endian.
TEST(OtaPacket, FramesOfAFileInPackagesOfFour)
{
    const QByteArray file("123456789");
    EXPECT_EQ(ToHex(BuildOtaPacket(file, 0, 4)), Packet("00 00 00 00 04 00 00 00 40 C0 58 45 31 32 33 34"));
    EXPECT_EQ(ToHex(BuildOtaPacket(file, 4, 4)), Packet("04 00 00 00 04 00 00 00 E4 76 E9 A0 35 36 37 38"));
    EXPECT_EQ(ToHex(BuildOtaPacket(file, 8, 4)), Packet("08 00 00 00 01 00 00 00 F7 77 FA A0 39"));
    // the empty file's one packet: 29 bytes, length 0, CRC FFFFFFFF
    EXPECT_EQ(ToHex(BuildOtaPacket(QByteArray(), 0, 4)), Packet("00 00 00 00 00 00 00 00 FF FF FF FF"));
    // The count is the length divided by the package size, rounded up (9/4 gives 3, 8/4 gives 2).
    // An empty file counts none, even though BuildOtaPacket still frames a packet for it.
    EXPECT_EQ(OtaPacketCount(9, 4), 3);
    EXPECT_EQ(OtaPacketCount(8, 4), 2);
    EXPECT_EQ(OtaPacketCount(0, 4), 0);
}

// An acknowledgement is good only when it is exactly 8 bytes, starts 1B 1C 26 and ends in 0. A
// package length must be exactly 4 little-endian bytes no greater than 0x7FFFFFFF; anything else
// reads as 0.
TEST(OtaPacket, AcknowledgementsAndPackageLengths)
{
    struct Ack {
        const char* hex;
        bool good;
    } acks[] = {
        {"1B 1C 26 00 00 00 00 00", true},
        {"1B 1C 26 AA BB CC DD 00", true},   // bytes 3..6 are not examined
        {"1B 1C 26 00 00 00 00 01", false},  // byte 7
        {"1B 1C 27 00 00 00 00 00", false},
        {"1B 1C 26 00 00 00 00", false},     // short
        {"1B 1C 26 00 00 00 00 00 00", false},
        {"", false},
    };
    for (const Ack& a : acks)
        EXPECT_EQ(IsOtaAckGood(Hex(a.hex)), a.good) << a.hex;
    struct Len {
        const char* hex;
        uint32_t length;
    } lens[] = {
        {"00 04 00 00", 1024},
        {"04 00 00 00", 4},
        {"00 00 00 00", 0},
        {"FF FF FF 7F", 0x7FFFFFFFu},
        {"00 00 00 80", 0},   // above 2^31-1: unusable
        {"00 04 00", 0},      // not 4 bytes
        {"00 04 00 00 00", 0},
    };
    for (const Len& l : lens)
        EXPECT_EQ(OtaPackageLength(Hex(l.hex)), l.length) << l.hex;
}

// Each list is comma-delimited, with a comma at both ends. In the cases, a Wi-Fi model on Wi-Fi
// gets WifiEnterOta. W16 gets EnterOta either way, and a direct model off Wi-Fi gets None. V64, in
// no list, switches with EnterOta when binType1 is set and by raw bytes otherwise, as W16P off
// Wi-Fi does.
TEST(OtaSwitch, EachModelListChoosesItsWay)
{
    // Wi-Fi: W16P, W16P-C, HB25; over the air: W16; direct: HB25, BTN7, AK-S770;
    // long restart: W16P, W16P-C
    EXPECT_EQ(OtaWifiModels(), "," + GetModelName_W16P() + "," + GetModelName_W16P_C() + "," + GetModelName_HB25() + ",");
    EXPECT_EQ(OtaAirModels(), "," + GetModelName_W16() + ",");
    EXPECT_EQ(OtaDirectModels(),
              "," + GetModelName_HB25() + "," + GetModelName_BTN7() + "," + GetModelName_AK_S770() + ",");
    EXPECT_EQ(OtaLongRestartModels(), "," + GetModelName_W16P() + "," + GetModelName_W16P_C() + ",");
    struct Case {
        QString model;
        int wifi;
        bool binType1;
        TOtaSwitch how;
    } cases[] = {
        {GetModelName_W16P(), 1, false, TOtaSwitch::WifiEnterOta},
        {GetModelName_W16P(), 0, false, TOtaSwitch::RawBytes},
        {GetModelName_HB25(), 1, false, TOtaSwitch::WifiEnterOta},  // Wi-Fi and direct
        {GetModelName_HB25(), 0, false, TOtaSwitch::None},
        {GetModelName_HB25(), 0, true, TOtaSwitch::None},
        {GetModelName_W16(), 0, false, TOtaSwitch::EnterOta},
        {GetModelName_W16(), 1, false, TOtaSwitch::EnterOta},
        {GetModelName_V64(), 0, true, TOtaSwitch::EnterOta},  // the feature
        {GetModelName_V64(), 1, false, TOtaSwitch::RawBytes},
        {GetModelName_BTN7(), 0, false, TOtaSwitch::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OtaSwitchFor(c.model, c.wifi, c.binType1), c.how) << c.model.toStdString() << " " << c.wifi;
}

// After each switch the transfer asks for pack_length and reopens the port. It then sends each
// packet between two 10 ms waits and reads its 8-byte acknowledgement with 150 ms and 5 tries.
// With length 4 the nine bytes go out as 33, 33 and 30 bytes: the 29-byte head plus the data.
TEST(OtaTransfer, WireOrderOfEachSwitch)
{
    const QByteArray file("123456789");
    struct Case {
        TOtaSwitch how;
        bool longRestart;
        const char* head;  // the calls before the package length
    } cases[] = {
        {TOtaSwitch::WifiEnterOta, false, "open doLeaveOpen \"wifi_enter_ota\""},
        {TOtaSwitch::EnterOta, false, "open doEx \"enter_ota\" s1000 close open"},
        {TOtaSwitch::RawBytes, false, "open W4 s5000 open"},
        {TOtaSwitch::RawBytes, true, "open W4 s10000 open"},
        {TOtaSwitch::None, false, "open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        ScriptLink link;
        link.acks = {kGoodAck, kGoodAck, kGoodAck};
        const OtaRun r = Transfer(link, file, c.how, c.longRestart);
        EXPECT_EQ(r.out.result, TOtaResult::Success);
        EXPECT_EQ(r.out.packets, 3);
        EXPECT_EQ(r.log.join(' '), QString::fromLatin1(c.head) +
                                       " getval \"pack_length\" 4 open"
                                       " s10 W33 s10 RR8/150x5"
                                       " s10 W33 s10 RR8/150x5"
                                       " s10 W30 s10 RR8/150x5 close");
        // The raw switch is a 4-byte write of its own, followed by a 5 s wait, or 10 s for a
        // long-restart model.
        if (c.how == TOtaSwitch::RawBytes) {
            EXPECT_EQ(ToHex(r.writes.front()), "1D 75 55 AA");
        }
        EXPECT_EQ(ToHex(r.writes.back()), Packet("08 00 00 00 01 00 00 00 F7 77 FA A0 39"));
    }
}

// With packages of 1536 bytes a 2048-byte file makes two packets. Kilobytes count per packet,
// rounded up: 1536 gives 2 and 512 gives 1, so the running count ends at 3 while the total is 2048
// / 1024 = 2.
TEST(OtaTransfer, ProgressCountsKilobytesRoundedUpPerPacket)
{
    ScriptLink link;
    link.packLength = QByteArray("\x00\x06\x00\x00", 4);  // 1536
    link.acks = {kGoodAck, kGoodAck};
    const OtaRun r = Transfer(link, QByteArray(2048, 'x'), TOtaSwitch::None);
    ASSERT_EQ(r.progress.size(), 2u);
    EXPECT_EQ(r.progress[0], (std::array<int, 4>{1, 2, 2, 2}));
    EXPECT_EQ(r.progress[1], (std::array<int, 4>{2, 2, 3, 2}));  // 1536 + 512 -> 2 + 1 KB
}

// The last acknowledgement arrives as 3 bytes, then nothing, then the other 5. After each short
// read the sender waits 500 ms and asks only for the bytes still missing.
TEST(OtaTransfer, TheLastAcknowledgementIsCollectedOverSeveralReads)
{
    ScriptLink link;
    link.acks = {kGoodAck, kGoodAck, kGoodAck.left(3), QByteArray(), kGoodAck.mid(3)};
    const OtaRun r = Transfer(link, QByteArray("123456789"), TOtaSwitch::None);
    EXPECT_EQ(r.out.result, TOtaResult::Success);
    EXPECT_TRUE(r.log.join(' ').endsWith("RR8/150x5 s500 RR5/150x5 s500 RR5/150x5 close"))
        << r.log.join(' ').toStdString();
    // an empty file: one 29-byte packet and one single read
    ScriptLink empty;
    empty.acks = {kGoodAck};
    const OtaRun e = Transfer(empty, QByteArray(), TOtaSwitch::None);
    EXPECT_EQ(e.out.result, TOtaResult::Success);
    EXPECT_EQ(e.log.join(' '), "open getval \"pack_length\" 4 open s10 W29 s10 RR8/150x5 close");
}

// Each case scripts one point of failure. A write counts as a packet only if it is at least
// kOtaHeadSize long, so the 4-byte raw switch is not counted. A positive open result counts as
// open.
TEST(OtaTransfer, FailuresStopWithoutMoreTraffic)
{
    const QByteArray file("123456789");
    const QByteArray bad7("\x1B\x1C\x26\x00\x00\x00\x00\x01", 8);
    struct Case {
        const char* what;
        std::deque<int> opens;
        QByteArray packLength;
        std::deque<QByteArray> acks;
        int failWrite;
        TOtaSwitch how;
        TOtaResult result;
        size_t packetWrites;  // packets written
    } cases[] = {
        {"first open", {-3}, QByteArray("\x04\0\0\0", 4), {}, -1, TOtaSwitch::None, TOtaResult::OpenFailed, 0},
        {"first open already open", {5}, QByteArray("\x04\0\0\0", 4), {kGoodAck, kGoodAck, kGoodAck}, -1,
         TOtaSwitch::None, TOtaResult::Success, 3},
        {"raw switch write", {}, QByteArray("\x04\0\0\0", 4), {}, 1, TOtaSwitch::RawBytes, TOtaResult::IoError, 0},
        {"reopen after the raw switch", {0, -1}, QByteArray("\x04\0\0\0", 4), {}, -1, TOtaSwitch::RawBytes,
         TOtaResult::IoError, 0},
        {"package length of 3 bytes", {}, QByteArray("\x04\0\0", 3), {}, -1, TOtaSwitch::None, TOtaResult::IoError, 0},
        {"package length 0", {}, QByteArray("\0\0\0\0", 4), {}, -1, TOtaSwitch::None, TOtaResult::IoError, 0},
        {"package length above 2^31-1", {}, QByteArray("\0\0\0\x80", 4), {}, -1, TOtaSwitch::None,
         TOtaResult::IoError, 0},
        {"reopen for the packets", {0, -1}, QByteArray("\x04\0\0\0", 4), {}, -1, TOtaSwitch::None,
         TOtaResult::IoError, 0},
        {"bad byte 7", {}, QByteArray("\x04\0\0\0", 4), {kGoodAck, bad7}, -1, TOtaSwitch::None, TOtaResult::IoError,
         2},
        {"short acknowledgement", {}, QByteArray("\x04\0\0\0", 4), {kGoodAck.left(7)}, -1, TOtaSwitch::None,
         TOtaResult::IoError, 1},
        {"no acknowledgement", {}, QByteArray("\x04\0\0\0", 4), {}, -1, TOtaSwitch::None, TOtaResult::IoError, 1},
        {"packet write", {}, QByteArray("\x04\0\0\0", 4), {kGoodAck}, 2, TOtaSwitch::None, TOtaResult::IoError, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptLink link;
        link.openResults = c.opens;
        link.packLength = c.packLength;
        link.acks = c.acks;
        link.failWrite = c.failWrite;
        const OtaRun r = Transfer(link, file, c.how);
        EXPECT_EQ(r.out.result, c.result);
        size_t packets = 0;
        for (const QByteArray& w : r.writes)
            packets += w.size() >= kOtaHeadSize ? 1 : 0;
        EXPECT_EQ(packets, c.packetWrites);
        if (c.result != TOtaResult::Success) {
            EXPECT_FALSE(r.log.contains("close")) << "the port is left as it is";
        }
    }
}

// On a serial line each packet goes out in writes of at most 40 ms of line time (38 bytes at
// 9600 baud), its acknowledgement read once all of it went out; a stop part way through a
// packet ends the transfer before its next piece, as a stop before the packet would, with
// no acknowledgement read. On the network each packet is one write.
TEST(OtaTransfer, OnASerialLineAPacketGoesOutInPiecesAndAStopPartWayEndsIt)
{
    // 150 bytes of counting text cut to exact size, so that with packages of 100 the second packet
    // carries 50 bytes.
    QByteArray file;
    for (int i = 0; file.size() < 150; ++i)
        file += QByteArray::number(i) + ',';
    file.truncate(150);
    const struct {
        const char* what;
        int baud;
        int stopAfter;  // writes when the stop comes (-1: none)
        std::vector<int> writes;
        TOtaResult result;
        int acksRead;
    } cases[] = {
        // packets of 29 + 100 and 29 + 50 bytes
        {"network", 0, -1, {129, 79}, TOtaResult::Success, 2},
        {"9600 baud", 9600, -1, {38, 38, 38, 15, 38, 38, 3}, TOtaResult::Success, 2},
        {"9600 baud, stopped two pieces into the first packet", 9600, 2, {38, 38}, TOtaResult::Cancelled, 0},
        {"9600 baud, stopped one piece into the second packet", 9600, 5, {38, 38, 38, 15, 38}, TOtaResult::Cancelled,
         1},
    };
    // At 9600 baud a piece holds 38 bytes, so the 129-byte packet goes out as 38+38+38+15 and the
    // 79-byte one as 38+38+3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptLink link;
        link.baud = c.baud;
        link.packLength = QByteArray("\x64\0\0\0", 4);  // 100
        link.acks = {kGoodAck, kGoodAck};
        std::atomic<bool> stop{false};
        // The stop is raised inside the chosen write, so the sender sees it before its next piece.
        // After write 2 no acknowledgement has been read; after write 5 only the first packet's
        // has.
        link.onWrite = [&](int writes) {
            if (writes == c.stopAfter)
                stop = true;
        };
        const OtaRun r = Transfer(link, file, TOtaSwitch::None, false, &stop);
        EXPECT_EQ(r.out.result, c.result);
        std::vector<int> sizes;
        QByteArray wire;
        for (const QByteArray& w : r.writes) {
            sizes.push_back(int(w.size()));
            wire += w;
        }
        EXPECT_EQ(sizes, c.writes);
        // What went out, however it was cut, must be the start of the two packets' bytes in order.
        EXPECT_TRUE((BuildOtaPacket(file, 0, 100) + BuildOtaPacket(file, 100, 100)).startsWith(wire));
        // Each acknowledgement read finishes one packet, so the packet count equals the
        // acknowledgements read.
        EXPECT_EQ(r.log.filter("RR").size(), c.acksRead);
        EXPECT_EQ(r.out.packets, c.acksRead);
    }
}

// After enter_ota the first open succeeds and every reopen fails, each failed try followed by a
// 1000 ms wait on the link clock. Counting the wait after the switch, the test expects 16 waits in
// all, putting the clock past 15000 ms with nothing written.
TEST(OtaTransfer, ReconnectAfterEnterOtaGivesUpAfterFifteenSeconds)
{
    ScriptLink link;
    link.openResults = {0};
    for (int i = 0; i < 40; ++i)
        link.openResults.push_back(-1);
    const OtaRun r = Transfer(link, QByteArray("123456789"), TOtaSwitch::EnterOta);
    EXPECT_EQ(r.out.result, TOtaResult::IoError);
    EXPECT_EQ(r.log.filter("s1000").size(), 16) << "until more than 15000 ms have passed";
    EXPECT_TRUE(r.writes.empty());
    // the printer is back after three seconds
    ScriptLink back;
    // The reopen fails twice and succeeds at the third try, well within the limit.
    back.openResults = {0, -1, -1, 0};
    back.acks = {kGoodAck, kGoodAck, kGoodAck};
    EXPECT_EQ(Transfer(back, QByteArray("123456789"), TOtaSwitch::EnterOta).out.result, TOtaResult::Success);
}

namespace {

// Runs a sender over a scripted link to its end, its waits skipped.
struct OtaSenderRun {
    TOtaOutcome out;
    std::vector<std::array<int, 4>> shown;  // the progress as queued for the window
    size_t shownBeforeEnd = 0;              // of it, what the window had when `ended` reached it
};

// Runs a TOtaSender with the OTA waits skipped. `window` lives on this thread, so progress and
// ended arrive queued and are delivered in emission order by processEvents after wait(). The inner
// scope destroys the sender before the sleeper hook is cleared.
OtaSenderRun RunSender(const std::shared_ptr<ScriptLink>& link, const QByteArray& data)
{
    OtaSenderRun r;
    SetOtaSleeperForTests([](uint32_t) {});
    {
        TOtaSender sender(nullptr, link);
        QObject window;
        QObject::connect(&sender, &TOtaSender::progress, &window,
                         [&](int i, int c, int kb, int total) { r.shown.push_back({i, c, kb, total}); });
        QObject::connect(&sender, &TOtaSender::ended, &window, [&](int, int) { r.shownBeforeEnd = r.shown.size(); });
        EXPECT_TRUE(sender.Start(data, TOtaSwitch::None, false));
        sender.wait();
        QCoreApplication::processEvents();
        r.out = sender.Outcome();
    }
    SetOtaSleeperForTests({});
    return r;
}

} // namespace

// 1000 bytes make a total of one KB. The window gets at most one report per whole percent, hence
// at most 101, the first at packet 1 and the last at packet 250.
TEST(OtaSender, ProgressReachesTheWindowInPercentSteps)
{
    // 1000 bytes in packages of 4: 250 packets, one report each on the worker
    auto link = std::make_shared<ScriptLink>();
    link->acks.assign(250, kGoodAck);
    const OtaSenderRun r = RunSender(link, QByteArray(1000, 'f'));
    EXPECT_EQ(r.out.result, TOtaResult::Success);
    EXPECT_EQ(r.out.packets, 250);
    EXPECT_LE(r.shown.size(), 101u);
    ASSERT_FALSE(r.shown.empty());
    EXPECT_EQ(r.shown.front(), (std::array<int, 4>{1, 250, 1, 1}));
    EXPECT_EQ(r.shown.back(), (std::array<int, 4>{250, 250, 250, 1})) << "each packet rounds up to a KB";
}

// Reports come at packets 1, 3 and 5 as the whole percent rises (0.4, 1.2, 2.0 %). Packet 7, at
// 2.8 %, is in the same step as 5 yet is still reported, and all four reports are queued before
// ended.
TEST(OtaSender, AStopBetweenPercentStepsShowsThePacketReachedBeforeTheEnd)
{
    // 250 packets, two and a half to a percent: the seventh is not acknowledged
    auto link = std::make_shared<ScriptLink>();
    link->acks.assign(6, kGoodAck);
    const OtaSenderRun r = RunSender(link, QByteArray(1000, 'f'));
    EXPECT_EQ(r.out.result, TOtaResult::IoError);
    EXPECT_EQ(r.shown, (std::vector<std::array<int, 4>>{{1, 250, 1, 1}, {3, 250, 3, 1}, {5, 250, 5, 1}, {7, 250, 7, 1}}));
    EXPECT_EQ(r.shownBeforeEnd, 4u);
}
