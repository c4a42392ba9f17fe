// The V64, W16, BQM, J27 and W7X parameter forms against the printer simulator: what they
// read, what Set writes back, the model rules and the refusals.
#include "FormParaSet_BQM.h"
#include "FormParaSet_J27.h"
#include "FormParaSet_V64.h"
#include "FormParaSet_W16.h"
#include "FormParaSet_W7X.h"
#include "LayoutsBcdeFixture.h"
#include "mdlParaSetWidgets.h"
#include "mdlCurrentPrinter.h"
#include "mdlLinkSeams.h"
#include "mdlModuleState.h"
#include "mdlPub_Obj_Ult_PrtPara.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>
#include <QComboBox>
#include <QLineEdit>

using namespace paraforms2;
using prt::sim::SimLayoutBBlock;
using prt::sim::SimLayoutCBlock;
using prt::sim::SimLayoutDBlock;
using prt::sim::SimLayoutEBlock;
using prt::sim::SimSealBlock;

namespace {

// One edit of a control, by name: "cmbX=text" selects the item with that text, "#cmbX=n"
// selects item n, "@gpbX=n" picks radio item n, "!chkX=0|1" ticks, "txtX=text" types.
void Apply(QWidget* form, const QString& spec)
{
    // The first character decides the kind of edit, so spec must not be empty. An unprefixed spec
    // and a '#' spec both fall through to the combo box and line edit lookups below.
    const QChar kind = spec.at(0);
    // Only these three prefixes are stripped. Any other first character, such as 'c' in
    // "cmbDensity=7", is kept as part of the control name.
    const bool prefixed = kind == '#' || kind == '@' || kind == '!';
    const QString body = prefixed ? spec.mid(1) : spec;
    // The name is the text before the first '='. The value is everything after it, so "txtX=a=b"
    // types "a=b".
    const QString name = body.section('=', 0, 0);
    const QString value = body.section('=', 1);
    // Radio groups are the form's own TRadioGroup widgets rather than Qt buttons, so they are
    // looked up by that type and set by item index.
    if (kind == '@') {
        auto* g = form->findChild<TRadioGroup*>(name);
        // ASSERT_NE returns from Apply, not from the calling test. The test goes on with the
        // remaining edits and then fails.
        ASSERT_NE(g, nullptr) << name.toStdString();
        g->SetItemIndex(value.toInt());
    } else if (kind == '!') {
        auto* c = form->findChild<QCheckBox*>(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        // Only the exact value "1" ticks the box. Any other value, including an empty one, unticks
        // it.
        c->setChecked(value == "1");
    } else if (auto* c = form->findChild<QComboBox*>(name)) {
        // For '#', a value that is not a number gives toInt() == 0, which selects item 0.
        // Otherwise findText gives -1 when no item matches, and the assert below reports the
        // missing text, e.g. "cmbCodepage has no Katakana".
        const int i = kind == '#' ? value.toInt() : c->findText(value);
        ASSERT_GE(i, 0) << name.toStdString() << " has no " << value.toStdString();
        c->setCurrentIndex(i);
    } else if (auto* e = form->findChild<QLineEdit*>(name)) {
        e->setText(value);
    } else {
        // FAIL() also returns only from Apply, which leaves the test to continue with a recorded
        // failure.
        FAIL() << "no control " << name.toStdString();
    }
}

// Takes the block by value, so the caller's block is not changed. Pairs are applied in order, so a
// later pair for the same position wins. Each value is cut to one byte: -50 cannot be passed here,
// so tests give its two bytes 0xCE and 0xFF. The patched copy goes through SimSealBlock before it
// is returned.
QByteArray With(QByteArray block, const std::vector<std::pair<int, int>>& bytes)
{
    for (const auto& [at, v] : bytes)
        block[at] = static_cast<char>(v);
    return SimSealBlock(block);
}

// One form class, the model selected before it opens, and the block the simulated printer answers
// with.
struct FormCase {
    const char* form;
    const char* model;
    QByteArray block;
};

// Ten pairs of form and model. The V64 and J27 forms each appear with a Bluetooth and a
// non-Bluetooth model. The W7X block layout serves three form classes.
std::vector<FormCase> EveryForm()
{
    return {
        {"T_frmParaSet_V64", "QT-V64BT", SimLayoutBBlock(true)},
        {"T_frmParaSet_V64", "V64", SimLayoutBBlock(false)},
        {"T_frmParaSet_W16", "W16", SimLayoutBBlock(false)},
        {"T_frmParaSet_W16_Vuzivaz", "W16", SimLayoutBBlock(false)},
        {"T_frmParaSet_BQM", "BQM", SimLayoutCBlock()},
        {"T_frmParaSet_J27", "J27BT", SimLayoutEBlock()},
        {"T_frmParaSet_J27", "J27", SimLayoutEBlock()},
        {"T_frmParaSet_W7X", "W7X", SimLayoutDBlock()},
        {"T_frmParaSet_W7X_Vuzivaz", "W7X", SimLayoutDBlock()},
        {"T_frmParaSet_W7X_ZR905K", "MNT512B-U", SimLayoutDBlock()},
    };
}

// One form of each block layout, with one edit that changes one byte.
struct Layout {
    // Letter of the block layout, used only to label failures.
    const char* layout;
    const char* form;
    const char* model;
    QByteArray block;
    const char* edit;  // Apply() syntax
    int pos;           // the byte the edit writes
    // What byte pos must hold in the printer once a write has been confirmed.
    int value;
    bool reset;        // the family resets the printer after a good write
};

// Five cases, one per block layout A to E. Layout A starts from a filled block whose byte 114 is
// 42, so typing 77 really changes it. Only layout E edits through a combo index and resets the
// printer after the write.
std::vector<Layout> OneFormPerLayout()
{
    return {
        {"A", "T_frmParaSet_J83", "J83", prt::sim::SimMakeFilledBlock({{114, 42}}), "txtStopPrint=77", 114, 77, false},
        {"B", "T_frmParaSet_V64", "V64", SimLayoutBBlock(false), "txtStopPrint=77", 82, 77, false},
        {"C", "T_frmParaSet_BQM", "BQM", SimLayoutCBlock(), "txtValleyThresholdRate=75", 66, 75, false},
        {"D", "T_frmParaSet_W7X", "W7X", SimLayoutDBlock(), "txtStopPrint=77", 104, 77, false},
        {"E", "T_frmParaSet_J27", "J27", SimLayoutEBlock(), "#cmbDensity=3", 34, 3, true},
    };
}

} // namespace

// Opening each form and pressing Set with no edits must write back the very bytes it read, and
// must then show the OK caption.
TEST_F(FormSim, UntouchedSetWritesBackTheBlockRead)
{
    for (const FormCase& c : EveryForm()) {
        Select(c.model);
        SetBlock(c.block);
        // SetWith returns every block written during the form's session. The last one is the block
        // produced by Set.
        const auto writes = SetWith(c.form);
        ASSERT_FALSE(writes.empty()) << c.form << " " << c.model;
        // Both sides are compared as hex text, so a failure prints the differing bytes.
        EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(c.block)) << c.form << " " << c.model;
        EXPECT_TRUE(BoxTexts(*boxes).contains(TParaSetForm::Caption("_ParaSet_OK"))) << c.form;
        // The box log is cleared for each case; otherwise an OK box from an earlier form would
        // satisfy the next check.
        boxes->clear();
    }
}

