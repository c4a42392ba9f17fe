// Printer side of the packet download protocol and of the stored-file commands.
#include "SimDownload.h"
#include "SimPrinter.h"
#include "SimProto.h"

#include <cstring>
#include <map>
#include <memory>

namespace prt::sim {

namespace {

// Simulates the printer side of packet downloads and of the download, userfont, quick-font and
// delete commands, keeping files, packets and handshakes in a SimDownloadState. AddDownloadHandler
// creates that state, records it in a per-printer registry through a weak pointer and hands the
// handler a shared pointer; DownloadState and the Sim* accessors look it up, the accessors under
// the printer's mutex. A command line or the quick-font head opens a download through begin, which
// chooses the file that later magic-headed packets append to. Each packet is checked and then
// answered with an echo, a status byte and a sum. After each change, publish copies the listings
// and the used and remaining capacity into the text handler's values.
const QByteArray kPrefix("\x1B\x1C\x26\x20\x56\x31\x20", 7);
const QByteArray kMagic("\xDD\xCC\xBB\xAA", 4);
const QByteArray kQuickRaw("ZZZFONTDL ");

// Guards the registry map alone; the accessors below also take the printer's mutex before they
// touch a state.
std::mutex g_regMutex;
std::map<const SimPrinter*, std::weak_ptr<SimDownloadState>>& Registry()
{
    // Entries hold weak pointers, so a state lives only as long as some shared pointer to it;
    // DownloadState drops expired entries when it meets them.
    static std::map<const SimPrinter*, std::weak_ptr<SimDownloadState>> r;
    return r;
}

// Adds the first count bytes as unsigned values and keeps the low 16 bits; bytes 0xFF and 0x02
// give 0x0101.
uint16_t Sum(const QByteArray& b, qsizetype count)
{
    uint32_t s = 0;
    for (qsizetype i = 0; i < count; ++i)
        s += static_cast<uint8_t>(b.at(i));
    return static_cast<uint16_t>(s & 0xFFFF);
}

// The quoted arguments of a command line, in order.
std::vector<QByteArray> QuotedArgs(const QByteArray& line)
{
    std::vector<QByteArray> out;
    qsizetype from = 0;
    // Pairs quotes from left to right, and an unmatched last quote ends the scan, so the line do
    // "a" "b yields only a.
    for (;;) {
        const qsizetype a = line.indexOf('"', from);
        const qsizetype b = a < 0 ? -1 : line.indexOf('"', a + 1);
        if (a < 0 || b < 0)
            return out;
        out.push_back(line.mid(a + 1, b - a - 1));
        from = b + 1;
    }
}

class DownloadHandler : public SimHandler {
public:
    explicit DownloadHandler(std::shared_ptr<SimDownloadState> s) : s_(std::move(s)) {}

    int consume(SimPrinter& printer, const QByteArray& in, QByteArray& reply) override
    {
        // The magic is checked before any text command, so packet bytes never reach the text
        // paths.
        if (in.startsWith(kMagic))
            return packet(printer, in, reply);
        if (in.size() < kMagic.size() && kMagic.startsWith(in))
            return NeedMore;
        if (in.startsWith(kQuickRaw)) {
            begin(printer, "quickfont", QByteArray(), kQuickRaw, reply);
            return static_cast<int>(kQuickRaw.size());
        }
        // A partial ZZZFONTDL head is held only from four bytes on; shorter input falls through to
        // the prefix check and is returned as NotMine.
        if (in.size() < kQuickRaw.size() && kQuickRaw.startsWith(in) && in.size() >= 4)
            return NeedMore;
        if (!in.startsWith(kPrefix))
            return NotMine;
        const qsizetype crlf = in.indexOf("\r\n");
        if (crlf < 0)
            return NotMine;  // the text handler waits for the line end
        const QByteArray body = in.mid(kPrefix.size(), crlf - kPrefix.size());
        if (!body.startsWith("do "))
            return NotMine;
        const std::vector<QByteArray> args = QuotedArgs(body);
        if (args.empty())
            return NotMine;
        // Only the command line and its CR LF are consumed here; the payload follows as separate
        // magic packets.
        const int taken = static_cast<int>(crlf + 2);
        const QByteArray& verb = args[0];
        if (verb == "download" && args.size() >= 3) {
            log(printer, body);
            begin(printer, args[1], args[2], in.left(taken), reply);
            return taken;
        }
        if (verb == "userfont_download" && args.size() >= 2) {
            log(printer, body);
            begin(printer, "userfont", args[1], in.left(taken), reply);
            return taken;
        }
        if (verb == "font_download_quick") {
            log(printer, body);
            begin(printer, "quickfont", QByteArray(), in.left(taken), reply);
            return taken;
        }
        if (verb == "delete" && args.size() >= 3) {
            log(printer, body);
            // Removes at most the first file that matches type and name; deleting a missing file
            // still answers OK.
            for (auto it = s_->files.begin(); it != s_->files.end(); ++it) {
                if (it->type == args[1] && it->name == args[2]) {
                    s_->files.erase(it);
                    break;
                }
            }
            publish(printer);
            reply.append("OK");
            return taken;
        }
        return NotMine;
    }

private:
    void log(SimPrinter& printer, const QByteArray& body)
    {
        if (SimProtoState* p = ProtoState(printer))
            p->doLog.push_back(body.mid(3));
    }

