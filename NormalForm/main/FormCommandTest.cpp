/*
 * Builds a command console dialog that sends text or hex typed on five pages to the current
 * printer through the TSPL port functions, either once or again and again on a timer, and can read
 * the printer's reply back as hex. A send opens the port and turns the active page into FSendBytes
 * through BuildSendBytes. It then writes those bytes once, or hands them to timSend, whose ticks
 * write them again and count the loops until StopLoop closes the port. On show the form creates
 * the global printer object and, only for a DPL model whose printer reports the dpl language,
 * reads the control code set that the code buttons and set switch buttons need. An event filter
 * limits typing in the hex pages and in the two number fields.
 */
#include "FormCommandTest.h"

#include "PrinterCMD.h"
#include "PrtCodePage.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "mdlCurrentPrinter.h"
#include "mdlDispatchBasics.h"
#include "mdlGlobalVar.h"
#include "mdlMainData.h"
#include "mdlModelCatalog.h"
#include "mdlModuleState.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPubFunc.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Looks the key up through prt::LangText, so a caption follows whatever texts are loaded.
QString T(const char* key)
{
    return prt::LangText(QLatin1String(key));
}

// Shows the text in a modal box with the language's error title and the error icon.
void ErrorBox(const QString& text)
{
    prt::MessageBoxPrt(text, T("_MSG_Title_Error"), prt::MB_ICONERROR_);
}

// One function-local hook shared by every console dialog. While it is empty, btnLoadFileClick
// falls back to QFileDialog; SetConsoleOpenFileDialog replaces it.
TConsoleOpenFileDialog& OpenFileDialog()
{
    static TConsoleOpenFileDialog dialog;
    return dialog;
}

// Accepts one typed character for a hex page: a hex digit in either case, a space as a separator,
// or backspace, return or delete (127). A text longer than one character, such as a composed
// string from an input method, is refused.
bool IsHexKey(const QString& t)
{
    if (t.size() != 1)
        return false;
    const QChar c = t.at(0);
    return c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
           || c == QLatin1Char(' ') || c == QLatin1Char('\b') || c == QLatin1Char('\r') || c.unicode() == 127;
}

} // namespace

// Replaces the shared hook, so the change applies to every later load in any console dialog.
void SetConsoleOpenFileDialog(TConsoleOpenFileDialog dialog)
{
    OpenFileDialog() = std::move(dialog);
}

