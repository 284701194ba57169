#pragma once

#include <QAbstractButton>
#include <QString>

#include <string>

// A catalogue card of the food, toys and objects pages: the emoji large, a badge in the top
// right, the name on one line and the note on up to three. The whole card is the button, so a
// click anywhere on it counts; it paints everything itself. A disabled card is drawn faded.
class ThingCard : public QAbstractButton {
public:
    ThingCard(const std::string& emoji, const QString& name, const QString& note, QWidget* parent = nullptr);

    // Empty for none. Shown as typed, never as markup.
    void setBadge(const QString& badge);
    QString badge() const { return badge_; }
    QString name() const { return name_; }
    QString note() const { return note_; }
    // The note broken at the given width into at most three lines, the last cut with an
    // ellipsis when the note goes on.
    QStringList noteLinesAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int margin = 12;
    static constexpr int rowSpacing = 4;
    static constexpr int emojiPoints = 34;
    static constexpr int noteLines = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string emoji_;
    QString name_;
    QString note_;
    QString badge_;
    bool hovered_ = false;
};
