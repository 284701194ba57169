#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

// A titled group on a page: a rounded, faintly filled box with the title in the headline font
// over whatever the page adds to its body.
class Card : public QFrame {
public:
    explicit Card(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Where the card's content goes, under the title.
    QVBoxLayout* body() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QVBoxLayout* layout_;
};