// Builds every widget by hand at fixed geometry and wires its signals. Captions stay empty here;
// SetCaptions fills them each time the dialog is shown.
T_frmCommandTest::T_frmCommandTest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommandTest"));
    // Wait is a member so the pause before reading a reply can be replaced. By default it calls
    // SleepMs with the given milliseconds.
    Wait = [](int ms) { SleepMs(uint32_t(ms)); };
    auto named = [](QObject* o, const char* n) { o->setObjectName(QLatin1String(n)); };
    auto button = [&](QWidget* p, const char* n, int x, int y, int w, int h = 28) {
        auto* b = new QPushButton(p);
        named(b, n);
        b->setGeometry(x, y, w, h);
        return b;
    };
    auto label = [&](QWidget* p, const char* n, int x, int y, int w) {
        auto* l = new QLabel(p);
        named(l, n);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    tabCommandPages = new QTabWidget(this);
    named(tabCommandPages, "tabCommandPages");
    tabCommandPages->setGeometry(8, 8, 520, 220);
    PopMenu = new QMenu(this);
    named(PopMenu, "PopMenu");
    // Five pages, each an RE edit whose context menu pops the shared PopMenu at the click point.
    // The event filter installed on each page is what restricts typing while hex is chosen.
    for (int i = 0; i < 5; ++i) {
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("P%1").arg(i + 1));
        RE[i] = new QPlainTextEdit(page);
        RE[i]->setObjectName(QStringLiteral("RE%1").arg(i + 1));
        RE[i]->setGeometry(2, 2, 510, 186);
        RE[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        RE[i]->installEventFilter(this);
        connect(RE[i], &QWidget::customContextMenuRequested, this,
                [this, i](const QPoint& p) { PopMenu->popup(RE[i]->mapToGlobal(p)); });
        tabCommandPages->addTab(page, QString::number(i + 1));
    }
    // Both actions act on whichever page is current when they fire. SetCaptions relies on Copy
    // being action 0 and Paste action 1, the order they are added here.
    QAction* copy = PopMenu->addAction(QString());
    copy->setObjectName(QStringLiteral("PopMenu_Copy"));
    QAction* paste = PopMenu->addAction(QString());
    paste->setObjectName(QStringLiteral("PopMenu_Paste"));
    connect(copy, &QAction::triggered, this, [this] { ActivePage()->copy(); });
    connect(paste, &QAction::triggered, this, [this] { ActivePage()->paste(); });

    gpbDataType = new QGroupBox(this);
    named(gpbDataType, "gpbDataType");
    gpbDataType->setGeometry(536, 8, 170, 76);
    rdoChar = new QRadioButton(gpbDataType);
    named(rdoChar, "rdoChar");
    rdoChar->setGeometry(10, 22, 150, 22);
    rdoChar->setChecked(true);
    rdoHex = new QRadioButton(gpbDataType);
    named(rdoHex, "rdoHex");
    rdoHex->setGeometry(10, 46, 150, 22);
    btnSend = button(this, "btnSend", 536, 92, 170, 32);
    chkRecycle = new QCheckBox(this);
    named(chkRecycle, "chkRecycle");
    chkRecycle->setGeometry(536, 130, 170, 22);
    lblRecycleTerTime = label(this, "lblRecycleTerTime", 536, 154, 100);
    // The loop interval field starts at 1000 ms, takes up to six digits and stays disabled until
    // recycling is checked.
    txtSleepTime = new QLineEdit(QStringLiteral("1000"), this);
    named(txtSleepTime, "txtSleepTime");
    txtSleepTime->setGeometry(640, 154, 66, 22);
    txtSleepTime->setMaxLength(6);
    txtSleepTime->setEnabled(false);
    Label4 = label(this, "Label4", 640, 176, 66);
    Label4->setText(QStringLiteral("(>100ms)"));
    lblRecycleTimes = label(this, "lblRecycleTimes", 536, 198, 170);
    chkSendAndRead = new QCheckBox(this);
    named(chkSendAndRead, "chkSendAndRead");
    chkSendAndRead->setGeometry(8, 236, 200, 22);
    lblReadDataLen = label(this, "lblReadDataLen", 212, 236, 110);
    // The read length field starts at 256 and takes three digits; each use clamps it to 1..256.
    txtReadLen = new QLineEdit(QStringLiteral("256"), this);
    named(txtReadLen, "txtReadLen");
    txtReadLen->setGeometry(326, 236, 50, 22);
    txtReadLen->setMaxLength(3);
    for (QLineEdit* e : {txtSleepTime, txtReadLen})
        e->installEventFilter(this);
    btnReadData = button(this, "btnReadData", 400, 232, 128);
    lblReadData = label(this, "lblReadData", 8, 264, 200);
    txtReadData = new QPlainTextEdit(this);
    named(txtReadData, "txtReadData");
    txtReadData->setGeometry(8, 288, 520, 80);
    txtReadData->setReadOnly(true);
    btnLoadFile = button(this, "btnLoadFile", 8, 376, 130);
    txtLoadFileName = new QLineEdit(this);
    named(txtLoadFileName, "txtLoadFileName");
    txtLoadFileName->setGeometry(144, 379, 384, 22);
    txtLoadFileName->setReadOnly(true);
    btnClearCurTab = button(this, "btnClearCurTab", 536, 232, 170);
    btnClearAllTab = button(this, "btnClearAllTab", 536, 266, 170);
    lblSendTip = label(this, "lblSendTip", 536, 300, 170);
    // Shown after a single send succeeds, then hidden again by timHintTip.
    lblSendTip->hide();
    btnClose = button(this, "btnClose", 536, 376, 170);

    gControlCode = new QGroupBox(this);
    named(gControlCode, "gControlCode");
    gControlCode->setGeometry(8, 410, 340, 60);
    btnStandard = button(gControlCode, "btnStandard", 8, 24, 104);
    btnAlternate = button(gControlCode, "btnAlternate", 116, 24, 104);
    btnAlternate2 = button(gControlCode, "btnAlternate2", 224, 24, 104);
    gCode = new QGroupBox(this);
    named(gCode, "gCode");
    gCode->setGeometry(356, 410, 350, 60);
    SOH = button(gCode, "SOH", 6, 24, 60);
    STX = button(gCode, "STX", 70, 24, 60);
    CR = button(gCode, "CR", 134, 24, 56);
    ESC = button(gCode, "ESC", 194, 24, 60);
    CountBy = button(gCode, "CountBy", 258, 24, 86);
    SOH->setText(QStringLiteral("<SOH>"));
    STX->setText(QStringLiteral("<STX>"));
    CR->setText(QStringLiteral("<CR>"));
    ESC->setText(QStringLiteral("<ESC>"));
    CountBy->setText(QStringLiteral("<Count By>"));
    resize(714, 478);

    // A one-shot 3 s timer, so the send tip hides itself 3 s after each single send.
    timHintTip = new QTimer(this);
    named(timHintTip, "timHintTip");
    timHintTip->setInterval(3000);
    timHintTip->setSingleShot(true);
    connect(timHintTip, &QTimer::timeout, lblSendTip, &QWidget::hide);
    timSend = new QTimer(this);
    named(timSend, "timSend");
    connect(timSend, &QTimer::timeout, this, [this] { timSendTimer(); });

    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(btnReadData, &QPushButton::clicked, this, [this] { btnReadDataClick(); });
    connect(btnLoadFile, &QPushButton::clicked, this, [this] { btnLoadFileClick(); });
    connect(rdoChar, &QRadioButton::clicked, this, [this] { DataTypeClick(); });
    connect(rdoHex, &QRadioButton::clicked, this, [this] { DataTypeClick(); });
    // Ticking recycling enables the interval field. A running loop disables the field, and
    // StopLoop restores it from the box.
    connect(chkRecycle, &QCheckBox::toggled, txtSleepTime, &QWidget::setEnabled);
    connect(btnClearCurTab, &QPushButton::clicked, this, [this] {
        ActivePage()->clear();
        txtReadData->clear();
    });
    connect(btnClearAllTab, &QPushButton::clicked, this, [this] {
        for (QPlainTextEdit* e : RE)
            e->clear();
        txtReadData->clear();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Each control code button passes itself, so ControlCodeClick can tell which code to insert.
    for (QPushButton* b : {SOH, STX, CR, ESC, CountBy})
        connect(b, &QPushButton::clicked, this, [this, b] { ControlCodeClick(b); });
    connect(btnStandard, &QPushButton::clicked, this, [this] { SwitchControlCodes(QStringLiteral("standard")); });
    connect(btnAlternate, &QPushButton::clicked, this, [this] { SwitchControlCodes(QStringLiteral("alternate")); });
    connect(btnAlternate2, &QPushButton::clicked, this,
            [this] { SwitchControlCodes(QStringLiteral("alternate-2")); });
}

// Stops the loop timer so no tick can write once the dialog is being destroyed.
T_frmCommandTest::~T_frmCommandTest()
{
    timSend->stop();
}

// currentIndex is -1 when no tab is current; the max turns that into page 0.
QPlainTextEdit* T_frmCommandTest::ActivePage() const
{
    return RE[std::max(0, tabCommandPages->currentIndex())];
}

// Caches the send button's idle and stop captions. btnSendClick compares the button's text with
// FIdleCaption to tell whether a loop is running, so these must be set before any send.
void T_frmCommandTest::SetCaptions()
{
    FIdleCaption = T("FormCommandTest_btnSend1");
    FStopCaption = T("FormCommandTest_btnSend2");
    FCountSuffix = T("FormCommandTest_lblRecycleTimes");
    FCodeCaption = T("FormPrintTextLabel_lblControlCode");
    FSetCaptions[0] = T("FormPrintTextLabel_lblStandard");
    FSetCaptions[1] = T("FormPrintTextLabel_lblAlternate");
    FSetCaptions[2] = T("FormPrintTextLabel_lblAlternate2");
    setWindowTitle(T("FormCommandTest_Caption"));
    btnLoadFile->setText(T("FormCommandTest_btnLoadFilee"));
    // Each of these widgets gets the text under "FormCommandTest_" plus its object name, so
    // renaming an object changes which text it shows.
    for (QWidget* w : std::initializer_list<QWidget*>{lblReadData, btnReadData, rdoChar, rdoHex, chkRecycle,
                                                       lblRecycleTimes, lblRecycleTerTime, chkSendAndRead,
                                                       lblReadDataLen, lblSendTip, btnClearCurTab, btnClearAllTab}) {
        const QString text = prt::LangText(QStringLiteral("FormCommandTest_") + w->objectName());
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
    }
    gpbDataType->setTitle(T("FormCommandTest_gpbDataType"));
    PopMenu->actions().at(0)->setText(T("FormCommandTest_PopMenu_Copy"));
    PopMenu->actions().at(1)->setText(T("FormCommandTest_PopMenu_Paste"));
    btnClose->setText(T("_Close"));
    // The counter reads as a sentence from the start ("Sent 0 times"), not as a bare word.
    lblRecycleTimes->setText(LoopCountText(FLoopCount, FCountSuffix));
    btnSend->setText(FIdleCaption);
    gControlCode->setTitle(FCodeCaption);
    btnStandard->setText(FSetCaptions[0]);
    btnAlternate->setText(FSetCaptions[1]);
    btnAlternate2->setText(FSetCaptions[2]);
}

// Every show lets the base class show the window first, then resets the loop count and reads the
// printer's state again through FormShow.
void T_frmCommandTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Makes sure the TSPL printer object exists, then opens the current port. A result of 0 or 5
// counts as open; any other code is reported with its message, and the call returns false.
bool T_frmCommandTest::OpenPort()
{
    EnsureTsplPrinterObject();
    const int r = TsplOpenPort(GetCurrentPortString());
    if (r == 0 || r == 5)
        return true;
    ErrorBox(OpenPortFailureMessage(r));
    return false;
}

// The control code groups stay visible only when the default model is in DplModels and the opened
// printer answers dpl for its language. Otherwise both groups are hidden and the port is closed.
// An empty control set reply shows the read error and leaves FCodes as they were.
void T_frmCommandTest::FormShow()
{
    FLoopCount = 0;
    SetCaptions();
    ApplyFormFont(this);
    // A failure to create the printer is reported, but the form goes on.
    const int created = TsplCreateGlobalPrinter(MainData::DefaultModel());
    if (created != 0)
        ErrorBox(T("_Err_CreatePrinter") + QLatin1Char(':') + QString::number(created));
    if (!InList(PrtDefName, DplModels)) {
        gControlCode->hide();
        gCode->hide();
        TsplClosePort();
        return;
    }
    if (!OpenPort())
        return;
    SetPrinterSdkKind(1);  // the text commands go over the same TSPL object
    // FPrinterLanguage feeds DplActive, which decides whether sending replaces control
    // placeholders and whether switching the data type clears the page.
    FPrinterLanguage = CmdGetVal(KEY_ppl);
    if (FPrinterLanguage != QLatin1String("dpl")) {
        gControlCode->hide();
        gCode->hide();
        TsplClosePort();
        return;
    }
    gControlCode->show();
    gCode->show();
    FControlSet = CmdGetVal(KEY_control_codes);
    if (FControlSet.isEmpty()) {
        ErrorBox(T("_Err_ReadData"));
        return;
    }
    // Fills FCodes with the reported set's codes, then names the set in the group caption.
    ControlCodesOfSet(FControlSet, FCodes);
    SetGroupCaption(FControlSet);
    TsplClosePort();
}

// Maps the set name to caption index 0..2. For example, "alternate" gives the code caption, a ':'
// and FSetCaptions[1]. An unknown name gives the code caption followed by ':' alone.
void T_frmCommandTest::SetGroupCaption(const QString& set)
{
    const int i = set == QLatin1String("standard") ? 0 : set == QLatin1String("alternate") ? 1
                  : set == QLatin1String("alternate-2")                                  ? 2
                                                                                          : -1;
    gControlCode->setTitle(FCodeCaption + QLatin1Char(':') + (i >= 0 ? FSetCaptions[i] : QString()));
}

// True only when the printer's model is in DplModels and FormShow read dpl as its language.
bool T_frmCommandTest::DplActive() const
{
    return InList(PrtBasName, DplModels) && FPrinterLanguage == QLatin1String("dpl");
}

// Watches the five pages and the two number fields. Returning true swallows the event, so the
// widget never sees the key.
bool T_frmCommandTest::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving either number field clamps both of them through FieldExit.
    if (event->type() == QEvent::FocusOut && (watched == txtReadLen || watched == txtSleepTime))
        FieldExit();
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool edit = watched == txtReadLen || watched == txtSleepTime;
        const bool page = std::find(std::begin(RE), std::end(RE), watched) != std::end(RE);
        // A paste into a hex page is refused whole if any clipboard character would be refused as
        // a typed key, with line feeds allowed. Otherwise the event goes on, so the edit does the
        // pasting.
        if (k->matches(QKeySequence::Paste) && page && rdoHex->isChecked()) {
            // Pasted text passes the same check as typed text.
            const QString clip = QApplication::clipboard()->text();
            for (QChar c : clip)
                if (!IsHexKey(QString(c)) && c != QLatin1Char('\n'))
                    return true;
            return false;
        }
        // Keys held with Control pass untouched, so shortcuts keep working. The number fields take
        // only digits, backspace, return and delete.
        if (!k->text().isEmpty() && !(k->modifiers() & Qt::ControlModifier)) {
            const QString t = k->text();
            if (edit && !(t.at(0).isDigit() || t == QLatin1String("\b") || t == QLatin1String("\r")
                          || t.at(0).unicode() == 127))
                return true;
            if (page && rdoHex->isChecked() && !IsHexKey(t))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Clamps both fields whichever one lost focus, writing the clamped text back.
void T_frmCommandTest::FieldExit()
{
    txtReadLen->setText(ClampReadLenField(txtReadLen->text()));
    txtSleepTime->setText(ClampSleepField(txtSleepTime->text()));
}

// Runs after the radio button has already changed, so rdoHex shows the new choice. Going to hex,
// the page is encoded as ANSI bytes and written as spaced hex. Going to text, the hex is parsed
// back; a bad page shows an error and stays as it was. With DPL active the page is cleared instead
// of converted.
void T_frmCommandTest::DataTypeClick()
{
    const QString text = ActivePage()->toPlainText();
    if (text.isEmpty())
        return;
    if (DplActive()) {
        ActivePage()->clear();
        return;
    }
    if (rdoHex->isChecked()) {
        ActivePage()->setPlainText(BytesToHexSpaced(prt::TextToAnsiBytes(text)));
        return;
    }
    bool ok = false;
    const QString converted = HexPageToText(text, ok);
    if (!ok) {
        ErrorBox(QStringLiteral("Command Error!"));
        return;
    }
    ActivePage()->setPlainText(converted);
}

// In char mode, DPL placeholders are replaced and the text is encoded as ANSI bytes; this always
// succeeds. In hex mode, placeholders are replaced with the last argument true and the text is
// parsed. A parse error is shown, the call returns false, and FSendBytes keeps its old bytes.
bool T_frmCommandTest::BuildSendBytes()
{
    QString text = ActivePage()->toPlainText();
    if (rdoChar->isChecked()) {
        if (DplActive())
            text = ReplaceControlPlaceholders(text, FCodes, false);
        FSendBytes = prt::TextToAnsiBytes(text);
        return true;
    }
    if (DplActive())
        text = ReplaceControlPlaceholders(text, FCodes, true);
    const THexParse p = ParseConsoleHex(text);
    if (!p.Ok) {
        ErrorBox(ConsoleHexErrorText(p));
        return false;
    }
    FSendBytes = p.Bytes;
    return true;
}

// Marks the loop as ended in FLoopStopped. Setting the idle caption back is what makes the next
// click start a send rather than a stop.
void T_frmCommandTest::StopLoop()
{
    FLoopStopped = -1;
    btnSend->setText(FIdleCaption);
    timSend->stop();
    txtSleepTime->setEnabled(chkRecycle->isChecked());
    TsplClosePort();
}

// The button's caption is the loop state: any caption but the idle one means a loop is running, so
// the click stops it.
void T_frmCommandTest::btnSendClick()
{
    if (btnSend->text() != FIdleCaption) {
        StopLoop();
        return;
    }
    if (ActivePage()->toPlainText().isEmpty())
        return;
    if (!OpenPort())
        return;
    // FSendAndRead and FReadLen are fixed here and kept for every tick of a loop. For example, a
    // read length of "0" becomes 1, and "300" becomes 256.
    FSendAndRead = chkSendAndRead->isChecked() ? -1 : 0;
    FReadLen = std::clamp(txtReadLen->text().toInt(), 1, 256);
    if (!BuildSendBytes())
        return;
    // The first loop write comes on the first tick, one interval after the click, not at once. An
    // interval below 100 ms, such as "50", becomes 100.
    if (chkRecycle->isChecked()) {
        FLoopStopped = 0;
        btnSend->setText(FStopCaption);
        txtSleepTime->setEnabled(false);
        timSend->setInterval(std::max(100, txtSleepTime->text().toInt()));
        timSend->start();
        return;
    }
    // A single send writes once and reports any nonzero result with its code.
    const int r = TsplWriteData(FSendBytes);
    if (r != 0) {
        ErrorBox(T("_Err_WriteData") + QLatin1Char(':') + QString::number(r));
        return;
    }
    prt::MessageBoxPrt(T("SendTip"), T("_MSG_Title_Message"), 0);
    lblSendTip->show();
    timHintTip->start();
    // After a single send, the reply is read 1 s later into FReadLen bytes. Only the bytes that
    // came, at most FReadLen, are shown as plain hex, and no reply at all is reported as a read
    // error.
    if (FSendAndRead) {
        Wait(1000);
        QByteArray buf(FReadLen, '\0');
        uint32_t count = 0;
        TsplReadData(reinterpret_cast<uint8_t*>(buf.data()), uint32_t(FReadLen), &count);
        if (count > 0)
            txtReadData->appendPlainText(BytesToHexPlain(buf.left(int(std::min<uint32_t>(count, FReadLen)))));
        else
            ErrorBox(T("_Err_ReadData"));
    }
}

// A failed write stops the loop before the error box opens, so no further tick writes while the
// modal box is up.
void T_frmCommandTest::timSendTimer()
{
    const int r = TsplWriteData(FSendBytes);
    if (r != 0) {
        StopLoop();
        ErrorBox(T("_Err_WriteData") + QLatin1Char(':') + QString::number(r));
        return;
    }
    ++FLoopCount;
    lblRecycleTimes->setText(LoopCountText(FLoopCount, FCountSuffix));
    // A loop read waits only 100 ms and stays silent when no reply comes, unlike the single send.
    if (FSendAndRead) {
        Wait(100);
        QByteArray buf(FReadLen, '\0');
        uint32_t count = 0;
        TsplReadData(reinterpret_cast<uint8_t*>(buf.data()), uint32_t(FReadLen), &count);
        if (count > 0)
            txtReadData->appendPlainText(BytesToHexPlain(buf.left(int(std::min<uint32_t>(count, FReadLen)))));
    }
}

// Reads on its own connection, with the length clamped to 1..256. The bytes that came are shown as
// spaced hex, and the port is closed afterwards.
void T_frmCommandTest::btnReadDataClick()
{
    if (!OpenPort())
        return;
    const int len = std::clamp(txtReadLen->text().toInt(), 1, 256);
    QByteArray buf(len, '\0');
    uint32_t count = 0;
    TsplReadDataRetry(reinterpret_cast<uint8_t*>(buf.data()), uint32_t(len), &count, 100, 2);
    if (count > 0)
        txtReadData->appendPlainText(BytesToHexSpaced(buf.left(int(std::min<uint32_t>(count, len)))));
    TsplClosePort();
}

// The chosen name is shown even if the file then fails to open, in which case the page is left
// unchanged. In hex mode the raw bytes are shown as spaced hex; in char mode they are decoded to
// text.
void T_frmCommandTest::btnLoadFileClick()
{
    const QString name = OpenFileDialog() ? OpenFileDialog()(this) : QFileDialog::getOpenFileName(this);
    if (name.isEmpty())
        return;
    txtLoadFileName->setText(name);
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    ActivePage()->setPlainText(rdoHex->isChecked() ? BytesToHexSpaced(bytes) : prt::DecodeTextFileBytes(bytes));
}

// Needs the control set that FormShow read. Without one, it shows an error with the last link
// result. In char mode it inserts the button's caption, such as "<SOH>", which BuildSendBytes
// later passes through ReplaceControlPlaceholders.
void T_frmCommandTest::ControlCodeClick(QPushButton* b)
{
    if (FControlSet.isEmpty()) {
        ErrorBox(QStringLiteral("请选择控制字符:") + QString::number(GetLastLinkResult()));
        return;
    }
    QString insert = b->text();
    if (rdoHex->isChecked()) {
        // In hex mode it inserts the current set's code for the button, as spaced hex. Any button
        // other than the first four takes the Count By code.
        const QString code = b == SOH ? FCodes.Soh : b == STX ? FCodes.Stx : b == CR ? FCodes.Cr
                             : b == ESC ? FCodes.Esc : FCodes.CountBy;
        insert = BytesToHexSpaced(prt::TextToAnsiBytes(code));
    }
    ActivePage()->insertPlainText(insert);
}

void T_frmCommandTest::SwitchControlCodes(const QString& set)
{
    if (!OpenPort())
        return;
    // The switch bytes are built from both the old set and the new one, so FControlSet must still
    // hold the old set at this point. The form then takes the new set, its caption and its codes.
    TsplWriteData(DplSwitchBytes(FControlSet, set));
    FControlSet = set;
    SetGroupCaption(set);
    ControlCodesOfSet(set, FCodes);
    prt::MessageBoxPrt(T("SendOkTip") + T("msgSRP"), T("_MSG_Title_Message"), 0);
    // The reset goes out on the connection the switch went on, so the printer takes the
    // switch first; a reset on a second connection opened right after this one closed could
    // be taken first by a printer that serves many connections at once. Then the port is
    // closed and the object freed.
    SetPrinterSdkKind(1);
    CmdDoEx(KEY_reset_printer, false);
    CmdClosePort();
}

// Closing the window stops the loop and closes the port before the base handling runs.
void T_frmCommandTest::closeEvent(QCloseEvent* event)
{
    timSend->stop();
    TsplClosePort();
    QDialog::closeEvent(event);
}

// Covers btnClose, whose reject ends here, and any other way the dialog finishes, so the timer
// stops and the port closes either way.
void T_frmCommandTest::done(int result)
{
    timSend->stop();
    TsplClosePort();
    QDialog::done(result);
}
