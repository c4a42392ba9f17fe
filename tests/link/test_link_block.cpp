// Parameter block, protocol probe and firmware query over the fake engine.
#include "FakeEngine.h"
#include "PrtTexts.h"
#include "TestSupport.h"
#include "mdlLinkSeams.h"
#include "mdlPrinterLib.h"
#include "mdlPrtParamBlock.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace {

// Builds a 256-byte parameter block filled with `fill`, sets byte 0 to 0x78, and stores the 16-bit
// sum of bytes 0..253 little-endian in bytes 254 (low) and 255 (high). The sum is also handed back
// through sumOut when one is given. Example: fill 0x11 gives 0x78 + 253 * 0x11 = 0x78 + 0x10CD =
// 0x1145, so byte 254 is 0x45 and byte 255 is 0x11.
QByteArray Block(uint16_t* sumOut = nullptr, uint8_t fill = 0x11)
{
    QByteArray b(256, static_cast<char>(fill));
    b[0] = 0x78;
    uint16_t sum = 0;
    // Each step is cast back to uint16_t, so the sum wraps at 16 bits. Bytes are read as unsigned,
    // so fill values above 0x7F add to the sum rather than subtract from it.
    for (int i = 0; i < 254; ++i)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(b.at(i)));
    b[254] = static_cast<char>(sum & 0xFF);
    b[255] = static_cast<char>(sum >> 8);
    if (sumOut)
        *sumOut = sum;
    return b;
}

// Copies the block's first 256 bytes into a QByteArray, so it can be compared with Block() output
// and printed by gtest. TParamBlock must hold at least 256 bytes.
QByteArray Bytes(const TParamBlock& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), 256);
}

// Per-case fixture. It registers the language texts that the expected result strings are built
// from, selects SDK kind 1 and creates the global TSPL printer "M". The destructor removes the
// texts again, so one case's texts do not carry into the next.
struct BlockScope : FakeEngineScope {
    BlockScope()
    {
        prt::SetLangText(QStringLiteral("_Err_OpenPort"), QStringLiteral("E-open"));
        prt::SetLangText(QStringLiteral("_PortResult-13"), QStringLiteral("refused"));
        prt::SetLangText(QStringLiteral("_Err_WriteData"), QStringLiteral("E-write"));
        prt::SetLangText(QStringLiteral("_Err_ReadData"), QStringLiteral("E-read"));
        prt::SetLangText(QStringLiteral("_Err_CheckSum"), QStringLiteral("E-sum"));
        prt::SetLangText(QStringLiteral("_MSG_Title_Error"), QStringLiteral("Error"));
        SetPrinterSdkKind(1);
        TsplCreateGlobalPrinter(QStringLiteral("M"));
        // The printer's creation calls are dropped from the log, so the PortOpen, PortClose and
        // ReadData counts cover only the call under test.
        Fake().calls.clear();
    }
    ~BlockScope() { prt::ClearLangTexts(); }
};

} // namespace