    void begin(SimPrinter& printer, const QByteArray& type, const QByteArray& name, const QByteArray& raw,
               QByteArray& reply)
    {
        // Every handshake is recorded, even one refused by a handshakeReply other than OK, which
        // leaves current_ at -1 so that later packets get a bad status.
        s_->handshakes.push_back(raw);
        reply.append(s_->handshakeReply);
        if (s_->handshakeReply != "OK") {
            current_ = -1;
            return;
        }
        if (printer.faults().storesNothing) {
            current_ = kForgetting;  // the packets are answered as taken, and kept nowhere
            return;
        }
        // A new download replaces any file of the same type and name; the empty entry goes at the
        // end, and current_ points at it for the packets to fill.
        for (auto it = s_->files.begin(); it != s_->files.end(); ++it) {
            if (it->type == type && it->name == name) {
                s_->files.erase(it);
                break;
            }
        }
        s_->files.push_back({type, name, QByteArray()});
        current_ = static_cast<int>(s_->files.size()) - 1;
        publish(printer);
    }

    int packet(SimPrinter& printer, const QByteArray& in, QByteArray& reply)
    {
        // With no fixed packetSize the size is guessed: if bytes 1034 and 1035 hold the
        // little-endian sum of the first 1034 bytes, the packet has 1024 data bytes, otherwise
        // 4096, each plus a 12-byte frame.
        int ps = s_->packetSize;
        if (ps <= 0) {
            if (in.size() < 1036)
                return NeedMore;
            const auto at = [&](qsizetype i) { return static_cast<uint8_t>(in.at(i)); };
            const uint16_t s1024 = Sum(in, 1034);
            if (at(1034) == (s1024 & 0xFF) && at(1035) == (s1024 >> 8)) {
                ps = 1024;
            } else {
                if (in.size() < 4108)
                    return NeedMore;
                ps = 4096;
            }
        }
        if (in.size() < ps + 12)
            return NeedMore;
        const QByteArray p = in.left(ps + 12);
        s_->packets.push_back(p);
        const auto u8 = [&](int i) { return static_cast<uint8_t>(p.at(i)); };
        // Frame layout: 4 magic bytes, a little-endian 32-bit index, a 16-bit data length, ps data
        // bytes, then the 16-bit sum of all bytes before it.
        const uint32_t index = u8(4) | (u8(5) << 8) | (u8(6) << 16) | (uint32_t(u8(7)) << 24);
        const int length = u8(8) | (u8(9) << 8);
        const uint16_t sum = Sum(p, 10 + ps);
        const bool sumOk = u8(10 + ps) == (sum & 0xFF) && u8(11 + ps) == (sum >> 8);
        const bool forgetting = current_ == kForgetting;
        // A packet counts as taken when its sum matches, its length fits in ps and a download is
        // open or being forgotten; only its first length data bytes are kept.
        const bool taken = sumOk && length <= ps && (forgetting || (current_ >= 0 && current_ < int(s_->files.size())));
        if (taken && !forgetting) {
            s_->files[current_].data.append(p.mid(10, length));
            publish(printer);
        }
        // The noReplyAt, badEchoAt, badStatusAt and badSumAt indexes each inject one fault into
        // the answer to the packet with that index.
        if (int(index) == s_->noReplyAt)
            return ps + 12;
        // The reply echoes magic and index, then a status (0 taken, 1 not), a zero byte and the
        // little-endian sum of those ten bytes.
        QByteArray r = p.left(8);
        if (int(index) == s_->badEchoAt)
            r[4] = static_cast<char>(r.at(4) ^ 0x01);
        const bool badStatus = !taken || int(index) == s_->badStatusAt;
        r.append(badStatus ? '\x01' : '\0');
        r.append('\0');
        uint16_t rs = Sum(r, 10);
        if (int(index) == s_->badSumAt)
            rs = static_cast<uint16_t>(rs + 1);
        r.append(static_cast<char>(rs & 0xFF));
        r.append(static_cast<char>(rs >> 8));
        reply.append(r);
        return ps + 12;
    }

