/*
 * Brings the main window up and down for the tests. ResetMainState frees and clears the module
 * state the window reads. StartMainWindow writes the printer list, runs the start-up steps and
 * then builds and shows the window. StopMainWindow destroys the window, finalises start-up and
 * resets again. OpenPortOnItsOwn checks from outside whether a port line is free.
 */
#include "MainFixture.h"

#include "FormMain_Label.h"
#include "PrtIni.h"
#include "PrtSdk.h"
#include "PrtTexts.h"
#include "mdlASetFtnA.h"
#include "mdlCurrentPrinter.h"
#include "mdlGlobalVar.h"
#include "mdlKesaVar.h"
#include "mdlLangText.h"
#include "mdlLanguage.h"
#include "mdlModelCatalog.h"
#include "mdlModuleState.h"
#include "mdlPrinterLib.h"
#include "mdlPrinterTypeList.h"
#include "mdlPrtDll.h"
#include "mdlStartup.h"
#include "mdlUsbVidPidCheck.h"

namespace mainwin {

void ResetMainState()
{
    FreeKesaVar();
    FreeGlobalVar();
    FreeConstLangV();
    FreeConstVar();
    FreeCurrentFtnA();
    FreeASetFtnA();
    FreePrtLangDll();
    FreePrtCommandsDll();
    ResetModuleStateForTest();
    ResetLanguageStateForTest();
    SetSystemLangIdForTest(1033);
    SetProgramArgs({});
    ClearLangStrings();
    prt::ClearLangTexts();
    prt::IniClearCache();
    ClearPrinterTypeListState();
    ClearCurrentPrinterNames();
    FreeModelLists();
    // The model lists are freed just above and built again here, so a start after a reset finds
    // them ready.
    BuildModelLists();
    // Tests never look at the machine's real USB devices.
    SetUsbIdentitySource([] { return QStringList(); });
    ClearMatchedUsbVpid();
    SetCurrentPortString("USB");
    SetPrinterSdkKind(0);
}

std::unique_ptr<T_frmMain_Label> StartMainWindow(const TempProgram& p, const QByteArray& printerList)
{
    // The list is written before the start-up steps so they read this test's printers.
    TempProgram::Write(p.ListPath(), printerList);
    InitStartupModules();
    InitStartupModes();
    CreateGlobalSingletons();
    auto form = std::make_unique<T_frmMain_Label>();
    form->show();
    return form;
}

void StopMainWindow(std::unique_ptr<T_frmMain_Label>& form)
{
    form.reset();
    FinalizeStartup();
    ResetMainState();
}

int OpenPortOnItsOwn(const QString& port)
{
    prt::sdk::Handle h = 0;
    // Uses a printer object of its own on the Esc library, apart from any handle the main window
    // holds; it is destroyed whatever the open returned.
    prt::sdk::PrinterCreator(prt::sdk::Lib::Esc, &h, u"line check");
    const int code = prt::sdk::PortOpen(prt::sdk::Lib::Esc, h, reinterpret_cast<const char16_t*>(port.utf16()));
    prt::sdk::PrinterDestroy(prt::sdk::Lib::Esc, &h);
    return code;
}

} // namespace mainwin
