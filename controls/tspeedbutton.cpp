#include "tspeedbutton.h"

#include "tglyph.h"

#include <QKeyEvent>

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSpeedButton::setGlyph(const QPixmap &glyph) {
    glyph_ = glyph;
    updateIcon();
}

void TSpeedButton::setNumGlyphs(int count) {
    numGlyphs_ = count;
    updateIcon();
}

void TSpeedButton::updateIcon() {
    showGlyph(this, glyph_, numGlyphs_);
}

void TSpeedButton::keyPressEvent(QKeyEvent *event) {
    // Enter presses the focused button, as it does the window's other buttons.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}
