/*
 * Manages the font window for the current printer: it reads the printer's used and free space and
 * its font list, deletes one or all fonts, sends a chosen font file, and prints a test text with a
 * listed font. On first show it opens the port, reads space and fonts, then closes the port again,
 * and each later action opens and closes it the same way. A download goes either as one prebuilt
 * buffer in the printer's own language (DPL, ZPL or TSPL) or as 1024-byte packets after a
 * handshake, and is handed to a TDLThread. The thread's signals move the progress bar, refill the
 * list, update the space and finally call TransferEnded. The module-level values hold the printer
 * language and DPL control bytes that other code reads back through FontDplCodes.
 */
#include "FormDLF.h"

#include "PrinterCMD.h"
#include "PrtCodePage.h"
#include "PrtMsgBox.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlDLFileRules.h"
#include "mdlGlobalVar.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlParamValues.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPubFunc.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace fontcmd;
using prt::dl::TDLOptions;
using prt::dl::TDLPort;
using prt::dl::TDLResult;

// Holds the printer's language reply as last read by GetSpace, trimmed; Direct and CheckValue
// compare it against the language names.
QString FontPrinterLanguage;
QString DplControlCodes;
// Each starts as one default control byte; GetSpace replaces all three for the DPL size models
// when the printer reports DPL.
QByteArray DplStx(1, '\x02'), DplCr(1, '\x0D'), DplSoh(1, '\x01');
// Holds the last direct-path buffer built by btnDLFontClick.
QByteArray FontDirectBuffer;
QString DplFontId;

// An empty array leaves that field at the TDplCodes default. For example, if DplCr were cleared,
// c.eol would keep its default instead of reading a byte that is not there.
TDplCodes FontDplCodes()
{
    TDplCodes c;
    c.stx = DplStx.isEmpty() ? c.stx : uint8_t(DplStx.at(0));
    c.eol = DplCr.isEmpty() ? c.eol : uint8_t(DplCr.at(0));
    c.soh = DplSoh.isEmpty() ? c.soh : uint8_t(DplSoh.at(0));
    return c;
}

// Restores the same values the globals start with, so a new printer starts without the previous
// one's language, codes, buffer or font id.
void ResetFontModuleValues()
{
    FontPrinterLanguage.clear();
    DplControlCodes.clear();
    DplStx = QByteArray(1, '\x02');
    DplCr = QByteArray(1, '\x0D');
    DplSoh = QByteArray(1, '\x01');
    FontDirectBuffer.clear();
    DplFontId.clear();
}

