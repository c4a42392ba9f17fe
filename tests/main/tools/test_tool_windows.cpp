// The device tool windows: command console, printer information, printer status, scan test,
// advanced and Ethernet settings. Their rules as tables; the windows against the printer
// simulator on 127.0.0.1, each saving a picture for review.
#include "MainFixture.h"

#include "FormCommandTest.h"
#include "FormMain_Label.h"
#include "FormNet.h"
#include "FormPrinterInformation.h"
#include "FormPrintText.h"
#include "FormPrintText_Label.h"
#include "FormPrintText_Label_CPCL_V52BT.h"
#include "FormPrinterManage_ESC.h"
#include "FormPrinterStatus.h"
#include "FormRfidSet.h"
#include "FormScanTest.h"
#include "PrinterCMD.h"
#include "SimDefaults.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "SimRoads.h"
#include "SimTcpServer.h"
#include "mdlCommandConsole.h"
#include "mdlCurrentPrinter.h"
#include "mdlFormOpeners.h"
#include "mdlModuleState.h"
#include "mdlPrinterLib.h"
#include "mdlStartup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <string>
#include <utility>
#include <vector>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using mainwin::TempProgram;
using prt::test::Hex;
using prt::test::MsgBoxRecorder;
using namespace prt::sim;

// ---- rules --------------------------------------------------------------------------------

