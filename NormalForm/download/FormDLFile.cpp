/*
 * Downloads a picture or a template file to the printer and lists, prints and deletes the stored
 * pictures, templates and auto templates. The zr_ flag picks one of two variants: without it the
 * window also offers the printer language, templates, auto templates and placement fields; with it
 * only pictures in a fixed storage and a print position remain. FormShow holds a kind guard, opens
 * the port and reads the free space and printer language. btnDLFileClick checks the file, converts
 * a picture to a mono BMP, names it and sends it either as packets or as a direct command followed
 * by a confirming listing, both on sender_, whose signals return to this window. State is shared
 * through DLStored() (port flag, language, DPL codes, free space, listing names) and the
 * command-port flag; FormClose cancels and joins the sender, closes what the window opened and
 * restores the guard.
 */
#include "FormDLFile.h"

#include "PrinterCMD.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "mdlDLCommon.h"
#include "mdlDLFileRules.h"
#include "PrtTick.h"
#include "mdlCurrentPrinter.h"
#include "mdlGlobalVar.h"
#include "mdlModelCatalog.h"
#include "mdlOptionLists.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPubFunc.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace prt::dl;

namespace {

// Column 0 shows the storage text (an item of ComboBox1) and column 1 the stored name; RowPrefix
// and the delete and print handlers read them back by these positions.
QTreeWidget* MakeList(QWidget* parent, const char* name)
{
    auto* v = DLMake<QTreeWidget>(parent, name);
    v->setColumnCount(2);
    v->setRootIsDecorated(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->header()->setStretchLastSection(true);
    v->setColumnWidth(0, 70);
    v->setMinimumHeight(110);
    v->setMinimumWidth(220);
    return v;
}

// The argument words of the do-commands; the double quotes are part of the bytes sent.
const QByteArray kBitmapsArg("\"bitmaps\"");
const QByteArray kLabelsArg("\"labels\"");
const QByteArray kAutoformArg("\"autoform\"");

// A do-command of a handler, on the port the handler has opened (DLDoTwoArgsOnOpenPort).
bool DoOnOpenPort(const QByteArray& key, const QByteArray& argument, const QString& value)
{
    // Tells the helper whether a port is already open, either through the command-open flag or the
    // window's own direct open (directPortFlag).
    return DLDoTwoArgsOnOpenPort(GetCmdOpenedFlag() != 0 || DLStored().directPortFlag != 0, key, argument, value);
}

} // namespace

// ---- construction -------------------------------------------------------------------------

TDLFileFormBase::TDLFileFormBase(bool zr, QWidget* parent)
    : QDialog(parent), zr_(zr), sender_(std::make_unique<TDLThread>())
{
    // FormCreate: the window stays on top of the others
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Controls first, so every widget the signal handlers touch exists before the first signal can
    // arrive.
    BuildControls();
    // The second argument of the progress signal is not used; the range was set by ShowProgress
    // from the packet count.
    connect(sender_.get(), &TDLThread::progress, this, [this](int index, int) {
        ProgressBar2->setValue(index);
        Label1->setText(QString::number(index));
    });
    // All five connections use the window as context, so with Qt's automatic connection the
    // handlers run in the window's thread, not on the sender.
    connect(sender_.get(), &TDLThread::listed, this, &TDLFileFormBase::OnListed);
    connect(sender_.get(), &TDLThread::spaceRead, this, &TDLFileFormBase::ApplySpace);
    connect(sender_.get(), &TDLThread::transferEnded, this, &TDLFileFormBase::OnTransferEnded);
    connect(sender_.get(), &TDLThread::reported, this, &TDLFileFormBase::OnDirectReported);
}

TDLFileFormBase::~TDLFileFormBase()
{
    // The sender is joined before any member is destroyed, so no signal can reach a half-destroyed
    // window; shown_ still true means done() never ran and the ports and the kind guard are still
    // to be released.
    sender_->CancelAndWait();
    if (shown_)
        FormClose();  // freed without being closed first
}

TfrmDLFile::TfrmDLFile(QWidget* parent) : TDLFileFormBase(false, parent)
{
    setObjectName(QStringLiteral("TfrmDLFile"));
}

TfrmDLFile_ZR::TfrmDLFile_ZR(QWidget* parent) : TDLFileFormBase(true, parent)
{
    setObjectName(QStringLiteral("TfrmDLFile_ZR"));
}

void TDLFileFormBase::BuildControls()
{
    auto* root = new QVBoxLayout(this);
    gpbDLFiles = DLMake<QGroupBox>(this, "gpbDLFiles");
    auto* g = new QGridLayout(gpbDLFiles);
    lblFT_File = DLMake<QLabel>(gpbDLFiles, "lblFT_File");
    cmbFileType = DLMake<QComboBox>(gpbDLFiles, "cmbFileType");
    lblImageTimes = DLMake<QLabel>(gpbDLFiles, "lblImageTimes");
    cmbImageTimes = DLMake<QComboBox>(gpbDLFiles, "cmbImageTimes");
    cmbImageTimes->addItems({"1.0", "1.5", "2.0", "2.5", "3.0"});
    lblPPL_File = DLMake<QLabel>(gpbDLFiles, "lblPPL_File");
    cmbPPL = DLMake<QComboBox>(gpbDLFiles, "cmbPPL");
    Label3 = DLMake<QLabel>(gpbDLFiles, "Label3");
    ComboBox1 = DLMake<QComboBox>(gpbDLFiles, "ComboBox1");
    lblFN_File = DLMake<QLabel>(gpbDLFiles, "lblFN_File");
    txtFilePath = DLMake<QLineEdit>(gpbDLFiles, "txtFilePath");
    txtFilePath->setReadOnly(true);
    txtFilePath->setMinimumWidth(260);
    Button7 = DLMake<QPushButton>(gpbDLFiles, "Button7");
    Button7->setText(QStringLiteral("..."));
    btnDLFile = DLMake<QPushButton>(gpbDLFiles, "btnDLFile");
    ProgressBar2 = DLMake<QProgressBar>(gpbDLFiles, "ProgressBar2");
    lblProgressInfo_F = DLMake<QLabel>(gpbDLFiles, "lblProgressInfo_F");
    Label1 = DLMake<QLabel>(gpbDLFiles, "Label1");
    Label2 = DLMake<QLabel>(gpbDLFiles, "Label2");
    lblSpace_File = DLMake<QLabel>(gpbDLFiles, "lblSpace_File");

    g->addWidget(lblFT_File, 0, 0);
    g->addWidget(cmbFileType, 0, 1);
    g->addWidget(Label3, 0, 2);
    g->addWidget(ComboBox1, 0, 3);
    g->addWidget(lblImageTimes, 1, 0);
    g->addWidget(cmbImageTimes, 1, 1);
    g->addWidget(lblPPL_File, 1, 2);
    g->addWidget(cmbPPL, 1, 3);
    g->addWidget(lblFN_File, 2, 0);
    g->addWidget(txtFilePath, 2, 1, 1, 3);
    g->addWidget(Button7, 2, 4);
    auto* progress = new QHBoxLayout;
    progress->addWidget(lblProgressInfo_F);
    progress->addWidget(ProgressBar2, 1);
    progress->addWidget(Label1);
    progress->addWidget(Label2);
    g->addLayout(progress, 3, 0, 1, 4);
    g->addWidget(btnDLFile, 3, 4);
    g->addWidget(lblSpace_File, 4, 0, 1, 5);
    // The placement fields exist only without zr_; every later use of them sits behind a !zr_ test
    // or a dialect flag that is false under zr_.
    if (!zr_) {
        lblPrintWidth = DLMake<QLabel>(gpbDLFiles, "lblPrintWidth");
        txtPrintWidth = DLMake<QLineEdit>(gpbDLFiles, "txtPrintWidth");
        tipPrintWidth = DLMake<QLabel>(gpbDLFiles, "tipPrintWidth");
        lblPrintHeight = DLMake<QLabel>(gpbDLFiles, "lblPrintHeight");
        txtPrintHeight = DLMake<QLineEdit>(gpbDLFiles, "txtPrintHeight");
        tipPrintHeight = DLMake<QLabel>(gpbDLFiles, "tipPrintHeight");
        lblXPosition = DLMake<QLabel>(gpbDLFiles, "lblXPosition");
        txtXPosition = DLMake<QLineEdit>(gpbDLFiles, "txtXPosition");
        lblYPosition = DLMake<QLabel>(gpbDLFiles, "lblYPosition");
        txtYPosition = DLMake<QLineEdit>(gpbDLFiles, "txtYPosition");
        // Start values: a 100 x 80 print area at column and row 0.
        txtPrintWidth->setText(QStringLiteral("100"));
        txtPrintHeight->setText(QStringLiteral("80"));
        txtXPosition->setText(QStringLiteral("0"));
        txtYPosition->setText(QStringLiteral("0"));
        tipPrintWidth->setText(QStringLiteral("mm"));
        tipPrintHeight->setText(QStringLiteral("mm"));
        auto* size = new QHBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{lblPrintWidth, txtPrintWidth, tipPrintWidth, lblPrintHeight,
                                                          txtPrintHeight, tipPrintHeight, lblXPosition, txtXPosition,
                                                          lblYPosition, txtYPosition})
            size->addWidget(w);
        for (QLineEdit* e : {txtPrintWidth, txtPrintHeight, txtXPosition, txtYPosition}) {
            e->setMaximumWidth(60);
            // eventFilter receives these fields' key presses and focus-out events to keep them
            // numeric.
            e->installEventFilter(this);
        }
        g->addLayout(size, 5, 0, 1, 5);
    }
    root->addWidget(gpbDLFiles);

