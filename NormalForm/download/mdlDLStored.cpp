/*
 * Gives the download side its model lists, the dialect tests built on them, parsers for the
 * stored-file listings of the TSPL, DPL, ZPL and key-value dialects, and the command texts and
 * stored names those dialects use. Model lists are comma-wrapped strings, so membership is a
 * search for ",name,". The listing helpers are templates over QString and QByteArray: one code
 * path finds the DPL and ZPL free-space lines both in raw bytes still arriving and in decoded
 * text. The DPL and ZPL parsers take as names only the lines before that closing line.
 */
#include "mdlDLStored.h"

#include "PubBytes.h"
#include "mdlModelCatalog.h"
#include "mdlModelData.h"
#include "mdlPubFunc.h"

#include <utility>
#include <vector>

namespace prt::dl {

namespace {

// ",a,b,c," -> {"a", "b", "c"} (empty entries kept).
QStringList Members(const QString& list)
{
    // A leading or trailing comma leaves an empty piece, and only those two are dropped; an empty
    // input splits to one empty piece and comes back as an empty list.
    QStringList m = list.split(QLatin1Char(','));
    if (!m.isEmpty() && m.first().isEmpty())
        m.removeFirst();
    if (!m.isEmpty() && m.last().isEmpty())
        m.removeLast();
    return m;
}

QString Wrap(const QStringList& names)
{
    return QLatin1Char(',') + names.join(QLatin1Char(',')) + QLatin1Char(',');
}

// The names of a list with one empty entry after the first (where it has none yet).
QStringList Reshaped(const QString& list)
{
    // Empty names anywhere are dropped before the one empty entry goes in at index 1, so a list
    // {a} becomes {a, ""} and wraps as ",a,,".
    QStringList m = Members(list);
    m.removeAll(QString());
    if (!m.isEmpty())
        m.insert(1, QString());
    return m;
}

bool In(const QString& model, const QString& list)
{
    // Needs a comma-wrapped list: the commas around `model` make it an exact match, so "AB" is not
    // found in ",ABC,". An empty model matches any ",," a reshaped list holds.
    return list.contains(QLatin1Char(',') + model + QLatin1Char(','));
}

QString Chr(uint8_t b)
{
    // The byte becomes the code point of the same value, so the control bytes of TDplControl reach
    // the text unchanged.
    return QString(QChar(b));
}

} // namespace

// ---- model lists --------------------------------------------------------------------------

QString DLTemplateModels()
{
    return QStringLiteral(",") + GetModelName_V64() + QStringLiteral(",");
}

QString DLDirectModels7()
{
    return Wrap(Reshaped(FontDirectModels));
}

QString DLDirectModels8()
{
    return Wrap(Reshaped(FontDirectModelsZpl));
}

QString DLDirectModels4()
{
    // For ",A,B,C,D,E," Reshaped gives {A, "", B, C, D, E}, and mid(0, 5) keeps {A, "", B, C, D},
    // which wraps as ",A,,B,C,D,".
    return Wrap(Reshaped(FontDirectModels).mid(0, 5));  // four names and the empty entry
}

bool IsDirectBrand(const QString& oemCo)
{
    return oemCo == QLatin1String("Label_Channel") || oemCo == QLatin1String("Label_Ardwick_Custom");
}

bool DialectT4(const TDLDialectInput& in)
{
    // Unlike DialectT4Any, this one also requires one of the two brands IsDirectBrand accepts.
    return In(in.model, DLDirectModels4()) && IsDirectBrand(in.oemCo) && in.ppl == QLatin1String("tsc");
}

bool DialectT4Any(const TDLDialectInput& in)
{
    return In(in.model, DLDirectModels4()) && in.ppl == QLatin1String("tsc");
}

bool DialectT7(const TDLDialectInput& in)
{
    return IsDirectLanguageModel(in) && in.ppl == QLatin1String("tsc");
}

bool DialectD7(const TDLDialectInput& in)
{
    return IsDirectLanguageModel(in) && in.ppl == QLatin1String("dpl");
}

bool DialectZ8(const TDLDialectInput& in)
{
    return In(in.model, DLDirectModels8()) && IsDirectBrand(in.oemCo) && in.ppl == QLatin1String("zpl");
}

bool IsDirectLanguageModel(const TDLDialectInput& in)
{
    return In(in.model, DLDirectModels7()) && IsDirectBrand(in.oemCo);
}

// ---- listings ------------------------------------------------------------------------------

namespace {

char16_t UnitAt(const QString& text, qsizetype i)
{
    return text.at(i).unicode();
}

char16_t UnitAt(const QByteArray& text, qsizetype i)
{
    // Cast through uint8_t so that bytes of 0x80 and above compare as 128 to 255 rather than as
    // negative values against digits and line ends.
    return static_cast<uint8_t>(text.at(i));
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// The part [from, to) of a text less the units `drop` takes for padding on either side.
template <class Text, class Drop>
std::pair<qsizetype, qsizetype> Inner(const Text& text, qsizetype from, qsizetype to, Drop drop)
{
    // The front is trimmed first; when every unit is dropped the range collapses to from == to, an
    // empty part.
    while (from < to && drop(UnitAt(text, from)))
        ++from;
    while (to > from && drop(UnitAt(text, to - 1)))
        --to;
    return {from, to};
}

template <class Text>
Text TextWithoutBlanks(const Text& text)
{
    const auto [from, to] = Inner(text, 0, text.size(), IsBlank);
    return text.mid(from, to - from);
}

// The lines of a text, split at CR, LF and (DPL) `eol`, less their blanks; blank ones dropped.
QStringList Lines(const QString& text, char16_t eol = u'\n')
{
    QStringList lines;
    qsizetype from = 0;
    // Runs one index past the end so that a last line with no line end is still taken; a CR LF
    // pair, or two ends in a row, gives an empty piece that the isEmpty check drops.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsLineEnd(UnitAt(text, i)) && UnitAt(text, i) != eol)
            continue;
        const QString line = WithoutBlanks(text.mid(from, i - from));
        if (!line.isEmpty())
            lines << line;
        from = i + 1;
    }
    return lines;
}

} // namespace

QString WithoutBlanks(const QString& text)
{
    return TextWithoutBlanks(text);
}

QByteArray WithoutBlanks(const QByteArray& text)
{
    return TextWithoutBlanks(text);
}

QStringList KeyValuePieces(const QString& reply)
{
    QStringList pieces;
    // NULs count as padding too, beside blanks and line ends, so a piece ",\0NAME\r\n," keeps only
    // "NAME"; pieces left empty are dropped.
    const auto around = [](char16_t c) { return IsBlank(c) || IsLineEnd(c) || c == 0; };
    for (const QString& piece : reply.split(QLatin1Char(','))) {
        const auto [from, to] = Inner(piece, 0, piece.size(), around);
        if (to > from)
            pieces << piece.mid(from, to - from);
    }
    return pieces;
}

QList<TStoredRow> ParseKeyValueListing(const QString& reply)
{
    QList<TStoredRow> rows;
    for (const QString& piece : KeyValuePieces(reply)) {
        // The first two characters of each piece are skipped: a piece "R:NAME" gives {true,
        // "NAME"}, and one of two characters or fewer gives no name and no row.
        const QString name = WithoutBlanks(piece.mid(2));
        if (!name.isEmpty())
            rows.append({piece.startsWith(QLatin1Char('R')), name});
    }
    return rows;
}

QStringList TsplListingNames(const QString& reply)
{
    return Lines(reply);
}

QList<TStoredRow> ParseTsplListing(const QString& reply, const QString& ext)
{
    QList<TStoredRow> rows;
    // The extension test is a contains, not an ends-with: ".BAS" anywhere in a name, in any case,
    // is enough.
    for (const QString& name : TsplListingNames(reply))
        if (name.contains(ext, Qt::CaseInsensitive))  // printers list names in their own letter case
            rows.append({false, name});
    return rows;
}

namespace {

// What a DPL line says of itself.
enum class TDplLine {
    Other,      // a name, the head, anything else
    FreeSpace,  // the free-space line: "AVAIL" and a blank in it
    Maybe,      // "AVAIL", "AVAIL:1024", "AVAIL1024": the free-space line, or a name of that form
};

template <class Text>
TDplLine DplLineKind(const Text& text, qsizetype lineStart, qsizetype lineStop)
{
    // Blanks around the line are trimmed first, so "AVAIL " becomes a bare "AVAIL". The match of
    // the word is case-sensitive: "avail 10" is Other.
    const auto [from, to] = Inner(text, lineStart, lineStop, IsBlank);
    static constexpr char16_t kWord[] = u"AVAIL";
    if (to - from < 5)
        return TDplLine::Other;
    for (int i = 0; i < 5; ++i)
        if (UnitAt(text, from + i) != kWord[i])
            return TDplLine::Other;
    qsizetype at = from + 5;
    if (at == to)
        return TDplLine::Maybe;
    const char16_t next = UnitAt(text, at);
    // Traced: "AVAIL 1024" and "AVAIL: 5" are FreeSpace; "AVAIL:1024", "AVAIL1024" and "AVAIL" are
    // Maybe; "AVAILABLE" and "AVAIL2X" are Other.
    if (!IsBlank(next) && next != u':' && !(next >= u'0' && next <= u'9'))
        return TDplLine::Other;  // "AVAILABLE", "AVAIL_SIGN"
    for (qsizetype i = at; i < to; ++i)
        if (IsBlank(UnitAt(text, i)))
            return TDplLine::FreeSpace;  // no name holds a blank
    // without a blank: an optional colon, then digits only
    if (next == u':')
        ++at;
    for (qsizetype i = at; i < to; ++i)
        if (UnitAt(text, i) < u'0' || UnitAt(text, i) > u'9')
            return TDplLine::Other;  // "AVAIL2X", "AVAIL:X"
    return TDplLine::Maybe;
}

// The free-space line `find` finds in the text as the windows read it, NULs dropped (a NUL
// must not make a blank inside a line or split "AVAIL"), at the places it stands in `text`.
template <class Text, class Find>
TFreeSpaceLine OnTextWithoutNuls(const Text& text, Find find)
{
    qsizetype nul = 0;
    while (nul < text.size() && UnitAt(text, nul) != 0)
        ++nul;
    // Without any NUL the search runs on the text itself, with no copy and no mapping.
    if (nul == text.size())
        return find(text);
    Text kept;
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (UnitAt(text, i) != 0) {
            kept.append(text.at(i));
            at.push_back(i);
        }
    }
    const TFreeSpaceLine line = find(kept);
    // `at` maps each kept unit back to its place. For "AV\0AIL 5\r" the kept text "AVAIL 5\r"
    // gives {0, 8}, which becomes {at[0], at[7] + 1} = {0, 9}. An end of -1 passes through
    // unchanged.
    return {line.start < 0 ? -1 : at[size_t(line.start)], line.end <= 0 ? line.end : at[size_t(line.end - 1)] + 1};
}

template <class Text>
TFreeSpaceLine FindDplFreeSpaceLine(const Text& text, char eolByte, bool whole)
{
    // Going through uint8_t makes an eol byte of 0x80 or above equal to what UnitAt gives for the
    // same byte.
    const char16_t eol = static_cast<uint8_t>(eolByte);
    const qsizetype n = text.size();
    TFreeSpaceLine last;  // the last line that is not blank, when it is of the "Maybe" form
    // Lines split at the DPL eol as well as at CR and LF; `start <= n` also examines the piece
    // after the last separator. A FreeSpace line is returned at once, with end -1 while its line
    // end has not come.
    for (qsizetype start = 0; start <= n;) {
        qsizetype stop = start;
        while (stop < n && UnitAt(text, stop) != eol && !IsLineEnd(UnitAt(text, stop)))
            ++stop;
        const TFreeSpaceLine line{start, stop < n ? stop + 1 : -1};
        const TDplLine kind = DplLineKind(text, start, stop);
        if (kind == TDplLine::FreeSpace)
            return line;
        bool blank = true;
        for (qsizetype i = start; i < stop && blank; ++i)
            blank = IsBlank(UnitAt(text, i));
        // A Maybe line counts only while it is the last non-blank line: any later non-blank line
        // that is not of that form clears it. It is returned only when `whole`.
        if (!blank)
            last = kind == TDplLine::Maybe ? line : TFreeSpaceLine{};
        start = stop + 1;
    }
    return whole ? last : TFreeSpaceLine{};
}

} // namespace

