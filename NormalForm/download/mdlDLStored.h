#pragma once
// What the file download windows say to a printer about its stored images, templates
// and auto templates, as plain functions: the model lists and dialect tests, the listing
// parsers and the command texts. The windows (FormDLFile, FormDLFile_ZR) only send
// them and fill their lists.
//
// Two dialects:
//   key/value  getval "bitmaps" / "labels" / "autoform", do "print" / "delete", names
//              carrying the storage prefix R_ (RAM) or E_ (flash)
//   direct     printer-language commands written raw for a few models of two brands:
//              TSPL ("~!F", KILL, RUN, PUTBMP, DOWNLOAD), DPL (STX commands), ZPL (^HW,
//              ^ID, ^XG)
#include "mdlDLImage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace prt::dl {

// ---- model lists (comma-wrapped; membership: "," + model + "," occurs) --------------------
// The one model whose window offers templates and auto templates.
QString DLTemplateModels();
// Direct-language models: seven names with an empty entry after the first (so an empty
// name is a member), the eight-name list (the seven and one more) and the four-name list
// (the first four of the seven).
QString DLDirectModels7();
QString DLDirectModels8();
QString DLDirectModels4();
// The OEM keys of the brands whose printers take direct commands.
bool IsDirectBrand(const QString& oemCo);

// The names and texts a dialect test looks at.
struct TDLDialectInput {
    QString model;  // the listed model name (the current one where a window says so)
    QString oemCo;  // OEM key of the branding profile
    QString ppl;    // the printer's reply to getval "ppl", compared case-sensitively
};
bool DialectT4(const TDLDialectInput& in);      // four-model list, brand, "tsc"
bool DialectT4Any(const TDLDialectInput& in);   // four-model list, "tsc", any brand
bool DialectT7(const TDLDialectInput& in);      // seven-model list, brand, "tsc"
bool DialectD7(const TDLDialectInput& in);      // seven-model list, brand, "dpl"
bool DialectZ8(const TDLDialectInput& in);      // eight-model list, brand, "zpl"
// Seven-model list and brand (the language is tested by the caller).
bool IsDirectLanguageModel(const TDLDialectInput& in);

// ---- listings: one reading of each dialect ---------------------------------------------------
// Each dialect's answer is read by one function below; the Get buttons' lists, the font
// manager's list and the confirmation of a direct download take their names from it and
// differ only in what they show of them. Every reading takes lines ended by CR, LF or CR LF
// and drops the blanks (space, tab) around a name: they are no part of it.
struct TStoredRow {
    bool ram = false;  // the row's caption: RAM (true) or flash
    QString name;      // the stored name without prefix
    bool operator==(const TStoredRow&) const = default;
};

// The free-space line that closes a DPL or ZPL listing: where it begins and just after its
// line end. The listing reader ends a read there; the names all stand before it. NULs in a
// reply are passed over, as the windows drop them from the text they read.
struct TFreeSpaceLine {
    qsizetype start = -1;  // where the line begins; -1: the reply has none
    qsizetype end = -1;    // just after its line end; -1 while that has not come
};

// The text less the blanks (space, tab) around it. Only those: a listed name is bytes of the
// printer's, and a byte such as A0 may be the last half of a two-byte character.
QString WithoutBlanks(const QString& text);
QByteArray WithoutBlanks(const QByteArray& text);

// key/value getval "bitmaps" / "labels" / "autoform" / "fonts": the pieces at ",", each
// without the blanks, line ends and NULs around it, the empty ones dropped (they keep their
// storage prefix: print and delete send them so).
QStringList KeyValuePieces(const QString& reply);
// Each piece with a name after its first two characters gives a row: RAM when it begins with
// "R", the name from its third character (the prefix "R_" or "E_" dropped), blanks around
// it dropped.
QList<TStoredRow> ParseKeyValueListing(const QString& reply);

// TSPL "~!F" (each name followed by CR, then CR LF): the names of its lines, whatever their
// ending, in the printer's letter case.
QStringList TsplListingNames(const QString& reply);
// The names holding `ext` in any letter case (".BMP" images, ".BAS" templates), flash rows.
QList<TStoredRow> ParseTsplListing(const QString& reply, const QString& ext);

// DPL STX "WG" / "WF": a head line ("MODULE G", "FONTS"), a name a line, then the free-space
// line. Lines end at the printer's line end `eol` (CR or "|" by its control codes), at CR and
// at LF. The free-space line is the line whose first word begins with "AVAIL" followed by a
// blank, a colon or a digit ("AVAIL 1024", " AVAIL: 1024", "AVAIL:1024", "AVAIL1024") or by
// nothing ("AVAIL"). A stored name holds no blank (the downloads refuse one), so such a line
// that holds a blank is the free-space line wherever it stands, and ends a read as soon as
// its line end comes (`whole` false). Without a blank ("AVAIL1024", "AVAIL:1024", "AVAIL")
// it may be a picture or font of that name ("AVAIL2"): it is the free-space line only as the
// last line of a reply read whole (`whole`; blank lines after it aside), since the names all
// come before that line. "AVAILABLE", "AVAIL_SIGN", "AVAIL2X" are names.
TFreeSpaceLine DplFreeSpaceLine(const QString& reply, char eol, bool whole);
TFreeSpaceLine DplFreeSpaceLine(const QByteArray& reply, char eol, bool whole);
// The listed names of a DPL listing read whole: the lines before its free-space line, blank
// ones dropped, less the first (the head). False (no names) when the reply has no free-space
// line or no head before it.
bool DplListedNames(const QString& reply, char eol, QStringList& names);
// STX "WG": each listed name (DplListedNames) + ".BMP" a flash row. False (and no rows) when
// DplListedNames is.
bool ParseDplImageListing(const QString& reply, char eol, QList<TStoredRow>& rows);