TEST(ConsoleRules, HexParserTable)
{
    // One row per input: the console text, the bytes it should parse to as spaced hex (or nullptr
    // when it is refused), and the zero-based index of the refused piece, e.g. "1B ZZ 40" fails at
    // piece 1, "ZZ".
    struct Case {
        const char* text;
        const char* bytes;  // hex, or nullptr for a refused piece
        int badIndex;
    };
    const Case cases[] = {
        {"0x1B,0x40\r\n0D", "1B 40 0D", -1},
        {"1B  40", "1B 40", -1},            // no zero byte for the gap
        {"1b\n40\r0d", "1B 40 0D", -1},     // LF and CR break lines too
        {"1FF", "FF", -1},                  // low 8 bits
        {"  ", "", -1},
        {"1B ZZ 40", nullptr, 1},
        {"1B 4G", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case parses on its own, so a failed case cannot leave state behind for the next
        // one.
        const THexParse p = ParseConsoleHex(c.text);
        if (c.bytes) {
            // An all-space text like "  " still parses as success, with no bytes.
            EXPECT_TRUE(p.Ok);
            EXPECT_EQ(p.Bytes, Hex(c.bytes));
        } else {
            EXPECT_FALSE(p.Ok);
            // BadIndex is only checked for refused texts; for good ones its value is not part of
            // the rule.
            EXPECT_EQ(p.BadIndex, c.badIndex);
        }
    }
    // The error text is built from the index and text of the refused piece: "Command Error!" then
    // 1, a bar, then "ZZ".
    EXPECT_EQ(ConsoleHexErrorText(ParseConsoleHex("1B ZZ")), "Command Error!1|ZZ");
    // The spaced form leaves a space after every byte, the last one included, so three bytes give
    // nine characters.
    EXPECT_EQ(BytesToHexSpaced(Hex("1B 40 0D")), "1B 40 0D ");
    // The plain form upper-cases as it goes, so "0d" comes back as "0D".
    EXPECT_EQ(BytesToHexPlain(Hex("1B 40 0d")), "1B400D");
    bool ok = false;
    // A round trip: text to spaced hex, then back to text with ok set.
    EXPECT_EQ(HexPageToText(BytesToHexSpaced("SIZE 50 mm"), ok), "SIZE 50 mm");
    EXPECT_TRUE(ok);
    // A page with a non-hex piece gives an empty text and clears ok, so the caller must check ok
    // rather than the text.
    EXPECT_EQ(HexPageToText("41 XY", ok), "");
    EXPECT_FALSE(ok);
}

TEST(ConsoleRules, ClampsControlCodesAndSwitchBytes)
{
    // The read length is kept in 1..256: 300 drops to 256, and an empty field or 0 both become 1.
    EXPECT_EQ(ClampReadLenField("300"), "256");
    EXPECT_EQ(ClampReadLenField(""), "1");
    EXPECT_EQ(ClampReadLenField("0"), "1");
    EXPECT_EQ(ClampReadLenField("12"), "12");
    // The sleep field has a floor of 100: 50 and an empty field both become "100", while 1000
    // passes.
    EXPECT_EQ(ClampSleepField("50"), "100");
    EXPECT_EQ(ClampSleepField(""), "100");
    EXPECT_EQ(ClampSleepField("1000"), "1000");

    TControlCodes c;
    // ControlCodesOfSet fills c and returns true for a known set name. In the standard set STX is
    // character 2.
    ASSERT_TRUE(ControlCodesOfSet("standard", c));
    EXPECT_EQ(c.Stx, QString(QChar(2)));
    EXPECT_EQ(c.CountBy, "^");
    ASSERT_TRUE(ControlCodesOfSet("alternate-2", c));
    EXPECT_EQ(c.Cr, "|");
    EXPECT_EQ(c.Soh, "^");
    // An unknown name returns false. Only the return value is checked here; c is not inspected
    // after it.
    EXPECT_FALSE(ControlCodesOfSet("other", c));
    // c still holds alternate-2 here. In hex mode each placeholder becomes the hex of that set's
    // character ('|' for CR is 7C), while plain text such as "L" stays as written.
    EXPECT_EQ(ReplaceControlPlaceholders("<STX>L<CR>", c, true), "7E" "L" "7C");

    // The first byte is the STX of the set being left, and only the last byte changes with the
    // target set. An empty source set gives a leading 00.
    EXPECT_EQ(DplSwitchBytes("standard", "alternate"), Hex("02 4B 63 43 43 31"));
    EXPECT_EQ(DplSwitchBytes("alternate", "standard"), Hex("7E 4B 63 43 43 53"));
    EXPECT_EQ(DplSwitchBytes("", "alternate-2"), Hex("00 4B 63 43 43 32"));
}

TEST(InformationRules, VersionJourneyAndMileageTexts)
{
    bool ok = false;
    // A fourth byte of 0 adds nothing, a non-zero one adds ".Beta" and its value, three bytes are
    // enough, and two bytes are refused.
    EXPECT_EQ(FirmwareVersionText(Hex("01 02 03 00"), ok), "V 1.2.3");
    EXPECT_TRUE(ok);
    EXPECT_EQ(FirmwareVersionText(Hex("01 02 03 05"), ok), "V 1.2.3.Beta5");
    EXPECT_EQ(FirmwareVersionText(Hex("01 02 03"), ok), "V 1.2.3");
    FirmwareVersionText(Hex("01 02"), ok);
    EXPECT_FALSE(ok);
    // 00 00 03 E8 is 1000. The true form shows it as "1 (m)", 04 D2 (1234) gives "1.234 (m)", and
    // the false form of 1000 gives "3 (m)".
    EXPECT_EQ(JourneyText(Hex("00 00 03 E8"), true, ok), "1 (m)");
    EXPECT_EQ(JourneyText(Hex("00 00 03 E8"), false, ok), "3 (m)");
    EXPECT_EQ(JourneyText(Hex("00 00 04 D2"), true, ok), "1.234 (m)");
    JourneyText(Hex("00 03 E8"), true, ok);
    EXPECT_FALSE(ok) << "fewer than four bytes";
    // The inch form multiplies by 0.0254 and rounds to two places: 1000 gives 25.4, and 12345
    // gives 313.563, shown as 313.56.
    EXPECT_EQ(MileageTextInch("1000", ok), "25.4m");
    EXPECT_TRUE(ok);
    EXPECT_EQ(MileageTextInch("12345", ok), "313.56m");
    // The millimetre form divides by 1000 and ignores surrounding spaces. A non-digit or an empty
    // text clears ok.
    EXPECT_EQ(MileageTextMm(" 1234567 ", ok), "1234.567m");
    MileageTextInch("12a", ok);
    EXPECT_FALSE(ok);
    MileageTextMm("", ok);
    EXPECT_FALSE(ok);
}

TEST(StatusRules, FlagsInTableOrder)
{
    // The status block is 20 bytes. All zero means no flags at all.
    QByteArray block(20, '\0');
    EXPECT_TRUE(PrinterStatusKeys(block).isEmpty());
    // Bits 0 and 2 of byte 18 and bit 5 of byte 17 give three keys. They come in the order of the
    // status table, not the order the bits were set.
    block[18] = 0x05;
    block[17] = 0x20;
    EXPECT_EQ(PrinterStatusKeys(block), QStringList({"FormPrinterStatus_HeadTooHot", "FormPrinterStatus_Printing",
                                                     "FormPrinterStatus_CoverOpen"}));
    // Bit 7 of byte 18 and bit 0 of byte 17 give the two keys. The extra bits 6 and 7 of byte 17
    // add nothing.
    block[18] = char(0x80);
    block[17] = char(0xC1);  // bits 6 and 7 of byte 17 are not shown
    EXPECT_EQ(PrinterStatusKeys(block),
              QStringList({"FormPrinterStatus_LabelJumpping", "FormPrinterStatus_LabelCalibrating"}));
}

TEST(ScanRules, InputCheckAndLabelJob)
{
    // The width must be a whole number from 1 to 108. Anything else, or a height that is not a
    // positive whole number (0, 2.5), returns the matching error text; an empty text means the
    // input passed.
    EXPECT_EQ(CheckScanSize("108", "30"), "");
    EXPECT_EQ(CheckScanSize("109", "30"), "打印宽度不能超过108mm");
    EXPECT_EQ(CheckScanSize("5x", "30"), "打印宽度输入非法");
    EXPECT_EQ(CheckScanSize("0", "30"), "打印宽度输入非法");
    EXPECT_EQ(CheckScanSize("-3", "30"), "打印宽度输入非法");
    EXPECT_EQ(CheckScanSize("50", "0"), "打印高度输入非法");
    EXPECT_EQ(CheckScanSize("50", "2.5"), "打印高度输入非法");
    // The trigger is the 7-byte prefix plus do "scan_trigger" and CRLF: 7 + 19 = 26 bytes.
    EXPECT_EQ(ScanTriggerCommand(), Hex("1B 1C 26 20 56 31 20") + "do \"scan_trigger\"\r\n");
    EXPECT_EQ(ScanTriggerCommand().size(), 26);
    // Each scanned line becomes one TEXT, the first at y 10 and the next at y 50. A double quote
    // inside a line is written as \["].
    EXPECT_EQ(ScanLabelJob("50", "30", {"AB", "C\"D"}),
              QByteArray("CLS\r\nSIZE 50 mm,30 mm\r\n"
                         "TEXT 10,10,\"9\",0,50,50,\"AB\"\r\n"
                         "TEXT 10,50,\"9\",0,50,50,\"C\\[\"]D\"\r\n"
                         "PRINT 1\r\n"));
}

TEST(EthernetRules, AddressPieces)
{
    // A reply shorter than 7 characters, or one that does not split into four pieces, gives an
    // empty list, and the edits then stay empty.
    EXPECT_EQ(SplitAddressReply("10.0.0.5"), QStringList({"10", "0", "0", "5"}));
    EXPECT_EQ(SplitAddressReply("1.2.3"), QStringList());          // shorter than 7
    EXPECT_EQ(SplitAddressReply("1234567.8"), QStringList());      // fewer than four pieces
    // The value sent back joins the four pieces with dots and ends with one more dot.
    EXPECT_EQ(AddressSetValue({"192", "168", "0", "33"}), "192.168.0.33.");
    // An octet must be only digits with a value of 0..255. Leading zeros pass, while a sign, a
    // space, an empty text or 1000 fail.
    for (const char* good : {"0", "255", "007"})
        EXPECT_TRUE(IsValidOctet(good)) << good;
    for (const char* bad : {"256", "", "1a", "-1", " 1", "1000"})
        EXPECT_FALSE(IsValidOctet(bad)) << bad;
}

// ---- windows against the simulator -------------------------------------------------------------

namespace {

using prt::test::WaitFor;

// The 7-byte prefix that starts every getval, setval and do command the tool windows send.
const QByteArray kPrefix("\x1B\x1C\x26\x20\x56\x31\x20", 7);

// Fixture that runs each window against a simulated printer served over TCP. Start must run before
// a window is made, so that the current printer is the simulator's port.
class ToolSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears state left by an earlier test before the simulator gets its handlers and its
        // server.
        mainwin::ResetMainState();
        AddStandardHandlers(printer_);
        server_ = std::make_unique<SimTcpServer>(printer_);
        // A server that failed to listen ends the test here, before any window tries to connect.
        ASSERT_TRUE(server_->ok());
    }
    void TearDown() override
    {
        // Teardown runs in order: the show hook is dropped, then the main window is destroyed
        // before startup is finalized and the state reset. The server stops last.
        SetFormShowHook({});
        form_.reset();
        FinalizeStartup();
        mainwin::ResetMainState();
        server_->stop();
    }
    // Writes a one-row printer list (model, NET, the server's port) and runs the same startup as
    // the program. It then selects and clicks row 0 to make the simulator the current printer.
    void Start(const QString& model)
    {
        TempProgram::Write(p_.ListPath(), (model + "|NET|" + server_->portString() + "||\r\n").toUtf8());
        InitStartupModules();
        InitStartupModes();
        CreateGlobalSingletons();
        form_.reset(new T_frmMain_Label());
        form_->show();
        form_->SelectRow(0);
        form_->lvPrinterListClick();
        // Drops the bytes the main window sent on selection, so that Got only sees what the test
        // provokes.
        printer_.clearReceived();
    }
    // Polls until the bytes appear anywhere in everything received so far. Order and position are
    // not checked.
    bool Got(const QByteArray& bytes)
    {
        return WaitFor([&] { return printer_.received().contains(bytes); });
    }
    void Set(const QByteArray& key, const QByteArray& value) { SimSetValue(printer_, key, value); }
    // Sets a fixed reply to one raw command line. The reply table is changed only under the
    // printer's own mutex.
    void SetRaw(const QByteArray& line, const QByteArray& reply)
    {
        std::lock_guard lock(printer_.mutex());
        ProtoState(printer_)->rawReplies[line] = reply;
    }
    // The ASSERT inside this helper only leaves the helper, not the calling test.
    static void Save(QWidget* w, const char* name)
    {
        ASSERT_TRUE(w->grab().save(QStringLiteral(PRT_MAIN_TEST_OUT_DIR) + "/" + name));
    }

    TempProgram p_;
    SimPrinter printer_;
    std::unique_ptr<SimTcpServer> server_;
    std::unique_ptr<T_frmMain_Label> form_;
};

} // namespace

