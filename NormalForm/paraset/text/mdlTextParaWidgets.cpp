/*
 * Implements the shared window base of the text-command parameter forms. Each operator change to a
 * combo, edit or radio group is mirrored into `c_` and marked touched, while programmatic updates
 * through `Push` leave the touched flags alone. A read opens the port with `OpenForRead`, then
 * `StartRead` runs the form's work on a worker thread through `TStoppableCmd`, which wraps `cmd_`
 * and watches `cancel_`. Results come back to the GUI thread through `Post`. `cancel_`,
 * `reading_`, `readCompleted_`, `withheld_` and `busyCursor_` are shared between the read, `done`
 * and the destructor, and Set and the inputs stay disabled until `readCompleted_` is true.
 */
#include "mdlTextParaWidgets.h"

#include "PrtMsgBox.h"
#include "PrtSdkCodes.h"
#include "PrtTexts.h"
#include "mdlParaSetForm.h"
#include "mdlPubFunc.h"
#include "mdlTextParaCodecs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

// ---- TTextParaDialog ----

TTextParaDialog::TTextParaDialog(QWidget* parent) : QDialog(parent)
{
    // The link commands are the default; `SetCommand` can replace them before a read starts.
    cmd_ = std::make_unique<textpara::TLinkTextParaCmd>();
}

TTextParaDialog::~TTextParaDialog()
{
    // The worker uses `this` and `*cmd_`, so it has to be joined before any member is destroyed.
    StopRead();
    CutLeaveHandlers(this);
}

namespace {

// The form's printer commands as the read's worker uses them: once the form is closed,
// nothing more goes to the printer but the closing of the port.
class TStoppableCmd : public textpara::ITextParaCmd {
public:
    // Every call checks the stop flag when it is made. Once the flag is set, calls return failure
    // values (false, empty text, `PRT_E_NOT_OPEN`, code -1 not sent) without reaching the printer.
    // `Close` always passes through so the port still gets closed, and `Sleep` is skipped so the
    // worker finishes quickly.
    TStoppableCmd(textpara::ITextParaCmd& inner, const std::atomic<bool>& stop) : inner_(inner), stop_(stop) {}
    bool Open() override { return !stop_ && inner_.Open(); }
    int32_t Reopen() override { return stop_ ? prt::sdk::PRT_E_NOT_OPEN : inner_.Reopen(); }
    void Close() override { inner_.Close(); }
    QString GetVal(const QByteArray& key) override { return stop_ ? QString() : inner_.GetVal(key); }
    bool SetVal(const QByteArray& key, const QString& value, bool lower) override
    {
        return !stop_ && inner_.SetVal(key, value, lower);
    }
    TCmdDoOutcome Do(const QByteArray& key) override
    {
        if (stop_)
            return {-1, false};
        return inner_.Do(key);
    }
    bool DoHeld(const QByteArray& key) override { return !stop_ && inner_.DoHeld(key); }
    bool WriteRaw(const QByteArray& bytes) override { return !stop_ && inner_.WriteRaw(bytes); }
    bool Answers(const QByteArray& key) override { return !stop_ && inner_.Answers(key); }
    void Sleep(uint32_t ms) override
    {
        if (!stop_)
            inner_.Sleep(ms);
    }

private:
    textpara::ITextParaCmd& inner_;
    // This refers to the dialog's `cancel_`, which outlives the wrapper because the worker is
    // joined before the dialog goes.
    const std::atomic<bool>& stop_;
};

} // namespace

// The list is replaced rather than extended. Because the state comes from `readCompleted_`,
// calling this after a completed read leaves the widgets enabled.
void TTextParaDialog::WithholdUntilRead(QPushButton* set, const QList<QWidget*>& inputs)
{
    withheld_.clear();
    withheld_ << set;
    for (QWidget* w : inputs)
        withheld_ << w;
    for (const QPointer<QWidget>& w : withheld_)
        w->setEnabled(readCompleted_);
}

bool TTextParaDialog::OpenForRead()
{
    // `readCompleted_` is cleared before the open, so a failed open also leaves Set withheld.
    readCompleted_ = false;
    for (const QPointer<QWidget>& w : withheld_)
        if (w)
            w->setEnabled(false);
    return cmd_->Open();
}