// Each form gets a list of edits, and the written block must equal the read block with exactly the
// listed bytes changed. A conversion that touches a neighbouring byte therefore fails the
// comparison.
TEST_F(FormSim, EachEditChangesOnlyItsOwnBytes)
{
    struct Case {
        const char* form;
        const char* model;
        QByteArray block;
        QStringList edits;
        std::vector<std::pair<int, int>> bytes;
    };
    // Worked values from these cases: a heat adjustment of -50 is written low byte first as 0xCE
    // 0xFF, which is 0xFFCE, i.e. -50 in 16 bits. BQM lengths are stored times eight: 50 becomes
    // 400 = 0x0190 at 64/65, 120 becomes 960 = 0x03C0, and 400 becomes 3200 = 0x0C80. A short
    // Bluetooth name such as "AB" is zero-filled over the rest of its bytes (12 to 15).
    const Case cases[] = {
        {"T_frmParaSet_V64", "QT-V64BT", SimLayoutBBlock(true),
         {"cmbDensity=7", "cmbHeatAdj=15", "#cmbDetectMode=2", "cmbPrintSpeed=2", "cmbCodepage=Katakana",
          "txtVOrigin=40", "txtHOrigin=9", "txtStopPrint=200", "@gpbReprintWhenError=0", "@gpbPrintReprint=1",
          "txtPrintToStop=33", "txtBTName=NEWNAME", "txtBTPWD=9876", "!chkSimplePairing=0"},
         {{57, 7}, {84, 15}, {85, 0}, {60, 2}, {78, 2}, {58, 1}, {14, 40}, {12, 9}, {82, 200}, {76, 0}, {80, 1},
          {8, 33}, {215, 'N'}, {216, 'E'}, {217, 'W'}, {218, 'N'}, {219, 'A'}, {220, 'M'}, {221, 'E'},
          {231, '9'}, {232, '8'}, {233, '7'}, {234, '6'}, {236, 0}}},
        {"T_frmParaSet_W16", "W16", SimLayoutBBlock(false),
         {"#cmbBaudRate=4", "cmbDensity=1", "cmbCodepage=Katakana", "cmbBuzzerSound=0", "cmbBackLight=3",
          "#cmbSenserLoaction=0", "@gpbReprintWhenError=0", "@gpbPrintReprint=1", "txtVOrigin=1", "txtHOrigin=2",
          "txtPrintToStop=3", "txtStopPrint=4"},
         {{52, 4}, {57, 0}, {58, 1}, {68, 0}, {69, 3}, {79, 0}, {76, 0}, {80, 1}, {14, 1}, {12, 2}, {8, 3}, {82, 4}}},
        {"T_frmParaSet_W16_Vuzivaz", "W16", SimLayoutBBlock(false),
         {"cmbDensity=15", "cmbPrintSpeed=4", "cmbHeatAdj=-50", "@RadioGroup1=0", "txtStopPrint=255"},
         {{57, 15}, {78, 4}, {84, 0xCE}, {85, 0xFF}, {81, 0}, {82, 255}}},
        {"T_frmParaSet_BQM", "BQM", SimLayoutCBlock(),
         {"#cmbBaudRate=0", "cmbDensity=15", "cmbCodepage=PC850(Multilingual)", "#cmbInternationalCharacter=13",
          "#cmbJudgePaperMode=3", "#cmbProtocolType=0", "txtVoltageBetweenLabelGap=0.1", "txtLabelMinLength=50",
          "txtValleyThresholdRate=75", "txtMarkMaxLength=120", "txtLabelMaxLength=400", "@gpbAutoPosition=0",
          "cmbHeatAdj=-5", "cmbPrintSpeed=2"},
         {{4, 0}, {34, 15}, {55, 2}, {56, 13}, {59, 3}, {58, 2}, {61, 0}, {62, 0x7C}, {63, 0}, {64, 0x90},
          {65, 0x01}, {66, 75}, {68, 0xC0}, {69, 0x03}, {70, 0x80}, {71, 0x0C}, {82, 0}, {90, 0xFB}, {91, 0xFF},
          {92, 2}}},
        {"T_frmParaSet_J27", "J27BT", SimLayoutEBlock(),
         {"txtBTName=AB", "txtBTPWD=5555", "#cmbJudgePaperMode=2", "cmbPrintSpeed=2", "cmbHeatAdj=0", "cmbDensity=1",
          "#cmbProtocolType=0", "#cmbInternationalCharacter=0", "cmbCodepage=Katakana", "#ComboBox1=0",
          "@gpbAutoPosition=1"},
         {{10, 'A'}, {11, 'B'}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {20, '5'}, {21, '5'}, {22, '5'}, {23, '5'},
          {58, 2}, {92, 2}, {90, 0}, {91, 0}, {34, 1}, {61, 0}, {56, 0}, {55, 1}, {67, 0}, {82, 1}}},
        {"T_frmParaSet_W7X", "W7X", SimLayoutDBlock(),
         {"#cmbDHCP=1", "txtIP4=77", "txtSubnet3=0", "txtGateway1=192", "@gpbAutoPosition=0",
          "@gpbReprintWhenError=0", "@gpbPrintType=0", "@gpbSmallLabel=1", "txtStopPrint=99", "#cmbJudgePaperMode=2",
          "txtLabelMaxLength=100", "cmbDensity=4", "cmbCodepage=Katakana"},
         {{84, 1}, {91, 77}, {94, 0}, {96, 192}, {83, 0}, {100, 0}, {76, 0}, {101, 1}, {104, 99}, {59, 3}, {58, 2},
          {70, 0x20}, {71, 0x03}, {34, 4}, {55, 1}}},
        {"T_frmParaSet_W7X_Vuzivaz", "W7X", SimLayoutDBlock(),
         {"#cmbJudgePaperMode=0", "cmbDensity=12", "cmbHeatAdj=50", "cmbPrintSpeed=2", "txtIP1=11"},
         {{59, 1}, {58, 1}, {34, 12}, {128, 50}, {129, 0}, {126, 2}, {88, 11}}},
        {"T_frmParaSet_W7X_ZR905K", "MNT512B-U", SimLayoutDBlock(),
         {"txtLabelMaxLength=10", "cmbHeatAdj=-50", "cmbPrintSpeed=2", "cmbDensity=9"},
         {{70, 0x50}, {71, 0}, {128, 0xCE}, {129, 0xFF}, {126, 2}, {34, 9}}},
    };
    // Model and block are set before the form is opened, so the form reads the case's block. The
    // edits run inside the form before Set is pressed.
    for (const Case& c : cases) {
        Select(c.model);
        SetBlock(c.block);
        const auto writes = SetWith(c.form, [&](TParaSetForm* form) {
            for (const QString& e : c.edits)
                Apply(form, e);
        });
        ASSERT_FALSE(writes.empty()) << c.form;
        // Compares against the read block with the case's bytes applied through With.
        EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(With(c.block, c.bytes))) << c.form;
    }
}

