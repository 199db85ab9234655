#include "announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

// What an object of the announcer's reports to assistive technology: its window, and whether
// a message is showing.
class AccessibleAnnouncement : public QAccessibleObject {
public:
    AccessibleAnnouncement(QObject *object, Announcer *announcer)
        : QAccessibleObject(object)
        , announcer_(announcer) {}

    QWindow *window() const override {
        QWidget *owner = announcer_->window();
        return owner ? owner->windowHandle() : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !announcer_->showing();
        state.readOnly = true;
        return state;
    }
    // While it shows, the message is the window's, over the whole of it: a reader that asks
    // where what is showing is (AT-SPI's Component) gets an answer, as for any other object.
    QRect rect() const override {
        const QWidget *owner = announcer_->window();
        if (!owner || !announcer_->showing())
            return {};
        return {owner->mapToGlobal(QPoint(0, 0)), owner->size()};
    }

protected:
    Announcer *announcer() const { return announcer_; }

private:
    Announcer *announcer_;
};

// The notification itself: nameless, so that a reader presents the text inside it once.
class AccessibleAnnouncer : public AccessibleAnnouncement {
public:
    explicit AccessibleAnnouncer(Announcer *announcer)
        : AccessibleAnnouncement(announcer, announcer) {}

    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(announcer()->window());
    }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(announcer()->messageText())
                          : nullptr;
    }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child->object() == announcer()->messageText() ? 0 : -1;
    }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
};

// The message, as the notification's one text.
class AccessibleMessage : public AccessibleAnnouncement {
public:
    explicit AccessibleMessage(Announcer *announcer)
        : AccessibleAnnouncement(announcer->messageText(), announcer) {}

    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(announcer());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? announcer()->message() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
};

} // namespace

Announcer::Announcer(QWidget *window)
    : QObject(window)
    , messageText_(new QObject(this)) {
    // Kept by Qt for as long as these objects live, and dropped with them.
    QAccessible::registerAccessibleInterface(new AccessibleAnnouncer(this));
    QAccessible::registerAccessibleInterface(new AccessibleMessage(this));
}

QWidget *Announcer::window() const {
    return static_cast<QWidget *>(parent());
}

void Announcer::announce(const QString &message) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(this);
    // A reader presents a notification as it appears, so each message appears anew.
    if (showing_) {
        showing_ = false;
        QAccessibleEvent hidden(accessible, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
    }
    message_ = message;
    QAccessibleEvent renamed(QAccessible::queryAccessibleInterface(messageText_),
                             QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    showing_ = true;
    QAccessibleEvent shown(accessible, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    Q_EMIT announced(message);
}
