#pragma once
// The windows the main window opens, each with a function that opens it and a model the
// main window offers that function for, as the reach tests walk them (over the network and
// on a serial line): typed by hand from the main window's dispatch and its buttons.
#include "FormMain_Label.h"
#include "SimPrinter.h"
#include "mdlFunctionDispatch.h"
#include "SimProto.h"
#include "TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QString>
#include <ostream>

namespace reach {

// The separate firmware update program, started by the firmware update button.
inline constexpr char kUpdateTool[] = "update tool";

// The file a stand-in for the update tool under the folder `root` leaves when it runs.
inline QString UpdateToolRan(const QString& root)
{
    return root + "fwtool.ran";
}
// Puts that stand-in under `root`; the firmware update button starts it from now on
// (SetFirmwareToolPathForTest({}) undoes that).
inline void InstallUpdateTool(const QString& root)
{
    const QString tool = root + "fwtool.sh";
    prt::test::WriteTestFile(tool, ("#!/bin/sh\ntouch '" + UpdateToolRan(root) + "'\n").toUtf8());
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    SetFirmwareToolPathForTest(tool);
}

// What the printer answers beyond the simulator's defaults (firmware 1.0.0, no paper mode,
// no update method).
enum class Answer { Defaults, NoVersion, Version1_3, PaperMode7, UpdateMethodDfu };

inline void Prepare(prt::sim::SimPrinter& printer, Answer a)
{
    using prt::test::Hex;
    switch (a) {
    case Answer::Defaults:
        break;
    case Answer::NoVersion:
        prt::sim::SimSetVersion(printer, {});
        break;
    case Answer::Version1_3:
        prt::sim::SimSetVersion(printer, Hex("01 03 00"));
        break;
    case Answer::PaperMode7:
        prt::sim::SimSetKeyValue(printer, 312, Hex("07"));
        break;
    case Answer::UpdateMethodDfu:
        prt::sim::SimSetValue(printer, "update_method", "\"dfu\"\r\n");
        break;
    }
}

struct ReachRow {
    const char* window;    // window class, or kUpdateTool
    const char* function;  // the button or menu item that opens it
    const char* model;     // a model the main window offers
    Answer printer = Answer::Defaults;
    // The function is offered for the model on a network port only.
    bool networkOnly = false;
};

inline constexpr Answer kDefaults = Answer::Defaults;

inline const ReachRow kReach[] = {
    // parameter forms, by family
    {"T_frmParaSet_W7X_ZR905K", "btnParameterSetting", "MNT512B-U"},
    {"T_frmParaSet_V64", "btnParameterSetting", "V64"},
    {"T_frmParaSet_V52", "btnParameterSetting", "V52"},
    {"T_frmParaSet_U9", "btnParameterSetting", "U9"},
    {"T_frmParaSet_F58S", "btnParameterSetting", "F58S"},
    {"T_frmParaSet_Trev", "btnParameterSetting", "Trev"},
    {"T_frmParaSet_Z12", "btnParameterSetting", "Z12"},
    {"T_frmParaSet_Z34", "btnParameterSetting", "Z34"},
    {"T_frmParaSet_J27", "btnParameterSetting", "J27"},
    {"T_frmParaSet_QX", "btnParameterSetting", "QX"},
    {"T_frmParaSet_F58D", "btnParameterSetting", "F58D"},
    {"T_frmParaSet_W16", "btnParameterSetting", "W16"},
    {"T_frmParaSet_W16_Vuzivaz", "btnParameterSetting", "W16", Answer::NoVersion},
    {"T_frmParaSet_BQM", "btnParameterSetting", "BQM"},
    {"T_frmParaSet_BQM260", "btnParameterSetting", "BQM260"},
    {"T_frmParaSet_J83", "btnParameterSetting", "J83"},
    {"T_frmParaSet_W7X", "btnParameterSetting", "W7X", Answer::Version1_3},
    {"T_frmParaSet_W7X_Vuzivaz", "btnParameterSetting", "W7X"},
    {"T_frmParaSet_W16P", "btnParameterSetting", "W16P"},
    {"T_frmParaSet_BTN7", "btnParameterSetting", "BTN7"},
    {"T_frmParaSet_BTN7_Vuzivaz", "btnParameterSetting", "BTN7", Answer::NoVersion},
    {"T_frmParaSet_ZR", "btnParameterSetting", "ZR905K"},
    // information and test text
    {"T_frmPrinterInformation", "btnPrinterInformation", "V64"},
    {"T_frmPrintTextLabel", "btnPrintText", "V64C"},
    {"T_frmPrintTextLabelCpclV52bt", "btnPrintText", "TE62"},
    {"T_frmPrintText", "btnPrintText", "F58S"},
    {"TForm25", "btnPrintText", "V52", Answer::PaperMode7},
    // downloads, the font manager and the storage manager
    {"TfrmDLUF", "Button1", "V64"},
    {"TfrmDLFile", "Button2", "V64"},
    {"TfrmDLFile_ZR", "Button2", "ZR905K"},
    {"TfrmDLF", "Button3", "V52"},
    {"T_frmTempletManage", "mitemTempletManage", "V64"},
    // firmware (on a serial port the firmware button is there for eight models only)
    {"TfrmGDL", "btnDFU", "V64"},
    {"TfrmDFU_W16P", "btnDFU", "W16", kDefaults, true},
    {"TfrmDFU_W16P", "btnDFU", "BTN7"},
    {"TfrmDFU_W16P", "btnWifiFirewateDownload", "W16P"},
    {"TfrmDownFirmwareSelType", "btnDFU", "V52R", Answer::UpdateMethodDfu},
    {kUpdateTool, "btnDFU", "F58S"},
    {kUpdateTool, "btnDFU", "ZR905K", kDefaults, true},
    {"TForm11", "btnFWAllUpdate", "ZR905K", kDefaults, true},
    // tools
    {"T_frmPrinterStatus", "Button4", "V64"},
    {"TfrmRfidSet", "btnRfidSet", "GS-PR540D"},
    {"T_frmScanTest", "btnScanTest", "ZR905K"},
    {"TfrmAdvancedSettings", "btnAdvancedSettings", "V64"},
    {"T_frmCommandTest", "btnCommandTest", "V52"},
    {"TForm13", "btnIPMessage", "ZR905K", kDefaults, true},
    {"T_frmPrinterManage_Label", "btnAddPrinter", "V64"},
    {"T_frmPrinterManage_Label", "btnModifyPrinter", "V64"},
};

inline void PrintTo(const ReachRow& r, std::ostream* os)
{
    *os << r.model << " " << r.function << " -> " << r.window;
}

// The windows of the opener table the main window does not open itself.
inline const char* const kNotFromTheMainWindow[] = {
    "TFormNet",                // from the advanced settings
    "T_frmDownloadFile_TSPL",  // from the storage manager
    "TfrmDLFont",              // made at start only
    "T_frmImagesManageTSPL",   // made at start only
};

// The button (or the printer list's menu item) is there for the operator to press.
inline bool Offered(const T_frmMain_Label& form, const QString& function)
{
    if (function == QLatin1String("mitemTempletManage"))
        return form.mitemTempletManage->isVisible() && form.mitemTempletManage->isEnabled();
    const auto* b = form.findChild<QPushButton*>(function);
    return b && b->isVisibleTo(&form) && b->isEnabled();
}

} // namespace reach
