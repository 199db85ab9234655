#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn at its natural size, at the top-left of its box or centred in it.
// One with a click handler is a button too: given the focus, Enter or Space presses it,
// and assistive technology can press it (see taccessible.h).
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(bool center READ center WRITE setCenter)

public:
    explicit TImage(QWidget *parent = nullptr);

    QPixmap picture() const { return picture_; }
    void setPicture(const QPixmap &picture);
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
    QPixmap picture_;
    bool center_ = false;
    bool pressed = false;
};
