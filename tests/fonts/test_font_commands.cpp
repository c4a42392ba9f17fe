// Font manager printer side without widgets: listings, delete commands, direct download
// buffers, test-print jobs and the edit clamps, against bytes written out by hand.
#include "mdlFontCommands.h"

#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using namespace fontcmd;

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

TFontRows Rows(std::initializer_list<TFontRow> rows)
{
    return TFontRows(rows);
}

} // namespace

TEST(FontControlCodes, APrinterNeverAskedUsesTheStandardSet)
{
    // No DPL command of the font manager starts with a 00 byte.
    const TDplCodes fresh;
    EXPECT_EQ(fresh.stx, 0x02);
    EXPECT_EQ(fresh.eol, 0x0D);
    EXPECT_EQ(fresh.soh, 0x01);
}

TEST(FontDirectCondition, ModelOemKeyAndLanguageMustAllHold)
{
    const QString list = ",D45,ZR905K,,";
    EXPECT_TRUE(IsFontDirect("D45", list, "Label_Channel", "dpl", kLangDpl));
    EXPECT_TRUE(IsFontDirect("ZR905K", list, "Label_Ardwick_Custom", "zpl", kLangZpl));
    EXPECT_TRUE(IsFontDirect("", list, "Label_Channel", "tsc", kLangTspl)) << "the empty entry holds an empty name";
    EXPECT_FALSE(IsFontDirect("D4", list, "Label_Channel", "dpl", kLangDpl));
    EXPECT_FALSE(IsFontDirect("D45", list, "Label_ChannelDelear", "dpl", kLangDpl));
    EXPECT_FALSE(IsFontDirect("D45", list, "Label_Channel", "zpl", kLangDpl));
    EXPECT_FALSE(IsFontDirect("D45", list, "label_channel", "dpl", kLangDpl));
}

TEST(FontListings, DplReplyUpToAvail)
{
    bool ok = false;
    // Pieces after the first, each with ".ttf".
    EXPECT_EQ(ParseDplFontListing("FONTS\rARIAL\rTIMES\r AVAIL 1000", '\r', &ok),
              Rows({{1, "ARIAL.ttf"}, {1, "TIMES.ttf"}}));
    EXPECT_TRUE(ok);
    // Another carriage-return character of the alternate-2 set.
    EXPECT_EQ(ParseDplFontListing("H|A1|B2| AVAIL", '|', &ok), Rows({{1, "A1.ttf"}, {1, "B2.ttf"}}));
    // "AVAIL" at position 1 or 2, or missing: nothing, the list stays.
    for (const char* reply : {"AVAIL 100", "xAVAIL", "FONTS\rARIAL\r", ""}) {
        EXPECT_TRUE(ParseDplFontListing(reply, '\r', &ok).isEmpty()) << reply;
        EXPECT_FALSE(ok) << reply;
    }
}

