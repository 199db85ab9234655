/*
 * Shows a picture as a widget and turns it into a button once something listens for its click
 * signal. setPicture keeps the icon and the art built from it, and drops the cached pixmap;
 * paintEvent rebuilds that pixmap for the current device pixel ratio the next time it draws. A
 * left press followed by a left release over the widget makes a click. Enter and Space go through
 * click() only while a handler is connected.
 */
#include "timage.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TImage::TImage(QWidget *parent)
    : QWidget(parent) {}

void TImage::setPicture(const QIcon &picture) {
    picture_ = picture;
    art = ScaledArt::fromIcon(picture);
    // Emptied so that the next paint rebuilds the pixmap from the new art instead of showing the
    // old picture.
    drawn = QPixmap();
    update();
}

void TImage::setCenter(bool center) {
    center_ = center;
    update();
}

bool TImage::clickable() const {
    // True only while at least one receiver is connected to OnClick, so a picture with no handler
    // passes Enter and Space on to its parent.
    return isSignalConnected(QMetaMethod::fromSignal(&TImage::OnClick));
}

void TImage::click() {
    Q_EMIT OnClick();
}

void TImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!art.isNull()) {
        const qreal scale = devicePixelRatioF();
        // Rebuilt whenever the cached pixmap's ratio differs from the widget's, so moving to a
        // screen of another density draws afresh.
        if (drawn.isNull() || drawn.devicePixelRatio() != scale)
            drawn = QPixmap::fromImage(art.forScale(scale, ScaledArt::Painting));
        const QSize size = art.size();
        // Centring goes by the art's size: a 32x32 picture in a 100x50 box lands at (34, 9). A
        // picture larger than its box gets a negative offset and is cut off on both sides.
        const QPoint at = center_
                              ? QPoint((width() - size.width()) / 2, (height() - size.height()) / 2)
                              : QPoint(0, 0);
        painter.drawPixmap(at, drawn);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Inside the bevel of the panel it lies on, on the plain ground round the picture.
        option.rect = rect().adjusted(2, 2, -2, -2);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TImage::mousePressEvent(QMouseEvent *event) {
    // Remembered so that a release only counts as a click if the left button also went down on
    // this widget.
    pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TImage::mouseReleaseEvent(QMouseEvent *event) {
    // A click is a press and a release of the left button over the picture.
    const bool click = pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared on every release, whichever button it was, so a later release on its own cannot
    // click.
    pressed = false;
    if (click)
        Q_EMIT OnClick();
    else
        QWidget::mouseReleaseEvent(event);
}

void TImage::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // The keypad modifier is masked off so that the number-pad Enter counts like Return. Any other
    // modifier, such as in Ctrl+Space, passes the key on.
    const bool pressKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Held down, the key would open what the picture opens over and over.
    if (pressKey && clickable() && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}
