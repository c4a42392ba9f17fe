// A stored-file listing read whole: its own end, a quiet line, a late first byte, a slow
// line, a serial line's line time, its room; on a line with a clock of its own (no real
// waits). The looks at it after a download and the one confirmation that decides from them
// (mdlDLConfirm.h): on a clock of their own, and over ports on the real clock where the
// reads themselves are timed (an earlier answer drained, a stop).
#include "mdlDLConfirm.h"
#include "mdlDLListing.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

using namespace prt::dl;

namespace {

// Hands out of `arrivals` (bytes at given times, in order; `next` the first not yet handed
// out) what has arrived by `now`, up to `length` bytes; with nothing there it moves `now` on
// up to 30 ms for a first byte, as the port does.
void HandOut(std::vector<std::pair<qint64, QByteArray>>& arrivals, size_t& next, qint64& now, uint8_t* buffer,
             uint32_t length, uint32_t* count)
{
    *count = 0;
    if (next >= arrivals.size() || arrivals[next].first > now) {
        const qint64 due = next < arrivals.size() ? arrivals[next].first : now + 30;
        now = std::min(now + 30, std::max(now, due));
        if (next >= arrivals.size() || arrivals[next].first > now)
            return;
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
}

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
        const bool due = next < arrivals.size() && arrivals[next].first <= now;
        if (!due && failAt >= 0 && now >= failAt)
            return -15;
        HandOut(arrivals, next, now, buffer, length, count);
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
        // the free-space line, not a name that holds "AVAIL" (a name holds no blank)
        {"DPL: AVAILABLE", read(TListingEnd::DplAvail), "MODULE G\rAVAILABLE\rAVAIL 1024\rX", 30},
        {"DPL: AVAIL_SIGN ahead of another", read(TListingEnd::DplAvail), "MODULE G\rAVAIL_SIGN\rLOGO\rAVAIL 1024\r", 36},
        {"DPL: a picture named AVAIL", read(TListingEnd::DplAvail), "MODULE G\rAVAIL\rLOGO\rAVAIL 1024\r", 31},
        {"DPL: the font line, blank first", read(TListingEnd::DplAvail, '|'), "FONTS|52AVAIL|51A| AVAIL 9|X", 27},
        {"DPL: a tab after the word", read(TListingEnd::DplAvail), "MODULE G\rAVAIL\t5\r", 17},
        {"DPL: a line feed after each line end", read(TListingEnd::DplAvail), "MODULE G\r\nLOGO\r\nAVAIL 5\r\n", 24},
        {"DPL: AVAIL not the line's first word", read(TListingEnd::DplAvail), "MODULE G\rX AVAIL 5\r", -1},
        {"DPL: AVAILABLE alone", read(TListingEnd::DplAvail), "MODULE G\rAVAILABLE\r", -1},
        {"DPL: a bare AVAIL, a name until more comes", read(TListingEnd::DplAvail), "MODULE G\rAVAIL\r", -1},
        {"getval: CR LF", read(TListingEnd::GetVal), "E_A.prn,E_B.prn\r\nzz", 17},
        {"getval: none yet", read(TListingEnd::GetVal), "E_A.prn,E_B.prn", -1},
        {"storage: the first CR", read(TListingEnd::CrLine), "A.BAS,B.BAS\rC", 12},
        {"quiet: never by itself", read(TListingEnd::Quiet), "A.BAS\r\r\n", -1},
        // a printer's own line ends: CR alone, LF alone
        {"ZPL: CR-only lines end once quiet", read(TListingEnd::ZplDirectory), "- DIR E:*.GRF\r*E:A.GRF 1\r-  9 bytes free\rX", -1},
        {"ZPL: LF-only lines", read(TListingEnd::ZplDirectory), "- DIR E:*.GRF\n*E:A.GRF 1\n-  9 bytes free\nX", 41},
        {"storage: an LF alone", read(TListingEnd::CrLine), "A.BAS,B.BAS\nC", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListingEndAt(c.bytes, c.how), c.end) << c.what;

    // once nothing more comes for a long while, an answer whole as it stands has ended
    const Case quietCases[] = {
        {"getval: no CR LF", read(TListingEnd::GetVal), "E_A.prn", 7},
        {"DPL: a bare AVAIL last", read(TListingEnd::DplAvail), "MODULE G\rAVAIL", 14},
        {"DPL: the free-space line without its line end", read(TListingEnd::DplAvail), "MODULE G\rAVAIL 1024", 19},
        {"ZPL: the closing line without its line end", read(TListingEnd::ZplDirectory),
         "\r\n- DIR E:*.GRF\r\n-  9 bytes free", 32},
        {"ZPL: CR-only lines", read(TListingEnd::ZplDirectory), "- DIR E:*.GRF\r*E:A.GRF 1\r-  9 bytes free\r", 41},
        {"storage: a list without its CR is not whole", read(TListingEnd::CrLine), "A.BAS,B.B", -1},
        {"DPL: names only", read(TListingEnd::DplAvail), "MODULE G\rAVAILABLE\r", -1},
        {"quiet: never by itself", read(TListingEnd::Quiet), "A.BAS\r", -1},
    };
    for (const Case& c : quietCases)
        EXPECT_EQ(ListingEndAt(c.bytes, c.how, true), c.end) << c.what;
}

// A pause inside an answer that has an end of its own ends nothing short of the first-byte
// wait (2 s on a network, the line time of 32 bytes more at 9600 baud): a network segment sent
// again, a printer walking its flash. One that stays quiet longer before its end is
// unfinished (no list), unless what came is whole as it stands.
TEST(DlListing, APauseInsideAnAnswerWithAnEndOfItsOwnEndsNothingShortOfTheFirstByteWait)
{
    const QByteArray zpl = ZplDirectory(3), dpl = "MODULE G\rA\rLOGO\rAVAIL 1024\r",
                     getval = "E_A.prn,E_LOGO.prn\r\n", storage = "A.BAS,LOGO.BAS\r";
    struct Answer {
        const char* dialect;
        TListingEnd end;
        QByteArray bytes;
        qsizetype head;  // the bytes before the pause
    };
    const Answer answers[] = {
        {"ZPL", TListingEnd::ZplDirectory, zpl, 30},
        {"DPL", TListingEnd::DplAvail, dpl, 12},
        {"getval", TListingEnd::GetVal, getval, 10},
        {"storage", TListingEnd::CrLine, storage, 8},
    };
    for (const Answer& a : answers) {
        for (const int pauseMs : {300, 400, 1000, 1900}) {
            SCOPED_TRACE(std::string(a.dialect) + ", a pause of " + std::to_string(pauseMs) + " ms");
            ScriptedLine line;
            line.arrivals = {{10, a.bytes.left(a.head)}, {10 + pauseMs, a.bytes.mid(a.head)}};
            const TListingReply r = ReadListingReply(line.Line(), ListingReadFor(a.end, 0));
            EXPECT_EQ(r.bytes, a.bytes);
            EXPECT_TRUE(r.complete);
            EXPECT_FALSE(r.unfinished);
        }
    }
    struct Case {
        const char* what;
        TListingEnd end;
        int baud;
        std::vector<std::pair<qint64, QByteArray>> arrivals;
        QByteArray want;
        bool complete, unfinished;
        qint64 doneBy;
    } cases[] = {
        {"ZPL at 9600 baud, a pause of 2 s (the wait is 2034 ms there)", TListingEnd::ZplDirectory, 9600,
         {{10, zpl.left(30)}, {2010, zpl.mid(30)}}, zpl, true, false, 2010},
        {"ZPL, a pause of 2.1 s: unfinished", TListingEnd::ZplDirectory, 0, {{10, zpl.left(30)}, {2110, zpl.mid(30)}},
         zpl.left(30), false, true, 10 + 2000 + 30},
        {"DPL, a pause of 2.1 s: unfinished", TListingEnd::DplAvail, 0, {{10, dpl.left(12)}, {2110, dpl.mid(12)}},
         dpl.left(12), false, true, 10 + 2000 + 30},
        {"storage, a pause of 2.1 s: unfinished", TListingEnd::CrLine, 0,
         {{10, storage.left(8)}, {2110, storage.mid(8)}}, storage.left(8), false, true, 10 + 2000 + 30},
        {"getval without CR LF: whole once quiet", TListingEnd::GetVal, 0, {{10, "E_A.prn,E_LOGO.prn"}},
         "E_A.prn,E_LOGO.prn", true, false, 10 + 2000 + 30},
        {"DPL, its free-space line without a line end: whole once quiet", TListingEnd::DplAvail, 0,
         {{10, "MODULE G\rLOGO\rAVAIL 1024"}}, "MODULE G\rLOGO\rAVAIL 1024", true, false, 10 + 2000 + 30},
        {"ZPL, CR-only: the quiet gap after its closing line ends it", TListingEnd::ZplDirectory, 0,
         {{10, "\r- DIR E:*.GRF\r*E:A.GRF 1\r-  9 bytes free\r"}}, "\r- DIR E:*.GRF\r*E:A.GRF 1\r-  9 bytes free\r",
         true, false, 10 + 250 + 30},
        {"ZPL, a CR last: the LF of its CR LF that comes next is taken", TListingEnd::ZplDirectory, 0,
         {{10, zpl.chopped(1)}, {40, "\n"}}, zpl, true, false, 40},
        {"DPL, AVAIL1024 last (a picture may be named so): whole once quiet", TListingEnd::DplAvail, 0,
         {{10, "MODULE G\rLOGO\rAVAIL1024\r"}}, "MODULE G\rLOGO\rAVAIL1024\r", true, false, 10 + 2000 + 30},
        {"DPL, a picture named AVAIL2 before a pause: read on", TListingEnd::DplAvail, 0,
         {{10, "MODULE G\rAVAIL2\r"}, {600, "LOGO\rAVAIL 1024\r"}}, "MODULE G\rAVAIL2\rLOGO\rAVAIL 1024\r", true, false, 600},
    };
    for (const Case& c : cases) {
        ScriptedLine line;
        line.arrivals = c.arrivals;
        const TListingReply r = ReadListingReply(line.Line(), ListingReadFor(c.end, c.baud));
        EXPECT_EQ(r.bytes, c.want) << c.what;
        EXPECT_EQ(r.complete, c.complete) << c.what;
        EXPECT_EQ(r.unfinished, c.unfinished) << c.what;
        EXPECT_FALSE(r.cut) << c.what;
        EXPECT_LE(line.now, c.doneBy) << c.what;
    }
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

// A DPL listing ends at its free-space line ("AVAIL 1024"), not at a name that holds
// "AVAIL": a name that holds it arriving in pieces does not end the read.
TEST(DlListing, ADplListingIsReadPastNamesHoldingAvail)
{
    ScriptedLine line;
    line.arrivals = {{10, "MODULE G\rAVAIL"}, {40, "ABLE\rAVAIL_SIGN\r"}, {90, "LOGO\rAVAIL 1024\rNEXT"}};
    const TListingReply r = ReadListingReply(line.Line(), ListingReadFor(TListingEnd::DplAvail, 0));
    EXPECT_EQ(r.bytes, "MODULE G\rAVAILABLE\rAVAIL_SIGN\rLOGO\rAVAIL 1024\r");
    EXPECT_TRUE(r.complete);
}

TEST(DlListing, ALookAskedBeforeTheTimeWasOverDecidesNothingHoweverLongItTook)
{
    // each list takes 3 s to read, longer than the printer's 2 s: the first, asked at once,
    // lacks the file; the second is asked once the time is over, without a pause
    qint64 now = 0;
    std::vector<qint64> asked;
    std::vector<uint32_t> pauses;
    const auto clock = [&] { return now; };
    const auto pause = [&](uint32_t ms) {
        pauses.push_back(ms);
        now += ms;
    };
    const auto slowLook = [&](bool names) {
        return [&, names] {
            asked.push_back(now);
            now += 3000;
            return names && asked.size() > 1;
        };
    };
    EXPECT_TRUE(LookUntilListed(slowLook(true), 0, 2000, clock, pause));
    EXPECT_EQ(asked, (std::vector<qint64>{0, 3000}));
    EXPECT_TRUE(pauses.empty());
    // never listed: "not listed" from the list asked at 3000 ms, the first asked at or after 2000
    now = 0;
    asked.clear();
    EXPECT_FALSE(LookUntilListed(slowLook(false), 0, 2000, clock, pause));
    EXPECT_EQ(asked, (std::vector<qint64>{0, 3000}));
    // a look that ends just short of the time: the next waits for its end, then asks
    now = 0;
    asked.clear();
    EXPECT_FALSE(LookUntilListed([&] { asked.push_back(now); now += 1900; return false; }, 0, 2000, clock, pause));
    EXPECT_EQ(asked, (std::vector<qint64>{0, 2000}));
    EXPECT_EQ(pauses, (std::vector<uint32_t>{100}));
}

TEST(DlListing, AListOfMoreThan256KiBIsReadWhole)
{
    // a TSPL storage list of 307,214 bytes at once: read to its CR, its last name kept
    QByteArray list;
    for (int i = 0; list.size() < 307214 - 13; ++i)
        list += "NAME" + QByteArray::number(i).rightJustified(5, '0') + ".BAS,";
    list += QByteArray(307214 - 1 - 8 - list.size(), 'N') + "LAST.BAS\r";
    ASSERT_EQ(list.size(), 307214);
    ScriptedLine line;
    line.arrivals = {{10, list}};
    const TListingRead how = ListingReadFor(TListingEnd::CrLine, 0);
    EXPECT_EQ(how.maxBytes, 1048576u);
    const TListingReply r = ReadListingReply(line.Line(), how);
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.cut);
    EXPECT_EQ(r.bytes.size(), 307214);
    EXPECT_TRUE(r.bytes.endsWith("LAST.BAS\r"));
    // the room is the end of it: what comes past it is not kept, and the read says so
    ScriptedLine endless;
    endless.arrivals = {{10, QByteArray(1048576 + 4096, 'x')}};
    const TListingReply full = ReadListingReply(endless.Line(), ListingReadFor(TListingEnd::Quiet, 0));
    EXPECT_TRUE(full.cut);
    EXPECT_EQ(full.bytes.size(), 1048576);
}

namespace {

// A printer behind a port: each question (a write of `question`) is answered by the next of
// `answers` (the last again once they run out), at once, after `askMs` on the confirmation's
// clock (the time its list takes). What happens goes to `events`.
class AnswerPort : public TDLPort {
public:
    QByteArray question;
    std::vector<QByteArray> answers;
    std::vector<QByteArray> otherAnswers;  // a second listing's question ("~!F\r\n")
    qint64* clock = nullptr;
    qint64 askMs = 0;
    int readCode = 0, writeCode = 0;
    std::vector<std::string> events;
    QByteArray pending;
    int asked = 0, otherAsked = 0;

