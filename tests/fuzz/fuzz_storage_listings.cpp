// What a printer says about its stored files, fonts and space: every listing parser of
// the file, font and TSPL storage windows, chosen by the first input byte, on the rest.
// A listing never yields a name longer than its input nor more entries than its input
// has lines or pieces, never an empty name where the window would show a row, never a name
// with blanks around it, and a capacity is never negative. Each dialect has one reading: a
// listing built from any names, with CR, LF or CR LF line ends (and DPL's own line end),
// blanks before the names and the free-space line in any of its forms, gives those names
// back, to the Get list and the confirmation alike; a free-space line is found only after
// the last name. A font listing gives each name as the printer lists it: the listing of a
// name gives that name whole, and it confirms the font sent under it in any letter case. A
// DPL listing gives back every name listed ahead of its free-space line, names that hold
// "AVAIL" too; a DPL font id counts only as a listed font's own id, a ZPL font only on the
// drive it was sent to; a ZPL directory with or without its blank first line.
// The TSPL storage list splits at "," only up to its first CR or LF, drops the blanks
// around each name, and finds a name in any ASCII letter case, never by any other likeness.
#include "FuzzSupport.h"
#include "mdlDLFileRules.h"
#include "mdlDLStored.h"
#include "mdlFontCommands.h"
#include "mdlTsplStorage.h"

#include <QRegularExpression>
#include <algorithm>

using namespace prt::dl;
using namespace fontcmd;

