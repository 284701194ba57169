/*
 * A frame that shows the store's save error as a wrapped label and hides itself while there is
 * none, refreshed on every change the bridge reports.
 */
#include "app/SaveBar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/StoreBridge.h"
#include "app/TextStyle.h"

QString SaveBar::textFor(const std::string& reason) {
    return QStringLiteral("Not saved: ") + QString::fromStdString(reason) + QStringLiteral(". Mewbarrow will try again.");
}

SaveBar::SaveBar(StoreBridge& bridge, QWidget* parent) : QFrame(parent), bridge_(bridge) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    // The reason names a file of the user's: plain text, wrapped.
    text_ = TextStyle::label({}, TextStyle::Font::callout);
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
    connect(&bridge_, &StoreBridge::changed, this, &SaveBar::refresh);
    refresh();
}

void SaveBar::refresh() {
    // An empty optional means the last save succeeded, so the bar hides.
    const std::optional<std::string>& reason = bridge_.store().saveError();
    setVisible(reason.has_value());
    if (!reason) return;
    const QString text = textFor(*reason);
    // Skips an unchanged text, so a change that keeps the same error leaves the label alone.
    if (text_->text() != text) text_->setText(text);
}
