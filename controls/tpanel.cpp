#include "tpanel.h"

#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

TPanel::TPanel(QWidget *parent)
    : QWidget(parent) {
    setAutoFillBackground(true);
}

void TPanel::setBevelInner(Bevel bevel) {
    inner = bevel;
    update();
}

void TPanel::paintEvent(QPaintEvent *event) {
    // The background is filled already; a repaint inside the bevels has nothing left to draw.
    if (rect().adjusted(2, 2, -2, -2).contains(event->rect()))
        return;
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette());
    if (inner == bvRaised)
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette());
}
