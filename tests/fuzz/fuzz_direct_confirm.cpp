// The check that ends a direct download of the file download window: whatever the printer
// lists, the download counts as stored only when the listing holds the stored name (the
// name, or for DPL the name with ".BMP", appears in the reply whatever its case), never
// for an empty reply or name, and always for a listing the printer would give with the
// name in it (in its own letter case for TSPL; for ZPL between the line's ":" and size, on
// the drive E:, in a directory with or without its blank first line and whatever its line
// ends; for DPL after a name that begins with "AVAIL", before the free-space line, with
// blanks before the name). The confirmation's rule takes no reply, and a DPL reply without
// its free-space line, for no listing.
// A ZPL listing of the name on another drive only, or a DPL listing that has the name only
// after its free-space line, does not hold it.
//
// Input: byte 0 the listing kind, byte 1 the length of the stored name, then the name,
// then the reply; one character per byte, NUL dropped.
#include "FuzzSupport.h"
#include "mdlDLFileRules.h"

#include <QRegularExpression>

using namespace prt::dl;

namespace {

QString Text(const QByteArray& bytes)
{
    QString t;
    for (const char c : bytes)
        if (c != 0)
            t += QChar(char16_t(uint8_t(c)));
    return t;
}

// A printer's letter case: a-z to A-Z, the rest as it is.
QString AsciiUpper(QString t)
{
    for (QChar& c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto listing = static_cast<TDLDirectListing>(data[0] % 8);
    const QByteArray in = fuzz::Bytes(data + 2, size - 2);
    const QString name = Text(in.left(data[1] % 32));
    const QString reply = Text(in.mid(data[1] % 32));
    const TDplControl dpl{0x02, 0x0D, 0x01};
    const bool names = DirectListingNames(listing, reply, name, dpl);
    const QString wanted = listing == TDLDirectListing::DplImages ? name + QStringLiteral(".BMP") : name;
    if (names) {
        FUZZ_CHECK(!reply.isEmpty() && !name.isEmpty());
        FUZZ_CHECK(reply.contains(listing == TDLDirectListing::DplImages ? name : wanted, Qt::CaseInsensitive));
    }
    FUZZ_CHECK(!DirectListingNames(listing, QString(), name, dpl));
    FUZZ_CHECK(!DirectListingNames(listing, reply, QString(), dpl));
    // the confirmation's name rule: no listing for no reply, or a DPL one without its
    // free-space line; else names it exactly when the listing does
    QStringList dplNames;
    const bool isList = !reply.isEmpty()
                        && (listing != TDLDirectListing::DplImages || DplListedNames(reply, char(dpl.eol), dplNames));
    const TListingSays says = DirectListingSays(listing, reply, name, dpl);
    FUZZ_CHECK(says == (!isList ? TListingSays::NoListing : names ? TListingSays::Names : TListingSays::Lacks));
    // a printer's own listing with the name in it (a plain name: no separator of a listing)
    const bool plain = !name.trimmed().isEmpty() && name.trimmed() == name
                       && !name.contains(QRegularExpression(QStringLiteral("[,\\r\\n:]")));
    if (!plain)
        return 0;
    QString own;
    switch (listing) {
    case TDLDirectListing::TsplImages:
    case TDLDirectListing::TsplTemplates:
    case TDLDirectListing::TsplAutoTemplates:
        // any name, in the printer's own letter case, after another
        own = QStringLiteral("OTHER.BAS\r") + AsciiUpper(name) + QStringLiteral("\r\r\n");
        break;
    case TDLDirectListing::DplImages: {
        // a stored name holds no blank; names that begin with "AVAIL" are names
        if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('\t')))
            return 0;
        own = QStringLiteral("MODULE G\rAVAIL") + name + QLatin1Char('\r') + name + QStringLiteral("\r AVAIL 1024\r");
        // blanks before the name, LF line ends, the free-space line without its blank: listed
        FUZZ_CHECK(DirectListingNames(listing, QStringLiteral("MODULE G\n  ") + name + QStringLiteral("\nAVAIL:1024\n"),
                                      name, dpl));
        // no free-space line after the name: it is not listed, nor after that line
        const QString unended = QStringLiteral("MODULE G\rAVAIL") + name + QLatin1Char('\r') + name + QLatin1Char('\r');
        FUZZ_CHECK(!DirectListingNames(listing, unended, name, dpl));
        if (name.compare(QLatin1String("OTHER"), Qt::CaseInsensitive) != 0)
            FUZZ_CHECK(!DirectListingNames(listing, QStringLiteral("MODULE G\rOTHER\rAVAIL 5\r") + name + QLatin1Char('\r'),
                                           name, dpl));
        break;
    }
    case TDLDirectListing::ZplImages: {
        // the name runs from the line's ":" to the blank before its size, whatever it holds;
        // the directory with or without its blank first line, its lines ended by CR LF, LF or
        // CR (as the input's first byte says)
        if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('\t')))
            return 0;
        const QString end = (data[0] & 0x40) ? QStringLiteral("\n") : (data[0] & 0x20) ? QStringLiteral("\r")
                                                                                       : QStringLiteral("\r\n");
        const auto directory = [&](const char* drives) {
            QString d = ((data[0] & 0x80) ? QString() : end) + QStringLiteral("- DIR E:*.GRF") + end;
            for (const char* drive = drives; *drive; ++drive)
                d += QStringLiteral("*") + QLatin1Char(*drive) + QLatin1Char(':') + name + QStringLiteral(" 6") + end;
            return d + QStringLiteral("-  794624 bytes free") + end;
        };
        FUZZ_CHECK(!DirectListingNames(listing, directory("RB"), name, dpl));
        own = directory("RE");
        break;
    }
    default:
        own = QStringLiteral("E_") + name;
        break;
    }
    FUZZ_CHECK(DirectListingNames(listing, own, name, dpl));
    return 0;
}
