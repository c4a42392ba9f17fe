// Stored-file management as plain functions: model lists, dialect tests, listing
// parsers, command texts and stored names.
#include "TestSupport.h"
#include "mdlDLFileRules.h"
#include "mdlDLStored.h"
#include "mdlFontCommands.h"
#include "mdlModelCatalog.h"
#include "mdlPubFunc.h"
#include "mdlTsplStorage.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace prt::dl;
using prt::test::Hex;
using prt::test::ToHex;

namespace {

class DlStored : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeModelLists();
        BuildModelLists();
    }
};

QString Rows(const QList<TStoredRow>& rows)
{
    QStringList out;
    for (const TStoredRow& r : rows)
        out << QString(r.ram ? "R:" : "E:") + r.name;
    return out.join('|');
}

} // namespace

TEST_F(DlStored, ModelListsOfTheDirectDialects)
{
    // seven names with an empty entry after the first, the eight-name list, the first four
    EXPECT_EQ(DLDirectModels7(), ",D45,,V64,V64C,TA380,ZR905K,ZR906,ZR908,");
    EXPECT_EQ(DLDirectModels8(), ",D45,,V64,V64C,TA380,ZR905K,ZR906,ZR908,GS-PR540D,");
    EXPECT_EQ(DLDirectModels4(), ",D45,,V64,V64C,TA380,");
    EXPECT_EQ(DLTemplateModels(), ",V64,");
    EXPECT_TRUE(IsDirectBrand("Label_Channel"));
    EXPECT_TRUE(IsDirectBrand("Label_Ardwick_Custom"));
    EXPECT_FALSE(IsDirectBrand("Label_ChannelDelear"));
    EXPECT_FALSE(IsDirectBrand(""));
}

