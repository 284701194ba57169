#pragma once

#include <QScrollArea>

// The vertical scroller every page but the settings page sits in: the page is padded by 20 on
// every side, stretched to the full width and kept at the top.
class PageScroll : public QScrollArea {
public:
    explicit PageScroll(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_;
};
