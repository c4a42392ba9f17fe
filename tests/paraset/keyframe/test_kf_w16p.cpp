// The W16P form against the simulator: the cutter model with every item, the permission
// gates, print-to-stop in both encodings, the minimum paper length range, optional items
// that fail on their own, a failed open on Set, factory-mode operation bytes, a link cut
// during the write, a reset that did not reach the printer, a print-to-stop left alone
// written back as read.
#include "KeyFrameFixture.h"

#include "FormParaSet_W16P.h"
#include "mdlFormOpeners.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlParaSetWidgets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <memory>

using prt::test::Hex;
using prt::test::MsgBoxRecorder;
using prt::test::ToHex;

namespace {

// Fixture for the W16P parameter form, built on the key-frame simulator. Each test selects a
// model, seeds the printer's answers with Profile, opens the form and then checks what it read,
// what Set wrote and which message boxes appeared.
class W16p : public kftest::KfSim {
protected:
    // Seeds one answer per item id. The first test reads them back as density 3, speed 7, baud
    // 9600, buzzer 2, back light 1, print-to-stop -5, min length 100. The two-byte values are
    // little-endian: "FB FF" is 0xFFFB, which is -5 as a signed word, and "64 00" is 100.
    void Profile()
    {
        Key(0xcb, Hex("03"));
        Key(0xca, Hex("07"));
        Key(0x6c, Hex("01"));
        Key(0x194, Hex("02"));
        Key(0x19e, Hex("01"));
        Key(0xd0, Hex("FB FF"));
        Key(0xec, Hex("00"));
        Key(0xd5, Hex("01"));
        Key(0xce, Hex("02"));
        Key(0x1a0, Hex("05"));
        Key(0xee, Hex("64 00"));
    }
    // Shows the form so that isVisible checks and grab() have a real widget. Reading the printer
    // happens during construction or show, because tests inspect the fields right after this
    // returns.
    std::unique_ptr<T_frmParaSet_W16P> Open()
    {
        auto f = std::make_unique<T_frmParaSet_W16P>();
        f->show();
        return f;
    }
    // Collapses the SetKey log into id -> (operation byte, hex value). A later write to the same
    // id replaces an earlier one and the order is lost, so tests that check order use SetKeys()
    // directly.
    std::map<int, std::pair<int, std::string>> Written()
    {
        std::map<int, std::pair<int, std::string>> m;
        for (const auto& k : SetKeys())
            m[k.id] = {k.op, ToHex(k.value)};
        return m;
    }
    // QLineEdit::setText does not emit textEdited. Emitting it by hand runs the form's user-edit
    // handler, as real typing would.
    static void Type(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        emit e->textEdited(text);
    }
};

} // namespace

