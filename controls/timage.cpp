#include "timage.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent) {}

void TImage::setPicture(const QPixmap &picture) {
    picture_ = picture;
    update();
}

void TImage::setCenter(bool center) {
    center_ = center;
    update();
}

void TImage::paintEvent(QPaintEvent *) {
    if (picture_.isNull())
        return;
    const QSize size = picture_.deviceIndependentSize().toSize();
    const QPoint at = center_ ? QPoint((width() - size.width()) / 2, (height() - size.height()) / 2)
                              : QPoint(0, 0);
    QPainter(this).drawPixmap(at, picture_);
}

void TImage::mousePressEvent(QMouseEvent *event) {
    pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TImage::mouseReleaseEvent(QMouseEvent *event) {
    // A click is a press and a release of the left button over the picture.
    const bool click = pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed = false;
    if (click)
        Q_EMIT OnClick();
    else
        QWidget::mouseReleaseEvent(event);
}
