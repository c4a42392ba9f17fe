#pragma once
// The simulator behind a download window test, shared by the file window, font manager and
// confirmation tests: the printer answering in `ppl` on a server of its own as the current
// port, and everything a case leaves behind undone.
#include "PrinterCMD.h"
#include "PrtTick.h"
#include "SimDefaults.h"
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimTcpServer.h"
#include "mdlCurrentPrinter.h"
#include "mdlDLCommon.h"
#include "mdlDLListing.h"
#include "mdlDLThread.h"
#include "mdlPrinterLib.h"

#include <memory>

// The standard handlers and download defaults of `ppl`, a server, its port string as the
// current port. False when the server did not start.
inline bool StartDownloadSim(prt::sim::SimPrinter& printer, std::unique_ptr<prt::sim::SimTcpServer>& server, const QByteArray& ppl)
{
    prt::sim::AddStandardHandlers(printer);
    prt::sim::SimSetDownloadDefaults(printer, ppl);
    server = std::make_unique<prt::sim::SimTcpServer>(printer);
    if (!server->ok())
        return false;
    SetCurrentPortString(server->portString());
    return true;
}

// The senders' and listings' test hooks and the sleeps back to real time, the printer
// objects gone, the guarded open's flag cleared, the server stopped, the stored-file state
// cleared.
inline void EndDownloadSim(prt::sim::SimTcpServer& server)
{
    prt::dl::SetDLOpenFileDialog({});
    prt::dl::SetDLSleeperForTests({});
    prt::dl::SetListingTimesForTests({});
    prt::SetSleepHook(nullptr);
    TsplDestroyGlobalPrinter();
    EscDestroyPrinter();
    SetCmdOpenedFlag(0);
    server.stop();
    prt::dl::DLStored() = prt::dl::TDLStoredState{};
}
