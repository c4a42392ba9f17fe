#pragma once
// TfrmAdvancedSettings: one button per advanced function of the current model, in a grid.
// TFormNet: reads and writes the Ethernet settings (DHCP, address, mask, gateway) of the
// models of the Ethernet list with getval / setval text commands.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The model that has Ethernet settings.
QString EthernetModels();
// Four address pieces of a reply of at least 7 characters with at least four dot-separated
// pieces; empty otherwise.
QStringList SplitAddressReply(const QString& reply);
// True when every piece is digits only with a value 0..255.
bool IsValidOctet(const QString& piece);
// The setval value: each piece followed by "." ("192.168.0.33.").
QString AddressSetValue(const QStringList& pieces);

// How a Set of the Ethernet settings ended. A setval gets no answer, and one written into a
// connection the printer has dropped "succeeds" locally: only the printer answering a getval
// after the last setval, on the same connection, shows that it took them all. A printer that
// takes a new address or mask at once no longer answers at the address in use: over the
// network, once one of them went out, a missing answer may tell that. It tells it only when
// a fresh connection to the address in use gets no answer either (answersAtAddressInUse,
// asked only then): a printer that still answers there kept its address, and the Set failed.
enum class TNetSetOutcome { Set, Failed, SentNoAnswerAtAddress };
TNetSetOutcome NetSetOutcome(bool everySetvalWritten, bool answeredAfter, bool overNetwork, bool addressOrMaskWritten,
                             bool answersAtAddressInUse);
// Whether a Set that ended so needs the fresh connection's answer to be told.
bool NetSetNeedsFreshLook(bool answeredAfter, bool overNetwork, bool addressOrMaskWritten);
// The language key of the box that tells an outcome.
QString NetSetOutcomeTextKey(TNetSetOutcome outcome);

class TfrmAdvancedSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvancedSettings(QWidget* parent = nullptr);
    void btnNetClick();  // factory-parameter and Ethernet buttons
    int ShownCount() const { return FCount; }

    QPushButton* btnSetBTFunction = nullptr;
    QPushButton* btnFactoryParaSet = nullptr;
    QPushButton* btnEthernetSetting = nullptr;

private:
    int FCount = 0, FMargin = 30, FGap = 30, FGridCount = 0, FGridColumns = 3;
    int FGridLeft = 6, FGridTop = 6, FGridColGap = 6, FGridRowGap = 6;
};

class TFormNet : public QDialog {
    Q_OBJECT
public:
    explicit TFormNet(QWidget* parent = nullptr);
    void ReadSettings();  // runs when the window is made
    void cmbDHCPChange();
    void btnSetClick();

    QLabel* lblDHCP = nullptr;
    QComboBox* cmbDHCP = nullptr;
    QLabel* lblIPAddress = nullptr;
    QLabel* lblSubnet = nullptr;
    QLabel* lblDefautGateway = nullptr;
    QLineEdit* txtIP[4] = {};
    QLineEdit* txtSubnet[4] = {};
    QLineEdit* txtGateway[4] = {};
    QPushButton* btnSet = nullptr;
    QPushButton* btnClose = nullptr;

private:
    bool FHasDhcp = false, FHasIp = false, FHasMask = false, FHasGateway = false;
};