// A DPL font is listed by its id only in a listed font's own id field, the first two
// characters of its line, whole: an id found anywhere else in the reply is not that font.
// A font already stored under the id counts, as a name already stored does elsewhere.
TEST(FontListings, ADplFontIdCountsOnlyAsAListedFontsOwnId)
{
    // 1,000 fonts of other ids whose names hold "51" here and there
    QString thousand = "FONTS\r";
    for (int i = 0; i < 1000; ++i)
        thousand += QString::number(52 + i % 48) + QString::asprintf("F%04d\r", i);
    thousand += " AVAIL 1024\r";
    ASSERT_TRUE(thousand.contains("51"));
    struct Case {
        const char* what;
        const char* id;
        QString reply;
        bool listed;
    };
    const Case cases[] = {
        {"its own id field", "51", "FONTS\r52OLD\r51ARIAL\r AVAIL 1024\r", true},
        {"an id already in use", "51", "FONTS\r51OLD\r AVAIL 1024\r", true},
        {"the last two characters of another font's name", "75", "FONTS\r52HELV75\r AVAIL 1024\r", false},
        {"inside another font's name", "55", "FONTS\r52OCR55B\r AVAIL 1024\r", false},
        {"in the free space", "51", "FONTS\r52OLD\r AVAIL 5120\r", false},
        {"among 1,000 fonts of other ids", "51", thousand, false},
        {"an id of a letter, in its case", "9A", "FONTS\r9AOLD\r AVAIL 1024\r", true},
        {"the same letter in the other case", "9a", "FONTS\r9AOLD\r AVAIL 1024\r", false},
        {"the listing's head is no font", "FO", "FONTS\r52OLD\r AVAIL 1024\r", false},
        {"no id", "", "FONTS\r51OLD\r AVAIL 1024\r", false},
        {"after a font named like the free space", "51", "FONTS\r52AVAIL\r51ARIAL\r AVAIL 10\r", true},
    };
    for (const Case& c : cases) {
        bool listed = false;
        EXPECT_EQ(FontListingConfirms(kLangDpl, c.reply, "ARIAL", c.id, TDplCodes(), nullptr, &listed), c.listed)
            << c.what;
        EXPECT_TRUE(listed) << c.what;
    }
}

