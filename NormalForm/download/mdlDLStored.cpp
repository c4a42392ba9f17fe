#include "mdlDLStored.h"

#include "PubBytes.h"
#include "mdlModelCatalog.h"
#include "mdlModelData.h"
#include "mdlPubFunc.h"

namespace prt::dl {

namespace {

// ",a,b,c," -> {"a", "b", "c"} (empty entries kept).
QStringList Members(const QString& list)
{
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
    QStringList m = Members(list);
    m.removeAll(QString());
    if (!m.isEmpty())
        m.insert(1, QString());
    return m;
}

bool In(const QString& model, const QString& list)
{
    return list.contains(QLatin1Char(',') + model + QLatin1Char(','));
}

QString Chr(uint8_t b)
{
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
    return Wrap(Reshaped(FontDirectModels).mid(0, 5));  // four names and the empty entry
}

bool IsDirectBrand(const QString& oemCo)
{
    return oemCo == QLatin1String("Label_Channel") || oemCo == QLatin1String("Label_Ardwick_Custom");
}

bool DialectT4(const TDLDialectInput& in)
{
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

QList<TStoredRow> ParseKeyValueListing(const QString& reply)
{
    QList<TStoredRow> rows;
    for (const QString& piece : SplitToStringList(reply, QStringLiteral(","))) {
        if (piece.size() < 3)
            continue;
        rows.append({piece.startsWith(QLatin1Char('R')), piece.mid(2)});
    }
    return rows;
}

QList<TStoredRow> ParseTsplListing(const QString& reply, const QString& ext)
{
    QList<TStoredRow> rows;
    for (const QString& piece : SplitToStringList(reply.left(reply.size() - 2), QStringLiteral("\r")))
        if (piece.contains(ext, Qt::CaseInsensitive))  // printers list names in their own letter case
            rows.append({false, piece});
    return rows;
}

namespace {

char16_t UnitAt(const QString& text, qsizetype i)
{
    return text.at(i).unicode();
}

char16_t UnitAt(const QByteArray& text, qsizetype i)
{
    return static_cast<uint8_t>(text.at(i));
}

qsizetype FindAvail(const QString& text, qsizetype from)
{
    return text.indexOf(QLatin1String("AVAIL"), from);
}

qsizetype FindAvail(const QByteArray& text, qsizetype from)
{
    return text.indexOf("AVAIL", from);
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// What may stand around a word on a listing's line without being part of a name.
bool IsLineSpace(char16_t c)
{
    return IsBlank(c) || c == u'\r' || c == u'\n';
}

template <class Text>
TDplFreeSpaceLine FindDplFreeSpaceLine(const Text& text, char eolByte, bool whole)
{
    const char16_t eol = static_cast<uint8_t>(eolByte);
    const qsizetype n = text.size();
    for (qsizetype word = FindAvail(text, 0); word >= 0; word = FindAvail(text, word + 1)) {
        // the line's first word: only line space between the line's start and the word
        qsizetype start = word;
        while (start > 0 && UnitAt(text, start - 1) != eol && IsLineSpace(UnitAt(text, start - 1)))
            --start;
        if (start > 0 && UnitAt(text, start - 1) != eol)
            continue;
        qsizetype lineEnd = word + 5;
        while (lineEnd < n && UnitAt(text, lineEnd) != eol)
            ++lineEnd;
        // the word whole: "AVAILABLE", "AVAIL_SIGN" are names
        if (word + 5 < lineEnd && !IsLineSpace(UnitAt(text, word + 5)))
            continue;
        bool blank = false;
        for (qsizetype i = start; i < lineEnd && !blank; ++i)
            blank = IsBlank(UnitAt(text, i));
        if (!blank) {
            // a bare "AVAIL" is the free-space line only as the last line of the whole reply
            bool last = whole;
            for (qsizetype i = lineEnd; i < n && last; ++i)
                last = UnitAt(text, i) == eol ? i == lineEnd : IsLineSpace(UnitAt(text, i));
            if (!last)
                continue;
        }
        return {start, lineEnd < n ? lineEnd + 1 : -1};
    }
    return {};
}

} // namespace

TDplFreeSpaceLine DplFreeSpaceLine(const QString& reply, char eol, bool whole)
{
    return FindDplFreeSpaceLine(reply, eol, whole);
}

TDplFreeSpaceLine DplFreeSpaceLine(const QByteArray& reply, char eol, bool whole)
{
    return FindDplFreeSpaceLine(reply, eol, whole);
}

namespace {

qsizetype FindBytesFree(const QString& text, qsizetype from)
{
    return text.indexOf(QLatin1String("bytes free"), from, Qt::CaseInsensitive);
}

qsizetype FindBytesFree(const QByteArray& text, qsizetype from)
{
    // ASCII letters in any case
    static constexpr char kWords[] = "bytes free";
    constexpr qsizetype kLength = sizeof kWords - 1;
    for (qsizetype at = from; at + kLength <= text.size(); ++at)
        if (qstrnicmp(text.constData() + at, kWords, kLength) == 0)
            return at;
    return -1;
}

template <class Text>
TDplFreeSpaceLine FindZplFreeSpaceLine(const Text& text, bool whole)
{
    const qsizetype n = text.size();
    const qsizetype at = FindBytesFree(text, 0);
    if (at < 0)
        return {};
    qsizetype start = at;
    while (start > 0 && UnitAt(text, start - 1) != u'\r' && UnitAt(text, start - 1) != u'\n')
        --start;
    qsizetype end = at + 10;
    while (end < n && UnitAt(text, end) != u'\r' && UnitAt(text, end) != u'\n')
        ++end;
    if (end >= n)
        return {start, whole ? n : -1};
    if (UnitAt(text, end) == u'\r' && end + 1 < n && UnitAt(text, end + 1) == u'\n')
        ++end;
    return {start, end + 1};
}

} // namespace

TDplFreeSpaceLine ZplFreeSpaceLine(const QString& reply, bool whole)
{
    return FindZplFreeSpaceLine(reply, whole);
}

TDplFreeSpaceLine ZplFreeSpaceLine(const QByteArray& reply, bool whole)
{
    return FindZplFreeSpaceLine(reply, whole);
}

bool DplListedNames(const QString& reply, char eol, QStringList& names)
{
    names.clear();
    const TDplFreeSpaceLine line = DplFreeSpaceLine(reply, eol, true);
    const QString kept = line.start >= 1 ? reply.left(line.start - 1) : QString();
    if (kept.isEmpty())
        return false;
    names = SplitToStringList(kept, QString(QLatin1Char(eol)));
    names.removeFirst();
    return true;
}

bool ParseDplImageListing(const QString& reply, char eol, QList<TStoredRow>& rows)
{
    rows.clear();
    QStringList names;
    if (!DplListedNames(reply, eol, names))
        return false;
    for (const QString& name : names)
        if (!name.isEmpty())
            rows.append({false, name + QStringLiteral(".BMP")});
    return true;
}

QStringList ParseZplImageListing(const QString& reply)
{
    QStringList names;
    const QStringList pieces = SplitToStringList(reply, QStringLiteral("\r\n"));
    for (qsizetype i = 2; i <= pieces.size() - 3; ++i) {
        const QString name = ZplDirectoryName(pieces[i]);
        if (name.contains(QLatin1String("GRF"), Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QString ZplDirectoryName(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    QString rest = line.mid(colon + 1).trimmed();
    // the size that follows the name, after a blank
    qsizetype end = rest.size();
    while (end > 0 && rest.at(end - 1).isDigit() && rest.at(end - 1).unicode() < 128)
        --end;
    if (end < rest.size() && end > 0 && (rest.at(end - 1) == QLatin1Char(' ') || rest.at(end - 1) == QLatin1Char('\t')))
        rest = rest.left(end).trimmed();
    return rest;
}

QString ZplDirectoryDrive(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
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
    for (const QString& piece : SplitToStringList(reply, QStringLiteral(",")))
        if (piece.size() >= 3)
            names.append(piece.mid(2));
    return names.join(QLatin1Char(','));
}

QStringList AutoTemplatePieces(const QString& reply)
{
    QStringList out;
    for (const QString& piece : SplitToStringList(reply, QStringLiteral(",")))
        if (!piece.isEmpty())
            out.append(piece);
    return out;
}

QString MakeUp0(const QString& text)
{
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
    return Chr(c.stx) + QStringLiteral("xEG") + bmpName.left(bmpName.size() - 4) + Chr(c.eol);
}

QString ZplListImagesCommand()
{
    return QStringLiteral("^XA\r\n^HWE:*.GRF\r\n^XZ");
}

QString ZplDeleteImagesCommand(const QStringList& names)
{
    QString s = QStringLiteral("^XA\r\n");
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
    s += "KcLW" + MakeUp0(QString::number(10 * widthMm)).toLatin1() + ";CL" +
         MakeUp0(QString::number(10 * heightMm)).toLatin1() + "\r\n";
    s += stx;
    s += "L\r\n";
    // the row (Y) before the column (X), as the printer's record format reads them
    s += "1Y11000" + MakeUp0(y).toLatin1() + MakeUp0(x).toLatin1() + bmpName.left(bmpName.size() - 4).toLatin1() +
         "\r\n";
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
    return kTemplateEnd + TsplKillCommand(name).toLatin1() + "\r\n";
}

// ---- names -------------------------------------------------------------------------------------

QString StoredFileName(const QString& fileName, TDLStoredKind kind, TDLDirect direct, const QString& language)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    if (kind == TDLStoredKind::Template) {
        if (direct == TDLDirect::Tspl)
            return base + QStringLiteral(".BAS");
        return base + QLatin1Char('.') + language.toLower() + QStringLiteral(".prn");
    }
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
