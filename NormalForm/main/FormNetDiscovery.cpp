/*
 * Builds the printer discovery window, which has a three-column list (mark, name, address), a note
 * label, and scan, OK and close buttons. Each discovery reply appends a row as it arrives. The
 * finished signal shows any cut-short note and, after AfterScanMs, turns the scan button back on
 * and emits scanEnded. Selecting a row moves the "[-]" mark to it and stores its address in
 * gChosenPrinterAddress, but only for a strict IPv4 address. OK sets OKFlag to -1, Close clears
 * the address and sets 0, and every way out cancels the scan first.
 */
#include "FormNetDiscovery.h"

#include "PrtTexts.h"
#include "mdlNetDiscovery.h"
#include "mdlPubFunc.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

// Filled by a row selection and cleared by Close or by selecting a row whose address is refused;
// read by the caller after the window has closed.
QString gChosenPrinterAddress;

namespace {
QString T(const char* key)
{
    return prt::LangText(QLatin1String(key));
}
} // namespace

TForm13::TForm13(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form13"));
    resize(430, 340);
    lvPortList = new QTreeWidget(this);
    lvPortList->setObjectName(QStringLiteral("lvPortList"));
    lvPortList->setGeometry(8, 8, 414, 240);
    lvPortList->setColumnCount(3);
    lvPortList->setRootIsDecorated(false);
    lvPortList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPortList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPortList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPortList->setColumnWidth(0, 28);
    lvPortList->setColumnWidth(1, 230);
    lblScanNote = new QLabel(this);
    lblScanNote->setObjectName(QStringLiteral("lblScanNote"));
    lblScanNote->setGeometry(8, 252, 414, 40);
    lblScanNote->setWordWrap(true);
    lblScanNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblScanNote->hide();
    btnFW = new QPushButton(this);
    btnFW->setObjectName(QStringLiteral("btnFW"));
    btnFW->setGeometry(8, 298, 130, 32);
    btnOpen = new QPushButton(this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setGeometry(200, 298, 106, 32);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(316, 298, 106, 32);

    setWindowTitle(T("FormDLFile_btnIPMessage"));
    btnFW->setText(T("FormDLFile_btnScanPrinter"));
    btnOpen->setText(T("FormPrinterManage_btnOK"));
    btnClose->setText(T("Lang00010023"));
    // Column 0 holds the selection mark, column 1 the reply's name and column 2 its address, which
    // lvPortListClick reads.
    lvPortList->setHeaderLabels({QString(), T("FormMain_Label_PrinterName"), QStringLiteral("IP")});
    ApplyFormFont(this);

    FDiscovery = new TNetDiscovery(this);
    // Rows are appended in arrival order with no duplicate check, so a printer that answers twice
    // is listed twice.
    connect(FDiscovery, &TNetDiscovery::replyReceived, this, [this](const TDiscoveryReply& r) {
        lvPortList->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), r.Name, r.Address}));
    });
    connect(FDiscovery, &TNetDiscovery::finished, this, [this] { ScanFinished(); });
    connect(btnFW, &QPushButton::clicked, this, [this] { btnFWClick(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(lvPortList, &QTreeWidget::itemSelectionChanged, this, [this] { lvPortListClick(); });
}

TForm13::~TForm13()
{
    // Cancel runs on every exit: here, in both buttons and in closeEvent.
    FDiscovery->Cancel();
}

void TForm13::btnFWClick()
{
    btnFW->setEnabled(false);
    // Clearing the list drops earlier rows, but an address chosen before the rescan stays in
    // gChosenPrinterAddress.
    lvPortList->clear();
    lblScanNote->clear();
    lblScanNote->hide();
    FDiscovery->Start(DiscoveryTarget(DISCOVERY_PORT_PRINTER_LIST));
}

void TForm13::ScanFinished()
{
    const QString note =
        FDiscovery->CutNote(QStringLiteral("FormDLFile_ScanCutFlood"), QStringLiteral("FormDLFile_ScanCutTimeLimit"));
    lblScanNote->setText(note);
    lblScanNote->setVisible(!note.isEmpty());
    // With AfterScanMs = 500, the scan button stays disabled for half a second after the finished
    // signal; scanEnded comes only then.
    QTimer::singleShot(AfterScanMs, this, [this] {
        btnFW->setEnabled(true);
        emit scanEnded();
    });
}

void TForm13::lvPortListClick()
{
    const QList<QTreeWidgetItem*> sel = lvPortList->selectedItems();
    if (sel.isEmpty())
        return;
    // Every mark is cleared first, so at most one row carries "[-]", and none does when the new
    // choice is refused below.
    for (int i = 0; i < lvPortList->topLevelItemCount(); ++i)
        lvPortList->topLevelItem(i)->setText(0, QString());
    // Only an address the port engine opens can be chosen: a reply whose address line is
    // not one stays listed, but choosing it hands nothing back.
    const QString address = sel.first()->text(2);
    if (!IsStrictIPv4(address)) {
        gChosenPrinterAddress.clear();
        return;
    }
    sel.first()->setText(0, QStringLiteral("[-]"));
    gChosenPrinterAddress = address;
}

void TForm13::btnOpenClick()
{
    // -1 is the value btnIPMessageClick checks before it takes gChosenPrinterAddress; OK with no
    // valid row chosen hands back whatever the global holds.
    FOKFlag = -1;
    FDiscovery->Cancel();
    accept();
}

void TForm13::btnCloseClick()
{
    gChosenPrinterAddress.clear();
    FOKFlag = 0;
    FDiscovery->Cancel();
    reject();
}

void TForm13::closeEvent(QCloseEvent* event)
{
    FDiscovery->Cancel();
    QDialog::closeEvent(event);
}
