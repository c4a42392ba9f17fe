// A serial printer at 9600 baud: the simulator behind a pseudo-terminal that carries 960
// bytes a second both ways, as such a line does. The block write, a user font and a block
// firmware file go through with the windows' and the link's own waits (none skipped): a
// serial write returns once its bytes can have left the line, so each reply wait starts
// when the printer can have had the request. The data is kept small (a few seconds).
#include "FormDLFile.h"
#include "FormDLUF.h"
#include "FormGDL.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtTexts.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimFirmware.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLThread.h"
#include "mdlLanguage.h"
#include "TestSupport.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPrtParamBlock.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace prt::sim;
using prt::test::RunUntil;

namespace {

class PacedSerial : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwin::ResetMainState();
        SetLabelConfigFileNames();
        LoadParameterSetKeys();
        PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
        AddStandardHandlers(printer);
        SimSetDownloadDefaults(printer, "ZPL");
        ASSERT_TRUE(pty.ok());
        pty.setPace(960);
        SetCurrentPortString(QStringLiteral("COM11,BAUDRATE_9600"));
        SetCurrentPrinterNames(GetModelName_V64(), GetModelName_V64());
        SetPrinterSdkKind(1);
        ASSERT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
        prt::dl::SetDLOpenFileDialog([this](QWidget*, const QString&) { return nextFile; });
    }
    void TearDown() override
    {
        prt::dl::SetDLOpenFileDialog({});
        TsplDestroyGlobalPrinter();
        EscDestroyPrinter();
        SetCmdOpenedFlag(0);
        pty.stop();
        mainwin::ResetMainState();
    }
    QString Picture(const QString& name, int w, int h)
    {
        return prt::test::WriteDiagonalPicture(prog.Root() + name, w, h);
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = prog.Root() + name;
        prt::test::WriteTestFile(path, bytes);
        return path;
    }
    static QString T(const char* key) { return prt::LangText(QLatin1String(key)); }
    // For the log (not checked): how long a step took on the line.
    static void Took(const char* what, const QElapsedTimer& t)
    {
        std::printf("[ line 9600 ] %s: %lld ms\n", what, static_cast<long long>(t.elapsed()));
    }

    // Chooses the file, downloads it and waits for the end; the message must be success.
    template <typename Form>
    void Download(Form& f, const char* what)
    {
        f.Button2Click();
        QElapsedTimer t;
        t.start();
        f.btnDownloadClick();
        f.WaitForSender();
        Took(what, t);
        EXPECT_EQ(boxes.texts(), QStringList{T("_DownloadSuccess")});
    }

    mainwin::TempProgram prog;
    SimPrinter printer;
    SimPty pty{printer};
    prt::test::ScopedEnv env{"PRT_COM_DEVICE_11", pty.slavePath()};
    prt::test::MsgBoxRecorder boxes;
    QString nextFile;
};

} // namespace

TEST_F(PacedSerial, BlockWriteUserFontAndBlockFirmwareGoThrough)
{
    // the parameter block: written, then read back as the forms confirm it
    {
        TParamBlock block{};
        block[0] = PARAM_BLOCK_MARKER;
        for (int i = 1; i < 254; ++i)
            block[i] = uint8_t(i * 3);
        SimSetBlock(printer, SimMakeBlock());
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(WriteParamBlock(block));
        Took("block write", t);
        QString readResult;
        EXPECT_EQ(ConfirmParamBlock(block, readResult), TParamBlockCheck::Confirmed) << readResult.toStdString();
        Took("block write and read back", t);
    }
    // a user font of two packets
    {
        TfrmDLUF f;
        f.show();
        nextFile = File("font.bin", QByteArray(1100, 'u'));
        Download(f, "user font, 2 packets");
        const auto stored = SimStoredFiles(printer);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_TRUE(stored[0].data == QByteArray(1100, 'u'));
        f.btnCloseClick();
    }
    // a block firmware file: a body longer than one chunk, then an empty block
    {
        boxes.clear();
        const QString file = File("fw.gdl", SimGdlFileBlock(1100, 2, "APP.BIN", "V1") + SimGdlFileBlock(0, 5, "CFG.BIN", "V9"));
        SetPrinterSdkKind(0);
        TfrmGDL f;
        f.show();
        nextFile = file;
        Download(f, "block firmware, 2 blocks");
        const SimFirmwareState s = SimFirmware(printer);
        ASSERT_EQ(s.blocks.size(), 2u);
        EXPECT_TRUE(s.blocks[0].header + s.blocks[0].body + s.blocks[1].header + s.blocks[1].body
                    == prt::test::ReadTestFile(file));
    }
}

