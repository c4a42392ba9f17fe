// The shared form life cycle against the simulator: read on show, Set, Close, the failed
// read road, the keyboard Set clamp, the octet check and the printer-object guarantee.
#include "LayoutAFixture.h"
#include "PrtTexts.h"
#include "mdlParaBlockLayout.h"
#include "mdlParaSetWidgets.h"

#include <QComboBox>
#include <functional>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace paratest;
using prt::sim::SimByte;
using prt::test::Hex;
using prt::test::ToHex;

namespace {

// A small form on layout-A rows: density 34, stop-print 114, the address 88-91.
class TTestForm : public TParaSetForm {
public:
    // Builds the density combo with its label, the stop-print edit and four address edits; btnSet
    // and btnClose come from TParaSetForm and are only placed in the layout here, under the grid.
    TTestForm()
    {
        setObjectName(QStringLiteral("T_frmParaSet_Test"));
        auto* grid = new QGridLayout;
        cmbDensity = new QComboBox(this);
        cmbDensity->setObjectName(QStringLiteral("cmbDensity"));
        // Item i shows the number i, so the combo index equals the stored value: byte 9 shows "9",
        // and choosing index 15 writes 15.
        cmbDensity->addItems(paraset::NumberItems(0, 15));
        lblDensity = new QLabel(QStringLiteral("Density"), this);
        // The buddy gives the combo its accessible name, which the read test expects to be the
        // label's caption "Density".
        lblDensity->setBuddy(cmbDensity);
        txtStopPrint = new QLineEdit(this);
        // Without a buddy, the edit's accessible name falls back to this object name, as the read
        // test checks.
        txtStopPrint->setObjectName(QStringLiteral("txtStopPrint"));
        // Three digits with the range 0 to 255: the keyboard Set test types "300" and expects 255
        // in byte 114.
        RegisterNumberEdit(txtStopPrint, 3, paraset::TValueRange{0, 255});
        grid->addWidget(lblDensity, 0, 0);
        grid->addWidget(cmbDensity, 0, 1);
        grid->addWidget(txtStopPrint, 1, 1);
        for (int i = 1; i <= 4; ++i) {
            auto* e = new QLineEdit(this);
            // The edits are named txtIP1 to txtIP4 and appended in order, so ip[0] is byte 88 and
            // ip[3] is byte 91.
            e->setObjectName(QStringLiteral("txtIP%1").arg(i));
            // No range is given here, so a typed "300" survives until CheckBeforeSet, where
            // CheckOctets refuses it.
            RegisterNumberEdit(e, 3);
            ip << e;
            grid->addWidget(e, 2, i);
        }
        auto* lay = new QVBoxLayout(this);
        lay->addLayout(grid);
        lay->addWidget(btnSet);
        lay->addWidget(btnClose);
    }
    QComboBox* cmbDensity;
    QLabel* lblDensity;
    QLineEdit* txtStopPrint;
    QList<QLineEdit*> ip;
    // Counts the calls of AfterGoodWrite; the tests read it to tell whether the step after a
    // confirmed write ran.
    int afterWrites = 0;

protected:
    void InitLanguage() override {}
    // Both hooks pass the same three rows, so reading and writing touch only bytes 34, 114 and 88
    // to 91.
    void SplitSetting() override { SplitFields(Fields(), Block(), this); }
    void ReplacePrintSetting() override { ReplaceFields(Fields(), Block(), this); }
    // A false result stops the Set before anything is sent; the caption begins the box text "IP
    // Address must be between 0 and 255.".
    bool CheckBeforeSet() override { return CheckOctets({{QStringLiteral("IP Address"), ip}}); }
    TCmdDoOutcome AfterGoodWrite() override
    {
        // Returns an empty outcome, so the success path goes on to its box and closes the form.
        ++afterWrites;
        return {};
    }

private:
    // Keeps the layout-A rows that start at 34, 114 or 88, in LayoutA's order; the row at 88 spans
    // the four address bytes.
    static TBlockLayout Fields()
    {
        TBlockLayout f;
        for (const TBlockField& r : LayoutA())
            if (r.Pos == 34 || r.Pos == 114 || r.Pos == 88)
                f.push_back(r);
        return f;
    }
};

// SimForm supplies the simulated printer, the message-box recorder, the server and helpers such as
// ShowAndRead, Writes and Pump.
class ParaSetForm : public SimForm {};

} // namespace

