#include "tform.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TForm::TForm(QWidget *parent)
    : QWidget(parent, Qt::Window) {}

void TForm::createFromLayout() {
    buildLayout();
    Q_EMIT OnCreate();
}

void TForm::setBorderStyle(BorderStyle style) {
    style_ = style;
    applyWindowFlags();
}

void TForm::setBorderIcons(BorderIcons borderIcons) {
    icons = borderIcons;
    applyWindowFlags();
}

void TForm::applyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    // A fixed border offers no maximise, whatever the icons say.
    if ((icons & biMaximize) && style_ == bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    if (style_ == bsSingle)
        fixSize(size());
    else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::fixSize(QSize clientSize) {
    // Equal minimum and maximum sizes are what window managers read as "not resizable".
    setFixedSize(clientSize);
    // Scaled by a fractional factor, Qt tells the window manager that the window grows in
    // steps of two device pixels counted from a base size of nothing, and the manager cuts
    // an odd height short by one; counted from the window's own size, the steps leave it be.
    setBaseSize(clientSize);
}

void TForm::setPosition(Position position) {
    position_ = position;
}

void TForm::setFontPixelSize(int pixels) {
    QFont changed = font();
    changed.setPixelSize(pixels);
    setFont(changed);
}

void TForm::SetClientWidth(int width) {
    const QSize client(width, height());
    if (style_ == bsSingle)
        fixSize(client);
    else
        resize(client);
}

void TForm::setVisible(bool visible) {
    // Placed before it is first shown, while the window does not exist yet on the screen:
    // the place is then taken as that of the frame, which the window manager has not drawn
    // yet, so a window larger than the screen keeps its title bar on it.
    if (visible && !shownBefore && position_ == poScreenCenter)
        placeOnPrimaryScreen();
    shownBefore = shownBefore || visible;
    QWidget::setVisible(visible);
}

void TForm::placeOnPrimaryScreen() {
    // The primary screen, where a window opens unless placed: screen() would name whichever
    // screen the window's stored place happens to lie on.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    // Larger than the work area, the window keeps its top-left corner on it.
    frame.moveLeft(qMax(frame.left(), available.left()));
    frame.moveTop(qMax(frame.top(), available.top()));
    move(frame.topLeft());
}

void TForm::keyPressEvent(QKeyEvent *event) {
    // A mnemonic letter typed without Alt presses its button, as in a dialog, when
    // the focused control had no use for the letter and passed it on.
    if (event->modifiers() == Qt::NoModifier && !event->text().isEmpty() &&
        event->text().front().isLetterOrNumber()) {
        const QKeySequence withAlt(Qt::ALT | Qt::Key(event->key()));
        const auto buttons = findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (button->isVisible() && button->isEnabled() &&
                QKeySequence::mnemonic(button->text()) == withAlt) {
                button->animateClick();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}
