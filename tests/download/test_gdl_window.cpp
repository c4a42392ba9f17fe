// The block firmware window end to end against the printer simulator over loopback: a
// selected printer, the real language texts, the file dialog and message boxes
// intercepted, the sender's waits skipped.
#include "FormGDL.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtSdk.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimFirmware.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "mdlCurrentPrinter.h"
#include "mdlFormOpeners.h"
#include "mdlFunctionDispatch.h"
#include "mdlGlobalVar.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlModelData.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPubFunc.h"

#include <QFile>
#include <QGroupBox>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <thread>

using namespace prt::sim;

namespace {

void NoSleep(uint32_t) {}


class GdlWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwin::ResetMainState();
        SetLabelConfigFileNames();
        LoadParameterSetKeys();
        PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
        AddStandardHandlers(printer);
        server = std::make_unique<SimTcpServer>(printer);
        ASSERT_TRUE(server->ok());
        SetCurrentPortString(server->portString());
        Select(GetModelName_V64());
        prt::SetSleepHook(&NoSleep);
        prt::dl::SetGDLSleeperForTests([](uint32_t) {});
        prt::dl::SetDLOpenFileDialog([this](QWidget*, const QString&) { return nextFile; });
        file = File("fw.gdl", SimGdlFileBlock(1025, 2, "APP.BIN", "V1.2.3") + SimGdlFileBlock(0, 5, "CFG.BIN", "V9"));
    }
    void TearDown() override
    {
        prt::dl::SetDLOpenFileDialog({});
        prt::dl::SetGDLSleeperForTests({});
        prt::SetSleepHook(nullptr);
        TsplDestroyGlobalPrinter();
        EscDestroyPrinter();
        SetCmdOpenedFlag(0);
        server->stop();
        mainwin::ResetMainState();
    }
    void Select(const QString& model)
    {
        SetCurrentPrinterNames(model, model);
        SetPrinterSdkKind(0);
        ASSERT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = prog.Root() + name;
        prt::test::WriteTestFile(path, bytes);
        return path;
    }
    static QString T(const char* key) { return prt::LangText(QLatin1String(key)); }
    // The port of the link's TSPL object, as the window left it.
    static bool PortOpen() { return prt::sdk::PortIsOpen(prt::sdk::Lib::Tspl, TsplGetHandle()) == 1; }
    // The window shown, with the test's firmware file chosen.
    void ShowWithFile(TfrmGDL& f)
    {
        f.show();
        nextFile = file;
        f.Button2Click();
    }
    // The sender's waits stand for slow steps: each ends when `release` says so (or after
    // some 2 s, so that a click that waits for it comes back); `inStep` tells that one began.
    static void HoldSteps(std::atomic<bool>& inStep, std::atomic<bool>& release)
    {
        prt::dl::SetGDLSleeperForTests([&inStep, &release](uint32_t) {
            if (release)
                return;
            inStep = true;
            for (int i = 0; i < 400 && !release.load(); ++i)
                QThread::msleep(5);
        });
    }
    // Chooses the file and runs one download to its end.
    void Download(TfrmGDL& f)
    {
        nextFile = file;
        f.Button2Click();
        f.btnDownloadClick();
        f.WaitForSender();
    }

    mainwin::TempProgram prog;
    SimPrinter printer;
    std::unique_ptr<SimTcpServer> server;
    prt::test::MsgBoxRecorder boxes;
    QString nextFile;
    QString file;
};

} // namespace

