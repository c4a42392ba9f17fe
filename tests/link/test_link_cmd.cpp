// Text key/value commands and key frames over the fake engine: exact bytes, reply
// rules, port disciplines and the refusal of unsafe input.
#include "CMD_Key.h"
#include "FakeEngine.h"
#include "PrinterCMD.h"
#include "PrtTexts.h"
#include "TestSupport.h"
#include "mdlPrinterLib.h"

#include <functional>
#include <gtest/gtest.h>

using namespace linktest;

namespace {
// Seven-byte prefix that starts every text command and key frame, written as hex for HexBytes.
const char* kPrefixHex = "1B 1C 26 20 56 31 20";

// The prefix followed by literal command text, for comparing against the builders' output.
QByteArray P(const char* rest)
{
    return HexBytes(kPrefixHex) + QByteArray(rest);
}

// Kind 1, current port "USB", a global TSPL object.
struct CmdScope : FakeEngineScope {
    // Unlike BlockScope, this sets up no language texts. It creates the printer with
    // PrtCreatePrinter and clears the call log, so only the tested call's traffic is counted.
    CmdScope()
    {
        SetPrinterSdkKind(1);
        PrtCreatePrinter(QStringLiteral("M"));
        Fake().calls.clear();
    }
};
} // namespace

TEST(LinkCmdBuild, TextCommandBytes)
{
    struct Case { QByteArray built; QByteArray want; };
    // The key macros already carry their quotes (KEY_eth_ip is the eight bytes "eth_ip" with both
    // quotes), so the builders emit prefix, verb, key, any quoted values and CR LF. An empty key
    // builds an empty command. The Ex setval with true lower-cases the value. The two-argument do
    // takes its first argument already quoted.
    const Case cases[] = {
        {BuildGetValCommand(KEY_ppl), HexBytes("1B 1C 26 20 56 31 20 67 65 74 76 61 6C 20 22 70 70 6C 22 0D 0A")},
        {BuildGetValCommand(KEY_eth_ip), P("getval \"eth_ip\"\r\n")},
        {BuildGetValCommand(""), QByteArray()},
        {BuildSetValCommand(KEY_speed, QStringLiteral("AbC")), P("setval \"speed\" \"AbC\"\r\n")},
        {BuildSetValCommandEx(KEY_speed, QStringLiteral("AbC"), true), P("setval \"speed\" \"abc\"\r\n")},
        {BuildDoCommand(KEY_configguration_page), P("do \"configguration_page\"\r\n")},
        {BuildDoKeyValueCommand(KEY_wifi_name, QStringLiteral("abc")), P("do \"wifi_name\" \"abc\"\r\n")},
        {BuildDoTwoArgsValueCommand(KEY_download, "\"f.bin\"", QStringLiteral("12")),
         P("do \"download\" \"f.bin\" \"12\"\r\n")},
        {BuildGetValCommand(KEY_get_counter_heat), P("getval \"get_counter heat\"\r\n")},
        {TsplClsCommand(), QByteArray("CLS\r\n")},
        {TsplPrintCommand(), QByteArray("PRINT\r\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexOf(c.built), HexOf(c.want));
    // 7 prefix bytes + "getval " (7) + the quoted key (5) + CR LF (2) = 21.
    EXPECT_EQ(BuildGetValCommand(KEY_ppl).size(), 21);
    EXPECT_EQ(QByteArray(KEY_eth_ip), HexBytes("22 65 74 68 5F 69 70 22"));
}

TEST(LinkCmdBuild, KeyTableKeepsThePrintersSpellings)
{
    const auto& t = PrinterCmdKeyTable();
    // The table holds 182 entries byte for byte, misspellings and the key containing a space
    // included. Changing any of them changes the bytes sent for that key.
    ASSERT_EQ(t.size(), 182u);
    EXPECT_EQ(t.front(), QByteArray("\"unlock_para\""));
    EXPECT_EQ(t.back(), QByteArray("\"stickers_times\""));
    for (const char* k : {"\"configguration_page\"", "\"letf_position\"", "\"mirron\"", "\"get_counter heat\""})
        EXPECT_NE(std::find(t.begin(), t.end(), QByteArray(k)), t.end()) << k;
}

// BytesToTextFrom(offset, bytes, count) takes up to count bytes starting at offset and drops NUL
// bytes instead of stopping at them, so "A\0B\0\0C" gives "ABC". A count past the end is clipped
// (offset 1, count 99 on "abc" gives "bc"), and count 0 gives an empty string.
TEST(LinkCmdBuild, ReplyToText)
{
    struct Case { QByteArray bytes; int offset; int count; QString want; };
    const Case cases[] = {
        {QByteArray("OK\r\n"), 0, 4, QStringLiteral("OK\r\n")},
        {QByteArray("A\0B\0\0C", 6), 0, 6, QStringLiteral("ABC")},
        {QByteArray("\"x\""), 0, 3, QStringLiteral("\"x\"")},
        {QByteArray("abcdef"), 2, 3, QStringLiteral("cde")},
        {QByteArray("abc"), 1, 99, QStringLiteral("bc")},  // clipped to the data
        {QByteArray("abc"), 0, 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToTextFrom(c.offset, c.bytes, c.count), c.want);
}

// CmdGetVal writes the getval command, waits 100 ms and reads once, and that read is logged with
// "512" as its data.
TEST(LinkCmd, GetValSendsWaitsAndReadsOnce)
{
    CmdScope scope;
    Fake().reads = {{QByteArray("OK\r\n")}};
    EXPECT_EQ(CmdGetVal(KEY_ppl), QStringLiteral("OK\r\n"));
    EXPECT_EQ(HexOf(Fake().written()), HexOf(BuildGetValCommand(KEY_ppl)));
    EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({100}));
    EXPECT_EQ(Fake().last("ReadData")->data, QByteArray("512"));

    // A fresh fake, so the counts below cover only the empty-key call. That call writes nothing
    // but still waits and reads once, and it returns empty text.
    Fake() = FakeEngine{};
    EXPECT_EQ(CmdGetVal(""), QString());
    EXPECT_EQ(Fake().count("WriteData"), 0);
    EXPECT_EQ(Fake().count("ReadData"), 1);
    EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({100}));
}

TEST(LinkCmd, DoReadersAndSetVal)
{
    CmdScope scope;
    // CmdDoReadInt combines two reply bytes low byte first: 01 02 gives 0x0201 = 513, and
    // CmdReadCount reports the 2 bytes read. The next call has no reply queued and returns -1.
    Fake().reads = {{HexBytes("01 02")}};
    EXPECT_EQ(CmdDoReadInt(KEY_mileage), 513);
    EXPECT_EQ(CmdReadCount(), 2);
    EXPECT_EQ(CmdDoReadInt(KEY_mileage), -1);  // nothing came
    // The trailing NUL does not end up in the text. CmdDoReadText's read is logged with "128".
    Fake().reads = {{QByteArray("v1.2\0", 5)}};
    EXPECT_EQ(CmdDoReadText(KEY_version), QStringLiteral("v1.2"));
    EXPECT_EQ(Fake().last("ReadData")->data, QByteArray("128"));

    Fake().calls.clear();
    // All three setval calls write on the port the caller already holds. CmdSetValLower
    // lower-cases the value. CmdSetValEx returns -1 when its write fails and keeps the engine's
    // code (-15) for CmdLastResult.
    EXPECT_EQ(CmdSetVal(KEY_bt_name, QStringLiteral("MiXed")), 0);
    EXPECT_EQ(CmdSetValLower(KEY_bt_name, QStringLiteral("MiXed")), 0);
    Fake().writeCodes = {-15};
    EXPECT_EQ(CmdSetValEx(KEY_bt_name, QStringLiteral("MiXed")), -1);
    EXPECT_EQ(CmdLastResult(), -15);
    const auto w = Fake().writes();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], P("setval \"bt_name\" \"MiXed\"\r\n"));
    EXPECT_EQ(w[1], P("setval \"bt_name\" \"mixed\"\r\n"));
    EXPECT_EQ(Fake().count("PortOpen"), 0) << "setval uses the caller's port";
}