// ---- V64 --------------------------------------------------------------------------------

TEST_F(FormSim, V64StacksItsRowsForTheModel)
{
    // bluetooth: whether the Bluetooth group is shown. single: whether the model is the single OEM
    // model, which hides six rows.
    struct Case {
        const char* model;
        bool bluetooth, single;
    };
    // QT-V64BT has Bluetooth; V64 has none; the single OEM model lacks six rows.
    for (const Case& c : {Case{"QT-V64BT", true, false}, Case{"V64", false, false}, Case{"Kastor Y7", false, true}}) {
        // The form is built after Select, and every check below expects its rows to already follow
        // the selected model.
        Select(c.model);
        T_frmParaSet_V64 form;
        // isVisibleTo(pnlA) asks about visibility relative to the panel, so it works while the
        // form itself has never been shown.
        EXPECT_EQ(form.gpbBT->isVisibleTo(form.pnlA), c.bluetooth) << c.model;
        // When the Bluetooth group is shown, the check compares gpbBT->y() with itself and holds
        // trivially. When the group is hidden, density must sit at the hidden group's y, i.e. move
        // up into the first row.
        EXPECT_EQ(form.gpbBT->isVisibleTo(form.pnlA) ? form.gpbBT->y() : form.cmbDensity->y(), form.gpbBT->y())
            << c.model << ": the first shown row takes the top";
        for (QWidget* w : std::initializer_list<QWidget*>{form.cmbCodepage, form.txtVOrigin, form.txtHOrigin,
                                                          form.txtStopPrint, form.gpbReprintWhenError,
                                                          form.gpbPrintReprint})
            EXPECT_EQ(w->isVisibleTo(form.pnlA), !c.single) << c.model << " " << w->objectName().toStdString();
        // Rows follow each other with 6 pixels between them; the tool panel ends the panel.
        EXPECT_EQ(form.cmbHeatAdj->y(), form.cmbDensity->y() + form.cmbDensity->height() + 6) << c.model;
        // The panel height is six pixels below the bottom of the tool panel, whichever rows are
        // hidden.
        EXPECT_EQ(form.pnlA->height(), form.pnlTool->y() + form.pnlTool->height() + 6) << c.model;
        // The form is as wide as the panel plus an equal margin on each side, each margin being
        // the panel's x.
        EXPECT_EQ(form.width(), 2 * form.pnlA->x() + form.pnlA->width()) << c.model;
        // The tab page is 25 pixels taller than the bottom of the panel, and the form ends where
        // the tab page ends.
        EXPECT_EQ(form.pagecA->height(), 25 + form.pnlA->y() + form.pnlA->height()) << c.model;
        EXPECT_EQ(form.height(), form.pagecA->y() + form.pagecA->height()) << c.model;
        // Tab index 1 stays hidden for every model case.
        EXPECT_FALSE(form.pagecA->isTabVisible(1)) << "the print-to-stop tab is hidden";
    }
}

TEST_F(FormSim, V64InDebugModeKeepsEveryRowAtItsDesignPlace)
{
    // Debug mode needs both a developer marker and the extra file in the program directory; the
    // assert below checks that the pair switches it on.
    program.CreateDevMarker();
    mainwin::TempProgram::Write(program.ProgDir() + "x58316204972635.txt", "x");
    // Stops here if the setup did not enable debug mode, so a layout failure is not blamed on it.
    ASSERT_TRUE(IsDebugMode());
    // This model would hide the Bluetooth group and six rows outside debug mode.
    Select("Kastor Y7");  // no Bluetooth, the single OEM model
    T_frmParaSet_V64 form;
    for (QWidget* w : std::initializer_list<QWidget*>{form.gpbBT, form.cmbCodepage, form.txtVOrigin,
                                                      form.gpbReprintWhenError, form.gpbPrintReprint})
        EXPECT_TRUE(w->isVisibleTo(form.pnlA)) << w->objectName().toStdString();
    // Density stays below the visible Bluetooth group instead of taking the top row.
    EXPECT_GT(form.cmbDensity->y(), form.gpbBT->y() + form.gpbBT->height()) << "not moved up";
    // In debug mode the layout manager holds 12 groups.
    EXPECT_EQ(form.LayoutManager()->GroupCount(), 12);
}

// On the single OEM model the hidden rows are still converted on Set, except the two reprint
// bytes, which keep their read values.
TEST_F(FormSim, V64ForTheSingleOemModelLeavesBytes76And80Alone)
{
    Select("Kastor Y7");
    SetBlock(SimLayoutBBlock(false));
    const auto writes = SetWith("T_frmParaSet_V64", [](TParaSetForm* form) {
        // The hidden rows still convert, except the two reprint bytes.
        Apply(form, "@gpbReprintWhenError=0");
        Apply(form, "@gpbPrintReprint=1");
        Apply(form, "txtStopPrint=7");
        Apply(form, "txtHOrigin=8");
    });
    ASSERT_FALSE(writes.empty());
    // Only the stop-print byte 82 (7) and the H origin byte 12 (8) change. The radio edits leave
    // 76 and 80 as read.
    EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(With(SimLayoutBBlock(false), {{82, 7}, {12, 8}})));
}

