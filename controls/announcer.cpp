#include "announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

class AccessibleAnnouncer : public QAccessibleObject {
public:
    explicit AccessibleAnnouncer(Announcer *announcer)
        : QAccessibleObject(announcer) {}

    QWindow *window() const override {
        QWidget *owner = announcer()->window();
        return owner ? owner->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(announcer()->window());
    }
    // Not one of the window's children: it is not content to read or review, only the
    // source of the messages.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? announcer()->message() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !announcer()->showing();
        state.readOnly = true;
        return state;
    }

private:
    Announcer *announcer() const { return static_cast<Announcer *>(object()); }
};

} // namespace

Announcer::Announcer(QWidget *window)
    : QObject(window) {
    // Kept by Qt for as long as this object lives, and dropped with it.
    QAccessible::registerAccessibleInterface(new AccessibleAnnouncer(this));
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
    QAccessibleEvent renamed(accessible, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    showing_ = true;
    QAccessibleEvent shown(accessible, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    Q_EMIT announced(message);
}