    auto* lists = new QGridLayout;
    lblImage_File = DLMake<QLabel>(this, "lblImage_File");
    lvFonts = MakeList(this, "lvFonts");
    btnGetAllImage = DLMake<QPushButton>(this, "btnGetAllImage");
    btnPrintImage = DLMake<QPushButton>(this, "btnPrintImage");
    btnDelCurImage = DLMake<QPushButton>(this, "btnDelCurImage");
    btnDelAllImage = DLMake<QPushButton>(this, "btnDelAllImage");
    lblTemplate_File = DLMake<QLabel>(this, "lblTemplate_File");
    ListView1 = MakeList(this, "ListView1");
    btnGetAllTmp = DLMake<QPushButton>(this, "btnGetAllTmp");
    btnPrintTmp = DLMake<QPushButton>(this, "btnPrintTmp");
    btnDelCurTmp = DLMake<QPushButton>(this, "btnDelCurTmp");
    btnDelAllTmp = DLMake<QPushButton>(this, "btnDelAllTmp");
    lblAutoTmp_File = DLMake<QLabel>(this, "lblAutoTmp_File");
    lsbAutoTmp = DLMake<QListWidget>(this, "lsbAutoTmp");
    lsbAutoTmp->setMinimumHeight(110);
    btnGetAutoTmp = DLMake<QPushButton>(this, "btnGetAutoTmp");
    btnPrintAutoTmp = DLMake<QPushButton>(this, "btnPrintAutoTmp");
    btnDeleteAutoTmp = DLMake<QPushButton>(this, "btnDeleteAutoTmp");
    btnSwitchAutoform = DLMake<QPushButton>(this, "btnSwitchAutoform");
    // Caption in row 0, list in row 1 and the buttons in rows 2 to 5 of the given column.
    auto column = [&](int c, QLabel* caption, QWidget* list, std::initializer_list<QPushButton*> buttons) {
        lists->addWidget(caption, 0, c);
        lists->addWidget(list, 1, c);
        int r = 2;
        for (QPushButton* b : buttons)
            lists->addWidget(b, r++, c);
    };
    column(0, lblImage_File, lvFonts, {btnGetAllImage, btnPrintImage, btnDelCurImage, btnDelAllImage});
    column(1, lblTemplate_File, ListView1, {btnGetAllTmp, btnPrintTmp, btnDelCurTmp, btnDelAllTmp});
    column(2, lblAutoTmp_File, lsbAutoTmp, {btnGetAutoTmp, btnPrintAutoTmp, btnDeleteAutoTmp, btnSwitchAutoform});
    // The print position sits under the picture column's four buttons, in rows 6 and 7.
    if (zr_) {
        lblPrintImagePosition = DLMake<QLabel>(this, "lblPrintImagePosition");
        edtPrintImagePosition = DLMake<QLineEdit>(this, "edtPrintImagePosition");
        edtPrintImagePosition->setText(QStringLiteral("0"));
        lists->addWidget(lblPrintImagePosition, 6, 0);
        lists->addWidget(edtPrintImagePosition, 7, 0);
    }
    root->addLayout(lists);

    // the template and auto-template controls start disabled
    SetUIStatus_Template(false);
    // The progress widgets and the space label stay hidden until ShowProgress or the first
    // readable space reply shows them.
    for (QWidget* w : std::initializer_list<QWidget*>{ProgressBar2, lblProgressInfo_F, Label1, Label2, lblSpace_File})
        w->setVisible(false);
    // In this variant the file type stays on pictures and the storage on the entry FormShow
    // selects; neither can be changed by the operator.
    if (zr_) {
        cmbFileType->setEnabled(false);
        ComboBox1->setEnabled(false);
        cmbPPL->setVisible(false);
        lblPPL_File->setVisible(false);
    }

