// The confirmation of a direct download in its three windows (the file download window, the
// font manager, the TSPL storage download window) against the simulator, over the network
// and over a serial line paced at 9600 baud, with the windows' own waits: a cancel or a close
// during the confirming listing, however long or endless it is, gives the window back at
// once; "not listed" only from a list asked for once the printer's time is over, however
// slowly the lists come; a listing asked before the download and still arriving is not the
// confirmation; the serial line's time in a listing read, the input dropped before the
// question, and a template sent in TSPL that only getval "labels" lists.
// PRT_SLOW_MATRIX=1 adds every line, action and listing of the tables (for the notes).
#include "FormDLF.h"
#include "FormDLFile.h"
#include "FormDownloadFile_TSPL.h"
#include "DLWindowFixture.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimFirmware.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "TestSupport.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlDLListing.h"
#include "mdlDLThread.h"
#include "mdlGlobalVar.h"
#include "mdlKesaVar.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPubFunc.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace prt::sim;

namespace {

enum class Win { File, Font, Storage };

const char* WinName(Win w)
{
    return w == Win::File ? "file window" : w == Win::Font ? "font manager" : "storage window";
}

// Runs the event loop until `pred` holds or ms have passed; whether it held.
template <typename Pred>
bool RunUntil(Pred pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void RunFor(int ms)
{
    RunUntil([] { return false; }, ms);
}

// `n` names ahead of the new file in a listing of that kind (the font names without digits:
// no DPL font id in them).
QByteArray AheadName(const char* kind, int i)
{
    return QString::asprintf(kind, i).toLatin1();
}

// The names of a window's list of stored files, in order.
QStringList Names(const QTreeWidget* list)
{
    QStringList n;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        n << list->topLevelItem(i)->text(1);
    return n;
}

// A window on its download, as the tests drive it.
struct Driven {
    std::unique_ptr<QDialog> window;
    std::function<void()> download;
    std::function<void()> cancel;   // the running download's button (none: the storage window)
    std::function<bool()> busy;     // its sender has not ended
    QByteArray question;            // the confirming listing's question as the printer gets it
    QString shown;                  // the name the window's messages give the file
    std::function<QStringList()> rows;  // the list the window shows (file and font windows)
};

class DlConfirm : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwin::ResetMainState();
        ResetFontModuleValues();
        SetLabelConfigFileNames();
        gLangFileName = QStringLiteral("UtilityForLabelLanguage.ini");
        gLangId = QStringLiteral("1033");
        PublishLanguageTexts(gLangFileName, gLangId);
        ASSERT_TRUE(StartDownloadSim(printer, server, "zpl"));
        prog.SetOemCo("Label_Channel");
        prt::dl::SetDLOpenFileDialog([this](QWidget*, const QString&) { return nextFile; });
    }
    void TearDown() override
    {
        EndDownloadSim(*server);
        ResetFontModuleValues();
        mainwin::ResetMainState();
    }

