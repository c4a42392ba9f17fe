/*
 * Holds the network settings windows. Free helper functions split, check and build dotted address
 * values and choose the message for a set. An advanced settings window shows only the buttons the
 * current model has and opens TFormNet for an Ethernet model. TFormNet reads the printer's DHCP,
 * address, mask and gateway when it is built. A set writes the DHCP word and each filled address,
 * then asks the printer to answer. When a network link stays silent after an address or mask was
 * written, it tries a fresh connection before NetSetOutcome picks the message.
 */
#include "FormNet.h"

#include "PrinterCMD.h"
#include "PrtMsgBox.h"
#include "PrtPort.h"
#include "PrtTexts.h"
#include "mdlCurrentPrinter.h"
#include "mdlDispatchBasics.h"
#include "mdlFormShow.h"
#include "mdlGlobalVar.h"
#include "mdlModelCatalog.h"
#include "mdlModuleState.h"
#include "mdlParamValues.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPubFunc.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString T(const char* key)
{
    return prt::LangText(QLatin1String(key));
}
} // namespace

// The model list from GetModelName_V64 with a comma added at each end; for example "A,B" becomes
// ",A,B,".
QString EthernetModels()
{
    return QLatin1Char(',') + GetModelName_V64() + QLatin1Char(',');
}

QStringList SplitAddressReply(const QString& reply)
{
    if (reply.size() < 7)
        return {};
    const QStringList parts = reply.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return {};
    return parts.mid(0, 4);
}

// Accepts one to three ASCII digits worth at most 255. "007" passes as 7, while "256", "", "-1"
// and "1a" fail.
bool IsValidOctet(const QString& piece)
{
    if (piece.isEmpty() || piece.size() > 3)
        return false;
    for (QChar c : piece)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return piece.toInt() <= 255;
}

// Puts a dot after every piece, the last included: {"192","168","1","10"} gives "192.168.1.10.".
QString AddressSetValue(const QStringList& pieces)
{
    QString v;
    for (const QString& p : pieces)
        v += p + QLatin1Char('.');
    return v;
}

// A fresh look is needed only when the printer went silent after the set, the link is a network
// one, and an address or mask was written, so the printer may have moved.
bool NetSetNeedsFreshLook(bool answeredAfter, bool overNetwork, bool addressOrMaskWritten)
{
    return !answeredAfter && overNetwork && addressOrMaskWritten;
}

// Set needs every write to have succeeded and an answer afterwards. A silent network printer whose
// address or mask changed, and which also fails the fresh look, gives SentNoAnswerAtAddress. Every
// other case is Failed, including a failed write while the printer still answers.
TNetSetOutcome NetSetOutcome(bool everySetvalWritten, bool answeredAfter, bool overNetwork, bool addressOrMaskWritten,
                             bool answersAtAddressInUse)
{
    if (everySetvalWritten && answeredAfter)
        return TNetSetOutcome::Set;
    if (NetSetNeedsFreshLook(answeredAfter, overNetwork, addressOrMaskWritten) && !answersAtAddressInUse)
        return TNetSetOutcome::SentNoAnswerAtAddress;
    return TNetSetOutcome::Failed;
}

// Maps the outcome to its language key; Failed and any value not listed fall through to
// "_ParaSet_Fail".
QString NetSetOutcomeTextKey(TNetSetOutcome outcome)
{
    switch (outcome) {
    case TNetSetOutcome::Set:
        return QStringLiteral("_ParaSet_OK");
    case TNetSetOutcome::SentNoAnswerAtAddress:
        return QStringLiteral("FormNet_MSGNoAnswerAtAddress");
    case TNetSetOutcome::Failed:
        break;
    }
    return QStringLiteral("_ParaSet_Fail");
}

// ---- advanced settings ------------------------------------------------------------------------