TEST_F(GdlWin, TwoBlocksThroughTheOpenerTable)
{
    bool ran = false;
    SetFormShowHook([&](QWidget* w) {
        auto* f = qobject_cast<TfrmGDL*>(w);
        ASSERT_NE(f, nullptr);
        f->show();
        EXPECT_EQ(f->windowTitle(), T("FormDownloadFile_TSPL_Cpation"));
        EXPECT_EQ(f->gpbSelectFile->title(), T("FormGDL_gpbSelectFile"));
        EXPECT_EQ(f->btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload"));
        EXPECT_EQ(f->lvDetails->headerItem()->text(1), T("FormGDL_lvDetails_Col2"));
        nextFile = file;
        f->Button2Click();
        ASSERT_EQ(f->lvDetails->topLevelItemCount(), 2);
        const char* rows[2][4] = {{"APP.BIN", "1025", "V1.2.3", "2"}, {"CFG.BIN", "0", "V9", "5"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(f->lvDetails->topLevelItem(r)->text(c), rows[r][c]) << r << "," << c;
        EXPECT_FALSE(f->proDLFont->isVisible());
        f->btnDownloadClick();
        EXPECT_TRUE(f->IsRunning());
        EXPECT_EQ(f->btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload1"));
        EXPECT_FALSE(f->Button2->isEnabled());
        EXPECT_EQ(GetPrinterSdkKind(), 1) << "text command and raw data share the TSPL object";
        f->WaitForSender();
        EXPECT_FALSE(f->IsRunning());
        EXPECT_EQ(f->btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload"));
        EXPECT_FALSE(PortOpen());
        EXPECT_EQ(f->proDLFont->value(), 4);
        EXPECT_EQ(f->lblProgressInfo->text(),
                  ReplaceFirst(ReplaceFirst(T("FormGDL_lblProgressInfo"), "{1}", "4"), "{2}", "4"));
        f->adjustSize();
        EXPECT_TRUE(f->grab().save(QStringLiteral(PRT_DL_TEST_OUT_DIR) + "/TfrmGDL.png"));
        ran = true;
    });
    ASSERT_TRUE(ShowFormModal("TfrmGDL"));
    SetFormShowHook({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")}) << "V64 restarts on its own";
    const SimFirmwareState s = SimFirmware(printer);
    EXPECT_EQ(s.dfuCount, 1);
    ASSERT_EQ(s.blocks.size(), 2u);
    const QByteArray sent = s.blocks[0].header + s.blocks[0].body + s.blocks[1].header + s.blocks[1].body;
    EXPECT_EQ(sent, prt::test::ReadTestFile(file));
    EXPECT_EQ(GetPrinterSdkKind(), 0) << "the kind before the window";
}

TEST_F(GdlWin, APrinterThatRestartsGetsTheRestartNote)
{
    Select(GetModelName_V52());  // in the "UpdateRestart" list
    TfrmGDL f;
    f.show();
    Download(f);
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess") + "\r\n" + T("msgRP")});
    ASSERT_FALSE(T("msgRP").isEmpty());
}

TEST_F(GdlWin, TheMobileToolsGdlModelGetsTheRestartNote)
{
    // the Mobile tool's printer-type list: V52R takes the block firmware and restarts after it
    gPrinterTypeListFileName = QStringLiteral("PrinterTypeList_Mobile.ini");
    LoadParameterSetKeys();
    EXPECT_EQ(ParameterSetValue("UpdateRestart"), ",V52R,");
    EXPECT_EQ(ParameterSetValue("IsbtnGDL"), ",V52R,");
    // an operator of the Mobile tool can choose it
    bool offered = false;
    for (const TOemProfileRow& row : OemProfileRows())
        offered = offered || (QLatin1String(row.ToolType) == "Mobile" && row.Models.contains("V52R"));
    EXPECT_TRUE(offered);
    Select("V52R");
    const TDfuAction action = DfuActionAfterChooser(CurrentDispatchInputs());
    EXPECT_EQ(action.What, TDfuAction::OpenForm);
    EXPECT_EQ(action.Form, "TfrmGDL");
    TfrmGDL f;
    f.show();
    Download(f);
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess") + "\r\n" + T("msgRP")});
    f.close();
    // a Mobile model without the note
    boxes.clear();
    Select("W16");
    TfrmGDL g;
    g.show();
    Download(g);
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    g.close();
    SetLabelConfigFileNames();
    LoadParameterSetKeys();
}

TEST_F(GdlWin, EveryRefusalShowsItsMessageAndSendsNothingMore)
{
    struct Case {
        int headerStatus;  // of the first header; -1: accepted
        int finalStatus;
        const char* message;  // language key; "" the empty text
        size_t headers;       // headers the printer got
    } cases[] = {
        {1, 0, "FormGDL_err_Type", 1},
        {2, 0, "FormGDL_err_Head", 1},
        {3, 0, "FormGDL_err_Crc", 1},
        {4, 0, "FormGDL_err_Storage ", 1},
        {5, 0, "FormGDL_err_StorageCheck", 1},
        {6, 0, "FormGDL_err_Name", 1},
        {9, 0, "", 1},
        {-1, 3, "FormGDL_err_Crc", 2},
        {-1, 7, "", 2},
    };
    TfrmGDL f;
    f.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        SimEditFirmware(printer, [&](SimFirmwareState& s) {
            s.headerStatus.clear();
            if (c.headerStatus >= 0)
                s.headerStatus[0] = c.headerStatus;
            s.finalStatus = c.finalStatus;
        });
        Download(f);
        const QString text = *c.message ? T(QString(c.message).trimmed().toLatin1().constData()) : QString();
        if (*c.message) {
            EXPECT_FALSE(text.isEmpty()) << "the key has a text";
        }
        EXPECT_EQ(boxes.texts(), QStringList{text});
        EXPECT_EQ(SimFirmware(printer).blocks.size(), c.headers);
        EXPECT_FALSE(PortOpen()) << "closed where the exchange ended";
        if (c.headerStatus >= 0) {
            EXPECT_TRUE(SimFirmware(printer).blocks[0].body.isEmpty());
        }
        if (c.headerStatus >= 0) {
            // the cancel caption stays; the next click only resets the window
            EXPECT_TRUE(f.IsRunning());
            EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload1"));
            f.btnDownloadClick();
        } else {
            // a refused final status: the download caption is back, the next click starts
            EXPECT_TRUE(f.Button2->isEnabled());
        }
        EXPECT_FALSE(f.IsRunning());
        EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload"));
    }
    // after a refused final status one click sends the file again
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.finalStatus = 0; });
    boxes.clear();
    f.btnDownloadClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(SimFirmware(printer).blocks.size(), 2u);
}

TEST_F(GdlWin, AFinalStatusAtTheHundredAndFirstReadIsAReadError)
{
    // the printer says nothing after the last body; its status 0 comes only once the
    // window has read 100 times in vain
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.finalStatus = -1; });
    std::atomic<int> waits{0};
    prt::dl::SetGDLSleeperForTests([&](uint32_t ms) {
        if (ms == 1000 && ++waits == 100) {
            printer.pushUnsolicited(QByteArray(1, '\0'));
            prt::test::WaitFor([&] { return !printer.hasUnsolicited(); });
        }
    });
    TfrmGDL f;
    f.show();
    Download(f);
    EXPECT_EQ(f.Sender().Outcome().finalReads, 101);
    EXPECT_EQ(f.Sender().Outcome().status, 0);
    EXPECT_EQ(boxes.texts(), QStringList{T("_Err_ReadData")});
    EXPECT_FALSE(PortOpen()) << "the exchange is over";
    EXPECT_FALSE(f.IsRunning());
    EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload"));
}

TEST_F(GdlWin, AFinalStatusThatComesDuringTheFirstSecondIsTakenAtTheFirstRead)
{
    // real waits: the printer stores the firmware for 300 ms, then answers
    prt::dl::SetGDLSleeperForTests({});
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.quietMs = 300; });
    TfrmGDL f;
    f.show();
    Download(f);
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(f.Sender().Outcome().finalReads, 1) << "read while it comes, not a second later";
}

