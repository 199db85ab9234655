// Linked into a start-up benchmark beside an unchanged main(): once the first top-level
// window has been painted and its backing store flushed to the window system, the
// program tells the timing script and leaves its event loop. With BRACKENFOLD_BENCH_GRAB=FILE
// it then saves a picture of that window.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace {

class FirstFrameWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!seen && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow()) {
                seen = true;
                window = widget;
                // The raster backing store is flushed in the same call that sends the
                // paint events, so a zero timer runs only once the frame has gone out.
                QTimer::singleShot(0, this, &FirstFrameWatch::frameFlushed);
            }
        }
        return false;
    }

private:
    void frameFlushed() {
        // Waits until the window system has handled the frame, not only received it.
        QGuiApplication::sync();
        bool ok = false;
        const int fd = qEnvironmentVariableIntValue("BRACKENFOLD_BENCH_FRAME_FD", &ok);
        if (ok) {
            const char mark = 'F';
            if (::write(fd, &mark, 1) != 1)
                std::abort();
            ::close(fd);
        }
        // What the first frame showed, for a person to compare: once timed, drawn again.
        const QString picture = qEnvironmentVariable("BRACKENFOLD_BENCH_GRAB");
        if (!picture.isEmpty() && window && !window->grab().save(picture))
            std::abort();
        QCoreApplication::exit(0);
    }

    bool seen = false;
    QPointer<QWidget> window;
};

void watchFirstFrame() {
    QCoreApplication::instance()->installEventFilter(
        new FirstFrameWatch(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstFrame)
