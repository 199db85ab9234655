#include "tbitbtn.h"

#include <QKeyEvent>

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
        glyph_.setStrip(this, QPixmap(QStringLiteral(":/images/close-glyph.bmp")));
    }
}

void TBitBtn::keyPressEvent(QKeyEvent *event) {
    if (!ButtonGlyph::pressOnEnter(this, event))
        QPushButton::keyPressEvent(event);
}

void TBitBtn::changeEvent(QEvent *event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        glyph_.show(this);
}
