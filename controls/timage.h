#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn at its natural size, at the top-left of its box or centred in it.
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

Q_SIGNALS:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap picture_;
    bool center_ = false;
    bool pressed = false;
};