    // operator actions only: programmatic changes of the lists run no handler
    connect(cmbFileType, &QComboBox::activated, this, [this] { cmbFileTypeChange(); });
    connect(cmbPPL, &QComboBox::activated, this, [this] { cmbPPLChange(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(btnDLFile, &QPushButton::clicked, this, [this] { btnDLFileClick(); });
    // Lets IsSecondClick recognise the second click of a double-click on the download button.
    startClick_.Watch(btnDLFile);
    for (QPushButton* b : {btnGetAllImage, btnPrintImage, btnDelCurImage, btnDelAllImage})
        connect(b, &QPushButton::clicked, this, [this, b] { DoActive_Bitmap(b); });
    for (QPushButton* b : {btnGetAllTmp, btnPrintTmp, btnDelCurTmp, btnDelAllTmp})
        connect(b, &QPushButton::clicked, this, [this, b] { DoActive_Label(b); });
    for (QPushButton* b : {btnGetAutoTmp, btnPrintAutoTmp, btnDeleteAutoTmp, btnSwitchAutoform})
        connect(b, &QPushButton::clicked, this, [this, b] { DoActive_AutoTmp(b); });
}

// ---- life cycle ----------------------------------------------------------------------------

void TDLFileFormBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show (coming back from the system) does not run FormShow again; shown_ limits
    // it to once per opening.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDLFileFormBase::done(int result)
{
    // Ports and the sender are released before the dialog ends, whichever way it is accepted or
    // rejected.
    FormClose();
    QDialog::done(result);
}

void TDLFileFormBase::FormShow()
{
    // Held for the whole opening; FormClose restores it.
    kindGuard_ = std::make_unique<TDLSdkKindGuard>();
    TDLStoredState& st = DLStored();
    if (!zr_) {
        QStringList emulations;
        FillEmulationList(&emulations);
        FillComboFromValues(cmbPPL, &emulations);
        SetTemplateStatus();
        // Both variants start with no direct port open, so the first query opens one of its own.
        st.directPortFlag = 0;
        // A failure to create the printer object is reported as "code:text" but does not stop the
        // window from opening.
        const int code = EscCreateGlobalPrinter(GetModelName_F58S());
        if (code != 0)
            DLErrorText(QString::number(code) + QLatin1Char(':') + DLText("_Err_CreatePrinter"));
    } else {
        st.directPortFlag = 0;
    }
    LanguageIni();
    ApplyFormFont(this);
    // Index 1 is the storage that is not RAM (index 0 is the RAM text, see FillImageRows); it must
    // be set before GetSpace, which picks its keys by this index.
    ComboBox1->setCurrentIndex(1);
    GetSpace();
    if (!zr_) {
        // Asked on the port GetSpace has just opened; Dialect, the file rules and the direct
        // builders all depend on this value.
        st.printerLanguage = CmdGetVal(KEY_ppl);
        // Only a direct model speaking DPL reads the control codes; otherwise st.dpl keeps its
        // earlier value, which is also the fallback for a reply that cannot be parsed.
        if (IsCurModelInList(DLDirectModels7()) && st.printerLanguage == QLatin1String("dpl"))
            st.dpl = DplControlFromReply(CmdGetVal(KEY_control_codes), st.dpl);
    }
    // setCurrentIndex does not emit activated, so the file-type handler is called by hand to set
    // up typeWord_ and the visible fields.
    cmbImageTimes->setCurrentIndex(0);
    cmbPPL->setCurrentIndex(0);
    cmbFileType->setCurrentIndex(0);
    if (!zr_)
        cmbFileTypeChange();
}

void TDLFileFormBase::FormClose()
{
    // Cleared first, so an end of a direct download delivered below takes OnDirectEnded's closing
    // branch and shows no message.
    shown_ = false;
    sender_->CancelAndWait();
    // Delivers the signals the sender queued before it was joined, while the window and its
    // controls still exist.
    QCoreApplication::sendPostedEvents(this);  // the sender's last signals
    // The Esc printer object is created only by the non-zr FormShow.
    if (!zr_)
        EscClosePort();
    // what the window opened is closed again
    if (GetCmdOpenedFlag() != 0 || DLStored().directPortFlag != 0)
        TsplClosePort();
    SetCmdOpenedFlag(0);
    DLStored().directPortFlag = 0;
    if (kindGuard_)
        kindGuard_->Restore();
}

void TDLFileFormBase::LanguageIni()
{
    lblProgressInfo_F->setText(DLText("FormDLF_ProgressInfo"));
    // The caption follows running_, so a language change during a download keeps the cancel
    // caption.
    btnDLFile->setText(DLText(running_ ? "msgCC" : "msgDL"));
    setWindowTitle(DLText("FormDLFile_Caption"));
    gpbDLFiles->setTitle(DLText("FormDLFile_gpbDLFiles"));
    lblImageTimes->setText(DLText("FormDLFile_lblImageTimes"));
    lblPPL_File->setText(DLText("FormDLFile_lblPPL_File"));
    lblFT_File->setText(DLText("FormDLFile_lblDFUType"));
    lblFN_File->setText(DLText("FormDLFile_lblSelectFile"));
    Label3->setText(DLText("FormDLFile_lblCarPosi"));
    // Refilling a combo box resets its current index to 0; FormShow sets the wanted indexes after
    // this call.
    ComboBox1->clear();
    ComboBox1->addItems({DLText("FormDLFile_cmbLakeBoart1"), DLText("FormDLFile_cmbLakeBoart2")});
    cmbFileType->clear();
    cmbFileType->addItems(
        {DLText("FormDLFile_cmbFileType_1"), DLText("FormDLFile_cmbFileType_2"), DLText("FormDLFile_cmbFileType_3")});
    lblImage_File->setText(DLText("FormDLFile_cmbFileType_1"));
    lblTemplate_File->setText(DLText("FormDLFile_cmbFileType_2"));
    lblAutoTmp_File->setText(DLText("FormDLFile_cmbFileType_3"));
    btnGetAllImage->setText(DLText("FormDLFile_btnGetAllImage"));
    btnPrintImage->setText(DLText("FormDLFile_btnPrintImage"));
    btnDelCurImage->setText(DLText("FormDLFile_btnDelCurImage"));
    btnDelAllImage->setText(DLText("FormDLFile_btnDelAllImage"));
    btnGetAllTmp->setText(DLText("FormDLFile_btnGetAllTmp"));
    btnPrintTmp->setText(DLText("FormDLFile_btnPrintTmp"));
    btnDelCurTmp->setText(DLText("FormDLFile_btnDelCurTmp"));
    btnDelAllTmp->setText(DLText("FormDLFile_btnDelAllTmp"));
    btnGetAutoTmp->setText(DLText("FormDLFile_btnGetAutoTmp"));
    btnPrintAutoTmp->setText(DLText("FormDLFile_btnPrintAutoTmp"));
    btnDeleteAutoTmp->setText(DLText("FormDLFile_btnDeleteAutoTmp"));
    btnSwitchAutoform->setText(DLText("FormDLFile_btnSwitchAutoform"));
    lvFonts->setHeaderLabels({DLText("FormDLF_lvFontsItem0"), DLText("FormDLFile_lvImagesItem1")});
    ListView1->setHeaderLabels({DLText("FormDLF_lvFontsItem0"), DLText("FormDLFile_lvModulItem1")});
    if (!zr_) {
        lblPrintWidth->setText(DLText("FormPrintTextLabel_lblPrintableWidth"));
        lblPrintHeight->setText(DLText("FormPrintTextLabel_lblPrintableHeight"));
        lblXPosition->setText(DLText("FormPrintTextLabel_lblDColumnOffset"));
        lblYPosition->setText(DLText("FormPrintTextLabel_lblDRowOffset"));
    } else {
        lblPrintImagePosition->setText(DLText("FormDLFile_lblPrintImagePosition"));
    }
}

// ---- small steps -----------------------------------------------------------------------------

void TDLFileFormBase::SetRunning(bool running)
{
    // Only the change from idle to running counts as a start for the double-click guard.
    if (running && !running_)
        startClick_.Started();
    running_ = running;
    btnDLFile->setText(DLText(running ? "msgCC" : "msgDL"));
}

void TDLFileFormBase::SetPortControlsEnabled(bool enabled)
{
    // The controls that would use the port while the sender owns it; btnDLFile is not among them,
    // so a running download can still be cancelled.
    for (QWidget* w : std::initializer_list<QWidget*>{Button7, btnGetAllImage, btnPrintImage, btnDelCurImage,
                                                      btnDelAllImage})
        w->setEnabled(enabled);
    if (!zr_) {
        cmbFileType->setEnabled(enabled);
        ComboBox1->setEnabled(enabled);
        cmbPPL->setEnabled(enabled);
        // Re-enabling goes through SetTemplateStatus, so the template controls come back only for
        // models in the template list.
        if (enabled)
            SetTemplateStatus();
        else
            SetUIStatus_Template(false);
    }
}

void TDLFileFormBase::ClosePortIfOpen()
{
    // the guarded open and the raw writes share the TSPL object: a close ends both
    if (GetCmdOpenedFlag() != 0) {
        CmdClosePortIfOpen();
        DLStored().directPortFlag = 0;
    }
}

void TDLFileFormBase::CloseTsplPort()
{
    TsplClosePort();
    DLStored().directPortFlag = 0;
}

bool TDLFileFormBase::OpenOnce()
{
    // The printer object is made ready first, then the port is opened once; callers stop on false.
    EnsurePrinterObject();
    return CmdOpenPortOnce();
}

TDLDialectInput TDLFileFormBase::Dialect() const
{
    // The dialect predicates (DialectT7, DialectD7, DialectZ8, DialectT4) and the file rules
    // decide the route from these three values.
    return {PrtDefName, DLOemCo(), DLStored().printerLanguage};
}

bool TDLFileFormBase::DirectWrite(const QByteArray& bytes)
{
    TDLStoredState& st = DLStored();
    // A port already open through either path is reused; otherwise the TSPL object opens the
    // current port and a port that reports it is already open also counts as usable.
    if (st.directPortFlag == 0 && GetCmdOpenedFlag() == 0) {
        EnsureTsplPrinterObject();
        const int code = TsplOpenPort(GetCurrentPortString());
        SetCmdLastResult(code);
        if (code != 0 && code != prt::sdk::PRT_ALREADY_OPEN) {
            DLErrorText(OpenPortFailureMessage(code));
            return false;
        }
        // -1 marks the port as the window's own direct open, which ClosePortIfOpen leaves alone
        // and CloseTsplPort or FormClose closes.
        st.directPortFlag = -1;
    }
    TsplWriteData(bytes);
    return true;
}

QString TDLFileFormBase::RowPrefix(const QTreeWidget* list, int row) const
{
    const QTreeWidgetItem* it = list->topLevelItem(row);
    // True (the RAM prefix) only when the row exists and its storage text equals item 0; a missing
    // row gives the other prefix.
    return StoragePrefix(it && it->text(0) == ComboBox1->itemText(0));
}

void TDLFileFormBase::FillImageRows(const QList<TStoredRow>& rows)
{
    // Rows are appended; callers clear the list first when the listing replaces it.
    for (const TStoredRow& r : rows)
        lvFonts->addTopLevelItem(
            new QTreeWidgetItem(QStringList{ComboBox1->itemText(r.ram ? 0 : 1), r.name}));
}

void TDLFileFormBase::FillTemplateRows(const QList<TStoredRow>& rows)
{
    for (const TStoredRow& r : rows)
        ListView1->addTopLevelItem(
            new QTreeWidgetItem(QStringList{ComboBox1->itemText(r.ram ? 0 : 1), r.name}));
}

void TDLFileFormBase::ApplySpace(const QString& used, const QString& remaining)
{
    TSpaceInfo info;
    // A reply that is no number keeps the old label and the old remainingSpace, but the state says
    // the space is unknown, so StartPacketPath asks again.
    if (!ParseSpaceReplies(used, remaining, info)) {
        // a reply that is no number leaves the label and the free space as they were, and
        // says nothing of how much room there is
        spaceRead_ = TSpaceRead::Unreadable;
        return;
    }
    spaceRead_ = TSpaceRead::Read;
    // The packet path compares the payload size with this number before it starts.
    DLStored().remainingSpace = info.remainingBytes;
    // {0} takes the remaining and {1} the used amount; the label becomes visible only after the
    // first readable reply.
    lblSpace_File->setText(
        ReplaceFirst(ReplaceFirst(DLText("FormDLF_SpaceInfo"), "{0}", info.remaining), "{1}", info.used));
    lblSpace_File->setVisible(true);
}

void TDLFileFormBase::GetSpace()
{
    TDLStoredState& st = DLStored();
    // Opens a port of its own when none is open; a failed open is remembered in spaceCode_ so the
    // download can tell the operator why the space is unknown.
    if (st.directPortFlag == 0 && GetCmdOpenedFlag() == 0) {
        EnsureTsplPrinterObject();
        const int code = TsplOpenPort(GetCurrentPortString());
        if (code != 0) {
            spaceRead_ = TSpaceRead::NoAnswer;
            spaceCode_ = code;
            DLErrorText(OpenPortFailureMessage(code));
            return;
        }
        st.directPortFlag = -1;
    }
    // Until a query is answered the free space is not known: the packet path asks again
    // and tells the operator when the printer does not answer.
    spaceRead_ = TSpaceRead::NoAnswer;
    // Storage index 0 (RAM) reads the RAM keys, any other index the general ones.
    const bool ram = ComboBox1->currentIndex() == 0;
    const QString used = CmdGetVal(ram ? KEY_use_capacity_ram : KEY_use_capacity);
    // An empty reply stands for no answer; the remaining-space query is then not sent at all.
    if (used.isEmpty()) {
        spaceCode_ = NoAnswerCode(CmdLastResult());
        return;
    }
    const QString remaining = CmdGetVal(ram ? KEY_remain_capacity_ram : KEY_remain_capacity);
    if (remaining.isEmpty()) {
        spaceCode_ = NoAnswerCode(CmdLastResult());
        return;
    }
    ApplySpace(used, remaining);
}

void TDLFileFormBase::SetUIStatus_Template(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblTemplate_File, btnGetAllTmp, btnPrintTmp, btnDelCurTmp,
                                                      btnDelAllTmp, lblAutoTmp_File, btnGetAutoTmp, btnPrintAutoTmp,
                                                      btnDeleteAutoTmp, btnSwitchAutoform})
        w->setEnabled(enabled);
}

void TDLFileFormBase::SetTemplateStatus()
{
    if (zr_)
        return;
    const QString list = DLTemplateModels();
    // Enables the template controls when either the base or the defined model name is in the list;
    // it never disables them.
    if (IsInCommaList(PrtBasName, list) || IsInCommaList(PrtDefName, list))
        SetUIStatus_Template(true);
}

bool TDLFileFormBase::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && !zr_) {
        if (event->type() == QEvent::KeyPress) {
            // CheckImportNumber: digits and the editing keys only
            const auto* k = static_cast<QKeyEvent*>(event);
            // Returning true swallows the key, so the field never receives it.
            if (!NumberFieldAcceptsKey(k->key(), k->text()))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The focus-out event is not swallowed; it still reaches the field after the value is
            // corrected.
            CheckValue(edit);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDLFileFormBase::CheckValue(QLineEdit* edit)
{
    // A text that NumberFieldNeedsZero rejects becomes 0, so the print commands never get it as it
    // was typed.
    if (NumberFieldNeedsZero(edit->text()))
        edit->setText(QStringLiteral("0"));
}

// ---- file type, file and storage ----------------------------------------------------------------

void TDLFileFormBase::cmbFileTypeChange()
{
    // Index 0 is pictures, 1 templates and 2 auto templates.
    const int type = cmbFileType->currentIndex();
    const bool image = type == 0;
    cmbPPL->setVisible(!image);
    lblPPL_File->setVisible(!image);
    cmbImageTimes->setVisible(image);
    lblImageTimes->setVisible(image);
    // A path chosen for the earlier type is dropped, so the operator must choose a file for the
    // new type.
    txtFilePath->clear();
    typeWord_ = DLFileTypeWord(type);
    if (zr_)
        return;
    const QString ppl = DLStored().printerLanguage;
    const bool show = DLFileShowsPlacement(ppl, image);
    // Under DPL the two size units read "m" instead of the default "mm".
    if (show && ppl == QLatin1String("dpl")) {
        tipPrintWidth->setText(QStringLiteral("m"));
        tipPrintHeight->setText(QStringLiteral("m"));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblPrintWidth, txtPrintWidth, tipPrintWidth, lblPrintHeight,
                                                      txtPrintHeight, tipPrintHeight, lblXPosition, txtXPosition,
                                                      lblYPosition, txtYPosition})
        w->setVisible(show);
}

void TDLFileFormBase::Button7Click()
{
    // The filter depends on the variant and on whether pictures are chosen.
    const QString file = DLGetOpenFileName(this, DLFileFilter(zr_, cmbFileType->currentIndex() == 0));
    if (file.isEmpty())
        return;
    const QString name = QFileInfo(file).fileName();
    // A refused name leaves the earlier path and name in place and shows the reason.
    const QString refusal = DLFileNameRefusal(name, zr_, DLFileDplDirect(DLStored().printerLanguage));
    if (!refusal.isEmpty()) {
        DLErrorText(refusal);
        return;
    }
    // Kept as the name to store; btnDLFileClick falls back to the path's file name when this is
    // empty.
    downloadName_ = name;
    txtFilePath->setText(file);
    typeWord_ = DLFileTypeWord(cmbFileType->currentIndex());
}

void TDLFileFormBase::cmbPPLChange()
{
    // The three lists are emptied; they are filled again only by the Get buttons or a confirmed
    // direct download.
    lvFonts->clear();
    ListView1->clear();
    lsbAutoTmp->clear();
}

void TDLFileFormBase::ComboBox1Change()
{
    // A storage change reads the space for the new storage keys and lists the pictures again.
    GetSpace();
    DoActive_Bitmap(btnGetAllImage);
}

// ---- download ----------------------------------------------------------------------------------

void TDLFileFormBase::btnDLFileClick()
{
    // The second click of a double-click on the button does nothing: no cancel after a
    // start, no new start after a cancel.
    if (startClick_.IsSecondClick())
        return;
    const int type = cmbFileType->currentIndex();
    // Templates and auto templates need a printer language; pictures do not.
    if (cmbPPL->currentText().isEmpty() && type != 0) {
        DLError("_Err_Select_PPL");
        return;
    }
    // A direct download also has running_ set, but directBusy_ stays set until OnDirectEnded runs,
    // so a click before then returns at the next check.
    if (running_) {
        // the cancel branch: the sender stops before its next packet
        startClick_.Cancelled();
        sender_->Cancel();
        SetRunning(false);
        HideProgress();
        return;
    }
    if (sender_->IsBusy() || directBusy_)
        return;  // the previous transfer is still ending
    const QString path = txtFilePath->text();
    // With no file chosen for pictures or templates the click does nothing; any other case is left
    // to DLChosenFileRefusal.
    if (path.isEmpty() && (typeWord_ == QLatin1String("bitmaps") || typeWord_ == QLatin1String("labels")))
        return;
    const QString fileRefusal = DLChosenFileRefusal(path, DLText("_Err_FileNotExist"));
    if (!fileRefusal.isEmpty()) {
        DLErrorText(fileRefusal);
        return;
    }
    // Nothing to undo on failure: running_ is still false.
    if (!OpenOnce())
        return;
    SetRunning(true);
    const TDLDialectInput in = Dialect();
    const QString work = DLWorkBmpPath();
    if (type == 0) {
        // A text that is no number gives 0 and falls back to scale 1.0; "1.5" enlarges by one and
        // a half.
        const float chosen = cmbImageTimes->currentText().toFloat();
        const float scale = chosen > 0 ? chosen : 1.0f;
        // The printer's width limit first, so that a picture it cannot take is refused
        // with the reason before anything is decoded.
        dpi_ = DpiOfReply(CmdGetVal(KEY_dpi));
        const int widthLimit = PictureWidthLimit(dpi_);
        const QString refusal = PictureRefusal(CheckPictureForDownload(path, scale, widthLimit));
        if (!refusal.isEmpty()) {
            DLErrorText(refusal);
            ClosePortIfOpen();
            SetRunning(false);
            return;
        }
        // The picture is written as a mono BMP at DLWorkBmpPath; both the packet and the direct
        // image path read that file, never the original.
        if (!ConvertImageToMonoBmp(path, work, scale)) {
            ClosePortIfOpen();
            SetRunning(false);
            return;
        }
        // Checked again after scaling: at scale 2.0 a picture that passed at its own width may now
        // be too wide.
        if (!CheckBmpWidth(work, widthLimit)) {
            ClosePortIfOpen();
            SetRunning(false);
            return;
        }
    }
    // the name on the printer
    const TDLDirect direct = DLFileDirectNaming(in, type, zr_);
    // The name chosen in the file dialog, else the file name of the path.
    const QString chosen = downloadName_.isEmpty() ? QFileInfo(path).fileName() : downloadName_;
    const QString stored = StoredFileName(chosen, type == 0 ? TDLStoredKind::Image : TDLStoredKind::Template, direct,
                                          cmbPPL->currentText());
    storedName_ = stored;
    const TDLFileRoute route = DLFileRouteOf(in, type, zr_);
    // The direct image path reads the work BMP itself, so no payload is built here.
    if (route == TDLFileRoute::DirectImage) {
        DirectImagePath();
        return;
    }
    if (type != 0) {
        QByteArray file;
        // Templates and auto templates are sent as the file's bytes unchanged; the bytes are kept
        // in payload_ for the packet path.
        if (!ReadFileToBytes(path, file)) {
            DLErrorText(DLFileReadFailure(path, DLText("_Err_FileNotExist")));
            ClosePortIfOpen();
            SetRunning(false);
            return;
        }
        payload_ = file;
        if (route == TDLFileRoute::DirectTemplate) {
            DirectTemplatePath(file);
            return;
        }
    }
    StartPacketPath();
}

void TDLFileFormBase::StartPacketPath()
{
    // The zr variant always sends a picture.
    const int type = zr_ ? 0 : cmbFileType->currentIndex();
    if (type == 0) {
        TMonoBitmap bmp;
        payload_.clear();
        // The image payload is built from the work BMP; a failed load or an empty result is
        // reported as one error.
        if (LoadMonoBitmap(DLWorkBmpPath(), bmp))
            payload_ = BuildPacketImagePayload(bmp);
        if (payload_.isEmpty()) {
            DLError("_E_IC");
            ClosePortIfOpen();
            SetRunning(false);
            return;
        }
    }
    // GetSpace sets spaceRead_ again, so the second test tells whether the retry was answered with
    // numbers.
    if (spaceRead_ != TSpaceRead::Read)
        GetSpace();  // the last query got no answer in numbers: ask once more before the check
    if (spaceRead_ != TSpaceRead::Read) {
        DLErrorText(SpaceReadFailureMessage(spaceRead_, spaceCode_));
        ClosePortIfOpen();
        SetRunning(false);
        return;
    }
    // For example, a 40000-byte payload with 32768 bytes remaining is refused before anything is
    // sent.
    if (payload_.size() > DLStored().remainingSpace) {
        DLWarn("mNoSP", prt::MB_ICONERROR_);
        ClosePortIfOpen();
        SetRunning(false);
        return;
    }
    const bool ram = ComboBox1->currentIndex() == 0;
    const TDLOptions o = DLFilePacketOptions(zr_, type, ram, typeWord_, storedName_);
    // The bar's range is the number of packets at the default packet size; the sender's progress
    // signal moves it one packet at a time.
    ShowProgress(PacketCount(payload_.size(), kDefaultPacketSize, TDLCountRule::Thread));
    // Re-enabled by OnTransferEnded when the sender ends.
    SetPortControlsEnabled(false);
    sender_->Start(payload_, o);
}

void TDLFileFormBase::ShowProgress(int count)
{
    // At least 1, because a 0 to 0 range would turn the bar into a busy indicator.
    ProgressBar2->setRange(0, std::max(1, count));
    ProgressBar2->setValue(0);
    Label1->setText(QStringLiteral("0"));
    // {1} takes the packet count, e.g. "12" for a payload split into 12 packets.
    Label2->setText(ReplaceFirst(DLText("FormDLF_DLI2"), "{1}", QString::number(count)));
    for (QWidget* w : std::initializer_list<QWidget*>{ProgressBar2, lblProgressInfo_F, Label1, Label2})
        w->setVisible(true);
}

void TDLFileFormBase::OnListed(const QString& key, const QString& reply)
{
    // An empty picture reply keeps the rows already shown; a template reply always replaces them.
    if (key == QLatin1String(KEY_bitmaps)) {
        if (reply.isEmpty())
            return;
        lvFonts->clear();
        FillImageRows(ParseKeyValueListing(reply));
    } else if (key == QLatin1String(KEY_labels)) {
        ListView1->clear();
        FillTemplateRows(ParseKeyValueListing(reply));
    } else if (key == QLatin1String(KEY_autoform)) {
        lsbAutoTmp->clear();
        // The reply is kept even when empty, because the key/value print and delete of auto
        // templates split this raw reply.
        DLStored().autoTemplateReply = reply;
        if (reply.isEmpty())
            return;
        // All names are joined into one line; the list therefore holds a single item, and print
        // and delete act on every name in it.
        DLStored().autoTemplateNames = JoinKeyValueAutoTemplates(reply);
        lsbAutoTmp->addItem(DLStored().autoTemplateNames);
    }
}

void TDLFileFormBase::OnTransferEnded(int result, int)
{
    // The same signal ends both paths; directBusy_ tells the direct one apart.
    if (directBusy_) {
        OnDirectEnded(result);
        return;
    }
    // After a packet transfer the sender has closed the port, so no direct open is left to close.
    DLStored().directPortFlag = 0;  // the sender closed the port
    SetPortControlsEnabled(true);
    switch (static_cast<TDLResult>(result)) {
    // On success the bar stays at its end; only the caption goes back.
    case TDLResult::Success:
        DLInfo("_DownloadSuccess");
        SetRunning(false);
        break;
    // The cancel click has already reset the caption and hidden the progress.
    case TDLResult::Cancelled:
        break;
    default:
        // A printer that stopped mid-transfer: the window is idle again (download caption,
        // no progress) before the message tells why.
        SetRunning(false);
        HideProgress();
        // ResultMessageKey picks the text for the result; FormGDL_ErrIO is its fallback key.
        DLErrorText(DLText(ResultMessageKey(static_cast<TDLResult>(result), QStringLiteral("FormGDL_ErrIO"))
                             .toLatin1()
                             .constData()));
        break;
    }
}

void TDLFileFormBase::HideProgress()
{
    ProgressBar2->setValue(0);
    Label1->clear();
    Label2->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{ProgressBar2, lblProgressInfo_F, Label1, Label2})
        w->setVisible(false);
}

