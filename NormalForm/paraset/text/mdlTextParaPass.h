#pragma once
// The pieces the text-command parameter forms (ZR, QX) share:
//  - TParaControls: the state of the form's controls by control name (items, selected
//    index, text), plus what the printer reported: a control is "known" when the read
//    understood the printer's reply, "touched" when the operator (or a settings-file load)
//    changed it. A setting that is neither is shown by its fallback but never sent, so a
//    silent printer does not get item 0 of every list.
//  - ITextParaCmd: the few printer commands the passes use; TLinkTextParaCmd runs them on
//    the current port through the printer link, tests use a scripted fake.
//  - TParaOp: one write of the write pass; a write pass is first planned (values built,
//    edits clamped and checked) and then run, so nothing is sent when a check fails.
#include "PrinterCMD.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace textpara {

struct TParaCtl {
    QStringList items;  // combo and radio-group items; empty for an edit
    int index = -1;     // selected item (combos, radio groups)
    QString text;       // edit text
    bool known = false;
    bool touched = false;
    bool isEdit = false;
};

class TParaControls {
public:
    // Declares a control (keeps its state when already declared).
    void AddCombo(const QString& name, const QStringList& items, int index = 0);
    void AddEdit(const QString& name, const QString& text = QString());
    bool Has(const QString& name) const { return ctl_.contains(name); }
    TParaCtl& operator[](const QString& name) { return ctl_[name]; }
    const TParaCtl& At(const QString& name) const;
    QStringList Names() const { return order_; }

    int Index(const QString& name) const { return At(name).index; }
    QString Text(const QString& name) const { return At(name).text; }
    // Selected item text of a combo; empty without a selection.
    QString ItemText(const QString& name) const;
    QStringList Items(const QString& name) const { return At(name).items; }

    // Read results: a found index (>= 0) selects it and marks the control known; -1 selects
    // `fallback` (or keeps the selection when fallback is -2) and leaves it unknown.
    void SetRead(const QString& name, int index, int fallback = 0);
    void SetTextRead(const QString& name, const QString& text, bool known);
    // New items (the selection moves to index; the known flag is cleared).
    void SetItems(const QString& name, const QStringList& items, int index);
    void Select(const QString& name, int index) { ctl_[name].index = index; }
    void SetText(const QString& name, const QString& text) { ctl_[name].text = text; }
    void Touch(const QString& name) { ctl_[name].touched = true; }
    void TouchAll();
    // The setting may be sent: the printer reported it or the operator changed it.
    bool Sendable(const QString& name) const;
    bool AnySendable(const QStringList& names) const;

private:
    QMap<QString, TParaCtl> ctl_;
    QStringList order_;
};

// Pushes the states into the form's child widgets of the same object names (combos,
// edits, radio groups) and reads them back. Unknown names are skipped.
void PushControls(QWidget* form, const TParaControls& c, const QStringList& names = {});
void PullControls(QWidget* form, TParaControls& c);

