#pragma once
// The font manager's printer side as plain functions: the four font listings (DPL "WF",
// TSPL "~!F", ZPL directory, getval "fonts"), the delete commands, the direct download
// buffers, the seven test-print jobs and the edit clamps. The window only gathers its
// inputs, calls these and writes the result; tests call them without widgets.
#include "mdlDLConfirm.h"
#include "mdlDLImage.h"
#include "mdlDLListing.h"
#include "mdlDLThread.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

namespace fontcmd {

// Printer languages of the direct paths, as getval "ppl" answers them.
inline constexpr char kLangDpl[] = "dpl";
inline constexpr char kLangZpl[] = "zpl";
inline constexpr char kLangTspl[] = "tsc";

// The DPL control characters (start, line end, header). A printer that never said which
// set it uses gets the standard one (02 0D 01): no DPL command starts with a 00 byte.
using TDplCodes = prt::dl::TDplControl;

// Which direct path an operation takes: the model is in the list, the OEM key is one of
// the two brands with direct download, and the printer speaks the language.
bool IsDirectOemKey(const QString& oemKey);
bool IsFontDirect(const QString& model, const QString& list, const QString& oemKey, const QString& printerLanguage,
                  const char* language);

// One row of the font list: where it is stored (0 RAM, 1 flash = the storage list's
// item), the stored name and, in a ZPL directory, the drive the printer lists it on ("E:").
struct TFontRow {
    TFontRow() = default;
    TFontRow(int storage, const QString& name, const QString& drive = QString())
        : Storage(storage), Name(name), Drive(drive)
    {
    }
    int Storage = 1;
    QString Name;
    QString Drive;
    bool operator==(const TFontRow&) const = default;
};
using TFontRows = QVector<TFontRow>;

// Listings, each by its dialect's one reading (mdlDLStored.h); an empty result means
// "leave the list as it is" only when `ok` is false.
// DPL: the listed names before the free-space line (prt::dl::DplListedNames: lines at the
// CR character `cr`, CR or LF, blanks around a name dropped); each is a font (its id, then
// its name), listed with ".ttf" added (flash). Not ok without a free-space line.
TFontRows ParseDplFontListing(const QString& reply, char cr, bool* ok = nullptr);
// TSPL: the names of "~!F" (prt::dl::TsplListingNames) that hold ".ttf" in any letter case,
// as the printer lists them. Ok for any reply that came.
TFontRows ParseTsplFontListing(const QString& reply, bool* ok = nullptr);
// ZPL: the files of the directory (prt::dl::ZplDirectoryEntries: with or without its blank
// first line, up to its closing line) whose whole name holds "ttf" in any letter case
// ("* E:MyTTFace.TTF 70000" is "MyTTFace.TTF"), with their drive ("E:"). Ok for any reply
// that came.
TFontRows ParseZplFontListing(const QString& reply, bool* ok = nullptr);
// getval "fonts": prt::dl::ParseKeyValueListing; "R..." is RAM, anything else flash; the
// name from the third character on. Ok for a reply that holds more than line ends.
TFontRows ParsePacketFontListing(const QString& reply, bool* ok = nullptr);

// Delete commands of the direct paths (sent as text with CmdSendTextRead100).
QString DplFontDeleteCommand(const QString& name, const TDplCodes& codes);
QString ZplFontDeleteCommand(const QString& name);
QString TsplFontDeleteCommand(const QString& name);
// Storage prefix of the packet path: "R_" for RAM, "E_" for flash.
QString StoragePrefix(int storage);
// ZPL drive of a stored font in ^A@: "R:" for RAM, "E:" for flash (a printer looks the font up by
// drive and name; the packet path's "R_"/"E_" prefix is not a drive).
QString ZplFontDrive(int storage);

// The name a font gets in the printer on a direct path: the file name up to its last
// dot ("ARIAL.TTF" -> "ARIAL"); on TSPL that name with ".ttf" ("font.prtf" -> "font.ttf").
QString DirectFontName(const QString& language, const QString& fileName);
// The bytes of a direct font download: the language's download command, the file and
// (TSPL) the closing "EOP". `storedName` receives the name the printer stores.
//   DPL: SOH "D" STX "iET" id name CR size(8 upper-case hex digits) file
//   ZPL: "~DSE:" name ".TTF," size/2 "," file
//   TSPL: "DOWNLOAD E,\"" name "\"\r\n" file "\r\nEOP\r\n"
QByteArray BuildFontDirectBuffer(const QString& language, const QString& fileName, const QByteArray& file,
                                 const QString& fontId, const TDplCodes& codes, QString* storedName = nullptr);
// Whether the font listing read after a direct download names the font just sent, in any
// letter case (printers list names in their own): on TSPL the stored name itself
// ("font.ttf"); on ZPL the stored name with ".TTF" on the drive the download stores on
// (the directory shows "E:ARIAL.TTF" for "ARIAL"; "R:ARIAL.TTF" is another font). A
// listing of other fonts only does not. (DPL checks its font id instead.)
bool FontListingNamesFont(const QString& language, const TFontRows& rows, const QString& storedName);
// Whether a DPL font listing holds a font of that id: a listed font's own id field (the
// first two characters of its line), whole and in its letter case (9A and 9a are two ids).
// An id found elsewhere (in a name, "52HELV75", or the free space) is not. A font already
// stored under the id counts too, as a name already stored does on the other languages.
bool DplFontIdListed(const TFontRows& rows, const QString& fontId);
// Slices of a direct download.
inline constexpr int kDirectSliceSize = 2048;

// ---- the listing that confirms a direct download
// After its last slice a direct download keeps the printer language's own wait, then asks
// for the font listing and reads it whole (mdlDLListing.h): what came back during the
// transfer is dropped first, the answer is read to its end, its first byte may come late.
//   ZPL   no wait; "^XA CR LF ^HWE:*.TTF CR LF ^XZ" to the directory's closing line, the
//         first byte up to 3500 ms after the question
//   TSPL  3000 ms; "~!F" to a quiet line
//   DPL   2500 ms; STX "WF" to its free-space line (the DPL line end)
// The question, as text (sent with CR LF).
QString FontListCommand(const QString& language, const TDplCodes& codes);
prt::dl::TListingEnd FontListEnd(const QString& language);
// The wait after the last slice before the question.
uint32_t FontListWaitMs(const QString& language);
// How long the first byte of the answer may take.
uint32_t FontListFirstByteMs(const QString& language);
// After that wait, how long a listing that does not name the font yet is looked at again:
// until the time the printer is given after the last byte has passed (ZPL 3500 ms; TSPL
// the 3000 ms wait and the listing's 100 ms; DPL 2500 + 100 ms).
uint32_t FontLookMs(const QString& language);
// Reads a listing reply: *rows the fonts it lists, *listed whether it is a listing at all
// (a reply that came; DPL: one with its free-space line); true when it names the font sent
// (DPL: a listed font has its id, DplFontIdListed).
bool FontListingConfirms(const QString& language, const QString& reply, const QString& storedName,
                         const QString& fontId, const TDplCodes& codes, TFontRows* rows = nullptr,
                         bool* listed = nullptr);
// The font as the window's list shows it once the printer holds it, for the operator's
// messages: TSPL "font.ttf", ZPL "ABC.TTF", DPL the font id and name with ".ttf" ("51ARIAL.ttf").
QString FontShownName(const QString& language, const QString& storedName, const QString& fontId);

struct TFontDirectConfirm {
    QString language;             // kLangDpl, kLangZpl or kLangTspl
    QString storedName;           // BuildFontDirectBuffer's storedName
    QString fontId;               // DPL
    TDplCodes codes;              // DPL: the listing's start and line end
    QByteArray usedKey, remainKey;  // the space read once the font is listed (quoted keys)
    // The clock the looks are timed by (null: the steady clock). Tests give one that moves
    // with the sender's recorded waits.
    std::function<qint64()> nowMs;
};
// What the sender reports (TDLThread::reported) at the end of a direct font download:
inline constexpr const char* kFontRowsReport = "rows";  // the fonts of the last listing (QStringList)
// and how the confirmation ended (prt::dl::kConfirmEndReport).
// The confirmation of a direct font download (mdlDLConfirm.h): the language's wait, then its
// listing (FontListCommand to FontListEnd, its first byte within FontListFirstByteMs), whose
// name rule is FontListingConfirms (a list: a reply it reads as one), looked at until the
// wait and FontLookMs after the last byte; *rows (optional) the fonts of the last list.
prt::dl::TConfirmPlan FontConfirmPlan(const TFontDirectConfirm& confirm, TFontRows* rows = nullptr);
// The options of a direct font download: an earlier answer still on the line read to its
// end and dropped (prt::dl::DrainBeforeSending), then the buffer in raw slices of
// kDirectSliceSize, each write checked. After the last slice, on the sender: FontConfirmPlan
// confirmed, the rows of the last list reported, then (the font listed) the space
// (TDLThread::spaceRead). Not listed: the transfer ends with AfterStepFailed; a cancel
// once every byte went out stops every wait and read at once and ends it Cancelled.
prt::dl::TDLOptions FontDirectOptions(const TFontDirectConfirm& confirm);

// The DPL font id: two characters 51-99, 9A-9Z or 9a-9z.
bool IsValidDplFontId(const QString& id);

// 1 to 7 characters -> left-padded with "0" to 8; 8 unchanged; any other length empty.
QString MakeUp0(const QString& text);

// ---- test print
enum class TFontTestJob { ZplUtf8, Dpl, Cpcl, Tspl, Zpl, Epl, Plain };
// The first job that applies: the "VK318_PrintFontText" model, the DPL direct path,
// protocol 3, protocol 1 or the TSPL direct path, protocol 4, protocol 5, else plain.
TFontTestJob ChooseFontTestJob(bool utf8ZplModel, bool dplDirect, int protocol, bool tsplDirect);

struct TFontTestInput {
    QString Font;          // the selected row's name
    int Storage = 1;       // the selected row's storage (ZPL drive)
    QString Text;          // the test text
    QString Width, Height; // TSPL label size in mm
    QString Row, Column;   // DPL offsets
    QString DplWidth, DplHeight;
    bool UnicodeFontCode = false;  // DPL "U" + characters 2-3 of the font
    TDplCodes Codes;
};
// The test text as the job carries it: at most 255 characters, line breaks as blanks.
QString NormalizeFontTestText(const QString& text);
// A character that would end the job's text field (a double quote in TSPL and EPL, "^" or
// "~" in the ZPL jobs); a null character when the text is safe.
QChar FontTestTextStopper(TFontTestJob job, const QString& text);
// The job as text (every character one byte on the 8-bit road; UTF-8 on the 65001 road).
QString BuildFontTestJob(TFontTestJob job, const TFontTestInput& in);

// ---- edit clamps on leaving an edit; the value written back as text.
enum class TFontEdit { PrintableWidth, PrintableHeight, YPosition, XPosition, Width, Height };
// dplSizeModel: the model of the DPL size rules and language "dpl" (width);
// dplHeightModel: the ZPL-list model and language "dpl" (height).
QString ClampFontEdit(TFontEdit edit, const QString& text, int paperWidth, bool dplSizeModel, bool dplHeightModel);

} // namespace fontcmd
