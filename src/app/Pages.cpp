#include "app/Pages.h"

#include <QWidget>

#include "app/FoodPage.h"
#include "app/HomePage.h"
#include "app/ObjectsPage.h"
#include "app/ToysPage.h"

namespace Pages {

QWidget* make(WindowPage page, const PageContext& context) {
    switch (page) {
    case WindowPage::home: return new HomePage(context);
    case WindowPage::food: return new FoodPage(context);
    case WindowPage::toys: return new ToysPage(context);
    case WindowPage::objects: return new ObjectsPage(context);
    case WindowPage::looks:
    case WindowPage::shelf:
    case WindowPage::journal:
    case WindowPage::settings: break;
    }
    return new QWidget;
}

}  // namespace Pages
