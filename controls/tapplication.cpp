#include "tapplication.h"

#include "tform.h"

#include <QMessageBox>
#include <QProxyStyle>

namespace {

// Tooltips appear after half a second, as users of classic desktop programs expect.
class ApplicationStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString()) {}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv) {}

void TApplication::Initialize() {
    setStyle(new ApplicationStyle);
}

QString TApplication::Title() const {
    return applicationDisplayName();
}

void TApplication::SetTitle(const QString &title) {
    setApplicationDisplayName(title);
}

void TApplication::createForm(TForm *form) {
    form->create();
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
    if (!message.isEmpty() && message.back() > u'.')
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
