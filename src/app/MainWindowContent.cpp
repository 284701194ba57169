#include "app/MainWindow.h"

#include <QVBoxLayout>

#include "app/CatHeader.h"
#include "app/QuickActions.h"

// For now the window shows the cat's header and the quick actions.
QWidget* MainWindow::makeContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(new CatHeader(bridge_, world_, 132));
    column->addWidget(new QuickActions(bridge_, world_));
    column->addStretch(1);
    return content;
}
