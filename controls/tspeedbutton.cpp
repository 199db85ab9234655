#include "tspeedbutton.h"

#include "tglyph.h"

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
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