void TDLFileFormBase::WaitForSender()
{
    // Joins the sender, then delivers its queued signals and the window's own, so every handler
    // has run when this returns.
    sender_->wait();
    QCoreApplication::sendPostedEvents(sender_.get());
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}

void TDLFileFormBase::DirectImagePath()
{
    // Set first, so every end of this path, early or late, goes through OnDirectEnded or
    // EndDirect.
    directBusy_ = true;
    directEnd_.reset();
    // With directEnd_ reset, EndDirect reports the failed open with the FormGDL_ErrIO text.
    if (!CmdOpenPort()) {
        EndDirect(false);
        return;
    }
    const QString ppl = DLStored().printerLanguage;
    TMonoBitmap bmp;
    QByteArray bytes;
    // DPL wraps the work BMP file's bytes with the printer's control codes; ZPL and TSPL build
    // from the decoded bitmap, and any language other than zpl gets the TSPL form.
    if (ppl == QLatin1String("dpl")) {
        QByteArray file;
        ReadFileToBytes(DLWorkBmpPath(), file);
        bytes = BuildDplImage(file, storedName_, DLStored().dpl);
    } else if (LoadMonoBitmap(DLWorkBmpPath(), bmp)) {
        bytes = ppl == QLatin1String("zpl") ? BuildZplGraphic(bmp, storedName_) : BuildTsplBmp(bmp, storedName_);
    }
    if (bytes.isEmpty()) {
        DLError("_E_IC");
        ClosePortIfOpen();
        directBusy_ = false;
        SetRunning(false);
        return;
    }
    // after the TSPL download the printer's answer is read and dropped
    StartDirect(bytes, ppl == QLatin1String("tsc") ? TDLDirectEnd::Drain : TDLDirectEnd::Plain);
}