void TTextParaDialog::ShowSetEnd(textpara::TSetEnd end, const TCmdDoOutcome& link)
{
    using textpara::TSetEnd;
    // `Done` and `NotOpened` fall through every branch and show no box.
    if (end == TSetEnd::StoppedAnswering)
        // The link went while the settings were on their way: say what may be in the
        // printer now and what to do.
        prt::MessageBoxPrt(prt::LangText(QStringLiteral("_ParaSet_StoppedAnswering")),
                           prt::LangText(QStringLiteral("_MSG_Title_Error")), prt::MB_ICONERROR_);
    else if (end == TSetEnd::NotReopened)
        // Settings before the reconnect may be in the printer unsaved: one box says so,
        // with the refused open's code and meaning (the open showed no box of its own).
        prt::MessageBoxPrt(TParaSetForm::NotReopenedText(link.code), prt::LangText(QStringLiteral("_MSG_Title_Error")),
                           prt::MB_ICONERROR_);
    else if (end == TSetEnd::NothingToSend)
        prt::MessageBoxPrt(prt::LangText(QStringLiteral("_Err_ParaSet")),
                           prt::LangText(QStringLiteral("_MSG_Title_Error")), prt::MB_ICONERROR_);
    else if (end == TSetEnd::NotRestarted || end == TSetEnd::SentNotRestarted)
        // What was written holds; the operator only has to restart the printer.
        prt::MessageBoxPrt(TParaSetForm::NotRestartedText(end == TSetEnd::NotRestarted, link),
                           prt::LangText(QStringLiteral("_MSG_Title_Message")), prt::MB_ICONINFORMATION_);
}

void TTextParaDialog::StartRead(std::function<bool(textpara::ITextParaCmd&)> work,
                                std::function<void(bool completed)> finished, const QList<QWidget*>& busy)
{
    // `StopRead` leaves `cancel_` true, so it must be reset here or the new worker's wrapper would
    // refuse every command.
    StopRead();  // one read at a time (a former one has ended: it is only joined here)
    cancel_ = false;
    reading_ = true;
    readCompleted_ = false;
    for (QWidget* w : busy)
        w->setEnabled(false);
    // The override cursor needs a `QApplication`; a bare `QCoreApplication`, as in tests, skips
    // it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busyCursor_ = true;
    }
    // Guarded pointers let the GUI-thread step skip widgets destroyed while the read ran.
    QList<QPointer<QWidget>> toEnable;
    for (QWidget* w : busy)
        toEnable << w;
    reader_ = std::thread([this, work = std::move(work), finished = std::move(finished), toEnable] {
        TStoppableCmd cmd(*cmd_, cancel_);
        const bool complete = work(cmd);
        // This is sampled on the worker as soon as `work` returns, so a close during the work
        // counts as stopped even if `cancel_` is reset later.
        const bool ranToEnd = !cancel_;
        // The worker ends right after posting, so the join on the GUI thread waits at most for
        // that tail.
        Post([this, finished, toEnable, ranToEnd, complete] {
            if (reader_.joinable())
                reader_.join();
            // `cancel_` is checked again because the form may have been closed after the work
            // ended but before this queued step ran.
            const bool stopped = !ranToEnd || cancel_;  // the form was closed
            readCompleted_ = complete && !stopped;
            // Busy widgets that are also withheld are enabled only through the second loop, that
            // is, only after a completed read.
            for (const QPointer<QWidget>& w : toEnable)
                if (w && !withheld_.contains(w))
                    w->setEnabled(true);
            for (const QPointer<QWidget>& w : withheld_)
                if (w)
                    w->setEnabled(readCompleted_);
            if (busyCursor_) {
                QApplication::restoreOverrideCursor();
                busyCursor_ = false;
            }
            // `finished` runs before `reading_` is cleared and before the error box, so the read's
            // results are already in the controls when the box shows.
            finished(readCompleted_);
            reading_ = false;
            if (!readCompleted_ && !stopped)
                prt::MessageBoxPrt(prt::LangText(QStringLiteral("_Err_ReadData")),
                                   prt::LangText(QStringLiteral("_MSG_Title_Error")), prt::MB_ICONERROR_);
        });
    });
}