namespace {

// Replies are compared without the blanks, line ends and NULs a printer may add.
QString Trimmed(const QString& reply)
{
    // For example, "  OK\r\n" with a trailing NUL becomes "OK": NULs are removed first, then
    // leading and trailing whitespace.
    QString s = reply;
    s.remove(QChar(0));
    return s.trimmed();
}

// The validator is parented to the edit, so it is deleted with it; "[0-9]*" also accepts an empty
// field, which CheckValue handles later.
QLineEdit* DigitsEdit(QWidget* parent, const char* name, const QString& text, int maxLength)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    // Digits only, typed or pasted.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// FSender is built in the initializer list, so it exists before the connections below are made to
// it.
TfrmDLF::TfrmDLF(QWidget* parent) : QDialog(parent), FSender(std::make_unique<prt::dl::TDLThread>())
{
    setObjectName(QStringLiteral("frmDLF"));
    // FormCreate: the window stays on top of the others.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    CreateControls();
    // The sender counts packets; FProgressUnit scales them into bar units. On the packet path the
    // unit is 1, so packet 7 shows 7.
    connect(FSender.get(), &prt::dl::TDLThread::progress, this, [this](int index, int) {
        proDLFont->setValue(index * FProgressUnit);
        Label1->setText(QString::number(index * FProgressUnit));
    });
    // The listing reply is parsed as a packet-path listing; when parsing fails, the rows already
    // shown stay as they are.
    connect(FSender.get(), &prt::dl::TDLThread::listed, this, [this](const QString&, const QString& reply) {
        bool ok = false;
        const TFontRows rows = ParsePacketFontListing(reply, &ok);
        if (ok)
            FillRows(rows);
    });
    // The font-rows report carries names only, so every row gets storage 1. The confirm-end report
    // is kept for the AfterStepFailed message in TransferEnded.
    connect(FSender.get(), &prt::dl::TDLThread::reported, this, [this](const QString& what, const QVariant& data) {
        if (what == QLatin1String(kFontRowsReport)) {
            TFontRows rows;
            for (const QString& name : data.toStringList())
                rows.append({1, name});
            FillRows(rows);
        } else if (what == QLatin1String(prt::dl::kConfirmEndReport)) {
            // Stored as the sender reports it; btnDLFontClick presets LineFailed before each
            // start.
            FConfirmEnd = static_cast<prt::dl::TConfirmEnd>(data.toInt());
        }
    });
    connect(FSender.get(), &prt::dl::TDLThread::spaceRead, this, &TfrmDLF::ShowSpace);
    connect(FSender.get(), &prt::dl::TDLThread::transferEnded, this, &TfrmDLF::TransferEnded);
}

// FormClose returns at once when closeEvent or done already ran it, so the sender is never
// cancelled and joined twice.
TfrmDLF::~TfrmDLF()
{
    CutLeaveHandlers(this);
    FormClose();
}

// Joins the thread, then delivers the signals it queued and the events posted to the window, so
// TransferEnded and progress updates have run when this returns.
void TfrmDLF::WaitForSender()
{
    FSender->wait();
    QCoreApplication::sendPostedEvents(FSender.get());
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}

void TfrmDLF::SetTransferPort(std::shared_ptr<TDLPort> port)
{
    FSender->SetPort(std::move(port));
}

// Builds the whole layout. The progress row and the space label start hidden: StartTransfer and
// ShowSpace show them when they have something to show.
void TfrmDLF::CreateControls()
{
    auto* root = new QVBoxLayout(this);

    auto* top = new QGridLayout();
    lblFontID = NamedLabel(this, "lblFontID");
    cmbFontID = new QComboBox(this);
    cmbFontID->setObjectName(QStringLiteral("cmbFontID"));
    cmbFontID->setEnabled(false);
    lblSelectFont = NamedLabel(this, "lblSelectFont");
    txtFilePath_F = new QLineEdit(this);
    txtFilePath_F->setObjectName(QStringLiteral("txtFilePath_F"));
    txtFilePath_F->setReadOnly(true);
    txtFilePath_F->setEnabled(false);
    txtFilePath_F->setMinimumWidth(260);
    Button2 = new QPushButton(QStringLiteral("..."), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // At least 36 pixels wide, or wider if the style needs more for "...".
    Button2->setFixedWidth(qMax(36, Button2->minimumSizeHint().width()));
    btnDLFont = new QPushButton(this);
    btnDLFont->setObjectName(QStringLiteral("btnDLFont"));
    top->addWidget(lblFontID, 0, 0);
    top->addWidget(cmbFontID, 0, 1, 1, 2);
    top->addWidget(lblSelectFont, 1, 0);
    top->addWidget(txtFilePath_F, 1, 1);
    top->addWidget(Button2, 1, 2);
    top->addWidget(btnDLFont, 1, 3);
    root->addLayout(top);

    auto* progressRow = new QHBoxLayout();
    lblProgressInfo_F = NamedLabel(this, "lblProgressInfo_F");
    Label1 = NamedLabel(this, "Label1", QStringLiteral("0"));
    Label2 = NamedLabel(this, "Label2");
    proDLFont = new QProgressBar(this);
    proDLFont->setObjectName(QStringLiteral("proDLFont"));
    proDLFont->setTextVisible(false);
    progressRow->addWidget(lblProgressInfo_F);
    progressRow->addWidget(Label1);
    progressRow->addWidget(Label2);
    progressRow->addWidget(proDLFont, 1);
    root->addLayout(progressRow);
    // Hidden until StartTransfer shows them; HideProgress hides them again after a failed or
    // cancelled transfer.
    for (QWidget* w : {static_cast<QWidget*>(lblProgressInfo_F), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(proDLFont)})
        w->hide();

    lblSpace_Font = NamedLabel(this, "lblSpace_Font");
    lblSpace_Font->hide();
    root->addWidget(lblSpace_Font);

    auto* listRow = new QHBoxLayout();
    lvFonts = new QTreeWidget(this);
    lvFonts->setObjectName(QStringLiteral("lvFonts"));
    lvFonts->setColumnCount(2);
    lvFonts->setRootIsDecorated(false);
    lvFonts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFonts->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFonts->setColumnWidth(0, 60 * 2);
    lvFonts->setColumnWidth(1, 120 * 2);
    lvFonts->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid palette(midlight); }"));
    lvFonts->setMinimumHeight(140);
    auto* delCol = new QVBoxLayout();
    btnDeleteCurFont = new QPushButton(this);
    btnDeleteCurFont->setObjectName(QStringLiteral("btnDeleteCurFont"));
    btnDeleteAllFont = new QPushButton(this);
    btnDeleteAllFont->setObjectName(QStringLiteral("btnDeleteAllFont"));
    delCol->addWidget(btnDeleteCurFont);
    delCol->addWidget(btnDeleteAllFont);
    delCol->addStretch(1);
    listRow->addWidget(lvFonts, 1);
    listRow->addLayout(delCol);
    root->addLayout(listRow);

    auto* test = new QGridLayout();
    lblTestTextF = NamedLabel(this, "lblTestTextF");
    rtTestText = new QTextEdit(this);
    rtTestText->setObjectName(QStringLiteral("rtTestText"));
    rtTestText->setAcceptRichText(false);
    rtTestText->setFixedHeight(54);
    btnTestFont = new QPushButton(this);
    btnTestFont->setObjectName(QStringLiteral("btnTestFont"));
    btnTestFont->setEnabled(false);
    test->addWidget(lblTestTextF, 0, 0);
    test->addWidget(rtTestText, 0, 1, 1, 4);
    test->addWidget(btnTestFont, 0, 5);

    lblPrintableWidth = NamedLabel(this, "lblPrintableWidth");
    // Default 30 and at most 4 digits. showComponents resets this to 10 with 3 digits for DPL
    // printers.
    txtPrintableWidth = DigitsEdit(this, "txtPrintableWidth", QStringLiteral("30"), 4);
    // LanguageIni replaces the '*' with the paper width; once replaced, no '*' is left for a later
    // call to change.
    lblWidthRange = NamedLabel(this, "lblWidthRange", QStringLiteral("(10-*)mm"));
    lblPrintableHeight = NamedLabel(this, "lblPrintableHeight");
    txtPrintableHeigh = DigitsEdit(this, "txtPrintableHeigh", QStringLiteral("30"), 4);
    lblHeightRange = NamedLabel(this, "lblHeightRange", QStringLiteral("(10-210)mm"));
    test->addWidget(lblPrintableWidth, 1, 0);
    test->addWidget(txtPrintableWidth, 1, 1);
    test->addWidget(lblWidthRange, 1, 2);
    test->addWidget(lblPrintableHeight, 2, 0);
    test->addWidget(txtPrintableHeigh, 2, 1);
    test->addWidget(lblHeightRange, 2, 2);

    fontID = NamedLabel(this, "fontID");
    // No digit validator here, because ids such as 9A are allowed; btnDLFontClick checks the id
    // with IsValidDplFontId on the DPL path only.
    txtId = new QLineEdit(QStringLiteral("51"), this);
    txtId->setObjectName(QStringLiteral("txtId"));
    txtId->setMaxLength(2);
    Label5 = NamedLabel(this, "Label5", QStringLiteral("( 51-99, 9A-9Z, 9a-9z)"));
    lblDRowOffset = NamedLabel(this, "lblDRowOffset");
    txtYPosition = DigitsEdit(this, "txtYPosition", QStringLiteral("20"), 4);
    lblRowRange = NamedLabel(this, "lblRowRange", QStringLiteral("(1-9999)"));
    lblDColumnOffset = NamedLabel(this, "lblDColumnOffset");
    txtXPosition = DigitsEdit(this, "txtXPosition", QStringLiteral("20"), 4);
    lblColumnRange = NamedLabel(this, "lblColumnRange", QStringLiteral("(1-9999)"));
    lblDWidth = NamedLabel(this, "lblDWidth");
    txtWidth = DigitsEdit(this, "txtWidth", QStringLiteral("100"), 4);
    lblDWidthUnit = NamedLabel(this, "lblDWidthUnit", QStringLiteral("mm"));
    lblDHeight = NamedLabel(this, "lblDHeight");
    txtHeight = DigitsEdit(this, "txtHeight", QStringLiteral("80"), 4);
    lblDHeightUnit = NamedLabel(this, "lblDHeightUnit", QStringLiteral("mm"));
    test->addWidget(fontID, 3, 0);
    test->addWidget(txtId, 3, 1);
    test->addWidget(Label5, 3, 2, 1, 2);
    test->addWidget(lblDRowOffset, 4, 0);
    test->addWidget(txtYPosition, 4, 1);
    test->addWidget(lblRowRange, 4, 2);
    test->addWidget(lblDColumnOffset, 4, 3);
    test->addWidget(txtXPosition, 4, 4);
    test->addWidget(lblColumnRange, 4, 5);
    test->addWidget(lblDWidth, 5, 0);
    test->addWidget(txtWidth, 5, 1);
    test->addWidget(lblDWidthUnit, 5, 2);
    test->addWidget(lblDHeight, 5, 3);
    test->addWidget(txtHeight, 5, 4);
    test->addWidget(lblDHeightUnit, 5, 5);
    root->addLayout(test);

    gpbLanguage = new QGroupBox(this);
    gpbLanguage->setObjectName(QStringLiteral("gpbLanguage"));
    auto* lang = new QHBoxLayout(gpbLanguage);
    cbxLanguage = new QCheckBox(gpbLanguage);
    cbxLanguage->setObjectName(QStringLiteral("cbxLanguage"));
    lblInternationalCharacter = NamedLabel(gpbLanguage, "lblInternationalCharacter");
    cmbInternationalCharacter = new QComboBox(gpbLanguage);
    cmbInternationalCharacter->setObjectName(QStringLiteral("cmbInternationalCharacter"));
    cmbInternationalCharacter->setEnabled(false);
    lang->addWidget(cbxLanguage);
    lang->addWidget(lblInternationalCharacter);
    lang->addWidget(cmbInternationalCharacter, 1);
    root->addWidget(gpbLanguage);

    // Operator changes only: programmatic selections never run the handler.
    connect(cmbFontID, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbFontIDChange(); });
    // Picking a file does not start anything; btnDLFontClick reads the path from txtFilePath_F.
    connect(Button2, &QPushButton::clicked, this, &TfrmDLF::Button2Click);
    connect(btnDLFont, &QPushButton::clicked, this, &TfrmDLF::btnDLFontClick);
    // Lets btnDLFontClick recognise the second click of a double-click and ignore it.
    FStartClick.Watch(btnDLFont);
    // Both delete buttons share one handler, which tells them apart by the button pointer passed
    // in.
    connect(btnDeleteCurFont, &QPushButton::clicked, this, [this] { btnDeleteCurFontClick(btnDeleteCurFont); });
    connect(btnDeleteAllFont, &QPushButton::clicked, this, [this] { btnDeleteCurFontClick(btnDeleteAllFont); });
    connect(lvFonts, &QTreeWidget::itemClicked, this, [this] { lvFontsClick(); });
    connect(btnTestFont, &QPushButton::clicked, this, &TfrmDLF::btnTestFontClick);
    connect(cbxLanguage, &QCheckBox::clicked, this, &TfrmDLF::cbxLanguageClick);
    // Each of the six numeric fields is clamped when editing finishes; CheckValue maps the pointer
    // back to the field kind.
    for (QLineEdit* e : {txtPrintableWidth, txtPrintableHeigh, txtYPosition, txtXPosition, txtWidth, txtHeight})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { CheckValue(e); });
}