    static QString T(const char* key) { return prt::LangText(QLatin1String(key)); }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = prog.Root() + name;
        prt::test::WriteTestFile(path, bytes);
        return path;
    }
    // The printer of the window: a direct model of the brand, speaking `ppl`.
    void Select(const QString& model, const QByteArray& ppl, int protocol)
    {
        SimSetValue(printer, "ppl", ppl);
        SetCurrentPrinterNames(model, model);
        SetCurrentProtocolNo(protocol);
        GetKesaVar()->OemCo = QStringLiteral("Label_Channel");
        SetPrinterSdkKind(1);
        ASSERT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
    }
    // The network, or a 9600-baud line as COM<com>, for the case; the printer starts afresh.
    std::unique_ptr<SimTestLine> Line(bool serial, int com)
    {
        printer.setFaults({});
        printer.noteConnection();
        auto line = std::make_unique<SimTestLine>(printer, serial, server->portString(), com, 9600);
        line->paceAtBaud();
        SetCurrentPortString(line->portString());
        return line;
    }
    void EndLine(std::unique_ptr<SimTestLine>& line)
    {
        TsplDestroyGlobalPrinter();
        line->stop();
        line.reset();
        server->dropConnection();
        SetCurrentPortString(server->portString());
    }

    // The window shown, its file chosen: the file window with a ZPL picture (or, tspl, a TSPL
    // picture), the font manager with a ZPL font, the storage window with one file.
    Driven Open(Win w, bool tspl = false)
    {
        Driven d;
        switch (w) {
        case Win::File:
            Select(tspl ? GetModelName_V64() : GetModelName_GS_PR540D(), tspl ? "tsc" : "zpl", tspl ? 1 : 4);
            d = FileWindow(0, prt::test::WriteDiagonalPicture(prog.Root() + "late.png", 16, 8),
                           tspl ? "~!F\r\n" : "^HWE:*.GRF", tspl ? "late.BMP" : "late.GRF");
            break;
        case Win::Font: {
            Select(GetModelName_V64(), "zpl", 4);
            auto f = std::make_unique<TfrmDLF>();
            TfrmDLF* p = f.get();
            f->show();
            QCoreApplication::processEvents();
            nextFile = File("late.TTF", QByteArray(256, 'f'));
            f->Button2Click();
            d.download = [p] { p->btnDLFontClick(); };
            d.cancel = [p] { p->btnDLFontClick(); };
            d.busy = [p] { return p->Sender().IsBusy(); };
            d.question = "^HWE:*.TTF";
            d.shown = "late.TTF";
            d.rows = [p] { return Names(p->lvFonts); };
            d.window = std::move(f);
            break;
        }
        case Win::Storage: {
            SetCurrentPrinterNames(GetModelName_V64(), GetModelName_V64());
            EXPECT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
            auto f = std::make_unique<T_frmDownloadFile_TSPL>();
            T_frmDownloadFile_TSPL* p = f.get();
            f->show();
            nextFile = File("late.cmd", "\"LATE.BAS\",3,abc");
            f->btnAddClick();
            d.download = [p] { p->btnDownloadClick(); };
            d.busy = [p] { return p->IsSending(); };
            d.question = "ZZZFILES F";
            d.shown = "LATE.BAS";
            d.window = std::move(f);
            break;
        }
        }
        return d;
    }
    // The file window of the selected printer with a file of that type chosen.
    Driven FileWindow(int type, const QString& file, const QByteArray& question, const QString& shown)
    {
        Driven d;
        auto f = std::make_unique<TfrmDLFile>();
        TfrmDLFile* p = f.get();
        f->show();
        f->cmbFileType->setCurrentIndex(type);
        f->cmbFileTypeChange();
        if (type != 0)
            f->cmbPPL->setCurrentIndex(f->cmbPPL->findText("TSPL"));
        nextFile = file;
        f->Button7Click();
        d.download = [p] { p->btnDLFileClick(); };
        d.cancel = [p] { p->btnDLFileClick(); };
        d.busy = [p] { return p->IsSenderBusy(); };
        d.question = question;
        d.shown = shown;
        d.rows = [p] { return Names(p->lvFonts); };
        d.window = std::move(f);
        return d;
    }
    // The download, until its sender has ended and its message came; the lists it asked for.
    qsizetype DownloadToTheEnd(Driven& d, int ms = 30000)
    {
        const qsizetype asked = printer.received().count(d.question);
        boxes.clear();
        d.download();
        EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, ms));
        RunFor(50);
        return printer.received().count(d.question) - asked;
    }
    // Files of the window's kind stored before the download, listed ahead of it.
    void StoreAhead(Win w, int n, bool tspl = false)
    {
        if (w == Win::Storage) {
            SimEditFirmware(printer, [n](SimFirmwareState& s) {
                s.tsplFlash.clear();
                for (int i = 0; i < n; ++i)
                    s.tsplFlash.emplace_back(AheadName("NAME%04d.BAS", i), "x");
            });
            return;
        }
        SimEditDownload(printer, [=](SimDownloadState& s) {
            s.files.clear();
            for (int i = 0; i < n; ++i) {
                if (w == Win::Font)
                    s.files.push_back({"zplfont", "F" + QByteArray(1, char('A' + i % 26)) + QByteArray(1, char('A' + i / 26 % 26)) + ".TTF", "o"});
                else if (tspl)
                    s.files.push_back({"tspl", AheadName("STORED_LOGO_%04d.BMP", i), "x"});
                else
                    s.files.push_back({"zpl", AheadName("STORED_LOGO_%04d.GRF", i), "x"});
            }
        });
    }
    // The printer lists what it was sent only `ms` after it took it.
    void StoreLate(int ms)
    {
        SimEditDownload(printer, [ms](SimDownloadState& s) { s.directStoreDelayMs = ms; });
        SimEditFirmware(printer, [ms](SimFirmwareState& s) { s.storeDelayMs = ms; });
    }

    mainwin::TempProgram prog;
    SimPrinter printer;
    std::unique_ptr<SimTcpServer> server;
    prt::test::MsgBoxRecorder boxes;
    QString nextFile;
};

