#pragma once
// The simulated printer's serial port: a pseudo-terminal in raw mode. The engine opens
// slavePath() as a serial device (tests map it to a COM number through
// PRT_COM_DEVICE_<n>). A reader thread feeds the printer and writes replies back with
// its faults applied. Like a printer at the end of a cable, the simulator keeps no slave
// descriptor open itself: the engine may open and close the slave any number of times,
// and while nobody has it open the line just waits (bytes written before a close are
// still read). "Disconnect after N bytes" (N counted from when the faults were last set)
// hangs the line up for good: the master closes, and the engine's reads and writes fail.
//
// A line may be paced (setPace: bytes per second, as a serial line of ten times that baud
// rate carries them; replies too) and held (setHeld: nothing is read, as when the printer
// stops the line by flow control; what the engine writes waits in the line).
#include "SimTransport.h"

#include <QString>
#include <atomic>
#include <thread>

namespace prt::sim {

class SimPty {
public:
    explicit SimPty(SimPrinter& printer, SimReceiveLog log = {});
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    bool ok() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    void stop();

    // 0 (the default): as fast as the engine writes.
    void setPace(int bytesPerSecond) { pace_ = bytesPerSecond; }
    void setHeld(bool held) { held_ = held; }

private:
    void run();
    // Sends bytes the printer says on its own (after their time on a paced line); false
    // when stopping.
    bool sendPaced(const QByteArray& bytes);

    SimPrinter& printer_;
    SimReceiveLog log_;
    int master_ = -1;
    int wake_[2] = {-1, -1};
    QString slavePath_;
    std::atomic<int> pace_{0};
    std::atomic<bool> held_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace prt::sim