// Looks up the key in the current language file; the result is empty when the key is missing, and
// LanguageIni relies on that for the font-id label.
QString TfrmDLF::Text(const char* key) const
{
    return ReadIniString(gLangFileName, gLangId, QLatin1String(key));
}

// The base model name is used for listing, deletes, space and the size rules, while ListedModel
// decides the download and test-print paths.
QString TfrmDLF::CurrentModel() const
{
    return PrtBasName;
}

QString TfrmDLF::ListedModel() const
{
    return PrtDefName;
}

// Decides the direct path by passing IsFontDirect the model, the model list, the OEM code and the
// language last read from the printer.
bool TfrmDLF::Direct(const QString& model, const QString& list, const char* language) const
{
    return IsFontDirect(model, list, prt::dl::DLOemCo(), FontPrinterLanguage, language);
}

// Returns 0 when the paper width is not an integer: "" gives 0, and " 104 " gives 104.
int TfrmDLF::PaperWidth() const
{
    bool ok = false;
    const int w = FPaperWidth.trimmed().toInt(&ok);
    return ok ? w : 0;
}

// Storage 0 shows the first combo item; any other value shows the second. For example, 1 and 2
// both show item 1.
QString TfrmDLF::StorageText(int storage) const
{
    return cmbFontID->itemText(storage == 0 ? 0 : 1);
}

// ---- showing and closing ---------------------------------------------------------------------

void TfrmDLF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FShown makes the port work in FormShow run on the first show only, not each time the window
    // is shown again.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

// The kind guard is created once and lives until FormClose. If the port does not open, the list
// and space stay empty and the port-dependent steps are skipped.
void TfrmDLF::FormShow()
{
    if (!FKind)
        FKind = std::make_unique<prt::dl::TDLSdkKindGuard>();
    LanguageIni();
    ApplyFormFont(this);
    if (!OpenGuardedPort())
        return;
    // At this point LanguageIni has left the storage combo at -1, so AskSpace takes the non-RAM
    // keys, the same ones that index 1, chosen below, uses.
    GetSpace();
    GetAllFonts();
    showComponents();
    // A programmatic selection, so cmbFontIDChange is not triggered and the space is not read a
    // second time.
    cmbFontID->setCurrentIndex(1);
    CmdClosePortIfOpen();
}

