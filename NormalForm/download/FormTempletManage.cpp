/*
 * Lists what a printer holds in the storage chosen in the combo box and acts on it: each refresh
 * opens the current port, asks for the stored names and then for the free space, and fills the
 * list and the space label from the replies. The download, print and delete buttons share one
 * handler that picks a command by the button clicked, writes it and refreshes, except after a
 * print. The port stays open between actions and is closed only when the window closes. Both
 * window classes are this same manager under their own object names.
 */
#include "FormTempletManage.h"

#include "FormDownloadFile_TSPL.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlGlobalVar.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPubFunc.h"
#include "mdlTsplStorage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace prt::dl;

namespace {
// The hook that replaces the modal run of the download window; when empty, MouseClick calls
// exec().
std::function<void(T_frmDownloadFile_TSPL&)>& DownloadShow()
{
    static std::function<void(T_frmDownloadFile_TSPL&)> show;
    return show;
}
} // namespace

void SetStorageDownloadShowForTests(std::function<void(T_frmDownloadFile_TSPL& window)> show)
{
    DownloadShow() = std::move(show);
}

// The two delete-all buttons start disabled; each refresh enables them only when the list has
// entries.
TTsplStorageManager::TTsplStorageManager(const char* className, QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(className));
    auto* g = new QGridLayout(this);
    lblTempletSavePosition = DLMake<QLabel>(this, "lblTempletSavePosition");
    cmbTempletSavePosition = DLMake<QComboBox>(this, "cmbTempletSavePosition");
    g->addWidget(lblTempletSavePosition, 0, 0);
    g->addWidget(cmbTempletSavePosition, 0, 1);
    lblTempletList = DLMake<QLabel>(this, "lblTempletList");
    g->addWidget(lblTempletList, 1, 0, 1, 2);
    lstImagesList = DLMake<QListWidget>(this, "lstImagesList");
    lstImagesList->setMinimumSize(260, 200);
    g->addWidget(lstImagesList, 2, 0, 1, 2);
    lblSpaceInfo = DLMake<QLabel>(this, "lblSpaceInfo");
    g->addWidget(lblSpaceInfo, 3, 0, 1, 2);
    auto* side = new QVBoxLayout;
    btnDownload = DLMake<QPushButton>(this, "btnDownload");
    btnPrint = DLMake<QPushButton>(this, "btnPrint");
    btnDelCurrent = DLMake<QPushButton>(this, "btnDelCurrent");
    btnDelPosiAll = DLMake<QPushButton>(this, "btnDelPosiAll");
    btnDelAll = DLMake<QPushButton>(this, "btnDelAll");
    btnRefresh = DLMake<QPushButton>(this, "btnRefresh");
    btnClose = DLMake<QPushButton>(this, "btnClose");
    for (QPushButton* b : {btnDownload, btnPrint, btnDelCurrent, btnDelPosiAll, btnDelAll, btnRefresh})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(btnClose);
    g->addLayout(side, 0, 2, 4, 1);
    btnDelPosiAll->setEnabled(false);
    btnDelAll->setEnabled(false);

    // Each button's lambda passes its own pointer, so MouseClick tells the five buttons apart by
    // comparing it.
    for (QPushButton* b : {btnDownload, btnPrint, btnDelCurrent, btnDelPosiAll, btnDelAll})
        connect(b, &QPushButton::clicked, this, [this, b] { MouseClick(b); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RefreshTemplet(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    InitLanguage();
    // Connected after InitLanguage, which also blocks the combo's signals while refilling it, so
    // filling the combo never starts a refresh.
    connect(cmbTempletSavePosition, &QComboBox::activated, this, [this] { RefreshTemplet(); });
}

void TTsplStorageManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Every way of closing (Close button, title bar, Escape) ends here, so the port is always closed
// on exit.
void TTsplStorageManager::done(int result)
{
    TsplClosePort();  // FormClose
    QDialog::done(result);
}

// Runs only for shows made by the program, not for spontaneous ones from the window system, so the
// language, font and list are renewed once per show.
void TTsplStorageManager::FormShow()
{
    InitLanguage();
    ApplyFormFont(this);
    RefreshTemplet();
}

void TTsplStorageManager::InitLanguage()
{
    setWindowTitle(DLText("FormTempletManage_Caption"));
    lblTempletList->setText(DLText("FormTempletManage_lblTempletList"));
    lblTempletSavePosition->setText(DLText("FormTempletManage_lblTempletSavePosition"));
    const QSignalBlocker block(cmbTempletSavePosition);
    // Refilling resets the choice to index 0, the first item, whenever the language is applied.
    cmbTempletSavePosition->clear();
    cmbTempletSavePosition->addItem(DLText("FormTempletManage_cmbTempletSavePosition_Item2"));  // flash
    cmbTempletSavePosition->addItem(DLText("FormTempletManage_cmbTempletSavePosition_Item1"));  // DRAM
    cmbTempletSavePosition->setCurrentIndex(0);
    btnDownload->setText(DLText("FormTempletManage_btnDownload"));
    btnPrint->setText(DLText("FormTempletManage_btnPrint"));
    btnDelCurrent->setText(DLText("FormTempletManage_btnDelCurrent"));
    btnDelPosiAll->setText(DLText("FormTempletManage_btnDelPosiAll"));
    btnDelAll->setText(DLText("FormTempletManage_btnDelAll"));
    btnRefresh->setText(DLText("FormTempletManage_btnRefresh"));
    btnClose->setText(DLText("_Close"));
    spaceTemplate_ = DLText("FormTempletManage_lblSpaceInfo");
    delCurrentTip_ = DLText("FormTempletManage_DelCurrentTip");
    delAllTip_ = DLText("FormTempletManage_DelAllTip");
}

void TTsplStorageManager::OpenPortReported()
{
    EnsureTsplPrinterObject();
    const int r = TsplOpenPort(GetCurrentPortString());
    // Only the error box is shown; the caller goes on and writes to the port anyway.
    if (r != 0 && r != 5)
        DLErrorText(OpenPortFailureMessage(r));
}

void TTsplStorageManager::RefreshTemplet()
{
    // std::max turns the -1 of an empty combo into 0, so the cast always gets a valid index.
    const auto storage = static_cast<TTsplStorage>(std::max(0, cmbTempletSavePosition->currentIndex()));
    OpenPortReported();
    TsplWriteData(TsplListCommand(storage));
    // The pause gives the printer time to send its reply before the read.
    SleepMs(300);
    uint8_t buf[1024] = {};
    uint32_t got = 0;
    TsplReadDataEOF(buf, 0, sizeof buf, 13, 0, &got);
    // The list is rebuilt from the reply even when it is empty.
    lstImagesList->clear();
    lstImagesList->addItems(TsplStoredNames(QByteArray(reinterpret_cast<const char*>(buf), int(got))));
    const bool any = lstImagesList->count() > 0;
    btnDelPosiAll->setEnabled(any);
    btnDelAll->setEnabled(any);
    TsplWriteData(TsplSpaceCommand());
    SleepMs(300);
    uint8_t space[16] = {};
    uint32_t n = 0;
    TsplReadDataRetry(space, 16, &n, 100, 2);
    const TTsplSpace s = ParseTsplSpace(QByteArray(reinterpret_cast<const char*>(space), int(n)), storage);
    // On an unreadable space reply, lastFirstSpace_ and the label keep the values of the last good
    // refresh.
    if (!s.ok) {
        DLError("_Err_ReadData");  // the label keeps its text
        return;
    }
    lastFirstSpace_ = s.first;
    lblSpaceInfo->setText(TsplSpaceText(spaceTemplate_, s));
}

void TTsplStorageManager::MouseClick(QObject* sender)
{
    // The port is opened before any branch, including the download window and a cancelled
    // confirmation.
    const auto storage = static_cast<TTsplStorage>(std::max(0, cmbTempletSavePosition->currentIndex()));
    OpenPortReported();
    QListWidgetItem* current = lstImagesList->currentItem();
    QByteArray command;
    if (sender == btnDownload) {
        T_frmDownloadFile_TSPL w;
        w.SetStorageDram(storage == TTsplStorage::Dram);
        w.raise();
        // A set hook receives the window instead, so no modal loop runs.
        if (DownloadShow())
            DownloadShow()(w);
        else
            w.exec();
    } else if (sender == btnPrint) {
        if (current)
            command = TsplRunCommand(current->text());
    } else if (sender == btnDelCurrent) {
        // The confirmation comes before the selection check: with no item selected, the operator
        // can confirm and nothing is deleted.
        if (AskOkCancel(delCurrentTip_) && current)
            command = TsplKillCommand(storage, current->text());
    } else if (sender == btnDelPosiAll) {
        if (AskOkCancel(delAllTip_))
            command = TsplKillAllCommand(storage);
    } else if (sender == btnDelAll) {
        if (AskOkCancel(delAllTip_))
            command = TsplKillBothCommand();
    }
    // An empty command (no selection, or a refused confirmation) writes nothing and leaves the
    // last link result as it was.
    if (!command.isEmpty())
        SetLastLinkResult(TsplWriteData(command));
    // Every action but print changes or may change the stored list, so the list and space are read
    // again.
    if (sender != btnPrint)
        RefreshTemplet();
}

void TTsplStorageManager::btnCloseClick()
{
    close();
}

T_frmImagesManageTSPL::T_frmImagesManageTSPL(QWidget* parent)
    : TTsplStorageManager("T_frmImagesManageTSPL", parent)
{
}

T_frmTempletManage::T_frmTempletManage(QWidget* parent) : TTsplStorageManager("T_frmTempletManage", parent) {}