void TDLFileFormBase::DirectTemplatePath(const QByteArray& file)
{
    directBusy_ = true;
    // The third argument is the cancel tail that the sender sends when the template is cut short,
    // so the printer ends and deletes the partial file.
    StartDirect(TsplTemplateDownload(storedName_, file), TDLDirectEnd::WaitDrain,
                TsplTemplateDownloadCancelled(storedName_));
}

TDLDirectListing TDLFileFormBase::DirectListingOf(int fileType) const
{
    // the listing of the Get button of the kind, in the window's dialect
    const TDLDialectInput in = Dialect();
    // The first matching dialect wins; the zr variant always lists pictures in key/value form.
    if (fileType == 0) {
        if (!zr_ && DialectT7(in))
            return TDLDirectListing::TsplImages;
        if (!zr_ && DialectD7(in))
            return TDLDirectListing::DplImages;
        if (!zr_ && DialectZ8(in))
            return TDLDirectListing::ZplImages;
        return TDLDirectListing::KeyValueImages;
    }
    // A T4 dialect lists templates and auto templates the TSPL way, any other the key/value way.
    const bool t4 = DialectT4(in);
    if (fileType == 1)
        return t4 ? TDLDirectListing::TsplTemplates : TDLDirectListing::KeyValueTemplates;
    return t4 ? TDLDirectListing::TsplAutoTemplates : TDLDirectListing::KeyValueAutoTemplates;
}

