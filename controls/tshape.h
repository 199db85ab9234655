#pragma once

#include <QWidget>

// A rectangle outlined with a one-pixel black pen and filled white; one pixel high it
// is a horizontal rule.
class TShape : public QWidget {
    Q_OBJECT

public:
    explicit TShape(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
