#pragma once

#include <QHash>
#include <QLabel>
#include <QSize>

// Static text that, unless told otherwise, sizes itself to its caption and paints
// its own background so that it covers what lies beneath. One that takes the focus
// shows it the way the style shows it on other controls. A colour the layout fixes for its
// text is kept readable on any palette but the one the window was drawn for (see contrast.h).
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize WRITE setFontPixelSize)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize);
    int fontPixelSize() const { return font().pixelSize(); }
    void setFontPixelSize(int pixels);
    QColor fontColor() const;
    void setFontColor(const QColor &color);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void adjustToCaption();
    void resizeTo(QSize size);
    void showFontColor();

    bool autoSize_ = true;
    // As the layout stores it; what is shown follows the palette.
    QColor fontColor_;
    // Sizes already measured for single-line captions in the current font: a slider
    // brings the same few values round again and again.
    QHash<QString, QSize> measured;
};
