/*
 * Bulk firmware update window. A UDP discovery fills a list of printers, one firmware file is read
 * into memory, and that file is sent to every listed printer by one TUpdateFWThread per row, which
 * launcher_ starts. Workers report through directly connected signals: each report is queued in
 * reports_ under reportsMutex_, and one queued TakeReports call at a time drains the queue on the
 * GUI thread. Reports find their row by a row id stored in the item, not by position. A run ends
 * when finished_ reaches started_. done cancels the scan, joins every worker and drops pending
 * reports. A global QPointer lets other code reach the open window.
 */
#include "FormFWAllUpdate.h"

#include "FormGDL.h"

#include "PrtMsgBox.h"
#include "PrtPaths.h"
#include "PrtTexts.h"
#include "mdlDLCommon.h"
#include "mdlGlobalVar.h"
#include "mdlNetDiscovery.h"
#include "mdlPortResult.h"
#include "mdlPubFunc.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace prt::dl;

namespace {

QPointer<TForm11>& FormPointer()
{
    // A QPointer, so it reads null once the window is destroyed, even if no one cleared it.
    static QPointer<TForm11> form;
    return form;
}

// The row id is kept in the name column's item data under this role, so a report still finds its
// row however the list is ordered.
constexpr int kRowIdRole = Qt::UserRole + 1;
enum Column { ColName = 0, ColAddress = 1, ColStatus = 2, ColProgress = 3 };

} // namespace

void SetFWAllUpdateForm(TForm11* form)
{
    FormPointer() = form;
}

TForm11* FWAllUpdateForm()
{
    return FormPointer().data();
}

// Nothing is added when the thread has no form.
void TDFUThread::AddListItem()
{
    if (form_)
        form_->AddPrinterRow(caption_, detail_);
}

