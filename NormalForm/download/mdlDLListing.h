#pragma once
// Reading a stored-file listing whole.
//
// A listing is the printer's answer to "~!F", ^HWE:*.GRF, STX WG, getval "labels",
// "ZZZFILES F" and their kin. Its length grows with the files the printer holds, it may
// start late (a printer still storing what it was just sent) and it may come slowly (a
// serial line, a busy printer). A fixed wait and one read of a few hundred bytes sees only
// its head, and a download whose name comes later in the list looks as if the printer had
// not stored it. So a listing that decides whether a download is done is read to its end:
// the dialect's own end where it has one, else until the line has been quiet for a gap.
//
//   Quiet         no end of its own ("~!F"): the line quiet for the gap ends it
//   ZplDirectory  the directory's closing line, the one telling "... bytes free"
//                 (ZplFreeSpaceLine), with its line end
//   DplAvail      the free-space line ("AVAIL 1024", DplFreeSpaceLine), with its line end
//   CrLine        the first CR or LF (the TSPL storage list)
//   GetVal        a getval reply: its CR LF where the printer sends one
//
// The first byte may come up to firstByteMs after the question. A pause inside an answer is
// ordinary (a lost network segment is sent again after 200 ms or more, a printer pauses while
// it walks its flash): an answer with an end of its own is read on through pauses shorter than
// firstByteMs, and only the dialect's end completes it; a ZPL directory whose closing line came
// ended by a CR alone (an LF may follow) is over once quiet for the gap. An answer that stays
// quiet for firstByteMs before its end is complete when what came is whole as it stands (a
// getval reply of a printer that ends none with CR LF; a DPL list closed by "AVAIL1024" or a
// bare "AVAIL", which a picture may be named, as its last line); otherwise it is unfinished: no
// list, and its rest may still arrive. On a serial line the waits and the limit grow with the
// line time of the bytes (10 bits a byte at the baud rate). A read keeps at most
// kListingMostBytes (1 MiB, some 35,000 names) and lasts at most limitMs: a printer that never
// stops sending is not read for ever, and such a read is cut.
#include "mdlDLThread.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace prt::dl {

enum class TListingEnd { Quiet, ZplDirectory, DplAvail, CrLine, GetVal };

inline constexpr uint32_t kListingMostBytes = 1024 * 1024;

struct TListingRead {
    TListingEnd end = TListingEnd::Quiet;
    uint8_t eol = 0x0D;            // DplAvail: the printer's line end
    uint32_t firstByteMs = 2000;   // from the question to the first byte of the answer; an
                                   // answer with an end of its own quiet this long is over
    uint32_t gapMs = 250;          // Quiet: quiet this long after a byte, the answer is over
    uint32_t limitMs = 32000;      // the whole read at most, from the question
    uint32_t maxBytes = kListingMostBytes;
    bool operator==(const TListingRead&) const = default;
};

// The quiet gap of a network (or USB) line, in ms.
inline constexpr uint32_t kListingGapMs = 250;
// The first byte of a listing may come this long after the question.
inline constexpr uint32_t kListingFirstByteMs = 2000;

// Line time in ms of `bytes` bytes at `baud` (10 bits a byte), rounded up; 0 for baud 0.
uint32_t LineTimeMs(qint64 bytes, int baud);
// The read of a listing on a line of that baud rate (0: network, USB): the gap grows by the
// line time of 32 bytes, the limit by the line time of maxBytes. firstByteMs at least
// kListingFirstByteMs (a longer wait the caller has for its listing stays).
TListingRead ListingReadFor(TListingEnd end, int baud, uint32_t firstByteMs = kListingFirstByteMs,
                            uint8_t eol = 0x0D);

// The length of the whole answer (its end included) when `bytes` already holds it by its
// end rule; -1 when not (yet), and always for Quiet. `whole`: nothing more came for a long
// while, so an end that needs nothing more counts too (a getval reply without CR LF, a
// free-space line without its line end, a bare "AVAIL" as the last line).
qsizetype ListingEndAt(const QByteArray& bytes, const TListingRead& how, bool whole = false);

