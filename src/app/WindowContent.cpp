/*
 * Lays the sidebar and a detail column side by side in a splitter and follows the navigation: each
 * page change retitles the heading and swaps the page widget below the fixed bars.
 */
#include "app/WindowContent.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/HoldingBar.h"
#include "app/Pages.h"
#include "app/SaveBar.h"
#include "app/TextStyle.h"
#include "app/WindowNavigation.h"
#include "app/WindowSidebar.h"

WindowContent::WindowContent(const PageContext& context, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), context_(context) {
    // Neither side can be dragged shut.
    setChildrenCollapsible(false);
    sidebar_ = new WindowSidebar(context_.navigation);
    addWidget(sidebar_);

    auto* detail = new QWidget;
    detail_ = new QVBoxLayout(detail);
    detail_->setContentsMargins(0, 0, 0, 0);
    detail_->setSpacing(0);
    holding_ = new HoldingBar(context_.bridge, context_.world, detail);
    saveBar_ = new SaveBar(context_.bridge, detail);
    heading_ = TextStyle::label({}, TextStyle::Font::title);
    heading_->setContentsMargins(20, 14, 20, 0);
    detail_->addWidget(holding_);
    detail_->addWidget(saveBar_);
    detail_->addWidget(heading_);
    addWidget(detail);
    // The detail column takes any extra width, and the sidebar keeps its own.
    setStretchFactor(1, 1);
    setSizes({180, 740});

    connect(&context_.navigation, &WindowNavigation::pageChanged, this, &WindowContent::showPage);
    // The first page is built here, because no pageChanged comes for the page that is already
    // current.
    showPage(context_.navigation.page());
}

void WindowContent::showPage(WindowPage page) {
    heading_->setText(QString::fromUtf8(WindowPages::title(page)));
    if (page_) {
        detail_->removeWidget(page_);
        page_->hide();
        // The swap may run inside a signal of the old page (a button on it, a menu): never
        // delete it under its own feet.
        page_->deleteLater();
    }
    // The new page is made fresh from the shared context; none of the old page's state carries
    // over.
    page_ = Pages::make(page, context_);
    page_->setObjectName(pageObjectName);
    // Stretch 1 gives the page all the height the bars and the heading leave.
    detail_->addWidget(page_, 1);
}