// CmdDo opens once, writes the do command, closes and destroys the printer, which leaves the
// handle at 0.
TEST(LinkCmd, DoOpensClosesAndDestroys)
{
    CmdScope scope;
    EXPECT_FALSE(CmdDo(KEY_reset_printer));
    EXPECT_EQ(Fake().written(), P("do \"reset_printer\"\r\n"));
    EXPECT_EQ(Fake().count("PortOpen"), 1);
    EXPECT_EQ(Fake().count("PortClose"), 1);
    EXPECT_EQ(Fake().count("PrinterDestroy"), 1);
    EXPECT_EQ(PrtGetHandle(), 0u);

    // "Already open" counts as success for the command opens.
    PrtCreatePrinter(QStringLiteral("M"));
    // A fresh fake on a re-created printer. Open code 5 counts as opened, so the command goes out
    // even though its write then fails with -15, and CmdDoLeaveOpen keeps the printer alive.
    Fake() = FakeEngine{};
    Fake().openCodes = {5, 5};  // TSPL retries once and still gets 5
    Fake().writeCodes = {-15};
    EXPECT_TRUE(CmdDoLeaveOpen(KEY_dfu));
    EXPECT_EQ(Fake().count("PrinterDestroy"), 0);
    // CmdDoEx with false returns 0 here. CmdDoWithData sends its payload as a separate write after
    // the command.
    EXPECT_EQ(CmdDoEx(KEY_dfu, false), 0);
    EXPECT_FALSE(CmdDoWithData(KEY_download, QByteArray("DATA")));
    EXPECT_EQ(Fake().writes().back(), QByteArray("DATA"));
}

