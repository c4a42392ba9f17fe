#pragma once
// The program's waits for the simulated printer's answer, ended once it has answered.
//
// The link's sleeps (prt::SleepMs) and a download sender's waits stand for the time a
// printer takes to answer. A test that cuts them to a few ms to run fast finds no answer
// yet on a loaded machine; one that keeps them runs slowly. While a TAnsweredWaits lives,
// every write of the program is counted (over the link's table in use for each library
// when it was made, which it puts back at its end), and Sleep(ms) returns as soon as
// Answered() holds, at most after ms or 2 s, whichever is longer (a printer that never
// takes what was written). It installs Sleep as the link's sleep hook; a test passes it on
// to other waits it wants ended so (a download sender's sleeper).
//
// Answered(): nothing is on its way that the printer will still take or answer. Over the
// network the printer's port tells (SimTcpServer::delivered()); over a serial line the
// printer has been fed every byte the program wrote, or takes nothing more
// (SimTestLine::delivered()), and handles nothing.
//
// Header only: a test that includes it links the simulator (prt_sim). One at a time.
#include "PrtTick.h"
#include "SimPrinter.h"
#include "SimPty.h"
#include "SimTcpServer.h"
#include "TestSupport.h"
#include "mdlPrinterLibApi.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace prt::test {

class TAnsweredWaits {
public:
    TAnsweredWaits(const prt::sim::SimPrinter& printer, const prt::sim::SimTcpServer& server)
    {
        S& s = state();
        s.printer = &printer;
        s.server = &server;
        s.line = nullptr;
        s.written = 0;
        for (const prt::sdk::Lib lib : kLibs) {
            const int i = int(lib);
            s.inner[i] = &PrtSdkApiOf(lib);
            s.counting[i] = *s.inner[i];
            s.counting[i].WriteData = &CountingWrite;
            s.old[i] = SetPrtSdkApi(lib, &s.counting[i]);
        }
        s.oldSleep = prt::SetSleepHook(&Sleep);
    }
    ~TAnsweredWaits()
    {
        S& s = state();
        prt::SetSleepHook(s.oldSleep);
        for (const prt::sdk::Lib lib : kLibs)
            SetPrtSdkApi(lib, s.old[int(lib)]);
        s.printer = nullptr;
        s.server = nullptr;
        s.line = nullptr;
    }
    TAnsweredWaits(const TAnsweredWaits&) = delete;
    TAnsweredWaits& operator=(const TAnsweredWaits&) = delete;

    // The line the program talks to from now on (a serial one counts the bytes fed from
    // now on; none, or one over the network: the network port tells). Nothing is on its
    // way when it is set.
    void SetLine(const prt::sim::SimTestLine* line)
    {
        S& s = state();
        s.line = line;
        s.writtenBefore = s.written;
        s.fedBefore = s.printer->fedBytes();
    }

    static bool Answered()
    {
        const S& s = state();
        if (!s.printer || !s.server)
            return true;
        if (s.line && s.line->serial())
            return s.line->delivered(s.fedBefore + (s.written - s.writtenBefore));
        return s.server->delivered();
    }
    static void Sleep(uint32_t ms)
    {
        QElapsedTimer t;
        t.start();
        const qint64 limit = std::max<qint64>(ms, 2000);
        while (!Answered() && !t.hasExpired(limit))
            QThread::msleep(1);
    }
    // For checks of what the printer received: true once Answered() (within some 3 s).
    static bool WaitAnswered() { return WaitFor([] { return Answered(); }); }

private:
    static constexpr std::array<prt::sdk::Lib, 3> kLibs = {prt::sdk::Lib::Tspl, prt::sdk::Lib::Esc,
                                                           prt::sdk::Lib::Cpcl};
    struct S {
        const prt::sim::SimPrinter* printer = nullptr;
        const prt::sim::SimTcpServer* server = nullptr;
        const prt::sim::SimTestLine* line = nullptr;
        std::atomic<qint64> written{0};
        qint64 writtenBefore = 0, fedBefore = 0;  // when the line was set
        std::array<const PrtSdkApi*, 3> inner{}, old{};
        std::array<PrtSdkApi, 3> counting{};
        prt::SleepHook oldSleep = nullptr;
    };
    static S& state()
    {
        static S s;
        return s;
    }
    static int CountingWrite(prt::sdk::Lib lib, prt::sdk::Handle h, const uint8_t* data, uint32_t length)
    {
        S& s = state();
        const int rc = s.inner[int(lib)]->WriteData(lib, h, data, length);
        if (rc == 0)
            s.written += length;
        return rc;
    }
};

} // namespace prt::test
