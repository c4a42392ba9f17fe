// What a printer says about its stored files, fonts and space: every listing parser of
// the file, font and TSPL storage windows, chosen by the first input byte, on the rest.
// A listing never yields a name longer than its input nor more entries than its input
// has pieces, never an empty name where the window would show a row, and a capacity is
// never negative. A font listing gives each name as the printer lists it: the listing of a
// name gives that name whole, and it confirms the font sent under it in any letter case.
// A DPL listing gives back every name listed ahead of its free-space line, names that hold
// "AVAIL" too; a DPL font id counts only as a listed font's own id, a ZPL font only on the
// drive it was sent to.
// The TSPL storage list after a download splits at "," only and finds a name in any ASCII
// letter case, never by any other likeness.
#include "FuzzSupport.h"
#include "mdlDLStored.h"
#include "mdlFontCommands.h"
#include "mdlTsplStorage.h"

#include <QRegularExpression>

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

// A DPL listing of those names: its head, a name a line, the free-space line.
QString DplListing(const char* head, const QStringList& names, char eol, const QString& freeSpace)
{
    const QString e = QString(QLatin1Char(eol));
    QString listing = QLatin1String(head) + e;
    for (const QString& n : names)
        listing += n + e;
    return listing + freeSpace + e;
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
    switch ((which & 0x7F) % 12) {
    case 0: {  // getval "bitmaps" / "labels"
        const QList<TStoredRow> rows = ParseKeyValueListing(text);
        CheckNames(Names(rows), text, Pieces(text, comma));
        for (const TStoredRow& r : rows)
            FUZZ_CHECK(r.name.size() + 2 <= text.size());
        break;
    }
    case 1: {  // "~!F" images and templates
        const QString ext = (which & 0x80) ? QStringLiteral(".BAS") : QStringLiteral(".BMP");
        const QList<TStoredRow> rows = ParseTsplListing(text, ext);
        CheckNames(Names(rows), text, Pieces(text, QStringLiteral("\r")));
        // the extension in the letter case the printer lists it in
        for (const TStoredRow& r : rows)
            FUZZ_CHECK(!r.ram && r.name.contains(ext, Qt::CaseInsensitive));
        break;
    }
    case 2: {  // DPL "WG"
        const char eol = (which & 0x80) ? '|' : '\r';
        QList<TStoredRow> rows;
        const bool ok = ParseDplImageListing(text, eol, rows);
        if (!ok)
            FUZZ_CHECK(rows.isEmpty());
        else
            FUZZ_CHECK(DplFreeSpaceLine(text, eol, true).start >= 1);
        CheckNames(Names(rows), text, Pieces(text, QString(QLatin1Char(eol))));
        for (const TStoredRow& r : rows)
            FUZZ_CHECK(r.name.endsWith(QLatin1String(".BMP")));
        // a listing of names, whatever they hold, gives them back
        const QStringList sent = ListableNames(text);
        QStringList back;
        FUZZ_CHECK(ParseDplImageListing(DplListing("MODULE G", sent, eol, QStringLiteral("AVAIL 1024")), eol, rows));
        for (const TStoredRow& r : rows)
            back << r.name.chopped(4);
        FUZZ_CHECK(back == sent);
        break;
    }
    case 3: {  // ZPL ^HW images
        const QStringList names = ParseZplImageListing(text);
        CheckNames(names, text, Pieces(text, QStringLiteral("\r\n")));
        // a directory line's whole name ("logoGRF.png"), holding "GRF" in any letter case
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const QString& n : names) {
            FUZZ_CHECK(n.contains(QLatin1String("GRF"), Qt::CaseInsensitive));
            bool fromALine = false;
            for (const QString& line : lines)
                fromALine = fromALine || ZplDirectoryName(line) == n;
            FUZZ_CHECK(fromALine);
        }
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
        CheckNames(Names(rows), text, Pieces(text, QString(QLatin1Char(cr))));
        for (const TFontRow& r : rows)
            FUZZ_CHECK(r.Name.endsWith(QLatin1String(".ttf")));
        // fonts (an id and a name each) listed by a printer come back whole; an id that only
        // stands inside other fonts' lines or in the free space is no font of that id, one
        // line that begins with it is
        const QStringList sent = ListableNames(text);
        const TDplCodes codes{0x02, uint8_t(cr), 0x01};
        QStringList back;
        for (const TFontRow& r : ParseDplFontListing(DplListing("FONTS", sent, cr, QStringLiteral(" AVAIL 1024")), cr))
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
        FUZZ_CHECK(!FontListingConfirms(QLatin1String(kLangDpl), DplListing("FONTS", others, cr, freeSpace), QStringLiteral("X"), id,
                                        codes));
        others << sent[0];
        FUZZ_CHECK(FontListingConfirms(QLatin1String(kLangDpl), DplListing("FONTS", others, cr, freeSpace), QStringLiteral("X"), id,
                                       codes));
        break;
    }
    case 7: {  // TSPL "~!F" fonts
        bool ok = true;
        const TFontRows rows = ParseTsplFontListing(text, &ok);
        FUZZ_CHECK(ok == !text.isEmpty());
        CheckNames(Names(rows), text, Pieces(text, QStringLiteral("\r")));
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
        CheckNames(Names(rows), text, Pieces(text, QStringLiteral("\r\n")));
        // each name is a directory line's name between its ":" and its size, holding "ttf"
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const TFontRow& r : rows) {
            FUZZ_CHECK(r.Name.contains(QLatin1String("ttf"), Qt::CaseInsensitive));
            FUZZ_CHECK(r.Name == r.Name.trimmed());
            FUZZ_CHECK(r.Drive.isEmpty() || (r.Drive.size() == 2 && r.Drive[0].isLetter() && r.Drive[1] == QLatin1Char(':')));
            bool fromALine = false;
            for (const QString& line : lines)
                fromALine = fromALine || ZplDirectoryName(line) == r.Name;
            FUZZ_CHECK(fromALine);
        }
        // the directory of a font sent under a name lists it whole, after its ":" and before
        // its size, and confirms it in any letter case ("ttfont", "MyTTFace", "Arial_ttf")
        const QString stored = FontNameFrom(text);
        if (stored.isEmpty())
            break;
        const QString dir = QStringLiteral("\r\n- DIR E:*.TTF\r\n* E:OLD.TTF 10\r\n* E:") + stored +
                            QStringLiteral(".TTF ") + QString::number(text.size()) +
                            QStringLiteral("\r\n-  794624 bytes free\r\n");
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
        onR.replace(QStringLiteral("* E:"), QStringLiteral("* R:"));
        if (!stored.contains(QLatin1Char('*')))  // the directory's head, "- DIR E:*.TTF", aside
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
                // listed in the other letter case, behind a name with a blank: still found;
                // a longer or shorter name is another file
                const QByteArray other = SwapAsciiCase(name.toLatin1());
                FUZZ_CHECK(TsplNamesNotListed({name}, "MY FILE.BAS," + other + "\r").isEmpty());
                FUZZ_CHECK(TsplNamesNotListed({name}, name.toLatin1() + "X\r") == QStringList{name});
                FUZZ_CHECK(TsplNamesNotListed({name}, name.toLatin1().chopped(1) + "\r") == QStringList{name});
            }
            FUZZ_CHECK(TsplNamesNotListed({QStringLiteral("A")}, bytes).size() <= 1);
            // the list after a download: the pieces of its text up to the CR, split at ","
            // only, that give the text back; each listed name is found in any letter case, and
            // a name is only ever found as one equal to a listed one but for ASCII case
            const qsizetype cr = bytes.indexOf('\r');
            const QByteArray head = cr < 0 ? bytes : bytes.left(cr);
            const QStringList stored = TsplStoredNames(bytes);
            FUZZ_CHECK(stored.isEmpty() == head.isEmpty());
            if (!stored.isEmpty()) {
                FUZZ_CHECK(stored.size() == head.count(',') + 1);
                FUZZ_CHECK(stored.join(QLatin1Char(',')).toLatin1() == head);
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
        const QStringList names = ParseTsplFileList(bytes);
        if (bytes.size() <= 1)
            FUZZ_CHECK(names.isEmpty());
        FUZZ_CHECK(names.size() <= bytes.count(',') + 1);
        for (const QString& n : names) {
            FUZZ_CHECK(n.size() <= bytes.size());
            for (const QChar c : n)
                FUZZ_CHECK(c.unicode() > 0x20);
        }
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
