// A stored-file listing read whole: its own end, a quiet line, a late first byte, a slow
// line, a serial line's line time; on a line with a clock of its own (no real waits).
#include "mdlDLListing.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace prt::dl;

namespace {

// A line whose bytes arrive at given times (ms after the question). A read hands out what
// has arrived; with nothing there it waits up to 30 ms for a first byte, as the port does.
struct ScriptedLine {
    std::vector<std::pair<qint64, QByteArray>> arrivals;
    qint64 now = 0;
    size_t next = 0;
    int failAt = -1;  // >= 0: reads fail (code -15) once this many ms have passed and all before came
    int pauses = 0;

    int Read(uint8_t* buffer, uint32_t length, uint32_t* count)
    {
        *count = 0;
        if (next >= arrivals.size() || arrivals[next].first > now) {
            if (failAt >= 0 && now >= failAt)
                return -15;
            const qint64 due = next < arrivals.size() ? arrivals[next].first : now + 30;
            now = std::min(now + 30, std::max(now, due));  // the grace time, or until a byte comes
            if (next >= arrivals.size() || arrivals[next].first > now)
                return 0;
        }
        QByteArray out;
        while (next < arrivals.size() && arrivals[next].first <= now && out.size() < qsizetype(length)) {
            QByteArray& chunk = arrivals[next].second;
            const qsizetype take = std::min(chunk.size(), qsizetype(length) - out.size());
            out += chunk.left(take);
            chunk.remove(0, take);
            if (chunk.isEmpty())
                ++next;
        }
        memcpy(buffer, out.constData(), size_t(out.size()));
        *count = uint32_t(out.size());
        return 0;
    }

    TListingLine Line(std::function<bool()> stop = {})
    {
        TListingLine l;
        l.read = [this](uint8_t* b, uint32_t n, uint32_t* c) { return Read(b, n, c); };
        l.nowMs = [this] { return now; };
        l.pause = [this](uint32_t ms) {
            ++pauses;
            now += ms;
        };
        l.stop = std::move(stop);
        return l;
    }
};

// Bytes of `text`, one every `everyMs` from `fromMs` on.
std::vector<std::pair<qint64, QByteArray>> Trickle(const QByteArray& text, qint64 fromMs, qint64 everyMs)
{
    std::vector<std::pair<qint64, QByteArray>> out;
    for (qsizetype i = 0; i < text.size(); ++i)
        out.push_back({fromMs + i * everyMs, text.mid(i, 1)});
    return out;
}

QByteArray ZplDirectory(int files)
{
    QByteArray r = "\r\n- DIR E:*.GRF\r\n";
    for (int i = 0; i < files; ++i)
        r += "*E:FILE" + QByteArray::number(i) + ".GRF 1234\r\n";
    return r + "-  794624 bytes free\r\n";
}

} // namespace

TEST(DlListing, TheReadOfAListingOnEachLine)
{
    // values typed from the rules: 2 s for the first byte, a 250 ms quiet gap, 30 s beyond;
    // a serial line adds the line time of 32 bytes to the first two and of 1 MiB to the last
    struct Case {
        int baud;
        uint32_t first, gap, limit;
    } cases[] = {
        {0, 2000, 250, 32000},
        {9600, 2034, 284, 2034 + 30000 + 1092267},
        {115200, 2003, 253, 2003 + 30000 + 91023},
    };
    for (const Case& c : cases) {
        const TListingRead r = ListingReadFor(TListingEnd::Quiet, c.baud);
        EXPECT_EQ(r.firstByteMs, c.first) << c.baud;
        EXPECT_EQ(r.gapMs, c.gap) << c.baud;
        EXPECT_EQ(r.limitMs, c.limit) << c.baud;
    }
    // a longer wait of the caller's own stays
    EXPECT_EQ(ListingReadFor(TListingEnd::ZplDirectory, 0, 3500).firstByteMs, 3500u);
    EXPECT_EQ(LineTimeMs(960, 9600), 1000u);
    EXPECT_EQ(LineTimeMs(1, 9600), 2u);  // rounded up
    EXPECT_EQ(LineTimeMs(100, 0), 0u);
}

