#include "openledger.h"

#include "ledgerwindow.h"

#include <QCoreApplication>
#include <QPointer>

namespace ledgerwindow {

QWidget *openLedger(const QString &campaignFile, const std::optional<award::Group> &encounter) {
    static QPointer<LedgerWindow> window;
    if (!window) {
        window = new LedgerWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Not left for the process's end: the window writes its settings and closes the file.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] {
            if (window)
                window->close();
        });
        window->openCampaign(campaignFile.isEmpty() ? ledger::Campaign::defaultPath()
                                                    : campaignFile);
    }
    if (encounter)
        window->composeEncounter(*encounter);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace ledgerwindow
