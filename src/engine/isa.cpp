#include "isa.h"

#include <algorithm>
#include <atomic>

namespace isa {
namespace {

Level Detect()
{
    // GCC's probe also asks the system whether it saves the 256- and
    // 512-bit registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2")) return Level::Avx512;
    if (__builtin_cpu_supports("avx2")) return Level::Avx2;
    if (__builtin_cpu_supports("ssse3")) return Level::Ssse3;
    return Level::Sse2;
}

std::atomic<Level> limit{Level::Avx512};

}  // namespace

Level Machine()
{
    static const Level machine = Detect();
    return machine;
}

Level Used() { return std::min(Machine(), limit.load(std::memory_order_relaxed)); }

void Limit(Level highest) { limit.store(highest, std::memory_order_relaxed); }

}  // namespace isa
