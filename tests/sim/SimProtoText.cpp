// Printer side of the text command channel and the key frames.
#include "SimPrinter.h"
#include "SimProto.h"

#include <QByteArrayList>
#include <memory>

namespace prt::sim {

namespace {

// Every text line and key frame starts with these seven bytes. Input shorter than this that
// matches the start of the prefix waits for more bytes instead of being refused.
const QByteArray kPrefix("\x1B\x1C\x26\x20\x56\x31\x20", 7);
// Longest run of bytes kept while waiting for CR LF. Past this, the text and DPL handlers give up
// with NotMine instead of waiting forever.
constexpr qsizetype kMaxLine = 4096;

// The text between the first pair of double quotes at or after `from`; `end` receives
// the index after the closing quote (-1 when there is none).
QByteArray Quoted(const QByteArray& s, qsizetype from, qsizetype* end)
{
    const qsizetype a = s.indexOf('"', from);
    // The closing quote is searched for after the opening one. For s = "abc" in quotes with from =
    // 0: a = 0, b = 4, the result is abc and end becomes 5.
    const qsizetype b = a < 0 ? -1 : s.indexOf('"', a + 1);
    if (a < 0 || b < 0) {
        *end = -1;
        return QByteArray();
    }
    *end = b + 1;
    return s.mid(a + 1, b - a - 1);
}

class TextHandler : public SimHandler {
public:
    explicit TextHandler(std::shared_ptr<SimProtoState> s) : s_(std::move(s)) {}

    int consume(SimPrinter& printer, const QByteArray& in, QByteArray& reply) override
    {
        // While the printer's current connection number is the one marked cut, all input is
        // swallowed with no reply. Once connections() moves on, handling starts again.
        if (s_->cutConnection >= 0 && s_->cutConnection == printer.connections())
            return static_cast<int>(in.size());  // the link is cut: nothing arrives
        if (in.size() < kPrefix.size())
            return kPrefix.startsWith(in) ? NeedMore : NotMine;
        if (!in.startsWith(kPrefix))
            return NotMine;
        const QByteArray rest = in.mid(kPrefix.size());
        // The key verbs are checked before the line path because each verb ends in CR LF, so the
        // line path would take only the verb and leave the binary frame behind.
        for (const char* verb : {"getkey\r\n", "setkey\r\n"}) {
            const QByteArray v(verb);
            if (rest.size() < v.size() && v.startsWith(rest))
                return NeedMore;
            if (rest.startsWith(v))
                return frame(printer, in, v.startsWith("set"), reply);
        }
        // Any other text after the prefix is one command line, ended by CR LF.
        const qsizetype crlf = in.indexOf("\r\n");
        if (crlf < 0)
            return in.size() > kMaxLine ? NotMine : NeedMore;
        // The body excludes both the prefix and the CR LF, but the count returned includes the CR
        // LF.
        line(printer, in.mid(kPrefix.size(), crlf - kPrefix.size()), reply);
        return static_cast<int>(crlf + 2);
    }

private:
    // Frame layout: 7 prefix bytes and the 8-byte verb fill offsets 0 to 14. The op is at 15, a
    // little-endian id at 16–17 (0x34, 0x12 gives 0x1234), a length n at 18, then n value bytes
    // for a set.
    int frame(SimPrinter& printer, const QByteArray& in, bool set, QByteArray& reply)
    {
        if (in.size() < 19)
            return NeedMore;
        const auto op = static_cast<uint8_t>(in.at(15));
        const auto id = static_cast<uint16_t>(static_cast<uint8_t>(in.at(16)) | (static_cast<uint8_t>(in.at(17)) << 8));
        const int n = static_cast<uint8_t>(in.at(18));
        s_->keyOps.push_back(op);
        if (set) {
            if (in.size() < 19 + n)
                return NeedMore;
            s_->keyValues[id] = in.mid(19, n);
            s_->setKeyLog.push_back({op, id, in.mid(19, n)});
            // cutAfterSetKeys counts completed set frames down. When it reaches zero it becomes
            // -1, so the cut fires once: the current connection is marked cut, and with cutDrops
            // the link is restarted.
            if (s_->cutAfterSetKeys > 0 && --s_->cutAfterSetKeys == 0) {
                s_->cutAfterSetKeys = -1;
                s_->cutConnection = printer.connections();
                if (s_->cutDrops)
                    printer.restartLink(0);
            }
            return 19 + n;
        }
        // For getkey, n is the most bytes wanted. The reply is the stored value clipped to n, then
        // to any shortKeys length. Unknown or silent ids get no reply, yet the 19 header bytes are
        // still consumed.
        auto it = s_->keyValues.find(id);
        if (it != s_->keyValues.end() && !s_->silentKeys.count(id)) {
            QByteArray value = it->second.left(n);
            auto cut = s_->shortKeys.find(id);
            if (cut != s_->shortKeys.end())
                value.truncate(cut->second);
            reply.append(value);
        }
        return 19;
    }

