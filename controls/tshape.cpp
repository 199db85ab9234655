/*
 * Fills the whole widget white and outlines it with a one-pixel black pen.
 */
#include "tshape.h"

#include <QPainter>

TShape::TShape(QWidget *parent)
    : QWidget(parent) {}

void TShape::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
