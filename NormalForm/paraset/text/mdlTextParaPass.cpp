/*
 * Holds the control-state model behind the text parameter forms, its printer link, and the runner
 * that writes the settings. TParaControls keeps a per-name state (items, index, text, and the
 * known and touched flags). PullControls fills it from a form's widgets, PushControls writes it
 * back, read passes mark values known through SetRead or SetTextRead, and Sendable lets only known
 * or touched controls go out. RunTextSet opens the port, runs the planned ops through RunParaOps
 * (which checks that the printer still answers before any do), optionally saves, closes the port
 * and sends a reset. The helpers below check Bluetooth and address edits, split replies into edits
 * and build set ops.
 */
#include "mdlTextParaPass.h"

#include "PrinterCMD.h"
#include "PrtSdkCodes.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "mdlParaSetWidgets.h"
#include "mdlPrinterLib.h"
#include "mdlTextParaCodecs.h"
#include "mdlGlobalVar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>

namespace textpara {

// ---- control states -------------------------------------------------------------------------

void TParaControls::AddCombo(const QString& name, const QStringList& items, int index)
{
    // A name already declared keeps its first state, so a later declaration with design values
    // never overwrites it.
    if (ctl_.contains(name))
        return;
    TParaCtl c;
    c.items = items;
    // An empty list always gets index -1, whatever index was passed; a non-empty list takes the
    // given index unchecked.
    c.index = items.isEmpty() ? -1 : index;
    ctl_.insert(name, c);
    order_ << name;
}

void TParaControls::AddEdit(const QString& name, const QString& text)
{
    if (ctl_.contains(name))
        return;
    TParaCtl c;
    c.isEdit = true;
    c.text = text;
    ctl_.insert(name, c);
    order_ << name;
}

const TParaCtl& TParaControls::At(const QString& name) const
{
    // Unknown names read as a default state, so lookups never insert a control.
    static const TParaCtl none;
    const auto it = ctl_.constFind(name);
    return it == ctl_.constEnd() ? none : it.value();
}

QString TParaControls::ItemText(const QString& name) const
{
    const TParaCtl& c = At(name);
    // An index of -1 or one past the list gives empty text.
    return c.index >= 0 && c.index < c.items.size() ? c.items.at(c.index) : QString();
}

void TParaControls::SetRead(const QString& name, int index, int fallback)
{
    TParaCtl& c = ctl_[name];
    // An index is accepted when it is non-negative and the list is either empty (not filled yet)
    // or long enough; index 3 on a 3-item list fails. A fallback of -2 keeps the shown index, and
    // the control is then not known, so it goes out only if touched.
    if (index >= 0 && (c.items.isEmpty() || index < c.items.size())) {
        c.index = index;
        c.known = true;
        return;
    }
    if (fallback != -2)
        c.index = fallback;
    c.known = false;
}

void TParaControls::SetTextRead(const QString& name, const QString& text, bool known)
{
    TParaCtl& c = ctl_[name];
    c.text = text;
    // A reply that could not be used is stored with known false, so it is not sent unless the
    // operator edits it.
    c.known = known;
}

void TParaControls::SetItems(const QString& name, const QStringList& items, int index)
{
    TParaCtl& c = ctl_[name];
    c.items = items;
    // An index outside the new list falls back to 0, or to -1 for an empty list; with 4 items and
    // index 7, item 0 is selected. Known is cleared because the list did not come from the
    // printer.
    c.index = index >= 0 && index < items.size() ? index : (items.isEmpty() ? -1 : 0);
    c.known = false;
}

void TParaControls::TouchAll()
{
    // Marks every control sendable, as the settings load requires.
    for (auto it = ctl_.begin(); it != ctl_.end(); ++it)
        it->touched = true;
}

bool TParaControls::Sendable(const QString& name) const
{
    const TParaCtl& c = At(name);
    // Sent when the printer answered for it or the operator changed it.
    return c.known || c.touched;
}

bool TParaControls::AnySendable(const QStringList& names) const
{
    for (const QString& n : names)
        if (Sendable(n))
            return true;
    return false;
}

void PushControls(QWidget* form, const TParaControls& c, const QStringList& names)
{
    if (!form)
        return;
    // An empty name list means all declared controls, in declaration order.
    for (const QString& name : names.isEmpty() ? c.Names() : names) {
        const TParaCtl& s = c.At(name);
        if (auto* combo = form->findChild<QComboBox*>(name)) {
            // Signals are blocked so that setting the selection here does not run the form's
            // change handlers.
            const QSignalBlocker block(combo);
            QStringList now;
            for (int i = 0; i < combo->count(); ++i)
                now << combo->itemText(i);
            // The items are rebuilt only when they differ, so an unchanged list keeps its widget
            // state.
            if (now != s.items) {
                combo->clear();
                combo->addItems(s.items);
            }
            // An index past the combo's item count clears the selection.
            combo->setCurrentIndex(s.index < combo->count() ? s.index : -1);
        } else if (auto* edit = form->findChild<QLineEdit*>(name)) {
            const QSignalBlocker block(edit);
            if (edit->text() != s.text)
                edit->setText(s.text);
        } else if (auto* radio = form->findChild<TRadioGroup*>(name)) {
            // An empty state list leaves the radio group's own items in place.
            if (!s.items.isEmpty() && radio->Items() != s.items)
                radio->SetItems(s.items);
            radio->SetItemIndex(s.index);
        }
    }
}

void PullControls(QWidget* form, TParaControls& c)
{
    if (!form)
        return;
    for (const QString& name : c.Names()) {
        TParaCtl& s = c[name];
        if (auto* combo = form->findChild<QComboBox*>(name)) {
            s.items.clear();
            for (int i = 0; i < combo->count(); ++i)
                s.items << combo->itemText(i);
            // The items and index are taken from the widget; the known and touched flags stay as
            // they were.
            s.index = combo->currentIndex();
        } else if (auto* edit = form->findChild<QLineEdit*>(name)) {
            s.text = edit->text();
        } else if (auto* radio = form->findChild<TRadioGroup*>(name)) {
            s.items = radio->Items();
            s.index = radio->ItemIndex();
        }
    }
}

// ---- printer link ---------------------------------------------------------------------------

bool TLinkTextParaCmd::Open()
{
    EnsurePrinterObject();
    return CmdOpenPort();
}

int32_t TLinkTextParaCmd::Reopen()
{
    EnsurePrinterObject();
    // Returns the open code rather than a bool so the runner can accept an already-open port.
    return CmdOpenPortQuiet();
}

void TLinkTextParaCmd::Close()
{
    CmdClosePort();
}

QString TLinkTextParaCmd::GetVal(const QByteArray& key)
{
    return CmdGetVal(key);
}

bool TLinkTextParaCmd::SetVal(const QByteArray& key, const QString& value, bool lower)
{
    // Success is a zero return code; lower picks the lower-variant setter.
    return (lower ? CmdSetValLower(key, value) : CmdSetVal(key, value)) == 0;
}

TCmdDoOutcome TLinkTextParaCmd::Do(const QByteArray& key)
{
    EnsurePrinterObject();
    return CmdDoQuiet(key);
}

bool TLinkTextParaCmd::DoHeld(const QByteArray& key)
{
    return CmdDoEx(key, false) == 0;
}

bool TLinkTextParaCmd::WriteRaw(const QByteArray& bytes)
{
    const int written = TsplWriteData(bytes);  // the printer's answer to this line is read and dropped
    // Waits 100 ms so the printer's reply is ready to be read and discarded.
    prt::SleepMs(100);
    QByteArray buf(128, '\0');
    uint32_t count = 0;
    // The read result is only recorded; success depends on the write alone.
    SetCmdLastResult(TsplReadData(reinterpret_cast<uint8_t*>(buf.data()), 128, &count));
    return written == 0;
}

bool TLinkTextParaCmd::Answers(const QByteArray& key)
{
    // The first byte is enough: the rest of the answer is dropped before the next question.
    constexpr uint32_t kAnswerWaitMs = 1000;
    const QByteArray question = BuildGetValCommand(key);
    // A key that builds no question counts as no answer, and nothing is sent.
    return !question.isEmpty() && CmdAnswersWithin(question, kAnswerWaitMs);
}

void TLinkTextParaCmd::Sleep(uint32_t ms)
{
    prt::SleepMs(ms);
}

// ---- write runner ---------------------------------------------------------------------------

bool RunParaOps(ITextParaCmd& cmd, const TParaOps& ops, const QByteArray& checkKey, TOpsEnd* end)
{
    // Why stays None unless a reopen fails; any other false from ran is reported as LinkLost.
    TOpsStop why = TOpsStop::None;
    int32_t openCode = 0;
    bool unconfirmed = false;  // settings went out on this connection since its last check
    // Asks the check key once per batch of unconfirmed writes; with an empty check key every check
    // passes.
    auto confirmed = [&] {
        if (!unconfirmed || checkKey.isEmpty())
            return true;
        unconfirmed = false;
        return cmd.Answers(checkKey);
    };
    auto ran = [&] {
        for (const TParaOp& op : ops) {
            switch (op.kind) {
            case TParaOp::SetVal:
            case TParaOp::SetValKeepCase:
                // Kind SetVal passes lower as true; SetValKeepCase passes false.
                if (!cmd.SetVal(op.key, op.value, op.kind == TParaOp::SetVal))
                    return false;
                unconfirmed = true;
                break;
            case TParaOp::Do:
                // A plain do goes out only after the settings before it are confirmed.
                if (!confirmed() || !cmd.Do(op.key).Sent())
                    return false;
                break;
            case TParaOp::DoAndReopen:
                // No do after unconfirmed settings. The do goes out on the connection the
                // settings went on and counts only when the printer still answers after it,
                // before that connection closes: a do written into a dropped connection
                // "succeeds" here. Then the connection is closed and a new one opened.
                if (!confirmed() || !cmd.DoHeld(op.key))
                    return false;
                unconfirmed = true;
                // After the held do, the printer must still answer on the same connection before
                // that connection is closed.
                if (!confirmed())
                    return false;
                cmd.Close();
                openCode = cmd.Reopen();
                // An already-open port counts as reopened.
                if (openCode != 0 && openCode != prt::sdk::PRT_ALREADY_OPEN) {
                    why = TOpsStop::NotReopened;
                    return false;
                }
                // Cleared so that a later stop does not report this code.
                openCode = 0;
                break;
            case TParaOp::Raw:
                if (!cmd.WriteRaw(op.bytes))
                    return false;
                unconfirmed = true;
                break;
            }
        }
        // The final check covers settings written after the last do.
        return confirmed();
    };
    const bool done = ran();
    if (!done && why == TOpsStop::None)
        why = TOpsStop::LinkLost;
    if (end)
        *end = {why, why == TOpsStop::NotReopened ? openCode : 0};
    return done;
}

TSetEnd RunTextSet(ITextParaCmd& cmd, const TParaOps& ops, const QByteArray& checkKey, bool save,
                   TCmdDoOutcome* link)
{
    // Cleared first so that every early return leaves a default outcome.
    if (link)
        *link = {};
    if (!cmd.Open())
        return TSetEnd::NotOpened;
    TOpsEnd stopped;
    if (!RunParaOps(cmd, ops, checkKey, &stopped)) {
        cmd.Close();
        // Any stop other than a failed reopen is reported as the printer having stopped answering.
        if (stopped.stop != TOpsStop::NotReopened)
            return TSetEnd::StoppedAnswering;
        if (link)
            *link = {stopped.openCode, true};
        return TSetEnd::NotReopened;
    }
    if (save) {
        // The save goes out on the connection the writes were confirmed on, and counts only
        // when the printer still answers after it: a reset after a lost save would bring
        // the old settings back.
        const bool saved = cmd.DoHeld(Quoted(QStringLiteral("save_param")));
        // Waits one second after a confirmed save before asking the check key.
        if (saved)
            cmd.Sleep(1000);
        if (!saved || !cmd.Answers(checkKey)) {
            cmd.Close();
            return TSetEnd::StoppedAnswering;
        }
    }
    cmd.Close();
    // The reset goes out through Do after the port is closed, and its outcome is what link
    // reports.
    const TCmdDoOutcome sent = cmd.Do(Quoted(QStringLiteral("reset_printer")));
    if (link)
        *link = sent;
    if (sent.Sent())
        return TSetEnd::Done;
    // The reset was not sent: with save this is NotRestarted, without it SentNotRestarted.
    return save ? TSetEnd::NotRestarted : TSetEnd::SentNotRestarted;
}

bool NoteAnswer(QString& checkKey, const QString& key, const QString& trimmedReply)
{
    // A blank reply counts as no answer and never becomes the check key.
    if (trimmedReply.isEmpty())
        return false;
    // Only the first answered key is kept; later answers leave it.
    if (checkKey.isEmpty())
        checkKey = key;
    return true;
}

bool ReadHeld(ITextParaCmd& cmd, const QString& checkKey)
{
    // No check key means the read did not hold.
    return !checkKey.isEmpty() && cmd.Answers(Quoted(checkKey));
}

bool WritesASetting(const TParaOps& ops)
{
    for (const TParaOp& op : ops)
        if (op.kind == TParaOp::SetVal || op.kind == TParaOp::SetValKeepCase || op.kind == TParaOp::Raw)
            return true;
    return false;
}

QString FieldRangeMessage(const QString& caption, const QString& lo, const QString& hi)
{
    return FillTemplate(prt::LangText(QStringLiteral("Lang_All_00010021_11")), {caption, lo, hi});
}

// ---- shared step helpers ----

bool CheckBluetoothEdits(const TParaControls& c, QString& error)
{
    // The length is checked whenever the PIN would be sent, even a value read from the printer;
    // the digit check applies only to operator edits. "12345" fails on length, and a touched
    // "12a4" fails the check.
    if (c.Sendable("txtBTPWD")) {
        const QString pin = c.Text("txtBTPWD").trimmed();
        if (pin.size() != 4) {
            error = prt::LangText(QStringLiteral("_Err_BTPWD_Len"));
            return false;
        }
        if (c.At("txtBTPWD").touched && !IsValidBtPin(pin)) {
            error = FieldRangeMessage(prt::LangText(QStringLiteral("_BTPWD")), QStringLiteral("0000"),
                                      QStringLiteral("9999"));
            return false;
        }
    }
    // The name is validated only when the operator changed it.
    if (c.At("txtBTName").touched && !IsValidBtName(c.Text("txtBTName"))) {
        error = FieldRangeMessage(prt::LangText(QStringLiteral("_BTName")), QStringLiteral("!"), QStringLiteral("~"));
        return false;
    }
    return true;
}

void ReadQuad(TParaControls& c, const QStringList& names, const QString& reply)
{
    QStringList parts;
    // A reply that does not split into four parts leaves the edits unchanged; names needs at least
    // four entries.
    if (!SplitDottedQuad(reply, parts))
        return;  // the edits keep what they show
    for (int i = 0; i < 4; ++i)
        c.SetTextRead(names.at(i), parts.at(i), true);
}

void ReadMac(TParaControls& c, const QStringList& names, const QString& reply)
{
    QStringList parts;
    if (!SplitMac(reply, parts))
        return;
    for (int i = 0; i < 6; ++i)
        c.SetTextRead(names.at(i), parts.at(i), true);
}

void ReadRadio(TParaControls& c, const QString& name, const QString& reply, int index)
{
    // With an empty reply the given index becomes the fallback and the control stays unknown;
    // otherwise the index counts as read.
    if (reply.isEmpty())
        c.SetRead(name, -1, index);
    else
        c.SetRead(name, index);
}

void SelectByText(TParaControls& c, const QString& name, const QString& reply)
{
    // An index SetRead rejects selects item 0 and leaves the control unknown.
    c.SetRead(name, FindItemByText(c.Items(name), reply), 0);
}

void AddSet(TParaOps& ops, const char* key, const QString& value, bool keepCase)
{
    TParaOp op;
    // A SetVal op is sent through the lower-variant setter by RunParaOps.
    op.kind = keepCase ? TParaOp::SetValKeepCase : TParaOp::SetVal;
    op.key = Quoted(QString::fromLatin1(key));
    op.value = value;
    ops.push_back(op);
}

// Checks an integer edit and clamps it; false (with the message) when it is not a number.
bool ClampEdit(TParaControls& c, const QString& name, int lo, int hi, const QString& caption, QString& error)
{
    bool ok = false;
    // A text that is not a number gives the range message; otherwise the clamped text replaces
    // what the edit held.
    const QString clamped = ClampIntText(c.Text(name), lo, hi, ok);
    if (!ok) {
        error = FieldRangeMessage(caption, QString::number(lo), QString::number(hi));
        return false;
    }
    c.SetText(name, clamped);
    return true;
}

bool QuadComplete(const TParaControls& c, const QStringList& names)
{
    for (const QString& n : names)
        if (c.Text(n).trimmed().isEmpty())
            return false;
    return true;
}

// Octets 0..255; false with the message otherwise.
bool CheckQuad(const TParaControls& c, const QStringList& names, const QString& caption, QString& error)
{
    for (const QString& n : names) {
        int v = 0;
        // "256", "-1" or a non-number each fail with the 0 to 255 message.
        if (!ParseInt(c.Text(n), v) || v < 0 || v > 255) {
            error = FieldRangeMessage(caption, QStringLiteral("0"), QStringLiteral("255"));
            return false;
        }
    }
    return true;
}

QStringList TrimmedTexts(const TParaControls& c, const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << c.Text(n).trimmed();
    return out;
}


void ApplyProtocolChange(const QString& printerProtocol, const QString& printerCodePage, TParaControls& c)
{
    const QString item = c.ItemText("cmbProtocol");
    const TProtocolLists l = ProtocolListsOf(item);
    const QStringList density = NumberItems(l.densityMax);
    // When the default density is not in the list, indexOf gives -1 and SetItems selects item 0.
    c.SetItems("cmbDensity", density, static_cast<int>(density.indexOf(l.densityDefault)));
    c.SetItems("cmbCodepage", CharsetItems(l.charsetList), 0);
    // The printer's code page is selected again only when the chosen language is the printer's
    // own; if it is not found, item 0 stays.
    if (SameProtocol(printerProtocol, item)) {
        const int i = FindItemByCode(c.Items("cmbCodepage"), printerCodePage);
        if (i >= 0)
            c.Select("cmbCodepage", i);
    }
    // The lists now show what the operator's choice implies: both are sent.
    c.Touch("cmbDensity");
    c.Touch("cmbCodepage");
}

QByteArray Quoted(const QString& key)
{
    // Wraps the Latin-1 key in double quotes, so save_param becomes "save_param".
    return '"' + key.toLatin1() + '"';
}

} // namespace textpara
