#include "openledger.h"

#include "ledgerwindow.h"

#include <QCoreApplication>
#include <QMessageBox>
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
    // A campaign that would not open is said at once, over the empty window, without
    // holding up whoever opened it.
    if (!window->hasCampaign() && !window->problem().isEmpty()) {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Party ledger"),
                                    window->problem(), QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return window;
}

} // namespace ledgerwindow
