// Read and write passes of the ZR and QX forms against a scripted printer, without windows.
#include "FakeTextCmd.h"
#include "PrtTexts.h"
#include "TestSupport.h"
#include "mdlParaSet_QXPass.h"
#include "mdlParaSet_ZRPass.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Both printers sit inside Qt's namespace so googletest finds them by argument-dependent lookup
// and shows QString and QStringList values as quoted text when an expectation fails.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "[" << l.join(" | ").toStdString() << "]"; }
QT_END_NAMESPACE

using namespace textpara;
using namespace zrpara;

namespace {

// Setup for a model of the ZR family at 300 dpi, with the listed and the current model alike;
// reads with it use the default two-item protocol list.
TZrSetup FamilySetup()
{
    TZrSetup s;
    s.listed = "ZR905K";
    s.current = "ZR905K";
    s.dpi = "300";
    s.zrFamily = true;
    return s;
}

// Setup for the D45 with the DPL flag at 300 dpi; tests pair it with the three-item protocol list
// so DPL can be selected.
TZrSetup DplSetup()
{
    TZrSetup s;
    s.listed = "D45";
    s.current = "D45";
    s.dpi = "300";
    s.dpl = true;
    return s;
}

// One read of the ZR form: the scripted printer the read asks, the state the read fills for the
// later write, the controls it shows into, the status texts it reports in order, and whether the
// read counted as complete.
struct ZrRun {
    FakeTextCmd cmd;
    TZrState state;
    TParaControls c;
    QStringList status;
    bool complete = false;
    // Declares the ZR controls, puts the given protocol items in with the first selected, then
    // runs the read pass; the result becomes `complete`. Tests read `cmd.log` afterwards to see
    // which keys were asked.
    void Read(const TZrSetup& setup, const QStringList& items = {"TSPL", "ZPL"})
    {
        DeclareZrControls(c);
        c.SetItems("cmbProtocol", items, 0);
        // Each status text the pass reports is appended, so `status.first()` and `status.last()`
        // are the first and last texts the pass produced.
        complete = ZrReadPass(cmd, setup, state, c, [this](const QString& s) { status << s; });
    }
};

} // namespace

// Fixture that registers the language texts the passes look up, so captions, errors and status
// lines come out as plain, checkable words; keys left unregistered come out empty.
class ZrPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "{0}" is filled with the caption of the item being read, so with "Speed" registered the
        // status becomes "Reading Speed...".
        prt::SetLangText("Lang_All_00210207_16", "Reading {0}...");
        prt::SetLangText("Lang_All_00210099_53", "Done");
        prt::SetLangText("Lang_All_00210096_11", "Speed");
        prt::SetLangText("Lang_All_00010021_11", "{0}: {1}..{2}");
        prt::SetLangText("FormParaSet_ZR_lblTearOff", "Tear-off");
        prt::SetLangText("_Err_BTPWD_Len", "PIN length");
        prt::SetLangText("FormParaSet_ZR_MSG_BadValue", "Bad {0}");
        prt::SetLangText("FormParaSet_ZR_MSG_FileFail", "File failed");
    }
    // Clearing the registered texts after each test keeps one test's texts from reaching the next.
    void TearDown() override { prt::ClearLangTexts(); }
};

// Reads the full scripted profile into the D45 form, checks what each control shows, then plans
// and runs a write with nothing edited and expects the whole profile to go back in a fixed order.
TEST_F(ZrPass, FullProfileIsShownAndAnUnchangedSetWritesItBack)
{
    ZrRun r;
    r.cmd.replies = FullTextProfile();
    TZrSetup setup = DplSetup();
    r.Read(setup, {"TSPL", "ZPL", "DPL"});

    // Controls as the printer reported them.
    EXPECT_EQ(r.c.ItemText("cmbProtocol"), "TSPL") << "tsc is shown as tspl outside the family";
    EXPECT_EQ(r.c.ItemText("cmbCodepage"), "LatinI(1252)");
    EXPECT_EQ(r.c.ItemText("cmbDensity"), "9");
    // The density list holds 16 entries here; after a change to ZPL it grows to 31, as later tests
    // show.
    EXPECT_EQ(r.c.Items("cmbDensity").size(), 16);
    EXPECT_EQ(r.c.Index("cmbJudgePaperMode"), 1);
    EXPECT_EQ(r.c.Index("cmbPrintMode"), 1);
    EXPECT_EQ(r.c.ItemText("cmbHeatAdj"), "-10");
    EXPECT_EQ(r.c.ItemText("cmbBaudrate"), "115200");
    EXPECT_EQ(r.c.ItemText("cmbParity"), "NONE");
    EXPECT_EQ(r.c.Index("cmbDHCP"), 1);
    // The address octets are compared trimmed, so any padding the edits add does not count.
    EXPECT_EQ(TrimmedTexts(r.c, {"txtIP1", "txtIP2", "txtIP3", "txtIP4"}), QStringList({"192", "168", "0", "33"}));
    EXPECT_EQ(r.c.Text("txtBTName"), "Label-PR");
    EXPECT_EQ(r.c.Text("txtBTMac6"), "CC");
    EXPECT_EQ(r.c.Text("txtZPrintWidth"), "108");
    EXPECT_EQ(r.c.Text("txtZPrintHeight"), "300");
    EXPECT_EQ(r.c.Text("txtDRowOffset"), "5");
    EXPECT_EQ(r.c.Text("txtDColumnOffset"), "-3");
    EXPECT_EQ(r.c.Index("gpbAutoPosition"), 1);
    EXPECT_EQ(r.c.Index("g5"), 1) << "version 1.00 reads the lid under platenin_locat (on)";
    EXPECT_EQ(r.state.lidKey, "platenin_locat");
    EXPECT_EQ(r.state.controlCodes, "");
    // The first status shows an empty caption because the key for the width caption is not among
    // the texts the fixture registers.
    EXPECT_EQ(r.status.first(), "Reading ...") << "the width caption key has no text here";
    EXPECT_TRUE(r.status.contains("Reading Speed..."));
    EXPECT_EQ(r.status.last(), "Done");

    // Planning turns the controls and the read state into a list of operations; RunParaOps replays
    // them on a fresh fake, whose log records one entry for each command in order.
    TParaPlan plan = PlanZrWrite(setup, r.state, r.c);
    ASSERT_TRUE(plan.ok()) << plan.error.toStdString();
    FakeTextCmd out;
    ASSERT_TRUE(RunParaOps(out, plan.ops));
    // The expected writes match each millimetre edit times 11.8, truncated toward zero: width 108
    // gives 1274, height 300 gives 3540, row offset 5 gives 59, column offset -3 gives -35. The
    // offsets go out after the logic area, on a fresh connection, and each address ends with a
    // dot.
    EXPECT_EQ(out.log, QStringList({
                           "set ppl=tsc", "set bt_name=Label-PR", "set bt_pwd=1234",
                           "set media_power_up=calibation", "set sw_ribbon=on", "set reprint_after_error=on",
                           "set code_page=1252", "set media_sensor=black mark", "set density=9",
                           "set print_width=1274", "set print_height=3540", "held do demo_logic_area",
                           "close", "open", "set demo_star_y=59", "set demo_star_x=-35", "set eth_dhcp=off",
                           "set eth_ip=192.168.0.33.", "set eth_mask=255.255.255.0.",
                           "set eth_gateway=192.168.0.1.", "set heat_adj=-10", "set speed=4",
                           "set com_baud=115200", "set com_wordlength=8", "set com_stopbits=1",
                           "set com_parity=none", "set sensor_select=reflective", "set platenin_locat=on",
                           "set print_mode=peel", "set tear_off=-30",
                       }));
}

