// The whole-listing reader over a line that hands out a printer's answer in pieces at
// given times: whatever comes, the read ends (on a clock of its own), keeps a prefix of
// what came and never more than its room, and when it says the answer ended by its own
// end, that end is where the end rule first finds one, or the answer went quiet and is whole
// as it stands; the end rule finds no end before. An answer with an end of its own that went quiet short of it is
// unfinished: something came, and it is not whole. A DPL listing the reader ends is one the
// parsers take as a listing: they find its free-space line in the text the windows make of
// it (NUL dropped).
// It says it was cut exactly when its room is full or its limit passed.
// The drain before a download over the same line: it ends, by the quiet gap, a stop, or
// 3 s and the line time of what it dropped (cut), and drops a prefix of what came.
// The looks after a download, each as long as the input's bytes say, one of them naming the
// file or none: they end with a look that named it, or with the first look that began once
// the printer's time was over (every look before it began earlier); no pause is longer than
// the time between looks.
//
// Input: byte 0 the end rule (and the DPL line end), byte 1 the baud rate's choice, then
// pieces: a length byte, a delay byte (ms / 4 after the last piece), then that many bytes.
// The looks: byte 1 the printer's time, then a byte a look (its time; 0xFF names the file).
#include "FuzzSupport.h"
#include "mdlDLListing.h"
#include "mdlDLStored.h"
#include "mdlDLThread.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace prt::dl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto end = static_cast<TListingEnd>(data[0] % 5);
    const uint8_t eol = (data[0] & 0x80) ? uint8_t('|') : uint8_t(0x0D);
    const int bauds[] = {0, 1200, 9600, 115200};
    TListingRead how = ListingReadFor(end, bauds[data[1] % 4], kListingFirstByteMs, eol);
    how.maxBytes = 4096;  // the room, small enough for the fuzzer to reach
    std::vector<std::pair<qint64, QByteArray>> pieces;
    QByteArray all;
    qint64 at = 0;
    for (size_t i = 2; i + 2 <= size;) {
        const size_t n = data[i];
        at += qint64(data[i + 1]) * 4;
        i += 2;
        const QByteArray piece = fuzz::Bytes(data + i, std::min(n, size - i));
        i += size_t(piece.size());
        pieces.push_back({at, piece});
        all += piece;
    }
    // the line: what has arrived by now, else up to 30 ms for a first byte
    struct Line {
        const std::vector<std::pair<qint64, QByteArray>>& pieces;
        qint64 now = 0;
        size_t next = 0;
        qsizetype offset = 0;  // of pieces[next] handed out
        int read(uint8_t* buffer, uint32_t length, uint32_t* count)
        {
            *count = 0;
            if (next < pieces.size() && pieces[next].first > now)
                now = std::min(now + 30, pieces[next].first);
            else if (next >= pieces.size())
                now += 30;
            uint32_t got = 0;
            while (next < pieces.size() && pieces[next].first <= now && got < length) {
                const QByteArray& p = pieces[next].second;
                const uint32_t take = uint32_t(std::min<qsizetype>(p.size() - offset, length - got));
                std::memcpy(buffer + got, p.constData() + offset, take);
                got += take;
                offset += take;
                if (offset >= p.size()) {
                    ++next;
                    offset = 0;
                }
            }
            *count = got;
            return 0;
        }
    };
    Line state{pieces};
    TListingLine line;
    line.nowMs = [&] { return state.now; };
    line.pause = [&](uint32_t ms) { state.now += ms; };
    line.read = [&](uint8_t* buffer, uint32_t length, uint32_t* count) { return state.read(buffer, length, count); };
    const TListingReply r = ReadListingReply(line, how);
    const qint64 now = state.now;
    FUZZ_CHECK(r.bytes.size() <= qsizetype(how.maxBytes));
    FUZZ_CHECK(r.cut == (!r.complete && (r.bytes.size() == qsizetype(how.maxBytes) || now >= qint64(how.limitMs))));
    FUZZ_CHECK(all.startsWith(r.bytes));
    // by the limit, give or take the 5 ms pause after a read that came back at once with
    // nothing and one read's 30 ms grace
    FUZZ_CHECK(now <= qint64(how.limitMs) + 5 + 30);
    const qsizetype e = ListingEndAt(r.bytes, how);
    const bool ownEnd = end != TListingEnd::Quiet;
    if (r.complete) {
        const bool first = e == r.bytes.size() && ListingEndAt(r.bytes.chopped(1), how) < 0;
        const bool wholeOnceQuiet = e < 0 && ListingEndAt(r.bytes, how, true) == r.bytes.size();
        FUZZ_CHECK(first || wholeOnceQuiet);
        FUZZ_CHECK(!r.unfinished);
        if (end == TListingEnd::DplAvail) {
            QString text;
            for (const char c : r.bytes)
                if (c != 0)
                    text += QChar(char16_t(uint8_t(c)));
            FUZZ_CHECK(DplFreeSpaceLine(text, char(eol), true).start >= 0);
        }
    } else {
        FUZZ_CHECK(e < 0);
    }
    if (r.unfinished) {
        FUZZ_CHECK(ownEnd && !r.complete && !r.cut && !r.bytes.isEmpty());
        FUZZ_CHECK(ListingEndAt(r.bytes, how, true) < 0);
    }
    if (!ownEnd)
        FUZZ_CHECK(!r.unfinished);
    // the end rule on the whole of what came: the first end, and nothing before it
    const qsizetype whole = ListingEndAt(all, how);
    if (whole >= 0) {
        FUZZ_CHECK(whole <= all.size());
        FUZZ_CHECK(ListingEndAt(all.left(whole), how) == whole);
        FUZZ_CHECK(ListingEndAt(all.left(whole - 1), how) < 0);
    }

    // the drain before a download, over the same line
    {
        class FuzzPort : public TDLPort {
        public:
            explicit FuzzPort(Line& l, int baud) : line_(l), baud_(baud) {}
            int Write(const QByteArray&) override { return 0; }
            int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
            int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
            {
                return line_.read(buffer, length, count);
            }
            QString GetVal(const QByteArray&) override { return {}; }
            QString SendTextRead(const QString&, uint32_t) override { return {}; }
            int LineBaud() const override { return baud_; }
            qint64 NowMs() const override { return line_.now; }
            void PauseMs(uint32_t ms) override { line_.now += ms; }
            void ClosePort(Close) override {}

        private:
            Line& line_;
            int baud_;
        };
        Line drainLine{pieces};
        const int baud = bauds[data[1] % 4];
        FuzzPort port(drainLine, baud);
        const TListingReply d = DrainUntilQuiet(port);
        FUZZ_CHECK(all.startsWith(d.bytes));
        FUZZ_CHECK(!d.stopped && d.code == 0);
        const qint64 gap = ListingReadFor(TListingEnd::Quiet, baud).gapMs;
        const qint64 most = kDrainMostMs + LineTimeMs(d.bytes.size(), baud);
        FUZZ_CHECK(drainLine.now <= std::max(most, qint64(0)) + gap + 5 + 30);
        if (d.cut)
            FUZZ_CHECK(drainLine.now >= kDrainMostMs);
    }

    // the looks after a download
    const uint32_t lookMs = 250 + uint32_t(data[1]) * 16;
    qint64 t = 0;
    size_t nextLook = 2;
    std::vector<qint64> asked;
    bool lastNamed = false;
    const auto look = [&] {
        asked.push_back(t);
        const uint8_t b = data[nextLook < size ? nextLook : size - 1];
        ++nextLook;
        t += qint64(b) * 16;
        lastNamed = b == 0xFF;
        return lastNamed;
    };
    const bool named = LookUntilListed(look, 0, lookMs, [&] { return t; }, [&](uint32_t ms) {
        FUZZ_CHECK(ms > 0 && ms <= kListingLookAgainMs);
        t += ms;
    });
    FUZZ_CHECK(named == lastNamed);
    for (size_t i = 0; i + 1 < asked.size(); ++i)
        FUZZ_CHECK(asked[i] < qint64(lookMs));
    if (!named)
        FUZZ_CHECK(asked.back() >= qint64(lookMs));
    return 0;
}