TEST_F(GdlWin, APrinterWithoutFinalStatusIsAReadError)
{
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.finalStatus = -1; });
    TfrmGDL f;
    f.show();
    Download(f);
    EXPECT_EQ(boxes.texts(), QStringList{T("_Err_ReadData")});
    EXPECT_FALSE(PortOpen());
    EXPECT_EQ(SimFirmware(printer).blocks.size(), 2u);
}

TEST_F(GdlWin, BadFilesAndMissingFilesSendNothing)
{
    TfrmGDL f;
    f.show();
    // a damaged file is refused when chosen, with the fault named
    nextFile = File("cut.gdl", SimGdlFileBlock(1025, 2, "APP.BIN", "V1", 100));
    f.Button2Click();
    EXPECT_EQ(f.lvDetails->topLevelItemCount(), 0);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("1025")) << boxes.calls()[0].text.toStdString();
    f.btnDownloadClick();
    // a listed file that is gone before the start
    nextFile = file;
    f.Button2Click();
    ASSERT_EQ(f.lvDetails->topLevelItemCount(), 2);
    QFile::remove(file);
    f.btnDownloadClick();
    EXPECT_EQ(boxes.texts().last(), T("_Err_FileNotExist"));
    // something there that cannot be read is not "does not exist", when chosen or started
    for (const QString& path : prt::test::UnreadableFilePaths(prog.Root(), "locked.gdl")) {
        SCOPED_TRACE(path.toStdString());
        const QString message = T("Lang_All_00010011_11").replace("{0}", path);
        boxes.clear();
        nextFile = path;
        f.Button2Click();
        EXPECT_EQ(boxes.texts(), QStringList{message});
        EXPECT_EQ(f.lvDetails->topLevelItemCount(), 0);
        boxes.clear();
        f.btnDownloadClick();
        EXPECT_EQ(boxes.texts(), QStringList{message});
    }
    EXPECT_FALSE(f.IsRunning());
    EXPECT_EQ(SimFirmware(printer).dfuCount, 0) << "nothing was sent";
    EXPECT_TRUE(printer.received().isEmpty());
}

