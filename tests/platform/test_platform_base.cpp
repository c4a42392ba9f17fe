/*
 * Tests the platform helpers: message boxes go to a recorder that answers with a chosen button and
 * keeps each call's text, caption and flags; icons are read from flags; language texts come from a
 * clearable store; data folders follow environment variables set for one scope.
 */
#include "PrtMsgBox.h"
#include "PrtPaths.h"
#include "PrtTexts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace prt;

TEST(MessageBoxHelper, RecorderReceivesBoxesAndAnswers)
{
    test::MsgBoxRecorder rec(IDCANCEL_);
    EXPECT_EQ(MessageBoxPrt("text", "cap", MB_OKCANCEL_ | MB_ICONQUESTION_ | MB_DEFBUTTON2_), IDCANCEL_);
    ASSERT_EQ(rec.calls().size(), 1u);
    EXPECT_EQ(rec.calls()[0].text, "text");
    EXPECT_EQ(rec.calls()[0].caption, "cap");
    // The three flags OR together to 0x121.
    EXPECT_EQ(rec.calls()[0].flags, 0x121u);
}

// The icon of a box is one value of its flags' second hex digit: the warning icon (0x30)
// holds the error icon's bit but is no error box.
TEST(MessageBoxHelper, EachIconFlagShowsItsIcon)
{
    struct Case {
        unsigned flags;
        MsgBoxIcon icon;
    } cases[] = {
        {0x00, MsgBoxIcon::None},        {0x10, MsgBoxIcon::Error},
        {0x20, MsgBoxIcon::Question},    {0x21 | 0x100, MsgBoxIcon::Question},
        {0x30, MsgBoxIcon::Warning},     {0x30 | 0x40000, MsgBoxIcon::Warning},
        {0x40, MsgBoxIcon::Information}, {0x01, MsgBoxIcon::None},
    };
    // std::hex makes a failing case print its flags in hexadecimal.
    for (const Case& c : cases)
        EXPECT_EQ(MsgBoxIconOf(c.flags), c.icon) << std::hex << c.flags;
}

TEST(LangTextStore, MissingKeyIsEmpty)
{
    ClearLangTexts();
    EXPECT_TRUE(LangText("_Err_OpenPort").isEmpty());
    SetLangText("_Err_OpenPort", "Open port failed");
    EXPECT_EQ(LangText("_Err_OpenPort"), "Open port failed");
    // Cleared again so this test's text does not reach later tests.
    ClearLangTexts();
}

TEST(Paths, EnvironmentChoosesFolders)
{
    test::ScopedEnv root("PRT_DEV_ROOT", "/tmp/devroot");
    // An empty LOCALAPPDATA does not choose the folder, so XDG_DATA_HOME does; each result ends
    // with a slash.
    test::ScopedEnv data("LOCALAPPDATA", "");
    test::ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdgdata");
    EXPECT_EQ(DevRootDir(), "/tmp/devroot/");
    EXPECT_EQ(DataHomeDir(), "/tmp/xdgdata/");
}