TEST_F(ToolSim, ConsoleSendsReadsAndSwitchesTheDplControlCodes)
{
    // The model reads "ppl" to decide whether the DPL control-code group shows.
    Set("ppl", "dpl");
    Set("control_codes", "standard");
    Start("D45");
    MsgBoxRecorder boxes;
    T_frmCommandTest w;
    // Replaces the window's wait between the send and the read-back with a 60 ms sleep.
    w.Wait = [](int) { QThread::msleep(60); };
    w.show();
    EXPECT_TRUE(w.gControlCode->isVisible());
    EXPECT_EQ(w.ControlCodeSet(), "standard");
    EXPECT_EQ(w.gControlCode->title(), "Control codes:Standard");
    Save(&w, "commandtest.png");

    // Hex send with read-back.
    SetRaw("ZZZGETJOURNEY", Hex("00 00 03 E8"));
    // In hex mode the page is parsed with ParseConsoleHex before sending.
    w.rdoHex->setChecked(true);
    w.RE[0]->setPlainText(BytesToHexSpaced("ZZZGETJOURNEY\r\n"));
    w.chkSendAndRead->setChecked(true);
    w.btnSend->click();
    EXPECT_TRUE(Got("ZZZGETJOURNEY\r\n"));
    // The 4-byte raw reply is shown as plain hex with no spaces.
    EXPECT_EQ(w.txtReadData->toPlainText(), "000003E8");
    ASSERT_FALSE(boxes.calls().empty());
    EXPECT_EQ(boxes.calls().back().text, "Sent successfully.");

    // A bad piece is refused before anything is sent.
    boxes.clear();
    printer_.clearReceived();
    w.RE[0]->setPlainText("41 QQ 42");
    w.btnSend->click();
    // Exactly one box, the error, and no "sent" box after it.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Command Error!1|QQ");
    // Gives a stray send time to arrive before the received buffer is checked.
    QThread::msleep(50);
    EXPECT_TRUE(printer_.received().isEmpty());

    // Switching the set: STX of the old set, "KcCC1", then do "reset_printer".
    boxes.clear();
    // The switch starts from standard, so its first byte is that set's STX, 02.
    w.btnAlternate->click();
    EXPECT_TRUE(Got(Hex("02 4B 63 43 43 31")));
    EXPECT_TRUE(Got(kPrefix + "do \"reset_printer\"\r\n"));
    // Both the window and the simulator's stored value move to the new set.
    EXPECT_EQ(w.ControlCodeSet(), "alternate");
    EXPECT_EQ(SimValue(printer_, "control_codes"), "alternate");
    EXPECT_EQ(w.gControlCode->title(), "Control codes:Alternate");
    // Control codes go in as captions in text mode, as hex in hex mode.
    w.rdoChar->setChecked(true);
    w.RE[1]->clear();
    w.tabCommandPages->setCurrentIndex(1);
    w.STX->click();
    EXPECT_EQ(w.RE[1]->toPlainText(), "<STX>");
    // Hex mode inserts the hex of the current set's STX: the set is now alternate, whose STX is
    // 7E, followed by a space.
    w.rdoHex->setChecked(true);
    w.RE[1]->clear();
    w.STX->click();
    EXPECT_EQ(w.RE[1]->toPlainText(), "7E ");
}

