// Every window the main window opens works on a serial line as it does on the network: the
// printer row names COM<n> at 9600 baud, a pseudo-terminal paced at that rate with the
// simulator behind it. The window is shown as the operator sees it (its opening reads run),
// then closed. No open-failure box comes (no error box at all: the printer answers every
// opening read), the printer receives what it receives over the network, and once the
// window has closed the line is free: it opens again at once.
#include "AnsweredWaits.h"
#include "MainFixture.h"
#include "ReachTable.h"

#include "FormDownFirmwareSelType.h"
#include "FormMain_Label.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "mdlFormOpeners.h"
#include "mdlFormShow.h"
#include "mdlFunctionDispatch.h"
#include "mdlPrinterLib.h"
#include "mdlTextParaWidgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using mainwin::TempProgram;
using prt::test::Hex;
using prt::test::MsgBoxRecorder;
using prt::test::WaitFor;
using namespace prt::sim;
using namespace reach;

namespace {

constexpr int kCom = 7;

// A printer that answers every opening read: the text keys of the label printers ("ppl"
// "tsc" among them), the download windows' queries and the key frames of the key-frame
// forms.
void Answering(SimPrinter& printer)
{
    SimSetTextParamProfile(printer);
    SimSetDownloadDefaults(printer, {});
    const std::pair<uint16_t, const char*> bytes[] = {
        {0x64, "00"},          {0x65, "C0 A8 00 21"}, {0x66, "FF FF 00 00"}, {0x67, "C0 A8 00 01"},
        {0x6a, "00"},          {0x6c, "01"},          {0x71, "00 1A 2B 3C 4D 5E"},
        {0x78, "02"},          {0x79, "03"},          {0x81, "C0 A8 01 32"}, {0x82, "00"},
        {0x83, "01"},          {0x84, "01"},          {0x85, "C0 A8 01 01"}, {0x86, "FF FF FF 00"},
        {0x93, "AA BB CC 01 02 03"},                  {0xca, "05"},          {0xcb, "03"},
        {0xce, "02"},          {0xd0, "18 00"},       {0xec, "00"},          {0xf0, "64"},
        {0xf1, "00"},          {0x12c, "00"},         {0x138, "04"},         {0x142, "09 00"},
        {0x194, "02"},         {0x19e, "01"},         {0x1a0, "05"},
    };
    for (const auto& [id, value] : bytes)
        SimSetKeyValue(printer, id, Hex(value));
    for (const auto& [id, text] : {std::pair<uint16_t, const char*>{0x68, "V52-BT-NAME"},
                                   {0x69, "1234"}, {0x7c, "Office"}, {0x7d, "secret"}})
        SimSetKeyValue(printer, id, QByteArray(text));
}

// The rows whose function the main window offers on a serial port: the parameter forms,
// the text forms (they read on a thread once they are shown, one question at a time) and the
// other windows.
enum class Group { ParameterForms, TextForms, OtherWindows };

Group GroupOf(const ReachRow& r)
{
    const QString w = QString::fromLatin1(r.window);
    if (w == "T_frmParaSet_ZR" || w == "T_frmParaSet_QX")
        return Group::TextForms;
    return w.startsWith("T_frmParaSet_") ? Group::ParameterForms : Group::OtherWindows;
}

std::vector<ReachRow> RowsOf(Group g)
{
    std::vector<ReachRow> rows;
    for (const ReachRow& r : kReach)
        if (!r.networkOnly && GroupOf(r) == g)
            rows.push_back(r);
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<ReachRow>& info)
{
    std::string name = std::string(info.param.window) + "_" + info.param.function + "_" + info.param.model;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// What one run of a function gave.
struct Outcome {
    QStringList opened;    // windows the main window opened
    QStringList failures;  // texts of error boxes
    QByteArray received;   // what the printer received
    int reopen = 0;        // the line's open right after the windows closed
};

// The main window over the simulator on the network or a 9600-baud line; each function is
// pressed with its windows shown and closed.
class LineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwin::ResetMainState();
        SetFormShowHook([this](QWidget* w) { ShowAndClose(w); });
        InstallUpdateTool(p_.Root());
    }
    void TearDown() override
    {
        End();
        SetFormShowHook({});
        SetFirmwareToolPathForTest({});
    }
    QString ToolRan() const { return UpdateToolRan(p_.Root()); }

