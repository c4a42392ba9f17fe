// The TSPL storage managers and their download window: commands, replies, and the windows
// against the printer simulator over loopback (message boxes and file dialog intercepted).
#include "FormDownloadFile_TSPL.h"
#include "FormTempletManage.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimFirmware.h"
#include "SimPrinter.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "TestSupport.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlFormOpeners.h"
#include "mdlGlobalVar.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPubFunc.h"
#include "mdlTsplStorage.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace prt::dl;
using namespace prt::sim;
using prt::test::Hex;
using prt::test::ToHex;

TEST(TsplStorage, CommandsAsTheyGoOut)
{
    struct Case {
        QByteArray command;
        const char* text;
    } cases[] = {
        {TsplListCommand(TTsplStorage::Flash), "ZZZFILES F\r\n"},
        {TsplListCommand(TTsplStorage::Dram), "ZZZFILES N\r\n"},
        {TsplSpaceCommand(), "ZZZFILESSIZE\r\n"},
        {TsplRunCommand("A.BAS"), "RUN \"A.BAS\"\r\n"},
        {TsplKillCommand(TTsplStorage::Dram, "A.BAS"), "KILL \"A.BAS\"\r\n"},
        {TsplKillCommand(TTsplStorage::Flash, "A.BAS"), "KILL F,\"A.BAS\"\r\n"},
        {TsplKillAllCommand(TTsplStorage::Dram), "KILL \"*\"\r\n"},
        {TsplKillAllCommand(TTsplStorage::Flash), "KILL F,\"*\"\r\n"},
        {TsplKillBothCommand(), "KILL \"*\"\r\nKILL F,\"*\"\r\n"},
        {TsplDownloadPrefix(true), "DOWNLOAD "},
        {TsplDownloadPrefix(false), "DOWNLOAD F,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.command, QByteArray(c.text)) << c.text;
    // a listed name goes back with the bytes it came with
    const QStringList names = ParseTsplFileList(QByteArray("\xC4.BMP\r", 6));
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(ToHex(TsplRunCommand(names[0])), "52 55 4E 20 22 C4 2E 42 4D 50 22 0D 0A");
}

TEST(TsplStorage, ListAndSpaceReplies)
{
    struct List {
        QByteArray reply;
        QStringList names;
    } lists[] = {
        {"A.BAS,LOGO.BMP\r", {"A.BAS", "LOGO.BMP"}},
        {"A.BAS,\r", {"A.BAS", ""}},  // a trailing "," gives an empty last entry
        {"A.BAS\r\nB", {"A.BAS"}},     // cut at the first byte <= 0x20
        {"A", {}},                     // one byte: nothing
        {"", {}},
    };
    for (const List& l : lists)
        EXPECT_EQ(ParseTsplFileList(l.reply), l.names) << l.reply.constData();
    // flash used 2048, free 10240; DRAM used 1023, free 0xFFFFFFFF
    const QByteArray space = Hex("00 08 00 00 00 28 00 00 FF 03 00 00 FF FF FF FF");
    const TTsplSpace f = ParseTsplSpace(space, TTsplStorage::Flash);
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.first, 2048u);
    EXPECT_EQ(f.second, 10240u);
    const TTsplSpace d = ParseTsplSpace(space, TTsplStorage::Dram);
    EXPECT_EQ(d.first, 1023u);
    EXPECT_EQ(d.second, 0xFFFFFFFFu);
    EXPECT_EQ(TsplSpaceText("free {0} used {1}", f), "free 10 used 2");
    EXPECT_EQ(TsplSpaceText("free {0} used {1}", d), "free 4194303 used 0") << "u32, whole KB";
    EXPECT_FALSE(ParseTsplSpace(space.left(15), TTsplStorage::Flash).ok);
}

// The name a download file is stored under is its quoted start; a start that a listing
// could not show gives none (the window then cannot check that file).
TEST(TsplStorage, TheStoredNameOfADownloadFile)
{
    struct Case {
        QByteArray head;
        const char* name;
    } cases[] = {
        {"\"ONE.BAS\",3,abc", "ONE.BAS"},
        {"\"FORM.BAS\"\r\nCLS\r\nEOP\r\n", "FORM.BAS"},
        {QByteArray("\"\xC4.BMP\",2,xy", 12), "\xC3\x84.BMP"},  // one character per byte
        {"ONE.BAS\",3,abc", ""},                                 // no quote at the start
        {" \"ONE.BAS\",3,abc", ""},
        {"\"\",3,abc", ""},                                        // an empty name
        {"\"ONE BAS\",3,abc", ""},                                 // a listing ends at a blank
        {"\"ONE,BAS\",3,abc", ""},                                 // and splits at a comma
        {"\"ONE.BAS", ""},                                         // no closing quote
        {"", ""},
        {"\"" + QByteArray(255, 'N') + "\",1,x", nullptr},          // the longest name: 255
        {"\"" + QByteArray(256, 'N') + "\",1,x", ""},
    };
    for (const Case& c : cases) {
        const QString want = c.name ? QString::fromUtf8(c.name) : QString(255, QLatin1Char('N'));
        EXPECT_EQ(TsplDownloadFileName(c.head), want) << c.head.left(40).constData();
    }
    EXPECT_EQ(TsplNamesNotListed({"A.BAS", "B.BAS", "C.BMP"}, "A.BAS,C.BMP,D.BAS\r"), QStringList{"B.BAS"});
    EXPECT_EQ(TsplNamesNotListed({"A.BAS", "B.BAS"}, ""), QStringList({"A.BAS", "B.BAS"})) << "no listing";
    EXPECT_EQ(TsplNamesNotListed({"A.BAS"}, "A.BASX,XA.BAS\r"), QStringList{"A.BAS"}) << "whole names only";
}

namespace {

void NoSleep(uint32_t) {}

class StorageWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwin::ResetMainState();
        SetLabelConfigFileNames();
        PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
        AddStandardHandlers(printer);
        SimEditFirmware(printer, [](SimFirmwareState& s) {
            s.tsplFlash = {{"A.BAS", QByteArray(3000, 'a')}, {"LOGO.BMP", QByteArray(100, 'b')}};
            s.tsplDram = {{"R.BAS", QByteArray(10, 'r')}};
        });
        server = std::make_unique<SimTcpServer>(printer);
        ASSERT_TRUE(server->ok());
        SetCurrentPortString(server->portString());
        SetCurrentPrinterNames(GetModelName_V64(), GetModelName_V64());
        ASSERT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
        prt::SetSleepHook(&NoSleep);
        SetDLOpenFileDialog([this](QWidget*, const QString&) { return nextFile; });
    }
    void TearDown() override
    {
        SetDLOpenFileDialog({});
        SetStorageDownloadShowForTests({});
        prt::SetSleepHook(nullptr);
        TsplDestroyGlobalPrinter();
        server->stop();
        mainwin::ResetMainState();
    }
    QStringList Items(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static QString T(const char* key) { return prt::LangText(QLatin1String(key)); }
    QString Space(uint32_t freeKb, uint32_t usedKb)
    {
        return ReplaceFirst(ReplaceFirst(T("FormTempletManage_lblSpaceInfo"), "{0}", QString::number(freeKb)), "{1}",
                            QString::number(usedKb));
    }

    mainwin::TempProgram prog;
    SimPrinter printer;
    std::unique_ptr<SimTcpServer> server;
    prt::test::MsgBoxRecorder boxes;
    QString nextFile;
};

} // namespace

