#pragma once
// The three roads a window's commands take to a printer, for the tests that check they keep
// their order: a printer that serves many connections at once (and, given a lag, gets to
// what they bring late, newest connection first), one that serves one connection at a time,
// and a 9600-baud serial line.
#include "SimPty.h"
#include "SimTcpServer.h"

#include <memory>
#include <utility>

namespace prt::sim {

enum class SimRoad { ManyConnections, OneConnection, Serial9600 };

inline constexpr std::pair<SimRoad, const char*> kSimRoads[] = {
    {SimRoad::ManyConnections, "a printer serving many connections"},
    {SimRoad::OneConnection, "a printer serving one connection at a time"},
    {SimRoad::Serial9600, "a 9600-baud serial line"}};

// One road to `printer`: over many connections a server of its own, over one connection the
// printer's usual `server`, over the serial line a paced pseudo-terminal as COM<com>.
class SimRoadLine {
public:
    SimRoadLine(SimRoad road, SimPrinter& printer, SimTcpServer& server, int com) : net_(&server)
    {
        if (road == SimRoad::ManyConnections) {
            many_ = std::make_unique<SimTcpServer>(printer, 0, SimReceiveLog{}, QStringLiteral("127.0.0.1"),
                                                   SimServing::Many);
            net_ = many_.get();
        } else if (road == SimRoad::Serial9600) {
            serial_ = std::make_unique<SimTestLine>(printer, true, server.portString(), com, 9600);
            serial_->paceAtBaud();
            net_ = nullptr;
        }
    }
    ~SimRoadLine()
    {
        if (many_)
            many_->stop();
    }
    SimRoadLine(const SimRoadLine&) = delete;
    SimRoadLine& operator=(const SimRoadLine&) = delete;

    bool ok() const { return serial_ ? serial_->ok() : net_->ok(); }
    QString portString() const { return serial_ ? serial_->portString() : net_->portString(); }
    // Connections opened beside one still open (none over the serial line).
    int overlaps() const { return net_ ? net_->overlaps() : 0; }
    // The many-connection printer gets to what comes `ms` late (the other roads: no effect).
    void setHandlingLag(int ms)
    {
        if (many_)
            many_->setHandlingLag(ms);
    }

private:
    std::unique_ptr<SimTcpServer> many_;
    std::unique_ptr<SimTestLine> serial_;
    SimTcpServer* net_ = nullptr;
};

} // namespace prt::sim
