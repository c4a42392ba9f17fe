// The font manager end to end against the printer simulator over loopback: the packet
// path and the three direct printer languages (DPL in each control-code set), show with
// space and list, download with the list read back, delete one and all, cancel, test
// print, and the window's refusals.
#include "FormDLF.h"
#include "DLWindowFixture.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlDLThread.h"
#include "mdlFormOpeners.h"
#include "mdlKesaVar.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPortResult.h"
#include "mdlGlobalVar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

using namespace prt::sim;
using prt::test::Hex;

namespace {

void NoSleep(uint32_t) {}

using prt::test::WaitFor;

QStringList Names(const QTreeWidget* lv)
{
    QStringList n;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        n << lv->topLevelItem(i)->text(1);
    return n;
}

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The three direct printer languages of the font manager: the file sent and the font as the
// window lists it once the printer stored it.
struct DirectLang {
    const char* ppl;
    int protocol;
    const char* file;
    const char* listed;
};
const DirectLang kDirectLangs[] = {
    {"tsc", 1, "font.prtf", "font.ttf"}, {"zpl", 4, "ABC.TTF", "ABC.TTF"}, {"dpl", 1, "ARIAL.TTF", "51ARIAL.ttf"}};

// `n` other fonts of that language, stored before the new one (names without digits: no
// DPL font id in them).
std::vector<SimStoredFile> OtherFonts(const char* ppl, int n)
{
    std::vector<SimStoredFile> files;
    for (int i = 0; i < n; ++i) {
        QByteArray letters;
        for (int k = i, d = 0; d < 4; ++d, k /= 26)
            letters.prepend(char('A' + k % 26));
        const std::string lang = ppl;
        if (lang == "tsc")
            files.push_back({"tspl", "F" + letters + ".ttf", "o"});
        else if (lang == "zpl")
            files.push_back({"zplfont", "F" + letters + ".TTF", "o"});
        else
            files.push_back({"dplfont", "F" + letters, "o"});
    }
    return files;
}

// The font of that language as the window lists it (DPL adds ".ttf").
QByteArray OtherFontListed(const char* ppl, int i)
{
    const SimStoredFile f = OtherFonts(ppl, i + 1).back();
    return ppl == std::string("dpl") ? f.name + ".ttf" : f.name;
}

class FontWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDownloadProgram();
        ASSERT_TRUE(StartDownloadSim(printer, server, "TSPL"));
        prt::SetSleepHook(&NoSleep);
        prt::dl::SetDLSleeperForTests([](uint32_t) {});
        prt::dl::SetDLOpenFileDialog([this](QWidget*, const QString& filter) {
            filters << filter;
            return nextFile;
        });
        Select(GetModelName_V64(), 1);
    }
    void TearDown() override
    {
        EndDownloadSim(*server);
        ResetFontModuleValues();
        mainwin::ResetMainState();
    }
    void Select(const QString& model, int protocol, const QString& oem = QString())
    {
        SetCurrentPrinterNames(model, model);
        SetCurrentProtocolNo(protocol);
        GetKesaVar()->OemCo = oem;
        SetPrinterSdkKind(1);
        ASSERT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
    }
    // A printer that speaks its own language for fonts (the direct models' brand).
    void Direct(const QString& model, const QByteArray& ppl, int protocol)
    {
        SimSetValue(printer, "ppl", ppl);
        Select(model, protocol, QStringLiteral("Label_Channel"));
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = prog.Root() + name;
        prt::test::WriteTestFile(path, bytes);
        return path;
    }
    // Shows the window (the show reads space and list) and picks a font file.
    void Show(TfrmDLF& f, const QString& file = QString())
    {
        f.show();
        QCoreApplication::processEvents();
        if (!file.isEmpty()) {
            nextFile = file;
            f.Button2Click();
        }
    }
    void Download(TfrmDLF& f)
    {
        f.btnDLFontClick();
        f.WaitForSender();
    }
    // The sender's waits hold while `released` is false (`waiting` tells that one began).
    static void HoldTransfer(TfrmDLF& f, std::atomic<bool>& waiting, std::atomic<bool>& released)
    {
        f.SetTransferSleeper([&waiting, &released](uint32_t) {
            if (released)
                return;
            waiting = true;
            while (!released)
                QThread::msleep(1);
        });
    }
    // The sender's waits take no time, but move the clock its looks at a listing go by.
    void VirtualWaits(TfrmDLF& f)
    {
        f.SetTransferSleeper([this](uint32_t ms) { slept += ms; });
        f.SetTransferClock([this] { return SteadyMs() + slept.load(); });
    }
    // A printer of that direct language on the line of `portString`.
    void DirectOn(const DirectLang& l, const QString& portString)
    {
        SetCurrentPortString(portString);
        Direct(l.ppl == std::string("dpl") ? GetModelName_D45() : GetModelName_V64(), l.ppl, l.protocol);
    }
    // The network, or a serial line carrying 9600 baud as COM<com> (the link's own short waits
    // are real there: its replies take their time), with a printer of that language on it.
    std::unique_ptr<SimTestLine> LineAt9600(const DirectLang& l, bool serial, int com)
    {
        printer.noteConnection();
        auto line = std::make_unique<SimTestLine>(printer, serial, server->portString(), com, 9600);
        line->paceAtBaud();
        if (serial)
            prt::SetSleepHook(nullptr);
        DirectOn(l, line->portString());
        return line;
    }
    void EndLine(SimTestLine& line)
    {
        prt::SetSleepHook(&NoSleep);
        line.stop();
        TsplDestroyGlobalPrinter();
    }
    static QString T(const char* key) { return prt::LangText(QLatin1String(key)); }
    void Save(QWidget* w, const QString& name)
    {
        w->adjustSize();
        ASSERT_TRUE(w->grab().save(QStringLiteral(PRT_FONT_TEST_OUT_DIR) + "/" + name + ".png"));
    }
    QByteArray Received() { return printer.received(); }

    mainwin::TempProgram prog;
    SimPrinter printer;
    std::unique_ptr<SimTcpServer> server;
    prt::test::MsgBoxRecorder boxes;
    QString nextFile;
    QStringList filters;
    std::atomic<qint64> slept{0};
};

} // namespace

