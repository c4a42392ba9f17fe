#pragma once
// Millisecond tick counter (wraps at 32 bits like the system tick count) and sleeps.
#include <cstdint>
#include <functional>

namespace prt {

uint32_t GetTickCountMs();
void SleepMs(uint32_t ms);
// Sleeps ms unless `stop` says so first (asked every 10 ms). With the test hook set, the hook
// takes the whole wait, as for SleepMs.
void SleepMsUnless(uint32_t ms, const std::function<bool()>& stop);

// Test seam: when set, SleepMs calls it instead of sleeping (tests count the sleeps).
using SleepHook = void (*)(uint32_t ms);
SleepHook SetSleepHook(SleepHook hook);

} // namespace prt
