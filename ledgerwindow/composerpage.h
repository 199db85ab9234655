#pragma once

#include <QScrollArea>

// A page of the window's composers: the composer fills it, and the page scrolls only where it
// is smaller than the composer's least size, on a narrow or low window. (A resizable scroll
// area would give a composer whose text wraps its full preferred height, and scroll at any
// size.)
class ComposerPage : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY(ComposerPage)

public:
    explicit ComposerPage(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
};