TEST_F(GdlWin, ClosingWhileTheFirmwareGoesOutCancelsAndJoins)
{
    // the sender's first wait lasts until the close has asked it to stop
    std::atomic<bool> release{false};
    prt::dl::SetGDLSleeperForTests([&](uint32_t) {
        for (int i = 0; i < 400 && !release.load(); ++i)
            QThread::msleep(5);
    });
    auto* f = new TfrmGDL;
    f->show();
    nextFile = file;
    f->Button2Click();
    f->btnDownloadClick();
    ASSERT_TRUE(f->IsRunning());
    std::thread releaser([&] {
        QThread::msleep(50);
        release = true;
    });
    f->btnCloseClick();
    releaser.join();
    EXPECT_FALSE(f->Sender().IsBusy());
    EXPECT_FALSE(f->isVisible());
    delete f;
    EXPECT_TRUE(boxes.texts().isEmpty()) << "a cancel shows nothing";
    const SimFirmwareState s = SimFirmware(printer);
    EXPECT_EQ(s.dfuCount, 1);
    EXPECT_TRUE(s.blocks.empty()) << "stopped before the first header";
}

// Cancel acts at once: the window does not wait for the sender's step under way (at 9600
// baud a chunk's write takes about a second). The caption is back at once, nothing new
// starts before the sender has ended, and after it nothing more goes out and no box shows.
TEST_F(GdlWin, CancelDoesNotWaitForTheStepUnderWay)
{
    const prt::test::ScopedDoubleClickInterval noDoubleClick(0);  // the cancel counts at once
    // the sender's first wait stands for a slow write: it ends when the test says so (or
    // after some 2 s, so that a click that waits for it comes back)
    std::atomic<bool> inStep{false}, release{false};
    prt::dl::SetGDLSleeperForTests([&](uint32_t) {
        inStep = true;
        for (int i = 0; i < 400 && !release.load(); ++i)
            QThread::msleep(5);
    });
    TfrmGDL f;
    f.show();
    nextFile = file;
    f.Button2Click();
    f.btnDownloadClick();
    ASSERT_TRUE(prt::test::WaitFor([&] { return inStep.load(); }));
    f.btnDownloadClick();  // the cancel
    const bool busyAfterClick = f.Sender().IsBusy();
    release = true;
    EXPECT_TRUE(busyAfterClick) << "the click returned while the sender was still in its step";
    EXPECT_FALSE(f.IsRunning());
    EXPECT_TRUE(f.IsCancelling());
    EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload"));
    EXPECT_FALSE(f.btnDownload->isEnabled()) << "no new start before the sender ended";
    f.btnDownloadClick();  // ignored meanwhile
    f.WaitForSender();
    EXPECT_FALSE(f.IsCancelling());
    EXPECT_TRUE(f.btnDownload->isEnabled());
    EXPECT_TRUE(f.Button2->isEnabled());
    EXPECT_TRUE(boxes.texts().isEmpty()) << "a cancel shows nothing";
    EXPECT_FALSE(PortOpen()) << "the sender closed the port";
    const SimFirmwareState s = SimFirmware(printer);
    EXPECT_EQ(s.dfuCount, 1) << "one start";
    EXPECT_TRUE(s.blocks.empty()) << "nothing after the cancel";
}

// People double-click buttons: the second click on the caption that turned into Cancel
// with the first is no cancel, and the firmware goes out whole.
TEST_F(GdlWin, ADoubleClickOnDownloadDoesNotCancelIt)
{
    const prt::test::ScopedDoubleClickInterval doubleClick(60000);
    std::atomic<bool> inStep{false}, release{false};
    HoldSteps(inStep, release);
    TfrmGDL f;
    ShowWithFile(f);
    prt::test::MouseClickAt(f.btnDownload, 1000);
    ASSERT_TRUE(prt::test::WaitFor([&] { return inStep.load(); }));
    prt::test::MouseClickAt(f.btnDownload, 1150);  // the double-click's second click
    EXPECT_TRUE(f.IsRunning());
    EXPECT_FALSE(f.IsCancelling());
    prt::dl::SetGDLSleeperForTests({});
    release = true;
    f.WaitForSender();
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.texts().value(0).startsWith(T("_DownloadSuccess"))) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(SimFirmware(printer).blocks.size(), 2u) << "the whole firmware went";
}

