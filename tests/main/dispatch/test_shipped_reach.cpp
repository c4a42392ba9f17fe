// Every window the main window opens is reached by a model the operator can pick, with the
// files as they ship: the program folder holds a copy of files/ with nothing in it edited
// (only the operator's printer list is written), the printer is the simulator on 127.0.0.1,
// the model is one the window offers, its button is shown and its click opens the window.
//
// The printer-type list is read two ways: as the program reads it (the built-in lists
// appended to some keys) and as the file alone gives it, so the shipped lists themselves
// name a model for every window.
#include "MainFixture.h"
#include "ReachTable.h"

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
using namespace reach;

namespace {

enum class Reading { Program, FileAlone };

const char* NameOf(Reading r)
{
    return r == Reading::Program ? "as the program reads the lists" : "the shipped file alone";
}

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
        InstallUpdateTool(p_.Root());
    }
    void TearDown() override
    {
        Stop();
        SetFormShowHook({});
        SetFirmwareToolPathForTest({});
    }
    QString ToolRan() const { return UpdateToolRan(p_.Root()); }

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
    bool Offered(const QString& function) const { return reach::Offered(*form_, function); }

    TempProgram p_;
    std::unique_ptr<T_frmMain_Label> form_;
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
    for (const char* w : kNotFromTheMainWindow)
        named << QString::fromLatin1(w);
    for (const QString& name : AvailableFormNames())
        EXPECT_TRUE(named.contains(name)) << name.toStdString();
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
