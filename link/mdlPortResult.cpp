/*
 * Turns engine result codes into user text: PortResultWords looks up a code's language text only
 * for the codes HasWords lists, and the message builders append those words in parentheses, so a
 * code without words leaves the message as it was.
 */
#include "mdlPortResult.h"

#include "PrtSdk.h"
#include "PrtTexts.h"

namespace {

// The codes the engine gives; their words are under "_PortResult" and the code
// ("_PortResult-13") in the language file.
bool HasWords(int code)
{
    using namespace prt::sdk;
    switch (code) {
    case PRT_ALREADY_OPEN:
    case PRT_E_NO_OBJECT:
    case PRT_E_BAD_PORT:
    case PRT_E_NO_DEVICE:
    case PRT_E_OPEN_FAILED:
    case PRT_E_CONNECT:
    case PRT_E_TIMEOUT:
    case PRT_E_IO:
    case PRT_E_NOT_OPEN:
    case PRT_E_BAD_ARG:
    case PRT_E_NOT_SUPPORTED:
    case PRT_E_NO_USB:
    case PRT_E_EXCLUSIVE_LEFT:
    case PRT_E_HELD_HERE:
        return true;
    default:
        return false;
    }
}

} // namespace

QString PortResultWords(int code)
{
    if (!HasWords(code))
        return QString();
    // For example, code c gives the key "_PortResult" followed by c in decimal, with any minus
    // sign included.
    return prt::LangText(QStringLiteral("_PortResult") + QString::number(code));
}

QString WithPortResultWords(const QString& message, int code)
{
    const QString words = PortResultWords(code);
    if (words.isEmpty())
        return message;
    return message + QStringLiteral(" (") + words + QLatin1Char(')');
}

QString PortResultMessage(const QString& text, int code)
{
    // The message reads "text:code (words)", or "text:code" when the code has no words.
    return WithPortResultWords(text + QLatin1Char(':') + QString::number(code), code);
}

QString OpenPortFailureMessage(int code)
{
    return PortResultMessage(prt::LangText(QStringLiteral("_Err_OpenPort")), code);
}
