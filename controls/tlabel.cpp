#include "tlabel.h"

#include "contrast.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TLabel::TLabel(QWidget *parent)
    : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
}

void TLabel::setCaption(const QString &caption) {
    if (caption == text())
        return;
    // A QLabel that can take the focus draws its text through a text document, laid out anew
    // at every change, which made a slider move three times as slow. Without the focus it
    // draws the text as any other label does, to the same pixels, so it takes its caption as
    // one.
    const Qt::FocusPolicy policy = focusPolicy();
    if (policy != Qt::NoFocus && !hasFocus()) {
        setFocusPolicy(Qt::NoFocus);
        setText(caption);
        setFocusPolicy(policy);
    } else {
        setText(caption);
    }
    adjustToCaption();
}

void TLabel::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    adjustToCaption();
}

void TLabel::setFontPixelSize(int pixels) {
    QFont changed = font();
    changed.setPixelSize(pixels);
    setFont(changed);
}

QColor TLabel::fontColor() const {
    return fontColor_.isValid() ? fontColor_ : palette().color(QPalette::WindowText);
}

void TLabel::setFontColor(const QColor &color) {
    fontColor_ = color;
    showFontColor();
}

void TLabel::showFontColor() {
    if (!fontColor_.isValid())
        return;
    // Judged by the palette the label inherits, less the colour shown, which its own carries.
    // Its parent's may not have followed a change of the application's palette yet.
    QPalette inherited = palette();
    inherited.setColor(QPalette::WindowText,
                       QApplication::palette(this).color(QPalette::WindowText));
    const QColor shown = readableOn(fontColor_, inherited, palette().color(backgroundRole()));
    // Setting it reports a palette change, which comes back here with nothing left to do.
    if (palette().color(QPalette::WindowText) == shown &&
        palette().isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    QPalette changed = palette();
    changed.setColor(QPalette::WindowText, shown);
    setPalette(changed);
}

void TLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measured.clear();
        adjustToCaption();
    } else if (event->type() == QEvent::PaletteChange) {
        showFontColor();
    }
}

void TLabel::paintEvent(QPaintEvent *event) {
    // Beneath the caption, which stays as crisp as on a label without the focus.
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    QLabel::paintEvent(event);
}

void TLabel::adjustToCaption() {
    // Until the layout gives the label its caption, its stored box stands.
    if (!autoSize_ || text().isEmpty())
        return;
    // The left edge and the top stay where they are: the label grows to the right and
    // downwards. A wrapping label keeps its width as the wrap limit and takes the
    // width of its widest line.
    if (!wordWrap()) {
        if (const auto found = measured.constFind(text()); found != measured.cend()) {
            resizeTo(*found);
            return;
        }
    }
    const QFontMetrics metrics(font());
    const int limit = wordWrap() ? width() : QWIDGETSIZE_MAX / 2;
    const QRect needed = metrics.boundingRect(
        QRect(0, 0, limit, QWIDGETSIZE_MAX / 2),
        (wordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop, text());
    if (!wordWrap()) {
        if (measured.size() >= 256)
            measured.clear();
        measured.insert(text(), needed.size());
    }
    resizeTo(needed.size());
}

void TLabel::resizeTo(QSize size) {
    // Even a resize to the same size makes the parent work out again which of its children
    // cover it, at its next repaint.
    if (size != this->size())
        resize(size);
}