// The reprint groups are enabled only for detect modes 1 and 2, and not at all for the model named
// in the last case.
TEST_F(FormSim, V64DetectModeEnablesTheReprintGroups)
{
    struct Case {
        const char* model;
        int detect;
        bool enabled;
    };
    // V64C with detect mode 1 stays disabled, so the rule depends on the model as well as the
    // mode.
    const Case cases[] = {{"V64", 0, false}, {"V64", 1, true}, {"V64", 2, true}, {"V64C", 1, false}};
    for (const Case& c : cases) {
        Select(c.model);
        SetBlock(SimLayoutBBlock(false));
        // Open returns whether the form could be opened. The lambda runs while the form is open,
        // so the enabled state is checked right after the combo changes.
        ASSERT_TRUE(Open("T_frmParaSet_V64", [&](TParaSetForm* f) {
            auto* form = static_cast<T_frmParaSet_V64*>(f);
            form->cmbDetectMode->setCurrentIndex(c.detect);
            EXPECT_EQ(form->gpbReprintWhenError->isEnabled(), c.enabled) << c.model << " " << c.detect;
            EXPECT_EQ(form->gpbPrintReprint->isEnabled(), c.enabled) << c.model << " " << c.detect;
        }));
    }
}

TEST_F(FormSim, V64AfterAFailedReadKeepsSetDisabledAndWritesNothing)
{
    Select("V64");
    // With this reply the read counts as failed; the form's checks below depend on that.
    prt::sim::SimSetBlockReply(printer, QByteArray(256, '\0'));
    ASSERT_TRUE(Open("T_frmParaSet_V64", [&](TParaSetForm* form) {
        EXPECT_EQ(form->ReadState(), TParaSetForm::TReadState::Failed);
        EXPECT_FALSE(form->btnSet->isEnabled());
        // Unlike the other forms, V64 does not start Timer1 and remains open after a failed read.
        EXPECT_FALSE(form->Timer1->isActive()) << "the form stays open";
        EXPECT_TRUE(form->isVisible());
        // Pressing Set programmatically despite the disabled button must only show the read error;
        // this is checked after the form closes.
        form->btnSetClick();
    }));
    // Exactly one box, the read error, and no block reaches the printer.
    ASSERT_EQ(boxes->calls().size(), 1u);
    EXPECT_EQ(boxes->calls()[0].text, TParaSetForm::Caption("_Err_ReadData"));
    EXPECT_TRUE(prt::sim::SimBlockWrites(printer).empty());
}

TEST_F(FormSim, OtherFormsCloseAfterAFailedRead)
{
    for (const char* form : {"T_frmParaSet_W16", "T_frmParaSet_W16_Vuzivaz", "T_frmParaSet_BQM", "T_frmParaSet_J27",
                             "T_frmParaSet_W7X", "T_frmParaSet_W7X_Vuzivaz", "T_frmParaSet_W7X_ZR905K"}) {
        // The same model is selected for all seven forms. The failed-read handling checked here
        // does not depend on it.
        Select("W7X");
        prt::sim::SimSetBlockReply(printer, QByteArray(256, '\0'));
        ASSERT_TRUE(Open(form, [&](TParaSetForm* f) {
            EXPECT_EQ(f->ReadState(), TParaSetForm::TReadState::Failed) << form;
            EXPECT_FALSE(f->btnSet->isEnabled()) << form;
            // Timer1 running means each of these forms is due to close.
            EXPECT_TRUE(f->Timer1->isActive()) << form << ": closes 100 ms after the box";
        }));
    }
    // Checked once after the loop, so a write from any of the seven forms fails it.
    EXPECT_TRUE(prt::sim::SimBlockWrites(printer).empty());
}

TEST_F(FormSim, V64BluetoothControlsFollowTheModel)
{
    // Both models get the Bluetooth block, so the non-Bluetooth model must ignore the name and
    // password the block carries.
    for (const char* model : {"QT-V64BT", "V64"}) {
        Select(model);
        SetBlock(SimLayoutBBlock(true));
        // Only the Bluetooth model shows the block's name "SIMV64" and password "1234", with
        // simple pairing ticked.
        const bool bt = QString(model) == "QT-V64BT";
        ASSERT_TRUE(Open("T_frmParaSet_V64", [&](TParaSetForm* f) {
            auto* form = static_cast<T_frmParaSet_V64*>(f);
            EXPECT_EQ(form->txtBTName->isEnabled(), bt) << model;
            EXPECT_EQ(form->txtBTName->text(), bt ? QString("SIMV64") : QString()) << model;
            EXPECT_EQ(form->txtBTPWD->text(), bt ? QString("1234") : QString()) << model;
            EXPECT_EQ(form->chkSimplePairing->isChecked(), bt) << model;
            // Name and password take the printable characters 33..126 only.
            for (QLineEdit* e : {form->txtBTName, form->txtBTPWD}) {
                // pos is passed by reference to validate and may be moved. It is reset for each
                // edit but not between the two calls.
                int pos = 0;
                // "a b" holds a space, character 32, just below the accepted range. Every
                // character of "a~!" lies within 33..126.
                QString blank("a b"), printable("a~!");
                EXPECT_EQ(e->validator()->validate(blank, pos), QValidator::Invalid);
                // EXPECT_NE accepts both Intermediate and Acceptable results. Only Invalid fails.
                EXPECT_NE(e->validator()->validate(printable, pos), QValidator::Invalid);
            }
        }));
    }
}

// ---- W16 --------------------------------------------------------------------------------

TEST_F(FormSim, W16CaptionDensityItemsAndClamps)
{
    Select("W16");
    // Byte 57 = 5 selects density item 5, which is empty text. Writing it back must keep 5.
    SetBlock(With(SimLayoutBBlock(false), {{57, 5}}));
    const auto writes = SetWith("T_frmParaSet_W16", [](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_W16*>(f);
        EXPECT_EQ(form->windowTitle(), TParaSetForm::Caption("KESA_ParaSet"));
        EXPECT_EQ(form->cmbDensity->currentIndex(), 5) << "the empty sixth item";
        EXPECT_EQ(form->cmbDensity->currentText(), QString());
        // CheckValue applies the clamp that runs when the edit is left: 95 becomes the upper limit
        // 89.
        form->txtVOrigin->setText("95");
        form->CheckValue(form->txtVOrigin);
        EXPECT_EQ(form->txtVOrigin->text(), "89");
        // An empty stop-print edit is turned into "0" rather than left empty.
        form->txtStopPrint->setText("");
        form->CheckValue(form->txtStopPrint);
        EXPECT_EQ(form->txtStopPrint->text(), "0");
    });
    ASSERT_FALSE(writes.empty());
    // Expected: 57 stays 5, 14 holds 89, and 82 holds 0.
    EXPECT_EQ(prt::test::ToHex(writes.back()),
              prt::test::ToHex(With(SimLayoutBBlock(false), {{57, 5}, {14, 89}, {82, 0}})));
}

// ---- BQM --------------------------------------------------------------------------------

