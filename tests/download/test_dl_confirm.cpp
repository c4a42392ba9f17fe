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
using prt::test::RunUntil;

namespace {

enum class Win { File, Font, Storage };
enum class Lang { Zpl, Tspl, Dpl };

const char* LangName(Lang l)
{
    return l == Lang::Zpl ? "ZPL" : l == Lang::Tspl ? "TSPL" : "DPL";
}

const char* WinName(Win w)
{
    return w == Win::File ? "file window" : w == Win::Font ? "font manager" : "storage window";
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

class DlConfirm : public DirectDownloadTest {
protected:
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
    Driven Open(Win w, bool tspl = false) { return OpenIn(w, tspl ? Lang::Tspl : Lang::Zpl); }
    // The same in a printer language: a picture or a font in ZPL, TSPL or DPL (font id 51).
    Driven OpenIn(Win w, Lang lang)
    {
        Driven d;
        switch (w) {
        case Win::File:
            if (lang == Lang::Dpl) {
                Select(GetModelName_D45(), "dpl", 1);
                d = FileWindow(0, prt::test::WriteDiagonalPicture(prog.Root() + "late.png", 16, 8), "\x02WG", "late");
                break;
            }
            Select(lang == Lang::Tspl ? GetModelName_V64() : GetModelName_GS_PR540D(),
                   lang == Lang::Tspl ? "tsc" : "zpl", lang == Lang::Tspl ? 1 : 4);
            d = FileWindow(0, prt::test::WriteDiagonalPicture(prog.Root() + "late.png", 16, 8),
                           lang == Lang::Tspl ? "~!F\r\n" : "^HWE:*.GRF", lang == Lang::Tspl ? "late.BMP" : "late.GRF");
            break;
        case Win::Font: {
            const bool dpl = lang == Lang::Dpl;
            Select(dpl ? GetModelName_D45() : GetModelName_V64(), dpl ? "dpl" : "zpl", dpl ? 1 : 4);
            auto f = std::make_unique<TfrmDLF>();
            TfrmDLF* p = f.get();
            f->show();
            QCoreApplication::processEvents();
            if (dpl)
                f->txtId->setText(QStringLiteral("51"));
            nextFile = File("late.TTF", QByteArray(256, 'f'));
            f->Button2Click();
            d.download = [p] { p->btnDLFontClick(); };
            d.cancel = [p] { p->btnDLFontClick(); };
            d.busy = [p] { return p->Sender().IsBusy(); };
            d.question = dpl ? "\x02WF" : "^HWE:*.TTF";
            d.shown = dpl ? "51late.ttf" : "late.TTF";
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
    void StoreAhead(Win w, int n, bool tspl = false) { StoreAheadIn(w, n, tspl ? Lang::Tspl : Lang::Zpl); }
    void StoreAheadIn(Win w, int n, Lang lang)
    {
        const bool tspl = lang == Lang::Tspl;
        if (lang == Lang::Dpl && w != Win::Storage) {
            SimEditDownload(printer, [=](SimDownloadState& s) {
                s.files.clear();
                for (int i = 0; i < n; ++i) {
                    if (w == Win::Font)  // an id of 52 and a name without digits
                        s.files.push_back({"dplfont", "52F" + QByteArray(1, char('A' + i % 26)) + QByteArray(1, char('A' + i / 26 % 26)), "o"});
                    else
                        s.files.push_back({"dpl", AheadName("STORED_LOGO_%04d", i), "x"});
                }
            });
            return;
        }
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

    // A COM number for the next line of a test (COM1-96 exist): the lines of the newer tests
    // take turns among 74-96.
    int NextCom() { return 74 + comTurn_++ % 23; }

    int comTurn_ = 0;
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

// A Get pressed just before Download at 9600 baud (400 pictures, some 11 s of list, of which
// the Get reads the head): the download waits for the rest of that list to end before it
// sends anything, and a cancel meanwhile ends that wait at once, sends nothing and says the
// printer keeps nothing.
TEST_F(DlConfirm, ACancelWhileAnEarlierListIsStillArrivingSendsNothing)
{
    std::unique_ptr<SimTestLine> line = Line(true, 73);
    ASSERT_TRUE(line->ok());
    StoreAhead(Win::File, 400);  // some 11 s at 9600 baud: 9 s of it left after the Get button's read
    Driven d = Open(Win::File);
    auto* f = static_cast<TfrmDLFile*>(d.window.get());
    f->DoActive_Bitmap(f->btnGetAllImage);  // the Get button: its fixed wait, one read
    printer.clearReceived();
    boxes.clear();
    d.download();
    RunFor(300);
    ASSERT_TRUE(d.busy()) << "still reading the earlier list";
    QElapsedTimer t;
    t.start();
    d.cancel();
    EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, 5000));
    EXPECT_LT(t.elapsed(), 500) << "the cancel ends the drain: the goal is 100 ms, the bound leaves room";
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

// ---- a pause inside a listing ends nothing ---------------------------------------------------------

namespace {

struct PauseCase {
    Win win;
    Lang lang;
    bool serial;
    int pauseMs;
    bool stored;  // the printer stores the file (else it takes it and lists its others only)
    bool slow;    // only with PRT_SLOW_MATRIX=1
};

} // namespace

// The printer sends the head of its listing, then, after a pause, the rest (a network segment
// sent again, a printer walking its flash): the listing is read to its own end, so a stored file
// is confirmed and one not stored is "not listed", with the windows' own waits. Pauses of 300,
// 400, 1000 and 1900 ms inside ZPL and DPL listings in the file window and the font manager, on
// the network and at 9600 baud, and inside the storage list; each pause, line and verdict in each
// window and language here, every combination with PRT_SLOW_MATRIX=1.
TEST_F(DlConfirm, APauseInsideTheListingEndsNothing)
{
    const bool slowMatrix = qEnvironmentVariableIntValue("PRT_SLOW_MATRIX") == 1;
    const int pauses[] = {300, 400, 1000, 1900};
    std::vector<PauseCase> cases;
    int k = 0;
    for (const Win w : {Win::File, Win::Font})
        for (const Lang l : {Lang::Zpl, Lang::Dpl}) {
            int i = 0;
            for (const bool serial : {false, true})
                for (const bool stored : {true, false})
                    cases.push_back({w, l, serial, pauses[(k + i++) % 4], stored, false});
            ++k;
        }
    cases.push_back({Win::Storage, Lang::Tspl, false, 1000, true, false});
    cases.push_back({Win::Storage, Lang::Tspl, true, 1900, false, false});
    for (const Win w : {Win::File, Win::Font, Win::Storage})
        for (const Lang l : {Lang::Zpl, Lang::Dpl})
            for (const bool serial : {false, true})
                for (const int pause : pauses)
                    for (const bool stored : {true, false}) {
                        const Lang lang = w == Win::Storage ? Lang::Tspl : l;
                        if (w == Win::Storage && l == Lang::Dpl)
                            continue;
                        const bool inCi = std::any_of(cases.begin(), cases.end(), [&](const PauseCase& c) {
                            return c.win == w && c.lang == lang && c.serial == serial && c.pauseMs == pause
                                   && c.stored == stored;
                        });
                        if (!inCi)
                            cases.push_back({w, lang, serial, pause, stored, true});
                    }
    for (const PauseCase& c : cases) {
        if (c.slow && !slowMatrix)
            continue;
        const std::string what = std::string(WinName(c.win)) + ", " + LangName(c.lang) + ", "
                                 + (c.serial ? "9600 baud" : "network") + ", a pause of " + std::to_string(c.pauseMs)
                                 + " ms, " + (c.stored ? "stored" : "not stored");
        SCOPED_TRACE(what);
        std::unique_ptr<SimTestLine> line = Line(c.serial, NextCom());
        ASSERT_TRUE(line->ok());
        StoreAheadIn(c.win, 3, c.lang);
        Driven d = OpenIn(c.win, c.lang);
        SimListingShape shape;
        shape.pauseAtByte = 30;  // inside the names ahead
        shape.pauseMs = c.pauseMs;
        printer.setListingShape(shape);
        SimFaults f;
        f.storesNothing = !c.stored;
        printer.setFaults(f);
        QElapsedTimer t;
        t.start();
        DownloadToTheEnd(d, 60000);
        printer.setListingShape({});
        printer.setFaults({});
        std::printf("[ paused listing ] %s: %s (%.1f s)\n", what.c_str(), qPrintable(boxes.texts().join("|")),
                    double(t.elapsed()) / 1000);
        if (c.stored)
            EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        else if (c.win == Win::Storage)
            EXPECT_EQ(boxes.texts(), QStringList{ReplaceFirst(T("FormDownloadFile_TSPL_NotListed"), "{0}",
                                                              "\r\nLATE.BAS (" + prog.Root() + "late.cmd)")});
        else
            EXPECT_EQ(boxes.texts(), QStringList{T("_Err_DownloadNotListed").replace("{0}", d.shown)});
        d.window.reset();
        EndLine(line);
    }
}

// ---- printers that never go quiet -----------------------------------------------------------------

// A printer that sends a status byte every 50 ms from the moment the line opens: the drain
// before the download gives up after 3 s (and the line time of what it dropped), the picture
// goes out, and its ZPL listing, which ends at its own end, confirms it. A TSPL listing ends
// only when the line is quiet: its read goes to its limit (cut here to 1.5 s) and the verdict,
// no list, comes after that one question.
TEST_F(DlConfirm, APrinterThatNeverGoesQuietHoldsADownloadOnlyAFewSeconds)
{
    struct Case {
        Lang lang;
        bool serial;
        uint32_t limitMs;
    } cases[] = {{Lang::Zpl, false, 0}, {Lang::Zpl, true, 0}, {Lang::Tspl, false, 1500}};
    for (const Case& c : cases) {
        const std::string what = std::string(LangName(c.lang)) + ", " + (c.serial ? "9600 baud" : "network");
        SCOPED_TRACE(what);
        prt::dl::SetListingTimesForTests({0, 0, 0, c.limitMs});
        std::unique_ptr<SimTestLine> line = Line(c.serial, NextCom());
        ASSERT_TRUE(line->ok());
        StoreAheadIn(Win::File, 2, c.lang);
        Driven d = OpenIn(Win::File, c.lang);
        const qsizetype asked = printer.received().count(d.question);
        const qsizetype before = printer.received().size();
        const QByteArray command = c.lang == Lang::Tspl ? "DOWNLOAD E,\"late.BMP\"" : "~DGE:late.GRF";
        SimFaults f;
        f.chatterMs = 50;
        printer.setFaults(f);
        boxes.clear();
        QElapsedTimer t;
        t.start();
        d.download();
        ASSERT_TRUE(RunUntil([&] { return printer.received().indexOf(command, before) >= 0; }, 20000));
        const qint64 sentAfter = t.elapsed();
        EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, 30000));
        RunFor(50);
        printer.setFaults({});
        prt::dl::SetListingTimesForTests({});
        std::printf("[ never quiet ] %s: the download went out after %.1f s; %s after %.1f s\n", what.c_str(),
                    double(sentAfter) / 1000, qPrintable(boxes.texts().join("|")), double(t.elapsed()) / 1000);
        const qint64 drainMs = c.limitMs > 0 ? c.limitMs : 3000;
        EXPECT_GE(sentAfter, drainMs - 100) << "it waited for the line to go quiet";
        EXPECT_LT(sentAfter, drainMs + 1500) << "and gave up: 3 s, the line time of what it dropped, a loaded machine";
        if (c.lang == Lang::Tspl) {
            EXPECT_EQ(boxes.texts(), QStringList{T("_Err_DownloadNoList").replace("{0}", d.shown)});
            EXPECT_EQ(printer.received().count(d.question) - asked, 1) << "one question, read to its limit";
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
        }
        d.window.reset();
        EndLine(line);
    }
}

// A listing that never ends, no Cancel: each window gives its verdict (no list: the printer
// did not stop sending) after one question read to its limit (cut here to 1.5 s and 2,000
// bytes, some 2 s at 9600 baud), not after a drain of its rest and a second question.
TEST_F(DlConfirm, AListingThatNeverEndsIsNoListAfterOneRead)
{
    for (const Win w : {Win::File, Win::Font, Win::Storage})
        for (const bool serial : {false, true}) {
            const std::string what = std::string(WinName(w)) + ", " + (serial ? "9600 baud" : "network");
            SCOPED_TRACE(what);
            prt::dl::SetListingTimesForTests({0, 0, 0, 1500, 2000});
            std::unique_ptr<SimTestLine> line = Line(serial, NextCom());
            ASSERT_TRUE(line->ok());
            StoreAhead(w, 0);
            Driven d = Open(w);
            const qsizetype asked = printer.received().count(d.question);
            SimListingShape shape;
            shape.byteMs = serial ? 1 : 20;
            shape.endless = true;
            printer.setListingShape(shape);
            QElapsedTimer t;
            t.start();
            DownloadToTheEnd(d, 60000);
            printer.setListingShape({});
            prt::dl::SetListingTimesForTests({});
            std::printf("[ endless listing ] %s: %s after %.1f s\n", what.c_str(), qPrintable(boxes.texts().join("|")),
                        double(t.elapsed()) / 1000);
            EXPECT_EQ(printer.received().count(d.question) - asked, 1) << "one question";
            if (w == Win::Storage)
                EXPECT_EQ(boxes.texts(), QStringList{ReplaceFirst(T("FormDownloadFile_TSPL_NoList"), "{0}",
                                                                  "\r\nLATE.BAS (" + prog.Root() + "late.cmd)")});
            else
                EXPECT_EQ(boxes.texts(), QStringList{T("_Err_DownloadNoList").replace("{0}", d.shown)});
            d.window.reset();
            EndLine(line);
        }
}

// ---- a line lost after the last byte ------------------------------------------------------------------

// The printer stores the file, then ends the connection (it restarts its link; on a serial line
// the adapter is pulled after the last byte): each window says the file was sent and the
// connection ended before the printer's list came, so whether it was stored is not known, in
// English and Chinese; not that the printer did not accept the data.
TEST_F(DlConfirm, ALineLostAfterTheLastByteIsNotKnownNotRefused)
{
    for (const char* lang : {"1033", "2052"}) {
        gLangId = QString::fromLatin1(lang);
        PublishLanguageTexts(gLangFileName, gLangId);
        for (const Win w : {Win::File, Win::Font, Win::Storage})
            for (const bool serial : {false, true}) {
                const std::string what = std::string(WinName(w)) + ", " + (serial ? "9600 baud" : "network") + ", " + lang;
                SCOPED_TRACE(what);
                std::unique_ptr<SimTestLine> line = Line(serial, NextCom());
                ASSERT_TRUE(line->ok());
                StoreAhead(w, 2);
                Driven d = Open(w);
                SimFaults f;
                f.endsLinkAfterStore = true;
                printer.setFaults(f);
                DownloadToTheEnd(d, 60000);
                printer.setFaults({});
                std::printf("[ line lost after the last byte ] %s: %s\n", what.c_str(),
                            qPrintable(boxes.texts().join("|")));
                const QString lost = w == Win::Storage ? ReplaceFirst(T("FormDownloadFile_TSPL_LineLost"), "{0}",
                                                                      "\r\nLATE.BAS (" + prog.Root() + "late.cmd)")
                                                       : T("_Err_DownloadLineLost").replace("{0}", d.shown);
                EXPECT_FALSE(T(w == Win::Storage ? "FormDownloadFile_TSPL_LineLost" : "_Err_DownloadLineLost").isEmpty());
                EXPECT_EQ(boxes.texts(), QStringList{lost});
                d.window.reset();
                EndLine(line);
            }
    }
    gLangId = QStringLiteral("1033");
    PublishLanguageTexts(gLangFileName, gLangId);
}

// ---- a cancel or a close in each wait of the confirmation ------------------------------------------

// A cancel during the file window's 2 s wait after the last byte of a template ends the sender
// at once: no list is asked for, and the window says the file was sent and may be stored.
TEST_F(DlConfirm, ACancelInTheWaitAfterTheLastByteEndsTheSenderAtOnce)
{
    std::unique_ptr<SimTestLine> line = Line(false, NextCom());
    Select(GetModelName_V64(), "tsc", 1);
    SimEditDownload(printer, [](SimDownloadState& s) { s.files.clear(); });
    Driven d = FileWindow(1, File("form.prn", "SIZE 40 mm,30 mm\r\nCLS\r\nPRINT 1\r\n"), "~!F\r\n", "form.BAS");
    const qsizetype asked = printer.received().count(d.question);
    boxes.clear();
    d.download();
    ASSERT_TRUE(RunUntil([&] { return printer.received().endsWith("EOP\r\n"); }, 10000));
    RunFor(200);  // inside the 2 s
    ASSERT_TRUE(d.busy());
    QElapsedTimer t;
    t.start();
    d.cancel();
    EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, 5000));
    const qint64 endedMs = t.elapsed();
    RunFor(50);
    std::printf("[ cancel in the wait ] the sender ended %lld ms after the cancel\n", static_cast<long long>(endedMs));
    EXPECT_LT(endedMs, 500) << "the goal is 100 ms; the bound leaves room for a loaded machine";
    EXPECT_EQ(printer.received().count(d.question), asked) << "no list asked for";
    EXPECT_EQ(boxes.texts(), QStringList{T("_Info_DownloadSentUnconfirmed").replace("{0}", d.shown)});
    d.window.reset();
    EndLine(line);
}

// A cancel while the looks go on (the printer lists its other pictures only) asks nothing more:
// no list, and no free space.
TEST_F(DlConfirm, NothingIsAskedAfterACancelDuringTheLooks)
{
    std::unique_ptr<SimTestLine> line = Line(false, NextCom());
    StoreAhead(Win::File, 2);
    Driven d = Open(Win::File);
    SimFaults f;
    f.storesNothing = true;
    printer.setFaults(f);
    const qsizetype asked = printer.received().count(d.question);
    boxes.clear();
    d.download();
    // the first list has come back (it lacks the picture) and the looks go on
    ASSERT_TRUE(RunUntil([&] { return printer.received().count(d.question) > asked; }, 10000));
    RunFor(150);
    ASSERT_TRUE(d.busy());
    const qsizetype at = printer.received().size();
    d.cancel();
    EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, 5000));
    RunFor(300);
    printer.setFaults({});
    const QByteArray after = printer.received().mid(at);
    EXPECT_FALSE(after.contains("capacity")) << after.toStdString();
    EXPECT_FALSE(after.contains(d.question)) << after.toStdString();
    EXPECT_EQ(boxes.texts(), QStringList{T("_Info_DownloadSentUnconfirmed").replace("{0}", d.shown)});
    d.window.reset();
    EndLine(line);
}

