// Model catalogue: id texts and predicates, list membership, feature-list lookup, the W16
// alias rule, the RFID lists and the built-in [ParameterSet] defaults.
#include "CatalogueFixture.h"

#include "PubBytes.h"
#include "mdlFtnA_Base.h"
#include "mdlModelData.h"
#include "mdlKesaVar.h"
#include "mdlOemClass.h"
#include "mdlRfidModels.h"
#include "mdlValueData.h"

#include <QRegularExpression>
#include <set>

using Catalogue = Core2Test;

TEST_F(Catalogue, UsbIdTextsHaveTheDeviceFormAndPredicatesFindThemAnywhere)
{
    // Anchored at both ends with uppercase hex digits only, so a lowercase digit or any extra text
    // fails the form.
    const QRegularExpression form("^VID_[0-9A-F]{4}&PID_[0-9A-F]{4}$");
    const struct {
        QString Id;
        UsbIdPredicate Pred;
    } rows[] = {
        {GetUsbId_VendorA_7008(), &IsUsbId_VendorA_7008},
        {GetUsbId_VendorB_9008(), &IsUsbId_VendorB_9008},
        {GetUsbId_VendorB_9006(), &IsUsbId_VendorB_9006},
        {GetUsbId_VendorB_4011(), &IsUsbId_VendorB_4011},
    };
    // Each predicate must accept its own id inside a device path and reject the lowercased path,
    // the empty string and every other row's id, so no two predicates match the same device.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Id.toStdString());
        EXPECT_TRUE(form.match(r.Id).hasMatch());
        EXPECT_TRUE(r.Pred(DevicePath(r.Id)));
        EXPECT_FALSE(r.Pred(DevicePath(r.Id).toLower()));  // case-sensitive
        EXPECT_FALSE(r.Pred(QString()));
        for (const auto& other : rows) {
            if (other.Id != r.Id) {
                EXPECT_FALSE(r.Pred(DevicePath(other.Id)));
            }
        }
    }
    // Only these two ids are pinned to exact text; the other two are held to the form alone.
    EXPECT_EQ(GetUsbId_VendorA_7008(), "VID_2B5A&PID_7008");
    EXPECT_EQ(GetUsbId_VendorB_9008(), "VID_2B5B&PID_9008");
}

TEST_F(Catalogue, FeatureListLookupFollowsTheTableAndExactMembership)
{
    // The lists are set by hand so the lookup reads these values and not the built ones; ",TE62,,"
    // ends in an empty entry between its last two commas, which is why the empty model matches in
    // the second row.
    FTN_PaperWidth_1 = ",TE62,,";
    FTN_Dfu_Head_BinType1 = ",V52,Y7,";
    const struct {
        const char* Feature;
        const char* Model;
        bool Result;
        const char* List;
    } rows[] = {
        {"FTNNo_PaperWidth_1", "TE62", true, ",TE62,,"},
        {"FTNNo_PaperWidth_1", "", true, ",TE62,,"},          // empty entry matches ''
        {"FTNNo_PaperWidth_1", "te62", false, ",TE62,,"},     // case differs
        {"FTNNo_Dfu_Head_BinType1", "Y7", true, ",V52,Y7,"},
        {"FTNNo_Dfu_Head_BinType1", "Y", false, ",V52,Y7,"},  // no substring match
        {"FTNNo_GetFirmwareVer_Type1", "V52", false, ""},     // list not filled
        {"FTN_PaperWidth_1", "TE62", false, ""},              // not a feature name
        {"ftnno_paperwidth_1", "TE62", false, ""},
    };
    // The list starts as "stale" so each row shows the lookup overwrites it every time, even with
    // the empty text when the feature name is not known.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.Feature) + "/" + r.Model);
        QString list = "stale";
        EXPECT_EQ(FeatureModelListLookup(r.Feature, r.Model, list), r.Result);
        EXPECT_EQ(list, QString(r.List));
    }
    // These two checks take their model from the global FeatureLookupModel, not from an argument;
    // switching it to TE62 makes the same feature false, since ",V52,Y7," does not hold TE62.
    FeatureLookupModel = "V52";
    QString list;
    EXPECT_TRUE(IsFeatureModel("FTNNo_Dfu_Head_BinType1", list));
    EXPECT_TRUE(IsModelInFeatureList("FTNNo_Dfu_Head_BinType1"));
    FeatureLookupModel = "TE62";
    EXPECT_FALSE(IsFeatureModel("FTNNo_Dfu_Head_BinType1"));
}

