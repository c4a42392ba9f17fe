/*
 * Implements the text key/value command channel. The builders join prefix, verb, quoted key,
 * optional quoted value and CR LF, but first refuse keys and values that would break that framing.
 * The command procedures open the port by one of two disciplines (or use the caller's), write
 * through WriteCmd, optionally wait and read once, then close. Three module-wide atomics are
 * shared: the last result code that most writes and reads store, the byte count of the last
 * do-reader, and the guarded pair's opened flag. CmdClosePort and CmdReleasePort clear that flag
 * too. Reply bytes become text one character per non-zero byte.
 */
#include "PrinterCMD.h"

#include "PrtCodePage.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "PrtTick.h"
#include "mdlPortResult.h"
#include "mdlPrinterLib.h"

#include <algorithm>
#include <atomic>

namespace {

// Overwritten by every store, so only the most recent write, read, open or refusal code can be
// queried.
std::atomic<int32_t> g_lastResult{0};
// Reset to 0 at the start of each do-reader and set to the reply size after its read; it stays 0
// when the key was refused.
std::atomic<int32_t> g_readCount{0};
// Set to -1 only by CmdOpenPortOnce after code 0; CmdClosePort, CmdClosePortIfOpen and
// CmdReleasePort reset it to 0.
std::atomic<int32_t> g_openedFlag{0};

QByteArray Prefix()
{
    // CMD_PREFIX is NUL-terminated, so the array takes its seven bytes without the terminator.
    return QByteArray(CMD_PREFIX);
}

QByteArray ValueBytes(const QString& value, bool lower)
{
    // Lower-casing happens before the 8-bit conversion, so the builders' safety check sees the
    // bytes that will really be sent.
    return prt::TextToAnsiBytes(lower ? value.toLower() : value);
}

int WriteCmd(const QByteArray& bytes)
{
    const int code = PrtWriteData(bytes);
    // Stored before returning, so callers that ignore the return can still read the code through
    // CmdLastResult.
    g_lastResult.store(code);
    return code;
}

// One read of up to `size` bytes through the dispatcher; the received bytes.
QByteArray ReadOnce(uint32_t size, int* codeOut = nullptr)
{
    // Pre-sized with zeros because the dispatcher fills raw storage rather than appending.
    QByteArray buf(static_cast<qsizetype>(size), '\0');
    uint32_t count = 0;
    const int code = PrtReadData(reinterpret_cast<uint8_t*>(buf.data()), size, &count);
    g_lastResult.store(code);
    if (codeOut)
        *codeOut = code;
    // Clamped to size so a reported count above the request cannot grow the array; for example,
    // size 128 with count 3 leaves three bytes.
    buf.truncate(std::min<uint32_t>(count, size));
    return buf;
}

void Refused()
{
    // The refusal path never touches the port, so this -1 is the only trace of the unsafe input.
    g_lastResult.store(-1);
}

void ShowOpenFailure(int code)
{
    prt::MessageBoxPrt(OpenPortFailureMessage(code), prt::LangText(QStringLiteral("_MSG_Title_Error")),
                       prt::MB_ICONERROR_);
}

} // namespace

const std::vector<QByteArray>& PrinterCmdKeyTable()
{
    // Built once on first use from the same include file that defines the KEY_ constants, so the
    // order and the quotes match them.
    static const std::vector<QByteArray> table = {
#define PRT_CMD_KEY(name, text) QByteArray(KEY_##name),
#include "PrinterCMDKeys.inc"
#undef PRT_CMD_KEY
    };
    return table;
}

int32_t CmdLastResult()
{
    return g_lastResult.load();
}

void SetCmdLastResult(int32_t code)
{
    g_lastResult.store(code);
}

int32_t CmdReadCount()
{
    return g_readCount.load();
}

int32_t GetCmdOpenedFlag()
{
    return g_openedFlag.load();
}

void SetCmdOpenedFlag(int32_t flag)
{
    g_openedFlag.store(flag);
}

// ---- checks and builders --------------------------------------------------------------

bool IsSafeCmdKey(const QByteArray& key)
{
    // Keys carry their own quotes, so a double quote is allowed only at the first or last index:
    // "\"ppl\"" passes, while "\"a\"b\"" fails at index 2.
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key.at(i);
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
        if (c == '"' && i != 0 && i != key.size() - 1)
            return false;
    }
    return true;
}

