#pragma once

#include <QTest>

#include "app/ThingCard.h"
#include "app/WindowFixture.h"

// The main window opened on one of the catalogue pages.
class CatalogueFixture : public WindowFixture {
protected:
    template <class Page>
    Page* openOn(WindowPage page) {
        if (!world) makeAndStart();
        openWindow();
        navigation->setPage(page);
        turn();
        return dynamic_cast<Page*>(content->page());
    }

    // A click on the card's empty lower right corner: the whole card is the button.
    static void clickCard(ThingCard* card) {
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 4, card->height() - 4));
    }
};