// Makes sure the printer object exists before the port is opened.
bool TfrmDLF::OpenGuardedPort()
{
    EnsureTsplPrinterObject();
    return CmdOpenPortOnce();
}

// Both closeEvent and done run FormClose; the FClosed flag makes the second call do nothing.
void TfrmDLF::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TfrmDLF::done(int r)
{
    FormClose();
    QDialog::done(r);
}

// The order matters: the sender is cancelled and joined first so it no longer uses the port. Only
// then is the port closed, the opened flag cleared and the SDK kind guard released.
void TfrmDLF::FormClose()
{
    if (FClosed)
        return;
    FClosed = true;
    // A running download ends before the window goes; then the port is closed.
    FSender->CancelAndWait();
    CmdClosePortIfOpen();
    SetCmdOpenedFlag(0);
    FKind.reset();
}

void TfrmDLF::LanguageIni()
{
    // The download and cancel captions are cached so SetRunning can swap them without going back
    // to the language file.
    FMsgDL = Text("msgDL");
    FMsgCC = Text("msgCC");
    FErrIO = Text("FormGDL_ErrIO");
    FDli2 = Text("FormDLF_DLI2");
    setWindowTitle(Text("FormDLF_Caption"));
    lblFontID->setText(Text("FormDLFile_lblCarPosi"));
    // Refilling the combo and setting it to -1 leaves no storage selected; FormShow then selects
    // index 1.
    cmbFontID->clear();
    cmbFontID->addItems({Text("FormDLFile_cmbLakeBoart1"), Text("FormDLFile_cmbLakeBoart2")});
    cmbFontID->setCurrentIndex(-1);
    lblSelectFont->setText(Text("FormDLF_lblSelectFont"));
    // The font-id label has its own text; a language file without it gets the older
    // caption cut from the font-file label (whose first two characters were a marker).
    const QString fontIdText = Text("FormDLF_lblFontID");
    // The fallback takes four characters starting at index 2 and appends "ID:". A label text
    // "ABCDEFGH" would give "CDEFID:".
    fontID->setText(!fontIdText.isEmpty() ? fontIdText
                                          : Text("FormDownloadFont_lblSelectFile").mid(2, 4) + QLatin1String("ID:"));
    // The caption follows FRunning, so a language reload during a transfer keeps the cancel
    // caption.
    btnDLFont->setText(FRunning ? FMsgCC : FMsgDL);
    lvFonts->setHeaderLabels({Text("FormDLF_lvFontsItem0"), Text("FormDLF_lvFontsItem1")});
    lblTestTextF->setText(Text("FormDLF_lblTestTextF"));
    btnDeleteCurFont->setText(Text("FormDLF_btnDeleteCurFont"));
    btnDeleteAllFont->setText(Text("FormDLF_btnDeleteAllFont"));
    btnTestFont->setText(Text("FormDLF_btnTestFont"));
    lblProgressInfo_F->setText(Text("FormDLF_ProgressInfo"));
    FPaperWidth = GetPaperWidthByModel();
    lblWidthRange->setText(lblWidthRange->text().replace(QLatin1Char('*'), FPaperWidth));
    lblPrintableWidth->setText(Text("FormPrintTextLabel_lblPrintableWidth"));
    lblPrintableHeight->setText(Text("FormPrintTextLabel_lblPrintableHeight"));
    gpbLanguage->setTitle(QStringLiteral("     ") + Text("FormDLF_gpbLanguage"));
    lblInternationalCharacter->setText(Text("FormDLF_lblInternationalCharacter"));
    lblDRowOffset->setText(Text("FormPrintTextLabel_lblDRowOffset"));
    lblDColumnOffset->setText(Text("FormPrintTextLabel_lblDColumnOffset"));
    lblDWidth->setText(Text("FormPrintTextLabel_lblPrintableWidth"));
    lblDHeight->setText(Text("FormPrintTextLabel_lblPrintableHeight"));

    // FCodePages is indexed in step with the combo: item 0, "UTF-8", maps to code page 65001 in
    // btnTestFontClick.
    cmbInternationalCharacter->clear();
    cmbInternationalCharacter->addItem(QStringLiteral("UTF-8"));
    cmbInternationalCharacter->setCurrentIndex(-1);
    FCodePages = {QStringLiteral("65001")};

    // The printable width and height rows are shown only for protocol 1; the test text is editable
    // for protocols 1 and 4.
    const int protocol = GetCurrentProtocolNo();
    for (QWidget* w : {static_cast<QWidget*>(lblPrintableWidth), static_cast<QWidget*>(txtPrintableWidth),
                       static_cast<QWidget*>(lblWidthRange), static_cast<QWidget*>(lblPrintableHeight),
                       static_cast<QWidget*>(txtPrintableHeigh), static_cast<QWidget*>(lblHeightRange)})
        w->setVisible(protocol == 1);
    rtTestText->setEnabled(protocol == 1 || protocol == 4);
    // Stays disabled until a list row is clicked and lvFontsClick checks the protocol.
    btnTestFont->setEnabled(false);
}

// ---- space and listing -------------------------------------------------------------------

