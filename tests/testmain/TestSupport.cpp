/*
 * Shared helpers for the tests. A message-box handler is swapped in to record calls. Synthetic
 * mouse clicks are fed through the window-system entry point with chosen timestamps, and the
 * double-click scenarios are built on them. Environment variables and temporary folders are
 * scoped, and there are helpers to write and read files. Minimal picture heads carry checksums
 * computed here, and a checker looks at window captions. The scoped classes restore the earlier
 * state in their destructors, so they must outlive what they affect. An ASSERT inside a void
 * helper ends only that helper, not the calling test.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestmouse.h>
#include <gtest/gtest.h>
#include <algorithm>

namespace prt::test {

MsgBoxRecorder::MsgBoxRecorder(int answer) : answer_(answer)
{
    // The handler captures this, so the recorder must stay alive while installed. Recorders nest
    // only when they are destroyed in reverse order, because each one restores the handler it
    // found.
    previous_ = prt::SetMessageBoxHandler([this](const prt::MsgBoxCall& c) {
        calls_.push_back(c);
        return answer_;
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    prt::SetMessageBoxHandler(previous_);
}

void MouseClickAt(QWidget* widget, int pressMs, int holdMs)
{
    QWidget* top = widget->window();
    // windowHandle() is null until the window is shown, hence the assertion.
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the widget's window is not shown";
    const QPoint middle = widget->rect().center();
    // The event goes to the top-level window, so the position is relative to it. For example, an
    // 80x24 button at (20,30) is clicked at (60,42).
    const QPointF local = widget->mapTo(top, middle);
    const QPointF global = widget->mapToGlobal(middle);
    // The double-click check compares these stamps, not the wall clock, so callers choose pressMs
    // to put clicks inside or outside the interval.
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, pressMs);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, pressMs + holdMs);
}

namespace {

// After a click at `firstMs` that left the window idle: the double-click's second click
// (150 ms later) starts nothing; a click of its own (600 ms after the first) starts again
// and is waited for.
void SecondClickStartsNothing(QWidget* button, int firstMs, const std::function<bool()>& running,
                              const std::function<void()>& waitForSender, const std::function<int()>& starts)
{
    // 150 ms after the previous press is within the 400 ms interval and pairs with that press. 600
    // ms is outside the interval, so that click stands alone.
    MouseClickAt(button, firstMs + 150);  // the double-click's second click
    EXPECT_FALSE(running());
    EXPECT_EQ(starts(), 1) << "no second start";
    MouseClickAt(button, firstMs + 600);  // a click of its own
    EXPECT_TRUE(running());
    waitForSender();
    EXPECT_EQ(starts(), 2);
}

} // namespace

void DoubleClickOnCancel(const TCancelButton& b)
{
    const ScopedDoubleClickInterval doubleClick(400);
    MouseClickAt(b.button, 1000);
    ASSERT_TRUE(b.running());
    ASSERT_TRUE(WaitFor(b.held));
    // 2000 ms after the first press, beyond the interval, so Cancel is a single click. The click
    // at 3150 then pairs with it.
    MouseClickAt(b.button, 3000);  // Cancel
    b.release();
    b.waitForSender();
    EXPECT_FALSE(b.running());
    EXPECT_EQ(b.starts(), 1);
    SecondClickStartsNothing(b.button, 3000, b.running, b.waitForSender, b.starts);
}

void DoubleClickOnReset(const TResetButton& b)
{
    const ScopedDoubleClickInterval doubleClick(400);
    MouseClickAt(b.button, 1000);
    b.waitForSender();
    ASSERT_TRUE(b.running()) << "a failed transfer leaves the button as Cancel";
    ASSERT_EQ(b.starts(), 1);
    // 4000 ms after the start click, so this counts as a first click, and 5150 is its second.
    MouseClickAt(b.button, 5000);  // sets the window back
    EXPECT_FALSE(b.running());
    SecondClickStartsNothing(b.button, 5000, b.running, b.waitForSender, b.starts);
}

ScopedEnv::ScopedEnv(const char* name, const QString& value) : name_(name)
{
    // old_ is set only when the variable exists, so a variable that was set but empty is restored
    // as empty rather than removed.
    if (qEnvironmentVariableIsSet(name))
        old_ = qgetenv(name);
    qputenv(name, value.toUtf8());
}

ScopedEnv::~ScopedEnv()
{
    if (old_)
        qputenv(name_.constData(), *old_);
    else
        qunsetenv(name_.constData());
}

void WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString WriteDiagonalPicture(const QString& path, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        img.setPixel(y % w, y, qRgb(0, 0, 0));
    EXPECT_TRUE(img.save(path, "PNG")) << path.toStdString();
    return path;
}

QByteArray ReadTestFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TempProgramTree::TempProgramTree()
    : exe_("PRT_EXE_DIR", dir_.path() + "/prog"),
      data_("LOCALAPPDATA", dir_.path() + "/data"),
      xdgData_("XDG_DATA_HOME", dir_.path() + "/xdgdata"),
      config_("XDG_CONFIG_HOME", dir_.path() + "/config"),
      dev_("PRT_DEV_ROOT", dir_.path() + "/dev")
{
    QDir().mkpath(FilesDir());
    QDir().mkpath(DataDir());
    QDir().mkpath(DevDir());
}

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

std::string ToHex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

QStringList UnreadableFilePaths(const QString& dir, const QString& name)
{
    const QString base = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    QStringList paths;
    EXPECT_TRUE(QDir().mkpath(base + name));
    paths << base + name;
    const QString noRead = base + QStringLiteral("noread-") + name;
    WriteTestFile(noRead, "data");
    // With only owner write rights the file cannot be opened for reading. Where root can still
    // open it, the path is left out.
    QFile::setPermissions(noRead, QFileDevice::WriteOwner);
    QFile probe(noRead);
    if (!probe.open(QIODevice::ReadOnly))
        paths << noRead;
    return paths;
}

namespace {

uint32_t Crc32(const QByteArray& bytes)
{
    // Standard CRC-32 (reflected polynomial 0xEDB88320, start and final XOR all ones), as PNG
    // chunks carry it. It is computed over a chunk's type and data, never its length.
    uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

QByteArray Be(uint32_t v, int bytes)
{
    QByteArray b(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
    return b;
}

QByteArray Le(uint32_t v, int bytes)
{
    QByteArray b(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<char>(v >> (8 * i));
    return b;
}

} // namespace

QByteArray PngHeadClaiming(uint32_t width, uint32_t height, int bitDepth, int colourType)
{
    // The 13 IHDR data bytes are width, height, depth and colour type, then three zero bytes. The
    // data chunk has length 0, so its CRC covers only its type.
    const QByteArray chunk = QByteArray("IHDR") + Be(width, 4) + Be(height, 4) + static_cast<char>(bitDepth) +
                             static_cast<char>(colourType) + Hex("00 00 00");
    const QByteArray data("IDAT");  // the reader stops at the first data chunk
    return Hex("89 50 4E 47 0D 0A 1A 0A") + Be(13, 4) + chunk + Be(Crc32(chunk), 4) + Be(0, 4) + data +
           Be(Crc32(data), 4);
}

QByteArray BmpHeadClaiming(int32_t width, int32_t height)
{
    // The 14-byte file header plus the 40-byte information header make 54, used both as the file
    // size and as the pixel offset, since there are no rows. The 24 zero bytes complete the 40
    // bytes after width, height, planes and bits. A negative height keeps its two's-complement
    // bits through the cast.
    return QByteArray("BM") + Le(54, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(uint32_t(width), 4) +
           Le(uint32_t(height), 4) + Le(1, 2) + Le(24, 2) + QByteArray(24, '\0');
}

QByteArray JpegHeadClaiming(uint16_t width, uint16_t height)
{
    // Height precedes width in the frame header, as the JPEG layout orders them.
    return Hex("FF D8 FF C0 00 0B 08") + Be(height, 2) + Be(width, 2) + Hex("01 01 11 00") +
           Hex("FF DA 00 08 01 01 00 00 3F 00") + Hex("FF D9");
}

void ShortSleep(uint32_t ms)
{
    // Any wait is capped at 5 ms: 1000 sleeps 5, and 0 returns at once.
    if (ms > 0)
        QThread::msleep(std::min<uint32_t>(ms, 5));
}

QString SourceDir()
{
    const QString v = qEnvironmentVariable("PRT_SOURCE_DIR");
    return v.isEmpty() ? QDir::currentPath() : v;
}

QStringList CaptionFaults(QWidget* w)
{
    QStringList faults;
    const QStringList marks = {"::", "\uFF1A\uFF1A", ":\uFF1A", "\uFF1A:", "\u00BB", "\u00AB"};
    auto check = [&](QWidget* c, const QString& text, bool mayBeEmpty) {
        // The window itself is always checked. Children hidden within it are skipped.
        if (c != w && !c->isVisibleTo(w))
            return;
        const QString at = c->objectName() + " \"" + text + "\"";
        if (text.trimmed().isEmpty() && !mayBeEmpty)
            faults << at + " blank";
        for (const QString& m : marks)
            if (text.contains(m))
                faults << at + " " + m;
        // A child narrower than its minimum size hint shows its caption clipped.
        if (c != w && c->width() < c->minimumSizeHint().width())
            faults << at + " cut";
    };
    check(w, w->windowTitle(), false);
    for (QLabel* l : w->findChildren<QLabel*>())
        check(l, l->text(), !l->objectName().startsWith("lbl") || l->objectName().contains("Progress"));
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        check(b, b->text(), qobject_cast<QCheckBox*>(b) != nullptr);
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        check(g, g->title(), false);
    return faults;
}

} // namespace prt::test
