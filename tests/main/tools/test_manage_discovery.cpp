// Network printer discovery against responders on 127.0.0.1, the discovery window, and the
// printer-management window writing the printer list through the main window's Add and
// Modify.
#include "MainFixture.h"

#include "FormMain_Label.h"
#include "FormNetDiscovery.h"
#include "FormPrinterManage_Label.h"
#include "SimUdpResponder.h"
#include "mdlCurrentPrinter.h"
#include "mdlFormOpeners.h"
#include "mdlGlobalVar.h"
#include "mdlLanguage.h"
#include "mdlNetDiscovery.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "PrtIni.h"
#include "PrtPort.h"
#include "PrtTexts.h"
#include "mdlStartup.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using mainwin::TempProgram;
using prt::sim::SimUdpResponder;
using prt::test::MsgBoxRecorder;

TEST(Discovery, RequestRepliesAndPortStrings)
{
    // The request is the bare text getval "printer_message" with nothing after it: 6 letters, a
    // blank and the 17-byte quoted name make 24, so any terminator added to the request fails the
    // size check.
    EXPECT_EQ(DiscoveryRequest(), QByteArray("getval \"printer_message\""));
    EXPECT_EQ(DiscoveryRequest().size(), 24);

    struct Case {
        QByteArray reply;
        const char* address;
        const char* name;
        const char* port;
    };
    const Case cases[] = {
        {"192.168.0.7\r\nPrinter A", "192.168.0.7", "Printer A", "NET,192.168.0.7"},
        {"10.0.0.5\r\nZR905K\r\nextra", "10.0.0.5", "ZR905K", "NET,10.0.0.5"},
        {"192.168.0.7", "192.168.0.7", "", "NET,192.168.0.7"},  // fewer than two lines: no name
        {"", "", "", ""},
        {"192.168.0.256\r\nX", "192.168.0.256", "X", ""},
        {"192.168.0\r\nX", "192.168.0", "X", ""},
        {" 192.168.0.7\r\nX", " 192.168.0.7", "X", ""},
        {"1.2.3.4.5\r\nX", "1.2.3.4.5", "X", ""},
        {"a.b.c.d\r\nX", "a.b.c.d", "X", ""},
        {"10.0.0.9\r\n\xE6\x89\x93\xE5\x8D\xB0", "10.0.0.9", "\xE6\x89\x93\xE5\x8D\xB0", "NET,10.0.0.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        const TDiscoveryReply r = ParseDiscoveryReply(c.reply);
        EXPECT_EQ(r.Address, QString::fromUtf8(c.address));
        EXPECT_EQ(r.Name, QString::fromUtf8(c.name));
        // An empty expected port means DiscoveryPortString returns an empty string, which is how a
        // reply that cannot be listed as openable shows.
        EXPECT_EQ(DiscoveryPortString(r), c.port);
    }
    // Bytes that are not UTF-8 are taken as 8-bit text.
    EXPECT_EQ(ParseDiscoveryReply("1.1.1.1\r\n\xE9t\xE9").Name, QString::fromLatin1("\xE9t\xE9"));
    // The 0xE9 bytes cannot be read as UTF-8 here, so the whole name must come back byte for byte
    // as 8-bit text with no replacement character. The second reply puts such a byte at the very
    // end of the name.
    EXPECT_EQ(ParseDiscoveryReply("1.1.1.1\r\ncaf\xE9").Name, QString::fromLatin1("caf\xE9")) << "a last byte too";

    // The target setting: broadcast by default, a loopback responder when set.
    SetDiscoveryTargetOverride({});
    // With no override, the host is the limited broadcast address and the port is whatever the
    // caller passes.
    EXPECT_EQ(DiscoveryTarget(3289).Host, "255.255.255.255");
    EXPECT_EQ(DiscoveryTarget(8089).Port, 8089);
    // The override "host:port" replaces both parts: the caller asks for 3289 and gets 4711.
    SetDiscoveryTargetOverride("127.0.0.1:4711");
    EXPECT_EQ(DiscoveryTarget(3289).Host, "127.0.0.1");
    EXPECT_EQ(DiscoveryTarget(3289).Port, 4711);
    // The override is set through a free function, not on an object, so it is cleared here so that
    // later tests resolve the target normally.
    SetDiscoveryTargetOverride({});
}

// Discovery offers an address exactly when the port engine opens "NET," and that address:
// a listed printer can always be opened.
TEST(Discovery, AnAddressIsOfferedExactlyWhenThePortEngineOpensIt)
{
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"192.168.0.7", true}, {"0.0.0.0", true},      {"255.255.255.255", true}, {"10.0.0.250", true},
        {"1.5.01.1", false},   {"01.2.3.4", false},    {"1.2.3.04", false},       {"1.2.3.4:9100", false},
        {"1.2.3.", false},     {"+1.2.3.4", false},    {"1.2.3.4 ", false},       {"1.2.3.256", false},
        {"1..3.4", false},     {"0x1.2.3.4", false},   {"", false},               {"1.2.3.4\t", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Each address goes through the same two-line reply parse that discovery uses, so the port
        // string is checked on a parsed reply.
        const TDiscoveryReply r = ParseDiscoveryReply(QByteArray(c.address) + "\r\nP");
        EXPECT_EQ(IsStrictIPv4(c.address), c.opens);
        EXPECT_EQ(DiscoveryPortString(r), c.opens ? QString("NET,") + c.address : QString());
        prt::sdk::PortSpec spec;
        // The port engine's parser accepts every strict address and also the port suffix and the
        // trailing blank or tab. Every address that discovery offers therefore opens, while the
        // three looser forms are still kept out of the list by IsStrictIPv4.
        EXPECT_EQ(prt::sdk::ParsePortString(QString("NET,") + c.address, &spec) == prt::sdk::PRT_OK,
                  c.opens || QByteArray(c.address) == "1.2.3.4:9100" || QByteArray(c.address) == "1.2.3.4 " ||
                      QByteArray(c.address) == "1.2.3.4\t")
            << "the port string also takes a TCP port and blanks around the address";
    }
}