TEST_F(W16p, CutterModelReadsEveryItemAndAnUnchangedSetWritesThemBack)
{
    Select("W16P", "W16P-C");  // listed as W16P (release paper), resolved to the cutter model
    Profile();
    MsgBoxRecorder boxes;
    auto f = Open();
    // Opening the cutter model must show no box at all; the streamed text only appears if the
    // expectation fails.
    EXPECT_TRUE(boxes.calls().empty()) << boxes.calls()[0].text.toStdString();
    EXPECT_TRUE(f->WideRange());
    EXPECT_TRUE(f->CutterModel());
    EXPECT_EQ(f->cmbDensity->currentText(), "3");
    EXPECT_EQ(f->cmbPrintSpeed->currentText(), "7");
    EXPECT_EQ(f->cmbBaudRate->currentText(), "9600");
    EXPECT_EQ(f->cmbBuzzerSound->currentText(), "2");
    EXPECT_EQ(f->cmbBackLight->currentText(), "1");
    EXPECT_EQ(f->txtPrintToStop->text(), "-5");
    EXPECT_EQ(f->cmbRePrintSwitch->currentText(), "Reprint off");
    EXPECT_EQ(f->cmbCutters->currentText(), "Open");
    EXPECT_EQ(f->cmbPaperMode->currentText(), "Label paper");
    EXPECT_EQ(f->cmbReleasePaper->currentText(), "5");
    EXPECT_EQ(f->txtMinStudyPaperLength->text(), "100");
    EXPECT_TRUE(f->cmbCutters->isEnabled());
    EXPECT_TRUE(f->cmbRePrintSwitch->isEnabled()) << "the cutter model needs no permission";
    EXPECT_TRUE(f->cmbPaperMode->isEnabled());
    EXPECT_EQ(f->txtSupport_MinStudyPaperLength->text(), "8~999mm");

    // Saves a screenshot and expects more than 1000 bytes, which shows that something was actually
    // rendered.
    const QString picture = QStringLiteral(PRT_KF_TEST_OUT_DIR) + "/FormParaSet_W16P.png";
    ASSERT_TRUE(f->grab().save(picture));
    EXPECT_GT(QFileInfo(picture).size(), 1000);

    // Clears the read traffic so that SetKeys() and Dos() only hold what btnSet produces.
    printer.clearReceived();
    f->btnSet->click();
    const auto log = SetKeys();
    std::vector<int> ids;
    for (const auto& k : log)
        ids.push_back(k.id);
    // The write order is not the read order: 0xce goes out before 0xd5, while Profile and the read
    // list 0xd5 first.
    EXPECT_EQ(ids, (std::vector<int>{0xcb, 0xca, 0x6c, 0x194, 0x19e, 0xd0, 0xec, 0xce, 0xd5, 0x1a0, 0xee}));
    auto w = Written();
    EXPECT_EQ(w[0xcb].second, "03");
    EXPECT_EQ(w[0xca].second, "07");
    EXPECT_EQ(w[0x6c].second, "01");
    EXPECT_EQ(w[0x194].second, "02");
    EXPECT_EQ(w[0x19e].second, "01");
    // 0xd0 goes back as the same two bytes it was read as, which means -5 round-trips through the
    // wide-range encoding.
    EXPECT_EQ(w[0xd0].second, "FB FF") << "wide range: two's complement";
    EXPECT_EQ(w[0xec].second, "00");
    EXPECT_EQ(w[0xce].second, "02");
    EXPECT_EQ(w[0xd5].second, "01");
    EXPECT_EQ(w[0x1a0].second, "05");
    EXPECT_EQ(w[0xee].second, "64 00");
    // A complete Set ends with exactly one reset_printer command and one information box.
    ASSERT_EQ(Dos().size(), 1u);
    EXPECT_EQ(Dos()[0], "\"reset_printer\"");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, prt::LangText("msgSRP"));
    EXPECT_EQ(boxes.calls()[0].flags, unsigned(prt::MB_ICONINFORMATION_));
}

TEST_F(W16p, FactoryModeOperationBytes)
{
    // With operation byte 0 selected, each id carries its own operation byte. 0xd5 and 0xee are
    // read with 1 but written with 0, so the read and write tables differ in just those two ids.
    SetOpByte(0);
    Select("W16P", "W16P-C");
    Profile();
    MsgBoxRecorder boxes;
    auto f = Open();
    std::map<int, int> readOps;
    for (const auto& [op, id] : GetKeys())
        readOps[id] = op;
    const std::map<int, int> expectedRead = {{0xcb, 1}, {0xca, 1}, {0x6c, 1}, {0x194, 1}, {0x19e, 1}, {0xd0, 1},
                                             {0xec, 0}, {0xd5, 1}, {0xce, 0}, {0x1a0, 0}, {0xee, 1}};
    EXPECT_EQ(readOps, expectedRead);
    f->btnSet->click();
    std::map<int, int> writeOps;
    for (const auto& [id, v] : Written())
        writeOps[id] = v.first;
    const std::map<int, int> expectedWrite = {{0xcb, 1}, {0xca, 1}, {0x6c, 1}, {0x194, 1}, {0x19e, 1}, {0xd0, 1},
                                              {0xec, 0}, {0xd5, 0}, {0xce, 0}, {0x1a0, 0}, {0xee, 0}};
    EXPECT_EQ(writeOps, expectedWrite);
}

