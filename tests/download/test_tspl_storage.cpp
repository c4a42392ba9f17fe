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
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>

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
    const QStringList names = TsplStoredNames(QByteArray("\xC4.BMP\r", 6));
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
        {"A.BAS\r\nB", {"A.BAS"}},     // cut at the first CR
        {"A.BAS\nB", {"A.BAS"}},       // or LF
        {"A", {"A"}},                  // one name, its CR not (yet) come
        {"\r", {}},
        {" \t\r", {}},
        {"", {}},
    };
    for (const List& l : lists)
        EXPECT_EQ(TsplStoredNames(l.reply), l.names) << l.reply.constData();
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

// The list read after a download is compared as the printer lists it: split at "," only up
// to its CR, so a name with a blank ahead of the new one hides nothing; ASCII letters in
// either case; whole names; however long the list.
TEST(TsplStorage, TheListAfterADownloadIsComparedAsThePrinterListsIt)
{
    struct Case {
        const char* what;
        QByteArray list;
        QStringList sent;
        QStringList missing;
    } cases[] = {
        {"a name with a blank ahead", "MY FILE.BAS,ONE.BAS\r", {"ONE.BAS"}, {}},
        {"a name with a blank, itself", "A.BAS,MY FILE.BAS\r", {"MY FILE.BAS"}, {}},
        {"listed in lower case", "a.bas,one.bas\r", {"ONE.BAS", "A.BAS"}, {}},
        {"listed in upper case", "A.BAS,LOGO.BMP\r", {"logo.bmp"}, {}},
        {"mixed case", "Logo.Bmp\r", {"lOGO.bMP"}, {}},
        {"other bytes as they stand", "\xE4.BMP\r", {QString(QChar(0xC4)) + ".BMP"}, {QString(QChar(0xC4)) + ".BMP"}},
        {"and matched when the same", "\xC4.bmp\r", {QString(QChar(0xC4)) + ".BMP"}, {}},
        {"whole names only", "A.BASX,XA.BAS,A.BA\r", {"A.BAS"}, {"A.BAS"}},
        {"nothing after the CR", "A.BAS\r\nONE.BAS,", {"ONE.BAS", "A.BAS"}, {"ONE.BAS"}},
        {"a list without its CR", "A.BAS,ONE.BAS", {"ONE.BAS"}, {}},
        {"the second of two missing", "ONE.BAS\r", {"ONE.BAS", "TWO.BAS"}, {"TWO.BAS"}},
        {"no list", "", {"ONE.BAS"}, {"ONE.BAS"}},
        {"an empty list", "\r", {"ONE.BAS"}, {"ONE.BAS"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TsplNamesNotListed(c.sent, c.list), c.missing) << c.what;
    EXPECT_EQ(TsplStoredNames("MY FILE.BAS,,B.BAS\rC"), QStringList({"MY FILE.BAS", "", "B.BAS"}));
    // far past any fixed read: 1,000 names ahead (about 13 KB), the new one last
    QByteArray big;
    for (int i = 0; i < 1000; ++i)
        big += "NAME" + QByteArray::number(i).rightJustified(4, '0') + ".BAS,";
    EXPECT_GT(big.size(), 12000);
    EXPECT_TRUE(TsplNamesNotListed({"NEW.BAS"}, big + "NEW.BAS\r").isEmpty());
    EXPECT_EQ(TsplNamesNotListed({"NEW.BAS"}, big + "NEW.BA\r"), QStringList{"NEW.BAS"});
    // the managers' own list reads it so too: a name with a blank hides none after it
    EXPECT_EQ(TsplStoredNames("A.BAS,MY FILE.BAS,ONE.BAS\r"), QStringList({"A.BAS", "MY FILE.BAS", "ONE.BAS"}));
}

namespace {

// The waits of prt::SleepMs, in order, on a port's log beside its other calls.
std::mutex g_waitsMutex;
QStringList* g_waitLog = nullptr;
std::vector<uint32_t> g_waits;
void RecordSleep(uint32_t ms)
{
    std::lock_guard lock(g_waitsMutex);
    g_waits.push_back(ms);
    if (g_waitLog)
        *g_waitLog << "sleep " + QString::number(ms);
}
std::vector<uint32_t> RecordedWaits()
{
    std::lock_guard lock(g_waitsMutex);
    return g_waits;
}

// A port that logs every call and answers each read with the next of its replies.
class LogPort : public TDLPort {
public:
    QStringList log;
    std::vector<QByteArray> replies;  // one per read; none left: empty reads
    int baud = 0;
    int reads = 0;
    int Write(const QByteArray& bytes) override
    {
        log << "write " + QString::fromLatin1(bytes);
        return 0;
    }
    int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override
    {
        *count = 0;
        return 0;
    }
    int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
    {
        ++reads;
        log << "read";
        *count = 0;
        if (replies.empty())
            return 0;
        const QByteArray r = replies.front().left(length);
        replies.erase(replies.begin());
        memcpy(buffer, r.constData(), size_t(r.size()));
        *count = uint32_t(r.size());
        return 0;
    }
    QString GetVal(const QByteArray&) override { return {}; }
    QString SendTextRead(const QString&, uint32_t) override { return {}; }
    void Discard() override { log << "discard"; }
    int LineBaud() const override { return baud; }
    void ClosePort(Close) override {}
};

} // namespace

// The list after a download: what came back during the transfer dropped, the list command,
// the 300 ms, then the reply read to its CR (in pieces as they come); a list that lacks a
// name is read again, and a stop ends the reads at once.
TEST(TsplStorage, TheListAfterADownloadIsAskedWaitedForAndReadWhole)
{
    LogPort port;
    port.replies = {"A.BAS,", "ONE", ".BAS\rjunk"};
    {
        std::lock_guard lock(g_waitsMutex);
        g_waits.clear();
        g_waitLog = &port.log;  // the waits in order among the port's calls
    }
    prt::SetSleepHook(&RecordSleep);
    const TListingReply read = AskListing(port, TsplStorageListAsk(TTsplStorage::Dram));
    {
        std::lock_guard lock(g_waitsMutex);
        g_waitLog = nullptr;
    }
    EXPECT_EQ(read.bytes, "A.BAS,ONE.BAS\r");
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(port.log, QStringList({"discard", "write ZZZFILES N\r\n", "sleep 300", "read", "read", "read"}));
    EXPECT_EQ(RecordedWaits(), std::vector<uint32_t>{300});

    // a list that lacks the name is looked at again, and the one that names it ends the looks
    LogPort again;
    again.replies = {"A.BAS\r", "A.BAS,ONE.BAS\r"};
    const TTsplStoredCheck found = CheckTsplStored(again, TTsplStorage::Flash, {"ONE.BAS"});
    EXPECT_TRUE(found.listCame);
    EXPECT_TRUE(found.missing.isEmpty());
    EXPECT_EQ(again.log.count("write ZZZFILES F\r\n"), 2);

    // a stop ends the read of a list that does not come, and no look follows
    LogPort silent;
    std::atomic<int> asked{0};
    const TTsplStoredCheck stopped =
        CheckTsplStored(silent, TTsplStorage::Flash, {"ONE.BAS"}, [&] { return ++asked > 3; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.listCame);
    EXPECT_LE(silent.reads, 3) << "the read waits no longer once stopped";
    EXPECT_EQ(silent.log.count("write ZZZFILES F\r\n"), 1);
    prt::SetSleepHook(nullptr);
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

    // A fresh download window sends `paths` to the chosen storage and ends.
    void Download(const QStringList& paths, bool dram = false)
    {
        T_frmDownloadFile_TSPL w;
        w.SetStorageDram(dram);
        w.show();
        for (const QString& path : paths) {
            nextFile = path;
            w.btnAddClick();
        }
        w.btnDownloadClick();
        w.WaitForSender();
        TsplClosePort();
    }
    // A download file for the name: the rest of the DOWNLOAD command.
    QString CommandFile(const char* file, const QByteArray& name)
    {
        const QString path = prog.Root() + file;
        prt::test::WriteTestFile(path, "\"" + name + "\",3,abc");
        return path;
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

// The managers' list and the check after a download read a printer's list alike: names after
// ", ", a name with a blank in it, a list ended by LF alone; each is listed, printed by its
// name and found after a download. In both languages.
TEST_F(StorageWin, EveryNameIsListedHoweverThePrinterSeparatesThem)
{
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.listReply = "A.BAS, MY FILE.BAS ,ONE.BAS\n"; });
    for (const char* section : {"1033", "2052"}) {
        SCOPED_TRACE(section);
        PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QLatin1String(section));
        T_frmTempletManage f;
        f.show();
        EXPECT_EQ(Items(f.lstImagesList), QStringList({"A.BAS", "MY FILE.BAS", "ONE.BAS"}));
        EXPECT_TRUE(f.btnDelAll->isEnabled());
        EXPECT_EQ(prt::test::CaptionFaults(&f).join("; ").toStdString(), "");
        f.adjustSize();
        EXPECT_TRUE(f.grab().save(QStringLiteral(PRT_DL_TEST_OUT_DIR) + "/T_frmTempletManage_names_" + section + ".png"));
        f.lstImagesList->setCurrentRow(1);
        f.MouseClick(f.btnPrint);
        f.close();
    }
    PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
    EXPECT_EQ(SimFirmware(printer).tsplRuns, (std::vector<QByteArray>{"MY FILE.BAS", "MY FILE.BAS"}));
    boxes.clear();
    Download({CommandFile("one.cmd", "ONE.BAS")});
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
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
    const QString noList = ReplaceFirst(T("FormDownloadFile_TSPL_NoList"), "{0}", "\r\nBIG.BAS (" + big + ")");
    const QString lineLost = ReplaceFirst(T("FormDownloadFile_TSPL_LineLost"), "{0}", "\r\nBIG.BAS (" + big + ")");
    ASSERT_FALSE(T("FormDownloadFile_TSPL_NotListed").isEmpty());
    ASSERT_FALSE(T("FormDownloadFile_TSPL_NoList").isEmpty());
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
            // a line that ended is "did not take the data" when a write failed; on the network
            // the printer's end took every byte first: sent, not known whether stored
            const bool ended = fault.faults.closeAfterBytes >= 0 || fault.faults.disconnectAfterBytes >= 0;
            if (ended && serial)
                EXPECT_EQ(box.text, writeFailed);
            else if (ended)
                EXPECT_TRUE(box.text == writeFailed || box.text == lineLost) << box.text.toStdString();
            else  // a line no longer read may hold no more bytes: the write fails
                EXPECT_TRUE(box.text == notListed || box.text == noList
                            || (fault.faults.stopReadingAfterBytes >= 0 && box.text == writeFailed))
                    << box.text.toStdString();
            EXPECT_EQ(prt::MsgBoxIconOf(box.flags), prt::MsgBoxIcon::Error);
            if (fault.faults.storesNothing) {
                EXPECT_EQ(box.text, notListed) << "every byte went out";
            }
            const QByteArray shown = box.text.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('\r'), 0, 0).toUtf8();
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
    EXPECT_EQ(prt::MsgBoxIconOf(boxes.calls()[0].flags), prt::MsgBoxIcon::Warning) << "the warning's own icon";
    EXPECT_TRUE(printer.received().contains("ZZZFILES N\r\n")) << "the DRAM list is read";
    // the named file missing from the list: it is named, the unchecked one is not
    boxes.clear();
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.tsplDram = {{"R.BAS", "r"}}; });
    printer.setFaults([] { SimFaults f; f.storesNothing = true; return f; }());
    w.btnDownloadClick();
    w.WaitForSender();
    printer.setFaults({});
    EXPECT_EQ(boxes.texts(),
              QStringList{ReplaceFirst(T("FormDownloadFile_TSPL_NotListed"), "{0}", "\r\nONE.BAS (" + named + ")")});
}

