/*
 * Builds the home page's column once and then rewrites it from the store. The constructor creates
 * the header, the quick actions, the no-cat line and the Ask, stage and "So far" cards. It wires
 * the buttons to the world or the context's callback and connects refresh() to the bridge's change
 * signal. refresh() only toggles visibility, enabled flags and texts taken from HomeTexts and
 * TrustStages, so the widgets made here last as long as the page.
 */
#include "app/HomePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

#include "app/Card.h"
#include "app/CatHeader.h"
#include "app/HomeTexts.h"
#include "app/QuickActions.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "world/World.h"

namespace {

using TextStyle::Font;
using TextStyle::Tone;

// The size is passed explicitly because a string_view need not end in a null.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Only a changed text is set: a refresh with nothing new lays nothing out again.
template <class Widget>
void setText(Widget* widget, std::string_view text) {
    const QString value = fromView(text);
    if (widget->text() != value) widget->setText(value);
}

}  // namespace

HomePage::HomePage(const PageContext& context, QWidget* parent)
    : PageScroll(new QWidget, parent), context_(context) {
    QWidget* column = content();
    column->setMaximumWidth(640);
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(20);

    header_ = new CatHeader(context_.bridge, context_.world, 132);
    quick_ = new QuickActions(context_.bridge, context_.world);
    noCat_ = TextStyle::label("Nothing here yet. Keep an eye on the edges of your screen.", Font::body, Tone::secondary);
    noCat_->setWordWrap(true);

    ask_ = new Card("Ask");
    auto* buttons = new QHBoxLayout;
    nap_ = new QPushButton("Suggest a nap");
    out_ = new QPushButton("Let it go out");
    // Created without a title; refresh() sets it from hideTitle().
    hide_ = new QPushButton;
    buttons->addWidget(nap_);
    buttons->addWidget(out_);
    // The stretch pushes the hide button to the right end of the row.
    buttons->addStretch(1);
    buttons->addWidget(hide_);
    ask_->body()->addLayout(buttons);
    hint_ = TextStyle::label({}, Font::caption, Tone::secondary);
    hint_->setWordWrap(true);
    ask_->body()->addWidget(hint_);

    // Created with an empty title; refresh() sets it to the stage's name.
    stage_ = new Card({});
    description_ = TextStyle::label({}, Font::callout);
    description_->setWordWrap(true);
    stage_->body()->addWidget(description_);

    soFar_ = new Card("So far");
    auto* totals = new QHBoxLayout;
    totals->setSpacing(28);
    // There are five figure columns, one per total that soFar() returns; refresh() pairs them by
    // index.
    for (FigureLabels& figure : figures_) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(1);
        figure.value = TextStyle::label({}, Font::title2);
        figure.caption = TextStyle::label({}, Font::caption, Tone::secondary);
        stack->addWidget(figure.value);
        stack->addWidget(figure.caption);
        totals->addLayout(stack);
        // Each figure's stack sits at the top of the row, so the columns line up at their figures.
        totals->setAlignment(stack, Qt::AlignTop);
    }
    totals->addStretch(1);
    soFar_->body()->addLayout(totals);

    // Top to bottom in this order. The header and quick actions are always shown; refresh()
    // toggles only the no-cat line and the three cards.
    for (QWidget* item : {static_cast<QWidget*>(header_), static_cast<QWidget*>(quick_), static_cast<QWidget*>(noCat_),
                          static_cast<QWidget*>(ask_), static_cast<QWidget*>(stage_), static_cast<QWidget*>(soFar_)})
        items->addWidget(item);

    connect(nap_, &QPushButton::clicked, this, [this] { context_.world.suggestNap(); });
    connect(out_, &QPushButton::clicked, this, [this] {
        // The context's callback may be empty, and the button then does nothing.
        if (context_.sendCatOut) context_.sendCatOut();
    });
    connect(hide_, &QPushButton::clicked, this, &HomePage::toggleHiding);
    connect(&context_.bridge, &StoreBridge::changed, this, &HomePage::refresh);
    // Fills the page before the first store change arrives.
    refresh();
}

void HomePage::refresh() {
    const GameStore& store = context_.bridge.store();
    const GameState& state = store.state();
    const bool hasCat = state.cat.has_value();
    noCat_->setVisible(!hasCat);
    ask_->setVisible(hasCat);
    stage_->setVisible(hasCat);
    soFar_->setVisible(hasCat);
    // Without a cat the hidden cards keep their last texts until a cat turns up and the next
    // refresh rewrites them.
    if (!hasCat) return;

    const LiveState& live = store.live();
    // The stage follows from the cat's trust and drives the nap button, the hint and the stage
    // card.
    const TrustStage stage = TrustStages::reached(state.cat->trust);
    nap_->setEnabled(HomeTexts::canSuggestNap(live, stage));
    out_->setEnabled(HomeTexts::canSendOut(live));
    setText(hide_, HomeTexts::hideTitle(live.isHidden));
    setText(hint_, HomeTexts::askHint(stage));

    stage_->setTitle(fromView(TrustStages::name(stage)));
    setText(description_, TrustStages::description(stage));

    // The desktop clock is floored to whole microseconds to make the Date that soFar() reads days
    // from.
    const Date now = std::chrono::floor<std::chrono::microseconds>(context_.world.desktop.now());
    const auto totals = HomeTexts::soFar(state, now);
    for (std::size_t i = 0; i < totals.size(); ++i) {
        setText(figures_[i].value, totals[i].digits());
        setText(figures_[i].caption, totals[i].label());
    }
}

// If the cat is hidden, this clears hiding; otherwise it hides the cat until an hour from the
// desktop's current time.
void HomePage::toggleHiding() {
    // Read at the press: the title may lag a change made this turn.
    if (context_.bridge.store().live().isHidden)
        context_.world.setHidden(std::nullopt);
    else
        context_.world.setHidden(context_.world.desktop.now() + std::chrono::hours(1));
}
