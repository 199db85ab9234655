#include "campaignthread.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

CampaignReading CampaignReading::of(const ledger::Campaign &campaign, qint64 entries, bool count) {
    CampaignReading reading;
    campaign.readAtOnce([&] {
        reading.exists = campaign.exists();
        reading.readOnly = campaign.isReadOnly();
        reading.settings = campaign.settings();
        reading.characters = campaign.characters();
        QList<ledger::Entry> page =
            campaign.entriesBefore(std::numeric_limits<qint64>::max(), entries);
        std::reverse(page.begin(), page.end());
        reading.entryCount = count ? campaign.entryCount() : page.isEmpty() ? 0 : page[0].number;
        reading.newestEntries = page;
        reading.plans = campaign.plans();
    });
    return reading;
}

namespace {

QString noCampaign() {
    return QStringLiteral("No campaign is open");
}

} // namespace

// A thread with an event loop, and an object on it that work is posted to.
class CampaignThread::Home {
public:
    explicit Home(const QString &name)
        : context_(new QObject) {
        thread_.setObjectName(name);
        context_->moveToThread(&thread_);
        thread_.start();
    }
    ~Home() {
        finish();
        thread_.wait();
        delete context_;
    }
    Q_DISABLE_COPY(Home)

    void post(std::function<void()> work) {
        QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
    }
    QObject *context() const { return context_; }
    // What ends the thread's work before the thread itself ends.
    void setLast(std::function<void()> last) { last_ = std::move(last); }
    // After the work under way: `last`, then the end of the thread. The context comes back to
    // this thread, to be deleted here.
    void finish() {
        if (std::exchange(finishing_, true))
            return;
        QThread *here = QThread::currentThread();
        post([this, here] {
            if (last_)
                last_();
            context_->moveToThread(here);
            QThread::currentThread()->quit();
        });
    }

private:
    QThread thread_;
    QObject *context_;
    std::function<void()> last_;
    bool finishing_ = false;
};

// What the campaign's thread keeps between jobs.
struct CampaignThread::Worker {
    std::unique_ptr<ledger::Campaign> campaign;
    // How many entries of the log the window holds, and how many the campaign had: the
    // entries added since come on top of those at the next reading.
    qint64 logEntries = 0;
    qint64 entryCount = 0;
    // Which of the campaigns opened this one is.
    quint64 opened = 0;

    CampaignReading reading() {
        const qint64 added = std::max<qint64>(campaign->entryCount() - entryCount, 0);
        CampaignReading read = CampaignReading::of(*campaign, logEntries + added);
        logEntries = read.newestEntries.size();
        entryCount = read.entryCount;
        return read;
    }
};

// What the watch's thread keeps: a campaign of its own, whose reading may wait for another
// program's lock without holding up the jobs.
struct CampaignThread::Watcher {
    std::unique_ptr<ledger::Campaign> campaign;
    QString path;
    quint64 opened = 0;
    QTimer *timer = nullptr;
};

CampaignThread::CampaignThread(QObject *parent)
    : QObject(parent)
    , worker_(std::make_unique<Worker>())
    , watcher_(std::make_unique<Watcher>())
    , waitingClock_(new QTimer(this)) {
    waitingClock_->setSingleShot(true);
    waitingClock_->setInterval(defaultWaitingNotice);
    connect(waitingClock_, &QTimer::timeout, this, [this] {
        waitingSaid_ = true;
        Q_EMIT waiting();
    });
    // Each campaign is closed on the thread its connection belongs to.
    workHome_ = std::make_unique<Home>(QStringLiteral("campaign"));
    workHome_->setLast([this] { worker_->campaign.reset(); });
    watchHome_ = std::make_unique<Home>(QStringLiteral("campaign watch"));
    watchHome_->setLast([this] {
        delete watcher_->timer;
        watcher_->campaign.reset();
    });
    watchHome_->post([this, context = watchHome_->context()] {
        watcher_->timer = new QTimer(context);
        watcher_->timer->setInterval(watchInterval);
        connect(watcher_->timer, &QTimer::timeout, context, [this] { watch(); });
    });
}

CampaignThread::~CampaignThread() {
    closing_ = true;
    // Both at once: each may be waiting for a lock.
    watchHome_->finish();
    workHome_->finish();
    watchHome_.reset();
    workHome_.reset();
}

void CampaignThread::setWaitingNotice(std::chrono::milliseconds after) {
    waitingClock_->setInterval(after);
}

void CampaignThread::post(std::function<void(Worker &)> work) {
    ++pending_;
    if (!waitingClock_->isActive() && !waitingSaid_)
        waitingClock_->start();
    workHome_->post([this, work = std::move(work)] {
        // A window that closes waits for no job it asked for before.
        if (closing_)
            return;
        work(*worker_);
    });
}

void CampaignThread::answer(const Worker &worker, std::function<void()> deliver, bool job) {
    QMetaObject::invokeMethod(
        this,
        [this, deliver = std::move(deliver), job, opened = worker.opened] {
            if (job)
                answered();
            if (opened == opened_)
                deliver();
        },
        Qt::QueuedConnection);
}

void CampaignThread::answered() {
    --pending_;
    if (pending_ > 0) {
        // The file moved on; the next job has its own moment before it counts as waiting.
        if (!waitingSaid_)
            waitingClock_->start();
        return;
    }
    waitingClock_->stop();
    if (waitingSaid_) {
        waitingSaid_ = false;
        Q_EMIT waitingOver();
    }
}

