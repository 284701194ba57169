#include "app/PageScroll.h"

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
}
