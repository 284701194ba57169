#pragma once

#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

#include "app/PageContext.h"
#include "model/JournalEntry.h"
#include "model/Uuid.h"

class QLabel;
class QVBoxLayout;

// The journal's lines newest first, each beside its day, with "Day N" only where the day
// changes from the line above; "Nothing to write down yet." before the first line. Reads the
// journal and never changes it. The window's page scroller holds it.
class JournalPage : public QWidget {
public:
    explicit JournalPage(const PageContext& context, QWidget* parent = nullptr);

    // The day column of each row, newest first: "Day N" or "".
    static std::vector<std::string> dayLabels(const std::vector<JournalEntry>& entries);

    // Builds the rows again when a line was added or dropped; otherwise does nothing.
    void refresh();

    QLabel* emptyLabel() const { return empty_; }
    // Each row's day label and text, from the top.
    std::size_t rowCount() const { return rows_.size(); }
    QLabel* dayLabel(std::size_t row) const { return rows_[row].day; }
    QLabel* textLabel(std::size_t row) const { return rows_[row].text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QWidget* widget;
        QLabel* day;
        QLabel* text;
    };

    void rebuild(const std::vector<JournalEntry>& entries);
    void fillViewport();

    PageContext context_;
    QLabel* empty_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rows_;
    // What the rows were built from: the number of lines and the newest line's id.
    std::size_t builtCount_ = 0;
    Uuid builtNewest_{};
    QWidget* viewport_ = nullptr;
};
