/*
 * Tests that a ThingCard cuts a long note to noteLines lines ending in an ellipsis, keeping the
 * same height for a given width as a one-line card. It also checks that a left click anywhere on
 * the card, or Space while focused, emits clicked, and that a disabled card emits nothing.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/AppFixture.h"
#include "app/ThingCard.h"

namespace {

class ThingCardTest : public AppFixture {};

TEST_F(ThingCardTest, ALongNoteTakesThreeLinesAndTheCardKeepsItsHeight) {
    // About 280 characters, more than three lines at any of the tested widths.
    const QString longNote = QStringLiteral("Rolls. ").repeated(40);
    ThingCard shortCard("\U0001F95A", "Boiled egg", "Rolls.");
    ThingCard longCard("\U0001F95A", "Boiled egg", longNote);
    for (const int width : {170, 240, 400}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(longCard.heightForWidth(width), shortCard.heightForWidth(width));
        // The note is laid out in the card width less the margin on each side.
        const QStringList lines = longCard.noteLinesAt(width - 2 * ThingCard::margin);
        ASSERT_EQ(lines.size(), ThingCard::noteLines);
        // The third line ends in U+2026, the ellipsis, showing the note was cut.
        EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
        EXPECT_EQ(shortCard.noteLinesAt(width - 2 * ThingCard::margin), QStringList{"Rolls."});
    }
    // Two lines that fit are not cut.
    ThingCard twoLines("\U0001F95A", "Egg", "It finds this suspicious. Rolls a little, then stops.");
    const QStringList lines = twoLines.noteLinesAt(146);
    EXPECT_LE(lines.size(), 3);
    EXPECT_FALSE(lines.join(' ').contains(QChar(0x2026)));
    // Joining the lines with spaces gives back the whole note, so the wrapping breaks only at
    // spaces and drops nothing.
    EXPECT_EQ(lines.join(' '), twoLines.note());
}

TEST_F(ThingCardTest, AClickAnywhereOrSpaceActivatesItUnlessDisabled) {
    ThingCard card("\U0001F41F", "Fish", "A safe bet with any stray.");
    card.resize(200, card.heightForWidth(200));
    card.show();
    QSignalSpy clicks(&card, &ThingCard::clicked);
    // Clicks near two opposite corners and the centre all count.
    for (const QPoint at : {QPoint(4, 4), QPoint(196, card.height() - 4), QPoint(100, card.height() / 2)})
        QTest::mouseClick(&card, Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks.size(), 3);
    card.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&card, Qt::Key_Space);
    EXPECT_EQ(clicks.size(), 4);
    // While disabled, a click leaves the count at 4.
    card.setEnabled(false);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(clicks.size(), 4);
}

}  // namespace
