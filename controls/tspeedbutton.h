#pragma once

#include "tglyph.h"

#include <QToolButton>

// A small glyph-only button. A click does not take the focus from the control the user is
// working in, but Tab reaches it, and then Enter or Space presses it.
class TSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QIcon glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int numGlyphs READ numGlyphs WRITE setNumGlyphs)

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    QIcon glyph() const { return glyph_.strip(); }
    void setGlyph(const QIcon &glyph) { glyph_.setStrip(this, glyph); }
    int numGlyphs() const { return glyph_.cells(); }
    void setNumGlyphs(int count) { glyph_.setCells(this, count); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ButtonGlyph glyph_;
};
