#pragma once

#include <QPixmap>
#include <QToolButton>

// A small glyph-only button. A click does not take the focus from the control the user is
// working in, but Tab reaches it, and then Enter or Space presses it.
class TSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int numGlyphs READ numGlyphs WRITE setNumGlyphs)

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    QPixmap glyph() const { return glyph_; }
    void setGlyph(const QPixmap &glyph);
    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int count);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateIcon();

    QPixmap glyph_;
    int numGlyphs_ = 1;
};