TEST_F(StorageWin, BothManagersListPrintAndDelete)
{
    for (const char* cls : {"T_frmTempletManage", "T_frmImagesManageTSPL"}) {
        SCOPED_TRACE(cls);
        SimEditFirmware(printer, [](SimFirmwareState& s) {
            s.tsplFlash = {{"A.BAS", QByteArray(3000, 'a')}, {"LOGO.BMP", QByteArray(100, 'b')}};
            s.tsplDram = {{"R.BAS", QByteArray(10, 'r')}};
            s.tsplRuns.clear();
            s.tsplKills.clear();
        });
        boxes.clear();
        bool ran = false;
        SetFormShowHook([&](QWidget* w) {
            auto* f = qobject_cast<TTsplStorageManager*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->objectName(), cls);
            f->show();
            EXPECT_EQ(f->windowTitle(), T("FormTempletManage_Caption"));
            EXPECT_EQ(f->cmbTempletSavePosition->itemText(0), T("FormTempletManage_cmbTempletSavePosition_Item2"));
            EXPECT_EQ(Items(f->lstImagesList), QStringList({"A.BAS", "LOGO.BMP"}));
            EXPECT_EQ(f->lblSpaceInfo->text(), Space((4 * 1024 * 1024 - 3100) / 1024, 3100 / 1024));
            EXPECT_TRUE(f->btnDelAll->isEnabled());
            // print the selected file: nothing is listed again
            f->lstImagesList->setCurrentRow(1);
            f->MouseClick(f->btnPrint);
            // delete one from flash, confirmed
            f->lstImagesList->setCurrentRow(0);
            boxes.setAnswer(prt::IDOK_);
            f->MouseClick(f->btnDelCurrent);
            EXPECT_EQ(Items(f->lstImagesList), QStringList({"LOGO.BMP"}));
            // DRAM: delete all of it, refused first
            f->cmbTempletSavePosition->setCurrentIndex(1);
            f->RefreshTemplet();
            EXPECT_EQ(Items(f->lstImagesList), QStringList({"R.BAS"}));
            boxes.setAnswer(prt::IDCANCEL_);
            f->MouseClick(f->btnDelPosiAll);
            boxes.setAnswer(prt::IDOK_);
            f->MouseClick(f->btnDelPosiAll);
            EXPECT_TRUE(Items(f->lstImagesList).isEmpty());
            EXPECT_FALSE(f->btnDelPosiAll->isEnabled());
            EXPECT_FALSE(f->btnDelAll->isEnabled());
            // a picture of each window
            f->adjustSize();
            EXPECT_TRUE(f->grab().save(QStringLiteral(PRT_DL_TEST_OUT_DIR) + "/" + cls + ".png"));
            ran = true;
        });
        ASSERT_TRUE(IsFormAvailable(cls)) << AvailableFormNames().join(",").toStdString();
        ASSERT_TRUE(ShowFormModal(cls)) << boxes.texts().join("|").toStdString();
        SetFormShowHook({});
        ASSERT_TRUE(ran);
        const SimFirmwareState s = SimFirmware(printer);
        EXPECT_EQ(s.tsplRuns, std::vector<QByteArray>{"LOGO.BMP"});
        EXPECT_EQ(s.tsplKills, (std::vector<QByteArray>{"KILL F,\"A.BAS\"", "KILL \"*\""}));
        EXPECT_EQ(boxes.texts(), QStringList({T("FormTempletManage_DelCurrentTip"), T("FormTempletManage_DelAllTip"),
                                        T("FormTempletManage_DelAllTip")}));
    }
}

