#include "mdlDLCommon.h"

#include "PrinterCMD.h"

#include "PrtMsgBox.h"
#include "PrtPaths.h"
#include "PrtTexts.h"
#include "mdlKesaVar.h"
#include "mdlGlobalVar.h"
#include "mdlPrinterLib.h"
#include "mdlPubFunc.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

namespace prt::dl {

// The clicks on the watched button, as the mouse makes them. The button emits clicked()
// while it handles the left release, so the release is handed to the button here, inside
// the filter: for as long as the button's handlers run, `clicking` holds the press time of
// the click they are handling. A click by keyboard or by code comes without a release
// and finds it empty.
class TDLStartClick::Clicks : public QObject {
public:
    std::optional<quint64> clicking;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (type != QEvent::MouseButtonRelease) {
            // the second press of a double-click reaches a widget as the double-click alone
            pressed_ = mouse->timestamp();
            return false;
        }
        const std::optional<quint64> outer = clicking;  // a click handled inside another's handler
        clicking = pressed_.value_or(mouse->timestamp());
        pressed_.reset();
        const QPointer<Clicks> alive(this);
        watched->event(event);
        if (alive)
            clicking = outer;
        return true;  // delivered
    }

private:
    std::optional<quint64> pressed_;
};

TDLStartClick::TDLStartClick() : clicks_(std::make_unique<Clicks>()) {}

TDLStartClick::~TDLStartClick() = default;

void TDLStartClick::Watch(QAbstractButton* button)
{
    button->installEventFilter(clicks_.get());
}

void TDLStartClick::Started()
{
    acted_ = clicks_->clicking;
}

void TDLStartClick::Cancelled()
{
    acted_ = clicks_->clicking;
}

bool TDLStartClick::IsSecondClick() const
{
    if (!acted_ || !clicks_->clicking)
        return false;
    // Window systems stamp events in ms on a 32-bit clock that wraps (X11 every 49 days):
    // the time between the two presses is their difference modulo 2^32.
    const quint32 between = static_cast<quint32>(*clicks_->clicking - *acted_);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return interval > 0 && between < static_cast<quint32>(interval);
}

namespace {

TDLOpenFileDialog& DialogHook()
{
    static TDLOpenFileDialog hook;
    return hook;
}


} // namespace

QString DLText(const char* key)
{
    return prt::LangText(QLatin1String(key));
}

void SetDLOpenFileDialog(TDLOpenFileDialog dialog)
{
    DialogHook() = std::move(dialog);
}

QString DLGetOpenFileName(QWidget* parent, const QString& filter)
{
    if (DialogHook())
        return DialogHook()(parent, filter);
    // "desc|patterns" -> "desc (patterns)" with blanks between the patterns
    const QString desc = filter.section(QLatin1Char('|'), 0, 0);
    QString patterns = filter.section(QLatin1Char('|'), 1, 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QFileDialog::getOpenFileName(parent, QString(), QString(), desc + QStringLiteral(" (") + patterns + ")");
}

QString DLWorkBmpPath()
{
    const QString dir = prt::DataHomeDir() + QStringLiteral("KesaUtility/");
    QDir().mkpath(dir);
    return dir + QStringLiteral("DLWork.bmp");
}

QString DLOemCo()
{
    return GetKesaVar()->OemCo;
}

QString DLFileReadFailure(const QString& path, const QString& missingText)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return missingText;
    return ReplaceFirst(DLText("Lang_All_00010011_11"), "{0}", QDir::toNativeSeparators(path));
}

QString DLChosenFileRefusal(const QString& path, const QString& missingText)
{
    QFile file(path);
    if (!path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        return QString();
    return DLFileReadFailure(path, missingText);
}

bool DLReadChosenFile(const QString& path, QByteArray& data)
{
    data.clear();
    if (!path.isEmpty() && QFileInfo(path).isFile() && ReadFileToBytes(path, data))
        return true;
    DLErrorText(DLFileReadFailure(path, DLText("_Err_FileNotExist")));
    return false;
}

void DLErrorText(const QString& text)
{
    prt::MessageBoxPrt(text, DLText("_MSG_Title_Error"), prt::MB_ICONERROR_);
}

void DLError(const char* key)
{
    DLErrorText(DLText(key));
}

void DLInfo(const char* key)
{
    prt::MessageBoxPrt(DLText(key), DLText("_MSG_Title_Message"), prt::MB_ICONINFORMATION_);
}

void DLWarn(const char* key, unsigned icon)
{
    prt::MessageBoxPrt(DLText(key), DLText("_MSG_Title_Warn"), icon);
}

TDLSdkKindGuard::TDLSdkKindGuard() : old_(GetPrinterSdkKind()), active_(true)
{
    SetPrinterSdkKind(1);
}

TDLSdkKindGuard::~TDLSdkKindGuard()
{
    Restore();
}

void TDLSdkKindGuard::Restore()
{
    if (!active_)
        return;
    active_ = false;
    SetPrinterSdkKind(old_);
}

bool DLDoTwoArgsOnOpenPort(bool portOpen, const QByteArray& key, const QByteArray& argument, const QString& value)
{
    const QByteArray cmd = BuildDoTwoArgsValueCommand(key, argument, value);
    if (!portOpen || cmd.isEmpty())
        return CmdDoTwoArgsValue(key, argument, value);  // its own open, or its refusal
    const int code = PrtWriteData(cmd);
    SetCmdLastResult(code);
    return code != 0;
}

TDLStoredState& DLStored()
{
    static TDLStoredState state;
    return state;
}

} // namespace prt::dl
