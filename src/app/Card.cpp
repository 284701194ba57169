/*
 * Paints its own rounded background in place of the frame and stacks the headline title over the
 * body layout.
 */
#include "app/Card.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/TextStyle.h"

Card::Card(const QString& title, QWidget* parent) : QFrame(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(14, 14, 14, 14);
    layout_->setSpacing(8);
    title_ = TextStyle::label(title, TextStyle::Font::headline);
    layout_->addWidget(title_);
}

void Card::setTitle(const QString& title) {
    // The text is set only when it differs, which avoids needless relayouts.
    if (title_->text() != title) title_->setText(title);
}

QString Card::title() const { return title_->text(); }

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = TextStyle::color(TextStyle::Tone::quaternary, palette());
    // The fill is the quaternary tone at half its own alpha.
    fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The corner radius is 10; QFrame::paintEvent is not called, so no frame line is drawn.
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}