TEST_F(ParaSetForm, ReadShowsRowsAndSetWritesTheSameBlockBack)
{
    struct Kind {
        int kind;
        QByteArray read, writeHead;
    };
    // For each SDK kind, the bytes of its block read request and the header that goes before a
    // written block; kinds 1 and 0 differ in both.
    const Kind kinds[] = {{1, Hex("5A 5A 5A 43 52 0A"), Hex("5A 5A 5A 43 57 20")}, {0, Hex("12 62"), Hex("12 63")}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        SetPrinterSdkKind(k.kind);
        // Listed positions get the given values and every other byte gets a filler, so a byte that
        // is moved or lost shows up in the hex compare.
        const QByteArray stored = prt::sim::SimMakeFilledBlock({{34, 9}, {114, 200}, {88, 192}, {89, 168}, {90, 1}, {91, 7}});
        prt::sim::SimSetBlock(printer, stored);
        // The stream, the boxes and the recorded writes are cleared each round, so the second kind
        // is not judged by what the first one sent.
        printer.clearReceived();
        boxes.clear();
        {
            // The simulator keeps its protocol state under the printer's mutex, so the write list
            // is cleared while that mutex is held.
            std::lock_guard l(printer.mutex());
            prt::sim::ProtoState(printer)->blockWrites.clear();
        }
        TTestForm form;
        ASSERT_TRUE(ShowAndRead(&form));
        ASSERT_EQ(form.ReadState(), TParaSetForm::TReadState::Good);
        EXPECT_EQ(form.cmbDensity->currentText(), "9");
        EXPECT_EQ(form.txtStopPrint->text(), "200");
        // Only the first and last octets are joined; the middle two are covered by the edit test.
        EXPECT_EQ(form.ip[0]->text() + "." + form.ip[3]->text(), "192.7");
        EXPECT_TRUE(form.btnSet->isEnabled());
        EXPECT_EQ(form.cmbDensity->accessibleName(), "Density") << "the label's caption";
        EXPECT_EQ(form.txtStopPrint->accessibleName(), "txtStopPrint") << "else the control name";
        form.btnSet->click();
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 1u);
        // The compare covers the whole block, sum bytes included, so the form sends back exactly
        // what it read and rebuilds nothing.
        EXPECT_EQ(ToHex(writes[0]), ToHex(stored)) << "every byte as read";
        // The write has no answer: the block is read back (one more request, 256 bytes
        // back) before the form reports it done.
        EXPECT_EQ(ToHex(printer.received()), ToHex(k.read + k.writeHead + stored + k.read));
        // Exactly one box: the success text, with the message caption and flags 64.
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, "_ParaSet_OK");
        EXPECT_EQ(boxes.calls()[0].caption, "_MSG_Title_Message");
        EXPECT_EQ(boxes.calls()[0].flags, 64u);
        EXPECT_EQ(form.afterWrites, 1);
        // A confirmed write accepts the dialog and hides it.
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(ParaSetForm, EachEditChangesOnlyItsOwnBytes)
{
    const QByteArray stored = prt::sim::SimMakeFilledBlock({{34, 3}, {114, 10}, {88, 10}, {89, 0}, {90, 0}, {91, 1}});
    prt::sim::SimSetBlock(printer, stored);
    TTestForm form;
    ASSERT_TRUE(ShowAndRead(&form));
    form.cmbDensity->setCurrentIndex(15);
    form.txtStopPrint->setText("77");
    form.ip[2]->setText("254");
    form.btnSet->click();
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    QByteArray expect = stored;
    expect[34] = 15;
    expect[114] = 77;
    // char(254) is used because QByteArray holds char; the compare goes through hex, so the sign
    // does not matter.
    expect[90] = char(254);
    // Only bytes 0 to 253 are compared, because byte 254 carries the block sum, which follows the
    // edited bytes.
    EXPECT_EQ(ToHex(writes[0].left(254)), ToHex(expect.left(254)));
}

