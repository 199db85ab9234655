// Opening the ledger window on a long campaign, against a bare Qt window that shows the same
// log rows in a QTableView through QSqlQueryModel; then paging down the log in each. Both in
// one process, alternately, so that the ratio holds on any machine.
//
//   bench_ledgerwindow --campaign FILE [--rounds N] [--warmup N] [--pages N]
//   bench_ledgerwindow --campaign FILE --show
//
// The campaign is the ledger benchmark's, made by bench_ledger_make; --show opens the window
// and leaves it open, for pictures and for trying it by hand.

#include "ledgerwindow.h"
#include "campaign.h"
#include "logmodel.h"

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
#include <limits>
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

const QSize windowSize(1100, 720);

// To the first frame, and on until the events that opening queued are handled: the ledger
// window works its award preview out then.
struct Times {
    double frame = 0;
    double settled = 0;
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

Times openLedgerWindow(const QString &path, QWidget **kept = nullptr) {
    QElapsedTimer timer;
    timer.start();
    auto *window = new LedgerWindow;
    if (!window->openCampaign(path))
        qFatal("bench: %s", qPrintable(window->problem()));
    window->resize(windowSize);
    FirstPaint paint(window);
    window->show();
    paint.wait();
    Times times;
    times.frame = timer.nsecsElapsed() / 1e6;
    settle();
    times.settled = timer.nsecsElapsed() / 1e6;
    if (kept)
        *kept = window;
    else
        delete window;
    return times;
}

// What the window asks of the ledger to show the campaign, without the window: the file
// opened and checked, the party worked out from the entries, the newest page of the log.
double readCampaign(const QString &path) {
    QElapsedTimer timer;
    timer.start();
    ledger::Campaign campaign(path);
    const auto characters = campaign.characters();
    campaign.entryCount();
    const auto page =
        campaign.entriesBefore(std::numeric_limits<qint64>::max(), LogModel::defaultPageSize);
    if (characters.isEmpty() || page.isEmpty())
        qFatal("bench: the campaign is empty");
    return timer.nsecsElapsed() / 1e6;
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

Times openBareWindow(const QString &path, BareWindow **kept = nullptr) {
    QElapsedTimer timer;
    timer.start();
    auto *bare = new BareWindow;
    bare->connection = QStringLiteral("bare-%1").arg(++connections);
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), bare->connection);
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
    Times times;
    times.frame = timer.nsecsElapsed() / 1e6;
    settle();
    times.settled = timer.nsecsElapsed() / 1e6;
    if (kept) {
        *kept = bare;
    } else {
        const QString connection = bare->connection;
        delete bare;
        QSqlDatabase::removeDatabase(connection);
    }
    return times;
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

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brackenfold"));
    const QStringList arguments = QCoreApplication::arguments();
    QString campaign;
    int rounds = 20, warmup = 3, pages = 50;
    bool show = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"--campaign" && hasValue)
            campaign = arguments[++i];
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
                                 "[--warmup N] [--pages N] [--show]\n");
            return 2;
        }
    }
    if (campaign.isEmpty())
        qFatal("bench: --campaign FILE is needed");
    if (show) {
        QWidget *window = nullptr;
        openLedgerWindow(campaign, &window);
        return application.exec();
    }

    // The window's remembered size and splitters are left out of the measurement.
    QTemporaryDir settings;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());

    std::vector<double> campaignReads;
    for (int round = 0; round < warmup + rounds; ++round) {
        const double read = readCampaign(campaign);
        if (round >= warmup)
            campaignReads.push_back(read);
    }
    std::vector<double> ledgerFrames, bareFrames, frameRatios, ledgerSettled, bareSettled,
        settledRatios;
    for (int round = 0; round < warmup + rounds; ++round) {
        // Each first in turn, so that neither always finds the file in a warmer cache.
        Times ledgerTimes, bareTimes;
        if (round % 2) {
            ledgerTimes = openLedgerWindow(campaign);
            bareTimes = openBareWindow(campaign);
        } else {
            bareTimes = openBareWindow(campaign);
            ledgerTimes = openLedgerWindow(campaign);
        }
        QCoreApplication::processEvents();
        if (round < warmup)
            continue;
        ledgerFrames.push_back(ledgerTimes.frame);
        bareFrames.push_back(bareTimes.frame);
        frameRatios.push_back(ledgerTimes.frame / bareTimes.frame);
        ledgerSettled.push_back(ledgerTimes.settled);
        bareSettled.push_back(bareTimes.settled);
        settledRatios.push_back(ledgerTimes.settled / bareTimes.settled);
    }
    std::printf("open to the first frame: bare %.2f ms, ledger window %.2f ms, median ratio %.2f "
                "(%d pairs)\n",
                median(bareFrames), median(ledgerFrames), median(frameRatios), rounds);
    std::printf("of which the ledger alone (file opened and checked, party, log page): %.2f ms\n",
                median(campaignReads));
    std::printf("open with the preview: bare %.2f ms, ledger window %.2f ms, median ratio %.2f\n",
                median(bareSettled), median(ledgerSettled), median(settledRatios));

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
