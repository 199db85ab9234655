#pragma once

#include <QApplication>
#include <QPointer>

#include <exception>
#include <stdexcept>

class TForm;

// An error a handler reports to the user; the message box shows its message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Ends a handler quietly: reported to no one.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    void Initialize();
    QString Title() const;
    void SetTitle(const QString &title);

    // Stores the new form in the caller's variable before its layout is built, so
    // handlers that run during creation already find it there.
    template<class Form> void CreateForm(Form *&variable) {
        auto *form = new Form;
        variable = form;
        createForm(form);
    }

    TForm *MainForm() const;
    int Run();

    // The report for an exception that escaped an event handler.
    void HandleException(std::exception_ptr exception);
    static QString exceptionText(const QString &message);

private:
    void createForm(TForm *form);
    void installEndSignals();
    void endSession();

    QPointer<TForm> mainForm;
};

// Runs an event handler so that an exception escaping it is reported and the event
// loop goes on with the rest of that handler skipped.
template<class Handler> void runHandler(Handler &&handler) {
    try {
        handler();
    } catch (...) {
        if (auto *application = qobject_cast<TApplication *>(QCoreApplication::instance()))
            application->HandleException(std::current_exception());
    }
}