// What the reader needs of a line: one read that returns what has come (waiting at most
// briefly for a first byte), a clock, a pause for a read that came back at once with
// nothing, and an optional stop (a cancel, a window closing).
struct TListingLine {
    std::function<int(uint8_t* buffer, uint32_t length, uint32_t* count)> read;
    std::function<qint64()> nowMs;
    std::function<void(uint32_t ms)> pause;
    std::function<bool()> stop;
};

struct TListingReply {
    QByteArray bytes;         // what came, up to and including the end where one was seen
    int code = 0;             // the code of a read that failed (0: none did)
    bool complete = false;    // ended by its own end
    bool unfinished = false;  // an answer with an end of its own that stopped short of it
                              // (quiet for firstByteMs, or the line failed): no list; its
                              // rest may still come
    bool stopped = false;     // the stop said so
    bool cut = false;         // ended by the limit or the room: the printer did not stop
                              // sending, more of it may still come
};
TListingReply ReadListingReply(const TListingLine& line, const TListingRead& how);

// The line of a transfer's port: its Read, its clock and its pause (TDLPort::NowMs, PauseMs).
TListingLine ListingLineOf(TDLPort& port, std::function<bool()> stop = {});

// One listing question and its answer read whole.
struct TListingAsk {
    QByteArray request;  // written as it stands (a text command with its CR LF)
    TListingEnd end = TListingEnd::Quiet;
    uint32_t firstByteMs = kListingFirstByteMs;
    uint8_t eol = 0x0D;
    uint32_t waitMs = 0;  // after the write, before the read (a question's own wait)
    bool operator==(const TListingAsk&) const = default;
};
// A listing exchange over a transfer's port: what came back before is dropped, the request
// written, waitMs (`pause`, which a stop cuts short; null: a plain wait cut short by `stop`),
// then the answer read whole (ListingReadFor the port's baud rate). A failed write gives its
// code with nothing read; a stop ends the wait or the read at once (stopped).
TListingReply AskListing(TDLPort& port, const TListingAsk& ask, const std::function<bool()>& stop = {},
                         const std::function<void(uint32_t)>& pause = {});

// The bytes of a reply as the windows read text: the non-zero bytes, one character a byte.
QString ListingText(const QByteArray& bytes);

// An answer to an earlier question may still be on its way (a listing asked for just before
// a download, read only in part, goes on arriving at 9600 baud for seconds): before a
// download goes out, and before a question that follows an answer cut short or unfinished,
// its bytes are read and dropped until the line has been quiet for a listing's quiet gap (a
// serial line's line time added), or until `stop`. A printer that never goes quiet (a status
// byte every few ms from the moment the line opens) is given up on after kDrainMostMs plus
// the line time of what was dropped (cut): what follows goes out all the same. The reply
// says what was dropped (its bytes, at most kListingMostBytes), a failed read's code, a stop.
inline constexpr uint32_t kDrainMostMs = 3000;
TListingReply DrainUntilQuiet(TDLPort& port, const std::function<bool()>& stop = {});

// Looks at a listing until it names what was sent, or until a look that began at or after
// `sinceMs` + `lookMs` does not: a printer may answer with its old list while it is still
// storing the new file, and a list asked for before its time is over decides nothing,
// however long it took to read. `look` asks for the listing once and says whether it names
// it; between looks a pause of kListingLookAgainMs (shorter at the end of the time; none
// once it is over). Stops early when `stop` says so. True when a look named it.
inline constexpr uint32_t kListingLookAgainMs = 250;
bool LookUntilListed(const std::function<bool()>& look, qint64 sinceMs, uint32_t lookMs,
                     const std::function<qint64()>& nowMs, const std::function<void(uint32_t)>& pause,
                     const std::function<bool()>& stop = {});

// Tests: every listing read and look from now on takes at most these times (0: as given),
// so that tables of printers that never answer do not wait the full times case by case.
// limitMs caps a read's limit apart from the line time of its bytes, and the drain's
// kDrainMostMs likewise.
struct TListingTimesForTests {
    uint32_t firstByteMs = 0, gapMs = 0, lookMs = 0, limitMs = 0;
    uint32_t mostBytes = 0;  // the room of a read (0: kListingMostBytes), its line time too
};
void SetListingTimesForTests(const TListingTimesForTests& times);

} // namespace prt::dl