TEST(Discovery, TwoRespondersInArrivalOrderThenThreeEmptyWaits)
{
    // The reply from .20 is sent at once and the reply from .10 80 ms later; the replies must be
    // listed in that arrival order, not sorted by address.
    SimUdpResponder responder({{"192.168.0.20\r\nSecond-but-first", 0}, {"192.168.0.10\r\nLater", 80}},
                              DiscoveryRequest());
    ASSERT_TRUE(responder.ok());
    SetDiscoveryTargetOverride(responder.target());
    TNetDiscovery d;
    // Each empty wait lasts 150 ms, and the scan ends after three of them in a row, as
    // EmptyReceives reports.
    d.IdleMs = 150;
    QSignalSpy done(&d, &TNetDiscovery::finished);
    QElapsedTimer t;
    t.start();
    // The override is set before DiscoveryTarget resolves the target, so the scan goes to the
    // responder. It is cleared once the scan has finished.
    ASSERT_TRUE(d.Start(DiscoveryTarget(DISCOVERY_PORT_PRINTER_LIST)));
    ASSERT_TRUE(done.wait(5000));
    SetDiscoveryTargetOverride({});
    ASSERT_EQ(d.Replies().size(), 2);
    EXPECT_EQ(d.Replies()[0].Name, "Second-but-first");
    EXPECT_EQ(d.Replies()[1].Address, "192.168.0.10");
    EXPECT_EQ(d.EmptyReceives(), 3);
    // Worked timing: the last reply comes at 80 ms, then three empty waits of 150 ms follow, for
    // at least 530 ms. The 20 ms of slack allows for timer coarseness.
    EXPECT_GE(t.elapsed(), 80 + 3 * 150 - 20) << "three empty waits after the last reply";
    // The responder saw exactly one datagram, the request itself, so the scan sends once and never
    // repeats it.
    EXPECT_EQ(responder.received(), QList<QByteArray>({DiscoveryRequest()}));
    EXPECT_EQ(done.count(), 1);
}

namespace {

// `count` printers 10.0.x.y answering at once, in order.
std::vector<SimUdpResponder::Printer> Fleet(int count)
{
    std::vector<SimUdpResponder::Printer> many;
    for (int i = 0; i < count; ++i)
        many.push_back({QByteArray("10.0.") + QByteArray::number(i / 250) + "." + QByteArray::number(1 + i % 250) +
                            "\r\nP" + QByteArray::number(i),
                        0});
    return many;
}

// Names keeps the order of the replies, so comparing lists checks the order as well as the names.
QStringList Names(const QList<TDiscoveryReply>& replies)
{
    QStringList out;
    for (const TDiscoveryReply& r : replies)
        out << r.Name;
    return out;
}

// These are the names Fleet sends, P0 up to P(count-1), in the order they are sent.
QStringList FleetNames(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("P%1").arg(i);
    return out;
}

// A scan of `count` printers on loopback that answer at once, with short empty waits.
struct FleetScan {
    SimUdpResponder responder;
    TNetDiscovery d;
    // The spy is declared after d and so is built after it, which lets it connect to d's finished
    // signal during construction.
    QSignalSpy done{&d, &TNetDiscovery::finished};
    explicit FleetScan(int count) : responder(Fleet(count), DiscoveryRequest()) { d.IdleMs = 150; }
    bool Start()
    {
        SetDiscoveryTargetOverride(responder.target());
        // responder.ok() is checked first, so a responder that failed to bind never starts a scan.
        // The override lives only around the call that reads it.
        const bool started = responder.ok() && d.Start(DiscoveryTarget(DISCOVERY_PORT_PRINTER_LIST));
        SetDiscoveryTargetOverride({});
        return started;
    }
};

} // namespace

