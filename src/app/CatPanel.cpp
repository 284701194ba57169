/*
 * A pop-up under the tray icon holding the header, a save-error line, the quick actions and an
 * open button. It refreshes the error line on each change from the bridge. It reports its closing
 * once through closed, whether it is closed or only hidden.
 */
#include "app/CatPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CatHeader.h"
#include "app/QuickActions.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "world/World.h"

CatPanel::CatPanel(StoreBridge& bridge, World& world, QWidget* parent)
    : QWidget(parent, Qt::Popup), bridge_(bridge), world_(world) {
    // The click that dismisses the pop-up is not delivered again to what lies under it.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(panelWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    header_ = new CatHeader(bridge, world, 72);
    column->addWidget(header_);
    saveError_ = TextStyle::label({}, TextStyle::Font::caption, TextStyle::Tone::primary);
    saveError_->setWordWrap(true);
    column->addWidget(saveError_);
    actions_ = new QuickActions(bridge, world);
    column->addWidget(actions_);
    open_ = new QPushButton(QStringLiteral("Open Mewbarrow"));
    open_->setMinimumHeight(34);
    column->addWidget(open_);
    connect(open_, &QPushButton::clicked, this, [this] {
        // The button does nothing when the world has no showPanel callback.
        if (world_.showPanel) world_.showPanel();
    });
    connect(&bridge_, &StoreBridge::changed, this, &CatPanel::refresh);
    refresh();
}

void CatPanel::refresh() {
    const std::optional<std::string>& error = bridge_.store().saveError();
    // For example, the error "disk full" reads "Not saved: disk full. Mewbarrow will try again."
    const QString text =
        error ? QStringLiteral("Not saved: ") + QString::fromStdString(*error) + QStringLiteral(". Mewbarrow will try again.")
              : QString();
    if (saveError_->text() != text) saveError_->setText(text);
    // With no error the label is empty and hidden.
    saveError_->setVisible(error.has_value());
}

void CatPanel::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // toldClosed_ is never cleared, so closed is emitted at most once per panel, even when both a
    // close event and a hide event arrive.
    if (!toldClosed_) {
        toldClosed_ = true;
        emit closed();
    }
}

void CatPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A pop-up closed by a click elsewhere is only hidden.
    if (!toldClosed_) {
        toldClosed_ = true;
        emit closed();
    }
}
