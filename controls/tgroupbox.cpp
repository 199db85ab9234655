#include "tgroupbox.h"

#include <QPaintEvent>
#include <QPainter>

TGroupBox::TGroupBox(QWidget *parent)
    : QGroupBox(parent) {}

void TGroupBox::paintEvent(QPaintEvent *event) {
    const QFontMetrics metrics(font());
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    // Most repaints are of a caption inside the box that changed size, where the box itself
    // draws nothing; leave before laying out a title that would be clipped away.
    const QRect clear = frame.adjusted(2, 2, -2, -2);
    if (clear.contains(event->rect()) && event->rect().top() >= metrics.height())
        return;

    QPainter painter(this);
    // An etched line: a shadow with a highlight one pixel below and to the right.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));

    const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
    painter.fillRect(caption, palette().color(backgroundRole()));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, title());
}
