/*
 * Wraps one QSystemTrayIcon and forwards its clicks after noting where the pointer was, so
 * anchor() can fall back on that spot.
 */
#include "app/TrayStatusItem.h"

#include <QCursor>
#include <QTextDocument>

TrayStatusItem::TrayStatusItem() : available_(QSystemTrayIcon::isSystemTrayAvailable()) {
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Recorded before the signal, so a slot that calls anchor() at once already gets this
        // click's position.
        pointer_ = QCursor::pos();
        emit activated(reason);
    });
}

void TrayStatusItem::setToolTip(const QString& text) {
    const QString markup = toolTipMarkup(text);
    // Compared as markup, so setting the same text again leaves the tray's tool tip untouched.
    if (tray_.toolTip() != markup) tray_.setToolTip(markup);
}

QRect TrayStatusItem::anchor() const {
    const QRect icon = tray_.geometry();
    if (icon.isValid() && !icon.isEmpty()) return icon;
    return QRect(pointer_, QSize(1, 1));
}

QString TrayStatusItem::toolTipMarkup(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