void TfrmDLF::GetSpace()
{
    // The port is opened here only when nobody has opened it. The -1 flag marks it as opened by
    // this window, so the guarded close will close it.
    if (GetCmdOpenedFlag() == 0) {
        EnsureTsplPrinterObject();
        const int r = TsplOpenPort(GetCurrentPortString());
        SetLastLinkResult(r);
        // On failure the message includes the port's result code, and the language and space are
        // not queried.
        if (r != 0) {
            prt::MessageBoxPrt(PortResultMessage(Text("_Err_OpenPort"), r), Text("_MSG_Title_Error"),
                               prt::MB_ICONERROR_);
            return;
        }
        SetCmdOpenedFlag(-1);
    }
    FontPrinterLanguage = Trimmed(CmdGetVal(KEY_ppl));
    // The model is wrapped in commas so it matches only a whole entry of the list; "M1" does not
    // match inside ",M10,".
    if (FontDplSizeModels.contains(QLatin1Char(',') + CurrentModel() + QLatin1Char(',')) &&
        FontPrinterLanguage == QLatin1String(kLangDpl)) {
        DplControlCodes = Trimmed(CmdGetVal(KEY_control_codes));
        // The current codes are passed as the fallback for whatever the reply does not give.
        const TDplCodes codes = prt::dl::DplControlFromReply(DplControlCodes, FontDplCodes());
        DplStx = QByteArray(1, char(codes.stx));
        DplCr = QByteArray(1, char(codes.eol));
        DplSoh = QByteArray(1, char(codes.soh));
    }
    // A query without an answer says so, with the port's code and its meaning (a printer
    // that stays silent: the time-out's), and so does an answer that is no number: neither
    // is a lack of space.
    if (!AskSpace())
        prt::MessageBoxPrt(prt::dl::SpaceReadFailureMessage(FSpaceRead, FSpaceCode), Text("_MSG_Title_Error"),
                           prt::MB_ICONERROR_);
}

// Returns true only when both replies came and ShowSpace parsed them. The remaining-space query is
// sent only after the used-space query was answered, and an empty reply records the port's last
// result in FSpaceCode.
bool TfrmDLF::AskSpace()
{
    const bool ram = cmbFontID->currentIndex() == 0;
    FSpaceRead = prt::dl::TSpaceRead::NoAnswer;
    const QString used = Trimmed(CmdGetVal(ram ? KEY_use_capacity_ram : KEY_use_capacity));
    if (used.isEmpty()) {
        FSpaceCode = prt::dl::NoAnswerCode(CmdLastResult());
        return false;
    }
    const QString remaining = Trimmed(CmdGetVal(ram ? KEY_remain_capacity_ram : KEY_remain_capacity));
    if (remaining.isEmpty()) {
        FSpaceCode = prt::dl::NoAnswerCode(CmdLastResult());
        return false;
    }
    ShowSpace(used, remaining);
    return FSpaceRead == prt::dl::TSpaceRead::Read;
}

// Also runs as the slot for the sender's spaceRead after a transfer. Its stored remainingBytes is
// what btnDLFontClick compares the payload size against.
void TfrmDLF::ShowSpace(const QString& used, const QString& remaining)
{
    // An answer that is no number of bytes keeps the old value and label, and the space is
    // not known.
    prt::dl::TSpaceInfo info;
    if (!prt::dl::ParseSpaceReplies(Trimmed(used), Trimmed(remaining), info)) {
        FSpaceRead = prt::dl::TSpaceRead::Unreadable;
        return;
    }
    FSpaceRead = prt::dl::TSpaceRead::Read;
    prt::dl::DLStored().remainingSpace = info.remainingBytes;
    // In the language template, {0} takes the remaining space and {1} the used space.
    QString text = Text("FormDLF_SpaceInfo");
    text = ReplaceFirst(text, QStringLiteral("{0}"), info.remaining);
    text = ReplaceFirst(text, QStringLiteral("{1}"), info.used);
    lblSpace_Font->setText(text);
    lblSpace_Font->show();
}

// The storage number is kept in the row's user data, so the delete and test-print actions can read
// it back.
void TfrmDLF::FillRows(const TFontRows& rows)
{
    lvFonts->clear();
    for (const TFontRow& r : rows) {
        auto* item = new QTreeWidgetItem(lvFonts, {StorageText(r.Storage), r.Name});
        item->setData(0, Qt::UserRole, r.Storage);
    }
}

// Tries DPL, then TSPL, then ZPL (ZPL has its own model list), else the packet-path key. When
// parsing fails, the current rows are not touched.
void TfrmDLF::GetAllFonts()
{
    const QString model = CurrentModel();
    bool ok = false;
    TFontRows rows;
    if (Direct(model, FontDirectModels, kLangDpl)) {
        // The DPL listing is STX followed by "WF"; the reply is split at the printer's end-of-line
        // code.
        rows = ParseDplFontListing(CmdSendTextRead100(QString::fromLatin1(DplStx) + QLatin1String("WF")),
                                   char(FontDplCodes().eol), &ok);
    } else if (Direct(model, FontDirectModels, kLangTspl)) {
        rows = ParseTsplFontListing(CmdSendTextRead100(QLatin1String(CMD_TSPL_TILDE_F)), &ok);
    } else if (Direct(model, FontDirectModelsZpl, kLangZpl)) {
        rows = ParseZplFontListing(CmdSendTextRead100(QStringLiteral("^XA\r\n^HWE:*.TTF\r\n^XZ")), &ok);
    } else {
        rows = ParsePacketFontListing(CmdGetVal(KEY_fonts), &ok);
    }
    if (ok)
        FillRows(rows);
}

// The offset, id and size fields are shown only for DPL printers. For DPL the printable limits
// become 1-999 mm with 3 digits, and the language group is shown with an empty code-page combo.
void TfrmDLF::showComponents()
{
    const bool dpl = Direct(CurrentModel(), FontDirectModels, kLangDpl);
    for (QWidget* w : {static_cast<QWidget*>(lblDRowOffset), static_cast<QWidget*>(txtYPosition),
                       static_cast<QWidget*>(lblRowRange), static_cast<QWidget*>(lblDColumnOffset),
                       static_cast<QWidget*>(txtXPosition), static_cast<QWidget*>(lblColumnRange),
                       static_cast<QWidget*>(fontID), static_cast<QWidget*>(txtId), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(lblDWidth), static_cast<QWidget*>(txtWidth),
                       static_cast<QWidget*>(lblDWidthUnit), static_cast<QWidget*>(lblDHeight),
                       static_cast<QWidget*>(txtHeight), static_cast<QWidget*>(lblDHeightUnit)})
        w->setVisible(dpl);
    if (!dpl)
        return;
    lblWidthRange->setText(QStringLiteral("(1-999)mm"));
    lblHeightRange->setText(QStringLiteral("(1-999)mm"));
    txtPrintableWidth->setText(QStringLiteral("10"));
    txtPrintableWidth->setMaxLength(3);
    txtPrintableHeigh->setText(QStringLiteral("10"));
    txtPrintableHeigh->setMaxLength(3);
    gpbLanguage->show();
    cmbInternationalCharacter->clear();
}