TEST_F(StorageWin, DeleteAllOfBothInOneWriteAndNothingWithoutASelection)
{
    T_frmTempletManage f;
    f.show();
    f.lstImagesList->setCurrentRow(-1);
    f.lstImagesList->clearSelection();
    boxes.setAnswer(prt::IDOK_);
    printer.clearReceived();
    f.MouseClick(f.btnPrint);
    f.MouseClick(f.btnDelCurrent);  // still asks first
    EXPECT_EQ(boxes.texts(), QStringList{T("FormTempletManage_DelCurrentTip")});
    EXPECT_FALSE(printer.received().contains("RUN"));
    EXPECT_FALSE(printer.received().contains("KILL"));
    f.MouseClick(f.btnDelAll);
    EXPECT_TRUE(printer.received().contains("KILL \"*\"\r\nKILL F,\"*\"\r\n"));
    const SimFirmwareState s = SimFirmware(printer);
    EXPECT_TRUE(s.tsplFlash.empty());
    EXPECT_TRUE(s.tsplDram.empty());
}

TEST_F(StorageWin, AShortSpaceReplyKeepsTheLabel)
{
    T_frmTempletManage f;
    f.show();
    const QString before = f.lblSpaceInfo->text();
    ASSERT_FALSE(before.isEmpty());
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.spaceReply = QByteArray(15, '\x01'); });
    boxes.clear();
    f.RefreshTemplet();
    EXPECT_EQ(boxes.texts(), QStringList{T("_Err_ReadData")});
    EXPECT_EQ(f.lblSpaceInfo->text(), before);
}

