/*
 * Table tests of LooksPage::nameFrom and LooksPage::canName. Together they show the limits of a
 * typed name. Whitespace and controls are flattened to spaces and trimmed. The name is cut to at
 * most 20 graphemes and 128 UTF-16 units, never inside a grapheme. canName only looks past spaces
 * and tabs, so some input enables the button yet names nothing.
 */
#include <gtest/gtest.h>

#include <QString>

#include "app/LooksPage.h"

// The rules of a typed name: what the button allows and what naming keeps.

namespace {

TEST(LooksNameTest, FlattenedTrimmedAndCutToWholeCharacters) {
    // A joined family: one grapheme made of several code units, counted as a single character
    // toward the 20.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    // One grapheme of two code units; 21 of them are cut to 20, so the limit is counted in
    // graphemes, not units.
    const QString accented = QStringLiteral("e\u0301");
    // One grapheme of eleven code units, and one of 301.
    const QString marked = QStringLiteral("e") + QStringLiteral("\u0301").repeated(10);
    // At 301 units this single grapheme is past the 128-unit limit on its own. It is dropped whole
    // rather than split.
    const QString heavy = QStringLiteral("e") + QStringLiteral("\u0301").repeated(300);
    struct Case {
        const char* what;
        QString typed;
        QString named;
    };
    // Each row is a typed string and the name expected from it. Inner line breaks, tabs and
    // controls each become one space, so "\r\n" gives two. Runs of these at the ends are trimmed
    // away.
    const Case cases[] = {
        {"blanks around", QStringLiteral("  Tom  "), QStringLiteral("Tom")},
        {"25 letters", QStringLiteral("abcdefghijklmnopqrstuvwxy"), QStringLiteral("abcdefghijklmnopqrst")},
        {"a joined family and 19 letters", family + QStringLiteral("abcdefghijklmnopqrs"),
         family + QStringLiteral("abcdefghijklmnopqrs")},
        {"21 accented letters", accented.repeated(21), accented.repeated(20)},
        {"line breaks only", QStringLiteral("\n\n"), QString()},
        {"ideographic spaces only", QStringLiteral("\u3000\u3000"), QString()},
        {"markup", QStringLiteral("<img src=x>"), QStringLiteral("<img src=x>")},
        {"pasted lines", QStringLiteral("Top\nMiddle\r\nBottom"), QStringLiteral("Top Middle  Bottom")},
        {"tab, NUL and DEL inside", QStringLiteral("A\tB") + QChar(u'\0') + QStringLiteral("C\u007FD"),
         QStringLiteral("A B C D")},
        {"C1 next line and the Unicode separators", QStringLiteral("A\u0085B\u2028C\u2029D"), QStringLiteral("A B C D")},
        {"controls around", QStringLiteral("\u0001\u009FTom\u001B"), QStringLiteral("Tom")},
        {"20 graphemes of 11 units", marked.repeated(20), marked.repeated(11)},
        // 11 x 11 + 7 = 128 units: the seventh letter ends on the limit, the eighth one past it.
        {"a name ending on 128 units", marked.repeated(11) + QStringLiteral("abcdefgh"),
         marked.repeated(11) + QStringLiteral("abcdefg")},
        {"a grapheme ending on 129 units", QStringLiteral("abcdefgh") + marked.repeated(11),
         QStringLiteral("abcdefgh") + marked.repeated(10)},
        {"a surrogate pair across 128 units", marked.repeated(11) + QStringLiteral("abcdef\U0001F431"),
         marked.repeated(11) + QStringLiteral("abcdef")},
        {"a name before a grapheme of 301 units", QStringLiteral("Tom") + heavy, QStringLiteral("Tom")},
        {"only a grapheme of 301 units", heavy, QString()},
    };
    // The row's label goes into the message, so a failure names its case.
    for (const Case& c : cases) EXPECT_EQ(LooksPage::nameFrom(c.typed), c.named) << c.what;
}

// The button's check trims only spaces and tabs, unlike nameFrom, which also drops line breaks and
// wider Unicode spaces.
TEST(LooksNameTest, TheButtonLooksOnlyPastSpacesAndTabs) {
    EXPECT_FALSE(LooksPage::canName(QString()));
    EXPECT_FALSE(LooksPage::canName(QStringLiteral("  \t ")));
    EXPECT_TRUE(LooksPage::canName(QStringLiteral(" a ")));
    // These enable the button and then name nothing.
    EXPECT_TRUE(LooksPage::canName(QStringLiteral("\n\n")));
    EXPECT_TRUE(LooksPage::canName(QStringLiteral("\u3000")));
}

}  // namespace
