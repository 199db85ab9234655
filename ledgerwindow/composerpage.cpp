#include "composerpage.h"

#include <QEvent>
#include <QScrollBar>

ComposerPage::ComposerPage(QWidget *parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The composer's controls take the focus, and the page scrolls to show the one that has it.
    setFocusPolicy(Qt::NoFocus);
}

void ComposerPage::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    fit();
}

bool ComposerPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fit();
    return QScrollArea::eventFilter(watched, event);
}

void ComposerPage::fit() {
    QWidget *composer = widget();
    if (!composer)
        return;
    const QSize least = composer->minimumSizeHint().expandedTo(composer->minimumSize());
    QSize room = maximumViewportSize();
    // A scroll bar one way takes room from the other.
    if (least.width() > room.width())
        room.rheight() -= horizontalScrollBar()->sizeHint().height();
    if (least.height() > room.height())
        room.rwidth() -= verticalScrollBar()->sizeHint().width();
    composer->resize(room.expandedTo(least));
}