// A table of model, flag and reply changes applied to a common ZR910 base; each case names what
// must be sent, what must not be sent and which keys the read must not even ask.
TEST_F(ZrPass, BranchesOfTheModelListsAndReplies)
{
    // `prepare` may replace the whole setup, as the DPL and family cases do, or flip one flag on
    // the base.
    struct Case {
        const char* name;
        std::function<void(TZrSetup&, QMap<QString, QString>&)> prepare;
        QStringList mustSend;     // "key=value" that must be among the writes
        QStringList mustNotSend;  // keys that must not be written
        QStringList mustNotRead;  // keys that must not be asked
    };
    const Case cases[] = {
        {"DPL in DPL mode sends the tear-off line",
         [](TZrSetup& s, QMap<QString, QString>& p) {
             s = DplSetup();
             p["ppl"] = "dpl";
         },
         {"raw 7E 4B 63 50 4A 2D 33 30 0D 0A"}, {"tear_off"}, {}},
        {"column shift under its OEM key",
         [](TZrSetup& s, QMap<QString, QString>&) {
             s.listed = "ZR906";
             s.colShift = true;
         },
         {"set demo_star_x=-35"}, {"print_width", "demo_star_y"}, {"print_width", "control_codes"}},
        {"head type under its OEM key",
         [](TZrSetup& s, QMap<QString, QString>&) { s.headType = true; }, {"set tph_model=1"}, {}, {}},
        {"Z34 has no network or serial settings",
         [](TZrSetup& s, QMap<QString, QString>&) { s.z34 = true; }, {"set density=9"},
         {"eth_dhcp", "eth_ip", "com_baud", "com_parity"}, {"eth_dhcp", "eth_ip", "com_baud"}},
        {"DHCP on writes only the switch",
         [](TZrSetup&, QMap<QString, QString>& p) { p["eth_dhcp"] = "on"; }, {"set eth_dhcp=on"},
         {"eth_ip", "eth_mask", "eth_gateway"}, {}},
        {"DHCP off with a blank octet skips only that address",
         [](TZrSetup&, QMap<QString, QString>& p) { p["eth_ip"] = "192.168..33"; },
         {"set eth_mask=255.255.255.0.", "set eth_gateway=192.168.0.1."}, {"eth_ip"}, {}},
        {"no Bluetooth", [](TZrSetup& s, QMap<QString, QString>&) { s.noBt = true; }, {},
         {"bt_name", "bt_pwd"}, {"bt_mac", "bt_name", "bt_pwd"}},
        {"an empty bt_mac skips name and PIN",
         [](TZrSetup&, QMap<QString, QString>& p) { p["bt_mac"] = ""; }, {}, {"bt_name", "bt_pwd"},
         {"bt_name", "bt_pwd"}},
        {"the family's tsc is the TSPL item and goes back",
         [](TZrSetup& s, QMap<QString, QString>&) { s = FamilySetup(); }, {"set density=9", "set ppl=tsc"}, {},
         {}},
        {"version other than 1.00 uses the pause key",
         [](TZrSetup&, QMap<QString, QString>& p) { p["version"] = "1.01"; }, {"set platenin_enter_pause=off"},
         {"platenin_locat"}, {"platenin_locat"}},
        {"no version reply uses the pause key",
         [](TZrSetup&, QMap<QString, QString>& p) { p.remove("version"); }, {"set platenin_enter_pause=off"},
         {"platenin_locat"}, {}},
        {"release paper when switched on",
         [](TZrSetup& s, QMap<QString, QString>&) { s.releasePaper = true; }, {"set stickers_times=3"}, {}, {}},
    };
    // Each case starts from the same listed and current model pair at 203 dpi and an untouched
    // copy of the full profile.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TZrSetup setup;
        setup.listed = "ZR910";
        setup.current = "ZR910X";
        setup.dpi = "203";
        QMap<QString, QString> profile = FullTextProfile();
        k.prepare(setup, profile);
        ZrRun r;
        r.cmd.replies = profile;
        // Only DPL setups get the three-item protocol list; with two items a DPL reply could not
        // be selected.
        r.Read(setup, setup.dpl ? QStringList{"TSPL", "ZPL", "DPL"} : QStringList{"TSPL", "ZPL"});
        TParaPlan plan = PlanZrWrite(setup, r.state, r.c);
        ASSERT_TRUE(plan.ok()) << plan.error.toStdString();
        FakeTextCmd out;
        ASSERT_TRUE(RunParaOps(out, plan.ops));
        // `mustSend` entries are whole log lines, so they include the "set " or "raw " prefix.
        for (const QString& m : k.mustSend)
            EXPECT_TRUE(out.log.contains(m)) << m.toStdString();
        // `mustNotSend` is matched against the "set key=" prefix of every line, so a key written
        // under any value fails the case.
        for (const QString& key : k.mustNotSend)
            for (const QString& e : out.log)
                EXPECT_FALSE(e.startsWith("set " + key + "=")) << e.toStdString();
        // `mustNotRead` is checked against the read's own log, not the write's.
        for (const QString& key : k.mustNotRead)
            EXPECT_FALSE(r.cmd.log.contains("get " + key)) << key.toStdString();
    }
}

