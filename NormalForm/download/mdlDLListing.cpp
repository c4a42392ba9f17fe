#include "mdlDLListing.h"

#include "PrinterCMD.h"
#include "PrtTick.h"
#include "mdlDLStored.h"

#include <algorithm>
#include <atomic>

namespace prt::dl {

namespace {
std::atomic<uint32_t> g_testFirstByteMs{0}, g_testGapMs{0}, g_testLookMs{0}, g_testLimitMs{0}, g_testMostBytes{0};

uint32_t Capped(uint32_t ms, const std::atomic<uint32_t>& cap)
{
    const uint32_t c = cap.load();
    return c > 0 ? std::min(ms, c) : ms;
}
} // namespace

void SetListingTimesForTests(const TListingTimesForTests& times)
{
    g_testFirstByteMs = times.firstByteMs;
    g_testGapMs = times.gapMs;
    g_testLookMs = times.lookMs;
    g_testLimitMs = times.limitMs;
    g_testMostBytes = times.mostBytes;
}

uint32_t LineTimeMs(qint64 bytes, int baud)
{
    if (baud <= 0 || bytes <= 0)
        return 0;
    const qint64 ms = (bytes * 10 * 1000 + baud - 1) / baud;
    return static_cast<uint32_t>(std::min<qint64>(ms, 24LL * 3600 * 1000));
}

TListingRead ListingReadFor(TListingEnd end, int baud, uint32_t firstByteMs, uint8_t eol)
{
    TListingRead r;
    r.end = end;
    r.eol = eol;
    r.firstByteMs = std::max(firstByteMs, kListingFirstByteMs) + LineTimeMs(32, baud);
    r.gapMs = kListingGapMs + LineTimeMs(32, baud);
    r.maxBytes = Capped(kListingMostBytes, g_testMostBytes);
    r.limitMs = Capped(r.firstByteMs + 30000, g_testLimitMs) + LineTimeMs(r.maxBytes, baud);
    r.firstByteMs = Capped(r.firstByteMs, g_testFirstByteMs);
    r.gapMs = Capped(r.gapMs, g_testGapMs);
    return r;
}

qsizetype ListingEndAt(const QByteArray& bytes, const TListingRead& how, bool whole)
{
    switch (how.end) {
    case TListingEnd::Quiet:
        return -1;
    case TListingEnd::CrLine: {
        // the first line end, CR or LF
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes.at(i) == '\r' || bytes.at(i) == '\n')
                return i + 1;
        return -1;
    }
    case TListingEnd::GetVal: {
        const qsizetype crlf = bytes.indexOf("\r\n");
        if (crlf >= 0)
            return crlf + 2;
        // a printer that ends its getval replies with nothing
        return whole && !bytes.isEmpty() ? bytes.size() : -1;
    }
    case TListingEnd::DplAvail: {
        // the free-space line, not a name that holds "AVAIL" ("AVAILABLE", "AVAIL_SIGN")
        const TFreeSpaceLine line = DplFreeSpaceLine(bytes, static_cast<char>(how.eol), whole);
        if (line.end >= 0)
            return line.end;
        return whole && line.start >= 0 ? bytes.size() : -1;
    }
    case TListingEnd::ZplDirectory: {
        // the closing line: "-  794624 bytes free" (any case) and its line end
        const TFreeSpaceLine line = ZplFreeSpaceLine(bytes, whole);
        if (line.end >= 0)
            return line.end;
        return whole && line.start >= 0 ? bytes.size() : -1;
    }
    }
    return -1;
}

TListingReply ReadListingReply(const TListingLine& line, const TListingRead& how)
{
    TListingReply out;
    const qint64 start = line.nowMs();
    qint64 lastByte = -1;
    // an answer with an end of its own goes on through a pause shorter than the first-byte
    // wait; one with none is over once the line is quiet for the gap, and so is a ZPL
    // directory whose closing line has come ended by a CR alone (only an LF may follow: the
    // names all stand before it). A DPL line "AVAIL1024" may be a picture's name: it closes a
    // list only once the printer has been quiet for the whole wait.
    const bool ownEnd = how.end != TListingEnd::Quiet;
    const qint64 shortQuiet = how.gapMs, longQuiet = std::max(how.gapMs, how.firstByteMs);
    qint64 quietEnds = ownEnd ? longQuiet : shortQuiet;
    // what came is all that will: it is complete when whole as it stands, else unfinished
    const auto endedShort = [&] {
        if (!ownEnd || out.bytes.isEmpty())
            return;
        const qsizetype end = ListingEndAt(out.bytes, how, true);
        if (end >= 0) {
            out.bytes.truncate(end);
            out.complete = true;
        } else {
            out.unfinished = true;
        }
    };
    uint8_t buf[4096];
    for (;;) {
        if (line.stop && line.stop()) {
            out.stopped = true;
            return out;
        }
        const uint32_t room = std::min<uint32_t>(sizeof buf, how.maxBytes - uint32_t(out.bytes.size()));
        uint32_t got = 0;
        const qint64 before = line.nowMs();
        const int code = line.read(buf, room, &got);
        const qint64 now = line.nowMs();
        if (got > 0) {
            out.bytes.append(reinterpret_cast<const char*>(buf), qsizetype(std::min(got, room)));
            lastByte = now;
            const qsizetype end = ListingEndAt(out.bytes, how);
            if (end >= 0) {
                out.bytes.truncate(end);
                out.complete = true;
                return out;
            }
            if (how.end == TListingEnd::ZplDirectory)
                quietEnds = ListingEndAt(out.bytes, how, true) >= 0 ? shortQuiet : longQuiet;
            if (uint32_t(out.bytes.size()) >= how.maxBytes) {
                out.cut = true;
                return out;
            }
        } else if (code != 0) {
            out.code = code;  // the line failed: what came is all there is
            endedShort();
            return out;
        }
        if (now - start >= qint64(how.limitMs)) {
            out.cut = true;
            return out;
        }
        if (lastByte < 0 ? now - start >= qint64(how.firstByteMs) : now - lastByte >= quietEnds) {
            endedShort();
            return out;
        }
        if (got == 0 && now - before < 5 && line.pause)
            line.pause(5);  // a read that does not wait for a first byte: no busy loop
    }
}