    // Shows the window as the operator sees it, lets its opening reads run and closes it.
    void ShowAndClose(QWidget* w)
    {
        w->show();
        if (auto* text = qobject_cast<TTextParaDialog*>(w)) {
            // The read starts once the window is on screen (a timer of the form's) and runs
            // on a thread: wait until it has started and ended, or completed between two
            // looks, however long a loaded machine takes to get there.
            bool started = false;
            const bool ended = RunEventsUntil([&] {
                started = started || text->Reading();
                return text->ReadCompleted() || (started && !text->Reading());
            });
            EXPECT_TRUE(ended) << "the text form's read ended";
            EXPECT_TRUE(text->ReadCompleted()) << "the text form read every setting";
        }
        Settle(50);
        if (auto* chooser = qobject_cast<TfrmDownFirmwareSelType*>(w)) {
            chooser->btnOkClick();
            return;
        }
        w->close();
        QCoreApplication::processEvents();
    }
    // Runs the window's events until `done` (true) or a deadline far beyond any run on a
    // loaded machine (false).
    static bool RunEventsUntil(const std::function<bool()>& done)
    {
        QElapsedTimer all;
        all.start();
        while (!done()) {
            if (all.hasExpired(120000))
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }
    // Runs what the window posted until the simulator has taken (and answered) everything
    // the program wrote and nothing new came for quietMs after that.
    void Settle(int quietMs)
    {
        QElapsedTimer all, quiet;
        all.start();
        quiet.start();
        qsizetype seen = printer_->received().size();
        while (!quiet.hasExpired(quietMs) && !all.hasExpired(60000)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
            const qsizetype now = printer_->received().size();
            if (now != seen || !prt::test::TAnsweredWaits::Answered()) {
                seen = now;
                quiet.restart();
            }
        }
    }

    // The printer behind the network or the serial line, and the main window with one
    // printer row per model on it, the first selected.
    void Begin(bool serial, Answer answer, const QStringList& models)
    {
        printer_ = std::make_unique<SimPrinter>();
        AddStandardHandlers(*printer_);
        Answering(*printer_);
        Prepare(*printer_, answer);
        server_ = std::make_unique<SimTcpServer>(*printer_);
        EXPECT_TRUE(server_->ok());
        line_ = std::make_unique<SimTestLine>(*printer_, serial, server_->portString(), kCom, 9600);
        line_->paceAtBaud();
        EXPECT_TRUE(line_->ok());
        waits_ = std::make_unique<prt::test::TAnsweredWaits>(*printer_, *server_);
        waits_->SetLine(line_.get());
        // Over the network the link's waits end once the printer has answered; on the line
        // they are real, as the line's time is.
        prt::SetSleepHook(serial ? nullptr : &prt::test::TAnsweredWaits::Sleep);
        QByteArray list;
        for (const QString& m : models)
            list += (m + (serial ? "|COM|" : "|NET|") + line_->portString() + "||\r\n").toUtf8();
        form_ = mainwin::StartMainWindow(p_, list);
        Select(0);
    }
    void Select(int row)
    {
        form_->SelectRow(row);
        form_->lvPrinterListClick();
    }
    // Presses the function (offered for the selected printer) and lets every window it
    // opens show and close.
    Outcome Press(const char* function, bool tool = false)
    {
        Outcome out;
        EXPECT_TRUE(Offered(*form_, function)) << function << " is offered";
        MsgBoxRecorder boxes;
        TakeOpenedFormNames();
        QFile::remove(ToolRan());
        printer_->clearReceived();
        form_->RunFunction(function);
        if (tool) {
            EXPECT_TRUE(WaitFor([&] { return QFile::exists(ToolRan()); })) << "the update tool started";
        }
        Settle(30);
        out.opened = TakeOpenedFormNames();
        for (const prt::MsgBoxCall& c : boxes.calls())
            if ((c.flags & prt::MB_ICONERROR_) == prt::MB_ICONERROR_)
                out.failures << c.text;
        out.received = printer_->received();
        out.reopen = mainwin::OpenPortOnItsOwn(line_->portString());
        return out;
    }
    void End()
    {
        if (form_)
            mainwin::StopMainWindow(form_);
        waits_.reset();
        prt::SetSleepHook(nullptr);
        if (line_)
            line_->stop();
        if (server_)
            server_->stop();
        line_.reset();
        server_.reset();
        printer_.reset();
    }
    // The row's function on a main window whose one printer row is on the network or on
    // the serial line.
    Outcome Run(const ReachRow& r, bool serial)
    {
        Begin(serial, r.printer, {r.model});
        const Outcome out = Press(r.function, r.window == std::string(kUpdateTool));
        End();
        return out;
    }

    TempProgram p_;
    std::unique_ptr<SimPrinter> printer_;
    std::unique_ptr<SimTcpServer> server_;
    std::unique_ptr<SimTestLine> line_;
    std::unique_ptr<prt::test::TAnsweredWaits> waits_;
    std::unique_ptr<T_frmMain_Label> form_;
};

class SerialReach : public LineFixture, public ::testing::WithParamInterface<ReachRow> {};

} // namespace

