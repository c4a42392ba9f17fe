/*
 * Runs the font-file download window for both kinds. The constructor lays out the controls, adding
 * the encoding box only for a user font, and wires the buttons and the sender's progress and end
 * signals. A download click checks the file, creates the global TSPL printer, opens the port,
 * reads the whole file and hands it with a TDLOptions set to the TDLThread sender. The sender
 * reports progress for each packet and then one transfer end, which sets the window back to idle.
 * The sender closes the port on success or cancel; this window closes it after a packet failure,
 * on Close, in done and in the destructor.
 */
#include "mdlDLFontForm.h"

#include "PrtMsgBox.h"
#include "PrtPaths.h"
#include "PrtTexts.h"
#include "mdlDLCommon.h"
#include "mdlCurrentPrinter.h"
#include "mdlGlobalVar.h"
#include "mdlModelCatalog.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPubFunc.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QPushButton>

using namespace prt::dl;

// A plain substring test: with the list "M1,M2," the model "M2" matches, and an entry with no
// comma after it never matches.
bool IsModelInNameCommaList(const QString& model, const QString& list)
{
    return list.contains(model + QLatin1Char(','));
}

TDLFontFileForm::TDLFontFileForm(Kind kind, QWidget* parent)
    : QDialog(parent), kind_(kind), sender_(std::make_unique<TDLThread>())
{
    if (kind_ == Kind::UserFont)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);  // FormCreate
    auto* g = new QGridLayout(this);
    lblSelectFile = DLMake<QLabel>(this, "lblSelectFile");
    txtFileName = DLMake<QLineEdit>(this, "txtFileName");
    txtFileName->setMinimumWidth(280);
    Button2 = DLMake<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("..."));
    g->addWidget(lblSelectFile, 0, 0);
    g->addWidget(txtFileName, 0, 1);
    g->addWidget(Button2, 0, 2);
    // row counts the grid rows used so far, so the progress bar, its label and the button row sit
    // one row lower when the encoding row was added.
    int row = 1;
    if (kind_ == Kind::UserFont) {
        lblFontID = DLMake<QLabel>(this, "lblFontID");
        cmbFontID = DLMake<QComboBox>(this, "cmbFontID");
        cmbFontID->addItems({"GBK", "BIG5", "JIS", "EUC", "ASCII"});
        g->addWidget(lblFontID, row, 0);
        g->addWidget(cmbFontID, row, 1);
        ++row;
    }
    proDLFont = DLMake<QProgressBar>(this, "proDLFont");
    lblProgressInfo = DLMake<QLabel>(this, "lblProgressInfo");
    g->addWidget(proDLFont, row, 0, 1, 3);
    g->addWidget(lblProgressInfo, row + 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    btnDownload = DLMake<QPushButton>(this, "btnDownload");
    btnClose = DLMake<QPushButton>(this, "btnClose");
    buttons->addStretch(1);
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnClose);
    g->addLayout(buttons, row + 2, 0, 1, 3);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    startClick_.Watch(btnDownload);
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(sender_.get(), &TDLThread::progress, this, &TDLFontFileForm::OnProgress);
    connect(sender_.get(), &TDLThread::transferEnded, this, &TDLFontFileForm::OnTransferEnded);
}

TDLFontFileForm::~TDLFontFileForm()
{
    // The sender is joined before the port is closed, and the port is closed only when a download
    // was started (kindGuard_ set).
    sender_->CancelAndWait();
    if (kindGuard_)
        TsplClosePort();
}

void TDLFontFileForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows that the program itself causes run FormShow; shows from the window system, such
    // as restoring a minimised window, do not.
    if (!event->spontaneous())
        FormShow();
}

void TDLFontFileForm::done(int result)
{
    // The sender is cancelled and joined first, then this window's queued events are delivered, so
    // progress and end signals still posted by the sender are handled before the dialog finishes.
    sender_->CancelAndWait();
    QCoreApplication::sendPostedEvents(this);
    if (kindGuard_) {
        TsplClosePort();
        // Cleared after closing, so the destructor does not close the port a second time.
        kindGuard_.reset();
    }
    QDialog::done(result);
}