// Switching the DPL control codes sends the switch, then do "reset_printer" (the printer
// restarts with the new set). They reach the printer in that order over every line: a
// printer that serves many connections at once and gets to what they bring late, newest
// first; one that serves one connection at a time; a 9600-baud line.
TEST_F(ToolSim, ConsoleSwitchesTheControlCodesBeforeTheResetOverEveryLine)
{
    Set("ppl", "dpl");
    Start("D45");
    // Each simulated road gets a fresh line to the same printer and server. The current port is
    // pointed at that line.
    for (const auto& [road, what] : kSimRoads) {
        SCOPED_TRACE(what);
        SimRoadLine line(road, printer_, *server_, 13);
        ASSERT_TRUE(line.ok());
        SetCurrentPortString(line.portString());
        // Resets the set before each road, since the previous road left it at alternate.
        Set("control_codes", "standard");
        MsgBoxRecorder boxes;
        {
            T_frmCommandTest w;
            w.show();
            ASSERT_EQ(w.ControlCodeSet(), "standard");
            // Records where the do log and the overlap count stand, so only this switch is judged.
            const size_t before = SimDoLog(printer_).size();
            const int overlapsBefore = line.overlaps();
            // Slows the printer's handling so that a second connection opened early would overlap
            // the first.
            line.setHandlingLag(300);
            w.btnAlternate->click();
            ASSERT_TRUE(WaitFor([&] { return SimDoLog(printer_).size() >= before + 2; }));
            const std::vector<QByteArray> log = SimDoLog(printer_);
            // The raw switch must be logged before the reset, whatever the road does with late
            // data.
            EXPECT_EQ((std::vector<std::string>{log[before].toStdString(), log[before + 1].toStdString()}),
                      (std::vector<std::string>{"raw:02 4B 63 43 43 31", "\"reset_printer\""}));
            EXPECT_EQ(SimValue(printer_, "control_codes"), "alternate");
            EXPECT_EQ(line.overlaps(), overlapsBefore) << "a connection opened beside one still open";
            ASSERT_EQ(boxes.calls().size(), 1u);
            EXPECT_EQ(boxes.calls()[0].flags, 0u) << "the sent box, no error";
        }
    }
}

TEST_F(ToolSim, ConsoleHidesTheDplGroupsForOtherPrintersAndLoopsUntilStopped)
{
    // V64 is a model without the DPL groups, so both stay hidden.
    Start("V64");
    MsgBoxRecorder boxes;
    T_frmCommandTest w;
    w.show();
    EXPECT_FALSE(w.gControlCode->isVisible());
    EXPECT_FALSE(w.gCode->isVisible());
    // The counter label is a full sentence from the start, before any send.
    EXPECT_EQ(w.lblRecycleTimes->text(), "Sent 0 times") << "a sentence from the start, no lone word";
    w.RE[0]->setPlainText("PING\r\n");
    w.chkRecycle->setChecked(true);
    // 100 is the lowest sleep the field keeps, so the loop repeats fast.
    w.txtSleepTime->setText("100");
    w.btnSend->click();
    EXPECT_EQ(w.btnSend->text(), "Stop");
    // processEvents lets the send timer fire while the test polls.
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return w.LoopCount() >= 2;
    }));
    // A second click stops the loop. The timer must be inactive afterwards and the button text
    // back to Send.
    w.btnSend->click();
    EXPECT_EQ(w.btnSend->text(), "Send");
    EXPECT_FALSE(w.timSend->isActive());
    EXPECT_TRUE(WaitFor([&] { return printer_.received().count("PING\n") >= 2; })) << "a page line ends in LF";
    EXPECT_EQ(w.lblRecycleTimes->text(), "Sent " + QString::number(w.LoopCount()) + " times");
}

