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

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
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
    // True when nothing is on its way that the printer will still take or answer: it
    // handles nothing now, nothing of its own waits to go out, and it was fed `written`
    // bytes (what the host wrote to the line so far: a line keeps every byte for the
    // printer) or takes nothing more (held, lost part-way, hung up, stopped). Tests wait
    // for it in place of a fixed time.
    bool delivered(qint64 written) const;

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
    std::atomic<bool> busy_{true};   // from the end of a wait for input until the next
    std::atomic<bool> gone_{false};  // takes nothing more: lost part-way, hung up, ended
    std::thread thread_;
};

// The line of a test case that runs over both kinds: over the network the simulator's TCP
// port as it is; over a serial line a pseudo-terminal of its own as COM<com> at that baud
// rate (PRT_COM_DEVICE_<com> names it while the object lives).
class SimTestLine {
public:
    SimTestLine(SimPrinter& printer, bool serial, const QString& networkPort, int com, int baud);
    ~SimTestLine();
    SimTestLine(const SimTestLine&) = delete;
    SimTestLine& operator=(const SimTestLine&) = delete;

    bool ok() const { return !pty_ || pty_->ok(); }
    QString portString() const { return port_; }
    bool serial() const { return pty_ != nullptr; }
    // A serial line carries bytes at its baud rate (10 bits a byte) both ways, as a real one
    // does; by default it is as fast as the engine writes.
    void paceAtBaud() { if (pty_) pty_->setPace(baud_ / 10); }
    // The serial line's printer end stops: what the line still holds is never read.
    void stop();
    // Over a serial line SimPty::delivered(written); over the network true (the network
    // port tells for itself: SimTcpServer::delivered()).
    bool delivered(qint64 written) const { return !pty_ || pty_->delivered(written); }

private:
    std::unique_ptr<SimPty> pty_;
    QByteArray envName_;
    std::optional<QByteArray> oldEnv_;
    QString port_;
    int baud_ = 0;
};

} // namespace prt::sim
