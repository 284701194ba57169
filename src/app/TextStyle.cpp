/*
 * Derives every font from the application font scaled by a fixed factor, and every tone from the
 * window text faded or from the highlight; label() and apply() put both on a QLabel.
 */
#include "app/TextStyle.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace TextStyle {

QFont font(Font style) {
    QFont f = QApplication::font();
    // A font sized in pixels reports no point size (-1), and 10 points then stands in as the base,
    // so a title comes out at 17.
    const qreal base = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    // Each factor multiplies the base, not the size so far: with a 12-point base, title2 is 15.6
    // points and caption 9.6.
    auto scaled = [&](qreal factor) { f.setPointSizeF(base * factor); };
    switch (style) {
        case Font::body: break;
        case Font::title: scaled(1.7); break;
        case Font::title2: scaled(1.3); break;
        case Font::headline: f.setBold(true); break;
        case Font::subheadline: scaled(0.85); break;
        case Font::callout: scaled(0.92); break;
        case Font::caption: scaled(0.8); break;
    }
    return f;
}

QColor color(Tone tone, const QPalette& palette) {
    QColor c = palette.color(QPalette::WindowText);
    switch (tone) {
        case Tone::primary: break;
        // The alpha replaces the colour's own, so the fades are these fixed levels whatever the
        // palette's alpha.
        case Tone::secondary: c.setAlphaF(0.55f); break;
        case Tone::tertiary: c.setAlphaF(0.3f); break;
        case Tone::quaternary: c.setAlphaF(0.1f); break;
        case Tone::accent: c = palette.color(QPalette::Highlight); break;
    }
    return c;
}

QColor color(Tone tone) { return color(tone, QApplication::palette()); }

QLabel* label(const QString& text, Font style, Tone tone, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    apply(l, style, tone);
    return l;
}

void apply(QLabel* label, Font style, Tone tone) {
    label->setFont(font(style));
    QPalette p = label->palette();
    // Taken from the application palette rather than the label's, so the tone does not follow a
    // palette the label inherited.
    p.setColor(QPalette::WindowText, color(tone, QApplication::palette()));
    label->setPalette(p);
}

}  // namespace TextStyle