// How long a cancel or a close held the window's thread, and when the sender had ended.
struct Hold {
    qint64 clickMs = -1;  // the click or the close, until it returned
    qint64 endedMs = -1;  // from the click or the close until the sender had ended
    QStringList boxes;
};

} // namespace

// ---- a cancel or a close stops the confirmation at once -------------------------------------------

namespace {

struct StopCase {
    Win win;
    bool serial;
    bool close;
    bool endless;  // a printer that never goes quiet; else a slow finite listing
    bool slow;     // only with PRT_SLOW_MATRIX=1
};

} // namespace

// A cancel (the download's button) or a close half a second into the confirming listing, a
// printer that never goes quiet (a byte every 20 ms over the network, at the line's rate at
// 9600 baud): the click or the close returns at once and the sender ends within a read; a
// cancel says the file was sent and may be stored, a close says nothing. Each window, each
// line and each action; the slow finite listings of the notes (15 names at 20 ms a byte over
// the network, 200 names at 9600 baud) only with PRT_SLOW_MATRIX=1.
TEST_F(DlConfirm, ACancelOrACloseDuringTheListingGivesTheWindowBackAtOnce)
{
    const bool slowMatrix = qEnvironmentVariableIntValue("PRT_SLOW_MATRIX") == 1;
    std::vector<StopCase> cases = {
        {Win::File, false, false, true, false},   {Win::File, true, true, true, false},
        {Win::Font, true, false, true, false},    {Win::Font, false, true, true, false},
        {Win::Storage, false, true, true, false}, {Win::Storage, true, true, true, false},
    };
    for (const Win w : {Win::File, Win::Font, Win::Storage})
        for (const bool serial : {false, true})
            for (const bool close : {false, true})
                for (const bool endless : {true, false}) {
                    if (w == Win::Storage && !close)
                        continue;  // no cancel there
                    const bool inCi = std::any_of(cases.begin(), cases.end(), [&](const StopCase& c) {
                        return c.win == w && c.serial == serial && c.close == close && c.endless == endless;
                    });
                    if (!inCi)
                        cases.push_back({w, serial, close, endless, true});
                }
    int com = 30;
    for (const StopCase& c : cases) {
        if (c.slow && !slowMatrix)
            continue;
        const std::string what = std::string(WinName(c.win)) + ", " + (c.serial ? "9600 baud" : "network") + ", "
                                 + (c.endless ? "endless" : "slow") + " listing, " + (c.close ? "close" : "cancel");
        SCOPED_TRACE(what);
        std::unique_ptr<SimTestLine> line = Line(c.serial, ++com);
        ASSERT_TRUE(line->ok());
        StoreAhead(c.win, c.endless ? 0 : (c.serial ? 200 : 15));
        Driven d = Open(c.win);
        const qsizetype asked = printer.received().count(d.question);
        SimListingShape shape;
        shape.byteMs = c.serial ? (c.endless ? 1 : 0) : 20;
        shape.endless = c.endless;
        printer.setListingShape(shape);
        boxes.clear();
        d.download();
        ASSERT_TRUE(RunUntil([&] { return printer.received().count(d.question) > asked; }, 20000));
        RunFor(500);
        ASSERT_TRUE(d.busy()) << "still reading the listing";
        Hold h;
        QElapsedTimer t;
        t.start();
        if (c.close)
            d.window->close();
        else
            d.cancel();
        h.clickMs = t.elapsed();
        EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, 5000));
        h.endedMs = t.elapsed();
        RunFor(50);  // the end's message
        h.boxes = boxes.texts();
        printer.setListingShape({});
        std::printf("[ confirmation stopped ] %s: the %s returned in %lld ms, the sender ended in %lld ms\n",
                    what.c_str(), c.close ? "close" : "click", static_cast<long long>(h.clickMs),
                    static_cast<long long>(h.endedMs));
        // the goal is 100 ms; the bound leaves room for a loaded machine
        EXPECT_LT(h.clickMs, 1000);
        EXPECT_LT(h.endedMs, 1000);
        if (c.close)
            EXPECT_TRUE(h.boxes.isEmpty()) << h.boxes.join("|").toStdString();
        else
            EXPECT_EQ(h.boxes, QStringList{T("_Info_DownloadSentUnconfirmed").replace("{0}", d.shown)});
        d.window.reset();
        EndLine(line);
    }
}