// Each call whose open is refused shows one box with the code and its meaning and flags 16, and
// writes nothing. CmdDoEx returns -1, CmdGetValBytes returns 0 and CmdLastResult keeps -13.
TEST(LinkCmd, FailedOpenShowsOneBoxAndSendsNothing)
{
    prt::SetLangText(QStringLiteral("_Err_OpenPort"), QStringLiteral("Open failed"));
    prt::SetLangText(QStringLiteral("_PortResult-13"), QStringLiteral("refused"));
    CmdScope scope;
    Fake().openCodes = {-13, -13, -13, -13};
    prt::test::MsgBoxRecorder boxes;
    EXPECT_FALSE(CmdDo(KEY_reset_printer));
    EXPECT_EQ(CmdDoEx(KEY_reset_printer, true), -1);
    QByteArray buf;
    EXPECT_EQ(CmdGetValBytes(KEY_ppl, buf, 4), 0);
    EXPECT_EQ(Fake().count("WriteData"), 0);
    ASSERT_EQ(boxes.calls().size(), 3u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Open failed:-13 (refused)")) << "the code and what it means";
    EXPECT_EQ(boxes.calls()[0].flags, 16u);
    EXPECT_EQ(CmdLastResult(), -13);
    // CmdScope does not clear language texts, so this test clears them itself.
    prt::ClearLangTexts();
}

// The quiet do and open leave the telling to the caller: no box, the code of what failed
// (the open's or the write's); a do that went out closes and destroys as CmdDo does.
TEST(LinkCmd, QuietDoAndOpenShowNoBoxAndGiveTheCode)
{
    CmdScope scope;
    prt::test::MsgBoxRecorder boxes;
    Fake().openCodes = {-13, -13, -13, -13};
    // With every open refused, the quiet calls return the open's code, report openFailed and show
    // no box.
    TCmdDoOutcome r = CmdDoQuiet(KEY_reset_printer);
    EXPECT_EQ(r.code, -13);
    EXPECT_TRUE(r.openFailed);
    EXPECT_FALSE(r.Sent());
    EXPECT_EQ(CmdKeyOpenAndDrainQuiet(), -13);
    EXPECT_EQ(CmdOpenPortQuiet(), -13);
    EXPECT_EQ(Fake().count("WriteData"), 0);
    EXPECT_EQ(Fake().count("ReadData"), 0) << "no drain on a port that did not open";
    EXPECT_TRUE(boxes.calls().empty());

    Fake() = FakeEngine{};
    PrtCreatePrinter(QStringLiteral("M"));
    // The open now succeeds and only the write fails, so the code is the write's (-15) and
    // openFailed stays false.
    Fake().writeCodes = {-15};
    r = CmdDoQuiet(KEY_reset_printer);
    EXPECT_EQ(r.code, -15);
    EXPECT_FALSE(r.openFailed);
    EXPECT_EQ(Fake().written(), P("do \"reset_printer\"\r\n"));
    EXPECT_GE(Fake().count("PortClose"), 1);
    EXPECT_EQ(PrtGetHandle(), 0u) << "closed and destroyed";

    Fake() = FakeEngine{};
    PrtCreatePrinter(QStringLiteral("M"));
    Fake().openCodes = {5, 5};  // already open counts as opened
    r = CmdDoQuiet(KEY_reset_printer);
    EXPECT_TRUE(r.Sent());
    EXPECT_EQ(Fake().written(), P("do \"reset_printer\"\r\n"));
    EXPECT_TRUE(boxes.calls().empty());
}

// Mended: the guarded open set its flag after a failed open too, so the next guarded
// open reported success on a closed port.
TEST(LinkCmd, GuardedOpenMarksOnlyASuccessfulOpen)
{
    // A refused open through CmdOpenPortOnce shows its box and leaves the opened flag at 0, so the
    // next guarded open (CmdKeyOpenOnce) really calls PortOpen. After it succeeds the flag reads
    // -1, and CmdOpenPortOnce succeeds without opening again. CmdKeyCloseIfOpen closes without
    // destroying and clears the flag, so CmdClosePortIfOpen then finds nothing to close.
    CmdScope scope;
    Fake().openCodes = {-13};
    {
        prt::test::MsgBoxRecorder boxes;
        EXPECT_FALSE(CmdOpenPortOnce());
        EXPECT_EQ(boxes.calls().size(), 1u);
    }
    EXPECT_EQ(GetCmdOpenedFlag(), 0);
    EXPECT_TRUE(CmdKeyOpenOnce());
    EXPECT_EQ(Fake().count("PortOpen"), 2) << "the second guarded open must really open";
    EXPECT_EQ(GetCmdOpenedFlag(), -1);
    EXPECT_TRUE(CmdOpenPortOnce());
    EXPECT_EQ(Fake().count("PortOpen"), 2);
    CmdKeyCloseIfOpen();
    EXPECT_EQ(GetCmdOpenedFlag(), 0);
    EXPECT_EQ(Fake().count("PortClose"), 1);
    EXPECT_EQ(Fake().count("PrinterDestroy"), 0);
    CmdClosePortIfOpen();
    EXPECT_EQ(Fake().count("PortClose"), 1);

    // Only 0 counts: "already open" twice on the TSPL path is a failure here.
    Fake().openCodes = {5, 5};
    prt::test::MsgBoxRecorder boxes;
    EXPECT_FALSE(CmdOpenPortOnce());
    // The flag stays 0 after the rejected code 5, so a later guarded open will try again.
    EXPECT_EQ(GetCmdOpenedFlag(), 0);
}

// Mended: values and keys went out unescaped, so a quote or line break split the command.
TEST(LinkCmd, UnsafeKeysAndValuesAreRefusedUnsent)
{
    // Values with a quote, CR, LF or NUL are refused before any port is opened. CmdSetVal gives
    // -1, the do-with-value calls return true and the builders return an empty array.
    CmdScope scope;
    const QString badValues[] = {QStringLiteral("a\"b"), QStringLiteral("a\r\nsetval \"x\""), QStringLiteral("a\nb"),
                                 QString(QChar(0)) + QStringLiteral("x")};
    for (const QString& v : badValues) {
        EXPECT_EQ(CmdSetVal(KEY_bt_name, v), -1);
        EXPECT_TRUE(CmdDoKeyValue(KEY_wifi_name, v));
        EXPECT_TRUE(CmdDoTwoArgsValue(KEY_download, "\"a\"", v));
        EXPECT_TRUE(BuildSetValCommand(KEY_bt_name, v).isEmpty());
    }
    const QByteArray badKeys[] = {QByteArray("\"a\"b\""), QByteArray("\"a\r\n\""), QByteArray("\"a\0\"", 4)};
    for (const QByteArray& k : badKeys) {
        // Keys with a quote, line break or NUL inside their outer quotes are refused too: CmdDo
        // returns true, CmdDoEx gives -1 and both getval readers return empty text. The counts
        // after the loop show nothing was opened, written or read across all of these calls.
        EXPECT_TRUE(CmdDo(k));
        EXPECT_EQ(CmdDoEx(k, true), -1);
        EXPECT_EQ(CmdGetVal(k), QString());
        EXPECT_EQ(CmdKeyGetVal(k), QString());
    }
    EXPECT_EQ(Fake().count("WriteData"), 0);
    EXPECT_EQ(Fake().count("PortOpen"), 0);
    EXPECT_EQ(Fake().count("ReadData"), 0);
    // Unquoted keys and blanks in values stay allowed.
    EXPECT_FALSE(BuildDoCommand("R-SELFPRINT").isEmpty());
    EXPECT_FALSE(BuildSetValCommand(KEY_bt_name, QStringLiteral("a b")).isEmpty());
}

// CmdGetValBytes returns the number of bytes read (2 of at most 8), waits 50 ms and destroys the
// printer afterwards.
TEST(LinkCmd, GetValBytesAndTextRead)
{
    CmdScope scope;
    Fake().reads = {{QByteArray("xy")}};
    QByteArray buf;
    EXPECT_EQ(CmdGetValBytes(KEY_ppl, buf, 8), 2);
    EXPECT_EQ(buf.left(2), QByteArray("xy"));
    EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({50}));
    EXPECT_EQ(Fake().count("PrinterDestroy"), 1);

    PrtCreatePrinter(QStringLiteral("M"));
    Fake() = FakeEngine{};
    // The reply byte arrives together with error -15, yet CmdSendTextRead still returns it. It
    // appends CR LF to the text and waits the given 70 ms.
    Fake().reads = {{QByteArray("r"), -15}};
    EXPECT_EQ(CmdSendTextRead(QStringLiteral("SELFTEST"), 70), QStringLiteral("r"));
    EXPECT_EQ(Fake().written(), QByteArray("SELFTEST\r\n"));
    EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({70}));

    Fake().reads = {{QByteArray("zz"), -15}};
    // CmdGetValEOF throws away the bytes when their read reports an error.
    EXPECT_EQ(CmdGetValEOF(KEY_ppl, 10), QString()) << "a read error gives the empty text";
    Fake().reads = {{QByteArray("a"), 0}, {QByteArray("b"), 0}};
    // The drain adds up every byte it takes: two one-byte replies give 2.
    EXPECT_EQ(CmdDrainToLog(), 2u);
    Fake().endlessReads = true;  // a chatty device cannot hold the drain
    EXPECT_LE(CmdDrainToLog(), kDrainMaxBytes);
}

