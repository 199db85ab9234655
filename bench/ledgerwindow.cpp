// Opening the ledger window on a long campaign, against a bare Qt window that shows the same
// parts: the ledger window's own Designer forms built by uic in plain Qt classes (see
// plainqt.cmake), its tables filled from the same rows of the campaign through QSqlQueryModel,
// with none of the ledger's logic. Then paging down the log in each. Both in one process,
// alternately, so that the ratio holds on any machine.
//
//   bench_ledgerwindow --campaign FILE [--short FILE] [--rounds N] [--warmup N] [--pages N]
//                      [--warm-memory]
//   bench_ledgerwindow --campaign FILE --callgrind
//   bench_ledgerwindow --campaign FILE --grab DIR
//   bench_ledgerwindow --campaign FILE --show
//
// The campaign is the ledger benchmark's, made by bench_ledger_make; with --short, a campaign
// of a few entries is opened in the same rounds, for what the log's length costs. --callgrind,
// under `valgrind --tool=callgrind --collect-atstart=no`, counts one opening of each window after
// the warm-up, part by part, one dump for each part; --grab saves each window's first frame as
// DIR/ledger-window.png and DIR/bare-window.png; --show opens the ledger window and leaves it
// open, for trying it by hand.

#include "ledgerwindow.h"
#include "campaign.h"
#include "logmodel.h"
#include "ui_awardcomposer_bare.h"
#include "ui_grantcomposer_bare.h"
#include "ui_ledgerwindow_bare.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#ifdef BRACKENFOLD_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <string_view>
#include <vector>

namespace {

// The first frame that shows the campaign: the window painted, and the party's table and the
// log's painted with their rows, the frame flushed and handled by the window system. A window
// that painted itself before its rows came would go on waiting for the frame that has them.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget *window, QTableView *party, QTableView *log)
        : views{party, log} {
        watched = {window, party->viewport(), log->viewport()};
        for (QWidget *widget : watched)
            widget->installEventFilter(this);
    }
    void wait() {
        while (!painted[0] || !painted[1] || !painted[2])
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        QGuiApplication::sync();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() != QEvent::Paint)
            return false;
        if (object == watched[0])
            painted[0] = true;
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (object == watched[i + 1] && views[i]->model()->rowCount() > 0)
                painted[i + 1] = true;
        }
        return false;
    }

private:
    std::array<QTableView *, 2> views;
    std::array<QWidget *, 3> watched{};
    std::array<bool, 3> painted{};
};

const QSize windowSize(1100, 720);

// The parts of an opening, in order: the window built; the campaign read into it; shown
// (polished and laid out); its first frame as above; and on until the events that opening
// posted are handled.
enum Part { Built, Read, Shown, Frame, Settled, PartCount };
constexpr std::array<const char *, PartCount> partNames{"built", "read", "shown", "frame",
                                                        "settled"};

// The time from the start of the opening to the end of each part, in milliseconds.
using Times = std::array<double, PartCount>;

bool counting = false;