namespace {

// Names stored ahead of a download: "NAME0000.BAS" ... (13 bytes a name in the list).
std::vector<std::pair<QByteArray, QByteArray>> StoredAhead(int count)
{
    std::vector<std::pair<QByteArray, QByteArray>> files;
    for (int i = 0; i < count; ++i)
        files.emplace_back("NAME" + QByteArray::number(i).rightJustified(4, '0') + ".BAS", QByteArray(1, 'x'));
    return files;
}

} // namespace

// A good download is told good over the network and a 9600-baud line that carries the bytes
// at its rate, whatever the list holds ahead of the new name, however late the printer
// answers and in whichever letter case it lists names; each cell with the window's real
// waits. 1,000 names at 9600 baud (about 13 s a list) only with PRT_SLOW_MATRIX=1.
TEST_F(StorageWin, AGoodDownloadIsConfirmedOverEachLineHoweverLongTheList)
{
    using Case = SimListingShape::Case;
    struct Cell {
        const char* what;
        bool serial;
        int ahead;        // names stored ahead of the new one
        int delayMs;      // the list answered this late
        Case names;
        QByteArray sent;  // the stored name in the file
        bool myFile;      // "MY FILE.BAS" stored first
        int staleBytes;   // bytes the printer sends back during the transfer
        bool slow;
    } cells[] = {
        {"network, 0 names ahead", false, 0, 0, Case::AsStored, "NEW.BAS", false, 0, false},
        {"network, 50 names ahead", false, 50, 0, Case::AsStored, "NEW.BAS", false, 0, false},
        {"network, 200 names ahead", false, 200, 0, Case::AsStored, "NEW.BAS", false, 0, false},
        {"network, 1000 names ahead", false, 1000, 0, Case::AsStored, "NEW.BAS", false, 0, false},
        {"network, 200 names, 150 ms late", false, 200, 150, Case::AsStored, "NEW.BAS", false, 0, false},
        {"network, 200 names, 1.5 s late", false, 200, 1500, Case::AsStored, "NEW.BAS", false, 0, false},
        {"network, 1000 names, 1.5 s late", false, 1000, 1500, Case::AsStored, "NEW.BAS", false, 0, false},
        {"network, listed in lower case", false, 50, 0, Case::Lower, "NEW.BAS", false, 0, false},
        {"network, listed in upper case", false, 50, 0, Case::Upper, "new.bas", false, 0, false},
        {"network, MY FILE.BAS ahead", false, 50, 0, Case::AsStored, "NEW.BAS", true, 0, false},
        {"network, 768 bytes sent back", false, 50, 0, Case::AsStored, "NEW.BAS", false, 768, false},
        {"9600 baud, 0 names ahead", true, 0, 0, Case::AsStored, "NEW.BAS", false, 0, false},
        {"9600 baud, 50 names ahead", true, 50, 0, Case::AsStored, "NEW.BAS", false, 0, false},
        {"9600 baud, 200 names ahead", true, 200, 0, Case::AsStored, "NEW.BAS", false, 0, false},
        {"9600 baud, 50 names, 150 ms late", true, 50, 150, Case::AsStored, "NEW.BAS", false, 0, false},
        {"9600 baud, 50 names, 1.5 s late", true, 50, 1500, Case::AsStored, "NEW.BAS", false, 0, false},
        {"9600 baud, listed in lower case, MY FILE.BAS ahead", true, 50, 0, Case::Lower, "NEW.BAS", true, 0, false},
        {"9600 baud, 1000 names ahead", true, 1000, 0, Case::AsStored, "NEW.BAS", false, 0, true},
        {"9600 baud, 200 names, 150 ms late", true, 200, 150, Case::AsStored, "NEW.BAS", false, 0, true},
        {"9600 baud, 200 names, 1.5 s late", true, 200, 1500, Case::AsStored, "NEW.BAS", false, 0, true},
        {"9600 baud, 1000 names, 1.5 s late", true, 1000, 1500, Case::AsStored, "NEW.BAS", false, 0, true},
    };
    const bool slow = qEnvironmentVariable("PRT_SLOW_MATRIX") == QLatin1String("1");
    prt::SetSleepHook(nullptr);  // the window's own waits
    int com = 40;
    for (const Cell& c : cells) {
        if (c.slow && !slow)
            continue;
        SCOPED_TRACE(c.what);
        SimEditFirmware(printer, [&](SimFirmwareState& s) {
            s.tsplFlash = StoredAhead(c.ahead);
            if (c.myFile)
                s.tsplFlash.insert(s.tsplFlash.begin(), {"MY FILE.BAS", "x"});
        });
        printer.setListingShape({c.delayMs, 0, c.names});
        printer.noteConnection();
        SimTestLine line(printer, c.serial, server->portString(), ++com, c.serial ? 9600 : 115200);
        ASSERT_TRUE(line.ok());
        line.paceAtBaud();
        SetCurrentPortString(line.portString());
        if (c.staleBytes > 0)
            printer.pushUnsolicited(QByteArray(c.staleBytes - 1, 'S') + "\r");
        const QString file = CommandFile("new.cmd", c.sent);
        boxes.clear();
        QElapsedTimer took;
        took.start();
        Download({file});
        const qint64 ms = took.elapsed();
        line.stop();
        printer.setListingShape({});
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        const SimFirmwareState s = SimFirmware(printer);
        ASSERT_FALSE(s.tsplFlash.empty());
        EXPECT_EQ(s.tsplFlash.back().first, c.sent) << "stored last";
        EXPECT_EQ(s.tsplFlash.size(), size_t(c.ahead + (c.myFile ? 2 : 1)));
        std::printf("[ TSPL storage matrix ] %s: %s (%lld ms)\n", c.what,
                    boxes.texts().value(0).toUtf8().constData(), static_cast<long long>(ms));
    }
}