TEST_F(Catalogue, ModelAliasMapsOnlyItsThreeNamesToW16)
{
    const struct {
        QString Name;
        QString Result;
        bool Found;
    } rows[] = {
        {"W16S", "W16", true},
        {"W16-U", "W16", true},
        {GetModelName_HB25_Var(), "W16", true},
        {"w16s", "w16s", false},
        {"HB25", "HB25", false},
        {"", "", false},
    };
    // found starts as the opposite of the expected value, so each row proves MapModelAlias writes
    // it either way; a name that does not map, such as lowercase "w16s", comes back unchanged.
    for (const auto& r : rows) {
        bool found = !r.Found;
        EXPECT_EQ(MapModelAlias(r.Name, found), r.Result) << r.Name.toStdString();
        EXPECT_EQ(found, r.Found) << r.Name.toStdString();
    }
}

TEST_F(Catalogue, RfidListsByToolType)
{
    // The written file holds only FTN_RfidSet_0; the Label check uses startsWith because the
    // resulting list may carry more models after the file's entries.
    WriteConfig("PrinterTypeList_Label.ini", "[ParameterSet]\r\nFTN_RfidSet_0=,AK-S770,V64,\r\n");
    const QString second = ",SN723BT,GS-PR540D,QT-V64BT,";

    LoadRfidModelList("Label", "PrinterTypeList_Label.ini");
    EXPECT_TRUE(RfidModels.startsWith(",AK-S770,V64,")) << RfidModels.toStdString();
    EXPECT_EQ(RfidSecondModels, second);

    // The Mobile load gives a list that differs from the file's key, so the result depends on the
    // tool type passed.
    LoadRfidModelList("Mobile", "PrinterTypeList_Label.ini");
    EXPECT_EQ(RfidModels, ",AK-S770,V52R,");

    // Clearing the second list first shows that a load with an unknown tool type still fills it
    // again, while RfidModels keeps the Mobile value.
    RfidSecondModels.clear();
    LoadRfidModelList("Other", "PrinterTypeList_Label.ini");
    EXPECT_EQ(RfidModels, ",AK-S770,V52R,");  // unchanged
    EXPECT_EQ(RfidSecondModels, second);      // rebuilt anyway
}

TEST_F(Catalogue, ListsAreBuiltOnceAndFreedTogether)
{
    // The fixture has already built the lists; overwriting one and building again shows that the
    // second build is skipped.
    EXPECT_FALSE(UsbCheckGateModels.isEmpty());
    UsbCheckGateModels = ",X,";
    BuildModelLists();  // guarded: no second build
    EXPECT_EQ(UsbCheckGateModels, ",X,");
    // These values are set so the checks after FreeModelLists show that it also clears the feature
    // lists and the lookup model, not only the built lists.
    FTN_GetFirmwareVer_Type1 = ",V52,";
    FeatureLookupModel = "V52";
    FreeModelLists();
    EXPECT_TRUE(UsbCheckGateModels.isEmpty());
    EXPECT_TRUE(CodePageModelsCp.isEmpty());
    EXPECT_TRUE(FTN_GetFirmwareVer_Type1.isEmpty());
    EXPECT_TRUE(FeatureLookupModel.isEmpty());
    // After freeing, the guard lets a new build run, which brings back the real content.
    BuildModelLists();
    EXPECT_TRUE(IsInCommaList("Y7", UsbCheckGateModels));
    // Every built list is comma-wrapped (or left empty on purpose).
    for (const QString* l : {&UsbCheckGateModels, &FtnFlag_VersionMatchModels, &ReleasePaperModels,
                             &PrintTextModeKeyModels, &ZrFamilyModels, &GuardExemptModels}) {
        EXPECT_TRUE(l->startsWith(',') && l->endsWith(',')) << l->toStdString();
    }
    EXPECT_EQ(RfidNoPrepModels, ",AK-S770,");
    EXPECT_TRUE(IsInCommaList("", PrintTextModeKeyModels));  // holds empty entries
    // In a comma-wrapped list the entry count is the comma count minus one: ",a,b," has 3 commas
    // and 2 entries, so these lists hold 8 and 5 entries.
    EXPECT_EQ(GuardExemptModels.count(',') - 1, 8);
    EXPECT_EQ(ZrFamilyModels.count(',') - 1, 5);
    EXPECT_TRUE(SpeedUnfilledModels.isEmpty());
}