TEST_F(W16p, PermissionsGateTheOptionalItems)
{
    // Selecting only "W16P" without the cutter variant gives the release-paper model, so the
    // cutter item 0xd5 is never asked even when permissions are granted later.
    Select("W16P");
    Profile();
    MsgBoxRecorder boxes;
    auto f = Open();  // no permission: reprint, paper mode, minimum length locked; no cutter
    EXPECT_FALSE(f->cmbRePrintSwitch->isEnabled());
    EXPECT_EQ(f->cmbRePrintSwitch->currentIndex(), -1);
    EXPECT_EQ(f->txtTip_RePrintSwitch->text(), prt::LangText("Lang_Pos_00010003_11"));
    EXPECT_FALSE(f->cmbCutters->isEnabled());
    EXPECT_FALSE(f->txtMinStudyPaperLength->isEnabled());
    std::set<int> asked;
    for (const auto& [op, id] : GetKeys())
        asked.insert(id);
    // Without permissions only seven ids are read: 0xec, 0xce and 0xee are skipped along with
    // 0xd5.
    EXPECT_EQ(asked, (std::set<int>{0xcb, 0xca, 0x6c, 0x194, 0x19e, 0xd0, 0x1a0}));
    f.reset();

    printer.clearReceived();
    // The three permission codes add 0xec, 0xce and 0xee to the read, for ten ids; 0xd5 stays
    // absent.
    SetPermission("0125000001", 1);
    SetPermission("0121000001", 1);
    SetPermission("0140000001", 1);
    auto g = Open();
    asked.clear();
    for (const auto& [op, id] : GetKeys())
        asked.insert(id);
    EXPECT_EQ(asked, (std::set<int>{0xcb, 0xca, 0x6c, 0x194, 0x19e, 0xd0, 0xec, 0xce, 0x1a0, 0xee}));
    EXPECT_TRUE(g->cmbRePrintSwitch->isEnabled());
    EXPECT_FALSE(g->txtTip_RePrintSwitch->isVisible());
}

TEST_F(W16p, PrintToStopOutsideTheWideRange)
{
    Select("L46");  // a family member outside W16P and W16P-C
    Profile();
    // Outside the wide range, "FA FF" (0xFFFA) still shows as -5, and the edit's validator allows
    // two typed characters.
    Key(0xd0, Hex("FA FF"));
    MsgBoxRecorder boxes;
    auto f = Open();
    EXPECT_FALSE(f->WideRange());
    EXPECT_EQ(f->txtPrintToStop->text(), "-5");
    ASSERT_NE(qobject_cast<const TFilterValidator*>(f->txtPrintToStop->validator()), nullptr);
    EXPECT_EQ(qobject_cast<const TFilterValidator*>(f->txtPrintToStop->validator())->MaxTyped(), 2);
    f->btnSet->click();
    EXPECT_EQ(Written()[0xd0].second, "FA FF") << "reads back as -5";
    // "12" goes out unchanged; an unsigned word above 99 shows value - 65535.
    Key(0xd0, Hex("FA 00"));
    auto g = Open();
    EXPECT_EQ(g->txtPrintToStop->text(), QString::number(250 - 65535));
    Type(g->txtPrintToStop, "12");
    // Clears the log from the first form's Set, so Written() sees only the second form's write of
    // 12, which is "0C 00".
    SimClearSetKeyLog(printer);
    g->btnSet->click();
    EXPECT_EQ(Written()[0xd0].second, "0C 00");
}

TEST_F(W16p, MinimumLengthOutOfRangeIsRefusedBeforeAnyFrame)
{
    Select("W16P");
    SetPermission("0140000001", 1);
    Profile();
    MsgBoxRecorder boxes;
    auto f = Open();
    // Below 8, above 999, non-numeric and empty are each refused with exactly one box. No SetKey
    // frame reaches the printer and the form stays open for correction.
    for (const char* bad : {"7", "1000", "abc", ""}) {
        boxes.clear();
        printer.clearReceived();
        Type(f->txtMinStudyPaperLength, bad);
        f->btnSet->click();
        EXPECT_TRUE(kftest::SetKeyFrames(Received()).empty()) << bad;
        ASSERT_EQ(boxes.calls().size(), 1u) << bad;
        EXPECT_EQ(boxes.calls()[0].text, "Minimum Paper Length must be between 8 and 999.");
        EXPECT_TRUE(f->isVisible());
    }
    // Print-to-stop outside -99..99 is refused too.
    Type(f->txtMinStudyPaperLength, "500");
    Type(f->txtPrintToStop, "150");
    boxes.clear();
    f->btnSet->click();
    EXPECT_TRUE(kftest::SetKeyFrames(Received()).empty());
    ASSERT_EQ(boxes.calls().size(), 1u);
    // The edit's own clamp when leaving it.
    f->txtPrintToStopExit();
    EXPECT_EQ(f->txtPrintToStop->text(), "99");
    f->txtPrintToStop->setText("-99");
    f->txtPrintToStopExit();
    EXPECT_EQ(f->txtPrintToStop->text(), "-99");
    f->txtPrintToStop->setText("");
    f->txtPrintToStopExit();
    EXPECT_EQ(f->txtPrintToStop->text(), "0");
}

