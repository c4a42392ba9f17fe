// A Close or a Cancel while a download is going out on a 9600-baud serial line (the simulator
// behind a pseudo-terminal that carries 960 bytes a second), with the windows' own waits, in
// the font manager, the TSPL storage window and the file download window, and in the other
// windows whose sender writes big slices: the user and quick font windows (packets of 1024
// and 4096 bytes), the block firmware window (chunks of 1024) and the over-the-air window
// (packets of the printer's length). The click or the close gives the window back within
// 100 ms (one
// write holds its thread for its whole line time: 2048 bytes are some 2.1 s), the sender has
// ended by then or soon after, and the printer got the head of the bytes the window sends,
// cut where the stop came, then the end of a cut template.
#include "FormDFU_W16P.h"
#include "FormDLF.h"
#include "FormDLFile.h"
#include "FormDLFont.h"
#include "FormDLUF.h"
#include "FormDownloadFile_TSPL.h"
#include "FormGDL.h"
#include "DLWindowFixture.h"
#include "MainFixture.h"
#include "PrtTexts.h"
#include "SimFirmware.h"
#include "SimProto.h"
#include "SimPty.h"
#include "TestSupport.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLPacket.h"
#include "mdlDLThread.h"
#include "mdlFontCommands.h"
#include "mdlOTA.h"
#include "mdlGlobalVar.h"
#include "mdlKesaVar.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace prt::sim;
using prt::test::RunUntil;