// Switching between RAM and flash rereads the space with the other keys, then closes the port
// GetSpace may have opened.
void TfrmDLF::cmbFontIDChange()
{
    GetSpace();
    CmdClosePortIfOpen();
}

// ---- delete ------------------------------------------------------------------------------------

void TfrmDLF::SendDelete(const QString& name, int storage)
{
    // Deletes are dispatched DPL, then ZPL, then TSPL, and otherwise the packet-path delete
    // command with a storage prefix on the name.
    const QString model = CurrentModel();
    if (Direct(model, FontDirectModels, kLangDpl)) {
        CmdSendTextRead100(DplFontDeleteCommand(name, FontDplCodes()));
    } else if (Direct(model, FontDirectModelsZpl, kLangZpl)) {
        CmdSendTextRead100(ZplFontDeleteCommand(name));
    } else if (Direct(model, FontDirectModels, kLangTspl)) {
        CmdSendTextRead100(TsplFontDeleteCommand(name));
    } else {
        prt::dl::DLDoTwoArgsOnOpenPort(GetCmdOpenedFlag() != 0, KEY_delete, KEY_fonts,
                                       StoragePrefix(storage) + name);
        // Polls up to 11 times, 50 ms apart (about 550 ms in all), for an "OK" reply. It stops at
        // the first one and goes on silently if none comes.
        for (int i = 0; i < 11; ++i) {
            DelayMs(50);
            if (Trimmed(CmdGetVal(QByteArray())) == QLatin1String("OK"))
                break;
        }
    }
}

void TfrmDLF::btnDeleteCurFontClick(QPushButton* sender)
{
    // Nothing is deleted while a download owns the port or when the port cannot be opened.
    if (FRunning || !OpenGuardedPort())
        return;
    if (sender == btnDeleteCurFont) {
        QTreeWidgetItem* item = lvFonts->currentItem();
        if (item) {
            // The row is removed from the list after the command is sent, whatever the printer
            // answered, and then the space is read again.
            SendDelete(item->text(1), item->data(0, Qt::UserRole).toInt());
            delete item;
            GetSpace();
        }
    } else {
        // Each listed font is deleted with its own command before the list is cleared and the
        // space reread.
        for (int i = 0; i < lvFonts->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvFonts->topLevelItem(i);
            SendDelete(item->text(1), item->data(0, Qt::UserRole).toInt());
        }
        lvFonts->clear();
        GetSpace();
    }
    CmdClosePortIfOpen();
}

void TfrmDLF::lvFontsClick()
{
    const int p = GetCurrentProtocolNo();
    // Test printing needs an idle window and protocol 1 or 4.
    btnTestFont->setEnabled(!FRunning && (p == 1 || p == 4));
}

void TfrmDLF::cbxLanguageClick()
{
    cmbInternationalCharacter->setEnabled(cbxLanguage->isChecked());
    // Checking the box with nothing chosen selects the first code page, so a test print has one to
    // use.
    if (cbxLanguage->isChecked() && cmbInternationalCharacter->currentIndex() < 0 &&
        cmbInternationalCharacter->count() > 0)
        cmbInternationalCharacter->setCurrentIndex(0);
}

// The six connected edits map to their field kinds; anything that is not one of the first five is
// treated as Height.
void TfrmDLF::CheckValue(QLineEdit* edit)
{
    TFontEdit kind;
    if (edit == txtPrintableWidth)
        kind = TFontEdit::PrintableWidth;
    else if (edit == txtPrintableHeigh)
        kind = TFontEdit::PrintableHeight;
    else if (edit == txtYPosition)
        kind = TFontEdit::YPosition;
    else if (edit == txtXPosition)
        kind = TFontEdit::XPosition;
    else if (edit == txtWidth)
        kind = TFontEdit::Width;
    else
        kind = TFontEdit::Height;
    const bool dpl = FontPrinterLanguage == QLatin1String(kLangDpl);
    const QString model = CurrentModel();
    const bool dplSize = dpl && FontDplSizeModels.contains(QLatin1Char(',') + model + QLatin1Char(','));
    // The height rule is keyed to the ZPL direct-model list together with the DPL language.
    const bool dplHeight = dpl && FontDirectModelsZpl.contains(QLatin1Char(',') + model + QLatin1Char(','));
    const QString out = ClampFontEdit(kind, edit->text(), PaperWidth(), dplSize, dplHeight);
    // The text is written back only when clamping changed it.
    if (out != edit->text())
        edit->setText(out);
}

// ---- download ----------------------------------------------------------------------------------

void TfrmDLF::Button2Click()
{
    const QString path = prt::dl::DLGetOpenFileName(this, QStringLiteral("*.ttf;*.prtf;*.fnt|*.ttf;*.prtf;*.fnt"));
    if (path.isEmpty())
        return;
    QString message;
    // A file name the ASCII check rejects is refused with its message and is not put into the path
    // field.
    CheckAsciiFileName(QFileInfo(path).fileName(), message);
    if (!message.isEmpty()) {
        prt::MessageBoxPrt(message, Text("_MSG_Title_Error"), prt::MB_ICONERROR_);
        return;
    }
    txtFilePath_F->setText(path);
}