    // Listings and space into the text handler's values.
    void publish(SimPrinter& printer)
    {
        SimProtoState* p = ProtoState(printer);
        if (!p)
            return;
        std::map<QByteArray, QByteArray> lists;
        qint64 usedFlash = 0, usedRam = 0;
        for (const SimStoredFile& f : s_->files) {
            // Names of each type are joined with commas in storage order; names starting with R_
            // count toward RAM, all others toward flash.
            QByteArray& l = lists[f.type];
            if (!l.isEmpty())
                l.append(',');
            l.append(f.name);
            (f.name.startsWith("R_") ? usedRam : usedFlash) += f.data.size();
        }
        // Only these four types are published; a type with no files is set to an empty list,
        // because lists[type] creates it empty.
        for (const char* type : {"bitmaps", "labels", "autoform", "fonts"})
            p->values[type] = lists[type];
        p->values["use_capacity"] = QByteArray::number(usedFlash);
        p->values["remain_capacity"] = QByteArray::number(s_->flashCapacity - usedFlash);
        p->values["use_capacity_ram"] = QByteArray::number(usedRam);
        p->values["remain_capacity_ram"] = QByteArray::number(s_->ramCapacity - usedRam);
    }

    std::shared_ptr<SimDownloadState> s_;
    static constexpr int kForgetting = -2;  // a download the printer takes but does not keep
    int current_ = -1;
};

// Runs f on the printer's download state under the printer's mutex, or on one static default state
// when the printer has none, and returns what f returns.
template <typename F>
auto WithState(SimPrinter& printer, F f)
{
    std::lock_guard lock(printer.mutex());
    SimDownloadState* s = DownloadState(printer);
    static SimDownloadState none;
    return f(s ? *s : none);
}

} // namespace

void AddDownloadHandler(SimPrinter& printer)
{
    auto state = std::make_shared<SimDownloadState>();
    {
        std::lock_guard lock(g_regMutex);
        Registry()[&printer] = state;
    }
    printer.addHandler(std::make_unique<DownloadHandler>(state));
}

// The raw pointer stays valid only while some shared owner lives; an expired entry is erased and
// reported as null.
SimDownloadState* DownloadState(SimPrinter& printer)
{
    std::lock_guard lock(g_regMutex);
    auto it = Registry().find(&printer);
    if (it == Registry().end())
        return nullptr;
    auto sp = it->second.lock();
    if (!sp) {
        Registry().erase(it);
        return nullptr;
    }
    return sp.get();
}

std::vector<SimStoredFile> SimStoredFiles(SimPrinter& printer)
{
    return WithState(printer, [](SimDownloadState& s) { return s.files; });
}

std::vector<QByteArray> SimPackets(SimPrinter& printer)
{
    return WithState(printer, [](SimDownloadState& s) { return s.packets; });
}

std::vector<QByteArray> SimHandshakes(SimPrinter& printer)
{
    return WithState(printer, [](SimDownloadState& s) { return s.handshakes; });
}

void SimEditDownload(SimPrinter& printer, const std::function<void(SimDownloadState&)>& edit)
{
    WithState(printer, [&](SimDownloadState& s) {
        edit(s);
        return 0;
    });
}

// Resets the text handler's values to a fresh printer: 203 dpi, standard control codes, autoform
// off, empty listings and full capacity, taken from the download state if one exists, else 4 MiB
// flash and 1 MiB RAM. An empty ppl keeps the current value.
void SimSetDownloadDefaults(SimPrinter& printer, const QByteArray& ppl)
{
    std::lock_guard lock(printer.mutex());
    SimProtoState* p = ProtoState(printer);
    SimDownloadState* d = DownloadState(printer);
    if (!p)
        return;
    p->values["dpi"] = "203";
    if (!ppl.isEmpty())
        p->values["ppl"] = ppl;
    p->values["control_codes"] = "standard";
    p->values["autoform_switch"] = "off";
    const qint64 flash = d ? d->flashCapacity : 4 * 1024 * 1024;
    const qint64 ram = d ? d->ramCapacity : 1024 * 1024;
    for (const char* type : {"bitmaps", "labels", "autoform", "fonts"})
        p->values[type] = QByteArray();
    p->values["use_capacity"] = "0";
    p->values["remain_capacity"] = QByteArray::number(flash);
    p->values["use_capacity_ram"] = "0";
    p->values["remain_capacity_ram"] = QByteArray::number(ram);
}

} // namespace prt::sim