void CampaignThread::open(const QString &path, qint64 logEntries, qint64 entryCount) {
    const quint64 opened = ++opened_;
    post([this, path, logEntries, entryCount, opened](Worker &worker) {
        worker.opened = opened;
        worker.campaign.reset();
        try {
            worker.campaign = std::make_unique<ledger::Campaign>(path);
            worker.logEntries = logEntries;
            worker.entryCount = entryCount;
            const CampaignReading reading = worker.reading();
            answer(worker, [this, reading] { Q_EMIT readingArrived(reading); });
        } catch (const ledger::Error &error) {
            worker.campaign.reset();
            answer(worker, [this, problem = error.message()] { Q_EMIT openFailed(problem); });
        }
    });
    watchHome_->post([this, path, opened] {
        Watcher &watcher = *watcher_;
        watcher.campaign.reset();
        watcher.path = path;
        watcher.opened = opened;
        watcher.timer->start();
    });
}

void CampaignThread::watch() {
    Watcher &watcher = *watcher_;
    if (closing_)
        return;
    // A reading that fails here, a lock held too long among them, is tried again at the next
    // tick; the window meets any lasting problem at its next job.
    try {
        // Whatever changed before this campaign opened is for the job's campaign to find.
        if (!watcher.campaign)
            watcher.campaign = std::make_unique<ledger::Campaign>(watcher.path);
        else if (!watcher.campaign->changedElsewhere())
            return;
    } catch (const ledger::Error &) {
        return;
    }
    // Seen from this connection, a change of the window's own is a change too: the job's
    // campaign, which tells its own apart, has the last word.
    workHome_->post([this, opened = watcher.opened] {
        Worker &worker = *worker_;
        if (closing_ || worker.opened != opened || !worker.campaign)
            return;
        try {
            if (!worker.campaign->changedElsewhere())
                return;
            const CampaignReading reading = worker.reading();
            answer(
                worker, [this, reading] { Q_EMIT changedElsewhere(reading); }, false);
        } catch (const ledger::Error &error) {
            answer(
                worker, [this, problem = error.message()] { Q_EMIT readingFailed(problem); },
                false);
        }
    });
}

void CampaignThread::change(quint64 ticket, const CampaignJob &job) {
    post([this, ticket, job](Worker &worker) {
        if (!worker.campaign)
            return answer(worker, [this, ticket] { Q_EMIT refused(ticket, noCampaign()); });
        JobDone made;
        try {
            made = job(*worker.campaign);
        } catch (const ledger::Error &error) {
            return answer(worker, [this, ticket, problem = error.message()] {
                Q_EMIT refused(ticket, problem);
            });
        }
        // The campaign tells its own changes from those made elsewhere, so the watch does
        // not read this one again.
        try {
            const CampaignReading reading = worker.reading();
            answer(worker, [this, ticket, made, reading] {
                Q_EMIT readingArrived(reading);
                Q_EMIT done(ticket, made);
            });
        } catch (const ledger::Error &error) {
            answer(worker, [this, ticket, made, problem = error.message()] {
                Q_EMIT done(ticket, made);
                Q_EMIT readingFailed(problem);
            });
        }
    });
}

void CampaignThread::read(quint64 ticket, const CampaignJob &job) {
    post([this, ticket, job](Worker &worker) {
        if (!worker.campaign)
            return answer(worker, [this, ticket] { Q_EMIT refused(ticket, noCampaign()); });
        try {
            const JobDone made = job(*worker.campaign);
            answer(worker, [this, ticket, made] { Q_EMIT done(ticket, made); });
        } catch (const ledger::Error &error) {
            answer(worker,
                   [this, ticket, problem = error.message()] { Q_EMIT refused(ticket, problem); });
        }
    });
}

void CampaignThread::previewAward(const ledger::AwardRequest &request) {
    post([this, request](Worker &worker) {
        if (!worker.campaign)
            return answer(worker, [this] { Q_EMIT awardRefused(noCampaign()); });
        try {
            const ledger::Outcome outcome = worker.campaign->previewAward(request);
            answer(worker, [this, outcome] { Q_EMIT awardPreviewed(outcome); });
        } catch (const ledger::Error &error) {
            answer(worker, [this, problem = error.message()] { Q_EMIT awardRefused(problem); });
        }
    });
}

void CampaignThread::previewGrant(const ledger::GrantRequest &request) {
    post([this, request](Worker &worker) {
        if (!worker.campaign)
            return answer(worker, [this] { Q_EMIT grantRefused(noCampaign()); });
        try {
            const ledger::Outcome outcome = worker.campaign->previewGrant(request);
            answer(worker, [this, outcome] { Q_EMIT grantPreviewed(outcome); });
        } catch (const ledger::Error &error) {
            answer(worker, [this, problem = error.message()] { Q_EMIT grantRefused(problem); });
        }
    });
}

void CampaignThread::readOlderEntries(qint64 before, qint64 count) {
    post([this, before, count](Worker &worker) {
        if (!worker.campaign)
            return answer(worker, [this] { Q_EMIT olderEntriesRead({}); });
        try {
            QList<ledger::Entry> page = worker.campaign->entriesBefore(before, count);
            std::reverse(page.begin(), page.end());
            worker.logEntries += page.size();
            answer(worker, [this, page] { Q_EMIT olderEntriesRead(page); });
        } catch (const ledger::Error &error) {
            answer(worker, [this, problem = error.message()] { Q_EMIT readingFailed(problem); });
        }
    });
}
