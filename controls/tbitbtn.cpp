#include "tbitbtn.h"

#include "tglyph.h"

#include <QKeyEvent>

TBitBtn::TBitBtn(QWidget *parent)
    : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (kind_ == bkClose)
            window()->close();
    });
}

void TBitBtn::setGlyph(const QPixmap &glyph) {
    glyph_ = glyph;
    updateIcon();
}

void TBitBtn::setNumGlyphs(int count) {
    numGlyphs_ = count;
    updateIcon();
}

void TBitBtn::setKind(Kind kind) {
    kind_ = kind;
    if (kind == bkClose) {
        setText(tr("&Close"));
        glyph_ = QPixmap(QStringLiteral(":/images/close-glyph.bmp"));
        numGlyphs_ = 2;
        updateIcon();
    }
}

void TBitBtn::updateIcon() {
    showGlyph(this, glyph_, numGlyphs_);
}

void TBitBtn::keyPressEvent(QKeyEvent *event) {
    // Enter presses the focused button even in a window that is not a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
