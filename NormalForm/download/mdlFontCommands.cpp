/*
 * Builds and parses the command text for fonts stored on printers: listing requests and their
 * parsers, delete commands, the direct font download buffer, and the font test's print jobs and
 * edit clamps. Most functions branch on the language string, checking the ZPL and DPL constants
 * and treating anything else as TSPL. FontDirectOptions links them for a direct download. After
 * the transfer, FontConfirmPlan requests a listing and FontListingConfirms parses it and looks for
 * the stored name, or the font id for DPL. The rows found and the confirm end are then reported to
 * the sender.
 */
#include "mdlFontCommands.h"

#include "PrinterCMD.h"
#include "PrtCodePage.h"
#include "mdlDLStored.h"


namespace fontcmd {

namespace {

QString CommaWrapped(const QString& s)
{
    // Commas on both sides make a model match only a whole entry of a comma-separated list: ",AB,"
    // is not found inside ",XAB,".
    return QLatin1Char(',') + s + QLatin1Char(',');
}

// A listing piece without the line ends a printer may leave around it.
QString StripLineEnds(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.remove(QChar(0));
    return s;
}

void SetOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

QString PadLeft0(const QString& text, int width)
{
    return text.length() >= width ? text : QString(width - text.length(), QLatin1Char('0')) + text;
}

} // namespace

bool IsDirectOemKey(const QString& oemKey)
{
    // An exact, case-sensitive match against the two keys.
    return oemKey == QLatin1String("Label_Channel") || oemKey == QLatin1String("Label_Ardwick_Custom");
}

bool IsFontDirect(const QString& model, const QString& list, const QString& oemKey, const QString& printerLanguage,
                  const char* language)
{
    // All three must hold: the model is a whole list entry, the OEM key is direct, and the printer
    // language equals the given one.
    return list.contains(CommaWrapped(model)) && IsDirectOemKey(oemKey) &&
           printerLanguage == QLatin1String(language);
}

TFontRows ParseDplFontListing(const QString& reply, char cr, bool* ok)
{
    // ok stays false and rows empty unless the DPL names parse.
    SetOk(ok, false);
    TFontRows rows;
    QStringList listed;
    if (!prt::dl::DplListedNames(reply, cr, listed))
        return rows;
    SetOk(ok, true);
    for (const QString& name : listed)
        rows.append({1, name + QLatin1String(".ttf")});
    return rows;
}

TFontRows ParseTsplFontListing(const QString& reply, bool* ok)
{
    // ok only tells that a reply came; rows can still be empty when no name holds ".ttf" in any
    // case.
    SetOk(ok, !reply.isEmpty());
    TFontRows rows;
    for (const QString& name : prt::dl::TsplListingNames(reply))
        if (name.contains(QLatin1String(".ttf"), Qt::CaseInsensitive))
            rows.append({1, name});
    return rows;
}

TFontRows ParseZplFontListing(const QString& reply, bool* ok)
{
    SetOk(ok, !reply.isEmpty());
    TFontRows rows;
    for (const prt::dl::TZplDirectoryEntry& e : prt::dl::ZplDirectoryEntries(reply))
        // the whole name: "ttfont.TTF", "Arial_ttf.TTF" hold "ttf" before their end
        if (e.name.contains(QLatin1String("ttf"), Qt::CaseInsensitive))
            rows.append({1, e.name, e.drive});
    return rows;
}

TFontRows ParsePacketFontListing(const QString& reply, bool* ok)
{
    // A reply made only of CR, LF or NUL counts as no listing.
    SetOk(ok, !StripLineEnds(reply).isEmpty());
    TFontRows rows;
    for (const prt::dl::TStoredRow& r : prt::dl::ParseKeyValueListing(reply))
        rows.append({r.ram ? 0 : 1, r.name});
    return rows;
}

QString DplFontDeleteCommand(const QString& name, const TDplCodes& codes)
{
    // Drops the last four characters, so "51Arial.ttf" gives "51Arial"; names shorter than four
    // give an empty name.
    return QChar::fromLatin1(char(codes.stx)) + QLatin1String("xE") + name.left(qMax(0, name.length() - 4)) +
           QChar::fromLatin1(char(codes.eol));
}

QString ZplFontDeleteCommand(const QString& name)
{
    return QLatin1String("^XA\r\n^IDE:") + name + QLatin1String("\r\n^XZ");
}

QString TsplFontDeleteCommand(const QString& name)
{
    return QLatin1String("KILL E,\"") + name + QLatin1Char('"');
}

QString StoragePrefix(int storage)
{
    // Only 0 maps to R_; every other storage value gives E_.
    return storage == 0 ? QStringLiteral("R_") : QStringLiteral("E_");
}

QString ZplFontDrive(int storage)
{
    return storage == 0 ? QStringLiteral("R:") : QStringLiteral("E:");
}

QString DirectFontName(const QString& language, const QString& fileName)
{
    // Strips only the last extension: "Arial.font.ttf" gives "Arial.font". Only TSPL gets ".ttf"
    // back.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? fileName.left(dot) : fileName;
    return language == QLatin1String(kLangTspl) ? base + QLatin1String(".ttf") : base;
}

QByteArray BuildFontDirectBuffer(const QString& language, const QString& fileName, const QByteArray& file,
                                 const QString& fontId, const TDplCodes& codes, QString* storedName)
{
    // The stored name is reported to the caller so the later listing check looks for the same
    // name.
    const QString name = DirectFontName(language, fileName);
    if (storedName)
        *storedName = name;
    QByteArray out;
    if (language == QLatin1String(kLangDpl)) {
        out += char(codes.soh);
        out += 'D';
        out += char(codes.stx);
        out += "iET";
        out += fontId.toLatin1();
        out += name.toLatin1();
        out += char(codes.eol);
        // The DPL length field is eight upper-case hex digits: a 70000-byte file gives 00011170,
        // followed by the raw file.
        out += QByteArray::number(qulonglong(file.size()), 16).toUpper().rightJustified(8, '0');
        out += file;
    } else if (language == QLatin1String(kLangZpl)) {
        out += "~DS";
        out += prt::dl::kZplStoreDrive;
        out += name.toLatin1();
        out += ".TTF,";
        out += QByteArray::number(qlonglong(file.size() / 2));
        out += ',';
        out += file;
    } else {
        // Every language other than DPL and ZPL gets the TSPL DOWNLOAD form ended by EOP.
        out += "DOWNLOAD E,\"";
        out += name.toLatin1();
        out += "\"\r\n";
        out += file;
        out += "\r\nEOP\r\n";
    }
    return out;
}

bool FontListingNamesFont(const QString& language, const TFontRows& rows, const QString& storedName)
{
    // An empty stored name never counts as listed.
    if (storedName.isEmpty())
        return false;
    const bool zpl = language == QLatin1String(kLangZpl);
    // ZPL rows carry their drive, so the wanted text is store drive + name + ".TTF"; other
    // languages compare Drive + Name with the bare stored name, case-insensitively.
    const QString want = zpl ? QLatin1String(prt::dl::kZplStoreDrive) + storedName + QLatin1String(".TTF") : storedName;
    for (const TFontRow& r : rows)
        if ((r.Drive + r.Name).compare(want, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool DplFontIdListed(const TFontRows& rows, const QString& fontId)
{
    // DPL font ids are exactly two characters; any other length is never found.
    if (fontId.length() != 2)
        return false;
    for (const TFontRow& r : rows)
        if (r.Name.length() >= 2 + 4 && r.Name.startsWith(fontId))  // the id, the name, ".ttf"
            return true;
    return false;
}

QString FontListCommand(const QString& language, const TDplCodes& codes)
{
    // ZPL lists the .TTF files on drive E:, DPL sends its WF request, and everything else gets the
    // TSPL listing command.
    if (language == QLatin1String(kLangZpl))
        return QStringLiteral("^XA\r\n^HWE:*.TTF\r\n^XZ");
    if (language == QLatin1String(kLangDpl))
        return QChar::fromLatin1(char(codes.stx)) + QLatin1String("WF");
    return QLatin1String(CMD_TSPL_TILDE_F);
}

prt::dl::TListingEnd FontListEnd(const QString& language)
{
    if (language == QLatin1String(kLangZpl))
        return prt::dl::TListingEnd::ZplDirectory;
    if (language == QLatin1String(kLangDpl))
        return prt::dl::TListingEnd::DplAvail;
    return prt::dl::TListingEnd::Quiet;
}

uint32_t FontListWaitMs(const QString& language)
{
    // ZPL has no wait, DPL waits 2500 ms, and all others 3000 ms.
    if (language == QLatin1String(kLangZpl))
        return 0;
    return language == QLatin1String(kLangDpl) ? 2500 : 3000;
}

uint32_t FontListFirstByteMs(const QString& language)
{
    return language == QLatin1String(kLangZpl) ? 3500 : prt::dl::kListingFirstByteMs;
}

uint32_t FontLookMs(const QString& language)
{
    // from the end of the wait: ZPL has none and gives its listing 3500 ms; TSPL and DPL
    // read theirs 100 ms after theirs
    return language == QLatin1String(kLangZpl) ? 3500 : 100;
}

bool FontListingConfirms(const QString& language, const QString& reply, const QString& storedName,
                         const QString& fontId, const TDplCodes& codes, TFontRows* rows, bool* listed)
{
    bool ok = false;
    TFontRows found;
    if (language == QLatin1String(kLangZpl))
        found = ParseZplFontListing(reply, &ok);
    else if (language == QLatin1String(kLangDpl))
        found = ParseDplFontListing(reply, char(codes.eol), &ok);
    else
        found = ParseTsplFontListing(reply, &ok);
    // listed and rows are written even when the font is not found, so a caller can tell "no
    // listing" from "listing without the font".
    if (listed)
        *listed = ok;
    if (rows)
        *rows = found;
    if (!ok)
        return false;
    // DPL is confirmed by its font id, since its rows start with the id; the others by stored
    // name.
    if (language == QLatin1String(kLangDpl))
        return DplFontIdListed(found, fontId);
    return FontListingNamesFont(language, found, storedName);
}

QString FontShownName(const QString& language, const QString& storedName, const QString& fontId)
{
    if (language == QLatin1String(kLangZpl))
        return storedName + QLatin1String(".TTF");
    if (language == QLatin1String(kLangDpl))
        return fontId + storedName + QLatin1String(".ttf");
    return storedName;
}

prt::dl::TConfirmPlan FontConfirmPlan(const TFontDirectConfirm& confirm, TFontRows* rows)
{
    using namespace prt::dl;
    const QString& lang = confirm.language;
    TConfirmPlan plan;
    plan.waitMs = FontListWaitMs(lang);
    // lookMs counts from the start of the wait: DPL gives 2500 + 100 = 2600 ms, TSPL 3100 ms, ZPL
    // 0 + 3500 ms.
    plan.lookMs = FontListWaitMs(lang) + FontLookMs(lang);
    TConfirmListing l;
    l.ask.request = prt::TextToAnsiBytes(FontListCommand(lang, confirm.codes)) + CMD_CRLF;
    l.ask.end = FontListEnd(lang);
    l.ask.firstByteMs = FontListFirstByteMs(lang);
    l.ask.eol = confirm.codes.eol;
    // The rule holds a copy of confirm and the rows pointer, which must stay valid while the plan
    // runs. Rows are written only when a listing came: Names when the font is in it, Lacks when it
    // is not, NoListing when nothing parsed.
    l.rule = [confirm, rows](const QByteArray& reply) {
        TFontRows found;
        bool listed = false;
        const bool names = FontListingConfirms(confirm.language, ListingText(reply), confirm.storedName,
                                               confirm.fontId, confirm.codes, &found, &listed);
        if (names || listed) {
            if (rows)
                *rows = found;
            return names ? TListingSays::Names : TListingSays::Lacks;
        }
        return TListingSays::NoListing;
    };
    plan.listings.push_back(l);
    return plan;
}

prt::dl::TDLOptions FontDirectOptions(const TFontDirectConfirm& confirm)
{
    using namespace prt::dl;
    TDLOptions o;
    o.rawSlices = true;
    o.sliceWritesChecked = true;
    o.countRule = TDLCountRule::Ceil;
    o.packetSize = kDirectSliceSize;
    o.waitAfterLastMs = 0;
    o.beforeTransfer = DrainBeforeSending;
    // Rows are reported whenever any listing came back, free space is read only when the font was
    // listed, and the transfer counts as good only for Listed.
    o.afterTransfer = [confirm](TDLThread& sender, TDLPort& port) {
        const TConfirmLine line = SenderConfirmLine(sender, confirm.nowMs);
        TFontRows rows;
        const TConfirmResult r = ConfirmStored(port, FontConfirmPlan(confirm, &rows), line, line.nowMs());
        if (r.anyList()) {
            QStringList shown;
            for (const TFontRow& row : rows)
                shown << row.Name;
            sender.Report(QLatin1String(kFontRowsReport), shown);
        }
        if (r.end == TConfirmEnd::Listed)
            sender.ReadSpace(port, confirm.usedKey, confirm.remainKey);
        sender.Report(QLatin1String(kConfirmEndReport), int(r.end));
        return r.end == TConfirmEnd::Listed;
    };
    return o;
}

bool IsValidDplFontId(const QString& id)
{
    // Accepts two digits from 51 to 99 ("51" and "99" pass, "50" fails), or '9' followed by an
    // ASCII letter such as "9A".
    if (id.length() != 2)
        return false;
    const QChar a = id[0], b = id[1];
    if (a.isDigit() && b.isDigit()) {
        const int v = id.toInt();
        return v >= 51 && v <= 99;
    }
    return a == QLatin1Char('9') && b.unicode() < 128 && b.isLetter();
}

QString MakeUp0(const QString& text)
{
    const int n = text.length();
    // Pads 1 to 7 characters with leading zeros to 8, so "123" gives "00000123"; exactly 8 is
    // kept, and empty or longer text gives an empty string.
    if (n >= 1 && n <= 7)
        return PadLeft0(text, 8);
    return n == 8 ? text : QString();
}

TFontTestJob ChooseFontTestJob(bool utf8ZplModel, bool dplDirect, int protocol, bool tsplDirect)
{
    // The order sets precedence: a UTF-8 ZPL model wins over DPL direct, and protocol 3 is checked
    // before protocol 1 or tsplDirect.
    if (utf8ZplModel)
        return TFontTestJob::ZplUtf8;
    if (dplDirect)
        return TFontTestJob::Dpl;
    if (protocol == 3)
        return TFontTestJob::Cpcl;
    if (protocol == 1 || tsplDirect)
        return TFontTestJob::Tspl;
    if (protocol == 4)
        return TFontTestJob::Zpl;
    if (protocol == 5)
        return TFontTestJob::Epl;
    return TFontTestJob::Plain;
}

QString NormalizeFontTestText(const QString& text)
{
    QString t = text;
    // CRLF is replaced first, so one Windows line end becomes one space, not two; the result is
    // then cut to 255 characters.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    t.replace(QChar::LineSeparator, QLatin1Char(' '));
    return t.left(255);
}

QChar FontTestTextStopper(TFontTestJob job, const QString& text)
{
    // Returns the first character that would end the job's text field: a double quote for TSPL and
    // EPL, ^ or ~ for both ZPL jobs. Other jobs have none and always get a null QChar.
    QString stoppers;
    switch (job) {
    case TFontTestJob::Tspl:
    case TFontTestJob::Epl: stoppers = QStringLiteral("\""); break;
    case TFontTestJob::Zpl:
    case TFontTestJob::ZplUtf8: stoppers = QStringLiteral("^~"); break;
    default: break;
    }
    for (const QChar c : text)
        if (stoppers.contains(c))
            return c;
    return QChar();
}

QString BuildFontTestJob(TFontTestJob job, const TFontTestInput& in)
{
    const QString& F = in.Font;
    const QString& T = in.Text;
    switch (job) {
    case TFontTestJob::ZplUtf8:
        return QLatin1String("^XA\r\n^CI28\r\n^FO50,50\r\n^A@N,40,40,E:") + F + QLatin1String("\r\n^FD") + T +
               QLatin1String("^FS\r\n^XZ\r\n");
    case TFontTestJob::Dpl: {
        const QString stx = QChar::fromLatin1(char(in.Codes.stx));
        // With a Unicode font the code is "U" plus the font's second and third characters;
        // otherwise it is the font's first three characters.
        const QString code = in.UnicodeFontCode ? QLatin1String("U") + F.mid(1, 2) : F.left(3);
        // Width and height are multiplied by 10, and non-numeric text gives 0; row and column are
        // zero-padded to at least four digits.
        return stx + QLatin1String("m\r\n") + stx + QLatin1String("KcLW") +
               QString::number(in.DplWidth.trimmed().toInt() * 10) + QLatin1String(";CL") +
               QString::number(in.DplHeight.trimmed().toInt() * 10) + QLatin1String("\r\n") + stx +
               QLatin1String("L\r\n") + QLatin1String("1911") + code + PadLeft0(in.Row, 4) + PadLeft0(in.Column, 4) +
               QLatin1String("P010P010") + T + QLatin1String("\r\n") + QLatin1String("E") +
               QChar::fromLatin1(char(in.Codes.eol)) + QLatin1String("\r\n");
    }
    case TFontTestJob::Cpcl:
        return QLatin1String("! 0 20 20 60 1\r\nT 9 0 8 8 ") + T + QLatin1String("\r\nFORM\r\nPRINT\r\n");
    case TFontTestJob::Tspl:
        return QLatin1String("SIZE ") + in.Width + QLatin1String(" mm,") + in.Height +
               QLatin1String(" mm\r\nCLS\r\nTEXT 10,10,\"") + F + QLatin1String("\",0,48,48,\"") + T +
               QLatin1String("\"\r\nPRINT 1,1\r\n");
    case TFontTestJob::Zpl:
        return QLatin1String("^XA\r\n^A@N,50,50,") + ZplFontDrive(in.Storage) + F +
               QLatin1String("\r\n^FO100,100\r\n^FD") + T + QLatin1String("^FS\r\n^XZ\r\n");
    case TFontTestJob::Epl:
        return QLatin1String("N\r\nA300,10,0,1,2,2,N,\"") + T + QLatin1String("\"\r\nP1\r\n");
    case TFontTestJob::Plain: break;
    }
    // Plain jobs send the text alone with a line end.
    return T + QLatin1String("\r\n");
}

QString ClampFontEdit(TFontEdit edit, const QString& text, int paperWidth, bool dplSizeModel, bool dplHeightModel)
{
    // Empty input counts as 0; text that does not parse also gives 0, which every clamp below
    // lifts to its lower bound.
    QString t = text.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    const qlonglong v = t.toLongLong();
    auto clamp = [&t, v](qlonglong lo, qlonglong hi) {
        if (v < lo)
            return QString::number(lo);
        if (v > hi)
            return QString::number(hi);
        return t;
    };
    switch (edit) {
    case TFontEdit::PrintableWidth:
        if (dplSizeModel)
            return clamp(1, 999);
        // Outside DPL size models, width is capped at paperWidth and then raised to at least 10:
        // with paperWidth 104, "150" gives "104" and "5" gives "10".
        if (v > paperWidth)
            return QString::number(paperWidth);
        return v < 10 ? QStringLiteral("10") : t;
    case TFontEdit::PrintableHeight: return dplHeightModel ? clamp(1, 999) : clamp(10, 210);
    case TFontEdit::YPosition:
    case TFontEdit::XPosition: return clamp(1, 9999);
    case TFontEdit::Width:
    // Width and Height come back trimmed but unclamped.
    case TFontEdit::Height: break;
    }
    return t;
}

} // namespace fontcmd
