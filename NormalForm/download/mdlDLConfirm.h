#pragma once
// Whether the printer stored what a direct download sent: the one confirmation of the file
// download window, the font manager and the TSPL storage window. Each window gives its
// listings (the question, how its answer ends, its own wait) with its name rule, the wait
// after the last byte before the first question, and the printer's time after the last
// byte; the confirmation asks, reads each answer whole (mdlDLListing.h) and decides:
//
//   Listed      a list names what was sent
//   NotListed   a list asked for at or after the end of the printer's time lacks it (one
//               asked for earlier decides nothing, however long its read took: the printer is
//               asked again once its time is over)
//   NoList      no list came, and the line did not fail: nothing came within a question's
//               first-byte wait, or nothing the name rule takes for a list; or the printer did
//               not stop sending (a read cut by its limit or room: decided at once, not asked
//               again); or the last look's answer stopped short of its end (a pause longer
//               than the first-byte wait)
//   LineFailed  the line failed after the last byte (a write or a read gave an error code,
//               or the one read after the wait did) before a list named it: the file went
//               out, whether the printer stored it is not known
//   Cancelled   a cancel or a close: it stops every wait, drain and read at once, and no
//               question follows it
//
// A look asks each listing of the plan in turn; the first that names it ends the looks.
// While the lists lack it, the looks go on 250 ms apart until one that began once the
// printer's time was over. An answer is read to its own end through pauses (mdlDLListing.h);
// one that stopped short of it is no list, and that look decides nothing: the printer is asked
// again while its time lasts. Before a question what the printer sent back is dropped
// (AskListing), and the rest of an answer that stopped short is read to its end first
// (DrainUntilQuiet), and so is that of the last look's when the looks are over; before the
// download goes out an answer to an earlier question is read to its end and dropped (the
// senders' step before their first byte), a printer that never goes quiet given up on after a
// few seconds.
#include "mdlDLListing.h"
#include "mdlDLThread.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace prt::dl {

// What a window's name rule says of one answer.
enum class TListingSays { NoListing, Lacks, Names };

struct TConfirmListing {
    TListingAsk ask;
    std::function<TListingSays(const QByteArray& reply)> rule;
};

struct TConfirmPlan {
    std::vector<TConfirmListing> listings;  // asked in turn at each look
    uint32_t waitMs = 0;       // after the last byte, before the first question
    bool dropOneRead = false;  // after that wait: one read of up to 512 bytes, dropped
    uint32_t lookMs = 0;       // the printer's time after the last byte
};

// What the confirmation needs of the thread it runs on.
struct TConfirmLine {
    std::function<qint64()> nowMs;           // the clock the printer's time is counted on
    std::function<void(uint32_t ms)> pause;  // the waits (cut short by a stop)
    std::function<bool()> stop;              // a cancel or a close
    // A question's own wait (TListingAsk::waitMs); null: `pause`.
    std::function<void(uint32_t ms)> askPause;
};
// The line of a transfer's sender: its waits (TDLThread::Sleep, woken by a cancel), its
// cancel, and `nowMs` (null: the steady clock).
TConfirmLine SenderConfirmLine(TDLThread& sender, std::function<qint64()> nowMs = {});

enum class TConfirmEnd { Listed = 0, NotListed, NoList, LineFailed, Cancelled };

struct TConfirmResult {
    TConfirmEnd end = TConfirmEnd::NoList;
    int code = 0;  // LineFailed: the failed write's or read's code
    // The last answer of each listing of the plan that was a list (empty: none came).
    std::vector<QByteArray> lists;
    bool anyList() const;
};

// Confirms what was sent, the last byte having gone out at lastByteMs (on line.nowMs).
TConfirmResult ConfirmStored(TDLPort& port, const TConfirmPlan& plan, const TConfirmLine& line, qint64 lastByteMs);

// What the senders of the file window and the font manager report (TDLThread::reported) at
// the end of a direct download: the TConfirmEnd (int).
inline constexpr const char* kConfirmEndReport = "confirmEnd";
// The language key of the message for a direct download that was not confirmed, its "{0}"
// the name the window shows: "_Err_DownloadNotListed", "_Err_DownloadNoList",
// "_Err_DownloadLineLost" (the line failed after the last byte: sent, not known whether
// stored). Empty for Listed and Cancelled. (A transfer that failed before its last byte is
// the transfer error "FormGDL_ErrIO", which the windows give themselves.)
const char* ConfirmFailureKey(TConfirmEnd end);

// The sender's step before the first byte of a direct download (TDLOptions::beforeTransfer):
// DrainUntilQuiet, stopped by a cancel.
void DrainBeforeSending(TDLThread& sender, TDLPort& port);

} // namespace prt::dl
