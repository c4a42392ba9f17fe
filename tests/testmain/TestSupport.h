#pragma once
// Small fixtures shared by the tests.
#include "PrtMsgBox.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace prt::test {

// Records every message box while alive and answers each with `answer`.
class MsgBoxRecorder {
public:
    explicit MsgBoxRecorder(int answer = prt::IDOK_);
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    const std::vector<prt::MsgBoxCall>& calls() const { return calls_; }
    // The text of every box so far, in order.
    QStringList texts() const
    {
        QStringList t;
        for (const prt::MsgBoxCall& c : calls_)
            t << c.text;
        return t;
    }
    void setAnswer(int answer) { answer_ = answer; }
    void clear() { calls_.clear(); }

private:
    std::vector<prt::MsgBoxCall> calls_;
    int answer_;
    prt::MsgBoxHandler previous_;
};

// The desktop's double-click interval for a while (a mouse click on Cancel pressed within
// it of the press that started the download is taken for the second click of a
// double-click on Download).
class ScopedDoubleClickInterval {
public:
    explicit ScopedDoubleClickInterval(int ms) : old_(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
    }
    ~ScopedDoubleClickInterval() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(old_); }
    ScopedDoubleClickInterval(const ScopedDoubleClickInterval&) = delete;
    ScopedDoubleClickInterval& operator=(const ScopedDoubleClickInterval&) = delete;

private:
    int old_;
};

// A left click on the middle of a shown widget as the window system hands it to the
// widget's window: the press stamped pressMs and the release holdMs later (event times in
// ms, the window system's clock), each delivered before the call returns.
void MouseClickAt(QWidget* widget, int pressMs, int holdMs = 40);

// A double-click on a Download button that became Cancel, clicked as the window system
// does with the desktop's double-click interval at 400 ms: the click that starts the
// download (pressed at 1000 ms); once its sender holds (`held`), Cancel (3000); `release`
// (the sender's waits pass from then on) and `waitForSender`; the double-click's second
// click (3150), which must start nothing (`running` stays false, `starts` stays 1); and a
// click of its own (3600), which starts again (`starts` 2) and is waited for.
struct TCancelButton {
    QWidget* button = nullptr;
    std::function<bool()> running, held;
    std::function<void()> release, waitForSender;
    std::function<int()> starts;
};
void DoubleClickOnCancel(const TCancelButton& b);

// A double-click on a Download button left as Cancel by a failed transfer (its error shown),
// clicked as the window system does with the desktop's double-click interval at 400 ms:
// the click that starts the transfer (pressed at 1000 ms), `waitForSender` (the transfer
// fails: `running` stays, `starts` is 1); the double-click's first click (5000), which sets
// the window back (`running` false); its second click (5150), which must start nothing
// (`running` stays false, `starts` stays 1); and a click of its own (5600), which starts
// again (`starts` 2) and is waited for.
struct TResetButton {
    QWidget* button = nullptr;
    std::function<bool()> running;
    std::function<void()> waitForSender;
    std::function<int()> starts;
};
void DoubleClickOnReset(const TResetButton& b);

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> old_;
};

// Writes a file for a test (folders made as needed); a file that cannot be written fails
// the running test.
void WriteTestFile(const QString& path, const QByteArray& bytes);
// The file's bytes, empty when it cannot be read.
QByteArray ReadTestFile(const QString& path);
// Saves a white w x h PNG with a black diagonal (one dot a row) at path; returns the path.
QString WriteDiagonalPicture(const QString& path, int w, int h);

// A private program folder (with files/), user data folder, config folder and developer
// root, set through the environment for the lifetime of the object, so a test never
// touches another's files or the user's.
class TempProgramTree {
public:
    TempProgramTree();
    TempProgramTree(const TempProgramTree&) = delete;
    TempProgramTree& operator=(const TempProgramTree&) = delete;

    QString Root() const { return dir_.path() + "/"; }
    QString ProgDir() const { return Root() + "prog/"; }
    QString FilesDir() const { return ProgDir() + "files/"; }
    QString DataDir() const { return Root() + "data/"; }
    QString DevDir() const { return Root() + "dev/"; }
    QString ConfigDir() const { return Root() + "config/PrtUtility/"; }

private:
    QTemporaryDir dir_;
    ScopedEnv exe_, data_, xdgData_, config_, dev_;
};

// Bytes from a hex text such as "1B 1C 26" (blanks ignored).
QByteArray Hex(const char* text);
// Hex text "1B 1C 26" of bytes, for readable assertion messages.
std::string ToHex(const QByteArray& bytes);

// Paths under dir where something is that cannot be read as a file: a folder named
// `name`, and, where read rights are enforced (not for root), a file "noread-" + name
// without them.
QStringList UnreadableFilePaths(const QString& dir, const QString& name);

// Heads of picture files that state a size and hold no pixels, for sizes no test should
// write out. PNG: the signature, an IHDR chunk (with its CRC) and an empty data chunk;
// BMP: the file header and a 40-byte information header (24 bits a pixel; a negative
// height is a picture stored top-down) and no rows; JPEG: SOI, a one-component SOF0
// and a scan header.
QByteArray PngHeadClaiming(uint32_t width, uint32_t height, int bitDepth = 8, int colourType = 2);
QByteArray BmpHeadClaiming(int32_t width, int32_t height);
QByteArray JpegHeadClaiming(uint16_t width, uint16_t height);

// Source folder of the project (for shipped files in files/).
// Visible captions of a shown window that are blank, cut short by their place, or carry
// a stray mark or doubled punctuation; one line each.
QStringList CaptionFaults(QWidget* w);

QString SourceDir();

// A sleep hook (prt::SetSleepHook) for links to the simulator over the network: the link's
// waits are cut short, not skipped, so the simulator's thread gets a few ms to answer before
// a read's own grace time starts, also on a loaded machine.
void ShortSleep(uint32_t ms);

// Polls `pred` every 10 ms for up to 3 s (another thread, such as the simulator, is to
// make it true); true as soon as it holds.
template <typename Pred>
bool WaitFor(Pred pred)
{
    for (int i = 0; i < 300; ++i) {
        if (pred())
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Runs this thread's event loop (a window's timers and queued signals) until `pred` holds or
// `ms` have passed; whether it held.
template <typename Pred>
bool RunUntil(Pred pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace prt::test