TEST_F(FontWin, PacketPathShowsSpaceAndListDownloadsDeletesOneAndAll)
{
    SimSetValue(printer, "fonts", "R_OLD.TTF,E_SONG.TTF");
    SimSetValue(printer, "use_capacity", "1234");
    bool ran = false;
    SetFormShowHook([&](QWidget* w) {
        auto* f = qobject_cast<TfrmDLF*>(w);
        ASSERT_NE(f, nullptr);
        Show(*f, File("ARIAL.TTF", QByteArray(1500, 'a')));
        EXPECT_EQ(GetPrinterSdkKind(), 1) << "the window works on the TSPL object";
        EXPECT_EQ(GetCmdOpenedFlag(), 0) << "the show closes what it opened";
        EXPECT_EQ(f->cmbFontID->currentIndex(), 1) << "flash at show";
        EXPECT_EQ(f->lblSpace_Font->text(), "Free: 4,194,304 bytes    Used: 1,234 bytes");
        EXPECT_EQ(Names(f->lvFonts), QStringList({"OLD.TTF", "SONG.TTF"}));
        EXPECT_EQ(f->lvFonts->topLevelItem(0)->text(0), T("FormDLFile_cmbLakeBoart1"));
        EXPECT_EQ(f->lvFonts->topLevelItem(1)->text(0), T("FormDLFile_cmbLakeBoart2"));
        EXPECT_EQ(f->fontID->text(), "Font ID:");
        EXPECT_FALSE(f->txtId->isVisible()) << "DPL controls stay hidden";
        EXPECT_EQ(f->txtFilePath_F->text(), nextFile);
        f->btnDeleteCurFontClick(f->btnDeleteAllFont);
        EXPECT_EQ(f->lvFonts->topLevelItemCount(), 0);

        f->btnDLFontClick();
        EXPECT_EQ(f->btnDLFont->text(), T("msgCC"));
        EXPECT_FALSE(f->btnDeleteAllFont->isEnabled()) << "port controls wait for the sender";
        f->WaitForSender();
        EXPECT_EQ(f->btnDLFont->text(), T("msgDL"));
        EXPECT_EQ(f->proDLFont->maximum(), 2);
        EXPECT_EQ(f->Label1->text(), "2");
        EXPECT_EQ(f->Label2->text(), "of 2");
        EXPECT_EQ(Names(f->lvFonts), QStringList({"ARIAL.TTF"})) << "the list read back";
        Save(f, "TfrmDLF");
        f->lvFonts->setCurrentItem(f->lvFonts->topLevelItem(0));
        f->btnDeleteCurFontClick(f->btnDeleteCurFont);
        EXPECT_EQ(f->lvFonts->topLevelItemCount(), 0);
        ran = true;
    });
    SetPrinterSdkKind(0);
    ASSERT_TRUE(ShowFormModal("TfrmDLF"));
    SetFormShowHook({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(GetPrinterSdkKind(), 0) << "the kind is given back at close";
    EXPECT_EQ(boxes.texts(), QStringList({T("_DownloadSuccess")}));
    const auto handshakes = SimHandshakes(printer);
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_TRUE(handshakes[0].contains("\"download\" \"fonts\" \"E_ARIAL.TTF\""));
    EXPECT_EQ(SimPackets(printer).size(), 2u);
    const auto log = SimDoLog(printer);
    for (const char* body : {"\"delete\" \"fonts\" \"E_ARIAL.TTF\"", "\"delete\" \"fonts\" \"R_OLD.TTF\"",
                             "\"delete\" \"fonts\" \"E_SONG.TTF\""})
        EXPECT_NE(std::find(log.begin(), log.end(), QByteArray(body)), log.end()) << body;
    // Every connection carried an exchange: the deletes went out on the port the handler
    // opened (one more exchange on a fresh connection lets the printer see the last end).
    SetPrinterSdkKind(1);
    ASSERT_EQ(TsplOpenPort(GetCurrentPortString()), 0);
    EXPECT_FALSE(CmdGetVal(KEY_ppl).isEmpty());
    TsplClosePort();
    EXPECT_EQ(printer.silentConnections(), 0);
}

TEST_F(FontWin, APrinterThatStopsMidTransferGivesTheWindowBackIdle)
{
    TfrmDLF f;
    Show(f, File("BIG.TTF", QByteArray(5000, 'b')));  // five packets; the printer stops at the third
    struct Case { const char* what; std::function<void(SimDownloadState&)> fault; const char* message; };
    const Case cases[] = {
        {"status 01 00", [](SimDownloadState& s) { s.badStatusAt = 2; }, "FormGDL_ErrIO"},
        {"bad reply sum", [](SimDownloadState& s) { s.badSumAt = 2; }, "_Err_CheckSum"},
        {"no reply", [](SimDownloadState& s) { s.noReplyAt = 2; }, "FormGDL_ErrIO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimEditDownload(printer, [&](SimDownloadState& s) {
            s = SimDownloadState{};
            c.fault(s);
        });
        QString caption;
        bool progressShown = true;
        const prt::MsgBoxHandler previous = prt::SetMessageBoxHandler([&](const prt::MsgBoxCall& call) {
            caption = f.btnDLFont->text();
            progressShown = f.proDLFont->isVisible() || f.Label1->isVisible() || f.Label2->isVisible();
            return previous(call);
        });
        f.btnDLFontClick();
        ASSERT_EQ(f.btnDLFont->text(), T("msgCC"));
        f.WaitForSender();
        prt::SetMessageBoxHandler(previous);
        EXPECT_EQ(boxes.texts(), QStringList{T(c.message)});
        EXPECT_EQ(SimPackets(printer).size(), 3u);
        EXPECT_EQ(caption, T("msgDL")) << "idle before the message";
        EXPECT_FALSE(progressShown);
        EXPECT_FALSE(f.IsDownloading());
        EXPECT_EQ(f.btnDLFont->text(), T("msgDL"));
        EXPECT_EQ(f.proDLFont->value(), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{f.Button2, f.btnDeleteCurFont, f.btnDeleteAllFont})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(GetCmdOpenedFlag(), 0);
        // The next click downloads again (it is no cancel).
        boxes.clear();
        SimEditDownload(printer, [](SimDownloadState& s) { s = SimDownloadState{}; });
        Download(f);
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        EXPECT_EQ(SimPackets(printer).size(), 5u);
        boxes.clear();
    }
}

TEST_F(FontWin, CaptionsAreWholeInBothLanguages)
{
    for (const char* section : {"1033", "2052"}) {
        gLangId = QString::fromLatin1(section);
        PublishLanguageTexts(gLangFileName, gLangId);
        for (const bool dpl : {false, true}) {
            if (dpl)
                Direct(GetModelName_D45(), "dpl", 1);
            else
                Select(GetModelName_V64(), 1);
            TfrmDLF f;
            Show(f);
            EXPECT_EQ(f.fontID->isVisible(), dpl);
            EXPECT_EQ(prt::test::CaptionFaults(&f).join("; ").toStdString(), "") << section << (dpl ? " dpl" : "");
            Save(&f, QStringLiteral("TfrmDLF_captions_") + section + (dpl ? "_dpl" : ""));
        }
    }
    gLangId = QStringLiteral("1033");
}

TEST_F(FontWin, DirectTsplAndZplDownloadUnderTheCutNameAndListAgain)
{
    struct Case { const char* ppl; QString model; const char* file; const char* stored; int protocol; };
    const Case cases[] = {
        {"tsc", GetModelName_V64(), "font.prtf", "font.ttf", 1},
        {"zpl", GetModelName_V64(), "ABC.TTF", "ABC.TTF", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppl);
        boxes.clear();
        Direct(c.model, c.ppl, c.protocol);
        TfrmDLF f;
        Show(f, File(c.file, QByteArray(1000, 'z')));
        Download(f);
        EXPECT_EQ(boxes.texts(), QStringList({T("_DownloadSuccess")}));
        EXPECT_EQ(Names(f.lvFonts), QStringList({c.stored}));
        // The stored name deletes it again.
        f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
        f.btnDeleteCurFontClick(f.btnDeleteCurFont);
        f.close();
    }
    const QByteArray rx = Received();
    EXPECT_TRUE(rx.contains("DOWNLOAD E,\"font.ttf\"\r\n" + QByteArray(1000, 'z') + "\r\nEOP\r\n"));
    EXPECT_TRUE(rx.contains("KILL E,\"font.ttf\"\r\n"));
    EXPECT_TRUE(rx.contains("~DSE:ABC.TTF,500," + QByteArray(1000, 'z')));
    EXPECT_TRUE(rx.contains("^XA\r\n^IDE:ABC.TTF\r\n^XZ\r\n"));
    EXPECT_TRUE(SimStoredFiles(printer).empty());
}

// A DPL printer that lists its fonts with blanks before them (and a tab): the list shows
// each by its id and name, and a delete sends that name, not the blanks; the window is whole
// in both languages.
TEST_F(FontWin, DplFontsListedWithBlanksBeforeThem)
{
    for (const char* section : {"1033", "2052"}) {
        SCOPED_TRACE(section);
        gLangId = QString::fromLatin1(section);
        PublishLanguageTexts(gLangFileName, gLangId);
        SimEditDownload(printer, [](SimDownloadState& s) {
            s.files = {{"dplfont", " 52OLD", "o"}, {"dplfont", "\t 53NEW", "n"}};
        });
        Direct(GetModelName_D45(), "dpl", 1);
        TfrmDLF f;
        Show(f);
        EXPECT_EQ(Names(f.lvFonts), QStringList({"52OLD.ttf", "53NEW.ttf"}));
        EXPECT_EQ(prt::test::CaptionFaults(&f).join("; ").toStdString(), "");
        Save(&f, QStringLiteral("TfrmDLF_dpl_blanks_") + section);
        printer.clearReceived();
        f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
        f.btnDeleteCurFontClick(f.btnDeleteCurFont);
        EXPECT_TRUE(Received().contains("\x02xE52OLD\r")) << Received().toStdString();
        f.close();
    }
    gLangId = QStringLiteral("1033");
    PublishLanguageTexts(gLangFileName, gLangId);
}

TEST_F(FontWin, DirectDplInEachControlCodeSet)
{
    struct Case { const char* set; char stx, eol, soh; };
    const Case cases[] = {{"standard", 0x02, 0x0D, 0x01}, {"alternate", 0x7E, 0x0D, 0x5E},
                          {"alternate-2", 0x7E, 0x7C, 0x5E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        boxes.clear();
        printer.clearReceived();
        SimSetValue(printer, "control_codes", c.set);
        SimEditDownload(printer, [&](SimDownloadState& s) {
            s.dplStx = uint8_t(c.stx);
            s.dplEol = uint8_t(c.eol);
            s.dplSoh = uint8_t(c.soh);
        });
        Direct(GetModelName_D45(), "dpl", 1);
        TfrmDLF f;
        Show(f, File("ARIAL.TTF", QByteArray(70000, 'x')));
        EXPECT_TRUE(f.txtId->isVisible());
        EXPECT_TRUE(f.gpbLanguage->isVisible());
        EXPECT_EQ(f.txtPrintableWidth->text(), "10");
        // The slices go unacknowledged: the wait before the listing lasts until the
        // printer has taken them all (a slow run would otherwise ask too early).
        const qsizetype before = printer.received().size();
        prt::dl::SetDLSleeperForTests([&](uint32_t ms) {
            if (ms >= 1000)
                WaitFor([&] { return printer.received().size() >= before + 70000; });
        });
        Download(f);
        prt::dl::SetDLSleeperForTests([](uint32_t) {});
        EXPECT_EQ(boxes.texts(), QStringList({T("_DownloadSuccess")}));
        EXPECT_EQ(Names(f.lvFonts), QStringList({"51ARIAL.ttf"}));
        const QByteArray head = QByteArray(1, c.soh) + "D" + QByteArray(1, c.stx) + "iET51ARIAL" +
                                QByteArray(1, c.eol) + "00011170";
        EXPECT_TRUE(Received().contains(head));
        if (std::string(c.set) == "standard")
            Save(&f, "TfrmDLF_dpl");
        f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
        f.btnDeleteCurFontClick(f.btnDeleteCurFont);
        EXPECT_TRUE(Received().contains(QByteArray(1, c.stx) + "xE51ARIAL" + QByteArray(1, c.eol)));
        f.close();
    }
    EXPECT_TRUE(SimStoredFiles(printer).empty());
}

TEST_F(FontWin, RefusalsSendNothingAndEveryClickEndsIdle)
{
    const QString file = File("ARIAL.TTF", QByteArray(100, 'q'));
    // The DPL font id outside its range; a file larger than the free space; a file gone.
    Direct(GetModelName_D45(), "dpl", 1);
    {
        TfrmDLF f;
        Show(f, file);
        printer.clearReceived();
        for (const char* id : {"", "50", "9!"}) {
            f.txtId->setText(id);
            f.btnDLFontClick();
        }
        EXPECT_EQ(boxes.texts(), QStringList({T("FormDLF_ErrFontId"), T("FormDLF_ErrFontId"), T("FormDLF_ErrFontId")}));
        f.txtId->setText("51");
        prt::dl::DLStored().remainingSpace = 10;
        boxes.clear();
        f.btnDLFontClick();
        EXPECT_EQ(boxes.texts(), QStringList({T("mNoSP")}));
        EXPECT_EQ(f.btnDLFont->text(), T("msgDL"));
        EXPECT_FALSE(f.IsDownloading());
        EXPECT_FALSE(Received().contains("iET"));
        QFile::remove(file);
        boxes.clear();
        f.btnDLFontClick();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_TRUE(boxes.texts()[0].startsWith(T("_Err_FileNotExist")));
        // something there that cannot be read is not "does not exist"
        for (const QString& path : prt::test::UnreadableFilePaths(prog.Root(), "LOCKED.TTF")) {
            SCOPED_TRACE(path.toStdString());
            nextFile = path;
            f.Button2Click();
            boxes.clear();
            f.btnDLFontClick();
            EXPECT_EQ(boxes.texts(), QStringList{T("Lang_All_00010011_11").replace("{0}", path)});
            EXPECT_FALSE(f.IsDownloading());
        }
        EXPECT_FALSE(Received().contains("iET"));
    }
    // A remaining space that is not a number keeps the label and the value.
    Select(GetModelName_V64(), 1);
    prt::dl::DLStored().remainingSpace = 77;
    SimSetValue(printer, "remain_capacity", "lots");
    TfrmDLF f;
    f.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.lblSpace_Font->isVisible());
    EXPECT_EQ(prt::dl::DLStored().remainingSpace, 77);
}

namespace {

// A port that takes the direct slices, optionally failing one, and answers the font
// listing "~!F" with the font.
class SlicePort : public prt::dl::TDLPort {
public:
    int failAt = -1;
    std::vector<QByteArray> writes;  // the slices
    QByteArray pending;              // the listing not read yet
    std::mutex m;
    int Write(const QByteArray& bytes) override
    {
        std::lock_guard l(m);
        if (bytes == "~!F\r\n") {
            pending += "font.ttf\r\r\n";
            return 0;
        }
        writes.push_back(bytes);
        return int(writes.size()) - 1 == failAt ? -15 : 0;
    }
    int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
    int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
    {
        std::lock_guard l(m);
        const qsizetype n = std::min<qsizetype>(length, pending.size());
        memcpy(buffer, pending.constData(), size_t(n));
        pending.remove(0, n);
        *count = uint32_t(n);
        return 0;
    }
    QString GetVal(const QByteArray&) override { return QStringLiteral("100"); }
    QString SendTextRead(const QString&, uint32_t) override { return QString(); }
    void ClosePort(Close) override {}
};

} // namespace

TEST_F(FontWin, DirectSlicesOf2048BytesEachWriteChecked)
{
    Direct(GetModelName_V64(), "tsc", 1);
    struct Case { int fileBytes; int failAt; int slices; bool ok; };
    // The TSPL header and tail add 30 bytes: 4096 and 4097 bytes of buffer.
    const Case cases[] = {{4096 - 30, -1, 2, true}, {4097 - 30, -1, 3, true}, {4097 - 30, 1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileBytes);
        boxes.clear();
        auto port = std::make_shared<SlicePort>();
        port->failAt = c.failAt;
        TfrmDLF f;
        Show(f, File("font.ttf", QByteArray(c.fileBytes, 'f')));
        f.SetTransferPort(port);
        Download(f);
        ASSERT_EQ(int(port->writes.size()), c.slices);
        EXPECT_EQ(port->writes[0].size(), 2048);
        EXPECT_EQ(FontDirectBuffer.size(), c.fileBytes + 30);
        EXPECT_EQ(boxes.texts(), QStringList({c.ok ? T("_DownloadSuccess") : T("FormGDL_ErrIO")}));
        EXPECT_EQ(f.btnDLFont->text(), T("msgDL"));
        f.close();
    }
}

// A click on Cancel stops the download before its next packet, without a message; the
// second click of a double-click on Download is no cancel.
TEST_F(FontWin, CancelStopsBeforeTheNextPacketWithoutAMessage)
{
    for (const int interval : {0, 60000}) {
        SCOPED_TRACE(interval ? "second click of a double-click" : "a later click");
        const prt::test::ScopedDoubleClickInterval doubleClick(interval);
        SimEditDownload(printer, [](SimDownloadState& s) { s.files.clear(); });
        std::atomic<bool> waiting{false}, released{false};
        TfrmDLF f;
        // The sender's first wait holds until the operator has clicked again.
        HoldTransfer(f, waiting, released);
        Show(f, File("BIG.TTF", QByteArray(5000, 'b')));
        boxes.clear();
        prt::test::MouseClickAt(f.btnDLFont, 1000);
        ASSERT_TRUE(WaitFor([&] { return waiting.load(); }));
        prt::test::MouseClickAt(f.btnDLFont, 1150);  // the cancel, or the double-click's second click
        released = true;
        f.WaitForSender();
        EXPECT_EQ(f.btnDLFont->text(), T("msgDL"));
        if (interval == 0) {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_LE(SimPackets(printer).size(), 1u) << "nothing after the packet under way";
            EXPECT_EQ(TsplGetHandle(), 0u) << "a cancel closes and destroys the printer object";
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
            size_t stored = 0;
            SimEditDownload(printer, [&](SimDownloadState& s) { stored = s.files.size(); });
            EXPECT_EQ(stored, 1u) << "the whole font went";
        }
        f.close();
        printer.noteConnection();
    }
}

TEST_F(FontWin, TestPrintFollowsTheProtocolAndRefusesFieldStoppers)
{
    SimSetValue(printer, "fonts", "E_ARIAL.TTF");
    struct Case { int protocol; bool enabled; const char* job; QString model = GetModelName_V64(); };
    const Case cases[] = {
        {4, true, "^XA\r\n^CI28\r\n^FO50,50\r\n^A@N,40,40,E:ARIAL.TTF\r\n^FDHi you^FS\r\n^XZ\r\n", "ZR908"},
        {1, true, "SIZE 30 mm,30 mm\r\nCLS\r\nTEXT 10,10,\"ARIAL.TTF\",0,48,48,\"Hi you\"\r\nPRINT 1,1\r\n"},
        {4, true, "^XA\r\n^A@N,50,50,E:ARIAL.TTF\r\n^FO100,100\r\n^FDHi you^FS\r\n^XZ\r\n"},
        {3, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        Select(c.model, c.protocol);
        printer.clearReceived();
        TfrmDLF f;
        Show(f);
        EXPECT_EQ(f.rtTestText->isEnabled(), c.protocol != 3);
        f.lvFonts->setCurrentItem(f.lvFonts->topLevelItem(0));
        f.lvFontsClick();
        EXPECT_EQ(f.btnTestFont->isEnabled(), c.enabled);
        if (!c.job)
            continue;
        f.rtTestText->setPlainText("Hi\nyou");
        f.btnTestFontClick();
        EXPECT_TRUE(WaitFor([&] { return Received().contains(c.job); })) << prt::test::ToHex(Received());
        EXPECT_EQ(GetCmdOpenedFlag(), 0);
        // A character that would end the text field: a message, nothing sent.
        printer.clearReceived();
        boxes.clear();
        f.rtTestText->setPlainText(c.protocol == 1 ? "say \"x\"" : "a^b");
        f.btnTestFontClick();
        ASSERT_EQ(boxes.calls().size(), 1u);
        QThread::msleep(50);
        EXPECT_TRUE(Received().isEmpty());
    }
}

// A direct font download is done when the printer lists the font: a printer that goes
// silent or stops reading part-way gets the box that no list came after the font was sent
// (or, a serial line full, the transfer-failure box), one that closes or resets the
// connection the transfer-failure box (on the network, where the printer's end took every
// byte first, the box that the line ended after the font was sent), one that takes the whole
// font and stores nothing
// (while listing other fonts) the box that its list does not show the font, in each
// printer language, over the network and over a serial line.
TEST_F(FontWin, ADirectFontThePrinterDoesNotListFails)
{
    const std::vector<SimHalfWayFault> faults = SimHalfWayFaults(15000);
    ASSERT_FALSE(T("FormGDL_ErrIO").isEmpty());
    int com = 20;
    for (const bool serial : {false, true}) {
        for (const DirectLang& l : kDirectLangs) {
            for (const SimHalfWayFault& fault : faults) {
                SCOPED_TRACE(std::string(serial ? "serial line, " : "network, ") + l.ppl + ", " + fault.what);
                // another font is stored already: its listing is not this font's
                SimEditDownload(printer, [&](SimDownloadState& s) {
                    s.files = {{"tspl", "old.ttf", "o"}, {"zplfont", "OLD.TTF", "o"}, {"dplfont", "52OLD", "o"}};
                });
                printer.noteConnection();
                SimTestLine line(printer, serial, server->portString(), ++com, 115200);
                ASSERT_TRUE(line.ok());
                SetCurrentPortString(line.portString());
                Direct(l.ppl == std::string("dpl") ? GetModelName_D45() : GetModelName_V64(), l.ppl, l.protocol);
                boxes.clear();
                {
                    TfrmDLF f;
                    VirtualWaits(f);
                    Show(f, File(l.file, QByteArray(30000, 'f')));
                    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
                    SimFaults sf;
                    sf = fault.faults;
                    printer.setFaults(sf);
                    Download(f);
                    f.close();
                }
                line.stop();
                printer.setFaults({});
                // the printer answered with its list, the font not on it; or it sent no list after
                // the whole font went out on a line that still takes bytes; or the line broke:
                // the words say which
                const QString notListed = ReplaceFirst(T("_Err_DownloadNotListed"), "{0}", l.listed);
                const QString noList = ReplaceFirst(T("_Err_DownloadNoList"), "{0}", l.listed);
                const bool stillTakes = fault.faults.silentAfterBytes >= 0 || fault.faults.stopReadingAfterBytes >= 0;
                if (fault.faults.storesNothing)
                    EXPECT_EQ(boxes.texts(), QStringList{notListed});
                else if (stillTakes && !(serial && fault.faults.stopReadingAfterBytes >= 0))
                    EXPECT_EQ(boxes.texts(), QStringList{noList});
                else if (stillTakes)  // a serial line no longer read holds what it can
                    EXPECT_TRUE(boxes.texts() == QStringList{noList} || boxes.texts() == QStringList{T("FormGDL_ErrIO")});
                else if (serial)  // the line broke part way: a write failed
                    EXPECT_EQ(boxes.texts(), QStringList{T("FormGDL_ErrIO")});
                else  // the printer's end of the network took every byte before the end (or a write failed)
                    EXPECT_TRUE(boxes.texts() == QStringList{T("FormGDL_ErrIO")}
                                || boxes.texts() == QStringList{ReplaceFirst(T("_Err_DownloadLineLost"), "{0}", l.listed)})
                        << boxes.texts().join("|").toStdString();
                const QByteArray shown = boxes.texts().join("|").toUtf8();
                std::printf("[ font direct ] %s, %s, %s: %s\n", serial ? "serial" : "network", l.ppl, fault.what,
                            shown.constData());
                // (a serial line that stopped reading still holds bytes the next line never sees)
                if (!serial) {
                    EXPECT_EQ(SimStoredFiles(printer).size(), 3u) << "nothing stored";
                }
                TsplDestroyGlobalPrinter();
            }
        }
    }
}

// A free-space query that gets no answer (the link cut while it runs) says so, with the
// port's code and its meaning, over the network and over a serial line.
TEST_F(FontWin, AFreeSpaceQueryWithoutAnswerSaysSo)
{
    const QString head = T("_Err_SpaceNoAnswer").section(QStringLiteral("{0}"), 0, 0);
    ASSERT_FALSE(head.isEmpty());
    const QByteArray query = BuildGetValCommand(KEY_use_capacity);
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial line" : "network");
        printer.noteConnection();
        std::unique_ptr<SimPty> pty;
        std::unique_ptr<prt::test::ScopedEnv> env;
        if (serial) {
            pty = std::make_unique<SimPty>(printer);
            ASSERT_TRUE(pty->ok());
            env = std::make_unique<prt::test::ScopedEnv>("PRT_COM_DEVICE_31", pty->slavePath());
            SetCurrentPortString(QStringLiteral("COM31,BAUDRATE_115200"));
            // the line hangs up 15 bytes into the query, after the language query
            SimFaults f;
            f.disconnectAfterBytes = int(BuildGetValCommand(KEY_ppl).size()) + 15;
            printer.setFaults(f);
        } else {
            printer.cutLinkIn(query, 15, true);
        }
        Select(GetModelName_V64(), 1);
        boxes.clear();
        {
            TfrmDLF f;
            Show(f);
        }
        printer.setFaults({});
        ASSERT_EQ(boxes.calls().size(), 1u) << boxes.texts().join("|").toStdString();
        const QString text = boxes.texts()[0];
        std::printf("[ font space ] %s: %s\n", serial ? "serial" : "network", text.toUtf8().constData());
        EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
        const int code = text.mid(head.size()).section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_LT(code, 0) << "the port's code";
        EXPECT_EQ(text, ReplaceFirst(T("_Err_SpaceNoAnswer"), "{0}", WithPortResultWords(QString::number(code), code)));
        EXPECT_NE(text, T("mNoSP"));
        EXPECT_EQ(boxes.calls()[0].flags & prt::MB_ICONERROR_, prt::MB_ICONERROR_);
        if (pty)
            pty->stop();
        TsplDestroyGlobalPrinter();
    }
}

// The packet path with the printer lost about half way through a 30 KB font (silent, no longer
// reading, FIN, RST), over the network and a serial line: one failure box and the window back
// at rest. A printer that acknowledges every packet and stores nothing has said it took the
// font: the window shows success.
TEST_F(FontWin, APacketFontWithThePrinterLostHalfWay)
{
    const std::vector<SimHalfWayFault> faults = SimHalfWayFaults(15000);
    const QString font = File("BIG.TTF", QByteArray(30000, 'b'));  // 30 packets
    const uint32_t connectMs = prt::sdk::ConnectTimeoutMs(), writeMs = prt::sdk::WriteTimeoutMs();
    prt::sdk::SetPortTimeouts(connectMs, 300);  // a line that no longer takes bytes fails soon
    for (const bool serial : {false, true}) {
        for (const SimHalfWayFault& fault : faults) {
            SCOPED_TRACE(std::string(serial ? "serial line, " : "network, ") + fault.what);
            const bool storesNothing = fault.faults.storesNothing;
            SimEditDownload(printer, [](SimDownloadState& s) { s = SimDownloadState{}; });
            printer.noteConnection();
            SimTestLine line(printer, serial, server->portString(), 13, 921600);
            ASSERT_TRUE(line.ok());
            SetCurrentPortString(line.portString());
            Select(GetModelName_V64(), 1);
            {
                TfrmDLF f;
                Show(f, font);
                boxes.clear();
                SimFaults sf;
                sf = fault.faults;
                printer.setFaults(sf);
                Download(f);
                printer.setFaults({});
                EXPECT_EQ(boxes.texts(), QStringList{T(storesNothing ? "_DownloadSuccess" : "FormGDL_ErrIO")});
                std::printf("[ font packet ] %s, %s: %s\n", serial ? "serial" : "network", fault.what,
                            qPrintable(boxes.texts().join("|")));
                EXPECT_FALSE(f.IsDownloading());
                EXPECT_EQ(f.btnDLFont->text(), T("msgDL"));
                EXPECT_TRUE(f.Button2->isEnabled());
                if (storesNothing) {
                    EXPECT_TRUE(SimStoredFiles(printer).empty());
                } else {
                    EXPECT_GE(SimPackets(printer).size(), 2u) << "lost part way, not at the start";
                }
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

// ---- the listing that confirms a direct font download ---------------------------------

namespace {

// A cell of the confirmation table: the fonts the printer holds before the new one, the
// line, and how the printer answers its listings.
struct ListingCell {
    int others;
    bool serial;
    int delayMs;  // the listing starts this late
    int byteMs;   // > 0: one byte every byteMs
};

} // namespace

// A direct font download to a printer that stores it is confirmed by the printer's whole
// listing, the new font listed last: after 0, 50 and 200 other fonts, over the network and a
// serial line carrying 9600 baud, with the listing prompt, 150 ms or 1.5 s late (after 50
// fonts; at 9600 baud 1.5 s), and one byte every 10 ms (network). PRT_SLOW_MATRIX=1 adds
// 1,000 fonts and crosses every count with every line and lateness, and the slow listing
// after 5 and 50 fonts on both lines.
TEST_F(FontWin, ADirectFontIsConfirmedByItsWholeListing)
{
    const bool slow = qEnvironmentVariableIntValue("PRT_SLOW_MATRIX") == 1;
    std::vector<ListingCell> cells;
    for (const bool serial : {false, true}) {
        for (const int others : {0, 50, 200, 1000}) {
            for (const int delayMs : {0, 150, 1500}) {
                const bool ci = others < 1000 && (delayMs == 0 || (others == 50 && (!serial || delayMs == 1500)));
                if (ci || slow)
                    cells.push_back({others, serial, delayMs, 0});
            }
        }
        if (!serial || slow)
            cells.push_back({5, serial, 0, 10});
        if (slow)
            cells.push_back({50, serial, 0, 10});
    }
    const QByteArray font(256, 'f');
    int com = 40;
    for (const bool serial : {false, true}) {
        for (const DirectLang& l : kDirectLangs) {
            // one window on one line for the language's cells: the font sent again each time
            SimEditDownload(printer, [](SimDownloadState& s) { s.files.clear(); });
            printer.setListingShape({});
            const std::unique_ptr<SimTestLine> line = LineAt9600(l, serial, ++com);
            ASSERT_TRUE(line->ok());
            TfrmDLF f;
            Show(f, File(l.file, font));
            for (const ListingCell& c : cells) {
                if (c.serial != serial)
                    continue;
                const std::string where = std::string(serial ? "9600 baud" : "network") + ", " + l.ppl + ", " +
                                          std::to_string(c.others) + " fonts, late " + std::to_string(c.delayMs) +
                                          " ms" + (c.byteMs ? ", a byte every 10 ms" : "");
                SCOPED_TRACE(where);
                // the fonts stored before, then the listings as the cell has them
                SimEditDownload(printer, [&](SimDownloadState& s) { s.files = OtherFonts(l.ppl, c.others); });
                printer.setListingShape({c.delayMs, c.byteMs});
                boxes.clear();
                QElapsedTimer t;
                t.start();
                Download(f);
                const qint64 ms = t.elapsed();
                printer.setListingShape({});
                const bool confirmed = boxes.texts() == QStringList{T("_DownloadSuccess")};
                std::printf("[ font listing ] %s: %s (%.1f s)\n", where.c_str(),
                            confirmed ? "confirmed" : qPrintable(boxes.texts().join("|")), double(ms) / 1000);
                EXPECT_TRUE(confirmed) << boxes.texts().join("|").toStdString();
                // the whole list, the new font last
                const QStringList listed = Names(f.lvFonts);
                EXPECT_EQ(listed.size(), c.others + 1);
                if (listed.size() == c.others + 1) {
                    EXPECT_EQ(listed.last(), l.listed);
                    if (c.others > 0) {
                        EXPECT_EQ(listed[c.others - 1], OtherFontListed(l.ppl, c.others - 1));
                    }
                }
            }
            f.close();
            EndLine(*line);
        }
    }
}

// Names as the printer lists them: in another letter case than they were sent in, and ZPL
// names that hold "ttf" before their end; the download is confirmed and the window's list,
// after the download and on the next show, has each name whole.
TEST_F(FontWin, FontNamesAreTakenAsThePrinterListsThem)
{
    using Case = SimListingShape::Case;
    struct Row { int lang; const char* file; Case names; const char* listed; };
    const Row rows[] = {
        {0, "font.prtf", Case::Upper, "FONT.TTF"},
        {0, "Font.TTF", Case::Lower, "font.ttf"},
        {1, "ttfont.ttf", Case::AsStored, "ttfont.TTF"},
        {1, "MyTTFace.ttf", Case::AsStored, "MyTTFace.TTF"},
        {1, "Arial_ttf.ttf", Case::AsStored, "Arial_ttf.TTF"},
        {1, "abc.ttf", Case::Lower, "abc.ttf"},
        {1, "abc.ttf", Case::Upper, "ABC.TTF"},
        {2, "Arial.ttf", Case::Lower, "51arial.ttf"},
    };
    for (const Row& r : rows) {
        const DirectLang& l = kDirectLangs[r.lang];
        SCOPED_TRACE(std::string(l.ppl) + " " + r.file + " listed as " + r.listed);
        SimEditDownload(printer, [&](SimDownloadState& s) { s.files = OtherFonts(l.ppl, 1); });
        printer.setListingShape({0, 0, r.names});
        DirectOn(l, server->portString());
        boxes.clear();
        const QString other = QString::fromLatin1(OtherFontListed(l.ppl, 0));
        const QString otherListed = r.names == Case::Lower ? other.toLower() : r.names == Case::Upper ? other.toUpper() : other;
        {
            TfrmDLF f;
            Show(f, File(r.file, QByteArray(100, 'n')));
            Download(f);
            EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
            EXPECT_EQ(Names(f.lvFonts), QStringList({otherListed, r.listed}));
        }
        {
            TfrmDLF f;  // the list the window reads when it is shown
            Show(f);
            EXPECT_EQ(Names(f.lvFonts), QStringList({otherListed, r.listed}));
        }
        printer.setListingShape({});
        TsplDestroyGlobalPrinter();
    }
}

// Bytes the printer sent back during the transfer, still coming in on a slow line when the
// listing is asked for, are not the listing: the font is confirmed.
TEST_F(FontWin, BytesSentBackDuringTheTransferAreNotTheListing)
{
    int com = 60;
    for (const bool serial : {false, true}) {
        for (const DirectLang& l : kDirectLangs) {
            SCOPED_TRACE(std::string(serial ? "9600 baud, " : "network, ") + l.ppl);
            SimEditDownload(printer, [&](SimDownloadState& s) { s.files = OtherFonts(l.ppl, 3); });
            const std::unique_ptr<SimTestLine> line = LineAt9600(l, serial, ++com);
            ASSERT_TRUE(line->ok());
            boxes.clear();
            {
                TfrmDLF f;
                Show(f, File(l.file, QByteArray(64, 's')));
                f.btnDLFontClick();
                printer.pushUnsolicited(QByteArray(768, 'S'));
                f.WaitForSender();
                EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
                const QStringList listed = Names(f.lvFonts);
                EXPECT_EQ(listed.size(), 4);
                EXPECT_EQ(listed.value(3), l.listed);
                f.close();
            }
            EndLine(*line);
        }
    }
}

// No failure is told before the printer's time after the last byte has passed: a ZPL
// printer that lists the font only once it has stored it, after its first listing, is looked
// at again; a cancel once every byte went out (during the wait or the listing) ends with the
// words that the font was sent and may be stored, never a failure.
TEST_F(FontWin, AFontStoredAfterItsLastByteIsNoFailure)
{
    {
        SCOPED_TRACE("zpl, stored after the first listing");
        const DirectLang& l = kDirectLangs[1];
        SimEditDownload(printer, [&](SimDownloadState& s) { s.files = OtherFonts(l.ppl, 2); });
        DirectOn(l, server->portString());
        boxes.clear();
        TfrmDLF f;
        std::atomic<int> pauses{0};
        f.SetTransferSleeper([&](uint32_t ms) {
            slept += ms;
            // the printer has stored it by the time of the next look
            if (ms == 250 && pauses++ == 0)
                SimEditDownload(printer, [](SimDownloadState& s) { s.files.push_back({"zplfont", "ABC.TTF", "x"}); });
        });
        f.SetTransferClock([this] { return SteadyMs() + slept.load(); });
        Show(f, File(l.file, QByteArray(100, 'z')));
        SimFaults keeps;
        keeps.storesNothing = true;  // not yet
        printer.setFaults(keeps);
        Download(f);
        printer.setFaults({});
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        EXPECT_EQ(pauses.load(), 1);
        EXPECT_EQ(Names(f.lvFonts).last(), "ABC.TTF");
        TsplDestroyGlobalPrinter();
    }
    // (ZPL last: its listing, asked for and never read, still comes late)
    for (const DirectLang& l : {kDirectLangs[0], kDirectLangs[2], kDirectLangs[1]}) {
        SCOPED_TRACE(std::string("a cancel after the last byte, ") + l.ppl);
        SimEditDownload(printer, [&](SimDownloadState& s) { s.files = OtherFonts(l.ppl, 2); });
        DirectOn(l, server->portString());
        boxes.clear();
        const bool zpl = l.ppl == std::string("zpl");
        const QByteArray question = zpl ? QByteArray("^HWE:*.TTF") : l.ppl == std::string("tsc") ? QByteArray("~!F")
                                                                                                 : QByteArray("\x02WF");
        TfrmDLF f;
        std::atomic<bool> waiting{false}, released{false};
        // TSPL and DPL: the cancel comes in the wait before the listing
        f.SetTransferSleeper([&](uint32_t ms) {
            if (ms < 2500 || released)
                return;
            waiting = true;
            while (!released)
                QThread::msleep(1);
        });
        Show(f, File(l.file, QByteArray(100, 'c')));
        const qsizetype askedAtShow = Received().count(question);
        // ZPL: in the listing, which comes late
        printer.setListingShape({zpl ? 1500 : 0, 0});
        f.btnDLFontClick();
        if (zpl)
            ASSERT_TRUE(WaitFor([&] { return Received().count(question) > askedAtShow; }));
        else
            ASSERT_TRUE(WaitFor([&] { return waiting.load(); }));
        f.btnDLFontClick();  // Cancel
        released = true;
        f.WaitForSender();
        printer.setListingShape({});
        ASSERT_EQ(boxes.calls().size(), 1u) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(boxes.texts()[0], ReplaceFirst(T("_Info_DownloadSentUnconfirmed"), "{0}", l.listed));
        EXPECT_EQ(boxes.calls()[0].flags & prt::MB_ICONINFORMATION_, prt::MB_ICONINFORMATION_);
        EXPECT_EQ(Received().count(question), askedAtShow + (zpl ? 1 : 0)) << "nothing asked after the cancel";
        EXPECT_FALSE(f.IsDownloading());
        EXPECT_EQ(f.btnDLFont->text(), T("msgDL"));
        EXPECT_EQ(SimStoredFiles(printer).size(), 3u) << "the printer holds the font";
        f.close();
        TsplDestroyGlobalPrinter();
    }
}

// A printer that does not answer the free-space keys: the box at show and at Download gives
// the no-answer code (-14) with its meaning, the space is asked once more at Download, and
// nothing is sent; never "no space". A printer that answers with no number is told that the
// free space could not be read, in the same places. A printer that answers with too little
// space gets "no space"; one that answers again downloads.
TEST_F(FontWin, APrinterSilentOnTheFreeSpaceKeysIsToldSoNeverNoSpace)
{
    const QString noAnswer =
        T("_Err_SpaceNoAnswer").replace("{0}", QStringLiteral("-14 (") + T("_PortResult-14") + QStringLiteral(")"));
    ASSERT_FALSE(T("_PortResult-14").isEmpty());
    const QByteArray spaceQuery = BuildGetValCommand(KEY_use_capacity);
    struct Case {
        const char* what;
        std::function<void()> fault;
        QStringList atShow, atDownload;
        int spaceAsked;  // use_capacity queries at Download
    };
    const Case cases[] = {
        {"silent printer", [&] {
             SimFaults quiet;
             quiet.noReply = true;
             printer.setFaults(quiet);
         },
         {noAnswer}, {noAnswer}, 1},
        {"no number", [&] { SimSetValue(printer, "remain_capacity", "lots"); }, {T("_Err_SpaceUnreadable")},
         {T("_Err_SpaceUnreadable")}, 1},
        {"a number below nothing", [&] { SimSetValue(printer, "remain_capacity", "-1"); }, {T("_Err_SpaceUnreadable")},
         {T("_Err_SpaceUnreadable")}, 1},
        {"too little space", [&] { SimSetValue(printer, "remain_capacity", "10"); }, {}, {T("mNoSP")}, 0},
        {"answers again", [] {}, {}, {T("_DownloadSuccess")}, 1},
    };
    for (const bool direct : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(direct ? "direct TSPL, " : "packets, ") + c.what);
            if (direct)
                Direct(GetModelName_V64(), "tsc", 1);
            else
                Select(GetModelName_V64(), 1);
            c.fault();
            boxes.clear();
            TfrmDLF f;
            Show(f, File("font.ttf", QByteArray(1500, 'p')));
            EXPECT_EQ(boxes.texts(), c.atShow);
            boxes.clear();
            printer.clearReceived();
            Download(f);
            const QByteArray rx = Received();
            printer.setFaults({});
            SimSetDownloadDefaults(printer, "TSPL");
            EXPECT_EQ(boxes.texts(), c.atDownload);
            EXPECT_EQ(rx.count(spaceQuery), c.spaceAsked) << "asked once more";
            if (c.atDownload != QStringList{T("_DownloadSuccess")}) {
                EXPECT_FALSE(rx.contains("DOWNLOAD")) << "nothing sent";
                EXPECT_FALSE(rx.contains("\"download\""));
            }
            EXPECT_EQ(f.btnDLFont->text(), T("msgDL"));
            EXPECT_FALSE(f.IsDownloading());
            f.close();
            server->dropConnection();
            TsplDestroyGlobalPrinter();
        }
    }
}

// A DPL font is listed only under its id in a listed font's own id field: the id in another
// font's name or in the free space confirms nothing when the printer stores nothing, on the
// network and on a 9600-baud line; a font already stored under the id confirms, as a name
// already stored does. A ZPL font on another drive is another font. PRT_SLOW_MATRIX=1 adds
// 1,000 fonts at 9600 baud (some 10 s).
TEST_F(FontWin, AFontIsListedByItsOwnIdOrNameOnItsDrive)
{
    // fonts of other ids whose names hold "51" here and there
    const auto others = [](int n) {
        std::vector<SimStoredFile> files;
        for (int i = 0; i < n; ++i)
            files.push_back({"dplfont", QByteArray::number(52 + i % 48) + QString::asprintf("F%04d", i).toLatin1(), "o"});
        return files;
    };
    struct Case {
        const char* what;
        int lang;  // kDirectLangs
        bool serial;
        const char* id;
        std::vector<SimStoredFile> stored;
        qint64 freeSpace;
        QString box;
    };
    const auto notListed = [](const char* shown) { return ReplaceFirst(T("_Err_DownloadNotListed"), "{0}", shown); };
    std::vector<Case> cases = {
        {"DPL, id 75, 52HELV75 stored", 2, false, "75", {{"dplfont", "52HELV75", "o"}}, 1024, notListed("75ARIAL.ttf")},
        {"DPL, id 55, 52OCR55B stored", 2, false, "55", {{"dplfont", "52OCR55B", "o"}}, 1024, notListed("55ARIAL.ttf")},
        {"DPL, id 51, AVAIL 5120", 2, false, "51", {}, 5120, notListed("51ARIAL.ttf")},
        {"DPL, id 51, 1,000 other fonts", 2, false, "51", others(1000), 1024, notListed("51ARIAL.ttf")},
        {"DPL, id 51, 60 other fonts, 9600 baud", 2, true, "51", others(60), 1024, notListed("51ARIAL.ttf")},
        {"DPL, id 51 in use by 51OLD", 2, false, "51", {{"dplfont", "51OLD", "o"}}, 1024, T("_DownloadSuccess")},
        {"ZPL, R:ARIAL.TTF stored", 1, false, "", {{"zplfont", "R:ARIAL.TTF", "o"}}, 1024, notListed("ARIAL.TTF")},
    };
    if (qEnvironmentVariableIntValue("PRT_SLOW_MATRIX") == 1)
        cases.push_back({"DPL, id 51, 1,000 other fonts, 9600 baud", 2, true, "51", others(1000), 1024,
                         notListed("51ARIAL.ttf")});
    int com = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DirectLang& l = kDirectLangs[c.lang];
        SimEditDownload(printer, [&](SimDownloadState& s) {
            s.files = c.stored;
            s.dplAvail = c.freeSpace;
        });
        const std::unique_ptr<SimTestLine> line = LineAt9600(l, c.serial, ++com);
        ASSERT_TRUE(line->ok());
        boxes.clear();
        {
            TfrmDLF f;
            VirtualWaits(f);
            Show(f, File(c.lang == 2 ? "ARIAL.TTF" : "ARIAL.ttf", QByteArray(64, 'a')));
            f.txtId->setText(c.id);
            SimFaults faults;
            faults.storesNothing = true;
            printer.setFaults(faults);
            Download(f);
            printer.setFaults({});
            f.close();
        }
        EXPECT_EQ(boxes.texts(), QStringList{c.box});
        std::printf("[ font names ] %s: %s\n", c.what, qPrintable(boxes.texts().join("|")));
        EndLine(*line);
    }
}

// A double-click on the button while a download runs, clicked as the window system does:
// its first click cancels, its second starts nothing (no new handshake); a click after the
// desktop's double-click interval starts again.
TEST_F(FontWin, TheSecondClickOfADoubleClickOnCancelStartsNothing)
{
    SimEditDownload(printer, [](SimDownloadState& s) { s.files.clear(); });
    std::atomic<bool> waiting{false}, released{false};
    TfrmDLF f;
    HoldTransfer(f, waiting, released);  // the sender's first wait holds until the cancel
    Show(f, File("BIG.TTF", QByteArray(5000, 'b')));
    prt::test::DoubleClickOnCancel({f.btnDLFont, [&] { return f.btnDLFont->text() == T("msgCC"); },
                                    [&] { return waiting.load(); }, [&] { released = true; },
                                    [&] { f.WaitForSender(); }, [&] { return int(SimHandshakes(printer).size()); }});
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    f.close();
}
