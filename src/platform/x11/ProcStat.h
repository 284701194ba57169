#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::ProcStat {

// The processors' time counters from the first ("cpu") line of /proc/stat, in clock ticks.
struct CpuTimes {
    std::uint64_t busy = 0;   // user, nice, system, irq, softirq, steal
    std::uint64_t total = 0;  // busy plus idle and iowait
};

// nullopt when the text does not start with a well-formed "cpu" line of at least four numbers.
std::optional<CpuTimes> parse(std::string_view text);

// Busy share between two readings, 0..1; nullopt when no time passed or the counters went back.
std::optional<double> load(const CpuTimes& before, const CpuTimes& after);

// The current counters of this machine.
std::optional<CpuTimes> read();

}  // namespace platform::ProcStat
