#include "app/Pages.h"

#include <QWidget>

#include "app/HomePage.h"

namespace Pages {

QWidget* make(WindowPage page, const PageContext& context) {
    switch (page) {
    case WindowPage::home: return new HomePage(context);
    case WindowPage::food:
    case WindowPage::toys:
    case WindowPage::objects:
    case WindowPage::looks:
    case WindowPage::shelf:
    case WindowPage::journal:
    case WindowPage::settings: break;
    }
    return new QWidget;
}

}  // namespace Pages
