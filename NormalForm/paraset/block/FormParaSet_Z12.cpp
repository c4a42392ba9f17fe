/*
 * Configures the shared layout-A parameter form for the Z12 models. FormParts picks the Bluetooth
 * group with its key filters, the language group, speed items 2 to 4 and two paper types.
 * InitLanguage captions the controls using other forms' key prefixes. ApplyModelRules decides from
 * a model list whether the Bluetooth controls are usable, and CheckBeforeSet enforces the password
 * length only when they are. AfterGoodWrite sends the reset once the base form has confirmed the
 * write.
 */
#include "FormParaSet_Z12.h"

#include "PrinterCMD.h"
#include "mdlCurrentPrinter.h"
#include "mdlParaSetWidgets.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
TLayoutAParts FormParts()
{
    TLayoutAParts p;
    p.Bluetooth = true;
    p.BTNameFilter = paraset::TKeyFilter::BTName;
    p.BTPasswordFilter = paraset::TKeyFilter::BTPassword;
    p.Language = true;
    p.SpeedItems = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    // Only the first two paper type names are used; InitLanguage fills the judge-paper list with
    // the same count of 2.
    p.PaperTypes = 2;
    return p;
}
} // namespace

T_frmParaSet_Z12::T_frmParaSet_Z12(QWidget* parent) : TParaSetLayoutAForm(QStringLiteral("Z12"), FormParts())
{
    // The base constructor takes no parent, so the parent is set here; passing the current window
    // flags keeps them, since a setParent without flags would reset them.
    setParent(parent, windowFlags());
    setObjectName(QStringLiteral("T_frmParaSet_Z12"));
}

void T_frmParaSet_Z12::InitLanguage()
{
    gpbBT->setTitle(Word(QStringLiteral("_BTSet")));
    lblBTName->setText(Word(QStringLiteral("_BTName")));
    lblBTPWD->setText(Word(QStringLiteral("_BTPWD")));
    CaptionControls(QStringLiteral("FormParaSet_Z12_"), {"lblBTNameLen", "chkSimplePairing"});
    CaptionControls(QStringLiteral("FormParaSet_260_"),
                    {"lblBTPWDLen", "gpbReprintWhenError", "gpbPrintReprint", "lblDensity", "gpbAutoPosition",
                     "gpbOther", "lblJudgePaperMode", "lblStopPrint1", "lblStopPrint2"});
    CaptionControls(QStringLiteral("FormParaSet_W7X_"), {"lblHeatAdj", "lblPrintSpeed"});
    CaptionControls(QStringLiteral("FormParaSet_BQM_"), {"gpbLanguage", "lblInternationalCharacter", "lblCodepage"});
    SetEnableItems(gpbReprintWhenError);
    SetEnableItems(gpbPrintReprint);
    SetEnableItems(gpbAutoPosition);
    FillPaperTypes(cmbJudgePaperMode, 2);
}

void T_frmParaSet_Z12::ApplyModelRules()
{
    // FBluetooth is true only when the current base model name is in the "V64WithBT" parameter
    // list; the enabling below, CheckBeforeSet and HasBluetooth all read it.
    FBluetooth = paraset::ModelInList(PrtBasName, ReadParameterSetNow(QStringLiteral("V64WithBT")));
    HideLanguageForOnlyChinese();
    txtBTName->setEnabled(FBluetooth);
    txtBTPWD->setEnabled(FBluetooth);
    chkSimplePairing->setEnabled(FBluetooth);
}

bool T_frmParaSet_Z12::CheckBeforeSet()
{
    // The password is trimmed before its length is checked. Models without Bluetooth skip this
    // test, because their password edit is disabled.
    if (FBluetooth && txtBTPWD->text().trimmed().size() != 4) {
        ShowError(Caption(QStringLiteral("_Err_BTPWD_Len")));
        return false;
    }
    return TParaSetLayoutAForm::CheckBeforeSet();
}

TCmdDoOutcome T_frmParaSet_Z12::AfterGoodWrite()
{
    // The settings are stored either way; a reset that never reached the
    // printer is told in the end box (no box of the open's own).
    EnsurePrinterObject();
    return CmdDoQuiet(QByteArray(KEY_reset_printer));
}
