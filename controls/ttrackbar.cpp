#include "ttrackbar.h"

TTrackBar::TTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent) {
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    // It lies on a plain background of the window colour: painting that itself keeps a move
    // from repainting the group box, the tabs and the panels beneath as well.
    setAutoFillBackground(true);
    connect(this, &QSlider::valueChanged, this, &TTrackBar::OnChange);
    connect(this, &QSlider::sliderReleased, this, &TTrackBar::OnChange);
}
