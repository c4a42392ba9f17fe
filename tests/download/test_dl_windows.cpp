// The download windows end to end against the printer simulator over loopback: a
// selected printer, the real language texts, the file dialog and message boxes
// intercepted, the sender's waits skipped.
#include "FormDLF.h"
#include "FormDLFile.h"
#include "FormDLFont.h"
#include "FormDLUF.h"
#include "FormDownloadFile_TSPL.h"
#include "FormTempletManage.h"
#include "AnsweredWaits.h"
#include "DLWindowFixture.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtIni.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "SimRoads.h"
#include "PrtSdk.h"
#include "SimTcpServer.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLThread.h"
#include "mdlFormOpeners.h"
#include "mdlGlobalVar.h"
#include "mdlKesaVar.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPubFunc.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QStyleHints>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <functional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>
#include <mutex>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace prt::sim;
using prt::test::Hex;
using prt::test::ToHex;

namespace {

// The link's and the sender's waits are cut short, not skipped: the simulator's thread gets a few ms to
// answer before a read's own grace time starts, also on a loaded machine.
void NoSleep(uint32_t ms)
{
    if (ms > 0)
        QThread::msleep(std::min<uint32_t>(ms, 10));
}

// The waits asked for while NoteRealSleep stands in for the sleep (GUI thread only); they
// are waited for whole.
std::vector<uint32_t>& NotedSleeps()
{
    static std::vector<uint32_t> waits;
    return waits;
}

void NoteRealSleep(uint32_t ms)
{
    NotedSleeps().push_back(ms);
    QThread::msleep(ms);
}

// A TSPL template of TEXT lines, at least `bytes` long.
QByteArray TsplTextForm(int bytes)
{
    QByteArray form;
    while (form.size() < bytes)
        form += "TEXT 10,10,\"3\",0,1,1,\"" + QByteArray::number(form.size()) + "\"\r\n";
    return form;
}

// The simulator reads on its own thread: wait (briefly) until it has seen something.
using prt::test::WaitFor;

bool Logged(SimPrinter& printer, const QByteArray& doBody)
{
    return WaitFor([&] {
        const auto log = SimDoLog(printer);
        return std::find(log.begin(), log.end(), doBody) != log.end();
    });
}

// The printer serves one connection at a time: once it takes a new one, it has read every
// byte of the earlier ones (which their clients have closed).
bool ReadEverythingSent(SimPrinter& printer, const SimTcpServer& server)
{
    const int before = printer.connections();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    ::inet_pton(AF_INET, server.address().toLatin1().constData(), &to.sin_addr);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    const bool taken = connected && WaitFor([&] { return printer.connections() > before; });
    if (fd >= 0)
        ::close(fd);
    return taken;
}


struct DirectPath;

class DlWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwin::ResetMainState();
        SetLabelConfigFileNames();
        StartPrinter("ZPL");
    }
    void StartPrinter(const QByteArray& ppl)
    {
        PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
        ASSERT_TRUE(StartDownloadSim(printer, server, ppl));
        Select(GetModelName_V64());
        prt::SetSleepHook(&NoSleep);
        prt::dl::SetDLSleeperForTests(&NoSleep);
        prt::dl::SetDLOpenFileDialog([this](QWidget*, const QString& filter) {
            filters << filter;
            return nextFile;
        });
    }
    void TearDown() override
    {
        EndDownloadSim(*server);
        mainwin::ResetMainState();
    }
    // The selection road's part that these windows read: names, port, printer object.
    void Select(const QString& model)
    {
        SetCurrentPrinterNames(model, model);
        SetPrinterSdkKind(1);
        ASSERT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
    }
    QString Picture(const QString& name, int w, int h)
    {
        return prt::test::WriteDiagonalPicture(prog.Root() + name, w, h);
    }
    void RunDirectCase(const DirectPath& p, int others, bool serial, const SimListingShape& shape, int stale,
                       int line);
    // The file type, then the file through the window's file dialog.
    template <typename Window>
    void ChooseFile(Window& f, int type, const QString& file)
    {
        f.cmbFileType->setCurrentIndex(type);
        f.cmbFileTypeChange();
        nextFile = file;
        f.Button7Click();
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = prog.Root() + name;
        prt::test::WriteTestFile(path, bytes);
        return path;
    }
    static QString T(const char* key) { return prt::LangText(QLatin1String(key)); }
    static QString LengthMessage(const QString& name)
    {
        QString m;
        CheckAsciiFileName(name, m);
        return m;
    }
    void Save(QWidget* w, const QString& name)
    {
        w->adjustSize();
        ASSERT_TRUE(w->grab().save(QStringLiteral(PRT_DL_TEST_OUT_DIR) + "/" + name + ".png"));
    }

    // Faults part way through a transfer (about half of some 30 KB), and one that takes
    // everything and stores nothing.
    enum class MidFault { Silent, NotReading, Close, Reset, StoresNothing };
    static std::vector<std::pair<MidFault, const char*>> MidTransferFaults()
    {
        return {{MidFault::Silent, "silent"},
                {MidFault::NotReading, "no longer reading"},
                {MidFault::Close, "closing (FIN)"},
                {MidFault::Reset, "resetting (RST)"},
                {MidFault::StoresNothing, "stores nothing"}};
    }
    // The quick font (or user font) window, shown.
    static std::unique_ptr<TDLFontFileForm> ShowFontFileWindow(bool quick)
    {
        std::unique_ptr<TDLFontFileForm> f;
        if (quick)
            f = std::make_unique<TfrmDLFont>();
        else
            f = std::make_unique<TfrmDLUF>();
        f->show();
        return f;
    }
    // The sender's waits hold while `released` is false (`waiting` tells that one began),
    // then pass as NoSleep's.
    static void HoldSenderWaits(std::atomic<bool>& waiting, std::atomic<bool>& released)
    {
        prt::dl::SetDLSleeperForTests([&waiting, &released](uint32_t ms) {
            if (!released) {
                waiting = true;
                while (!released)
                    QThread::msleep(1);
            }
            NoSleep(ms);
        });
    }
    // Sets the pending fault on the printer (right before the click that starts the download).
    void ArmFault(int half = 15000)
    {
        SimFaults sf;
        switch (pending) {
        case MidFault::Silent: sf.silentAfterBytes = half; break;
        case MidFault::NotReading: sf.stopReadingAfterBytes = half; break;
        case MidFault::Close: sf.closeAfterBytes = half; break;
        case MidFault::Reset: sf.disconnectAfterBytes = half; break;
        case MidFault::StoresNothing: sf.storesNothing = true; break;
        }
        printer.setFaults(sf);
    }

    mainwin::TempProgram prog;
    SimPrinter printer;
    std::unique_ptr<SimTcpServer> server;
    prt::test::MsgBoxRecorder boxes;
    QString nextFile;
    QStringList filters;
    MidFault pending = MidFault::Silent;
};

// ---- the file download window ------------------------------------------------------------------

TEST_F(DlWin, ImageToFlashAndRamThroughTheOpenerTable)
{
    const QString pic = Picture("photo.jpeg.png", 9, 3);
    nextFile = pic;
    bool ran = false;
    SetFormShowHook([&](QWidget* w) {
        auto* f = qobject_cast<TfrmDLFile*>(w);
        ASSERT_NE(f, nullptr);
        f->show();
        EXPECT_EQ(GetPrinterSdkKind(), 1) << "the window works on the TSPL object";
        EXPECT_EQ(f->btnDLFile->text(), T("msgDL"));
        EXPECT_EQ(f->ComboBox1->currentIndex(), 1) << "flash at show";
        EXPECT_TRUE(f->lblSpace_File->isVisible());
        EXPECT_TRUE(f->btnGetAllTmp->isEnabled()) << "the template model";
        f->Button7Click();
        EXPECT_EQ(f->txtFilePath->text(), pic);
        f->btnDLFileClick();
        EXPECT_EQ(f->btnDLFile->text(), T("msgCC"));
        EXPECT_FALSE(f->Button7->isEnabled()) << "port controls wait for the sender";
        f->WaitForSender();
        EXPECT_EQ(f->btnDLFile->text(), T("msgDL"));
        EXPECT_TRUE(f->Button7->isEnabled());
        ASSERT_EQ(f->lvFonts->topLevelItemCount(), 1);
        EXPECT_EQ(f->lvFonts->topLevelItem(0)->text(0), T("FormDLFile_cmbLakeBoart2"));
        EXPECT_EQ(f->lvFonts->topLevelItem(0)->text(1), "photo.jpeg.GRF");
        // RAM
        f->ComboBox1->setCurrentIndex(0);
        f->btnDLFileClick();
        f->WaitForSender();
        Save(f, "TfrmDLFile");
        ran = true;
    });
    SetPrinterSdkKind(0);
    ASSERT_TRUE(ShowFormModal("TfrmDLFile"));
    SetFormShowHook({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(boxes.texts(), QStringList({T("_DownloadSuccess"), T("_DownloadSuccess")}));
    const auto files = SimStoredFiles(printer);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "E_photo.jpeg.GRF") << "the name is cut at its last dot";
    EXPECT_EQ(files[1].name, "R_photo.jpeg.GRF");
    // form A of the 9 x 3 picture: R = 2, one band, the diagonal dots black
    EXPECT_EQ(ToHex(files[0].data.left(10)), "02 00 01 00 80 00 40 00 20 00");
    EXPECT_EQ(files[0].data.size(), 4 + 16);
    EXPECT_EQ(filters.first(), "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png");
    EXPECT_EQ(GetPrinterSdkKind(), 0) << "the kind before the window";
    EXPECT_EQ(GetCmdOpenedFlag(), 0);
}

TEST_F(DlWin, TemplatesAndAutoTemplatesByPacket)
{
    TfrmDLFile f;
    f.show();
    struct Case {
        int type;
        int storage;
        const char* ppl;
        const char* handshakeName;
        const char* typeWord;
    } cases[] = {
        {1, 1, "ZPL", "E_form.zpl.prn", "labels"},
        {1, 0, "ZPL", "R_form.zpl.prn", "labels"},
        {2, 1, "TSPL", "E_form.tspl.prn", "autoform"},
    };
    const QByteArray body("^XA^FO10,10^FDHi^FS^XZ\r\n");
    nextFile = File("form.prn", body);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handshakeName);
        f.cmbFileType->setCurrentIndex(c.type);
        f.cmbFileTypeChange();
        EXPECT_TRUE(f.cmbPPL->isVisible());
        EXPECT_FALSE(f.cmbImageTimes->isVisible());
        f.ComboBox1->setCurrentIndex(c.storage);
        f.cmbPPL->setCurrentText(c.ppl);
        f.Button7Click();
        EXPECT_EQ(filters.last(), "*.prn|*.prn");
        f.btnDLFileClick();
        f.WaitForSender();
        const auto hs = SimHandshakes(printer);
        ASSERT_FALSE(hs.empty());
        EXPECT_TRUE(hs.back().contains(QByteArray("\"") + c.typeWord + "\" \"" + c.handshakeName + "\""))
            << hs.back().constData();
        EXPECT_EQ(SimStoredFiles(printer).back().data, body);
    }
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 2);
    ASSERT_EQ(f.lsbAutoTmp->count(), 1);
    EXPECT_EQ(f.lsbAutoTmp->item(0)->text(), "form.tspl.prn");
    EXPECT_EQ(boxes.texts(), QStringList(3, T("_DownloadSuccess")));
    f.close();
}

