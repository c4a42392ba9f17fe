/*
 * Sets up and tears down the key-frame test fixture: a temporary program tree, English texts, a
 * simulated printer served over TCP, and a write hook on the three printer libraries that can
 * refuse setkey frames of one chosen id. The hook lives in file-level state (gFailId, gFailingApi)
 * that FailingWrite and KfSim share, so FailSetKeyWrites acts on every library at once and
 * TearDown must clear it. Free helpers scan the simulator's received bytes for getkey and setkey
 * frames by fixed offsets from each frame's head.
 */
#include "KeyFrameFixture.h"

#include "CMD_Key.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "mdlCurrentPrinter.h"
#include "mdlDevBasePrt.h"
#include "mdlFormOpeners.h"
#include "mdlLangText.h"
#include "mdlLanguage.h"
#include "mdlModelFeatures.h"
#include "mdlModuleState.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterLibApi.h"
#include "mdlPrinterTypeList.h"

#include <QDir>
#include <QThread>
#include <QFile>
#include <algorithm>

namespace kftest {

namespace {
// Id of the setkey frames to refuse; -1 refuses none, and TearDown puts it back to -1 so that no
// test inherits a failure.
int gFailId = -1;
// Default table with only WriteData replaced; it must outlive the tests because each library keeps
// a pointer to it.
PrtSdkApi gFailingApi;

// Matches only a write that starts with a whole setkey head and is at least 19 bytes long. The id
// is little-endian at offsets 16..17 (bytes CB 00 give 0xcb), and a match returns -15 without
// sending anything, so the frame never reaches the simulator's log.
int FailingWrite(prt::sdk::Lib lib, prt::sdk::Handle h, const uint8_t* data, uint32_t length)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(length));
    const QByteArray head = QByteArray(CMD_PREFIX) + "setkey\r\n";
    if (gFailId >= 0 && bytes.startsWith(head) && bytes.size() >= 19 &&
        (static_cast<uint8_t>(bytes.at(16)) | (static_cast<uint8_t>(bytes.at(17)) << 8)) == gFailId)
        return -15;
    // Every other write, getkey and do commands included, goes through the default WriteData
    // unchanged.
    return DefaultPrtSdkApi().WriteData(lib, h, data, length);
}
} // namespace

void KfSim::FailSetKeyWrites(uint16_t id)
{
    gFailId = id;
}

void KfSim::SetUp()
{
    mainwin::ResetMainState();
    tree = std::make_unique<mainwin::TempProgram>();
    SetLabelConfigFileNames();
    gLangFileName = QStringLiteral("UtilityForLabelLanguage.ini");
    gLangId = QStringLiteral("1033");
    LoadLanguageStrings();
    LoadMessageTexts();
    LoadParameterSetKeys();
    prt::sim::AddStandardHandlers(printer);
    server = std::make_unique<prt::sim::SimTcpServer>(printer);
    // ASSERT_TRUE returns from SetUp here, so with no server the waits and port below are never
    // set up.
    ASSERT_TRUE(server->ok());
    // A setkey frame may be made to fail (FailSetKeyWrites); the link's waits and Settle()
    // end once the printer has answered.
    gFailingApi = DefaultPrtSdkApi();
    gFailingApi.WriteData = &FailingWrite;
    for (auto lib : {prt::sdk::Lib::Tspl, prt::sdk::Lib::Esc, prt::sdk::Lib::Cpcl})
        SetPrtSdkApi(lib, &gFailingApi);
    // Built after the server it refers to; TearDown drops it before it stops the server.
    waits = std::make_unique<prt::test::TAnsweredWaits>(printer, *server);
    port = server->portString();
    SetCurrentPortString(port);
    SetPrinterSdkKind(1);
    SetCmdOpenedFlag(0);
    NotePrinterObjectModel(QStringLiteral("V64"));
    SetOpByte(1);
    // The hook swallows the widget, so a form opened through the opener table is never shown
    // unless a test installs its own hook.
    SetFormShowHook([](QWidget*) {});
}

void KfSim::TearDown()
{
    SetFormShowHook({});
    // The waits go first, while the server they refer to still runs.
    waits.reset();
    prt::SetSleepHook(nullptr);
    for (auto lib : {prt::sdk::Lib::Tspl, prt::sdk::Lib::Esc, prt::sdk::Lib::Cpcl})
        SetPrtSdkApi(lib, nullptr);
    gFailId = -1;
    CmdClosePort();
    TsplDestroyGlobalPrinter();
    server->stop();
    // Undoes a factory-mode run (op 0) so the next test starts with normal operation bytes.
    SetOpByte(1);
    mainwin::ResetMainState();
    tree.reset();
}

void KfSim::Select(const QString& listed, const QString& cur)
{
    // An empty current name means the current model is the listed one.
    SetCurrentPrinterNames(listed, cur.isEmpty() ? listed : cur);
    ApplyModelFeatures();
}

void KfSim::SetPermission(const char* itemNo, int value)
{
    const int i = TParamGlobals::PermissionIndex(QString::fromLatin1(itemNo));
    // On an unknown item number the assertion fails and returns before the table is indexed with
    // -1.
    ASSERT_GE(i, 0) << itemNo;
    ParamGlobals().Permission[static_cast<size_t>(i)] = value;
}

void KfSim::SetOpByte(int op)
{
    SetKeyFrameOpByte(op);
}

void KfSim::Settle()
{
    // However long a loaded machine keeps the simulator's thread waiting for its turn.
    prt::test::TAnsweredWaits::WaitAnswered();
}

bool KfSim::WaitListening()
{
    return prt::test::WaitFor([&] { return server->acceptsConnections(); });
}

// Unlike Received(), this does not call Settle() first, so it sees only bytes the simulator
// already holds. The op byte is at offset 15 and the id is little-endian at 16..17; each getkey
// frame is taken as exactly 19 bytes.
std::vector<std::pair<uint8_t, uint16_t>> KfSim::GetKeys() const
{
    std::vector<std::pair<uint8_t, uint16_t>> out;
    const QByteArray r = printer.received();
    const QByteArray head = QByteArray(CMD_PREFIX) + "getkey\r\n";
    qsizetype at = 0;
    // A head with fewer than 19 bytes after its start ends the scan.
    while ((at = r.indexOf(head, at)) >= 0 && at + 19 <= r.size()) {
        out.emplace_back(static_cast<uint8_t>(r.at(at + 15)),
                         static_cast<uint16_t>(static_cast<uint8_t>(r.at(at + 16)) |
                                               (static_cast<uint8_t>(r.at(at + 17)) << 8)));
        at += 19;
    }
    return out;
}

std::string FrameHex(const QByteArray& bytes)
{
    return prt::test::ToHex(bytes);
}

std::vector<QByteArray> SetKeyFrames(const QByteArray& r)
{
    std::vector<QByteArray> out;
    const QByteArray head = QByteArray(CMD_PREFIX) + "setkey\r\n";
    qsizetype at = 0;
    // The value length is the byte at offset 18, so a frame with n = 2 is 21 bytes long, and the
    // next search starts 21 bytes further on.
    while ((at = r.indexOf(head, at)) >= 0 && at + 19 <= r.size()) {
        const int n = static_cast<uint8_t>(r.at(at + 18));
        out.push_back(r.mid(at, 19 + n));
        at += 19 + n;
    }
    return out;
}

} // namespace kftest