// stop_ is shared by every worker and the launcher, so a single Stop reaches them all.
TForm11::TForm11(QWidget* parent) : QDialog(parent), stop_(std::make_shared<TBulkStop>())
{
    setObjectName(QStringLiteral("TForm11"));
    auto* v = new QVBoxLayout(this);
    auto* scan = new QHBoxLayout;
    btnFW = DLMake<QPushButton>(this, "btnFW");
    scan->addWidget(btnFW);
    scan->addStretch(1);
    v->addLayout(scan);
    lvPortList = DLMake<QTreeWidget>(this, "lvPortList");
    lvPortList->setRootIsDecorated(false);
    lvPortList->setColumnCount(4);
    lvPortList->setMinimumSize(560, 180);
    lvPortList->header()->setSectionResizeMode(QHeaderView::Interactive);
    lvPortList->setColumnWidth(ColName, 170);
    lvPortList->setColumnWidth(ColAddress, 120);
    lvPortList->setColumnWidth(ColStatus, 110);
    v->addWidget(lvPortList);
    lblScanNote = DLMake<QLabel>(this, "lblScanNote");
    lblScanNote->setWordWrap(true);
    lblScanNote->hide();
    v->addWidget(lblScanNote);

    gpbSelectFile = DLMake<QGroupBox>(this, "gpbSelectFile");
    auto* g = new QGridLayout(gpbSelectFile);
    lblSelectFile = DLMake<QLabel>(gpbSelectFile, "lblSelectFile");
    txtFileName = DLMake<QLineEdit>(gpbSelectFile, "txtFileName");
    txtFileName->setReadOnly(true);  // the file read when chosen is the one sent
    Button2 = DLMake<QPushButton>(gpbSelectFile, "Button2");
    Button2->setText(QStringLiteral("..."));
    g->addWidget(lblSelectFile, 0, 0);
    g->addWidget(txtFileName, 0, 1);
    g->addWidget(Button2, 0, 2);
    v->addWidget(gpbSelectFile);
    lblProgressInfo = DLMake<QLabel>(this, "lblProgressInfo");
    v->addWidget(lblProgressInfo);
    lblProgressInfo->hide();  // each row shows its own progress

    lblPrinterFailList = DLMake<QLabel>(this, "lblPrinterFailList");
    v->addWidget(lblPrinterFailList);
    listFailPort = DLMake<QTreeWidget>(this, "listFailPort");
    listFailPort->setRootIsDecorated(false);
    listFailPort->setColumnCount(2);
    listFailPort->setMinimumHeight(90);
    listFailPort->setColumnWidth(ColName, 170);
    v->addWidget(listFailPort);

    auto* buttons = new QHBoxLayout;
    btnDownload = DLMake<QPushButton>(this, "btnDownload");
    btnClose = DLMake<QPushButton>(this, "btnClose");
    buttons->addStretch(1);
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnClose);
    v->addLayout(buttons);

    IdUDPClient1 = new TNetDiscovery(this);
    IdUDPClient1->setObjectName(QStringLiteral("IdUDPClient1"));

    connect(btnFW, &QPushButton::clicked, this, [this] { btnFWClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(IdUDPClient1, &TNetDiscovery::replyReceived, this, [this](const TDiscoveryReply& r) {
        TDFUThread row(this);
        row.SetItemDetail(r.Line(0));
        row.SetItemCaption(r.Line(7));
        row.Execute();
    });
    connect(IdUDPClient1, &TNetDiscovery::finished, this, [this] {
        // The note tells why a scan was cut short, and the label stays hidden when the note is
        // empty.
        const QString note = IdUDPClient1->CutNote(QStringLiteral("FormDownloadScanCutFlood"),
                                                   QStringLiteral("FormDownloadScanCutTimeLimit"));
        lblScanNote->setText(note);
        lblScanNote->setVisible(!note.isEmpty());
        // a short pause before the next scan may start
        QTimer::singleShot(ScanEndDelayMs, this, [this] {
            scanPause_ = false;
            SetRunning(running_);
        });
    });
    FormCreate();
}

// Workers are joined before the members they report into are destroyed. The global pointer is
// cleared only if it still names this window.
TForm11::~TForm11()
{
    StopWorkers();
    if (FWAllUpdateForm() == this)
        ::SetFWAllUpdateForm(nullptr);
}

void TForm11::SetFWAllUpdateForm()
{
    ::SetFWAllUpdateForm(this);
}

void TForm11::FormCreate()
{
    ApplyFormIcon(this);
    InitLanguage();
    ApplyFormFont(this);
    SetRunning(false);
}

// The status and progress texts are cached here, so later rows and reports use the language that
// was current when this ran.
void TForm11::InitLanguage()
{
    setWindowTitle(DLText("FormBulkUpdates"));
    lblPrinterFailList->setText(DLText("FormDownloadUpdateFWLabel"));
    scanTipText_ = DLText("FormDownloadScanPrinterTip");
    readyText_ = DLText("FormDownloadStatus_Ready");
    downloadingText_ = DLText("FormDownloadStatus_Downloading");
    successText_ = DLText("FormDownloadStatus_Success");
    failText_ = DLText("FormDownloadStatus_Fail");
    endTipText_ = DLText("FormDownloadDownloadEndTip");
    const QString name = DLText("FormPrinterName");
    lvPortList->setHeaderLabels({name, QStringLiteral("IP"), DLText("FormDownloadStatus"), DLText("FormDownloadProgerss")});
    listFailPort->setHeaderLabels({name, QStringLiteral("IP")});
    btnFW->setText(DLText("FormDownloadScanPrinter"));
    gpbSelectFile->setTitle(DLText("FormGDL_gpbSelectFile"));
    lblSelectFile->setText(DLText("FormDownloadFile_TSPL_lblImagesList"));
    progressTemplate_ = DLText("FormGDL_lblProgressInfo");
    GDLRestartNote() = DLText("msgRP");
    downloadCaption_ = DLText("FormDownloadFile_TSPL_btnDownload");
    downloadCaption1_ = DLText("FormDownloadFile_TSPL_btnDownload1");
    btnDownload->setText(downloadCaption_);
    btnClose->setText(DLText("_Close"));
}

bool TForm11::IsScanning() const
{
    // Scanning covers the running discovery and the pause from the scan click until ScanEndDelayMs
    // after it finished.
    return IdUDPClient1->IsRunning() || scanPause_;
}

void TForm11::SetRunning(bool running)
{
    running_ = running;
    const bool scanning = IsScanning();
    // Only the scan button also depends on scanning. The file, download and close buttons depend
    // only on running_.
    btnFW->setEnabled(!running && !scanning);
    Button2->setEnabled(!running);
    btnDownload->setEnabled(!running);
    btnClose->setEnabled(!running);
}

void TForm11::btnFWClick()
{
    if (running_ || IsScanning())
        return;
    lvPortList->clear();
    // Rows, ids and addresses are cleared together, so a printer seen in the last scan is listed
    // again. nextRowId_ keeps counting, so a late report for an old row id finds no row.
    rowsById_.clear();
    addresses_.clear();
    lblScanNote->clear();
    lblScanNote->hide();
    // Set before Start, so IsScanning is already true and SetRunning disables the scan button at
    // once.
    scanPause_ = true;
    SetRunning(false);
    IdUDPClient1->Start(DiscoveryTarget(DISCOVERY_PORT_BULK_UPDATE));
}

bool TForm11::AddPrinterRow(const QString& caption, const QString& address)
{
    // One row per address; a second reply from the same address returns false and changes nothing.
    if (addresses_.contains(address))
        return false;
    addresses_.insert(address);
    auto* item = new QTreeWidgetItem(lvPortList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ColName, Qt::Checked);
    // Each row gets the next id. The id is never reused, even after the list is cleared.
    rowsById_.insert(nextRowId_, item);
    item->setData(ColName, kRowIdRole, nextRowId_++);
    item->setText(ColName, caption);
    item->setText(ColAddress, address);
    item->setText(ColStatus, readyText_);
    item->setText(ColProgress, QString());
    return true;
}

QTreeWidgetItem* TForm11::RowOf(int rowId) const
{
    return rowsById_.value(rowId, nullptr);
}

bool TForm11::LoadFirmware(const QString& path)
{
    // Cleared first, so a file that fails to read leaves no firmware behind and the download
    // refuses.
    firmware_.reset();
    firmwarePath_.clear();
    auto parsed = ReadGDLFileOrTell(path);
    if (!parsed)
        return false;
    firmware_ = std::move(parsed);
    firmwarePath_ = path;
    return true;
}

void TForm11::Button2Click()
{
    if (running_)
        return;
    // A file can be chosen only once the scan has listed at least one printer.
    if (lvPortList->topLevelItemCount() == 0) {
        DLErrorText(scanTipText_);
        return;
    }
    const QString path = DLGetOpenFileName(this, QStringLiteral("*.*|*"));
    if (path.isEmpty())
        return;
    txtFileName->setText(path);
    LoadFirmware(path);
}

void TForm11::btnDownloadClick()
{
    if (running_)
        return;
    btnDownload->setEnabled(false);
    listFailPort->clear();
    const QString path = txtFileName->text();
    // only the firmware read from this very file when it was chosen is sent
    QString refusal = DLChosenFileRefusal(path, DLText("_Err_FileNotExist"));
    // The text must also be the path that was read successfully. After a failed read, firmware_ is
    // empty, and the download is refused with the not-found text.
    if (refusal.isEmpty() && (!firmware_ || path != firmwarePath_))
        refusal = DLText("_Err_FileNotExist");
    if (!refusal.isEmpty()) {
        DLErrorText(refusal);
        btnDownload->setEnabled(true);
        return;
    }
    const int rows = lvPortList->topLevelItemCount();
    // With no rows, the button comes back and nothing starts, without a message.
    if (rows == 0) {
        btnDownload->setEnabled(true);
        return;
    }
    // The last run's ended workers are joined before stop_ is reset. Otherwise a reset could undo
    // a stop that those workers still read.
    StopWorkers();  // joins the ended workers of the last run
    stop_->Reset();
    finished_ = 0;
    // One worker is made per listed row, so the run ends once that many Ended reports have been
    // taken.
    started_ = rows;
    SetRunning(true);
    // Making the workers' objects is quick; their threads are made by the launcher.
    threads_.reserve(size_t(rows));
    std::vector<TUpdateFWThread*> workers;
    workers.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem* row = lvPortList->topLevelItem(i);
        auto worker = std::make_unique<TUpdateFWThread>(firmware_, stop_);
        worker->SetItemIndex(row->data(ColName, kRowIdRole).toInt());
        worker->SetAddress(row->text(ColAddress));
        worker->SetPrinterName(row->text(ColName));
        // called on the worker's thread: each only adds a report
        TUpdateFWThread* w = worker.get();
        // DirectConnection makes each lambda run on the worker's own thread. Report only locks,
        // queues and perhaps posts, so it never touches widgets there.
        connect(w, &TUpdateFWThread::downloading, w, [this](int id) { Report({TReport::Downloading, id, 0, 0}); },
                Qt::DirectConnection);
        connect(w, &TUpdateFWThread::progress, w,
                [this](int id, qint64 total, qint64 chunks) { Report({TReport::Progress, id, total, chunks}); },
                Qt::DirectConnection);
        connect(w, &TUpdateFWThread::endPhase, w, [this](int id) { Report({TReport::EndPhase, id, 0, 0}); },
                Qt::DirectConnection);
        connect(w, &TUpdateFWThread::openFailed, w,
                [this](int id, int code) { Report({TReport::OpenFailed, id, code, 0}); }, Qt::DirectConnection);
        connect(w, &TUpdateFWThread::ended, w, [this](int id, int result) { Report({TReport::Ended, id, result, 0}); },
                Qt::DirectConnection);
        workers.push_back(worker.get());
        threads_.push_back(std::move(worker));
    }
    // The launcher creates and starts the threads. It may still be starting some when this
    // returns, which is why StopWorkers and CheckAllDone join it.
    launcher_.Launch(std::move(workers), stop_);
}

