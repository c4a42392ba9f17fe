#pragma once
// The simulated printer's network port: listens on a loopback address (127.0.0.1 unless
// another 127.x.y.z is given, so several printers can share one port). Received bytes go
// to the printer's feed(); replies go back with the printer's faults applied.
//
// A printer serves one connection at a time (the default: sequential reconnects are fine;
// a connection that comes while another is open waits until that one ends), or many at
// once: every connection is taken as it comes and read on its own, and the printer handles
// what they bring as it gets to it (setHandlingLag). Serving many, replies go out at once,
// shaped by the reply faults (ShapeReply); the connection faults, reply delays and paces,
// endless answers, unsolicited bytes and link restarts are the one-at-a-time printer's.
#include "SimTransport.h"

#include <QString>
#include <netinet/in.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace prt::sim {

enum class SimServing { OneAtATime, Many };

class SimTcpServer {
public:
    // port 0 = an ephemeral port (see port()). Listening starts here; ok() tells.
    // An address outside 127.0.0.0/8 is refused (ok() false).
    explicit SimTcpServer(SimPrinter& printer, uint16_t port = 0, SimReceiveLog log = {},
                          const QString& address = QStringLiteral("127.0.0.1"),
                          SimServing serving = SimServing::OneAtATime);
    ~SimTcpServer();
    SimTcpServer(const SimTcpServer&) = delete;
    SimTcpServer& operator=(const SimTcpServer&) = delete;

    bool ok() const { return listenFd_ >= 0; }
    uint16_t port() const { return port_; }
    const QString& address() const { return address_; }
    // The engine's port string for this server: "NET,<address>:<port>".
    QString portString() const { return QStringLiteral("NET,%1:%2").arg(address_).arg(port_); }
    // Stops accepting, drops the current connection and joins the thread.
    void stop();
    // Closes the current connection (if any); the server keeps listening.
    void dropConnection();
    // True when a connection to the server is accepted now (after a link restart: once it
    // listens again). The probe connection closes at once without a byte.
    bool acceptsConnections() const;
    // True when nothing is on its way either way: every byte the host (the program under test,
    // in this process) wrote on the connection has reached the printer and been handled
    // (nothing unread, nothing taken and not yet answered), nothing the printer says on its own
    // waits to go out, and every byte the printer sent has reached the host's socket
    // (acknowledged), so the host's next read takes it without waiting. Without a connection:
    // none waits to be accepted and nothing of the printer's own waits to go out. A printer
    // lost part-way (silent, no longer reading, closed) handles nothing more: nothing is on its
    // way that it will take. Tests wait for it in place of a fixed time (bytes the host wrote
    // into a connection the printer dropped are lost: nothing waits for them).
    bool delivered() const;

    // Connections that came while an earlier one to this printer was still open: its client
    // had not closed it (nor did within kOverlapGraceMs of the new one coming). One at a
    // time, the new one waited for it; serving many, both were open together.
    int overlaps() const { return overlaps_; }
    static constexpr int kOverlapGraceMs = 50;
    // Serving many: the printer gets to what comes in `ms` after the first of it came, and
    // takes what came meanwhile newest connection first (each connection's bytes in their
    // order), as a busy printer whose connections are served in no set order may. 0 (the
    // default): at once, in the order it came.
    void setHandlingLag(int ms) { lagMs_ = ms; }

private:
    struct Many;
    struct ManyConn;
    void runMany();
    void readMany(const std::shared_ptr<ManyConn>& conn);
    void handleMany();
    void run();
    // The next connection, once one comes (busy from its accept, without delay on its
    // writes); -1 when the server stops.
    int acceptConnection();
    // Serves one connection until it ends; the number of bytes that came in (-1 when the
    // server dropped it before any came).
    long long serve(int fd);
    // The rest of a connection after a mid-transfer fault (SimMidCut::Then as int).
    long long AfterMidCut(int fd, int then, long long inCount);

    SimPrinter& printer_;
    SimReceiveLog log_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};   // stop pipe
    int dropWake_[2] = {-1, -1}; // drop-connection pipe
    uint16_t port_ = 0;
    QString address_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    // When the printer restarts its link (SimPrinter::restartLink), serve() shuts the
    // listening socket down (connects are refused, ECONNREFUSED) and drops the connection;
    // after the asked time run() listens again on the same address and port.
    int linkRestartMs_ = -1;
    SimServing serving_ = SimServing::OneAtATime;
    std::unique_ptr<Many> many_;
    std::atomic<int> overlaps_{0};
    std::atomic<int> lagMs_{0};
    // The connection being served (-1 when none), for delivered(); the thread that serves
    // it is busy from the moment its wait for input ends until it waits again.
    mutable std::mutex connMutex_;
    int connFd_ = -1;
    sockaddr_in connPeer_{}, connSelf_{};  // the connection's far (host) and near address
    mutable int hostFd_ = -1;              // the host's end as last found
    int HostEnd() const;
    std::atomic<bool> busy_{false};
    std::atomic<bool> gone_{false};  // the connection's printer was lost part-way
};

} // namespace prt::sim