TEST_F(FormSim, BqmAsksTheTwoLanguagePrinterAndPicksTheBlockRequest)
{
    // A model of two languages outside "GDS": the printer is asked with 1B 1B 08.
    SetProbeModelListProvider([](const QString& list) {
        // Only the "HaveTwoProtocol" list contains BQM. Every other list is just ",", so BQM
        // appears in no other model list.
        return list == "HaveTwoProtocol" ? QString(",BQM,") : QString(",");
    });
    // probe is the protocol byte the simulator answers; read and write are the request prefixes
    // expected for it; kind is the SDK kind and protocol number afterwards.
    struct Case {
        int probe;  // -1: the printer stays silent
        QByteArray read, write;
        int kind;
    };
    // Answer 0 and silence both lead to the "12 62"/"12 63" requests and kind 0. Answer 1 leads to
    // the "ZZZCR\n"/"ZZZCW " requests and kind 1.
    const Case cases[] = {
        {0, prt::test::Hex("12 62"), prt::test::Hex("12 63"), 0},
        {1, QByteArray("ZZZCR\n"), QByteArray("ZZZCW "), 1},
        {-1, prt::test::Hex("12 62"), prt::test::Hex("12 63"), 0},
    };
    for (const Case& c : cases) {
        Select("BQM");
        SetBlock(SimLayoutCBlock());
        prt::sim::SimSetProtocolByte(printer, c.probe);
        // The SDK kind starts at 1, so the kind-0 cases show that the form sets it back to 0
        // rather than keeping it.
        SetPrinterSdkKind(1);
        // Clearing first makes the received bytes start with this form's probe.
        printer.clearReceived();
        const auto writes = SetWith("T_frmParaSet_BQM");
        ASSERT_FALSE(writes.empty()) << c.probe;
        const QByteArray got = printer.received();
        // The probe "1B 1B 08" must come first, followed at once by the chosen read request.
        EXPECT_TRUE(got.startsWith(prt::test::Hex("1B 1B 08") + c.read)) << c.probe << ": " << prt::test::ToHex(got);
        // The block must follow the write request of the chosen kind directly.
        EXPECT_TRUE(got.contains(c.write + SimLayoutCBlock())) << c.probe;
        EXPECT_EQ(GetPrinterSdkKind(), c.kind) << c.probe;
        EXPECT_EQ(GetCurrentProtocolNo(), c.kind) << c.probe;
    }
    // Restores the default list provider so later tests are not affected.
    SetProbeModelListProvider({});
}

TEST_F(FormSim, BqmClampsLengthsRateAndVoltageOnLeaving)
{
    Select("BQM");
    SetBlock(SimLayoutCBlock());
    ASSERT_TRUE(Open("T_frmParaSet_BQM", [](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_BQM*>(f);
        // typed is what the operator enters; left is what the edit must hold after CheckValue.
        const struct {
            QLineEdit* edit;
            const char* typed, *left;
        } cases[] = {
            {form->txtLabelMinLength, "30", "38"}, {form->txtLabelMaxLength, "401", "400"},
            {form->txtMarkMaxLength, "", "0"},     {form->txtValleyThresholdRate, "101", "100"},
        };
        // Cases: min 30 rises to 38, max 401 falls to 400, rate 101 falls to 100. The empty mark
        // length is handled by the branch below, so its table value "0" is not what is checked.
        for (const auto& c : cases) {
            c.edit->setText(c.typed);
            form->CheckValue(c.edit);
            if (QString(c.typed).isEmpty())  // empty first becomes "0", then the minimum
                EXPECT_EQ(c.edit->text(), "38");
            else
                EXPECT_EQ(c.edit->text(), c.left) << c.typed;
        }
        // The voltage tops out at 3.3, so "4" becomes "3.3". A lone "." and an empty edit both
        // become "0". "0.1" is kept.
        for (const auto& [typed, left] : {std::pair{"4", "3.3"}, {"0.1", "0.1"}, {".", "0"}, {"", "0"}}) {
            form->txtVoltageBetweenLabelGap->setText(typed);
            form->CheckVoltage();
            EXPECT_EQ(form->txtVoltageBetweenLabelGap->text(), left) << typed;
        }
        // The voltage edit refuses what is not a number, typed or pasted.
        const QValidator* v = form->txtVoltageBetweenLabelGap->validator();
        ASSERT_NE(v, nullptr);
        // A comma, a letter, a second dot and a minus sign are each refused outright, not merely
        // left intermediate.
        for (QString bad : {"1,5", "a", "1.2.", "-1"}) {
            int pos = 0;
            EXPECT_EQ(v->validate(bad, pos), QValidator::Invalid) << bad.toStdString();
        }
    }));
}

// The clamped values are written times eight: 38 gives 304 = 0x0130 at 64/65, and 400 gives 3200 =
// 0x0C80 at 70/71.
TEST_F(FormSim, BqmLengthsClampedOnLeavingAreWrittenInDots)
{
    Select("BQM");
    SetBlock(SimLayoutCBlock());
    const auto writes = SetWith("T_frmParaSet_BQM", [](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_BQM*>(f);
        form->txtLabelMinLength->setText("30");
        form->CheckValue(form->txtLabelMinLength);
        form->txtLabelMaxLength->setText("401");
        form->CheckValue(form->txtLabelMaxLength);
    });
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(prt::test::ToHex(writes.back()),
              prt::test::ToHex(With(SimLayoutCBlock(), {{64, 0x30}, {65, 0x01}, {70, 0x80}, {71, 0x0C}})));
}

TEST_F(FormSim, BqmVoltageTypedAndLeftEmptyIsWrittenAsZero)
{
    Select("BQM");
    SetBlock(SimLayoutCBlock());
    // Set straight from the edit (no leaving first): the clamp still applies.
    const auto writes = SetWith("T_frmParaSet_BQM", [](TParaSetForm* form) { Apply(form, "txtVoltageBetweenLabelGap=."); });
    ASSERT_FALSE(writes.empty());
    // The voltage bytes 62 and 63 are both written as 0.
    EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(With(SimLayoutCBlock(), {{62, 0}, {63, 0}})));
}

TEST_F(FormSim, BqmSpeedWithoutAnEqualItemAndChineseOnlyLanguage)
{
    // "OnlyChinese" is tested as model + ",": the language group goes, its bytes stay written.
    Select("BQM");
    // Speed byte 92 = 9 matches no combo item.
    SetBlock(With(SimLayoutCBlock(), {{92, 9}}));
    SetTypeListKey("OnlyChinese", ",BQM,");
    const auto writes = SetWith("T_frmParaSet_BQM", [](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_BQM*>(f);
        // With no matching item the speed combo has no selection. Byte 92 still goes back as 9, as
        // the expected block shows.
        EXPECT_EQ(form->cmbPrintSpeed->currentIndex(), -1) << "no speed item is 9";
        // The language group is hidden for this model, yet an edit made to its combo through Apply
        // is still written to byte 56.
        EXPECT_FALSE(form->gpbLanguage->isVisibleTo(form));
        Apply(form, "#cmbInternationalCharacter=5");
    });
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(With(SimLayoutCBlock(), {{92, 9}, {56, 5}})));
}