TEST_F(ParaSetForm, FailedReadsShowTheTextAndCloseWithoutWriting)
{
    const QByteArray good = prt::sim::SimMakeFilledBlock();
    QByteArray wrongSum = good;
    // Flipping the low bit of byte 254 keeps the length right but breaks the sum.
    wrongSum[254] = char(wrongSum.at(254) ^ 1);
    struct Case {
        const char* name;
        QByteArray reply;  // empty: no reply at all
        prt::sim::SimFaults faults;
        const char* text;
    };
    prt::sim::SimFaults garbage;
    garbage.garbage = true;
    // No reply, a zero block or garbage give "_Err_ReadData"; a reply cut short or a wrong sum
    // gives "_Err_CheckSum".
    const Case cases[] = {
        {"silence", {}, {}, "_Err_ReadData"},
        {"cut short", good.left(120), {}, "_Err_CheckSum"},
        {"zero block", QByteArray(256, '\0'), {}, "_Err_ReadData"},
        {"wrong sum", wrongSum, {}, "_Err_CheckSum"},
        {"garbage", good, garbage, "_Err_ReadData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        printer.clearReceived();
        printer.setFaults(c.faults);
        // An empty reply means silence, so the noReply fault is added on top of the case's other
        // faults instead of setting a reply.
        if (c.reply.isEmpty()) {
            prt::sim::SimFaults quiet = c.faults;
            quiet.noReply = true;
            printer.setFaults(quiet);
        } else {
            prt::sim::SimSetBlockReply(printer, c.reply);
        }
        TTestForm form;
        // Set before the read, so the test can see that a failed read leaves the control as it
        // was.
        form.cmbDensity->setCurrentIndex(4);
        ASSERT_TRUE(ShowAndRead(&form));
        EXPECT_EQ(form.ReadState(), TParaSetForm::TReadState::Failed);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, c.text);
        EXPECT_EQ(boxes.calls()[0].caption, "_MSG_Title_Error");
        EXPECT_EQ(boxes.calls()[0].flags, 16u);
        EXPECT_FALSE(form.btnSet->isEnabled()) << "a write would send the zero block";
        EXPECT_EQ(form.cmbDensity->currentIndex(), 4) << "controls keep their states";
        // Even when called directly, btnSetClick must send nothing after a failed read; the form
        // then closes by itself through Timer1.
        form.btnSetClick();  // even a direct call writes nothing
        EXPECT_TRUE(form.Timer1->isActive());
        // Waits up to 2000 ms for the timer to hide the form.
        EXPECT_TRUE(Pump([&] { return !form.isVisible(); }, 2000)) << "Timer1 closes the form";
        // The short pause lets any late bytes reach the simulator before the stream is searched
        // for a write command.
        QThread::msleep(30);
        EXPECT_FALSE(printer.received().contains("ZZZCW"));
        EXPECT_TRUE(prt::sim::SimBlockWrites(printer).empty());
        // Faults and the canned reply are reset, so the next case and later tests start from a
        // sound printer.
        printer.setFaults({});
        prt::sim::SimSetBlockReply(printer, {});
    }
}

TEST_F(ParaSetForm, ABlockSplitInTwoIsReadWhole)
{
    const QByteArray stored = prt::sim::SimMakeFilledBlock({{34, 12}});
    prt::sim::SimSetBlock(printer, stored);
    prt::sim::SimFaults split;
    // The reply comes in two parts, 200 bytes and then the rest 5 ms later, and the form must join
    // them into one block.
    split.splitReplyAt = 200;
    split.splitDelayMs = 5;
    printer.setFaults(split);
    TTestForm form;
    ASSERT_TRUE(ShowAndRead(&form));
    // On failure, the assertion message prints the box text to show which error path was taken.
    ASSERT_EQ(form.ReadState(), TParaSetForm::TReadState::Good) << (boxes.calls().empty() ? "" : boxes.calls()[0].text.toStdString());
    EXPECT_EQ(ToHex(Bytes(form.Block())), ToHex(stored));
}

TEST_F(ParaSetForm, FailedWriteAndCloseWriteNothingGood)
{
    // The first form edits stop print and then presses Close; the second form exercises the
    // write's failure path.
    prt::sim::SimSetBlock(printer, prt::sim::SimMakeFilledBlock());
    {
        TTestForm form;
        ASSERT_TRUE(ShowAndRead(&form));
        form.txtStopPrint->setText("5");
        form.btnClose->click();
        EXPECT_FALSE(form.isVisible());
    }
    TTestForm form;
    ASSERT_TRUE(ShowAndRead(&form));
    boxes.clear();
    // Stopping the server after the good read makes the write's port open fail.
    server->stop();  // the write cannot open the port
    form.btnSet->click();
    // The open error box comes first, so the Set failure is the second box.
    ASSERT_EQ(boxes.calls().size(), 2u) << "the open error, then the failure";
    EXPECT_EQ(boxes.calls()[1].text, "_Err_ParaSet");
    EXPECT_EQ(boxes.calls()[1].flags, 16u);
    EXPECT_EQ(form.afterWrites, 0);
    // A write that fails outright closes the form, unlike an unconfirmed write, which keeps it
    // open.
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(prt::sim::SimBlockWrites(printer).empty()) << "Close wrote nothing";
}

