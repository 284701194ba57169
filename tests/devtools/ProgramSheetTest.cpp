// Contact sheets from the built program against reviewed goldens: at most 0.5 % of the
// pixels may be off by more than 8/255, with the label strips left out (text rendering
// differs between font versions).

#include <filesystem>
#include <ostream>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "DevRun.h"

namespace {

namespace fs = std::filesystem;

struct SheetCase {
    const char* kind;
    int cell;
};

// Part of each case's test name as ctest lists it: GoogleTest's own dump of the struct would
// show the kind's address, a new name in every build.
void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.kind << " in cells of " << c.cell; }

constexpr int labelStrip = 20;
constexpr double allowedShare = 0.005;
constexpr int tolerance = 8;

class ProgramSheet : public ::testing::TestWithParam<SheetCase> {};

TEST_P(ProgramSheet, MatchesItsGolden) {
    const SheetCase c = GetParam();
    const std::string name = std::string(c.kind) + ".png";
    const DevRun::Sandbox sandbox;
    const DevRun::Result run = sandbox.run({"--sheet", c.kind, name});
    ASSERT_EQ(run.exit, 0) << run.err;
    const fs::path file = sandbox.work() / name;
    ASSERT_TRUE(fs::exists(file)) << run.err;
    DevRun::keep(file, "sheet_" + name);

    const fs::path golden = DevRun::golden(name);
    if (DevRun::updatingGoldens()) {
        fs::copy_file(file, golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden written: " << golden;
    }
    const QImage actual(QString::fromStdString(file.string()));
    const QImage expected(QString::fromStdString(golden.string()));
    ASSERT_FALSE(expected.isNull()) << "no golden at " << golden;
    ASSERT_EQ(actual.size(), expected.size());
    const int pitch = c.cell + labelStrip;
    const DevRun::Difference d =
        DevRun::compare(actual, expected, tolerance, [&](int y) { return y % pitch >= c.cell; });
    if (d.share() > allowedShare) DevRun::keep(d.picture, "sheet_" + std::string(c.kind) + "_diff.png");
    EXPECT_LE(d.share(), allowedShare) << d.off << " of " << d.compared << " pixels differ";
}

std::string kindName(const ::testing::TestParamInfo<SheetCase>& info) { return info.param.kind; }

// The slower sheets run in the long test program.
#ifdef MEWBARROW_LONG_SHEETS
INSTANTIATE_TEST_SUITE_P(Long, ProgramSheet,
                         ::testing::Values(SheetCase{"catcoats", 360}, SheetCase{"catface", 560}, SheetCase{"catviews", 560}),
                         kindName);
#else
INSTANTIATE_TEST_SUITE_P(Default, ProgramSheet, ::testing::Values(SheetCase{"catclay", 620}, SheetCase{"catposes", 400}),
                         kindName);

// Animated sheets come from a seeded animator: the same file every run.
TEST(ProgramSheetRepeat, TurnIsTheSameTwice) {
    const DevRun::Sandbox sandbox;
    ASSERT_EQ(sandbox.run({"--sheet", "catturn", "a.png"}).exit, 0);
    ASSERT_EQ(sandbox.run({"--sheet", "catturn", "b.png"}).exit, 0);
    const std::string a = DevRun::Sandbox::slurp(sandbox.work() / "a.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, DevRun::Sandbox::slurp(sandbox.work() / "b.png"));
    DevRun::keep(sandbox.work() / "a.png", "sheet_catturn.png");
}
#endif

}  // namespace
