#pragma once
// The file download window's rules, apart from the window: the file chooser's filter, which
// chosen names the printer can store, which road a download takes (packets or the printer
// language written directly) and the options of a packet download, the picture checks'
// words and the number fields. The window reads its controls, these decide.
#include "mdlDLConfirm.h"
#include "mdlDLImage.h"
#include "mdlDLStored.h"
#include "mdlDLThread.h"

#include <QString>
#include <functional>

namespace prt::dl {

// The type word of the download handshake for the file-type choice (0 image, 1 label
// template, 2 auto template).
QString DLFileTypeWord(int fileType);
// The file chooser's filter ("description|patterns"): the ZR window takes .bmp images only.
QString DLFileFilter(bool zr, bool image);
// Why the chosen file's name cannot be stored on the printer; empty when it can. Names
// must be ASCII; the full window also limits their length (17, or 19 for the direct DPL
// image road).
QString DLFileNameRefusal(const QString& fileName, bool zr, bool dplDirect);
// The direct DPL image road: a seven-model printer whose language is "dpl".
bool DLFileDplDirect(const QString& printerLanguage);
// The image size and offset fields are shown for images on the seven-model direct road
// ("tsc" or "dpl") of a direct brand.
bool DLFileShowsPlacement(const QString& printerLanguage, bool image);

// The widest picture the printer takes, in dots, by its resolution.
int PictureWidthLimit(int dpi);
// The operator's words for a picture that cannot be downloaded ("_E_IC_NotPicture",
// "_E_IC_Unreadable", "_E_IC_TooWide", "_E_IC_TooLarge", "_E_IC_TooTall", "_E_IC" for a
// picture under one dot once scaled); empty when it can.
QString PictureRefusal(const TPictureCheck& check);

// The road of a download.
enum class TDLFileRoute {
    Packet,          // the packet sender (the window's thread)
    DirectImage,     // an image in the printer's language on the eight-model road
    DirectTemplate,  // a template in TSPL on the four-model road
};
// How the stored name is made on the direct roads (TDLDirect::None otherwise).
TDLDirect DLFileDirectNaming(const TDLDialectInput& in, int fileType, bool zr);
TDLFileRoute DLFileRouteOf(const TDLDialectInput& in, int fileType, bool zr);

// The options of a packet download of storedName (its storage prefix added here) to RAM
// or flash.
TDLOptions DLFilePacketOptions(bool zr, int fileType, bool ram, const QString& typeWord,
                               const QString& storedName);

// A direct download goes out in raw slices of this size: at 9600 baud one slice is about
// half a second on the line, so a cancel or a close is seen that soon.
inline constexpr int kDirectFileSliceSize = 512;
// What follows the last slice of a direct download on the sender, before the window lists
// what the printer holds.
enum class TDLDirectEnd {
    Plain,      // nothing (ZPL and DPL images)
    Drain,      // one read of whatever the printer sent back, dropped (TSPL images)
    WaitDrain,  // 2000 ms, then that read (templates)
};
// The listing that confirms a direct download: the exchange of the window's Get button
// for the kind and dialect (images: "~!F", STX WG, ^HWE or getval "bitmaps"; templates:
// "~!F" or getval "labels" with its dropped read; auto templates: a dropped read, then "~!F"
// or getval "autoform", then getval "autoform_switch" when a listing came).
enum class TDLDirectListing {
    TsplImages, DplImages, ZplImages, KeyValueImages,
    TsplTemplates, KeyValueTemplates,
    TsplAutoTemplates, KeyValueAutoTemplates,
};
struct TDLDirectConfirm {
    TDLDirectListing listing = TDLDirectListing::TsplImages;
    QString storedName;          // the name the listing must show
    // A template sent in TSPL to a printer whose window lists templates in key/value: the
    // printer may keep it where "~!F" lists it, so either listing naming it will do.
    bool alsoTsplListing = false;
    TDplControl dpl;             // DPL listing: its line end
    QByteArray usedKey, remainKey;  // the space read after the listing (quoted getval keys)
};
// The listing exchange of that kind over the port (the dropped reads included); the reply,
// "" when none came.
QString ReadStoredListing(TDLDirectListing listing, const TDplControl& dpl, TDLPort& port);
// The question of that kind as a download's confirmation asks it (mdlDLListing.h): the
// listing command, how its answer ends (the ZPL directory's closing line, DPL's free-space line,
// a getval reply's CR LF, else a quiet line), its first byte up to 2 s after the question.
TListingAsk DirectListingAsk(TDLDirectListing listing, const TDplControl& dpl);
// Whether a listing reply of that kind names the stored name, in any letter case, by the
// dialect's one reading (mdlDLStored.h): TSPL listings by any of their names
// (TsplListingNames), ZPL by a file's drive and name ("E:LOGO.GRF": on the drive the
// download stores on), DPL images with ".BMP" added to the listed name (before the
// free-space line), key/value listings by the names without their storage prefix. False for
// no reply.
bool DirectListingNames(TDLDirectListing listing, const QString& reply, const QString& storedName,
                        const TDplControl& dpl);
// What a reply says as the confirmation's name rule: no listing when it is empty, or for DPL
// when it has no free-space line (DplListedNames); else whether it names the stored name
// (DirectListingNames).
TListingSays DirectListingSays(TDLDirectListing listing, const QString& reply, const QString& storedName,
                               const TDplControl& dpl);
// What the sender reports (TDLThread::reported) at the end of a direct download:
//   "listed"          the reply of the window's listing (QString), once one came
//   "autoformSwitch"  the reply of getval "autoform_switch" (auto templates)
//   "confirmEnd"      how the confirmation ended (kConfirmEndReport, mdlDLConfirm.h)
// and the space through TDLThread::spaceRead.
inline constexpr const char* kDirectListed = "listed";
inline constexpr const char* kDirectAutoformSwitch = "autoformSwitch";

// How long after its last byte a direct download's listing is looked at again while it
// does not name the file: the time the printer is given before its listing is read (2000 ms
// for images; the 2000 ms wait and the listing's 100 ms for templates).
uint32_t DirectLookMs(TDLDirectEnd end);
// The confirmation of a direct download (mdlDLConfirm.h): after the end's wait (templates
// 2000 ms) and dropped read (TSPL images, templates), the listing of `confirm` (and "~!F"
// for a template sent in TSPL to a printer listed in key/value), each answer's name rule
// DirectListingSays (a list is any reply, a DPL one with its free-space line), looked at
// until DirectLookMs after the last byte.
TConfirmPlan DLFileConfirmPlan(TDLDirectEnd end, const TDLDirectConfirm& confirm);
// The options of a direct download: an earlier answer still on the line read to its end
// and dropped (DrainBeforeSending), then the command bytes as raw slices, each write
// checked, the guarded close after a failure or a cancel. After the last slice, on the
// sender: DLFileConfirmPlan confirmed, then (a list came and no cancel) the space. The
// download is done only when a listing names the stored name; otherwise it ends with
// AfterStepFailed, or Cancelled after a cancel (which stops every wait and read at once:
// the window then says the file was sent and may be stored). The port is left open after a
// success (the window closes it).
// cancelTail: what goes out when a cancel stops the slices part way (TDLOptions).
TDLOptions DLFileDirectOptions(TDLDirectEnd end, const TDLDirectConfirm& confirm,
                               const QByteArray& cancelTail = {});

// The port's code for a query that got no answer: the code of its last read, or, when
// that read reported nothing wrong (the printer stayed silent), the time-out code.
int NoAnswerCode(int lastReadCode);
// The message for a free-space query that got no answer: the text of "_Err_SpaceNoAnswer"
// with the code and its meaning for "{0}" ("-11 (device missing)").
QString SpaceNoAnswerMessage(int code);
// Why a download cannot be checked against the free space: the no-answer message (with the
// port's `code`), "_Err_SpaceUnreadable" for an answer that is no number; "" once it is
// read. Neither is a lack of space ("mNoSP"): the answer does not say how much there is.
QString SpaceReadFailureMessage(TSpaceRead read, int code);

// The ZR window's print start position: no double quote and no control character.
bool IsPrintPositionText(const QString& text);
// A number field takes digits and the editing keys only (Qt key code and the key's text).
bool NumberFieldAcceptsKey(int key, const QString& text);
// A number field left empty, unreadable or negative shows 0; others stay as typed.
bool NumberFieldNeedsZero(const QString& text);

} // namespace prt::dl
