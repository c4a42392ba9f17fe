/*
 * Implements the shared dialog behind the block-transport parameter forms. showEvent runs FormShow
 * once, then queues RunRead. RunRead zeroes the block and reads it. On success, SplitSetting fills
 * the controls and Set is enabled; on failure, the result text is shown and Timer1 may close the
 * form. btnSetClick runs only after a good read and chains these steps in order: the clamp of the
 * focused numeric edit, CheckBeforeSet, ReplacePrintSetting, the write, the read-back confirmation
 * and AfterGoodWrite. RegisterNumberEdit fills FRanges and FNumberEdits, which CheckValue and
 * btnSetClick consult.
 */
#include "mdlParaSetForm.h"

#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "mdlLanguage.h"
#include "mdlParaSetWidgets.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"
#include "mdlPubFunc.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

TParaSetForm::TParaSetForm(QWidget* parent) : QDialog(parent)
{
    btnSet = new QPushButton(this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setEnabled(false);  // until a good read
    btnSet->setAutoDefault(false);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer repeats every 100 ms, but Timer1Timer stops it on its first tick, so it closes the
    // form only once.
    Timer1->setInterval(100);
    Timer1->setSingleShot(false);
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    setModal(true);
}

TParaSetForm::~TParaSetForm()
{
    CutLeaveHandlers(this);
}

QString TParaSetForm::Caption(const QString& key)
{
    // The loaded language text wins. The ini lookup runs only when that text is empty and both the
    // file name and the language id are set; otherwise an unknown key yields an empty string.
    QString text = prt::LangText(key);
    if (text.isEmpty() && !gLangFileName.isEmpty() && !gLangId.isEmpty())
        text = ReadIniString(gLangFileName, gLangId, key);
    return text;
}

QString TParaSetForm::Word(const QString& key)
{
    return Caption(key);
}

void TParaSetForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show, including after a hide; FShown keeps FormShow and the read to
    // the first one.
    if (FShown)
        return;
    FShown = true;
    FormShow();
    // The read starts once the dialog is on screen.
    QTimer::singleShot(0, this, [this] { RunRead(); });
}

void TParaSetForm::FormShow()
{
    ApplyFormFont(this);
    setWindowTitle(Word(QStringLiteral("_ParaSet")));
    btnSet->setText(Word(QStringLiteral("_Set")));
    btnClose->setText(Word(QStringLiteral("_Close")));
    // Captions and lists come before ApplyModelRules, so model rules act on controls that are
    // already filled. The accessible names come after them so they pick up the final label texts.
    InitLanguage();
    PrepareLists();
    ApplyModelRules();
    UpdateAccessibleNames();
    if (layout())
        layout()->activate();
    adjustSize();
}

bool TParaSetForm::ReadParameters(QString& result)
{
    // The closing procedures of the link leave no printer object behind: the block goes
    // over the TSPL object whatever the current kind.
    EnsurePrinterObject();
    EnsureTsplPrinterObject();
    ReadParamBlock(FBlock, result);
    // Only the exact text "OK" counts as success; any other text stays in result for the error box
    // in RunRead.
    return result == QLatin1String("OK");
}

bool TParaSetForm::WriteParameters()
{
    EnsurePrinterObject();
    EnsureTsplPrinterObject();
    return WriteParamBlock(FBlock);
}

void TParaSetForm::RunRead()
{
    // The state leaves NotStarted on the first call whatever the outcome, so a second call never
    // reads again.
    if (FReadState != TReadState::NotStarted)
        return;
    FBlock.fill(0);
    QString result;
    if (ReadParameters(result)) {
        FReadState = TReadState::Good;
        SplitSetting();
        btnSet->setEnabled(true);
        return;
    }
    FReadState = TReadState::Failed;
    btnSet->setEnabled(false);
    prt::MessageBoxPrt(result, Caption(QStringLiteral("_MSG_Title_Error")), prt::MB_ICONERROR_);
    // When a derived form returns false here, the timer never starts and the form stays open with
    // Set disabled.
    if (CloseAfterFailedRead())
        Timer1->start();
}

void TParaSetForm::btnSetClick()
{
    if (FReadState != TReadState::Good)
        return;  // nothing read: a write would send the zero block
    // A keyboard Set does not leave the edit: apply its clamp first.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        if (FNumberEdits.contains(edit))
            CheckValue(edit);
    if (!CheckBeforeSet())
        return;
    ReplacePrintSetting();
    // A failed write shows "_Err_ParaSet" and rejects the dialog, unlike a failed confirmation,
    // which keeps it open.
    if (!WriteParameters()) {
        ShowError(Caption(QStringLiteral("_Err_ParaSet")));
        reject();
        return;
    }
    // The write has no answer: only the printer's own block tells whether it took it. A
    // write that was not confirmed leaves the form open with the operator's edits, so Set
    // can be pressed again; nothing follows (no reset of a printer holding its old block).
    QString failure;
    if (!ConfirmWrite(failure)) {
        ShowError(failure);
        return;
    }
    const TCmdDoOutcome reset = AfterGoodWrite();
    ShowInfo(reset.Sent() ? Caption(QStringLiteral("_ParaSet_OK")) : NotRestartedText(true, reset));
    accept();
}

