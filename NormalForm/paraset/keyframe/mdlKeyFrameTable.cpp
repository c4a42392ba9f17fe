/*
 * Holds the key-frame rows, built once and then only read, the codec between printer replies and
 * what a control shows, and thin calls onto the printer command layer. On a read, KfReadRow
 * fetches the row's bytes with its reader and KfDecode maps them through the row's mapping and the
 * TKfContext into a TKfShown. On a write, KfEncode turns a TKfShown into a TKfWire and KfWriteRow
 * sends it with the row's writer. When the wire is marked as read, KfWriteRow sends the stored
 * bytes, sized by KfAsReadValue. KfDoHeld opens its own port, sends the command, checks the link
 * with KfLinkHeld and closes.
 */
#include "mdlKeyFrameTable.h"

#include "CMD_Key.h"
#include "PrinterCMD.h"
#include "mdlGlobalVar.h"
#include "mdlPrinterLib.h"

namespace {

using R = TKfRead;
using W = TKfWrite;
using M = TKfMap;
using O = TKfOp;

// AltRead and AltWrite start as copies of Read and Write. Only a row that overwrites them
// afterwards, the W16P stop row, reads or writes differently when alt is set.
TKeyFrameRow Row(TKfForm form, uint16_t id, const char* control, R read, W write, M map, uint8_t readLen,
                 uint8_t writeLen, O readOp, O writeOp, int offset = 0, const char* list = "")
{
    // The initialiser follows TKeyFrameRow's member order, where Offset and ListName come before
    // the operation bytes, not the order of this function's parameters.
    return TKeyFrameRow{form, id, control, read, write, map, readLen, writeLen, offset, list,
                        readOp, writeOp, read, write};
}

// Ids ascend within each form. Several ids share one control name (0x7a and 0x7c, 0x80 and 0x81,
// 0x85 and 0x9a, 0x86 and 0x9b), so a row is found by form and id, never by control.
std::vector<TKeyFrameRow> BuildRows()
{
    std::vector<TKeyFrameRow> v;
    // V52: reads carry the form's copy of the global byte; writes carry 1 for the print and
    // Bluetooth ids and the global byte for the others.
    const TKfForm F = KF_V52;
    const O G = O::Global, I = O::One;
    v.push_back(Row(F, 0x64, "cmbDHCP", R::ByteValue, W::Byte2, M::ValueList, 1, 1, G, G, 0, "FillDhcpList"));
    v.push_back(Row(F, 0x65, "txtIP1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x66, "txtSubnet1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x67, "txtGateway1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x68, "txtBTName", R::String, W::Key, M::Text, 12, 12, G, I));
    // The password is read as 6 bytes but written as 4, so KfAsReadValue cuts a value the operator
    // left alone to 4 bytes.
    v.push_back(Row(F, 0x69, "txtBTPWD", R::String, W::Key, M::Text, 6, 4, G, I));
    v.push_back(Row(F, 0x6a, "chkSimplePairing", R::ByteValue, W::Byte, M::InvertedCheck, 1, 1, G, I));
    // These rows have no writer and a write length of 0, so they are read only.
    v.push_back(Row(F, 0x71, "txtMac1", R::Bytes, W::None, M::MacHex, 6, 0, G, G));
    // Offset 1: a byte of 1 shows item 0, and item 2 writes 3.
    v.push_back(Row(F, 0x78, "cmbWifiMode", R::ByteValue, W::Byte2, M::Index, 1, 1, G, G, 1));
    v.push_back(Row(F, 0x79, "cmbWifiAP_PwdNeeded", R::ByteValue, W::Byte2, M::ValueList, 1, 1, G, G, 0,
                    "FillWifiApPwdList"));
    v.push_back(Row(F, 0x7a, "cmbWifiSTA_WifiName", R::String, W::Key, M::Utf8Text, 32, 32, G, G));
    v.push_back(Row(F, 0x7b, "txtWPWD", R::String, W::Key, M::Utf8Text, 32, 32, G, G));
    v.push_back(Row(F, 0x7c, "cmbWifiSTA_WifiName", R::String, W::Key, M::Utf8Text, 32, 32, G, G));
    v.push_back(Row(F, 0x7d, "txtWPWD", R::String, W::Key, M::Utf8Text, 32, 32, G, G));
    v.push_back(Row(F, 0x80, "txtWIP1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x81, "txtWIP1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x82, "cmbWifiDhcp", R::ByteValue, W::Byte2, M::Index, 1, 1, G, G));
    v.push_back(Row(F, 0x83, "cmbNetSwitch", R::ByteValue, W::Byte2, M::Index, 1, 1, G, G));
    v.push_back(Row(F, 0x84, "cmbWSwitch", R::ByteValue, W::Byte2, M::Index, 1, 1, G, G));
    v.push_back(Row(F, 0x85, "txtWGate1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x86, "txtWSN1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x93, "txtWMAC1", R::Bytes, W::None, M::MacHex, 6, 0, G, G));
    v.push_back(Row(F, 0x9a, "txtWGate1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0x9b, "txtWSN1", R::Bytes, W::Bytes, M::Octets, 4, 4, G, G));
    v.push_back(Row(F, 0xca, "cmbPrintSpeed", R::ByteValue, W::Byte, M::ByText, 1, 1, G, I));
    v.push_back(Row(F, 0xcb, "cmbDensity", R::ByteValue, W::Byte, M::ByText, 1, 1, G, I));
    v.push_back(Row(F, 0xce, "cmbDetectMode", R::ByteValue, W::Byte, M::Permute021, 1, 1, G, I));
    // Example: the word F0 FF is -16 and shows -2; writing -2 sends -16.
    v.push_back(Row(F, 0xd0, "txtPrintToStop", R::Word2, W::TwoBytes, M::SignedDiv8, 2, 2, G, I));
    v.push_back(Row(F, 0xec, "cmbRepeatPrint", R::ByteValue, W::Byte2, M::ValueList, 1, 1, G, G, 0,
                    "FillRepeatPrintList"));
    v.push_back(Row(F, 0xf0, "cmbFinetuneHeatingTime", R::ByteValue, W::Byte, M::ByText, 1, 1, G, I));
    // One byte is read but a DWord is written, so an as-read value of 02 goes out as 02 00 00 00.
    v.push_back(Row(F, 0xf1, "cmbBoxPosition", R::ByteValue, W::DWord, M::Index, 1, 4, G, I));
    v.push_back(Row(F, 0x12c, "cmbLanague", R::ByteValue, W::Byte2, M::ValueList, 1, 1, G, G, 0,
                    "FillPrinterLanguageList"));
    v.push_back(Row(F, 0x138, "cmbProtocol", R::ByteValue, W::Byte2, M::ValueList, 1, 1, G, G, 0,
                    "FillProtocolList"));
    v.push_back(Row(F, 0x142, "cmbCodepage", R::Word, W::Word, M::SignedList, 2, 2, G, G, 0, "FillCodePageList"));
    v.push_back(Row(F, 0x1a0, "cmbReleasePaper", R::ByteValue, W::Byte, M::ValueList, 1, 1, G, G, 0,
                    "FillReleasePaperList"));

    // W16P.
    const TKfForm P = KF_W16P;
    v.push_back(Row(P, 0x6c, "cmbBaudRate", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    // Offset 5: a byte of 7 shows item 2, and item 0 writes 5.
    v.push_back(Row(P, 0xca, "cmbPrintSpeed", R::ByteValue, W::Byte, M::Index, 1, 1, I, I, 5));
    v.push_back(Row(P, 0xcb, "cmbDensity", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    v.push_back(Row(P, 0xce, "cmbPaperMode", R::ByteValue, W::Byte, M::ValueList, 1, 1, G, G, 0,
                    "FillPaperModeList"));
    // The alternative reader and writer, Word, apply only when the caller passes alt; otherwise
    // Word2 and TwoBytes are used.
    TKeyFrameRow stop = Row(P, 0xd0, "txtPrintToStop", R::Word2, W::TwoBytes, M::StopW16P, 2, 2, I, I);
    stop.AltRead = R::Word;
    stop.AltWrite = W::Word;
    v.push_back(stop);
    // The read carries 1, the write the global byte.
    v.push_back(Row(P, 0xd5, "cmbCutters", R::ByteValue, W::Byte, M::ValueList, 1, 1, I, G, 0, "FillCutterList"));
    v.push_back(Row(P, 0xec, "cmbRePrintSwitch", R::ByteValue, W::Byte, M::ValueList, 1, 1, G, G, 0,
                    "FillRePrintSwitchList"));
    v.push_back(Row(P, 0xee, "txtMinStudyPaperLength", R::Word, W::Word, M::Number, 2, 2, I, G));
    v.push_back(Row(P, 0x194, "cmbBuzzerSound", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    v.push_back(Row(P, 0x19e, "cmbBackLight", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    v.push_back(Row(P, 0x1a0, "cmbReleasePaper", R::ByteValue, W::Byte, M::ValueList, 1, 1, G, G, 0,
                    "FillReleasePaperList"));

    // UZ650B: operation byte 1 everywhere.
    const TKfForm U = KF_UZ650B;
    v.push_back(Row(U, 0x68, "txtBTName", R::String, W::Key, M::Text, 12, 12, I, I));
    v.push_back(Row(U, 0x69, "txtBTPWD", R::String, W::Key, M::Text, 4, 4, I, I));
    v.push_back(Row(U, 0xca, "cmbPrintSpeed", R::ByteValue, W::Byte, M::Index, 1, 1, I, I, 2));
    v.push_back(Row(U, 0xcb, "cmbDensity", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    v.push_back(Row(U, 0xce, "cmbJudgePaperMode", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    v.push_back(Row(U, 0xd1, "gpbAutoPosition", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    v.push_back(Row(U, 0x195, "cmbProtocolType", R::ByteValue, W::Byte, M::Index, 1, 1, I, I));
    return v;
}

// No bounds check: callers must have checked the reply size first.
uint8_t U8(const QByteArray& b, int i)
{
    return static_cast<uint8_t>(b.at(i));
}

} // namespace

const std::vector<TKeyFrameRow>& KeyFrameRows()
{
    // A function-local static is built on the first call (thread-safe since C++11) and lives to
    // program end, so pointers into it stay valid.
    static const std::vector<TKeyFrameRow> rows = BuildRows();
    return rows;
}

// A linear scan that returns the first match, a pointer into the static table.
const TKeyFrameRow* FindKeyFrameRow(TKfForm form, uint16_t id)
{
    for (const TKeyFrameRow& r : KeyFrameRows())
        if (r.Form == form && r.Id == id)
            return &r;
    return nullptr;
}

uint8_t KfOpByte(TKfOp op, uint8_t globalOp)
{
    // Any TKfOp other than One yields the global byte.
    return op == TKfOp::One ? 1 : globalOp;
}

// ---- plain mappings --------------------------------------------------------------------------

int KfSigned16(uint8_t lo, uint8_t hi)
{
    // Example: lo F0 and hi FF give 0xFFF0, which reads back as -16.
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

int KfStopShownOfWord(int signedWord)
{
    // Example: -15 shows -1 and writes back as -8, so a value the operator left alone is sent with
    // the as-read bytes instead.
    return signedWord / 8;  // C++ division cuts toward zero
}

int KfStopWordOfShown(int shown)
{
    return shown * 8;
}

int KfDetectIndexOfValue(int value)
{
    // The mapping swaps 1 and 2, so the same table serves both directions.
    switch (value) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    default: return -1;
    }
}

int KfDetectValueOfIndex(int index)
{
    return KfDetectIndexOfValue(index);  // the permutation is its own inverse
}

int KfW16PStopShown(uint8_t lo, uint8_t hi, bool wide)
{
    if (wide)
        return KfSigned16(lo, hi);
    // The word is taken unsigned. Example: FE FF is 65534, above 99, and shows 65534 - 65535 = -1;
    // a word of 100 would show -65435.
    const int v = lo + 256 * hi;
    return v > 99 ? v - 65535 : v;
}

int32_t KfW16PStopWireValue(int shown, bool wide)
{
    if (wide || shown >= 0)
        return shown;
    // Example: -1 becomes (-2) & 0xFFFF = 65534, which KfW16PStopShown shows again as -1.
    return (shown - 1) & 0xFFFF;
}

QStringList KfMacTexts(const QByteArray& bytes)
{
    QStringList t;
    for (char c : bytes)
        t << QStringLiteral("%1").arg(static_cast<uint8_t>(c), 2, 16, QLatin1Char('0')).toUpper();
    return t;
}

QStringList KfOctetTexts(const QByteArray& bytes)
{
    QStringList t;
    for (char c : bytes)
        t << QString::number(static_cast<uint8_t>(c));
    return t;
}

bool KfOctetsOfTexts(const QStringList& texts, QByteArray& bytes)
{
    // Bytes are built in a local and only assigned on success, so bytes is unchanged on failure;
    // an empty texts list succeeds with empty bytes.
    QByteArray out;
    for (const QString& t : texts) {
        // Leading zeros pass ("007" is 7); a fourth digit, a blank or a sign fails.
        if (t.isEmpty() || t.size() > 3)
            return false;
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const int v = t.toInt();
        if (v > 255)
            return false;
        out.append(static_cast<char>(v));
    }
    bytes = out;
    return true;
}

bool KfParseInt(const QString& text, int& value)
{
    // Blanks at the ends are trimmed, but blanks inside fail the digit loop.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('-') && i == 0)
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // toInt's ok flag rejects digit strings that overflow int, such as "99999999999".
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool KfListTextOfValue(const QStringList* list, int value, QString& text)
{
    int found = 0;
    QString v;
    // The text counts only when the lookup sets found to exactly 1; text is then left unchanged on
    // any other result.
    FindValueByName(QString::number(value), list, found, v);
    if (found != 1)
        return false;
    text = v;
    return true;
}

bool KfListValueOfText(const QStringList* list, const QString& text, int& value)
{
    int found = 0;
    QString name;
    // Besides the match, the name found must parse as an integer to be the value written.
    FindNameByValue(text, list, found, name);
    if (found != 1)
        return false;
    bool ok = false;
    const int v = name.toInt(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

// ---- codec -----------------------------------------------------------------------------------

bool KfDecode(const TKeyFrameRow& row, const QByteArray& reply, const TKfContext& ctx, TKfShown& shown)
{
    // Word mappings need at least two bytes and addresses need exactly ReadLen. Text takes any
    // reply, even an empty one, and the rest need at least one byte, so a one-byte reply for the
    // W16P stop row fails.
    const bool word = row.Map == M::SignedDiv8 || row.Map == M::StopW16P || row.Map == M::Number ||
                      row.Map == M::SignedList;
    if (row.Map == M::Octets || row.Map == M::MacHex) {
        if (reply.size() != row.ReadLen)
            return false;
    } else if (row.Map == M::Text || row.Map == M::Utf8Text) {
        // Any reply, the empty one included, is the text.
    } else if (word ? reply.size() < 2 : reply.isEmpty()) {
        return false;
    }
    const int byte = reply.isEmpty() ? 0 : U8(reply, 0);
    switch (row.Map) {
    case M::ValueList:
    case M::SignedList: {
        const int value = row.Map == M::SignedList ? KfSigned16(U8(reply, 0), U8(reply, 1)) : byte;
        QString text;
        if (!KfListTextOfValue(ctx.List, value, text))
            return false;
        shown.Text = text;
        // Index is -1 when the list text is not among the combo's items, yet the decode still
        // succeeds.
        shown.Index = ctx.Items.indexOf(text);
        return true;
    }
    case M::Index: {
        // Example: offset 1 and byte 3 give index 2, rejected when the combo has fewer than 3
        // items.
        const int index = byte - row.Offset;
        if (index < 0 || index >= ctx.Items.size())
            return false;
        shown.Index = index;
        shown.Text = ctx.Items.at(index);
        return true;
    }
    case M::ByText: {
        // Example: byte 3 selects the item whose text is "3", wherever it sits in the combo.
        const int index = ctx.Items.indexOf(QString::number(byte));
        if (index < 0)
            return false;
        shown.Index = index;
        shown.Text = ctx.Items.at(index);
        return true;
    }
    case M::InvertedCheck:
        // Only 0 ticks the box; any other byte clears it.
        shown.Checked = byte == 0;
        return true;
    case M::Permute021: {
        const int index = KfDetectIndexOfValue(byte);
        if (index < 0 || index >= ctx.Items.size())
            return false;
        shown.Index = index;
        shown.Text = ctx.Items.at(index);
        return true;
    }
    case M::Octets:
        // The length has already been checked to equal ReadLen.
        shown.Parts = KfOctetTexts(reply);
        return true;
    case M::MacHex:
        shown.Parts = KfMacTexts(reply);
        return true;
    case M::Text:
        // Latin-1 maps each byte to one character, so toLatin1 gives back the same bytes.
        shown.Text = QString::fromLatin1(reply);
        return true;
    case M::Utf8Text:
        shown.Text = QString::fromUtf8(reply);
        return true;
    case M::SignedDiv8:
        shown.Text = QString::number(KfStopShownOfWord(KfSigned16(U8(reply, 0), U8(reply, 1))));
        return true;
    case M::StopW16P:
        // The wide signed reading applies when the context is not Alt.
        shown.Text = QString::number(KfW16PStopShown(U8(reply, 0), U8(reply, 1), !ctx.Alt));
        return true;
    case M::Number:
        // Unsigned little-endian: lo 0x10 and hi 0x01 show 272.
        shown.Text = QString::number(U8(reply, 0) + 256 * U8(reply, 1));
        return true;
    }
    // Reached only by a Map value outside the listed enumerators.
    return false;
}

bool KfEncode(const TKeyFrameRow& row, const TKfShown& shown, const TKfContext& ctx, TKfWire& wire)
{
    // Read-only rows fail here, before the MacHex case is reached.
    if (row.Write == W::None)
        return false;
    switch (row.Map) {
    case M::ValueList:
    case M::SignedList:
        return KfListValueOfText(ctx.List, shown.Text, wire.Int);
    case M::Index:
        if (shown.Index < 0)
            return false;
        // Example: item 0 with offset 5 writes 5; no selection (-1) writes nothing.
        wire.Int = shown.Index + row.Offset;
        return true;
    case M::ByText:
        // The number in the item's text is written, not the index, so an item "8" writes 8.
        return KfParseInt(shown.Text, wire.Int);
    case M::InvertedCheck:
        wire.Int = shown.Checked ? 0 : 1;
        return true;
    case M::Permute021:
        // Index 1 writes 2 and index 2 writes 1; -1 or anything above 2 gives -1, and the encode
        // fails.
        wire.Int = KfDetectValueOfIndex(shown.Index);
        return wire.Int >= 0;
    case M::Octets:
        // The number of edits must also equal WriteLen.
        return shown.Parts.size() == row.WriteLen && KfOctetsOfTexts(shown.Parts, wire.Bytes);
    case M::MacHex:
        return false;
    case M::Text:
        // Stays a QString; the 8-bit conversion happens in CmdKeySetKey.
        wire.Text = shown.Text;
        return true;
    case M::Utf8Text:
        wire.Bytes = shown.Text.toUtf8();
        return true;
    case M::SignedDiv8: {
        int n = 0;
        if (!KfParseInt(shown.Text, n))
            return false;
        // Example: 3 is written as 24.
        wire.Int = KfStopWordOfShown(n);
        return true;
    }
    case M::StopW16P: {
        int n = 0;
        if (!KfParseInt(shown.Text, n))
            return false;
        wire.Int = KfW16PStopWireValue(n, !ctx.Alt);
        return true;
    }
    case M::Number:
        return KfParseInt(shown.Text, wire.Int);
    }
    return false;
}

// alt picks AltWrite. Bytes and Key writers use the row's WriteLen; the other writers have fixed
// widths.
int KfWriteWidth(const TKeyFrameRow& row, bool alt)
{
    switch (alt ? row.AltWrite : row.Write) {
    case W::None: return 0;
    case W::Byte:
    case W::Byte2: return 1;
    case W::Word:
    case W::TwoBytes: return 2;
    case W::DWord: return 4;
    case W::Bytes:
    case W::Key: return row.WriteLen;
    }
    return 0;
}

QByteArray KfAsReadValue(const TKeyFrameRow& row, const QByteArray& reply, bool alt)
{
    const int width = KfWriteWidth(row, alt);
    // Longer replies are cut, shorter ones padded with zero bytes. Example: a 6-byte password
    // reply on a 4-byte write keeps its first 4 bytes, and a width of 0 gives an empty value.
    QByteArray value = reply.left(width);
    value.append(QByteArray(width - value.size(), '\0'));
    return value;
}

// ---- printer ---------------------------------------------------------------------------------

bool KfOpenPort()
{
    EnsurePrinterObject();
    return CmdKeyOpenPort();
}

void KfTakePortFromTspl()
{
    // The TSPL port is closed only when the current kind's library is not TSPL.
    if (SdkLibOfKind(GetPrinterSdkKind()) != prt::sdk::Lib::Tspl)
        TsplClosePort();
}

bool KfReadRow(const TKeyFrameRow& row, uint8_t op, QByteArray& reply, bool alt)
{
    EnsurePrinterObject();
    // The reply is cleared first, so every failure returns false with an empty reply.
    reply.clear();
    switch (alt ? row.AltRead : row.Read) {
    case R::ByteValue: {
        QByteArray buf(1, '\0');
        if (CmdKeyGetKeyByteValue(op, row.Id, buf) <= 0)
            return false;
        reply = buf.left(1);
        return true;
    }
    case R::Word: {
        QByteArray buf(2, '\0');
        // Fewer than two bytes counts as no reply.
        if (CmdKeyGetKeyWord(op, row.Id, buf) < 2)
            return false;
        reply = buf.left(2);
        return true;
    }
    case R::Word2: {
        int32_t value = 0;
        QByteArray raw;
        if (CmdKeyGetKeyWord2(op, row.Id, value, raw) < 2)
            return false;
        reply = raw.left(2);
        return reply.size() == 2;
    }
    case R::Bytes: {
        QByteArray buf(row.ReadLen, '\0');
        // Anything but exactly ReadLen bytes counts as no reply.
        if (CmdKeyGetKeyBytes(op, row.Id, buf, row.ReadLen) != row.ReadLen)
            return false;
        reply = buf.left(row.ReadLen);
        return true;
    }
    case R::String: {
        QString text;
        // The call's result is ignored; success is judged by a non-empty reply, so an empty string
        // reads as no value.
        CmdKeyGetKeyString(op, row.Id, row.ReadLen, text);
        // The reader hands the bytes over one character per byte.
        reply = text.toLatin1();
        return !reply.isEmpty();
    }
    }
    return false;
}

int32_t KfWriteRow(const TKeyFrameRow& row, uint8_t op, const TKfWire& wire, bool alt)
{
    // The as-read path ignores the mapping and uses the width of the row's writer (or of its
    // alternative writer when alt is set); a width of 0 returns -1 without sending.
    if (wire.AsRead) {
        const int width = KfWriteWidth(row, alt);
        if (width == 0)
            return -1;
        return CmdKeySetKeyBytes(op, row.Id, KfAsReadValue(row, wire.Bytes, alt), static_cast<uint32_t>(width));
    }
    switch (alt ? row.AltWrite : row.Write) {
    case W::None:
        return -1;
    case W::Byte:
        return CmdKeySetKeyByte(op, row.Id, static_cast<uint8_t>(wire.Int));
    case W::Byte2:
        return CmdKeySetKeyByte2(op, row.Id, static_cast<uint8_t>(wire.Int));
    case W::Word:
        return CmdKeySetKeyWord(op, row.Id, wire.Int);
    case W::TwoBytes:
        return CmdKeySetKeyTwoBytes(op, row.Id, wire.Int);
    case W::DWord:
        return CmdKeySetKeyDWord(op, row.Id, static_cast<uint32_t>(wire.Int));
    case W::Bytes:
        return CmdKeySetKeyBytes(op, row.Id, wire.Bytes, row.WriteLen);
    case W::Key:
        // UTF-8 rows send their encoded bytes raw, while 8-bit text goes through CmdKeySetKey.
        if (row.Map == M::Utf8Text)
            return CmdKeySetKeyBytes(op, row.Id, wire.Bytes, row.WriteLen);
        return CmdKeySetKey(op, row.Id, wire.Text, row.WriteLen, false);
    }
    return -1;
}

TCmdDoOutcome KfDoQuiet(const QByteArray& quotedKey)
{
    EnsurePrinterObject();
    return CmdDoQuiet(quotedKey);
}

bool KfLinkHeld(uint8_t op, uint16_t id)
{
    // A printer that took the frames answers at once; the wait is spent in full only when
    // no answer comes (a connection dropped gives a read error at once).
    constexpr uint32_t kAnswerWaitMs = 1000;
    // The getkey asks for one byte of the given id with the given operation byte.
    return CmdAnswersWithin(BuildGetKeyFrame(op, id, 1), kAnswerWaitMs);
}

bool KfDoHeld(const QByteArray& quotedKey, uint8_t op, uint16_t id)
{
    if (!KfOpenPort())
        return false;  // the open routine has said why
    // The link is checked only when CmdDoEx returned 0; once the port has opened, it is closed on
    // every path.
    const bool held = CmdDoEx(quotedKey, false) == 0 && KfLinkHeld(op, id);
    CmdKeyClosePort();
    return held;
}