    int Write(const QByteArray& bytes) override
    {
        const bool other = bytes == "~!F\r\n";
        events.push_back(other ? "ask other" : "ask");
        if (writeCode != 0)
            return writeCode;
        const auto& list = other ? otherAnswers : answers;
        int& n = other ? otherAsked : asked;
        if (!list.empty())
            pending += list[std::min<size_t>(size_t(n), list.size() - 1)];
        ++n;
        if (clock)
            *clock += askMs;
        return 0;
    }
    int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
    int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
    {
        *count = 0;
        if (readCode != 0)
            return readCode;
        const qsizetype n = std::min<qsizetype>(length, pending.size());
        memcpy(buffer, pending.constData(), size_t(n));
        pending.remove(0, n);
        *count = uint32_t(n);
        return 0;
    }
    QString GetVal(const QByteArray&) override { return {}; }
    QString SendTextRead(const QString&, uint32_t) override { return {}; }
    void Discard() override
    {
        events.push_back("drop");
        pending.clear();
    }
    void ClosePort(Close) override {}
};

const QByteArray kOld = "\r\n- DIR E:*.GRF\r\n*E:OLD.GRF 6\r\n-  794624 bytes free\r\n";
const QByteArray kNew = "\r\n- DIR E:*.GRF\r\n*E:OLD.GRF 6\r\n*E:NEW.GRF 6\r\n-  794624 bytes free\r\n";

TConfirmListing ZplListing()
{
    TConfirmListing l;
    l.ask.request = "^XA\r\n^HWE:*.GRF\r\n^XZ\r\n";
    l.ask.end = TListingEnd::ZplDirectory;
    l.rule = [](const QByteArray& reply) {
        if (reply.isEmpty())
            return TListingSays::NoListing;
        return reply.contains("NEW.GRF") ? TListingSays::Names : TListingSays::Lacks;
    };
    return l;
}

} // namespace

// How the one confirmation ends, on a clock that only its waits and the lists' times move:
// the states each window tells apart, the questions asked, the waits.
TEST(DlConfirm, EachWayAConfirmationEnds)
{
    using E = TConfirmEnd;
    struct Case {
        const char* what;
        std::vector<QByteArray> answers, otherAnswers;
        qint64 askMs;
        int readCode, writeCode;
        bool other, dropOneRead;
        uint32_t waitMs;
        bool cancelInWait;
        E end;
        int code;
        std::vector<std::string> events;
        std::vector<uint32_t> pauses;
    };
    const std::vector<std::string> ask = {"drop", "ask"};
    const Case cases[] = {
        {"named at once", {kNew}, {}, 100, 0, 0, false, false, 0, false, E::Listed, 0, ask, {}},
        {"named by the second list", {kOld, kNew}, {}, 100, 0, 0, false, false, 0, false, E::Listed, 0,
         {"drop", "ask", "drop", "ask"}, {250}},
        // lists asked at 0, 350, 700, 1050, 1400, 1750 and 2000 ms: the last one decides
        {"never named", {kOld}, {}, 100, 0, 0, false, false, 0, false, E::NotListed, 0,
         {"drop", "ask", "drop", "ask", "drop", "ask", "drop", "ask", "drop", "ask", "drop", "ask", "drop", "ask"},
         {250, 250, 250, 250, 250, 150}},
        // a list of 3 s asked at 0 ms decides nothing: the next, asked at 3000 ms, does
        {"slow lists, stored late", {kOld, kNew}, {}, 3000, 0, 0, false, false, 0, false, E::Listed, 0,
         {"drop", "ask", "drop", "ask"}, {}},
        {"slow lists, never named", {kOld}, {}, 3000, 0, 0, false, false, 0, false, E::NotListed, 0,
         {"drop", "ask", "drop", "ask"}, {}},
        {"no list", {""}, {}, 100, 0, 0, false, false, 0, false, E::NoList, 0, ask, {}},
        {"the read fails", {kOld}, {}, 100, -15, 0, false, false, 0, false, E::LineFailed, -15, ask, {}},
        {"the question cannot be written", {kOld}, {}, 100, 0, -11, false, false, 0, false, E::LineFailed, -11, ask, {}},
        {"the second listing names it", {kOld}, {"A.BAS\rNEW.GRF\r\r\n"}, 100, 0, 0, true, false, 0, false, E::Listed,
         0, {"drop", "ask", "drop", "ask other"}, {}},
        {"the wait, then the dropped read", {kNew}, {}, 100, 0, 0, false, true, 2000, false, E::Listed, 0, ask, {2000}},
        {"the dropped read fails", {kNew}, {}, 100, -15, 0, false, true, 2000, false, E::LineFailed, -15, {}, {2000}},
        {"a cancel in the wait asks nothing", {kNew}, {}, 100, 0, 0, false, false, 2000, true, E::Cancelled, 0, {},
         {2000}},
    };
    SetListingTimesForTests({100, 20, 0, 0});  // no list within 100 ms is none; a quiet "~!F" is over after 20 ms
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qint64 now = 0;
        AnswerPort port;
        port.answers = c.answers;
        port.otherAnswers = c.otherAnswers;
        port.clock = &now;
        port.askMs = c.askMs;
        port.readCode = c.readCode;
        port.writeCode = c.writeCode;
        TConfirmPlan plan;
        plan.listings = {ZplListing()};
        if (c.other) {
            TConfirmListing tspl;
            tspl.ask.request = "~!F\r\n";
            tspl.rule = [](const QByteArray& r) {
                return r.isEmpty() ? TListingSays::NoListing
                                   : r.contains("NEW.GRF") ? TListingSays::Names : TListingSays::Lacks;
            };
            plan.listings.push_back(tspl);
        }
        plan.waitMs = c.waitMs;
        plan.dropOneRead = c.dropOneRead;
        plan.lookMs = 2000;
        bool cancelled = false;
        std::vector<uint32_t> pauses;
        TConfirmLine line;
        line.nowMs = [&] { return now; };
        line.pause = [&](uint32_t ms) {
            pauses.push_back(ms);
            now += ms;
            if (c.cancelInWait)
                cancelled = true;
        };
        line.stop = [&] { return cancelled; };
        const TConfirmResult r = ConfirmStored(port, plan, line, 0);
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(port.events, c.events);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(r.anyList(), c.end == E::Listed || c.end == E::NotListed);
    }
    SetListingTimesForTests({});
}

