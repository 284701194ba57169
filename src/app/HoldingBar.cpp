/*
 * Shows an icon, a line of text and a button while the live state is placing something or has a
 * cursor toy out. contentFor() works out the text and button from the live state alone. refresh()
 * applies that content on every store change and hides the bar when there is none. The button
 * hands off to the world's escape, whose published change comes back through refresh().
 */
#include "app/HoldingBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/Icons.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "world/AsciiLower.h"
#include "world/World.h"

std::optional<HoldingBar::Content> HoldingBar::contentFor(const LiveState& live) {
    // Placing is checked first, so it wins when a cursor toy is also out.
    if (live.placing)
        return Content{"Click anywhere on your desktop to put down the " + asciiLower(*live.placing) + ".", "Cancel", true};
    if (live.cursorToy) return Content{*live.cursorToy + " out on your cursor.", "Put away", false};
    return std::nullopt;
}

HoldingBar::HoldingBar(StoreBridge& bridge, World& world, QWidget* parent)
    : QFrame(parent), bridge_(bridge), world_(world) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    icon_ = new QLabel;
    text_ = TextStyle::label({}, TextStyle::Font::callout);
    text_->setWordWrap(true);
    button_ = new QPushButton;
    button_->setFont(TextStyle::font(TextStyle::Font::callout));
    row->addWidget(icon_);
    row->addWidget(text_, 1);
    row->addWidget(button_);
    // The world clears placing first, else the cursor toy, and publishes the live state.
    connect(button_, &QPushButton::clicked, this, [this] { world_.escape(); });
    connect(&bridge_, &StoreBridge::changed, this, &HoldingBar::refresh);
    refresh();
}

void HoldingBar::refresh() {
    const std::optional<Content> content = contentFor(bridge_.store().live());
    // With no content the bar just hides; its texts keep their last values.
    setVisible(content.has_value());
    if (!content) return;
    const QString text = QString::fromStdString(content->text);
    // Each text is set only when it changed, so a refresh with nothing new lays nothing out again.
    if (text_->text() != text) text_->setText(text);
    const QString button = QString::fromStdString(content->button);
    if (button_->text() != button) button_->setText(button);
    // `shownPlacing_` starts empty, so the first refresh with content always draws an icon. After
    // that the icon is redrawn only when the bar switches between placing and a toy.
    if (shownPlacing_ != content->placing) {
        shownPlacing_ = content->placing;
        const Icons::Icon icon = content->placing ? Icons::Icon::cursorClick : Icons::Icon::cursorRays;
        icon_->setPixmap(Icons::pixmap(icon, 18, TextStyle::color(TextStyle::Tone::primary, palette())));
    }
}