// A fleet of 300 is listed whole: only a flood far above any fleet ends a scan early.
TEST(Discovery, EveryAnswerOfAFleetIsKept)
{
    FleetScan scan(300);
    TNetDiscovery& d = scan.d;
    // The default flood guard is at least 65536 replies, so a fleet of 300 never reaches it.
    EXPECT_GE(d.MaxReplies, 65536);
    ASSERT_TRUE(scan.Start());
    ASSERT_TRUE(scan.done.wait(10000));
    EXPECT_EQ(Names(d.Replies()), FleetNames(300)) << "every answer, in the order it came";
    // Quiet means the empty waits ended the scan, not the flood guard and not the time limit.
    EXPECT_EQ(d.EndReason(), TDiscoveryEnd::Quiet);
    // CutNote takes the text keys for a flood cut and a time-limit cut, and it gives an empty
    // string when the scan ended quietly.
    EXPECT_EQ(d.CutNote("FormDLFile_ScanCutFlood", "FormDLFile_ScanCutTimeLimit"), "") << "nothing to say";
}

// A thousand answers that come while the thread is busy elsewhere wait in the socket's
// buffer until the loop reads them: none is dropped.
TEST(Discovery, AFleetAnsweringWhileTheThreadIsBusyIsKeptWhole)
{
    FleetScan scan(1000);
    TNetDiscovery& d = scan.d;
    SimUdpResponder& responder = scan.responder;
    QSignalSpy& done = scan.done;
    ASSERT_TRUE(scan.Start());
    QFile rmemMax(QStringLiteral("/proc/sys/net/core/rmem_max"));
    // If the kernel caps socket buffers below 2 MiB, the thousand answers cannot all wait in the
    // buffer, so the test is skipped. If the file cannot be read, the test goes on.
    if (rmemMax.open(QIODevice::ReadOnly) && rmemMax.readAll().trimmed().toLongLong() < 2 * 1024 * 1024)
        GTEST_SKIP() << "the kernel grants no socket a buffer for a thousand answers (net.core.rmem_max)";
    // The discovery socket must have a receive buffer of at least 2 MiB so that all thousand
    // datagrams fit while nothing reads them.
    EXPECT_GE(d.ReceiveBufferBytes(), 2 * 1024 * 1024);
    // the thread does not get back to its loop until every answer is out
    for (int i = 0; i < 2000 && responder.sentCount() < 1000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above only sleeps and never runs the Qt event loop, so every answer has been sent
    // before discovery reads any. Only done.wait below lets it read.
    ASSERT_EQ(responder.sentCount(), 1000);
    ASSERT_TRUE(done.wait(10000));
    // All thousand come back, in the order they were sent: none was dropped from the buffer.
    EXPECT_EQ(Names(d.Replies()), FleetNames(1000));
}

// The flood guard and the time limit end a scan early, and the window is told which, with
// the count of answers taken or the limit in seconds.
TEST(Discovery, FloodGuardAndTimeLimitSayWhyTheScanEnded)
{
    // These test-only text keys hold a {0} placeholder, so CutNote's substitution is checked
    // without the shipped texts. They are emptied again at the end.
    prt::SetLangText("TestFlood", "Stopped after {0} answers.");
    prt::SetLangText("TestTime", "Stopped after {0} s.");
    {
        SimUdpResponder responder(Fleet(6));
        SetDiscoveryTargetOverride(responder.target());
        TNetDiscovery d;
        // Six printers answer but the guard is 4, so the scan stops after keeping the fourth reply
        // and the other two are not listed.
        d.MaxReplies = 4;
        QSignalSpy done(&d, &TNetDiscovery::finished);
        ASSERT_TRUE(d.Start(DiscoveryTarget(DISCOVERY_PORT_PRINTER_LIST)));
        ASSERT_TRUE(done.wait(3000));
        EXPECT_EQ(Names(d.Replies()), FleetNames(4));
        EXPECT_EQ(d.EndReason(), TDiscoveryEnd::Flood);
        // {0} becomes the count of replies kept, 4.
        EXPECT_EQ(d.CutNote("TestFlood", "TestTime"), "Stopped after 4 answers.");
    }
    {
        // answers keep coming every 50 ms for 2 s, past a limit of 0.6 s, and the empty
        // waits are too long to end the scan first
        std::vector<SimUdpResponder::Printer> slow = Fleet(40);
        for (auto& p : slow)
            p.delayMs = 50;
        SimUdpResponder responder(slow);
        SetDiscoveryTargetOverride(responder.target());
        TNetDiscovery d;
        // An empty wait of 2 s would outlast the whole 2 s stream of answers, so only the 600 ms
        // limit can end this scan.
        d.IdleMs = 2000;
        d.TotalLimitMs = 600;
        QSignalSpy done(&d, &TNetDiscovery::finished);
        ASSERT_TRUE(d.Start(DiscoveryTarget(DISCOVERY_PORT_PRINTER_LIST)));
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(d.EndReason(), TDiscoveryEnd::TimeLimit);
        EXPECT_LT(d.Replies().size(), 40);
        // The limit of 600 ms rounded up to whole seconds gives 1.
        EXPECT_EQ(d.CutNote("TestFlood", "TestTime"), "Stopped after 1 s.") << "whole seconds, rounded up";
    }
    SetDiscoveryTargetOverride({});
    prt::SetLangText("TestFlood", {});
    prt::SetLangText("TestTime", {});
}

namespace {

// Unlike the discovery tests, this fixture builds and shows a real main window over a temporary
// program folder. Each test writes its own printer list before starting.
class ManageWindows : public ::testing::Test {
protected:
    void SetUp() override { mainwin::ResetMainState(); }
    void TearDown() override
    {
        SetFormShowHook({});
        SetDiscoveryTargetOverride({});
        // The window is destroyed before FinalizeStartup, so it is gone before the startup state
        // made in Start is torn down.
        form_.reset();
        FinalizeStartup();
        mainwin::ResetMainState();
    }
    T_frmMain_Label* Start(const QByteArray& list)
    {
        // The list is written before the window is built, so the window loads this text as its
        // rows.
        TempProgram::Write(p_.ListPath(), list);
        InitStartupModules();
        InitStartupModes();
        CreateGlobalSingletons();
        // The window is built only after the three startup steps above. TearDown undoes them with
        // FinalizeStartup once the window is gone.
        form_.reset(new T_frmMain_Label());
        form_->show();
        return form_.get();
    }
    static void Save(QWidget* w, const char* name)
    {
        // Screenshots go to the directory given at compile time. The ASSERT inside this static
        // helper ends only Save, not the calling test.
        const QString out = QStringLiteral(PRT_MAIN_TEST_OUT_DIR) + "/" + name;
        ASSERT_TRUE(w->grab().save(out));
    }
    TempProgram p_;
    std::unique_ptr<T_frmMain_Label> form_;
};

} // namespace

TEST_F(ManageWindows, DiscoveryWindowListsMarksAndHandsTheAddressToTheMainWindow)
{
    SimUdpResponder responder({{"192.168.0.21\r\nZR905K-Shop", 0}, {"192.168.0.22\r\nZR905K-Store", 40}});
    SetDiscoveryTargetOverride(responder.target());
    T_frmMain_Label* f = Start("ZR905K|NET|NET,192.168.0.99|x|0\r\n");
    // The hook runs in place of showing the discovery window and drives it to the end inside
    // RunFunction, so all its checks run before RunFunction returns.
    SetFormShowHook([](QWidget* w) {
        auto* d = qobject_cast<TForm13*>(w);
        ASSERT_NE(d, nullptr);
        // Short waits keep the scan and the pause after it brief.
        d->Discovery()->IdleMs = 60;
        d->AfterScanMs = 10;
        d->show();
        QSignalSpy ended(d, &TForm13::scanEnded);
        d->btnFW->click();
        // The scan button stays disabled while a scan runs and is enabled again when scanEnded
        // fires.
        EXPECT_FALSE(d->btnFW->isEnabled());
        ASSERT_TRUE(ended.wait(3000));
        EXPECT_TRUE(d->btnFW->isEnabled());
        ASSERT_EQ(d->lvPortList->topLevelItemCount(), 2);
        d->lvPortList->topLevelItem(0)->setSelected(true);
        d->lvPortList->clearSelection();
        // Only the selected row carries the "[-]" mark: selecting row 1 takes the mark off row 0,
        // and gChosenPrinterAddress follows the selection.
        d->lvPortList->topLevelItem(1)->setSelected(true);  // the mark moves
        EXPECT_EQ(d->lvPortList->topLevelItem(0)->text(0), "");
        EXPECT_EQ(d->lvPortList->topLevelItem(1)->text(0), "[-]");
        EXPECT_EQ(d->lvPortList->topLevelItem(1)->text(1), "ZR905K-Store");
        EXPECT_EQ(gChosenPrinterAddress, "192.168.0.22");
        Save(d, "form13.png");
        // Open hands back the chosen address. The main window rewrites only the port field of its
        // selected row and keeps the model, the notes and the last field.
        d->btnOpen->click();
    });
    f->RunFunction("btnIPMessage");
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "ZR905K|NET|NET,192.168.0.22|x|0\r\n");
    EXPECT_EQ(GetCurrentPortString(), "NET,192.168.0.22");

    // Close hands nothing back.
    SetFormShowHook([](QWidget* w) { qobject_cast<TForm13*>(w)->btnClose->click(); });
    // A second run ended with Close must leave the line as the first run wrote it.
    f->RunFunction("btnIPMessage");
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "ZR905K|NET|NET,192.168.0.22|x|0\r\n");
}

