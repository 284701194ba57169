/*
 * Lays the portrait beside a column of labels and the trust bar. refresh reads the store's state
 * and the world on every changed signal from the bridge. A 2-second timer refreshes only the
 * status line in between. Labels are written only when their text changes.
 */
#include "app/CatHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "app/CatPortrait.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "app/TrustBar.h"
#include "world/World.h"

namespace {

using TextStyle::Font;
using TextStyle::Tone;

// With no cat this is none, and the portrait draws the paw.
std::optional<DNA> dnaOf(const GameState& state) {
    if (!state.cat) return std::nullopt;
    return state.cat->dna;
}

// Skipping equal text spares a relayout and repaint on every refresh.
void setText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

CatHeader::CatHeader(StoreBridge& bridge, World& world, double portrait, QWidget* parent)
    : QWidget(parent), bridge_(bridge), world_(world) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    portrait_ = new CatPortrait(dnaOf(bridge.store().state()), portrait);
    row->addWidget(portrait_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    // A portrait wider than 100 points gets the title font: 132 does, 72 gets the headline font.
    name_ = TextStyle::label({}, portrait > 100 ? Font::title : Font::headline);
    stage_ = TextStyle::label({}, Font::subheadline, Tone::secondary);
    // The bar starts at zero trust until refresh sets it.
    bar_ = new TrustBar(0);
    hint_ = TextStyle::label({}, Font::caption, Tone::secondary);
    status_ = TextStyle::label({}, Font::caption, Tone::secondary);
    status_->setWordWrap(true);
    for (QWidget* w : {static_cast<QWidget*>(name_), static_cast<QWidget*>(stage_), static_cast<QWidget*>(bar_),
                       static_cast<QWidget*>(hint_), static_cast<QWidget*>(status_)})
        column->addWidget(w);
    row->addLayout(column, 1);
    row->addStretch(0);

    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(2000);
    connect(statusTimer_, &QTimer::timeout, this, &CatHeader::refreshStatusLine);
    statusTimer_->start();
    connect(&bridge_, &StoreBridge::changed, this, &CatHeader::refresh);
    // This fills every field at once, before any change arrives from the store.
    refresh();
}

void CatHeader::refresh() {
    const GameState& state = bridge_.store().state();
    portrait_->setDna(dnaOf(state));
    setText(name_, nameOf(state));
    const bool hasCat = state.cat.has_value();
    if (hasCat) {
        const Cat& cat = *state.cat;
        const TrustStage stage = TrustStages::reached(cat.trust);
        // The world's clock is truncated to whole microseconds before days are counted from it.
        const auto now = std::chrono::floor<std::chrono::microseconds>(world_.desktop.now());
        // The result reads as the stage's name, then " · day " and the number of days known, for
        // example "… · day 3".
        setText(stage_, QString::fromUtf8(TrustStages::name(stage)) + QStringLiteral(" · day ") + QString::number(cat.daysKnown(now)));
        bar_->setTrust(cat.trust);
        setText(hint_, hint(stage));
        // A shadow has no next stage, so its empty hint is hidden.
        hint_->setVisible(stage != TrustStage::shadow);
    } else {
        // Without a cat only the name ("Mewbarrow") and the status line stay visible.
        hint_->setVisible(false);
    }
    stage_->setVisible(hasCat);
    bar_->setVisible(hasCat);
    // The status line is redone here too, so it does not lag up to 2 s behind a change.
    refreshStatusLine();
}

void CatHeader::refreshStatusLine() { setText(status_, QString::fromStdString(world_.statusLine())); }

QString CatHeader::nameOf(const GameState& state) {
    if (!state.cat) return QStringLiteral("Mewbarrow");
    if (state.cat->name) return QString::fromStdString(*state.cat->name);
    return QStringLiteral("The stray");
}

QString CatHeader::hint(TrustStage stage) {
    switch (stage) {
        case TrustStage::stranger: return QStringLiteral("Next: it may let you touch it");
        case TrustStage::visitor: return QStringLiteral("Next: it explores, and you can name it");
        case TrustStage::regular: return QStringLiteral("Next: it comes to you");
        case TrustStage::friend_: return QStringLiteral("Next: it stays");
        case TrustStage::shadow: return {};
    }
    // This is reached only for a value outside the enum's cases.
    return {};
}
