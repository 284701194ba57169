/*
 * Unit tests of three window parts' pure functions, needing no window: AdaptiveGrid's column count
 * for a width, HoldingBar's choice of text and button from a LiveState, and SaveBar's failure
 * sentence.
 */
#include <gtest/gtest.h>

#include "app/AdaptiveGrid.h"
#include "app/HoldingBar.h"
#include "app/SaveBar.h"

namespace {

// The cases trace the fit. At 170 wide with 12 spacing, two columns need 2 × 170 + 12 = 352, so
// 351 gives one. At 56 and 8, 1912 fits exactly 30 columns (1680 + 232). Widths of zero or less
// still give one column.
TEST(AdaptiveGrid, ColumnsFitTheWidth) {
    const struct {
        int width, minimum, spacing, columns;
    } cases[] = {
        {0, 170, 12, 1},  {170, 170, 12, 1},  {352, 170, 12, 2},   {351, 170, 12, 1},
        {-5, 92, 10, 1},  {194, 92, 10, 2},   {1000, 56, 8, 15},   {1912, 56, 8, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdaptiveGrid::columns(c.width, c.minimum, c.spacing), c.columns)
            << c.width << " at " << c.minimum << "/" << c.spacing;
}

TEST(HoldingBar, PlacingComesBeforeTheCursorToy) {
    LiveState live;
    // An empty LiveState gives no content at all.
    EXPECT_FALSE(HoldingBar::contentFor(live));

    live.cursorToy = "Laser dot";
    EXPECT_EQ(HoldingBar::contentFor(live), (HoldingBar::Content{"Laser dot out on your cursor.", "Put away", false}));

    // When both are set, the placing's text and Cancel win over the cursor toy.
    live.placing = "Fish";
    EXPECT_EQ(HoldingBar::contentFor(live),
              (HoldingBar::Content{"Click anywhere on your desktop to put down the fish.", "Cancel", true}));

    // Only A-Z is lowered, whatever the locale.
    live.placing = "ÉCLAIR Box";
    EXPECT_EQ(HoldingBar::contentFor(live)->text, "Click anywhere on your desktop to put down the Éclair box.");
}

TEST(SaveBar, SaysWhatFailedAndThatItWillRetry) {
    EXPECT_EQ(SaveBar::textFor("No space left on device (save.json)").toStdString(),
              "Not saved: No space left on device (save.json). Mewbarrow will try again.");
}

}  // namespace