namespace {

// The bound of the click or the close, and of the sender's end after it, is 100 ms; the
// margin is the machine's (a loaded machine, the thread sanitizer). Before, the stop came
// only after the write of the slice under way: 0.5-2 s here.
constexpr qint64 kGoalMs = 100;
constexpr qint64 kMarginMs = 150;
// Bytes the printer may still get after the stop: what the line holds of the piece under
// way (some 40 ms of line) and the simulator's read of its own, not the rest of a slice.
constexpr qsizetype kBytesAfterStopMost = 120;
// The stop comes this far into the first slice (each window's first write of the file).
constexpr qsizetype kStopAt = 60;
// A block firmware file's header.
constexpr qsizetype kGdlHeader = 76;

enum class Win { Font, Storage, FileTemplate, FileImage, UserFont, QuickFont, Gdl, Ota };

const char* WinName(Win w)
{
    switch (w) {
    case Win::Font:
        return "font manager, ZPL font";
    case Win::Storage:
        return "storage window";
    case Win::FileTemplate:
        return "file window, TSPL template";
    case Win::FileImage:
        return "file window, ZPL picture";
    case Win::UserFont:
        return "user font window";
    case Win::QuickFont:
        return "quick font window";
    case Win::Gdl:
        return "block firmware window";
    case Win::Ota:
        return "over-the-air window";
    }
    return "";
}

// A window with its file chosen, as the case drives it.
struct Driven {
    std::unique_ptr<QDialog> window;
    std::function<void()> download;
    std::function<void()> cancel;          // the running download's button (none: the storage window)
    std::function<bool()> busy;            // its sender has not ended
    std::function<QByteArray()> wire;      // the bytes the window sends for the file, whole
    QByteArray head;                       // how they begin (typed here)
    QByteArray tail;                       // what ends a cut download (a template)
    const char* cancelBox = nullptr;       // the box after a cancel (null: none)
    qsizetype stopAt = kStopAt;            // bytes from the head at the stop
};

struct Case {
    Win win;
    bool close;
};

struct Row {
    std::string what;
    qint64 clickMs = -1, endedMs = -1;
    qsizetype atStop = -1, got = -1, whole = -1;
};

class LineStop : public DirectDownloadTest {
protected:
    // The window of the case on the selected printer, its file of a few KB chosen.
    Driven Open(Win w)
    {
        Driven d;
        switch (w) {
        case Win::Font: {
            Select(GetModelName_V64(), "zpl", 4);
            auto f = std::make_unique<TfrmDLF>();
            TfrmDLF* p = f.get();
            f->show();
            QCoreApplication::processEvents();
            nextFile = File("big.TTF", Pattern(6000));
            f->Button2Click();
            d.download = [p] { p->btnDLFontClick(); };
            d.cancel = [p] { p->btnDLFontClick(); };
            d.busy = [p] { return p->Sender().IsBusy(); };
            d.wire = [p] { return p->Sender().Payload(); };
            d.head = "~DSE:big.TTF,";
            d.window = std::move(f);
            break;
        }
        case Win::Storage: {
            SetCurrentPrinterNames(GetModelName_V64(), GetModelName_V64());
            EXPECT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
            auto f = std::make_unique<T_frmDownloadFile_TSPL>();
            T_frmDownloadFile_TSPL* p = f.get();
            f->show();
            const QByteArray file = "\"BIG.BAS\",4000," + Pattern(4000);
            nextFile = File("big.cmd", file);
            f->btnAddClick();
            d.download = [p] { p->btnDownloadClick(); };
            d.busy = [p] { return p->IsSending(); };
            d.wire = [file] { return "DOWNLOAD F," + file; };
            d.head = "DOWNLOAD F,\"BIG.BAS\",4000,";
            d.window = std::move(f);
            break;
        }
        case Win::FileTemplate:
        case Win::FileImage: {
            const bool tspl = w == Win::FileTemplate;
            if (tspl)
                Select(GetModelName_V64(), "tsc", 1);
            else
                Select(GetModelName_GS_PR540D(), "zpl", 4);
            auto f = std::make_unique<TfrmDLFile>();
            TfrmDLFile* p = f.get();
            f->show();
            f->cmbFileType->setCurrentIndex(tspl ? 1 : 0);
            f->cmbFileTypeChange();
            if (tspl) {
                f->cmbPPL->setCurrentIndex(f->cmbPPL->findText("TSPL"));
                QByteArray form;
                while (form.size() < 3000)
                    form += "TEXT 10,10,\"3\",0,1,1,\"" + QByteArray::number(form.size()) + "\"\r\n";
                nextFile = File("form.prn", form);
            } else {
                nextFile = prt::test::WriteDiagonalPicture(prog.Root() + "big.png", 160, 100);
            }
            f->Button7Click();
            d.download = [p] { p->btnDLFileClick(); };
            d.cancel = [p] { p->btnDLFileClick(); };
            d.busy = [p] { return p->IsSenderBusy(); };
            d.wire = [p] { return p->Sender().Payload(); };
            if (tspl) {
                d.head = "DOWNLOAD E,\"form.BAS\"\r\nTEXT 10,10,";
                d.tail = "\r\nEOP\r\nKILL E,\"form.BAS\"\r\n";
                d.cancelBox = "FormDLFile_DirectCancelledRemoved";
            } else {
                d.head = "~DGE:big.GRF,";
                d.cancelBox = "FormDLFile_DirectCancelled";  // the printer may wait for the rest
            }
            d.window = std::move(f);
            break;
        }
        case Win::UserFont:
        case Win::QuickFont: {
            // the handshake, then packets of 1024 bytes (data, padded with FF)
            Select(GetModelName_V64(), "tsc", 1);
            std::unique_ptr<TDLFontFileForm> f;
            if (w == Win::UserFont)
                f = std::make_unique<TfrmDLUF>();
            else
                f = std::make_unique<TfrmDLFont>();
            TDLFontFileForm* p = f.get();
            f->show();
            const QByteArray file = Pattern(6000);
            nextFile = File("font.bin", file);
            f->Button2Click();
            d.download = [p] { p->btnDownloadClick(); };
            d.cancel = [p] { p->btnDownloadClick(); };
            d.busy = [p] { return p->Sender().IsBusy(); };
            // the quick font of this model goes in packets of 4096 bytes (some 4.3 s each)
            const int size = w == Win::UserFont ? 1024 : 4096;
            d.wire = [file, size] { return prt::dl::BuildPacket(file, 0, size, 0xFF); };
            d.head = QByteArray("\xDD\xCC\xBB\xAA\x00\x00\x00\x00", 8)
                     + (w == Win::UserFont ? QByteArray("\x00\x04", 2) : QByteArray("\x00\x10", 2)) + file.left(8);
            d.window = std::move(f);
            break;
        }
        case Win::Gdl: {
            // do "dfu", then per block the header (its status byte) and the body in chunks
            Select(GetModelName_V64(), "tsc", 1);
            SetPrinterSdkKind(0);
            const QByteArray file = SimGdlFileBlock(3000, 2, "APP.BIN", "V1");
            nextFile = File("fw.gdl", file);
            auto f = std::make_unique<TfrmGDL>();
            TfrmGDL* p = f.get();
            f->show();
            f->Button2Click();
            d.download = [p] { p->btnDownloadClick(); };
            d.cancel = [p] { p->btnDownloadClick(); };
            d.busy = [p] { return p->Sender().IsBusy(); };
            d.wire = [file] { return file; };
            d.head = file.left(kGdlHeader);
            d.stopAt = kGdlHeader + kStopAt;  // into the first chunk
            d.window = std::move(f);
            break;
        }
        case Win::Ota: {
            // a model already in its update mode: the package length, then packets of 1024
            // bytes with their head
            SimSetValue(printer, "pack_length", QByteArray("\x00\x04\x00\x00", 4));
            SetCurrentPrinterNames(GetModelName_HB25(), GetModelName_HB25());
            SetPrinterSdkKind(0);
            EXPECT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
            const QByteArray file = Pattern(4000);
            nextFile = File("fw.bin", file);
            auto f = std::make_unique<TfrmDFU_W16P>();
            TfrmDFU_W16P* p = f.get();
            f->show();
            f->Button2Click();
            d.download = [p] { p->btnDownloadClick(); };
            d.cancel = [p] { p->btnDownloadClick(); };
            d.busy = [p] { return p->Sender().IsBusy(); };
            d.wire = [file] { return prt::dl::BuildOtaPacket(file, 0, 1024); };
            d.head = QByteArray("\x1B\x1C\x26\x20\x56\x31\x20" "do \"ota\"\r\n" "\0\0\0\0\0\x04\0\0", 25);
            d.window = std::move(f);
            break;
        }
        }
        return d;
    }
    // Bytes of a file that no part of it repeats at another place soon.
    static QByteArray Pattern(int n)
    {
        QByteArray b;
        for (int i = 0; b.size() < n; ++i)
            b += QByteArray::number(i) + ' ';
        return b.left(n);
    }

