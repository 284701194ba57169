/*
 * Maps each WindowPage to a newly built page widget with no parent, which the caller then owns.
 * Shelf and journal are wrapped in a PageScroll here; the settings page is made with the autostart
 * entry of the running program.
 */
#include "app/Pages.h"

#include <QWidget>

#include "app/AutostartEntry.h"
#include "app/FoodPage.h"
#include "app/HomePage.h"
#include "app/JournalPage.h"
#include "app/LooksPage.h"
#include "app/ObjectsPage.h"
#include "app/PageScroll.h"
#include "app/SettingsPage.h"
#include "app/ShelfPage.h"
#include "app/ToysPage.h"

namespace Pages {

QWidget* make(WindowPage page, const PageContext& context) {
    switch (page) {
    case WindowPage::home: return new HomePage(context);
    case WindowPage::food: return new FoodPage(context);
    case WindowPage::toys: return new ToysPage(context);
    case WindowPage::objects: return new ObjectsPage(context);
    case WindowPage::looks: return new LooksPage(context);
    case WindowPage::shelf: return new PageScroll(new ShelfPage(context));
    case WindowPage::journal: return new PageScroll(new JournalPage(context));
    case WindowPage::settings: return new SettingsPage(context, AutostartEntry::forRunningProgram());
    }
    // Reached only for a value outside the named cases; an empty widget is returned rather than
    // null.
    return new QWidget;
}

}  // namespace Pages