TEST(FontListings, TsplReplyListsTtfPiecesOnly)
{
    bool ok = false;
    EXPECT_EQ(ParseTsplFontListing("A.ttf\r\nLOGO.BMP\r\nfont.ttf\r\n", &ok), Rows({{1, "A.ttf"}, {1, "font.ttf"}}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ParseTsplFontListing("NOFONT\r\n", &ok).isEmpty());
    EXPECT_TRUE(ok) << "a reply with no font clears the list";
    EXPECT_TRUE(ParseTsplFontListing("", &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(FontListings, ZplDirectoryFilesBeforeItsClosingLine)
{
    bool ok = false;
    const QString dir = "\x02\r\n- DIR E:*.TTF\r\n* E:ARIAL.TTF     70000\r\n* E:LOGO.GRF 12\r\n"
                        "  E:Small.ttf 9\r\n-  1000 bytes free\r\n* E:AFTER.TTF 1\r\n\x03";
    EXPECT_EQ(ParseZplFontListing(dir, &ok), Rows({{1, "ARIAL.TTF", "E:"}, {1, "Small.ttf", "E:"}}));
    EXPECT_TRUE(ok);
    // Four lines or fewer: the file line is a font all the same, wherever it stands.
    EXPECT_EQ(ParseZplFontListing("a\r\nb\r\n* E:X.TTF\r\nd", &ok), Rows({{1, "X.TTF", "E:"}}));
    EXPECT_TRUE(ok);
    // Garbage makes no row and does not crash.
    EXPECT_TRUE(ParseZplFontListing("\r\n\r\nttf:\r\n:\r\n\r\n", &ok).isEmpty());
}

TEST(FontListings, PacketEntriesByStoragePrefix)
{
    bool ok = false;
    EXPECT_EQ(ParsePacketFontListing("R_ARIAL.TTF,E_SONG.TTF,,X\r\n", &ok),
              Rows({{0, "ARIAL.TTF"}, {1, "SONG.TTF"}}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ParsePacketFontListing("\r\n", &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// A direct download is confirmed by the listing only when it names the font just sent.
TEST(FontListings, TheListingMustNameTheFontSent)
{
    struct Case { const char* lang; const char* stored; TFontRows rows; bool named; };
    const Case cases[] = {
        {"tsc", "font.ttf", {{1, "A.ttf"}, {1, "font.ttf"}}, true},
        {"tsc", "font.ttf", {{1, "A.ttf"}, {1, "old.ttf"}}, false},   // other fonts only
        {"tsc", "font.ttf", {{1, "FONT.TTF"}}, true},                 // listed in the printer's case
        {"tsc", "Font.Prtf.ttf", {{1, "font.prtf.TTF"}}, true},
        {"tsc", "font.ttf", {{1, "font.ttf.ttf"}}, false},
        {"tsc", "font.ttf", {}, false},
        {"zpl", "ABC", {{1, "ABC.TTF", "E:"}}, true},
        {"zpl", "ABC", {{1, "abc.ttf", "e:"}}, true},                  // a directory in any case
        {"zpl", "ABC", {{1, "OLD.TTF", "E:"}, {1, "ABCD.TTF", "E:"}}, false},
        {"zpl", "", {{1, ".TTF", "E:"}}, false},
        // the name on the drive the download stores on (E:), not on another
        {"zpl", "ABC", {{1, "ABC.TTF", "R:"}}, false},
        {"zpl", "ABC", {{1, "ABC.TTF", "R:"}, {1, "ABC.TTF", "E:"}}, true},
        {"zpl", "ABC", {{1, "ABC.TTF"}}, false},                       // a line without a drive
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontListingNamesFont(c.lang, c.rows, c.stored), c.named) << c.lang << " " << c.stored;
}

// Names as the printer lists them: the ".ttf" filter in any letter case, a ZPL name whole
// between its ":" and its size.
TEST(FontListings, NamesAsThePrinterListsThem)
{
    struct Case { const char* lang; const char* reply; QStringList names; };
    const Case cases[] = {
        {"tsc", "FONT.TTF\rLOGO.BMP\rSmall.Ttf\rA.ttf\r\r\n", {"FONT.TTF", "Small.Ttf", "A.ttf"}},
        {"zpl", "\r\n- DIR E:*.TTF\r\n* E:ttfont.TTF 1000\r\n* E:MyTTFace.TTF 70000\r\n"
                "* E:Arial_ttf.TTF 12\r\n* E:MY FONT.TTF    9\r\n*E:lower.ttf 5\r\n-  794624 bytes free\r\n",
         {"ttfont.TTF", "MyTTFace.TTF", "Arial_ttf.TTF", "MY FONT.TTF", "lower.ttf"}},
        // a name that only holds "ttf" in its middle is still a font name of the TTF directory
        {"zpl", "\r\n- DIR E:*.TTF\r\n* E:logottf.GRF 10\r\n* E:LOGO.GRF 10\r\n-  1 bytes free\r\n",
         {"logottf.GRF"}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const TFontRows rows = c.lang == std::string("zpl") ? ParseZplFontListing(c.reply, &ok)
                                                             : ParseTsplFontListing(c.reply, &ok);
        EXPECT_TRUE(ok) << c.reply;
        QStringList names;
        for (const TFontRow& r : rows)
            names << r.Name;
        EXPECT_EQ(names, c.names) << c.reply;
    }
    // each ZPL name is the font sent under it, and no other
    bool ok = false;
    const TFontRows zpl = ParseZplFontListing(cases[1].reply, &ok);
    for (const char* stored : {"ttfont", "MyTTFace", "Arial_ttf", "MY FONT", "LOWER"})
        EXPECT_TRUE(FontListingNamesFont(kLangZpl, zpl, stored)) << stored;
    for (const char* stored : {"ttf", "MyTTF", "Arial_", "MY", "ttfont.TTF"})
        EXPECT_FALSE(FontListingNamesFont(kLangZpl, zpl, stored)) << stored;
}

namespace {

// A printer of one direct language behind a fake port: it takes the slices, answers every
// listing question with the next of `listings` (the last one again once they run out), and
// keeps what it answered until it is read or dropped. What happens on the port, in order,
// goes to `events` with the sender's waits.
class ListingPort : public prt::dl::TDLPort {
public:
    QByteArray question;
    std::vector<QByteArray> listings;
    int readCode = 0;  // a line that failed: every read fails with this code
    QByteArray pending;
    std::vector<std::string> events;
    int asked = 0;
    std::mutex m;

    void Event(const std::string& e)
    {
        std::lock_guard l(m);
        events.push_back(e);
    }
    int Write(const QByteArray& bytes) override
    {
        std::lock_guard l(m);
        if (bytes == question) {
            events.push_back("ask");
            if (!listings.empty())
                pending += listings[std::min<size_t>(size_t(asked), listings.size() - 1)];
            ++asked;
        } else {
            events.push_back("slice " + std::to_string(bytes.size()));
        }
        return 0;
    }
    int ReadRetry(uint8_t*, uint32_t, uint32_t* count, uint32_t, int) override { return *count = 0, 0; }
    int Read(uint8_t* buffer, uint32_t length, uint32_t* count) override
    {
        std::lock_guard l(m);
        *count = 0;
        if (readCode != 0)
            return readCode;
        const qsizetype n = std::min<qsizetype>(length, pending.size());
        memcpy(buffer, pending.constData(), size_t(n));
        pending.remove(0, n);
        *count = uint32_t(n);
        return 0;
    }
    QString GetVal(const QByteArray& key) override
    {
        Event("getval " + key.toStdString());
        return QStringLiteral("100");
    }
    // the one-read exchange of the Get buttons: no confirmation uses it
    QString SendTextRead(const QString&, uint32_t) override
    {
        Event("one read");
        return QString();
    }
    void Discard() override
    {
        std::lock_guard l(m);
        events.push_back("drop");
        pending.clear();
    }
    void ClosePort(Close) override {}
};

struct ConfirmRun {
    prt::dl::TDLResult result = prt::dl::TDLResult::Success;
    std::vector<std::string> events;
    QStringList rows;       // the last "rows" report
    prt::dl::TConfirmEnd end = prt::dl::TConfirmEnd::LineFailed;  // the "confirmEnd" report
    QStringList space;      // spaceRead
};

// One direct download of a small font over `port`, its waits recorded on a clock that only
// they move; `cancelAt` cancels inside the wait of that length.
ConfirmRun RunConfirm(const QString& lang, ListingPort& port, const QString& stored, uint32_t cancelAt = 0)
{
    TFontDirectConfirm c;
    c.language = lang;
    c.storedName = stored;
    c.fontId = QStringLiteral("51");
    c.usedKey = "\"use_capacity\"";
    c.remainKey = "\"remain_capacity\"";
    std::atomic<qint64> now{0};
    c.nowMs = [&now] { return now.load(); };
    prt::dl::TDLOptions o = FontDirectOptions(c);
    auto shared = std::shared_ptr<ListingPort>(&port, [](ListingPort*) {});
    prt::dl::TDLThread sender(nullptr, shared);
    o.sleeper = [&](uint32_t ms) {
        port.Event("wait " + std::to_string(ms));
        now += ms;
        if (ms == cancelAt)
            sender.Cancel();
    };
    ConfirmRun run;
    std::mutex m;
    QObject::connect(&sender, &prt::dl::TDLThread::reported, &sender, [&](const QString& what, const QVariant& data) {
        std::lock_guard l(m);
        if (what == QLatin1String(kFontRowsReport))
            run.rows = data.toStringList();
        else if (what == QLatin1String(prt::dl::kConfirmEndReport))
            run.end = static_cast<prt::dl::TConfirmEnd>(data.toInt());
    }, Qt::DirectConnection);
    QObject::connect(&sender, &prt::dl::TDLThread::spaceRead, &sender, [&](const QString& used, const QString& remaining) {
        std::lock_guard l(m);
        run.space = {used, remaining};
    }, Qt::DirectConnection);
    // the port answers at once: a short quiet gap ends the drain and a quiet listing
    prt::dl::SetListingTimesForTests({0, 20, 0, 0});
    EXPECT_TRUE(sender.Start(QByteArray(3000, 'f'), o));
    sender.wait();
    prt::dl::SetListingTimesForTests({});
    run.result = sender.Result();
    run.events = port.events;
    return run;
}

std::vector<std::string> Repeat(std::vector<std::string> head, const std::vector<std::string>& look, int times,
                                const std::vector<std::string>& between, const std::vector<std::string>& tail)
{
    for (int i = 0; i < times; ++i) {
        if (i > 0)
            head.insert(head.end(), between.begin(), between.end());
        head.insert(head.end(), look.begin(), look.end());
    }
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const QByteArray kZplOld = "\r\n- DIR E:*.TTF\r\n* E:OLD.TTF 10\r\n-  794624 bytes free\r\n";
const QByteArray kZplNew = "\r\n- DIR E:*.TTF\r\n* E:OLD.TTF 10\r\n* E:abc.ttf 3000\r\n-  794624 bytes free\r\n";

} // namespace

// After the last slice: the language's own wait, the pending input dropped, the question,
// the listing read whole; a listing without the font looked at again (250 ms apart) until the
// printer's time after the last byte has passed; the space once the font is listed. The
// one-read exchange is never used.
TEST(FontDirectConfirm, TheListingIsReadWholeAndLookedAtAgainUntilThePrintersTime)
{
    // an earlier answer drained first (its pending input dropped), then the slices
    const std::vector<std::string> slices = {"drop", "slice 2048", "slice 952"};
    const std::vector<std::string> look = {"drop", "ask"};
    const std::vector<std::string> space = {"getval \"use_capacity\"", "getval \"remain_capacity\""};
    using R = prt::dl::TDLResult;
    using E = prt::dl::TConfirmEnd;
    struct Case {
        const char* what;
        const char* lang;
        QByteArray question;
        std::vector<QByteArray> listings;
        const char* stored;
        R result;
        std::vector<std::string> events;
        QStringList rows;
        E end;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"TSPL: 3000 ms, then ~!F", "tsc", "~!F\r\n", {"OLD.ttf\rFONT.TTF\r\r\n"}, "font.ttf", R::Success,
         Repeat({"drop", "slice 2048", "slice 952", "wait 3000"}, look, 1, none, space), {"OLD.ttf", "FONT.TTF"}, E::Listed},
        {"DPL: 2500 ms, then STX WF", "dpl", "\x02WF\r\n", {"FONTS\r52OLD\r51ARIAL\r AVAIL 1024\r"}, "ARIAL",
         R::Success, Repeat({"drop", "slice 2048", "slice 952", "wait 2500"}, look, 1, none, space),
         {"52OLD.ttf", "51ARIAL.ttf"}, E::Listed},
        {"ZPL: no wait; the second look names it", "zpl", "^XA\r\n^HWE:*.TTF\r\n^XZ\r\n", {kZplOld, kZplNew}, "ABC",
         R::Success, Repeat(slices, look, 2, {"wait 250"}, space), {"OLD.TTF", "abc.ttf"}, E::Listed},
        // not listed: looks until one asked 3500 ms after the last byte (15 looks 250 ms
        // apart), then no space
        {"ZPL: never listed", "zpl", "^XA\r\n^HWE:*.TTF\r\n^XZ\r\n", {kZplOld}, "ABC", R::AfterStepFailed,
         Repeat(slices, look, 15, {"wait 250"}, {}), {"OLD.TTF"}, E::NotListed},
        // TSPL and DPL: the 100 ms of the listing after the wait
        {"TSPL: never listed", "tsc", "~!F\r\n", {"OLD.ttf\r\r\n"}, "font.ttf", R::AfterStepFailed,
         Repeat({"drop", "slice 2048", "slice 952", "wait 3000"}, look, 2, {"wait 100"}, {}), {"OLD.ttf"}, E::NotListed},
        {"DPL: its id not in the list", "dpl", "\x02WF\r\n", {"FONTS\r52OLD\r AVAIL 1024\r"}, "ARIAL",
         R::AfterStepFailed, Repeat({"drop", "slice 2048", "slice 952", "wait 2500"}, look, 2, {"wait 100"}, {}),
         {"52OLD.ttf"}, E::NotListed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListingPort port;
        port.question = c.question;
        port.listings = c.listings;
        const ConfirmRun run = RunConfirm(c.lang, port, c.stored);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.events, c.events);
        EXPECT_EQ(run.rows, c.rows);
        EXPECT_EQ(run.end, c.end);
        EXPECT_EQ(run.space, c.result == R::Success ? QStringList({"100", "100"}) : QStringList());
    }
}

// A listing that never came, a line that failed, a cancel once every byte went out: no
// "not listed"; the failed line is not asked again; a cancel in the wait asks nothing and
// ends as cancelled.
TEST(FontDirectConfirm, NoListingAFailedLineAndACancelClaimNoAbsence)
{
    using R = prt::dl::TDLResult;
    {
        SCOPED_TRACE("the line failed");
        ListingPort port;
        port.question = "^XA\r\n^HWE:*.TTF\r\n^XZ\r\n";
        port.listings = {kZplOld};
        port.readCode = -15;
        const ConfirmRun run = RunConfirm("zpl", port, "ABC");
        EXPECT_EQ(run.result, R::AfterStepFailed);
        EXPECT_EQ(run.events, (std::vector<std::string>{"drop", "slice 2048", "slice 952", "drop", "ask"}));
        EXPECT_EQ(run.end, prt::dl::TConfirmEnd::LineFailed);
        EXPECT_TRUE(run.rows.isEmpty());
    }
    for (const char* lang : {"tsc", "dpl"}) {
        SCOPED_TRACE(std::string("a cancel in the wait, ") + lang);
        ListingPort port;
        port.question = lang == std::string("tsc") ? "~!F\r\n" : "\x02WF\r\n";
        port.listings = {"FONT.ttf\r\r\n"};
        const uint32_t wait = lang == std::string("tsc") ? 3000 : 2500;
        const ConfirmRun run = RunConfirm(lang, port, "font.ttf", wait);
        EXPECT_EQ(run.result, R::Cancelled);
        EXPECT_EQ(run.events,
                  (std::vector<std::string>{"drop", "slice 2048", "slice 952", "wait " + std::to_string(wait)}));
        EXPECT_EQ(run.end, prt::dl::TConfirmEnd::Cancelled);
    }
}

TEST(FontCommands, DeleteCommands)
{
    TDplCodes std;
    TDplCodes alt2{0x7E, 0x7C, 0x5E};
    EXPECT_EQ(DplFontDeleteCommand("ARIAL.ttf", std), QString("\x02xEARIAL\r"));
    EXPECT_EQ(DplFontDeleteCommand("ARIAL.ttf", alt2), QString("~xEARIAL|"));
    EXPECT_EQ(ZplFontDeleteCommand("ARIAL.TTF"), QString("^XA\r\n^IDE:ARIAL.TTF\r\n^XZ"));
    EXPECT_EQ(TsplFontDeleteCommand("font.ttf"), QString("KILL E,\"font.ttf\""));
    EXPECT_EQ(StoragePrefix(0), "R_");
    EXPECT_EQ(StoragePrefix(1), "E_");
}

TEST(FontDirectBuffer, GoldenHeadersOfTheThreeLanguages)
{
    QString stored;
    const QByteArray arial(70000, 'x');
    const QByteArray dpl = BuildFontDirectBuffer(kLangDpl, "ARIAL.TTF", arial, "51", TDplCodes(), &stored);
    EXPECT_EQ(dpl.left(21), Hex("01 44 02 69 45 54 35 31 41 52 49 41 4C 0D 30 30 30 31 31 31 37"));
    EXPECT_EQ(dpl.mid(21, 1), QByteArray("0"));
    EXPECT_EQ(dpl.size(), 22 + 70000);
    EXPECT_EQ(dpl.mid(22), arial);
    EXPECT_EQ(stored, "ARIAL");

    const QByteArray abc(1000, 'y');
    const QByteArray zpl = BuildFontDirectBuffer(kLangZpl, "ABC.TTF", abc, "", TDplCodes(), &stored);
    EXPECT_EQ(zpl, QByteArray("~DSE:ABC.TTF,500,") + abc);
    EXPECT_EQ(stored, "ABC");

    const QByteArray tspl = BuildFontDirectBuffer(kLangTspl, "font.prtf", "FF", "", TDplCodes(), &stored);
    EXPECT_EQ(tspl, QByteArray("DOWNLOAD E,\"font.ttf\"\r\nFF\r\nEOP\r\n"));
    EXPECT_EQ(stored, "font.ttf") << "the stored name is cut at the last dot";

    // Other name shapes: a longer extension, several dots, none.
    EXPECT_EQ(DirectFontName(kLangDpl, "Serif.ttf2"), "Serif");
    EXPECT_EQ(DirectFontName(kLangZpl, "a.b.TTF"), "a.b");
    EXPECT_EQ(DirectFontName(kLangTspl, "plain"), "plain.ttf");
}

TEST(FontFields, DplFontIdAndMakeUp0)
{
    for (const char* id : {"51", "99", "9A", "9Z", "9a", "9z", "75"})
        EXPECT_TRUE(IsValidDplFontId(id)) << id;
    for (const char* id : {"", "5", "50", "100", "A9", "9!", "9\xC3\xA9", "0x"})
        EXPECT_FALSE(IsValidDplFontId(QString::fromUtf8(id))) << id;

    EXPECT_EQ(MakeUp0("1"), "00000001");
    EXPECT_EQ(MakeUp0("1234567"), "01234567");
    EXPECT_EQ(MakeUp0("12345678"), "12345678");
    EXPECT_EQ(MakeUp0(""), "");
    EXPECT_EQ(MakeUp0("123456789"), "");
}

TEST(FontTestJobs, ChoiceOrder)
{
    struct Case { bool vk318, dpl; int protocol; bool tsc; TFontTestJob job; };
    const Case cases[] = {
        {true, true, 3, true, TFontTestJob::ZplUtf8},
        {false, true, 3, true, TFontTestJob::Dpl},
        {false, false, 3, true, TFontTestJob::Cpcl},
        {false, false, 1, false, TFontTestJob::Tspl},
        {false, false, 4, true, TFontTestJob::Tspl},
        {false, false, 4, false, TFontTestJob::Zpl},
        {false, false, 5, false, TFontTestJob::Epl},
        {false, false, 0, false, TFontTestJob::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFontTestJob(c.vk318, c.dpl, c.protocol, c.tsc), c.job)
            << c.vk318 << c.dpl << c.protocol << c.tsc;
}

TEST(FontTestJobs, GoldenJobsWithArialAndHi)
{
    TFontTestInput in;
    in.Font = "ARIAL.TTF";
    in.Storage = 1;
    in.Text = "Hi";
    in.Width = "30";
    in.Height = "20";
    in.Row = "7";
    in.Column = "20";
    in.DplWidth = "100";
    in.DplHeight = "80";
    struct Case { TFontTestJob job; const char* bytes; };
    const Case cases[] = {
        {TFontTestJob::ZplUtf8, "^XA\r\n^CI28\r\n^FO50,50\r\n^A@N,40,40,E:ARIAL.TTF\r\n^FDHi^FS\r\n^XZ\r\n"},
        {TFontTestJob::Dpl, "\x02m\r\n\x02KcLW1000;CL800\r\n\x02L\r\n1911ARI00070020P010P010Hi\r\nE\r\r\n"},
        {TFontTestJob::Cpcl, "! 0 20 20 60 1\r\nT 9 0 8 8 Hi\r\nFORM\r\nPRINT\r\n"},
        {TFontTestJob::Tspl, "SIZE 30 mm,20 mm\r\nCLS\r\nTEXT 10,10,\"ARIAL.TTF\",0,48,48,\"Hi\"\r\nPRINT 1,1\r\n"},
        {TFontTestJob::Zpl, "^XA\r\n^A@N,50,50,E:ARIAL.TTF\r\n^FO100,100\r\n^FDHi^FS\r\n^XZ\r\n"},
        {TFontTestJob::Epl, "N\r\nA300,10,0,1,2,2,N,\"Hi\"\r\nP1\r\n"},
        {TFontTestJob::Plain, "Hi\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildFontTestJob(c.job, in), QString::fromLatin1(c.bytes)) << int(c.job);

    // A RAM font on ZPL is addressed on drive "R:"; the DPL Unicode font code is "U" and the
    // font's characters 2-3; an empty text still makes a whole job.
    in.Storage = 0;
    EXPECT_TRUE(BuildFontTestJob(TFontTestJob::Zpl, in).contains("^A@N,50,50,R:ARIAL.TTF\r\n"));
    in.UnicodeFontCode = true;
    EXPECT_TRUE(BuildFontTestJob(TFontTestJob::Dpl, in).contains("1911URI0007"));
    in.Text.clear();
    EXPECT_EQ(BuildFontTestJob(TFontTestJob::Epl, in), QString("N\r\nA300,10,0,1,2,2,N,\"\"\r\nP1\r\n"));
}

TEST(FontTestJobs, TextIsCutJoinedAndCheckedForFieldStoppers)
{
    EXPECT_EQ(NormalizeFontTestText("a\r\nb\nc\rd"), "a b c d");
    EXPECT_EQ(NormalizeFontTestText(QString(300, 'x')).length(), 255);
    struct Case { TFontTestJob job; const char* text; char stopper; };
    const Case cases[] = {
        {TFontTestJob::Tspl, "say \"hi\"", '"'}, {TFontTestJob::Epl, "\"", '"'},
        {TFontTestJob::Zpl, "a^b", '^'},         {TFontTestJob::ZplUtf8, "a~b", '~'},
        {TFontTestJob::Zpl, "a\"b", 0},          {TFontTestJob::Cpcl, "a\"^~", 0},
        {TFontTestJob::Tspl, "plain", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontTestTextStopper(c.job, c.text), QChar(c.stopper)) << c.text;
}

TEST(FontEdits, ClampsOnLeaving)
{
    struct Case { TFontEdit edit; const char* text; bool dplSize, dplHeight; const char* out; };
    const Case cases[] = {
        {TFontEdit::PrintableWidth, "5", false, false, "10"},
        {TFontEdit::PrintableWidth, "", false, false, "10"},
        {TFontEdit::PrintableWidth, "120", false, false, "104"},
        {TFontEdit::PrintableWidth, "60", false, false, "60"},
        {TFontEdit::PrintableWidth, "1200", true, false, "999"},
        {TFontEdit::PrintableWidth, "", true, false, "1"},
        {TFontEdit::PrintableHeight, "", false, false, "10"},
        {TFontEdit::PrintableHeight, "500", false, false, "210"},
        {TFontEdit::PrintableHeight, "500", false, true, "500"},
        {TFontEdit::PrintableHeight, "1000", false, true, "999"},
        {TFontEdit::YPosition, "0", false, false, "1"},
        {TFontEdit::XPosition, "12345", false, false, "9999"},
        {TFontEdit::XPosition, "20", false, false, "20"},
        {TFontEdit::Width, "", false, false, "0"},
        {TFontEdit::Height, "77777", false, false, "77777"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampFontEdit(c.edit, c.text, 104, c.dplSize, c.dplHeight), QString(c.out))
            << int(c.edit) << " " << c.text;
}
