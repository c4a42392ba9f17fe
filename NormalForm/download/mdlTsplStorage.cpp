/*
 * Builds the TSPL text commands that list, delete and size the files in DRAM or flash, and reads
 * their replies. A list reply is cut to its first line and split into names. Names are compared
 * without regard to ASCII case, and CheckTsplStored uses that comparison to ask the printer,
 * through ConfirmStored, until every expected name is listed. The space reply is 16 bytes holding
 * two little-endian pairs, one per storage.
 */
#include "mdlTsplStorage.h"

#include "PubBytes.h"
#include "PrtTick.h"
#include "mdlDLListing.h"
#include "mdlDLStored.h"
#include "mdlGlobalVar.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace prt::dl {

namespace {
// Listed names hold one character per byte of the printer's reply: the same bytes go back.
QByteArray Name(const QString& name)
{
    // Latin-1 maps each character below 256 back to the single byte it was read from.
    return name.toLatin1();
}
uint32_t U32(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

QByteArray TsplListCommand(TTsplStorage storage)
{
    return storage == TTsplStorage::Dram ? QByteArrayLiteral("ZZZFILES N\r\n") : QByteArrayLiteral("ZZZFILES F\r\n");
}

QByteArray TsplSpaceCommand()
{
    return QByteArrayLiteral("ZZZFILESSIZE\r\n");
}

QByteArray TsplKillCommand(TTsplStorage storage, const QString& name)
{
    return (storage == TTsplStorage::Dram ? QByteArrayLiteral("KILL \"") : QByteArrayLiteral("KILL F,\"")) + Name(name)
           + "\"\r\n";
}

QByteArray TsplKillAllCommand(TTsplStorage storage)
{
    return TsplKillCommand(storage, QStringLiteral("*"));
}

QByteArray TsplKillBothCommand()
{
    return TsplKillAllCommand(TTsplStorage::Dram) + TsplKillAllCommand(TTsplStorage::Flash);
}

QByteArray TsplDownloadPrefix(bool dram)
{
    return dram ? QByteArrayLiteral("DOWNLOAD ") : QByteArrayLiteral("DOWNLOAD F,");
}

QString TsplDownloadFileName(const QByteArray& head)
{
    if (head.isEmpty() || head.at(0) != '"')
        return {};
    const qsizetype close = head.indexOf('"', 1);
    // The closing quote must leave 1 to kTsplNameMost name bytes: the head "LOGO",... has its
    // close at 5 and gives LOGO, while "" gives close 1 and is refused.
    if (close < 2 || close > kTsplNameMost + 1)
        return {};
    QString name;
    for (qsizetype i = 1; i < close; ++i) {
        const auto b = static_cast<uint8_t>(head.at(i));
        // A blank, a control byte or a comma inside the quotes rejects the whole name, since such
        // a name could not be listed back as one comma-separated item.
        if (b <= 0x20 || b == ',')
            return {};
        name.append(QChar(char16_t(b)));
    }
    return name;
}

QStringList TsplStoredNames(const QByteArray& listReply)
{
    qsizetype end = 0;
    // Only the first line counts; anything after the first CR or LF is ignored.
    while (end < listReply.size() && listReply.at(end) != '\r' && listReply.at(end) != '\n')
        ++end;
    const QByteArray list = listReply.left(end);
    // A line that holds only blanks means no stored files, not one empty name.
    if (WithoutBlanks(list).isEmpty())
        return {};
    QStringList names;
    for (const QByteArray& piece : list.split(','))
        names << QString::fromLatin1(WithoutBlanks(piece));
    return names;
}

bool TsplListHolds(const QStringList& listed, const QString& name)
{
    // Only a to z are folded, so "logo.pcx" matches "LOGO.PCX", but other letters must match
    // exactly. A length difference rejects at once.
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    return std::any_of(listed.cbegin(), listed.cend(), [&](const QString& n) {
        if (n.size() != name.size())
            return false;
        for (qsizetype i = 0; i < n.size(); ++i)
            if (fold(n.at(i).unicode()) != fold(name.at(i).unicode()))
                return false;
        return true;
    });
}

QStringList TsplNamesNotListed(const QStringList& names, const QByteArray& listReply)
{
    const QStringList listed = TsplStoredNames(listReply);
    QStringList missing;
    for (const QString& n : names)
        if (!TsplListHolds(listed, n))
            missing << n;
    return missing;
}

TListingAsk TsplStorageListAsk(TTsplStorage storage)
{
    TListingAsk ask;
    ask.request = TsplListCommand(storage);
    ask.end = TListingEnd::CrLine;
    ask.waitMs = kTsplListWaitMs;
    return ask;
}

TConfirmPlan TsplStoredPlan(TTsplStorage storage, const QStringList& names, QList<int>* missing)
{
    TConfirmPlan plan;
    plan.lookMs = kTsplListLookMs;
    TConfirmListing l;
    l.ask = TsplStorageListAsk(storage);
    // names is captured by copy and missing by pointer, so the caller's list behind missing must
    // outlive every use of the plan. Each non-empty reply overwrites it with the indices still
    // lacking.
    l.rule = [names, missing](const QByteArray& reply) {
        if (reply.isEmpty())
            return TListingSays::NoListing;
        const QStringList listed = TsplStoredNames(reply);
        QList<int> lacking;
        for (int i = 0; i < names.size(); ++i)
            if (!TsplListHolds(listed, names[i]))
                lacking << i;
        if (missing)
            *missing = lacking;
        return lacking.isEmpty() ? TListingSays::Names : TListingSays::Lacks;
    };
    plan.listings.push_back(l);
    return plan;
}

TTsplStoredCheck CheckTsplStored(TDLPort& port, TTsplStorage storage, const QStringList& names,
                                 const std::function<bool()>& stop)
{
    TConfirmLine line;
    line.nowMs = ListingNowMs;
    line.stop = stop;
    // between looks: the real time (a printer storing the file needs it), cut short by a stop
    line.pause = [&stop](uint32_t ms) {
        const qint64 until = ListingNowMs() + ms;
        while (!(stop && stop()) && ListingNowMs() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(10, until - ListingNowMs())));
    };
    // the list's own 300 ms, as the link's waits go
    line.askPause = [&stop](uint32_t ms) { prt::SleepMsUnless(ms, stop); };
    TTsplStoredCheck out;
    const TConfirmResult r = ConfirmStored(port, TsplStoredPlan(storage, names, &out.missing), line, line.nowMs());
    out.end = r.end;
    out.listCame = r.anyList();
    out.code = r.code;
    out.stopped = r.end == TConfirmEnd::Cancelled;
    return out;
}

TTsplSpace ParseTsplSpace(const QByteArray& reply, TTsplStorage storage)
{
    TTsplSpace s;
    if (reply.size() != 16)
        return s;
    // A 16-byte reply holds flash in bytes 0..7 and DRAM in 8..15, each as two little-endian u32.
    // Any other size leaves ok false.
    const int at = storage == TTsplStorage::Dram ? 8 : 0;
    s.ok = true;
    s.first = U32(reply, at);
    s.second = U32(reply, at + 4);
    return s;
}

QString TsplSpaceText(const QString& spaceTemplate, const TTsplSpace& space)
{
    // Both values are shown in whole KB, truncated: a second of 2048000 fills {0} with 2000. Only
    // the first {0} and the first {1} are replaced.
    return ReplaceFirst(ReplaceFirst(spaceTemplate, "{0}", QString::number(space.second / 1024)), "{1}",
                        QString::number(space.first / 1024));
}

} // namespace prt::dl