void TForm11::SetRowState(QTreeWidgetItem* row, TRowState state)
{
    if (!row)
        return;
    switch (state) {
    case TRowState::Ready:
        row->setText(ColStatus, readyText_);
        break;
    case TRowState::Downloading:
        row->setText(ColStatus, downloadingText_);
        break;
    case TRowState::Success:
        row->setText(ColStatus, successText_);
        break;
    case TRowState::Fail:
        row->setText(ColStatus, failText_);
        break;
    }
}

// Only the first report after a drain posts TakeReports. Three reports in quick succession queue
// one call, which takes all three.
void TForm11::Report(const TReport& report)
{
    bool post = false;
    {
        std::lock_guard lock(reportsMutex_);
        reports_.push_back(report);
        post = !takePosted_;
        takePosted_ = true;
    }
    if (post)
        QMetaObject::invokeMethod(this, [this] { TakeReports(); }, Qt::QueuedConnection);
}

// takePosted_ is cleared under the same lock that finds the queue empty. A report that arrives
// afterwards therefore posts a new call, and none is left waiting without a taker.
void TForm11::TakeReports()
{
    for (;;) {
        TReport r;
        {
            std::lock_guard lock(reportsMutex_);
            if (reports_.empty()) {
                takePosted_ = false;
                return;
            }
            r = reports_.front();
            reports_.pop_front();
        }
        // The lock is released before the handler runs, so workers can keep queueing while rows
        // are updated.
        ++reportsTaken_;
        switch (r.kind) {
        case TReport::Downloading:
            OnDownloading(r.rowId);
            break;
        case TReport::Progress:
            OnProgress(r.rowId, r.a, r.b);
            break;
        case TReport::EndPhase:
            OnEndPhase(r.rowId);
            break;
        case TReport::OpenFailed:
            OnOpenFailed(r.rowId, int(r.a));
            break;
        case TReport::Ended:
            OnEnded(r.rowId, int(r.a));
            break;
        }
    }
}

