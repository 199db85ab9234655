#include "ttabcontrol.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTabBar>
#include <qdrawutil.h>

TTabControl::TTabControl(QWidget *parent)
    : QWidget(parent)
    , bar(new QTabBar(this)) {
    bar->setDrawBase(false);
    bar->setExpanding(false);
    // Opaque in the window colour, so that a caption changing on a page repaints no further
    // down than the tabs.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(bar);
    connect(bar, &QTabBar::currentChanged, this, [this](int index) {
        selected = index;
        if (!selectingFromCode)
            Q_EMIT OnChange();
    });
}

QStringList TTabControl::tabs() const {
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i)
        texts.append(bar->tabText(i));
    return texts;
}

void TTabControl::setTabs(const QStringList &tabs) {
    const QSignalBlocker quiet(bar);
    while (bar->count() > 0)
        bar->removeTab(0);
    for (const QString &text : tabs)
        bar->addTab(text);
    bar->resize(width(), bar->sizeHint().height());
    select(selected);
}

int TTabControl::tabIndex() const {
    return bar->currentIndex();
}

void TTabControl::setTabIndex(int index) {
    selected = index;
    select(index);
}

void TTabControl::select(int index) {
    if (index < 0 || index >= bar->count())
        return;
    selectingFromCode = true;
    bar->setCurrentIndex(index);
    selectingFromCode = false;
}

void TTabControl::resizeEvent(QResizeEvent *event) {
    bar->resize(width(), bar->sizeHint().height());
    QWidget::resizeEvent(event);
}

void TTabControl::paintEvent(QPaintEvent *event) {
    // The client area keeps the window colour, so the pages' opaque labels and framed
    // captions blend in; a raised edge sets it apart below the tabs.
    const QRect client = rect().adjusted(0, bar->height() - 1, -1, -1);
    // Inside the edge the background filled beforehand is all there is to draw.
    if (client.adjusted(1, 1, -1, -1).contains(event->rect()))
        return;
    QPainter painter(this);
    const QBrush fill = palette().brush(QPalette::Window);
    qDrawShadePanel(&painter, client, palette(), false, 1, &fill);
}