void TDLFileFormBase::StartDirect(const QByteArray& bytes, TDLDirectEnd end, const QByteArray& cancelTail)
{
    // The command and the file go out in slices on the sender, then the listing that must
    // name the file and the space; the window stays usable and nothing else uses the port
    // until the sender has ended.
    directType_ = cmbFileType->currentIndex();
    TDLDirectConfirm confirm;
    confirm.listing = DirectListingOf(directType_);
    confirm.storedName = storedName_;
    confirm.dpl = DLStored().dpl;
    const bool ram = ComboBox1->currentIndex() == 0;
    // The storage keys let the confirmation read the space of the storage the file went to.
    confirm.usedKey = ram ? KEY_use_capacity_ram : KEY_use_capacity;
    confirm.remainKey = ram ? KEY_remain_capacity_ram : KEY_remain_capacity;
    // a template in TSPL to a printer listed in key/value: "~!F" may name it too
    confirm.alsoTsplListing = directType_ != 0
                              && (confirm.listing == TDLDirectListing::KeyValueTemplates
                                  || confirm.listing == TDLDirectListing::KeyValueAutoTemplates);
    // OnDirectReported shows listings in this form.
    directListing_ = confirm.listing;
    // Cleared so a confirm end left from an earlier download cannot choose this one's failure
    // message.
    directEnd_.reset();
    const TDLOptions o = DLFileDirectOptions(end, confirm, cancelTail);
    ShowProgress(PacketCount(bytes.size(), o.packetSize, o.countRule));
    SetPortControlsEnabled(false);
    // A sender that does not start leaves the window idle again and reports FormGDL_ErrIO, since
    // directEnd_ is empty.
    if (!sender_->Start(bytes, o)) {
        SetPortControlsEnabled(true);
        HideProgress();
        EndDirect(false);
    }
}

void TDLFileFormBase::OnDirectEnded(int result)
{
    // shown_ is false only after FormClose began; the window is reset quietly, with no message.
    if (!shown_) {
        // the window is closing: it has cancelled and joined the sender
        directBusy_ = false;
        SetRunning(false);
        HideProgress();
        SetPortControlsEnabled(true);
        return;
    }
    // True when the packet index has reached the packet count, i.e. the cancel came during the
    // wait for the listing.
    const bool allSent = sender_->PacketIndex() >= sender_->PacketCount();
    switch (static_cast<TDLResult>(result)) {
    case TDLResult::Success:
        // every byte went out and the printer lists the file; the lists and the space
        // came from the sender before this
        SetRunning(false);
        // The lists and the space arrived through OnDirectReported and ApplySpace before this
        // signal.
        ClosePortIfOpen();
        directBusy_ = false;
        SetPortControlsEnabled(true);
        DLInfo("_DownloadSuccess");
        break;
    case TDLResult::Cancelled:
        DLStored().directPortFlag = 0;  // the sender closed the port
        SetPortControlsEnabled(true);
        HideProgress();
        if (allSent) {
            // every byte went out and the cancel ended the wait for the printer's list: it
            // may still store the file, and nothing says it failed
            directBusy_ = false;
            SetRunning(false);
            ClosePortIfOpen();
            prt::MessageBoxPrt(ReplaceFirst(DLText("_Info_DownloadSentUnconfirmed"), "{0}", storedName_),
                               DLText("_MSG_Title_Message"), prt::MB_ICONINFORMATION_);
            break;
        }
        directBusy_ = false;
        SetRunning(false);
        // a template cut short is ended and deleted (the sender's cancel tail); a picture's
        // download command counts its bytes, and the printer may wait for the rest (a slice
        // cut short by the cancel counts: its first pieces went out); a cancel before the
        // first byte (while an earlier answer was read to its end) sent nothing
        DLInfo(directType_ == 0 && sender_->BytesSent() > 0 ? "FormDLFile_DirectCancelled"
                                                            : "FormDLFile_DirectCancelledRemoved");
        break;
    default:
        DLStored().directPortFlag = 0;
        SetPortControlsEnabled(true);
        HideProgress();
        // EndDirect picks its message from the confirm end the sender reported, or FormGDL_ErrIO
        // when none came.
        EndDirect(false);
        break;
    }
}