TEST_F(DlStored, DialectTests)
{
    struct Case {
        const char* model;
        const char* oem;
        const char* ppl;
        bool t4, t4any, t7, d7, z8;
    } cases[] = {
        {"V64", "Label_Channel", "tsc", true, true, true, false, false},
        {"ZR905K", "Label_Channel", "tsc", false, false, true, false, false},
        {"D45", "Label_Ardwick_Custom", "dpl", false, false, false, true, false},
        {"GS-PR540D", "Label_Channel", "zpl", false, false, false, false, true},
        {"ZR906", "Label_Channel", "zpl", false, false, false, false, true},
        {"V64", "", "tsc", false, true, false, false, false},           // brand not tested by T4'
        {"V64", "Label_Channel", "TSC", false, false, false, false, false},  // case-sensitive
        {"", "Label_Channel", "tsc", true, true, true, false, false},   // the empty entry
        {"V52", "Label_Channel", "tsc", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const TDLDialectInput in{c.model, c.oem, c.ppl};
        SCOPED_TRACE(testing::Message() << c.model << "/" << c.oem << "/" << c.ppl);
        EXPECT_EQ(DialectT4(in), c.t4);
        EXPECT_EQ(DialectT4Any(in), c.t4any);
        EXPECT_EQ(DialectT7(in), c.t7);
        EXPECT_EQ(DialectD7(in), c.d7);
        EXPECT_EQ(DialectZ8(in), c.z8);
    }
}

TEST_F(DlStored, ListingParsers)
{
    // key/value: RAM by the first character, the name from the third; no row of an
    // empty or too short piece
    EXPECT_EQ(Rows(ParseKeyValueListing("E_logo.GRF,R_sun.GRF,,x,")), "E:logo.GRF|R:sun.GRF");
    EXPECT_EQ(Rows(ParseKeyValueListing("")), "");
    // blanks and line ends around the pieces, and after the prefix, are no part of a name
    EXPECT_EQ(Rows(ParseKeyValueListing(" E_logo.GRF, R_ sun.GRF ,\tE_,\r\n")), "E:logo.GRF|R:sun.GRF");
    EXPECT_EQ(KeyValuePieces(" E_x.prn ,\r\n"), QStringList{"E_x.prn"});
    // TSPL: the names of its lines holding the extension
    EXPECT_EQ(Rows(ParseTsplListing("A.BMP\rF.BAS\rC.BMP\r\n", ".BMP")), "E:A.BMP|E:C.BMP");
    EXPECT_EQ(Rows(ParseTsplListing("A.BMP\rF.BAS\r\n", ".BAS")), "E:F.BAS");
    // DPL: the lines before the free-space line, the first (the head) skipped
    QList<TStoredRow> rows;
    EXPECT_TRUE(ParseDplImageListing("MODULE G\rLOGO\rPIC\rAVAIL 10\r", '\r', rows));
    EXPECT_EQ(Rows(rows), "E:LOGO.BMP|E:PIC.BMP");
    EXPECT_TRUE(ParseDplImageListing("MODULE G|LOGO|AVAIL", '|', rows));
    EXPECT_EQ(Rows(rows), "E:LOGO.BMP");
    EXPECT_FALSE(ParseDplImageListing("MODULE G\rLOGO\r", '\r', rows)) << "no AVAIL keeps nothing";
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_FALSE(ParseDplImageListing("AVAIL", '\r', rows));
    // ZPL: the files before the closing line, the name after ":" without the size
    EXPECT_EQ(ParseZplImageListing("\r\n- DIR E:*.GRF\r\n*E:A.GRF 10\r\n*E:BB.GRF 20\r\n-  9 bytes free\r\n"),
              QStringList({"A.GRF", "BB.GRF"}));
    EXPECT_TRUE(ParseZplImageListing("\r\n- DIR E:*.GRF\r\n-  9 bytes free\r\n").isEmpty()) << "no file";
    EXPECT_TRUE(ParseZplImageListing("").isEmpty());
    // auto templates on one line; the TSPL names lose no character
    EXPECT_EQ(JoinTsplAutoTemplates("A.BAS\rB.BMP\rC.BAS\r\n"), "A.BAS,C.BAS");
    EXPECT_EQ(JoinKeyValueAutoTemplates("E_x.prn,R_y.prn,"), "x.prn,y.prn");
    EXPECT_EQ(AutoTemplatePieces("E_x.prn,,R_y.prn,"), QStringList({"E_x.prn", "R_y.prn"}));
}

TEST_F(DlStored, MakeUp0AndStoredNames)
{
    struct Pad {
        const char* in;
        const char* out;
    } pads[] = {{"5", "0005"}, {"12", "0012"}, {"123", "0123"}, {"1234", "1234"}, {"12345", ""}, {"", ""}};
    for (const Pad& p : pads)
        EXPECT_EQ(MakeUp0(p.in), p.out) << p.in;

    struct Name {
        const char* file;
        TDLStoredKind kind;
        TDLDirect direct;
        const char* language;
        const char* stored;
    } names[] = {
        {"photo.jpeg", TDLStoredKind::Image, TDLDirect::None, "", "photo.GRF"},
        {"LOGO.JPG", TDLStoredKind::Image, TDLDirect::None, "", "LOGO.GRF"},
        {"logo.png", TDLStoredKind::Image, TDLDirect::Tspl, "", "logo.BMP"},
        {"logo.jpeg", TDLStoredKind::Image, TDLDirect::Dpl, "", "logo"},
        {"form.prn", TDLStoredKind::Template, TDLDirect::None, "ZPL", "form.zpl.prn"},
        {"form.prn", TDLStoredKind::Template, TDLDirect::Tspl, "TSPL", "form.BAS"},
        {"noext", TDLStoredKind::Image, TDLDirect::None, "", "noext.GRF"},
    };
    for (const Name& n : names)
        EXPECT_EQ(StoredFileName(n.file, n.kind, n.direct, n.language), n.stored) << n.file;
}

TEST_F(DlStored, CommandBytes)
{
    const TDplControl std;
    EXPECT_EQ(TsplListCommand(), "~!F");
    EXPECT_EQ(TsplKillCommand("A.BMP"), "KILL E,\"A.BMP\"");
    EXPECT_EQ(ToHex(DplListImagesCommand(std).toLatin1()), "02 57 47");
    EXPECT_EQ(ToHex(DplDeleteImageCommand("LOGO.BMP", std).toLatin1()), "02 78 45 47 4C 4F 47 4F 0D");
    EXPECT_EQ(ZplListImagesCommand(), "^XA\r\n^HWE:*.GRF\r\n^XZ");
    EXPECT_EQ(ZplDeleteImagesCommand({}), "^XA\r\n^XZ");
    EXPECT_EQ(ZplDeleteImagesCommand({"A.GRF", "B.GRF"}), "^XA\r\n^IDE:A.GRF\r\n^IDE:B.GRF\r\n^XZ");
    EXPECT_EQ(ZplPrintImageCommand("A.GRF"), QByteArray("^XA^PW600^LL480^POI^FO100,100^XGE:A.GRF^FS^XZ"));
    // DPL print: row before column; 100 mm -> "1000", 80 mm -> "0800"
    EXPECT_EQ(ToHex(DplPrintImageCommand("LOGO.BMP", "5", "12", 100, 80, std)),
              ToHex(Hex("02") + "m\r\n" + Hex("02") + "KcLW1000;CL0800\r\n" + Hex("02") + "L\r\n" +
                    "1Y1100000120005LOGO\r\nE" + Hex("0D") + "\r\n"));
    EXPECT_TRUE(DplPrintImageCommand("L.BMP", "0", "0", 1000, 80, std).contains("KcLW;CL0800"))
        << "a width above 999 mm gives an empty width field";
    EXPECT_EQ(TsplPrintImageCommand("A.BMP", "100", "80", "0", "0"),
              QByteArray("SIZE 100mm,80mm\r\nDIRECTION 0\r\nCLS\r\nPUTBMP 0,0,\"A.BMP\"\r\nPRINT 1,1\r\n"));
    EXPECT_EQ(TsplRunCommand("F.BAS"), QByteArray("RUN \"F.BAS\"\r\n"));
    EXPECT_EQ(TsplTemplateDownload("F.BAS", "X"), QByteArray("DOWNLOAD E,\"F.BAS\"\r\nX\r\nEOP\r\n"));
}

TEST_F(DlStored, SpaceRepliesAreSixtyFourBit)
{
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TSpaceInfo info;
    ASSERT_TRUE(ParseSpaceReplies("2048", "5000000000", info));
    EXPECT_EQ(info.remainingBytes, 5000000000LL);
    EXPECT_EQ(info.remaining, "5,000,000,000");
    EXPECT_EQ(info.used, "2,048");
    info = TSpaceInfo{};
    EXPECT_FALSE(ParseSpaceReplies("2048", "lots", info));
    EXPECT_FALSE(ParseSpaceReplies("", "10", info));
    EXPECT_FALSE(ParseSpaceReplies("2048", "-1", info)) << "no space below nothing";
    EXPECT_FALSE(ParseSpaceReplies("-5", "10", info));
    EXPECT_EQ(info.remainingBytes, 0);
    QLocale::setDefault(old);
}

// A printer that lists another file but not the one just sent: the direct image is not
// reported stored, in each of the printer languages.
TEST(DLStored, NamesAsTheDirectoriesListThem)
{
    // the name of a ZPL directory line: after its ":", without the size after a blank
    const std::pair<QString, QString> zpl[] = {
        {"*E:LOGO.GRF 1234", "LOGO.GRF"},
        {"* E:logoGRF.GRF    77", "logoGRF.GRF"},
        {"* E:MY LOGO.GRF 12", "MY LOGO.GRF"},
        {"*E:ttfont.ttf 70000", "ttfont.ttf"},
        {"*E:Arial_ttf.TTF", "Arial_ttf.TTF"},
        {"*E:2024.GRF 5", "2024.GRF"},
        {"*E:2024 5", "2024"},
        {"- DIR E:*.GRF", "*.GRF"},
        {"-  794624 bytes free", ""},
        {"", ""},
    };
    for (const auto& [line, name] : zpl)
        EXPECT_EQ(prt::dl::ZplDirectoryName(line), name) << line.toStdString();
    EXPECT_EQ(prt::dl::ParseZplImageListing("\r\n- DIR E:*.GRF\r\n*E:logoGRF.GRF 10\r\n* E:b.grf 20\r\n-  9 bytes free\r\n"),
              QStringList({"logoGRF.GRF", "b.grf"}));
    // "~!F": every name between CR and LF
    EXPECT_EQ(prt::dl::TsplListingNames("A.BAS\rb.bmp\r\rC D.BAS\r\r\n"), QStringList({"A.BAS", "b.bmp", "C D.BAS"}));
    EXPECT_EQ(Rows(prt::dl::ParseTsplListing("a.bmp\rF.BAS\rC.Bmp\r\n", ".BMP")), "E:a.bmp|E:C.Bmp");
}

// The DPL picture list ends at its free-space line, not at the first "AVAIL": a picture
// whose name holds it is a name, for the Get button's list and the confirmation alike. A
// ZPL name is compared with its drive: a picture stored on R: is not the one sent to E:.
TEST(DLStored, NamesHoldingAvailAreNamesAndAZplNameHasItsDrive)
{
    QList<TStoredRow> rows;
    const std::pair<QString, QString> lists[] = {
        {"MODULE G\rAVAILABLE\rAVAIL_SIGN\rLOGO\rAVAIL 1024\r", "E:AVAILABLE.BMP|E:AVAIL_SIGN.BMP|E:LOGO.BMP"},
        {"MODULE G\rAVAIL\rLOGO\rAVAIL 1024\r", "E:AVAIL.BMP|E:LOGO.BMP"},
        {"MODULE G\rLOGO\r AVAIL 1024\r", "E:LOGO.BMP"},
        {"MODULE G\rLOGO\rAVAIL\r", "E:LOGO.BMP"},  // a bare AVAIL as the last line
        {"MODULE G\rAVAIL\rLOGO\r", ""},             // ... but not before a name
    };
    for (const auto& [reply, want] : lists) {
        EXPECT_EQ(ParseDplImageListing(reply, '\r', rows), !want.isEmpty()) << reply.toStdString();
        EXPECT_EQ(Rows(rows), want) << reply.toStdString();
    }
    const TDplControl bar{0x7E, 0x7C, 0x5E};
    struct Case {
        TDLDirectListing listing;
        QString reply;
        QString stored;
        bool names;
    };
    const Case cases[] = {
        {TDLDirectListing::DplImages, "MODULE G\rAVAILABLE\rAVAIL 1024\r", "AVAILABLE", true},
        {TDLDirectListing::DplImages, "MODULE G\rAVAIL_SIGN\rlogo\rAVAIL 1024\r", "logo", true},
        {TDLDirectListing::DplImages, "MODULE G\rAVAIL_SIGN\rlogo\rAVAIL 1024\r", "AVAIL_SIGN", true},
        {TDLDirectListing::DplImages, "MODULE G\rAVAIL_SIGN\rAVAIL 1024\r", "logo", false},
        {TDLDirectListing::DplImages, "MODULE G|AVAILABLE|logo| AVAIL 7|", "logo", true},
        {TDLDirectListing::ZplImages, "\r\n- DIR E:*.GRF\r\n*R:LOGO.GRF 6\r\n-  794624 bytes free\r\n", "LOGO.GRF", false},
        {TDLDirectListing::ZplImages,
         "\r\n- DIR E:*.GRF\r\n*R:LOGO.GRF 6\r\n*E:LOGO.GRF 6\r\n-  794624 bytes free\r\n", "LOGO.GRF", true},
        {TDLDirectListing::ZplImages, "\r\n- DIR E:*.GRF\r\n* e:logo.grf 6\r\n-  794624 bytes free\r\n", "LOGO.GRF", true},
        {TDLDirectListing::ZplImages, "\r\n- DIR E:*.GRF\r\n*:LOGO.GRF 6\r\n-  794624 bytes free\r\n", "LOGO.GRF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectListingNames(c.listing, c.reply, c.stored, c.reply.contains('|') ? bar : TDplControl{}), c.names)
            << c.reply.toStdString() << " / " << c.stored.toStdString();
    const std::pair<QString, QString> drives[] = {
        {"*E:LOGO.GRF 1234", "E:"}, {"* R:ARIAL.TTF  70000", "R:"}, {"B:X.GRF", "B:"},
        {"*:LOGO.GRF 5", ""},       {"- DIR E:*.GRF", "E:"},          {"-  794624 bytes free", ""},
        {"*1:LOGO.GRF", ""},
    };
    for (const auto& [line, drive] : drives)
        EXPECT_EQ(ZplDirectoryDrive(line), drive) << line.toStdString();
}

TEST(DLStored, ADirectDownloadIsDoneOnlyWhenTheListingNamesIt)
{
    const prt::dl::TDplControl standard{0x02, 0x0D, 0x01};
    struct Case {
        prt::dl::TDLDirectListing listing;
        QString reply;
        QString stored;
        bool names;
    };
    const Case cases[] = {
        {prt::dl::TDLDirectListing::TsplImages, "other.BMP\rlogo.BMP\r\r\n", "logo.BMP", true},
        {prt::dl::TDLDirectListing::TsplImages, "other.BMP\r\r\n", "logo.BMP", false},
        {prt::dl::TDLDirectListing::TsplImages, "logo.BMPX.BAS\r\r\n", "logo.BMP", false},
        {prt::dl::TDLDirectListing::ZplImages,
         "\r\n- DIR E:*.GRF\r\n*E:OTHER.GRF 6\r\n*E:LOGO.GRF 6\r\n-  794624 bytes free\r\n", "logo.GRF", true},
        {prt::dl::TDLDirectListing::ZplImages, "\r\n- DIR E:*.GRF\r\n*E:OTHER.GRF 6\r\n-  794624 bytes free\r\n",
         "logo.GRF", false},
        {prt::dl::TDLDirectListing::DplImages, "MODULE G\rother\rlogo\rAVAIL 1024\r", "logo", true},
        {prt::dl::TDLDirectListing::DplImages, "MODULE G\rother\rAVAIL 1024\r", "logo", false},
        {prt::dl::TDLDirectListing::DplImages, "MODULE G\rlogo\r", "logo", false},  // no AVAIL: no listing
        {prt::dl::TDLDirectListing::KeyValueImages, "E_other.GRF,E_logo.GRF", "logo.GRF", true},
        {prt::dl::TDLDirectListing::KeyValueImages, "E_other.GRF", "logo.GRF", false},
        {prt::dl::TDLDirectListing::TsplTemplates, "form.BAS\r\r\n", "form.BAS", true},
        {prt::dl::TDLDirectListing::TsplAutoTemplates, "a.BAS\rform.BAS\r\r\n", "form.BAS", true},
        {prt::dl::TDLDirectListing::TsplAutoTemplates, "a.BAS\r\r\n", "form.BAS", false},
        {prt::dl::TDLDirectListing::KeyValueTemplates, "E_a.tspl.prn", "form.tspl.prn", false},
        {prt::dl::TDLDirectListing::TsplImages, "", "logo.BMP", false},
        // names in the printer's own letter case
        {prt::dl::TDLDirectListing::TsplImages, "other.bmp\rlogo.bmp\r\r\n", "logo.BMP", true},
        {prt::dl::TDLDirectListing::TsplTemplates, "FORM.BAS\r\r\n", "form.BAS", true},
        {prt::dl::TDLDirectListing::ZplImages, "\r\n- DIR E:*.GRF\r\n*E:logo.grf 6\r\n-  794624 bytes free\r\n",
         "logo.GRF", true},
        // a ZPL name runs from its ":" to the size after it, whatever it holds
        {prt::dl::TDLDirectListing::ZplImages, "\r\n- DIR E:*.GRF\r\n*E:LOGOGRF.GRF 6\r\n-  794624 bytes free\r\n",
         "logoGRF.GRF", true},
        {prt::dl::TDLDirectListing::ZplImages, "\r\n- DIR E:*.GRF\r\n*E:LOGO 6\r\n-  794624 bytes free\r\n",
         "logo.GRF", false},
        // a TSPL listing names what was sent whatever its ending (a template sent as .prn)
        {prt::dl::TDLDirectListing::TsplTemplates, "OTHER.BAS\rshelf.tspl.prn\r\r\n", "shelf.tspl.prn", true},
        {prt::dl::TDLDirectListing::TsplTemplates, "OTHER.BAS\rmyshelf.tspl.prn\r\r\n", "shelf.tspl.prn", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prt::dl::DirectListingNames(c.listing, c.reply, c.stored, standard), c.names)
            << c.reply.toStdString() << " / " << c.stored.toStdString();
}


// One reading of each dialect: what a printer sends in each of these rows is a listing
// that holds the stored file, and the three windows find it by the same reading: the file
// window's confirmation and Get list, the font manager's confirmation and list, the TSPL
// storage window's confirmation and list. `end`: where the reply's free-space line ends in
// the reply read whole (DPL, ZPL).
TEST(DLStored, EachWindowFindsTheStoredFileHoweverThePrinterLinesItsListing)
{
    enum class Window { File, Font, Storage };
    struct Row {
        const char* what;
        Window window;
        const char* dialect;  // "dpl", "zpl", "tsc"
        QByteArray reply;
        const char* sent;     // the stored name (a DPL font: without its id)
        QStringList shown;    // the window's list of that reply
        qsizetype end;        // -1: no free-space line to look at
        uint8_t eol = 0x0D;   // DPL
    };
    const char* fontId = "51";
    const Row rows[] = {
        {"DPL font line with leading blanks", Window::Font, "dpl", "FONTS\r 51ARIAL\r AVAIL 1024\r", "ARIAL",
         {"51ARIAL.ttf"}, 27},
        {"DPL font line with a tab and blanks around", Window::Font, "dpl", "FONTS|\t51ARIAL  | AVAIL 9|", "ARIAL",
         {"51ARIAL.ttf"}, 26, '|'},
        {"DPL picture line with leading blanks", Window::File, "dpl", "MODULE G\r  LOGO\rAVAIL 1024\r", "LOGO",
         {"LOGO.BMP"}, 27},
        {"ZPL directory without its blank first line", Window::File, "zpl",
         "- DIR E:*.GRF\r\n*E:LOGO.GRF 6\r\n-  794624 bytes free\r\n", "LOGO.GRF", {"LOGO.GRF"}, 52},
        {"ZPL directory without its blank first line", Window::Font, "zpl",
         "- DIR E:*.TTF\r\n* E:ARIAL.TTF 70000\r\n* E:TIMES.TTF 9\r\n-  794624 bytes free\r\n", "ARIAL",
         {"ARIAL.TTF", "TIMES.TTF"}, 75},
        {"ZPL directory with LF-only line ends", Window::File, "zpl",
         "\n- DIR E:*.GRF\n*E:LOGO.GRF 6\n-  794624 bytes free\n", "LOGO.GRF", {"LOGO.GRF"}, 50},
        {"ZPL directory with LF-only line ends", Window::Font, "zpl",
         "\n- DIR E:*.TTF\n* E:ARIAL.TTF 70000\n-  794624 bytes free\n", "ARIAL", {"ARIAL.TTF"}, 56},
        {"ZPL directory with CR-only line ends", Window::File, "zpl",
         "\r- DIR E:*.GRF\r*E:LOGO.GRF 6\r-  794624 bytes free\r", "LOGO.GRF", {"LOGO.GRF"}, 50},
        {"ZPL directory with CR-only line ends", Window::Font, "zpl",
         "\r- DIR E:*.TTF\r* E:ARIAL.TTF 70000\r-  794624 bytes free\r", "ARIAL", {"ARIAL.TTF"}, 56},
        {"DPL free space as AVAIL:1024", Window::File, "dpl", "MODULE G\rLOGO\rAVAIL:1024\r", "LOGO", {"LOGO.BMP"},
         25},
        {"DPL free space as AVAIL1024", Window::File, "dpl", "MODULE G\rLOGO\rAVAIL1024\r", "LOGO", {"LOGO.BMP"},
         24},
        {"DPL free space as AVAIL:1024", Window::Font, "dpl", "FONTS\r51ARIAL\rAVAIL:1024\r", "ARIAL", {"51ARIAL.ttf"},
         25},
        {"DPL free space as AVAIL1024", Window::Font, "dpl", "FONTS\r51ARIAL\rAVAIL1024\r", "ARIAL", {"51ARIAL.ttf"},
         24},
        {"storage list with LF only", Window::Storage, "tsc", "A.BAS,B.BAS\n", "B.BAS", {"A.BAS", "B.BAS"}, -1},
        {"storage list \"A.BAS, B.BAS\"", Window::Storage, "tsc", "A.BAS, B.BAS\r", "B.BAS", {"A.BAS", "B.BAS"}, -1},
        {"storage list with CR LF and blanks", Window::Storage, "tsc", " A.BAS ,\tMY FILE.BAS \r\n", "MY FILE.BAS",
         {"A.BAS", "MY FILE.BAS"}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string lang = r.dialect;
        const QString text = QString::fromLatin1(r.reply);
        const TDplControl dpl{0x02, r.eol, 0x01};
        TListingSays says = TListingSays::NoListing;
        QStringList shown;
        switch (r.window) {
        case Window::File: {
            TDLDirectConfirm c;
            c.listing = lang == "dpl" ? TDLDirectListing::DplImages : TDLDirectListing::ZplImages;
            c.storedName = r.sent;
            c.dpl = dpl;
            says = DLFileConfirmPlan(TDLDirectEnd::Plain, c).listings.at(0).rule(r.reply);
            if (lang == "dpl") {
                QList<TStoredRow> listed;
                EXPECT_TRUE(ParseDplImageListing(text, char(r.eol), listed));
                for (const TStoredRow& row : listed)
                    shown << row.name;
            } else {
                shown = ParseZplImageListing(text);
            }
            break;
        }
        case Window::Font: {
            fontcmd::TFontDirectConfirm c;
            c.language = r.dialect;
            c.storedName = r.sent;
            c.fontId = fontId;
            c.codes = dpl;
            says = fontcmd::FontConfirmPlan(c).listings.at(0).rule(r.reply);
            bool ok = false;
            const fontcmd::TFontRows listed = lang == "dpl" ? fontcmd::ParseDplFontListing(text, char(r.eol), &ok)
                                                            : fontcmd::ParseZplFontListing(text, &ok);
            EXPECT_TRUE(ok);
            for (const fontcmd::TFontRow& row : listed)
                shown << row.Name;
            break;
        }
        case Window::Storage:
            says = TsplStoredPlan(TTsplStorage::Flash, {r.sent}).listings.at(0).rule(r.reply);
            shown = TsplStoredNames(r.reply);
            break;
        }
        EXPECT_EQ(says, TListingSays::Names) << "the confirmation finds " << r.sent;
        EXPECT_EQ(shown, r.shown) << "the window's list";
        if (r.end >= 0) {
            const auto line = lang == "dpl" ? DplFreeSpaceLine(r.reply, char(r.eol), true) : ZplFreeSpaceLine(r.reply, true);
            EXPECT_EQ(line.end, r.end) << "the free-space line";
        }
    }
}

// Where a listing's free-space line stands, read so far (`whole` false: it ends a read) and
// read whole. A DPL line that holds a blank is no name and ends a read; "AVAIL1024",
// "AVAIL:1024" and "AVAIL" may be a picture's name ("AVAIL2") and are the free-space line
// only as the last line of a reply read whole. A ZPL closing line is no file's line, and a
// CR alone ends it only once nothing more comes (an LF may follow it).
TEST(DLStored, TheFreeSpaceLineIsTheOneNoNameCanBe)
{
    struct Dpl {
        QString reply;
        char eol;
        bool whole;
        qsizetype start, end;
        QStringList names;  // DplListedNames of the reply (no listing: {"-"})
    } dpl[] = {
        {"MODULE G\rAVAIL2\rLOGO\rAVAIL 1024\r", '\r', false, 21, 32, {"AVAIL2", "LOGO"}},
        {"MODULE G\rLOGO\rAVAIL2\r", '\r', true, 14, 21, {"LOGO"}},
        {"MODULE G\rLOGO\rAVAIL2\r", '\r', false, -1, -1, {"LOGO"}},
        {"MODULE G\rAVAIL2\rLOGO\r", '\r', true, -1, -1, {"-"}},
        {"MODULE G\rLOGO\rAVAIL:1024\r\r\n  \r", '\r', true, 14, 25, {"LOGO"}},
        {"MODULE G\rLOGO\rAVAIL: 1024\r", '\r', false, 14, 26, {"LOGO"}},
        {"MODULE G\rAVAIL2X\rAVAIL:X\r", '\r', true, -1, -1, {"-"}},
        {"MODULE G\rLOGO\rAVAIL1024", '\r', true, 14, -1, {"LOGO"}},
        {"MODULE G|LOGO|AVAIL 5\r\n", '|', false, 14, 22, {"LOGO"}},
        {"MODULE G\rAVAIL5\rAVAIL 7\r", '\r', false, 16, 24, {"AVAIL5"}},
        {"MODULE G\n \tLOGO \nAVAIL 7\n", '\r', false, 17, 25, {"LOGO"}},
    };
    for (const Dpl& c : dpl) {
        SCOPED_TRACE(c.reply.toStdString() + (c.whole ? " (whole)" : " (so far)"));
        const TFreeSpaceLine line = DplFreeSpaceLine(c.reply, c.eol, c.whole);
        EXPECT_EQ(line.start, c.start);
        EXPECT_EQ(line.end, c.end);
        const TFreeSpaceLine bytes = DplFreeSpaceLine(c.reply.toLatin1(), c.eol, c.whole);
        EXPECT_EQ(bytes.start, c.start);
        EXPECT_EQ(bytes.end, c.end);
        QStringList names;
        const bool listing = c.names != QStringList{"-"};
        EXPECT_EQ(DplListedNames(c.reply, c.eol, names), listing);
        EXPECT_EQ(names, listing ? c.names : QStringList());
    }
    // NULs are passed over, as the windows drop them: no blank inside the line by a NUL after
    // a trailing blank, no "AVAIL" split by one
    const QByteArray nuls("MODULE G\rLOGO\rAVAIL1\0 \0\r", 24);
    EXPECT_EQ(DplFreeSpaceLine(nuls, '\r', false).end, -1);
    EXPECT_EQ(DplFreeSpaceLine(nuls, '\r', true).start, 14);
    EXPECT_EQ(DplFreeSpaceLine(nuls, '\r', true).end, 24);
    const QByteArray split("MODULE G\rLOGO\rAV\0AIL 5\r", 23);
    EXPECT_EQ(DplFreeSpaceLine(split, '\r', false).start, 14);
    EXPECT_EQ(DplFreeSpaceLine(split, '\r', false).end, 23);
    EXPECT_EQ(ZplFreeSpaceLine(QByteArray("-  9 bytes\0 free\r\n", 18), false).end, 18);
    struct Zpl {
        QByteArray reply;
        bool whole;
        qsizetype start, end;
    } zpl[] = {
        {"*E:BYTES FREE.GRF 6\r\n-  9 bytes free\r\n", false, 21, 38},
        {"- DIR E:*.GRF\r*E:A.GRF 1\r-  9 bytes free\r", false, 25, -1},
        {"- DIR E:*.GRF\r*E:A.GRF 1\r-  9 bytes free\r", true, 25, 41},
        {"-  9 bytes free\rX", false, 0, -1},
        {"-  9 bytes free\rX", true, 0, 16},
        {"-  9 bytes free", true, 0, 15},
        {"-  9 bytes free", false, 0, -1},
        {"-  9 bytes free\n", false, 0, 16},
        {"-  9 bytes free\r\n", false, 0, 17},
        {"  9 BYTES FREE\r\n", false, 0, 16},
    };
    for (const Zpl& c : zpl) {
        SCOPED_TRACE(c.reply.toStdString() + (c.whole ? " (whole)" : " (so far)"));
        const TFreeSpaceLine line = ZplFreeSpaceLine(c.reply, c.whole);
        EXPECT_EQ(line.start, c.start);
        EXPECT_EQ(line.end, c.end);
        const TFreeSpaceLine text = ZplFreeSpaceLine(QString::fromLatin1(c.reply), c.whole);
        EXPECT_EQ(text.start, c.start);
        EXPECT_EQ(text.end, c.end);
    }
    // the file on the first line of a directory without its blank line, or after it
    EXPECT_EQ(ZplDirectoryEntries("*E:FIRST.GRF 1\r\n- DIR E:*.GRF\r\n* R:B.GRF 2\r\n-  9 bytes free\r\n*E:AFTER.GRF 3"),
              (QList<TZplDirectoryEntry>{{"E:", "FIRST.GRF"}, {"R:", "B.GRF"}}));
}

// A DPL answer without its free-space line is no listing, to the file window's confirmation
// as to the font manager's: the printer has not said all it holds.
TEST(DLStored, ADplAnswerWithoutItsFreeSpaceLineIsNoListing)
{
    TDLDirectConfirm file;
    file.listing = TDLDirectListing::DplImages;
    file.storedName = "LOGO";
    fontcmd::TFontDirectConfirm font;
    font.language = fontcmd::kLangDpl;
    font.storedName = "ARIAL";
    font.fontId = "51";
    const auto fileSays = [&](const QByteArray& reply) {
        return DLFileConfirmPlan(TDLDirectEnd::Plain, file).listings.at(0).rule(reply);
    };
    const auto fontSays = [&](const QByteArray& reply) { return fontcmd::FontConfirmPlan(font).listings.at(0).rule(reply); };
    EXPECT_EQ(fileSays("MODULE G\rLOGO\r"), TListingSays::NoListing);
    EXPECT_EQ(fontSays("FONTS\r51ARIAL\r"), TListingSays::NoListing);
    EXPECT_EQ(fileSays("MODULE G\rOTHER\rAVAIL 5\r"), TListingSays::Lacks);
    EXPECT_EQ(fontSays("FONTS\r52OTHER\rAVAIL 5\r"), TListingSays::Lacks);
    EXPECT_EQ(fileSays(""), TListingSays::NoListing);
    EXPECT_EQ(fontSays(""), TListingSays::NoListing);
}
