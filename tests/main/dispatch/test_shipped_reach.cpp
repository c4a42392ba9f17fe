// Every window the main window opens is reached by a model the operator can pick, with the
// files as they ship: the program folder holds a copy of files/ with nothing in it edited
// (only the operator's printer list is written), the printer is the simulator on 127.0.0.1,
// the model is one the window offers, its button is shown and its click opens the window.
//
// The printer-type list is read two ways: as the program reads it (the built-in lists
// appended to some keys) and as the file alone gives it, so the shipped lists themselves
// name a model for every window.
#include "MainFixture.h"

#include "FormDownFirmwareSelType.h"
#include "FormMain_Label.h"
#include "PrtIni.h"
#include "PrtMsgBox.h"
#include "SimDefaults.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimTcpServer.h"
#include "mdlFormOpeners.h"
#include "mdlFormShow.h"
#include "mdlFunctionButtons.h"
#include "mdlFunctionDispatch.h"
#include "mdlModelCatalog.h"
#include "mdlPrinterTypeList.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using mainwin::TempProgram;
using prt::test::Hex;
using prt::test::MsgBoxRecorder;
using prt::test::WaitFor;
using namespace prt::sim;

namespace {

enum class Reading { Program, FileAlone };

const char* NameOf(Reading r)
{
    return r == Reading::Program ? "as the program reads the lists" : "the shipped file alone";
}

// The separate firmware update program, started by the firmware update button.
constexpr char kUpdateTool[] = "update tool";

class ShippedReach : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwin::ResetMainState();
        // Windows are made but not shown; the update-method chooser is answered with OK.
        SetFormShowHook([](QWidget* w) {
            if (auto* chooser = qobject_cast<TfrmDownFirmwareSelType*>(w))
                chooser->btnOkClick();
        });
        const QString tool = p_.Root() + "fwtool.sh";
        TempProgram::Write(tool, ("#!/bin/sh\ntouch '" + ToolRan() + "'\n").toUtf8());
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        SetFirmwareToolPathForTest(tool);
    }
    void TearDown() override
    {
        Stop();
        SetFormShowHook({});
        SetFirmwareToolPathForTest({});
    }
    QString ToolRan() const { return p_.Root() + "fwtool.ran"; }

    // The main window with one printer line per model, all on the simulator's port; the
    // first row selected.
    T_frmMain_Label* Start(const QStringList& models, const QString& port, Reading reading)
    {
        QByteArray list;
        for (const QString& m : models)
            list += (m + "|NET|" + port + "||\r\n").toUtf8();
        form_ = mainwin::StartMainWindow(p_, list);
        if (reading == Reading::FileAlone)
            ReadTypeListFileAlone();
        Select(0);
        return form_.get();
    }
    void Select(int row)
    {
        form_->SelectRow(row);
        form_->lvPrinterListClick();
    }
    void Stop()
    {
        if (form_)
            mainwin::StopMainWindow(form_);
    }
    // The same shipped file under a name the reader does not take for the printer-type list
    // ("./" in front): nothing is appended to its values. The window's loaders run again.
    void ReadTypeListFileAlone()
    {
        gPrinterTypeListFileName = QStringLiteral("./PrinterTypeList_Label.ini");
        LoadFtnParameterKeys();
        form_->LoadMainCaptionsAndParameterSet();  // the [ParameterSet] keys and the RFID list
    }
    // The button (or the printer list's menu item) is there for the operator to press.
    bool Offered(const QString& function) const
    {
        if (function == QLatin1String("mitemTempletManage"))
            return form_->mitemTempletManage->isVisible() && form_->mitemTempletManage->isEnabled();
        const auto* b = form_->findChild<QPushButton*>(function);
        return b && b->isVisibleTo(form_.get()) && b->isEnabled();
    }

    TempProgram p_;
    std::unique_ptr<T_frmMain_Label> form_;
};

// What the printer answers beyond the simulator's defaults (firmware 1.0.0, no paper mode,
// no update method).
enum class Answer { Defaults, NoVersion, Version1_3, PaperMode7, UpdateMethodDfu };

void Prepare(SimPrinter& printer, Answer a)
{
    switch (a) {
    case Answer::Defaults:
        break;
    case Answer::NoVersion:
        SimSetVersion(printer, {});
        break;
    case Answer::Version1_3:
        SimSetVersion(printer, Hex("01 03 00"));
        break;
    case Answer::PaperMode7:
        SimSetKeyValue(printer, 312, Hex("07"));
        break;
    case Answer::UpdateMethodDfu:
        SimSetValue(printer, "update_method", "\"dfu\"\r\n");
        break;
    }
}