TEST_F(DlWin, RefusedNamesAndFilesSendNothing)
{
    TfrmDLFile f;
    f.show();
    const QString good = Picture("good.png", 8, 8);
    nextFile = good;
    f.Button7Click();
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {QString(29, 'a') + ".png", LengthMessage(QString(29, 'a') + ".png")},
        {"a b.png", T("msgASCIIFileName")},
        {"a,b.png", T("msgASCIIFileName")},
        {"a\"b.png", T("msgASCIIFileName")},
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9.png"), T("msgASCIIFileName")},
        {"abcdefghijklmn.png", T("_Error_1102")},  // 18 characters
    };
    const QByteArray before = printer.received();
    for (const Case& c : cases) {
        boxes.clear();
        nextFile = prog.Root() + c.name;
        f.Button7Click();
        ASSERT_EQ(boxes.calls().size(), 1u) << c.name.toStdString();
        EXPECT_EQ(boxes.calls()[0].flags, 16u);
        EXPECT_EQ(boxes.calls()[0].text, c.message) << c.name.toStdString();
        EXPECT_EQ(f.txtFilePath->text(), good) << "a refused pick changes nothing";
    }
    EXPECT_EQ(printer.received(), before);
    // 17 characters pass
    nextFile = Picture("abcdefghijklm.png", 8, 8);
    boxes.clear();
    f.Button7Click();
    EXPECT_TRUE(boxes.calls().empty());

    // a file that went away, something there that cannot be read, a picture too wide
    // for 203 dots per inch, no space
    struct Run {
        QString file;
        std::function<void()> before;
        QString message;
    };
    std::vector<Run> runs = {{prog.Root() + "gone.png", [] {}, T("_Err_FileNotExist")}};
    for (const QString& path : prt::test::UnreadableFilePaths(prog.Root(), "locked.png"))
        runs.push_back({path, [] {}, T("Lang_All_00010011_11").replace("{0}", path)});
    runs.push_back({Picture("wide.png", 865, 2), [] {}, T("_E_IC_TooWide").replace("{0}", "865").replace("{1}", "864")});
    runs.push_back({good, [this] { SimSetValue(printer, "remain_capacity", "10"); }, T("mNoSP")});
    for (Run& r : runs) {
        r.before();
        f.GetSpace();
        f.txtFilePath->setText(r.file);
        boxes.clear();
        f.btnDLFileClick();
        ASSERT_EQ(boxes.calls().size(), 1u) << r.message.toStdString();
        EXPECT_EQ(boxes.calls()[0].text, r.message);
        EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
        EXPECT_FALSE(f.IsSenderBusy());
    }
    EXPECT_TRUE(SimHandshakes(printer).empty());
    f.close();
}

TEST_F(DlWin, ResolutionDecidesTheWidthLimit)
{
    TfrmDLFile f;
    f.show();
    struct Case {
        const char* dpi;
        int width;
        bool sent;
    } cases[] = {{"300", 1248, true}, {"300", 1249, false}, {"", 864, true}, {"", 865, false}, {"x", 865, false}};
    for (const Case& c : cases) {
        SimSetValue(printer, "dpi", c.dpi);
        const size_t before = SimHandshakes(printer).size();
        f.txtFilePath->setText(Picture(QString("w%1.png").arg(c.width), c.width, 1));
        boxes.clear();
        f.btnDLFileClick();
        f.WaitForSender();
        EXPECT_EQ(SimHandshakes(printer).size() > before, c.sent) << c.dpi << " " << c.width;
        EXPECT_EQ(f.Resolution(), QByteArray(c.dpi) == "300" ? 300 : 203);
    }
    f.close();
}

TEST_F(DlWin, APictureThePrinterCannotTakeIsRefusedWithTheReason)
{
    auto tooLarge = [](int w, int h) {
        return T("_E_IC_TooLarge").replace("{0}", QString::number(w)).replace("{1}", QString::number(h));
    };
    TfrmDLFile f;
    f.show();
    struct Case { QString path; QString message; };
    const Case cases[] = {
        {File("notes.png", "not a picture\r\n"), T("_E_IC_NotPicture")},
        {File("huge.png", prt::test::PngHeadClaiming(20000, 20000)),
         T("_E_IC_TooWide").replace("{0}", "20000").replace("{1}", "864")},
        // beyond the readers' own limits: the size from the head, not "unreadable"
        {File("over-reader.png", prt::test::PngHeadClaiming(1000001, 1)),
         T("_E_IC_TooWide").replace("{0}", "1000001").replace("{1}", "864")},
        {File("over-reader.bmp", prt::test::BmpHeadClaiming(800, 400000)), tooLarge(800, 400000)},
        {File("over-reader.jpg", prt::test::JpegHeadClaiming(2, 65501)), tooLarge(2, 65501)},
        // higher than the conversion makes: a real picture, and at scale 1.0
        {Picture("line.png", 1, 174762), T("_E_IC_TooTall").replace("{0}", "174762").replace("{1}", "65535")},
        // a good head without pixel data, or with its data cut, passes the look at the head;
        // the conversion tells the file is damaged
        {File("no-pixels.png", prt::test::PngHeadClaiming(8, 8)), T("_E_IC_Unreadable")},
        {File("cut.png", prt::test::ReadTestFile(Picture("whole.png", 40, 30)).chopped(20)), T("_E_IC_Unreadable")},
        // a BMP whose rows end before the last one its head states
        {File("cut.bmp", prt::test::BmpHeadClaiming(40, 30) + QByteArray(40 * 3 * 29, '\0')), T("_E_IC_Unreadable")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.clear();
        f.txtFilePath->setText(c.path);
        f.btnDLFileClick();
        f.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_FALSE(c.message.isEmpty());
        EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
        EXPECT_EQ(GetCmdOpenedFlag(), 0) << "the port is closed again";
    }
    EXPECT_TRUE(T("_E_IC_TooWide").contains("{0}") && T("_E_IC_TooWide").contains("{1}"));
    EXPECT_TRUE(SimHandshakes(printer).empty());
    f.close();
}

TEST_F(DlWin, APictureStoredTopDownIsDownloaded)
{
    // 3 x 2, 24 bits, stored top-down (negative height): top row black, white, white
    const QString topDown =
        File("topdown.bmp", Hex("42 4D 4E 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00 FE FF FF FF"
                                "01 00 18 00 00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                "00 00 000000 FFFFFF FFFFFF 000000 FFFFFF FFFFFF 000000 000000"));
    TfrmDLFile f;
    f.show();
    f.txtFilePath->setText(topDown);
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    ASSERT_EQ(SimHandshakes(printer).size(), 1u);
    const auto files = SimStoredFiles(printer);
    ASSERT_EQ(files.size(), 1u);
    // form A: R = 1, one band, the top row first (black dot 0 a set bit), then the bottom
    // row (black dot 2), then 6 zero rows
    EXPECT_EQ(ToHex(files[0].data), "01 00 01 00 80 20 00 00 00 00 00 00");
    f.close();
}

TEST_F(DlWin, PixelsARunLengthPictureLeavesUnwrittenGoOutAsNoDots)
{
    // 16 x 16, RLE8, palette 0 black, 1 white: a white bottom row ended by the
    // end-of-bitmap escape (15 rows never written); and rows black, white, black, white
    // from the bottom, then the bytes end (a copy cut short: refused, nothing sent)
    const QString endedEarly = File("ended.bmp", Hex("424d44000000000000003e000000280000001000000010000000010008000100"
                                                     "0000060000000000000000000000020000000000000000000000ffffff00"
                                                     "100100000001"));
    const QString cut = File("cut.bmp", Hex("424d80000000000000003e0000002800000010000000100000000100080001000000"
                                            "420000000000000000000000020000000000000000000000ffffff00"
                                            "10000000100100001000000010010000"));
    // form A: R = 2, two bands, top row first, a set bit is a dot
    struct Case {
        QString path;
        QString box;
        std::string payload;  // empty: nothing stored
    } cases[] = {
        {endedEarly, T("_DownloadSuccess"),
         "02 00 02 00"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {cut, T("_E_IC_Unreadable"), ""},
    };
    TfrmDLFile f;
    f.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.clear();
        SimEditDownload(printer, [](SimDownloadState& s) { s.files.clear(); });
        f.txtFilePath->setText(c.path);
        f.btnDLFileClick();
        f.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{c.box});
        const auto files = SimStoredFiles(printer);
        if (c.payload.empty()) {
            EXPECT_TRUE(files.empty());
            continue;
        }
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(ToHex(files[0].data), c.payload);
    }
    f.close();
}

TEST_F(DlWin, CancelStopsTheSenderAndNoNewStartBeforeItEnded)
{
    const prt::test::ScopedDoubleClickInterval noDoubleClick(0);  // the cancel comes at once
    TfrmDLFile f;
    f.show();
    // the printer answers late; the sender waits as it does for a printer (the handshake's
    // answer has its 100 ms), so only the packets are slowed, not the handshake refused
    prt::dl::SetDLSleeperForTests({});
    SimFaults faults;
    faults.replyDelayMs = 40;
    printer.setFaults(faults);
    f.txtFilePath->setText(Picture("big.png", 800, 400));  // 100 x 400 bytes: 40 packets
    f.btnDLFileClick();
    ASSERT_TRUE(f.IsSenderBusy());
    f.btnDLFileClick();  // the cancel branch
    EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
    EXPECT_FALSE(f.ProgressBar2->isVisible());
    f.btnDLFileClick();  // ignored while the old sender ends
    f.WaitForSender();
    EXPECT_EQ(f.Sender().Result(), prt::dl::TDLResult::Cancelled);
    EXPECT_LT(SimPackets(printer).size(), 40u);
    // the printer answers late: it may read the handshake after the sender has gone; a
    // second one would be read by the time it has served the window's connections
    EXPECT_TRUE(WaitFor([&] { return !SimHandshakes(printer).empty(); }));
    ASSERT_TRUE(ReadEverythingSent(printer, *server));
    EXPECT_EQ(SimHandshakes(printer).size(), 1u);
    EXPECT_TRUE(boxes.calls().empty()) << "cancelling shows nothing";
    printer.setFaults({});
    f.close();
}

TEST_F(DlWin, APrinterThatStopsMidTransferGivesTheWindowBackIdle)
{
    TfrmDLFile f;
    f.show();
    f.txtFilePath->setText(Picture("p.png", 16, 16));
    SimEditDownload(printer, [](SimDownloadState& s) { s.handshakeReply = "NO"; });
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("FormGDL_ErrIO")});
    EXPECT_EQ(f.btnDLFile->text(), T("msgDL")) << "a refused handshake gives the button back";

    // 800 x 40 dots: 4 + 5 x 8 x 100 bytes, four packets; the printer stops at the third.
    f.txtFilePath->setText(Picture("wide.png", 800, 40));
    struct Case { const char* what; std::function<void(SimDownloadState&)> fault; const char* message; };
    const Case cases[] = {
        {"status 01 00", [](SimDownloadState& s) { s.badStatusAt = 2; }, "FormGDL_ErrIO"},
        {"bad reply sum", [](SimDownloadState& s) { s.badSumAt = 2; }, "_Err_CheckSum"},
        {"no reply", [](SimDownloadState& s) { s.noReplyAt = 2; }, "FormGDL_ErrIO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        SimEditDownload(printer, [&](SimDownloadState& s) {
            s = SimDownloadState{};
            c.fault(s);
        });
        // What the operator sees while the message is up.
        QString caption;
        bool progressShown = true;
        const prt::MsgBoxHandler previous = prt::SetMessageBoxHandler([&](const prt::MsgBoxCall& call) {
            caption = f.btnDLFile->text();
            progressShown = f.ProgressBar2->isVisible() || f.Label1->isVisible() || f.Label2->isVisible();
            return previous(call);
        });
        f.btnDLFileClick();
        ASSERT_EQ(f.btnDLFile->text(), T("msgCC"));
        f.WaitForSender();
        prt::SetMessageBoxHandler(previous);
        EXPECT_EQ(boxes.texts(), QStringList{T(c.message)});
        EXPECT_EQ(SimPackets(printer).size(), 3u);
        EXPECT_EQ(caption, T("msgDL")) << "idle before the message";
        EXPECT_FALSE(progressShown);
        EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
        EXPECT_FALSE(f.ProgressBar2->isVisible());
        EXPECT_EQ(f.ProgressBar2->value(), 0);
        EXPECT_TRUE(f.Label1->text().isEmpty());
        EXPECT_TRUE(f.Label2->text().isEmpty());
        for (QWidget* w : std::initializer_list<QWidget*>{f.Button7, f.btnGetAllImage, f.cmbFileType, f.ComboBox1})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(GetCmdOpenedFlag(), 0);
        // The next click downloads again (it is no cancel).
        boxes.clear();
        SimEditDownload(printer, [](SimDownloadState& s) { s = SimDownloadState{}; });
        f.btnDLFileClick();
        f.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        EXPECT_EQ(SimPackets(printer).size(), 4u);
        boxes.clear();
    }
    f.close();
}

TEST_F(DlWin, ClosingDuringATransferCancelsAndJoins)
{
    auto* f = new TfrmDLFile;
    f->show();
    prt::dl::SetDLSleeperForTests({});  // real waits: the late answers slow the packets only
    SimFaults faults;
    faults.replyDelayMs = 30;
    printer.setFaults(faults);
    f->txtFilePath->setText(Picture("big.png", 800, 200));
    f->btnDLFileClick();
    ASSERT_TRUE(f->IsSenderBusy());
    f->close();
    EXPECT_FALSE(f->IsSenderBusy());
    delete f;
    printer.setFaults({});
    EXPECT_LT(SimPackets(printer).size(), 20u);
    EXPECT_EQ(GetPrinterSdkKind(), 1);
}