void TfrmDLF::SetRunning(bool running)
{
    // The start is recorded only on the idle-to-running step, so FStartClick knows which click
    // started the transfer.
    if (running && !FRunning)
        FStartClick.Started();
    FRunning = running;
    btnDLFont->setText(running ? FMsgCC : FMsgDL);
    // Nothing else may use the port while the sender owns it.
    for (QWidget* w : {static_cast<QWidget*>(Button2), static_cast<QWidget*>(btnDeleteCurFont),
                       static_cast<QWidget*>(btnDeleteAllFont), static_cast<QWidget*>(cmbFontID)})
        w->setEnabled(!running && w != cmbFontID);
    if (running)
        btnTestFont->setEnabled(false);
}

// A second click of a double-click is ignored. While running, a click asks the sender to cancel,
// and TransferEnded later sets the window idle. While idle, the choices are checked and the
// transfer is prepared and started.
void TfrmDLF::btnDLFontClick()
{
    if (FStartClick.IsSecondClick())
        return;  // the second click of a double-click: no cancel after a start, no start after a cancel
    if (FRunning) {
        FStartClick.Cancelled();
        FSender->Cancel();
        return;
    }
    // An empty path or a sender still finishing is ignored without a message.
    if (txtFilePath_F->text().isEmpty() || FSender->IsBusy())
        return;
    const QString path = txtFilePath_F->text();
    const QString fileName = QFileInfo(path).fileName();
    // The direct path is decided once, here; the sender does not test it again.
    const QString listed = ListedModel();
    FDirectLanguage.clear();
    // The last matching language wins, in the order DPL, ZPL, TSPL, and all three are tested
    // against FontDirectModels. No match leaves the packet path.
    for (const char* lang : {kLangDpl, kLangZpl, kLangTspl})
        if (Direct(listed, FontDirectModels, lang))
            FDirectLanguage = QLatin1String(lang);

    if (FDirectLanguage == QLatin1String(kLangDpl) && !IsValidDplFontId(txtId->text().trimmed())) {
        prt::MessageBoxPrt(Text("FormDLF_ErrFontId"), Text("_MSG_Title_Error"), prt::MB_ICONERROR_);
        return;
    }
    QFile file(path);
    // isFile also rejects a directory or a missing path before the file is opened.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        prt::MessageBoxPrt(prt::dl::DLFileReadFailure(path, Text("_Err_FileNotExist") + QStringLiteral(" ") + path),
                           Text("_MSG_Title_Error"), prt::MB_ICONERROR_);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    EnsurePrinterObject();
    if (!CmdOpenPort())
        return;
    SetCmdOpenedFlag(-1);  // the window opened it: the guarded close closes it

    // The free space is known before it is compared: a query that got no answer, or one
    // that is no number, is asked once more, and a printer that still does not tell it is
    // told so, never "no space".
    if (FSpaceRead != prt::dl::TSpaceRead::Read)
        AskSpace();
    if (FSpaceRead != prt::dl::TSpaceRead::Read) {
        prt::MessageBoxPrt(prt::dl::SpaceReadFailureMessage(FSpaceRead, FSpaceCode), Text("_MSG_Title_Error"),
                           prt::MB_ICONERROR_);
        CmdClosePortIfOpen();
        return;
    }

    TDLOptions o;
    const bool ram = cmbFontID->currentIndex() == 0;
    const QByteArray usedKey = ram ? KEY_use_capacity_ram : KEY_use_capacity;
    const QByteArray remainKey = ram ? KEY_remain_capacity_ram : KEY_remain_capacity;
    QByteArray payload;
    int unit = 1;
    // Preset so that, when no confirm-end report arrives, the failure message in TransferEnded
    // uses the line-failed text.
    FConfirmEnd = prt::dl::TConfirmEnd::LineFailed;
    if (!FDirectLanguage.isEmpty()) {
        TFontDirectConfirm confirm;
        confirm.language = FDirectLanguage;
        FontDirectBuffer = BuildFontDirectBuffer(FDirectLanguage, fileName, bytes, txtId->text().trimmed(),
                                                 FontDplCodes(), &confirm.storedName);
        if (FDirectLanguage == QLatin1String(kLangDpl))
            DplFontId = txtId->text().trimmed();
        payload = FontDirectBuffer;
        // On the direct path the bar counts kilobytes: a slice of N×1024 bytes counts as N units,
        // which the progress slot multiplies back.
        unit = kDirectSliceSize / 1024;
        // The font list is read back whole first, then the space, as on the packet path.
        confirm.fontId = DplFontId;
        confirm.codes = FontDplCodes();
        confirm.usedKey = usedKey;
        confirm.remainKey = remainKey;
        // The clock and sleeper are the window's own members, passed to the sender through the
        // options.
        confirm.nowMs = FClock;
        FDirectShownName = FontShownName(FDirectLanguage, confirm.storedName, confirm.fontId);
        o = FontDirectOptions(confirm);
    } else {
        payload = bytes;
        // Packet path: 1024-byte packets after a download handshake whose name carries storage
        // prefix 0 for RAM and 1 otherwise. Replies are read 5 times with 300 ms waits, then the
        // sender waits 2000 ms after the last packet.
        o.packetSize = 1024;
        o.handshake = BuildDoTwoArgsValueCommand(KEY_download, KEY_fonts,
                                                 StoragePrefix(ram ? 0 : 1) + fileName);
        o.replyReadWaitMs = 300;
        o.replyReadTries = 5;
        o.waitAfterLastMs = 2000;
        o.listKey = KEY_fonts;
        o.usedKey = usedKey;
        o.remainKey = remainKey;
    }
    o.sleeper = FSleeper;
    // The whole payload, including any direct-path framing, must fit; a size equal to the free
    // space passes.
    if (payload.size() > prt::dl::DLStored().remainingSpace) {
        prt::MessageBoxPrt(Text("mNoSP"), Text("_MSG_Title_Warn"), prt::MB_ICONERROR_);
        CmdClosePortIfOpen();
        return;
    }
    StartTransfer(payload, o, unit);
}