struct ReachRow {
    const char* window;    // window class, or kUpdateTool
    const char* function;  // the button or menu item that opens it
    const char* model;     // a model the main window offers
    Answer printer = Answer::Defaults;
};

// Typed by hand from the main window's dispatch: one model for every window it opens.
const ReachRow kReach[] = {
    // parameter forms, by family
    {"T_frmParaSet_W7X_ZR905K", "btnParameterSetting", "MNT512B-U"},
    {"T_frmParaSet_V64", "btnParameterSetting", "V64"},
    {"T_frmParaSet_V52", "btnParameterSetting", "V52"},
    {"T_frmParaSet_U9", "btnParameterSetting", "U9"},
    {"T_frmParaSet_F58S", "btnParameterSetting", "F58S"},
    {"T_frmParaSet_Trev", "btnParameterSetting", "Trev"},
    {"T_frmParaSet_Z12", "btnParameterSetting", "Z12"},
    {"T_frmParaSet_Z34", "btnParameterSetting", "Z34"},
    {"T_frmParaSet_J27", "btnParameterSetting", "J27"},
    {"T_frmParaSet_QX", "btnParameterSetting", "QX"},
    {"T_frmParaSet_F58D", "btnParameterSetting", "F58D"},
    {"T_frmParaSet_W16", "btnParameterSetting", "W16"},
    {"T_frmParaSet_W16_Vuzivaz", "btnParameterSetting", "W16", Answer::NoVersion},
    {"T_frmParaSet_BQM", "btnParameterSetting", "BQM"},
    {"T_frmParaSet_BQM260", "btnParameterSetting", "BQM260"},
    {"T_frmParaSet_J83", "btnParameterSetting", "J83"},
    {"T_frmParaSet_W7X", "btnParameterSetting", "W7X", Answer::Version1_3},
    {"T_frmParaSet_W7X_Vuzivaz", "btnParameterSetting", "W7X"},
    {"T_frmParaSet_W16P", "btnParameterSetting", "W16P"},
    {"T_frmParaSet_BTN7", "btnParameterSetting", "BTN7"},
    {"T_frmParaSet_BTN7_Vuzivaz", "btnParameterSetting", "BTN7", Answer::NoVersion},
    {"T_frmParaSet_ZR", "btnParameterSetting", "ZR905K"},
    // information and test text
    {"T_frmPrinterInformation", "btnPrinterInformation", "V64"},
    {"T_frmPrintTextLabel", "btnPrintText", "V64C"},
    {"T_frmPrintTextLabelCpclV52bt", "btnPrintText", "TE62"},
    {"T_frmPrintText", "btnPrintText", "F58S"},
    {"TForm25", "btnPrintText", "V52", Answer::PaperMode7},
    // downloads, the font manager and the storage manager
    {"TfrmDLUF", "Button1", "V64"},
    {"TfrmDLFile", "Button2", "V64"},
    {"TfrmDLFile_ZR", "Button2", "ZR905K"},
    {"TfrmDLF", "Button3", "V52"},
    {"T_frmTempletManage", "mitemTempletManage", "V64"},
    // firmware
    {"TfrmGDL", "btnDFU", "V64"},
    {"TfrmDFU_W16P", "btnDFU", "W16"},
    {"TfrmDFU_W16P", "btnWifiFirewateDownload", "W16P"},
    {"TfrmDownFirmwareSelType", "btnDFU", "V52R", Answer::UpdateMethodDfu},
    {kUpdateTool, "btnDFU", "F58S"},
    {kUpdateTool, "btnDFU", "ZR905K"},
    {"TForm11", "btnFWAllUpdate", "ZR905K"},
    // tools
    {"T_frmPrinterStatus", "Button4", "V64"},
    {"TfrmRfidSet", "btnRfidSet", "GS-PR540D"},
    {"T_frmScanTest", "btnScanTest", "ZR905K"},
    {"TfrmAdvancedSettings", "btnAdvancedSettings", "V64"},
    {"T_frmCommandTest", "btnCommandTest", "V52"},
    {"TForm13", "btnIPMessage", "ZR905K"},
    {"T_frmPrinterManage_Label", "btnAddPrinter", "V64"},
    {"T_frmPrinterManage_Label", "btnModifyPrinter", "V64"},
};

} // namespace