TEST_F(DlWin, KeyValueListPrintAndDelete)
{
    SimEditDownload(printer, [](SimDownloadState& s) {
        s.files = {{"bitmaps", "E_logo.GRF", "1"}, {"bitmaps", "R_sun.GRF", "2"}, {"labels", "E_a.zpl.prn", "3"},
                   {"autoform", "E_x.prn", "4"}, {"autoform", "R_y.prn", "5"}};
    });
    SimSetValue(printer, "bitmaps", "E_logo.GRF,R_sun.GRF,");
    SimSetValue(printer, "labels", "E_a.zpl.prn");
    SimSetValue(printer, "autoform", "E_x.prn,R_y.prn");
    SimSetValue(printer, "autoform_switch", "on");
    TfrmDLFile f;
    f.show();
    f.DoActive_Bitmap(f.btnGetAllImage);
    ASSERT_EQ(f.lvFonts->topLevelItemCount(), 2) << "an empty piece makes no row";
    EXPECT_EQ(f.lvFonts->topLevelItem(1)->text(0), T("FormDLFile_cmbLakeBoart1"));
    EXPECT_EQ(f.lvFonts->topLevelItem(1)->text(1), "sun.GRF");
    // nothing selected
    f.DoActive_Bitmap(f.btnPrintImage);
    EXPECT_EQ(boxes.texts(), QStringList{T("msgsi")});
    EXPECT_EQ(boxes.calls()[0].flags, 64u);
    f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(1));
    f.DoActive_Bitmap(f.btnPrintImage);
    f.DoActive_Bitmap(f.btnDelCurImage);
    EXPECT_EQ(f.lvFonts->topLevelItemCount(), 1);
    EXPECT_TRUE(Logged(printer, "\"print\" \"bitmaps\" \"sun.GRF\"")) << "printed without prefix";
    EXPECT_TRUE(Logged(printer, "\"delete\" \"bitmaps\" \"R_sun.GRF\""));
    EXPECT_EQ(SimStoredFiles(printer).size(), 4u);

    f.DoActive_Label(f.btnGetAllTmp);
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    f.DoActive_Label(f.btnPrintTmp);
    f.DoActive_AutoTmp(f.btnGetAutoTmp);
    ASSERT_EQ(f.lsbAutoTmp->count(), 1);
    EXPECT_EQ(f.lsbAutoTmp->item(0)->text(), "x.prn,y.prn");
    EXPECT_EQ(f.btnSwitchAutoform->text(), T("FormDLFile_btnSwitchAutoform2"));
    f.lsbAutoTmp->setCurrentRow(0);
    f.DoActive_AutoTmp(f.btnPrintAutoTmp);
    EXPECT_TRUE(Logged(printer, "\"print\" \"labels\" \"E_a.zpl.prn\""));
    EXPECT_TRUE(Logged(printer, "\"print\" \"autoform\" \"R_y.prn\""));
    f.DoActive_Label(f.btnDelAllTmp);
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(WaitFor([&] { return SimStoredFiles(printer).size() == 3u; }));
    EXPECT_EQ(GetCmdOpenedFlag(), 0);
    f.close();
}

// The auto-template switch stores the mode and restarts the printer with it: setval
// "autoform_switch", do "save_param", the printer's second, do "reset_printer". They reach
// the printer in that order over every line: a printer that serves many connections at
// once and gets to what they bring late, newest first (what went out on two connections
// within its lag would be taken in the wrong order); one that serves one connection at a
// time (no connection may wait for another the window still holds); a 9600-baud line.
TEST_F(DlWin, TheAutoTemplateSwitchReachesThePrinterInOrder)
{
    for (const auto& [road, what] : kSimRoads) {
        SCOPED_TRACE(what);
        SimRoadLine line(road, printer, *server, 12);
        ASSERT_TRUE(line.ok());
        SetCurrentPortString(line.portString());
        Select(GetModelName_V64());
        SimSetValue(printer, "autoform_switch", "off");
        {
            TfrmDLFile f;
            f.show();
            ASSERT_TRUE(f.btnSwitchAutoform->isEnabled());
            const size_t before = SimTextLog(printer).size();
            const int overlapsBefore = line.overlaps();
            line.setHandlingLag(300);
            // the printer's time after the save is waited for real
            const prt::SleepHook old = prt::SetSleepHook(&NoteRealSleep);
            NotedSleeps().clear();
            f.btnSwitchAutoform->click();
            prt::SetSleepHook(old);
            EXPECT_EQ(f.btnSwitchAutoform->text(), T("FormDLFile_btnSwitchAutoform2"));
            EXPECT_EQ(NotedSleeps(), std::vector<uint32_t>{1000});
            ASSERT_TRUE(WaitFor([&] { return SimTextLog(printer).size() >= before + 3; }));
            const std::vector<SimTextCmd> log = SimTextLog(printer);
            std::vector<std::string> got;
            for (size_t i = before; i < before + 3; ++i)
                got.push_back((log[i].verb + " " + log[i].key + " " + log[i].value).trimmed().toStdString());
            EXPECT_EQ(got, (std::vector<std::string>{"setval autoform_switch on", "do save_param", "do reset_printer"}));
            EXPECT_EQ(line.overlaps(), overlapsBefore) << "a connection opened beside one still open";
            EXPECT_TRUE(boxes.calls().empty());
            f.close();
        }
        SetCurrentPortString(server->portString());
    }
}

// ---- direct printer-language dialects ----------------------------------------------------------

TEST_F(DlWin, DirectTsplImagesAndTemplates)
{
    prog.SetOemCo("Label_Channel");
    SimSetValue(printer, "ppl", "tsc");
    TfrmDLFile f;
    f.show();
    EXPECT_TRUE(f.txtPrintWidth->isVisible()) << "print size and offsets for direct TSPL images";
    EXPECT_EQ(f.tipPrintWidth->text(), "mm");
    nextFile = Picture("logo.png", 9, 3);
    f.Button7Click();
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_TRUE(SimPackets(printer).empty());
    auto files = SimStoredFiles(printer);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].type, "tspl");
    EXPECT_EQ(files[0].name, "logo.BMP");
    // header, then rows as stored with the padding bits set: dot 0 black, then 1 and 2
    EXPECT_EQ(ToHex(files[0].data.mid(62)), "7F FF BF FF DF FF");
    ASSERT_EQ(f.lvFonts->topLevelItemCount(), 1);
    EXPECT_EQ(f.lvFonts->topLevelItem(0)->text(1), "logo.BMP");

    // template to flash by the printer's own command
    boxes.clear();
    f.cmbFileType->setCurrentIndex(1);
    f.cmbFileTypeChange();
    EXPECT_FALSE(f.txtPrintWidth->isVisible());
    nextFile = File("form.prn", "SIZE 40 mm,30 mm\r\n");
    f.Button7Click();
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    files = SimStoredFiles(printer);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "form.BAS");
    EXPECT_EQ(files[1].data, QByteArray("SIZE 40 mm,30 mm\r\n"));
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);

    // print and delete
    printer.clearReceived();
    f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
    f.DoActive_Bitmap(f.btnPrintImage);
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    f.DoActive_Label(f.btnPrintTmp);
    EXPECT_TRUE(WaitFor([&] {
        return printer.received().contains("SIZE 100mm,80mm\r\nDIRECTION 0\r\nCLS\r\nPUTBMP 0,0,\"logo.BMP\"\r\n"
                                           "PRINT 1,1\r\n") &&
               printer.received().contains("RUN \"form.BAS\"\r\n");
    }));
    f.DoActive_Bitmap(f.btnDelCurImage);
    f.DoActive_Label(f.btnDelAllTmp);
    EXPECT_TRUE(WaitFor([&] { return SimStoredFiles(printer).empty(); }));
    EXPECT_EQ(f.lvFonts->topLevelItemCount(), 0);
    f.close();
}

TEST_F(DlWin, DirectDplImagesWithAlternateControlBytes)
{
    prog.SetOemCo("Label_Ardwick_Custom");
    Select(GetModelName_D45());
    SimSetValue(printer, "ppl", "dpl");
    SimSetValue(printer, "control_codes", "alternate");
    SimEditDownload(printer, [](SimDownloadState& s) {
        s.dplStx = 0x7E;
        s.dplSoh = 0x5E;
    });
    TfrmDLFile f;
    f.show();
    EXPECT_EQ(prt::dl::DLStored().dpl, (prt::dl::TDplControl{0x7E, 0x0D, 0x5E}));
    EXPECT_EQ(f.tipPrintWidth->text(), "m");
    // names: 19 characters pass on a direct DPL printer, 20 are refused with "16"
    nextFile = Picture("abcdefghijklmno.png", 9, 3);
    f.Button7Click();
    EXPECT_TRUE(boxes.calls().empty());
    nextFile = prog.Root() + "abcdefghijklmnop.png";
    f.Button7Click();
    EXPECT_EQ(boxes.texts(), QStringList{ReplaceFirst(T("_Error_1102"), "17", "16")});
    boxes.clear();
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    const auto files = SimStoredFiles(printer);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "abcdefghijklmno") << "no extension on a DPL printer";
    EXPECT_EQ(files[0].data.left(2), "BM") << "the work bitmap as stored";
    ASSERT_EQ(f.lvFonts->topLevelItemCount(), 1);
    EXPECT_EQ(f.lvFonts->topLevelItem(0)->text(1), "abcdefghijklmno.BMP");
    printer.clearReceived();
    f.txtXPosition->setText("5");
    f.txtYPosition->setText("12");
    f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
    f.DoActive_Bitmap(f.btnPrintImage);
    EXPECT_TRUE(WaitFor([&] { return printer.received().contains("1Y1100000120005abcdefghijklmno\r\n"); }));
    EXPECT_TRUE(printer.received().contains("~KcLW1000;CL0800\r\n"));
    f.DoActive_Bitmap(f.btnDelAllImage);
    EXPECT_TRUE(WaitFor([&] { return SimStoredFiles(printer).empty(); }));
    f.close();
}

TEST_F(DlWin, DirectZplImages)
{
    prog.SetOemCo("Label_Channel");
    Select(GetModelName_GS_PR540D());
    SimSetValue(printer, "ppl", "zpl");
    TfrmDLFile f;
    f.show();
    EXPECT_FALSE(f.txtPrintWidth->isVisible()) << "no print size for ZPL";
    // a delete-all before any listing sends the empty delete
    printer.clearReceived();
    f.DoActive_Bitmap(f.btnDelAllImage);
    EXPECT_TRUE(WaitFor([&] { return printer.received().contains("^XA\r\n^XZ\r\n"); }));
    nextFile = Picture("logo.png", 9, 3);
    f.Button7Click();
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    const auto files = SimStoredFiles(printer);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "logo.GRF");
    EXPECT_EQ(ToHex(files[0].data), "80 00 40 00 20 00") << "the inverted rows";
    ASSERT_EQ(f.lvFonts->topLevelItemCount(), 1);
    f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
    printer.clearReceived();
    f.DoActive_Bitmap(f.btnPrintImage);
    EXPECT_TRUE(WaitFor(
        [&] { return printer.received().contains("^XA^PW600^LL480^POI^FO100,100^XGE:logo.GRF^FS^XZ"); }));
    f.DoActive_Bitmap(f.btnDelAllImage);
    EXPECT_TRUE(WaitFor([&] { return SimStoredFiles(printer).empty(); }));
    f.close();
}

// ---- creation, texts and the end of a direct path -----------------------------------------------