namespace {

// Names a printer may list, made from the input: its pieces at ",", without line ends,
// blanks and NUL (a stored name holds none), the empty ones dropped.
QStringList ListableNames(const QString& text)
{
    QStringList names;
    for (QString n : text.split(QLatin1Char(','))) {
        n.remove(QRegularExpression(QStringLiteral("[\\r\\n|\\t \\x{0}]")));
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

// A line end the input chooses: CR, LF, CR LF, or (DPL) the printer's own.
QString LineEnd(uint8_t choice, char eol)
{
    switch (choice % 4) {
    case 0: return QStringLiteral("\r");
    case 1: return QStringLiteral("\n");
    case 2: return QStringLiteral("\r\n");
    }
    return QString(QLatin1Char(eol));
}

// Blanks the input chooses to stand before a line: none, a space, a tab, two spaces.
QString Blanks(uint8_t choice)
{
    static const char* const kBlanks[] = {"", " ", "\t", "  "};
    return QLatin1String(kBlanks[choice % 4]);
}

// The same listing with the line ends and blanks the bytes of `how` choose, one byte a line.
struct TLineShape {
    QByteArray how;
    int at = 0;
    uint8_t next()
    {
        return how.isEmpty() ? 0 : uint8_t(how.at(at++ % how.size()));
    }
};

// A DPL listing of those names: its head, a name a line, the free-space line, each line
// with blanks before it and its line end as `shape` says.
QString DplListingShaped(const char* head, const QStringList& names, char eol, const QString& freeSpace,
                         TLineShape shape)
{
    QString listing = QLatin1String(head) + LineEnd(shape.next(), eol);
    for (const QString& n : names) {
        const uint8_t b = shape.next();
        listing += Blanks(b >> 2) + n + LineEnd(b, eol);
    }
    const uint8_t b = shape.next();
    return listing + Blanks(b >> 2) + freeSpace + LineEnd(b, eol);
}

// The free-space line in one of its forms.
QString DplFreeSpaceForm(uint8_t choice)
{
    static const char* const kForms[] = {"AVAIL 1024", "AVAIL:1024", "AVAIL1024", "AVAIL: 7", "AVAIL\t9", "AVAIL"};
    return QLatin1String(kForms[choice % 6]);
}

// A ZPL directory of those names (each + `ext`), with or without its blank first line, its
// lines ended as `shape` says, the name after "*E:" or "* E:".
QString ZplDirectoryShaped(const QStringList& names, const QString& ext, TLineShape shape)
{
    QString d;
    uint8_t b = shape.next();
    if (b & 0x10)
        d += LineEnd(b, '\r');
    b = shape.next();
    d += Blanks(b >> 2) + QStringLiteral("- DIR E:*") + ext + LineEnd(b, '\r');
    for (const QString& n : names) {
        b = shape.next();
        d += Blanks(b >> 2) + ((b & 0x40) ? QStringLiteral("* E:") : QStringLiteral("*E:")) + n + ext +
             QStringLiteral(" ") + QString::number(n.size()) + LineEnd(b, '\r');
    }
    b = shape.next();
    return d + Blanks(b >> 2) + QStringLiteral("-  794624 bytes free") + LineEnd(b, '\r');
}

bool HasBlanksAround(const QString& n)
{
    return !n.isEmpty() && (n.front() == QLatin1Char(' ') || n.front() == QLatin1Char('\t') ||
                            n.back() == QLatin1Char(' ') || n.back() == QLatin1Char('\t'));
}

// Lines at CR, LF and `eol`.
qsizetype Lines(const QString& text, char eol = '\n')
{
    return text.count(QLatin1Char('\r')) + text.count(QLatin1Char('\n')) +
           (eol == '\r' || eol == '\n' ? 0 : text.count(QLatin1Char(eol))) + 1;
}

QStringList LinesOf(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("[\\r\\n]")));
}

// A reply as the windows see it: the bytes read, NUL dropped, one character per byte.
QString ReplyText(const QByteArray& bytes)
{
    QString t;
    for (const char c : bytes)
        if (c != 0)
            t += QChar(char16_t(uint8_t(c)));
    return t;
}

qsizetype Pieces(const QString& text, const QString& separator)
{
    return text.count(separator) + 1;
}

void CheckNames(const QStringList& names, const QString& text, qsizetype most)
{
    FUZZ_CHECK(names.size() <= most);
    for (const QString& n : names) {
        FUZZ_CHECK(!n.isEmpty());
        FUZZ_CHECK(n.size() <= text.size());
        FUZZ_CHECK(!HasBlanksAround(n));
    }
}

QStringList Names(const QList<TStoredRow>& rows)
{
    QStringList n;
    for (const TStoredRow& r : rows)
        n << r.name;
    return n;
}

QStringList Names(const TFontRows& rows)
{
    QStringList n;
    for (const TFontRow& r : rows) {
        FUZZ_CHECK(r.Storage == 0 || r.Storage == 1);
        n << r.Name;
    }
    return n;
}

bool IsAscii(const QString& t)
{
    for (const QChar c : t)
        if (c.unicode() >= 128)
            return false;
    return true;
}

// A font name made from the input: no line end, NUL or blank around it (at most 40
// characters).
QString FontNameFrom(const QString& text)
{
    QString n = text.left(40);
    n.remove(QLatin1Char('\r'));
    n.remove(QLatin1Char('\n'));
    n.remove(QChar(0));
    return n.trimmed();
}

bool IsDigitsAndSeparators(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.') && !c.isSpace() &&
            c != QChar(0x00A0) && c != QChar(0x202F) && c != QLatin1Char('\''))
            return false;
    return true;
}

// ASCII letters in the other case; every other byte as it stands.
QByteArray SwapAsciiCase(QByteArray b)
{
    for (char& c : b) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return b;
}

