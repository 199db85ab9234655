#pragma once

#include "campaign.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

// What the window shows of a campaign, read on one state of the file.
struct CampaignReading {
    bool exists = false;
    bool readOnly = false;
    ledger::Settings settings;
    QList<ledger::Character> characters;
    qint64 entryCount = 0;
    // The newest entries of the log, newest first.
    QList<ledger::Entry> newestEntries;
    QList<ledger::Plan> plans;

    // All of it, with the newest `entries` entries of the log. Counting the entries reads the
    // whole log, the slowest part of a long one's reading: without `count`, the count is the
    // newest entry's number, which the ledger makes one more than the entry's before it.
    static CampaignReading of(const ledger::Campaign &campaign, qint64 entries, bool count = true);
};

// What a job on the campaign did: what to tell the user, and the entry a change wrote.
struct JobDone {
    QString message;
    qint64 entry = 0;
};

// Work on the campaign, done on its thread, where it may wait for another program's lock: it
// touches nothing of the window, and throws ledger::Error to refuse.
using CampaignJob = std::function<JobDone(ledger::Campaign &)>;

// The window's campaign file, read and written on a thread of its own through a connection of
// its own, so that a lock another program holds on the file stops that thread and never the
// window. Jobs run one at a time in the order given; each answer comes back to the window's
// thread as a signal. A job that goes unanswered for a moment is waiting for the file, and
// waiting() says so; waitingOver() once every job given is answered. The file is watched for
// changes made elsewhere from a third thread, so that the watch never holds up a job.
class CampaignThread : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CampaignThread)

public:
    // How often the file is asked whether another program changed it.
    static constexpr std::chrono::milliseconds watchInterval{500};
    // Longer than a change takes when the file is free.
    static constexpr std::chrono::milliseconds defaultWaitingNotice{400};

    explicit CampaignThread(QObject *parent = nullptr);
    // Jobs not yet begun are dropped; the one under way ends first, within the campaign's
    // own wait for a lock.
    ~CampaignThread() override;

    void setWaitingNotice(std::chrono::milliseconds after);

    // The campaign at path from now on, opened on the thread and watched there for changes
    // made elsewhere. The window holds `logEntries` of the log, read when the campaign had
    // `entryCount`. A reading follows once it is open (readingArrived), or openFailed().
    void open(const QString &path, qint64 logEntries, qint64 entryCount);
    // A change: done() with what the job returned, just after the reading it left, or
    // refused() with why not.
    void change(quint64 ticket, const CampaignJob &job);
    // Work that only reads: done() or refused(), and no reading.
    void read(quint64 ticket, const CampaignJob &job);
    void previewAward(const ledger::AwardRequest &request);
    void previewGrant(const ledger::GrantRequest &request);
    // Entries numbered below `before`, at most `count`, newest first: olderEntriesRead().
    void readOlderEntries(qint64 before, qint64 count);

    // Jobs given and not yet answered.
    int pending() const { return pending_; }

Q_SIGNALS:
    void openFailed(const QString &problem);
    // The campaign as it is now: once it is open, and after each change of ours.
    void readingArrived(const CampaignReading &reading);
    // The campaign as another program (or another window) left it.
    void changedElsewhere(const CampaignReading &reading);
    // A reading the watch or a preview could not make; the file is asked again later.
    void readingFailed(const QString &problem);
    void done(quint64 ticket, const JobDone &done);
    void refused(quint64 ticket, const QString &problem);
    void awardPreviewed(const ledger::Outcome &outcome);
    void awardRefused(const QString &problem);
    void grantPreviewed(const ledger::Outcome &outcome);
    void grantRefused(const QString &problem);
    void olderEntriesRead(const QList<ledger::Entry> &entries);
    void waiting();
    void waitingOver();

private:
    class Home;
    struct Worker;
    struct Watcher;

    // Runs `work` on the thread, counted as a job until its answer comes back.
    void post(std::function<void(Worker &)> work);
    // Delivers an answer on the window's thread, unless another campaign has been opened
    // since; `job` when it answers a job posted.
    void answer(const Worker &worker, std::function<void()> deliver, bool job = true);
    void answered();
    // On the watch's thread: whether the file changed, and if so a reading on the jobs'.
    void watch();

    // Each touched on its own thread only: the jobs' and the watch's.
    std::unique_ptr<Worker> worker_;
    std::unique_ptr<Watcher> watcher_;
    std::unique_ptr<Home> workHome_;
    std::unique_ptr<Home> watchHome_;
    std::atomic<bool> closing_ = false;
    QTimer *waitingClock_ = nullptr;
    int pending_ = 0;
    bool waitingSaid_ = false;
    // Counts the campaigns opened, on the window's thread.
    quint64 opened_ = 0;
};