// Counts the workers whose threads have not finished.
int TForm11::WorkersRunning() const
{
    int n = 0;
    for (const auto& worker : threads_)
        n += worker->isFinished() ? 0 : 1;
    return n;
}

void TForm11::OnDownloading(int rowId)
{
    if (QTreeWidgetItem* row = RowOf(rowId)) {
        SetRowState(row, TRowState::Downloading);
        row->setText(ColProgress, QString());
    }
}

// "{1}" takes the total and "{2}" the chunk count; each placeholder is replaced once, at its first
// occurrence.
void TForm11::OnProgress(int rowId, qint64 total, qint64 chunks)
{
    if (QTreeWidgetItem* row = RowOf(rowId))
        row->setText(ColProgress, ReplaceFirst(ReplaceFirst(progressTemplate_, QStringLiteral("{1}"), QString::number(total)),
                                               QStringLiteral("{2}"), QString::number(chunks)));
}

// The download button goes back to its normal caption.
void TForm11::OnEndPhase(int)
{
    btnDownload->setText(downloadCaption_);
}

void TForm11::OnOpenFailed(int, int code)
{
    // After a stop, open failures caused by the cancel raise no error box.
    if (stop_->Stopped())
        return;
    prt::MessageBoxPrt(OpenPortFailureMessage(code), DLText("_MSG_Title_Error"), 16);
}

