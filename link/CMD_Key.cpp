/*
 * Reads and writes the printer's key values, each named by an op byte and an id, through the port
 * that the command layer opens. A frame is the command prefix, the verb and CR LF, resized to 19
 * bytes: op at byte 15, id low then high at bytes 16 and 17, length at byte 18, and for setkey the
 * value bytes after that. Readers discard pending input, write a getkey frame, sleep, then read,
 * and most open and close the port around that. Writers send a setkey frame and read no reply.
 * Every port step stores its code through SetCmdLastResult.
 */
#include "CMD_Key.h"

#include "PrinterCMD.h"
#include "PrtCodePage.h"
#include "PrtTick.h"
#include "mdlPrinterLib.h"

#include <algorithm>

namespace {

// Stores the port's code as the last command result and returns it; 0 is success.
int WriteFrame(const QByteArray& frame)
{
    const int code = PrtWriteData(frame);
    SetCmdLastResult(code);
    return code;
}

// Sends a getkey frame for n bytes, waits, reads n bytes into buffer. Returns the
// reader's result (count > 0, -1 read error or failed write, else 0) and the count.
int32_t GetKeyExchange(uint8_t op, uint16_t id, uint32_t n, uint32_t waitMs, QByteArray& buffer, uint32_t* countOut)
{
    // Cleared first so that every early return leaves the caller a count of 0.
    if (countOut)
        *countOut = 0;
    const QByteArray frame = BuildGetKeyFrame(op, id, n);
    if (frame.isEmpty()) {
        SetCmdLastResult(-1);
        return -1;
    }
    PrtDiscardInput();  // a late reply to an earlier request is not this one's
    if (WriteFrame(frame) != 0)
        return -1;  // stale bytes must not come back as a value
    prt::SleepMs(waitMs);
    // The buffer only grows, so bytes of a longer caller buffer past n keep their old content.
    if (buffer.size() < qsizetype(n))
        buffer.resize(n, '\0');
    uint32_t count = 0;
    const int code = PrtReadData(reinterpret_cast<uint8_t*>(buffer.data()), n, &count);
    SetCmdLastResult(code);
    // Capped at n so that a larger reported count cannot run past the bytes that were requested.
    count = std::min(count, n);
    if (countOut)
        *countOut = count;
    if (count > 0)
        return static_cast<int32_t>(count);
    // When no bytes arrived, a nonzero reader code becomes -1 and a zero code stays 0.
    return code != 0 ? -1 : 0;
}

// Returns 0 once the write succeeds, and -1 when n is over 255 or the write fails.
int32_t SetKeyWith(uint8_t op, uint16_t id, const QByteArray& value, uint32_t n)
{
    const QByteArray frame = BuildKeyFrame(CMD_VERB_SETKEY, op, id, n, value);
    if (frame.isEmpty()) {
        SetCmdLastResult(-1);
        return -1;
    }
    return WriteFrame(frame) == 0 ? 0 : -1;
}

} // namespace

// Eleven texts, each "," at first, are built once on the first call and shared by reference, so a
// change made by one caller is seen by every caller.
std::array<QString, 11>& CmdKeyCommaTexts()
{
    static std::array<QString, 11> texts = [] {
        std::array<QString, 11> t;
        t.fill(QStringLiteral(","));
        return t;
    }();
    return texts;
}

QByteArray BuildKeyFrame(const char* verb, uint8_t op, uint16_t id, uint32_t n, const QByteArray& value)
{
    // The length travels in the single byte at offset 18, so a length above 255 gives an empty
    // frame, which every caller here treats as a failure.
    if (n > 255)
        return QByteArray();
    const bool set = qstrcmp(verb, CMD_VERB_SETKEY) == 0;
    QByteArray frame = QByteArray(CMD_PREFIX) + verb + CMD_CRLF;
    // A getkey frame is always 19 bytes and a setkey frame is 19 + n. With a value shorter than n,
    // the rest is zeros: "A" with n = 3 puts 'A', 0, 0 at bytes 19 to 21.
    frame.resize(19 + (set ? n : 0), '\0');
    frame[15] = static_cast<char>(op);
    // The id is little-endian: id 0x1234 puts 0x34 at byte 16 and 0x12 at byte 17.
    frame[16] = static_cast<char>(id & 0xFF);
    frame[17] = static_cast<char>(id >> 8);
    frame[18] = static_cast<char>(n);
    if (set)
        for (uint32_t i = 0; i < n && i < uint32_t(value.size()); ++i)
            frame[19 + i] = value.at(i);
    return frame;
}

QByteArray BuildGetKeyFrame(uint8_t op, uint16_t id, uint32_t n)
{
    return BuildKeyFrame(CMD_VERB_GETKEY, op, id, n);
}

