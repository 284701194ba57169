#pragma once

#include <QListWidget>

#include "app/WindowPage.h"

class WindowNavigation;

// The main window's list of its eight pages. Its selection is the navigation's page: choosing
// a row sets it, a new page selects its row, and a cleared selection goes home.
class WindowSidebar : public QListWidget {
public:
    explicit WindowSidebar(WindowNavigation& navigation, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    void select(WindowPage page);

    WindowNavigation& navigation_;
};
