#pragma once

#include <QGroupBox>

// A framed container whose caption sits on the top edge of the frame, breaking the
// line; the caption's own spaces are the gap on either side of it.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