TfrmAdvancedSettings::TfrmAdvancedSettings(QWidget* parent) : QDialog(parent)
{
    // Buttons start hidden and are shown only for a named model whose name InList finds in their
    // row's list.
    setObjectName(QStringLiteral("frmAdvancedSettings"));
    auto button = [this](const char* n) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(n));
        b->resize(160, 40);
        b->hide();
        return b;
    };
    btnSetBTFunction = button("btnSetBTFunction");
    btnFactoryParaSet = button("btnFactoryParaSet");
    btnEthernetSetting = button("btnEthernetSetting");
    const QString emptyNames = QStringLiteral(",,");
    const std::pair<QPushButton*, QString> rows[] = {
        {btnSetBTFunction, emptyNames}, {btnFactoryParaSet, emptyNames}, {btnEthernetSetting, EthernetModels()}};
    // Lays the shown buttons out two per row, in row order. An odd count takes the left column of
    // row FCount/2, and an even count takes the right column of the row before. For example,
    // counts 1 and 2 share the top row, and count 3 starts the second.
    for (const auto& [b, list] : rows) {
        if (!InList(PrtBasName, list) || PrtBasName.isEmpty())
            continue;
        ++FCount;
        b->show();
        const int h = b->height(), w = b->width();
        if (FCount % 2 == 1)
            b->move(FMargin, (h + FGap) * (FCount / 2) + FGap);
        else
            b->move(FMargin * 2 + w, (h + FGap) * (FCount / 2 - 1) + FGap);
    }
    // In debug mode the factory button is always shown, placed by the separate FGrid* layout.
    if (IsDebugMode()) {
        btnFactoryParaSet->show();
        const int n = FGridCount, w = btnFactoryParaSet->width();
        const int left = n % FGridColumns == 0 ? FGridLeft : w * (n % FGridColumns) + (n % FGridColumns + 1) * FGridColGap;
        btnFactoryParaSet->move(left, (n / FGridColumns) * (btnFactoryParaSet->height() + FGridRowGap) + FGridTop);
        ++FGridCount;
    }
    // Width is three margins plus two buttons. Height fits FCount/2 + 2 button rows plus three
    // gaps; for example, one button gives two rows.
    resize(FMargin * 3 + 2 * btnSetBTFunction->width(), (FCount / 2 + 2) * btnSetBTFunction->height() + FGap * 3);
    setWindowTitle(T("Lang_All_00210172_14"));
    btnFactoryParaSet->setText(T("Lang_All_00210172_12"));
    btnSetBTFunction->setText(T("_BTSet"));
    btnEthernetSetting->setText(T("FormParaSet_W7X_gpbEthernetSetting"));
    connect(btnFactoryParaSet, &QPushButton::clicked, this, [this] { btnNetClick(); });
    connect(btnEthernetSetting, &QPushButton::clicked, this, [this] { btnNetClick(); });
}

// Both the factory and the Ethernet buttons end here. A failed open is reported and ends the
// click, except in debug mode, where it goes on.
void TfrmAdvancedSettings::btnNetClick()
{
    EnsureTsplPrinterObject();
    const int r = TsplOpenPort(GetCurrentPortString());
    if (r != 0 && r != 5) {
        prt::MessageBoxPrt(OpenPortFailureMessage(r), T("_MSG_Title_Error"), prt::MB_ICONERROR_);
        if (!IsDebugMode())
            return;
    }
    if (InList(PrtBasName, EthernetModels())) {
        TsplClosePort();  // the settings window opens the port itself
        ShowNewFormModal(QStringLiteral("TFormNet"), new TFormNet());
        return;
    }
    TsplClosePort();  // nothing opens for another model: the port does not stay open
}

// ---- Ethernet settings ---------------------------------------------------------------------

