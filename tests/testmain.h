#pragma once

#include "tapplication.h"

#include <QDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

#include <functional>

// What every suite of the control layer and the window shares: the application object the
// program itself uses, a guard against unexpected dialogs, and Qt's warnings as failures.

// Makes any warning of Qt's fail the running test function, so that a handler bound to a
// signal that does not exist, or a layout property that does not apply, cannot pass unseen.
// Call it from a suite's init(): Qt forgets it after each test function. The offscreen
// platform's note that it ignores size hints is not a fault of ours.
inline void failOnQtWarnings() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support)")));
}

// Fails the running test when a dialog opens that the test did not ask for, and closes
// it so the test cannot hang on it. A test that expects one says what to check in it.
class DialogGuard : public QObject {
public:
    using Check = std::function<void(QMessageBox *)>;

    static DialogGuard &instance() {
        static DialogGuard guard;
        return guard;
    }

    // Runs `check` on the next message box instead of failing; returns how many
    // dialogs were handled while `action` ran.
    int expectMessageBox(const Check &check, const std::function<void()> &action) {
        expected = check;
        handled = 0;
        action();
        expected = nullptr;
        return handled;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isWindow())
            return false;
        ++handled;
        if (auto *box = qobject_cast<QMessageBox *>(dialog); box && expected) {
            expected(box);
        } else {
            QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + dialog->windowTitle()),
                         __FILE__, __LINE__);
        }
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }

private:
    DialogGuard() { qApp->installEventFilter(this); }

    Check expected;
    int handled = 0;
};

// A test's main: the offscreen platform unless one was chosen, and the application
// object the program itself uses, titled as the program titles it. Extra arguments go to
// the test library after the command line's own.
#define BRACKENFOLD_TEST_MAIN_WITH_ARGUMENTS(TestClass, extraArguments)                            \
    int main(int argc, char *argv[]) {                                                             \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        TApplication application(argc, argv);                                                      \
        application.Initialize();                                                                  \
        application.SetTitle(QStringLiteral("Brackenfold"));                                       \
        DialogGuard::instance();                                                                   \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, QCoreApplication::arguments() << (extraArguments));             \
    }

#define BRACKENFOLD_TEST_MAIN(TestClass)                                                           \
    BRACKENFOLD_TEST_MAIN_WITH_ARGUMENTS(TestClass, QStringList())