// Each case gives ReadParamBlock scripted reads and open/write codes. It then checks the result
// text, the number of reads, that the caller's block is filled only on "OK", and that the port is
// closed exactly when the open returned 0 or 5.
TEST(LinkBlock, ReadOutcomes)
{
    QByteArray good = Block();
    QByteArray wrongSum = good;
    // Flipping the lowest bit of the low sum byte makes the stored sum off by one, so a complete
    // block must still be rejected with "E-sum".
    wrongSum[254] = static_cast<char>(wrongSum.at(254) ^ 1);
    QByteArray zeroSum = good;  // complete, but its sum bytes are 00 00
    zeroSum[254] = 0;
    zeroSum[255] = 0;
    struct Case {
        const char* name;
        std::deque<ReadStep> reads;
        int openCode;
        int writeCode;
        const char* result;
        int reads_;
    };
    // The read counts show the retry rule. An empty answer is read again, up to four reads when
    // nothing ever arrives. A full 256 bytes stops after one read even when the sum is wrong. A
    // failed open or request reads nothing. The open failure text joins _Err_OpenPort, the code
    // and _PortResult-13 as "E-open:-13 (refused)".
    const Case cases[] = {
        {"whole", {{good}}, 0, 0, "OK", 1},
        {"already open", {{good}}, 5, 0, "OK", 1},
        // 200 bytes, then nothing for both tries; the missing 56 come on the second round
        {"split", {{good.left(200)}, {}, {good.mid(200)}}, 0, 0, "OK", 3},
        {"zero block", {{QByteArray(256, '\0')}}, 0, 0, "E-read", 1},
        {"nothing", {}, 0, 0, "E-read", 4},
        {"wrong sum", {{wrongSum}}, 0, 0, "E-sum", 1},
        {"sum 00 00", {{zeroSum}}, 0, 0, "E-sum", 1},  // no second read: the count is 256
        {"open fails", {}, -13, 0, "E-open:-13 (refused)", 0},
        {"request fails", {}, 0, -15, "E-write", 0},
    };
    for (const Case& c : cases) {
        BlockScope scope;
        Fake().reads = c.reads;
        // Two open codes are queued for each case, so a second open attempt on the TSPL path sees
        // the same code as the first.
        Fake().openCodes = {c.openCode, c.openCode};
        Fake().writeCodes = {c.writeCode};
        TParamBlock block;
        // Pre-filling with 0xEE lets the check below detect any partial copy into the caller's
        // block after a failure.
        block.fill(0xEE);
        QString result;
        ReadParamBlock(block, result);
        EXPECT_EQ(result, QLatin1String(c.result)) << c.name;
        EXPECT_EQ(Fake().count("ReadData"), c.reads_) << c.name;
        if (QLatin1String(c.result) == QLatin1String("OK"))
            EXPECT_EQ(Bytes(block), good) << c.name;
        else
            EXPECT_EQ(Bytes(block), QByteArray(256, char(0xEE))) << c.name << ": block changed on failure";
        // Code 5 ("already open") counts as opened, like 0, so only these two must be followed by
        // a close; a refused open must not close.
        const bool opened = c.openCode == 0 || c.openCode == 5;
        EXPECT_EQ(Fake().count("PortClose") > 0, opened) << c.name;
    }
}

// The read always goes through the TSPL library, whatever the SDK kind. Kind 1 sends "ZZZCR\n" and
// the other kinds send the two bytes 12 62. Every kind waits 200 ms and then 50 ms.
TEST(LinkBlock, ReadRequestAndWaitsByKind)
{
    for (int kind : {1, 3, 0}) {
        BlockScope scope;
        SetPrinterSdkKind(kind);
        Fake().reads = {{Block()}};
        TParamBlock block{};
        QString result;
        ReadParamBlock(block, result);
        EXPECT_EQ(result, QStringLiteral("OK"));
        EXPECT_EQ(HexOf(Fake().written()), kind == 1 ? HexOf("ZZZCR\n") : std::string("12 62"));
        EXPECT_EQ(Fake().count("PortOpen", prt::sdk::Lib::Tspl), 1) << "always the TSPL path";
        EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({200, 50}));
    }
}

