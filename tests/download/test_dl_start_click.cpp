// The guard of a Download button that becomes Cancel: the second click of a double-click
// is told from a later click by the clicks' own event times, whatever time the window
// thread spent between them.
#include "TestSupport.h"
#include "mdlDLCommon.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using prt::test::MouseClickAt;

// A window with a Download button as the download windows handle it: the second click of
// a double-click does nothing; else a click starts (and then does the window's own work on
// the window thread: a printer query, a picture conversion) or, while it runs, cancels.
class DlStartClick : public ::testing::Test {
protected:
    DlStartClick()
    {
        window.resize(240, 100);
        button = new QPushButton(QStringLiteral("Download"), &window);
        button->setGeometry(20, 20, 140, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
        guard.Watch(button);
        window.show();
    }
    void Click()
    {
        if (guard.IsSecondClick()) {
            ++ignored;
            return;
        }
        if (!running) {
            running = true;
            ++starts;
            guard.Started();
            if (work)
                work();
            return;
        }
        guard.Cancelled();
        ++cancels;
        running = false;
    }
    void Reset()
    {
        running = false;
        ignored = cancels = starts = 0;
    }
    // Space pressed and let go on the focused button.
    void KeyClick()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::sendEvent(button, &release);
    }
    // A click whose events carry 64-bit times as they stand (a window system that stamps
    // them on its own 32-bit clock).
    void StampedClick(quint64 pressMs)
    {
        const QPointF at = button->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(pressMs);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        release.setTimestamp(pressMs + 40);
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::sendEvent(button, &release);
    }

    QWidget window;
    QPushButton* button = nullptr;
    prt::dl::TDLStartClick guard;
    std::function<void()> work;
    bool running = false;
    int ignored = 0;
    int cancels = 0;
    int starts = 0;
};

enum class By { Mouse, Keyboard, Code };

} // namespace

// Within the interval of the first press, by the events' times: a mouse click is the
// double-click's second click, and a click after it still cancels. A click by keyboard or
// code is no second click, and a download it starts has no first click to be near.
TEST_F(DlStartClick, OnlyAMouseClickPressedWithinTheIntervalOfTheStartIsASecondClick)
{
    const prt::test::ScopedDoubleClickInterval doubleClick(400);
    struct Case {
        const char* what;
        By first;
        By second;
        int afterMs;  // second press after the first (mouse clicks)
        bool secondIgnored;
    };
    const Case cases[] = {
        {"double-click", By::Mouse, By::Mouse, 150, true},
        {"slow double-click", By::Mouse, By::Mouse, 399, true},
        {"click at the interval", By::Mouse, By::Mouse, 400, false},
        {"later click", By::Mouse, By::Mouse, 2000, false},
        {"key at once", By::Mouse, By::Keyboard, 0, false},
        {"code at once", By::Mouse, By::Code, 0, false},
        {"started by key, mouse at once", By::Keyboard, By::Mouse, 0, false},
        {"started by code, mouse at once", By::Code, By::Mouse, 0, false},
    };
    int base = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        base += 10000;
        const auto click = [&](By by, int at) {
            switch (by) {
            case By::Mouse: MouseClickAt(button, at); break;
            case By::Keyboard: KeyClick(); break;
            case By::Code: button->click(); break;
            }
        };
        click(c.first, base);
        ASSERT_TRUE(running);
        click(c.second, base + c.afterMs);
        EXPECT_EQ(ignored, c.secondIgnored ? 1 : 0);
        EXPECT_EQ(cancels, c.secondIgnored ? 0 : 1);
        if (c.secondIgnored) {
            MouseClickAt(button, base + 3000);  // the operator's Cancel
            EXPECT_EQ(cancels, 1);
            EXPECT_FALSE(running);
        }
    }
}

// The first click's work keeps the window thread busy for longer than the interval while
// the second click of the double-click waits in the queue: that click, pressed 60 ms after
// the first, is still no cancel. A click pressed after the interval is.
TEST_F(DlStartClick, ASecondClickQueuedBehindLongWorkIsNoCancel)
{
    const prt::test::ScopedDoubleClickInterval doubleClick(100);
    const int start = 50000;
    work = [&] {
        QMetaObject::invokeMethod(
            &window, [&] { MouseClickAt(button, start + 60); }, Qt::QueuedConnection);
        QThread::msleep(250);  // the slow step: a picture conversion, a printer query
    };
    MouseClickAt(button, start);
    work = {};
    ASSERT_TRUE(running);
    EXPECT_EQ(ignored + cancels, 0) << "the second click waited for the first's work";
    QCoreApplication::processEvents();
    EXPECT_EQ(ignored, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(running);
    MouseClickAt(button, start + 300);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(running);
}

// Window systems stamp mouse events in ms on a 32-bit clock that wraps (X11 every 49
// days): a double-click across the wrap is a double-click still.
TEST_F(DlStartClick, ADoubleClickAcrossTheClockWrapIsNoCancel)
{
    const prt::test::ScopedDoubleClickInterval doubleClick(400);
    StampedClick(0xFFFFFFF0u);
    ASSERT_TRUE(running);
    StampedClick(0x60u);  // 0x70 ms after the first press
    EXPECT_EQ(ignored, 1);
    EXPECT_EQ(cancels, 0);
    StampedClick(0x1000u);
    EXPECT_EQ(cancels, 1);
}

// A double-click on the button while the download runs: its first click cancels, its
// second starts nothing. A click after the interval starts again; so does one at once when
// the cancel came by keyboard or code (no mouse time to be near).
TEST_F(DlStartClick, TheSecondClickOfADoubleClickOnCancelStartsNothing)
{
    const prt::test::ScopedDoubleClickInterval doubleClick(400);
    struct Case {
        const char* what;
        By cancel;
        int afterMs;  // the next mouse press after the cancel's
        bool startsAgain;
    };
    const Case cases[] = {
        {"double-click", By::Mouse, 150, false},
        {"slow double-click", By::Mouse, 399, false},
        {"click at the interval", By::Mouse, 400, true},
        {"cancelled by key, mouse at once", By::Keyboard, 0, true},
        {"cancelled by code, mouse at once", By::Code, 0, true},
    };
    int base = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        base += 10000;
        MouseClickAt(button, base);
        ASSERT_TRUE(running);
        switch (c.cancel) {
        case By::Mouse: MouseClickAt(button, base + 2000); break;
        case By::Keyboard: KeyClick(); break;
        case By::Code: button->click(); break;
        }
        ASSERT_EQ(cancels, 1);
        ASSERT_FALSE(running);
        MouseClickAt(button, base + 2000 + c.afterMs);
        EXPECT_EQ(running, c.startsAgain);
        EXPECT_EQ(starts, c.startsAgain ? 2 : 1);
        EXPECT_EQ(ignored, c.startsAgain ? 0 : 1);
    }
}

// The clicks are timed by their presses, as the window system stamped them, however long
// each is held: presses 380 ms apart make a double-click even when the second is held
// 100 ms (the releases 440 ms apart); presses 450 ms apart do not, even when the first is
// held 390 ms (the releases 100 ms apart).
TEST_F(DlStartClick, ClicksAreTimedByTheirPressesNotTheirReleases)
{
    const prt::test::ScopedDoubleClickInterval doubleClick(400);
    MouseClickAt(button, 20000);
    ASSERT_TRUE(running);
    MouseClickAt(button, 20380, 100);
    EXPECT_EQ(ignored, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(running);

    Reset();
    MouseClickAt(button, 30000, 390);
    ASSERT_TRUE(running);
    MouseClickAt(button, 30450);
    EXPECT_EQ(ignored, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(running);
}
