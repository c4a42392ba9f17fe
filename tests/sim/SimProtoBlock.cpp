// Printer side of the parameter block, the protocol probe and the firmware query.
#include "SimPrinter.h"
#include "SimProto.h"

#include <memory>

namespace prt::sim {

namespace {

// Answers parameter-block reads and writes, the protocol probe and the version query from one
// SimProtoState that it shares with whoever created it. Each consume first promotes a pending
// block once its store time has passed, then tries each command in turn. A partial head of any
// command holds the input with NeedMore instead of returning NotMine. A write always takes 256
// bytes after its head: valid blocks are logged and, unless blockKeepsOld is set, become current
// at once or after blockStoreMs, while invalid ones are only logged as refused.
class BlockHandler : public SimHandler {
public:
    explicit BlockHandler(std::shared_ptr<SimProtoState> s) : s_(std::move(s)) {}

    int consume(SimPrinter&, const QByteArray& in, QByteArray& reply) override
    {
        static const QByteArray readTspl("ZZZCR\n"), readOther("\x12\x62", 2);
        static const QByteArray writeTspl("ZZZCW "), writeOther("\x12\x63", 2);
        static const QByteArray probe("\x1B\x1B\x08", 3), version("ZZZGETVERSION\r\n");
        bool more = false;
        auto match = [&](const QByteArray& cmd) {
            if (in.startsWith(cmd))
                return true;
            if (in.size() < cmd.size() && cmd.startsWith(in))
                more = true;
            return false;
        };
        // A blockClock set in the state replaces the steady clock, so the delayed store can be
        // stepped without waiting.
        const auto now = s_->blockClock ? s_->blockClock() : std::chrono::steady_clock::now();
        if (!s_->blockStoring.isEmpty() && now >= s_->blockStoredAt) {
            s_->block = s_->blockStoring;
            s_->blockStoring.clear();
        }
        if (match(readTspl) || match(readOther)) {
            // A non-empty blockReply overrides the stored block, so a read can answer something
            // other than what was written.
            reply.append(s_->blockReply.isEmpty() ? s_->block : s_->blockReply);
            return static_cast<int>(in.startsWith(readTspl) ? readTspl.size() : readOther.size());
        }
        for (const QByteArray* head : {&writeTspl, &writeOther}) {
            if (match(*head)) {
                // Nothing is consumed until the whole block is in; with writeTspl (6 bytes) that
                // means 262 bytes.
                if (in.size() < head->size() + 256)
                    return NeedMore;
                const QByteArray block = in.mid(head->size(), 256);
                if (SimBlockValid(block)) {
                    s_->blockWrites.push_back(block);
                    if (!s_->blockKeepsOld && s_->blockStoreMs > 0) {
                        // still writing its flash: the old block answers until then
                        s_->blockStoring = block;
                        s_->blockStoredAt = now + std::chrono::milliseconds(s_->blockStoreMs);
                    } else if (!s_->blockKeepsOld) {
                        s_->block = block;
                    }
                } else {
                    s_->blockRefused.push_back(block);
                }
                return static_cast<int>(head->size() + 256);
            }
        }
        if (match(probe)) {
            // A negative protocolByte leaves the probe unanswered but still consumes its three
            // bytes.
            if (s_->protocolByte >= 0)
                reply.append(static_cast<char>(s_->protocolByte));
            return static_cast<int>(probe.size());
        }
        if (match(version)) {
            reply.append(s_->version);
            return static_cast<int>(version.size());
        }
        return more ? NeedMore : NotMine;
    }

private:
    std::shared_ptr<SimProtoState> s_;
};

} // namespace

std::unique_ptr<SimHandler> MakeSimProtoBlockHandler(std::shared_ptr<SimProtoState> state)
{
    return std::make_unique<BlockHandler>(std::move(state));
}

} // namespace prt::sim
