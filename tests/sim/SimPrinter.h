#pragma once
// The simulated printer's brain, independent of the transport: bytes in, replies out.
// Protocol handlers are chained; each looks at the unconsumed input and either takes a
// whole command from its front (and appends its reply), asks for more bytes, or passes.
// Everything received is recorded. Thread-safe: transports call feed() from their
// own threads while a test inspects the record.
#include <QByteArray>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace prt::sim {

class SimPrinter;

class SimHandler {
public:
    virtual ~SimHandler() = default;
    enum : int { NotMine = -1, NeedMore = 0 };
    // Returns the number of bytes taken from the front of `in` (> 0, reply appended to
    // `reply`), NeedMore when `in` starts with an incomplete command of this handler,
    // or NotMine. Called with the printer's lock held: use `printer` only for its
    // state accessors, never feed().
    virtual int consume(SimPrinter& printer, const QByteArray& in, QByteArray& reply) = 0;
};

// Faults the transport applies to replies and to the connection.
struct SimFaults {
    bool noReply = false;          // swallow every reply
    int replyDelayMs = 0;          // send replies this late
    int shortReplyBytes = -1;      // >= 0: send only the first N bytes of each reply
    bool garbage = false;          // replace each reply by as many bytes of 0xA5
    int disconnectAfterBytes = -1; // >= 0: close the connection once this many bytes came in
    int splitReplyAt = -1;         // > 0: send each reply in two writes, split here,
    int splitDelayMs = 60;         //      this many ms apart
    // Faults part way through a transfer; N counts the bytes that came in since the faults
    // were set (or, over the network, since the connection began when that is later).
    int silentAfterBytes = -1;     // >= 0: after N bytes the printer is gone but the line
                                   //      still takes bytes: nothing more is handled or answered
    int stopReadingAfterBytes = -1;// >= 0: after N bytes nothing more is read (the bytes wait
                                   //      in the line or the socket); the connection stays
    int closeAfterBytes = -1;      // >= 0: after N bytes the printer ends the connection in
                                   //      order (network: FIN; serial: the line hangs up)
    // Downloads are taken whole and answered as usual, but nothing is added to (or replaced
    // in) the stored lists: TSPL storage, direct printer-language and packet downloads.
    bool storesNothing = false;
    // A printer that ends the connection once it has stored a download (it restarts its link
    // after storing; on a serial line: the line hangs up, an adapter pulled after the last
    // byte). The download itself is stored as usual. On a serial line the line hangs up
    // endLinkAfterStoreMs after the store (the printer's time to store and restart): the
    // program's last write waits the line time of its bytes, and a line that hung up before
    // that wait ended would fail the write itself (its bytes did not surely leave).
    bool endsLinkAfterStore = false;
    int endLinkAfterStoreMs = 150;
    // A printer that never goes quiet: from the moment a connection opens (a serial line:
    // while it is open) it sends `chatterByte` every chatterMs ms between its answers.
    int chatterMs = 0;
    char chatterByte = 0x11;
};

// How the printer answers its stored-file listings ("~!F", the ZPL and DPL directories,
// getval "bitmaps" / "labels" / "autoform" / "fonts", "ZZZFILES"): a printer that answers
// late, slowly, or lists names in another letter case than they were sent in.
struct SimListingShape {
    int delayMs = 0;   // the answer starts this many ms after the question came in
    int byteMs = 0;    // > 0: the answer comes one byte every byteMs ms
    enum class Case { AsStored, Lower, Upper } names = Case::AsStored;
    // A printer that never goes quiet: in place of its answer it sends "x" one every byteMs
    // ms (at least 1) for ever, with no line end, until the host closes the connection (on a
    // serial line: until nobody has the line open) or the transport stops.
    bool endless = false;
    // A pause inside the answer: its first pauseAtByte bytes, then, pauseMs later, the rest
    // (a network segment sent again, a printer walking its flash).
    int pauseAtByte = -1;
    int pauseMs = 0;
};

// The printer lost part-way through a transfer, as the fault tables drive it: silent, no
// longer reading, closing (FIN) or resetting (RST) once `afterBytes` came in; and one that
// takes everything and stores nothing.
struct SimHalfWayFault {
    const char* what;
    SimFaults faults;
};
std::vector<SimHalfWayFault> SimHalfWayFaults(int afterBytes);

class SimPrinter {
public:
    SimPrinter();
    ~SimPrinter();

    // Handlers are asked in the order added. A scripted reply (below) is asked first.
    void addHandler(std::unique_ptr<SimHandler> handler);

    // Scripted exchange: when the unconsumed input starts with `request`, it is taken
    // and `reply` is sent. Scripts are used once each, in order added, before handlers.
    // Input that is only the beginning of the next script's request waits for more bytes.
    void script(const QByteArray& request, const QByteArray& reply);

    // Transport entry: takes received bytes, returns the reply bytes to send (faults not
    // yet applied). Input that no handler takes is dropped up to and including the next
    // LF (or entirely when there is none).
    QByteArray feed(const QByteArray& bytes);

    QByteArray received() const;      // every byte received so far, in order
    void clearReceived();
    // Bytes the transports handed to feed() so far, never cleared (nor left out when
    // received() keeps nothing): once it reaches what the host wrote, the printer has taken
    // and handled all of it.
    qint64 fedBytes() const;
    // Whether received() keeps the bytes (on unless turned off: a benchmark of big
    // transfers turns it off, so that the printers' logs do not weigh on the program
    // measured in the same process).
    void setKeepReceived(bool keep);
    int connections() const;          // number of connections the transports accepted
    void noteConnection();            // a new connection: counts it, drops half commands
    // Transports that serve many connections at once: a new connection beside the open
    // ones, counted; what the others left half sent stays theirs. Its number (connections()
    // right after it).
    int noteConnectionBeside();
    // The bytes of connection `number` (as noteConnectionBeside gave it), as feed() takes
    // them: a command completes only with bytes of its own connection.
    QByteArray feedFrom(int number, const QByteArray& bytes);
    // That connection ended: what it left half sent is dropped.
    void endConnection(int number);
    // Connections that the other side closed without sending a byte (opened for nothing).
    int silentConnections() const;
    void noteSilentConnection();