bool TDLFileFormBase::ShowListing(TDLDirectListing listing, const QString& reply)
{
    TDLStoredState& st = DLStored();
    // Returns false when the reply gives nothing to show; the callers stop on false.
    switch (listing) {
    case TDLDirectListing::TsplImages:
    case TDLDirectListing::ZplImages:
    case TDLDirectListing::KeyValueImages:
        if (reply.isEmpty())
            return false;
        lvFonts->clear();
        // ZPL rows always show the storage that is not RAM, and the names are kept for the
        // one-command delete of all pictures.
        if (listing == TDLDirectListing::ZplImages) {
            st.zplImageNames = ParseZplImageListing(reply);
            for (const QString& n : st.zplImageNames)
                FillImageRows({TStoredRow{false, n}});
        } else {
            FillImageRows(listing == TDLDirectListing::TsplImages ? ParseTsplListing(reply, QStringLiteral(".BMP"))
                                                                   : ParseKeyValueListing(reply));
        }
        // Set only by a listing that was shown; DoActive_Bitmap clears it before each action.
        st.imageListFlag = -1;
        return true;
    case TDLDirectListing::DplImages: {
        QList<TStoredRow> rows;
        // The DPL reply is split at the printer's end-of-line code; a reply that does not parse
        // leaves the rows as they were.
        if (!ParseDplImageListing(reply, char(st.dpl.eol), rows))
            return false;
        lvFonts->clear();
        FillImageRows(rows);
        st.imageListFlag = -1;
        return true;
    }
    case TDLDirectListing::TsplTemplates:
        // An empty TSPL template reply keeps the old rows, while an empty key/value reply below
        // leaves the list empty.
        if (reply.isEmpty())
            return false;
        ListView1->clear();
        FillTemplateRows(ParseTsplListing(reply, QStringLiteral(".BAS")));
        return true;
    case TDLDirectListing::KeyValueTemplates:
        ListView1->clear();
        if (reply.isEmpty())
            return false;
        FillTemplateRows(ParseKeyValueListing(reply));
        return true;
    case TDLDirectListing::TsplAutoTemplates:
    case TDLDirectListing::KeyValueAutoTemplates: {
        const bool tspl = listing == TDLDirectListing::TsplAutoTemplates;
        // The key/value list is cleared before the empty test; the TSPL list keeps its item when
        // the reply is empty.
        if (!tspl)
            lsbAutoTmp->clear();
        if (reply.isEmpty())
            return false;
        st.autoTemplateReply = reply;
        st.autoTemplateNames = tspl ? JoinTsplAutoTemplates(reply) : JoinKeyValueAutoTemplates(reply);
        lsbAutoTmp->clear();
        if (!st.autoTemplateNames.isEmpty())
            lsbAutoTmp->addItem(st.autoTemplateNames);
        return true;
    }
    }
    return false;
}

void TDLFileFormBase::OnDirectReported(const QString& what, const QVariant& data)
{
    // Reports that arrive once the direct download has ended are ignored.
    if (!directBusy_)
        return;
    if (what == QLatin1String(kConfirmEndReport)) {
        // Remembered for EndDirect, which turns it into the failure text.
        directEnd_ = static_cast<TConfirmEnd>(data.toInt());
    } else if (what == QLatin1String(kDirectListed)) {
        ShowListing(directListing_, data.toString());
    } else if (what == QLatin1String(kDirectAutoformSwitch)) {
        // "on" shows the text that turns the mode off; any other reply shows the text that turns
        // it on.
        btnSwitchAutoform->setText(data.toString() == QLatin1String("on") ? DLText("FormDLFile_btnSwitchAutoform2")
                                                                          : DLText("FormDLFile_btnSwitchAutoform1"));
    }
}

void TDLFileFormBase::EndDirect(bool)
{
    // a direct download that could not be confirmed: the operator is told why (the printer
    // listed its files without this one, it sent no list, or the connection failed), the
    // button is the download button again
    DLErrorText(ReplaceFirst(DLText(directEnd_ ? ConfirmFailureKey(*directEnd_) : "FormGDL_ErrIO"), "{0}",
                             storedName_));
    directEnd_.reset();
    ClosePortIfOpen();
    directBusy_ = false;
    SetRunning(false);
}

// ---- stored images ------------------------------------------------------------------------------

void TDLFileFormBase::DeleteImageKeyValue(const QString& storedName)
{
    // After the delete the reply is polled with an empty key up to 11 times, 50 ms apart (about
    // 550 ms at most); a printer that never says "OK" only ends the polling, and no error is
    // shown.
    DoOnOpenPort(KEY_delete, kBitmapsArg, storedName);
    for (int i = 0; i < 11; ++i) {
        prt::SleepMs(50);
        if (CmdGetVal(QByteArray()) == QLatin1String("OK"))
            break;
    }
}

void TDLFileFormBase::DoActive_Bitmap(QObject* sender)
{
    if (!OpenOnce())
        return;
    TDLStoredState& st = DLStored();
    // Cleared before every action; only a listing that ShowListing shows sets it again.
    st.imageListFlag = 0;
    const TDLDialectInput in = Dialect();
    // Under zr_ all three flags are false, so every action takes the key/value branch.
    const bool t7 = !zr_ && DialectT7(in), d7 = !zr_ && DialectD7(in), z8 = !zr_ && DialectZ8(in);
    if (sender == btnGetAllImage) {
        const TDLDirectListing kind = DirectListingOf(0);
        TDLLinkPort port;
        // The listing is read on a link port of its own, in the form DirectListingOf picks.
        if (!ShowListing(kind, ReadStoredListing(kind, st.dpl, port)))
            return;
        ClosePortIfOpen();
        return;
    }
    if (sender == btnDelAllImage) {
        if (z8) {
            // One command deletes every name of the last ZPL listing, not the rows now on screen.
            CmdSendTextRead100(ZplDeleteImagesCommand(st.zplImageNames));
        } else {
            // Every other dialect deletes row by row; key/value names carry the storage prefix of
            // their row.
            for (int i = 0; i < lvFonts->topLevelItemCount(); ++i) {
                const QString name = lvFonts->topLevelItem(i)->text(1);
                if (t7)
                    CmdSendTextRead100(TsplKillCommand(name));
                else if (d7)
                    CmdSendTextRead100(DplDeleteImageCommand(name, st.dpl));
                else
                    DeleteImageKeyValue(RowPrefix(lvFonts, i) + name);
            }
        }
        if (!zr_)
            GetSpace();
        // The rows are removed without listing again.
        lvFonts->clear();
        ClosePortIfOpen();
        return;
    }
    // print or delete the selected image
    const int row = lvFonts->currentItem() ? lvFonts->indexOfTopLevelItem(lvFonts->currentItem()) : -1;
    if (row < 0) {
        ClosePortIfOpen();
        prt::MessageBoxPrt(DLText("msgsi"), DLText("_MSG_Title_Warn"), prt::MB_ICONINFORMATION_);
        return;
    }
    const QString name = lvFonts->topLevelItem(row)->text(1);
    if (sender == btnPrintImage) {
        if (zr_) {
            const QString pos = edtPrintImagePosition->text();
            // The position is checked before it is set, and the print follows on the same port.
            if (!IsPrintPositionText(pos)) {
                DLError("msgASCIIFileName");
                ClosePortIfOpen();
                return;
            }
            CmdSetValLower(KEY_pic_start_pos, pos);
            DoOnOpenPort(KEY_print, kBitmapsArg, name);
        } else if (z8) {
            // Z8, D7 and T7 print with a raw command on the TSPL object; DirectWrite reports a
            // failed open itself, and the port is closed after the write.
            if (!DirectWrite(ZplPrintImageCommand(name)))
                return;
            CloseTsplPort();
        } else if (d7) {
            // Column and row go as typed text; width and height as integers, a text that is no
            // number giving 0.
            if (!DirectWrite(DplPrintImageCommand(name, txtXPosition->text(), txtYPosition->text(),
                                                  txtPrintWidth->text().toInt(), txtPrintHeight->text().toInt(),
                                                  st.dpl)))
                return;
            CloseTsplPort();
        } else if (t7) {
            if (!DirectWrite(TsplPrintImageCommand(name, txtPrintWidth->text(), txtPrintHeight->text(),
                                                   txtXPosition->text(), txtYPosition->text())))
                return;
            CloseTsplPort();
        } else {
            DoOnOpenPort(KEY_print, kBitmapsArg, name);
        }
    } else if (sender == btnDelCurImage) {
        if (t7)
            CmdSendTextRead100(TsplKillCommand(name));
        else if (d7)
            CmdSendTextRead100(DplDeleteImageCommand(name, st.dpl));
        else if (z8)
            CmdSendTextRead100(ZplDeleteImagesCommand({name}));
        else
            DeleteImageKeyValue(RowPrefix(lvFonts, row) + name);
        if (!zr_)
            GetSpace();
        // The row is removed on screen without asking the printer again.
        delete lvFonts->takeTopLevelItem(row);
    }
    ClosePortIfOpen();
}

