// A serial printer at 9600 baud: the simulator behind a pseudo-terminal that carries 960
// bytes a second both ways, as such a line does. The block write, a user font and a block
// firmware file go through with the windows' and the link's own waits (none skipped): a
// serial write returns once its bytes can have left the line, so each reply wait starts
// when the printer can have had the request. The data is kept small (a few seconds).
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
#include "mdlModelCatalog.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPrtParamBlock.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace prt::sim;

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
