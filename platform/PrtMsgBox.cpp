/*
 * Shows message boxes through a replaceable handler. MessageBoxPrt calls the handler set by
 * SetMessageBoxHandler when there is one; otherwise it shows a modal QMessageBox on the GUI
 * thread, or writes a line to stderr elsewhere, translating the icon and button bits of flags.
 * ApplyToolkitLanguage installs Qt's own qtbase translation for a language id, keeping one
 * translator across calls.
 */
#include "PrtMsgBox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMessageBox>
#include <QThread>
#include <cstdio>
#include <mutex>

namespace prt {
namespace {
std::mutex g_mutex;
MsgBoxHandler g_handler;

int ShowReal(const MsgBoxCall& c)
{
    // Only the low four bits select the buttons; any value other than MB_OKCANCEL_ shows OK alone.
    const bool okCancel = (c.flags & 0xF) == MB_OKCANCEL_;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // No widgets (command-line tools, worker threads): report on stderr and take the
    // safe default button.
    if (!app || QThread::currentThread() != app->thread()) {
        std::fprintf(stderr, "[%s] %s\n", c.caption.toLocal8Bit().constData(), c.text.toLocal8Bit().constData());
        // Without a box the default button is the answer, so an OK/Cancel call with the second
        // button as default returns Cancel.
        if (okCancel && (c.flags & MB_DEFBUTTON2_))
            return IDCANCEL_;
        return IDOK_;
    }
    QMessageBox box;
    box.setWindowTitle(c.caption);
    box.setText(c.text);
    switch (MsgBoxIconOf(c.flags)) {
    case MsgBoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgBoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgBoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgBoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgBoxIcon::None: break;
    }
    if (okCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton((c.flags & MB_DEFBUTTON2_) ? QMessageBox::Cancel : QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (c.flags & MB_TOPMOST_)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box.exec() == QMessageBox::Ok ? IDOK_ : IDCANCEL_;
}
} // namespace

MsgBoxIcon MsgBoxIconOf(unsigned flags)
{
    // the icon is one value in bits 4-7 (0x30 is the warning icon, not the error bit)
    if ((flags & 0xF0) == MB_ICONWARNING_)
        return MsgBoxIcon::Warning;
    if (flags & MB_ICONERROR_)
        return MsgBoxIcon::Error;
    if ((flags & 0xF0) == MB_ICONQUESTION_)
        return MsgBoxIcon::Question;
    if (flags & MB_ICONINFORMATION_)
        return MsgBoxIcon::Information;
    return MsgBoxIcon::None;
}

int MessageBoxPrt(const QString& text, const QString& caption, unsigned flags)
{
    MsgBoxCall call{text, caption, flags};
    MsgBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The handler is copied under the lock and called outside it, so a handler can show
        // another box or swap the handler without deadlocking the non-recursive mutex.
        handler = g_handler;
    }
    if (handler)
        return handler(call);
    return ShowReal(call);
}

MsgBoxHandler SetMessageBoxHandler(MsgBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The previous handler is returned for the caller to put back; an empty handler brings back
    // the real boxes.
    MsgBoxHandler old = std::move(g_handler);
    g_handler = std::move(handler);
    return old;
}

} // namespace prt

namespace prt {

bool ApplyToolkitLanguage(int lcid)
{
    static std::mutex mutex;
    static QTranslator* current = nullptr;
    static int currentLcid = 0;
    static QCoreApplication* currentApp = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    QCoreApplication* app = QCoreApplication::instance();
    // A new application instance does not match the cached one, so its translator is loaded again.
    if (lcid == currentLcid && app == currentApp)
        return current != nullptr;  // already in place: language loads repeat often
    currentLcid = lcid;
    currentApp = app;
    // The previous translator is removed and deleted before anything else, so an English or
    // unknown id leaves no translation installed.
    if (current) {
        if (app)
            QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    const char* locale = nullptr;
    switch (lcid) {
    case 2052: locale = "zh_CN"; break;
    case 1028: locale = "zh_TW"; break;
    case 1041: locale = "ja"; break;
    case 1042: locale = "ko"; break;
    case 1049: locale = "ru"; break;
    case 1046: locale = "pt_BR"; break;
    case 1034: locale = "es"; break;
    default: return false;  // English: the toolkit's own words
    }
    // With no application the id is still recorded, so repeated calls return false at once until
    // an application exists.
    if (!app)
        return false;
    auto* t = new QTranslator;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QStringLiteral("qtbase_") + QLatin1String(locale), dir)) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    current = t;
    return true;
}

} // namespace prt