TFreeSpaceLine DplFreeSpaceLine(const QString& reply, char eol, bool whole)
{
    return OnTextWithoutNuls(reply, [&](const QString& t) { return FindDplFreeSpaceLine(t, eol, whole); });
}

TFreeSpaceLine DplFreeSpaceLine(const QByteArray& reply, char eol, bool whole)
{
    return OnTextWithoutNuls(reply, [&](const QByteArray& t) { return FindDplFreeSpaceLine(t, eol, whole); });
}

bool DplListedNames(const QString& reply, char eol, QStringList& names)
{
    names.clear();
    const TFreeSpaceLine line = DplFreeSpaceLine(reply, eol, true);
    if (line.start < 0)
        return false;
    // Only the text before the free-space line is split into lines, with the DPL eol as a
    // separator too. The first non-blank line is the head and is dropped, so a reply of head and
    // free-space line alone gives true with no names.
    QStringList lines = Lines(reply.left(line.start), static_cast<uint8_t>(eol));
    if (lines.isEmpty())
        return false;  // no head: no listing
    lines.removeFirst();
    names = lines;
    return true;
}

bool ParseDplImageListing(const QString& reply, char eol, QList<TStoredRow>& rows)
{
    rows.clear();
    QStringList names;
    if (!DplListedNames(reply, eol, names))
        return false;
    for (const QString& name : names)
        rows.append({false, name + QStringLiteral(".BMP")});
    return true;
}

