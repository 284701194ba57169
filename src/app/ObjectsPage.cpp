/*
 * Builds the objects page: one catalogue card per desk object, whose button starts placing it in
 * the world, and an "Out now" card listing the store's placements. refresh runs on every store
 * change, compares the placements with the list last drawn, and makes the rows again only when
 * they differ. Each row's "Put away" and the "Put everything away" button act through the world
 * only; the rows follow from the store change that comes back.
 */
#include "app/ObjectsPage.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Card.h"
#include "app/EmojiPixmap.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "model/DeskObject.h"
#include "world/World.h"

namespace {

using TextStyle::Font;
using TextStyle::Tone;

// The emoji as tall as the name beside it.
QLabel* emojiLabel(const std::string& emoji, const QFont& font, qreal devicePixelRatio) {
    auto* label = new QLabel;
    label->setPixmap(EmojiPixmap::make(emoji, QFontMetrics(font).height(), devicePixelRatio));
    return label;
}

QPushButton* smallButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setFont(TextStyle::font(Font::subheadline));
    // Fixed both ways keeps the button at its size hint, so it does not stretch across the card.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

}  // namespace

ObjectsPage::ObjectsPage(const PageContext& context, QWidget* parent)
    : CataloguePage(context,
                    QStringLiteral("These stay where you put them, on your desktop or on top of a window. Drag them "
                                   "about, and right-click to put one away."),
                    parent) {
    World* world = &context_.world;
    // The object is captured by value, so each card's handler keeps its own copy.
    for (const DeskObject& object : DeskObject::all())
        addCard(object.emoji, object.name, object.note, [world, object] { world->beginPlacing(object); });

    outNow_ = new Card(QStringLiteral("Out now"));
    rowBox_ = new QWidget;
    rowLayout_ = new QVBoxLayout(rowBox_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    // The rows are spaced like the card's own body, so they read as items of the card.
    rowLayout_->setSpacing(outNow_->body()->spacing());
    outNow_->body()->addWidget(rowBox_);
    outNow_->body()->addSpacing(4);
    putAll_ = smallButton(QStringLiteral("Put everything away"));
    outNow_->body()->addWidget(putAll_, 0, Qt::AlignLeft);
    column()->addWidget(outNow_);
    connect(putAll_, &QPushButton::clicked, this, [world] { world->putAwayAllObjects(); });

    // Called once here as well, so the page shows the current placements before any change
    // arrives.
    connect(&context_.bridge, &StoreBridge::changed, this, &ObjectsPage::refresh);
    refresh();
}

void ObjectsPage::refresh() {
    const std::vector<PlacedObject>& placed = context_.bridge.store().state().placed;
    // Visibility is set before the early return, so it follows the store even when the rows stay
    // as they are.
    outNow_->setVisible(!placed.empty());
    std::vector<Shown> now;
    now.reserve(placed.size());
    for (const PlacedObject& p : placed) now.push_back({p.id, p.object, p.tipped});
    // The defaulted comparison covers id, object and tipped, in order: an object only knocked
    // over, or the same placements in another order, both make the rows again.
    if (now == shown_) return;
    rebuildRows(now);
    shown_ = std::move(now);
}

void ObjectsPage::rebuildRows(const std::vector<Shown>& placed) {
    // A row's own "Put away" is still inside its clicked() when the change it made arrives,
    // so the old rows are only hidden here and deleted once the event loop is back.
    for (const Row& row : rows_) {
        // Hidden at once, since deleteLater leaves the widget alive until the event loop is back.
        row.widget->hide();
        rowLayout_->removeWidget(row.widget);
        row.widget->deleteLater();
    }
    // rows() stops listing the old widgets here, though they still exist until their deferred
    // deletion.
    rows_.clear();

    World* world = &context_.world;
    for (const Shown& p : placed) {
        const std::optional<DeskObject> object = DeskObject::byID(p.object);
        // A placement whose object id the catalogue does not know gets no row, yet stays in
        // shown_, so it is not tried again until the list changes.
        if (!object) continue;
        auto* widget = new QWidget;
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel* name = TextStyle::label(QString::fromStdString(object->name), Font::callout);
        line->addWidget(emojiLabel(object->emoji, name->font(), devicePixelRatioF()), 0, Qt::AlignVCenter);
        line->addWidget(name, 0, Qt::AlignVCenter);
        if (p.tipped)
            line->addWidget(TextStyle::label(QStringLiteral("Knocked over"), Font::caption, Tone::secondary), 0,
                            Qt::AlignVCenter);
        line->addStretch(1);
        QPushButton* putAway = smallButton(QStringLiteral("Put away"));
        line->addWidget(putAway, 0, Qt::AlignVCenter);
        // The placement id is captured by value, so the button keeps acting on its own placement
        // whatever the list becomes.
        connect(putAway, &QPushButton::clicked, this, [world, id = p.id] { world->putAway(id); });
        // Rows are added in the store's order, so rows() runs top to bottom as the placements do.
        rowLayout_->addWidget(widget);
        rows_.push_back({p.id, widget, putAway});
    }
}