// The list's first byte may come up to 2 s after the 300 ms: a list 800 ms or 1.5 s late is
// read; one 2.5 s late is not, and the window says no list came (not that the printer did
// not store the file).
TEST_F(StorageWin, AListUpTo2sLateIsRead)
{
    const QString file = CommandFile("one.cmd", "ONE.BAS");
    const QString noList = ReplaceFirst(T("FormDownloadFile_TSPL_NoList"), "{0}", "\r\nONE.BAS (" + file + ")");
    struct Case {
        int delayMs;
        QString box;
    } cases[] = {
        {800, T("_DownloadSuccess")},
        {1500, T("_DownloadSuccess")},
        {2500, noList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayMs);
        SimEditFirmware(printer, [](SimFirmwareState& s) { s.tsplFlash.clear(); });
        printer.setListingShape({c.delayMs, 0, SimListingShape::Case::AsStored});
        boxes.clear();
        Download({file});
        printer.setListingShape({});
        EXPECT_EQ(boxes.texts(), QStringList{c.box});
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(SimFirmware(printer).tsplFlash.size(), 1u) << "stored each time";
    }
}

// The list command goes out, then the 300 ms, then the read (the waits recorded, none slept).
TEST_F(StorageWin, TheListIsRead300msAfterItsCommand)
{
    {
        std::lock_guard lock(g_waitsMutex);
        g_waits.clear();
    }
    prt::SetSleepHook(&RecordSleep);
    Download({CommandFile("one.cmd", "ONE.BAS")});
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(RecordedWaits(), std::vector<uint32_t>{300});
}