namespace {

bool HasBytesFree(const QString& text, qsizetype from, qsizetype to)
{
    return QStringView(text).mid(from, to - from).contains(QLatin1String("bytes free"), Qt::CaseInsensitive);
}

bool HasBytesFree(const QByteArray& text, qsizetype from, qsizetype to)
{
    // ASCII letters in any case
    static constexpr char kWords[] = "bytes free";
    constexpr qsizetype kLength = sizeof kWords - 1;
    // qstrnicmp compares kLength bytes at each start, ignoring ASCII case; windows that would run
    // past `to` are never tried.
    for (qsizetype at = from; at + kLength <= to; ++at)
        if (qstrnicmp(text.constData() + at, kWords, kLength) == 0)
            return true;
    return false;
}

template <class Text>
TFreeSpaceLine FindZplFreeSpaceLine(const Text& text, bool whole)
{
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        qsizetype stop = start;
        while (stop < n && !IsLineEnd(UnitAt(text, stop)))
            ++stop;
        qsizetype first = start;
        while (first < stop && IsBlank(UnitAt(text, first)))
            ++first;
        // A line that holds "bytes free" but whose first non-blank character is '*' is not the
        // closing line.
        if (HasBytesFree(text, start, stop) && !(first < stop && UnitAt(text, first) == u'*')) {
            // Traced for "-  794624 bytes free\r\n": the CR stands at 20 and an LF follows it, so
            // the line is {0, 22}. With no line end at all the end is n only when whole, else -1.
            if (stop >= n)
                return {start, whole ? n : -1};
            if (UnitAt(text, stop) == u'\n')
                return {start, stop + 1};
            if (stop + 1 < n && UnitAt(text, stop + 1) == u'\n')
                return {start, stop + 2};
            // ended by CR alone: while more may come, an LF may still follow it
            return {start, whole ? stop + 1 : -1};
        }
        start = stop + 1;
    }
    // No line found: the start stays negative, which is what ListingEndAt and ZplDirectoryEntries
    // test for.
    return {};
}

} // namespace

