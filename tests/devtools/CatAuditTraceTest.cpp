/*
 * Checks how CatAudit::traceFromArguments reads "--trace from to leg" from an argument list, and
 * what CatAudit::run prints for the trace it returns. checkRows parses every row and runs the
 * audit once for each distinct trace. It then matches the line count, the comma-free numbers, the
 * side of each paw and the leading clock against clocksWithin. The table runs twice, the second
 * time under a decimal-comma C locale, so neither the parser nor the printed numbers may follow
 * the locale. A last test gives leg 7 and expects no trace lines while the report still lists
 * eight sharpest entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "MemoryStream.h"
#include "devtools/CatAudit.h"
#include "support/DecimalCommaLocale.h"

namespace {

// The end-of-frame clocks of the whole script that lie in [from, to], counted with the run's
// own float clock.
std::vector<float> clocksWithin(float from, float to) {
    std::vector<float> clocks;
    // Adding kFrame once per frame in float gives each clock the same accumulated rounding as a
    // running float clock; a product such as n * kFrame could differ in the last bit and fall on
    // the other side of from or to.
    float clock = 0.0f;
    for (const CatAudit::Step& step : CatAudit::script) {
        for (int j = 0; j < CatAudit::frameCount(step.seconds); ++j) {
            clock += CatAudit::kFrame;
            // Both ends are inclusive; a window past the script's end gives an empty list, and the
            // run must then print no lines.
            if (from <= clock && clock <= to) clocks.push_back(clock);
        }
    }
    return clocks;
}

// One argument list, the trace it must parse to (nullopt for none) and the exact stderr text
// expected.
struct Row {
    const char* name;
    std::vector<std::string> args;
    std::optional<CatAudit::Trace> trace;
    const char* stderrText;
};

std::vector<Row> rows() {
    using T = CatAudit::Trace;
    // The rows fix the parser's rules: a missing third value gives no trace, and an unreadable
    // word reads as 0 ("x", "1,5", "1e400", "nan", "inf"). A leading plus is accepted, and a leg
    // outside 0-3 prints the error and gives no trace.
    return {
        {"audit then trace", {"mewbarrow", "--audit", "--trace", "1.5", "2.0", "3"}, T{1.5f, 2.0f, 3}, ""},
        {"trace then audit", {"mewbarrow", "--trace", "1.5", "2.0", "3", "--audit"}, T{1.5f, 2.0f, 3}, ""},
        {"two values only", {"mewbarrow", "--audit", "--trace", "1.5", "2.0"}, std::nullopt, ""},
        {"no numbers", {"mewbarrow", "--audit", "--trace", "x", "y", "z"}, T{0.0f, 0.0f, 0}, ""},
        {"nan as from", {"mewbarrow", "--audit", "--trace", "nan", "2.0", "2"}, T{0.0f, 2.0f, 2}, ""},
        {"unreadable numbers", {"mewbarrow", "--audit", "--trace", "1e400", "1,5", "+1"}, T{0.0f, 0.0f, 1}, ""},
        {"plus signs", {"mewbarrow", "--audit", "--trace", "+1.5", "inf", "+0"}, T{1.5f, 0.0f, 0}, ""},
        {"leg 9",
         {"mewbarrow", "--audit", "--trace", "1.5", "2.0", "9"},
         std::nullopt,
         "Mewbarrow: --trace leg must be 0-3\n"},
        {"leg -1",
         {"mewbarrow", "--audit", "--trace", "1.5", "2.0", "-1"},
         std::nullopt,
         "Mewbarrow: --trace leg must be 0-3\n"},
        {"after the run", {"mewbarrow", "--audit", "--trace", "70", "80", "0"}, T{70.0f, 80.0f, 0}, ""},
        {"no trace", {"mewbarrow", "--audit"}, std::nullopt, ""},
    };
}

// The third blank-separated number of text, read without the locale.
float thirdNumber(const std::string& text) {
    std::istringstream words(text);
    std::string word;
    for (int i = 0; i < 3; ++i) words >> word;
    float value = 0.0f;
    // from_chars ignores the locale; on a failed parse value keeps its 0.
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

bool sameTrace(const CatAudit::Trace& a, const CatAudit::Trace& b) {
    return a.from == b.from && a.to == b.to && a.leg == b.leg;
}

// Parses every row, runs the audit once for each different trace asked for and checks its
// lines.
void checkRows() {
    // The two orderings of --audit and --trace parse to the same trace, so the audit runs once for
    // both.
    std::vector<CatAudit::Trace> ran;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        MemoryStream err;
        const std::optional<CatAudit::Trace> trace = CatAudit::traceFromArguments(row.args, err.file());
        EXPECT_EQ(err.text(), row.stderrText);
        ASSERT_EQ(trace.has_value(), row.trace.has_value());
        if (!trace) continue;
        EXPECT_TRUE(sameTrace(*trace, *row.trace)) << trace->from << " " << trace->to << " " << trace->leg;
        if (std::any_of(ran.begin(), ran.end(), [&](const CatAudit::Trace& t) { return sameTrace(t, *trace); }))
            continue;
        ran.push_back(*trace);

        MemoryStream out;
        CatAudit::run(trace, out.file());
        const std::vector<std::string> lines = out.lines();
        const std::vector<float> clocks = clocksWithin(trace->from, trace->to);
        ASSERT_EQ(lines.size(), clocks.size());
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find(','), std::string::npos) << line;
            EXPECT_NE(line.find(" speed "), std::string::npos) << line;
            // The leg's paw target: the left legs stand at negative z, the right ones at positive.
            const std::size_t foot = line.find(" foot ");
            ASSERT_NE(foot, std::string::npos) << line;
            // The foot's third number is its z: odd legs must print a positive z, even legs zero
            // or negative.
            EXPECT_EQ(thirdNumber(line.substr(foot + 6)) > 0.0f, trace->leg % 2 == 1) << line;
        }
        // Checks every seventh line's first seven characters: "%6.3f" pads the clock to six, e.g.
        // 1.5 becomes " 1.500", and a space follows.
        for (std::size_t i = 0; i < lines.size(); i += 7) {
            char clock[32];
            std::snprintf(clock, sizeof clock, "%6.3f", static_cast<double>(clocks[i]));
            // snprintf follows the locale, so a comma written under the decimal-comma locale is
            // turned back into the point the run must print.
            for (char& c : clock)
                if (c == ',') c = '.';
            EXPECT_EQ(lines[i].substr(0, 7), std::string(clock) + " ");
        }
    }
}

TEST(AuditTrace, ArgumentTable) { checkRows(); }

TEST(AuditTrace, ArgumentTableUnderADecimalCommaLocale) {
    const DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << DecimalCommaLocale::missing;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale is in force
    checkRows();
}

TEST(AuditTrace, LegOutsideTheFourIsNeverIndexed) {
    MemoryStream out;
    const CatAudit::Report r = CatAudit::run(CatAudit::Trace{0.0f, 100.0f, 7}, out.file());
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(r.sharpest.size(), 8u);
}

}  // namespace
