// The W16P and UZ650B forms open the port on the TSPL printer object, then read and write
// through the key frames' object of the printer's language. On a line with one user (a
// serial line, or a printer's network port that serves one connection at a time) that is
// one connection at a time: for a TSPL printer and for a CPCL one the forms read and write
// on a 9600-baud line as over the network, and leave the line free when they close.
#include "KeyFrameFixture.h"

#include "FormParaSet_UZ650B.h"
#include "FormParaSet_W16P.h"
#include "PrtSdk.h"
#include "PrtTick.h"
#include "SimPty.h"
#include "mdlLangText.h"
#include "mdlLanguage.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using prt::test::Hex;
using prt::test::MsgBoxRecorder;
using prt::test::ToHex;

namespace {

class KfLine : public kftest::KfSim {
protected:
    void Profile()
    {
        // W16P: density, baud rate, buzzer, backlight, print-to-stop, release paper (the speed
        // is set for each form); UZ650B: the density, auto position, paper mode, protocol.
        const std::pair<uint16_t, const char*> bytes[] = {{0xcb, "03"}, {0x6c, "01"}, {0x194, "02"},
                                                          {0x19e, "01"}, {0xd0, "FB FF"}, {0x1a0, "05"},
                                                          {0xd1, "01"}, {0xce, "01"}, {0x195, "01"}};
        for (const auto& [id, hex] : bytes)
            Key(id, Hex(hex));
        Key(0x68, "UZ-BT");
        Key(0x69, "0000");
    }
    // Shows the form and presses Set; the ids written in order, and the boxes' texts.
    template <typename Form>
    std::vector<int> ReadAndSet(QStringList& boxTexts)
    {
        MsgBoxRecorder boxes;
        auto f = std::make_unique<Form>();
        f->show();
        EXPECT_TRUE(boxes.calls().empty()) << "the read: " << boxes.texts().join(" | ").toStdString();
        f->btnSet->click();
        f.reset();
        boxTexts = boxes.texts();
        std::vector<int> ids;
        for (const auto& k : SetKeys())
            ids.push_back(k.id);
        return ids;
    }
};

} // namespace

TEST_F(KfLine, BothFormsReadAndWriteOnA9600BaudLineAsOverTheNetworkAndLetItGo)
{
    Profile();
    struct Case {
        const char* form;
        int kind;  // the printer's language as the main window's probe left it
    };
    const Case cases[] = {{"W16P", 3}, {"W16P", 1}, {"UZ650B", 3}, {"UZ650B", 1}};
    int com = 40;
    for (const Case& c : cases) {
        QByteArray overNetwork;
        for (const bool serial : {false, true}) {
            SCOPED_TRACE(std::string(c.form) + ", SDK kind " + std::to_string(c.kind) + (serial ? ", serial line" : ", network"));
            prt::sim::SimTestLine line(printer, serial, port, ++com, 9600);
            line.paceAtBaud();
            ASSERT_TRUE(line.ok());
            // the line's real time; over the network the waits end once the printer answered
            prt::SetSleepHook(serial ? nullptr : &prt::test::TAnsweredWaits::Sleep);
            waits->SetLine(&line);
            SetCurrentPortString(line.portString());
            SetPrinterSdkKind(c.kind);
            // The port as the main window's parameter command leaves it: open on the TSPL object.
            EnsureTsplPrinterObject();
            ASSERT_EQ(TsplOpenPort(line.portString()), 0);
            printer.clearReceived();
            prt::sim::SimClearSetKeyLog(printer);
            QStringList boxes;
            std::vector<int> ids;
            const size_t dos = Dos().size();
            if (c.form == std::string("W16P")) {
                Select("W16P");
                Key(0xca, Hex("07"));
                ids = ReadAndSet<T_frmParaSet_W16P>(boxes);
                EXPECT_EQ(ids, (std::vector<int>{0xcb, 0xca, 0x6c, 0x194, 0x19e, 0xd0, 0x1a0}));
                EXPECT_EQ(boxes.join(" | ").toStdString(), prt::LangText("msgSRP").toStdString()) << "written and reset";
                ASSERT_EQ(Dos().size(), dos + 1);
                EXPECT_EQ(Dos().back(), "\"reset_printer\"");
            } else {
                Select("UZ650B");
                Key(0xca, Hex("03"));
                ids = ReadAndSet<T_frmParaSet_UZ650B>(boxes);
                EXPECT_EQ(ids, (std::vector<int>{0x68, 0x69, 0xce, 0xcb, 0xca, 0xd1, 0x195}));
                EXPECT_EQ(boxes.join(" | ").toStdString(), prt::LangText("_ParaSet_OK").toStdString());
                EXPECT_EQ(Dos().size(), dos) << "no reset";
            }
            EXPECT_EQ(mainwin::OpenPortOnItsOwn(line.portString()), 0) << "the line is free once the form closed";
            if (serial)
                EXPECT_EQ(ToHex(Received()), ToHex(overNetwork)) << "as over the network";
            else
                overNetwork = Received();
            CmdReleasePort();
            line.stop();
            waits->SetLine(nullptr);
        }
    }
}

// A line that another connection of this program holds (another window's; here one the test
// opened) is refused, and the box says that this program holds it, not another program: in
// English and in Chinese. The form stays open without values and sends nothing.
TEST_F(KfLine, ALineThisProgramHoldsIsToldAsSuch)
{
    Profile();
    Select("W16P");
    prt::sim::SimTestLine line(printer, true, port, 47, 9600);
    ASSERT_TRUE(line.ok());
    prt::SetSleepHook(nullptr);
    SetCurrentPortString(line.portString());
    SetPrinterSdkKind(3);
    prt::sdk::Handle other = 0;
    prt::sdk::PrinterCreator(prt::sdk::Lib::Esc, &other, u"another window");
    ASSERT_EQ(prt::sdk::PortOpen(prt::sdk::Lib::Esc, other, reinterpret_cast<const char16_t*>(line.portString().utf16())), 0);
    struct Lang {
        const char* id;
        const char* box;
    };
    const Lang langs[] = {
        {"1033", "Failed to open the port:-21 (the serial line is in use by this program: another of its windows or "
                 "connections holds it)"},
        {"2052", "打开端口失败:-21 (串口正被本程序占用：本程序的另一个窗口或连接正在使用它)"},
    };
    for (const Lang& l : langs) {
        SCOPED_TRACE(l.id);
        gLangId = QString::fromLatin1(l.id);
        LoadLanguageStrings();
        LoadMessageTexts();
        printer.clearReceived();
        MsgBoxRecorder boxes;
        auto f = std::make_unique<T_frmParaSet_W16P>();
        f->show();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text.toStdString(), std::string(l.box));
        EXPECT_EQ(boxes.calls()[0].flags, unsigned(prt::MB_ICONERROR_));
        EXPECT_TRUE(f->cmbDensity->currentText().isEmpty()) << "no values";
        EXPECT_TRUE(Received().isEmpty());
    }
    gLangId = QStringLiteral("1033");
    LoadLanguageStrings();
    LoadMessageTexts();
    prt::sdk::PrinterDestroy(prt::sdk::Lib::Esc, &other);
    EXPECT_EQ(mainwin::OpenPortOnItsOwn(line.portString()), 0) << "freed by the other connection's close";
    line.stop();
}