    // Only bodies starting with do, getval or setval do anything. Other lines are consumed with no
    // reply and no log.
    void line(SimPrinter& printer, const QByteArray& body, QByteArray& reply)
    {
        qsizetype end = -1;
        if (body.startsWith("do ")) {
            // doLog keeps everything after "do ", while textLog keeps only the quoted key.
            s_->doLog.push_back(body.mid(3));
            const QByteArray key = Quoted(body, 3, &end);
            s_->textLog.push_back({QByteArray("do"), key, QByteArray()});
            auto it = s_->doReplies.find(key);
            if (it != s_->doReplies.end())
                reply.append(it->second);
            auto late = s_->doReplyDelayMs.find(key);
            if (late != s_->doReplyDelayMs.end())
                printer.delayReply(late->second);
        } else if (body.startsWith("getval ")) {
            const QByteArray key = Quoted(body, 7, &end);
            auto it = s_->values.find(key);
            if (it != s_->values.end() && !s_->silentTextKeys.count(key)) {
                const bool listing = key == "bitmaps" || key == "labels" || key == "autoform" || key == "fonts";
                if (listing) {
                    // the storage prefix (R_ / E_) stays as it is
                    QByteArrayList pieces = it->second.split(',');
                    for (QByteArray& p : pieces)
                        p = p.left(2) + printer.listingName(p.mid(2));
                    reply.append(pieces.join(','));
                } else {
                    reply.append(it->second);
                }
                if (s_->replyCrLf)
                    reply.append("\r\n");
                if (listing)
                    printer.answerListing();
            }
        } else if (body.startsWith("setval ")) {
            s_->setvalLog.push_back(body.mid(7));
            const QByteArray key = Quoted(body, 7, &end);
            auto r = s_->setvalReplies.find(key);
            // The replies for a key form a queue. The front one is sent, and it is popped only
            // while more remain, so {A, B} answers A, then B, then B for every later setval.
            if (r != s_->setvalReplies.end() && !r->second.empty()) {
                reply.append(r->second.front());
                if (r->second.size() > 1)
                    r->second.pop_front();
            }
            // end is positive only when the key had both quotes. The value is the next quoted
            // string, stored only when it too is closed, while setvalLog records the line either
            // way.
            if (end > 0) {
                qsizetype vend = -1;
                const QByteArray value = Quoted(body, end, &vend);
                if (vend > 0) {
                    s_->values[key] = value;
                    s_->textLog.push_back({QByteArray("setval"), key, value});
                    if (s_->newAddressRefuseMs >= 0 && (key == "eth_ip" || key == "eth_mask")) {
                        // The new address is taken at once: the one in use is gone.
                        s_->cutConnection = printer.connections();
                        printer.restartLink(s_->newAddressRefuseMs);
                    }
                }
            }
        }
    }

    std::shared_ptr<SimProtoState> s_;
};

// DPL control lines: STX, "~" or NUL, "KcPJ", the rest up to CR LF (recorded whole).
class DplLineHandler : public SimHandler {
public:
    explicit DplLineHandler(std::shared_ptr<SimProtoState> s) : s_(std::move(s)) {}

    int consume(SimPrinter&, const QByteArray& in, QByteArray&) override
    {
        if (in.isEmpty())
            return NotMine;
        const char first = in.at(0);
        if (first != '\x02' && first != '~' && first != '\0')
            return NotMine;
        const QByteArray tag("KcPJ");
        const QByteArray head = in.mid(1, tag.size());
        // A short input gives a short head. "~Kc" matches the tag's start and waits for more,
        // while "~Kx" is refused.
        if (!tag.startsWith(head))
            return NotMine;
        if (head.size() < tag.size())
            return NeedMore;
        const qsizetype crlf = in.indexOf("\r\n");
        if (crlf < 0)
            return in.size() > kMaxLine ? NotMine : NeedMore;
        // The whole line is recorded, lead byte and CR LF included.
        s_->rawLines.push_back(in.left(crlf + 2));
        return static_cast<int>(crlf + 2);
    }

private:
    std::shared_ptr<SimProtoState> s_;
};

} // namespace

std::unique_ptr<SimHandler> MakeSimDplLineHandler(std::shared_ptr<SimProtoState> state)
{
    // The handler keeps its own reference to the state, so the state lives as long as the handler.
    return std::make_unique<DplLineHandler>(std::move(state));
}

std::unique_ptr<SimHandler> MakeSimProtoTextHandler(std::shared_ptr<SimProtoState> state)
{
    return std::make_unique<TextHandler>(std::move(state));
}

} // namespace prt::sim
