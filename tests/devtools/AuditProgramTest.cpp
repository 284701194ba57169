#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DevRun.h"
#include "GoldenText.h"

// The built program's --audit and --trace, as a developer runs them from a shell without a
// display: the report on standard output, nothing on standard error, no folder made.
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AuditProgram, ReportsTheGoldenAuditAndPutsTheTraceFirst) {
    DevRun::Sandbox sandbox;
    const DevRun::Result plain = sandbox.run({"--audit"});
    ASSERT_EQ(plain.exit, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    expectMatchesGolden(plain.out, DevRun::golden("audit.txt"), 1e-4);

    // About 30 frames of the left hind leg, then the same report.
    const DevRun::Result traced = sandbox.run({"--audit", "--trace", "1.5", "2.0", "2"});
    ASSERT_EQ(traced.exit, 0) << traced.err;
    const std::vector<std::string> report = linesOf(plain.out), withTrace = linesOf(traced.out);
    ASSERT_GT(withTrace.size(), report.size());
    const std::size_t traceLines = withTrace.size() - report.size();
    EXPECT_GE(traceLines, 29u);
    EXPECT_LE(traceLines, 31u);
    EXPECT_TRUE(withTrace.front().starts_with(" 1.5")) << withTrace.front();
    EXPECT_EQ(std::vector<std::string>(withTrace.begin() + static_cast<long>(traceLines), withTrace.end()), report);

    // A leg that does not exist only warns: the report is the plain one.
    const DevRun::Result badLeg = sandbox.run({"--trace", "1.5", "2.0", "7", "--audit"});
    ASSERT_EQ(badLeg.exit, 0);
    EXPECT_EQ(badLeg.err, "Mewbarrow: --trace leg must be 0-3\n");
    EXPECT_EQ(badLeg.out, plain.out);
    EXPECT_TRUE(sandbox.homesEmpty()) << "a developer mode must not make a data folder";
}

}  // namespace