// From the expected bytes, a key frame is: prefix, "getkey" or "setkey", CR LF, the argument byte,
// the key number low byte first (0x12C gives 2C 01), and a one-byte length. For setkey, the data
// follows, zero-padded or cut to that length: "abc" at 8 adds five 00, and "abcd" at 2 keeps 61
// 62. A length of 256 does not fit the byte and builds an empty frame.
TEST(LinkKeyFrame, FrameBytes)
{
    struct Case { QByteArray built; const char* want; };
    const Case cases[] = {
        {BuildGetKeyFrame(1, 0x12C, 2), "1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A 01 2C 01 02"},
        {BuildKeyFrame(CMD_VERB_SETKEY, 0, 0xCE, 3, "abc"),
         "1B 1C 26 20 56 31 20 73 65 74 6B 65 79 0D 0A 00 CE 00 03 61 62 63"},
        {BuildKeyFrame(CMD_VERB_SETKEY, 1, 0x64, 8, "abc"),
         "1B 1C 26 20 56 31 20 73 65 74 6B 65 79 0D 0A 01 64 00 08 61 62 63 00 00 00 00 00"},
        {BuildKeyFrame(CMD_VERB_SETKEY, 1, 0x64, 2, "abcd"),
         "1B 1C 26 20 56 31 20 73 65 74 6B 65 79 0D 0A 01 64 00 02 61 62"},
        {BuildGetKeyFrame(1, 0x64, 256), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexOf(c.built), HexOf(HexBytes(c.want)));
    EXPECT_TRUE(BuildGetKeyFrameHex(1, 0xCE).endsWith(QStringLiteral("0D 0A 01 CE 00 01 ")));
    // 7 + 6 + 2 + 4 = 19 bytes, each written as two hex digits and a space.
    EXPECT_EQ(BuildGetKeyFrameHex(1, 0xCE).size(), 19 * 3);
}

// Each frame is compared from byte 18 onward, that is, from the length byte; 18 = 7 prefix + 6
// verb + CR LF + argument + two key bytes. The DWord writer adds four bytes low first, 23 in all.
// For -1 the Word writer gives -1 % 256 = -1, stored as FF, and -1 / 256 = 0. The string writer
// with true lower-cases the value and pads it to 8.
TEST(LinkKeyFrame, WritersValueBytes)
{
    CmdScope scope;
    struct Case { int32_t result; const char* value; };
    const Case cases[] = {
        {CmdKeySetKeyDWord(1, 0x78, 0x11223344u), "04 44 33 22 11"},
        {CmdKeySetKeyWord(1, 0x78, 0x1234), "02 34 12"},
        {CmdKeySetKeyWord(1, 0x78, -1), "02 FF 00"},  // mod and div truncated toward zero
        {CmdKeySetKeyTwoBytes(1, 0x78, -2), "02 FE FF"},
        {CmdKeySetKeyByte(1, 0x78, 0x7F), "01 7F"},
        {CmdKeySetKeyByte2(1, 0x78, 0x80), "01 80"},
        {CmdKeySetKey(1, 0x78, QStringLiteral("AbC"), 8, true), "08 61 62 63 00 00 00 00 00"},
        {CmdKeySetKeyBytes(1, 0x78, HexBytes("01 02 03"), 2), "02 01 02"},
    };
    const auto w = Fake().writes();
    ASSERT_EQ(w.size(), std::size(cases));
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(cases[i].result, 0);
        EXPECT_EQ(HexOf(w[i].mid(18)), HexOf(HexBytes(cases[i].value))) << i;
    }
    EXPECT_EQ(w[0].size(), 23);
    Fake().writeCodes = {-15};
    // A failed write gives -1. A 300-byte payload cannot have its length in one byte, so it is
    // refused without a write, which makes the total 8 + 1 = 9 writes. No writer opens the port.
    EXPECT_EQ(CmdKeySetKeyByte(1, 0x78, 1), -1);
    EXPECT_EQ(CmdKeySetKeyBytes(1, 0x78, QByteArray(300, 'a'), 300), -1);  // too long for a frame
    EXPECT_EQ(Fake().count("WriteData"), 9);
    EXPECT_EQ(Fake().count("PortOpen"), 0);
}

