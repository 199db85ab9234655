/*
 * Builds an icon-only tool button reachable by Tab. It lets ButtonGlyph::pressOnEnter claim key
 * presses first, and shows its glyph again when the palette changes.
 */
#include "tspeedbutton.h"

#include <QKeyEvent>

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSpeedButton::keyPressEvent(QKeyEvent *event) {
    if (!ButtonGlyph::pressOnEnter(this, event))
        QToolButton::keyPressEvent(event);
}

void TSpeedButton::changeEvent(QEvent *event) {
    QToolButton::changeEvent(event);
    // The glyph is shown again so that it follows the new palette.
    if (event->type() == QEvent::PaletteChange)
        glyph_.show(this);
}
