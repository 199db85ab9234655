#pragma once

#include <QIcon>

class QAbstractButton;
class QKeyEvent;

// A button glyph stored as a strip of equal cells: the first is drawn normally and the
// second when the button is disabled. In each cell the colour of its bottom-left pixel
// is transparent. A strip with a double-size drawing (see scaledart.h) serves high-density
// screens from it; either way the glyph is pixel art and is never smeared by scaling.
QIcon glyphIcon(const QIcon &strip, int cells);
QSize glyphCellSize(const QIcon &strip, int cells);

// What the glyph buttons share: the strip and its cell count, shown on the button at the size
// of one cell, and Enter pressing the focused button as Space does.
class ButtonGlyph {
public:
    QIcon strip() const { return strip_; }
    void setStrip(QAbstractButton *button, const QIcon &strip);
    int cells() const { return cells_; }
    void setCells(QAbstractButton *button, int cells);
    // Shows the glyph readable on the button's face (see contrast.h); called again when the
    // button's palette changes.
    void show(QAbstractButton *button) const;

    // Enter, on the main keys or the keypad, presses the focused button even in a window that
    // is not a dialog; held down, it presses once. True when the key was taken.
    static bool pressOnEnter(QAbstractButton *button, const QKeyEvent *event);

private:
    QIcon strip_;
    int cells_ = 1;
};