namespace {

// A printer behind a port on a clock of the test's own (the port's NowMs and PauseMs, which
// the reads of whole answers go by). Each question is answered by the next of `answers` (the
// last again once they run out): its pieces, each `afterMs` after the one before it (the
// first after the question), sent in order after whatever the printer is still sending. A
// printer that never goes quiet (`chatterMs`) sends a byte that often from the start. A read
// hands out what has arrived; with nothing there it waits up to 30 ms for a first byte.
class PacedPrinterPort : public TDLPort {
public:
    struct Piece {
        qint64 afterMs;
        QByteArray bytes;
    };
    using Answer = std::vector<Piece>;
    std::vector<Answer> answers;
    qint64 now = 0;
    int baud = 0;
    int asked = 0;
    std::vector<qint64> askedAt;
    std::vector<std::pair<qint64, QByteArray>> line;  // what the printer sends, in order
    size_t next = 0;

    void Chatter(int everyMs, qint64 forMs)
    {
        for (qint64 t = everyMs; t <= forMs; t += everyMs)
            line.push_back({t, "\x11"});
    }
    int Write(const QByteArray&) override
    {
        askedAt.push_back(now);
        if (answers.empty())
            return 0;
        const Answer& a = answers[std::min<size_t>(size_t(asked), answers.size() - 1)];
        ++asked;
        qint64 at = line.empty() ? now : std::max(now, line.back().first);
        for (const Piece& p : a) {
            at += p.afterMs;
            line.push_back({at, p.bytes});
        }
        return 0;
    }
    int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
    int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
    {
        HandOut(line, next, now, buffer, length, count);
        return 0;
    }
    QString GetVal(const QByteArray&) override { return {}; }
    QString SendTextRead(const QString&, uint32_t) override { return {}; }
    void Discard() override
    {
        while (next < line.size() && line[next].first <= now)
            ++next;
    }
    int LineBaud() const override { return baud; }
    qint64 NowMs() const override { return now; }
    void PauseMs(uint32_t ms) override { now += ms; }
    void ClosePort(Close) override {}
};

// An answer in two parts, `pauseMs` apart, the first 10 ms after the question.
PacedPrinterPort::Answer Paused(const QByteArray& bytes, qsizetype head, qint64 pauseMs)
{
    return {{10, bytes.left(head)}, {pauseMs, bytes.mid(head)}};
}

} // namespace