// ---- "not listed" only from a list asked for once the printer's time is over ----------------------

namespace {

struct LateCase {
    Win win;
    bool serial;
    int ahead;     // names listed ahead of the new file
    int byteMs;    // the listing's pace (0: the line's)
    int storeMs;   // the printer lists the file this late after taking it
    uint32_t lookCapMs;  // the printer's time, shortened (0: the window's own)
    bool slow;
};

} // namespace

// The printer lists the file only a while after its last byte, and each list takes longer to
// come than the whole time the printer is given: the first list, asked for before the file
// was stored, lacks it, and the window asks again once that time is over; that list names
// it. Each window over the network with its time shortened to 600 ms (the list about a
// second); with PRT_SLOW_MATRIX=1 also the windows' own times, over the network and at 9600
// baud (a TSPL picture for the file window, as on the lines where it was seen).
TEST_F(DlConfirm, AFileStoredLateIsNotMissingWhenEachListTakesLongerThanItsTime)
{
    const bool slowMatrix = qEnvironmentVariableIntValue("PRT_SLOW_MATRIX") == 1;
    const LateCase cases[] = {
        {Win::File, false, 15, 3, 400, 600, false},
        {Win::Font, false, 15, 4, 400, 600, false},
        {Win::Storage, false, 15, 4, 400, 600, false},
        {Win::File, false, 30, 10, 1200, 0, true},
        {Win::File, true, 200, 0, 1200, 0, true},
        {Win::Font, false, 30, 10, 1200, 0, true},
        {Win::Font, true, 250, 0, 1200, 0, true},
        {Win::Storage, false, 30, 10, 1200, 0, true},
        {Win::Storage, true, 250, 0, 1200, 0, true},
    };
    int com = 50;
    for (const LateCase& c : cases) {
        if (c.slow && !slowMatrix)
            continue;
        const bool tspl = c.win == Win::File;  // a TSPL picture
        const std::string what = std::string(WinName(c.win)) + ", " + (c.serial ? "9600 baud" : "network") + ", "
                                 + std::to_string(c.ahead) + " names ahead, stored " + std::to_string(c.storeMs)
                                 + " ms late" + (c.byteMs ? ", " + std::to_string(c.byteMs) + " ms a byte" : "")
                                 + (c.lookCapMs ? ", its time cut to " + std::to_string(c.lookCapMs) + " ms" : "");
        SCOPED_TRACE(what);
        prt::dl::SetListingTimesForTests({0, 0, c.lookCapMs, 0});
        std::unique_ptr<SimTestLine> line = Line(c.serial, ++com);
        ASSERT_TRUE(line->ok());
        StoreAhead(c.win, c.ahead, tspl);
        Driven d = Open(c.win, tspl);
        StoreLate(c.storeMs);
        printer.setListingShape({0, c.byteMs});
        QElapsedTimer t;
        t.start();
        const qsizetype questions = DownloadToTheEnd(d, 120000);
        printer.setListingShape({});
        StoreLate(0);
        prt::dl::SetListingTimesForTests({});
        std::printf("[ late store, slow list ] %s: %s after %lld lists (%.1f s)\n", what.c_str(),
                    qPrintable(boxes.texts().join("|")), static_cast<long long>(questions), double(t.elapsed()) / 1000);
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        EXPECT_GE(questions, 2) << "the first list lacked it";
        if (d.rows) {
            const QStringList rows = d.rows();
            EXPECT_EQ(rows.size(), c.ahead + 1);
            EXPECT_TRUE(!rows.isEmpty() && rows.last().compare(d.shown, Qt::CaseInsensitive) == 0)
                << rows.join(",").toStdString();
        }
        d.window.reset();
        EndLine(line);
    }
}

