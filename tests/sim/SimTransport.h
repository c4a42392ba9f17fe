#pragma once
// Shared pieces of the simulator's transports: fault application and a received-bytes log hook.
#include "SimPrinter.h"

#include <QByteArray>
#include <atomic>
#include <functional>

namespace prt::sim {

// Called from a transport thread with every chunk of bytes received.
using SimReceiveLog = std::function<void(const QByteArray&)>;

// Applies the reply-shaping faults (noReply, garbage, shortReplyBytes) to `reply`.
QByteArray ShapeReply(const SimFaults& faults, const QByteArray& reply);

// Writes all of `bytes` to `fd` (blocking writes, poll-based); false when the peer is gone.
bool WriteAllFd(int fd, const char* bytes, qsizetype length, bool isSocket);

// Sends `reply` to `fd` honouring replyDelayMs and splitReplyAt. Waits are cut short
// when `wakeFd` becomes readable (the transport is stopping). False when the peer is gone.
// byteMs > 0: one byte every byteMs ms (a slow printer).
bool SendReply(int fd, int wakeFd, const SimFaults& faults, const QByteArray& reply, bool isSocket, int byteMs = 0);

// An endless answer (SimListingShape::endless): "x" one every byteMs ms until a write fails
// (the peer is gone), `wakeFd` becomes readable (stopping), or, when hangUpEnds, `fd`
// reports a hang-up (nobody has the other end of a pseudo-terminal open). False when stopping.
bool SendEndless(int fd, int wakeFd, int byteMs, bool isSocket, bool hangUpEnds);

// Waits up to `ms` for `wakeFd` to become readable; true when it did (stop requested).
bool WaitWake(int wakeFd, int ms);

// Reads and drops what comes on `fd` for `ms` (a printer that takes no more input: silent,
// or ending its line); false when `wakeFd` became readable meanwhile (stopping).
bool DropInputFor(int fd, int wakeFd, int ms);

// `faults` with a pause inside the reply (SimPrinter::takeReplyPause) as its split, when the
// printer asked for one.
SimFaults WithReplyPause(const SimFaults& faults, const SimPrinter::ReplyPause& pause);

// The mid-transfer faults (SimFaults::silentAfterBytes, stopReadingAfterBytes,
// closeAfterBytes) applied to a chunk of n bytes that came in after `since` others: how
// many of its bytes the printer handles, and what the line does from then on.
struct SimMidCut {
    enum class Then { Go, Silent, StopReading, Close };
    qsizetype handled = 0;
    Then then = Then::Go;
};
SimMidCut CutMidTransfer(const SimFaults& faults, long long since, qsizetype n);

} // namespace prt::sim
