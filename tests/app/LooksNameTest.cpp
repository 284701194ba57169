#include <gtest/gtest.h>

#include <QString>

#include "app/LooksPage.h"

// The rules of a typed name: what the button allows and what naming keeps.

namespace {

TEST(LooksNameTest, TrimmedAndCutToTwentyWholeCharacters) {
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        const char* what;
        QString typed;
        QString named;
    };
    const Case cases[] = {
        {"blanks around", QStringLiteral("  Tom  "), QStringLiteral("Tom")},
        {"25 letters", QStringLiteral("abcdefghijklmnopqrstuvwxy"), QStringLiteral("abcdefghijklmnopqrst")},
        {"a joined family and 19 letters", family + QStringLiteral("abcdefghijklmnopqrs"),
         family + QStringLiteral("abcdefghijklmnopqrs")},
        {"21 accented letters", accented.repeated(21), accented.repeated(20)},
        {"line breaks only", QStringLiteral("\n\n"), QString()},
        {"ideographic spaces only", QStringLiteral("\u3000\u3000"), QString()},
        {"markup", QStringLiteral("<img src=x>"), QStringLiteral("<img src=x>")},
    };
    for (const Case& c : cases) EXPECT_EQ(LooksPage::nameFrom(c.typed), c.named) << c.what;
}

TEST(LooksNameTest, TheButtonLooksOnlyPastSpacesAndTabs) {
    EXPECT_FALSE(LooksPage::canName(QString()));
    EXPECT_FALSE(LooksPage::canName(QStringLiteral("  \t ")));
    EXPECT_TRUE(LooksPage::canName(QStringLiteral(" a ")));
    // These enable the button and then name nothing.
    EXPECT_TRUE(LooksPage::canName(QStringLiteral("\n\n")));
    EXPECT_TRUE(LooksPage::canName(QStringLiteral("\u3000")));
}

}  // namespace