TEST_F(DlWin, CreatingTheWindowsNeedsNoPrinterAndSendsNothing)
{
    ClearCurrentPrinterNames();
    TsplDestroyGlobalPrinter();
    SetCurrentPortString("USB");
    SetPrinterSdkKind(0);
    for (const char* name : {"TfrmDLFile", "TfrmDLFile_ZR", "TfrmDLUF", "TfrmDLFont"}) {
        QWidget* w = CreateFormByName(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
        EXPECT_FALSE(w->isVisible());
        delete w;
    }
    EXPECT_EQ(TsplGetHandle(), 0u);
    EXPECT_EQ(GetPrinterSdkKind(), 0);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(DlWin, TheWindowsOpenNoConnectionTheySendNothingOn)
{
    // Every connection the file window and the font-file windows open carries their
    // exchange: none is opened and closed again with nothing sent.
    auto step = [&](const char* what) {
        SCOPED_TRACE(what);
        // the connection of the step's last exchange ends when the next one opens
        EXPECT_EQ(printer.silentConnections(), 0) << what;
    };
    SimSetValue(printer, "bitmaps", "E_OLD.GRF");
    {
        TfrmDLFile f;
        f.show();
        step("file window shown");
        f.btnGetAllImage->click();
        step("images listed");
        f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
        f.btnPrintImage->click();
        step("image printed");
        f.txtFilePath->setText(Picture("p.png", 16, 16));
        f.btnDLFileClick();
        f.WaitForSender();
        step("image downloaded");
        f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
        f.btnDelCurImage->click();
        step("image deleted");
        f.btnDelAllImage->click();
        step("all images deleted");
        f.ComboBox1->setCurrentIndex(0);
        emit f.ComboBox1->activated(0);
        step("storage changed");
        f.close();
    }
    step("file window closed");
    for (const bool quick : {false, true}) {
        std::unique_ptr<QDialog> w;
        if (quick)
            w = std::make_unique<TfrmDLFont>();
        else
            w = std::make_unique<TfrmDLUF>();
        auto* f = static_cast<TDLFontFileForm*>(w.get());
        f->show();
        nextFile = File("f.bin", QByteArray(1500, 'f'));
        f->Button2Click();
        f->btnDownloadClick();
        f->WaitForSender();
        f->btnCloseClick();
        step(quick ? "quick font downloaded" : "user font downloaded");
    }
    // One more exchange on a fresh connection: the printer has seen every earlier one end.
    SetPrinterSdkKind(1);
    ASSERT_EQ(TsplOpenPort(GetCurrentPortString()), 0);
    EXPECT_EQ(CmdGetVal(KEY_dpi), "203");
    TsplClosePort();
    EXPECT_EQ(printer.silentConnections(), 0);
    EXPECT_EQ(boxes.texts(), QStringList({T("_DownloadSuccess"), T("_DownloadSuccess"), T("_DownloadSuccess")}));
    const auto log = SimDoLog(printer);
    EXPECT_NE(std::find(log.begin(), log.end(), QByteArray("\"print\" \"bitmaps\" \"OLD.GRF\"")), log.end());
}

TEST_F(DlWin, CaptionsAreWholeInBothLanguages)
{
    for (const char* section : {"1033", "2052"}) {
        PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QString::fromLatin1(section));
        EXPECT_EQ(T("FormDownloadFont_lblSelectFile"),
                  QString::fromUtf8(QByteArray(section) == "1033" ? "Font file:" : "\u9009\u62e9\u5b57\u4f53\u6587\u4ef6\uff1a"));
        std::vector<std::unique_ptr<QDialog>> windows;
        windows.push_back(std::make_unique<TfrmDLFile>());
        windows.push_back(std::make_unique<TfrmDLUF>());
        windows.push_back(std::make_unique<TfrmDLFont>());
        for (auto& w : windows) {
            w->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(prt::test::CaptionFaults(w.get()).join("; ").toStdString(), "") << section << " " << w->metaObject()->className();
            Save(w.get(), QString(w->metaObject()->className()) + "_" + section);
            w->close();
        }
    }
}

TEST_F(DlWin, EveryKeyTheWindowsReadHasBothTexts)
{
    const QStringList keys = {
        "msgDL", "msgCC", "FormGDL_ErrIO", "FormDLF_SpaceInfo", "FormDLF_DLI2", "FormDLF_ProgressInfo",
        "_Err_Select_PPL", "_Err_FileNotExist", "_Err_OpenPort", "_Error_1102", "mNoSP", "_DownloadSuccess",
        "_MSG_Title_Error", "_MSG_Title_Warn", "_MSG_Title_Message", "msgsi", "_Err_CreatePrinter",
        "_Err_CheckSum", "_E_IC", "_E_ITW", "_Err_FileNameLength", "msgASCIIFileName", "_Err_FileToBig", "_Close",
        "FormDLFile_Caption", "FormDLFile_gpbDLFiles", "FormDLFile_lblImageTimes", "FormDLFile_lblPPL_File",
        "FormDLFile_lblDFUType", "FormDLFile_lblSelectFile", "FormDLFile_lblCarPosi", "FormDLFile_cmbLakeBoart1",
        "FormDLFile_cmbLakeBoart2", "FormDLFile_cmbFileType_1", "FormDLFile_cmbFileType_2",
        "FormDLFile_cmbFileType_3", "FormDLFile_btnGetAllImage", "FormDLFile_btnPrintImage",
        "FormDLFile_btnDelCurImage", "FormDLFile_btnDelAllImage", "FormDLFile_btnGetAllTmp",
        "FormDLFile_btnPrintTmp", "FormDLFile_btnDelCurTmp", "FormDLFile_btnDelAllTmp", "FormDLFile_btnGetAutoTmp",
        "FormDLFile_btnPrintAutoTmp", "FormDLFile_btnDeleteAutoTmp", "FormDLFile_btnSwitchAutoform",
        "FormDLFile_btnSwitchAutoform1", "FormDLFile_btnSwitchAutoform2", "FormDLF_lvFontsItem0",
        "FormDLFile_lvImagesItem1", "FormDLFile_lvModulItem1", "FormDLFile_lblPrintImagePosition",
        "FormPrintTextLabel_lblPrintableWidth", "FormPrintTextLabel_lblPrintableHeight",
        "FormPrintTextLabel_lblDColumnOffset", "FormPrintTextLabel_lblDRowOffset", "FormDownloadFont_Caption",
        "FormDownloadFont_lblSelectFile", "FormDownloadFont_btnDownload", "FormDownloadFont_btnDownload1",
        "FormDownloadFont_lblProgressInfo", "FormDownloadFont_ErrIO", "FormParaSet_BQM_lblLanguage",
        "_E_IC_NotPicture", "_E_IC_Unreadable", "_E_IC_TooWide", "_E_IC_TooLarge", "_E_IC_TooTall",
        "FormDLF_lblFontID", "FormDLFile_DirectCancelled", "FormDLFile_DirectCancelledRemoved",
        "_Err_SpaceNoAnswer", "_Err_SpaceUnreadable",
    };
    for (const char* file : {"UtilityForLabelLanguage.ini", "UtilityForMobileLanguage.ini"}) {
        for (const char* section : {"1033", "2052"}) {
            const QString path = prt::test::SourceDir() + "/files/" + file;
            for (const QString& key : keys)
                EXPECT_FALSE(prt::IniReadString(path, section, key, QString()).isEmpty())
                    << file << " [" << section << "] " << key.toStdString();
        }
    }
    // placeholders the windows fill
    EXPECT_TRUE(T("FormDLF_SpaceInfo").contains("{0}") && T("FormDLF_SpaceInfo").contains("{1}"));
    EXPECT_TRUE(T("FormDLF_DLI2").contains("{1}"));
    EXPECT_TRUE(T("_Error_1102").contains("17"));
    for (const char* key : {"_E_IC_TooWide", "_E_IC_TooLarge", "_E_IC_TooTall"})
        EXPECT_TRUE(T(key).contains("{0}") && T(key).contains("{1}")) << key;
    EXPECT_TRUE(T("FormDownloadFont_lblProgressInfo").contains("{1}"));
    EXPECT_TRUE(T("FormDownloadFont_lblProgressInfo").contains("{2}"));
}

// No list at all after a direct download: the box says the file was sent and the printer
// sent no list, so whether it stored it is not known (in both languages), not that the
// printer did not take the data.
TEST_F(DlWin, ADirectImageThePrinterDoesNotListIsReported)
{
    prog.SetOemCo("Label_Channel");
    SimSetValue(printer, "ppl", "tsc");
    TfrmDLFile f;
    f.show();
    f.txtFilePath->setText(Picture("logo.png", 9, 3));
    SimFaults quiet;
    quiet.noReply = true;  // the listing after the write gets no answer
    printer.setFaults(quiet);
    f.btnDLFileClick();
    f.WaitForSender();
    printer.setFaults({});
    EXPECT_EQ(boxes.texts(), QStringList{T("_Err_DownloadNoList").replace("{0}", "logo.BMP")});
    EXPECT_NE(T("_Err_DownloadNoList"), T("FormGDL_ErrIO"));
    const QString english = T("_Err_DownloadNoList");
    PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("2052"));
    const QString chinese = T("_Err_DownloadNoList");
    PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
    EXPECT_TRUE(english.contains("{0}") && chinese.contains("{0}"));
    EXPECT_NE(chinese, english);
    EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
    EXPECT_FALSE(f.IsRunning());
    f.close();
    EXPECT_NE(TsplWriteData(QByteArray("X\r\n")), 0) << "closing the window closed its port";
}

// ---- the ZR window ------------------------------------------------------------------------------

TEST_F(DlWin, ZrWindowImagesToFlashAndPrintPosition)
{
    Select(QStringLiteral("ZR905K"));
    SimSetValue(printer, "dpi", "not a number");
    nextFile = Picture("zr.png", 16, 4);
    TfrmDLFile_ZR f;
    f.show();
    EXPECT_FALSE(f.ComboBox1->isEnabled());
    EXPECT_FALSE(f.cmbFileType->isEnabled());
    EXPECT_EQ(f.ComboBox1->currentIndex(), 1);
    f.Button7Click();
    EXPECT_EQ(filters.last(), "*.bmp|*.bmp");
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(f.Resolution(), 203) << "a reply that is no number is 203 dots per inch";
    ASSERT_EQ(SimStoredFiles(printer).size(), 1u);
    EXPECT_EQ(SimStoredFiles(printer)[0].name, "E_zr.GRF");
    ASSERT_EQ(f.lvFonts->topLevelItemCount(), 1);
    f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
    for (const char* pos : {"12", ""}) {
        f.edtPrintImagePosition->setText(pos);
        SimSetValue(printer, "pic_start_pos", "unset");
        f.DoActive_Bitmap(f.btnPrintImage);
        EXPECT_TRUE(WaitFor([&] { return SimValue(printer, "pic_start_pos") == QByteArray(pos); })) << pos;
    }
    boxes.clear();
    f.edtPrintImagePosition->setText("1\"2");
    // the download and the two prints have arrived
    ASSERT_TRUE(WaitFor([&] { return SimDoLog(printer).size() == 3u; }));
    const size_t prints = SimDoLog(printer).size();
    f.DoActive_Bitmap(f.btnPrintImage);
    EXPECT_EQ(boxes.calls().size(), 1u);
    QThread::msleep(50);
    EXPECT_EQ(SimDoLog(printer).size(), prints) << "nothing is printed";
    Save(&f, "TfrmDLFile_ZR");
    f.close();
}

// ---- the font-file windows --------------------------------------------------------------------------

// A download window whose port does not open tells what the code means: the printer here
// is a loopback port nobody listens on.
TEST_F(DlWin, AFailedOpenSaysWhatItsCodeMeans)
{
    const QString font = File("font.bin", QByteArray(64, 'u'));
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"file download", [] { TfrmDLFile().show(); }},
        {"font manager", [] { TfrmDLF().show(); }},
        {"storage manager", [] { T_frmTempletManage().show(); }},
        {"storage download",
         [] {
             T_frmDownloadFile_TSPL w;
             w.btnDownloadClick();
         }},
        {"user font download",
         [&] {
             TfrmDLUF w;
             w.show();
             w.txtFileName->setText(font);
             w.btnDownloadClick();
         }},
    };
    server->stop();
    for (const Case& c : cases) {
        boxes.clear();
        c.run();
        EXPECT_TRUE(boxes.texts().contains("Failed to open the port:-13 (network connection refused or unreachable)"))
            << c.name << ": " << boxes.texts().join(" | ").toStdString();
        SetCmdOpenedFlag(0);
        prt::dl::DLStored() = prt::dl::TDLStoredState{};
    }
}

TEST_F(DlWin, UserFontTwoPacketsAndTheEncoding)
{
    TfrmDLUF f;
    f.show();
    f.btnDownloadClick();
    EXPECT_TRUE(boxes.calls().empty()) << "an empty name does nothing";
    nextFile = File("font.bin", QByteArray(2048, 'u'));
    f.Button2Click();
    f.cmbFontID->setCurrentText("BIG5");
    f.btnDownloadClick();
    EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFont_btnDownload1"));
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFont_btnDownload"));
    EXPECT_EQ(f.lblProgressInfo->text(),
              ReplaceFirst(ReplaceFirst(T("FormDownloadFont_lblProgressInfo"), "{1}", "2"), "{2}", "2"));
    const auto hs = SimHandshakes(printer);
    ASSERT_EQ(hs.size(), 1u);
    EXPECT_TRUE(hs[0].contains("\"userfont_download\" \"big5\""));
    const auto packets = SimPackets(printer);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(SimStoredFiles(printer)[0].data, QByteArray(2048, 'u'));
    // the size limit
    boxes.clear();
    nextFile = File("max.bin", QByteArray(3133440, 'm'));
    f.Button2Click();
    EXPECT_EQ(f.txtFileName->text(), nextFile);
    const QString accepted = nextFile;
    nextFile = File("over.bin", QByteArray(3133441, 'm'));
    f.Button2Click();
    EXPECT_EQ(boxes.texts(), QStringList{T("_Err_FileToBig")});
    EXPECT_EQ(f.txtFileName->text(), accepted);
    Save(&f, "TfrmDLUF");
    f.btnCloseClick();
}

