#include "ttrackbar.h"

TTrackBar::TTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent) {
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    connect(this, &QSlider::valueChanged, this, &TTrackBar::OnChange);
    connect(this, &QSlider::sliderReleased, this, &TTrackBar::OnChange);
}