TEST_F(ToolSim, InformationWindowReadsVersionAndJourney)
{
    // The journey reply is fixed before Start, so the window reads it as it opens.
    SetRaw("ZZZGETJOURNEY", Hex("00 00 03 E8"));
    SimSetVersion(printer_, Hex("01 02 03"));
    Start("TE62");
    MsgBoxRecorder boxes;
    T_frmPrinterInformation w;
    // Shortens the window's wait for the journey reply to 50 ms.
    w.JourneyWaitMs = 50;
    w.show();
    EXPECT_FALSE(w.ShowProduceDate());
    EXPECT_FALSE(w.lblProduceDate->isVisible());
    // 1000 shown by the false form of JourneyText gives "3 (m)", and the 3-byte version gives "V
    // 1.2.3".
    EXPECT_EQ(w.lblPrintLengthV->text(), "3 (m)");
    EXPECT_EQ(w.lblFirmwareVerV->text(), "V 1.2.3");
    // With the produce-date row hidden, the window keeps two rows and stays under 140 pixels high.
    EXPECT_LT(w.height(), 140) << "the window shrinks to two rows";
    Save(&w, "printerinformation.png");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ToolSim, InformationWindowOfAGdsModelAndSilentPrinters)
{
    // V64 reads the produce date, the mileage and the version as text values.
    Set("factory_produce_time", "20200628");
    Set("mileage", "1000");
    Set("version", "V9.9.9");
    Start("V64");
    {
        T_frmPrinterInformation w;
        w.show();
        EXPECT_TRUE(w.ShowProduceDate());
        EXPECT_EQ(w.lblProduceDateV->text(), "20200628");
        // The mileage 1000 goes through the inch form: 1000 × 0.0254 = 25.4 m.
        EXPECT_EQ(w.lblPrintLengthV->text(), "25.4m");
        // The version reply is shown as sent, with no "V " added.
        EXPECT_EQ(w.lblFirmwareVerV->text(), "V9.9.9");
    }
    // An empty mileage is a failed read, shown as the error text in its row.
    Set("mileage", "");
    T_frmPrinterInformation w;
    w.show();
    EXPECT_EQ(w.lblPrintLengthV->text(), "Failed to read data from the printer")
        << "no reply is not a length";
}

// Every read that fails says so in its own row, and says it whole (the window widens to the
// text); a read that worked keeps its value beside them.
TEST_F(ToolSim, InformationWindowNamesEveryFailedReadInFull)
{
    // Only the date reads; the mileage and the version both fail.
    Set("factory_produce_time", "20200628");
    Set("mileage", "");
    Set("version", "");
    Start("V64");
    MsgBoxRecorder boxes;
    T_frmPrinterInformation w;
    w.show();
    const QString err = "Failed to read data from the printer";
    EXPECT_EQ(w.lblProduceDateV->text(), "20200628");
    EXPECT_EQ(w.lblPrintLengthV->text(), err);
    EXPECT_EQ(w.lblFirmwareVerV->text(), err) << "no version reply is a failed read, not an empty version";
    for (QLabel* v : {w.lblProduceDateV, w.lblPrintLengthV, w.lblFirmwareVerV}) {
        SCOPED_TRACE(v->objectName().toStdString());
        // Each row's label fits its own text, and the label stays within the panel, which stays
        // within the window.
        EXPECT_LE(v->fontMetrics().horizontalAdvance(v->text()), v->contentsRect().width());
        EXPECT_LE(v->geometry().right(), w.pnlPrinterInformation->width());
    }
    EXPECT_LE(w.pnlPrinterInformation->geometry().right(), w.width());
    EXPECT_LE(w.btnClose->geometry().right(), w.width());
    Save(&w, "printerinformation_failed.png");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ToolSim, StatusListsFlagsAndRefreshWorksTwiceInARow)
{
    // Same bits as the flag rule above: byte 18 = 0x05 and byte 17 = 0x20 give three lines.
    QByteArray block(20, '\0');
    block[18] = 0x05;
    block[17] = 0x20;
    Set("printer_status", block);
    Start("V64");
    MsgBoxRecorder boxes;
    T_frmPrinterStatus w;
    w.show();
    EXPECT_EQ(w.RichEdit1->toPlainText(), "Print head too hot\nPrinting\nCover open\n");
    Save(&w, "printerstatus.png");
    // A zero block empties the list rather than keeping the old flags.
    block[18] = 0;
    block[17] = 0;
    Set("printer_status", block);
    w.btnRefresh->click();
    EXPECT_EQ(w.RichEdit1->toPlainText(), "");
    // A reply too short to be a block is shown as a failed read.
    Set("printer_status", "short");
    w.btnRefresh->click();
    EXPECT_EQ(w.RichEdit1->toPlainText(), "Failed to read data from the printer");
    EXPECT_TRUE(boxes.calls().empty()) << "every refresh opened the port";
    // One getval when the window is shown plus one per refresh gives 3.
    EXPECT_EQ(printer_.received().count(kPrefix + "getval \"printer_status\"\r\n"), 3);
}