void TTextParaDialog::Post(std::function<void()> fn)
{
    // Because `this` is the context object, Qt discards the queued call if the dialog is destroyed
    // before it runs.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TTextParaDialog::StopRead()
{
    cancel_ = true;
    if (reader_.joinable())
        reader_.join();
    if (busyCursor_) {
        QApplication::restoreOverrideCursor();
        busyCursor_ = false;
    }
}

void TTextParaDialog::done(int result)
{
    // No join happens here; the worker may still be running until `StopRead` or the destructor
    // joins it.
    cancel_ = true;  // the worker sends nothing more; its results still land in the controls
    QDialog::done(result);
}

void TTextParaDialog::SetCommand(std::unique_ptr<textpara::ITextParaCmd> cmd)
{
    cmd_ = std::move(cmd);
}

QLabel* TTextParaDialog::Label(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* TTextParaDialog::Edit(const QString& name, QWidget* parent, int maxTyped, paraset::TKeyFilter filter)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // The validator's parent is the edit, so it is deleted with the edit.
    e->setValidator(new TFilterValidator(e, filter, maxTyped));
    return e;
}

QComboBox* TTextParaDialog::Combo(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(110);
    return c;
}

TRadioGroup* TTextParaDialog::Radio(const QString& name, QWidget* parent)
{
    return new TRadioGroup(name, parent);
}

void TTextParaDialog::WireTouches()
{
    for (QComboBox* cb : findChildren<QComboBox*>()) {
        const QString name = cb->objectName();
        // `activated` and `textEdited` fire only on operator input, not on `setCurrentIndex` or
        // `setText`, so `Push` never marks a control touched.
        connect(cb, &QComboBox::activated, this, [this, name](int index) {
            c_.Select(name, index);
            c_.Touch(name);
            ComboPicked(name);
        });
    }
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        const QString name = e->objectName();
        connect(e, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            c_.SetText(name, text);
            c_.Touch(name);
        });
        connect(e, &QLineEdit::editingFinished, this, [this, e] { EditLeft(e); });
    }
    for (TRadioGroup* r : findChildren<TRadioGroup*>()) {
        const QString name = r->objectName();
        // The operator's click (programmatic selections do not click).
        for (int i = 0; i < r->ItemCount(); ++i)
            connect(r->Button(i), &QAbstractButton::clicked, this, [this, name, i] {
                c_.Select(name, i);
                c_.Touch(name);
            });
    }
}

void TTextParaDialog::Push()
{
    textpara::PushControls(this, c_);
}

void TTextParaDialog::Pull()
{
    textpara::PullControls(this, c_);
}

void TTextParaDialog::ApplyCaptions(const std::vector<std::pair<const char*, const char*>>& captions)
{
    for (const auto& [name, key] : captions) {
        const QString text = prt::LangText(QString::fromLatin1(key));
        // When a group box and a label share a name, the group box gets the text.
        if (auto* g = findChild<QGroupBox*>(QString::fromLatin1(name)))
            g->setTitle(text);
        else if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(text);
    }
}

void TTextParaDialog::SetCaptionItems(const QString& name, const QStringList& keys)
{
    QStringList items;
    for (const QString& k : keys)
        items << prt::LangText(k);
    // The current index is passed back in so the selection stays. `SetItems` still clears the
    // known flag, and a radio group of that name is given the same items.
    const int keep = c_.Index(name);
    c_.SetItems(name, items, keep);
    if (auto* r = findChild<TRadioGroup*>(name))
        r->SetItems(items);
}

void TTextParaDialog::CheckValueRange(QLineEdit* edit, bool ranged, int lo, int hi)
{
    const QString name = edit->objectName();
    // An empty edit becomes "0" in both the widget and the state without `Touch`, since it is not
    // the operator's change.
    if (edit->text().trimmed().isEmpty()) {
        edit->setText(QStringLiteral("0"));
        c_.SetText(name, edit->text());
        return;
    }
    // Unranged edits only get the empty-to-"0" rule.
    if (!ranged)
        return;
    bool ok = false;
    const QString clamped = textpara::ClampIntText(edit->text(), lo, hi, ok);
    // With lo 1 and hi 100, "250" becomes "100". Text that is not an integer gives ok false and is
    // left for the Set check to refuse.
    if (ok && clamped != edit->text()) {
        edit->setText(clamped);
        c_.SetText(name, clamped);
    }
}