    // The case on a line of its own (COM<com>): the download stopped `d.stopAt` bytes after
    // its head reached the printer, by the window's close or its cancel; the row of the table.
    void Stop(const Case& c, int com, std::vector<Row>& table)
    {
        Row row;
        row.what = std::string(WinName(c.win)) + (c.close ? ", close" : ", cancel");
        SCOPED_TRACE(row.what);
        printer.setFaults({});
        printer.noteConnection();
        // the printer starts afresh (after a cut firmware body it waits for the rest)
        SimEditFirmware(printer, [](SimFirmwareState& s) {
            s.dfuMode = false;
            s.bodyLeft = 0;
        });
        auto line = std::make_unique<SimTestLine>(printer, true, server->portString(), com, 9600);
        ASSERT_TRUE(line->ok());
        line->paceAtBaud();
        SetCurrentPortString(line->portString());
        // the busy window in both languages: English when cancelled, Chinese when closed
        const QString section = c.close ? QStringLiteral("2052") : QStringLiteral("1033");
        gLangId = section;
        PublishLanguageTexts(gLangFileName, section);
        Driven d = Open(c.win);
        printer.clearReceived();
        boxes.clear();
        d.download();
        QCoreApplication::processEvents();  // the layout of the busy captions
        EXPECT_EQ(prt::test::CaptionFaults(d.window.get()).join("; ").toStdString(), "");
        EXPECT_TRUE(d.window->grab().save(QStringLiteral(PRT_DL_TEST_OUT_DIR) + "/line_stop_" + d.window->objectName()
                                          + "_" + section + ".png"));
        // the file under way on the line, some bytes of its first slice at the printer
        qsizetype start = -1;
        ASSERT_TRUE(RunUntil([&] {
            start = printer.received().indexOf(d.head);
            return start >= 0 && printer.received().size() - start >= d.stopAt;
        }, 20000)) << printer.received().left(200).toHex().toStdString() << " " << boxes.texts().join("|").toStdString();
        ASSERT_TRUE(d.busy());
        const QByteArray wire = d.wire();
        ASSERT_TRUE(wire.startsWith(d.head));
        row.whole = wire.size();
        row.atStop = printer.received().size() - start;
        QElapsedTimer t;
        t.start();
        if (c.close)
            d.window->close();
        else
            d.cancel();
        row.clickMs = t.elapsed();
        EXPECT_TRUE(RunUntil([&] { return !d.busy(); }, 10000));
        row.endedMs = t.elapsed();
        // what the line still held has arrived: it stays quiet (a cut template: after its end)
        qsizetype seen = -1;
        QElapsedTimer quiet;
        quiet.start();
        EXPECT_TRUE(RunUntil([&] {
            const qsizetype n = printer.received().size();
            if (n != seen) {
                seen = n;
                quiet.restart();
            }
            return quiet.elapsed() >= 300;
        }, 10000));
        const QByteArray got = printer.received().mid(start);
        row.got = got.size();
        table.push_back(row);

        EXPECT_LT(row.clickMs, kGoalMs + kMarginMs);
        EXPECT_LT(row.endedMs, kGoalMs + kMarginMs);
        ASSERT_TRUE(got.endsWith(d.tail)) << got.right(60).toStdString();
        const QByteArray sent = got.chopped(d.tail.size());
        EXPECT_TRUE(wire.startsWith(sent)) << "the head of the window's bytes, nothing else";
        EXPECT_GE(sent.size(), row.atStop);
        EXPECT_LE(sent.size() - row.atStop, kBytesAfterStopMost) << "not the rest of the slice";
        if (c.close || !d.cancelBox)
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        else
            EXPECT_EQ(boxes.texts().join("|").toStdString(), T(d.cancelBox).toStdString());
        d.window.reset();
        gLangId = QStringLiteral("1033");
        PublishLanguageTexts(gLangFileName, gLangId);
        TsplDestroyGlobalPrinter();
        line->stop();
        line.reset();
        server->dropConnection();
        SetCurrentPortString(server->portString());
    }

};


void PrintTable(const std::vector<Row>& table)
{
    std::printf("[ stop at 9600 baud ] %-40s %8s %8s %9s %9s %7s\n", "window, action", "click", "ended",
                "at stop", "got", "whole");
    for (const Row& r : table)
        std::printf("[ stop at 9600 baud ] %-40s %5lld ms %5lld ms %9lld %9lld %7lld\n", r.what.c_str(),
                    static_cast<long long>(r.clickMs), static_cast<long long>(r.endedMs),
                    static_cast<long long>(r.atStop), static_cast<long long>(r.got),
                    static_cast<long long>(r.whole));
}

} // namespace