bool TParaSetForm::ConfirmWrite(QString& failure)
{
    EnsurePrinterObject();
    EnsureTsplPrinterObject();
    QString readResult;
    // ConfirmParamBlock checks the printer's block against FBlock. A failed read passes its own
    // text through, while a mismatch falls out of the switch to the generic "_ParaSet_Fail".
    switch (ConfirmParamBlock(FBlock, readResult)) {
    case TParamBlockCheck::Confirmed:
        return true;
    case TParamBlockCheck::ReadFailed:
        failure = readResult;
        return false;
    case TParamBlockCheck::Differs:
        break;
    }
    failure = Caption(QStringLiteral("_ParaSet_Fail"));
    return false;
}

void TParaSetForm::btnCloseClick()
{
    close();
}

void TParaSetForm::Timer1Timer()
{
    Timer1->stop();
    close();
}

void TParaSetForm::CheckValue(QLineEdit* edit)
{
    if (!edit)
        return;
    const QString text = paraset::CheckValueText(edit->text(), RangeOf(edit));
    if (text != edit->text())
        edit->setText(text);
}

std::optional<paraset::TValueRange> TParaSetForm::RangeOf(const QLineEdit* edit) const
{
    const auto it = FRanges.constFind(edit);
    if (it == FRanges.constEnd())
        return std::nullopt;
    return it.value();
}

void TParaSetForm::RegisterNumberEdit(QLineEdit* edit, int maxTyped, std::optional<paraset::TValueRange> range)
{
    if (!edit)
        return;
    // The validator is created with the edit as its parent. The range is stored only when one is
    // given, so RangeOf reports none otherwise and CheckValueText gets nullopt.
    edit->setValidator(new TFilterValidator(edit, paraset::TKeyFilter::Number, maxTyped));
    if (range)
        FRanges.insert(edit, *range);
    FNumberEdits.append(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { CheckValue(edit); });
}

void TParaSetForm::RegisterFilteredEdit(QLineEdit* edit, paraset::TKeyFilter filter, int maxTyped)
{
    if (edit)
        edit->setValidator(new TFilterValidator(edit, filter, maxTyped));
}

void TParaSetForm::SetEnableItems(TRadioGroup* group)
{
    if (group)
        group->SetItems({Word(QStringLiteral("_Disable")), Word(QStringLiteral("_Enable"))});
}

void TParaSetForm::SetSupportItems(TRadioGroup* group)
{
    if (group)
        group->SetItems({Word(QStringLiteral("_UnSupport")), Word(QStringLiteral("_Support"))});
}

void TParaSetForm::FillPaperTypes(QComboBox* combo, int count)
{
    QStringList items = {Word(QStringLiteral("_PaperType_Receipt")), Word(QStringLiteral("_PaperType_Label")),
                         Word(QStringLiteral("_PaperType_BlackMark"))};
    // mid(0, count) keeps the first count names in the order receipt, label, black mark. A count
    // of 2 drops black mark; a count above 3 yields all three.
    SetComboItems(combo, items.mid(0, count));
}

void TParaSetForm::SetComboItems(QComboBox* combo, const QStringList& items)
{
    if (!combo)
        return;
    const int keep = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    // The old index is kept when it still fits the new list; otherwise the first item is selected,
    // or none for an empty list. Example: index 2 with two new items becomes 0.
    combo->setCurrentIndex(keep >= 0 && keep < items.size() ? keep : (items.isEmpty() ? -1 : 0));
}

bool TParaSetForm::CheckOctets(const QList<TOctetRow>& rows)
{
    for (const TOctetRow& row : rows) {
        for (QLineEdit* edit : row.Edits) {
            // Null entries are skipped. The first edit whose text fails IsOctetText stops the
            // check, takes the focus with its text selected, and the error names its row's caption
            // with the range 0 to 255.
            if (!edit || paraset::IsOctetText(edit->text()))
                continue;
            ShowError(paraset::RangeMessage(Caption(QStringLiteral("Lang_All_00010021_11")), row.Caption, 0, 255));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    return true;
}

void TParaSetForm::UpdateAccessibleNames()
{
    QHash<QWidget*, QString> captions;
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy())
            captions.insert(label->buddy(), label->text().remove(QLatin1Char('&')));
    auto name = [&](QWidget* w) {
        const QString c = captions.value(w).trimmed();
        w->setAccessibleName(c.isEmpty() ? w->objectName() : c);
    };
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty() && !qobject_cast<QComboBox*>(e->parentWidget()))
            name(e);
    for (QComboBox* c : findChildren<QComboBox*>())
        name(c);
}

void TParaSetForm::ShowError(const QString& text)
{
    prt::MessageBoxPrt(text, Caption(QStringLiteral("_MSG_Title_Error")), prt::MB_ICONERROR_);
}

void TParaSetForm::ShowInfo(const QString& text)
{
    prt::MessageBoxPrt(text, Caption(QStringLiteral("_MSG_Title_Message")), prt::MB_ICONINFORMATION_);
}

QString TParaSetForm::NotReopenedText(int32_t openCode)
{
    return Caption(QStringLiteral("_ParaSet_NotReopened")) + QStringLiteral("\n\n") + OpenPortFailureMessage(openCode);
}

QString TParaSetForm::NotRestartedText(bool saved, const TCmdDoOutcome& reset)
{
    // An open failure is reported through OpenPortFailureMessage with its code; a write failure
    // gets the "_Err_WriteData" caption with the code.
    const QString what = reset.openFailed ? OpenPortFailureMessage(reset.code)
                                          : PortResultMessage(Caption(QStringLiteral("_Err_WriteData")), reset.code);
    return Caption(saved ? QStringLiteral("_ParaSet_SavedNoRestart") : QStringLiteral("_ParaSet_SentNoRestart")) +
           QStringLiteral("\n\n") + what;
}