// A direct template and a direct image of about 30 KB (some 31 s on this line): the
// window's loop runs during the download, a click on its button cancels it within a slice
// or so, a click while it ends starts nothing, and the printer got part of the file once;
// closing the window during a download cancels and joins the sender.
TEST_F(PacedSerial, DirectDownloadsCanBeCancelledAndClosed)
{
    prog.SetOemCo("Label_Channel");
    SimSetValue(printer, "ppl", "tsc");
    QByteArray form;
    while (form.size() < 30000)
        form += "TEXT 10,10,\"3\",0,1,1,\"" + QByteArray::number(form.size()) + "\"\r\n";
    struct Case {
        const char* what;
        int type;
        QString file;
        QByteArray head;    // the download command the printer gets once
        qsizetype whole;    // bytes of the whole download
        int cancelAfterMs;  // the click that cancels, after this much of the download
        QByteArray tail;    // what ends the cut download (a template: ended, then deleted)
        const char* box;    // what a cancel says
    };
    const Case cases[] = {
        {"template", 1, File("form.prn", form), "DOWNLOAD E,\"form.BAS\"\r\n", 23 + form.size() + 7, 3000,
         "\r\nEOP\r\nKILL E,\"form.BAS\"\r\n", "FormDLFile_DirectCancelledRemoved"},
        {"image", 0, Picture("big.png", 800, 300), "DOWNLOAD E,\"big.BMP\",", 30000 + 62 + 26, 1000, {},
         "FormDLFile_DirectCancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool close : {false, true}) {
            SCOPED_TRACE(close ? "closed" : "cancelled");
            // the busy window in both languages: English while cancelled, Chinese while closed
            const QString section = close ? QStringLiteral("2052") : QStringLiteral("1033");
            PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), section);
            auto f = std::make_unique<TfrmDLFile>();
            f->show();
            f->cmbFileType->setCurrentIndex(c.type);
            f->cmbFileTypeChange();
            nextFile = c.file;
            f->Button7Click();
            boxes.clear();
            printer.clearReceived();
            // how long the window's loop goes without a turn, while the download runs
            QElapsedTimer sinceTick;
            qint64 longestGap = 0;
            QTimer tick;
            tick.setInterval(20);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longestGap = std::max(longestGap, sinceTick.restart());
            });
            QElapsedTimer t;
            t.start();
            f->btnDLFileClick();
            Took(close ? "direct download: the click returned (closed later)" : "direct download: the click returned", t);
            ASSERT_TRUE(f->IsSenderBusy()) << "the download runs after the click";
            EXPECT_EQ(f->btnDLFile->text(), T("msgCC"));
            EXPECT_TRUE(f->ProgressBar2->isVisible());
            for (QWidget* w : std::initializer_list<QWidget*>{f->Button7, f->btnGetAllImage, f->btnGetAllTmp,
                                                              f->cmbFileType, f->ComboBox1})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            sinceTick.start();
            tick.start();
            RunUntil([] { return false; }, c.cancelAfterMs);
            EXPECT_GT(f->ProgressBar2->value(), 0) << "the progress moves";
            EXPECT_EQ(prt::test::CaptionFaults(f.get()).join("; ").toStdString(), "");
            EXPECT_TRUE(f->grab().save(QStringLiteral(PRT_DL_TEST_OUT_DIR) + "/TfrmDLFile_direct_busy_" + c.what + "_"
                                       + section + ".png"));
            QElapsedTimer stop;
            stop.start();
            if (close) {
                f->close();
                Took("direct download: closed", stop);
                EXPECT_FALSE(f->IsSenderBusy());
                EXPECT_FALSE(f->isVisible());
                EXPECT_TRUE(boxes.calls().empty()) << "closing shows nothing";
            } else {
                f->btnDLFileClick();  // the cancel
                f->btnDLFileClick();  // ignored while the sender ends
                // well under the download's own line time
                ASSERT_TRUE(RunUntil([&] { return !f->IsDirectBusy(); }, 10000));
                Took("direct download: cancel took effect", stop);
                EXPECT_EQ(boxes.texts(), QStringList{T(c.box)});
                EXPECT_EQ(f->btnDLFile->text(), T("msgDL"));
                EXPECT_FALSE(f->ProgressBar2->isVisible());
                EXPECT_TRUE(f->Button7->isEnabled() && f->btnGetAllImage->isEnabled() && f->cmbFileType->isEnabled());
                f->close();
            }
            tick.stop();
            std::printf("[ line 9600 ] direct %s: longest wait of the window's loop %lld ms\n", c.what,
                        static_cast<long long>(longestGap));
            f.reset();
            // what the line still carried has arrived by now
            QThread::msleep(600);
            const QByteArray got = printer.received();
            std::printf("[ line 9600 ] direct %s %s after %d ms: the printer got %lld of %lld bytes\n", c.what,
                        close ? "closed" : "cancelled", c.cancelAfterMs, static_cast<long long>(got.size()),
                        static_cast<long long>(c.whole));
            EXPECT_EQ(got.count(c.head), 1) << "one download";
            EXPECT_TRUE(got.startsWith(c.head) || got.contains(c.head));
            EXPECT_LT(got.size(), c.whole);
            if (c.tail.isEmpty()) {
                EXPECT_FALSE(got.contains("\r\nEOP\r\n"));
                // the printer waits for the rest of the cut download: start it afresh
                printer.noteConnection();
            } else {
                // the cut template is ended where it was cut and deleted: the printer takes
                // commands again and keeps nothing of it
                EXPECT_TRUE(got.endsWith(c.tail)) << got.right(60).toStdString();
                EXPECT_EQ(got.count("EOP"), 1);
                for (const SimStoredFile& stored : SimStoredFiles(printer))
                    EXPECT_NE(stored.name, "form.BAS");
            }
            PublishLanguageTexts(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"));
        }
    }
}