// Each window and each way it stops (the storage window has no Cancel): the download is
// stopped some 60 bytes into its first slice, which has well over a second of line left
// (the font manager's 2048 bytes, the storage window's 1024, the file window's 512): the
// click or the close returns within the bound, the sender has ended within it, the printer
// got the head of the window's bytes and at most what the line held at the stop, and a cut
// template is ended and deleted. A cancel tells what the window tells of a cut download.
TEST_F(LineStop, ACloseOrACancelDuringASlowWriteGivesTheWindowBackAtOnce)
{
    const Case cases[] = {
        {Win::Font, true},          {Win::Font, false},         {Win::Storage, true},
        {Win::FileTemplate, true},  {Win::FileTemplate, false}, {Win::FileImage, true},
        {Win::FileImage, false},
    };
    std::vector<Row> table;
    int com = 20;
    for (const Case& c : cases)
        Stop(c, ++com, table);
    PrintTable(table);
}

// The same in the windows of the packet sender, the block firmware and the over-the-air
// update, stopped some 60 bytes into their first packet or chunk (1024 bytes, some 1.1 s of
// line; the quick font's 4096, 4.3 s): the user font (Close and Cancel), the quick font
// (Close; the same window and sender), the block firmware and the over-the-air windows
// (Close and Cancel). None of them says anything after a cancel.
TEST_F(LineStop, ThePacketFirmwareAndOverTheAirWindowsStopWithinAPieceToo)
{
    const Case cases[] = {
        {Win::UserFont, true}, {Win::UserFont, false}, {Win::QuickFont, true},
        {Win::Gdl, true},      {Win::Gdl, false},      {Win::Ota, true},
        {Win::Ota, false},
    };
    std::vector<Row> table;
    int com = 40;
    for (const Case& c : cases)
        Stop(c, ++com, table);
    PrintTable(table);
}
