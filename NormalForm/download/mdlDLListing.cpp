#include "mdlDLListing.h"

#include "PrinterCMD.h"
#include "PrtTick.h"
#include "mdlDLStored.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace prt::dl {

namespace {
std::atomic<uint32_t> g_testFirstByteMs{0}, g_testGapMs{0}, g_testLookMs{0}, g_testLimitMs{0};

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
    r.limitMs = Capped(r.firstByteMs + 30000, g_testLimitMs) + LineTimeMs(r.maxBytes, baud);
    r.firstByteMs = Capped(r.firstByteMs, g_testFirstByteMs);
    r.gapMs = Capped(r.gapMs, g_testGapMs);
    return r;
}

qsizetype ListingEndAt(const QByteArray& bytes, const TListingRead& how)
{
    switch (how.end) {
    case TListingEnd::Quiet:
        return -1;
    case TListingEnd::CrLine: {
        const qsizetype cr = bytes.indexOf('\r');
        return cr < 0 ? -1 : cr + 1;
    }
    case TListingEnd::GetVal: {
        const qsizetype crlf = bytes.indexOf("\r\n");
        return crlf < 0 ? -1 : crlf + 2;
    }
    case TListingEnd::DplAvail:
        // the free-space line, not a name that holds "AVAIL" ("AVAILABLE", "AVAIL_SIGN")
        return DplFreeSpaceLine(bytes, static_cast<char>(how.eol), false).end;
    case TListingEnd::ZplDirectory:
        // the closing line: "-  794624 bytes free" (any case) and its line end
        return ZplFreeSpaceLine(bytes, false).end;
    }
    return -1;
}

TListingReply ReadListingReply(const TListingLine& line, const TListingRead& how)
{
    TListingReply out;
    const qint64 start = line.nowMs();
    qint64 lastByte = -1;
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
            if (uint32_t(out.bytes.size()) >= how.maxBytes) {
                out.cut = true;
                return out;
            }
        } else if (code != 0) {
            out.code = code;  // the line failed: what came is all there is
            return out;
        }
        if (now - start >= qint64(how.limitMs)) {
            out.cut = true;
            return out;
        }
        if (lastByte < 0 ? now - start >= qint64(how.firstByteMs) : now - lastByte >= qint64(how.gapMs))
            return out;
        if (got == 0 && now - before < 5 && line.pause)
            line.pause(5);  // a read that does not wait for a first byte: no busy loop
    }
}

qint64 ListingNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TListingLine ListingLineOf(TDLPort& port, std::function<bool()> stop)
{
    TListingLine line;
    line.read = [&port](uint8_t* buffer, uint32_t length, uint32_t* count) { return port.Read(buffer, length, count); };
    line.nowMs = ListingNowMs;
    line.pause = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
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
    // an answer with no end of its own, whose first byte must come within the quiet gap
    TListingRead how = ListingReadFor(TListingEnd::Quiet, port.LineBaud());
    how.firstByteMs = how.gapMs;
    port.Discard();
    return ReadListingReply(ListingLineOf(port, stop), how);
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
