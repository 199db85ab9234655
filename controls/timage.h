#pragma once

#include "scaledart.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

// A picture drawn at its natural size, at the top-left of its box or centred in it. On a
// high-density screen it is drawn from its double-size drawing where it has one (see
// scaledart.h).
// One with a click handler is a button too: given the focus, Enter or Space presses it,
// and assistive technology can press it (see taccessible.h).
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QIcon picture READ picture WRITE setPicture)
    Q_PROPERTY(bool center READ center WRITE setCenter)

public:
    explicit TImage(QWidget *parent = nullptr);

    QIcon picture() const { return picture_; }
    void setPicture(const QIcon &picture);
    bool center() const { return center_; }
    void setCenter(bool center);

    bool clickable() const;
    void click();

Q_SIGNALS:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QIcon picture_;
    ScaledArt art;
    // The picture as last drawn, for the screen scale it was drawn at.
    QPixmap drawn;
    bool center_ = false;
    bool pressed = false;
};