TFormNet::TFormNet(QWidget* parent) : QDialog(parent)
{
    // All four settings are taken as supported exactly when the model is an Ethernet model.
    // cmbDHCPChange sets the edits' state before ReadSettings fills them.
    setObjectName(QStringLiteral("FormNet"));
    setWindowTitle(T("FormParaSet_W7X_gpbEthernetSetting"));
    auto label = [this](const char* n, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(n));
        l->setGeometry(10, y, 120, 24);
        return l;
    };
    lblDHCP = label("lblDHCP", 12);
    lblIPAddress = label("lblIPAddress", 44);
    lblSubnet = label("lblSubnet", 76);
    lblDefautGateway = label("lblDefautGateway", 108);
    cmbDHCP = new QComboBox(this);
    cmbDHCP->setObjectName(QStringLiteral("cmbDHCP"));
    cmbDHCP->setGeometry(134, 12, 80, 24);
    // Index 0 is "ON" and index 1 is "OFF"; cmbDHCPChange and btnSetClick both rely on this order.
    cmbDHCP->addItems({"ON", "OFF"});
    auto edits = [this](QLineEdit* (&row)[4], const char* prefix, int y) {
        for (int i = 0; i < 4; ++i) {
            row[i] = new QLineEdit(this);
            row[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
            row[i]->setGeometry(134 + i * 50, y, 44, 24);
            row[i]->setMaxLength(3);
        }
    };
    edits(txtIP, "txtIP", 44);
    edits(txtSubnet, "txtSubnet", 76);
    edits(txtGateway, "txtGateway", 108);
    btnSet = new QPushButton(T("_Set"), this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(134, 144, 90, 30);
    btnClose = new QPushButton(T("_Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(234, 144, 90, 30);
    resize(340, 182);
    lblDHCP->setText(T("FormParaSet_260_lblDHCP"));
    lblIPAddress->setText(T("FormParaSet_260_lblIPAddress"));
    lblSubnet->setText(T("FormParaSet_260_lblSubnet"));
    lblDefautGateway->setText(T("FormParaSet_260_lblDefautGateway"));
    connect(cmbDHCP, &QComboBox::currentIndexChanged, this, [this] { cmbDHCPChange(); });
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    const bool has = InList(PrtBasName, EthernetModels());
    FHasDhcp = FHasIp = FHasMask = FHasGateway = has;
    cmbDHCPChange();
    ReadSettings();
}

// The TTsplKindScope is held for the whole read. If the port does not open, the read returns
// quietly and leaves the fields as they were.
void TFormNet::ReadSettings()
{
    TTsplKindScope kind;
    EnsurePrinterObject();
    if (!CmdOpenPort())
        return;
    if (FHasDhcp) {
        QString word;
        MapParamOptionWord(cmbDHCP, CmdGetVal(KEY_eth_dhcp), 0, word, 0);
        cmbDHCPChange();
    }
    // A row is filled only when its reply splits into four pieces; otherwise that row keeps its
    // text.
    auto fill = [](QLineEdit* (&row)[4], const QString& reply) {
        const QStringList parts = SplitAddressReply(reply);
        for (int i = 0; i < 4 && parts.size() == 4; ++i)
            row[i]->setText(parts[i]);
    };
    if (FHasIp)
        fill(txtIP, CmdGetVal(KEY_eth_ip));
    if (FHasMask)
        fill(txtSubnet, CmdGetVal(KEY_eth_mask));
    if (FHasGateway)
        fill(txtGateway, CmdGetVal(KEY_eth_gateway));
    CmdClosePort();
}

// The address rows are editable only while DHCP is OFF (index 1).
void TFormNet::cmbDHCPChange()
{
    const bool off = cmbDHCP->currentIndex() == 1;
    for (auto* row : {txtIP, txtSubnet, txtGateway})
        for (int i = 0; i < 4; ++i)
            row[i]->setEnabled(off);
}

// The IP is sent only when DHCP is off and all four of its boxes are filled. The mask and gateway
// are sent whenever their four boxes are filled, even with DHCP on.
void TFormNet::btnSetClick()
{
    if (!InList(PrtBasName, EthernetModels()))
        return;
    auto pieces = [](QLineEdit* const (&row)[4], bool& filled) {
        QStringList p;
        filled = true;
        for (int i = 0; i < 4; ++i) {
            p << row[i]->text().trimmed();
            filled = filled && !p.last().isEmpty();
        }
        return p;
    };
    bool ipFilled = false, maskFilled = false, gwFilled = false;
    const QStringList ip = pieces(txtIP, ipFilled), mask = pieces(txtSubnet, maskFilled),
                      gw = pieces(txtGateway, gwFilled);
    const bool off = cmbDHCP->currentIndex() == 1;
    const bool sendIp = off && ipFilled;
    // Every piece that will be sent must be a number 0..255.
    for (const auto& [send, list] : {std::pair{sendIp, ip}, std::pair{maskFilled, mask}, std::pair{gwFilled, gw}})
        if (send)
            for (const QString& p : list)
                if (!IsValidOctet(p)) {
                    prt::MessageBoxPrt(T("FormNet_MSGBadAddress"), T("_MSG_Title_Error"), prt::MB_ICONERROR_);
                    return;
                }
    // Validation has passed, so the port is opened only now. A port that does not open ends the
    // set without a message.
    TTsplKindScope kind;
    EnsurePrinterObject();
    if (!CmdOpenPort())
        return;
    // ok starts from the DHCP write, and each address write is ANDed in. addressWritten counts
    // only a successful IP or mask write; a written gateway never triggers the fresh look.
    bool ok = CmdSetValLower(KEY_eth_dhcp, cmbDHCP->currentText().toLower()) == 0;
    bool addressWritten = false;
    const auto setAddress = [&](const char* key, const QStringList& pieces, bool isAddress) {
        const bool written = CmdSetVal(key, AddressSetValue(pieces)) == 0;
        ok = written && ok;
        addressWritten = addressWritten || (written && isAddress);
    };
    if (sendIp)
        setAddress(KEY_eth_ip, ip, true);
    if (maskFilled)
        setAddress(KEY_eth_mask, mask, true);
    if (gwFilled)
        setAddress(KEY_eth_gateway, gw, false);
    // Gives the printer 1 s to answer a DHCP query on the same connection; that answer is what
    // separates Set from the other outcomes.
    constexpr uint32_t kAnswerWaitMs = 1000;
    const bool answered = CmdAnswersWithin(BuildGetValCommand(KEY_eth_dhcp), kAnswerWaitMs);
    CmdClosePort();
    // A port string that fails to parse counts as not a network link.
    prt::sdk::PortSpec spec;
    const bool overNetwork = prt::sdk::ParsePortString(GetCurrentPortString(), &spec) == prt::sdk::PRT_OK
        && spec.kind == prt::sdk::PortKind::Net;
    // The printer may have moved to its new address, or the link may have died: a fresh
    // connection to the address in use tells them apart.
    const bool answersAtAddressInUse = NetSetNeedsFreshLook(answered, overNetwork, addressWritten)
        && CmdAnswersOnNewConnection(BuildGetValCommand(KEY_eth_dhcp), kAnswerWaitMs);
    // A failure shows in an error box; Set and SentNoAnswerAtAddress show in an information box.
    const TNetSetOutcome outcome = NetSetOutcome(ok, answered, overNetwork, addressWritten, answersAtAddressInUse);
    const QString text = prt::LangText(NetSetOutcomeTextKey(outcome));
    if (outcome == TNetSetOutcome::Failed)
        prt::MessageBoxPrt(text, T("_MSG_Title_Error"), prt::MB_ICONERROR_);
    else
        ShowInfoBox(text);
}