// Ends a part of the opening of `window`: its time, and under --callgrind its instructions,
// dumped as "window:part".
class Opening {
public:
    explicit Opening(const char *window)
        : window(window) {
#ifdef BRACKENFOLD_HAVE_CALLGRIND
        if (counting) {
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
        }
#endif
        timer.start();
    }
    void ended(Part part) {
        times[part] = timer.nsecsElapsed() / 1e6;
#ifdef BRACKENFOLD_HAVE_CALLGRIND
        if (counting) {
            const QByteArray dump = QByteArray(window) + ':' + partNames[part];
            CALLGRIND_DUMP_STATS_AT(dump.constData());
            if (part == PartCount - 1)
                CALLGRIND_TOGGLE_COLLECT;
        }
#endif
    }
    Times times{};

private:
    const char *window;
    QElapsedTimer timer;
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

Times openLedgerWindow(const QString &path, LedgerWindow **kept = nullptr) {
    Opening opening("ledger");
    auto *window = new LedgerWindow;
    opening.ended(Built);
    if (!window->openCampaign(path))
        qFatal("bench: %s", qPrintable(window->problem()));
    opening.ended(Read);
    window->resize(windowSize);
    FirstFrame frame(window, window->partyTable(), window->logTable());
    window->show();
    opening.ended(Shown);
    frame.wait();
    opening.ended(Frame);
    settle();
    opening.ended(Settled);
    if (kept)
        *kept = window;
    else
        delete window;
    return opening.times;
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

// The party's columns as the ledger window shows them, worked out by SQLite from the stored
// standings and d20's table (the next level at 1000 × level × (level + 1) / 2 XP, none after
// level 20), so that the same cells are painted.
const QString partyQuery = QStringLiteral(
    "SELECT shares.name AS Name, shares.level AS Level, standings.xp AS XP, "
    "  CASE WHEN shares.level < 20 THEN 1000 * shares.level * (shares.level + 1) / 2 "
    "       ELSE '—' END AS \"Next level\", "
    "  CASE WHEN shares.level < 20 "
    "       THEN max(0, 1000 * shares.level * (shares.level + 1) / 2 - standings.xp) "
    "       ELSE '—' END AS Needed, "
    "  CASE WHEN shares.level < 20 "
    "        AND standings.xp >= 1000 * shares.level * (shares.level + 1) / 2 "
    "       THEN 'ready for level ' || (shares.level + 1) ELSE '' END AS Ready "
    "FROM standings JOIN shares ON shares.character = standings.character "
    "                          AND shares.entry = standings.latest "
    "WHERE shares.in_party = ? ORDER BY standings.character");

// The log's columns, newest first: the note with what an award was fought for, and the shares.
const QString logQuery = QStringLiteral(
    "SELECT number AS Entry, time AS Time, kind AS Kind, "
    "  CASE undone WHEN 0 THEN '' ELSE 'undone' END AS Undone, "
    "  note || coalesce(' — ' || (SELECT group_concat(creatures || ' × CR ' || challenge_rating, "
    "                                                 ' + ') "
    "                             FROM fought WHERE fought.entry = entries.number), '') AS Note, "
    "  (SELECT group_concat(name || ' ' || xp || ' XP', ', ') "
    "   FROM shares WHERE shares.entry = entries.number) AS Shares "
    "FROM entries ORDER BY number DESC");

int connections = 0;

struct BareWindow {
    QMainWindow window;
    Ui::LedgerWindowBare layout;
    Ui::AwardComposerBare award;
    Ui::GrantComposerBare grant;
    QSqlQueryModel party;
    QSqlQueryModel departed;
    QSqlQueryModel log;
    QString connection = QStringLiteral("bare-%1").arg(++connections);

    BareWindow() = default;
    Q_DISABLE_COPY(BareWindow)
    ~BareWindow() {
        for (QSqlQueryModel *model : {&party, &departed, &log})
            model->clear();
        QSqlDatabase::database(connection, false).close();
    }
};

void buildBareWindow(BareWindow &bare) {
    Ui::LedgerWindowBare &layout = bare.layout;
    layout.setupUi(&bare.window);
    bare.award.setupUi(layout.awardComposer);
    bare.grant.setupUi(layout.grantComposer);
    // The parts at the sizes the ledger window gives them, so that as many rows and cells are
    // painted: the composers filling their pages, rows as high as their text, the party's pane
    // as wide as its table (below) and the composers with the rest, the log 230 pixels high.
    layout.awardPage->setWidgetResizable(true);
    layout.grantPage->setWidgetResizable(true);
    for (QTableView *view : {layout.partyView, layout.departedView, layout.logView})
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    layout.upperSplitter->setStretchFactor(0, 0);
    layout.upperSplitter->setStretchFactor(1, 1);
    layout.upperSplitter->setSizes({0, 1});
    layout.mainSplitter->setSizes({450, 230});
    // An award composer begins with one group of creatures, no Challenge Rating chosen.
    Ui::AwardComposerBare &award = bare.award;
    auto *row = new QWidget(award.groupRows);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *count = new QSpinBox(row);
    count->setRange(1, 99);
    auto *rating = new QComboBox(row);
    QStringList ratings{QStringLiteral("1/8"), QStringLiteral("1/6"), QStringLiteral("1/4"),
                        QStringLiteral("1/3"), QStringLiteral("1/2")};
    for (int number = 1; number <= 20; ++number)
        ratings.append(QString::number(number));
    rating->addItems(ratings);
    rating->setPlaceholderText(QStringLiteral("choose"));
    rating->setCurrentIndex(-1);
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("Remove"));
    remove->setEnabled(false);
    rowLayout->addWidget(new QLabel(QStringLiteral("Creatures"), row));
    rowLayout->addWidget(count);
    rowLayout->addWidget(new QLabel(QStringLiteral("of CR"), row));
    rowLayout->addWidget(rating);
    rowLayout->addWidget(remove);
    rowLayout->addStretch();
    award.groupRowsLayout->addWidget(row);
    award.outcomeLabel->setText(QStringLiteral(
        "Choose the Challenge Rating of each group of creatures to see what the award gives"));
}

void readIntoBareWindow(BareWindow &bare, const QString &path) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), bare.connection);
    database.setDatabaseName(path);
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!database.open())
        qFatal("bench: cannot open %s", qPrintable(path));
    for (const auto &[model, inParty] : {std::pair{&bare.party, 1}, std::pair{&bare.departed, 0}}) {
        QSqlQuery query(database);
        query.prepare(partyQuery);
        query.addBindValue(inParty);
        if (!query.exec())
            qFatal("bench: the party query failed");
        model->setQuery(std::move(query));
    }
    bare.log.setQuery(logQuery, database);
    Ui::LedgerWindowBare &layout = bare.layout;
    layout.partyView->setModel(&bare.party);
    layout.departedView->setModel(&bare.departed);
    layout.logView->setModel(&bare.log);
    // Those who have left are shown only when there are any.
    const bool departed = bare.departed.rowCount() > 0;
    layout.departedLabel->setVisible(departed);
    layout.departedView->setVisible(departed);
    layout.partyView->resizeColumnsToContents();
    layout.partyPane->setMinimumWidth(layout.partyView->horizontalHeader()->length() +
                                      2 * layout.partyView->frameWidth() +
                                      layout.partyView->verticalScrollBar()->sizeHint().width());
    // The party, each ticked, as those who share an award and receive a grant.
    for (int row = 0; row < bare.party.rowCount(); ++row) {
        const QString name = bare.party.record(row).value(0).toString();
        for (QListWidget *list : {bare.award.sharersList, bare.grant.recipientsList}) {
            auto *item = new QListWidgetItem(name, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    layout.campaignLabel->setText(QStringLiteral("Campaign file: ") +
                                  QDir::toNativeSeparators(path));
    bare.window.setWindowTitle(QStringLiteral("Party ledger — ") +
                               QFileInfo(path).completeBaseName());
}

void closeBareWindow(BareWindow *bare) {
    const QString connection = bare->connection;
    delete bare;
    QSqlDatabase::removeDatabase(connection);
}

Times openBareWindow(const QString &path, BareWindow **kept = nullptr) {
    Opening opening("bare");
    auto *bare = new BareWindow;
    buildBareWindow(*bare);
    opening.ended(Built);
    readIntoBareWindow(*bare, path);
    opening.ended(Read);
    bare->window.resize(windowSize);
    FirstFrame frame(&bare->window, bare->layout.partyView, bare->layout.logView);
    bare->window.show();
    opening.ended(Shown);
    frame.wait();
    opening.ended(Frame);
    settle();
    opening.ended(Settled);
    if (kept)
        *kept = bare;
    else
        closeBareWindow(bare);
    return opening.times;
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
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void grab(const QString &campaign, const QString &folder) {
    LedgerWindow *ledgerWindow = nullptr;
    BareWindow *bare = nullptr;
    openLedgerWindow(campaign, &ledgerWindow);
    openBareWindow(campaign, &bare);
    if (!QDir().mkpath(folder) ||
        !ledgerWindow->grab().save(folder + QStringLiteral("/ledger-window.png")) ||
        !bare->window.grab().save(folder + QStringLiteral("/bare-window.png")))
        qFatal("bench: cannot save the pictures in %s", qPrintable(folder));
    delete ledgerWindow;
    closeBareWindow(bare);
}

} // namespace

int main(int argc, char *argv[]) {
    // Every window gets fresh memory for its backing store, as a window opened for the first
    // time does (with --warm-memory, memory already touched, as the work alone costs), and the
    // small blocks of both windows come from a heap that keeps what it was given. Left to
    // itself, glibc raises its threshold for mapping large blocks to the largest one freed and
    // trims the top of its heap when enough is free there, so that whether a window found its
    // 3 MB already touched depended on what the window before it freed last.
    const bool warmMemory =
        std::find(argv + 1, argv + argc, std::string_view("--warm-memory")) != argv + argc;
    mallopt(M_MMAP_THRESHOLD, warmMemory ? 64 * 1024 * 1024 : 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brackenfold"));
    const QStringList arguments = QCoreApplication::arguments();
    QString campaign, shortCampaign, grabFolder;
    int rounds = 20, warmup = 3, pages = 50;
    bool show = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"--campaign" && hasValue)
            campaign = arguments[++i];
        else if (argument == u"--short" && hasValue)
            shortCampaign = arguments[++i];
        else if (argument == u"--rounds" && hasValue)
            rounds = arguments[++i].toInt();
        else if (argument == u"--warmup" && hasValue)
            warmup = arguments[++i].toInt();
        else if (argument == u"--pages" && hasValue)
            pages = arguments[++i].toInt();
        else if (argument == u"--grab" && hasValue)
            grabFolder = arguments[++i];
        else if (argument == u"--callgrind")
            counting = true;
        else if (argument == u"--show")
            show = true;
        else if (argument == u"--warm-memory")
            continue;
        else {
            std::fprintf(stderr, "usage: bench_ledgerwindow --campaign FILE [--short FILE] "
                                 "[--rounds N] [--warmup N] [--pages N] [--warm-memory] "
                                 "[--callgrind] [--grab DIR] [--show]\n");
            return 2;
        }
    }
    if (campaign.isEmpty())
        qFatal("bench: --campaign FILE is needed");
    if (show) {
        LedgerWindow *window = nullptr;
        openLedgerWindow(campaign, &window);
        return application.exec();
    }

    // Settings and caches of this run's own: the window's remembered size, splitters and
    // columns, and the list of campaigns found whole, are never another program's or another
    // run's. (Qt's test mode would put them in a folder that every test run shares.)
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toLocal8Bit());

    if (!grabFolder.isEmpty()) {
        grab(campaign, grabFolder);
        return 0;
    }
    if (counting) {
#ifdef BRACKENFOLD_HAVE_CALLGRIND
        // Warm: the file checked and noted, Qt's caches of fonts and styles filled.
        counting = false;
        for (int round = 0; round < std::max(warmup, 1); ++round) {
            openBareWindow(campaign);
            openLedgerWindow(campaign);
        }
        counting = true;
        openBareWindow(campaign);
        openLedgerWindow(campaign);
        std::printf("callgrind: one opening of each window counted\n");
        return 0;
#else
        std::fprintf(stderr, "built without valgrind/callgrind.h\n");
        return 1;
#endif
    }

    std::vector<double> campaignReads;
    for (int round = 0; round < warmup + rounds; ++round) {
        const double read = readCampaign(campaign);
        if (round >= warmup)
            campaignReads.push_back(read);
    }
    // Each window on the campaign once a round, each first in turn, so that neither always finds
    // the file in a warmer cache or the machine in a quieter moment. The short campaign, when
    // given, takes its turn in blocks of rounds: the window notes the campaign it opens in its
    // list of recent files, rewritten when another one was first, and the first round of each
    // block, which pays that, is not counted. What the log's length costs is the difference
    // between the n-th rounds counted of each campaign, a block apart.
    struct Series {
        bool ledger;
        const QString *campaign;
        std::array<std::vector<double>, PartCount> times;
    };
    std::vector<Series> series{{false, &campaign, {}}, {true, &campaign, {}}};
    if (!shortCampaign.isEmpty()) {
        series.push_back({false, &shortCampaign, {}});
        series.push_back({true, &shortCampaign, {}});
    }
    constexpr int block = 5;
    const auto counted = [&](std::size_t first) {
        return int(series[first].times[0].size());
    };
    for (int round = 0; counted(0) < rounds || counted(series.size() - 2) < rounds; ++round) {
        const std::size_t first = series.size() == 4 && (round / block) % 2 ? 2 : 0;
        const bool counts = round >= warmup && (series.size() == 2 || round % block != 0) &&
                            counted(first) < rounds;
        for (std::size_t i = 0; i < 2; ++i) {
            Series &opened = series[first + (i + round) % 2];
            const Times times = opened.ledger ? openLedgerWindow(*opened.campaign)
                                              : openBareWindow(*opened.campaign);
            QCoreApplication::processEvents();
            for (int part = 0; counts && part < PartCount; ++part)
                opened.times[part].push_back(times[part]);
        }
    }
    // Medians of the round by round ratios (ledger window over bare) and differences.
    const auto pairwise = [](const std::vector<double> &a, const std::vector<double> &b,
                             bool ratio) {
        std::vector<double> values;
        for (std::size_t i = 0; i < a.size(); ++i)
            values.push_back(ratio ? a[i] / b[i] : a[i] - b[i]);
        return median(values);
    };
    const auto report = [&](const char *what, const Series &bare, const Series &ledger) {
        std::printf("%s: bare %.2f ms, ledger window %.2f ms, median ratio %.2f (%d pairs)\n", what,
                    median(bare.times[Frame]), median(ledger.times[Frame]),
                    pairwise(ledger.times[Frame], bare.times[Frame], true), rounds);
    };
    report("open to the first frame", series[0], series[1]);
    std::printf("of which the ledger alone (file opened and checked, party, log page): %.2f ms\n",
                median(campaignReads));
    std::printf("open, and the events it posted handled: bare %.2f ms, ledger window %.2f ms, "
                "median ratio %.2f\n",
                median(series[0].times[Settled]), median(series[1].times[Settled]),
                pairwise(series[1].times[Settled], series[0].times[Settled], true));
    std::printf("each part, the median of its own time (ms)   %8s %8s", "bare", "ledger");
    if (series.size() == 4)
        std::printf("   short: %8s %8s", "bare", "ledger");
    std::printf("\n");
    for (int part = 0; part < PartCount; ++part) {
        std::printf("  %-44s", partNames[part]);
        for (const Series &opened : series) {
            std::vector<double> lengths;
            for (std::size_t i = 0; i < opened.times[part].size(); ++i)
                lengths.push_back(opened.times[part][i] - (part ? opened.times[part - 1][i] : 0));
            std::printf(&opened == &series[2] ? "          %8.2f" : " %8.2f", median(lengths));
        }
        std::printf("\n");
    }
    if (series.size() == 4) {
        report("the short campaign, to the first frame", series[2], series[3]);
        std::printf("from the short campaign to this one, the first frame: bare %+.2f ms, ledger "
                    "window %+.2f ms (medians of the differences of neighbouring rounds)\n",
                    pairwise(series[0].times[Frame], series[2].times[Frame], false),
                    pairwise(series[1].times[Frame], series[3].times[Frame], false));
    }

    LedgerWindow *ledgerWindow = nullptr;
    BareWindow *bare = nullptr;
    openLedgerWindow(campaign, &ledgerWindow);
    openBareWindow(campaign, &bare);
    const double ledgerPage = pageDown(ledgerWindow->logTable(), pages);
    const double barePage = pageDown(bare->layout.logView, pages);
    std::printf("page down the log: bare %.3f ms, ledger window %.3f ms, ratio %.2f (%d pages)\n",
                barePage, ledgerPage, ledgerPage / barePage, pages);
    delete ledgerWindow;
    closeBareWindow(bare);
    return 0;
}
