#pragma once

#include <QSplitter>

#include "app/PageContext.h"
#include "app/WindowPage.h"

class HoldingBar;
class QLabel;
class QVBoxLayout;
class SaveBar;
class WindowSidebar;

// The main window's content: the sidebar of pages beside the detail, which holds the holding
// bar, the save bar, the page's heading and the page. The page's widget is made when the page
// becomes current and deleted (later) when another is chosen, so its own state lasts exactly
// as long as it is shown.
class WindowContent : public QSplitter {
public:
    explicit WindowContent(const PageContext& context, QWidget* parent = nullptr);

    WindowSidebar* sidebar() const { return sidebar_; }
    HoldingBar* holdingBar() const { return holding_; }
    SaveBar* saveBar() const { return saveBar_; }
    QLabel* heading() const { return heading_; }
    // The current page's widget.
    QWidget* page() const { return page_; }

    // The object name every page widget carries, so tests can count them.
    static constexpr const char* pageObjectName = "page";

private:
    void showPage(WindowPage page);

    PageContext context_;
    WindowSidebar* sidebar_;
    QVBoxLayout* detail_;
    HoldingBar* holding_;
    SaveBar* saveBar_;
    QLabel* heading_;
    QWidget* page_ = nullptr;
};