// WriteParamBlock sends a request and then the block with its sum recomputed into bytes 254..255.
// It does this on a copy, so the caller's array keeps its original bytes.
TEST(LinkBlock, WriteSetsTheSumInACopy)
{
    BlockScope scope;
    TParamBlock block{};
    block[0] = 0x78;
    block[1] = 0x12;
    block[2] = 0x34;
    // 0x78 + 0x12 + 0x34 + x = 0x1234 -> x = 0x1234 - 0xBE spread over bytes 3..
    uint32_t need = 0x1234 - (0x78 + 0x12 + 0x34);
    for (int i = 3; need > 0 && i < 254; ++i) {
        const uint8_t v = static_cast<uint8_t>(std::min<uint32_t>(need, 255));
        block[i] = v;
        need -= v;
    }
    const TParamBlock original = block;
    EXPECT_TRUE(WriteParamBlock(block));
    EXPECT_EQ(Bytes(block), Bytes(original)) << "the caller's block is not changed";
    const auto w = Fake().writes();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], QByteArray("ZZZCW "));
    // The sum 0x1234 must go out little-endian: 0x34 in byte 254 and 0x12 in byte 255. The
    // caller's block has zeros there, so these bytes can only come from the sent copy.
    EXPECT_EQ(static_cast<uint8_t>(w[1].at(254)), 0x34);
    EXPECT_EQ(static_cast<uint8_t>(w[1].at(255)), 0x12);
    EXPECT_EQ(w[1].left(254), Bytes(original).left(254));
    // A single 20 ms wait is made during a successful write.
    EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({20}));
    EXPECT_EQ(Fake().count("PortClose"), 1);

    // With kind 0 the request is the two bytes 12 63. Its write fails with -15, so the block
    // itself is never sent, yet the port is still closed once.
    SetPrinterSdkKind(0);
    Fake().calls.clear();
    Fake().writeCodes = {-15};
    EXPECT_FALSE(WriteParamBlock(block));
    EXPECT_EQ(Fake().writes(), std::vector<QByteArray>({QByteArray("\x12\x63", 2)})) << "block not sent";
    EXPECT_EQ(Fake().count("PortClose"), 1);

    Fake().calls.clear();
    Fake().writeCodes = {0, -15};  // the block itself fails
    EXPECT_FALSE(WriteParamBlock(block));
    // Both the request and the block were attempted. The port closes once even though the block's
    // write failed.
    EXPECT_EQ(Fake().count("WriteData"), 2);
    EXPECT_EQ(Fake().count("PortClose"), 1);
}