// A TSPL printer answers "tsc": the list shows TSPL and an unchanged Set sends the language
// back, on either form and for every model.
TEST_F(ZrPass, PrinterLanguageRepliesSelectTheirItemAndAreSentBack)
{
    // `sent` is the only ppl write expected; null means an unchanged Set writes no ppl at all, as
    // for "epl", which still shows the TSPL item.
    struct Case { const char* reply; const char* shown; const char* sent; };
    const Case cases[] = {
        {"tsc", "TSPL", "ppl=tsc"}, {"TSC", "TSPL", "ppl=tsc"}, {"tspl", "TSPL", "ppl=tsc"},
        {"TSPL", "TSPL", "ppl=tsc"}, {"zpl", "ZPL", "ppl=zpl"}, {"epl", "TSPL", nullptr},
    };
    // Keeps only the ppl entries of the fake's set lines, so a case can compare the language write
    // alone.
    auto pplSets = [](const FakeTextCmd& out) {
        QStringList l;
        for (const QString& s : out.Sets())
            if (s.startsWith("ppl="))
                l << s;
        return l;
    };
    for (const Case& k : cases) {
        const QStringList expected = k.sent ? QStringList{k.sent} : QStringList{};
        // Each reply is tried with the ZR form for a model inside and outside the family, then
        // once with the QX form.
        for (bool family : {true, false}) {
            SCOPED_TRACE(std::string("ZR ") + k.reply + (family ? " family" : " other model"));
            TZrSetup setup = FamilySetup();
            setup.zrFamily = family;
            ZrRun r;
            r.cmd.replies = FullTextProfile();
            // The ZR reply carries a trailing CR LF to show it is stripped before matching; the QX
            // reply below has none.
            r.cmd.replies["ppl"] = QString::fromLatin1(k.reply) + "\r\n";
            r.Read(setup);
            EXPECT_EQ(r.c.ItemText("cmbProtocol"), k.shown);
            TParaPlan plan = PlanZrWrite(setup, r.state, r.c);
            ASSERT_TRUE(plan.ok());
            FakeTextCmd out;
            ASSERT_TRUE(RunParaOps(out, plan.ops));
            EXPECT_EQ(pplSets(out), expected);
        }
        // This trace covers the QX half only; the ZR traces ended with their loop iterations.
        SCOPED_TRACE(std::string("QX ") + k.reply);
        qxpara::TQxSetup setup;
        setup.current = "QX";
        FakeTextCmd in;
        in.replies = FullTextProfile();
        in.replies["ppl"] = k.reply;
        qxpara::TQxState state;
        TParaControls c;
        qxpara::DeclareQxControls(c);
        qxpara::QxShowRead(in, setup, state, c);
        EXPECT_EQ(c.ItemText("cmbProtocol"), k.shown);
        TParaPlan plan = qxpara::PlanQxWrite(setup, state, c);
        ASSERT_TRUE(plan.ok());
        FakeTextCmd out;
        ASSERT_TRUE(RunParaOps(out, plan.ops));
        EXPECT_EQ(pplSets(out), expected);
    }
}

// With no replies at all, the read leaves nothing to write back, and only edits by the operator
// are sent.
TEST_F(ZrPass, SilentPrinterGetsNothingButWhatTheOperatorChanges)
{
    ZrRun r;  // no replies at all
    TZrSetup setup = DplSetup();
    r.Read(setup, {"TSPL", "ZPL", "DPL"});
    // Density shows index 0 through its fallback, since the printer gave no value.
    EXPECT_EQ(r.c.Index("cmbDensity"), 0) << "shown by the fallback";
    // Nothing to write back: no logic area, no save, no reset; the port is not even opened.
    FakeTextCmd out;
    QString error;
    TSetEnd end = TSetEnd::Done;
    // ZrSetFlow returns true here because nothing was refused; the end code is what tells the form
    // that no parameters were set.
    ASSERT_TRUE(ZrSetFlow(out, setup, r.state, r.c, error, end));
    EXPECT_EQ(end, TSetEnd::NothingToSend) << "the form says the parameters were not set";
    EXPECT_EQ(out.log, QStringList());

    // What the operator changes is sent, and a change of language sends density and code page.
    r.c.Select("cmbProtocol", 1);
    r.c.Touch("cmbProtocol");
    // ZrProtocolChange rebuilds the lists for the new language: density now shows "15" and the
    // code page list has 22 entries.
    ZrProtocolChange(r.state, r.c);
    EXPECT_EQ(r.c.ItemText("cmbDensity"), "15");
    EXPECT_EQ(r.c.Items("cmbCodepage").size(), 22);
    TParaPlan plan = PlanZrWrite(setup, r.state, r.c);
    // Four operations yield three set lines: the language change also sends the code page and the
    // density the rebuild selected.
    EXPECT_EQ(plan.ops.size(), 4u);
    FakeTextCmd out2;
    RunParaOps(out2, plan.ops);
    EXPECT_EQ(out2.Sets(), QStringList({"ppl=zpl", "code_page=usa", "density=15"}));
}

// After a read of ZPL with code page 1252, moving between languages keeps the printer's code page
// for its own language and falls back to a default for any other.
TEST_F(ZrPass, LanguageChangeSelectsThePrintersCodePageAgain)
{
    ZrRun r;
    r.cmd.replies = FullTextProfile();
    r.cmd.replies["ppl"] = "zpl";
    r.cmd.replies["code_page"] = "1252";
    r.Read(FamilySetup());
    EXPECT_EQ(r.c.ItemText("cmbProtocol"), "ZPL");
    EXPECT_EQ(r.c.ItemText("cmbCodepage"), "Latin(1252)");
    EXPECT_EQ(r.c.Items("cmbDensity").size(), 31) << "the wider list keeps a stored density";
    // No Touch is needed here: ZrProtocolChange rebuilds the lists from the selection alone.
    r.c.Select("cmbProtocol", 0);
    ZrProtocolChange(r.state, r.c);
    // Switching to TSPL, which the printer did not report, selects "USA(USA)" and density "7"
    // instead of the stored ones.
    EXPECT_EQ(r.c.ItemText("cmbCodepage"), "USA(USA)") << "TSPL is not the printer's language";
    EXPECT_EQ(r.c.ItemText("cmbDensity"), "7");
    // Back on ZPL the read code page is chosen again, so the state must still hold the reply.
    r.c.Select("cmbProtocol", 1);
    ZrProtocolChange(r.state, r.c);
    EXPECT_EQ(r.c.ItemText("cmbCodepage"), "Latin(1252)");
}

// Each edit is clamped into its range by the planner, which writes the clamped text back into the
// edit, or refuses the plan with no operations when the text is not a number.
TEST_F(ZrPass, EditsAreCheckedAndClampedBeforeTheFirstWrite)
{
    // `shown` is what the edit holds after planning; `sent` is the line that must appear in the
    // log; a refused case sends nothing.
    struct Case { const char* edit; const char* text; const char* shown; const char* sent; bool refused; };
    // The row offset -16 clamps to -15 and goes out as -177, the same 11.8 factor as in the
    // full-profile test. "1O8" holds a letter O and is refused unchanged.
    const Case cases[] = {
        {"txtZPrintWidth", "150", "108", "set print_width=1274", false},
        {"txtZPrintHeight", "301", "300", "set print_height=3540", false},
        {"txtDRowOffset", "-16", "-15", "set demo_star_y=-177", false},
        {"txtTearOff", "-121", "-120", "set tear_off=-120", false},
        {"txtTearOff", "-", "-", "", true},
        {"txtZPrintWidth", "1O8", "1O8", "", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.edit) + "=" + k.text);
        ZrRun r;
        r.cmd.replies = FullTextProfile();
        TZrSetup setup = DplSetup();
        r.Read(setup, {"TSPL", "ZPL", "DPL"});
        r.c.SetText(k.edit, k.text);
        r.c.Touch(k.edit);
        TParaPlan plan = PlanZrWrite(setup, r.state, r.c);
        // Checked before the refusal branch, so a refused text must also stay as typed.
        EXPECT_EQ(r.c.Text(k.edit), k.shown);
        if (k.refused) {
            EXPECT_FALSE(plan.ok());
            EXPECT_TRUE(plan.ops.empty());
            continue;
        }
        FakeTextCmd out;
        RunParaOps(out, plan.ops);
        EXPECT_TRUE(out.log.contains(k.sent)) << out.log.join(" | ").toStdString();
    }
}