// A list of 307,214 bytes (23,631 names ahead of the new one) is read whole: the new name,
// listed last, is found.
TEST_F(StorageWin, AListOfMoreThan256KiBIsReadWhole)
{
    SimEditFirmware(printer, [](SimFirmwareState& s) {
        s.tsplFlash.clear();
        for (int i = 0; i < 23631; ++i)
            s.tsplFlash.emplace_back("N" + QByteArray::number(i).rightJustified(7, '0') + ".BAS", "x");
    });
    Download({CommandFile("last.cmd", "LASTNM.BAS")});
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    QByteArray list;
    for (const auto& f : SimFirmware(printer).tsplFlash)
        list += f.first + ",";
    list.chop(1);
    EXPECT_EQ(list.size() + 1, 307214) << "the list and its CR";
    EXPECT_TRUE(list.endsWith(",LASTNM.BAS"));
}

// The longest quoted name a file may start with (255 bytes) is found in the list, not left
// unchecked.
TEST_F(StorageWin, TheLongestQuotedNameIsConfirmed)
{
    const QByteArray name(255, 'N');
    Download({CommandFile("long.cmd", name)});
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(SimFirmware(printer).tsplFlash.back().first, name);
}

// A list that lacks one of several files names that file and its path: here the second of
// two named files, behind one without a name.
TEST_F(StorageWin, TheFailureNamesTheFileTheListLacks)
{
    const QString bare = prog.Root() + "bare.cmd";
    prt::test::WriteTestFile(bare, "BARE.BAS,3,abc\r\n");
    const QString one = CommandFile("one.cmd", "ONE.BAS");
    const QString two = CommandFile("two.cmd", "TWO.BAS");
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.listReply = "A.BAS,ONE.BAS\r"; });
    Download({bare, one, two});
    EXPECT_EQ(boxes.texts(),
              QStringList{ReplaceFirst(T("FormDownloadFile_TSPL_NotListed"), "{0}", "\r\nTWO.BAS (" + two + ")")});
}

// No list at all after the download: the window says it cannot tell, in its own words (in
// both languages), not that the printer did not store the files.
TEST_F(StorageWin, NoListAtAllIsToldAsSuch)
{
    const QString one = CommandFile("one.cmd", "ONE.BAS");
    SimEditFirmware(printer, [](SimFirmwareState& s) { s.tsplFlash.clear(); });
    printer.setFaults([] { SimFaults f; f.storesNothing = true; return f; }());  // an empty storage lists nothing
    Download({one});
    printer.setFaults({});
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], ReplaceFirst(T("FormDownloadFile_TSPL_NoList"), "{0}", "\r\nONE.BAS (" + one + ")"));
    EXPECT_NE(T("FormDownloadFile_TSPL_NoList"), T("FormDownloadFile_TSPL_NotListed"));
    EXPECT_EQ(prt::MsgBoxIconOf(boxes.calls()[0].flags), prt::MsgBoxIcon::Error);
    const QString english = T("FormDownloadFile_TSPL_NoList");
    PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("2052"));
    const QString chinese = T("FormDownloadFile_TSPL_NoList");
    EXPECT_FALSE(chinese.isEmpty());
    EXPECT_NE(chinese, english);
    EXPECT_TRUE(chinese.contains("{0}"));
}
