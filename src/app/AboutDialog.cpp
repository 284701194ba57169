/*
 * Builds the About window once, in the constructor, as one centred column: the paw icon, the name,
 * the version read from the application, and the credits text. The dialog is then fixed at its
 * size hint, so it cannot be resized.
 */
#include "app/AboutDialog.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "app/Icons.h"
#include "app/TextStyle.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Mewbarrow"));
    setModal(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(6);
    auto* icon = new QLabel;
    // The dialog's own pixel ratio is passed so the 64-unit icon is drawn for the screen it is on.
    icon->setPixmap(Icons::pixmap(Icons::Icon::paw, 64, TextStyle::color(TextStyle::Tone::secondary), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    // Captures the column by reference; it is used only while the constructor runs.
    auto centred = [&](QLabel* label) {
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    };
    centred(TextStyle::label(QStringLiteral("Mewbarrow"), TextStyle::Font::title2));
    centred(TextStyle::label(QStringLiteral("Version ") + QApplication::applicationVersion(), TextStyle::Font::caption,
                             TextStyle::Tone::secondary));
    column->addSpacing(8);
    centred(TextStyle::label(credits(), TextStyle::Font::caption, TextStyle::Tone::secondary));
    // Called after every widget is added, so the fixed size covers all of them.
    setFixedSize(sizeHint());
}

QString AboutDialog::credits() {
    return QStringLiteral("A stray cat for your desktop.\nEverything stays on this computer.");
}