QString BuildGetKeyFrameHex(uint8_t op, uint16_t id)
{
    const QByteArray frame = BuildGetKeyFrame(op, id, 1);
    QString hex;
    // Each byte becomes two uppercase hex digits and a blank, so op 1 appears as "01 ".
    for (char c : frame)
        hex += QStringLiteral("%1 ").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// ---- port handling ---------------------------------------------------------------

bool CmdKeyOpenPort()
{
    return CmdOpenPort();
}

void CmdKeyClosePort()
{
    CmdClosePort();
}

bool CmdKeyOpenOnce()
{
    return CmdOpenPortOnce();
}

void CmdKeyCloseIfOpen()
{
    CmdClosePortIfOpen();
}

namespace {
void DrainOnce()
{
    // Reads once, up to 512 bytes, and drops them; only the reader's code is kept.
    uint8_t buf[512];
    uint32_t count = 0;
    SetCmdLastResult(PrtReadData(buf, sizeof buf, &count));
}
} // namespace

void CmdKeyOpenAndDrain()
{
    if (!CmdKeyOpenPort())
        return;
    DrainOnce();
}

int32_t CmdKeyOpenAndDrainQuiet()
{
    const int32_t code = CmdOpenPortQuiet();
    // A port that is already open still counts as usable and is drained. Any other failure code is
    // returned without a read.
    if (code == 0 || code == prt::sdk::PRT_ALREADY_OPEN)
        DrainOnce();
    return code;
}

bool CmdKeyDo(const QByteArray& key)
{
    return CmdDo(key);
}

QString CmdKeyGetVal(const QByteArray& key)
{
    const QByteArray cmd = BuildGetValCommand(key);
    // A non-empty key that builds no command is an error. An empty key skips the write and only
    // reads what the printer sends.
    if (!key.isEmpty() && cmd.isEmpty()) {
        SetCmdLastResult(-1);
        return QString();
    }
    if (!CmdKeyOpenPort())
        return QString();
    if (!cmd.isEmpty()) {
        PrtDiscardInput();
        SetCmdLastResult(PrtWriteData(cmd));
    }
    prt::SleepMs(100);
    QByteArray buf(512, '\0');
    uint32_t count = 0;
    SetCmdLastResult(PrtReadData(reinterpret_cast<uint8_t*>(buf.data()), 512, &count));
    CmdKeyClosePort();
    // The count is capped at 512, the size of the buffer.
    return BytesToTextFrom(0, buf, static_cast<int>(std::min<uint32_t>(count, 512)));
}

void CmdKeyGetVal(const QByteArray& key, QString& text)
{
    text = CmdKeyGetVal(key);
}

// ---- readers -------------------------------------------------------------------

int32_t CmdGetKeyByte(uint8_t op, uint16_t id, QByteArray& buffer)
{
    // Returns 0 when the port cannot be opened, the same result as a reply with no bytes.
    if (!CmdOpenPort())
        return 0;
    return GetKeyExchange(op, id, 1, 50, buffer, nullptr);
}

int32_t CmdGetKeyFrame(uint8_t op, uint16_t id, QByteArray& buffer)
{
    // Uses the port in whatever state it is; the caller opens it first.
    return GetKeyExchange(op, id, 1, 50, buffer, nullptr);
}

int32_t CmdKeyGetKeyByteValue(uint8_t op, uint16_t id, QByteArray& buffer)
{
    return CmdKeyGetKeyByte2(op, id, buffer, true);
}

int32_t CmdKeyGetKeyByte2(uint8_t op, uint16_t id, QByteArray& buffer, bool openAndClose)
{
    // Passing false lets a caller keep one open port across several reads.
    if (openAndClose && !CmdKeyOpenPort())
        return 0;
    const int32_t r = GetKeyExchange(op, id, 1, 50, buffer, nullptr);
    if (openAndClose)
        CmdKeyClosePort();
    return r;
}

int32_t CmdKeyGetKeyWord2(uint8_t op, uint16_t id, int32_t& value, QByteArray& raw)
{
    if (!CmdKeyOpenPort())
        return 0;
    QByteArray buf(2, '\0');
    uint32_t count = 0;
    const int32_t r = GetKeyExchange(op, id, 2, 50, buf, &count);
    CmdKeyClosePort();
    if (count > 0) {
        // Little-endian: bytes 0x34, 0x12 give 0x1234 = 4660. When nothing arrives, value and raw
        // are left as they were.
        value = static_cast<unsigned char>(buf.at(0)) + 256 * static_cast<unsigned char>(buf.at(1));
        raw = buf.left(2);
    }
    return r;
}

int32_t CmdKeyGetKeyWord(uint8_t op, uint16_t id, int32_t& value)
{
    QByteArray raw;
    return CmdKeyGetKeyWord2(op, id, value, raw);
}

int32_t CmdKeyGetKeyWord(uint8_t op, uint16_t id, QByteArray& buffer)
{
    if (!CmdKeyOpenPort())
        return 0;
    const int32_t r = GetKeyExchange(op, id, 2, 50, buffer, nullptr);
    CmdKeyClosePort();
    return r;
}

int32_t CmdKeyGetKeyBytes(uint8_t op, uint16_t id, QByteArray& buffer, uint32_t n)
{
    if (!CmdKeyOpenPort())
        return 0;
    uint32_t count = 0;
    const int32_t r = GetKeyExchange(op, id, n, 60, buffer, &count);
    CmdKeyClosePort();
    if (r < 0)
        return -1;
    // Anything short of all n bytes gives 0; for example, 3 of 4 bytes gives 0.
    return count == n ? static_cast<int32_t>(n) : 0;
}

void CmdKeyGetKeyString(uint8_t op, uint16_t id, uint32_t n, QString& text)
{
    text.clear();
    if (!CmdKeyOpenPort())
        return;
    const QByteArray frame = BuildGetKeyFrame(op, id, n);
    if (!frame.isEmpty())
        PrtDiscardInput();
    if (frame.isEmpty() || WriteFrame(frame) != 0) {
        if (frame.isEmpty())
            SetCmdLastResult(-1);
        CmdKeyClosePort();
        return;
    }
    prt::SleepMs(50);
    QByteArray buf(256, '\0');
    uint32_t count = 0;
    // Reads at most 128 bytes into a 256-byte buffer. The text is set only when the reader's code
    // is 0.
    const int code = PrtReadDataEOF(reinterpret_cast<uint8_t*>(buf.data()), 0, 128, 0, 0, &count);
    SetCmdLastResult(code);
    CmdKeyClosePort();
    if (code == 0)
        text = BytesToTextFrom(0, buf, static_cast<int>(std::min<uint32_t>(count, 128)));
}

void CmdKeyGetKeyByte(bool openAndClose, uint8_t& value)
{
    value = 0;
    QByteArray buf(1, '\0');
    // Reads op 1 of KEYID_CE; the value stays 0 unless a byte arrives.
    if (CmdKeyGetKeyByte2(1, KEYID_CE, buf, openAndClose) > 0)
        value = static_cast<uint8_t>(buf.at(0));
}

// ---- writers ---------------------------------------------------------------------

int32_t CmdKeySetKey(uint8_t op, uint16_t id, const QString& text, uint32_t n, bool lower)
{
    // The text is converted to code-page bytes, lowercased first when asked. SetKeyWith sends the
    // first n bytes and pads a shorter text with zeros.
    return SetKeyWith(op, id, prt::TextToAnsiBytes(lower ? text.toLower() : text), n);
}

int32_t CmdKeySetKeyByte(uint8_t op, uint16_t id, uint8_t value)
{
    return SetKeyWith(op, id, QByteArray(1, static_cast<char>(value)), 1);
}

int32_t CmdKeySetKeyByte2(uint8_t op, uint16_t id, uint8_t value)
{
    return CmdKeySetKeyByte(op, id, value);
}

int32_t CmdKeySetKeyWord(uint8_t op, uint16_t id, int32_t value)
{
    QByteArray v(2, '\0');
    // For 0 to 65535 this gives the same two bytes as CmdKeySetKeyTwoBytes (4660 becomes 0x34,
    // 0x12). For other values the two functions part, because this one uses % and / while the
    // other masks.
    v[0] = static_cast<char>(static_cast<uint8_t>(value % 256));
    v[1] = static_cast<char>(static_cast<uint8_t>(value / 256));
    return SetKeyWith(op, id, v, 2);
}

int32_t CmdKeySetKeyTwoBytes(uint8_t op, uint16_t id, int32_t value)
{
    QByteArray v(2, '\0');
    v[0] = static_cast<char>(value & 0xFF);
    v[1] = static_cast<char>((value >> 8) & 0xFF);
    return SetKeyWith(op, id, v, 2);
}

int32_t CmdKeySetKeyDWord(uint8_t op, uint16_t id, uint32_t value)
{
    QByteArray v(4, '\0');
    // Sent least significant byte first, four bytes long.
    for (int i = 0; i < 4; ++i)
        v[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return SetKeyWith(op, id, v, 4);
}

int32_t CmdKeySetKeyBytes(uint8_t op, uint16_t id, const QByteArray& bytes, uint32_t n)
{
    return SetKeyWith(op, id, bytes, n);
}

void CmdKeyTextToBytes(const QString& text, QByteArray& buffer)
{
    const QByteArray b = prt::TextToAnsiBytes(text);
    // The buffer only grows. Bytes past the converted text keep their old content, and no
    // terminator is added.
    if (buffer.size() < b.size())
        buffer.resize(b.size(), '\0');
    std::copy(b.begin(), b.end(), buffer.begin());
}

int CmdKeyReadDataEOF(uint8_t* buffer, uint32_t value, uint32_t maxLength, uint8_t b1, uint8_t b2, uint32_t* count)
{
    return PrtReadDataEOF(buffer, value, maxLength, b1, b2, count);
}

// Does nothing.
void CmdKeyNop()
{
}
