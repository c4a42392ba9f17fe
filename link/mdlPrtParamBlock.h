#pragma once
// The 256-byte parameter block exchange, the protocol probe and the firmware query.
// All three use the TSPL procedures (global TSPL object) whatever the current SDK kind;
// the kind only picks the block request bytes. The probe's "ppl" question goes
// through the text command layer (dispatcher).
//
// Block: byte 0 marker 0x78 ('x'), bytes 1..253 settings, bytes 254/255 the low/high
// byte of SumBytes16 over bytes 0..253.
// Requests (kind 1 / any other kind):  read  "ZZZCR" LF / 12 62
//                                      write "ZZZCW " / 12 63 (then the 256 bytes)
// Probe: 1B 1B 08, one byte back. Firmware: "ZZZGETVERSION" CR LF, one byte per part.
//
// The probe reads the current model and its lists through mdlLinkSeams.h.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

using TParamBlock = std::array<uint8_t, 256>;

constexpr uint8_t PARAM_BLOCK_MARKER = 0x78;

int32_t ParamBlockLastResult();  // code of the latest open, write or read here
void SetParamBlockLastResult(int32_t code);  // the download paths store theirs here too
int32_t ParamBlockReadCount();   // bytes of the latest block or probe read

// The request bytes for a kind.
QByteArray ParamBlockReadRequest(int sdkKind);
QByteArray ParamBlockWriteHeader(int sdkKind);
// A copy of the block with bytes 254/255 set to the sum of bytes 0..253.
TParamBlock WithParamBlockSum(const TParamBlock& block);

// result := "OK", the open-failure text with its code (OpenPortFailureMessage), or the
// language text of "_Err_WriteData", "_Err_ReadData" (marker missing) or "_Err_CheckSum".
// block is written only on "OK".
// Shows no box. Closes the port it opened.
void ReadParamBlock(TParamBlock& block, QString& result);
// True when header and block were written. Open failure: a box "code:text".
bool WriteParamBlock(const TParamBlock& block);

// The waits every block read makes: 200 ms from the request to the read, 50 ms after it.
// A block that comes in pieces adds the retries' waits to them.
constexpr int kParamBlockReadWaitMs = 200;
constexpr int kParamBlockReadPauseMs = 50;
constexpr int kParamBlockReadWaitsMs = kParamBlockReadWaitMs + kParamBlockReadPauseMs;

// After a write: reads the block back (a normal ReadParamBlock) and compares it with what
// was written (marker, every settings byte and the sum the writer set). A write that
// returned true only says the bytes left the host; a link cut halfway, or a printer that
// kept its old block, shows here. A printer still storing the block answers with its old
// one for a while, so a block that differs is read again. The printer answers a read as
// its request comes, so the reads are timed by their requests, in ms after the first one
// (the first answer): after a read (its own waits, kParamBlockReadWaitsMs) the next waits
// kConfirmRereadWaitMs, so the requests go out 450 ms apart; when no further re-read could
// follow the next one within kConfirmRereadBudgetMs, the next one waits longer, goes out
// at the budget's end and is the last. Requests go out at 0, 450 and 1000 ms: a block
// stored within 1 s of the first answer is confirmed; one never stored is read three times
// and differs. The times are counted on these waits alone: a read that takes longer (a
// block in pieces, a slow link) moves the later reads later, never earlier. A read that
// fails ends the check at once.
constexpr int kConfirmRereadWaitMs = 200;
constexpr int kConfirmRereadBudgetMs = 1000;
enum class TParamBlockCheck {
    Confirmed,    // the printer holds exactly the written block
    ReadFailed,   // the read back failed; readResult holds its text
    Differs,      // the printer answered with another block
};
TParamBlockCheck ConfirmParamBlock(const TParamBlock& written, QString& readResult);
// Protocol number of the current printer; neither opens nor closes the port.
int32_t DetectPrinterProtocol();
// True when the printer's version is at least `version` (up to three dotted parts,
// the first differing part decides, equal gives true); false on no or a short reply.
bool CheckFirmwareVersion(const QString& version);