void TDLFontFileForm::FormShow()
{
    ApplyFormIcon(this);
    InitLanguage();
    ApplyFormFont(this);
    if (cmbFontID)
        cmbFontID->setCurrentIndex(0);
}

void TDLFontFileForm::InitLanguage()
{
    setWindowTitle(DLText("FormDownloadFont_Caption"));
    lblSelectFile->setText(DLText("FormDownloadFont_lblSelectFile"));
    restCaption_ = DLText("FormDownloadFont_btnDownload");
    runningCaption_ = DLText("FormDownloadFont_btnDownload1");
    progressText_ = DLText("FormDownloadFont_lblProgressInfo");
    errorText_ = DLText("FormDownloadFont_ErrIO");
    // Both captions are kept for SetRunning to switch between. The text follows running_, so a
    // language change during a download keeps the cancel caption.
    btnDownload->setText(running_ ? runningCaption_ : restCaption_);
    btnClose->setText(DLText("_Close"));
    if (lblFontID)
        lblFontID->setText(DLText("FormParaSet_BQM_lblLanguage"));
    if (kind_ == Kind::QuickFont) {
        // 4096-byte packets for the listed models, 1024 for every other model
        const QString list = ReadParameterSetNow(QStringLiteral("PackageSize4096"));
        // Example: with PrtBasName "M2" and the list "M1,M2,", packets are 4096 bytes; a list not
        // naming the model leaves kDefaultPacketSize.
        packetSize_ = IsModelInNameCommaList(PrtBasName, list) ? 4096 : kDefaultPacketSize;
    }
}

void TDLFontFileForm::SetRunning(bool running)
{
    // startClick_ is told only on the change from idle to running, so a repeated SetRunning(true)
    // does not mark a new start.
    if (running && !running_)
        startClick_.Started();
    running_ = running;
    btnDownload->setText(running ? runningCaption_ : restCaption_);
    Button2->setEnabled(!running);
    if (cmbFontID)
        cmbFontID->setEnabled(!running);
}

void TDLFontFileForm::Button2Click()
{
    const QString file = DLGetOpenFileName(this, QStringLiteral("*.*|*"));
    if (file.isEmpty())
        return;
    // A user font file over 3060 KB is refused before it reaches the field, so the field keeps its
    // earlier name; the quick font has no size limit here.
    if (kind_ == Kind::UserFont && QFileInfo(file).size() > kMaxUserFontFileSize) {
        DLError("_Err_FileToBig");
        return;
    }
    txtFileName->setText(file);
}

