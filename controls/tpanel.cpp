#include "tpanel.h"

#include <QPaintEvent>
#include <QPainter>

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
    const auto raised = [&](QRect box) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    };
    raised(rect());
    if (inner == bvRaised)
        raised(rect().adjusted(1, 1, -1, -1));
}
