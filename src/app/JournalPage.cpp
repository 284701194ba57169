/*
 * Shows the journal as rows of a day label beside wrapped text, newest on top. refresh() runs on
 * the bridge's changed signal and compares the entry count and newest id with what the rows were
 * built from. Only when they differ does it call rebuild(), which deletes and recreates every row.
 * fillViewport() runs after each rebuild, when the page is first shown inside a scroll area, and
 * on each resize of that area's viewport.
 */
#include "app/JournalPage.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "app/StoreBridge.h"
#include "app/TextStyle.h"

namespace {

using TextStyle::Font;
using TextStyle::Tone;

// Fixed width of every day label, so each row's text starts at the same x whether or not its day
// label is empty.
constexpr int dayColumn = 42;

}  // namespace

std::vector<std::string> JournalPage::dayLabels(const std::vector<JournalEntry>& entries) {
    std::vector<std::string> labels;
    labels.reserve(entries.size());
    // Walks from the newest entry; std::prev of a reverse iterator is the entry just newer. For
    // days 1, 1, 2 stored oldest first, the result is "Day 2", "Day 1", "".
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const bool dayChanged = entry == entries.rbegin() || std::prev(entry)->day != entry->day;
        labels.push_back(dayChanged ? "Day " + std::to_string(entry->day) : std::string());
    }
    return labels;
}

JournalPage::JournalPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    empty_ = TextStyle::label(QStringLiteral("Nothing to write down yet."), Font::callout, Tone::secondary);
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_, 1);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    column->addLayout(rowsLayout_);

    connect(&context_.bridge, &StoreBridge::changed, this, &JournalPage::refresh);
    rebuild(context_.bridge.store().state().journal);
}

void JournalPage::refresh() {
    const std::vector<JournalEntry>& entries = context_.bridge.store().state().journal;
    const Uuid newest = entries.empty() ? Uuid{} : entries.back().id;
    // A change that keeps both the count and the newest id as they were leaves the rows as they
    // are.
    if (entries.size() == builtCount_ && newest == builtNewest_) return;
    rebuild(entries);
}

void JournalPage::rebuild(const std::vector<JournalEntry>& entries) {
    for (const Row& row : rows_) delete row.widget;
    rows_.clear();
    builtCount_ = entries.size();
    builtNewest_ = entries.empty() ? Uuid{} : entries.back().id;
    empty_->setVisible(entries.empty());

    const std::vector<std::string> days = dayLabels(entries);
    rows_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // i counts from the newest entry, matching the order of dayLabels().
        const JournalEntry& entry = entries[entries.size() - 1 - i];
        auto* widget = new QWidget;
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        QLabel* day = TextStyle::label(QString::fromStdString(days[i]), Font::caption, Tone::secondary);
        day->setFixedWidth(dayColumn);
        // The lines hold the cat's name as the user typed it: plain text, never markup.
        QLabel* text = TextStyle::label(QString::fromStdString(entry.text), Font::callout);
        text->setWordWrap(true);
        // Both at the top, so the day stands beside the first line of a long text.
        line->addWidget(day, 0, Qt::AlignTop);
        line->addWidget(text, 1, Qt::AlignTop);
        rowsLayout_->addWidget(widget);
        rows_.push_back({widget, day, text});
    }
    fillViewport();
}

bool JournalPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && event->type() == QEvent::Resize) fillViewport();
    return QWidget::eventFilter(watched, event);
}

void JournalPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (viewport_) return;
    // Looks up the nearest enclosing scroll area only until one is found; once viewport_ is set,
    // later shows return early.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up)) {
            viewport_ = scroll->viewport();
            viewport_->installEventFilter(this);
            fillViewport();
            return;
        }
    }
}

// Without lines the page is as tall as the visible area, so the line sits in its middle; the
// scroller pads it by as much below as above.
void JournalPage::fillViewport() {
    const bool empty = rows_.empty();
    // For a viewport 600 high and a page at y 20, the minimum height is 560, leaving 20 above and
    // below; with any rows it is 0.
    setMinimumHeight(empty && viewport_ ? std::max(0, viewport_->height() - 2 * y()) : 0);
}