TFreeSpaceLine ZplFreeSpaceLine(const QString& reply, bool whole)
{
    return OnTextWithoutNuls(reply, [&](const QString& t) { return FindZplFreeSpaceLine(t, whole); });
}

TFreeSpaceLine ZplFreeSpaceLine(const QByteArray& reply, bool whole)
{
    return OnTextWithoutNuls(reply, [&](const QByteArray& t) { return FindZplFreeSpaceLine(t, whole); });
}

QList<TZplDirectoryEntry> ZplDirectoryEntries(const QString& reply)
{
    const TFreeSpaceLine closing = ZplFreeSpaceLine(reply, true);
    QList<TZplDirectoryEntry> entries;
    // Without a closing line every line of the reply is read as a possible entry.
    for (const QString& line : Lines(closing.start >= 0 ? reply.left(closing.start) : reply)) {
        if (line.startsWith(QLatin1Char('-')))
            continue;  // the head, "- DIR E:*.GRF"
        const QString name = ZplDirectoryName(line);
        if (!name.isEmpty())
            entries.append({ZplDirectoryDrive(line), name});
    }
    return entries;
}

QStringList ParseZplImageListing(const QString& reply)
{
    QStringList names;
    for (const TZplDirectoryEntry& e : ZplDirectoryEntries(reply))
        if (e.name.contains(QLatin1String("GRF"), Qt::CaseInsensitive))
            names.append(e.name);
    return names;
}

