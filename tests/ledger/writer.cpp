// A second program writing to a campaign, for the tests of writers at once and of a writer
// killed at any moment: COUNT grants of 1 XP to NAME, each its own change, and the number of
// each entry on standard output as soon as the change has been committed.
//
// usage: ledger_writer FILE NAME COUNT

#include "campaign.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        ledger::Campaign campaign(arguments.at(1), ledger::Campaign::Missing::Refuse);
        ledger::GrantRequest grant;
        grant.xp = 1;
        grant.sharers = {ledger::Sharers::Mode::Only, {arguments.at(2)}};
        const int count = arguments.at(3).toInt();
        for (int i = 1; i <= count; ++i) {
            grant.note = QStringLiteral("grant %1 to %2").arg(i).arg(arguments.at(2));
            out << campaign.grant(grant).number << Qt::endl;
        }
    } catch (const ledger::Error &error) {
        err << error.message() << Qt::endl;
        return 1;
    }
    return 0;
}