// For example, 10 packets with unit 4 give a bar maximum of 40 and "40" in Label2. A zero count
// still gets a maximum of 1.
void TfrmDLF::StartTransfer(const QByteArray& payload, const TDLOptions& options, int unit)
{
    FProgressUnit = unit;
    const int count = prt::dl::PacketCount(payload.size(), options.packetSize, options.countRule);
    proDLFont->setMaximum(qMax(1, count * unit));
    proDLFont->setValue(0);
    Label1->setText(QStringLiteral("0"));
    Label2->setText(ReplaceFirst(FDli2, QStringLiteral("{1}"), QString::number(count * unit)));
    for (QWidget* w : {static_cast<QWidget*>(proDLFont), static_cast<QWidget*>(lblProgressInfo_F),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
        w->show();
    // The window is set running before Start, so a refused start can undo it at once and close the
    // port.
    SetRunning(true);
    if (!FSender->Start(payload, options)) {
        SetRunning(false);
        CmdClosePortIfOpen();
    }
}

// The window always goes idle here; the progress row stays visible only after a success.
void TfrmDLF::TransferEnded(int result, int index)
{
    SetRunning(false);
    if (static_cast<TDLResult>(result) != TDLResult::Success)
        HideProgress();  // cancelled or stopped: the window is idle again
    // A window that has closed shows no message about a transfer it cancelled itself.
    if (FClosed)
        return;  // the window closed: it cancelled and joined the sender, and says nothing
    switch (static_cast<TDLResult>(result)) {
    case TDLResult::Success:
        prt::MessageBoxPrt(Text("_DownloadSuccess"), Text("_MSG_Title_Message"), prt::MB_ICONINFORMATION_);
        break;
    case TDLResult::Cancelled:
        // every byte went out and the cancel ended the wait for the printer's list: it may
        // still store the font, and nothing says it failed
        if (!FDirectLanguage.isEmpty() && index >= FSender->PacketCount())
            prt::MessageBoxPrt(ReplaceFirst(Text("_Info_DownloadSentUnconfirmed"), QStringLiteral("{0}"),
                                            FDirectShownName),
                               Text("_MSG_Title_Message"), prt::MB_ICONINFORMATION_);
        break;
    case TDLResult::AfterStepFailed:
        // the printer listed its fonts without this one, sent no list, or the line failed
        prt::MessageBoxPrt(ReplaceFirst(Text(prt::dl::ConfirmFailureKey(FConfirmEnd)), QStringLiteral("{0}"),
                                        FDirectShownName),
                           Text("_MSG_Title_Error"), prt::MB_ICONERROR_);
        break;
    default: {
        // Any other result maps to a language key, with the general I/O error as the default.
        const QString key = prt::dl::ResultMessageKey(static_cast<TDLResult>(result), QStringLiteral("FormGDL_ErrIO"));
        prt::MessageBoxPrt(ReadIniString(gLangFileName, gLangId, key), Text("_MSG_Title_Error"), prt::MB_ICONERROR_);
        break;
    }
    }
}

// Resets the counters before hiding the row, so the next StartTransfer starts from 0.
void TfrmDLF::HideProgress()
{
    proDLFont->setValue(0);
    Label1->setText(QStringLiteral("0"));
    Label2->clear();
    for (QWidget* w : {static_cast<QWidget*>(proDLFont), static_cast<QWidget*>(lblProgressInfo_F),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
        w->hide();
}

// ---- test print ------------------------------------------------------------------------------

void TfrmDLF::btnTestFontClick()
{
    QTreeWidgetItem* item = lvFonts->currentItem();
    // Needs a selected font and no running download.
    if (!item || FRunning)
        return;
    const int protocol = GetCurrentProtocolNo();
    const QString listed = ListedModel();
    const QString vk318 = ReadParameterSetNow(QStringLiteral("VK318_PrintFontText"));
    // Whether the current model is in the VK318 parameter list, the direct DPL and TSPL checks and
    // the protocol together choose the kind of test job.
    const TFontTestJob job = ChooseFontTestJob(vk318.contains(QLatin1Char(',') + CurrentModel() + QLatin1Char(',')),
                                               Direct(listed, FontDirectModels, kLangDpl), protocol,
                                               Direct(listed, FontDirectModels, kLangTspl));
    TFontTestInput in;
    in.Font = item->text(1);
    in.Storage = item->data(0, Qt::UserRole).toInt();
    in.Text = NormalizeFontTestText(rtTestText->toPlainText());
    in.Width = txtPrintableWidth->text();
    in.Height = txtPrintableHeigh->text();
    in.Row = txtYPosition->text();
    in.Column = txtXPosition->text();
    in.DplWidth = txtWidth->text();
    in.DplHeight = txtHeight->text();
    // True only when the language box is checked and no code page is shown.
    in.UnicodeFontCode = cbxLanguage->isChecked() && cmbInternationalCharacter->currentText().isEmpty();
    in.Codes = FontDplCodes();
    // A character the chosen job cannot carry is reported before the port is opened, so nothing
    // reaches the printer.
    const QChar stopper = FontTestTextStopper(job, in.Text);
    if (!stopper.isNull()) {
        prt::MessageBoxPrt(ReplaceFirst(Text("FormDLF_ErrTestTextChar"), QStringLiteral("{0}"), QString(stopper)),
                           Text("_MSG_Title_Error"), prt::MB_ICONERROR_);
        return;
    }
    if (!OpenGuardedPort())
        return;
    const QString text = BuildFontTestJob(job, in);
    QByteArray bytes;
    const int index = cmbInternationalCharacter->currentIndex();
    // The chosen code page is used only when the box is checked and the index points into
    // FCodePages with a non-empty item; otherwise the text goes out as ANSI bytes.
    if (cbxLanguage->isChecked() && index >= 0 && !cmbInternationalCharacter->currentText().isEmpty() &&
        index < FCodePages.size())
        StrToCodePageBytes(text, FCodePages[index].toInt(), bytes);
    else
        bytes = prt::TextToAnsiBytes(text);
    const int r = TsplWriteData(bytes);
    SetLastLinkResult(r);
    if (r != 0) {
        prt::MessageBoxPrt(Text("_Err_WriteData") + QLatin1Char(':') + QString::number(r), Text("_MSG_Title_Error"),
                           prt::MB_ICONERROR_);
        return;
    }
    CmdClosePortIfOpen();
}