// CmdKeyGetKeyWord2 reads two bytes low first (34 12 gives 0x1234) and returns the byte count with
// the raw bytes kept. It waits 50 ms and destroys the printer.
TEST(LinkKeyFrame, ReadersResultRules)
{
    CmdScope scope;
    int32_t word = 77;
    QByteArray raw;
    Fake().reads = {{HexBytes("34 12")}};
    EXPECT_EQ(CmdKeyGetKeyWord2(1, 0x12C, word, raw), 2);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(raw, HexBytes("34 12"));
    EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({50}));
    EXPECT_EQ(Fake().count("PrinterDestroy"), 1);

    struct Case { std::deque<ReadStep> reads; uint32_t n; int32_t result; };
    // CmdKeyGetKeyBytes returns n only when all n bytes arrived. A short reply gives 0, as do
    // bytes that came with an error, and a failed read with no bytes gives -1. Every case waits 60
    // ms.
    const Case cases[] = {
        {{{HexBytes("01 02 03 04 05 06")}}, 6, 6},
        {{{HexBytes("01 02 03 04")}}, 6, 0},  // short reply is not a value
        {{{QByteArray(), -15}}, 6, -1},
        {{{HexBytes("01 02"), -15}}, 6, 0},
    };
    for (const Case& c : cases) {
        // Each case re-creates the printer because the previous reader destroyed it.
        PrtCreatePrinter(QStringLiteral("M"));
        Fake() = FakeEngine{};
        Fake().reads = c.reads;
        QByteArray buf;
        EXPECT_EQ(CmdKeyGetKeyBytes(1, 0x12C, buf, c.n), c.result);
        EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>({60}));
    }

    PrtCreatePrinter(QStringLiteral("M"));
    Fake() = FakeEngine{};
    word = 77;
    // With no reply byte the result is 0 and the caller's word keeps its earlier value.
    EXPECT_EQ(CmdKeyGetKeyWord(1, 0x12C, word), 0);
    EXPECT_EQ(word, 77) << "no byte: value left alone";

    PrtCreatePrinter(QStringLiteral("M"));
    Fake().reads = {{HexBytes("41 00 42")}};
    QString text;
    // The string reader drops the NUL between 41 and 42 and reads through ReadDataEOF, logged with
    // "128".
    CmdKeyGetKeyString(1, 0x190, 32, text);
    EXPECT_EQ(text, QStringLiteral("AB"));
    EXPECT_EQ(Fake().last("ReadDataEOF")->data, QByteArray("128"));

    PrtCreatePrinter(QStringLiteral("M"));
    Fake().reads = {{HexBytes("09")}};
    uint8_t b = 0;
    // Passing true makes the byte reader request key 0xCE with argument 1 and length 1.
    CmdKeyGetKeyByte(true, b);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(HexOf(Fake().writes().back()), HexOf(BuildGetKeyFrame(1, 0xCE, 1)));
}

