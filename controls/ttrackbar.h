#pragma once

#include <QSlider>

// A horizontal slider that reports a change at every scroll notice: each new
// position, and once more when a drag ends, even if it ended where it began.
class TTrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TTrackBar(QWidget *parent = nullptr);

    int Position() const { return value(); }

Q_SIGNALS:
    void OnChange();
};