// The discovery window lists a whole fleet, and a scan cut by the flood guard or by the
// time limit says so under the list, in English and in Chinese.
TEST_F(ManageWindows, DiscoveryWindowListsAFleetAndTellsACutScan)
{
    SimUdpResponder responder(Fleet(300), DiscoveryRequest());
    SetDiscoveryTargetOverride(responder.target());
    Start("");
    for (const char* section : {"1033", "2052"}) {
        SCOPED_TRACE(section);
        // The texts of section 1033 and then of 2052 are published, so the captions and the notes
        // checked below come from that language.
        PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QString::fromLatin1(section));
        TForm13 d;
        d.Discovery()->IdleMs = 150;
        d.AfterScanMs = 0;
        d.show();
        // Each scan clicks the button and waits for scanEnded. The note must be hidden right after
        // the click even when the previous scan left one showing.
        const auto scan = [&d] {
            QSignalSpy ended(&d, &TForm13::scanEnded);
            d.btnFW->click();
            EXPECT_FALSE(d.lblScanNote->isVisible()) << "a new scan takes the last note away";
            ASSERT_TRUE(ended.wait(10000));
        };
        scan();
        ASSERT_EQ(d.lvPortList->topLevelItemCount(), 300) << "every printer that answered";
        EXPECT_EQ(d.lvPortList->topLevelItem(299)->text(1), "P299");
        EXPECT_FALSE(d.lblScanNote->isVisible());

        // The guard is set on the window's own discovery object and still holds on its next scan.
        d.Discovery()->MaxReplies = 7;
        scan();
        EXPECT_EQ(d.lvPortList->topLevelItemCount(), 7);
        EXPECT_TRUE(d.lblScanNote->isVisible());
        // The note is the flood text with {0} replaced by the 7 rows kept.
        EXPECT_EQ(d.lblScanNote->text(), prt::LangText("FormDLFile_ScanCutFlood").replace("{0}", "7"));
        // CaptionFaults must report nothing for the window while the note is shown.
        EXPECT_EQ(prt::test::CaptionFaults(&d).join("; ").toStdString(), "");
        Save(&d, (QByteArray("form13_flood_") + section + ".png").constData());

        d.Discovery()->MaxReplies = 65536;
        d.Discovery()->IdleMs = 2000;  // nothing ends the scan before its limit
        // The guard is put back far above 300 and the empty wait made long, so the 400 ms limit
        // ends the scan and the note shows 1 second, rounded up.
        d.Discovery()->TotalLimitMs = 400;
        scan();
        EXPECT_EQ(d.lblScanNote->text(), prt::LangText("FormDLFile_ScanCutTimeLimit").replace("{0}", "1"));
        EXPECT_TRUE(d.lblScanNote->isVisible());
        EXPECT_EQ(prt::test::CaptionFaults(&d).join("; ").toStdString(), "");
        Save(&d, (QByteArray("form13_timelimit_") + section + ".png").constData());
    }
}