class ITextParaCmd {
public:
    virtual ~ITextParaCmd() = default;
    virtual bool Open() = 0;   // the current port (the printer object is made first)
    // The current port once more after a close, without the open's own box: the open's
    // code (0 and 5 are success). The caller says what a refusal means at that point.
    virtual int32_t Reopen() = 0;
    virtual void Close() = 0;  // closes and frees the printer object
    virtual QString GetVal(const QByteArray& key) = 0;  // caller's port; raw reply
    // Caller's port; false when the write failed.
    virtual bool SetVal(const QByteArray& key, const QString& value, bool lower) = 0;
    // Opens, sends do, closes: whether it went out, else the code of the open (which shows
    // no box of its own) or of the write.
    virtual TCmdDoOutcome Do(const QByteArray& key) = 0;
    // Caller's port, which stays open: do; false when the write failed.
    virtual bool DoHeld(const QByteArray& key) = 0;
    // Caller's port: raw bytes, then a short wait and one read (the reply is not used);
    // false when the write failed.
    virtual bool WriteRaw(const QByteArray& bytes) = 0;
    // Caller's port: the printer still answers getval of `key` (one it answered before).
    // Setval and do get no answer, and a write into a connection the printer has dropped
    // "succeeds" locally, so only an answer after the writes shows that they arrived.
    // Input left from before is dropped first; the answer is awaited up to 1000 ms.
    virtual bool Answers(const QByteArray& key) = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// The real commands on the current port string.
class TLinkTextParaCmd : public ITextParaCmd {
public:
    bool Open() override;
    int32_t Reopen() override;
    void Close() override;
    QString GetVal(const QByteArray& key) override;
    bool SetVal(const QByteArray& key, const QString& value, bool lower) override;
    TCmdDoOutcome Do(const QByteArray& key) override;
    bool DoHeld(const QByteArray& key) override;
    bool WriteRaw(const QByteArray& bytes) override;
    bool Answers(const QByteArray& key) override;
    void Sleep(uint32_t ms) override;
};

struct TParaOp {
    // DoAndReopen: do on the held connection, which must still answer after it; then that
    // connection is closed and a new one opened (quietly: a refusal ends the run).
    enum Kind { SetVal, SetValKeepCase, Do, DoAndReopen, Raw };
    Kind kind = SetVal;
    QByteArray key;    // with its double quotes (empty for Raw)
    QString value;     // SetVal
    QByteArray bytes;  // Raw
};
using TParaOps = std::vector<TParaOp>;

// Why a run of writes stopped.
enum class TOpsStop {
    None,         // it ran to its end
    LinkLost,     // a write failed, or the printer did not answer the check after writes
    NotReopened,  // the connection after a DoAndReopen could not be opened
};
// Where a run stopped and, for NotReopened, the code of the refused open.
struct TOpsEnd {
    TOpsStop stop = TOpsStop::None;
    int32_t openCode = 0;
};
// Runs the writes in order on the open port; stops at the first failed setval, raw line, do
// or reopen and returns false (the caller then neither saves nor resets). With a check key,
// every connection that carried settings must still answer it after them (before a do and
// at the end), and a DoAndReopen's do must be answered after it on its connection before
// that closes: an unanswered check stops the run there. `end` gets the reason.
bool RunParaOps(ITextParaCmd& cmd, const TParaOps& ops, const QByteArray& checkKey = {}, TOpsEnd* end = nullptr);

// How a Set ended.
enum class TSetEnd {
    Done,           // every write confirmed (and saved), the reset sent
    NotOpened,      // the open failed and said so; nothing was sent
    NothingToSend,  // no setting the printer reported or the operator changed; nothing sent
    NotReopened,    // the connection after do "demo_logic_area" could not be opened again:
                    // what went before it may be in the printer unsaved; nothing was sent
                    // after it (the open's code comes back as the `link` outcome)
    StoppedAnswering,  // a write failed or went unconfirmed (the printer stopped answering
                       // while the settings were written); nothing was sent after it
    NotRestarted,   // every write confirmed and saved, but the reset could not be sent
    SentNotRestarted,  // every write confirmed (a Set without save), the reset not sent
};
// The writes of a Set: open, the writes with their checks (RunParaOps), with `save` do
// "save_param" on that connection, 1 s, the check again; close; do "reset_printer". No
// save after an unconfirmed write, no reset after an unconfirmed save. `link` gets the
// code of what could not be sent or opened: the reset's (NotRestarted, SentNotRestarted)
// or the refused reopen's (NotReopened, openFailed set); code 0 otherwise.
TSetEnd RunTextSet(ITextParaCmd& cmd, const TParaOps& ops, const QByteArray& checkKey, bool save,
                   TCmdDoOutcome* link = nullptr);

// The read notes the first key the printer answered (a non-blank reply): the key that the
// checks of the Set ask. Returns whether the reply counts as an answer.
bool NoteAnswer(QString& checkKey, const QString& key, const QString& trimmedReply);
// The read is complete when the printer answered some key and, after the last question,
// still answers that key (a printer that fell silent midway does not).
bool ReadHeld(ITextParaCmd& cmd, const QString& checkKey);
// True when the writes hold a setting (a setval, or the raw line of one). Without one a
// Set sends nothing at all: no do command, no save, no reset.
bool WritesASetting(const TParaOps& ops);

// Result of planning a write pass: the writes, or the message of the first refused field.
struct TParaPlan {
    TParaOps ops;
    QString error;  // non-empty: nothing may be sent
    bool ok() const { return error.isEmpty(); }
};

// Message of a refused numeric or text field: "Lang_All_00010021_11" with {0} the caption,
// {1} and {2} the bounds.
QString FieldRangeMessage(const QString& caption, const QString& lo, const QString& hi);

// Quoted key ("ppl" -> "\"ppl\"").
QByteArray Quoted(const QString& key);

// ---- step helpers of the passes ----
// Dotted quad or MAC reply into its edits (known); a short reply leaves the edits.
void ReadQuad(TParaControls& c, const QStringList& names, const QString& reply);
void ReadMac(TParaControls& c, const QStringList& names, const QString& reply);
// Radio group: the index the reply maps to; an empty reply shows it but is not known.
void ReadRadio(TParaControls& c, const QString& name, const QString& reply, int index);
// Combo item equal to the reply ignoring case; item 0 (not known) when none.
void SelectByText(TParaControls& c, const QString& name, const QString& reply);
void AddSet(TParaOps& ops, const char* key, const QString& value, bool keepCase = false);
// Integer edit checked and clamped to lo..hi (clamped text written back); false with the
// field message when it is not an integer.
bool ClampEdit(TParaControls& c, const QString& name, int lo, int hi, const QString& caption, QString& error);
bool QuadComplete(const TParaControls& c, const QStringList& names);
// The Bluetooth PIN and name edits: the PIN's length when it was read or edited, what
// the operator typed for its characters (values read go back as read). False with the
// field message when one is refused.
bool CheckBluetoothEdits(const TParaControls& c, QString& error);
// Octets 0..255; false with the field message otherwise.
bool CheckQuad(const TParaControls& c, const QStringList& names, const QString& caption, QString& error);
QStringList TrimmedTexts(const TParaControls& c, const QStringList& names);
// The operator picked a printer language in cmbProtocol: density list (with its default)
// and code-page list rebuilt, the printer's own code page selected again when the item is
// the printer's language.
void ApplyProtocolChange(const QString& printerProtocol, const QString& printerCodePage, TParaControls& c);

} // namespace textpara