// The read back after a write: a block that differs is read again, 200 ms after the read
// before it ends, and the last time 300 ms after, so that the requests go out 0, 450 and
// 1000 ms after the first (each read waits 200 ms for its answer and 50 ms after it). Then
// the check gives up; a read that fails ends it at once.
TEST(LinkBlock, ConfirmReadsAgainUntilTheBudgetsEnd)
{
    // The block the caller believes it wrote (fill 0x22) and an older one (fill 0x11). Both carry
    // valid sums, so only their content tells them apart.
    const QByteArray written = Block(nullptr, 0x22);
    const QByteArray old = Block(nullptr, 0x11);
    struct Case {
        const char* name;
        std::deque<ReadStep> reads;
        // ConfirmParamBlock's verdict for the case: Confirmed, Differs or ReadFailed.
        TParamBlockCheck check;
        const char* result;
        int requests;
        std::vector<uint32_t> sleeps;
    };
    // Each sleep list traces the schedule: every read adds 200 then 50, and a retry first waits
    // 200 (before the second read) or 300 (before the third). "never" queues a fourth, matching
    // block that is never read because three reads is the limit. Its text stays "OK" because every
    // read succeeded.
    const Case cases[] = {
        {"the written block at once", {{written}}, TParamBlockCheck::Confirmed, "OK", 1, {200, 50}},
        {"at the second read", {{old}, {written}}, TParamBlockCheck::Confirmed, "OK", 2, {200, 50, 200, 200, 50}},
        {"at the last read", {{old}, {old}, {written}}, TParamBlockCheck::Confirmed, "OK", 3,
         {200, 50, 200, 200, 50, 300, 200, 50}},
        {"never", {{old}, {old}, {old}, {written}}, TParamBlockCheck::Differs, "OK", 3,
         {200, 50, 200, 200, 50, 300, 200, 50}},
        {"the second read finds no block", {{old}, {QByteArray(256, '\0')}}, TParamBlockCheck::ReadFailed, "E-read", 2,
         {200, 50, 200, 200, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockScope scope;
        Fake().reads = c.reads;
        TParamBlock block{};
        // The caller's block holds the written content, which every read back is compared against.
        std::copy(written.begin(), written.end(), block.begin());
        QString result;
        EXPECT_EQ(ConfirmParamBlock(block, result), c.check);
        EXPECT_EQ(result, QLatin1String(c.result));
        EXPECT_EQ(Fake().sleeps, c.sleeps);
        // Counts the "ZZZCR\n" requests in everything written, which is the number of reads that
        // were asked for.
        EXPECT_EQ(Fake().written().count("ZZZCR\n"), c.requests);
    }
}

// The code comes first; what it means follows the text.
TEST(LinkBlock, OpenFailureBoxPutsTheCodeFirst)
{
    BlockScope scope;
    // Every open in this test is refused with -13.
    Fake().openCodes = {-13, -13};
    prt::test::MsgBoxRecorder boxes;
    EXPECT_FALSE(WriteParamBlock(TParamBlock{}));
    EXPECT_FALSE(CheckFirmwareVersion(QStringLiteral("1.0.0")));
    ASSERT_EQ(boxes.calls().size(), 2u);
    for (const auto& b : boxes.calls()) {
        // The box text puts the code before the message, "-13:E-open (refused)", unlike
        // ReadParamBlock's result text "E-open:-13 (refused)". The caption comes from
        // _MSG_Title_Error and the flags are 16.
        EXPECT_EQ(b.text, QStringLiteral("-13:E-open (refused)"));
        EXPECT_EQ(b.caption, QStringLiteral("Error"));
        EXPECT_EQ(b.flags, 16u);
    }
    // Neither call writes anything after a refused open.
    EXPECT_EQ(Fake().count("WriteData"), 0);
}

namespace {
// Installs the three providers that DetectPrinterProtocol consults: the current model name, the
// named model lists ("HaveTwoProtocol" and "GDS", with an empty string for any other name), and a
// protocol number per model. The destructor resets them to empty functions, so later tests see no
// leftover lambdas.
struct ProbeSeams {
    ProbeSeams(const QString& model, const QString& two, const QString& gds, int byModel)
    {
        SetCurrentModelNameProvider([model] { return model; });
        SetProbeModelListProvider([two, gds](const QString& name) {
            return name == QLatin1String("HaveTwoProtocol") ? two : name == QLatin1String("GDS") ? gds : QString();
        });
        SetProtocolNoByModelProvider([byModel](const QString&) { return byModel; });
    }
    ~ProbeSeams()
    {
        SetCurrentModelNameProvider({});
        SetProbeModelListProvider({});
        SetProtocolNoByModelProvider({});
    }
};
} // namespace

// The model "X2" is matched as a comma-delimited list entry, so ",X22," does not contain it. If X2
// is in neither list, it is not asked and the per-model number is returned. If it is in
// "HaveTwoProtocol" but not "GDS", it is sent 1B 1B 08 and the reply byte is the result, 0 on no
// reply or a read error. If it is in both lists, it is sent getval "ppl" and the reply maps to 1
// for tsc, 5 for a quoted EPL with CR LF, and 4 otherwise, silence included.
TEST(LinkProbe, ModelListsDecideWhatIsAsked)
{
    struct Case {
        const char* name;
        const char* two;
        const char* gds;
        std::deque<ReadStep> reads;
        int result;
        const char* sent;  // hex of what went out
    };
    const Case cases[] = {
        {"lists only", ",A,", ",A,", {}, 3, ""},
        {"ppl tsc", ",X2,", ",X2,", {{QByteArray("tsc")}}, 1, "GETVAL"},
        {"ppl quoted", ",X2,", ",X2,", {{QByteArray("\"EPL\"\r\n")}}, 5, "GETVAL"},
        {"ppl zpl", ",X2,", ",X2,", {{QByteArray(" zpl\0", 5)}}, 4, "GETVAL"},
        {"ppl silent", ",X2,", ",X2,", {}, 4, "GETVAL"},
        {"ppl other", ",X2,", ",X2,", {{QByteArray("ESC")}}, 4, "GETVAL"},
        {"byte 3", ",X2,", ",", {{HexBytes("03")}}, 3, "1B 1B 08"},
        {"no byte", ",X2,", ",", {}, 0, "1B 1B 08"},
        {"read error", ",X2,", ",", {{HexBytes("03"), -15}}, 0, "1B 1B 08"},
        {"substring is not membership", ",X22,", ",", {}, 3, ""},
    };
    for (const Case& c : cases) {
        BlockScope scope;
        // 3 is what the per-model provider returns, and it is the result for a model the lists do
        // not send to the printer.
        ProbeSeams seams(QStringLiteral("X2"), QLatin1String(c.two), QLatin1String(c.gds), 3);
        Fake().reads = c.reads;
        EXPECT_EQ(DetectPrinterProtocol(), c.result) << c.name;
        const std::string sent = c.sent;
        if (sent.empty())
            EXPECT_EQ(Fake().count("WriteData"), 0) << c.name << ": a listed-only model is never asked";
        else if (sent == "GETVAL")
            EXPECT_EQ(Fake().written(), QByteArray("\x1B\x1C\x26\x20\x56\x31\x20getval \"ppl\"\r\n")) << c.name;
        else
            EXPECT_EQ(HexOf(Fake().written()), sent) << c.name;
        // Detection talks over a port the caller already holds, so it neither opens nor closes
        // one.
        EXPECT_EQ(Fake().count("PortOpen") + Fake().count("PortClose"), 0) << c.name;
    }
}

// CheckFirmwareVersion sends "ZZZGETVERSION\r\n", waits 100 ms and reads the reply. The reply
// needs one byte per dotted part of the asked version, each part read as a decimal, so "1.03.0" is
// 1, 3, 0. The result is true when the printer's version is at least the asked one, and the first
// differing part decides. No reply, or fewer bytes than parts, gives false. Only the first three
// parts are compared.
TEST(LinkFirmware, ComparesPartByPart)
{
    struct Case { const char* asked; QByteArray reply; bool result; };
    const Case cases[] = {
        {"1.0.0", HexBytes("01 00 00"), true},   // equal
        {"1.0.0", HexBytes("01 00 05"), true},
        {"1.0.0", HexBytes("00 09 09"), false},
        {"1.03.0", HexBytes("01 02 09"), false},  // the first differing part decides
        {"1.03.0", HexBytes("01 04 00"), true},
        {"1.03.0", HexBytes("02 00 00"), true},
        {"1.0.0", QByteArray(), false},          // silent printer
        {"1.0.0", HexBytes("01 00"), false},     // fewer bytes than parts
        {"2", HexBytes("02"), true},
        {"1.2.3.4", HexBytes("01 02 03"), true},  // at most three parts compared
    };
    for (const Case& c : cases) {
        BlockScope scope;
        if (!c.reply.isEmpty())
            Fake().reads = {{c.reply}};
        EXPECT_EQ(CheckFirmwareVersion(QLatin1String(c.asked)), c.result) << c.asked << " vs " << HexOf(c.reply);
        EXPECT_EQ(Fake().written(), QByteArray("ZZZGETVERSION\r\n"));
        EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({100}));
        EXPECT_EQ(Fake().count("PortClose"), 1);
    }
    // A failed request still reads: the reply decides.
    BlockScope scope;
    // The request's write fails with -15, but the read still happens, and the reply 01 00 00 alone
    // gives true.
    Fake().writeCodes = {-15};
    Fake().reads = {{HexBytes("01 00 00")}};
    EXPECT_TRUE(CheckFirmwareVersion(QStringLiteral("1.0.0")));
    EXPECT_EQ(Fake().count("ReadData"), 1);
}