// The printer's own block decides: a read back that fails shows its error, another block
// than the one written shows "_ParaSet_Fail"; the form stays open with the edits, nothing
// follows the write, and Set can be pressed again.
TEST_F(ParaSetForm, AWriteTheBlockReadBackDoesNotConfirmKeepsTheFormOpen)
{
    struct Case {
        const char* name;
        // Puts the printer into its faulty state after the good read, so only the write and its
        // read back meet the fault.
        std::function<void(prt::sim::SimPrinter&)> fault;
        const char* text;
        bool oldBlockStays;  // the printer did not take the write
    };
    const Case cases[] = {
        {"silent after the write",
         [](prt::sim::SimPrinter& p) {
             prt::sim::SimFaults quiet;
             quiet.noReply = true;
             p.setFaults(quiet);
         },
         "_Err_ReadData", false},
        {"keeps its old block", [](prt::sim::SimPrinter& p) { prt::sim::SimSetBlockKeepsOld(p, true); }, "_ParaSet_Fail",
         true},
        {"link cut inside the block",
         [](prt::sim::SimPrinter& p) {
             prt::sim::SimFaults cut;
             // The link drops after 100 bytes, so the printer never gets the whole block and keeps
             // its old one.
             cut.disconnectAfterBytes = 100;
             p.setFaults(cut);
         },
         "_ParaSet_Fail", true},
    };
    const QByteArray stored = prt::sim::SimMakeFilledBlock({{114, 10}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prt::sim::SimSetBlock(printer, stored);
        TTestForm form;
        ASSERT_TRUE(ShowAndRead(&form));
        ASSERT_EQ(form.ReadState(), TParaSetForm::TReadState::Good);
        boxes.clear();
        form.txtStopPrint->setText("99");
        c.fault(printer);
        form.btnSet->click();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, c.text);
        EXPECT_EQ(boxes.calls()[0].caption, "_MSG_Title_Error");
        EXPECT_EQ(boxes.calls()[0].flags, 16u);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.txtStopPrint->text(), "99");
        EXPECT_TRUE(form.btnSet->isEnabled());
        EXPECT_EQ(form.afterWrites, 0) << "nothing follows an unconfirmed write";
        // Checked only where the printer refused the block; in the silent case it may already hold
        // the edit.
        if (c.oldBlockStays) {
            EXPECT_EQ(ToHex(prt::sim::SimBlock(printer)), ToHex(stored));
        }
        // Over a sound link the same form writes the edit and says so.
        printer.setFaults({});
        // The keep-old switch is cleared as well, because the second case set it.
        prt::sim::SimSetBlockKeepsOld(printer, false);
        boxes.clear();
        form.btnSet->click();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, "_ParaSet_OK");
        EXPECT_EQ(form.afterWrites, 1);
        EXPECT_FALSE(form.isVisible());
        // The retried Set reaches the printer, so byte 114 now holds 99.
        EXPECT_EQ(uint8_t(prt::sim::SimBlock(printer).at(114)), 99);
    }
}

