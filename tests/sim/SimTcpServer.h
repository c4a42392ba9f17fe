#pragma once
// The simulated printer's network port: listens on a loopback address (127.0.0.1 unless
// another 127.x.y.z is given, so several printers can share one port) and serves one
// connection at a time (sequential reconnects are fine). Received bytes go to the
// printer's feed(); replies go back with the printer's faults applied.
#include "SimTransport.h"

#include <QString>
#include <netinet/in.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace prt::sim {

class SimTcpServer {
public:
    // port 0 = an ephemeral port (see port()). Listening starts here; ok() tells.
    // An address outside 127.0.0.0/8 is refused (ok() false).
    explicit SimTcpServer(SimPrinter& printer, uint16_t port = 0, SimReceiveLog log = {},
                          const QString& address = QStringLiteral("127.0.0.1"));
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
    // True when nothing is on its way either way: every byte the host (the program under
    // test, in this process) wrote on the connection has reached the printer and been
    // handled (nothing unread, nothing taken and not yet answered), nothing the printer
    // says on its own waits to go out, and every byte the printer sent has reached the
    // host's socket (acknowledged), so the host's next read takes it without waiting.
    // Without a connection: none waits to be accepted and nothing of the printer's own
    // waits to go out. A printer lost part-way (silent, no longer reading, closed) handles
    // nothing more: nothing is on its way that it will take. Tests wait for it in place of a fixed time (bytes the host wrote
    // into a connection the printer dropped are lost: nothing waits for them).
    bool delivered() const;

private:
    void run();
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