// ---- an earlier listing still arriving is not the confirmation ------------------------------------

// At 9600 baud the font manager's listing at its opening (120 fonts, some 2 s on the line)
// is still arriving when Download is pressed at once: it is read to its end before the font
// goes out, and the one list asked for after it is the confirmation: the font is confirmed
// with the whole new list, the free space shows the printer's numbers. The printer's time is
// cut to 600 ms, shorter than what remains of the old listing.
TEST_F(DlConfirm, AListingAskedBeforeTheDownloadIsNotItsConfirmation)
{
    prt::dl::SetListingTimesForTests({0, 0, 600, 0});
    std::unique_ptr<SimTestLine> line = Line(true, 70);
    ASSERT_TRUE(line->ok());
    StoreAhead(Win::Font, 120);
    const qsizetype before = printer.received().count("^HWE:*.TTF");
    Driven d = Open(Win::Font);  // lists the fonts, reads the head of the list
    DownloadToTheEnd(d);         // at once
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(printer.received().count("^HWE:*.TTF") - before, 2) << "the listing at the opening, then one more";
    const QStringList rows = d.rows();
    EXPECT_EQ(rows.size(), 121);
    EXPECT_EQ(rows.value(120), "late.TTF");
    // the space read after the list (the printer's numbers, not bytes of a listing)
    auto* f = static_cast<TfrmDLF*>(d.window.get());
    EXPECT_EQ(f->lblSpace_Font->text(),
              ReplaceFirst(ReplaceFirst(T("FormDLF_SpaceInfo"), "{0}", "4,194,304"), "{1}", "0"));
    d.window.reset();
    EndLine(line);
}

// A Get pressed just before Download at 9600 baud (100 pictures, some 3 s of list, of which
// the Get reads the head): the download waits for the rest of that list to end before it
// sends anything, and a cancel meanwhile sends nothing and says the printer keeps nothing.
TEST_F(DlConfirm, ACancelWhileAnEarlierListIsStillArrivingSendsNothing)
{
    std::unique_ptr<SimTestLine> line = Line(true, 73);
    ASSERT_TRUE(line->ok());
    StoreAhead(Win::File, 100);
    Driven d = Open(Win::File);
    auto* f = static_cast<TfrmDLFile*>(d.window.get());
    f->DoActive_Bitmap(f->btnGetAllImage);  // the Get button: its fixed wait, one read
    printer.clearReceived();
    boxes.clear();
    d.download();
    RunFor(300);
    ASSERT_TRUE(d.busy()) << "still reading the earlier list";
    d.cancel();
    EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, 1000));
    RunFor(50);
    EXPECT_EQ(boxes.texts(), QStringList{T("FormDLFile_DirectCancelledRemoved")});
    EXPECT_FALSE(printer.received().contains("~DG")) << "nothing of the picture went out";
    EXPECT_EQ(f->btnDLFile->text(), T("msgDL"));
    d.window.reset();
    EndLine(line);
}