TEST_F(StorageWin, TheDownloadWindowSendsEachFileBehindItsPrefix)
{
    const QString one = prog.Root() + "one.cmd";
    const QString two = prog.Root() + "two.cmd";
    QByteArray big = "\"BIG.BAS\"," + QByteArray::number(2500) + "," + QByteArray(2500, 'z');
    prt::test::WriteTestFile(one, "\"ONE.BAS\",3,abc");
    prt::test::WriteTestFile(two, big);
    T_frmTempletManage m;
    m.show();
    bool ran = false;
    SetStorageDownloadShowForTests([&](T_frmDownloadFile_TSPL& w) {
        w.show();
        EXPECT_FALSE(w.StorageDram()) << "flash chosen";
        EXPECT_EQ(w.windowTitle(), T("FormDownloadFile_TSPL_Cpation"));
        nextFile = one;
        w.btnAddClick();
        nextFile = two;
        w.btnAddClick();
        nextFile = prog.Root() + "three.cmd";
        w.btnAddClick();
        EXPECT_EQ(w.lstTempletsList->currentRow(), 2);
        w.btnDelClick();
        EXPECT_EQ(w.lstTempletsList->count(), 2);
        w.btnDownloadClick();
        EXPECT_FALSE(w.btnClose->isEnabled()) << "the buttons wait for the sender";
        EXPECT_FALSE(w.btnAdd->isEnabled());
        w.WaitForSender();
        EXPECT_TRUE(w.btnClose->isEnabled());
        w.adjustSize();
        EXPECT_TRUE(w.grab().save(QStringLiteral(PRT_DL_TEST_OUT_DIR) + "/T_frmDownloadFile_TSPL.png"));
        ran = true;
    });
    m.MouseClick(m.btnDownload);
    ASSERT_TRUE(ran);
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(Items(m.lstImagesList), QStringList({"A.BAS", "LOGO.BMP", "ONE.BAS", "BIG.BAS"}))
        << "listed again after the download window";
    const SimFirmwareState s = SimFirmware(printer);
    ASSERT_EQ(s.tsplFlash.size(), 4u);
    EXPECT_EQ(s.tsplFlash[2].second, "abc");
    EXPECT_EQ(s.tsplFlash[3].second, QByteArray(2500, 'z'));
    // DRAM: the prefix without F,
    T_frmDownloadFile_TSPL w;
    w.SetStorageDram(true);
    w.show();
    nextFile = one;
    w.btnAddClick();
    w.btnDownloadClick();
    w.WaitForSender();
    // the sender is done when its bytes are written; the printer takes them a moment later
    EXPECT_TRUE(prt::test::WaitFor([&] {
        const SimFirmwareState s = SimFirmware(printer);
        return !s.tsplDram.empty() && s.tsplDram.back().first == "ONE.BAS";
    }));
    // a file that is gone: its name in the message, nothing more sent
    boxes.clear();
    QFile::remove(one);
    w.btnDownloadClick();
    w.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_Err_FileNotExist") + "\r\n" + one});
    // something there that cannot be read is not "does not exist"
    for (const QString& path : prt::test::UnreadableFilePaths(prog.Root(), "locked.cmd")) {
        SCOPED_TRACE(path.toStdString());
        w.lstTempletsList->clear();
        nextFile = path;
        w.btnAddClick();
        boxes.clear();
        w.btnDownloadClick();
        w.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{T("Lang_All_00010011_11").replace("{0}", path)});
    }
}

