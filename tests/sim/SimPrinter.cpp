/*
 * Simulates a printer's command handling: feed records incoming bytes, applies an armed link cut,
 * then serves the pending bytes with the front script first, then the handlers, dropping whatever
 * nobody claims, and returns the reply. Every public method locks mutex_. The transport reads
 * one-shot signals after a feed through the take* methods (restart, delay, pace, pause, end of
 * link, endless reply, quiet reply), and each take resets its signal. feedFrom and endConnection
 * keep each side-by-side connection's unfinished bytes apart, while noteConnection throws away
 * what the previous connection left half sent.
 */
#include "SimPrinter.h"

#include <algorithm>

namespace prt::sim {

SimPrinter::SimPrinter() = default;
SimPrinter::~SimPrinter() = default;

void SimPrinter::addHandler(std::unique_ptr<SimHandler> handler)
{
    std::lock_guard lock(mutex_);
    if (handler)
        handlers_.push_back(std::move(handler));
}

void SimPrinter::script(const QByteArray& request, const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    scripts_.push_back({request, reply});
}

QByteArray SimPrinter::feed(const QByteArray& input)
{
    std::lock_guard lock(mutex_);
    fed_ += input.size();
    // Once a cut has fired on this connection, its bytes still count in fed_ but are neither
    // recorded nor handled until noteConnection raises connections_ past cutConnection_; in the
    // test, "GET d\n" after the cut returns nothing.
    if (cutConnection_ >= 0 && cutConnection_ == connections_)
        return {};  // the link is cut: nothing arrives
    QByteArray bytes = input;
    if (!cutCommand_.isEmpty()) {
        // Bytes held back by the previous feed go first, so a command split across feeds is still
        // found by indexOf.
        bytes.prepend(cutHeld_);
        cutHeld_.clear();
        const qsizetype at = bytes.indexOf(cutCommand_);
        if (at >= 0) {
            // Keeps cutBytes_ of the command, clamped to its length, and loses everything after;
            // "GET b\n" with 3 keeps "GET". Clearing cutCommand_ makes the cut fire once.
            bytes.truncate(at + std::clamp<qsizetype>(cutBytes_, 0, cutCommand_.size()));
            cutCommand_.clear();
            cutConnection_ = connections_;
            linkWasCut_ = true;
            if (cutDrops_)
                linkRestartMs_ = std::max(linkRestartMs_, cutRefuseMs_);
        } else {
            // The longest tail that begins the command waits for the rest.
            for (qsizetype k = std::min(bytes.size(), cutCommand_.size() - 1); k > 0; --k) {
                if (cutCommand_.startsWith(bytes.right(k))) {
                    cutHeld_ = bytes.right(k);
                    bytes.chop(k);
                    break;
                }
            }
        }
        // Everything was held back or cut away, so there is nothing new to handle.
        if (bytes.isEmpty())
            return {};
    }
    if (keepReceived_)
        received_.append(bytes);
    pending_.append(bytes);
    // New input cancels an armed quiet reply; a handler may arm it again during this feed.
    quietMs_ = -1;  // input before the quiet time: the printer is not idle yet
    quietReply_.clear();
    QByteArray reply;
    // A command at the front of pending_ is taken whole; the reply had replyBefore bytes
    // before its answer.
    const auto took = [this, &reply](qsizetype replyBefore) {
        if (restartAfter_.isEmpty())
            return;
        if (!restartAfterSeen_) {
            restartAfterSeen_ = pending_.startsWith(restartAfter_);
        } else if (reply.size() > replyBefore) {
            linkRestartMs_ = std::max(linkRestartMs_, restartRefuseMs_);
            restartAfter_.clear();
        }
    };
    while (!pending_.isEmpty()) {
        const qsizetype replyBefore = reply.size();
        // A scripted exchange is asked first: the next unused script only.
        if (!scripts_.empty()) {
            // Only the front script is tried, so scripts are used in order, each exactly once.
            const Script& s = scripts_.front();
            if (!s.request.isEmpty() && pending_.startsWith(s.request)) {
                reply.append(s.reply);
                took(replyBefore);
                pending_.remove(0, s.request.size());
                scripts_.erase(scripts_.begin());
                continue;
            }
            // A prefix of the scripted request: wait for the rest.
            if (!s.request.isEmpty() && s.request.startsWith(pending_))
                break;
        }
        bool needMore = false;
        int taken = SimHandler::NotMine;
        // Handlers are asked in the order they were added; the first positive count or NeedMore
        // decides, and any other value passes to the next.
        for (auto& h : handlers_) {
            const int n = h->consume(*this, pending_, reply);
            if (n > 0) {
                taken = n;
                break;
            }
            if (n == SimHandler::NeedMore) {
                needMore = true;
                break;
            }
        }
        if (taken > 0) {
            took(replyBefore);
            // The min keeps a handler that reports more than it was given from overrunning
            // pending_.
            pending_.remove(0, std::min<qsizetype>(taken, pending_.size()));
            if (endLink_) {
                // endLink_ is set by storedDownload while a handler runs; it stays set for
                // takeEndLink.
                pending_.clear();  // it ends the connection: what came after is never handled
                break;
            }
            continue;
        }
        if (needMore)
            break;
        // Nobody takes it: drop up to and including the next LF, or all of it.
        const qsizetype lf = pending_.indexOf('\n');
        if (lf < 0)
            pending_.clear();
        else
            pending_.remove(0, lf + 1);
    }
    return reply;
}

QByteArray SimPrinter::received() const
{
    std::lock_guard lock(mutex_);
    // A deep copy: the caller's array never shares storage with the growing record.
    return QByteArray(received_.constData(), received_.size());
}

void SimPrinter::clearReceived()
{
    std::lock_guard lock(mutex_);
    received_.clear();
}

qint64 SimPrinter::fedBytes() const
{
    std::lock_guard lock(mutex_);
    return fed_;
}

void SimPrinter::setKeepReceived(bool keep)
{
    std::lock_guard lock(mutex_);
    keepReceived_ = keep;
}

int SimPrinter::connections() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

// connections_ also numbers the connection an armed cut applies to.
void SimPrinter::noteConnection()
{
    std::lock_guard lock(mutex_);
    ++connections_;
    // What a dropped connection left half sent is gone: a command cut short never
    // completes with the next connection's bytes (bytes held back for an armed cut did
    // come in: they are recorded, not handled).
    received_.append(cutHeld_);
    cutHeld_.clear();
    pending_.clear();
}

// Used when connections are served side by side: the returned number keys feedFrom and
// endConnection, and pending bytes of other connections are left alone.
int SimPrinter::noteConnectionBeside()
{
    std::lock_guard lock(mutex_);
    return ++connections_;
}

// Parks the current connection's unfinished bytes and restores the target's, so a command
// completes only with bytes of its own connection; "GET a" from one client is parked while
// another's "GET b\n" is served, then "1\n" completes it as "VAL a1\n".
QByteArray SimPrinter::feedFrom(int number, const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    if (number != pendingOf_) {
        if (!pending_.isEmpty())
            parked_[pendingOf_] = pending_;
        const auto it = parked_.find(number);
        pending_ = it == parked_.end() ? QByteArray() : it->second;
        if (it != parked_.end())
            parked_.erase(it);
        pendingOf_ = number;
    }
    return feed(bytes);
}

// Forgets the connection's unfinished bytes so its half command never mixes with later input.
void SimPrinter::endConnection(int number)
{
    std::lock_guard lock(mutex_);
    parked_.erase(number);
    if (pendingOf_ == number)
        pending_.clear();
}

// Re-arming clears any held tail and earlier cut, so no previous cut keeps silencing the link; a
// negative refuseMs becomes 0.
void SimPrinter::cutLinkIn(const QByteArray& command, int bytes, bool drops, int refuseMs)
{
    std::lock_guard lock(mutex_);
    cutCommand_ = command;
    cutBytes_ = bytes;
    cutDrops_ = drops;
    cutRefuseMs_ = std::max(0, refuseMs);
    cutHeld_.clear();
    cutConnection_ = -1;
    linkWasCut_ = false;
}

void SimPrinter::restartLinkAfterAnswer(const QByteArray& after, int refuseMs)
{
    std::lock_guard lock(mutex_);
    restartAfter_ = after;
    restartAfterSeen_ = false;
    restartRefuseMs_ = std::max(0, refuseMs);
}

bool SimPrinter::linkWasCut() const
{
    std::lock_guard lock(mutex_);
    return linkWasCut_;
}

int SimPrinter::silentConnections() const
{
    std::lock_guard lock(mutex_);
    return silentConnections_;
}

void SimPrinter::noteSilentConnection()
{
    std::lock_guard lock(mutex_);
    ++silentConnections_;
}

void SimPrinter::setFaults(const SimFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // The counter lets readers notice that the faults changed.
    ++faultsGeneration_;
}

int SimPrinter::faultsGeneration() const
{
    std::lock_guard lock(mutex_);
    return faultsGeneration_;
}

SimFaults SimPrinter::faults() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

void SimPrinter::pushUnsolicited(const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    unsolicited_.append(bytes);
}

QByteArray SimPrinter::takeUnsolicited()
{
    std::lock_guard lock(mutex_);
    QByteArray out;
    out.swap(unsolicited_);
    return out;
}

bool SimPrinter::hasUnsolicited() const
{
    std::lock_guard lock(mutex_);
    return !unsolicited_.isEmpty();
}

// The longest delay asked for wins until takeReplyDelay resets it to 0.
void SimPrinter::delayReply(int ms)
{
    std::lock_guard lock(mutex_);
    replyDelayMs_ = std::max(replyDelayMs_, ms);
}

void SimPrinter::restartLink(int ms)
{
    std::lock_guard lock(mutex_);
    // Unlike the restarts armed inside feed, this overwrites any pending restart rather than
    // keeping the longer one.
    linkRestartMs_ = std::max(0, ms);
}

int SimPrinter::takeLinkRestart()
{
    std::lock_guard lock(mutex_);
    const int ms = linkRestartMs_;
    // -1 means no restart is due, which the tests read as the connection being kept.
    linkRestartMs_ = -1;
    return ms;
}

void SimPrinter::armQuietReply(const QByteArray& bytes, int ms)
{
    std::lock_guard lock(mutex_);
    quietReply_ = bytes;
    quietMs_ = std::max(0, ms);
}

QByteArray SimPrinter::takeQuietReply(int idleMs)
{
    std::lock_guard lock(mutex_);
    // The reply is given only once the caller's idle time reaches the armed quiet time; after a
    // 1000 ms idle with 30 ms armed it goes out, and then it is disarmed.
    if (quietMs_ < 0 || idleMs < quietMs_)
        return {};
    quietMs_ = -1;
    QByteArray out;
    out.swap(quietReply_);
    return out;
}

int SimPrinter::takeReplyDelay()
{
    std::lock_guard lock(mutex_);
    const int ms = replyDelayMs_;
    replyDelayMs_ = 0;
    return ms;
}

void SimPrinter::paceReply(int ms)
{
    std::lock_guard lock(mutex_);
    replyPaceMs_ = std::max(replyPaceMs_, ms);
}

int SimPrinter::takeReplyPace()
{
    std::lock_guard lock(mutex_);
    const int ms = replyPaceMs_;
    replyPaceMs_ = 0;
    return ms;
}

void SimPrinter::setListingShape(const SimListingShape& shape)
{
    std::lock_guard lock(mutex_);
    listingShape_ = shape;
}

SimListingShape SimPrinter::listingShape() const
{
    std::lock_guard lock(mutex_);
    return listingShape_;
}

// Merges the listing shape into the one-shot reply shaping, taking the larger value where one is
// already set; an endless reply uses byteMs as its period, at least 1 ms.
void SimPrinter::answerListing()
{
    std::lock_guard lock(mutex_);
    if (listingShape_.delayMs > 0)
        replyDelayMs_ = std::max(replyDelayMs_, listingShape_.delayMs);
    if (listingShape_.byteMs > 0)
        replyPaceMs_ = std::max(replyPaceMs_, listingShape_.byteMs);
    if (listingShape_.endless)
        endlessMs_ = std::max(1, listingShape_.byteMs);
    if (listingShape_.pauseAtByte >= 0 && listingShape_.pauseMs > 0)
        replyPause_ = {listingShape_.pauseAtByte, listingShape_.pauseMs};
}

SimPrinter::ReplyPause SimPrinter::takeReplyPause()
{
    std::lock_guard lock(mutex_);
    const ReplyPause p = replyPause_;
    replyPause_ = {};
    return p;
}

void SimPrinter::storedDownload()
{
    std::lock_guard lock(mutex_);
    if (faults_.endsLinkAfterStore)
        endLink_ = true;
}

bool SimPrinter::takeEndLink()
{
    std::lock_guard lock(mutex_);
    const bool end = endLink_;
    endLink_ = false;
    return end;
}

int SimPrinter::takeEndlessReply()
{
    std::lock_guard lock(mutex_);
    const int ms = endlessMs_;
    endlessMs_ = 0;
    return ms;
}

QByteArray SimPrinter::listingName(const QByteArray& name) const
{
    std::lock_guard lock(mutex_);
    switch (listingShape_.names) {
    case SimListingShape::Case::Lower: return name.toLower();
    case SimListingShape::Case::Upper: return name.toUpper();
    default: return name;
    }
}

// Five named fault sets, each a default SimFaults with one field set; the first four act after
// afterBytes bytes in different ways, and the last ignores afterBytes.
std::vector<SimHalfWayFault> SimHalfWayFaults(int afterBytes)
{
    const auto with = [](auto set) {
        SimFaults f;
        set(f);
        return f;
    };
    return {
        {"silent", with([&](SimFaults& f) { f.silentAfterBytes = afterBytes; })},
        {"no longer reading", with([&](SimFaults& f) { f.stopReadingAfterBytes = afterBytes; })},
        {"closing (FIN)", with([&](SimFaults& f) { f.closeAfterBytes = afterBytes; })},
        {"resetting (RST)", with([&](SimFaults& f) { f.disconnectAfterBytes = afterBytes; })},
        {"takes all, stores nothing", with([](SimFaults& f) { f.storesNothing = true; })},
    };
}

} // namespace prt::sim