TEST_F(W16p, OptionalItemsFailOnTheirOwn)
{
    Select("W16P", "W16P-C");
    Profile();
    // Only 0xce, the detection/paper mode item, is left unanswered. Its failure gives one
    // information box while the items after it, release paper and min length, are still read.
    SimSetKeySilent(printer, 0xce);
    MsgBoxRecorder boxes;
    auto f = Open();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Failed to read Detection Mode.");
    EXPECT_EQ(boxes.calls()[0].flags, unsigned(prt::MB_ICONINFORMATION_));
    EXPECT_EQ(f->cmbReleasePaper->currentText(), "5") << "the release paper is still read";
    EXPECT_EQ(f->txtMinStudyPaperLength->text(), "100");
    // The paper mode nobody filled is not written.
    boxes.clear();
    f->btnSet->click();
    // An item whose read failed is left out of the write, and the pass still ends with the restart
    // message.
    EXPECT_EQ(Written().count(0xce), 0u);
    EXPECT_EQ(boxes.calls().back().text, prt::LangText("msgSRP"));
}

TEST_F(W16p, ASilentRequiredIdGivesOneReadErrorAndTheFormStaysOpen)
{
    Select("W16P");
    Profile();
    // A silent required id gives a single read error. The fields filled before it keep their
    // values (speed 7), while the buzzer, read later, stays unselected at index -1.
    SimSetKeySilent(printer, 0x6c);
    MsgBoxRecorder boxes;
    auto f = Open();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, prt::LangText("_Err_ReadData"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cmbPrintSpeed->currentText(), "7");
    EXPECT_EQ(f->cmbBuzzerSound->currentIndex(), -1);
}

TEST_F(W16p, AFailedOpenOnSetShowsOnlyTheOpenErrorAndKeepsTheEdits)
{
    Select("W16P");
    Profile();
    MsgBoxRecorder boxes;
    auto f = Open();
    // Both the index and activated are set, so the form records density 9 as a user change.
    f->cmbDensity->setCurrentIndex(9);
    emit f->cmbDensity->activated(9);
    // Stopping the simulator and closing the port makes Set's own open fail with code -13. Only
    // that box appears, no reset is sent and the edited density survives.
    server->stop();
    CmdClosePort();
    f->btnSet->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Failed to open the port:-13 (network connection refused or unreachable)");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cmbDensity->currentText(), "9");
    EXPECT_TRUE(Dos().empty());
}

TEST_F(W16p, OpensThroughTheOpenerTable)
{
    Select("W16P");
    Profile();
    MsgBoxRecorder boxes;
    QString density;
    // The hook replaces the modal show so the test does not block. It reads density while the form
    // opened by class name is still alive.
    SetFormShowHook([&](QWidget* w) {
        w->show();
        density = static_cast<T_frmParaSet_W16P*>(w)->cmbDensity->currentText();
    });
    EXPECT_TRUE(ShowFormModal("T_frmParaSet_W16P"));
    EXPECT_EQ(density, "3");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(W16p, AFailedRequiredWriteEndsThePassWithoutReset)
{
    Select("W16P");
    Profile();
    MsgBoxRecorder boxes;
    auto f = Open();
    // With writes to 0x6c failing, the log holds only the two ids before it. The pass stops there
    // with an error-icon box and no reset.
    FailSetKeyWrites(0x6c);
    f->btnSet->click();
    std::vector<int> ids;
    for (const auto& k : SetKeys())
        ids.push_back(k.id);
    EXPECT_EQ(ids, (std::vector<int>{0xcb, 0xca}));
    EXPECT_TRUE(Dos().empty()) << "no reset after a failed write";
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, prt::LangText("_Err_ParaSet"));
    EXPECT_EQ(boxes.calls()[0].flags, unsigned(prt::MB_ICONERROR_));
}

