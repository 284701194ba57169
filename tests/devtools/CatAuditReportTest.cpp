#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GoldenText.h"
#include "MemoryStream.h"
#include "devtools/CatAudit.h"

// The whole motion audit report, printed twice in process and compared with the reviewed one.
namespace {

double numberAfter(const std::string& line, std::size_t at) { return std::strtod(line.c_str() + at, nullptr); }

TEST(AuditReport, SameReportTwiceMatchingTheGolden) {
    CatAudit::trace.reset();
    MemoryStream first, second;
    CatAudit::printReport(first.file());
    CatAudit::printReport(second.file());
    EXPECT_EQ(first.text(), second.text());

    // The layout: eight points, the clips that slid, the longest leg, four speeds, the outline
    // table and the walking line.
    const std::vector<std::string> report = first.lines();
    ASSERT_GE(report.size(), 23u);
    EXPECT_EQ(report[0], "Sharpest change of velocity (units per frame squared):");
    for (std::size_t i = 1; i <= 8; ++i) EXPECT_EQ(report[i].substr(0, 2), "  ") << report[i];
    EXPECT_EQ(report[9], "Fastest paw on the ground (units per frame):");
    std::size_t at = 10;
    while (at < report.size() && report[at].starts_with("  ")) ++at;
    const std::size_t slides = at - 10;
    EXPECT_GE(slides, 1u);
    ASSERT_EQ(report.size(), 10 + slides + 1 + 4 + 1 + 7 + 1);
    EXPECT_TRUE(report[at].starts_with("Longest a leg ever got: ")) << report[at];
    const char* speeds[] = {"v=0.50 ", "v=0.83 ", "v=1.00 ", "v=1.40 "};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(report[at + 1 + k].starts_with(speeds[k])) << report[at + 1 + k];
    EXPECT_EQ(report[at + 5], "Outline movement, body units (a grown cat is about 100 px to one):");
    const char* rows[] = {"  stand: ", "  sit: ", "  loaf: ", "  sleep: ", "  walk 0.5: ", "  walk 0.83: ", "  walk 1.0: "};
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(report[at + 6 + k].starts_with(rows[k])) << report[at + 6 + k];
    EXPECT_TRUE(report.back().starts_with("Walking: chest travels x ")) << report.back();

    // Gates on what a motion regression breaks first, each the reviewed run's value plus a
    // margin: the longest leg 0.601, the fastest sliding paw 0.0589 (rf settling into sleep),
    // the sharpest change 0.1297 (lh sitting down).
    EXPECT_LT(numberAfter(report[at], 24), 0.65);
    EXPECT_LT(numberAfter(report[10], 13), 0.08);
    EXPECT_LT(numberAfter(report[1], 10), 0.18);

    expectMatchesGolden(first.text(), MEWBARROW_GOLDEN_DIR "/audit.txt", 1e-4);
}

}  // namespace
