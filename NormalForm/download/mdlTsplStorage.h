#pragma once
// Files stored in a TSPL printer's flash or DRAM: the listing and space queries, their
// replies, and the RUN / KILL commands of the storage manager windows.
//
//   list     "ZZZFILES F" CR LF (flash) / "ZZZFILES N" CR LF (DRAM) -> names joined by ","
//            and ended by CR
//   space    "ZZZFILESSIZE" CR LF -> 16 bytes: four u32 LE, flash pair at 0, DRAM pair at 8
//   print    RUN "NAME" CR LF
//   delete   KILL "NAME" / KILL F,"NAME" (flash) CR LF; all: NAME = *
#include "mdlDLConfirm.h"
#include "mdlDLStored.h"
#include "mdlDLThread.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace prt::dl {

enum class TTsplStorage { Flash = 0, Dram = 1 };  // the manager's storage choice index

QByteArray TsplListCommand(TTsplStorage storage);
QByteArray TsplSpaceCommand();
// print: TsplRunCommand (mdlDLStored.h)
QByteArray TsplKillCommand(TTsplStorage storage, const QString& name);
QByteArray TsplKillAllCommand(TTsplStorage storage);
QByteArray TsplKillBothCommand();
// The DOWNLOAD prefix of the download window: "DOWNLOAD " (DRAM) or "DOWNLOAD F," (flash).
QByteArray TsplDownloadPrefix(bool dram);
// The name a file of the download window is stored under: such a file holds the rest of
// the DOWNLOAD command, its name first within double quotes ("NAME",size,... or "NAME" CR
// LF ... EOP). Empty when the first bytes hold no quoted name that a listing can show: no
// quote at the very start, no closing quote within the first kTsplNameMost + 2 bytes, an
// empty name, or a byte <= 0x20 or a "," in it (a listing ends at the one and splits at
// the other). One character per byte, as listings are read.
inline constexpr int kTsplNameMost = 255;
QString TsplDownloadFileName(const QByteArray& head);
// The names of a list reply, as the managers' list shows them and the download window
// compares them: the text up to the list's first CR or LF (all of it when none came), split
// at "," only, the blanks (space, tab) around each name dropped, one character per byte.
// A name may hold blanks ("MY FILE.BAS"); a "," with nothing after it gives an empty last
// entry. Nothing for a list of blanks only or none.
QStringList TsplStoredNames(const QByteArray& listReply);
// Whether `listed` holds `name`; printers list names in either letter case, so ASCII letters
// are compared without regard to case (other bytes as they stand: they may be halves of a
// multi-byte character, which no case rule may pair with another).
bool TsplListHolds(const QStringList& listed, const QString& name);
// The names of `names` that a list reply (TsplStoredNames, TsplListHolds) does not hold, in
// order.
QStringList TsplNamesNotListed(const QStringList& names, const QByteArray& listReply);

// The storage's list as it is asked after a download (AskListing, mdlDLListing.h): what
// the printer sent back during the transfer dropped, the list command written, 300 ms, then
// the reply read whole to its CR (its first byte up to 2 s after the wait, a serial line's
// line time added).
inline constexpr uint32_t kTsplListWaitMs = 300;
TListingAsk TsplStorageListAsk(TTsplStorage storage);

// Whether the storage holds the files a download sent (mdlDLConfirm.h): the list is read
// (TsplStorageListAsk) and, while it does not hold every name of `names`, read again (250 ms
// apart) until one asked for at or after kTsplListLookMs from the call (made once the last
// byte is written) lacks one: the 300 ms and the 2 s the list is given. A look that gets no
// list at all ends the looking (it has waited out its 2 s), and so does a read that fails
// or `stop`. *missing (the plan's rule) the indexes into `names` of the last list's lacks.
inline constexpr uint32_t kTsplListLookMs = 2300;
TConfirmPlan TsplStoredPlan(TTsplStorage storage, const QStringList& names, QList<int>* missing = nullptr);
struct TTsplStoredCheck {
    TConfirmEnd end = TConfirmEnd::NoList;  // how the confirmation ended
    bool listCame = false;   // some look got a list (the last one that came is compared)
    QList<int> missing;      // indexes into `names` of the names that list lacks
    int code = 0;            // the failed line's code
    bool stopped = false;
};
TTsplStoredCheck CheckTsplStored(TDLPort& port, TTsplStorage storage, const QStringList& names,
                                 const std::function<bool()>& stop = {});

struct TTsplSpace {
    bool ok = false;      // exactly 16 bytes came
    uint32_t first = 0;   // shown as "{1}"
    uint32_t second = 0;  // shown as "{0}"
};
TTsplSpace ParseTsplSpace(const QByteArray& reply, TTsplStorage storage);
// The space template with "{0}" := second / 1024 and "{1}" := first / 1024 (whole KB).
QString TsplSpaceText(const QString& spaceTemplate, const TTsplSpace& space);

} // namespace prt::dl