TEST_F(ToolSim, ScanTestPrintsTheScannedLines)
{
    {
        std::lock_guard lock(printer_.mutex());
        // The do reply is set under the printer's mutex. Its CRLF splits it into the two scanned
        // lines.
        ProtoState(printer_)->doReplies["scan_trigger"] = "ABC\r\nDEF";
    }
    Start("ZR905K");
    MsgBoxRecorder boxes;
    T_frmScanTest w;
    // Shorter read wait and timer interval keep the test fast; the result does not change.
    w.ReadWaitMs = 20;
    w.tmrScanTest->setInterval(10);
    w.show();
    Save(&w, "scantest.png");
    // The English UI shows English texts (the window once had only its Chinese ones).
    EXPECT_EQ(w.windowTitle(), "Scan Test");
    EXPECT_EQ(w.grpTestParam->title(), "Test Settings");
    EXPECT_EQ(w.lblPrintWidth->text(), "Printable width:");
    EXPECT_EQ(w.lblPrintHeight->text(), "Printable height:");
    EXPECT_EQ(w.btnScanTest->text(), "Scan Test");
    // The edit starts no earlier than the label's right edge as measured by its size hint.
    EXPECT_GE(w.edtPrintWidth->x(), w.lblPrintWidth->x() + w.lblPrintWidth->sizeHint().width())
        << "the edit leaves the label its text's width";
    // testEnded marks the end of a scan run. The button is disabled until it comes.
    QSignalSpy ended(&w, &T_frmScanTest::testEnded);
    w.btnScanTest->click();
    EXPECT_FALSE(w.btnScanTest->isEnabled());
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_TRUE(w.btnScanTest->isEnabled());
    // The trigger goes out first, then the label job built from the two lines with the default 50
    // by 30 size.
    EXPECT_TRUE(Got(ScanTriggerCommand()));
    EXPECT_TRUE(Got("CLS\r\nSIZE 50 mm,30 mm\r\nTEXT 10,10,\"9\",0,50,50,\"ABC\"\r\n"
                    "TEXT 10,50,\"9\",0,50,50,\"DEF\"\r\n"
                    "PRINT 1\r\n"));
    // A width above 108 is refused before the port opens.
    printer_.clearReceived();
    // 109 fails CheckScanSize, so only the error box appears. In the English UI it shows the
    // English text.
    w.edtPrintWidth->setText("109");
    w.btnScanTest->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "The print width may not exceed 108mm.");
}

TEST_F(ToolSim, EthernetSettingsReadAndWrite)
{
    Set("eth_dhcp", "off");
    Set("eth_ip", "10.0.0.5");
    Set("eth_mask", "255.255.255.0");
    // "10.0.0" is 6 characters, under the 7 SplitAddressReply needs.
    Set("eth_gateway", "10.0.0");  // too short: its edits stay empty
    Start("V64");
    MsgBoxRecorder boxes;
    {
        // For V64 the advanced window shows one entry, the Ethernet button.
        TfrmAdvancedSettings a;
        EXPECT_EQ(a.ShownCount(), 1);
        EXPECT_FALSE(a.btnEthernetSetting->isHidden());
        Save(&a, "advancedsettings.png");
    }
    // The Ethernet window reads its values while it is being built, before any show.
    TFormNet w;
    EXPECT_EQ(w.cmbDHCP->currentText(), "OFF");
    EXPECT_EQ(w.txtIP[0]->text(), "10");
    EXPECT_EQ(w.txtIP[3]->text(), "5");
    EXPECT_EQ(w.txtSubnet[2]->text(), "255");
    EXPECT_EQ(w.txtGateway[0]->text(), "");
    // With DHCP off the address edits are enabled.
    EXPECT_TRUE(w.txtIP[0]->isEnabled());
    Save(&w, "formnet.png");

    w.txtIP[3]->setText("6");
    printer_.clearReceived();
    // The order is DHCP, address, mask. The gateway is skipped because its edits are empty.
    w.btnSet->click();
    const QByteArray set = kPrefix + "setval ";
    EXPECT_TRUE(Got(set + "\"eth_dhcp\" \"off\"\r\n" + set + "\"eth_ip\" \"10.0.0.6.\"\r\n" + set
                    + "\"eth_mask\" \"255.255.255.0.\"\r\n"));
    EXPECT_FALSE(printer_.received().contains("eth_gateway"));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Parameters were set successfully.");

    // A second Set after the first closed and destroyed the printer object still works;
    // a bad octet is refused before any byte goes out.
    boxes.clear();
    printer_.clearReceived();
    // 300 fails IsValidOctet, so an error box appears and nothing is sent.
    w.txtSubnet[0]->setText("300");
    w.btnSet->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].flags, unsigned(prt::MB_ICONERROR_));
    QThread::msleep(50);
    EXPECT_TRUE(printer_.received().isEmpty());
    w.txtSubnet[0]->setText("255");
    // Index 0 is DHCP on. It disables the address edits and leaves the address out of the Set,
    // while the mask is still sent.
    w.cmbDHCP->setCurrentIndex(0);
    EXPECT_FALSE(w.txtIP[0]->isEnabled());
    w.btnSet->click();
    EXPECT_TRUE(Got(set + "\"eth_dhcp\" \"on\"\r\n" + set + "\"eth_mask\" \"255.255.255.0.\"\r\n"));
    EXPECT_FALSE(printer_.received().contains("eth_ip"));
}

TEST(EthernetSetRules, ASetCountsOnlyWhenThePrinterStillAnswersAfterIt)
{
    using O = TNetSetOutcome;
    // One row per outcome input: whether every setval was written, whether the printer answered
    // after them, whether the line is a network one, whether an address or mask went out, and
    // whether a fresh connection to the address in use answers.
    struct Case {
        bool written, answered, overNetwork, addressOrMask, answersAtAddressInUse;
        O outcome;
        const char* key;
    };
    // A worked row: not answered, over the network, with an address or mask sent and no answer at
    // the address in use gives SentNoAnswerAtAddress. The same row with an answer there gives
    // Failed.
    const Case cases[] = {
        {true, true, true, true, false, O::Set, "_ParaSet_OK"},
        {true, true, false, false, false, O::Set, "_ParaSet_OK"},
        {true, false, false, false, false, O::Failed, "_ParaSet_Fail"},
        {true, false, true, false, false, O::Failed, "_ParaSet_Fail"},  // only DHCP and gateway went
        {true, false, false, true, false, O::Failed, "_ParaSet_Fail"},  // a serial line has no address
        {true, false, true, true, false, O::SentNoAnswerAtAddress, "FormNet_MSGNoAnswerAtAddress"},
        {false, false, true, true, false, O::SentNoAnswerAtAddress, "FormNet_MSGNoAnswerAtAddress"},  // gone before the gateway
        // A fresh connection to the address in use still gets an answer: the printer kept
        // its address, so the link died and the Set failed.
        {true, false, true, true, true, O::Failed, "_ParaSet_Fail"},
        {false, false, true, true, true, O::Failed, "_ParaSet_Fail"},
        {false, true, true, true, false, O::Failed, "_ParaSet_Fail"},   // still there: a setval failed
        {false, false, false, false, false, O::Failed, "_ParaSet_Fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << c.answered << c.overNetwork << c.addressOrMask
                                        << c.answersAtAddressInUse);
        // Each outcome maps to one text key: Set to "_ParaSet_OK", Failed to "_ParaSet_Fail", and
        // the no-answer case to its own key.
        const O o = NetSetOutcome(c.written, c.answered, c.overNetwork, c.addressOrMask, c.answersAtAddressInUse);
        EXPECT_EQ(o, c.outcome);
        EXPECT_EQ(NetSetOutcomeTextKey(o), c.key);
    }
    // The fresh connection is asked only when the first one went silent over the network
    // after an address or mask went out.
    EXPECT_TRUE(NetSetNeedsFreshLook(false, true, true));
    EXPECT_FALSE(NetSetNeedsFreshLook(true, true, true));
    EXPECT_FALSE(NetSetNeedsFreshLook(false, false, true));
    EXPECT_FALSE(NetSetNeedsFreshLook(false, true, false));
}