TEST_F(DlWin, QuickFontHandshakesAndPacketSizes)
{
    struct Case {
        QString model;
        int size;
        QByteArray firstBytes;
        std::vector<int> packetSizes;
        QString progress;  // {1} {2}: the KB sent never shows more than the total
    } cases[] = {
        // in "GDS" and "PackageSize4096"
        {GetModelName_V64(), 5000, Hex("1B 1C 26 20 56 31 20") + "do \"font_download_quick\"\r\n", {4108, 4108},
         "5 5"},
        // in neither: the raw handshake and 1024-byte packets
        {GetModelName_V52(), 2000, Hex("5A 5A 5A 46 4F 4E 54 44 4C 20"), {1036, 1036}, "2 2"},
        // the empty file still sends one packet
        {GetModelName_V52(), 0, Hex("5A 5A 5A 46 4F 4E 54 44 4C 20"), {1036}, ""},
    };
    LoadParameterSetKeys();
    TfrmDLFont f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        Select(c.model);
        f.show();
        EXPECT_EQ(f.PacketSize(), c.packetSizes[0] - 12) << "set at each show";
        nextFile = File(QString("q%1.ttf").arg(c.size), QByteArray(c.size, 'q'));
        f.Button2Click();
        SimEditDownload(printer, [](SimDownloadState& s) { s = SimDownloadState{}; });
        printer.clearReceived();
        boxes.clear();
        f.btnDownloadClick();
        f.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        EXPECT_EQ(ToHex(printer.received().left(c.firstBytes.size())), ToHex(c.firstBytes));
        std::vector<int> sizes;
        for (const QByteArray& p : SimPackets(printer))
            sizes.push_back(int(p.size()));
        EXPECT_EQ(sizes, c.packetSizes);
        if (!c.progress.isEmpty()) {
            const QStringList n = c.progress.split(' ');
            EXPECT_EQ(f.lblProgressInfo->text(),
                      ReplaceFirst(ReplaceFirst(T("FormDownloadFont_lblProgressInfo"), "{1}", n[0]), "{2}", n[1]));
        }
        f.hide();
    }
    // an empty name, a missing file, something there that cannot be read: nothing
    // created, nothing opened
    f.show();
    TsplDestroyGlobalPrinter();
    std::vector<std::pair<QString, QString>> refused = {{QString(), T("_Err_FileNotExist")},
                                                        {prog.Root() + "none.ttf", T("_Err_FileNotExist")}};
    for (const QString& path : prt::test::UnreadableFilePaths(prog.Root(), "locked.ttf"))
        refused.push_back({path, T("Lang_All_00010011_11").replace("{0}", path)});
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name.toStdString());
        boxes.clear();
        f.txtFileName->setText(name);
        f.btnDownloadClick();
        EXPECT_EQ(boxes.texts(), QStringList{message});
        EXPECT_EQ(TsplGetHandle(), 0u);
    }
    Save(&f, "TfrmDLFont");
    f.btnCloseClick();
}

TEST_F(DlWin, FontWindowsRefusalsGiveTheWindowBackIdle)
{
    TfrmDLUF f;
    f.show();
    nextFile = File("f.bin", QByteArray(3000, 'f'));
    f.Button2Click();
    SimEditDownload(printer, [](SimDownloadState& s) { s.handshakeReply = "O"; });
    f.btnDownloadClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("FormDownloadFont_ErrIO")});
    EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFont_btnDownload"));
    // The printer stops at the second of three packets: the port is closed, the rest
    // caption and an empty progress are back before the message, and the next click
    // downloads again.
    for (const bool badSum : {false, true}) {
        SCOPED_TRACE(badSum);
        boxes.clear();
        SimEditDownload(printer, [&](SimDownloadState& s) {
            s = SimDownloadState{};
            (badSum ? s.badSumAt : s.badStatusAt) = 1;
        });
        QString caption;
        const prt::MsgBoxHandler previous = prt::SetMessageBoxHandler([&](const prt::MsgBoxCall& call) {
            caption = f.btnDownload->text();
            return previous(call);
        });
        f.btnDownloadClick();
        f.WaitForSender();
        prt::SetMessageBoxHandler(previous);
        EXPECT_EQ(boxes.texts(), QStringList{T(badSum ? "_Err_CheckSum" : "FormDownloadFont_ErrIO")});
        EXPECT_EQ(caption, T("FormDownloadFont_btnDownload"));
        EXPECT_EQ(f.btnDownload->text(), T("FormDownloadFont_btnDownload"));
        EXPECT_EQ(f.proDLFont->value(), 0);
        EXPECT_TRUE(f.lblProgressInfo->text().isEmpty());
        EXPECT_TRUE(f.Button2->isEnabled());
        EXPECT_EQ(SimPackets(printer).size(), 2u);
        EXPECT_NE(TsplWriteData(QByteArray("X\r\n")), 0) << "the port is closed";
        boxes.clear();
        SimEditDownload(printer, [](SimDownloadState& s) { s = SimDownloadState{}; });
        f.btnDownloadClick();
        f.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        EXPECT_EQ(SimPackets(printer).size(), 3u);
    }
    f.btnCloseClick();
}

// The user font and quick font windows: the second click of a double-click on Download is
// no cancel, the font goes out whole; a mouse click after the desktop's double-click
// interval, or a click by code at once, cancels, with no message.
TEST_F(DlWin, FontWindowsADoubleClickOnDownloadDoesNotCancelIt)
{
    const prt::test::ScopedDoubleClickInterval doubleClick(400);
    LoadParameterSetKeys();
    const QByteArray font(5000, 'd');
    nextFile = File("dbl.ttf", font);
    struct Case {
        const char* what;
        int secondPressAfterMs;  // -1: the second click comes by code
        bool cancels;
    };
    const Case cases[] = {
        {"double-click", 150, false},
        {"later click", 1500, true},
        {"click by code", -1, true},
    };
    // The sender's first wait (for the handshake's answer) holds until the second click.
    std::atomic<bool> waiting{false}, released{false};
    HoldSenderWaits(waiting, released);
    for (const bool quick : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(quick ? "quick font, " : "user font, ") + c.what);
            waiting = false;
            released = false;
            SimEditDownload(printer, [](SimDownloadState& s) { s = SimDownloadState{}; });
            printer.clearReceived();
            boxes.clear();
            const std::unique_ptr<TDLFontFileForm> f = ShowFontFileWindow(quick);
            f->Button2Click();
            prt::test::MouseClickAt(f->btnDownload, 1000);
            ASSERT_TRUE(f->IsRunning());
            ASSERT_TRUE(WaitFor([&] { return waiting.load(); }));
            if (c.secondPressAfterMs < 0)
                f->btnDownloadClick();
            else
                prt::test::MouseClickAt(f->btnDownload, 1000 + c.secondPressAfterMs);
            EXPECT_EQ(f->IsRunning(), !c.cancels);
            released = true;
            f->WaitForSender();
            EXPECT_FALSE(f->IsRunning());
            EXPECT_EQ(f->btnDownload->text(), T("FormDownloadFont_btnDownload"));
            if (c.cancels) {
                EXPECT_TRUE(boxes.texts().isEmpty()) << "a cancel shows nothing";
                EXPECT_EQ(f->Sender().Result(), prt::dl::TDLResult::Cancelled);
                EXPECT_TRUE(SimPackets(printer).empty()) << "nothing after the cancel";
            } else {
                EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
                const auto stored = SimStoredFiles(printer);
                ASSERT_EQ(stored.size(), 1u);
                EXPECT_EQ(stored[0].data, font) << "the whole font went";
            }
            f->btnCloseClick();
            printer.noteConnection();
        }
    }
    prt::dl::SetDLSleeperForTests(&NoSleep);
}

} // namespace

// ---- direct downloads off the window thread -------------------------------------------------------