TEST(DlListing, EachDialectEndsAtItsOwnEnd)
{
    const auto read = [](TListingEnd end, uint8_t eol = 0x0D) {
        TListingRead r = ListingReadFor(end, 0, kListingFirstByteMs, eol);
        return r;
    };
    struct Case {
        const char* what;
        TListingRead how;
        QByteArray bytes;
        qsizetype end;
    } cases[] = {
        {"ZPL: the free-space line", read(TListingEnd::ZplDirectory), ZplDirectory(2), ZplDirectory(2).size()},
        {"ZPL: without its CR LF yet", read(TListingEnd::ZplDirectory), ZplDirectory(1).chopped(2), -1},
        {"ZPL: upper case", read(TListingEnd::ZplDirectory), "\r\n- DIR E:*.TTF\r\n-  9 BYTES FREE\r\nX", 34},
        {"DPL: the AVAIL line", read(TListingEnd::DplAvail), "MODULE G\rA\rAVAIL 1024\rX", 22},
        {"DPL: its own line end", read(TListingEnd::DplAvail, '|'), "FONTS|A| AVAIL 1024|", 20},
        {"DPL: AVAIL not ended", read(TListingEnd::DplAvail), "MODULE G\rA\rAVAIL 1024", -1},
        {"getval: CR LF", read(TListingEnd::GetVal), "E_A.prn,E_B.prn\r\nzz", 17},
        {"getval: none yet", read(TListingEnd::GetVal), "E_A.prn,E_B.prn", -1},
        {"storage: the first CR", read(TListingEnd::CrLine), "A.BAS,B.BAS\rC", 12},
        {"quiet: never by itself", read(TListingEnd::Quiet), "A.BAS\r\r\n", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListingEndAt(c.bytes, c.how), c.end) << c.what;
}

TEST(DlListing, AListingIsReadToItsEndHoweverLongLateOrSlow)
{
    const QByteArray zpl200 = ZplDirectory(200);  // far beyond one read of 512 bytes
    struct Case {
        const char* what;
        TListingEnd end;
        int baud;
        std::vector<std::pair<qint64, QByteArray>> arrivals;
        QByteArray want;
        bool complete;
        qint64 doneBy;  // the read is over by then (virtual ms)
    } cases[] = {
        {"a long directory at once", TListingEnd::ZplDirectory, 0, {{5, zpl200}}, zpl200, true, 5},
        {"its first byte 1.9 s late", TListingEnd::ZplDirectory, 0, {{1900, zpl200}}, zpl200, true, 1900},
        {"its first byte 2.1 s late", TListingEnd::ZplDirectory, 0, {{2100, zpl200}}, "", false, 2030},
        {"in two parts 200 ms apart", TListingEnd::ZplDirectory, 0, {{10, zpl200.left(700)}, {210, zpl200.mid(700)}},
         zpl200, true, 210},
        {"a byte every 10 ms, no end of its own", TListingEnd::Quiet, 0, Trickle("A.BAS\rB.BAS\rC.BAS\r\r\n", 150, 10),
         "A.BAS\rB.BAS\rC.BAS\r\r\n", false, 150 + 19 * 10 + 250 + 30},
        {"quiet 300 ms part way: over on a network", TListingEnd::Quiet, 0, {{10, "A.BAS\r"}, {310, "B.BAS\r\r\n"}},
         "A.BAS\r", false, 10 + 250 + 30},
        {"quiet 270 ms part way: a 9600-baud line waits", TListingEnd::Quiet, 9600,
         {{10, "A.BAS\r"}, {280, "B.BAS\r\r\n"}}, "A.BAS\rB.BAS\r\r\n", false, 280 + 284 + 30},
        {"what follows the end is left", TListingEnd::DplAvail, 0, {{10, "FONTS\rA\r AVAIL 9\rNEXT"}},
         "FONTS\rA\r AVAIL 9\r", true, 10},
    };
    for (const Case& c : cases) {
        ScriptedLine line;
        line.arrivals = c.arrivals;
        const TListingReply r = ReadListingReply(line.Line(), ListingReadFor(c.end, c.baud));
        EXPECT_EQ(r.bytes, c.want) << c.what;
        EXPECT_EQ(r.complete, c.complete) << c.what;
        EXPECT_EQ(r.code, 0) << c.what;
        EXPECT_LE(line.now, c.doneBy) << c.what;
    }
}

TEST(DlListing, AFailedReadAStopAndTheLimitEndTheRead)
{
    {
        // the connection ends part way: what came is kept, with the read's code
        ScriptedLine line;
        line.arrivals = {{10, "A.BAS\r"}};
        line.failAt = 50;
        const TListingReply r = ReadListingReply(line.Line(), ListingReadFor(TListingEnd::Quiet, 0));
        EXPECT_EQ(r.bytes, "A.BAS\r");
        EXPECT_EQ(r.code, -15);
    }
    {
        int asked = 0;
        ScriptedLine line;
        line.arrivals = {{10, "A"}};
        const TListingReply r =
            ReadListingReply(line.Line([&] { return ++asked > 1; }), ListingReadFor(TListingEnd::Quiet, 0));
        EXPECT_TRUE(r.stopped);
    }
    {
        // a printer that never stops sending: the limit ends it
        ScriptedLine line;
        line.arrivals = Trickle(QByteArray(4000, 'x'), 0, 10);
        const TListingRead how = ListingReadFor(TListingEnd::Quiet, 0);
        const TListingReply r = ReadListingReply(line.Line(), how);
        EXPECT_FALSE(r.complete);
        EXPECT_LE(line.now, qint64(how.limitMs) + 30);
        EXPECT_GE(line.now, qint64(how.limitMs));
        EXPECT_EQ(r.bytes.size(), how.limitMs / 10 + 1);
    }
}

TEST(DlListing, ALaterLookMayNameWhatTheFirstDidNot)
{
    // the printer lists its old files until it has stored the new one, 1.2 s after the last byte
    qint64 now = 0;
    int looks = 0;
    std::vector<uint32_t> pauses;
    const auto look = [&] {
        ++looks;
        now += 260;  // a listing read with its quiet gap
        return now >= 1200;
    };
    const auto clock = [&] { return now; };
    const auto pause = [&](uint32_t ms) {
        pauses.push_back(ms);
        now += ms;
    };
    EXPECT_TRUE(LookUntilListed(look, 0, 2000, clock, pause));
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(pauses, (std::vector<uint32_t>{250, 250}));

    // a printer that never lists it: no failure before the 2000 ms have passed, none after
    now = 0;
    looks = 0;
    pauses.clear();
    EXPECT_FALSE(LookUntilListed([&] { now += 260; ++looks; return false; }, 0, 2000, clock, pause));
    EXPECT_GE(now, 2000);
    EXPECT_LT(now, 2000 + 260 + 250);

    // a cancel: one look, no more
    now = 0;
    looks = 0;
    EXPECT_FALSE(LookUntilListed([&] { ++looks; return false; }, 0, 2000, clock, pause, [] { return true; }));
    EXPECT_EQ(looks, 1);
}
