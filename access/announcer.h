#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Tells screen readers a short message without moving the focus: a result that changed
// away from the control the user is working in. Each message is spoken after what the
// user's own key press made the reader say, and cut short by the next key press.
//
// Qt of this generation has no announcement of its own for assistive technology, and a
// changed description or name of the focused control reaches a screen reader only as a
// reference to the control, which it cannot speak. What readers do present, as it appears,
// is a notification; so each message is shown as one, an object of the window that is in
// no one's way: it has no place on screen and takes no focus. Readers speak and braille a
// notification's texts, not its name, so the message is the one text inside it; and the
// window counts the notification among its children, where review commands find the last
// message again.
class Announcer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(Announcer)

public:
    explicit Announcer(QWidget *window);

    void announce(const QString &message);
    QString message() const { return message_; }
    bool showing() const { return showing_; }
    QWidget *window() const;
    // What holds the message for assistive technology: the notification's one text.
    QObject *messageText() const { return messageText_; }

Q_SIGNALS:
    void announced(const QString &message);

private:
    QString message_;
    bool showing_ = false;
    QObject *messageText_ = nullptr;
};