TEST_F(DlWin, DirectDownloadsSendTheSameBytesAndWaitsFromTheSender)
{
    // What the printer receives from the click to the success message, and the sender's
    // waits: the download command and the file, then the listing and the space as before
    // the file went out in slices. A template of 1200 bytes spans three slices.
    prog.SetOemCo("Label_Channel");
    const QByteArray space = "\x1B\x1C& V1 getval \"use_capacity\"\r\n\x1B\x1C& V1 getval \"remain_capacity\"\r\n";
    const QByteArray form = TsplTextForm(1200);
    const QByteArray dpi = "\x1B\x1C& V1 getval \"dpi\"\r\n";
    const QByteArray bmp = Hex("42 4D 44 00 00 00 00 00 00 00 3E 00 00 00 28 00 00 00 09 00 00 00 03 00 00 00 01 00 01 00"
                               " 00 00 00 00 06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                               " FF FF FF 00 7F FF BF FF DF FF");
    struct Case {
        const char* what;
        QString model;
        const char* ppl;
        int type;
        QString file;
        QByteArray expected;
        std::vector<uint32_t> waits;
    };
    const std::vector<Case> cases = {
        {"TSPL template", GetModelName_V64(), "tsc", 1, File("form.prn", form),
         "DOWNLOAD E,\"form.BAS\"\r\n" + form + "\r\nEOP\r\n~!F\r\n" + space, {2000}},
        {"TSPL auto template", GetModelName_V64(), "tsc", 2, File("auto.prn", "SIZE 40 mm,30 mm\r\n"),
         "DOWNLOAD E,\"auto.BAS\"\r\nSIZE 40 mm,30 mm\r\n\r\nEOP\r\n~!F\r\n\x1B\x1C& V1 getval \"autoform_switch\"\r\n"
             + space,
         {2000}},
        {"TSPL image", GetModelName_V64(), "tsc", 0, Picture("logo.png", 9, 3),
         dpi + "DOWNLOAD E,\"logo.BMP\",68," + bmp + "~!F\r\n" + space, {}},
        {"ZPL image", GetModelName_GS_PR540D(), "zpl", 0, Picture("logo.png", 9, 3),
         dpi + "~DGE:logo.GRF,6,2,800040002000^XA\r\n^HWE:*.GRF\r\n^XZ\r\n" + space, {}},
    };
    std::mutex m;
    std::vector<uint32_t> waits;
    prt::dl::SetDLSleeperForTests([&](uint32_t ms) {
        std::lock_guard lock(m);
        waits.push_back(ms);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.model);
        SimSetValue(printer, "ppl", c.ppl);
        TfrmDLFile f;
        f.show();
        ChooseFile(f, c.type, c.file);
        boxes.clear();
        printer.clearReceived();
        {
            std::lock_guard lock(m);
            waits.clear();
        }
        f.btnDLFileClick();
        f.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        EXPECT_FALSE(f.IsDirectBusy());
        EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
        EXPECT_TRUE(f.btnDLFile->isEnabled() && f.Button7->isEnabled() && f.btnGetAllImage->isEnabled());
        EXPECT_TRUE(WaitFor([&] { return printer.received() == c.expected; }))
            << ToHex(printer.received()) << "\n" << ToHex(c.expected);
        {
            std::lock_guard lock(m);
            EXPECT_EQ(waits, c.waits);
        }
        f.close();
    }
}

// A cancel once a direct template has gone out whole (during the printer's time to store
// it) cuts nothing short and asks nothing more: the download ends at once, saying the file
// was sent and may be stored.
TEST_F(DlWin, ACancelAfterTheWholeDirectTemplateWentOutAsksNothingMore)
{
    prog.SetOemCo("Label_Channel");
    Select(GetModelName_V64());
    SimSetValue(printer, "ppl", "tsc");
    TfrmDLFile f;
    f.show();
    ChooseFile(f, 1, File("form.prn", "SIZE 40 mm,30 mm\r\n"));
    boxes.clear();
    printer.clearReceived();
    prt::dl::SetDLSleeperForTests([&](uint32_t ms) {
        if (ms == 2000)
            f.Sender().Cancel();  // the operator's click, while the printer stores the file
    });
    f.btnDLFileClick();
    f.WaitForSender();
    EXPECT_EQ(boxes.texts(), QStringList{T("_Info_DownloadSentUnconfirmed").replace("{0}", "form.BAS")});
    EXPECT_FALSE(printer.received().contains("KILL"));
    EXPECT_TRUE(WaitFor([&] { return printer.received().contains("\r\nEOP\r\n"); })) << "the whole template";
    EXPECT_FALSE(printer.received().contains("~!F")) << "no listing after the cancel";
    f.close();
}

// ---- a direct download is done only when the printer lists it ------------------------------------

// Every direct path over the network and over a serial line, with the printer going wrong
// half way through the download (silent, no longer reading, closing, resetting) or taking
// every byte and storing nothing while it lists another file: the download is reported
// failed (no list, not listed, or the broken line's own words) and the window is idle
// again. A good download still succeeds and lists the file.
TEST_F(DlWin, DirectDownloadsAreDoneOnlyWhenThePrinterListsThem)
{
    prog.SetOemCo("Label_Channel");
    const QByteArray form = TsplTextForm(30000);
    const QString formFile = File("form.prn", form);
    const QString autoFile = File("auto.prn", form);
    const QString picture = Picture("big.png", 800, 300);  // 100 x 300 bytes
    struct Path {
        const char* what;
        QString model;
        const char* ppl;
        int type;
        QString file;
        SimStoredFile other;  // already on the printer
        QByteArray stored;    // the name the download stores
        int half;             // about half the bytes of the download
    };
    const Path paths[] = {
        {"template", GetModelName_V64(), "tsc", 1, formFile, {"tspl", "other.BAS", "x"}, "form.BAS", 15000},
        {"auto template", GetModelName_V64(), "tsc", 2, autoFile, {"tspl", "other.BAS", "x"}, "auto.BAS", 15000},
        {"TSPL image", GetModelName_V64(), "tsc", 0, picture, {"tspl", "other.BMP", "x"}, "big.BMP", 15000},
        {"ZPL image", GetModelName_GS_PR540D(), "zpl", 0, picture, {"zpl", "other.GRF", "x"}, "big.GRF", 30000},
        {"DPL image", GetModelName_D45(), "dpl", 0, picture, {"dpl", "other", "x"}, "big", 15000},
    };
    enum class Fault { None, Silent, NotReading, Close, Reset, StoresNothing };
    const std::pair<Fault, const char*> faults[] = {
        {Fault::None, "good"},          {Fault::Silent, "silent"}, {Fault::NotReading, "no longer reading"},
        {Fault::Close, "closing (FIN)"}, {Fault::Reset, "resetting (RST)"},
        {Fault::StoresNothing, "stores nothing"},
    };
    // a serial line that no longer takes bytes fails the write soon
    const uint32_t connectMs = prt::sdk::ConnectTimeoutMs(), writeMs = prt::sdk::WriteTimeoutMs();
    prt::sdk::SetPortTimeouts(connectMs, 300);
    // a printer that is gone is not waited for the full listing times, case by case
    prt::dl::SetListingTimesForTests({600, 150, 700});
    for (const bool serial : {false, true}) {
        for (const Path& p : paths) {
            for (const auto& [fault, name] : faults) {
                SCOPED_TRACE(std::string(serial ? "serial " : "network ") + p.what + ", " + name);
                SimTestLine line(printer, serial, server->portString(), 11, 921600);  // a fast line: the writes wait for it
                ASSERT_TRUE(line.ok());
                SetCurrentPortString(line.portString());
                printer.setFaults({});
                printer.noteConnection();  // nothing left over from the last case
                Select(p.model);
                SimSetValue(printer, "ppl", p.ppl);
                SimEditDownload(printer, [&](SimDownloadState& s) { s.files = {p.other}; });
                {
                    TfrmDLFile f;
                    f.show();
                    ChooseFile(f, p.type, p.file);
                    boxes.clear();
                    SimFaults sf;
                    switch (fault) {
                    case Fault::Silent: sf.silentAfterBytes = p.half; break;
                    case Fault::NotReading: sf.stopReadingAfterBytes = p.half; break;
                    case Fault::Close: sf.closeAfterBytes = p.half; break;
                    case Fault::Reset: sf.disconnectAfterBytes = p.half; break;
                    case Fault::StoresNothing: sf.storesNothing = true; break;
                    default: break;
                    }
                    printer.setFaults(sf);
                    f.btnDLFileClick();
                    f.WaitForSender();
                    if (fault == Fault::None) {
                        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
                        const QString shown = p.type == 0   ? f.lvFonts->topLevelItem(f.lvFonts->topLevelItemCount() - 1)->text(1)
                                              : p.type == 1 ? f.ListView1->topLevelItem(1)->text(1)
                                                            : f.lsbAutoTmp->item(0)->text();
                        EXPECT_TRUE(shown.contains(QString::fromLatin1(p.stored).chopped(1))) << shown.toStdString();
                    } else if (fault == Fault::StoresNothing) {
                        // the printer listed its files, without this one
                        EXPECT_EQ(boxes.texts(), QStringList{T("_Err_DownloadNotListed").replace("{0}", p.stored)});
                    } else if (fault == Fault::Silent || (fault == Fault::NotReading && !serial)) {
                        // every byte went out on a line that still takes them, and no list came
                        EXPECT_EQ(boxes.texts(), QStringList{T("_Err_DownloadNoList").replace("{0}", p.stored)});
                    } else if (fault == Fault::NotReading) {
                        // a serial line that is no longer read holds what it can: the rest
                        // cannot be written, or no list comes
                        EXPECT_TRUE(boxes.texts() == QStringList{T("FormGDL_ErrIO")}
                                    || boxes.texts() == QStringList{T("_Err_DownloadNoList").replace("{0}", p.stored)})
                            << boxes.texts().join("|").toStdString();
                    } else if (serial) {
                        // the line broke part way: a write failed
                        EXPECT_EQ(boxes.texts(), QStringList{T("FormGDL_ErrIO")});
                    } else {
                        // the printer's end of the network took every byte before the
                        // connection ended (a write that already failed says so): the file
                        // went out, and whether it was stored is not known
                        EXPECT_TRUE(boxes.texts() == QStringList{T("FormGDL_ErrIO")}
                                    || boxes.texts() == QStringList{T("_Err_DownloadLineLost").replace("{0}", p.stored)})
                            << boxes.texts().join("|").toStdString();
                    }
                    EXPECT_FALSE(f.IsRunning());
                    EXPECT_FALSE(f.IsDirectBusy());
                    EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
                    EXPECT_TRUE(f.btnDLFile->isEnabled() && f.Button7->isEnabled() && f.cmbFileType->isEnabled());
                    printer.setFaults({});
                    if (!serial)
                        server->dropConnection();
                    f.close();
                }
                line.stop();
                if (!serial)
                    server->dropConnection();
            }
        }
    }
    prt::sdk::SetPortTimeouts(connectMs, writeMs);
    SetCurrentPortString(server->portString());
}

// ---- a good direct download is never reported failed --------------------------------------------

namespace {

// What one direct path of the matrix below needs: the printer model and language, the file
// type, the file, how the printer lists the files already there, and the stored name.
struct DirectPath {
    const char* what;
    QString model;
    const char* ppl;
    int type;
    QString file;
    QByteArray simType;                      // the simulator's store
    std::function<QByteArray(int)> other;   // the name of the i-th file already stored
    QByteArray stored;
};

// Runs one good direct download with `others` files stored before it (listed ahead of it)
// over the network or a 9600-baud line that carries bytes at its rate, the printer
// answering its listings as `shape` says; optionally the printer sends `stale` bytes of
// its own once the last slice went out. The window must say the download succeeded and
// list the new file.
} // namespace

#define RUN_DIRECT_CASE(p, others, serial, shape, stale) RunDirectCase(p, others, serial, shape, stale, __LINE__)

void DlWin::RunDirectCase(const DirectPath& p, int others, bool serial, const SimListingShape& shape, int stale,
                          int line)
{
    SCOPED_TRACE(QString("line %1: %2 stored before, %3, listing %4 ms late, %5 ms a byte, case %6, %7 stale bytes")
                     .arg(line)
                     .arg(others)
                     .arg(serial ? "9600 baud" : "network")
                     .arg(shape.delayMs)
                     .arg(shape.byteMs)
                     .arg(int(shape.names))
                     .arg(stale)
                     .toStdString());
    SimTestLine sline(printer, serial, server->portString(), 12, 9600);
    ASSERT_TRUE(sline.ok());
    sline.paceAtBaud();
    SetCurrentPortString(sline.portString());
    printer.setFaults({});
    printer.noteConnection();
    Select(p.model);
    SimSetValue(printer, "ppl", p.ppl);
    SimEditDownload(printer, [&](SimDownloadState& s) {
        s.files.clear();
        for (int i = 0; i < others; ++i)
            s.files.push_back({p.simType, p.other(i), "x"});
    });
    {
        TfrmDLFile f;
        f.show();
        ChooseFile(f, p.type, p.file);
        boxes.clear();
        printer.setListingShape(shape);
        bool pushed = false;
        QObject::connect(
            &f.Sender(), &prt::dl::TDLThread::progress, &f.Sender(),
            [&](int index, int count) {
                if (stale > 0 && !pushed && index == count && count > 0) {
                    pushed = true;  // the printer's own bytes, once the last slice went out
                    printer.pushUnsolicited(QByteArray(stale, 'E'));
                    // in the link before the sender goes on, however long a loaded machine takes
                    EXPECT_TRUE(prt::test::WaitFor([&] { return server->delivered(); }));
                }
            },
            Qt::DirectConnection);
        f.btnDLFileClick();
        f.WaitForSender();
        printer.setListingShape({});
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        // the new file is listed, after the others
        const QString last = p.type == 0   ? (f.lvFonts->topLevelItemCount() > 0
                                                  ? f.lvFonts->topLevelItem(f.lvFonts->topLevelItemCount() - 1)->text(1)
                                                  : QString())
                             : p.type == 1 ? (f.ListView1->topLevelItemCount() > 0
                                                  ? f.ListView1->topLevelItem(f.ListView1->topLevelItemCount() - 1)->text(1)
                                                  : QString())
                                           : (f.lsbAutoTmp->count() > 0 ? f.lsbAutoTmp->item(0)->text().section(',', -1)
                                                                        : QString());
        const QString stored = QString::fromLatin1(p.stored);
        // an auto-template row drops the last character of its last name
        EXPECT_TRUE(last.startsWith(p.type == 2 ? stored.chopped(1) : stored, Qt::CaseInsensitive)) << last.toStdString();
        EXPECT_FALSE(f.IsDirectBusy());
        f.close();
    }
    sline.stop();
    if (!serial)
        server->dropConnection();
    SetCurrentPortString(server->portString());
}

TEST_F(DlWin, GoodDirectDownloadsAreConfirmedWhateverTheirListingLooksLike)
{
    prog.SetOemCo("Label_Channel");
    const QByteArray form = TsplTextForm(200);
    const QString formFile = File("form.prn", form);
    const QString autoFile = File("auto.prn", form);
    const QString picture = Picture("logo.png", 40, 16);
    const auto named = [](const char* pattern) {
        return [pattern](int i) { return QString::asprintf(pattern, i).toLatin1(); };
    };
    const std::vector<DirectPath> paths = {
        {"template", GetModelName_V64(), "tsc", 1, formFile, "tspl", named("STORED_FORM_%04d.BAS"), "form.BAS"},
        {"auto template", GetModelName_V64(), "tsc", 2, autoFile, "tspl", named("STORED_FORM_%04d.BAS"), "auto.BAS"},
        {"TSPL image", GetModelName_V64(), "tsc", 0, picture, "tspl", named("STORED_LOGO_%04d.BMP"), "logo.BMP"},
        {"ZPL image", GetModelName_GS_PR540D(), "zpl", 0, picture, "zpl", named("STORED_LOGO_%04d.GRF"), "logo.GRF"},
        {"DPL image", GetModelName_D45(), "dpl", 0, picture, "dpl", named("STORED_LOGO_%04d"), "logo"},
    };
    const auto shape = [](int delayMs, int byteMs, SimListingShape::Case names = SimListingShape::Case::AsStored) {
        SimListingShape s;
        s.delayMs = delayMs;
        s.byteMs = byteMs;
        s.names = names;
        return s;
    };
    const bool slowMatrix = qEnvironmentVariableIsSet("PRT_SLOW_MATRIX");
    for (const DirectPath& p : paths) {
        SCOPED_TRACE(p.what);
        // listings of every length, over the network: far beyond one read of 512 bytes
        for (const int others : {0, 50, 200})
            RUN_DIRECT_CASE(p, others, false, shape(0, 0), 0);
        // a printer that answers late, in another letter case, or after bytes of its own
        RUN_DIRECT_CASE(p, 50, false, shape(150, 0), 0);
        RUN_DIRECT_CASE(p, 50, false, shape(1500, 0), 0);
        RUN_DIRECT_CASE(p, 0, false, shape(0, 0, SimListingShape::Case::Lower), 0);
        RUN_DIRECT_CASE(p, 50, false, shape(0, 0, SimListingShape::Case::Lower), 0);
        RUN_DIRECT_CASE(p, 50, false, shape(0, 0), 768);
        // one that answers slowly, a byte every 10 ms
        RUN_DIRECT_CASE(p, 8, false, shape(0, 10), 0);
        // a 9600-baud line: about a millisecond a byte
        for (const int others : {8, 50})
            RUN_DIRECT_CASE(p, others, true, shape(0, 0), 0);
        if (!slowMatrix)
            continue;
        RUN_DIRECT_CASE(p, 1000, false, shape(0, 0), 0);
        for (const int others : {0, 200, 1000})
            RUN_DIRECT_CASE(p, others, true, shape(0, 0), 0);
        RUN_DIRECT_CASE(p, 50, true, shape(150, 0), 0);
        RUN_DIRECT_CASE(p, 50, true, shape(1500, 0), 0);
    }
}

// A template sent in TSPL to a printer of another brand (its window lists templates in
// key/value) is done when either listing names it: the printer may keep it where "~!F"
// lists it and getval "labels" does not.
TEST_F(DlWin, ATemplateSentInTsplIsDoneWhenEitherListingNamesIt)
{
    prog.SetOemCo("Label_ChannelDelear");  // not a direct brand
    Select(GetModelName_V64());
    SimSetValue(printer, "ppl", "tsc");
    SimEditDownload(printer, [](SimDownloadState& s) { s.files = {{"tspl", "OTHER.BAS", "x"}}; });
    for (const int type : {1, 2}) {
        SCOPED_TRACE(type == 1 ? "template" : "auto template");
        TfrmDLFile f;
        f.show();
        f.cmbFileType->setCurrentIndex(type);
        f.cmbFileTypeChange();
        f.cmbPPL->setCurrentIndex(f.cmbPPL->findText("TSPL"));
        nextFile = File("shelf.prn", "SIZE 40 mm,30 mm\r\nCLS\r\nPRINT 1\r\n");
        f.Button7Click();
        boxes.clear();
        printer.clearReceived();
        f.btnDLFileClick();
        f.WaitForSender();
        EXPECT_TRUE(printer.received().startsWith("DOWNLOAD E,\"shelf.tspl.prn\"\r\n")) << printer.received().left(40).toStdString();
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        f.close();
        SetCmdOpenedFlag(0);
        server->dropConnection();
    }
}

// The printer lists a file a while after its last byte (it is still storing it): the
// listing is looked at again until the time the printer is given has passed, and a
// cancel once every byte went out claims no failure.
TEST_F(DlWin, AFileListedLateIsLookedForAgainAndACancelAfterTheLastByteClaimsNoFailure)
{
    prog.SetOemCo("Label_Channel");
    Select(GetModelName_V64());
    SimSetValue(printer, "ppl", "tsc");
    struct Case {
        const char* what;
        int type;
        bool cancel;
        QString box;
    };
    const Case cases[] = {
        {"image, stored 1.2 s late", 0, false, T("_DownloadSuccess")},
        {"template, stored 1.2 s late", 1, false, T("_DownloadSuccess")},
        {"template, cancelled in the wait", 1, true, T("_Info_DownloadSentUnconfirmed").replace("{0}", "late.BAS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimEditDownload(printer, [](SimDownloadState& s) {
            s.files = {{"tspl", "OTHER.BMP", "x"}, {"tspl", "OTHER.BAS", "x"}};
            s.directStoreDelayMs = 1200;
        });
        TfrmDLFile f;
        f.show();
        ChooseFile(f, c.type, c.type == 0 ? Picture("late.png", 16, 8) : File("late.prn", "SIZE 40 mm,30 mm\r\n"));
        boxes.clear();
        prt::dl::SetDLSleeperForTests([&](uint32_t ms) {
            if (ms == 2000 && c.cancel)
                f.Sender().Cancel();  // the operator's click, while the printer stores the file
            else if (ms > 0)
                QThread::msleep(std::min<uint32_t>(ms, 10));
        });
        f.btnDLFileClick();
        f.WaitForSender();
        prt::dl::SetDLSleeperForTests(&NoSleep);
        EXPECT_EQ(boxes.texts(), QStringList{c.box});
        EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
        EXPECT_FALSE(f.IsDirectBusy());
        f.close();
        SetCmdOpenedFlag(0);
        server->dropConnection();
    }
    SimEditDownload(printer, [](SimDownloadState& s) { s.directStoreDelayMs = 0; });
}

// A slice of a direct download that cannot be written ends it as failed, even when the
// printer would list the name (from an earlier download): nothing more is sent, no listing
// is asked for.
TEST_F(DlWin, ADirectSliceThatCannotBeWrittenFailsTheDownload)
{
    struct FailingLine : prt::dl::TDLPort {
        std::mutex m;
        qsizetype written = 0;
        int listings = 0;
        int Write(const QByteArray& bytes) override
        {
            std::lock_guard lock(m);
            if (bytes == "~!F\r\n") {
                ++listings;
                return 0;
            }
            if (written + bytes.size() > 1500)
                return prt::sdk::PRT_E_IO;  // the line failed after 1,500 bytes
            written += bytes.size();
            return 0;
        }
        int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
        int Read(uint8_t*, uint32_t, uint32_t* count) override { return *count = 0, 0; }
        QString GetVal(const QByteArray&) override { return QStringLiteral("1000"); }
        QString SendTextRead(const QString&, uint32_t) override
        {
            std::lock_guard lock(m);
            ++listings;
            return QStringLiteral("form.BAS\r\r\n");
        }
        void ClosePort(Close) override {}
    };
    prog.SetOemCo("Label_Channel");
    Select(GetModelName_V64());
    SimSetValue(printer, "ppl", "tsc");
    const QByteArray form = TsplTextForm(6000);
    TfrmDLFile f;
    f.show();
    ChooseFile(f, 1, File("form.prn", form));
    auto line = std::make_shared<FailingLine>();
    f.Sender().SetPort(line);
    boxes.clear();
    f.btnDLFileClick();
    f.WaitForSender();
    f.Sender().SetPort({});
    EXPECT_EQ(boxes.texts(), QStringList{T("FormGDL_ErrIO")});
    EXPECT_EQ(f.Sender().Result(), prt::dl::TDLResult::WriteFailed);
    EXPECT_EQ(line->written, 1024) << "two slices went out, the third failed";
    EXPECT_EQ(line->listings, 0);
    EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
    EXPECT_FALSE(f.IsDirectBusy());
    f.close();
}

// The second click of a double-click on Download does not cancel what the first started,
// on the packet path and the direct paths; a click after the desktop's double-click
// interval does. The clicks come as the window system hands them over, with their times.
TEST_F(DlWin, ADoubleClickOnDownloadDoesNotCancelIt)
{
    prog.SetOemCo("Label_Channel");
    struct Case {
        const char* what;
        const char* ppl;
        int type;
        QString file;
    };
    const Case cases[] = {
        {"packet image", "ZPL", 0, Picture("p.png", 16, 16)},
        {"direct TSPL image", "tsc", 0, Picture("d.png", 16, 16)},
        {"direct template", "tsc", 1, File("form.prn", "SIZE 40 mm,30 mm\r\n")},
    };
    for (const Case& c : cases) {
        for (const int interval : {60000, 0}) {
            SCOPED_TRACE(std::string(c.what) + (interval ? ", double-click" : ", later click"));
            const prt::test::ScopedDoubleClickInterval doubleClick(interval);
            SimSetValue(printer, "ppl", c.ppl);
            TfrmDLFile f;
            f.show();
            ChooseFile(f, c.type, c.file);
            boxes.clear();
            prt::test::MouseClickAt(f.btnDLFile, 1000);
            ASSERT_TRUE(f.IsRunning());
            prt::test::MouseClickAt(f.btnDLFile, 1150);  // the second click
            EXPECT_EQ(f.Sender().IsCancelled(), interval == 0);
            EXPECT_EQ(f.IsRunning(), interval != 0);
            f.WaitForSender();
            if (interval != 0) {
                EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
            }
            EXPECT_FALSE(f.IsRunning());
            f.close();
            printer.noteConnection();
        }
    }
}

// A free-space query that gets no answer says so, with the port's code and what it means,
// and one answered with something that is no number says the free space could not be read;
// the download does not start; "no space" only when the printer answered with too little
// space; a printer that answers again downloads.
TEST_F(DlWin, AFreeSpaceQueryWithoutAnAnswerSaysSo)
{
    const auto noAnswer = [](int code) {
        return T("_Err_SpaceNoAnswer").replace("{0}", QString::number(code) + " (" + T(qPrintable("_PortResult" + QString::number(code))) + ")");
    };
    EXPECT_EQ(T("_Err_SpaceNoAnswer"), "The printer did not answer the free-space query:{0}");
    const QString picture = Picture("p.png", 16, 16);
    struct Case {
        const char* what;
        std::function<void()> fault;
        QString message;
    };
    const Case cases[] = {
        {"silent printer", [&] {
             SimFaults quiet;
             quiet.noReply = true;
             printer.setFaults(quiet);
         },
         noAnswer(-14)},
        {"connection gone", [&] {
             SimFaults quiet;
             quiet.closeAfterBytes = 0;
             printer.setFaults(quiet);
         },
         noAnswer(-15)},
        {"an answer that is no number", [&] { SimSetValue(printer, "remain_capacity", "n/a"); },
         T("_Err_SpaceUnreadable")},
        {"too little space", [&] { SimSetValue(printer, "remain_capacity", "10"); }, T("mNoSP")},
        {"answers again", [] {}, T("_DownloadSuccess")},
    };
    // silent when the window asked, answering at the click: the click asks once more
    {
        SimFaults quiet;
        quiet.noReply = true;
        TfrmDLFile f;
        printer.setFaults(quiet);
        f.show();
        printer.setFaults({});
        f.txtFilePath->setText(picture);
        boxes.clear();
        f.btnDLFileClick();
        f.WaitForSender();
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")}) << "asked again at the click";
        EXPECT_EQ(SimHandshakes(printer).size(), 1u);
        f.close();
        SetCmdOpenedFlag(0);
        server->dropConnection();
        SimEditDownload(printer, [](SimDownloadState& s) { s.handshakes.clear(); });
    }
    TfrmDLFile f;
    f.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.txtFilePath->setText(picture);
        c.fault();
        f.GetSpace();
        printer.setFaults({});
        boxes.clear();
        c.fault();
        f.btnDLFileClick();
        f.WaitForSender();
        printer.setFaults({});
        SimSetDownloadDefaults(printer);
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(f.btnDLFile->text(), T("msgDL"));
        SetCmdOpenedFlag(0);
        server->dropConnection();
    }
    EXPECT_EQ(SimHandshakes(printer).size(), 1u) << "only the last download started";
    f.close();
}

