/*
 * The file-download window's rules: which file filter and type word a download uses, whether a
 * chosen name is refused, which route a file takes (the packet handshake or a direct raw write),
 * and how a direct download is confirmed once its last byte is out. DLFileRouteOf and
 * DLFileDirectNaming pick the path, then DLFilePacketOptions or DLFileDirectOptions build the
 * sender's TDLOptions. On the direct path, afterTransfer runs ConfirmStored with the plan of
 * DLFileConfirmPlan, whose questions come from DirectListingAsk and whose answers
 * DirectListingSays judges through ListedNames and NamesHold. The rest are small texts and input
 * checks for the window's messages and number fields.
 */
#include "mdlDLFileRules.h"

#include "PrinterCMD.h"
#include "PrtCodePage.h"
#include "PrtSdkCodes.h"
#include "PubBytes.h"
#include "mdlPortResult.h"
#include "mdlDLCommon.h"
#include "mdlDLListing.h"
#include "mdlDLPacket.h"
#include "mdlGlobalVar.h"
#include "mdlPubFunc.h"

#include <algorithm>

namespace prt::dl {

// fileType 0 gives "bitmaps", 1 gives "labels", and any other value, negatives included, gives
// "autoform".
QString DLFileTypeWord(int fileType)
{
    return fileType == 0 ? QStringLiteral("bitmaps")
           : fileType == 1 ? QStringLiteral("labels")
                           : QStringLiteral("autoform");
}

// Filters in the "desc|patterns" form that DLGetOpenFileName takes. A non-image download offers
// only .prn files, and with zr a picture can only be a .bmp.
QString DLFileFilter(bool zr, bool image)
{
    if (!image)
        return QStringLiteral("*.prn|*.prn");
    return zr ? QStringLiteral("*.bmp|*.bmp")
              : QStringLiteral("*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png");
}

// Empty when the name is accepted. The ASCII check runs first and its message wins, and with zr it
// is the only check. Otherwise a DPL direct download allows up to 19 characters and any other up
// to 17: an 18-character name passes with dplDirect and gets "_Error_1102" without it. The DPL
// refusal is the same text with its first "17" turned into "16".
QString DLFileNameRefusal(const QString& fileName, bool zr, bool dplDirect)
{
    QString message;
    CheckAsciiFileName(fileName, message);
    if (!message.isEmpty() || zr)
        return message;
    if (dplDirect && fileName.size() > 19)
        return ReplaceFirst(DLText("_Error_1102"), "17", "16");
    if (!dplDirect && fileName.size() > 17)
        return DLText("_Error_1102");
    return QString();
}

// The current model must be in DLDirectModels7 and the printer's language reply must be exactly
// "dpl"; the comparison is case-sensitive.
bool DLFileDplDirect(const QString& printerLanguage)
{
    return IsCurModelInList(DLDirectModels7()) && printerLanguage == QLatin1String("dpl");
}

// Only images show the placement, and only on those models under a direct brand whose language is
// "tsc" or "dpl".
bool DLFileShowsPlacement(const QString& printerLanguage, bool image)
{
    return IsCurModelInList(DLDirectModels7()) && IsDirectBrand(DLOemCo())
           && (printerLanguage == QLatin1String("tsc") || printerLanguage == QLatin1String("dpl")) && image;
}

// Only 300 dpi gets the wider limit; every other dpi value gets 864.
int PictureWidthLimit(int dpi)
{
    return dpi == 300 ? 1248 : 864;
}

// Empty for Ok. TooWide fills "{0}" with the scaled width and "{1}" with the limit. TooLarge and
// TooTall share one size text. The last return covers a value outside the enum.
QString PictureRefusal(const TPictureCheck& c)
{
    switch (c.verdict) {
    case TPictureVerdict::Ok: break;
    case TPictureVerdict::NotPicture: return DLText("_E_IC_NotPicture");
    case TPictureVerdict::Unreadable: return DLText("_E_IC_Unreadable");
    case TPictureVerdict::TooWide:
        return ReplaceFirst(ReplaceFirst(DLText("_E_IC_TooWide"), "{0}", QString::number(c.scaledWidth)), "{1}",
                            QString::number(c.widthLimit));
    case TPictureVerdict::TooLarge:
    case TPictureVerdict::TooTall:
        return PictureSizeRefusalText(c.verdict, c.width, c.height, c.scaledHeight);
    case TPictureVerdict::TooSmall: return DLText("_E_IC");
    }
    return QString();
}

// zr, or a model that fails the direct-language check, is never named directly. "tsc" names in
// TSPL for every file type; "dpl" names directly only for images (fileType 0).
TDLDirect DLFileDirectNaming(const TDLDialectInput& in, int fileType, bool zr)
{
    if (zr || !IsDirectLanguageModel(in))
        return TDLDirect::None;
    if (in.ppl == QLatin1String("tsc"))
        return TDLDirect::Tspl;
    if (fileType == 0 && in.ppl == QLatin1String("dpl"))
        return TDLDirect::Dpl;
    return TDLDirect::None;
}

// zr always takes the packet route. Images go direct on DLDirectModels8 models under a direct
// brand whose language is zpl, dpl or tsc. Labels and autoforms go direct only on DLDirectModels4
// models in tsc. Everything else falls back to the packet handshake.
TDLFileRoute DLFileRouteOf(const TDLDialectInput& in, int fileType, bool zr)
{
    if (zr)
        return TDLFileRoute::Packet;
    const QString& ppl = in.ppl;
    if (fileType == 0 && IsInCommaList(in.model, DLDirectModels8()) && IsDirectBrand(in.oemCo)
        && (ppl == QLatin1String("zpl") || ppl == QLatin1String("dpl") || ppl == QLatin1String("tsc")))
        return TDLFileRoute::DirectImage;
    if (fileType != 0 && IsInCommaList(in.model, DLDirectModels4()) && ppl == QLatin1String("tsc"))
        return TDLFileRoute::DirectTemplate;
    return TDLFileRoute::Packet;
}

TDLOptions DLFilePacketOptions(bool zr, int fileType, bool ram, const QString& typeWord, const QString& storedName)
{
    TDLOptions o;
    // The handshake names the stored file with the prefix of its storage, so the RAM and non-RAM
    // names differ.
    o.handshake = BuildDownloadHandshake(typeWord, StoragePrefix(ram) + storedName);
    // zr downloads are listed as bitmaps whatever fileType says. Only labels drain after the
    // listing, and the used and remaining capacity keys follow the same ram choice.
    if (zr || fileType == 0) {
        o.listKey = KEY_bitmaps;
    } else if (fileType == 1) {
        o.listKey = KEY_labels;
        o.drainAfterList = true;
    } else {
        o.listKey = KEY_autoform;
    }
    o.usedKey = ram ? KEY_use_capacity_ram : KEY_use_capacity;
    o.remainKey = ram ? KEY_remain_capacity_ram : KEY_remain_capacity;
    return o;
}

namespace {

// The names a listing reply of that kind lists, as the stored name is compared with them
// (NamesHold); false when the reply is no listing of that kind (a DPL one without its
// free-space line or its head).
bool ListedNames(TDLDirectListing listing, const QString& reply, const TDplControl& dpl, QStringList& names)
{
    QList<TStoredRow> rows;
    switch (listing) {
    case TDLDirectListing::TsplImages:
    case TDLDirectListing::TsplTemplates:
    case TDLDirectListing::TsplAutoTemplates:
        // every name the printer lists, whatever its ending: the one sent is looked for
        names = TsplListingNames(reply);
        break;
    case TDLDirectListing::DplImages:
        // The DPL parse splits lines on the printer's own line end (dpl.eol); a failed parse is
        // the only way this returns false.
        if (!ParseDplImageListing(reply, char(dpl.eol), rows))
            return false;
        break;
    case TDLDirectListing::ZplImages:
        // with its drive: "R:LOGO.GRF" is not the picture stored on E:
        for (const TZplDirectoryEntry& e : ZplDirectoryEntries(reply))
            names << e.drive + e.name;
        break;
    case TDLDirectListing::KeyValueImages:
    case TDLDirectListing::KeyValueTemplates:
    case TDLDirectListing::KeyValueAutoTemplates:
        rows = ParseKeyValueListing(reply);
        break;
    }
    // Rows come only from the DPL and key/value cases; the TSPL and ZPL cases fill names directly
    // and leave rows empty.
    for (const TStoredRow& r : rows)
        names << r.name;
    return true;
}

// Whether `names` hold the stored name as a listing of that kind lists it.
bool NamesHold(TDLDirectListing listing, const QStringList& names, const QString& storedName)
{
    // An empty stored name never matches, not even an empty entry in the list.
    if (storedName.isEmpty())
        return false;
    // The wanted name is built as the listing writes it: stored "LOGO" is looked for as "LOGO.BMP"
    // in a DPL listing and with kZplStoreDrive in front in a ZPL one. The compare ignores case.
    const QString wanted = listing == TDLDirectListing::DplImages   ? storedName + QStringLiteral(".BMP")
                           : listing == TDLDirectListing::ZplImages ? QLatin1String(kZplStoreDrive) + storedName
                                                                     : storedName;
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The yes/no form: true only when the reply is non-empty, parses as that kind and names the file,
// so NoListing and Lacks both give false.
bool DirectListingNames(TDLDirectListing listing, const QString& reply, const QString& storedName,
                        const TDplControl& dpl)
{
    QStringList names;
    return !reply.isEmpty() && ListedNames(listing, reply, dpl, names) && NamesHold(listing, names, storedName);
}

TListingSays DirectListingSays(TDLDirectListing listing, const QString& reply, const QString& storedName,
                               const TDplControl& dpl)
{
    // a DPL answer without its free-space line (or its head) is no listing, as the font
    // manager reads it
    QStringList names;
    // An empty reply counts as no listing, not as a list that lacks the name.
    if (reply.isEmpty() || !ListedNames(listing, reply, dpl, names))
        return TListingSays::NoListing;
    return NamesHold(listing, names, storedName) ? TListingSays::Names : TListingSays::Lacks;
}

namespace {

// One read of up to 512 bytes whose bytes are dropped; its code.
int DropRead(TDLPort& port)
{
    // The bytes are discarded; only the port's result code is returned.
    uint8_t drop[512];
    uint32_t got = 0;
    return port.Read(drop, sizeof drop, &got);
}

} // namespace

// One-shot reads with fixed waits: 2000 ms for the image listings and 100 ms for the TSPL template
// listings. For key/value templates, a read after the GetVal drops what follows its reply. For
// auto-templates, one read is dropped before asking. The codes of the dropped reads are ignored.
QString ReadStoredListing(TDLDirectListing listing, const TDplControl& dpl, TDLPort& port)
{
    switch (listing) {
    case TDLDirectListing::TsplImages:
        return port.SendTextRead(TsplListCommand(), 2000);
    case TDLDirectListing::DplImages:
        return port.SendTextRead(DplListImagesCommand(dpl), 2000);
    case TDLDirectListing::ZplImages:
        return port.SendTextRead(ZplListImagesCommand(), 2000);
    case TDLDirectListing::KeyValueImages:
        return port.GetVal(KEY_bitmaps);
    case TDLDirectListing::TsplTemplates:
        return port.SendTextRead(TsplListCommand(), 100);
    case TDLDirectListing::KeyValueTemplates: {
        const QString reply = port.GetVal(KEY_labels);
        DropRead(port);
        return reply;
    }
    case TDLDirectListing::TsplAutoTemplates:
        DropRead(port);
        return port.SendTextRead(TsplListCommand(), 100);
    case TDLDirectListing::KeyValueAutoTemplates:
        DropRead(port);
        return port.GetVal(KEY_autoform);
    }
    // Reached only for a value outside the enum.
    return QString();
}

TListingAsk DirectListingAsk(TDLDirectListing listing, const TDplControl& dpl)
{
    TListingAsk ask;
    // Text commands go out as ANSI bytes with CRLF; the key/value listings send the getval command
    // instead.
    const auto text = [](const QString& command) { return prt::TextToAnsiBytes(command) + CMD_CRLF; };
    switch (listing) {
    case TDLDirectListing::TsplImages:
    case TDLDirectListing::TsplTemplates:
    case TDLDirectListing::TsplAutoTemplates:
        ask.request = text(TsplListCommand());
        // A TSPL answer has no end mark of its own, so it is read until the line goes quiet. DPL
        // ends at its free-space line using the printer's eol, ZPL at its directory end, and
        // key/value at the GetVal reply's end.
        ask.end = TListingEnd::Quiet;
        break;
    case TDLDirectListing::DplImages:
        ask.request = text(DplListImagesCommand(dpl));
        ask.end = TListingEnd::DplAvail;
        ask.eol = dpl.eol;
        break;
    case TDLDirectListing::ZplImages:
        ask.request = text(ZplListImagesCommand());
        ask.end = TListingEnd::ZplDirectory;
        break;
    case TDLDirectListing::KeyValueImages:
        ask.request = BuildGetValCommand(KEY_bitmaps);
        ask.end = TListingEnd::GetVal;
        break;
    case TDLDirectListing::KeyValueTemplates:
        ask.request = BuildGetValCommand(KEY_labels);
        ask.end = TListingEnd::GetVal;
        break;
    case TDLDirectListing::KeyValueAutoTemplates:
        ask.request = BuildGetValCommand(KEY_autoform);
        ask.end = TListingEnd::GetVal;
        break;
    }
    return ask;
}

uint32_t DirectLookMs(TDLDirectEnd end)
{
    // the Part-given time from the last byte to the listing's answer: the image listings'
    // 2000 ms; templates: the 2000 ms wait, then the listing's 100 ms
    return end == TDLDirectEnd::WaitDrain ? 2100 : 2000;
}

TConfirmPlan DLFileConfirmPlan(TDLDirectEnd end, const TDLDirectConfirm& confirm)
{
    TConfirmPlan plan;
    // Worked case: WaitDrain waits 2000 ms, drops one read and gives the printer 2100 ms. Every
    // end other than Plain drops one read, and only WaitDrain waits first.
    plan.waitMs = end == TDLDirectEnd::WaitDrain ? 2000 : 0;
    plan.dropOneRead = end != TDLDirectEnd::Plain;
    plan.lookMs = DirectLookMs(end);
    const auto listing = [&confirm](TDLDirectListing kind) {
        TConfirmListing l;
        l.ask = DirectListingAsk(kind, confirm.dpl);
        // The rule copies kind and confirm because it runs after this function has returned.
        l.rule = [kind, confirm](const QByteArray& reply) {
            return DirectListingSays(kind, ListingText(reply), confirm.storedName, confirm.dpl);
        };
        return l;
    };
    // The window's own listing always goes first, so lists.front() in DLFileDirectOptions is its
    // answer.
    plan.listings.push_back(listing(confirm.listing));
    // a template sent in TSPL to a printer whose window lists in key/value
    if (confirm.alsoTsplListing)
        plan.listings.push_back(listing(TDLDirectListing::TsplTemplates));
    return plan;
}

TDLOptions DLFileDirectOptions(TDLDirectEnd end, const TDLDirectConfirm& confirm, const QByteArray& cancelTail)
{
    TDLOptions o;
    // Raw slices of kDirectFileSliceSize, each write checked, with the slice count rounded up. The
    // port stays open on success so the confirmation can ask on it, and is closed if open on a
    // failure or a cancel.
    o.rawSlices = true;
    o.cancelTail = cancelTail;
    o.sliceWritesChecked = true;
    o.countRule = TDLCountRule::Ceil;
    o.packetSize = kDirectFileSliceSize;
    o.waitAfterLastMs = 0;
    o.closeOnSuccess = TDLPort::Close::None;
    o.closeOnFailure = TDLPort::Close::IfOpen;
    o.closeOnCancel = TDLPort::Close::IfOpen;
    o.beforeTransfer = DrainBeforeSending;
    o.afterTransfer = [end, confirm](TDLThread& sender, TDLPort& port) {
        const TConfirmLine line = SenderConfirmLine(sender);
        const TConfirmResult r = ConfirmStored(port, DLFileConfirmPlan(end, confirm), line, line.nowMs());
        // front() always exists, because the plan always holds the window's listing and the result
        // has one entry per listing.
        const QByteArray& shown = r.lists.front();
        if (!shown.isEmpty())
            sender.Report(QLatin1String(kDirectListed), ListingText(shown));
        // The autoform switch is read only for the auto-template listings, only when the shown
        // listing gave a list, and never after a cancel.
        if (!shown.isEmpty() && !sender.IsCancelled()
            && (confirm.listing == TDLDirectListing::TsplAutoTemplates
                || confirm.listing == TDLDirectListing::KeyValueAutoTemplates))
            sender.Report(QLatin1String(kDirectAutoformSwitch), port.GetVal(KEY_autoform_switch));
        // the space, as the window reads it
        if (r.anyList())
            sender.ReadSpace(port, confirm.usedKey, confirm.remainKey);
        // The end is reported as an int, whatever it was; only Listed counts as success.
        sender.Report(QLatin1String(kConfirmEndReport), int(r.end));
        return r.end == TConfirmEnd::Listed;
    };
    return o;
}

int NoAnswerCode(int lastReadCode)
{
    // A read's error code passes through; zero (nothing failed, but nothing came) becomes
    // PRT_E_TIMEOUT.
    return lastReadCode != 0 ? lastReadCode : int(prt::sdk::PRT_E_TIMEOUT);
}

QString SpaceNoAnswerMessage(int code)
{
    // "{0}" gets the code followed by its port-result words.
    return ReplaceFirst(DLText("_Err_SpaceNoAnswer"), "{0}", WithPortResultWords(QString::number(code), code));
}

QString SpaceReadFailureMessage(TSpaceRead read, int code)
{
    switch (read) {
    case TSpaceRead::NoAnswer:
        return SpaceNoAnswerMessage(code);
    case TSpaceRead::Unreadable:
        return DLText("_Err_SpaceUnreadable");
    case TSpaceRead::Read:
        break;
    }
    // Read, or a value outside the enum, gives an empty text.
    return QString();
}

bool IsPrintPositionText(const QString& text)
{
    // Refused if it holds a double quote or any control character below 32 (tab, CR, LF among
    // them); empty text passes.
    return !text.contains(QLatin1Char('"'))
           && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 32; });
}

bool NumberFieldAcceptsKey(int key, const QString& text)
{
    // Editing and navigation keys always pass. Typed text passes only as a single ASCII digit, so
    // non-ASCII digits and text of more than one character are refused.
    const bool editing = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return
                         || key == Qt::Key_Enter || key == Qt::Key_Left || key == Qt::Key_Right
                         || key == Qt::Key_Tab || key == Qt::Key_Home || key == Qt::Key_End;
    return editing || (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128);
}

bool NumberFieldNeedsZero(const QString& text)
{
    // Trimmed first. Empty text, a non-number or a negative needs the zero: " 12 " does not; "-3",
    // "1e3" and a number past the qint64 range do.
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return t.isEmpty() || !ok || v < 0;
}

} // namespace prt::dl