// ---- J27 --------------------------------------------------------------------------------

namespace {
// The exact bytes the tests search for in the received stream as the reset frame. Its absence
// means no reset was sent.
const QByteArray kResetFrame = prt::test::Hex(
    "1B 1C 26 20 56 31 20 64 6F 20 22 72 65 73 65 74 5F 70 72 69 6E 74 65 72 22 0D 0A");
}

// The Bluetooth J27 model shows the name and password read from the block. A two-character
// password is refused with the length error.
TEST_F(FormSim, J27BluetoothModelsShowNameAndPasswordAndTestItsLength)
{
    Select("J27BT");
    SetBlock(SimLayoutEBlock());
    ASSERT_TRUE(Open("T_frmParaSet_J27", [&](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_J27*>(f);
        EXPECT_TRUE(form->HasBluetooth());
        EXPECT_EQ(form->txtBTName->text(), "J27SIM");
        EXPECT_EQ(form->txtBTPWD->text(), "4321");
        // The protocol combo is disabled for the Bluetooth model.
        EXPECT_FALSE(form->cmbProtocolType->isEnabled()) << "J27BT is not in the protocol list";
        form->txtBTPWD->setText("12");
        // Set with "12" as password shows the length box. The form stays open and keeps the edit.
        form->btnSetClick();
        EXPECT_TRUE(form->isVisible()) << "the form stays open with the edits";
        EXPECT_EQ(form->txtBTPWD->text(), "12");
    }));
    EXPECT_EQ(BoxTexts(*boxes), QStringList{TParaSetForm::Caption("_Err_BTPWD_Len")});
    // The refusal happens before any write, so neither a block nor the reset frame reaches the
    // printer.
    EXPECT_TRUE(prt::sim::SimBlockWrites(printer).empty());
    EXPECT_FALSE(printer.received().contains(kResetFrame));
}

TEST_F(FormSim, J27WithoutBluetoothNeitherShowsNorTestsThePassword)
{
    Select("J27");
    SetBlock(SimLayoutEBlock());
    const auto writes = SetWith("T_frmParaSet_J27", [](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_J27*>(f);
        // On the model without Bluetooth both edits are disabled and empty.
        EXPECT_FALSE(form->txtBTName->isEnabled());
        EXPECT_FALSE(form->txtBTPWD->isEnabled());
        EXPECT_TRUE(form->txtBTName->text().isEmpty());
        EXPECT_TRUE(form->cmbProtocolType->isEnabled()) << "J27 is in the protocol list";
    });
    ASSERT_EQ(writes.size(), 1u);
    // Exactly one write, equal to the read block, so the empty edits do not overwrite bytes 10-25.
    EXPECT_EQ(writes.back(), SimLayoutEBlock()) << "bytes 10-25 as read";
}

TEST_F(FormSim, J27ResetsThePrinterAfterAGoodWriteOnly)
{
    Select("J27");
    SetBlock(SimLayoutEBlock());
    // Each fresh form reads, writes and resets, though the reset's closing destroys the
    // printer object every time.
    for (int round = 1; round <= 2; ++round) {
        const auto writes = SetWith("T_frmParaSet_J27");
        ASSERT_EQ(writes.size(), size_t(round));
        ASSERT_TRUE(ReceivedTimes(kResetFrame, round)) << round;
        // indexOf finds the first occurrences, so the first reset must come after the first block.
        EXPECT_TRUE(printer.received().indexOf(kResetFrame) > printer.received().indexOf(SimLayoutEBlock()));
    }
    // A write that fails (the port is gone) sends no reset and says so.
    printer.clearReceived();
    boxes->clear();
    ASSERT_TRUE(Open("T_frmParaSet_J27", [&](TParaSetForm* form) {
        // Stopping the server before Set makes the write fail.
        server->stop();
        form->btnSetClick();
    }));
    EXPECT_TRUE(BoxTexts(*boxes).contains(TParaSetForm::Caption("_Err_ParaSet")));
    EXPECT_FALSE(BoxTexts(*boxes).contains(TParaSetForm::Caption("_ParaSet_OK")));
    // A failed write shows the parameter error, no OK box and no reset frame.
    EXPECT_FALSE(printer.received().contains(kResetFrame));
}

TEST_F(FormSim, J27ResetThatNeverReachedThePrinterSaysTheSettingsWaitForARestart)
{
    Select("J27");
    SetBlock(SimLayoutEBlock());
    printer.clearReceived();
    ASSERT_TRUE(Open("T_frmParaSet_J27", [&](TParaSetForm* form) {
        boxes->clear();
        // The printer stores the block and answers its read-back, then goes away for a
        // while: the reset's open is refused. One box says so, with the open's code and its
        // meaning (the open shows no box of its own).
        printer.restartLinkAfterAnswer("ZZZCW ", 1000);
        form->btnSetClick();
    }));
    // The block itself was written once.
    EXPECT_EQ(Writes(1).size(), 1u);
    // One box joins the saved-but-not-restarted caption, a blank line and the port-open failure
    // text for PRT_E_CONNECT.
    EXPECT_EQ(BoxTexts(*boxes), (QStringList{TParaSetForm::Caption("_ParaSet_SavedNoRestart") + "\n\n" +
                                             OpenPortFailureMessage(prt::sdk::PRT_E_CONNECT)}));
    // Guards against the caption being empty, which would let the equality above hold on the
    // failure text alone.
    EXPECT_FALSE(TParaSetForm::Caption("_ParaSet_SavedNoRestart").isEmpty());
    // The box text must carry ":-13".
    EXPECT_TRUE(BoxTexts(*boxes).value(0).contains(":-13")) << "the open's code";
    ASSERT_EQ(boxes->calls().size(), 1u);
    // The box uses the information icon, not the error style of the failed-write box.
    EXPECT_EQ(boxes->calls()[0].flags, unsigned(prt::MB_ICONINFORMATION_));
    EXPECT_FALSE(printer.received().contains(kResetFrame));
}

// ---- A write counts only when the printer holds it --------------------------------------

