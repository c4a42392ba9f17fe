/*
 * Sends every file in the list to the printer's DRAM or flash, as dram_ chooses, and then checks
 * that the printer really stored them. The click opens the port on the GUI thread, copies the
 * paths, the prefix and the storage choice, and hands them to a QThread worker. The worker writes
 * each file, reads the storage listing, and posts a single queued OnEnded call with a Result code
 * and the affected files. stop_ is the only state the worker reads that the window can still
 * change: StopSender sets it, joins the worker and drops the posted call. While sending_ is set,
 * all four buttons are disabled.
 */
#include "FormDownloadFile_TSPL.h"

#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlGlobalVar.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPubFunc.h"
#include "mdlDLListing.h"
#include "mdlDLThread.h"
#include "mdlTsplStorage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

using namespace prt::dl;

namespace {
// The worker's verdict, passed to OnEnded. Every code except Stopped shows a box; Stopped falls to
// the default case and ends without a message.
enum Result { Done = 0, Stopped = 1, WriteFailed = 2, Unreadable = 3, NotListed = 4, Unchecked = 5, NoList = 6, LineLost = 7 };

// One line per file: the stored name, then the file.
QString FileLines(const QStringList& names, const QStringList& paths)
{
    // Each entry is preceded by CRLF, so the text starts with a line break and fits under a
    // message's first line. For example, names {"A", ""} and paths {"a.prn", "b.prn"} give "\r\nA
    // (a.prn)\r\nb.prn". names.value(i) also yields an empty name when names is shorter than
    // paths, and the path then stands alone.
    QString out;
    for (int i = 0; i < paths.size(); ++i)
        out += QStringLiteral("\r\n") + (names.value(i).isEmpty() ? paths[i] : names[i] + QStringLiteral(" (") + paths[i] + QLatin1Char(')'));
    return out;
}
} // namespace

// The label and the file list fill the left column, and the buttons stack on the right. The
// stretch pushes Close to the bottom, away from the three list actions.
T_frmDownloadFile_TSPL::T_frmDownloadFile_TSPL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("T_frmDownloadFile_TSPL"));
    auto* g = new QGridLayout(this);
    lblImagesList = DLMake<QLabel>(this, "lblImagesList");
    lstTempletsList = DLMake<QListWidget>(this, "lstTempletsList");
    lstTempletsList->setMinimumSize(360, 180);
    g->addWidget(lblImagesList, 0, 0);
    g->addWidget(lstTempletsList, 1, 0);
    auto* side = new QVBoxLayout;
    btnAdd = DLMake<QPushButton>(this, "btnAdd");
    btnDel = DLMake<QPushButton>(this, "btnDel");
    btnDownload = DLMake<QPushButton>(this, "btnDownload");
    btnClose = DLMake<QPushButton>(this, "btnClose");
    side->addWidget(btnAdd);
    side->addWidget(btnDel);
    side->addWidget(btnDownload);
    side->addStretch(1);
    side->addWidget(btnClose);
    g->addLayout(side, 1, 1);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    InitLanguage();
}

// Joins a running worker before the members it reads through this are destroyed.
T_frmDownloadFile_TSPL::~T_frmDownloadFile_TSPL()
{
    StopSender();
}

void T_frmDownloadFile_TSPL::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program itself asks for refresh the texts and the font. A window-system show,
    // such as a restore from minimized, is spontaneous and changes nothing.
    if (!event->spontaneous())
        FormShow();
}

void T_frmDownloadFile_TSPL::done(int result)
{
    // Every close path ends here, including the title bar and Escape, even though Close is
    // disabled while sending. The worker is stopped and joined before the dialog closes.
    StopSender();
    QDialog::done(result);
}

void T_frmDownloadFile_TSPL::FormShow()
{
    InitLanguage();
    ApplyFormFont(this);
}

void T_frmDownloadFile_TSPL::InitLanguage()
{
    setWindowTitle(DLText("FormDownloadFile_TSPL_Cpation"));
    lblImagesList->setText(DLText("FormDownloadFile_TSPL_lblImagesList"));
    btnAdd->setText(DLText("FormDownloadFile_TSPL_btnAdd"));
    btnDel->setText(DLText("FormDownloadFile_TSPL_btnDel"));
    btnDownload->setText(DLText("FormDownloadFile_TSPL_btnDownload"));
    btnClose->setText(DLText("_Close"));
}