TEST_F(W16p, ALinkCutDuringTheWriteEndsItWithoutReset)
{
    Select("W16P", "W16P-C");
    Profile();
    MsgBoxRecorder boxes;
    size_t frames = 0;
    {
        auto f = Open();
        f->btnSet->click();
        // A full Set on an undisturbed form gives the frame count used to place the cuts. It must
        // exceed 4 so that the cut before the last frame falls well after the cut after two.
        frames = SetKeys().size();
        EXPECT_EQ(Dos(), (std::vector<QByteArray>{"\"reset_printer\""}));
        EXPECT_EQ(boxes.calls().back().text, prt::LangText("msgSRP"));
    }
    ASSERT_GT(frames, 4u);
    // The printer drops the connection, or keeps it and takes nothing more, after two
    // frames or before the last one.
    struct Cut {
        int after;
        bool drops;
    };
    // Four cases: a cut after two frames or before the last one, with the printer either dropping
    // the connection or staying connected and taking nothing more.
    for (const Cut cut : {Cut{2, false}, Cut{int(frames) - 1, false}, Cut{2, true}, Cut{int(frames) - 1, true}}) {
        SCOPED_TRACE(testing::Message() << "cut after " << cut.after << (cut.drops ? " dropped" : " silent"));
        // Waits for the simulator to listen again, since a previous case may have dropped the
        // link.
        ASSERT_TRUE(WaitListening());
        auto f = Open();
        (void)Received();
        printer.clearReceived();
        boxes.clear();
        prt::sim::SimCutAfterSetKeys(printer, cut.after, cut.drops);
        f->btnSet->click();
        // Every cut must end with an error-icon box as the last message, no reset on the wire, no
        // restart message and the form closed.
        EXPECT_FALSE(Received().contains("reset_printer"));
        ASSERT_FALSE(boxes.calls().empty());
        EXPECT_EQ(boxes.calls().back().text, prt::LangText("_Err_ParaSet"));
        EXPECT_EQ(boxes.calls().back().flags, unsigned(prt::MB_ICONERROR_));
        for (const auto& box : boxes.calls())
            EXPECT_NE(box.text, prt::LangText("msgSRP"));
        EXPECT_FALSE(f->isVisible());
    }
}

TEST_F(W16p, AResetThatNeverReachedThePrinterSaysTheSettingsWaitForARestart)
{
    Select("W16P", "W16P-C");
    Profile();
    MsgBoxRecorder boxes;
    auto f = Open();
    boxes.clear();
    // The printer takes the frames and answers the check after them, then goes away for a
    // while: the reset's open is refused. One box says so, with the open's code and its
    // meaning (the open shows no box of its own).
    printer.restartLinkAfterAnswer(Hex("1B 1C 26 20 56 31 20") + "setkey\r\n", 1000);
    f->btnSet->click();
    EXPECT_GT(SetKeys().size(), 4u);
    EXPECT_TRUE(Dos().empty());
    // The single box joins the "sent but not restarted" text with the open's code and meaning,
    // using an information icon, and the form closes.
    ASSERT_EQ(boxes.calls().size(), 1u) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(boxes.calls()[0].text, "The settings were sent, but the printer could not be restarted. Restart the printer "
                                     "to use them.\n\nFailed to open the port:-13 (network connection refused or "
                                     "unreachable)");
    EXPECT_EQ(boxes.calls()[0].flags, unsigned(prt::MB_ICONINFORMATION_));
    EXPECT_FALSE(f->isVisible());
    // Waits for the simulator's link to come back after the restart.
    EXPECT_TRUE(WaitListening());
}

TEST_F(W16p, APrintToStopLeftAloneGoesBackAsRead)
{
    struct Case {
        const char* model;
        const char* read;
    };
    // Each case reads a print-to-stop value and presses Set without touching the field. "FF FF"
    // shows 0 outside the wide range, so re-encoding the shown value would write "00 00"; the test
    // requires the exact read bytes instead.
    const Case cases[] = {
        {"L46", "FF FF"},   // outside the wide range: shows 0
        {"L46", "FA 00"},   // shows 250 - 65535
        {"L46", "FA FF"},   // shows -5
        {"W16P", "FB FF"},  // wide range: -5
        {"W16P", "00 80"},  // -32768
    };
    MsgBoxRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.read);
        Select(c.model);
        Profile();
        Key(0xd0, Hex(c.read));
        // Clears the SetKey log so that each case's Written() holds only that case's write.
        SimClearSetKeyLog(printer);
        boxes.clear();
        auto f = Open();
        f->btnSet->click();
        EXPECT_EQ(Written()[0xd0].second, c.read);
        ASSERT_FALSE(boxes.calls().empty());
        EXPECT_EQ(boxes.calls().back().text, prt::LangText("msgSRP"));
    }
}