// A reply whose address the port engine would refuse is listed but cannot be chosen: the
// main window's row keeps its port.
TEST_F(ManageWindows, AReplyWithAnAddressThatCannotOpenIsNotHandedBack)
{
    SimUdpResponder responder({{"1.5.01.1\r\nOdd", 0}});
    SetDiscoveryTargetOverride(responder.target());
    T_frmMain_Label* f = Start("ZR905K|NET|NET,192.168.0.99|x|0\r\n");
    SetFormShowHook([](QWidget* w) {
        auto* d = qobject_cast<TForm13*>(w);
        ASSERT_NE(d, nullptr);
        d->Discovery()->IdleMs = 60;
        d->AfterScanMs = 10;
        d->show();
        QSignalSpy ended(d, &TForm13::scanEnded);
        d->btnFW->click();
        ASSERT_TRUE(ended.wait(3000));
        ASSERT_EQ(d->lvPortList->topLevelItemCount(), 1);
        // Column 2 shows the address exactly as received, even though it cannot be chosen.
        EXPECT_EQ(d->lvPortList->topLevelItem(0)->text(2), "1.5.01.1");
        d->lvPortList->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(d->lvPortList->topLevelItem(0)->text(0), "");
        // Selecting the row sets no mark and no chosen address, so Open has nothing to hand back.
        EXPECT_EQ(gChosenPrinterAddress, "");
        d->btnOpen->click();
    });
    f->RunFunction("btnIPMessage");
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "ZR905K|NET|NET,192.168.0.99|x|0\r\n");
    // Both the file line and the current port string keep .99.
    EXPECT_EQ(GetCurrentPortString(), "NET,192.168.0.99");
}

// The model list names each model once, even when the company list names one twice.
TEST_F(ManageWindows, ModelListNamesEachModelOnce)
{
    // J83 is named twice. The combo shows each model once, in sorted order: J83, TE62, V64.
    TempProgram::Write(p_.FilesDir() + "CompanyPrinterList_Label.txt", "V64\r\nJ83\r\nTE62\r\nJ83\r\n");
    T_frmMain_Label* f = Start("V64|USB|USB||0\r\n");
    QStringList shown;
    SetFormShowHook([&shown](QWidget* w) {
        auto* m = qobject_cast<T_frmPrinterManage_Label*>(w);
        m->show();
        for (int i = 0; i < m->cmbPrinterName->count(); ++i)
            shown << m->cmbPrinterName->itemText(i);
        m->btnClose->click();
    });
    f->RunFunction("btnAddPrinter");
    EXPECT_EQ(shown, QStringList({"J83", "TE62", "V64"}));
    // The shipped list names each model once.
    const QStringList shipped =
        QString::fromUtf8(TempProgram::Read(prt::test::SourceDir() + "/files/CompanyPrinterList_Label.txt"))
            .split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    QStringList once = shipped;
    // removeDuplicates keeps first occurrences in their order, so equality means the shipped file
    // repeats no model.
    once.removeDuplicates();
    EXPECT_EQ(shipped, once);
}