TListingLine ListingLineOf(TDLPort& port, std::function<bool()> stop)
{
    TListingLine line;
    line.read = [&port](uint8_t* buffer, uint32_t length, uint32_t* count) { return port.Read(buffer, length, count); };
    line.nowMs = [&port] { return port.NowMs(); };
    line.pause = [&port](uint32_t ms) { port.PauseMs(ms); };
    line.stop = std::move(stop);
    return line;
}

TListingReply AskListing(TDLPort& port, const TListingAsk& ask, const std::function<bool()>& stop,
                         const std::function<void(uint32_t)>& pause)
{
    TListingReply out;
    port.Discard();
    out.code = port.Write(ask.request);
    if (out.code != 0)
        return out;
    if (ask.waitMs > 0) {
        if (pause)
            pause(ask.waitMs);
        else
            prt::SleepMsUnless(ask.waitMs, stop);
    }
    if (stop && stop()) {
        out.stopped = true;
        return out;
    }
    return ReadListingReply(ListingLineOf(port, stop),
                            ListingReadFor(ask.end, port.LineBaud(), ask.firstByteMs, ask.eol));
}

QString ListingText(const QByteArray& bytes)
{
    return BytesToTextFrom(0, bytes, static_cast<int>(bytes.size()));
}

TListingReply DrainUntilQuiet(TDLPort& port, const std::function<bool()>& stop)
{
    // an answer with no end of its own, whose first byte must come within the quiet gap, read
    // for at most kDrainMostMs and the line time of what it drops
    const int baud = port.LineBaud();
    const qint64 gap = ListingReadFor(TListingEnd::Quiet, baud).gapMs;
    const qint64 most = Capped(kDrainMostMs, g_testLimitMs);
    TListingLine line = ListingLineOf(port, stop);
    TListingReply out;
    port.Discard();
    const qint64 start = line.nowMs();
    qint64 lastByte = start;
    qint64 dropped = 0;
    uint8_t buf[4096];
    for (;;) {
        if (stop && stop()) {
            out.stopped = true;
            return out;
        }
        uint32_t got = 0;
        const qint64 before = line.nowMs();
        const int code = line.read(buf, sizeof buf, &got);
        const qint64 now = line.nowMs();
        if (got > 0) {
            got = std::min<uint32_t>(got, sizeof buf);
            dropped += got;
            const qsizetype keep = std::min<qsizetype>(got, qsizetype(kListingMostBytes) - out.bytes.size());
            if (keep > 0)
                out.bytes.append(reinterpret_cast<const char*>(buf), keep);
            lastByte = now;
        } else if (code != 0) {
            out.code = code;
            return out;
        }
        if (now - lastByte >= gap)
            return out;
        if (now - start >= most + qint64(LineTimeMs(dropped, baud))) {
            out.cut = true;  // it never goes quiet: what follows goes out all the same
            return out;
        }
        if (got == 0 && now - before < 5)
            line.pause(5);
    }
}

bool LookUntilListed(const std::function<bool()>& look, qint64 sinceMs, uint32_t lookMs,
                     const std::function<qint64()>& nowMs, const std::function<void(uint32_t)>& pause,
                     const std::function<bool()>& stop)
{
    const qint64 over = sinceMs + qint64(Capped(lookMs, g_testLookMs));
    for (;;) {
        const qint64 asked = nowMs();
        if (look())
            return true;
        if (stop && stop())
            return false;
        // only a look that began once the time was over may say the file is not there
        if (asked >= over)
            return false;
        const qint64 left = over - nowMs();
        if (left > 0) {
            pause(static_cast<uint32_t>(std::min<qint64>(left, kListingLookAgainMs)));
            if (stop && stop())
                return false;
        }
    }
}

} // namespace prt::dl