// A printer still storing the block answers the read back with its old one: the block is
// read again before the Set fails, three reads in all, the last one 1 s after the first
// (the waits run at a tenth here, so the reads go out 0, 45 and 100 ms after the first or
// a little later). A block stored late is confirmed; one never stored still fails after
// the three reads; a read that fails outright fails at once, without another read.
TEST_F(ParaSetForm, ABlockStoredLateIsReadAgainBeforeTheSetFails)
{
    struct Case {
        const char* name;
        int storeMs;        // the printer stores the block this late; < 0: never
        bool silent;        // it answers no read after the write
        const char* text;   // the one box
        int minReads, maxReads;  // block reads after the write
    };
    // "stored 60 ms late" accepts two or three reads, because the store falls between the reads
    // sent at 45 ms and 100 ms and a read may go out late.
    const Case cases[] = {
        {"stored 60 ms late", 60, false, "_ParaSet_OK", 2, 3},
        {"never stored", -1, false, "_ParaSet_Fail", 3, 3},
        {"no answer to the read", 0, true, "_Err_ReadData", 1, 1},
    };
    const QByteArray stored = prt::sim::SimMakeFilledBlock({{114, 10}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.setFaults({});
        prt::sim::SimSetBlockKeepsOld(printer, false);
        prt::sim::SimSetBlockStoreDelay(printer, 0);
        prt::sim::SimSetBlock(printer, stored);
        TTestForm form;
        ASSERT_TRUE(ShowAndRead(&form));
        boxes.clear();
        form.txtStopPrint->setText("99");
        // The silent case passes 0, so the delay of 0 set at 328 stays and the block is stored at
        // once.
        if (c.storeMs > 0)
            prt::sim::SimSetBlockStoreDelay(printer, c.storeMs);
        // A negative delay means never: the printer answers every read with its old block.
        prt::sim::SimSetBlockKeepsOld(printer, c.storeMs < 0);
        if (c.silent) {
            prt::sim::SimFaults quiet;
            quiet.noReply = true;
            printer.setFaults(quiet);
        }
        // Cleared just before Set, so the stream holds only this Set's write and reads.
        printer.clearReceived();
        form.btnSet->click();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, c.text);
        const QByteArray in = printer.received();
        // Only read requests after the write command are counted, so any read earlier in the
        // stream is left out.
        const int reads = int(in.mid(in.indexOf("ZZZCW ")).count("ZZZCR\n"));
        EXPECT_GE(reads, c.minReads);
        EXPECT_LE(reads, c.maxReads);
        const bool ok = QString(c.text) == "_ParaSet_OK";
        EXPECT_EQ(form.afterWrites, ok ? 1 : 0);
        EXPECT_EQ(form.isVisible(), !ok);
        // In the silent case the block was stored at once, so 99 is expected even though the Set
        // failed.
        EXPECT_EQ(uint8_t(prt::sim::SimBlock(printer).at(114)), c.storeMs < 0 ? 10 : 99) << "what the printer holds";
    }
}

TEST_F(ParaSetForm, KeyboardSetClampsTheFocusedEdit)
{
    prt::sim::SimSetBlock(printer, prt::sim::SimMakeFilledBlock({{114, 1}}));
    TTestForm form;
    ASSERT_TRUE(ShowAndRead(&form));
    form.activateWindow();
    form.txtStopPrint->setFocus();
    // Focus arrives through the event loop, so the test pumps until the edit has it.
    ASSERT_TRUE(Pump([&] { return form.txtStopPrint->hasFocus(); }));
    form.txtStopPrint->setText("300");
    // The edit keeps focus, so a clamp that runs when the edit is left never happens; Set itself
    // must clamp the focused edit.
    form.btnSetClick();  // Alt+S or Enter: the edit is never left
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    // "300" is clamped to the edit's upper bound of 255.
    EXPECT_EQ(uint8_t(writes[0].at(114)), 255);
}

TEST_F(ParaSetForm, OctetsAbove255AreRefusedAndNothingIsSent)
{
    prt::sim::SimSetBlock(printer, prt::sim::SimMakeFilledBlock());
    TTestForm form;
    ASSERT_TRUE(ShowAndRead(&form));
    // ip[1] is byte 89.
    form.ip[1]->setText("300");
    printer.clearReceived();
    form.btnSet->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "IP Address must be between 0 and 255.");
    EXPECT_EQ(boxes.calls()[0].flags, 16u);
    EXPECT_TRUE(form.isVisible()) << "the form stays open";
    // The pause lets any bytes sent by mistake arrive before the stream is checked to be empty.
    QThread::msleep(30);
    EXPECT_TRUE(printer.received().isEmpty());
    form.ip[1]->setText("255");
    form.btnSet->click();
    ASSERT_EQ(Writes().size(), 1u);
    // Once the octet is corrected, the same form sends, with 255 in byte 89.
    EXPECT_EQ(uint8_t(Writes()[0].at(89)), 255);
}