// The main window's delete on a hand-edited list: the notes stay as they were written and
// only printer lines are rows.
TEST_F(ManageWindows, DeleteKeepsTheLinesThatAreNotPrinters)
{
    // "# shop" is a note and "J83" has no fields, so only the V64 and TE62 lines are rows.
    T_frmMain_Label* f = Start("# shop\r\nV64|USB|USB|a|1\r\nJ83\r\nTE62|NET|NET,127.0.0.1|b|0\r\n");
    ASSERT_EQ(f->RowCount(), 2);
    // The recorder answers the delete confirmation with OK.
    MsgBoxRecorder boxes(prt::IDOK_);
    f->SelectRow(0);
    f->btnDeletePrinter->click();
    // The V64 line is gone and the note and the bare "J83" line stay in place. The file now begins
    // with an empty line.
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "\r\n# shop\r\nJ83\r\nTE62|NET|NET,127.0.0.1|b|0\r\n");
    EXPECT_EQ(f->RowCount(), 1);
    // With row 0 deleted, TE62 is the remaining row and becomes the default printer.
    EXPECT_EQ(PrtDefName, "TE62");
}

TEST_F(ManageWindows, AddThenModifyWriteThePrinterListLines)
{
    T_frmMain_Label* f = Start("V64|USB|USB|desk|0\r\n");
    // Add: a network printer.
    SetFormShowHook([](QWidget* w) {
        auto* m = qobject_cast<T_frmPrinterManage_Label*>(w);
        ASSERT_NE(m, nullptr);
        m->show();
        EXPECT_EQ(m->Mode, "Add");
        SelectComboItemExact(m->cmbPrinterName, "TE62");
        m->cmbPortType->setCurrentText("NET");
        EXPECT_EQ(m->txtIPAddress->text(), "192.168.0.33") << "switching to NET resets the address";
        m->txtIPAddress->setText("127.0.0.9");
        m->edtNotes->setText("shop floor");
        Save(m, "printermanage.png");
        m->btnOK->click();
    });
    f->RunFunction("btnAddPrinter");
    // The new line is appended as model|port type|port string|notes|0, and the port string carries
    // the "NET," prefix.
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "V64|USB|USB|desk|0\r\nTE62|NET|NET,127.0.0.9|shop floor|0\r\n");
    // The added row is selected and becomes the default printer.
    EXPECT_EQ(f->SelectedRow(), 1);
    EXPECT_EQ(PrtDefName, "TE62");

    // Modify the new row: the window shows its values; a serial port replaces the address.
    SetFormShowHook([](QWidget* w) {
        auto* m = qobject_cast<T_frmPrinterManage_Label*>(w);
        m->show();
        EXPECT_EQ(m->Mode, "Modify");
        EXPECT_EQ(m->cmbPrinterName->currentText(), "TE62");
        EXPECT_EQ(m->cmbPortType->currentText(), "NET");
        EXPECT_EQ(m->txtIPAddress->text(), "127.0.0.9");
        EXPECT_EQ(m->edtNotes->text(), "shop floor");
        m->cmbPortType->setCurrentText("LPT");
        m->cmbParallel->clear();
        // The parallel list is cut to one entry. "LPT2:" is written as LPT2, without its colon.
        m->cmbParallel->addItem("LPT2:");
        m->edtNotes->setText("moved");
        m->btnOK->click();
    });
    f->RunFunction("btnModifyPrinter");
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "V64|USB|USB|desk|0\r\nTE62|LPT|LPT2|moved|0\r\n");
    EXPECT_EQ(GetCurrentPortString(), "LPT2");
}