// A 30 KB block firmware with the printer lost about half way (silent, no longer reading, FIN,
// RST), over the network and a serial line: one failure box (the write that fails, or the
// final status that never comes), and one click gives the window back. A printer that takes
// every byte and reports status 0 has taken the firmware: success.
TEST_F(GdlWin, APrinterLostHalfWayFailsTheFirmware)
{
    const std::vector<SimHalfWayFault> faults = SimHalfWayFaults(15000);
    file = File("big.gdl", SimGdlFileBlock(30000, 2, "APP.BIN", "V1.2.3"));
    const uint32_t connectMs = prt::sdk::ConnectTimeoutMs(), writeMs = prt::sdk::WriteTimeoutMs();
    prt::sdk::SetPortTimeouts(connectMs, 300);  // a line that no longer takes bytes fails soon
    for (const bool serial : {false, true}) {
        for (const SimHalfWayFault& fault : faults) {
            SCOPED_TRACE(std::string(serial ? "serial line, " : "network, ") + fault.what);
            const bool storesNothing = fault.faults.storesNothing;
            SimTestLine line(printer, serial, server->portString(), 15, 921600);
            ASSERT_TRUE(line.ok());
            SetCurrentPortString(line.portString());
            printer.noteConnection();
            SimEditFirmware(printer, [](SimFirmwareState& s) { s.blocks.clear(); });
            Select(GetModelName_V64());
            boxes.clear();
            {
                TfrmGDL f;
                f.show();
                SimFaults sf;
                sf = fault.faults;
                printer.setFaults(sf);
                Download(f);
                printer.setFaults({});
                std::printf("[ block firmware ] %s, %s: %s\n", serial ? "serial" : "network", fault.what,
                            qPrintable(boxes.texts().join("|")));
                ASSERT_EQ(boxes.calls().size(), 1u);
                if (storesNothing) {
                    EXPECT_EQ(boxes.texts()[0], T("_DownloadSuccess"));
                } else {
                    EXPECT_TRUE(boxes.texts()[0] == T("FormGDL_ErrIO") || boxes.texts()[0] == T("_Err_ReadData"))
                        << boxes.texts()[0].toStdString();
                    if (f.IsRunning())
                        f.btnDownloadClick();  // a failed write leaves the cancel caption
                }
                EXPECT_FALSE(f.IsRunning());
                EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFile_TSPL_btnDownload"));
                ASSERT_EQ(SimFirmware(printer).blocks.size(), 1u) << "the header was taken";
                f.close();
            }
            line.stop();
            if (!serial)
                server->dropConnection();
            TsplDestroyGlobalPrinter();
        }
    }
    prt::sdk::SetPortTimeouts(connectMs, writeMs);
    SetCurrentPortString(server->portString());
}

// A double-click on the button while the firmware goes out, clicked as the window system
// does: its first click cancels, its second starts nothing; a click after the desktop's
// double-click interval starts again.
TEST_F(GdlWin, TheSecondClickOfADoubleClickOnCancelStartsNothing)
{
    std::atomic<bool> inStep{false}, release{false};
    HoldSteps(inStep, release);
    TfrmGDL f;
    ShowWithFile(f);
    prt::test::DoubleClickOnCancel({f.btnDownload, [&] { return f.IsRunning(); }, [&] { return inStep.load(); },
                                    [&] { release = true; }, [&] { f.WaitForSender(); },
                                    [&] { return SimFirmware(printer).dfuCount; }});
    EXPECT_EQ(SimFirmware(printer).blocks.size(), 2u) << "the whole firmware went";
}

// A refused header leaves the button as Cancel with the error shown; a double-click on it,
// clicked as the window system does: its first click sets the window back, its second
// starts nothing (no second do "dfu" and header); a click after the desktop's double-click
// interval starts again.
TEST_F(GdlWin, TheSecondClickOfADoubleClickOnTheButtonLeftByAFailureStartsNothing)
{
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.headerStatus[0] = 1; });
    TfrmGDL f;
    ShowWithFile(f);
    prt::test::DoubleClickOnReset({f.btnDownload, [&] { return f.IsRunning(); }, [&] { f.WaitForSender(); },
                                   [&] { return SimFirmware(printer).dfuCount; }});
    EXPECT_EQ(boxes.texts(), (QStringList{T("FormGDL_err_Type"), T("FormGDL_err_Type")}));
}