// One form per block layout. The link is cut 100 bytes into the 262 of the write, or the
// printer takes the write and silently keeps its old block: either way the form says the
// parameters were not set, stays open with the edit, sends no reset and leaves the stored
// block alone; a second Set over a sound link is confirmed and closes the form.
TEST_F(FormSim, SetIsReportedDoneOnlyWhenTheBlockReadBackIsTheBlockWritten)
{
    // Each layout is tried with both faults, and each attempt opens a fresh form on a freshly set
    // block.
    const std::vector<Layout> layouts = OneFormPerLayout();
    enum class Fault { CutAfter100Bytes, KeepsOldBlock };
    const QString notSet = TParaSetForm::Caption("_ParaSet_Fail");
    ASSERT_FALSE(notSet.isEmpty());
    for (const Layout& l : layouts) {
        for (const Fault fault : {Fault::CutAfter100Bytes, Fault::KeepsOldBlock}) {
            // Labels every failure with the layout letter and the fault.
            SCOPED_TRACE(std::string("layout ") + l.layout + (fault == Fault::CutAfter100Bytes ? " cut" : " keeps old"));
            Select(l.model);
            SetBlock(l.block);
            boxes->clear();
            printer.clearReceived();
            ASSERT_TRUE(Open(l.form, [&](TParaSetForm* form) {
                // The fault is injected only after a good read, so a read failure cannot be
                // mistaken for a write failure.
                ASSERT_EQ(form->ReadState(), TParaSetForm::TReadState::Good);
                Apply(form, l.edit);
                if (fault == Fault::CutAfter100Bytes) {
                    prt::sim::SimFaults cut;
                    // The link is cut once 100 of the write's bytes have gone out.
                    cut.disconnectAfterBytes = 100;
                    printer.setFaults(cut);
                } else {
                    // The printer accepts the write but keeps its old block.
                    prt::sim::SimSetBlockKeepsOld(printer, true);
                }
                form->btnSetClick();
                ASSERT_EQ(boxes->calls().size(), 1u) << BoxTexts(*boxes).join('|').toStdString();
                EXPECT_EQ(boxes->calls()[0].text, notSet);
                // Checks the box flags value 16.
                EXPECT_EQ(boxes->calls()[0].flags, 16u);
                EXPECT_TRUE(form->isVisible()) << "the form stays open";
                // After the refused Set, the printer still holds the original block unchanged.
                EXPECT_EQ(prt::test::ToHex(prt::sim::SimBlock(printer)), prt::test::ToHex(l.block));
                EXPECT_FALSE(printer.received().contains(kResetFrame)) << "no reset of the old block";
                // The operator's edit is still there: a Set over a sound link writes it.
                printer.setFaults({});
                prt::sim::SimSetBlockKeepsOld(printer, false);
                boxes->clear();
                form->btnSetClick();
                EXPECT_EQ(BoxTexts(*boxes), QStringList{TParaSetForm::Caption("_ParaSet_OK")});
                // A confirmed Set closes the form.
                EXPECT_FALSE(form->isVisible());
            }));
            const QByteArray stored = prt::sim::SimBlock(printer);
            // Checked after the form closed: the edited byte now holds the layout's value.
            EXPECT_EQ(uint8_t(stored.at(l.pos)), l.value);
            // Only layout E expects one reset frame, sent after the second Set; the first Set sent
            // none. The other layouts expect zero. Received bytes are cleared at the start of each
            // attempt.
            EXPECT_EQ(ReceivedTimes(kResetFrame, l.reset ? 1 : 0), true);
        }
    }
}

// A printer still storing the block answers the read back with its old one. For one form of
// each block layout, timed by the link's recorded waits: the write (20 ms between header
// and block), then reads whose requests go out 0, 450 and 1000 ms after the write, each
// waiting 200 ms for the answer and 50 ms after it, with 200 ms before the second read and
// 300 ms before the last. A block stored up to 1 s late is confirmed and the form closes;
// one stored later, or never, fails after the three reads and the form stays open.
TEST_F(FormSim, ABlockStoredWithinASecondOfTheWriteIsConfirmed)
{
    // storeMs is how long after the write the simulator stores the block; reads counts the
    // "ZZZCR\n" requests after the write; waits lists the link waits in order.
    struct Case {
        const char* name;
        int storeMs;  // < 0: never
        bool ok;
        int reads;  // block reads after the write
        std::vector<uint32_t> waits;
    };
    // The write waits 20 ms between header and block. Each read waits 200 ms for its answer and 50
    // ms after it. The second read is preceded by 200 ms and the third by 300 ms, so reads start
    // at 0, 0+200+50+200 = 450 and 450+200+50+300 = 1000 ms.
    const std::vector<uint32_t> threeReads = {20, 200, 50, 200, 200, 50, 300, 200, 50};
    // 400 ms late: the first read (at 0) sees the old block and the second (at 450) the new one,
    // so two reads. At 950 and 990 ms only the third read, at 1000, sees it. At 1010 ms all three
    // miss and Set fails.
    const Case cases[] = {
        {"stored at once", 0, true, 1, {20, 200, 50}},
        {"stored 400 ms late", 400, true, 2, {20, 200, 50, 200, 200, 50}},
        {"stored 950 ms late", 950, true, 3, threeReads},
        {"stored 990 ms late", 990, true, 3, threeReads},
        {"stored 1010 ms late", 1010, false, 3, threeReads},
        {"never stored", -1, false, 3, threeReads},
    };
    for (const Layout& l : OneFormPerLayout()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("layout ") + l.layout + ", " + c.name);
            Select(l.model);
            SetBlock(l.block);
            // The delay and keep-old flag are cleared before Open, so the form's first read
            // answers at once.
            prt::sim::SimSetBlockKeepsOld(printer, false);
            prt::sim::SimSetBlockStoreDelay(printer, 0);
            boxes->clear();
            printer.clearReceived();
            ASSERT_TRUE(Open(l.form, [&](TParaSetForm* form) {
                ASSERT_EQ(form->ReadState(), TParaSetForm::TReadState::Good);
                Apply(form, l.edit);
                // A negative storeMs means the write is never stored. std::max turns it into a
                // delay of 0.
                prt::sim::SimSetBlockKeepsOld(printer, c.storeMs < 0);
                prt::sim::SimSetBlockStoreDelay(printer, std::max(c.storeMs, 0));
                // Cleared after the edit, so the counts below cover only Set's traffic.
                printer.clearReceived();
                std::vector<uint32_t> waits;
                {
                    // The clock records waits only while it exists, so the scope limits the
                    // recording to Set.
                    TLinkWaitClock clock(printer);
                    form->btnSetClick();
                    waits = clock.Waits();
                }
                EXPECT_EQ(BoxTexts(*boxes), QStringList{TParaSetForm::Caption(c.ok ? "_ParaSet_OK" : "_ParaSet_Fail")});
                // The reset after a good write may wait on its own; the block's waits come first.
                waits.resize(std::min(waits.size(), c.waits.size()));
                EXPECT_EQ(waits, c.waits);
                const QByteArray in = printer.received();
                // Counts read requests only after the first "ZZZCW ", i.e. the reads that follow
                // the write.
                EXPECT_EQ(in.mid(in.indexOf("ZZZCW ")).count("ZZZCR\n"), c.reads);
                EXPECT_EQ(form->isVisible(), !c.ok);
            }));
            const uint8_t held = uint8_t(prt::sim::SimBlock(printer).at(l.pos));
            // A confirmed write must leave the new value in the printer.
            if (c.ok) {
                EXPECT_EQ(held, l.value) << "what the printer holds";
            } else if (c.storeMs < 0) {
                EXPECT_EQ(held, uint8_t(l.block.at(l.pos))) << "what the printer holds";
            }
        }
    }
    // Leaves no store delay behind for the tests that follow.
    prt::sim::SimSetBlockStoreDelay(printer, 0);
}