    void setFaults(const SimFaults& faults);
    SimFaults faults() const;
    // Goes up by one with every setFaults() (transports restart their fault counters).
    int faultsGeneration() const;

    // Bytes the printer sends on its own (stale bytes the host has not asked for): the
    // network transport sends them on the current connection, or right after the next one
    // is accepted.
    void pushUnsolicited(const QByteArray& bytes);
    QByteArray takeUnsolicited();
    bool hasUnsolicited() const;
    // Handlers: the reply of the command being handled goes out this many ms late (the
    // network transport waits before sending it). Taken by the transport after each feed().
    void delayReply(int ms);
    int takeReplyDelay();
    // Handlers: the reply of the command being handled goes out one byte every `ms` ms (a
    // slow printer). Taken by the transports after each feed(); 0 when none is asked.
    void paceReply(int ms);
    int takeReplyPace();
    // Listings (see SimListingShape). Handlers that answer a listing call answerListing()
    // (which asks for the shape's delay and pace) and write each name as listingName(name).
    void setListingShape(const SimListingShape& shape);
    SimListingShape listingShape() const;
    void answerListing();
    QByteArray listingName(const QByteArray& name) const;
    // Transports, after each feed(): > 0 when the answer of the command being handled is an
    // endless one (SimListingShape::endless), its ms a byte; 0 otherwise.
    int takeEndlessReply();
    // Transports, after each feed(): where the answer of the command being handled pauses
    // (SimListingShape::pauseAtByte, pauseMs); at < 0 when it does not.
    struct ReplyPause {
        int at = -1, ms = 0;
    };
    ReplyPause takeReplyPause();
    // Handlers that store a download call this: the printer ends the connection afterwards
    // when SimFaults::endsLinkAfterStore says so: input after the download is not handled.
    // Transports, after each feed(): true when the connection is to end now (network:
    // dropped; serial: the line hangs up).
    void storedDownload();
    bool takeEndLink();
    // Handlers: the printer restarts its network link once the reply of the command being
    // handled is out: the network transport drops the connection and refuses new ones for
    // `ms` (0: drops only), then listens again. Taken by the transport after each feed();
    // -1 when none is asked.
    void restartLink(int ms);
    int takeLinkRestart();

    // Handlers: bytes the printer sends once nothing has come in for `ms` (a printer that
    // answers after a quiet time). Any input that arrives first disarms it; the handler
    // that takes the input may arm it again. The network transport asks takeQuietReply()
    // while the line is idle.
    void armQuietReply(const QByteArray& bytes, int ms);
    // The armed bytes when the line has been idle for at least their time (then disarmed).
    QByteArray takeQuietReply(int idleMs);

    // A link cut inside a command: the next time `command` comes in (whole, on one
    // connection), only its first `bytes` bytes reach the printer, and nothing after them
    // on that connection does (neither recorded nor answered). drops: the printer then
    // drops the connection and refuses new ones for `refuseMs` (as restartLink);
    // otherwise it keeps the connection open and takes nothing more on it (a link that
    // died silently). Used once; the next connection is served normally. While armed,
    // bytes that may begin the command wait until the rest comes in.
    void cutLinkIn(const QByteArray& command, int bytes, bool drops, int refuseMs = 0);
    // True once the armed cut has happened.
    bool linkWasCut() const;
    // The printer restarts its link once it has answered a command that came after one
    // beginning with `after` (say, the question that follows a save): the network
    // transport sends that answer, drops the connection and refuses new ones for
    // `refuseMs` (as restartLink). Used once.
    void restartLinkAfterAnswer(const QByteArray& after, int refuseMs);

    // The lock that guards the printer's state; handlers' own state may use it too.
    std::recursive_mutex& mutex() const { return mutex_; }

private:
    struct Script { QByteArray request, reply; };
    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<SimHandler>> handlers_;
    std::vector<Script> scripts_;
    QByteArray pending_;
    int pendingOf_ = 0;                          // feedFrom: the connection pending_ belongs to
    std::map<int, QByteArray> parked_;           // feedFrom: the other connections' half commands
    QByteArray received_;
    qint64 fed_ = 0;
    bool keepReceived_ = true;
    SimFaults faults_;
    int connections_ = 0;
    int silentConnections_ = 0;
    int faultsGeneration_ = 0;
    QByteArray unsolicited_;
    int replyDelayMs_ = 0;
    int replyPaceMs_ = 0;
    int endlessMs_ = 0;
    ReplyPause replyPause_;
    bool endLink_ = false;
    SimListingShape listingShape_;
    int linkRestartMs_ = -1;
    QByteArray quietReply_;
    int quietMs_ = -1;
    QByteArray cutCommand_;      // armed cut: the command, its bytes that arrive, how
    int cutBytes_ = 0;
    bool cutDrops_ = true;
    int cutRefuseMs_ = 0;
    QByteArray cutHeld_;         // input that may begin the command, not yet taken
    int cutConnection_ = -1;     // the connection that was cut
    bool linkWasCut_ = false;
    QByteArray restartAfter_;    // armed restart: the command to come first, then an answer
    bool restartAfterSeen_ = false;
    int restartRefuseMs_ = 0;
};

} // namespace prt::sim
