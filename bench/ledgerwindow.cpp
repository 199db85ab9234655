// Opening the ledger window on a long campaign, against a bare Qt window that shows the same
// log rows in a QTableView through QSqlQueryModel; then paging down the log in each. Both in
// one process, alternately, so that the ratio holds on any machine.
//
//   bench_ledgerwindow --campaign FILE [--rounds N] [--warmup N] [--pages N]
//   bench_ledgerwindow --make-campaign FILE [--entries N]
//   bench_ledgerwindow --campaign FILE --show
//
// --make-campaign writes a campaign of 12 characters and N entries (20,000 by default: about
// forty years of weekly play) through the ledger itself; --show opens the window and leaves
// it open, for pictures and for trying it by hand.

#include "campaign.h"
#include "ledgerwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Waits for the window's first paint, the frame flushed and handled by the window system.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window)
        : window(window) {
        window->installEventFilter(this);
    }
    void wait() {
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        QGuiApplication::sync();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget *window;
    bool painted = false;
};

const QSize windowSize(980, 680);

double openLedgerWindow(const QString &path, QWidget **kept = nullptr) {
    QElapsedTimer timer;
    timer.start();
    auto *window = new LedgerWindow;
    if (!window->openCampaign(path))
        qFatal("bench: %s", qPrintable(window->problem()));
    window->resize(windowSize);
    FirstPaint paint(window);
    window->show();
    paint.wait();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (kept)
        *kept = window;
    else
        delete window;
    return elapsed;
}

int connections = 0;

struct BareWindow {
    QMainWindow window;
    QSqlQueryModel model;
    QTableView *view = nullptr;
    QString connection;
    ~BareWindow() {
        model.clear();
        QSqlDatabase::database(connection, false).close();
    }
};

double openBareWindow(const QString &path, BareWindow **kept = nullptr) {
    QElapsedTimer timer;
    timer.start();
    auto *bare = new BareWindow;
    bare->connection = QStringLiteral("bare-%1").arg(++connections);
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), bare->connection);
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!database.open())
            qFatal("bench: cannot open %s", qPrintable(path));
        bare->model.setQuery(QStringLiteral("SELECT number, time, kind, note, undone FROM entries "
                                            "ORDER BY number DESC"),
                             database);
    }
    bare->view = new QTableView;
    bare->view->setModel(&bare->model);
    bare->window.setCentralWidget(bare->view);
    bare->window.resize(windowSize);
    FirstPaint paint(&bare->window);
    bare->window.show();
    paint.wait();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (kept) {
        *kept = bare;
    } else {
        const QString connection = bare->connection;
        delete bare;
        QSqlDatabase::removeDatabase(connection);
    }
    return elapsed;
}

// The mean time of one Page Down in the view, repaint included, over pages presses.
double pageDown(QAbstractItemView *view, int pages) {
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < pages; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QCoreApplication::processEvents();
    }
    return timer.nsecsElapsed() / 1e6 / pages;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int makeCampaign(const QString &path, int entries) {
    ledger::Campaign campaign(path);
    const QStringList names{QStringLiteral("Aria"),    QStringLiteral("Bren"),
                            QStringLiteral("Corwin"),  QStringLiteral("Dunstan"),
                            QStringLiteral("Elowen"),  QStringLiteral("Fenwick"),
                            QStringLiteral("Gilda"),   QStringLiteral("Hollis"),
                            QStringLiteral("Isolde"),  QStringLiteral("Jory"),
                            QStringLiteral("Kestrel"), QStringLiteral("Lark")};
    for (const QString &name : names)
        campaign.add(name, 1);
    // Small grants, so that forty years of play stay below level 20.
    for (int entry = int(names.size()); entry < entries; ++entry) {
        ledger::GrantRequest grant;
        grant.xp = 10;
        grant.sharers.mode = ledger::Sharers::Mode::Only;
        grant.sharers.names = {names[entry % names.size()]};
        grant.note = QStringLiteral("Session %1").arg(entry);
        campaign.grant(grant);
    }
    std::printf("make-campaign: %lld entries in %s\n", campaign.entryCount(), qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brackenfold"));
    const QStringList arguments = QCoreApplication::arguments();
    QString campaign, make;
    int rounds = 20, warmup = 3, pages = 50, entries = 20000;
    bool show = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"--campaign" && hasValue)
            campaign = arguments[++i];
        else if (argument == u"--make-campaign" && hasValue)
            make = arguments[++i];
        else if (argument == u"--entries" && hasValue)
            entries = arguments[++i].toInt();
        else if (argument == u"--rounds" && hasValue)
            rounds = arguments[++i].toInt();
        else if (argument == u"--warmup" && hasValue)
            warmup = arguments[++i].toInt();
        else if (argument == u"--pages" && hasValue)
            pages = arguments[++i].toInt();
        else if (argument == u"--show")
            show = true;
        else {
            std::fprintf(stderr, "usage: bench_ledgerwindow --campaign FILE [--rounds N] "
                                 "[--warmup N] [--pages N] [--show] | --make-campaign FILE "
                                 "[--entries N]\n");
            return 2;
        }
    }
    try {
        if (!make.isEmpty())
            return makeCampaign(make, entries);
        if (campaign.isEmpty())
            qFatal("bench: --campaign FILE is needed");
        if (show) {
            QWidget *window = nullptr;
            openLedgerWindow(campaign, &window);
            return application.exec();
        }
    } catch (const ledger::Error &error) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(error.message()));
        return 1;
    }

    // The window's remembered size and splitters are left out of the measurement.
    QTemporaryDir settings;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());

    std::vector<double> ledgerTimes, bareTimes, ratios;
    for (int round = 0; round < warmup + rounds; ++round) {
        // Each first in turn, so that neither always finds the file in a warmer cache.
        double ledgerTime = 0, bareTime = 0;
        if (round % 2) {
            ledgerTime = openLedgerWindow(campaign);
            bareTime = openBareWindow(campaign);
        } else {
            bareTime = openBareWindow(campaign);
            ledgerTime = openLedgerWindow(campaign);
        }
        QCoreApplication::processEvents();
        if (round < warmup)
            continue;
        ledgerTimes.push_back(ledgerTime);
        bareTimes.push_back(bareTime);
        ratios.push_back(ledgerTime / bareTime);
    }
    std::printf("open: bare %.2f ms, ledger window %.2f ms, median ratio %.2f (%d pairs)\n",
                median(bareTimes), median(ledgerTimes), median(ratios), rounds);

    QWidget *ledgerWindow = nullptr;
    BareWindow *bare = nullptr;
    openLedgerWindow(campaign, &ledgerWindow);
    openBareWindow(campaign, &bare);
    const double ledgerPage =
        pageDown(static_cast<LedgerWindow *>(ledgerWindow)->logTable(), pages);
    const double barePage = pageDown(bare->view, pages);
    std::printf("page down the log: bare %.3f ms, ledger window %.3f ms, ratio %.2f (%d pages)\n",
                barePage, ledgerPage, ledgerPage / barePage, pages);
    delete ledgerWindow;
    const QString connection = bare->connection;
    delete bare;
    QSqlDatabase::removeDatabase(connection);
    return 0;
}
