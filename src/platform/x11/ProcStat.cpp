/*
 * Parses the aggregate "cpu" line of /proc/stat into busy and total ticks, and turns two readings
 * taken at different times into a busy share.
 */
#include "platform/x11/ProcStat.h"

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

namespace platform::ProcStat {

std::optional<CpuTimes> parse(std::string_view text) {
    // Only the first line is examined; it must begin with "cpu" followed by a space, so per-core
    // lines such as "cpu0" are rejected.
    const std::string_view line = text.substr(0, text.find('\n'));
    if (!line.starts_with("cpu ")) return std::nullopt;
    // user nice system idle iowait irq softirq steal (guest times are already in user and nice)
    std::vector<std::uint64_t> fields;
    std::size_t at = 3;
    // Reads at most eight numbers; guest fields and anything after them are ignored.
    while (fields.size() < 8) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size()) break;
        std::uint64_t v = 0;
        const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), v);
        // Each number must end at a space or at the end of the line, so "12a" or a minus sign
        // makes the whole line invalid.
        if (error != std::errc{} || (end != line.data() + line.size() && *end != ' ')) return std::nullopt;
        fields.push_back(v);
        at = static_cast<std::size_t>(end - line.data());
    }
    if (fields.size() < 4) return std::nullopt;
    // Lines with only four to seven numbers get zeros for the missing ones.
    fields.resize(8, 0);
    CpuTimes t;
    const std::uint64_t idle = fields[3] + fields[4];
    // Example: 100 5 50 800 20 3 2 0 gives idle 820, busy 160 and total 980.
    t.busy = fields[0] + fields[1] + fields[2] + fields[5] + fields[6] + fields[7];
    t.total = t.busy + idle;
    return t;
}

std::optional<double> load(const CpuTimes& before, const CpuTimes& after) {
    // Example: before busy 160 and total 980, after busy 210 and total 1180, gives 50 / 200 =
    // 0.25.
    if (after.total <= before.total || after.busy < before.busy) return std::nullopt;
    const std::uint64_t busy = after.busy - before.busy;
    const std::uint64_t total = after.total - before.total;
    // Guards against busy growing more than total, which would push the share above 1.
    if (busy > total) return std::nullopt;
    return static_cast<double>(busy) / static_cast<double>(total);
}

std::optional<CpuTimes> read() {
    std::ifstream in("/proc/stat");
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return parse(line);
}

}  // namespace platform::ProcStat