// The storage window closed while the drain before its first file runs (a printer that never
// goes quiet) gives the window back at once and sends nothing; closed in the list's 300 ms wait
// after the download, or in the pause between two looks at a list that lacks the file, it is
// back at once too.
TEST_F(DlConfirm, TheStorageWindowClosesAtOnceInEachWait)
{
    struct Case {
        const char* what;
        bool chatter;      // the drain before the first file
        int afterListMs;   // else: this long after the list's question came in (-1: at once)
    } cases[] = {
        {"in the drain before the first file", true, 0},
        {"in the list's 300 ms wait", false, -1},
        {"in the pause between two looks", false, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SimTestLine> line = Line(false, NextCom());
        StoreAhead(Win::Storage, 2);
        Driven d = Open(Win::Storage);
        SimFaults f;
        f.chatterMs = c.chatter ? 50 : 0;
        f.storesNothing = !c.chatter;  // the list lacks the file: the looks go on
        printer.setFaults(f);
        const qsizetype asked = printer.received().count(d.question);
        const qsizetype before = printer.received().size();
        boxes.clear();
        d.download();
        if (c.chatter) {
            RunFor(500);
        } else {
            ASSERT_TRUE(RunUntil([&] { return printer.received().count(d.question) > asked; }, 10000));
            if (c.afterListMs > 0)
                RunFor(c.afterListMs);
        }
        ASSERT_TRUE(d.busy());
        QElapsedTimer t;
        t.start();
        d.window->close();
        const qint64 closeMs = t.elapsed();
        EXPECT_FALSE(d.busy());
        RunFor(300);
        printer.setFaults({});
        std::printf("[ storage window closed ] %s: the close returned in %lld ms\n", c.what,
                    static_cast<long long>(closeMs));
        EXPECT_LT(closeMs, 150) << "the goal is 100 ms";
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        if (c.chatter)
            EXPECT_FALSE(printer.received().mid(before).contains("DOWNLOAD")) << "nothing sent";
        d.window.reset();
        EndLine(line);
    }
}
