#include "mdlDLConfirm.h"

#include <algorithm>

namespace prt::dl {

bool TConfirmResult::anyList() const
{
    return std::any_of(lists.cbegin(), lists.cend(), [](const QByteArray& l) { return !l.isEmpty(); });
}

TConfirmLine SenderConfirmLine(TDLThread& sender, std::function<qint64()> nowMs)
{
    TConfirmLine line;
    line.nowMs = nowMs ? std::move(nowMs) : std::function<qint64()>(ListingNowMs);
    line.pause = [&sender](uint32_t ms) { sender.Sleep(ms, true); };
    line.stop = [&sender] { return sender.IsCancelled(); };
    return line;
}

TConfirmResult ConfirmStored(TDLPort& port, const TConfirmPlan& plan, const TConfirmLine& line, qint64 lastByteMs)
{
    TConfirmResult out;
    out.lists.resize(plan.listings.size());
    const auto stopped = [&line] { return line.stop && line.stop(); };
    if (plan.waitMs > 0)
        line.pause(plan.waitMs);
    if (stopped()) {
        out.end = TConfirmEnd::Cancelled;
        return out;
    }
    if (plan.dropOneRead) {
        // what the printer sent back is dropped; a read that fails (the connection ended or
        // was reset, the line is gone) ends it unconfirmed
        uint8_t drop[512];
        uint32_t got = 0;
        const int code = port.Read(drop, sizeof drop, &got);
        if (code != 0) {
            out.end = TConfirmEnd::LineFailed;
            out.code = code;
            return out;
        }
    }
    const std::function<void(uint32_t)>& askPause = line.askPause ? line.askPause : line.pause;
    // how the last look ended, when it did not name the file; `over`: no look after it
    TConfirmEnd ending = TConfirmEnd::NoList;
    bool over = false;
    const auto end = [&](TConfirmEnd e) {
        ending = e;
        over = true;
        return false;
    };
    bool rest = false;  // the last answer stopped short of its end: its rest may still come
    const auto look = [&] {
        bool listed = false;
        bool unfinished = false;
        for (size_t i = 0; i < plan.listings.size(); ++i) {
            const TConfirmListing& l = plan.listings[i];
            // the rest of an answer that stopped short is not the next one
            if (rest && DrainUntilQuiet(port, line.stop).stopped)
                return end(TConfirmEnd::Cancelled);
            const TListingReply reply = AskListing(port, l.ask, line.stop, askPause);
            rest = reply.unfinished;
            if (reply.stopped)
                return end(TConfirmEnd::Cancelled);
            // a printer that did not stop sending within the read's limit (or past its room)
            // gives no list, and asking again would only take as long once more
            if (reply.cut)
                return end(TConfirmEnd::NoList);
            // an answer that stopped short of its end is no list, whatever it holds so far
            const TListingSays says = reply.unfinished ? TListingSays::NoListing : l.rule(reply.bytes);
            if (says != TListingSays::NoListing) {
                out.lists[i] = reply.bytes;
                listed = true;
            }
            if (says == TListingSays::Names) {
                ending = TConfirmEnd::Listed;
                return true;
            }
            if (says == TListingSays::NoListing && reply.code != 0) {
                out.code = reply.code;  // asking again on a failed line tells nothing
                return end(TConfirmEnd::LineFailed);
            }
            unfinished = unfinished || reply.unfinished;
        }
        // a list cut off by a pause decides nothing: asked again while the time lasts
        if (unfinished) {
            ending = TConfirmEnd::NoList;
            return false;
        }
        if (!listed)
            return end(TConfirmEnd::NoList);  // it has waited out its first-byte wait
        ending = TConfirmEnd::NotListed;
        return false;
    };
    const bool named = LookUntilListed(look, lastByteMs, plan.lookMs, line.nowMs, line.pause,
                                       [&] { return over || stopped(); });
    out.end = named ? TConfirmEnd::Listed : stopped() ? TConfirmEnd::Cancelled : ending;
    // the rest of a last answer that stopped short is not the answer to what the window asks
    // next (the free space)
    if (rest && out.end != TConfirmEnd::Cancelled && DrainUntilQuiet(port, line.stop).stopped)
        out.end = TConfirmEnd::Cancelled;
    return out;
}

const char* ConfirmFailureKey(TConfirmEnd end)
{
    switch (end) {
    case TConfirmEnd::Listed:
    case TConfirmEnd::Cancelled:
        return "";
    case TConfirmEnd::NotListed:
        return "_Err_DownloadNotListed";
    case TConfirmEnd::NoList:
        return "_Err_DownloadNoList";
    case TConfirmEnd::LineFailed:
        break;
    }
    return "_Err_DownloadLineLost";
}

void DrainBeforeSending(TDLThread& sender, TDLPort& port)
{
    DrainUntilQuiet(port, [&sender] { return sender.IsCancelled(); });
}

} // namespace prt::dl