QString ZplDirectoryName(const QString& line)
{
    // The name is what follows the first colon, so the drive letter before it never belongs to the
    // name.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    QString rest = WithoutBlanks(line.mid(colon + 1));
    // the size that follows the name, after a blank
    qsizetype end = rest.size();
    // Trailing digits are dropped only when a blank precedes them: "E:LOGO.GRF 1024" gives
    // "LOGO.GRF", while "E:LOGO2" and "E: 123" keep their digits.
    while (end > 0 && UnitAt(rest, end - 1) >= u'0' && UnitAt(rest, end - 1) <= u'9')
        --end;
    if (end < rest.size() && end > 0 && IsBlank(UnitAt(rest, end - 1)))
        rest = WithoutBlanks(rest.left(end));
    return rest;
}

QString ZplDirectoryDrive(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // A colon at index 0 has no drive before it. Only the one ASCII letter directly before the
    // colon is taken, as "E:".
    if (colon < 1)
        return QString();
    const QChar drive = line.at(colon - 1);
    if (drive.unicode() >= 128 || !drive.isLetter())
        return QString();
    return QString(drive) + QLatin1Char(':');
}

QString JoinTsplAutoTemplates(const QString& reply)
{
    QStringList names;
    for (const TStoredRow& r : ParseTsplListing(reply, QStringLiteral(".BAS")))
        names.append(r.name);
    return names.join(QLatin1Char(','));
}

QString JoinKeyValueAutoTemplates(const QString& reply)
{
    QStringList names;
    for (const TStoredRow& r : ParseKeyValueListing(reply))
        names.append(r.name);
    return names.join(QLatin1Char(','));
}

QStringList AutoTemplatePieces(const QString& reply)
{
    return KeyValuePieces(reply);
}

QString MakeUp0(const QString& text)
{
    // Pads to four digits: "25" gives "0025". An empty text, or one longer than four characters,
    // gives an empty string.
    if (text.isEmpty() || text.size() > 4)
        return QString();
    return QString(4 - text.size(), QLatin1Char('0')) + text;
}

// ---- commands --------------------------------------------------------------------------------

QString TsplListCommand()
{
    return QStringLiteral("~!F");
}

QString TsplKillCommand(const QString& name)
{
    return QStringLiteral("KILL E,\"") + name + QLatin1Char('"');
}

QString DplListImagesCommand(const TDplControl& c)
{
    return Chr(c.stx) + QStringLiteral("WG");
}

QString DplDeleteImageCommand(const QString& bmpName, const TDplControl& c)
{
    // left(size - 4) removes the four-character extension, so "LOGO.BMP" is sent as "LOGO",
    // followed by the DPL line end.
    return Chr(c.stx) + QStringLiteral("xEG") + bmpName.left(bmpName.size() - 4) + Chr(c.eol);
}

QString ZplListImagesCommand()
{
    return QStringLiteral("^XA\r\n^HWE:*.GRF\r\n^XZ");
}

QString ZplDeleteImagesCommand(const QStringList& names)
{
    QString s = QStringLiteral("^XA\r\n");
    // All names are deleted inside one ^XA...^XZ format; an empty list still sends the bare ^XA
    // and ^XZ.
    for (const QString& n : names)
        s += QStringLiteral("^IDE:") + n + QStringLiteral("\r\n");
    return s + QStringLiteral("^XZ");
}