// A Set of the Ethernet window over the network, each with a fresh window: a good one, the
// link cut inside a setval or at the last line end, a printer that takes nothing after the
// first bytes, and one that takes a new address at once. When the link goes silent after
// the address or mask went out, a fresh connection to the address in use tells a printer
// that moved (no answer there) from a link that died (the printer still answers there).
TEST_F(ToolSim, EthernetSetIsReportedDoneOnlyWhenThePrinterStillAnswers)
{
    // The exact command lines a Set can send. The check is the getval of eth_dhcp that follows the
    // last setval.
    const QByteArray set = kPrefix + "setval ";
    const QByteArray dhcpOn = set + "\"eth_dhcp\" \"on\"\r\n";
    const QByteArray gateway = set + "\"eth_gateway\" \"10.0.0.1.\"\r\n";
    const QByteArray mask = set + "\"eth_mask\" \"255.255.255.0.\"\r\n";
    const QByteArray sameIp = set + "\"eth_ip\" \"10.0.0.5.\"\r\n";
    const QByteArray check = kPrefix + "getval \"eth_dhcp\"\r\n";
    const QString done = "Parameters were set successfully.";
    const QString failed = "Setting the parameters failed.";
    const QString gone = "The settings were sent, but the printer no longer answers at the address in use: it may "
                         "have taken the new address already. Connect to it at its new address.";
    enum Fault { None, Cut, NewAddressAtOnce };
    struct Case {
        const char* what;
        // With DHCP off the DHCP, address, mask and gateway lines go out in that order.
        bool dhcpOff;       // address, mask and gateway sent; else DHCP and gateway only
        bool sameAddress;   // the address the printer has sent back unchanged (else a new one)
        Fault fault;
        QByteArray cutIn;   // the command the link is cut in
        // For the same-address case, 60 - 32: the DHCP-off line is 32 bytes, so 28 of the 36-byte
        // address line arrive, 60 bytes in all.
        int cutBytes;       // its bytes that reach the printer
        bool drops;         // the printer drops the connection (else it goes quiet)
        // Connections are refused this long after the fault. away makes the fresh connection fail,
        // and 0 lets it answer.
        int refuseMs;       // after the fault the printer refuses connections this long
        QString box;
        unsigned flags;
    };
    const int away = 2500;  // well past the check's wait of 1 s, when the fresh connection is tried
    const Case cases[] = {
        {"good, DHCP on", false, false, None, {}, 0, false, 0, done, prt::MB_ICONINFORMATION_},
        {"good, fixed address", true, false, None, {}, 0, false, 0, done, prt::MB_ICONINFORMATION_},
        {"cut inside the gateway, dropped", false, false, Cut, gateway, 20, true, 0, failed, prt::MB_ICONERROR_},
        {"cut at the gateway's line end, dropped", false, false, Cut, gateway, int(gateway.size()) - 1, true, 0, failed,
         prt::MB_ICONERROR_},
        {"nothing taken after 10 bytes, quiet", false, false, Cut, dhcpOn, 10, false, 0, failed, prt::MB_ICONERROR_},
        {"cut inside the mask after the address went, still there", true, false, Cut, mask, 30, true, 0, failed,
         prt::MB_ICONERROR_},
        {"same address sent, quiet 60 bytes in, still there", true, true, Cut, sameIp, 60 - 32, false, 0, failed,
         prt::MB_ICONERROR_},
        {"cut inside the mask after the address went, gone", true, false, Cut, mask, 30, true, away, gone,
         prt::MB_ICONINFORMATION_},
        {"new address taken at once", true, false, NewAddressAtOnce, {}, 0, false, away, gone,
         prt::MB_ICONINFORMATION_},
    };
    Set("eth_dhcp", "off");
    Set("eth_ip", "10.0.0.5");
    Set("eth_mask", "255.255.255.0");
    Set("eth_gateway", "10.0.0.1");
    Start("V64");
    MsgBoxRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Waits until the previous case's refusal period has ended.
        ASSERT_TRUE(WaitFor([&] { return server_->acceptsConnections(); }));
        // Earlier cases may have changed these values, so each case starts from the same address.
        Set("eth_dhcp", "off");
        Set("eth_ip", "10.0.0.5");
        TFormNet w;
        ASSERT_EQ(w.txtGateway[3]->text(), "1");
        w.cmbDHCP->setCurrentIndex(c.dhcpOff ? 1 : 0);
        // With DHCP on the subnet edits are emptied, so no mask line goes out.
        if (!c.dhcpOff)
            for (QLineEdit* e : w.txtSubnet)
                e->clear();
        if (!c.sameAddress)
            w.txtIP[3]->setText("6");
        printer_.clearReceived();
        boxes.clear();
        if (c.fault == Cut)
            printer_.cutLinkIn(c.cutIn, c.cutBytes, c.drops, c.refuseMs);
        // -1 turns the immediate address change off. It is set again to -1 right after the click
        // so that later cases are not affected.
        SimTakeNewAddressAtOnce(printer_, c.fault == NewAddressAtOnce ? c.refuseMs : -1);
        const int connectionsBefore = printer_.connections();
        w.btnSet->click();
        SimTakeNewAddressAtOnce(printer_, -1);
        if (c.fault == None) {
            EXPECT_TRUE(Got(gateway + check)) << "the check goes after the last setval";
            // A good Set uses one connection, and the fresh look never opens another.
            EXPECT_EQ(printer_.connections(), connectionsBefore + 1) << "a good Set needs no second look";
        }
        if (c.fault == NewAddressAtOnce) {
            // The address arrived; nothing after it did.
            EXPECT_EQ(SimValue(printer_, "eth_ip"), "10.0.0.6.");
            const std::vector<SimTextCmd> log = SimTextLog(printer_);
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back().key, "eth_ip");
        }
        if (c.sameAddress) {
            EXPECT_EQ(SimValue(printer_, "eth_ip"), "10.0.0.5");
            // The fresh connection sends the same getval as the check, so received ends with it.
            EXPECT_TRUE(printer_.received().endsWith(check)) << "the fresh connection asks the same question";
        }
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, c.box);
        EXPECT_EQ(boxes.calls()[0].flags, c.flags);
    }
}