void T_frmDownloadFile_TSPL::btnAddClick()
{
    // An empty name means the chooser was cancelled and the list stays as it was.
    const QString file = DLGetOpenFileName(this, QStringLiteral("*.*|*"));
    if (file.isEmpty())
        return;
    lstTempletsList->addItem(file);
    // The new file becomes current, so Del would remove it next.
    lstTempletsList->setCurrentRow(lstTempletsList->count() - 1);
}

void T_frmDownloadFile_TSPL::btnDelClick()
{
    const int row = lstTempletsList->currentRow();
    // A row is removed only when the current item is also selected. A current but unselected row,
    // such as one left after a click that cleared the selection, is kept.
    if (row >= 0 && lstTempletsList->currentItem() && lstTempletsList->currentItem()->isSelected())
        delete lstTempletsList->takeItem(row);
}

void T_frmDownloadFile_TSPL::SetSending(bool sending)
{
    sending_ = sending;
    // Close is disabled as well. Leaving the window while sending goes through done and stops the
    // worker.
    for (QPushButton* b : {btnAdd, btnDel, btnDownload, btnClose})
        b->setEnabled(!sending);
}

// The earlier worker's queued end has cleared sending_ by now, so a second click during a send
// does nothing.
void T_frmDownloadFile_TSPL::btnDownloadClick()
{
    if (sending_)
        return;
    EnsureTsplPrinterObject();
    const int r = TsplOpenPort(GetCurrentPortString());
    // Open codes 0 and 5 both let the download go on. Any other code is shown as an open-port
    // failure, and nothing is sent.
    if (r != 0 && r != 5) {
        DLErrorText(OpenPortFailureMessage(r));
        return;
    }
    // The worker reads only these copies and never the list widget, which lives on the GUI thread.
    QStringList files;
    for (int i = 0; i < lstTempletsList->count(); ++i)
        files << lstTempletsList->item(i)->text();
    const QByteArray prefix = TsplDownloadPrefix(dram_);
    const bool dram = dram_;
    // A finished worker from an earlier run is joined and deleted first. stop_ is cleared only
    // after that, so the old worker's stop does not leak into the new run.
    StopSender();
    stop_ = false;
    SetSending(true);
    worker_ = QThread::create([this, files, prefix, dram] {
        int result = Done;
        QString failed;
        QStringList names;  // the stored name of each file sent; empty: it has none to check
        TDLLinkPort port;
        const std::function<bool()> stopped = [this] { return stop_.load(); };
        // an answer to an earlier question still on its way is not taken for the list below
        DrainUntilQuiet(port, stopped);
        for (const QString& path : files) {
            if (stop_.load()) {
                result = Stopped;
                break;
            }
            QByteArray data;
            if (!QFileInfo(path).isFile() || !ReadFileToBytes(path, data)) {
                result = Unreadable;
                failed = path;
                break;
            }
            // Only the head of the file, kTsplNameMost + 2 bytes, is handed to
            // TsplDownloadFileName. The name is appended before anything is written, so names[i]
            // lines up with files[i]; the check below runs only on Done, when every file was
            // appended.
            names << TsplDownloadFileName(data.left(kTsplNameMost + 2));
            // The prefix goes out once per file, ahead of its bytes. If its code is not 0, the
            // slice loop does not run and the file fails as WriteFailed.
            int w = TsplWriteData(prefix);
            SetLastLinkResult(w);
            // each slice in pieces on a serial line: a close is seen within one
            for (qsizetype at = 0; w == 0 && at < data.size(); at += 1024) {
                if (stop_.load())
                    break;
                // A 2500-byte file goes out as slices of 1024, 1024 and 452 bytes, because mid
                // clips the last slice at the end of the data.
                const TPiecedWrite pieces = WriteInPieces(port, data.mid(at, 1024), stopped);
                w = pieces.code;
                SetLastLinkResult(w);
                // A write cut short by a stop can still carry code 0. The stop check after the
                // loop then ends the run as Stopped rather than WriteFailed.
                if (pieces.stopped)
                    break;
            }
            if (w != 0) {
                result = WriteFailed;
                failed = path;
                break;
            }
            if (stop_.load()) {
                result = Stopped;
                break;
            }
        }
        // The bytes have left this end, which says nothing of what the printer did with
        // them: a file is stored when the storage's list names it.
        if (result == Done && !files.isEmpty()) {
            // Files without a stored name cannot be looked up in the listing and are only reported
            // as unchecked.
            QStringList checked, checkedPaths, unchecked;
            for (int i = 0; i < files.size(); ++i) {
                if (names[i].isEmpty()) {
                    unchecked << files[i];
                } else {
                    checked << names[i];
                    checkedPaths << files[i];
                }
            }
            // When no file has a name, no listing is read, and check stays as constructed.
            TTsplStoredCheck check;
            if (!checked.isEmpty()) {
                check = CheckTsplStored(port, dram ? TTsplStorage::Dram : TTsplStorage::Flash, checked,
                                        stopped);
            }
            // The branches are tried in this order, so the unchecked warning appears only when
            // every named file was found in the listing.
            if (check.stopped) {
                result = Stopped;
            } else if (!checked.isEmpty() && check.end == TConfirmEnd::LineFailed) {
                // every byte went out, then the line failed before a list came
                result = LineLost;
                failed = FileLines(checked, checkedPaths);
            } else if (!checked.isEmpty() && (!check.listCame || check.end == TConfirmEnd::NoList)) {
                result = NoList;
                failed = FileLines(checked, checkedPaths);
            } else if (!check.missing.isEmpty()) {
                QStringList missing, missingPaths;
                // check.missing holds indices into checked, and the same indices pick the paths
                // from checkedPaths.
                for (const int i : check.missing) {
                    missing << checked[i];
                    missingPaths << checkedPaths[i];
                }
                result = NotListed;
                failed = FileLines(missing, missingPaths);
            } else if (!unchecked.isEmpty()) {
                result = Unchecked;
                failed = FileLines({}, unchecked);
            }
        }
        // The result goes back as a queued call on the window's thread. StopSender removes it if
        // the window closes first.
        QMetaObject::invokeMethod(this, [this, result, failed] { OnEnded(result, failed); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void T_frmDownloadFile_TSPL::OnEnded(int result, const QString& file)
{
    // The buttons come back before any box opens, whatever the result.
    SetSending(false);
    switch (result) {
    case Done:
        prt::MessageBoxPrt(DLText("_DownloadSuccess"), DLText("_MSG_Title_Message"), 64);
        break;
    case WriteFailed:
        DLError("_Err_WriteData");
        break;
    case Unreadable:
        // Here file holds the single path that could not be read. For the listing results below,
        // it holds the CRLF lines made by FileLines, which replace "{0}".
        DLErrorText(DLFileReadFailure(file, DLText("_Err_FileNotExist") + QStringLiteral("\r\n") + file));
        break;
    case NotListed:
        DLErrorText(ReplaceFirst(DLText("FormDownloadFile_TSPL_NotListed"), "{0}", file));
        break;
    case NoList:
        DLErrorText(ReplaceFirst(DLText("FormDownloadFile_TSPL_NoList"), "{0}", file));
        break;
    case LineLost:
        DLErrorText(ReplaceFirst(DLText("FormDownloadFile_TSPL_LineLost"), "{0}", file));
        break;
    case Unchecked:
        prt::MessageBoxPrt(ReplaceFirst(DLText("FormDownloadFile_TSPL_Unchecked"), "{0}", file),
                           DLText("_MSG_Title_Warn"), prt::MB_ICONWARNING_);
        break;
    default:
        break;
    }
}

// The order matters. Stop, then join, so the worker has ended; then delete; then remove the posted
// calls, dropping an OnEnded queued before the join. sending_ is cleared directly, and the buttons
// keep their state.
void T_frmDownloadFile_TSPL::StopSender()
{
    if (!worker_)
        return;
    stop_ = true;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    sending_ = false;
}

// After the join, delivering the posted events makes OnEnded run before this returns.
void T_frmDownloadFile_TSPL::WaitForSender()
{
    if (worker_)
        worker_->wait();
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}

void T_frmDownloadFile_TSPL::btnCloseClick()
{
    close();
}