// ZPL directory ^HWE:*.GRF / ^HWE:*.TTF: an optional blank line, the head "- DIR E:*.GRF",
// a line a file ("*E:LOGO.GRF 1234", "* E:ARIAL.TTF 70000"), the closing "-  794624 bytes
// free". The closing line is the first line telling "bytes free" (any letter case) that is
// no file's line (a file's line begins with "*"). Its end: just after its LF (CR LF or LF);
// a line ended by CR alone only in a reply read whole (`whole`: the printer has gone quiet,
// an LF can no longer follow), where a closing line with no line end yet ends at the reply's
// size.
TFreeSpaceLine ZplFreeSpaceLine(const QString& reply, bool whole);
TFreeSpaceLine ZplFreeSpaceLine(const QByteArray& reply, bool whole);
// A file of a ZPL directory: its drive ("E:", "R:"; "" when no letter stands before the
// ":") and its name. A name is stored on its drive: "R:LOGO.GRF" is another file than
// "E:LOGO.GRF".
struct TZplDirectoryEntry {
    QString drive;
    QString name;
    bool operator==(const TZplDirectoryEntry&) const = default;
};
// The files of a ZPL directory: each line before the closing line (all of them when it has
// none) that is not the head (a line beginning with "-") and holds a name after a ":", the
// directory's position aside (with or without its blank first line).
QList<TZplDirectoryEntry> ZplDirectoryEntries(const QString& reply);
// ^HWE:*.GRF: the names (ZplDirectoryEntries, without their drive) holding "GRF" in any
// letter case.
QStringList ParseZplImageListing(const QString& reply);
// The name on a line of a ZPL directory ("*E:LOGO.GRF 1234", "* E:ARIAL.TTF  70000"): the
// text after the first ":" without the size that follows it after a blank; "" without ":".
QString ZplDirectoryName(const QString& line);
// The drive of that name: the letter before the first ":" and the ":" ("E:", "R:"); ""
// when no letter stands there.
QString ZplDirectoryDrive(const QString& line);
// Auto templates on one line: TSPL: the ".BAS" names of "~!F" joined by ","; key/value:
// the names of getval "autoform" (ParseKeyValueListing) joined by ",".
QString JoinTsplAutoTemplates(const QString& reply);
QString JoinKeyValueAutoTemplates(const QString& reply);
// The pieces of the last auto-template reply, with their prefix (KeyValuePieces; for print
// and delete).
QStringList AutoTemplatePieces(const QString& reply);

// "5" -> "0005", "1234" -> "1234"; empty and 5 or more characters -> "".
QString MakeUp0(const QString& text);

// ---- commands --------------------------------------------------------------------------------
// Texts of the text exchanges (sent with CR LF by the link).
QString TsplListCommand();                             // ~!F
QString TsplKillCommand(const QString& name);          // KILL E,"name"
QString DplListImagesCommand(const TDplControl& c);    // STX WG
QString DplDeleteImageCommand(const QString& bmpName, const TDplControl& c);  // STX xEG name-.BMP EOL
QString ZplListImagesCommand();                        // ^XA CR LF ^HWE:*.GRF CR LF ^XZ
QString ZplDeleteImagesCommand(const QStringList& names);  // ^XA CR LF (^IDE:name CR LF)* ^XZ
// Raw writes.
QByteArray ZplPrintImageCommand(const QString& name);
// X, Y: the offsets' texts; width and height in mm (multiplied by 10).
QByteArray DplPrintImageCommand(const QString& bmpName, const QString& x, const QString& y, int widthMm,
                                int heightMm, const TDplControl& c);
QByteArray TsplPrintImageCommand(const QString& name, const QString& widthMm, const QString& heightMm,
                                 const QString& x, const QString& y);
QByteArray TsplRunCommand(const QString& name);  // RUN "name" CR LF
// DOWNLOAD E,"name" CR LF, the file, CR LF EOP CR LF.
QByteArray TsplTemplateDownload(const QString& name, const QByteArray& file);
// What ends a template download cut short by a cancel: CR LF EOP CR LF (the printer takes
// commands again), then KILL E,"name" CR LF (the part it stored is deleted).
QByteArray TsplTemplateDownloadCancelled(const QString& name);

// ---- names -------------------------------------------------------------------------------------
// The name a chosen file is stored under: the name up to its last dot (the whole name
// when it has none), then by the case:
//   template, direct TSPL (T7 of the listed model): base + ".BAS"
//   other templates: base + "." + language lower-cased + ".prn"
//   image, direct TSPL: base + ".BMP"; image, direct DPL: base; other images: base + ".GRF"
enum class TDLStoredKind { Image, Template };
enum class TDLDirect { None, Tspl, Dpl };
QString StoredFileName(const QString& fileName, TDLStoredKind kind, TDLDirect direct, const QString& language);

// The space label's values: used and remaining, each with thousands separators. False
// (nothing changes) when either reply is not a whole number (64 bits) or is negative.
struct TSpaceInfo {
    QString used, remaining;
    qint64 remainingBytes = 0;
};
bool ParseSpaceReplies(const QString& used, const QString& remaining, TSpaceInfo& out);
// What became of the free-space query: no answer, an answer that is no number of bytes
// (ParseSpaceReplies refuses it), or the space, read.
enum class TSpaceRead { NoAnswer, Unreadable, Read };

} // namespace prt::dl