TEST_F(Catalogue, BuiltinParameterSetListsCoverTheirKeysExactly)
{
    // The sets count distinct keys, so 44 and 6 are the numbers of different keys in each built-in
    // table.
    std::set<std::string> label, mobile;
    for (const auto& r : LabelFeatureKeyLists())
        label.insert(r.Key);
    for (const auto& r : MobileFeatureKeyLists())
        mobile.insert(r.Key);
    EXPECT_EQ(label.size(), 44u);
    EXPECT_EQ(mobile.size(), 6u);

    bool found = false;
    // Keys match case-sensitively, and each tool type has its own table; found tells a missing key
    // apart from an empty list.
    EXPECT_TRUE(IsInCommaList("V52", BuiltinLabelFeatureModels("V52_ParameterSetting", found)));
    EXPECT_TRUE(found);
    EXPECT_TRUE(BuiltinLabelFeatureModels("v52_ParameterSetting", found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_TRUE(BuiltinLabelFeatureModels("W16P_DFU", found).isEmpty());  // a Mobile key
    EXPECT_FALSE(found);
    EXPECT_TRUE(IsInCommaList("W16P", BuiltinMobileFeatureModels("W16P_DFU", found)));
    EXPECT_TRUE(found);
    // This key has a list only in the Label table, so the Mobile lookup gives an empty text.
    EXPECT_FALSE(BuiltinMobileFeatureModels(KEY_PrinterStatusZrQx, found).size());
    EXPECT_TRUE(IsInCommaList("ZR905K", BuiltinLabelFeatureModels(KEY_PrinterStatusZrQx, found)));
}

TEST_F(Catalogue, LanguageKeysReadByTheseModulesExistInBothLanguages)
{
    const char* keys[] = {
        LANGKEY_UsbIdMismatch,     LANGKEY_VersionTemplate, LANGKEY_VersionPrefix1,
        LANGKEY_VersionPrefix2,    LANGKEY_Version99,       LANGKEY_CrossBorderCaption,
        "Lang_All_00210181_11",    "Lang_All_00210181_12",  "Lang_All_00210181_15",
        "Lang_All_00210181_19",    "Lang_All_00210329_11",  "Lang_All_00210330_11",
    };
    // Every key must have a non-empty value in both language files under both sections, and the
    // version template must carry the "[{0}]" placeholder in each.
    for (const char* file : {"UtilityForLabelLanguage.ini", "UtilityForMobileLanguage.ini"}) {
        const QString path = prt::test::SourceDir() + "/files/" + file;
        // ASSERT stops the test when a language file is absent, so the key checks never run
        // against a missing file.
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        for (const char* section : {"1033", "2052"}) {
            for (const char* key : keys) {
                EXPECT_FALSE(prt::IniReadString(path, section, key).isEmpty())
                    << file << " [" << section << "] " << key;
            }
            EXPECT_TRUE(prt::IniReadString(path, section, LANGKEY_VersionTemplate).contains("[{0}]"))
                << file << " [" << section << "]";
        }
    }
}

namespace {

// Every model an operator can pick: the shipped company list and the model lists of every
// branding profile.
std::set<QString> SelectableModels()
{
    // Names come from the company list, one per line with blank lines skipped, plus every model of
    // every branding profile row; the set drops duplicates. A failed open is reported but the test
    // continues with the profile models only.
    std::set<QString> names;
    QFile f(prt::test::SourceDir() + "/files/CompanyPrinterList_Label.txt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            names.insert(QString::fromUtf8(line.trimmed()));
    for (const TOemProfileRow& row : OemProfileRows())
        for (const QString& m : row.Models)
            names.insert(m);
    return names;
}

} // namespace

// A rule whose list names a model nobody can select never fires: every built-in list of the
// speed, paper-width, code-page, feature-key and ZR rules names selectable models only.
TEST_F(Catalogue, BuiltinRuleListsNameSelectableModels)
{
    const std::set<QString> selectable = SelectableModels();
    TFTNVar ftn;
    // The load has to run before ftn.ModelsCommaList and the global lists below are read; only the
    // lists it builds are checked.
    ftn.LoadFrom(ExePath("files/none.ini"), "Label", QString());  // builds the fixed lists
    // SpeedForce4Model returns a single name, so it is wrapped in commas to go through the same
    // checks as the lists.
    const struct {
        const char* Name;
        QString List;
    } lists[] = {
        {"speed 3", ValueData::SpeedBuiltinList3()},
        {"speed 4", ValueData::SpeedBuiltinList4()},
        {"speed 6", ValueData::SpeedBuiltinList6()},
        {"forced speed", "," + ValueData::SpeedForce4Model() + ","},
        {"width 48", ValueData::PaperWidthBuiltin48()},
        {"width 72", ValueData::PaperWidthBuiltin72()},
        {"wifi", ValueData::FtnWifiSet0()},
        {"wifi type 1", ValueData::FtnWifiSet0Type1()},
        {"wifi type 2", ValueData::FtnWifiSet0Type2L46()},
        {"wifi reset", ValueData::FtnWifiReset0()},
        {"advanced", ValueData::FtnAdvancedSettings0()},
        {"bluetooth", ValueData::FtnBluetoothSetBTFun2()},
        {"basic info", ValueData::FtnReadPrtBasicInfo0()},
        {"ftn models", ftn.ModelsCommaList},
        {"dalp print text", ValueData::FtnDalpPrintTextModels()},
        {"code page T1", ValueData::CodePageT1ModelList()},
        {"code page cp", CodePageModelsCp},
        {"code page by language", CodePageModelsByLanguage},
        {"code page wide", CodePageModelsWide},
        {"zr family", ZrFamilyModels},
        {"speed force list", SpeedForce4Models},
    };
    // Each list must be comma-wrapped, and every non-empty entry must be selectable;
    // SkipEmptyParts leaves empty entries unchecked.
    for (const auto& l : lists) {
        SCOPED_TRACE(l.Name);
        EXPECT_TRUE(l.List.startsWith(',') && l.List.endsWith(',')) << l.List.toStdString();
        for (const QString& m : l.List.split(',', Qt::SkipEmptyParts))
            EXPECT_TRUE(selectable.count(m)) << m.toStdString() << " cannot be selected";
    }
}

// Each printer-type list key that has a built-in list names that list's models in the shipped
// file itself (read as the file stands, without the program's appending), and each of them is
// a model the operator can pick: the file alone tells which models take a function.
TEST_F(Catalogue, ShippedTypeListsNameTheBuiltInModelsOfTheirKeys)
{
    const std::set<QString> selectable = SelectableModels();
    // Groups shared by several rows are joined with ","; for example V52s + "," + Y7s gives
    // "V52,V52R,V52BT,Y7,Y7BT,Kastor Y7".
    const QString V52s = "V52,V52R,V52BT", Y7s = "Y7,Y7BT,Kastor Y7", TE = "TE62,TE62BT";
    const QString V64s = "V64,V64C,TA380,QT-V64,QT-V64BT,GS-PR540D,GS-PR540X";
    const QString ZR = "ZR905K,ZR906,ZR908,ZR910,ZR912";
    const char* label = "PrinterTypeList_Label.ini";
    const char* mobile = "PrinterTypeList_Mobile.ini";
    const struct {
        const char* File;
        const char* Key;
        QString Models;
    } rows[] = {
        {label, "V64WithBT", "V52BT,QT-V64BT"},
        {label, "V64_ParameterSetting", V64s},
        {label, "GetProduceDateByGDS", "V64"},
        {label, "ZR_ParameterSetting", ZR},
        {label, "IPS5", "V64,TE62"},
        {label, "PaperWidth108", "GS-PR540D,GS-PR540X"},
        {label, "GDS", V64s},
        {label, "HaveTwoProtocol", "V64,D45"},
        {label, "IsGeneralDL", V52s + "," + Y7s + "," + TE},
        {label, "x1", "V52"},
        {label, "UseVectorFont", V64s},
        {label, "IsbtnDLF", V64s + "," + ZR},
        {label, "IsbtnDLFile", V52s + "," + V64s},
        {label, "IsbtnGDL", V64s},
        {label, "IsbtnLabelSensorPrintImage", V52s},
        {label, "IsbtnPrinterStatus", V52s + "," + V64s},
        {label, "IsbtnPrinterStatus_ZRQX", ZR + ",QX"},
        {label, "PackageSize4096", V64s},
        {label, "HaveEPL", "D45,ZR905K"},
        {label, "FTN_PaperWidth_1", "TE62"},
        {label, "IsbtnCommandTest", V52s + "," + Y7s + "," + TE + "," + V64s},
        {label, "IsbtnFrontLearn", V52s + "," + Y7s},
        {label, "V52_ParameterSetting", V52s + "," + Y7s + "," + TE},
        {label, "V52_Mileage", V52s},
        {label, "V52_AutoLearn", V52s + "," + Y7s},
        {label, "V52_DfuMode", V52s},
        {label, "V52_PrintSelf", V52s + "," + Y7s + "," + TE},
        {label, "V52_FactorySetting", V52s},
        {label, "V52_PrintTextLanguageDisable", "Kastor Y7"},
        {label, "FTN_PrintTextLanguage_NotVisible", "Kastor Y7"},
        {label, "FTN_Dfu_Head_BinType1", V52s + "," + Y7s},
        {label, "FTN_Dfu_UpdateMethod1", V52s},
        {label, "V52_WithBT", "V52BT,Y7BT,TE62BT"},
        {label, "btnPrintText_DoType1", Y7s},
        {label, "FTN_PrintText_Type1", "TE62"},
        {label, "FTN_GetProduceDate_Type1", V52s},
        {label, "FTN_GetFirmwareVer_Type1", V52s + "," + Y7s},
        {label, "FTN_btnPrintText_Form1", V52s + "," + Y7s},
        {label, "FTN_PrintText_GetPaperMode", "V52"},
        {label, "btnPrintText_ZR905K", "ZR905K"},
        {label, "F58S_ParameterSetting", "F58S"},
        {label, "NotHaveBT", "V52,V64"},
        {label, "IPS6", "TA380,QT-V64"},
        {label, "IPS4", V52s},
        {mobile, "W16P_DFU", "W16P,W16P-C"},
        {mobile, "BTN7_ParameterSetting", "BTN7"},
        {mobile, "NIsbtnSetCodepage", "L44,L46"},
        {mobile, "BTN7_FontDownload", "BTN7"},
        {mobile, "FontPacket1024B", "W16P,HB25"},
        {mobile, "IsbtnHeadFeed", "W16,HB25"},
    };
    std::set<std::string> labelKeys, mobileKeys;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.File) + " " + r.Key);
        // This compares pointers, not text, which works because each row stores one of the two
        // local pointers.
        const bool isLabel = r.File == label;
        (isLabel ? labelKeys : mobileKeys).insert(r.Key);
        const QStringList models = r.Models.split(',');
        // the program's own list of the key holds these models and no others
        bool found = false;
        // The built-in list must equal the row exactly, in the same order and wrapped in commas,
        // so any extra, missing or reordered model fails.
        const QString builtin = isLabel ? BuiltinLabelFeatureModels(r.Key, found) : BuiltinMobileFeatureModels(r.Key, found);
        EXPECT_TRUE(found);
        EXPECT_EQ(builtin, "," + r.Models + ",");
        // the shipped file names each of them, and each can be picked
        const QString shipped = prt::IniReadString(prt::test::SourceDir() + "/files/" + r.File, "ParameterSet", r.Key, QString());
        for (const QString& m : models) {
            EXPECT_TRUE(IsInCommaList(m, shipped)) << m.toStdString() << " not in " << shipped.toStdString();
            EXPECT_TRUE(selectable.count(m)) << m.toStdString() << " cannot be selected";
        }
    }
    // every key with a built-in list has its row
    EXPECT_EQ(labelKeys.size(), LabelFeatureKeyLists().size());
    EXPECT_EQ(mobileKeys.size(), MobileFeatureKeyLists().size());
}

// The one model with the short code-page table is a receipt printer (an ESC/POS model of the
// shipped protocol list), not a label printer.
TEST_F(Catalogue, ShortCodePageTableBelongsToAReceiptModel)
{
    // The ESC entry of the Protocol section lists the shipped models that use that protocol.
    const QString escList = prt::IniReadString(prt::test::SourceDir() + "/files/ProtocolType.ini",
                                               "Protocol", "ESC");
    const QStringList members = ValueData::CodePageT1ModelList().split(',', Qt::SkipEmptyParts);
    // ASSERT ends the test unless the list has exactly one member, so first() below is only
    // reached on a one-member list.
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.first(), "Z34");
    EXPECT_TRUE(IsInCommaList(members.first(), escList)) << escList.toStdString();
}