TEST_F(ShippedReach, EveryWindowOfTheMainWindowIsReachedBySomeModelItOffers)
{
    for (const Reading reading : {Reading::Program, Reading::FileAlone}) {
        for (const ReachRow& r : kReach) {
            SCOPED_TRACE(std::string(NameOf(reading)) + ": " + r.model + " " + r.function + " -> " + r.window);
            SimPrinter printer;
            AddStandardHandlers(printer);
            Prepare(printer, r.printer);
            SimTcpServer server(printer);
            ASSERT_TRUE(server.ok());
            QFile::remove(ToolRan());
            T_frmMain_Label* f = Start({r.model}, server.portString(), reading);
            EXPECT_TRUE(f->PrinterModelList().contains(r.model)) << "a model the operator can pick";
            const bool offered = Offered(r.function);
            EXPECT_TRUE(offered) << "the function is offered for the model";
            if (offered) {
                MsgBoxRecorder boxes;
                TakeOpenedFormNames();
                f->RunFunction(r.function);
                const QStringList opened = TakeOpenedFormNames();
                if (r.window == std::string(kUpdateTool))
                    EXPECT_TRUE(WaitFor([&] { return QFile::exists(ToolRan()); })) << opened.join(',').toStdString();
                else
                    EXPECT_TRUE(opened.contains(r.window)) << "opened: " << opened.join(',').toStdString();
                for (const prt::MsgBoxCall& b : boxes.calls())
                    EXPECT_NE(b.flags & prt::MB_ICONERROR_, unsigned(prt::MB_ICONERROR_)) << b.text.toStdString();
            }
            Stop();
            server.stop();
        }
    }
}

// The table names every window the main window opens: the opener table holds no other
// window but those opened from other windows or only made at start.
TEST(ShippedReachTable, NamesEveryWindowTheMainWindowOpens)
{
    QSet<QString> named;
    for (const ReachRow& r : kReach)
        named << QString::fromLatin1(r.window);
    const QSet<QString> notFromTheMainWindow = {
        "TFormNet",                // from the advanced settings
        "T_frmDownloadFile_TSPL",  // from the storage manager
        "TfrmDLFont",              // made at start only
        "T_frmImagesManageTSPL",   // made at start only
    };
    for (const QString& name : AvailableFormNames())
        EXPECT_TRUE(named.contains(name) || notFromTheMainWindow.contains(name)) << name.toStdString();
}

// Every function button of the main window is offered for some model it offers, with the
// shipped files read either way.
TEST_F(ShippedReach, EveryFunctionButtonIsOfferedForSomeModel)
{
    SimPrinter printer;
    AddStandardHandlers(printer);
    SimTcpServer server(printer);
    ASSERT_TRUE(server.ok());
    QStringList wanted = FunctionButtonNames();
    wanted << "btnDFU" << "btnFWAllUpdate";
    for (const Reading reading : {Reading::Program, Reading::FileAlone}) {
        SCOPED_TRACE(NameOf(reading));
        Start({"V64"}, server.portString(), reading);
        const QStringList models = form_->PrinterModelList();
        Stop();
        ASSERT_FALSE(models.isEmpty());
        Start(models, server.portString(), reading);
        QSet<QString> offered;
        for (int row = 0; row < models.size(); ++row) {
            Select(row);
            for (const QString& b : wanted)
                if (Offered(b))
                    offered << b;
        }
        for (const QString& b : wanted)
            EXPECT_TRUE(offered.contains(b)) << b.toStdString() << " is offered for no model";
        Stop();
    }
    server.stop();
}

// The file-alone reading is what it says: the program's reading of the same file carries
// the built-in lists after the file's value, the other the file's value alone.
TEST_F(ShippedReach, TheTwoReadingsDifferOnlyByTheBuiltInLists)
{
    const QString file = prt::test::SourceDir() + "/files/PrinterTypeList_Label.ini";
    for (const char* key : {"IsbtnGDL", "x1", "V64_ParameterSetting"}) {
        SCOPED_TRACE(key);
        const QString alone = prt::IniReadString(file, "ParameterSet", key, QString());
        Start({"V64"}, "NET,127.0.0.1:9", Reading::Program);
        const QString program = ParameterSetValue(key);
        Stop();
        Start({"V64"}, "NET,127.0.0.1:9", Reading::FileAlone);
        EXPECT_EQ(ParameterSetValue(key), alone);
        Stop();
        bool found = false;
        EXPECT_EQ(program, alone + BuiltinLabelFeatureModels(key, found));
        EXPECT_TRUE(found);
    }
}
