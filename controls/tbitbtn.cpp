#include "tbitbtn.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

TBitBtn::TBitBtn(QWidget *parent)
    : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (kind_ == bkClose)
            window()->close();
    });
}

void TBitBtn::setKind(Kind kind) {
    kind_ = kind;
    if (kind == bkClose) {
        setText(tr("&Close"));
        glyph_.setCells(this, 2);
        glyph_.setStrip(this, QIcon(QStringLiteral(":/images/close-glyph.bmp")));
    }
}

void TBitBtn::keyPressEvent(QKeyEvent *event) {
    if (!ButtonGlyph::pressOnEnter(this, event))
        QPushButton::keyPressEvent(event);
}

void TBitBtn::paintEvent(QPaintEvent *) {
    // As QPushButton draws itself, but without smoothing pictures that do not fit their box
    // to the device pixel: at 1.25x an 18-pixel glyph has a box of 22.5, and smoothing the
    // glyph into it would blur the pixel art a second time.
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void TBitBtn::changeEvent(QEvent *event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        glyph_.show(this);
}