bool IsSafeCmdValue(const QByteArray& value)
{
    // The builders wrap the value in quotes, so any quote inside it would end the value early.
    for (char c : value)
        if (c == '"' || c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

QByteArray BuildGetValCommand(const QByteArray& key)
{
    // An empty key yields an empty command, which the callers treat as refused.
    if (key.isEmpty() || !IsSafeCmdKey(key))
        return QByteArray();
    return Prefix() + CMD_VERB_GETVAL + key + CMD_CRLF;
}

QByteArray BuildSetValCommandEx(const QByteArray& key, const QString& value, bool lower)
{
    const QByteArray v = ValueBytes(value, lower);
    if (!IsSafeCmdKey(key) || !IsSafeCmdValue(v))
        return QByteArray();
    return Prefix() + CMD_VERB_SETVAL + key + " \"" + v + "\"" + CMD_CRLF;
}

QByteArray BuildSetValCommand(const QByteArray& key, const QString& value)
{
    return BuildSetValCommandEx(key, value, false);
}

QByteArray BuildDoCommand(const QByteArray& key)
{
    if (!IsSafeCmdKey(key))
        return QByteArray();
    return Prefix() + CMD_VERB_DO + key + CMD_CRLF;
}

QByteArray BuildDoKeyValueCommand(const QByteArray& key, const QString& value)
{
    const QByteArray v = ValueBytes(value, false);
    if (!IsSafeCmdKey(key) || !IsSafeCmdValue(v))
        return QByteArray();
    return Prefix() + CMD_VERB_DO + key + " \"" + v + "\"" + CMD_CRLF;
}

QByteArray BuildDoTwoArgsValueCommand(const QByteArray& key, const QByteArray& argument, const QString& value)
{
    const QByteArray v = ValueBytes(value, false);
    if (!IsSafeCmdKey(key) || !IsSafeCmdKey(argument) || !IsSafeCmdValue(v))
        return QByteArray();
    return Prefix() + CMD_VERB_DO + key + " " + argument + " \"" + v + "\"" + CMD_CRLF;
}

QString BytesToTextFrom(int offset, const QByteArray& bytes, int count)
{
    QString text;
    // A negative offset clamps the start to 0, but the end still uses the raw offset: offset -2
    // with count 5 gives to = min(size, 3), so indices 0..2.
    const qsizetype from = std::max(0, offset);
    const qsizetype to = std::min<qsizetype>(bytes.size(), qsizetype(offset) + std::max(0, count));
    for (qsizetype i = from; i < to; ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // Zero bytes are skipped wherever they occur, not only at the end.
        if (b != 0)
            text += QChar(b);
    }
    return text;
}

QByteArray TsplClsCommand()
{
    return QByteArray("CLS\r\n");
}

QByteArray TsplPrintCommand()
{
    return QByteArray("PRINT\r\n");
}

// ---- port handling ------------------------------------------------------------------

bool CmdOpenPort()
{
    const int32_t code = CmdOpenPortQuiet();
    // PRT_ALREADY_OPEN (5) counts as success, so an already open port is used as it is.
    if (code == 0 || code == prt::sdk::PRT_ALREADY_OPEN)
        return true;
    ShowOpenFailure(code);
    return false;
}

int32_t CmdOpenPortQuiet()
{
    const int code = PrtOpenPort(GetCurrentPortString());
    g_lastResult.store(code);
    return code;
}

void CmdClosePort()
{
    PrtClosePort();
    PrtDestroyPrinter();
    g_openedFlag.store(0);  // the guarded pair must not think the port is still open
}

bool CmdOpenPortOnce()
{
    // When already opened, nothing is sent and the last result is left as it was.
    if (g_openedFlag.load() != 0)
        return true;
    const int code = PrtOpenPort(GetCurrentPortString());
    g_lastResult.store(code);
    if (code != 0) {
        ShowOpenFailure(code);
        return false;  // the flag stays clear: a later guarded open tries again
    }
    // Only code 0 reaches here; unlike CmdOpenPort, PRT_ALREADY_OPEN is treated as a failure and
    // shows the box.
    g_openedFlag.store(-1);
    return true;
}

void CmdClosePortIfOpen()
{
    // Closes only what the guarded open opened; the printer object is not destroyed here, unlike
    // CmdClosePort.
    if (g_openedFlag.load() == 0)
        return;
    PrtClosePort();
    g_openedFlag.store(0);
}

void CmdReleasePort()
{
    PrtCloseEveryPort();
    g_openedFlag.store(0);
}

// ---- commands ---------------------------------------------------------------------

namespace {

// Opens, writes the built command (and optional data), optionally closes. Boolean rule.
bool DoBool(const QByteArray& cmd, bool close, const QByteArray* data = nullptr)
{
    // A refusal reports true (failed) before any open; an open failure instead reports false,
    // after CmdOpenPort has shown its box.
    if (cmd.isEmpty()) {
        Refused();
        return true;
    }
    if (!CmdOpenPort())
        return false;
    bool failed = WriteCmd(cmd) != 0;
    // The data is written even when the command write failed; either failure makes the result
    // true.
    if (data)
        failed = (WriteCmd(*data) != 0) || failed;
    if (close)
        CmdClosePort();
    return failed;
}

} // namespace

bool CmdDo(const QByteArray& key)
{
    return DoBool(BuildDoCommand(key), true);
}

TCmdDoOutcome CmdDoQuiet(const QByteArray& key)
{
    TCmdDoOutcome out;
    const QByteArray cmd = BuildDoCommand(key);
    if (cmd.isEmpty()) {
        Refused();
        out.code = -1;
        return out;
    }
    const int32_t open = CmdOpenPortQuiet();
    // No box is shown here; the failing open's code goes back to the caller with openFailed set.
    if (open != 0 && open != prt::sdk::PRT_ALREADY_OPEN) {
        out.code = open;
        out.openFailed = true;
        return out;
    }
    // The write's own code is returned unchanged, so Sent() is true only for 0.
    out.code = WriteCmd(cmd);
    CmdClosePort();
    return out;
}

bool CmdDoWithData(const QByteArray& key, const QByteArray& data)
{
    return DoBool(BuildDoCommand(key), true, &data);
}

bool CmdDoLeaveOpen(const QByteArray& key)
{
    return DoBool(BuildDoCommand(key), false);
}

bool CmdDoLeaveOpen2(const QByteArray& key)
{
    return DoBool(BuildDoCommand(key), false);
}

bool CmdDoKeyValue(const QByteArray& key, const QString& value)
{
    return DoBool(BuildDoKeyValueCommand(key, value), false);
}

bool CmdDoTwoArgsValue(const QByteArray& key, const QByteArray& argument, const QString& value)
{
    return DoBool(BuildDoTwoArgsValueCommand(key, argument, value), false);
}

int32_t CmdDoEx(const QByteArray& key, bool openAndClose)
{
    const QByteArray cmd = BuildDoCommand(key);
    if (cmd.isEmpty()) {
        Refused();
        return -1;
    }
    // Without openAndClose the caller's port is used, so no open failure can occur.
    if (openAndClose && !CmdOpenPort())
        return -1;
    const int code = WriteCmd(cmd);
    if (openAndClose)
        CmdClosePort();
    // Every non-zero write code collapses to -1; the exact code stays in CmdLastResult.
    return code == 0 ? 0 : -1;
}

namespace {

// Writes the do command on the caller's port, waits 100 ms, reads once up to 128 bytes.
// Returns false when the key was refused.
bool DoRead(const QByteArray& key, QByteArray& reply)
{
    g_readCount.store(0);
    const QByteArray cmd = BuildDoCommand(key);
    if (cmd.isEmpty()) {
        Refused();
        return false;
    }
    // Pending input is discarded first so the read sees only the reply to this command.
    PrtDiscardInput();
    // The write's code is not checked; a failed write still leads to the wait and the read.
    WriteCmd(cmd);
    prt::SleepMs(100);
    reply = ReadOnce(128);
    g_readCount.store(static_cast<int32_t>(reply.size()));
    return true;
}

} // namespace

int32_t CmdDoReadInt(const QByteArray& key)
{
    QByteArray reply;
    if (!DoRead(key, reply) || reply.isEmpty())
        return -1;
    // Bytes are combined little-endian from up to four bytes: a reply of 01 02 gives 0x0201 = 513,
    // and FF FF FF FF gives -1, which looks the same as no reply.
    uint32_t v = 0;
    for (int i = 0; i < 4 && i < reply.size(); ++i)
        v |= uint32_t(static_cast<unsigned char>(reply.at(i))) << (8 * i);
    return static_cast<int32_t>(v);
}

QString CmdDoReadText(const QByteArray& key)
{
    QByteArray reply;
    if (!DoRead(key, reply))
        return QString();
    return BytesToTextFrom(0, reply, static_cast<int>(reply.size()));
}

namespace {
int32_t SetValWith(const QByteArray& cmd)
{
    if (cmd.isEmpty()) {
        Refused();
        return -1;
    }
    return WriteCmd(cmd) == 0 ? 0 : -1;
}
} // namespace

int32_t CmdSetVal(const QByteArray& key, const QString& value)
{
    return SetValWith(BuildSetValCommand(key, value));
}

int32_t CmdSetValLower(const QByteArray& key, const QString& value)
{
    return SetValWith(BuildSetValCommandEx(key, value, true));
}

int32_t CmdSetValEx(const QByteArray& key, const QString& value)
{
    return SetValWith(BuildSetValCommandEx(key, value, false));
}

// Sends getval for the key; an empty key sends nothing (the caller reads a reply the
// printer sends anyway). False when the key was refused as unsafe.
static bool SendGetValUnlessEmpty(const QByteArray& key)
{
    if (key.isEmpty())
        return true;  // the caller reads what the printer sends anyway: nothing is dropped
    const QByteArray cmd = BuildGetValCommand(key);
    if (cmd.isEmpty()) {
        Refused();
        return false;
    }
    PrtDiscardInput();
    WriteCmd(cmd);
    return true;
}

QString CmdGetVal(const QByteArray& key)
{
    if (!SendGetValUnlessEmpty(key))
        return QString();
    prt::SleepMs(100);
    // This is a single read after a fixed 100 ms wait, so a reply arriving later is left for the
    // next reader.
    const QByteArray reply = ReadOnce(512);
    return BytesToTextFrom(0, reply, static_cast<int>(reply.size()));
}

void CmdGetVal(const QByteArray& key, QString& reply)
{
    reply = CmdGetVal(key);
}

QString CmdGetValEOF(const QByteArray& key, uint32_t waitMs)
{
    if (!SendGetValUnlessEmpty(key))
        return QString();
    prt::SleepMs(waitMs);
    QByteArray buf(512, '\0');
    uint32_t count = 0;
    // The read is asked for at most 512 bytes with wait 0 and both end bytes 0; the count is
    // clamped to 512 below.
    const int code = PrtReadDataEOF(reinterpret_cast<uint8_t*>(buf.data()), 0, 512, 0, 0, &count);
    g_lastResult.store(code);
    if (code != 0)
        return QString();
    return BytesToTextFrom(0, buf, static_cast<int>(std::min<uint32_t>(count, 512)));
}

bool CmdAnswersWithin(const QByteArray& request, uint32_t waitMs)
{
    PrtDiscardInput();
    if (WriteCmd(request) != 0)
        return false;
    uint8_t byte = 0;
    uint32_t count = 0;
    // One byte is asked for, with waitMs passed as the read's wait argument.
    const int code = PrtReadDataEOF(&byte, waitMs, 1, 0, 0, &count);
    g_lastResult.store(code);
    return code == 0 && count == 1;
}

bool CmdAnswersOnNewConnection(const QByteArray& request, uint32_t waitMs)
{
    EnsurePrinterObject();
    const int32_t code = CmdOpenPortQuiet();
    // The request is written only after a successful open, but the port is closed in every case.
    const bool answered = (code == 0 || code == prt::sdk::PRT_ALREADY_OPEN) && CmdAnswersWithin(request, waitMs);
    CmdClosePort();
    return answered;
}

int32_t CmdGetValBytes(const QByteArray& key, QByteArray& buffer, uint32_t n)
{
    const QByteArray cmd = BuildGetValCommand(key);
    if (cmd.isEmpty()) {
        Refused();
        return -1;
    }
    // An open failure returns 0, not -1; CmdOpenPort has already shown its box.
    if (!CmdOpenPort())
        return 0;
    PrtDiscardInput();
    WriteCmd(cmd);
    prt::SleepMs(50);
    // The buffer is only ever grown, never shrunk, so bytes past n keep their old contents.
    if (buffer.size() < qsizetype(n))
        buffer.resize(n, '\0');
    uint32_t count = 0;
    const int code = PrtReadData(reinterpret_cast<uint8_t*>(buffer.data()), n, &count);
    g_lastResult.store(code);
    CmdClosePort();
    count = std::min(count, n);
    // When bytes came, their count is returned even if the read also reported an error.
    if (count > 0)
        return static_cast<int32_t>(count);
    return code != 0 ? -1 : 0;
}

QString CmdSendTextRead(const QString& text, uint32_t waitMs)
{
    // An empty text skips both the discard and the write, so any bytes already pending become part
    // of the reply.
    if (!text.isEmpty()) {
        PrtDiscardInput();
        WriteCmd(prt::TextToAnsiBytes(text) + CMD_CRLF);
    }
    prt::SleepMs(waitMs);
    const QByteArray reply = ReadOnce(512);
    return BytesToTextFrom(0, reply, static_cast<int>(reply.size()));
}

QString CmdSendTextRead100(const QString& text)
{
    return CmdSendTextRead(text, 100);
}

uint32_t CmdDrainToLog()
{
    const uint32_t start = prt::GetTickCountMs();
    uint32_t dropped = 0;
    // The loop ends at kDrainMaxBytes dropped, when kDrainMaxMs have passed since start, or at the
    // first read error or empty read.
    while (dropped < kDrainMaxBytes && TickDiff(start, prt::GetTickCountMs()) <= kDrainMaxMs) {
        uint8_t b = 0;
        uint32_t count = 0;
        const int code = PrtReadData(&b, 1, &count);
        g_lastResult.store(code);
        if (code != 0 || count < 1)
            break;
        ++dropped;
    }
    return dropped;
}

int CmdReadDataEOF(uint8_t* buffer, uint32_t value, uint32_t maxLength, uint8_t b1, uint8_t b2, uint32_t* count)
{
    // This is a plain pass-through: unlike the other readers, it does not store the last result.
    return PrtReadDataEOF(buffer, value, maxLength, b1, b2, count);
}

void CmdNop()
{
}
