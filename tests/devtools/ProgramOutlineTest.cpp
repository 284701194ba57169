// The built program's outline, icon and sheet modes, headless, against reviewed goldens.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "DevRun.h"
#include "OutlineText.h"
#include "Pictures.h"

namespace {

namespace fs = std::filesystem;

// Side of the square picture, in the render's own pixels.
constexpr int outlineSize = 1312;

// The spans of each row as horizontal bars, in the render's own pixels.
void drawOutline(const std::vector<std::vector<int>>& rows, std::string_view name) {
    Pictures::Picture picture(outlineSize, outlineSize);
    picture.fill(1, 1, 1);
    for (const std::vector<int>& row : rows) {
        // Back from the text's frame: x = 400 - (px - 787.2), y = 452 - ((H - 1 - py) - 131.2).
        const int py = outlineSize - 1 - static_cast<int>(452 - row[0] + 131.2);
        for (std::size_t k = 1; k < row.size(); k += 2) {
            // The x values fall along a row, so the pixel columns rise: x 400 becomes column
            // int(787.2) = 787.
            const int from = static_cast<int>(787.2 + 400 - row[k]);
            // With an odd number of x values, the last span runs to the right edge of the picture.
            const int to = k + 1 < row.size() ? static_cast<int>(787.2 + 400 - row[k + 1]) : outlineSize;
            for (int x = from; x < to; ++x)
                for (int dy = 0; dy < 7; ++dy) picture.set(x, py + dy, 0.2f, 0.3f, 0.6f);
        }
    }
    Pictures::write(name, picture);
}

TEST(ProgramOutline, PrintsOneLineMatchingTheGolden) {
    const DevRun::Sandbox sandbox;
    const DevRun::Result run = sandbox.run({"--outline"});
    ASSERT_EQ(run.exit, 0) << run.err;
    ASSERT_FALSE(run.out.empty());
    ASSERT_EQ(run.out.back(), '\n');
    // Exactly one newline, so the whole outline is one line.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    const std::string line = run.out.substr(0, run.out.size() - 1);
    EXPECT_TRUE(sandbox.homesEmpty()) << "the outline wrote into HOME or XDG_DATA_HOME";
    // The outline mode must leave the work folder untouched.
    EXPECT_TRUE(fs::is_empty(sandbox.work()));

    const auto rows = parseOutline(line);
    ASSERT_TRUE(rows) << line.substr(0, 200);
    ASSERT_FALSE(rows->empty());
    drawOutline(*rows, "outline.png");

    // Invariants of any sound cat.
    int widest = 0;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        const std::vector<int>& row = (*rows)[r];
        if (r > 0) {
            // Rows come top to bottom, each with a larger y than the one before.
            EXPECT_GT(row[0], (*rows)[r - 1][0]);
        }
        // Within a row the x values never rise.
        for (std::size_t k = 2; k < row.size(); ++k) EXPECT_LE(row[k], row[k - 1]) << "row " << row[0];
        // A row's width is its first x minus its last.
        widest = std::max(widest, row[1] - row.back());
    }
    // The ground line is 452; the stretched-back hind paw's toe and its fur reach about 10
    // pixels below it.
    EXPECT_GE(rows->back()[0], 452 - 8);
    EXPECT_LE(rows->back()[0], 452 + 12);
    EXPECT_GE(widest, 466);
    EXPECT_LE(widest, 1166);

    const fs::path golden = DevRun::golden("outline.txt");
    // In update mode the golden is rewritten from this run and the comparison is skipped.
    if (DevRun::updatingGoldens()) {
        std::ofstream(golden) << line << '\n';
        GTEST_SKIP() << "golden written: " << golden;
    }
    const auto expected = parseOutline([&] {
        std::string text = DevRun::Sandbox::slurp(golden);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }());
    ASSERT_TRUE(expected) << "no golden at " << golden;
    ASSERT_EQ(rows->size(), expected->size());
    for (std::size_t r = 0; r < rows->size(); ++r) {
        const std::vector<int>& got = (*rows)[r];
        const std::vector<int>& want = (*expected)[r];
        // The y values and the count of x values must match exactly; only the x values may drift,
        // by up to 2 pixels.
        ASSERT_EQ(got[0], want[0]) << "row " << r;
        ASSERT_EQ(got.size(), want.size()) << "row y " << got[0];
        for (std::size_t k = 1; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 2) << "row y " << got[0];
    }
}

TEST(ProgramIcon, WritesTheSameIconTwice) {
    const DevRun::Sandbox sandbox;
    const DevRun::Result first = sandbox.run({"--icon", "icon.png"});
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_TRUE(first.out.empty());
    const fs::path file = sandbox.work() / "icon.png";
    ASSERT_TRUE(fs::exists(file));
    // The icon is kept for inspection before the checks, so a failing run still leaves it.
    DevRun::keep(file, "icon.png");
    const QImage icon(QString::fromStdString(file.string()));
    ASSERT_EQ(icon.size(), QSize(1024, 1024));
    // Both corners must be fully transparent.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(1023, 1023)), 0);
    // The cat's face fills the middle: warm ginger, not the violet ground.
    const QRgb middle = icon.pixel(512, 512);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_GT(qRed(middle), qBlue(middle) + 30) << std::hex << middle;
    EXPECT_TRUE(sandbox.homesEmpty());

    const std::string bytes = DevRun::Sandbox::slurp(file);
    ASSERT_EQ(sandbox.run({"--icon", "icon.png"}).exit, 0);
    // A second run over the same file must give the same bytes, byte for byte.
    EXPECT_EQ(DevRun::Sandbox::slurp(file), bytes);
}

TEST(ProgramSheet, AWriteIntoAMissingFolderLeavesNoFile) {
    const DevRun::Sandbox sandbox;
    const DevRun::Result run = sandbox.run({"--sheet", "catclay", "missing/dir/x.png"});
    // A path into folders that don't exist still ends with exit code 0, but it creates no folder
    // and no file.
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_FALSE(fs::exists(sandbox.work() / "missing"));
    EXPECT_TRUE(fs::is_empty(sandbox.work()));
}

}  // namespace