TEST_P(SerialReach, TheWindowWorksOnA9600BaudLineAsOnTheNetworkAndLetsTheLineGo)
{
    const ReachRow& r = GetParam();
    const Outcome net = Run(r, false);
    const Outcome com = Run(r, true);
    if (r.window != std::string(kUpdateTool)) {
        EXPECT_TRUE(net.opened.contains(r.window)) << net.opened.join(',').toStdString();
        EXPECT_TRUE(com.opened.contains(r.window)) << com.opened.join(',').toStdString();
    } else {
        EXPECT_TRUE(com.opened.isEmpty()) << com.opened.join(',').toStdString();
    }
    EXPECT_TRUE(net.failures.isEmpty()) << "network: " << net.failures.join(" | ").toStdString();
    EXPECT_TRUE(com.failures.isEmpty()) << "serial line: " << com.failures.join(" | ").toStdString();
    EXPECT_EQ(prt::test::ToHex(com.received), prt::test::ToHex(net.received)) << "the printer gets what it gets over the network";
    EXPECT_EQ(com.reopen, 0) << "the line is free once the window has closed";
    std::printf("[ serial line ] %s (%s, %s): %lld bytes reached the printer, as over the network; after it closed "
                "the line %s (%d)\n",
                r.window, r.function, r.model, static_cast<long long>(com.received.size()),
                com.reopen == 0 ? "opened again at once" : "was still held", com.reopen);
}

// A window leaves nothing behind that changes what the next one sends: the V64 form opened
// for the next printer row after a W16P form (whose printer answered, or stayed silent so
// that its read failed) sends what it sends on its own. Its protocol question reaches the
// printer, which answers "tsc": the link speaks TSPL (SDK kind 1) and asks for the block so.
class NextWindow : public LineFixture {};

TEST_F(NextWindow, AfterAW16PFormTheV64FormSendsWhatItSendsOnItsOwn)
{
    const QByteArray ppl = QByteArray("\x1B\x1C\x26\x20\x56\x31\x20", 7) + "getval \"ppl\"\r\n";
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial line" : "network");
        Begin(serial, Answer::Defaults, {"V64"});
        const Outcome alone = Press("btnParameterSetting");
        EXPECT_EQ(GetPrinterSdkKind(), 1);
        End();
        EXPECT_TRUE(alone.received.startsWith(ppl)) << prt::test::ToHex(alone.received);
        EXPECT_TRUE(alone.received.endsWith("ZZZCR\n")) << "the block asked for in TSPL";
        for (const bool silent : {false, true}) {
            SCOPED_TRACE(silent ? "the W16P printer silent" : "the W16P printer answering");
            Begin(serial, Answer::Defaults, {"W16P", "V64"});
            if (silent)
                SimSetKeyValue(*printer_, 0xcb, {});
            const Outcome w16p = Press("btnParameterSetting");
            EXPECT_TRUE(w16p.opened.contains("T_frmParaSet_W16P"));
            EXPECT_EQ(w16p.failures, silent ? QStringList{prt::LangText("_Err_ReadData")} : QStringList());
            EXPECT_EQ(GetPrinterSdkKind(), 3) << "the W16P speaks CPCL";
            Select(1);
            const Outcome v64 = Press("btnParameterSetting");
            EXPECT_TRUE(v64.opened.contains("T_frmParaSet_V64"));
            EXPECT_TRUE(v64.failures.isEmpty()) << v64.failures.join(" | ").toStdString();
            EXPECT_EQ(GetPrinterSdkKind(), 1);
            EXPECT_EQ(prt::test::ToHex(v64.received), prt::test::ToHex(alone.received));
            EXPECT_EQ(v64.reopen, 0);
            End();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ParameterForms, SerialReach, ::testing::ValuesIn(RowsOf(Group::ParameterForms)), RowName);
INSTANTIATE_TEST_SUITE_P(TextForms, SerialReach, ::testing::ValuesIn(RowsOf(Group::TextForms)), RowName);
INSTANTIATE_TEST_SUITE_P(OtherWindows, SerialReach, ::testing::ValuesIn(RowsOf(Group::OtherWindows)), RowName);

// Every window the main window opens is reached on a serial line too, but for the two it
// opens for a network printer only: the bulk firmware update and the network printer list.
TEST(SerialReachTable, EveryWindowButTheNetworkOnesIsReachedOnASerialLine)
{
    QSet<QString> all, onALine;
    for (const ReachRow& r : kReach) {
        all << QString::fromLatin1(r.window);
        if (!r.networkOnly)
            onALine << QString::fromLatin1(r.window);
    }
    EXPECT_EQ(all - onALine, (QSet<QString>{"TForm11", "TForm13"}));
    EXPECT_EQ(RowsOf(Group::TextForms).size(), 2u);
}
