#pragma once

#include <QPixmap>
#include <QToolButton>

// A small glyph-only button that does not take the focus from the control the user
// is working in.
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

private:
    void updateIcon();

    QPixmap glyph_;
    int numGlyphs_ = 1;
};
