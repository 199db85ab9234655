#pragma once

#include "tglyph.h"

#include <QPushButton>

// A push button with an optional glyph beside its caption. The close kind brings its
// own caption and glyph and closes the window it is on, with no handler of its owner.
class TBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QIcon glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int numGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(Kind kind READ kind WRITE setKind)

public:
    enum Kind { bkCustom, bkClose };
    Q_ENUM(Kind)

    explicit TBitBtn(QWidget *parent = nullptr);

    QIcon glyph() const { return glyph_.strip(); }
    void setGlyph(const QIcon &glyph) { glyph_.setStrip(this, glyph); }
    int numGlyphs() const { return glyph_.cells(); }
    void setNumGlyphs(int count) { glyph_.setCells(this, count); }
    Kind kind() const { return kind_; }
    void setKind(Kind kind);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ButtonGlyph glyph_;
    Kind kind_ = bkCustom;
};