QByteArray ZplPrintImageCommand(const QString& name)
{
    return "^XA^PW600^LL480^POI^FO100,100^XGE:" + name.toLatin1() + "^FS^XZ";
}

QByteArray DplPrintImageCommand(const QString& bmpName, const QString& x, const QString& y, int widthMm,
                                int heightMm, const TDplControl& c)
{
    const char stx = static_cast<char>(c.stx);
    QByteArray s;
    s += stx;
    s += "m\r\n";
    s += stx;
    // The sizes go in tenths of a millimetre: a width of 50 mm becomes "500" and is padded to
    // "0500".
    s += "KcLW" + MakeUp0(QString::number(10 * widthMm)).toLatin1() + ";CL" +
         MakeUp0(QString::number(10 * heightMm)).toLatin1() + "\r\n";
    s += stx;
    s += "L\r\n";
    // the row (Y) before the column (X), as the printer's record format reads them
    s += "1Y11000" + MakeUp0(y).toLatin1() + MakeUp0(x).toLatin1() + bmpName.left(bmpName.size() - 4).toLatin1() +
         "\r\n";
    // The closing 'E' is followed by the printer's own eol byte, then CR LF.
    s += 'E';
    s += static_cast<char>(c.eol);
    s += "\r\n";
    return s;
}

QByteArray TsplPrintImageCommand(const QString& name, const QString& widthMm, const QString& heightMm,
                                 const QString& x, const QString& y)
{
    return ("SIZE " + widthMm + "mm," + heightMm + "mm\r\nDIRECTION 0\r\nCLS\r\nPUTBMP " + x + "," + y + ",\"" +
            name + "\"\r\nPRINT 1,1\r\n")
        .toLatin1();
}

QByteArray TsplRunCommand(const QString& name)
{
    return "RUN \"" + name.toLatin1() + "\"\r\n";
}

namespace {
const QByteArray kTemplateEnd = QByteArrayLiteral("\r\nEOP\r\n");
} // namespace

QByteArray TsplTemplateDownload(const QString& name, const QByteArray& file)
{
    return "DOWNLOAD E,\"" + name.toLatin1() + "\"\r\n" + file + kTemplateEnd;
}

QByteArray TsplTemplateDownloadCancelled(const QString& name)
{
    // The end marker comes before the KILL, so that a DOWNLOAD body cut off mid-file is closed and
    // the KILL that follows then removes whatever was stored under that name.
    return kTemplateEnd + TsplKillCommand(name).toLatin1() + "\r\n";
}

// ---- names -------------------------------------------------------------------------------------

QString StoredFileName(const QString& fileName, TDLStoredKind kind, TDLDirect direct, const QString& language)
{
    // Only the text after the last dot is replaced; a name without a dot keeps all of it. Example:
    // "logo.png" as a non-TSPL template in language "ZPL" becomes "logo.zpl.prn".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    if (kind == TDLStoredKind::Template) {
        if (direct == TDLDirect::Tspl)
            return base + QStringLiteral(".BAS");
        return base + QLatin1Char('.') + language.toLower() + QStringLiteral(".prn");
    }
    // Images get ".BMP" for TSPL, no extension for DPL, and ".GRF" for every other dialect.
    switch (direct) {
    case TDLDirect::Tspl:
        return base + QStringLiteral(".BMP");
    case TDLDirect::Dpl:
        return base;
    default:
        return base + QStringLiteral(".GRF");
    }
}

bool ParseSpaceReplies(const QString& used, const QString& remaining, TSpaceInfo& out)
{
    bool okUsed = false, okRemain = false;
    // Both replies are trimmed before parsing. `out` is written only when both parse and neither
    // is negative, so a failed parse leaves it as it was.
    const qint64 u = used.trimmed().toLongLong(&okUsed);
    const qint64 r = remaining.trimmed().toLongLong(&okRemain);
    if (!okUsed || !okRemain || u < 0 || r < 0)
        return false;  // a space below nothing is no answer
    out.used = FormatThousands(QString::number(u));
    out.remaining = FormatThousands(QString::number(r));
    out.remainingBytes = r;
    return true;
}

} // namespace prt::dl