// The listing and the space after a direct image run on the sender, not on the window's
// thread: the window's loop turns while the printer is asked, and the lists and the space
// label are filled from what the sender read.
TEST_F(DlWin, TheListingAfterADirectDownloadRunsOnTheSender)
{
    struct SlowLister : prt::dl::TDLPort {
        std::atomic<bool> asked{false}, release{false};
        std::atomic<bool> onWindowThread{false};
        QThread* window = QThread::currentThread();
        std::atomic<bool> listingAsked{false}, given{false};
        int Write(const QByteArray& bytes) override
        {
            if (bytes == "~!F\r\n")
                listingAsked = true;
            return 0;
        }
        int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
        int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
        {
            *count = 0;
            if (!listingAsked || given)
                return 0;
            onWindowThread = QThread::currentThread() == window;
            asked = true;
            for (int i = 0; i < 5000 && !release; ++i)
                QThread::msleep(1);
            const QByteArray listing = "other.BMP\rlogo.BMP\r\r\n";
            memcpy(buffer, listing.constData(), std::min<size_t>(length, size_t(listing.size())));
            *count = uint32_t(std::min<size_t>(length, size_t(listing.size())));
            given = true;
            return 0;
        }
        QString GetVal(const QByteArray& key) override
        {
            return key == "\"use_capacity\"" ? QStringLiteral("2000") : QStringLiteral("3000");
        }
        QString SendTextRead(const QString&, uint32_t) override { return QString(); }
        void ClosePort(Close) override {}
    };
    prog.SetOemCo("Label_Channel");
    SimSetValue(printer, "ppl", "tsc");
    TfrmDLFile f;
    f.show();
    nextFile = Picture("logo.png", 9, 3);
    f.Button7Click();
    auto line = std::make_shared<SlowLister>();
    f.Sender().SetPort(line);
    boxes.clear();
    f.btnDLFileClick();
    // the click has returned and the window's loop turns while the printer is asked
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return line->asked.load() && turned;
    }));
    EXPECT_FALSE(line->onWindowThread.load());
    EXPECT_TRUE(f.IsDirectBusy());
    EXPECT_TRUE(boxes.calls().empty());
    line->release = true;
    f.WaitForSender();
    f.Sender().SetPort({});
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    ASSERT_EQ(f.lvFonts->topLevelItemCount(), 2);
    EXPECT_EQ(f.lvFonts->topLevelItem(1)->text(1), "logo.BMP");
    EXPECT_EQ(f.lblSpace_File->text(), ReplaceFirst(ReplaceFirst(T("FormDLF_SpaceInfo"), "{0}", "3,000"), "{1}", "2,000"));
    f.close();
}