TEST_F(ParaSetForm, ReadAndWriteMakeTheirPrinterObject)
{
    // A closing command before the form destroyed the object: read and write still work.
    SetPrinterSdkKind(0);
    prt::sim::SimSetBlock(printer, prt::sim::SimMakeFilledBlock());
    // The global printer is destroyed before the read and again before the write, so each call
    // must create its own printer object.
    TsplDestroyGlobalPrinter();
    TTestForm form;
    ASSERT_TRUE(ShowAndRead(&form));
    EXPECT_EQ(form.ReadState(), TParaSetForm::TReadState::Good);
    TsplDestroyGlobalPrinter();
    form.btnSet->click();
    EXPECT_EQ(Writes().size(), 1u);
    ASSERT_FALSE(boxes.calls().empty());
    // back() is used because the success box must be the last one.
    EXPECT_EQ(boxes.calls().back().text, "_ParaSet_OK");
}

// The one box after stored settings whose reset never went out: saved or only sent, a
// blank line, then what failed (the open or the write) with its code and what it means.
TEST(ParaSetEnd, NotRestartedTextNamesWhatFailedWithItsCodeAndMeaning)
{
    // These are the only texts in use, so the expected strings can be spelled out in full.
    prt::SetLangText(QStringLiteral("_ParaSet_SavedNoRestart"), QStringLiteral("Saved, not restarted."));
    prt::SetLangText(QStringLiteral("_ParaSet_SentNoRestart"), QStringLiteral("Sent, not restarted."));
    prt::SetLangText(QStringLiteral("_Err_OpenPort"), QStringLiteral("Open failed"));
    prt::SetLangText(QStringLiteral("_Err_WriteData"), QStringLiteral("Write failed"));
    prt::SetLangText(QStringLiteral("_PortResult-13"), QStringLiteral("refused"));
    prt::SetLangText(QStringLiteral("_PortResult-15"), QStringLiteral("cut"));
    // The pair holds the code and whether the open failed: true picks the open text and false the
    // write text; the first argument picks saved or sent.
    EXPECT_EQ(TParaSetForm::NotRestartedText(true, {-13, true}), "Saved, not restarted.\n\nOpen failed:-13 (refused)");
    EXPECT_EQ(TParaSetForm::NotRestartedText(false, {-13, true}), "Sent, not restarted.\n\nOpen failed:-13 (refused)");
    EXPECT_EQ(TParaSetForm::NotRestartedText(true, {-15, false}), "Saved, not restarted.\n\nWrite failed:-15 (cut)");
    // With no "_PortResult-1" text, the code stands alone, without the parenthesis.
    EXPECT_EQ(TParaSetForm::NotRestartedText(false, {-1, false}), "Sent, not restarted.\n\nWrite failed:-1")
        << "a code without words";
    // Cleared so these texts do not leak into later tests.
    prt::ClearLangTexts();
}

TEST(ParaSetSim, WrittenBlocksAreStoredOnlyWithTheirSum)
{
    // A simulator with no link: bytes are fed straight into its handlers.
    prt::sim::SimPrinter printer;
    prt::sim::AddStandardHandlers(printer);
    const QByteArray good = prt::sim::SimMakeFilledBlock({{40, 0x33}});
    QByteArray bad = good;
    bad[254] = char(bad.at(254) + 1);
    // A block behind the write header whose byte 254 no longer matches is refused and counted, and
    // the stored block stays as it was.
    printer.feed(QByteArray("ZZZCW ") + bad);
    EXPECT_TRUE(prt::sim::SimBlockWrites(printer).empty());
    EXPECT_EQ(prt::sim::SimBlockRefused(printer).size(), 1u);
    EXPECT_NE(prt::sim::SimBlock(printer), bad);
    // The other SDK kind's write header with a good block is stored and recorded.
    printer.feed(Hex("12 63") + good);
    ASSERT_EQ(prt::sim::SimBlockWrites(printer).size(), 1u);
    EXPECT_EQ(prt::sim::SimBlock(printer), good);
    EXPECT_TRUE(prt::sim::SimBlockValid(good));
    // Fillers are distinct from their neighbours, never 0 or the marker.
    for (int i = 1; i < 254; ++i) {
        EXPECT_NE(uint8_t(good.at(i)), 0) << i;
        if (i != 40) {
            // At 253 the neighbour checked is 252, because the check stays below byte 254; byte 40
            // is skipped because it was set to 0x33, which may match a neighbour.
            EXPECT_NE(good.at(i), good.at(i + 1 < 254 ? i + 1 : i - 1)) << i;
        }
    }
}