// A download is done when the printer lists what it was sent: a printer that goes silent,
// stops reading, closes or resets the connection part-way, or takes every byte and stores
// nothing, never gets "Download succeeded." Over the network and over a serial line.
TEST_F(StorageWin, ADownloadThePrinterDoesNotListFails)
{
    const QString big = prog.Root() + "big.cmd";
    prt::test::WriteTestFile(big, "\"BIG.BAS\",30000," + QByteArray(30000, 'b'));
    const QString notListed = ReplaceFirst(T("FormDownloadFile_TSPL_NotListed"), "{0}", "\r\nBIG.BAS (" + big + ")");
    const QString writeFailed = T("_Err_WriteData");
    ASSERT_FALSE(T("FormDownloadFile_TSPL_NotListed").isEmpty());
    int com = 10;
    for (const bool serial : {false, true}) {
        for (const SimHalfWayFault& fault : SimHalfWayFaults(15000)) {
            SCOPED_TRACE(std::string(serial ? "serial line, " : "network, ") + fault.what);
            SimEditFirmware(printer, [](SimFirmwareState& s) { s.tsplFlash = {{"A.BAS", QByteArray(3000, 'a')}}; });
            printer.noteConnection();  // a fresh start: the last case's cut download is gone
            SimTestLine line(printer, serial, server->portString(), ++com, 115200);
            ASSERT_TRUE(line.ok());
            SetCurrentPortString(line.portString());
            SimFaults f;
            f = fault.faults;
            printer.setFaults(f);
            boxes.clear();
            {
                T_frmDownloadFile_TSPL w;
                w.show();
                nextFile = big;
                w.btnAddClick();
                w.btnDownloadClick();
                w.WaitForSender();
                TsplClosePort();
            }
            line.stop();  // what the line still holds is never read
            printer.setFaults({});
            ASSERT_EQ(boxes.calls().size(), 1u);
            const prt::MsgBoxCall box = boxes.calls()[0];
            EXPECT_TRUE(box.text == notListed || box.text == writeFailed) << box.text.toStdString();
            EXPECT_EQ(box.flags & prt::MB_ICONERROR_, prt::MB_ICONERROR_);
            if (fault.faults.storesNothing) {
                EXPECT_EQ(box.text, notListed) << "every byte went out";
            }
            const QByteArray shown = box.text.section(QLatin1Char(':'), 0, 0).toUtf8();
            std::printf("[ TSPL storage ] %s, %s: %s\n", serial ? "serial" : "network", fault.what, shown.constData());
            const SimFirmwareState s = SimFirmware(printer);
            ASSERT_EQ(s.tsplFlash.size(), 1u) << "nothing stored";
        }
    }
    // the same file to a printer that stores it: done
    SetCurrentPortString(server->portString());
    boxes.clear();
    T_frmDownloadFile_TSPL w;
    w.show();
    nextFile = big;
    w.btnAddClick();
    w.btnDownloadClick();
    w.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(SimFirmware(printer).tsplFlash.back().first, "BIG.BAS");
}

// Files whose start holds no quoted name cannot be found in the list: the box says they
// were sent and to look at the list, not that they were stored; a named file beside them
// is still checked.
TEST_F(StorageWin, FilesWithoutAQuotedNameAreSentNotConfirmed)
{
    const QString named = prog.Root() + "named.cmd";
    const QString bare = prog.Root() + "bare.cmd";
    prt::test::WriteTestFile(named, "\"ONE.BAS\",3,abc");
    prt::test::WriteTestFile(bare, "BARE.BAS,3,abc\r\n");
    T_frmDownloadFile_TSPL w;
    w.SetStorageDram(true);
    w.show();
    for (const QString& file : {named, bare}) {
        nextFile = file;
        w.btnAddClick();
    }
    w.btnDownloadClick();
    w.WaitForSender();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], ReplaceFirst(T("FormDownloadFile_TSPL_Unchecked"), "{0}", "\r\n" + bare));
    EXPECT_EQ(boxes.calls()[0].caption, T("_MSG_Title_Warn"));
    EXPECT_EQ(boxes.calls()[0].flags & prt::MB_ICONERROR_, 0u);
    EXPECT_TRUE(printer.received().contains("ZZZFILES N\r\n")) << "the DRAM list is read";
    // the named file missing from the list: it is named, the unchecked one is not
    boxes.clear();
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.tsplDram.clear(); });
    printer.setFaults([] { SimFaults f; f.storesNothing = true; return f; }());
    w.btnDownloadClick();
    w.WaitForSender();
    printer.setFaults({});
    EXPECT_EQ(boxes.texts(),
              QStringList{ReplaceFirst(T("FormDownloadFile_TSPL_NotListed"), "{0}", "\r\nONE.BAS (" + named + ")")});
}