// ---- faults part way through a packet download, through the windows ------------------------------

// Every window that checks a printer reply per packet ends idle with one failure box when the
// printer goes silent, stops reading, closes (FIN) or resets (RST) about half way, over the
// network and over a serial line. A printer that acknowledges every packet and stores nothing
// has said it took the data: the window shows success.
TEST_F(DlWin, PacketDownloadsReportAPrinterLostHalfWay)
{
    QByteArray form;
    while (form.size() < 30000)
        form += "^FO10,10^A0N,20,20^FD" + QByteArray::number(form.size()) + "^FS\r\n";
    const QString formFile = File("form.prn", form);
    const QString picture = Picture("big.png", 800, 300);  // 100 x 300 bytes: 30 packets
    const QString fontFile = File("font.ttf", QByteArray(30000, 'f'));
    // What one path does: start the download from a fresh window, wait for its end, and
    // tell whether the window is back at rest.
    struct Outcome {
        bool idle = false;
    };
    struct Path {
        const char* what;
        QString model;
        QString failure;  // the failure box's key
        std::function<Outcome()> run;
    };
    const auto fileWindow = [this](int type, const QString& file) {
        return [this, type, file] {
            TfrmDLFile f;
            f.show();
            ChooseFile(f, type, file);
            boxes.clear();
            ArmFault();
            f.btnDLFileClick();
            f.WaitForSender();
            Outcome o;
            o.idle = !f.IsRunning() && !f.IsSenderBusy() && f.btnDLFile->text() == T("msgDL") &&
                     f.btnDLFile->isEnabled() && f.Button7->isEnabled();
            f.close();
            return o;
        };
    };
    const auto zrWindow = [&] {
        TfrmDLFile_ZR f;
        f.show();
        nextFile = picture;
        f.Button7Click();
        boxes.clear();
        ArmFault();
        f.btnDLFileClick();
        f.WaitForSender();
        Outcome o;
        o.idle = !f.IsRunning() && !f.IsSenderBusy() && f.btnDLFile->text() == T("msgDL") && f.btnDLFile->isEnabled();
        f.close();
        return o;
    };
    const auto fontWindow = [this, &fontFile](auto* tag) {
        return [this, fontFile, tag] {
            using Window = std::remove_pointer_t<decltype(tag)>;
            Window f;
            f.show();
            nextFile = fontFile;
            f.Button2Click();
            boxes.clear();
            ArmFault();
            f.btnDownloadClick();
            f.WaitForSender();
            Outcome o;
            o.idle = !f.IsRunning() && f.btnDownload->text() == T("FormDownloadFont_btnDownload") &&
                     f.Button2->isEnabled();
            f.btnCloseClick();
            return o;
        };
    };
    const Path paths[] = {
        {"packet image", GetModelName_V64(), "FormGDL_ErrIO", fileWindow(0, picture)},
        {"packet template", GetModelName_V64(), "FormGDL_ErrIO", fileWindow(1, formFile)},
        {"ZR window", QStringLiteral("ZR905K"), "FormGDL_ErrIO", zrWindow},
        {"quick font (4096-byte packets)", GetModelName_V64(), "FormDownloadFont_ErrIO",
         fontWindow(static_cast<TfrmDLFont*>(nullptr))},
        {"quick font (1024-byte packets)", GetModelName_V52(), "FormDownloadFont_ErrIO",
         fontWindow(static_cast<TfrmDLFont*>(nullptr))},
        {"user font", GetModelName_V64(), "FormDownloadFont_ErrIO", fontWindow(static_cast<TfrmDLUF*>(nullptr))},
    };
    LoadParameterSetKeys();
    // Each wait for a packet's answer ends once the printer has answered (or was lost),
    // however long a loaded machine takes for it.
    prt::test::TAnsweredWaits waits(printer, *server);
    prt::dl::SetDLSleeperForTests(&prt::test::TAnsweredWaits::Sleep);
    const uint32_t connectMs = prt::sdk::ConnectTimeoutMs(), writeMs = prt::sdk::WriteTimeoutMs();
    for (const bool serial : {false, true}) {
        for (const Path& p : paths) {
            for (const auto& [fault, name] : MidTransferFaults()) {
                SCOPED_TRACE(std::string(serial ? "serial " : "network ") + p.what + ", " + name);
                // a line that no longer takes bytes fails soon; the others have the time they have
                prt::sdk::SetPortTimeouts(connectMs, fault == MidFault::NotReading ? 300 : writeMs);
                SimTestLine line(printer, serial, server->portString(), 12, 921600);
                ASSERT_TRUE(line.ok());
                waits.SetLine(&line);
                SetCurrentPortString(line.portString());
                printer.setFaults({});
                printer.noteConnection();
                SimEditDownload(printer, [](SimDownloadState& s) { s = SimDownloadState{}; });
                Select(p.model);
                pending = fault;
                const Outcome o = p.run();
                printer.setFaults({});
                const QString expected = fault == MidFault::StoresNothing ? T("_DownloadSuccess") : T(p.failure.toLatin1());
                EXPECT_EQ(boxes.texts(), QStringList{expected});
                EXPECT_TRUE(o.idle);
                std::printf("[ packet path ] %s, %s, %s: %s\n", serial ? "serial" : "network", p.what, name,
                            qPrintable(boxes.texts().join("|")));
                const size_t packets = SimPackets(printer).size();
                if (fault == MidFault::StoresNothing) {
                    EXPECT_TRUE(SimStoredFiles(printer).empty()) << "the printer kept nothing";
                } else {
                    EXPECT_GE(packets, 2u) << "the printer took some packets before it was lost";
                }
                line.stop();
                waits.SetLine(nullptr);
                if (!serial)
                    server->dropConnection();
                TsplDestroyGlobalPrinter();
            }
        }
    }
    prt::dl::SetDLSleeperForTests(&NoSleep);
    prt::sdk::SetPortTimeouts(connectMs, writeMs);
    SetCurrentPortString(server->portString());
}

// ---- names compared whole --------------------------------------------------------------------------

// A DPL picture whose name holds "AVAIL" is a name, not the list's free-space line: the
// download is confirmed and the list shows it with the pictures after it. A ZPL picture is
// compared with its drive: one of the same name on R: is not the picture sent to E:.
TEST_F(DlWin, APictureNamedLikeTheFreeSpaceOrStoredOnAnotherDriveIsToldApart)
{
    prog.SetOemCo("Label_Channel");
    prt::dl::SetListingTimesForTests({0, 0, 300});  // the looks at a list without the picture
    struct Case {
        const char* what;
        QString model;
        const char* ppl;
        const char* picture;
        SimStoredFile before;  // on the printer already
        bool storesNothing;
        QStringList box;
        QStringList listed;
    };
    const QStringList success{T("_DownloadSuccess")};
    const Case cases[] = {
        {"DPL, AVAILABLE.png", GetModelName_D45(), "dpl", "AVAILABLE.png", {}, false, success, {"AVAILABLE.BMP"}},
        {"DPL, AVAIL_SIGN stored", GetModelName_D45(), "dpl", "logo.png", {"dpl", "AVAIL_SIGN", "x"}, false, success,
         {"AVAIL_SIGN.BMP", "logo.BMP"}},
        {"DPL, AVAIL_SIGN stored, the printer storing nothing", GetModelName_D45(), "dpl", "logo.png",
         {"dpl", "AVAIL_SIGN", "x"}, true, {T("_Err_DownloadNotListed").replace("{0}", "logo")}, {"AVAIL_SIGN.BMP"}},
        {"ZPL, R:LOGO.GRF stored, the printer storing nothing", GetModelName_GS_PR540D(), "zpl", "LOGO.png",
         {"zpl", "R:LOGO.GRF", "x"}, true, {T("_Err_DownloadNotListed").replace("{0}", "LOGO.GRF")}, {"LOGO.GRF"}},
        {"ZPL, R:LOGO.GRF stored", GetModelName_GS_PR540D(), "zpl", "LOGO.png", {"zpl", "R:LOGO.GRF", "x"}, false,
         success, {"LOGO.GRF", "LOGO.GRF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.model);
        SimSetValue(printer, "ppl", c.ppl);
        SimEditDownload(printer, [&](SimDownloadState& s) {
            s.files.clear();
            if (!c.before.name.isEmpty())
                s.files.push_back(c.before);
        });
        TfrmDLFile f;
        f.show();
        ChooseFile(f, 0, Picture(c.picture, 9, 3));
        boxes.clear();
        SimFaults faults;
        faults.storesNothing = c.storesNothing;
        printer.setFaults(faults);
        f.btnDLFileClick();
        f.WaitForSender();
        printer.setFaults({});
        EXPECT_EQ(boxes.texts(), c.box);
        std::printf("[ names ] %s: %s\n", c.what, qPrintable(boxes.texts().join("|")));
        f.DoActive_Bitmap(f.btnGetAllImage);  // the Get button's list
        QStringList listed;
        for (int i = 0; i < f.lvFonts->topLevelItemCount(); ++i)
            listed << f.lvFonts->topLevelItem(i)->text(1);
        EXPECT_EQ(listed, c.listed);
        f.close();
        SetCmdOpenedFlag(0);
        server->dropConnection();
    }
}

// ---- a double-click on Cancel --------------------------------------------------------------------

// A double-click on the button while a download runs, clicked as the window system does:
// its first click cancels, its second starts nothing (no new handshake); a click after the
// desktop's double-click interval starts again. The file window and the user font and
// quick font windows.
TEST_F(DlWin, TheSecondClickOfADoubleClickOnCancelStartsNothing)
{
    LoadParameterSetKeys();
    // the sender's first wait (for the first packet's answer) holds until the cancel
    std::atomic<bool> waiting{false}, released{false};
    HoldSenderWaits(waiting, released);
    const auto cancelButton = [&](QWidget* button, std::function<bool()> running, std::function<void()> wait) {
        waiting = false;
        released = false;
        const size_t before = SimHandshakes(printer).size();
        return prt::test::TCancelButton{button, std::move(running), [&] { return waiting.load(); },
                                        [&] { released = true; }, std::move(wait),
                                        [this, before] { return int(SimHandshakes(printer).size() - before); }};
    };
    {
        SCOPED_TRACE("file window");
        TfrmDLFile f;
        f.show();
        ChooseFile(f, 0, Picture("p.png", 16, 16));
        prt::test::DoubleClickOnCancel(
            cancelButton(f.btnDLFile, [&] { return f.IsRunning(); }, [&] { f.WaitForSender(); }));
        f.close();
        printer.noteConnection();
    }
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick font window" : "user font window");
        const std::unique_ptr<TDLFontFileForm> f = ShowFontFileWindow(quick);
        nextFile = File("dbl.ttf", QByteArray(3000, 'd'));
        f->Button2Click();
        prt::test::DoubleClickOnCancel(
            cancelButton(f->btnDownload, [&] { return f->IsRunning(); }, [&] { f->WaitForSender(); }));
        f->btnCloseClick();
        printer.noteConnection();
    }
    prt::dl::SetDLSleeperForTests(&NoSleep);
}