void TForm11::OnEnded(int rowId, int result)
{
    // Ended reports that arrive after a stop are ignored, because StopWorkers has already cleared
    // running_.
    if (!running_)
        return;
    QTreeWidgetItem* row = RowOf(rowId);
    // The run is counted as finished even when the row id no longer matches a row, so the end can
    // still be reached.
    ++finished_;
    if (static_cast<TBulkResult>(result) == TBulkResult::Success) {
        SetRowState(row, TRowState::Success);
    } else {
        SetRowState(row, TRowState::Fail);
        if (row) {
            auto* failed = new QTreeWidgetItem(listFailPort);
            failed->setText(ColName, row->text(ColName));
            failed->setText(ColAddress, row->text(ColAddress));
        }
    }
    CheckAllDone();
}

void TForm11::CheckAllDone()
{
    // Nothing happens until every started worker has reported Ended.
    if (!running_ || finished_ != started_)
        return;
    // The launcher is joined first, then each thread, so no Ended report can come from an unjoined
    // thread.
    launcher_.Join();  // it has started the last one
    for (auto& worker : threads_)
        worker->wait();  // each has sent its last signal
    threads_.clear();
    SetRunning(false);
    // After a stop, the run ends without the end box, but runEnded is still emitted.
    if (!stop_->Stopped())
        prt::MessageBoxPrt(endTipText_, DLText("_MSG_Title_Message"), 64);
    emit runEnded();
}

void TForm11::StopWorkers()
{
    if (!threads_.empty()) {
        // Stop comes first, so waiting workers end. Joining the launcher next ensures no new
        // worker starts while the threads are joined.
        stop_->Stop();
        launcher_.Join();  // no worker starts after this
        for (auto& worker : threads_)
            worker->wait();
        threads_.clear();
    }
    // running_ is cleared before SetRunning, so Ended reports taken afterwards are dropped by
    // OnEnded.
    if (running_) {
        running_ = false;
        SetRunning(false);
    }
}

void TForm11::btnCloseClick()
{
    if (running_)
        return;
    close();
}

void TForm11::done(int result)
{
    // the title-bar close and Escape end here too
    IdUDPClient1->Cancel();
    StopWorkers();
    // The workers are joined by now. A queued TakeReports and any reports still waiting are
    // dropped, and takePosted_ is reset, so a later run starts with an empty queue.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    {
        std::lock_guard lock(reportsMutex_);  // every worker is joined: what is left is dropped
        reports_.clear();
        takePosted_ = false;
    }
    if (FWAllUpdateForm() == this)
        ::SetFWAllUpdateForm(nullptr);
    QDialog::done(result);
}

void TForm11::WaitForIdle()
{
    // Waits up to 120000 ms, two minutes, for the scan and the run to end. Each pass handles
    // events for 20 ms, then sleeps 2 ms.
    const QDeadlineTimer deadline(120000);
    while ((IsScanning() || running_) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
}
