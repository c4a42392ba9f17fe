#pragma once
// The simulator behind a download window test, shared by the file window, font manager and
// confirmation tests: the printer answering in `ppl` on a server of its own as the current
// port, and everything a case leaves behind undone.
#include "FormDLF.h"
#include "MainFixture.h"
#include "PrinterCMD.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimTcpServer.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlDLListing.h"
#include "mdlDLThread.h"
#include "mdlKesaVar.h"
#include "mdlLanguage.h"
#include "mdlModelNames.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// The standard handlers and download defaults of `ppl`, a server, its port string as the
// current port. False when the server did not start.
inline bool StartDownloadSim(prt::sim::SimPrinter& printer, std::unique_ptr<prt::sim::SimTcpServer>& server, const QByteArray& ppl)
{
    prt::sim::AddStandardHandlers(printer);
    prt::sim::SimSetDownloadDefaults(printer, ppl);
    server = std::make_unique<prt::sim::SimTcpServer>(printer);
    if (!server->ok())
        return false;
    SetCurrentPortString(server->portString());
    return true;
}

// The senders' and listings' test hooks and the sleeps back to real time, the printer
// objects gone, the guarded open's flag cleared, the server stopped, the stored-file state
// cleared.
inline void EndDownloadSim(prt::sim::SimTcpServer& server)
{
    prt::dl::SetDLOpenFileDialog({});
    prt::dl::SetDLSleeperForTests({});
    prt::dl::SetListingTimesForTests({});
    prt::SetSleepHook(nullptr);
    TsplDestroyGlobalPrinter();
    EscDestroyPrinter();
    SetCmdOpenedFlag(0);
    server.stop();
    prt::dl::DLStored() = prt::dl::TDLStoredState{};
}

// The program's state afresh, its font settings at their defaults, its texts in English.
inline void ResetDownloadProgram()
{
    mainwin::ResetMainState();
    ResetFontModuleValues();
    SetLabelConfigFileNames();
    gLangFileName = QStringLiteral("UtilityForLabelLanguage.ini");
    gLangId = QStringLiteral("1033");
    PublishLanguageTexts(gLangFileName, gLangId);
}

// A direct download window on a model of the brand: the program afresh in English, the
// printer speaking ZPL behind its own server as the current port, the file dialog answering
// `nextFile`; everything undone after the case.
class DirectDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDownloadProgram();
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
    // A file of the program's tree holding `bytes`; its path.
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = prog.Root() + name;
        prt::test::WriteTestFile(path, bytes);
        return path;
    }
    // The printer of the window: `model`, speaking `ppl`, on `protocol`.
    void Select(const QString& model, const QByteArray& ppl, int protocol)
    {
        prt::sim::SimSetValue(printer, "ppl", ppl);
        SetCurrentPrinterNames(model, model);
        SetCurrentProtocolNo(protocol);
        GetKesaVar()->OemCo = QStringLiteral("Label_Channel");
        SetPrinterSdkKind(1);
        ASSERT_EQ(TsplCreateGlobalPrinter(GetMainDefaultModelName()), 0);
    }

    mainwin::TempProgram prog;
    prt::sim::SimPrinter printer;
    std::unique_ptr<prt::sim::SimTcpServer> server;
    prt::test::MsgBoxRecorder boxes;
    QString nextFile;
};