// ---- stored templates -----------------------------------------------------------------------------

void TDLFileFormBase::DoActive_Label(QObject* sender)
{
    // The zr variant has no template actions.
    if (zr_ || !OpenOnce())
        return;
    const TDLDialectInput in = Dialect();
    const bool t4 = DialectT4(in);
    if (sender == btnGetAllTmp) {
        const TDLDirectListing kind = DirectListingOf(1);
        TDLLinkPort port;
        if (!ShowListing(kind, ReadStoredListing(kind, DLStored().dpl, port)))
            return;
        ClosePortIfOpen();
        return;
    }
    if (sender == btnDelAllTmp) {
        // Each row is deleted in turn; key/value names carry the storage prefix of their row.
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            const QString name = ListView1->topLevelItem(i)->text(1);
            if (t4)
                CmdSendTextRead100(TsplKillCommand(name));
            else
                DoOnOpenPort(KEY_delete, kLabelsArg, RowPrefix(ListView1, i) + name);
        }
        ListView1->clear();
        ClosePortIfOpen();
        return;
    }
    // Without a selection the port is closed and nothing else happens.
    const int row = ListView1->currentItem() ? ListView1->indexOfTopLevelItem(ListView1->currentItem()) : -1;
    if (row < 0) {
        ClosePortIfOpen();
        return;
    }
    const QString name = ListView1->topLevelItem(row)->text(1);
    if (sender == btnPrintTmp) {
        if (t4) {
            if (!DirectWrite(TsplRunCommand(name)))
                return;
            CloseTsplPort();
        } else {
            DoOnOpenPort(KEY_print, kLabelsArg, RowPrefix(ListView1, row) + name);
        }
    } else if (sender == btnDelCurTmp) {
        // The delete of one template tests DialectT4Any, the print above DialectT4.
        if (DialectT4Any(in))
            CmdSendTextRead100(TsplKillCommand(name));
        else
            DoOnOpenPort(KEY_delete, kLabelsArg, RowPrefix(ListView1, row) + name);
        delete ListView1->takeTopLevelItem(row);
    }
    ClosePortIfOpen();
}

// ---- auto templates ----------------------------------------------------------------------------------

void TDLFileFormBase::DoActive_AutoTmp(QObject* sender)
{
    if (zr_)
        return;
    // switchOn is the text shown while the mode is off, switchOff the one shown while it is on.
    const QString switchOn = DLText("FormDLFile_btnSwitchAutoform1");
    const QString switchOff = DLText("FormDLFile_btnSwitchAutoform2");
    if (!OpenOnce())
        return;
    TDLStoredState& st = DLStored();
    const bool t4 = DialectT4(Dialect());
    if (sender == btnGetAutoTmp) {
        const TDLDirectListing kind = DirectListingOf(2);
        TDLLinkPort port;
        if (!ShowListing(kind, ReadStoredListing(kind, st.dpl, port)))
            return;
        // After a listing the button shows the mode the printer reports.
        btnSwitchAutoform->setText(CmdGetVal(KEY_autoform_switch) == QLatin1String("on") ? switchOff : switchOn);
        ClosePortIfOpen();
        return;
    }
    if (sender == btnSwitchAutoform) {
        QString value;
        // The button's text, not a query, decides the new mode: showing switchOff means the mode
        // is on, so "off" is sent.
        if (btnSwitchAutoform->text() == switchOff) {
            btnSwitchAutoform->setText(switchOn);
            value = QStringLiteral("off");
        } else {
            btnSwitchAutoform->setText(switchOff);
            value = QStringLiteral("on");
        }
        // The save goes out on the connection the mode went on, so the printer takes the two
        // in order; that connection ends only after the printer's second for the save, and
        // the reset then goes on one of its own. (A save on a second connection opened
        // right after the first closed could be taken first by a printer that serves many
        // connections at once: it would store the old mode and restart with it.)
        CmdSetValLower(KEY_autoform_switch, value);
        CmdDoEx(KEY_save_param, false);
        // One second before the connection closes, for the printer's reply to the save.
        prt::SleepMs(1000);
        CmdClosePort();
        // The reset goes out on a new printer object.
        EnsurePrinterObject();
        CmdDo(KEY_reset_printer);
        st.directPortFlag = 0;  // the object and its port are gone
        return;
    }
    // Only a selection is required; the actions below use the stored names, not the selected row.
    const int row = lsbAutoTmp->currentRow();
    if (row < 0) {
        ClosePortIfOpen();
        return;
    }
    if (sender == btnPrintAutoTmp) {
        if (t4) {
            // Each name is run with 100 ms between them; a failed open stops the rest and leaves
            // the port as DirectWrite left it.
            for (const QString& name : AutoTemplatePieces(st.autoTemplateNames)) {
                if (!DirectWrite(TsplRunCommand(name)))
                    return;
                prt::SleepMs(100);
            }
            CloseTsplPort();
        } else {
            // The key/value form splits the raw reply kept from the listing, the TSPL form the
            // joined names.
            for (const QString& piece : AutoTemplatePieces(st.autoTemplateReply)) {
                DoOnOpenPort(KEY_print, kAutoformArg, piece);
                prt::SleepMs(100);
            }
        }
    } else if (sender == btnDeleteAutoTmp) {
        if (t4) {
            for (const QString& name : AutoTemplatePieces(st.autoTemplateNames))
                CmdSendTextRead100(TsplKillCommand(name));
        } else {
            for (const QString& piece : AutoTemplatePieces(st.autoTemplateReply)) {
                DoOnOpenPort(KEY_delete, kAutoformArg, piece);
                prt::SleepMs(100);
            }
        }
        // Only the selected item leaves the list; it is the single joined line the listing added.
        delete lsbAutoTmp->takeItem(row);
    }
    ClosePortIfOpen();
}
