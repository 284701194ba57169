#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoldenText.h"
#include "MemoryStream.h"
#include "devtools/CatAudit.h"

// The whole skinning report: 289 pairs of 280 frames, minutes in a sanitized build, so it
// carries the `long` label.
namespace {

// The reviewed run's lowest skinned points: -0.180 over all transitions (stretch > loaf), -0.210
// for a held pose (roll, the cat on its back). A skin that sinks past this goes through the
// ground.
constexpr double kFloor = -0.25;

double lowestOf(const std::string& line) {
    const std::size_t at = line.find("lowest ");
    return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + 7, nullptr);
}

TEST(AuditSkinLong, WholeReportTwice) {
    MemoryStream first, second;
    CatAudit::printSkin(first.file());
    CatAudit::printSkin(second.file());
    EXPECT_EQ(first.text(), second.text());
    EXPECT_EQ(first.text().find("nan"), std::string::npos);
    EXPECT_EQ(first.text().find("inf"), std::string::npos);

    const std::vector<std::string> report = first.lines();
    ASSERT_EQ(report.size(), 1u + 17u + 1u + 1u + 12u + 1u + 8u + 1u + 8u + 1u);
    EXPECT_EQ(report[0], "Held poses:");
    auto heldLine = [](const std::string& line) {
        const LineShape shape = shapeOf(line);
        return line.starts_with("  ") && shape.words.ends_with(": lowest #, stretch #") && shape.numbers.size() == 2;
    };
    auto transitionLine = [](const std::string& line) {
        const LineShape shape = shapeOf(line);
        return line.starts_with("  ") && line.find(" > ") != std::string::npos &&
               shape.words.ends_with(": stretch # at #s, lowest #, jump #") && shape.numbers.size() == 4;
    };
    for (std::size_t i = 1; i <= 17; ++i) EXPECT_TRUE(heldLine(report[i])) << report[i];
    EXPECT_EQ(report[18], "Skin, 272 transitions:");
    EXPECT_EQ(report[19], " most stretched:");
    EXPECT_EQ(report[32], " lowest:");
    EXPECT_EQ(report[41], " fastest:");
    for (std::size_t i = 20; i < 50; ++i) {
        if (i == 32 || i == 41) continue;
        EXPECT_TRUE(transitionLine(report[i])) << report[i];
    }
    EXPECT_EQ(shapeOf(report[50]).words, " medians: stretch #, lowest #, jump #") << report[50];

    // The lowest list starts with the lowest transition of all; the held poses list theirs.
    for (std::size_t i = 1; i <= 17; ++i) EXPECT_GT(lowestOf(report[i]), kFloor) << report[i];
    EXPECT_GT(lowestOf(report[33]), kFloor) << report[33];
}

}  // namespace
