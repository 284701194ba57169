#include "app/PageScroll.h"

#include <QEvent>
#include <QVBoxLayout>

PageScroll::PageScroll(QWidget* content, QWidget* parent) : QScrollArea(parent), content_(content) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* padded = new QWidget;
    auto* column = new QVBoxLayout(padded);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(content_);
    column->addStretch(1);
    setWidget(padded);
    content_->installEventFilter(this);
}

bool PageScroll::eventFilter(QObject* watched, QEvent* event) {
    // A page fills its content after handing it over: the column keeps the hints it read then
    // (none, and no height for width) until told that they changed.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) content_->updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