bool SameButAsciiCase(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char x = a[i], y = b[i];
        const bool letter = (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z');
        if (x != y && !(letter && (x ^ 0x20) == y))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t which = data[0];
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    const QString text = ReplyText(bytes);
    const QString comma = QStringLiteral(",");
    // the line ends and blanks of the listings built below
    const TLineShape shape{bytes.left(16)};
    switch ((which & 0x7F) % 12) {
    case 0: {  // getval "bitmaps" / "labels"
        const QList<TStoredRow> rows = ParseKeyValueListing(text);
        CheckNames(Names(rows), text, Pieces(text, comma));
        for (const TStoredRow& r : rows)
            FUZZ_CHECK(r.name.size() + 2 <= text.size());
        // names with their prefix, blanks after each ",", a CR LF at the end: given back
        const QStringList sent = ListableNames(text);
        QString listing;
        for (int i = 0; i < sent.size(); ++i)
            listing += (i ? QStringLiteral(", ") : QString()) + ((i % 2) ? QStringLiteral("R_") : QStringLiteral("E_")) +
                       sent[i];
        const QList<TStoredRow> back = ParseKeyValueListing(listing + QStringLiteral("\r\n"));
        FUZZ_CHECK(Names(back) == sent);
        for (int i = 0; i < back.size(); ++i)
            FUZZ_CHECK(back[i].ram == (i % 2 == 1));
        break;
    }
    case 1: {  // "~!F" images and templates
        const QString ext = (which & 0x80) ? QStringLiteral(".BAS") : QStringLiteral(".BMP");
        const QList<TStoredRow> rows = ParseTsplListing(text, ext);
        CheckNames(Names(rows), text, Lines(text));
        // the extension in the letter case the printer lists it in
        for (const TStoredRow& r : rows)
            FUZZ_CHECK(!r.ram && r.name.contains(ext, Qt::CaseInsensitive));
        // names each followed by a line end, then CR LF, blanks before them: given back
        const QStringList sent = ListableNames(text);
        QString listing;
        TLineShape lines = shape;
        for (const QString& n : sent) {
            const uint8_t b = lines.next();
            listing += Blanks(b >> 2) + n + LineEnd(b, '\r');
        }
        FUZZ_CHECK(TsplListingNames(listing + QStringLiteral("\r\n")) == sent);
        break;
    }
    case 2: {  // DPL "WG"
        const char eol = (which & 0x80) ? '|' : '\r';
        QList<TStoredRow> rows;
        const bool ok = ParseDplImageListing(text, eol, rows);
        const TFreeSpaceLine line = DplFreeSpaceLine(text, eol, true);
        if (!ok) {
            FUZZ_CHECK(rows.isEmpty());
        } else {
            // the names all stand before the free-space line
            FUZZ_CHECK(line.start >= 1);
            qsizetype from = 0;
            for (const TStoredRow& r : rows) {
                const qsizetype at = text.indexOf(r.name.chopped(4), from);
                FUZZ_CHECK(at >= 0 && at + r.name.size() - 4 <= line.start);
                from = at + r.name.size() - 4;
            }
        }
        // read so far, a free-space line that ends the read is the one read whole
        const TFreeSpaceLine sofar = DplFreeSpaceLine(text, eol, false);
        if (sofar.end >= 0)
            FUZZ_CHECK(sofar.start == line.start && sofar.end == line.end);
        CheckNames(Names(rows), text, Lines(text, eol));
        for (const TStoredRow& r : rows)
            FUZZ_CHECK(r.name.endsWith(QLatin1String(".BMP")));
        // a listing of names, whatever they hold, gives them back, however its lines end and
        // whichever form its free-space line has
        const QStringList sent = ListableNames(text);
        QStringList back;
        const QString listing =
            DplListingShaped("MODULE G", sent, eol, DplFreeSpaceForm(which >> 1), shape);
        FUZZ_CHECK(ParseDplImageListing(listing, eol, rows));
        for (const TStoredRow& r : rows)
            back << r.name.chopped(4);
        FUZZ_CHECK(back == sent);
        for (const QString& n : sent)
            FUZZ_CHECK(DirectListingNames(TDLDirectListing::DplImages, listing, n, TDplControl{0x02, uint8_t(eol), 0x01}));
        break;
    }
    case 3: {  // ZPL ^HW images
        const QStringList names = ParseZplImageListing(text);
        CheckNames(names, text, Lines(text));
        // a directory line's whole name ("logoGRF.png"), holding "GRF" in any letter case,
        // before the closing line
        const TFreeSpaceLine closing = ZplFreeSpaceLine(text, true);
        const QStringList lines = LinesOf(closing.start >= 0 ? text.left(closing.start) : text);
        for (const QString& n : names) {
            FUZZ_CHECK(n.contains(QLatin1String("GRF"), Qt::CaseInsensitive));
            bool fromALine = false;
            for (const QString& line : lines)
                fromALine = fromALine || ZplDirectoryName(line) == n;
            FUZZ_CHECK(fromALine);
        }
        const TFreeSpaceLine sofar = ZplFreeSpaceLine(text, false);
        if (sofar.end >= 0)
            FUZZ_CHECK(sofar.start == closing.start && sofar.end == closing.end);
        // a directory of names, with or without its blank first line, however its lines end:
        // given back, and each confirms the picture sent under it on E:
        const QStringList sent = ListableNames(text);
        const QString dir = ZplDirectoryShaped(sent, QStringLiteral(".GRF"), shape);
        QStringList want;
        for (const QString& n : sent)
            want << n + QStringLiteral(".GRF");
        FUZZ_CHECK(ParseZplImageListing(dir) == want);
        for (const QString& n : want)
            FUZZ_CHECK(DirectListingNames(TDLDirectListing::ZplImages, dir, n, TDplControl{}));
        break;
    }
    case 4: {  // auto templates on one line, and the pieces printed or deleted
        const QString tspl = JoinTsplAutoTemplates(text);
        const QString kv = JoinKeyValueAutoTemplates(text);
        FUZZ_CHECK(tspl.size() <= text.size());
        FUZZ_CHECK(kv.size() <= text.size());
        CheckNames(AutoTemplatePieces(text), text, Pieces(text, comma));
        break;
    }
    case 5: {  // used and remaining space of the file and font windows
        const qsizetype cut = bytes.indexOf('\0');
        const QString used = ReplyText(cut < 0 ? bytes : bytes.left(cut));
        const QString remaining = cut < 0 ? QString() : ReplyText(bytes.mid(cut + 1));
        TSpaceInfo info;
        if (ParseSpaceReplies(used, remaining, info)) {
            FUZZ_CHECK(info.remainingBytes >= 0);
            FUZZ_CHECK(IsDigitsAndSeparators(info.used));
            FUZZ_CHECK(IsDigitsAndSeparators(info.remaining));
        } else {
            FUZZ_CHECK(info.remainingBytes == 0);
        }
        break;
    }
    case 6: {  // DPL "WF" fonts
        const char cr = (which & 0x80) ? '|' : '\r';
        bool ok = true;
        const TFontRows rows = ParseDplFontListing(text, cr, &ok);
        if (!ok)
            FUZZ_CHECK(rows.isEmpty());
        CheckNames(Names(rows), text, Lines(text, cr));
        for (const TFontRow& r : rows)
            FUZZ_CHECK(r.Name.endsWith(QLatin1String(".ttf")));
        // fonts (an id and a name each) listed by a printer come back whole, blanks before
        // them or not; an id that only stands inside other fonts' lines or in the free space
        // is no font of that id, one line that begins with it is
        const QStringList sent = ListableNames(text);
        const TDplCodes codes{0x02, uint8_t(cr), 0x01};
        QStringList back;
        for (const TFontRow& r :
             ParseDplFontListing(DplListingShaped("FONTS", sent, cr, DplFreeSpaceForm(which >> 1), shape), cr))
            back << r.Name.chopped(4);
        FUZZ_CHECK(back == sent);
        if (sent.isEmpty() || sent[0].size() < 2)
            break;
        const QString id = sent[0].left(2);
        QStringList others;
        for (const QString& n : sent.mid(1))
            if (!(n + id).startsWith(id))
                others << n + id;
        const QString freeSpace = QStringLiteral(" AVAIL ") + id + QStringLiteral("0");
        FUZZ_CHECK(!FontListingConfirms(QLatin1String(kLangDpl), DplListingShaped("FONTS", others, cr, freeSpace, shape),
                                        QStringLiteral("X"), id, codes));
        others << sent[0];
        FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangDpl), DplListingShaped("FONTS", others, cr, freeSpace, shape),
                                       QStringLiteral("X"), id, codes));
        break;
    }
    case 7: {  // TSPL "~!F" fonts
        bool ok = true;
        const TFontRows rows = ParseTsplFontListing(text, &ok);
        FUZZ_CHECK(ok == !text.isEmpty());
        CheckNames(Names(rows), text, Lines(text));
        for (const TFontRow& r : rows) {
            FUZZ_CHECK(r.Name.contains(QLatin1String(".ttf"), Qt::CaseInsensitive));
            FUZZ_CHECK(FontListingNamesFont(QLatin1String(kLangTspl), rows, r.Name));
        }
        // the printer's listing of a font stored under a name: that name, whole, confirms it
        const QString name = FontNameFrom(text) + ((which & 0x80) ? QStringLiteral(".TTF") : QStringLiteral(".ttf"));
        const QString listing = QStringLiteral("OTHER.ttf\r") + name + QStringLiteral("\r\r\n");
        TFontRows listed;
        bool isListing = false;
        FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangTspl), listing, name, QString(), TDplCodes(), &listed,
                                       &isListing));
        FUZZ_CHECK(isListing && listed.size() == 2 && listed[1].Name == name);
        if (IsAscii(name)) {
            FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangTspl), listing.toUpper(), name, QString(), TDplCodes()));
            FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangTspl), listing.toLower(), name, QString(), TDplCodes()));
        }
        FUZZ_CHECK(!FontListingConfirms(QLatin1String(kLangTspl), QString(), name, QString(), TDplCodes()));
        break;
    }
    case 8: {  // ZPL ^HW fonts
        bool ok = true;
        const TFontRows rows = ParseZplFontListing(text, &ok);
        FUZZ_CHECK(ok == !text.isEmpty());
        CheckNames(Names(rows), text, Lines(text));
        // each name is a directory line's name between its ":" and its size, holding "ttf"
        const QStringList lines = LinesOf(text);
        for (const TFontRow& r : rows) {
            FUZZ_CHECK(r.Name.contains(QLatin1String("ttf"), Qt::CaseInsensitive));
            FUZZ_CHECK(r.Drive.isEmpty() || (r.Drive.size() == 2 && r.Drive[0].isLetter() && r.Drive[1] == QLatin1Char(':')));
            bool fromALine = false;
            for (const QString& line : lines)
                fromALine = fromALine || ZplDirectoryName(line) == r.Name;
            FUZZ_CHECK(fromALine);
        }
        // the directory of a font sent under a name lists it whole, after its ":" and before
        // its size, and confirms it in any letter case ("ttfont", "MyTTFace", "Arial_ttf"),
        // with or without its blank first line, however its lines end
        const QString stored = FontNameFrom(text);
        if (stored.isEmpty())
            break;
        const QString dir = ZplDirectoryShaped({QStringLiteral("OLD"), stored}, QStringLiteral(".TTF"), shape);
        TFontRows listed;
        bool isListing = false;
        FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangZpl), dir, stored, QString(), TDplCodes(), &listed,
                                       &isListing));
        FUZZ_CHECK(isListing && listed.size() == 2 && listed[1].Name == stored + QStringLiteral(".TTF"));
        if (IsAscii(stored)) {
            FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangZpl), dir.toLower(), stored, QString(), TDplCodes()));
            FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangZpl), dir.toUpper(), stored, QString(), TDplCodes()));
        }
        // a longer or shorter name is another font, and so is the name on another drive
        FUZZ_CHECK(!FontListingNamesFont(QLatin1String(kLangZpl), {{1, stored + QStringLiteral("X.TTF"), "E:"}}, stored));
        QString onR = dir;
        onR.replace(QStringLiteral("E:"), QStringLiteral("R:"));
        FUZZ_CHECK(!FontListingConfirms(QLatin1String(kLangZpl), onR, stored, QString(), TDplCodes()));
        break;
    }
    case 9: {  // getval "fonts"
        bool ok = true;
        const TFontRows rows = ParsePacketFontListing(text, &ok);
        if (!ok)
            FUZZ_CHECK(rows.isEmpty());
        CheckNames(Names(rows), text, Pieces(text, comma));
        break;
    }
    case 10: {  // TSPL storage: "ZZZFILES F" / "ZZZFILES N"
        if (which & 0x80) {
            // the start of a file the download window sends: its stored name, and whether a
            // list holding that name (as the printer would answer) is found to hold it
            const QString name = TsplDownloadFileName(bytes);
            if (!name.isEmpty()) {
                FUZZ_CHECK(name.size() <= kTsplNameMost && bytes.startsWith('"'));
                for (const QChar c : name)
                    FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x100 && c != QLatin1Char(','));
                FUZZ_CHECK(TsplNamesNotListed({name}, name.toLatin1() + ",X\r").isEmpty());
                FUZZ_CHECK(TsplNamesNotListed({name}, QByteArray()) == QStringList{name});
                // listed in the other letter case, behind a name with a blank, after ", ",
                // ended by LF: still found; a longer or shorter name is another file
                const QByteArray other = SwapAsciiCase(name.toLatin1());
                FUZZ_CHECK(TsplNamesNotListed({name}, "MY FILE.BAS," + other + "\r").isEmpty());
                FUZZ_CHECK(TsplNamesNotListed({name}, "A.BAS, " + other + " \n").isEmpty());
                FUZZ_CHECK(TsplNamesNotListed({name}, name.toLatin1() + "X\r") == QStringList{name});
                FUZZ_CHECK(TsplNamesNotListed({name}, name.toLatin1().chopped(1) + "\r") == QStringList{name});
            }
            FUZZ_CHECK(TsplNamesNotListed({QStringLiteral("A")}, bytes).size() <= 1);
            // the list: the pieces of its text up to the first CR or LF, split at "," only,
            // each without the blanks around it; each listed name is found in any letter
            // case, and a name is only ever found as one equal to a listed one but for ASCII
            // case
            qsizetype end = 0;
            while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
                ++end;
            const QByteArray head = bytes.left(end);
            const QStringList stored = TsplStoredNames(bytes);
            const bool blanksOnly =
                std::all_of(head.cbegin(), head.cend(), [](char c) { return c == ' ' || c == '\t'; });
            FUZZ_CHECK(stored.isEmpty() == blanksOnly);
            if (!stored.isEmpty()) {
                const QList<QByteArray> pieces = head.split(',');
                FUZZ_CHECK(stored.size() == pieces.size());
                for (int i = 0; i < stored.size(); ++i) {
                    FUZZ_CHECK(!HasBlanksAround(stored[i]));
                    FUZZ_CHECK(pieces[i].contains(stored[i].toLatin1()));
                }
            }
            for (const QString& n : stored) {
                if (n.isEmpty())
                    continue;
                FUZZ_CHECK(TsplListHolds(stored, n));
                FUZZ_CHECK(TsplNamesNotListed({n}, SwapAsciiCase(n.toLatin1()) + "\r").isEmpty());
            }
            if (size > 2) {
                // the first byte of the rest as a name sent: found only as an ASCII-case twin
                const QString sent = QString::fromLatin1(head.left(qsizetype(data[1] % 8) + 1));
                if (TsplListHolds(stored, sent)) {
                    bool twin = false;
                    for (const QString& n : stored)
                        twin = twin || SameButAsciiCase(n.toLatin1(), sent.toLatin1());
                    FUZZ_CHECK(twin);
                }
            }
            break;
        }
        // names (a blank inside one too) joined by "," or ", ", ended by CR, LF or CR LF:
        // given back to the manager's list and the check after a download alike
        QStringList sent;
        for (QString n : text.split(QLatin1Char(','))) {
            n.remove(QRegularExpression(QStringLiteral("[\\r\\n\\x{0}]")));
            n = n.trimmed();
            if (!n.isEmpty() && IsAscii(n))
                sent << n;
        }
        if (sent.isEmpty())
            break;
        TLineShape lines = shape;
        QByteArray list;
        for (int i = 0; i < sent.size(); ++i)
            list += (i ? Blanks(lines.next()).toLatin1() + "," + Blanks(lines.next()).toLatin1() : QByteArray()) +
                    sent[i].toLatin1();
        list += LineEnd(lines.next(), '\r').toLatin1();
        FUZZ_CHECK(TsplStoredNames(list) == sent);
        FUZZ_CHECK(TsplNamesNotListed(sent, list).isEmpty());
        break;
    }
    case 11: {  // TSPL storage: "ZZZFILESSIZE"
        for (const TTsplStorage s : {TTsplStorage::Flash, TTsplStorage::Dram}) {
            const TTsplSpace space = ParseTsplSpace(bytes, s);
            FUZZ_CHECK(space.ok == (bytes.size() == 16));
            if (!space.ok)
                FUZZ_CHECK(space.first == 0 && space.second == 0);
            const QString shown = TsplSpaceText(QStringLiteral("{0}|{1}"), space);
            FUZZ_CHECK(!shown.contains(QLatin1Char('-')));
            const QStringList parts = shown.split(QLatin1Char('|'));
            FUZZ_CHECK(parts.size() == 2);
            FUZZ_CHECK(parts[0].toULongLong() == space.second / 1024 && parts[1].toULongLong() == space.first / 1024);
        }
        break;
    }
    }
    return 0;
}