// ---- mends that nothing else tests --------------------------------------------------------------

// A listing read on a serial line gets the line time of its bytes: a TSPL picture to a
// printer holding 70 pictures (a list of some 1.5 s at 9600 baud) is confirmed by one list
// read whole although the reads' own limit is cut to 500 ms; a read that did not count the
// line would end at it, short of the new name, listed last.
TEST_F(DlConfirm, AListingReadOnASerialLineGetsTheLineTimeOfItsBytes)
{
    prt::dl::SetListingTimesForTests({0, 0, 0, 500});
    std::unique_ptr<SimTestLine> line = Line(true, 71);
    ASSERT_TRUE(line->ok());
    StoreAhead(Win::File, 70, true);
    Driven d = Open(Win::File, true);
    EXPECT_EQ(DownloadToTheEnd(d), 1) << "one list, read whole";
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    EXPECT_EQ(d.rows().size(), 71);
    d.window.reset();
    EndLine(line);
}

// What the printer sent back after the last slice of a direct TSPL template (768 bytes, more
// than the one read after the window's real 2 s wait takes) is dropped before the listing is
// asked for: the first list is read clean and names the template, no second is asked for.
TEST_F(DlConfirm, BytesThePrinterSentBackAreDroppedBeforeTheListing)
{
    std::unique_ptr<SimTestLine> line = Line(false, 72);
    Select(GetModelName_V64(), "tsc", 1);
    SimEditDownload(printer, [](SimDownloadState& s) { s.files.clear(); });
    Driven d = FileWindow(1, File("form.prn", "SIZE 40 mm,30 mm\r\nCLS\r\nPRINT 1\r\n"), "~!F\r\n", "form.BAS");
    auto* f = static_cast<TfrmDLFile*>(d.window.get());
    bool pushed = false;
    QObject::connect(
        &f->Sender(), &prt::dl::TDLThread::progress, &f->Sender(),
        [&](int index, int count) {
            if (!pushed && count > 0 && index == count) {
                pushed = true;  // the printer's own bytes, once the last slice went out
                printer.pushUnsolicited(QByteArray(768, 'E'));
            }
        },
        Qt::DirectConnection);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(DownloadToTheEnd(d), 1) << "one list, read clean";
    EXPECT_GE(t.elapsed(), 2000) << "the window's own wait";
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    d.window.reset();
    EndLine(line);
}

// A template sent in TSPL to a printer of another brand (its window lists templates in
// key/value) that files it with its labels: getval "labels" names it and "~!F" does not;
// the download is done.
TEST_F(DlConfirm, ATemplateSentInTsplIsDoneWhenOnlyTheKeyValueListingNamesIt)
{
    Select(GetModelName_V64(), "tsc", 1);
    GetKesaVar()->OemCo = QStringLiteral("Label_ChannelDelear");  // not a direct brand
    prog.SetOemCo("Label_ChannelDelear");
    SimEditDownload(printer, [](SimDownloadState& s) {
        s.files = {{"tspl", "OTHER.BAS", "x"}};
        s.tsplTemplatesAsLabels = true;
    });
    Driven d = FileWindow(1, File("shelf.prn", "SIZE 40 mm,30 mm\r\nCLS\r\nPRINT 1\r\n"), "~!F\r\n", "shelf.tspl.prn");
    printer.clearReceived();
    DownloadToTheEnd(d);
    EXPECT_TRUE(printer.received().startsWith("DOWNLOAD E,\"shelf.tspl.prn\"\r\n"));
    EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    const std::vector<SimStoredFile> stored = SimStoredFiles(printer);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.back().type, "labels") << "not where \"~!F\" lists it";
}
