/*
 * Stacks the introduction over an adaptive grid inside a scroll page. Subclasses add cards with
 * addCard, each wired to its own action, and find them again by name to update them in place.
 */
#include "app/CataloguePage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/AdaptiveGrid.h"
#include "app/TextStyle.h"
#include "app/ThingCard.h"

CataloguePage::CataloguePage(const PageContext& context, const QString& introduction, QWidget* parent)
    : PageScroll(new QWidget, parent), context_(context) {
    column_ = new QVBoxLayout(content());
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
    intro_ = TextStyle::label(introduction, TextStyle::Font::callout, TextStyle::Tone::secondary);
    intro_->setWordWrap(true);
    grid_ = new AdaptiveGrid(cellWidth, spacing);
    column_->addWidget(intro_);
    column_->addWidget(grid_);
}

ThingCard* CataloguePage::card(const QString& name) const {
    // This is a linear search that returns the first card with that name, so among duplicate names
    // only the first is found.
    for (ThingCard* c : cards_)
        if (c->name() == name) return c;
    return nullptr;
}

ThingCard* CataloguePage::addCard(const std::string& emoji, const std::string& name, const std::string& note,
                                  std::function<void()> action) {
    auto* c = new ThingCard(emoji, QString::fromStdString(name), QString::fromStdString(note));
    // The action is moved into the connection and runs on each click.
    connect(c, &ThingCard::clicked, this, [action = std::move(action)] { action(); });
    grid_->addCell(c);
    // cards_ keeps the order in which the cards were added, which is the grid's order.
    cards_.push_back(c);
    return c;
}

void CataloguePage::setIntroduction(const QString& text) {
    if (intro_->text() != text) intro_->setText(text);
}