TEST_F(ToolSim, AdvancedWindowOfAModelWithoutEthernetIsEmptyAndLeavesThePortClosed)
{
    Start("F58S");
    TfrmAdvancedSettings a;
    // F58S shows no entries and hides the Ethernet button.
    EXPECT_EQ(a.ShownCount(), 0);
    EXPECT_TRUE(a.btnEthernetSetting->isHidden());
    QStringList opened;
    SetFormShowHook([&](QWidget* w) { opened << w->objectName(); });
    // The hook records every window shown. btnNetClick on this model must open none.
    a.btnNetClick();
    EXPECT_TRUE(opened.isEmpty());
}

// Every function and tool window that opens the port tells, when the open fails, what its
// code means, in the UI language: the printer here is a loopback port nobody listens on.
TEST_F(ToolSim, EveryFailedOpenSaysWhatItsCodeMeans)
{
    // Each case opens the port once through a different window or function of the main window.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"main window connection test", [&] { form_->btnConnectTest->click(); }},
        {"main window parameter setting", [&] { form_->RunFunction("btnParameterSetting"); }},
        {"main window self-test", [&] { form_->RunFunction("btnPrintConfigInfo"); }},
        {"main window scan test", [&] { form_->RunFunction("btnScanTest"); }},
        {"advanced settings", [] { TfrmAdvancedSettings().btnNetClick(); }},
        {"Ethernet settings", [] { TFormNet w; }},
        {"command console",
         [] {
             T_frmCommandTest w;
             w.show();
             w.RE[0]->setPlainText("PING");
             w.btnSend->click();
         }},
        {"printer information", [] { T_frmPrinterInformation().show(); }},
        {"printer status", [] { T_frmPrinterStatus().show(); }},
        {"scan test window", [] { T_frmScanTest().btnScanTestClick(); }},
        {"RFID settings", [] { TfrmRfidSet().btnReadParaClick(); }},
        {"label test text",
         [] {
             T_frmPrintTextLabel w;
             w.txtPrintText->setPlainText("a");
             w.btnPrint->click();
         }},
        {"CPCL page test text",
         [] {
             T_frmPrintTextLabelCpclV52bt w;
             w.txtPrintText->setPlainText("a");
             w.btnPrint->click();
         }},
        {"receipt test text",
         [] {
             T_frmPrintText w;
             w.txtPrintText->setPlainText("a");
             w.btnPrint->click();
         }},
        {"ESC/POS test text",
         [] {
             TForm25 w;
             w.txtPrintText->setPlainText("a");
             w.btnPrint->click();
         }},
    };
    struct Language {
        const char* arg;
        QString text;
    };
    const Language languages[] = {
        {"-EN", "Failed to open the port:-13 (network connection refused or unreachable)"},
        {"-CN", QString::fromUtf8("打开端口失败:-13 (网络连接被拒绝或无法到达)")},
    };
    // With the server stopped the port refuses connections, and every open fails with code -13.
    server_->stop();  // the printer's port now refuses connections
    for (const Language& l : languages) {
        SCOPED_TRACE(l.arg);
        // The language comes from the program arguments, so each language runs its own Start.
        SetProgramArgs({l.arg});
        Start("V64");
        for (const Case& c : cases) {
            // A fresh recorder per case, so each case must produce the text itself.
            MsgBoxRecorder boxes;
            c.run();
            // The expected text only has to be among the boxes shown; other boxes are allowed.
            EXPECT_TRUE(boxes.texts().contains(l.text)) << c.name << ": " << boxes.texts().join(" | ").toStdString();
        }
        // Same order as TearDown, so the next language's Start begins from reset state.
        form_.reset();
        FinalizeStartup();
        mainwin::ResetMainState();
    }
}
