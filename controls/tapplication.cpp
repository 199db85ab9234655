#include "tapplication.h"

#include "contrast.h"
#include "resources.h"
#include "taccessible.h"
#include "tform.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QSocketNotifier>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QStyleOptionTab>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class ApplicationStyle : public QProxyStyle {
public:
    // Tooltips appear after half a second, as users of classic desktop programs expect.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // Fusion's focus frame is a faint tint of the highlight colour, hard to find on most
    // palettes; this one is a solid line that stands out from what it is drawn on. Shown, as
    // Fusion shows it, once the keyboard has moved the focus.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            // Fusion shows a field's focus only by a tint of its frame.
            const auto *field = qstyleoption_cast<const QStyleOptionFrame *>(option);
            if (element == PE_PanelLineEdit && field && field->lineWidth > 0)
                drawFieldFocus(option, painter, widget);
            return;
        }
        if (!(option->state & State_KeyboardFocusChange))
            return;
        QColor ground;
        if (const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option))
            ground = focus->backgroundColor;
        if (!ground.isValid()) {
            ground = option->palette.color(qobject_cast<const QAbstractButton *>(widget)
                                               ? QPalette::Button
                                               : QPalette::Window);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(focusColor(option->palette, ground));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    // Fusion shows a push button's focus only by a tint of its outline, and draws a tab's focus
    // frame by itself, past this style; both get the frame above.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        const bool focused =
            (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (element == CE_TabBarTabLabel && tab && focused) {
            QStyleOptionTab unfocused = *tab;
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &unfocused, painter, widget);
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*tab);
            focus.rect = tab->rect.adjusted(3, 3, -3, -3);
            // On the tab's own face, which Fusion draws in the button colour, not the window's.
            focus.backgroundColor = tab->palette.color(QPalette::Button);
            proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && focused) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*option);
            focus.rect = proxy()->subElementRect(SE_PushButtonFocusRect, option, widget);
            // The caption leaves the painter clipped to itself.
            painter->save();
            painter->setClipping(false);
            proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            painter->restore();
        }
    }

    // Fusion draws a slider's tick marks with the pen colour its track left behind, and the
    // track, when first drawn in a given look and put in the style's cache, leaves it at the
    // highlight colour: the first slider drawn in each look, the Party page's first, got
    // blue tick marks until it was drawn again. Drawn apart from the track, the tick marks
    // always start from the outline colour.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override {
        // Fusion shows a spin box's and a combo box's focus only by a tint of the frame, as a
        // field's.
        if (control == CC_SpinBox || control == CC_ComboBox) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            drawFieldFocus(option, painter, widget);
            return;
        }
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control == CC_Slider && slider && (slider->subControls & SC_SliderGroove) &&
            (slider->subControls & SC_SliderTickmarks)) {
            QStyleOptionSlider part = *slider;
            part.subControls = SC_SliderGroove;
            QProxyStyle::drawComplexControl(control, &part, painter, widget);
            part.subControls = slider->subControls & ~SC_SliderGroove;
            QProxyStyle::drawComplexControl(control, &part, painter, widget);
            drawSliderFocus(slider, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_Slider && slider)
            drawSliderFocus(slider, painter, widget);
    }

private:
    // The focus frame just inside a field's frame, two pixels deep so that it stands out from
    // the frame's own shading as well as from the face: on the face of the field's colour or
    // the button's (a spin box has both) that it stands out from less.
    void drawFieldFocus(const QStyleOption *option, QPainter *painter,
                        const QWidget *widget) const {
        if (!(option->state & State_HasFocus) || !(option->state & State_KeyboardFocusChange))
            return;
        const QColor highlight = option->palette.color(QPalette::Highlight);
        const QColor base = option->palette.color(QPalette::Base);
        const QColor button = option->palette.color(QPalette::Button);
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        focus.backgroundColor =
            contrastRatio(highlight, base) < contrastRatio(highlight, button) ? base : button;
        for (const int inset : {1, 2}) {
            focus.rect = option->rect.adjusted(inset, inset, -inset, -inset);
            proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    // Fusion shows a slider's focus only by a tint of its handle's outline.
    void drawSliderFocus(const QStyleOptionSlider *slider, QPainter *painter,
                         const QWidget *widget) const {
        if (!(slider->state & State_HasFocus))
            return;
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*slider);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
};

// Written by the signal handler, read by the event loop.
int signalWriteEnd = -1;

void onEndSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: should the socket be full, a wake-up is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = saved;
}

} // namespace

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString()) {}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv) {
    initBrackenfoldResources();
}

void TApplication::Initialize() {
    // Before any window exists: an interface, once made, is kept for the life of its control.
    QAccessible::installFactory(accessibleControl);
    setStyle(new ApplicationStyle);
    installEndSignals();
    // Qt 6 answers a session manager's save and commit requests by itself, without
    // asking for interaction or closing windows first; there is nothing to save here,
    // so the program adds nothing and the log-off goes on at once.
}

void TApplication::installEndSignals() {
    if (signalWriteEnd != -1)
        return;
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        qWarning("cannot watch for the end of the session: %s", std::strerror(errno));
        return;
    }
    signalWriteEnd = ends[0];
    const int readEnd = ends[1];
    auto *notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, readEnd] {
        char drained[64];
        while (::read(readEnd, drained, sizeof drained) > 0) {
        }
        endSession();
    });

    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind ends the program at once, should the event
    // loop be stuck and never get to the first.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        // One ignored from the start stays ignored, as nohup and a shell's background
        // jobs expect.
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void TApplication::endSession() {
    // Closes any message box too, so the user is not asked anything on the way out.
    closeAllWindows();
    exit(0);
}

TForm *TApplication::MainForm() const {
    return mainForm.data();
}

QString TApplication::Title() const {
    return applicationDisplayName();
}

void TApplication::SetTitle(const QString &title) {
    setApplicationDisplayName(title);
}

void TApplication::createForm(TForm *form) {
    form->createFromLayout();
    if (!mainForm)
        mainForm = form;
}

int TApplication::Run() {
    if (!mainForm)
        return 0;
    mainForm->show();
    return exec();
}

QString TApplication::exceptionText(const QString &message) {
    // A sentence gets its full stop; one that ends in punctuation of its own has its end.
    if (!message.isEmpty() && message.back().isLetterOrNumber())
        return message + u'.';
    return message;
}

void TApplication::HandleException(std::exception_ptr exception) {
    QString message;
    try {
        std::rethrow_exception(exception);
    } catch (const EAbort &) {
        return;
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    QMessageBox box(QMessageBox::Critical, Title(), exceptionText(message), QMessageBox::Ok,
                    activeWindow());
    box.exec();
}