// ---- W7X --------------------------------------------------------------------------------

TEST_F(FormSim, W7XRefusesAnOctetAbove255AndSendsNothing)
{
    Select("W7X");
    SetBlock(SimLayoutDBlock());
    ASSERT_TRUE(Open("T_frmParaSet_W7X", [&](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_W7X*>(f);
        // The address edits are indexed containers. Subnet octet 3 is set to 300.
        form->txtSubnet.at(2)->setText("300");
        form->CheckValue(form->txtSubnet.at(2));
        EXPECT_EQ(form->txtSubnet.at(2)->text(), "300") << "address edits are not clamped";
        // An empty octet still becomes "0".
        form->txtIP.at(0)->setText("");
        form->CheckValue(form->txtIP.at(0));
        EXPECT_EQ(form->txtIP.at(0)->text(), "0");
        // Set is refused because of the 300. The form stays open, one box names 255, and nothing
        // is written.
        form->btnSetClick();
        EXPECT_TRUE(form->isVisible());
    }));
    ASSERT_EQ(boxes->calls().size(), 1u);
    EXPECT_TRUE(boxes->calls()[0].text.contains("255")) << boxes->calls()[0].text.toStdString();
    EXPECT_TRUE(prt::sim::SimBlockWrites(printer).empty());
}

TEST_F(FormSim, W7XDhcpEnablesTheAddressEdits)
{
    struct Case {
        int dhcp;
        int item;
        bool enabled;
    };
    // 0 static, 1 DHCP, 2 no item: the byte goes back as read and the edits stay locked.
    for (const Case& c : {Case{0, 0, true}, Case{1, 1, false}, Case{2, -1, false}}) {
        Select("W7X");
        const QByteArray block = With(SimLayoutDBlock(), {{84, c.dhcp}});
        SetBlock(block);
        const auto writes = SetWith("T_frmParaSet_W7X", [&](TParaSetForm* f) {
            auto* form = static_cast<T_frmParaSet_W7X*>(f);
            EXPECT_EQ(form->cmbDHCP->currentIndex(), c.item) << c.dhcp;
            // All three address lists are joined, so every octet edit is checked.
            for (QLineEdit* e : form->txtIP + form->txtSubnet + form->txtGateway)
                EXPECT_EQ(e->isEnabled(), c.enabled) << c.dhcp << " " << e->objectName().toStdString();
        });
        ASSERT_FALSE(writes.empty());
        // In all three cases the block is written back unchanged, including byte 84 = 2, which no
        // item selects.
        EXPECT_EQ(writes.back(), block) << c.dhcp << ": disabled edits are still written from their texts";
    }
}

TEST_F(FormSim, W7XJudgePaperLengthAndDensity)
{
    struct Case {
        int judge59, density;
        int item, densityItem;
        std::vector<std::pair<int, int>> written;
    };
    // 59 = 2 reads as item 1 and writes back unchanged. 59 = 0 has no item and is written as 0
    // with 58 as read. 59 = 5 (4 or more) reads as item 0 and is written as 59 = 1, 58 = 1.
    // Density 5 has no item but byte 34 keeps 5.
    const Case cases[] = {
        {2, 2, 1, 2, {}},                      // continuous paper as read
        {0, 2, -1, 2, {{59, 0}}},              // no item: 59 := 0, 58 as read
        {5, 5, 0, -1, {{59, 1}, {58, 1}}},     // 4 or more: label paper; density 5 has no item
    };
    for (const Case& c : cases) {
        Select("W7X");
        const QByteArray block = With(SimLayoutDBlock(), {{59, c.judge59}, {34, c.density}});
        SetBlock(block);
        const auto writes = SetWith("T_frmParaSet_W7X", [&](TParaSetForm* f) {
            auto* form = static_cast<T_frmParaSet_W7X*>(f);
            EXPECT_EQ(form->cmbJudgePaperMode->currentIndex(), c.item) << c.judge59;
            EXPECT_EQ(form->cmbDensity->currentIndex(), c.densityItem) << c.density;
        });
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(With(block, c.written))) << c.judge59;
    }
    Select("W7X");
    SetBlock(SimLayoutDBlock());
    const auto writes = SetWith("T_frmParaSet_W7X", [](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_W7X*>(f);
        // 501 is clamped to 500 on leaving the edit.
        form->txtLabelMaxLength->setText("501");
        form->CheckValue(form->txtLabelMaxLength);
        EXPECT_EQ(form->txtLabelMaxLength->text(), "500");
    });
    ASSERT_FALSE(writes.empty());
    // 500 is written times eight: 4000 = 0x0FA0, low byte 0xA0 at 70, high byte 0x0F at 71.
    EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(With(SimLayoutDBlock(), {{70, 0xA0}, {71, 0x0F}})));
}

TEST_F(FormSim, W7XChineseOnlyModelsLoseTheLanguageGroupNotTheCodePage)
{
    Select("W7X");
    // Putting W7X in the "OnlyChinese" list hides the language group while the code page combo
    // remains usable.
    SetTypeListKey("OnlyChinese", ",W7X,");
    SetBlock(SimLayoutDBlock());
    const auto writes = SetWith("T_frmParaSet_W7X", [](TParaSetForm* f) {
        auto* form = static_cast<T_frmParaSet_W7X*>(f);
        EXPECT_FALSE(form->gpbLanguage->isVisibleTo(form));
        Apply(form, "cmbCodepage=Katakana");
    });
    ASSERT_FALSE(writes.empty());
    // Selecting Katakana changes only byte 55, to 1.
    EXPECT_EQ(prt::test::ToHex(writes.back()), prt::test::ToHex(With(SimLayoutDBlock(), {{55, 1}})));
}
