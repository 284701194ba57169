/*
 * Paints a whole card by hand in three bands, the emoji and badge, the name, and the note, each
 * placed below the last by adding its height and rowSpacing to y. heightForWidth() adds up the
 * same bands, with the note always counted at noteLines, so the layout gives each card the height
 * paintEvent() fills. Hover and focus only change the fill and outline.
 */
#include "app/ThingCard.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

#include "app/TextStyle.h"
#include "world/Glyphs.h"

namespace {

using TextStyle::Font;
using TextStyle::Tone;

// The emoji and the badge share this row, so it is as tall as the taller of the two.
int topRowHeight() {
    return std::max(ThingCard::emojiPoints, QFontMetrics(TextStyle::font(Font::caption)).height());
}

}  // namespace

ThingCard::ThingCard(const std::string& emoji, const QString& name, const QString& note, QWidget* parent)
    : QAbstractButton(parent), emoji_(emoji), name_(name), note_(note) {
    // Tab only: a click still triggers the card without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name_);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With a fixed vertical policy, the layout asks heightForWidth() for the card's height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ThingCard::setBadge(const QString& badge) {
    if (badge_ == badge) return;
    badge_ = badge;
    update();
}

// The width is unused, so the height is the same at any width.
int ThingCard::heightForWidth(int) const {
    // Three lines of note are always reserved, so every card of a row is as tall as the next.
    const QFontMetrics headline(TextStyle::font(Font::headline));
    const QFontMetrics caption(TextStyle::font(Font::caption));
    // With caption height 13, caption line spacing 14 and headline height 16: 12 + 34 + 4 + 16 + 4
    // + 42 + 12 = 124.
    return margin + topRowHeight() + rowSpacing + headline.height() + rowSpacing + noteLines * caption.lineSpacing() +
           margin;
}

QSize ThingCard::sizeHint() const { return {170, heightForWidth(170)}; }

// Just wide enough for the emoji inside both margins: 24 + 34 = 58.
QSize ThingCard::minimumSizeHint() const { return {2 * margin + emojiPoints, heightForWidth(0)}; }

QStringList ThingCard::noteLinesAt(int width) const {
    QStringList lines;
    // An empty note or a zero width gives no lines, and the card then paints no note.
    if (note_.isEmpty() || width <= 0) return lines;
    const QFont font = TextStyle::font(Font::caption);
    QTextLayout layout(note_, font);
    layout.beginLayout();
    // Each line is laid out at the full width; a note that runs out sooner leaves the loop on an
    // invalid line.
    while (lines.size() < noteLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == noteLines - 1) {
            // The last line that fits takes the rest of the note, cut with an ellipsis.
            lines << QFontMetrics(font).elidedText(note_.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        // Trimmed so the space where the line broke does not indent the next one.
        lines << note_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void ThingCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A disabled card is drawn at half opacity.
    if (!isEnabled()) painter.setOpacity(0.5);

    // Inset by 1 pixel so the 2-pixel focus outline is not clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = TextStyle::color(Tone::quaternary, palette());
    // The quaternary tone already has alpha 0.1; hover scales it to 0.09, otherwise 0.05.
    fill.setAlphaF(fill.alphaF() * (hovered_ && isEnabled() ? 0.9f : 0.5f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);
    if (hasFocus()) {
        painter.setPen(QPen(TextStyle::color(Tone::accent, palette()), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 10, 10);
    }

    const int inner = width() - 2 * margin;
    int y = margin;
    const int top = topRowHeight();
    // A missing glyph leaves the emoji's place empty; the rows below keep their positions.
    if (const ImageRef glyph = Glyphs::emoji(emoji_, emojiPoints))
        painter.drawImage(QRectF(margin, y + (top - emojiPoints) / 2.0, emojiPoints, emojiPoints), *glyph);

    const QFont caption = TextStyle::font(Font::caption);
    const QFontMetrics captionMetrics(caption);
    const QColor secondary = TextStyle::color(Tone::secondary, palette());
    if (!badge_.isEmpty()) {
        // At 170 wide the inner width is 146, leaving 146 - 34 - 8 = 104 pixels for the badge,
        // clear of the emoji by 8.
        const int room = std::max(0, inner - emojiPoints - 8);
        painter.setFont(caption);
        painter.setPen(secondary);
        painter.drawText(QRect(margin, y, inner, captionMetrics.height()), Qt::AlignRight | Qt::AlignTop,
                         captionMetrics.elidedText(badge_, Qt::ElideRight, room));
    }
    // Later rows start below the whole top row, whether or not the emoji or badge was drawn.
    y += top + rowSpacing;

    const QFont headline = TextStyle::font(Font::headline);
    const QFontMetrics headlineMetrics(headline);
    painter.setFont(headline);
    painter.setPen(TextStyle::color(Tone::primary, palette()));
    painter.drawText(QRect(margin, y, inner, headlineMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     headlineMetrics.elidedText(name_, Qt::ElideRight, inner));
    y += headlineMetrics.height() + rowSpacing;

    painter.setFont(caption);
    painter.setPen(secondary);
    // Uses the same line breaking as noteLinesAt(), at the inner width.
    for (const QString& line : noteLinesAt(inner)) {
        painter.drawText(QRect(margin, y, inner, captionMetrics.height()), Qt::AlignLeft | Qt::AlignTop, line);
        y += captionMetrics.lineSpacing();
    }
}

void ThingCard::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ThingCard::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