TEST_F(ManageWindows, RefusedInputLeavesTheFileAlone)
{
    T_frmMain_Label* f = Start("V64|USB|USB|desk|0\r\n");
    const QByteArray before = TempProgram::Read(p_.ListPath());
    MsgBoxRecorder boxes;
    struct Step {
        std::function<void(T_frmPrinterManage_Label*)> edit;
        const char* text;
    };
    const Step steps[] = {
        {[](T_frmPrinterManage_Label* m) { m->edtNotes->setText("a|b"); },
         "A printer field may not contain \"|\" or a line break."},
        {[](T_frmPrinterManage_Label* m) {
             m->cmbPortType->setCurrentText("NET");
             m->txtIPAddress->setText("1.2.3.4\n");
         },
         "A printer field may not contain \"|\" or a line break."},
        {[](T_frmPrinterManage_Label* m) { m->cmbPrtVerOfTool->setCurrentIndex(-1); }, nullptr},
    };
    const char* badAddress =
        "The IP address is not valid. Enter four numbers from 0 to 255 separated by dots, for example 192.168.0.33.";
    std::vector<Step> all(std::begin(steps), std::end(steps));
    // Network addresses the port engine refuses: such a row could never be opened.
    for (const char* address : {"999.1.1.1", "abc", "", "1.5.01.1", "192.168.0", "192.168.0.7:0"})
        all.push_back({[address](T_frmPrinterManage_Label* m) {
                           m->cmbPortType->setCurrentText("NET");
                           m->txtIPAddress->setText(address);
                       },
                       badAddress});
    // A model whose line would read as a comment (a hand-edited model list may name one).
    all.push_back({[](T_frmPrinterManage_Label* m) {
                       // The model is added to the combo first so that setCurrentText can select
                       // it.
                       m->cmbPrinterName->addItem("#J83");
                       m->cmbPrinterName->setCurrentText("#J83");
                   },
                   "A printer model may not begin with \"#\" or \";\": the printer list would read its line as a "
                   "comment."});
    for (const Step& s : all) {
        boxes.clear();
        bool stayedOpen = false;
        SetFormShowHook([&](QWidget* w) {
            auto* m = qobject_cast<T_frmPrinterManage_Label*>(w);
            m->show();
            s.edit(m);
            m->btnOK->click();
            // Whether the window stayed open is read right after the click, before the hook hides
            // it for the next step.
            stayedOpen = m->isVisible() && m->OKFlag == 0;
            m->hide();
        });
        f->RunFunction("btnAddPrinter");
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.calls().size(), 1u);
        if (s.text)
            EXPECT_EQ(boxes.calls()[0].text, s.text);
        else
            EXPECT_FALSE(boxes.calls()[0].text.isEmpty()) << "the version message";
        // The file must still be byte for byte what it was before any step.
        EXPECT_EQ(TempProgram::Read(p_.ListPath()), before);
    }
}

// The file changed after the list was loaded: OK on Modify writes nothing when the file no
// longer holds the row as loaded, says so, closes the window, and the list is read again.
// A row that only moved is still found and modified.
TEST_F(ManageWindows, ModifyActsOnlyOnTheRowAsItWasLoaded)
{
    T_frmMain_Label* f = Start("V64|USB|USB|desk|0\r\nTE62|NET|NET,127.0.0.1|b|0\r\n");
    f->SelectRow(1);
    f->lvPrinterListClick();
    QByteArray meanwhile;
    bool closed = false;
    SetFormShowHook([&](QWidget* w) {
        auto* m = qobject_cast<T_frmPrinterManage_Label*>(w);
        m->show();
        // The hook writes `meanwhile` after the Modify window has opened, so the file changes
        // after the list was loaded.
        TempProgram::Write(p_.ListPath(), meanwhile);
        m->edtNotes->setText("moved");
        m->btnOK->click();
        closed = !m->isVisible();
        m->hide();
    });
    MsgBoxRecorder boxes;
    // A J83 line is put above the rows and TE62's line is otherwise unchanged. Modify finds the
    // row by its loaded text at its new place, changes its notes only, and shows no message.
    meanwhile = "J83|USB|USB||0\r\nV64|USB|USB|desk|0\r\nTE62|NET|NET,127.0.0.1|b|0\r\n";
    f->RunFunction("btnModifyPrinter");
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "J83|USB|USB||0\r\nV64|USB|USB|desk|0\r\nTE62|NET|NET,127.0.0.1|moved|0\r\n");

    // The row the window edits (row 1, V64 since the reload) was edited by hand meanwhile.
    ASSERT_EQ(f->RememberedRow(), 1);
    // After the reload, row 1 is V64. Its notes now read "front desk" in the file and TE62 is
    // gone, so the loaded line is no longer found: nothing is written, one information box is
    // shown, the window closes and the list is read again.
    meanwhile = "J83|USB|USB||0\r\nV64|USB|USB|front desk|0\r\n";
    f->RunFunction("btnModifyPrinter");
    EXPECT_TRUE(closed);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text,
              "The printer list file was changed after the list was loaded, so nothing was saved. The list is now "
              "read again.");
    EXPECT_EQ(boxes.calls()[0].flags, unsigned(prt::MB_ICONINFORMATION_));
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), meanwhile);
    ASSERT_EQ(f->RowCount(), 2);
    // Column 3 of the reread row shows the notes as edited by hand.
    EXPECT_EQ(f->lvPrinterList->topLevelItem(1)->text(3), "front desk");
}

// A network row written with the prefix in small letters opens in the port engine; Modify
// shows its bare address and OK keeps it.
TEST_F(ManageWindows, ModifyTakesTheNetworkPrefixOffInAnyCase)
{
    // The prefix is written as "net," on one line and "Net," on the other.
    T_frmMain_Label* f = Start("TE62|NET|net,127.0.0.1|b|0\r\nV64|NET|Net,127.0.0.2||0\r\n");
    QString shown;
    SetFormShowHook([&](QWidget* w) {
        auto* m = qobject_cast<T_frmPrinterManage_Label*>(w);
        m->show();
        shown = m->txtIPAddress->text();
        m->btnOK->click();
    });
    MsgBoxRecorder boxes;
    f->RunFunction("btnModifyPrinter");
    EXPECT_EQ(shown, "127.0.0.1");
    f->SelectRow(1);
    f->lvPrinterListClick();
    f->RunFunction("btnModifyPrinter");
    EXPECT_EQ(shown, "127.0.0.2");
    EXPECT_TRUE(boxes.calls().empty());
    // OK with no edit still rewrites both lines, each with the prefix as "NET,".
    EXPECT_EQ(TempProgram::Read(p_.ListPath()), "TE62|NET|NET,127.0.0.1|b|0\r\nV64|NET|NET,127.0.0.2||0\r\n");
}

