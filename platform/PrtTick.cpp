/*
 * Gives a 32-bit millisecond tick from the steady clock, and sleeps that a test hook can take
 * over. SleepMs hands the whole wait to the hook when one is set. SleepMsUnless checks its stop
 * predicate about every 10 ms up to a fixed deadline, and leaves the wait to SleepMs when there is
 * no predicate or a hook is set.
 */
#include "PrtTick.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace prt {
namespace {
std::atomic<SleepHook> g_hook{nullptr};
}

uint32_t GetTickCountMs()
{
    using namespace std::chrono;
    // Casting to 32 bits wraps the count, so callers compare ticks by unsigned subtraction.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms)
{
    if (SleepHook h = g_hook.load()) {
        h(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SleepMsUnless(uint32_t ms, const std::function<bool()>& stop)
{
    if (!stop || g_hook.load()) {
        SleepMs(ms);
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop()) {
        // Rounding up turns a leftover fraction of a millisecond into one more short sleep, so the
        // loop never returns before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
}

SleepHook SetSleepHook(SleepHook hook)
{
    return g_hook.exchange(hook);
}

} // namespace prt