// Invalid Bluetooth or address edits make the whole Set fail before the port is opened.
TEST_F(ZrPass, BluetoothAndAddressFieldsAreRefusedWithNothingSent)
{
    struct Case { const char* edit; const char* text; const char* error; };
    // The three-digit PIN must give the registered "PIN length" text; the other cases only require
    // a colon somewhere in the message.
    const Case cases[] = {
        {"txtBTPWD", "123", "PIN length"},
        {"txtBTPWD", "12a4", ":"},
        {"txtBTName", "My Printer", ":"},
        {"txtIP3", "256", ":"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        ZrRun r;
        r.cmd.replies = FullTextProfile();
        TZrSetup setup = FamilySetup();
        r.Read(setup);
        r.c.SetText(k.edit, k.text);
        r.c.Touch(k.edit);
        FakeTextCmd out;
        QString error;
        TSetEnd end = TSetEnd::Done;
        // A refusal makes ZrSetFlow return false and fill `error`; the fake's empty log shows no
        // open was attempted.
        EXPECT_FALSE(ZrSetFlow(out, setup, r.state, r.c, error, end));
        EXPECT_TRUE(error.contains(k.error)) << error.toStdString();
        EXPECT_TRUE(out.log.isEmpty()) << "not even opened";
    }
}

// A write counts only when the printer still answers after it: every connection that
// carried settings is asked a key the read got an answer for (before do "demo_logic_area"
// and after the last setting); do "demo_logic_area" goes out on the connection the
// settings went on and is asked after too, before that connection closes and the next
// opens; the save goes out on the connection the form holds and is asked after too.
// Nothing goes out after a failed or unanswered write: no logic area after an unconfirmed
// setting, no save after an unconfirmed setting or logic area, no reset after an
// unconfirmed save; such a Set ends as "the printer stopped answering". A reset that cannot
// be sent after a confirmed save is told apart, with the code of its open.
TEST_F(ZrPass, SetFlowWritesOnlyWhatThePrinterConfirms)
{
    // Which form a case drives: the ZR family, the D45 under DPL, or the QX form.
    enum Form { Family, Dpl, Qx };
    struct Case {
        const char* name;
        Form form;
        // `fault` scripts the fake before the Set: how many checks it answers, which set or do
        // keys fail, whether raw lines fail.
        std::function<void(FakeTextCmd&)> fault;
        TSetEnd end;
        QStringList tail;  // the last entries of the printer's log
        QStringList never;
    };
    // The closing a good ZR or D45 Set ends with: save, a one-second pause, a check, close, then
    // the reset on its own.
    const QStringList closing = {"held do save_param", "sleep 1000", "check ppl", "close", "do reset_printer"};
    // With `checksAnswered` at n, the fake answers the first n checks only: 0 stops after the
    // first connection's settings, 1 after the logic area, 2 after the last setting, 3 after the
    // save.
    const Case cases[] = {
        {"ZR, every write answered", Family, [](FakeTextCmd&) {}, TSetEnd::Done,
         {"set density=9", "check ppl", "held do demo_logic_area", "check ppl", "close", "open", "set eth_dhcp=off"},
         {"do demo_logic_area"}},
        {"ZR, good Set closes with save, check and reset", Family, [](FakeTextCmd&) {}, TSetEnd::Done,
         {"set tear_off=-30", "check ppl", "held do save_param", "sleep 1000", "check ppl", "close",
          "do reset_printer"},
         {}},
        {"ZR, silent after the first connection's settings", Family, [](FakeTextCmd& f) { f.checksAnswered = 0; },
         TSetEnd::StoppedAnswering, {"set density=9", "check ppl", "close"},
         {"held do demo_logic_area", "set eth_dhcp=off", "held do save_param", "do reset_printer"}},
        {"ZR, silent after the logic area", Family, [](FakeTextCmd& f) { f.checksAnswered = 1; },
         TSetEnd::StoppedAnswering, {"set density=9", "check ppl", "held do demo_logic_area", "check ppl", "close"},
         {"set eth_dhcp=off", "held do save_param", "do reset_printer"}},
        {"ZR, silent after the last setting", Family, [](FakeTextCmd& f) { f.checksAnswered = 2; },
         TSetEnd::StoppedAnswering, {"set tear_off=-30", "check ppl", "close"},
         {"held do save_param", "do reset_printer"}},
        {"ZR, silent after the save", Family, [](FakeTextCmd& f) { f.checksAnswered = 3; },
         TSetEnd::StoppedAnswering, {"held do save_param", "sleep 1000", "check ppl", "close"}, {"do reset_printer"}},
        {"ZR, a setting's write fails", Family, [](FakeTextCmd& f) { f.failSet << "density"; },
         TSetEnd::StoppedAnswering, {"set density=9", "close"},
         {"held do demo_logic_area", "held do save_param", "do reset_printer"}},
        {"ZR, the logic area's write fails", Family, [](FakeTextCmd& f) { f.failDo << "demo_logic_area"; },
         TSetEnd::StoppedAnswering, {"check ppl", "held do demo_logic_area", "close"},
         {"set eth_dhcp=off", "held do save_param", "do reset_printer"}},
        {"ZR, the save's write fails", Family, [](FakeTextCmd& f) { f.failDo << "save_param"; },
         TSetEnd::StoppedAnswering, {"check ppl", "held do save_param", "close"}, {"sleep 1000", "do reset_printer"}},
        {"ZR, the reset cannot be sent", Family, [](FakeTextCmd& f) { f.failDo << "reset_printer"; },
         TSetEnd::NotRestarted, closing, {}},
        {"D45, silent after the logic area", Dpl, [](FakeTextCmd& f) { f.checksAnswered = 1; },
         TSetEnd::StoppedAnswering,
         {"set print_height=3540", "check ppl", "held do demo_logic_area", "check ppl", "close"},
         {"set demo_star_y=59", "held do save_param", "do reset_printer"}},
        {"D45, the tear-off line's write fails", Dpl, [](FakeTextCmd& f) { f.failRaw = true; },
         TSetEnd::StoppedAnswering, {"raw 7E 4B 63 50 4A 2D 33 30 0D 0A", "close"},
         {"held do save_param", "do reset_printer"}},
        {"D45, silent after the tear-off line", Dpl, [](FakeTextCmd& f) { f.checksAnswered = 2; },
         TSetEnd::StoppedAnswering, {"raw 7E 4B 63 50 4A 2D 33 30 0D 0A", "check ppl", "close"},
         {"held do save_param", "do reset_printer"}},
        {"D45, every write answered", Dpl, [](FakeTextCmd&) {}, TSetEnd::Done, closing, {}},
        {"QX, every write answered", Qx, [](FakeTextCmd&) {}, TSetEnd::Done,
         {"set tear_off=-30", "check version", "close", "do reset_printer"}, {"held do save_param"}},
        {"QX, silent after the last setting", Qx, [](FakeTextCmd& f) { f.checksAnswered = 0; },
         TSetEnd::StoppedAnswering, {"set tear_off=-30", "check version", "close"}, {"do reset_printer"}},
        {"QX, the port fails midway", Qx, [](FakeTextCmd& f) { f.failSet << "eth_mask"; },
         TSetEnd::StoppedAnswering, {"set eth_mask=255.255.255.0.", "close"},
         {"set eth_gateway=192.168.0.1.", "do reset_printer"}},
        {"QX, the reset cannot be sent", Qx, [](FakeTextCmd& f) { f.failDo << "reset_printer"; },
         TSetEnd::SentNotRestarted, {"check version", "close", "do reset_printer"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeTextCmd out;
        out.replies = FullTextProfile();
        k.fault(out);
        QString error;
        TSetEnd end = TSetEnd::NothingToSend;
        // The outcome starts at -99 so the test can see the flow wrote it: 0 for a reset that
        // went, or the code of the refused open.
        TCmdDoOutcome reset{-99, false};
        if (k.form == Qx) {
            qxpara::TQxSetup setup;
            setup.current = "QX";
            FakeTextCmd in;
            in.replies = FullTextProfile();
            qxpara::TQxState state;
            TParaControls c;
            qxpara::DeclareQxControls(c);
            // The QX read uses its own fake; `out` is the printer the Set talks to and carries the
            // fault.
            ASSERT_TRUE(qxpara::QxShowRead(in, setup, state, c));
            ASSERT_TRUE(qxpara::QxSetFlow(out, setup, state, c, error, end, &reset)) << error.toStdString();
        } else {
            ZrRun r;
            r.cmd.replies = FullTextProfile();
            const TZrSetup setup = k.form == Dpl ? DplSetup() : FamilySetup();
            if (k.form == Dpl)
                r.cmd.replies["ppl"] = "dpl";
            r.Read(setup, k.form == Dpl ? QStringList{"TSPL", "ZPL", "DPL"} : QStringList{"TSPL", "ZPL"});
            ASSERT_TRUE(r.complete);
            ASSERT_TRUE(ZrSetFlow(out, setup, r.state, r.c, error, end, &reset)) << error.toStdString();
        }
        EXPECT_EQ(end, k.end);
        // The reset's outcome goes back to the form: nothing went wrong, or the code of its open.
        const bool notRestarted = k.end == TSetEnd::NotRestarted || k.end == TSetEnd::SentNotRestarted;
        // The fake's failed reset is expected to report code -13 with `openFailed` set; every
        // other end leaves the code at 0.
        EXPECT_EQ(reset.code, notRestarted ? -13 : 0);
        EXPECT_EQ(reset.openFailed, notRestarted);
        // Every case opens the port first, including those that fail later.
        EXPECT_EQ(out.log.first(), "open");
        // The tail is one run of entries in the log; a failure ends the log with it.
        const qsizetype at = out.log.lastIndexOf(k.tail.first());
        ASSERT_GE(at, 0) << out.log.join(" | ").toStdString();
        EXPECT_EQ(out.log.mid(at, k.tail.size()), k.tail) << out.log.join(" | ").toStdString();
        if (k.end == TSetEnd::StoppedAnswering) {
            // For a stopped printer the tail must also be the very end of the log, so nothing
            // followed the failure.
            EXPECT_EQ(out.log.mid(out.log.size() - k.tail.size()), k.tail) << "nothing after the failure";
        }
        for (const QString& n : k.never)
            EXPECT_FALSE(out.log.contains(n)) << n.toStdString();
    }

    // The open fails: nothing is sent. The reopen after the logic area is refused: nothing
    // more, and the Set ends there with the refused open's code for the one box.
    ZrRun r;
    r.cmd.replies = FullTextProfile();
    const TZrSetup setup = FamilySetup();
    r.Read(setup);
    FakeTextCmd closed;
    closed.replies = FullTextProfile();
    closed.failOpen = true;
    QString error;
    TSetEnd end = TSetEnd::Done;
    // A copy keeps the Set's effects on the controls away from `r.c`, which the next runs copy
    // again.
    TParaControls c = r.c;
    // A failed first open still returns true: the Set ran, and the end code reports NotOpened.
    ASSERT_TRUE(ZrSetFlow(closed, setup, r.state, c, error, end));
    EXPECT_EQ(end, TSetEnd::NotOpened);
    EXPECT_EQ(closed.log, QStringList({"open"}));
    // Both refused codes end the Set as NotReopened and come back in `link` unchanged, after the
    // fake has seen exactly two opens.
    for (const int32_t refused : {-13, -12}) {
        SCOPED_TRACE(refused);
        FakeTextCmd re;
        re.replies = FullTextProfile();
        re.reopenCode = refused;
        c = r.c;
        TCmdDoOutcome link;
        ASSERT_TRUE(ZrSetFlow(re, setup, r.state, c, error, end, &link));
        EXPECT_EQ(end, TSetEnd::NotReopened);
        EXPECT_EQ(link.code, refused);
        EXPECT_TRUE(link.openFailed);
        EXPECT_EQ(re.opens, 2);
        // After the logic area and its check the connection closes, the reopen is tried and
        // refused, and only a close follows.
        EXPECT_EQ(re.log.mid(re.log.indexOf("held do demo_logic_area")),
                  QStringList({"held do demo_logic_area", "check ppl", "close", "open", "close"}));
        EXPECT_FALSE(re.log.contains("held do save_param"));
        EXPECT_FALSE(re.log.contains("do reset_printer"));
    }
    // "Already open" is an open that went.
    FakeTextCmd again;
    again.replies = FullTextProfile();
    // Code 5 stands for the "already open" case of the comment above; the Set goes on and ends as
    // Done.
    again.reopenCode = 5;
    c = r.c;
    ASSERT_TRUE(ZrSetFlow(again, setup, r.state, c, error, end));
    EXPECT_EQ(end, TSetEnd::Done);
}

namespace {
// A printer that answers its first `questions` getvals and then falls silent (its checks
// go unanswered too).
struct FallsSilent : FakeTextCmd {
    int questions = 0;
    QString GetVal(const QByteArray& key) override
    {
        const QString reply = FakeTextCmd::GetVal(key);
        // Post-decrement: with `questions` at 1 the first getval gets its reply and the count
        // drops to 0, so every later getval, check included, returns empty.
        return questions-- > 0 ? reply : QString();
    }
};
} // namespace

// A read is complete only when the printer, after the last question, still answers a key
// it answered in the read: a printer that does not know some keys completes, one that
// fell silent midway does not. A key that got no answer leaves its control as it showed
// before the read: no fallback item, no "else" index of a radio group, no emptied edit.
TEST_F(ZrPass, ReadCompletesOnlyWhileThePrinterAnswersAndUnansweredControlsStay)
{
    // One read scenario, run on both forms; `zrCheck` and `qxCheck` give the key each form asks
    // after its last question.
    struct Case {
        const char* name;
        int questions;           // answered before silence; -1: never silent
        QStringList unknownKeys;  // keys the printer does not know
        bool complete;
        const char* zrCheck;  // the key asked after the last question (null: none asked)
        const char* qxCheck;
    };
    const Case cases[] = {
        {"every key answered", -1, {}, true, "ppl", "version"},
        {"some keys unknown", -1, {"sw_ribbon", "tph_model", "eth_mac", "heat_adj"}, true, "ppl", "version"},
        {"silent from the start", 0, {}, false, nullptr, nullptr},
        {"silent after the first answer", 1, {}, false, "ppl", "version"},
    };
    // Controls as shown before the read, each away from what a fallback would show.
    const QList<QPair<QString, int>> shown = {
        {"gpbAutoPosition", 0}, {"gpbReprintWhenError", 1}, {"RadioGroup1", 0}, {"g5", 0},
        {"cmbHeatAdj", 10},     {"cmbDensity", 7},          {"cmbPrintSpeed", 2}, {"cmbJudgePaperMode", 2},
        {"cmbProtocol", 1},     {"cmbDHCP", 1},             {"cmbPrintMode", 2},  {"cmbBaudrate", 3},
    };
    for (const Case& k : cases) {
        for (bool zr : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (zr ? ", ZR" : ", QX"));
            FallsSilent in;
            in.replies = FullTextProfile();
            for (const QString& key : k.unknownKeys)
                in.replies.remove(key);
            // A count of 1000 exceeds the questions a read asks, so "never silent" cases keep
            // answering.
            in.questions = k.questions < 0 ? 1000 : k.questions;
            // Silent cases also stop the fake answering checks, so the closing check cannot pass.
            if (k.questions >= 0)
                in.checksAnswered = 0;
            TParaControls c;
            bool complete = false;
            QString checkKey;
            if (zr) {
                DeclareZrControls(c);
            } else {
                qxpara::DeclareQxControls(c);
                // The QX form gets a four-item speed list so index 2 of `shown` exists.
                c.SetItems("cmbPrintSpeed", {"2", "3", "4", "5"}, 0);
            }
            for (const auto& [name, index] : shown)
                c.Select(name, index);
            // A tear-off text the silent cases must find unchanged after the read.
            c.SetText("txtTearOff", "12");
            if (zr) {
                TZrState state;
                complete = ZrReadPass(in, FamilySetup(), state, c);
                // The key the read chose for its closing check is kept so the Set can ask it
                // later.
                checkKey = state.checkKey;
            } else {
                qxpara::TQxSetup setup;
                setup.current = "QX";
                qxpara::TQxState state;
                complete = qxpara::QxShowRead(in, setup, state, c);
                checkKey = state.checkKey;
            }
            EXPECT_EQ(complete, k.complete);
            const char* check = zr ? k.zrCheck : k.qxCheck;
            // `With("check ")` keeps only the check entries: exactly one check is expected when a
            // key was answered, none when the printer never answered.
            EXPECT_EQ(in.With("check "), check ? QStringList{QString("check ") + check} : QStringList{});
            if (check) {
                EXPECT_EQ(in.log.last(), QString("check ") + check) << "asked after the last question";
            }
            // In the silent cases nothing the read touched may differ from what was shown before
            // it.
            if (k.questions == 0 || (k.questions > 0 && !k.complete)) {
                for (const auto& [name, index] : shown)
                    EXPECT_EQ(c.Index(name), index) << name.toStdString();
                EXPECT_EQ(c.Text("txtTearOff"), "12");
            }
            if (k.questions < 0) {
                EXPECT_EQ(c.ItemText("cmbDensity"), "9") << "answered keys are shown as read";
            }
        }
    }
}

// With an empty bt_mac the Bluetooth part is skipped and the PIN goes unchecked; once the PIN is
// edited it is checked and "12" refuses the Set.
TEST_F(ZrPass, PinIsCheckedOnlyWhenBluetoothWasReadOrEdited)
{
    ZrRun r;
    r.cmd.replies = FullTextProfile();
    r.cmd.replies["bt_mac"] = "";
    TZrSetup setup = FamilySetup();
    r.Read(setup);
    QString error;
    TSetEnd end = TSetEnd::Done;
    FakeTextCmd out;
    EXPECT_TRUE(ZrSetFlow(out, setup, r.state, r.c, error, end)) << error.toStdString();
    r.c.SetText("txtBTPWD", "12");
    r.c.Touch("txtBTPWD");
    FakeTextCmd out2;
    EXPECT_FALSE(ZrSetFlow(out2, setup, r.state, r.c, error, end));
}

// A read value longer than the edit allows for typing is shown and written back whole, keeping its
// case.
TEST_F(ZrPass, LongValuesReadAreWrittenBackWhole)
{
    ZrRun r;
    r.cmd.replies = FullTextProfile();
    r.cmd.replies["bt_name"] = "AVeryLongPrinterName";  // longer than the ten the edit lets one type
    TZrSetup setup = FamilySetup();
    r.Read(setup);
    EXPECT_EQ(r.c.Text("txtBTName"), "AVeryLongPrinterName");
    TParaPlan plan = PlanZrWrite(setup, r.state, r.c);
    FakeTextCmd out;
    RunParaOps(out, plan.ops);
    EXPECT_TRUE(out.Sets().contains("bt_name=AVeryLongPrinterName")) << "the name keeps its case";
}

// Every reply is the same junk text; the planner must still produce a plan, and only keys whose
// controls take a fixed item for any non-empty reply may be written.
TEST_F(ZrPass, GarbageRepliesNeverCrashAndAreNotSent)
{
    ZrRun r;
    QMap<QString, QString> junk = FullTextProfile();
    for (auto it = junk.begin(); it != junk.end(); ++it)
        it.value() = QString::fromLatin1("\xA5\xA5..::\x01");
    junk["bt_mac"] = "";  // a PIN read back must have four characters: keep Bluetooth out
    r.cmd.replies = junk;
    TZrSetup setup = DplSetup();
    r.Read(setup, {"TSPL", "ZPL", "DPL"});
    TParaPlan plan = PlanZrWrite(setup, r.state, r.c);
    ASSERT_TRUE(plan.ok()) << plan.error.toStdString();
    FakeTextCmd out;
    RunParaOps(out, plan.ops);
    // The radio groups take their "else" item for any non-empty reply and stay sendable;
    // nothing else is.
    for (const QString& s : out.Sets())
        EXPECT_TRUE(s.startsWith("media_power_up") || s.startsWith("sw_ribbon") || s.startsWith("reprint_after") ||
                    s.startsWith("sensor_select") || s.startsWith("platenin") || s.startsWith("bt_"))
            << s.toStdString();
}

// ---- settings file ---------------------------------------------------------------------------

class ZrSettings : public ZrPass {
protected:
    // A fresh temporary folder for each settings test; QTemporaryDir removes it when the fixture
    // is destroyed.
    QTemporaryDir dir_;
};

// Saves a read form with two edits to a file, checks its first lines and line count, then loads it
// into a form read from a silent printer and expects every saved control back.
TEST_F(ZrSettings, SaveThenLoadReproducesEveryControl)
{
    ZrRun r;
    r.cmd.replies = FullTextProfile();
    r.cmd.replies["ppl"] = "zpl";
    r.Read(DplSetup(), {"TSPL", "ZPL", "DPL"});
    r.c.SetItems("cmbReleasePaper", {"Off", "1", "2", "3"}, 2);
    r.c.SetText("txtDRowOffset", "-7");
    const QString path = dir_.path() + "/zr.ini";
    QString error;
    ASSERT_TRUE(SaveZrSettings(path, r.c, error)) << error.toStdString();
    const QString text = QString::fromUtf8(prt::test::ReadTestFile(path));
    // The file starts with the "[params]" section and uses CR LF line ends, with the two radio
    // groups first.
    EXPECT_TRUE(text.startsWith("[params]\r\ngpbReprintWhenError=1\r\ng5=1\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("cmbProtocol=1\r\n"));
    // The count of CR LF ends pins the number of lines the save writes.
    EXPECT_EQ(text.count("\r\n"), 38);

    // Another printer's form: everything differs until the file is loaded.
    ZrRun other;
    // No replies, so this form shows fallbacks that differ from the saved ones.
    other.Read(DplSetup(), {"TSPL", "ZPL", "DPL"});
    other.c.SetItems("cmbReleasePaper", {"Off", "1", "2", "3"}, 0);
    ASSERT_TRUE(LoadZrSettings(path, other.state, other.c, error)) << error.toStdString();
    for (const QString& key : ZrSettingsKeys()) {
        EXPECT_EQ(other.c.Index(key), r.c.Index(key)) << key.toStdString();
        EXPECT_EQ(other.c.Text(key), r.c.Text(key)) << key.toStdString();
        // A loaded control counts as changed, so a Set after a load sends it even though no edit
        // was made.
        EXPECT_TRUE(other.c.Sendable(key)) << "a load counts as a change: " << key.toStdString();
    }
    // Loading ZPL rebuilds the language lists, giving the 31-entry density list and the 1252 code
    // page.
    EXPECT_EQ(other.c.Items("cmbDensity").size(), 31) << "the loaded language rebuilt its lists";
    EXPECT_EQ(other.c.ItemText("cmbCodepage"), "Latin(1252)");
}

// Edit texts come back exactly as saved, quotes and blanks included; a plain text is
// written as it stands, so files keep their look and older files load as before.
TEST_F(ZrSettings, EditTextsComeBackAsSaved)
{
    // `line` is the exact line the save must write for the Bluetooth name; loading must give the
    // text back as it was.
    struct Case { const char* text; const char* line; };
    // Wrapping in double quotes happens when the text begins and ends with the same quote, or has
    // blanks at either end; a lone quote, mismatched quotes, "=", ";" and non-Latin text stay as
    // they stand.
    const Case cases[] = {
        {"'PRT-1'", "txtBTName=\"'PRT-1'\""},  {"\"PRT-1\"", "txtBTName=\"\"PRT-1\"\""},
        {"   ", "txtBTName=\"   \""},         {" PRT 1 ", "txtBTName=\" PRT 1 \""},
        {"'PRT\"", "txtBTName='PRT\""},         {"\"", "txtBTName=\""},
        {"PRT-1", "txtBTName=PRT-1"},            {"", "txtBTName="},
        {"a=b;c", "txtBTName=a=b;c"},            {"打印机", "txtBTName=打印机"},
    };
    const QString path = dir_.path() + "/zr.ini";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        ZrRun r;
        r.cmd.replies = FullTextProfile();
        r.Read(FamilySetup());
        const QString text = QString::fromUtf8(k.text);
        r.c.SetText("txtBTName", text);
        // The tear-off edit gets the same text to show the quoting applies to every edit, not just
        // the name.
        r.c.SetText("txtTearOff", text);
        // Removing the file first keeps a previous case's file from satisfying this one.
        QFile::remove(path);
        QString error;
        ASSERT_TRUE(SaveZrSettings(path, r.c, error)) << error.toStdString();
        const QString file = QString::fromUtf8(prt::test::ReadTestFile(path));
        EXPECT_TRUE(file.contains(QString::fromUtf8(k.line) + "\r\n")) << file.toStdString();
        ZrRun other;
        other.Read(FamilySetup());
        ASSERT_TRUE(LoadZrSettings(path, other.state, other.c, error)) << error.toStdString();
        EXPECT_EQ(other.c.Text("txtBTName"), text);
        EXPECT_EQ(other.c.Text("txtTearOff"), text);
    }
    // A line break cannot stand in a line: the save refuses it and leaves no file.
    ZrRun r;
    r.Read(FamilySetup());
    r.c.SetText("txtBTName", "a\nb");
    QFile::remove(path);
    QString error;
    EXPECT_FALSE(SaveZrSettings(path, r.c, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Each damaged copy of a good file must fail to load, give an error, and leave every control as it
// was.
TEST_F(ZrSettings, ABadFileChangesNothing)
{
    ZrRun r;
    r.cmd.replies = FullTextProfile();
    r.Read(FamilySetup());
    const QString path = dir_.path() + "/zr.ini";
    QString error;
    ASSERT_TRUE(SaveZrSettings(path, r.c, error));
    const QByteArray good = prt::test::ReadTestFile(path);
    struct Case { const char* name; QByteArray bytes; };
    // The four faults: a dropped line, a non-decimal index, an index outside the density list, and
    // a renamed section.
    const Case cases[] = {
        {"missing key", QByteArray(good).replace("txtBTPWD=1234\r\n", "")},
        {"not decimal", QByteArray(good).replace("cmbParity=0", "cmbParity=x")},
        {"index outside the items", QByteArray(good).replace("cmbDensity=9", "cmbDensity=16")},
        {"wrong section", QByteArray(good).replace("[params]", "[other]")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        prt::test::WriteTestFile(path, k.bytes);
        ZrRun other;
        other.Read(FamilySetup());
        // The controls are copied before the load so every name can be compared after it.
        const TParaControls before = other.c;
        error.clear();
        EXPECT_FALSE(LoadZrSettings(path, other.state, other.c, error));
        EXPECT_FALSE(error.isEmpty());
        for (const QString& key : before.Names()) {
            EXPECT_EQ(other.c.Index(key), before.Index(key)) << key.toStdString();
            EXPECT_EQ(other.c.Text(key), before.Text(key)) << key.toStdString();
        }
    }
    // A missing file fails to load, and a plain file in place of the folder makes the save fail.
    EXPECT_FALSE(LoadZrSettings(dir_.path() + "/none.ini", r.state, r.c, error));
    prt::test::WriteTestFile(dir_.path() + "/blocker", "x");
    EXPECT_FALSE(SaveZrSettings(dir_.path() + "/blocker/zr.ini", r.c, error)) << "a file stands where the folder would be";
}

// ---- QX --------------------------------------------------------------------------------------

namespace {

// One read of the QX form, with the release-paper list and its four "number=item" pairs prepared
// before the read.
struct QxRun {
    FakeTextCmd cmd;
    qxpara::TQxState state;
    TParaControls c;
    void Read(const qxpara::TQxSetup& setup)
    {
        qxpara::DeclareQxControls(c);
        c.SetItems("cmbReleasePaper", {"Off", "1", "2", "3"}, 0);
        state.releasePaper = {"0=Off", "1=1", "2=2", "3=3"};
        qxpara::QxShowRead(cmd, setup, state, c);
    }
};

} // namespace

// The QX Set writes its settings with no save; after the last check it closes and sends the reset
// on its own.
TEST_F(ZrPass, QxReadsAndWritesItsSettingsWithoutSave)
{
    struct Case {
        const char* name;
        std::function<void(qxpara::TQxSetup&)> prepare;
        // `mustSend` entries are "key=value" set lines; `mustNotSend` entries are keys.
        QStringList mustSend, mustNotSend;
    };
    const Case cases[] = {
        {"plain", [](qxpara::TQxSetup&) {}, {"bt_name=Label-PR", "bt_pwd=1234", "ppl=tsc", "tear_off=-30",
                                              "platenin_locat=on", "code_page=1252"},
         {"sw_ribbon", "stickers_times"}},
        {"no Bluetooth settings",
         [](qxpara::TQxSetup& s) { s.noBtSetting = true; s.ribbon = true; }, {"sw_ribbon=on"},
         {"bt_name", "bt_pwd"}},
        {"release paper", [](qxpara::TQxSetup& s) { s.releasePaper = true; }, {"stickers_times=3"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        qxpara::TQxSetup setup;
        setup.current = "QX";
        k.prepare(setup);
        QxRun r;
        r.cmd.replies = FullTextProfile();
        r.Read(setup);
        EXPECT_EQ(r.c.ItemText("cmbProtocol"), "TSPL");
        EXPECT_EQ(r.c.ItemText("cmbDensity"), "9");
        FakeTextCmd out;
        // The write-side fake gets the read's replies so its check can be answered.
        out.replies = r.cmd.replies;  // the same printer answers the checks
        QString error;
        // The end starts at NotReopened so Done must come from the flow.
        TSetEnd end = TSetEnd::NotReopened;
        ASSERT_TRUE(qxpara::QxSetFlow(out, setup, r.state, r.c, error, end)) << error.toStdString();
        EXPECT_EQ(end, TSetEnd::Done);
        const QStringList sets = out.Sets();
        for (const QString& m : k.mustSend)
            EXPECT_TRUE(sets.contains(m)) << m.toStdString() << " in " << sets.join(" | ").toStdString();
        for (const QString& key : k.mustNotSend)
            for (const QString& s : sets)
                EXPECT_FALSE(s.startsWith(key + "=")) << s.toStdString();
        // QX has no save step, in any of the three cases.
        EXPECT_FALSE(out.log.contains("do save_param"));
        EXPECT_EQ(out.log.mid(out.log.size() - 3), QStringList({"check version", "close", "do reset_printer"}));
    }
}

// The QX tear-off is clamped to ±120, or ±90 when the setup asks for it, and a lone minus is
// refused before anything is sent.
TEST_F(ZrPass, QxTearOffIsClampedToItsLimitAndALoneMinusRefused)
{
    struct Case { bool limit90; const char* text; const char* sent; };
    // -150 clamps to -120 or to -90 depending on the limit; 95 clamps to 90.
    const Case cases[] = {{false, "-150", "tear_off=-120"}, {true, "-150", "tear_off=-90"},
                          {true, "95", "tear_off=90"},     {false, "-", nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        qxpara::TQxSetup setup;
        setup.current = "QX";
        setup.tearOff90 = k.limit90;
        QxRun r;
        r.cmd.replies = FullTextProfile();
        r.Read(setup);
        r.c.SetText("txtTearOff", k.text);
        r.c.Touch("txtTearOff");
        FakeTextCmd out;
        QString error;
        TSetEnd end = TSetEnd::Done;
        const bool went = qxpara::QxSetFlow(out, setup, r.state, r.c, error, end);
        if (!k.sent) {
            EXPECT_FALSE(went);
            EXPECT_TRUE(out.log.isEmpty());
            continue;
        }
        EXPECT_TRUE(out.Sets().contains(k.sent));
    }
}

// A Set with no setting to write (the printer said nothing the form understood, and the
// operator changed nothing) sends nothing at all: no do "demo_logic_area", no save, no
// reset. One setting is enough for the whole closing sequence.
TEST_F(ZrPass, SetWithoutASettingSendsNothingAndOneSettingSendsTheClosing)
{
    // `replies` is the whole profile the printer knows; `log` is what it must receive in full.
    struct Case {
        const char* name;
        bool zr;
        QMap<QString, QString> replies;
        QStringList log;  // what the printer gets; empty: nothing
    };
    // Only dpi and version count as nothing to write. With density or speed alone, that key is
    // also the one checked, and the ZR log shows the whole closing around it.
    const Case cases[] = {
        {"ZR, silent", true, {}, {}},
        {"ZR, only dpi and version", true, {{"dpi", "300"}, {"version", "1.00.12"}}, {}},
        {"ZR, only the density", true, {{"density", "9"}},
         {"open", "set density=9", "check density", "held do demo_logic_area", "check density", "close", "open",
          "held do save_param", "sleep 1000", "check density", "close", "do reset_printer"}},
        {"QX, silent", false, {}, {}},
        {"QX, only the version", false, {{"version", "1.00.12"}}, {}},
        {"QX, only the speed", false, {{"speed", "3"}},
         {"open", "set speed=3", "check speed", "close", "do reset_printer"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeTextCmd out;
        out.replies = k.replies;
        QString error;
        // The end starts at NotReopened so either expected end must be set by the flow.
        TSetEnd end = TSetEnd::NotReopened;
        bool went = false;
        if (k.zr) {
            ZrRun r;
            r.cmd.replies = k.replies;
            const TZrSetup setup = FamilySetup();
            r.Read(setup);
            went = ZrSetFlow(out, setup, r.state, r.c, error, end);
        } else {
            qxpara::TQxSetup setup;
            setup.current = "QX";
            QxRun r;
            r.cmd.replies = k.replies;
            r.Read(setup);
            went = qxpara::QxSetFlow(out, setup, r.state, r.c, error, end);
        }
        ASSERT_TRUE(went) << error.toStdString();
        EXPECT_EQ(out.log, k.log);
        // An empty expected log means NothingToSend; any write means Done.
        EXPECT_EQ(end, k.log.isEmpty() ? TSetEnd::NothingToSend : TSetEnd::Done);
    }
}