void TDLFontFileForm::btnDownloadClick()
{
    if (startClick_.IsSecondClick())
        return;  // the second click of a double-click: no cancel after a start, no start after a cancel
    if (running_) {
        // cancel: the sender closes the port before its next packet; an ended sender
        // left it open
        startClick_.Cancelled();
        if (sender_->IsBusy())
            sender_->Cancel();
        else
            TsplClosePort();
        SetRunning(false);
        return;
    }
    if (sender_->IsBusy())
        return;  // the cancelled sender is still ending
    const QString path = txtFileName->text();
    if (kind_ == Kind::UserFont && path.isEmpty())
        return;
    const QString refusal = DLChosenFileRefusal(path, DLText("_Err_FileNotExist"));
    if (!refusal.isEmpty()) {
        DLErrorText(refusal);
        return;
    }
    // Made once, on the first download. Its presence tells done and the destructor to close the
    // port.
    if (!kindGuard_)
        kindGuard_ = std::make_unique<TDLSdkKindGuard>();
    // A creation failure is reported with its code, but the download still goes on to open the
    // port.
    const int created = TsplCreateGlobalPrinter(GetMainDefaultModelName());
    if (created != 0)
        DLErrorText(DLText("_Err_CreatePrinter") + QLatin1Char(':') + QString::number(created));
    if (const int opened = TsplOpenPort(GetCurrentPortString()); opened != 0) {
        DLErrorText(OpenPortFailureMessage(opened));
        return;
    }
    QByteArray file;
    if (!ReadFileToBytes(path, file)) {
        DLErrorText(DLFileReadFailure(path, DLText("_Err_FileNotExist")));
        return;
    }
    TDLOptions o;
    // Only the quick font uses the size chosen in InitLanguage; a user font always goes in
    // kDefaultPacketSize packets.
    o.packetSize = kind_ == Kind::QuickFont ? packetSize_ : kDefaultPacketSize;
    o.padding = 0xFF;
    o.countRule = TDLCountRule::Ceil;
    o.atLeastOnePacket = true;
    o.replyRule = TDLReplyRule::ByteEleven;
    o.waitAfterFirstPacketMs = 1000;
    o.waitAfterPacketMs = 30;
    o.waitAfterLastMs = 0;
    o.closeOnSuccess = TDLPort::Close::Tspl;
    o.closeOnFailure = TDLPort::Close::None;          // the window closes it when it reports the failure
    o.closeOnHandshakeFailure = TDLPort::Close::None;
    o.closeOnCancel = TDLPort::Close::Tspl;
    // There are three handshakes: the user font's with the chosen encoding, a text handshake for
    // models in the "GDS" list, and a raw one for the rest. The first two go out with their write
    // unchecked.
    if (kind_ == Kind::UserFont) {
        o.handshake = BuildUserFontHandshake(cmbFontID->currentText());
        o.handshakeWriteChecked = false;
    } else if (IsModelInNameCommaList(PrtBasName, ParameterSetValue(QStringLiteral("GDS")))) {
        o.handshake = BuildQuickFontTextHandshake();
        o.handshakeWriteChecked = false;
    } else {
        o.handshake = QuickFontRawHandshake();
    }
    // Example: 4096-byte packets and a 5000-byte file give 4 KB per packet, a total of 5 KB and 2
    // packets. After packet 2 the text shows min(8, 5) = 5 KB.
    kbPerPacket_ = o.packetSize / 1024;
    totalKb_ = static_cast<int>((file.size() + 1023) / 1024);
    const int count = PacketCount(file.size(), o.packetSize, TDLCountRule::Ceil);
    // Keeps the bar's range at least 1 even when the count is 0.
    proDLFont->setRange(0, std::max(1, count));
    proDLFont->setValue(0);
    SetRunning(true);
    sender_->Start(file, o);
}

void TDLFontFileForm::OnProgress(int index, int)
{
    // Index 0 moves neither the bar nor the KB text; counting starts with index 1.
    if (index == 0)
        return;
    proDLFont->setValue(std::min(index, proDLFont->maximum()));
    // The last packet may be partly padding: the KB sent stops at the file's total.
    lblProgressInfo->setText(ReplaceFirst(ReplaceFirst(progressText_, "{1}", QString::number(totalKb_)), "{2}",
                                          QString::number(std::min(index * kbPerPacket_, totalKb_))));
}

void TDLFontFileForm::OnTransferEnded(int result, int)
{
    switch (static_cast<TDLResult>(result)) {
    case TDLResult::Success:
        SetRunning(false);
        DLInfo("_DownloadSuccess");
        break;
    // Nothing to do: the cancel click has already set the window idle, and the sender closes the
    // port on a cancel.
    case TDLResult::Cancelled:
        break;
    case TDLResult::HandshakeRefused:
    case TDLResult::HandshakeWriteFailed:
        // the port stays open; the next click starts again
        SetRunning(false);
        DLErrorText(errorText_);
        break;
    default:
        // A printer that stopped mid-transfer: close what the transfer left open and give
        // the window back idle (rest caption, no progress) before the message tells why.
        TsplClosePort();
        SetRunning(false);
        proDLFont->setValue(0);
        lblProgressInfo->clear();
        if (static_cast<TDLResult>(result) == TDLResult::BadSum)
            DLError("_Err_CheckSum");
        else
            DLErrorText(errorText_);
        break;
    }
}

void TDLFontFileForm::btnCloseClick()
{
    // The sender is joined before the port is closed; close then ends the dialog through done,
    // which finds the sender already idle.
    sender_->CancelAndWait();
    TsplClosePort();
    close();
}

void TDLFontFileForm::WaitForSender()
{
    // Blocks until the sender's thread ends, then delivers the posted events of the sender and of
    // this window, so the progress and end slots have run when this returns.
    sender_->wait();
    QCoreApplication::sendPostedEvents(sender_.get());
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}