// Mended: a reader whose frame write failed still read, and stale bytes came back as
// the value.
TEST(LinkKeyFrame, FailedFrameWriteReadsNothing)
{
    // Every frame write fails, so each reader skips its read even though replies are queued.
    // CmdGetKeyFrame and CmdKeyGetKeyByteValue return -1, and the string reader empties the
    // caller's text.
    CmdScope scope;
    Fake().writeCodes = {-15, -15, -15};
    Fake().reads = {{HexBytes("55")}, {HexBytes("55")}, {HexBytes("55")}};
    QByteArray buf;
    EXPECT_EQ(CmdGetKeyFrame(1, 0x64, buf), -1);
    PrtCreatePrinter(QStringLiteral("M"));
    EXPECT_EQ(CmdKeyGetKeyByteValue(1, 0x64, buf), -1);
    PrtCreatePrinter(QStringLiteral("M"));
    QString text = QStringLiteral("old");
    CmdKeyGetKeyString(1, 0x64, 8, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(Fake().count("ReadData") + Fake().count("ReadDataEOF"), 0);
}

TEST(LinkKeyFrame, PortDisciplinesOfTheKeyModule)
{
    struct Case {
        const char* name;
        std::function<QString()> run;  // the result as text
        const char* result;
        int opens, closes, destroys;
        std::vector<uint32_t> sleeps;
    };
    QByteArray buf;
    QString text;
    // Each key-module call is run in a fresh scope and its port handling checked. "byte, left
    // open" opens without closing. CmdKeyGetKeyByte2 with false uses the caller's port, and with
    // true it opens, closes and destroys. CmdKeyDo reads nothing, while every other call reads
    // exactly once.
    const Case cases[] = {
        {"open and drain", [] { CmdKeyOpenAndDrain(); return QString(); }, "", 1, 0, 0, {}},
        {"do", [] { return QString::number(CmdKeyDo(KEY_reset_printer)); }, "0", 1, 1, 1, {}},
        {"getval", [] { return CmdKeyGetVal(KEY_ppl); }, "R", 1, 1, 1, {100}},
        {"byte, left open", [&] { return QString::number(CmdGetKeyByte(1, 0x64, buf)); }, "1", 1, 0, 0, {50}},
        {"byte value", [&] { return QString::number(CmdKeyGetKeyByteValue(1, 0x64, buf)); }, "1", 1, 1, 1, {50}},
        {"byte2, caller's port", [&] { return QString::number(CmdKeyGetKeyByte2(1, 0x64, buf, false)); }, "1", 0, 0, 0, {50}},
        {"byte2, own port", [&] { return QString::number(CmdKeyGetKeyByte2(1, 0x64, buf, true)); }, "1", 1, 1, 1, {50}},
        {"string", [&] { CmdKeyGetKeyString(1, 0x64, 4, text); return text; }, "R", 1, 1, 1, {50}},
    };
    for (const Case& c : cases) {
        CmdScope scope;
        Fake().reads = {{QByteArray("R")}};
        EXPECT_EQ(c.run(), QLatin1String(c.result)) << c.name;
        EXPECT_EQ(Fake().count("PortOpen"), c.opens) << c.name;
        EXPECT_EQ(Fake().count("PortClose"), c.closes) << c.name;
        EXPECT_EQ(Fake().count("PrinterDestroy"), c.destroys) << c.name;
        EXPECT_EQ(Fake().sleeps, c.sleeps) << c.name;
        EXPECT_EQ(Fake().count("ReadData") + Fake().count("ReadDataEOF"), c.name == std::string("do") ? 0 : 1) << c.name;
    }
    {
        CmdScope scope;
        CmdKeyOpenAndDrain();
        // Opening and draining reads once, logged with "512", and writes nothing.
        EXPECT_EQ(Fake().last("ReadData")->data, QByteArray("512"));
        EXPECT_EQ(Fake().count("WriteData"), 0);
    }

    // A reader that opens and cannot: one box, no frame, result 0 (empty text).
    CmdScope scope;
    // Enough refused codes for every open attempt of the six readers below.
    Fake().openCodes = std::deque<int>(12, -13);
    prt::test::MsgBoxRecorder boxes;
    EXPECT_EQ(CmdGetKeyByte(1, 0x64, buf), 0);
    EXPECT_EQ(CmdKeyGetKeyByteValue(1, 0x64, buf), 0);
    int32_t word = 7;
    EXPECT_EQ(CmdKeyGetKeyWord(1, 0x64, word), 0);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(CmdKeyGetKeyBytes(1, 0x64, buf, 4), 0);
    text = QStringLiteral("old");
    CmdKeyGetKeyString(1, 0x64, 4, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(CmdKeyGetVal(KEY_ppl), QString());
    // Each reader shows one box of its own, six in all, and no frame goes out.
    EXPECT_EQ(boxes.calls().size(), 6u);
    EXPECT_EQ(Fake().count("WriteData"), 0);
}
