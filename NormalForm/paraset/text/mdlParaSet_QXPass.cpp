/*
 * Reads and writes the settings of QX models as quoted text keys over an ITextParaCmd. The flow
 * starts with QxSetupOfSelectedPrinter, which turns the selected printer into flags.
 * DeclareQxControls then names the form's controls. QxShowRead and QxReadPass query each key
 * through a fixed table of read steps and fill those controls. PlanQxWrite turns the controls back
 * into set operations, and QxSetFlow runs them. A TQxState carries what the read learned into the
 * write: the lid key, the printer's protocol and code page, the release-paper list and the check
 * key. With no check key, QxSetFlow sends nothing.
 */
#include "mdlParaSet_QXPass.h"

#include "PrtTexts.h"
#include "mdlCurrentPrinter.h"
#include "mdlGlobalVar.h"
#include "mdlModelCatalog.h"
#include "mdlModelFeatures.h"
#include "mdlOptionLists.h"
#include "mdlPubFunc.h"
#include "mdlTextParaCodecs.h"

using namespace textpara;

namespace qxpara {

namespace {

// Looks up the language text for a Latin-1 key through prt::LangText.
QString T(const char* key)
{
    return prt::LangText(QString::fromLatin1(key));
}

// The four edits of one dotted address, in octet order: ReadQuad spreads a reply over them, and
// the write joins them back in the same order with JoinDottedQuad.
const QStringList kIp = {"txtIP1", "txtIP2", "txtIP3", "txtIP4"};
const QStringList kMask = {"txtSubnet1", "txtSubnet2", "txtSubnet3", "txtSubnet4"};
const QStringList kGate = {"txtGateway1", "txtGateway2", "txtGateway3", "txtGateway4"};

// Passed to every step's predicate, key function and apply, so a step can see the setup and change
// the state and controls through the references it holds.
struct TReadCtx {
    const TQxSetup& setup;
    TQxState& state;
    TParaControls& c;
    // Holds the bt_mac reply for the later Bluetooth steps: while it is empty, bt_name and bt_pwd
    // are never asked.
    QString btMacReply;
    TInfoFn info;
};

// One row of the read table: a step whose predicate is false is skipped entirely, so its key is
// neither queried nor noted.
struct TReadStep {
    std::function<bool(const TReadCtx&)> when;
    std::function<QString(const TReadCtx&)> key;
    std::function<void(TReadCtx&, const QString&)> apply;
    bool unanswered = false;  // apply also when the key got no answer
};

// Builds a key function that always returns the same key; the pointer is captured, so the argument
// has to live as long as the table, which the string literals used here do.
std::function<QString(const TReadCtx&)> K(const char* key)
{
    return [key](const TReadCtx&) { return QString::fromLatin1(key); };
}

bool Always(const TReadCtx&) { return true; }

// Maps each release-paper option line to its display text in the same order, so item i of the
// combo matches line i of the list.
QStringList ReleaseCaptions(const QStringList& list)
{
    QStringList items;
    for (const QString& line : list)
        items << OptionLineText(line);
    return items;
}

// Built once as a function-local static and run top to bottom, and the order matters. bt_mac comes
// before bt_name and bt_pwd because their predicates test btMacReply. ppl comes before code_page
// because ppl refills the code-page items that code_page then searches.
const std::vector<TReadStep>& ReadSteps()
{
    static const std::vector<TReadStep> steps = {
        {[](const TReadCtx& x) { return !x.setup.noBtSetting; }, K("bt_mac"),
         [](TReadCtx& x, const QString& r) { x.btMacReply = r; }},
        {[](const TReadCtx& x) { return !x.setup.noBtSetting && !x.btMacReply.isEmpty(); }, K("bt_name"),
         [](TReadCtx& x, const QString& r) { x.c.SetTextRead("txtBTName", StripBtNameSuffix(r), !r.isEmpty()); }},
        {[](const TReadCtx& x) { return !x.setup.noBtSetting && !x.btMacReply.isEmpty(); }, K("bt_pwd"),
         [](TReadCtx& x, const QString& r) { x.c.SetTextRead("txtBTPWD", r, !r.isEmpty()); }},
        {[](const TReadCtx& x) { return x.setup.ribbon; }, K("sw_ribbon"),
         [](TReadCtx& x, const QString& r) { ReadRadio(x.c, "gpbPrintType", r, r == QLatin1String("on") ? 1 : 0); }},
        {Always, K("media_power_up"),
         [](TReadCtx& x, const QString& r) {
             // A reply of "none" selects item 0, and any other reply selects item 1 (calibration).
             ReadRadio(x.c, "gpbAutoPosition", r, r == QLatin1String("none") ? 0 : 1);
         }},
        {Always, K("reprint_after_error"),
         [](TReadCtx& x, const QString& r) {
             ReadRadio(x.c, "gpbReprintWhenError", r, r == QLatin1String("on") ? 1 : 0);
         }},
        {Always, K("media_sensor"),
         [](TReadCtx& x, const QString& r) { x.c.SetRead("cmbJudgePaperMode", FindWord(1, r), 0); }},
        {Always, K("density"), [](TReadCtx& x, const QString& r) { SelectByText(x.c, "cmbDensity", r); }},
        {Always, K("eth_dhcp"), [](TReadCtx& x, const QString& r) { x.c.SetRead("cmbDHCP", FindWord(0, r), 0); }},
        {Always, K("eth_ip"), [](TReadCtx& x, const QString& r) { ReadQuad(x.c, kIp, r); }},
        {Always, K("eth_mask"), [](TReadCtx& x, const QString& r) { ReadQuad(x.c, kMask, r); }},
        {Always, K("eth_gateway"), [](TReadCtx& x, const QString& r) { ReadQuad(x.c, kGate, r); }},
        {Always, K("heat_adj"), [](TReadCtx& x, const QString& r) { SelectByText(x.c, "cmbHeatAdj", r); }},
        {Always, K("speed"), [](TReadCtx& x, const QString& r) { SelectByText(x.c, "cmbPrintSpeed", r); }},
        {Always, K("ppl"),
         [](TReadCtx& x, const QString& r) {
             // Kept for QxProtocolChange, which needs the protocol the printer reported.
             x.state.printerProtocol = r;
             x.c.SetRead("cmbProtocol", FindProtocolItem(x.c.Items("cmbProtocol"), r), 0);
             // The code-page list is rebuilt from the charset list of the protocol item just
             // selected, so the following code_page step looks its reply up in the matching list.
             x.c.SetItems("cmbCodepage", CharsetItems(ProtocolListsOf(x.c.ItemText("cmbProtocol")).charsetList), 0);
         }},
        {Always, K("code_page"),
         [](TReadCtx& x, const QString& r) {
             x.state.printerCodePage = r;
             x.c.SetRead("cmbCodepage", FindItemByCode(x.c.Items("cmbCodepage"), r), 0);
         }},
        {Always, K("com_baud"), [](TReadCtx& x, const QString& r) { SelectByText(x.c, "cmbBaudrate", r); }},
        {Always, K("com_wordlength"), [](TReadCtx& x, const QString& r) { SelectByText(x.c, "cmbDataBits", r); }},
        {Always, K("com_parity"), [](TReadCtx& x, const QString& r) { SelectByText(x.c, "cmbParity", r); }},
        {Always, K("com_stopbits"), [](TReadCtx& x, const QString& r) { SelectByText(x.c, "cmbStopBits", r); }},
        {Always, K("print_mode"),
         [](TReadCtx& x, const QString& r) { x.c.SetRead("cmbPrintMode", FindWord(6, r), 0); }},
        {Always, K("tear_off"),
         [](TReadCtx& x, const QString& r) {
             // The parsed value is thrown away; ParseInt only decides whether the edit counts as
             // read.
             int v = 0;
             x.c.SetTextRead("txtTearOff", r, ParseInt(r, v));
         }},
        {Always, K("sensor_select"),
         [](TReadCtx& x, const QString& r) {
             // "reflective" selects item 0; any other reply selects item 1.
             ReadRadio(x.c, "RadioGroup1", r, r == QLatin1String("reflective") ? 0 : 1);
         }},
        {Always, [](const TReadCtx& x) { return x.state.lidKey; },
         [](TReadCtx& x, const QString& r) { ReadRadio(x.c, "g5", r, r == QLatin1String("off") ? 0 : 1); }},
        {[](const TReadCtx& x) { return x.setup.releasePaper; }, K("stickers_times"),
         [](TReadCtx& x, const QString& r) {
             // This step is flagged to run even without an answer, so an empty reply reaches here:
             // the operator gets a note and the combo keeps its items and selection.
             if (r.isEmpty()) {
                 x.info(FillTemplate(T("Lang_All_00010011_11"), {T("Lang_All_00210024_11")}));
                 return;
             }
             // The caption is known only when the reply matches a line of the release-paper list;
             // otherwise the combo is left as it was.
             bool found = false;
             const QString caption = ReleasePaperCaptionOf(x.state.releasePaper, r, found);
             if (found)
                 x.c.SetRead("cmbReleasePaper", FindItemByText(x.c.Items("cmbReleasePaper"), caption), -2);
         },
         true},
    };
    return steps;
}

} // namespace

// The flags all come from PrtBasName. noBtSetting, ribbon and esc test for an exact entry in a
// comma list. haveEpl, onlyChinese and tearOff90 test for a prefix in a parameter-set list. The
// last two flags come from permission values that must equal 1.
TQxSetup QxSetupOfSelectedPrinter()
{
    TQxSetup s;
    s.current = PrtBasName;
    s.noBtSetting = IsModelInCommaList(s.current, QxNoBtSettingModels);
    s.ribbon = IsModelInCommaList(s.current, QxRibbonModels);
    s.esc = IsModelInCommaList(s.current, QxEscModels);
    s.haveEpl = IsModelPrefixInList(s.current, ParameterSetList(QStringLiteral("HaveEPL")));
    s.onlyChinese = IsModelPrefixInList(s.current, ParameterSetList(QStringLiteral("OnlyChinese")));
    s.tearOff90 = IsModelPrefixInList(s.current, ParameterSetList(QStringLiteral("IsTealOff90")));
    s.releasePaper = PermissionValue(QStringLiteral("0135000001")) == 1;
    s.tabB = PermissionValue(QStringLiteral("9902010002")) == 1;
    return s;
}

// A non-empty ZRParaSetProList replaces the design items wholesale, and EPL, then ESC, are
// appended after it. For example, a list of "TSPL,ZPL" on an esc model gives TSPL, ZPL, ESC.
QStringList QxProtocolItems(const TQxSetup& setup, const QStringList& designItems)
{
    QStringList items = designItems;
    const QString pro = ParameterSetList(QStringLiteral("ZRParaSetProList"));
    if (!pro.isEmpty())
        items = pro.split(QLatin1Char(','));
    if (setup.haveEpl)
        items << QStringLiteral("EPL");
    if (setup.esc)
        items << QStringLiteral("ESC");
    return items;
}

void DeclareQxControls(TParaControls& c)
{
    c.AddCombo("gpbAutoPosition", {T("FormParaSet_ZR_Locate_None"), T("FormParaSet_ZR_Locate_Calibation")});
    c.AddCombo("cmbJudgePaperMode", {T("_PaperType_Label"), T("_PaperType_BlackMark"), T("_PaperType_Receipt")});
    c.AddCombo("cmbPrintSpeed", {"2", "3", "4"});
    QStringList heat;
    // Gives 21 items from −50 to 50 in steps of 5; index 10 of this list is "0" (−50 + 10×5).
    for (int v = -50; v <= 50; v += 5)
        heat << QString::number(v);
    c.AddCombo("cmbHeatAdj", heat, 10);
    c.AddCombo("cmbDensity", NumberItems(15));
    c.AddCombo("cmbProtocol", {"TSPL", "ZPL"});
    c.AddCombo("cmbPrintMode", {T("FormParaSet_ZR_cmbPrintMode_Item1"), T("FormParaSet_ZR_cmbPrintMode_Item2"),
                                 T("FormParaSet_ZR_cmbPrintMode_Item3")});
    c.AddEdit("txtTearOff");
    c.AddCombo("cmbDHCP", {"ON", "OFF"});
    // Adds the twelve address edits, IP then mask then gateway.
    for (const QStringList* l : {&kIp, &kMask, &kGate})
        for (const QString& e : *l)
            c.AddEdit(e);
    c.AddEdit("txtBTName");
    c.AddEdit("txtBTPWD");
    c.AddCombo("cmbBaudrate", {"9600", "19200", "38400", "57600", "115200"});
    c.AddCombo("cmbDataBits", {"7", "8"});
    c.AddCombo("cmbStopBits", {"1", "2"});
    c.AddCombo("cmbParity", {"NONE", "ODD", "EVEN"});
    c.AddCombo("gpbReprintWhenError", {T("_Disable"), T("_Enable")});
    c.AddCombo("RadioGroup1", {T("FormParaSet_QX_SST_1"), T("FormParaSet_QX_SST_2")});
    c.AddCombo("cmbCodepage", CharsetItems(1));
    c.AddCombo("g5", {T("_Disable"), T("_Enable")});
    c.AddCombo("gpbPrintType", {T("_PrintType1"), T("_PrintType2")});
    // Starts with no items; QxReadPass fills it from the release-paper list.
    c.AddCombo("cmbReleasePaper", {});
}

// The check key is cleared first, so the version query here can become the key the Set later
// confirms with. A version starting "1.00" selects the lid key platenin_locat. Any other reply,
// including an empty one, selects platenin_enter_pause.
bool QxShowRead(ITextParaCmd& cmd, const TQxSetup& setup, TQxState& state, TParaControls& c, const TInfoFn& info)
{
    state.checkKey.clear();
    const QString version = TrimReply(cmd.GetVal(Quoted(QStringLiteral("version"))));
    NoteAnswer(state.checkKey, QStringLiteral("version"), version);
    state.lidKey = version.left(4) == QLatin1String("1.00") ? QStringLiteral("platenin_locat")
                                                              : QStringLiteral("platenin_enter_pause");
    // The ppl reply only sizes the density list before the steps run; without an answer, the
    // density combo keeps its items.
    const QString ppl = TrimReply(cmd.GetVal(Quoted(QStringLiteral("ppl"))));
    if (NoteAnswer(state.checkKey, QStringLiteral("ppl"), ppl))
        c.SetItems("cmbDensity", NumberItems(ProtocolListsOf(ppl).densityMax), 0);
    // QxReadPass does not clear the check key, so a key noted above stays the check key.
    return QxReadPass(cmd, setup, state, c, info);
}

bool QxReadPass(ITextParaCmd& cmd, const TQxSetup& setup, TQxState& state, TParaControls& c, const TInfoFn& info)
{
    // Falls back to ShowInfoBox when the caller gave no info function.
    TReadCtx x{setup, state, c, QString(), info ? info : TInfoFn(&ShowInfoBox)};
    // The Bluetooth steps are skipped on these models, so the edits are marked unread with empty
    // text here instead.
    if (setup.noBtSetting) {
        c.SetTextRead("txtBTName", QString(), false);
        c.SetTextRead("txtBTPWD", QString(), false);
    }
    // The release-paper list is loaded only once per state and is reused by later passes and by
    // the write.
    if (state.releasePaper.isEmpty())
        FillReleasePaperList(&state.releasePaper);
    // The items are filled only while the combo is empty, so a repeated pass keeps the list it
    // already shows.
    if (c.Items("cmbReleasePaper").isEmpty())
        c.SetItems("cmbReleasePaper", ReleaseCaptions(state.releasePaper), 0);
    for (const TReadStep& step : ReadSteps()) {
        if (!step.when(x))
            continue;
        const QString key = step.key(x);
        // Every key is queried in quotes and its reply trimmed before it is noted or applied.
        const QString reply = TrimReply(cmd.GetVal(Quoted(key)));
        // A key without an answer leaves its control as it was.
        if (NoteAnswer(state.checkKey, key, reply) || step.unanswered)
            step.apply(x, reply);
    }
    return ReadHeld(cmd, state.checkKey);
}

// All checks run before any op is built. The first refusal returns a plan with the error text and
// no ops. After that, ops follow in a fixed order, and only sendable controls produce one.
TParaPlan PlanQxWrite(const TQxSetup& setup, const TQxState& state, TParaControls& c)
{
    TParaPlan plan;
    QString& err = plan.error;
    const bool bt = !setup.noBtSetting;
    if (bt && !CheckBluetoothEdits(c, err))
        return plan;
    // The range is ±90 when tearOff90 is set and ±120 otherwise; a blank edit is not checked and
    // is not sent.
    const int limit = setup.TearOffLimit();
    if (c.Sendable("txtTearOff") && !c.Text("txtTearOff").trimmed().isEmpty() &&
        !ClampEdit(c, "txtTearOff", -limit, limit, T("FormParaSet_ZR_lblTearOff"), err))
        return plan;
    // Item 1 is "OFF": addresses are checked and sent only with DHCP off, all four edits complete
    // and at least one of them sendable.
    const bool dhcpOff = c.Index("cmbDHCP") == 1;
    struct Quad { const QStringList* edits; const char* key; const char* caption; };
    const Quad quads[] = {{&kIp, "eth_ip", "Lang_All_00010029_11"},
                          {&kMask, "eth_mask", "Lang_All_00210127_12"},
                          {&kGate, "eth_gateway", "Lang_All_00210127_13"}};
    // The same test guards both the address checks and the address ops, so every address that is
    // sent has been checked.
    auto quadSent = [&](const Quad& q) { return dhcpOff && QuadComplete(c, *q.edits) && c.AnySendable(*q.edits); };
    for (const Quad& q : quads)
        if (quadSent(q) && !CheckQuad(c, *q.edits, T(q.caption), err))
            return plan;

    TParaOps& ops = plan.ops;
    auto send = [&](const char* ctl) { return c.Sendable(QString::fromLatin1(ctl)); };
    // A model without Bluetooth settings gets no name at all (an empty one erased it).
    if (bt && send("txtBTName"))
        AddSet(ops, "bt_name", c.Text("txtBTName"), true);
    if (bt && send("txtBTPWD"))
        AddSet(ops, "bt_pwd", c.Text("txtBTPWD"));
    // Item 0 sends "none"; any other item sends "calibation".
    if (send("gpbAutoPosition"))
        AddSet(ops, "media_power_up", c.Index("gpbAutoPosition") == 0 ? "none" : "calibation");
    if (send("gpbReprintWhenError"))
        AddSet(ops, "reprint_after_error", c.Index("gpbReprintWhenError") == 0 ? "off" : "on");
    if (send("cmbCodepage"))
        AddSet(ops, "code_page", CodeOfItem(c.ItemText("cmbCodepage")));
    // WordAt(1, index) is the write side of FindWord(1, reply) in the read; an item with no word
    // sends nothing.
    if (send("cmbJudgePaperMode") && !WordAt(1, c.Index("cmbJudgePaperMode")).isEmpty())
        AddSet(ops, "media_sensor", WordAt(1, c.Index("cmbJudgePaperMode")));
    if (send("cmbDensity"))
        AddSet(ops, "density", c.ItemText("cmbDensity"));
    if (send("cmbDHCP"))
        AddSet(ops, "eth_dhcp", c.ItemText("cmbDHCP"));
    if (setup.ribbon && send("gpbPrintType"))
        AddSet(ops, "sw_ribbon", c.Index("gpbPrintType") == 0 ? "off" : "on");
    for (const Quad& q : quads)
        if (quadSent(q))
            AddSet(ops, q.key, JoinDottedQuad(TrimmedTexts(c, *q.edits)));
    if (send("cmbHeatAdj"))
        AddSet(ops, "heat_adj", c.ItemText("cmbHeatAdj"));
    if (send("cmbPrintSpeed"))
        AddSet(ops, "speed", c.ItemText("cmbPrintSpeed"));
    // The TSPL item, in any case, is sent as "tsc"; every other item is sent as its text.
    if (send("cmbProtocol")) {
        QString p = c.ItemText("cmbProtocol");
        if (p.compare(QLatin1String("tspl"), Qt::CaseInsensitive) == 0)
            p = QStringLiteral("tsc");
        AddSet(ops, "ppl", p);
    }
    if (send("cmbBaudrate"))
        AddSet(ops, "com_baud", c.ItemText("cmbBaudrate"));
    if (send("cmbDataBits"))
        AddSet(ops, "com_wordlength", c.ItemText("cmbDataBits"));
    if (send("cmbParity"))
        AddSet(ops, "com_parity", c.ItemText("cmbParity"));
    if (send("cmbStopBits"))
        AddSet(ops, "com_stopbits", c.ItemText("cmbStopBits"));
    if (send("RadioGroup1"))
        AddSet(ops, "sensor_select", c.Index("RadioGroup1") == 0 ? "reflective" : "transmissive");
    // The key is the lid key QxShowRead picked from the version, so the write goes to the same key
    // the read used.
    if (send("g5")) {
        TParaOp op;
        op.key = Quoted(state.lidKey);
        op.value = c.Index("g5") == 0 ? QStringLiteral("off") : QStringLiteral("on");
        ops.push_back(op);
    }
    if (send("cmbPrintMode") && !WordAt(6, c.Index("cmbPrintMode")).isEmpty())
        AddSet(ops, "print_mode", WordAt(6, c.Index("cmbPrintMode")));
    // The text is sent as typed; its range was already checked above.
    if (send("txtTearOff") && !c.Text("txtTearOff").trimmed().isEmpty())
        AddSet(ops, "tear_off", c.Text("txtTearOff"));
    // The shown caption is mapped back to its name in the release-paper list; nothing is sent when
    // it is not found.
    if (setup.releasePaper && send("cmbReleasePaper")) {
        bool found = false;
        const QString name = ReleasePaperNameOf(state.releasePaper, c.ItemText("cmbReleasePaper"), found);
        if (found)
            AddSet(ops, "stickers_times", name);
    }
    return plan;
}

// Passes the protocol and code page the printer last reported to ApplyProtocolChange.
void QxProtocolChange(const TQxState& state, TParaControls& c)
{
    ApplyProtocolChange(state.printerProtocol, state.printerCodePage, c);
}

// end starts as NothingToSend. The function returns false only when the plan is refused, and then
// error carries the text. It returns true without sending when no op writes a setting or the read
// noted no check key. Otherwise RunTextSet runs the ops and confirms with the check key, passing
// false where the ZR flow passes true.
bool QxSetFlow(ITextParaCmd& cmd, const TQxSetup& setup, const TQxState& state, TParaControls& c, QString& error,
               TSetEnd& end, TCmdDoOutcome* reset)
{
    end = TSetEnd::NothingToSend;
    TParaPlan plan = PlanQxWrite(setup, state, c);
    if (!plan.ok()) {
        error = plan.error;
        return false;
    }
    if (!WritesASetting(plan.ops) || state.checkKey.isEmpty())
        return true;
    end = RunTextSet(cmd, plan.ops, Quoted(state.checkKey), false, reset);
    return true;
}

} // namespace qxpara