// The confirmation reads each answer to its own end through pauses; one that stops short of
// it (a pause longer than the first-byte wait) is no list, its rest is dropped before the next
// question, and a stop there asks nothing more; a printer that does not stop sending gives no
// list after one question. On the port's clock, with the real times.
TEST(DlConfirm, AnAnswerIsReadThroughPausesAndOneThatStopsShortDecidesNothing)
{
    using E = TConfirmEnd;
    const qsizetype head = 30;  // "\r\n- DIR E:*.GRF\r\n*E:OLD.GRF 6" and a byte
    struct Case {
        const char* what;
        std::vector<PacedPrinterPort::Answer> answers;
        qint64 stopFromMs;  // >= 0: the stop says so from then on
        uint32_t limitMs;   // the reads' limit, cut for an endless answer (0: as it is)
        E end;
        int questions;
    };
    PacedPrinterPort::Answer endless;
    for (int i = 0; i < 400; ++i)
        endless.push_back({10, "x"});
    const Case cases[] = {
        {"a pause of 400 ms in every answer, the file listed", {Paused(kNew, head, 400)}, -1, 0, E::Listed, 1},
        {"a pause of 1.9 s in every answer, the file listed", {Paused(kNew, head, 1900)}, -1, 0, E::Listed, 1},
        {"a pause of 400 ms in every answer, the file never listed", {Paused(kOld, head, 400)}, -1, 0, E::NotListed, 5},
        // the first answer is over only at 2.1 s: no list; its rest is dropped, then the
        // second answer, asked once the time is over, names the file (its tail taken for the
        // second answer would lack it: "not listed")
        {"an answer stopped short by 2.1 s of quiet, then one naming it", {Paused(kOld, head, 2100), {{10, kNew}}}, -1,
         0, E::Listed, 2},
        {"every answer stopped short (the last one's rest dropped too)", {Paused(kOld, head, 2100)}, -1, 0, E::NoList,
         2},
        {"a stop while the rest is dropped asks nothing more", {Paused(kOld, head, 2100), {{10, kNew}}}, 2100, 0,
         E::Cancelled, 1},
        {"an answer that never ends: no list after one question", {endless}, -1, 1000, E::NoList, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetListingTimesForTests({0, 0, 0, c.limitMs});
        PacedPrinterPort port;
        port.answers = c.answers;
        TConfirmPlan plan;
        plan.listings = {ZplListing()};
        plan.lookMs = 2000;
        TConfirmLine line;
        line.nowMs = [&] { return port.now; };
        line.pause = [&](uint32_t ms) { port.now += ms; };
        line.stop = [&] { return c.stopFromMs >= 0 && port.now >= c.stopFromMs; };
        const TConfirmResult r = ConfirmStored(port, plan, line, 0);
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(port.asked, c.questions);
        if (c.end != E::Cancelled && c.limitMs == 0)
            EXPECT_EQ(port.next, port.line.size()) << "nothing of an answer left on the line";
        if (c.limitMs > 0)
            EXPECT_LE(port.now, qint64(c.limitMs) + 100) << "within one read of its limit";
    }
    SetListingTimesForTests({});
}

// A printer that never goes quiet (a status byte every 50 ms from the moment the line opens)
// holds a download only a few seconds: the drain before it gives up after 3 s, plus the line
// time of what it dropped on a serial line. An earlier answer that ends is read to its end.
TEST(DlConfirm, TheDrainBeforeADownloadGivesUpOnAPrinterThatNeverGoesQuiet)
{
    struct Case {
        const char* what;
        int baud, everyMs;
        qint64 from, to;  // when the drain gives up
    } cases[] = {
        {"network, a byte every 50 ms", 0, 50, 3000, 3030},
        {"network, a byte every 200 ms", 0, 200, 3000, 3030},
        // a byte every 5 ms at 9600 baud: 3 s and the line time of some 760 bytes
        {"9600 baud, a byte every 5 ms", 9600, 5, 3700, 3900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacedPrinterPort port;
        port.baud = c.baud;
        port.Chatter(c.everyMs, 60000);
        const TListingReply r = DrainUntilQuiet(port);
        EXPECT_TRUE(r.cut);
        EXPECT_GE(port.now, c.from);
        EXPECT_LE(port.now, c.to);
    }
    // an earlier answer that ends after 5 s at 9600 baud is dropped whole, then the line is quiet
    PacedPrinterPort port;
    port.baud = 9600;
    for (int i = 0; i < 4800; ++i)
        port.line.push_back({i + 1, "y"});  // a byte a ms: the line's own pace and more
    const TListingReply r = DrainUntilQuiet(port);
    EXPECT_FALSE(r.cut);
    EXPECT_EQ(r.bytes.size(), 4800);
    EXPECT_LE(port.now, 4800 + 284 + 30);
}

namespace {

// A port on the real clock whose printer keeps sending: one byte every `everyMs` for
// `forMs` (for ever when < 0), then its answer to each question at once.
class StreamPort : public TDLPort {
public:
    qint64 start = ListingNowMs();
    int everyMs = 5, forMs = -1;
    QByteArray answer;
    std::atomic<int> bytesOut{0};
    QByteArray pending;
    bool asked = false;

    int Write(const QByteArray&) override
    {
        asked = true;
        pending += answer;
        return 0;
    }
    int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
    int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
    {
        *count = 0;
        if (!pending.isEmpty()) {
            const qsizetype n = std::min<qsizetype>(length, pending.size());
            memcpy(buffer, pending.constData(), size_t(n));
            pending.remove(0, n);
            *count = uint32_t(n);
            return 0;
        }
        const qint64 at = ListingNowMs() - start;
        if (forMs >= 0 && at >= forMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the grace time, then nothing
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
        buffer[0] = 'x';
        *count = 1;
        ++bytesOut;
        return 0;
    }
    QString GetVal(const QByteArray&) override { return {}; }
    QString SendTextRead(const QString&, uint32_t) override { return {}; }
    void Discard() override {}
    void ClosePort(Close) override {}
};

} // namespace

// An answer to an earlier question still arriving is read to its end and dropped before the
// next question (the drain ends once the line has been quiet for the gap); a printer that
// never goes quiet is drained until the read's limit or a stop. A stop ends a confirming read
// of an endless answer within a read.
TEST(DlConfirm, AnEarlierAnswerIsDrainedAndAStopEndsAnyRead)
{
    SetListingTimesForTests({0, 100, 0, 0});
    {
        StreamPort port;
        port.forMs = 300;
        const TListingReply drained = DrainUntilQuiet(port);
        const qint64 took = ListingNowMs() - port.start;
        EXPECT_EQ(drained.bytes.size(), port.bytesOut.load()) << "every byte of it";
        EXPECT_GT(drained.bytes.size(), 0);
        EXPECT_FALSE(drained.cut);
        EXPECT_GE(took, 300 + 100);
        EXPECT_LT(took, 300 + 100 + 500);
        // the answer to the next question is the answer alone
        port.answer = "A.BAS\rB.BAS\r\r\n";
        TListingAsk ask;
        ask.request = "~!F\r\n";
        EXPECT_EQ(AskListing(port, ask).bytes, port.answer);
    }
    {
        // an endless answer: a stop 150 ms into the read ends it within a read
        StreamPort port;
        std::atomic<bool> stop{false};
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            stop = true;
        });
        QElapsedTimer t;
        t.start();
        TConfirmPlan plan;
        plan.listings = {ZplListing()};
        plan.lookMs = 2000;
        TConfirmLine line;
        line.nowMs = ListingNowMs;
        line.pause = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        line.stop = [&] { return stop.load(); };
        const TConfirmResult r = ConfirmStored(port, plan, line, ListingNowMs());
        const qint64 took = t.elapsed();
        stopper.join();
        EXPECT_EQ(r.end, TConfirmEnd::Cancelled);
        EXPECT_GE(took, 150);
        EXPECT_LT(took, 150 + 100);
    }
    {
        // a drain of a printer that never goes quiet ends at the read's limit (cut to 300 ms)
        SetListingTimesForTests({0, 100, 0, 300});
        StreamPort port;
        const TListingReply drained = DrainUntilQuiet(port);
        EXPECT_TRUE(drained.cut);
        EXPECT_LT(ListingNowMs() - port.start, 300 + 200);
    }
    SetListingTimesForTests({});
}
