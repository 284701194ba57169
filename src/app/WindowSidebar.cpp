/*
 * Lists every page as a row and keeps the rows and the navigation in step both ways: a row change
 * sets the page, and a page change selects its row with signals blocked. A cleared selection falls
 * back to home.
 */
#include "app/WindowSidebar.h"

#include <QSignalBlocker>

#include "app/Icons.h"
#include "app/TextStyle.h"
#include "app/WindowNavigation.h"
#include "model/EnumNames.h"

WindowSidebar::WindowSidebar(WindowNavigation& navigation, QWidget* parent)
    : QListWidget(parent), navigation_(navigation) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumWidth(170);
    setMaximumWidth(220);
    setIconSize({18, 18});
    setFrameShape(QFrame::NoFrame);
    // The selected row is filled with the accent: its icon takes the text's colour there.
    const QColor tint = TextStyle::color(TextStyle::Tone::accent, palette());
    const QColor selectedTint = palette().color(QPalette::HighlightedText);
    // Rows are added in enum order, so a row number and its page's index are the same.
    for (const WindowPage page : allCases<WindowPage>())
        addItem(new QListWidgetItem(Icons::icon(WindowPages::symbol(page), tint, selectedTint),
                                    QString::fromUtf8(WindowPages::title(page))));
    select(navigation_.page());

    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged gives -1 when no row is current; that and any row past the end set
        // nothing.
        if (row >= 0 && row < count()) navigation_.setPage(static_cast<WindowPage>(row));
    });
    // Ctrl+click clears the single selection; a page is always shown, so that means home.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!selectedItems().isEmpty()) return;
        navigation_.setPage(WindowPage::home);
        // Needed when home was already the page: setPage() then emits nothing, and the row would
        // stay cleared.
        select(navigation_.page());
    });
    connect(&navigation_, &WindowNavigation::pageChanged, this, &WindowSidebar::select);
}

// A preferred width of 180 pixels, within the 170 to 220 allowed, whatever the rows' text.
QSize WindowSidebar::sizeHint() const { return {180, QListWidget::sizeHint().height()}; }

void WindowSidebar::select(WindowPage page) {
    // With signals blocked, choosing the row triggers neither handler above, so the navigation is
    // not set again from its own change.
    const QSignalBlocker blocker(this);
    setCurrentRow(WindowPages::index(page));
}
