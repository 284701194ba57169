#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPalette;
class QWidget;

// The text sizes and tones every view of the program uses, derived from the application's
// font and palette, so a page never picks a point size or a grey of its own.
namespace TextStyle {

enum class Font { body, title, title2, headline, subheadline, callout, caption };
// Secondary, tertiary and quaternary are the window text faded; accent is the highlight.
enum class Tone { primary, secondary, tertiary, quaternary, accent };

QFont font(Font style);
QColor color(Tone tone, const QPalette& palette);
// The same from the application's palette.
QColor color(Tone tone);

// The one way views make a label. Its text is always plain: names and lines from the save
// are shown as typed, never read as markup.
QLabel* label(const QString& text, Font style = Font::body, Tone tone = Tone::primary, QWidget* parent = nullptr);
// Restyles a label made by label().
void apply(QLabel* label, Font style, Tone tone);

}  // namespace TextStyle