TEST(ManagePortString, EveryPortType)
{
    // ManagePortString takes the port type, serial port, baud rate, parallel port and address. COM
    // gives the port and the baud rate, LPT gives the parallel port, USB gives nothing more, and
    // NET gives the address unchecked.
    EXPECT_EQ(ManagePortString("COM", "COM3:", "115200", "", ""), "COM3,BAUDRATE_115200");
    EXPECT_EQ(ManagePortString("LPT", "", "", "LPT1:", ""), "LPT1");
    EXPECT_EQ(ManagePortString("USB", "", "", "", ""), "USB");
    EXPECT_EQ(ManagePortString("NET", "", "", "", "not an address"), "NET,not an address");
    // An unknown port type gives an empty string.
    EXPECT_EQ(ManagePortString("XYZ", "", "", "", ""), "");
    // Only the first colon is taken out, so "COM1:x:" keeps "x:" after COM1.
    EXPECT_EQ(ManagePortString("COM", "COM1:x:", "9600", "", ""), "COM1x:,BAUDRATE_9600") << "first colon only";
}

// The words of the port engine's result codes, as the README's table gives them.
TEST_F(ManageWindows, PortResultCodesHaveTheirMeaningInWords)
{
    Start("V64|USB|USB||0\r\n");  // loads the English texts
    struct Case {
        int code;
        const char* words;
    };
    // Codes with no words, such as 0, -7 and 42, give an empty string.
    const Case cases[] = {
        {-10, "port string not understood"},
        {-11, "device missing"},
        {-13, "network connection refused or unreachable"},
        {-14, "connection or write timed out"},
        {-15, "read or write failed, or the printer closed the connection"},
        {-20, "the serial line is marked exclusive though no program holds it; restarting what provides the line, "
              "for example socat, frees it"},
        {-21, "the serial line is in use by this program: another of its windows or connections holds it"},
        {0, ""},
        {-7, ""},
        {42, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortResultWords(c.code), c.words) << c.code;
    // The message is the text, a colon and the code, followed by the words in parentheses when the
    // code has any; without words, it ends at the code.
    EXPECT_EQ(PortResultMessage("Failed to open the port", -13),
              "Failed to open the port:-13 (network connection refused or unreachable)");
    EXPECT_EQ(PortResultMessage("Failed to open the port", 42), "Failed to open the port:42");
    // Every code the engine gives has words in both languages, in the files of both tools.
    for (const char* name : {"UtilityForLabelLanguage.ini", "UtilityForMobileLanguage.ini"}) {
        const QString file = prt::test::SourceDir() + "/files/" + name;
        // This list of codes is wider than the cases above: each code needs a _PortResult key that
        // is not empty in both sections of both files.
        for (int code : {5, -6, -10, -11, -12, -13, -14, -15, -16, -17, -18, -19, -20, -21})
            for (const char* section : {"1033", "2052"})
                EXPECT_FALSE(prt::IniReadString(file, section, QString("_PortResult%1").arg(code), QString()).isEmpty())
                    << name << " " << section << " " << code;
    }
    const QString file = prt::test::SourceDir() + "/files/UtilityForLabelLanguage.ini";
    // The label tool's bad-address message must also exist in both languages.
    for (const char* section : {"1033", "2052"})
        EXPECT_FALSE(prt::IniReadString(file, section, LANGKEY_ManageBadAddress, QString()).isEmpty()) << section;
}

// A failed connection test names the failure beside its code.
TEST_F(ManageWindows, ConnectionTestShowsWhatTheFailureMeans)
{
    // A loopback port nobody listens on: the connection is refused.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Binding to port 0 lets the kernel pick a free loopback port, which getsockname then reads
    // back. Closing the socket without listening leaves that port with nobody on it, so a
    // connection is refused.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
    ::close(s);
    const QString closed = QString("127.0.0.1:%1").arg(ntohs(a.sin_port));

    T_frmMain_Label* f = Start("V64|USB|USB|desk|0\r\n");
    MsgBoxRecorder boxes;
    SetFormShowHook([&closed](QWidget* w) {
        auto* m = qobject_cast<T_frmPrinterManage_Label*>(w);
        m->show();
        m->cmbPortType->setCurrentText("NET");
        // The address with its port suffix goes straight into the field. The connection test runs
        // without the checks that OK makes.
        m->txtIPAddress->setText(closed);
        m->btnConnectTest->click();
        // Close ends the window without writing any line.
        m->btnClose->click();
    });
    f->RunFunction("btnAddPrinter");
    ASSERT_EQ(boxes.calls().size(), 1u);
    // The refused connection gives code -13 and, in parentheses, its words.
    EXPECT_EQ(boxes.calls()[0].text, "Failed to open the port:-13 (network connection refused or unreachable)");
}
