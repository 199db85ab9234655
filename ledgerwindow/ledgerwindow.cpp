/*
 * The party ledger's main window: it opens a campaign file, shows its party, departed characters,
 * log and composers from a CampaignReading, and hands every later read, change and preview to a
 * CampaignThread, so that only the first reading of a file is made here. Changes and reads go
 * through tryChange() and tryRead(), which give each job a ticket and keep in asked_ what to run
 * when the thread answers done or refused; opening another campaign runs their clean-ups and
 * forgets them. Previews are asked one at a time for each composer: one flag marks a preview
 * asked, another marks the composer changed since, and the answer then asks again rather than
 * showing a stale outcome. Each message goes to the status bar and to the announcer alike. The
 * window's geometry, splitters, log columns and recent files live in a settings file of their own.
 */
#include "ledgerwindow.h"

#include "accessiblechoice.h"
#include "announcer.h"
#include "columns.h"
#include "contrast.h"
#include "creature.h"
#include "lists.h"
#include "logmodel.h"
#include "partydelegate.h"
#include "partymodel.h"
#include "texts.h"
#include "ui_addcharacterdialog.h"
#include "ui_settingsdialog.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// rememberRecent() keeps at most this many: the ninth file opened pushes the oldest off the list.
constexpr int mostRecentFiles = 8;

// One function for both uses: waitingOver clears the status bar only while it still shows this
// very text, not a message told after it.
QString waitingMessage() {
    return QStringLiteral("Waiting for another program to finish with the campaign…");
}

// Shared by rememberRecent() and fillRecentMenu(); unlike the window's layout it sits outside the
// ledgerWindow group.
QString recentFilesKey() {
    return QStringLiteral("recentFiles");
}

// The window's own settings file, Brackenfold/ledger.conf in the user's configuration folder:
// the program names no organisation, and naming one would move its data folder, where the
// default campaign is.
class LedgerSettings : public QSettings {
public:
    LedgerSettings()
        : QSettings(QSettings::UserScope, QStringLiteral("Brackenfold"), QStringLiteral("ledger")) {
    }
};

// The file's name without its last suffix only: "Roads.old.brackenfold" gives "Roads.old".
QString campaignName(const QString &path) {
    return QFileInfo(path).completeBaseName();
}

} // namespace

LedgerWindow::LedgerWindow(QWidget *parent)
    : QMainWindow(parent) {
    // Before the controls it names exist.
    static const bool choicesNamed = [] {
        // The static's initialiser runs once in the process, so a second window does not install
        // the factory again.
        QAccessible::installFactory(accessibleChoice);
        return true;
    }();
    Q_UNUSED(choicesNamed);
    setupUi(this);
    upperSplitter->handle(1)->setAccessibleName(
        QStringLiteral("Divider between the party and the composers"));
    mainSplitter->handle(1)->setAccessibleName(QStringLiteral("Divider above the log"));
    // The tabs alone take the focus: with them as its proxy, the tab widget would say that it
    // has the focus too.
    composerTabs->setFocusProxy(nullptr);
    composerTabs->setFocusPolicy(Qt::NoFocus);
    // Menus are windows of their own, which take the application's palette unless told to
    // take the window's, the highlight that reads among it.
    for (QMenu *menu : findChildren<QMenu *>())
        menu->setAttribute(Qt::WA_WindowPropagation);
    // After setupUi() and the menus' attribute, so that the menus take the readable highlight from
    // the start.
    followPalette();
    // Both models are given every character (showReading); the flag picks which of them each one
    // lists.
    partyModel_ = new PartyModel(true, this);
    departedModel_ = new PartyModel(false, this);
    logModel_ = new LogModel(this);
    partyView->setModel(partyModel_);
    departedView->setModel(departedModel_);
    logView->setModel(logModel_);
    for (QTableView *view : {partyView, departedView})
        view->setItemDelegate(new PartyDelegate(view));
    // Before fitPartyColumns(), which sizes the departed table from the row height set here.
    fitRows();
    fitPartyColumns();
    // The user's own widths: they are measured once in openCampaign() or restored from the
    // settings, never again at every change.
    logView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The party at the width its table needs, the composers with the rest of the room.
    upperSplitter->setStretchFactor(0, 0);
    upperSplitter->setStretchFactor(1, 1);
    // With the stretch factors above, the party pane shrinks to the minimum width
    // fitPartyColumns() gave it and the composers take all the rest.
    upperSplitter->setSizes({0, 1});
    // Only the first layout: a saved state read in readWindowSettings() replaces these sizes.
    mainSplitter->setSizes({450, 230});
    announcer_ = new Announcer(this);
    readOnlyLabel_ = new QLabel(this);
    // A permanent widget, so the messages tell() shows never cover it.
    ledgerStatusBar->addPermanentWidget(readOnlyLabel_);
    readOnlyLabel_->hide();
    campaignThread_ = new CampaignThread(this);
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    // Single-shot with no delay: all the changes of one pass of the event loop are gathered into
    // one preview, since start() on a running timer only starts it again.
    previewTimer_->setInterval(0);
    grantPreviewTimer_ = new QTimer(this);
    grantPreviewTimer_->setSingleShot(true);
    grantPreviewTimer_->setInterval(0);
    // After the models and timers exist, which the connections name.
    bindActions();
    bindCampaignThread();
    // After the defaults above, so that whatever was saved overrides them; it also sets
    // logColumnsRestored, which decides whether openCampaign() measures the log.
    readWindowSettings();
    fillRecentMenu();
    // No campaign is open yet: every action that writes starts disabled.
    updateActions();
}

LedgerWindow::~LedgerWindow() = default;

void LedgerWindow::bindActions() {
    actionNew->setShortcuts(QKeySequence::New);
    actionOpen->setShortcuts(QKeySequence::Open);
    actionClose->setShortcuts(QKeySequence::Close);
    actionUndo->setShortcuts(QKeySequence::Undo);
    // As the calculator's neighbours on this desktop do; Ctrl+Y too where the platform says so.
    QList<QKeySequence> redo{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // The contains() check keeps a platform that already binds Ctrl+Shift+Z from listing it twice.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redo.contains(key))
            redo.append(key);
    }
    actionRedo->setShortcuts(redo);
    actionCopy->setShortcuts(QKeySequence::Copy);
    actionExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    actionAddCharacter->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    actionRename->setShortcut(QKeySequence(Qt::Key_F2));
    actionLeaveOrReturn->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    actionLevelUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    actionAbout->setShortcuts(QKeySequence::HelpContents);

    connect(actionNew, &QAction::triggered, this, &LedgerWindow::newCampaign);
    connect(actionOpen, &QAction::triggered, this, &LedgerWindow::openCampaignFromDialog);
    connect(actionExport, &QAction::triggered, this, &LedgerWindow::exportFromDialog);
    connect(actionSettings, &QAction::triggered, this, &LedgerWindow::settingsFromDialog);
    connect(actionClose, &QAction::triggered, this, &QWidget::close);
    connect(actionUndo, &QAction::triggered, this, &LedgerWindow::undo);
    connect(actionRedo, &QAction::triggered, this, &LedgerWindow::redo);
    connect(actionCopy, &QAction::triggered, this, [this] {
        // Empty when no row is chosen in the focused table and the award composer has no summary
        // to give.
        const QString text = copyText();
        if (text.isEmpty())
            return tell(QStringLiteral(
                "Nothing to copy: choose a character or a log entry, or compose an award"));
        QGuiApplication::clipboard()->setText(text);
        tell(QStringLiteral("Copied: %1").arg(text));
    });
    connect(actionAddCharacter, &QAction::triggered, this, &LedgerWindow::addCharacterFromDialog);
    connect(actionRename, &QAction::triggered, this, &LedgerWindow::renameChosen);
    connect(actionLeaveOrReturn, &QAction::triggered, this,
            [this] { leaveOrReturn(chosenCharacter()); });
    connect(actionLevelUp, &QAction::triggered, this, [this] {
        bool inParty = false;
        const QString name = chosenCharacter(&inParty);
        // Only a member of the party: a departed character cannot level up.
        if (inParty)
            levelUp(name);
        else
            tell(QStringLiteral("Choose a character of the party to level up"));
    });
    connect(actionAbout, &QAction::triggered, this, &LedgerWindow::about);
    connect(actionAboutCreatureData, &QAction::triggered, this, &LedgerWindow::aboutCreatureData);
    connect(planComposer, &PlanComposer::saveRequested, this, &LedgerWindow::savePlan);
    connect(planComposer, &PlanComposer::removeRequested, this, &LedgerWindow::removePlan);
    connect(planComposer, &PlanComposer::fightRequested, this, &LedgerWindow::fightPlan);

    // Queued: the view that asked is still inside its editor's commit, and the change
    // refreshes the model under it.
    connect(partyModel_, &PartyModel::renameRequested, this, &LedgerWindow::rename,
            Qt::QueuedConnection);
    connect(departedModel_, &PartyModel::renameRequested, this, &LedgerWindow::rename,
            Qt::QueuedConnection);
    // Only the party's table offers a level-up; the departed one is not connected.
    connect(partyModel_, &PartyModel::levelUpRequested, this, &LedgerWindow::levelUp,
            Qt::QueuedConnection);
    connect(previewTimer_, &QTimer::timeout, this, &LedgerWindow::updatePreview);
    connect(grantPreviewTimer_, &QTimer::timeout, this, &LedgerWindow::updateGrantPreview);
    // The award previews on its own changes alone; a grant's change goes through
    // schedulePreviews(), which previews the award too, and the grant only while its page is
    // shown.
    connect(awardComposer, &AwardComposer::changed, previewTimer_, qOverload<>(&QTimer::start));
    connect(awardComposer, &AwardComposer::recordRequested, this, &LedgerWindow::recordAward);
    connect(grantComposer, &GrantComposer::changed, this, &LedgerWindow::schedulePreviews);
    // A grant is not previewed while hidden, so showing its page previews it.
    connect(composerTabs, &QTabWidget::currentChanged, this, &LedgerWindow::schedulePreviews);
    connect(grantComposer, &GrantComposer::grantRequested, this, &LedgerWindow::giveGrant);
    for (QTableView *view : {partyView, departedView}) {
        // Rename, Leave or Return and Level Up follow the row chosen in either table.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &LedgerWindow::updateActions);
    }
}

void LedgerWindow::bindCampaignThread() {
    connect(campaignThread_, &CampaignThread::readingArrived, this, &LedgerWindow::showReading);
    connect(campaignThread_, &CampaignThread::changedElsewhere, this,
            [this](const CampaignReading &reading) {
                // Filled first: newlyReady() compares the models just refreshed with those who
                // were ready before.
                showReading(reading);
                const QStringList ready = newlyReady();
                tell(QStringLiteral("The campaign was changed by another program") +
                     (ready.isEmpty() ? QString()
                                      : QStringLiteral(". ") + ready.join(QStringLiteral(". "))));
            });
    connect(campaignThread_, &CampaignThread::readingFailed, this, &LedgerWindow::failed);
    connect(campaignThread_, &CampaignThread::openFailed, this, &LedgerWindow::failed);
    connect(campaignThread_, &CampaignThread::done, this,
            [this](quint64 ticket, const JobDone &done) {
                // The entry leaves asked_ here, whatever the answer; anyway runs before then, so a
                // flag it lowers (awardRecording_) is already down when then runs.
                const Asked asked = asked_.take(ticket);
                if (asked.anyway)
                    asked.anyway();
                if (asked.then)
                    asked.then(done);
                // A change is answered just after its reading arrived, so changed() finds those it
                // made ready in the models already refreshed.
                if (asked.change)
                    changed(done.message);
                else
                    tell(done.message);
            });
    connect(campaignThread_, &CampaignThread::refused, this,
            [this](quint64 ticket, const QString &problem) {
                const Asked asked = asked_.take(ticket);
                // Even on a refusal the clean-up runs, so a guard such as awardRecording_ lets the
                // user try again; then runs only on success.
                if (asked.anyway)
                    asked.anyway();
                failed(problem);
            });
    connect(campaignThread_, &CampaignThread::awardPreviewed, this,
            [this](const ledger::Outcome &outcome) {
                // A trace: the user types A and a preview is asked; they type B before it is
                // answered, and updatePreview() only marks the preview stale; this answer, for A,
                // is then dropped and B is asked at once.
                awardPreviewAsked_ = false;
                if (awardPreviewStale_)
                    return updatePreview();
                awardComposer->showOutcome(outcome);
                // The exchange makes the wish one-shot; the focus moves only when the outcome
                // allows recording and the button is enabled.
                if (std::exchange(focusRecordOnPreview_, false) &&
                    awardComposer->recordAwardButton()->isEnabled())
                    awardComposer->recordAwardButton()->setFocus();
            });
    connect(campaignThread_, &CampaignThread::awardRefused, this, [this](const QString &problem) {
        awardPreviewAsked_ = false;
        if (awardPreviewStale_)
            return updatePreview();
        // Cleared on a refusal, so that a later preview does not take the focus the user has by
        // then moved elsewhere.
        focusRecordOnPreview_ = false;
        awardComposer->showProblem(problem);
    });
    connect(campaignThread_, &CampaignThread::grantPreviewed, this,
            [this](const ledger::Outcome &outcome) {
                grantPreviewAsked_ = false;
                if (grantPreviewStale_)
                    return updateGrantPreview();
                grantComposer->showOutcome(outcome);
            });
    connect(campaignThread_, &CampaignThread::grantRefused, this, [this](const QString &problem) {
        grantPreviewAsked_ = false;
        if (grantPreviewStale_)
            return updateGrantPreview();
        grantComposer->showProblem(problem);
    });
    // Older entries are read on the campaign's thread with no ticket: they pass by asked_ and
    // change no message.
    connect(logModel_, &LogModel::olderEntriesWanted, campaignThread_,
            &CampaignThread::readOlderEntries);
    connect(campaignThread_, &CampaignThread::olderEntriesRead, logModel_,
            &LogModel::addOlderEntries);
    connect(campaignThread_, &CampaignThread::waiting, this, [this] { tell(waitingMessage()); });
    connect(campaignThread_, &CampaignThread::waitingOver, this, [this] {
        // Only while the waiting message still stands: a message told since is left in place.
        if (ledgerStatusBar->currentMessage() == waitingMessage())
            ledgerStatusBar->clearMessage();
    });
}

bool LedgerWindow::openCampaign(const QString &path) {
    // The first frame is read here and now, which takes a moment when no other program holds
    // the file (the log's length is its newest entry's number: counting would read all of it);
    // everything after it is read and written on the campaign's thread.
    CampaignReading reading;
    // Opened on the window's thread and closed at the end of the try; without a count, entryCount
    // is the newest entry's number.
    try {
        const ledger::Campaign opened(path);
        reading = CampaignReading::of(opened, logModel_->pageSize(), false);
    } catch (const ledger::Error &error) {
        // The problem is kept; the label shows it only when no campaign is open, so one already
        // open stays shown and usable, and a box pops up only once the window is visible, not
        // while it is still being made.
        problem_ = error.message();
        failed(problem_);
        if (!open_)
            campaignLabel->setText(problem_);
        if (isVisible())
            QMessageBox::warning(this, QStringLiteral("Party ledger"), problem_);
        updateActions();
        return false;
    }
    problem_.clear();
    open_ = true;
    path_ = path;
    // Whatever was asked of the campaign shown before is no longer this one's to answer.
    for (const Asked &asked : std::as_const(asked_)) {
        // The clean-ups of jobs still pending run, so flags such as awardRecording_ fall; their
        // then callbacks never run.
        if (asked.anyway)
            asked.anyway();
    }
    asked_.clear();
    // Answers for the old campaign's previews are not delivered, so waiting for them would stop
    // the new campaign's previews for good.
    awardPreviewAsked_ = grantPreviewAsked_ = false;
    // The entries actually read, not the page size: a log shorter than a page gives fewer.
    campaignThread_->open(path, reading.newestEntries.size(), reading.entryCount);
    // The campaign as it is now; no one is announced ready for what they already were.
    ready_.clear();
    // Before the previews below, which read the rules and party the composers are given here.
    showReading(reading);
    // The previews asked for at once: the timers only gather bursts of changes, and there is
    // none yet.
    previewTimer_->stop();
    updatePreview();
    // Only when showReading() started it, that is while the grant's page is shown.
    if (grantPreviewTimer_->isActive()) {
        grantPreviewTimer_->stop();
        updateGrantPreview();
    }
    // Measured once, on the newest rows, as many as the screen can show (the view would
    // measure every row read): the user's own widths are kept after that.
    if (!logColumnsRestored) {
        QHeaderView *header = logView->horizontalHeader();
        const int precision = header->resizeContentsPrecision();
        // Rows that fit the screen, plus one: with 1000 pixels available and rows 24 high, 42 rows
        // are measured, and the header's own precision is put back after.
        header->setResizeContentsPrecision(screen()->availableSize().height() /
                                               logView->verticalHeader()->defaultSectionSize() +
                                           1);
        for (int column = 0; column < LogModel::Shares; ++column)
            logView->resizeColumnToContents(column);
        header->setResizeContentsPrecision(precision);
        // A long note would otherwise make its column as wide as the longest one read; it gets at
        // most 320 pixels.
        logView->setColumnWidth(LogModel::Note,
                                std::min(logView->columnWidth(LogModel::Note), 320));
    }
    // The notices are dropped: this only records who is ready now, so that the next change
    // announces only those newly ready.
    newlyReady();
    setWindowTitle(QStringLiteral("Party ledger — %1").arg(campaignName(path)));

    // readOnly_ and exists_ were set by showReading() from the reading just made.
    if (readOnly_) {
        readOnlyLabel_->setText(QStringLiteral("Read-only: this file cannot be written"));
        readOnlyLabel_->show();
        setWindowTitle(windowTitle() + QStringLiteral(" (read-only)"));
        tell(QStringLiteral("%1 opened read-only: the file cannot be written, so nothing can "
                            "be recorded")
                 .arg(QDir::toNativeSeparators(path)));
    } else if (!exists_) {
        readOnlyLabel_->hide();
        // Nothing is made here, not even its folder: the first change makes the campaign.
        tell(QStringLiteral("%1 does not exist yet: the first change will create it")
                 .arg(QDir::toNativeSeparators(path)));
    } else {
        readOnlyLabel_->hide();
        ledgerStatusBar->clearMessage();
    }
    // Only a campaign that opened joins the recent files.
    rememberRecent(path);
    updateActions();
    return true;
}

void LedgerWindow::showReading(const CampaignReading &reading) {
    exists_ = reading.exists;
    campaignLabel->setText(
        QStringLiteral("Campaign file: %1%2")
            .arg(QDir::toNativeSeparators(path_),
                 exists_ ? QString() : QStringLiteral(" (made by the first change)")));
    // Settings before the models and composers, which all take their advancement or rules from it.
    readOnly_ = reading.readOnly;
    settings_ = reading.settings;
    partyModel_->setCharacters(reading.characters, settings_.advancement());
    departedModel_->setCharacters(reading.characters, settings_.advancement());
    fitPartyColumns();
    // Rules before party: a composer's choices depend on both, and each setter may emit changed()
    // on the way.
    awardComposer->setRules(settings_.rules);
    grantComposer->setRules(settings_.rules);
    awardComposer->setParty(reading.characters);
    grantComposer->setParty(reading.characters);
    planComposer->setCampaign(settings_, reading.characters);
    planComposer->setPlans(reading.plans);
    showLog(reading);
    // The readings change what an award or grant would give, so both previews are asked again.
    schedulePreviews();
    updateActions();
}

void LedgerWindow::showLog(const CampaignReading &reading) {
    // The entry at the top of the view stays in its place as entries are added above it,
    // unless the view is at the top, where the newest come into sight.
    const int top = logView->rowAt(0);
    // At row 0 (the top) or -1 (an empty log) there is nothing to hold, and the view stays at the
    // top with the newest entries in sight.
    const ledger::Entry *shown = top > 0 ? logModel_->entryAt(top) : nullptr;
    const qint64 number = shown ? shown->number : 0;
    // A trace: row 5 shows entry 120, six pixels above the viewport's top; after three new entries
    // 120 is at row 8, and the bar moves to row 8's position plus those six pixels, so the same
    // line stays under the user's eye.
    const int offset = shown ? logView->rowViewportPosition(top) : 0;
    logModel_->setEntries(reading.entryCount, reading.newestEntries);
    const int row = number ? logModel_->rowOf(number) : -1;
    // No row for the entry when it is no longer among those held; no move when it has not moved.
    if (row < 0 || row == top)
        return;
    QScrollBar *bar = logView->verticalScrollBar();
    // Per item, the scroll bar counts rows; per pixel, it counts pixels from the top.
    if (logView->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        bar->setValue(row);
    else
        bar->setValue(logView->verticalHeader()->sectionPosition(row) - offset);
}

bool LedgerWindow::isBusy() const {
    // True while a job of the thread is unanswered or a preview is about to be asked.
    return campaignThread_->pending() > 0 || previewTimer_->isActive() ||
           grantPreviewTimer_->isActive();
}

void LedgerWindow::setWaitingNotice(std::chrono::milliseconds after) {
    campaignThread_->setWaitingNotice(after);
}

void LedgerWindow::fitRows() {
    // Rows as high as their text needs, not the style's roomier default; the party's with room
    // for the bar under the numbers.
    for (QTableView *view : {partyView, departedView, logView}) {
        // Eight pixels over the font's height; the party's rows add PartyDelegate::barRoom for the
        // bar.
        view->verticalHeader()->setDefaultSectionSize(
            view->fontMetrics().height() + 8 + (view == logView ? 0 : PartyDelegate::barRoom));
    }
}

void LedgerWindow::fitPartyColumns() {
    // The party's table gets its room first, every column whole and the ready marker with
    // them; the composers take what is left, and scroll when it is not enough.
    const int wanted = std::max(fitColumns(partyView), fitColumns(departedView));
    partyPane->setMinimumWidth(wanted + partyLayout->contentsMargins().left() +
                               partyLayout->contentsMargins().right());
    // Those who have left take the height of their rows, and none when there are none.
    const bool departed = departedModel_->rowCount() > 0;
    departedLabel->setVisible(departed);
    departedView->setVisible(departed);
    // The whole table at most: frames, header and all rows; at least the same with a single row,
    // so that with three rows of 24 pixels it can shrink by 48.
    const int height = 2 * departedView->frameWidth() +
                       departedView->horizontalHeader()->sizeHint().height() +
                       departedView->verticalHeader()->length();
    departedView->setMaximumHeight(height);
    departedView->setMinimumHeight(
        std::min(height, height - departedView->verticalHeader()->length() +
                             departedView->verticalHeader()->defaultSectionSize()));
}

void LedgerWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // A new font or style changes the rows' heights and the text's widths, so both are measured
    // again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitRows();
        fitPartyColumns();
    }
    if (event->type() == QEvent::ApplicationPaletteChange)
        followPalette();
}

void LedgerWindow::followPalette() {
    // The desktop's palette, but with a selected row, a chosen menu item, a ready marker that
    // read: set on the window, it is no longer the application's, so it is set again whenever
    // the application's changes.
    setPalette(withReadableHighlight(QApplication::palette(this)));
    giveListsTheirBoxPalette(this);
}

void LedgerWindow::schedulePreviews() {
    previewTimer_->start();
    // A grant is previewed only while it is shown.
    if (composerTabs->currentWidget() == grantPage)
        grantPreviewTimer_->start();
}

void LedgerWindow::updatePreview() {
    // The message stands until a campaign opens and asks again.
    if (!open_)
        return awardComposer->showProblem(QStringLiteral("No campaign is open"));
    // One at a time: the composer may change faster than a file that another program holds
    // can answer.
    awardPreviewStale_ = awardPreviewAsked_;
    // Checked after the stale flag is set: with a preview out and the encounter emptied, the stale
    // answer asks again, lands here and shows no encounter instead of the old outcome.
    if (!awardComposer->hasEncounter())
        return awardComposer->showNoEncounter();
    if (awardPreviewAsked_)
        return;
    awardPreviewAsked_ = true;
    campaignThread_->previewAward(awardComposer->request());
}

void LedgerWindow::updateGrantPreview() {
    if (!open_)
        return grantComposer->showProblem(QStringLiteral("No campaign is open"));
    // As for the award, but with no encounter to check: a grant always has something to preview.
    grantPreviewStale_ = grantPreviewAsked_;
    if (grantPreviewAsked_)
        return;
    grantPreviewAsked_ = true;
    campaignThread_->previewGrant(grantComposer->request());
}

void LedgerWindow::updateActions() {
    const bool open = open_;
    // Writing needs an open campaign whose file can be written.
    const bool writable = open && !readOnly_;
    for (QAction *action : {actionAddCharacter, actionSettings})
        action->setEnabled(writable);
    // A campaign not yet created has nothing to undo or redo.
    for (QAction *action : {actionUndo, actionRedo})
        action->setEnabled(writable && exists_);
    actionExport->setEnabled(open);
    bool inParty = false;
    const bool chosen = !chosenCharacter(&inParty).isEmpty();
    actionRename->setEnabled(writable && chosen);
    actionLeaveOrReturn->setEnabled(writable && chosen);
    // Re&turn when a departed character is chosen; a party member or no choice keeps the general
    // text.
    actionLeaveOrReturn->setText(chosen && !inParty ? QStringLiteral("Re&turn")
                                                    : QStringLiteral("&Leave or Return"));
    actionLevelUp->setEnabled(writable && chosen && inParty);
    // The tables' editors follow the campaign: no renaming in a read-only file.
    partyModel_->setReadOnly(!writable);
    departedModel_->setReadOnly(!writable);
    awardComposer->setRecordingAllowed(writable);
    grantComposer->setRecordingAllowed(writable);
}

QTableView *LedgerWindow::chosenView() const {
    // The departed list counts when it has the focus; otherwise the party's chosen row.
    const bool departed = departedView->hasFocus() && departedView->currentIndex().isValid();
    return departed ? departedView : partyView;
}

// inParty may be null when the caller needs only the name; the name is empty when the model has no
// character at the current row.
QString LedgerWindow::chosenCharacter(bool *inParty) const {
    const QTableView *view = chosenView();
    const PartyModel *model = view == departedView ? departedModel_ : partyModel_;
    const ledger::Character *character = model->characterAt(view->currentIndex().row());
    if (inParty)
        *inParty = character && character->inParty;
    return character ? character->name : QString();
}

QStringList LedgerWindow::newlyReady() {
    QStringList notices;
    QHash<QString, int> ready;
    // Only the party is searched: someone who left is never announced ready.
    for (int row = 0; row < partyModel_->rowCount(); ++row) {
        const ledger::Character *character = partyModel_->characterAt(row);
        if (!character->readyFor)
            continue;
        ready.insert(character->name, *character->readyFor);
        // A character not remembered reads as 0, so the first readiness is announced; one ready
        // for 5 before and for 5 now is not, but for 6 now is; one no longer ready drops from
        // ready_ and is announced afresh when ready again.
        if (ready_.value(character->name) != *character->readyFor)
            notices.append(QStringLiteral("%1 is ready for level %2")
                               .arg(character->name)
                               .arg(*character->readyFor));
    }
    ready_ = ready;
    return notices;
}

void LedgerWindow::changed(const QString &message) {
    QStringList parts{message};
    parts.append(newlyReady());
    // The change's message first, then each newly ready character, all joined by ". ".
    tell(parts.join(QStringLiteral(". ")));
}

void LedgerWindow::failed(const QString &message) {
    tell(message);
}

void LedgerWindow::tell(const QString &message) {
    ledgerStatusBar->showMessage(message);
    // The same words for the eye and for a screen reader.
    announcer_->announce(message);
}

QString LedgerWindow::statusText() const {
    return ledgerStatusBar->currentMessage();
}

void LedgerWindow::tryChange(const CampaignJob &change, std::function<void(const JobDone &)> then,
                             std::function<void()> anyway) {
    // With no campaign, nothing is asked and neither callback ever runs.
    if (!open_)
        return;
    // Tickets count up from 1 across every campaign this window opens, so an answer is never
    // mistaken for another's.
    const quint64 ticket = ++lastTicket_;
    asked_.insert(ticket, {true, std::move(then), std::move(anyway)});
    campaignThread_->change(ticket, change);
}

void LedgerWindow::tryRead(const CampaignJob &read) {
    if (!open_)
        return;
    const quint64 ticket = ++lastTicket_;
    // A read: its answer is told as it stands, with no search for newly ready characters.
    asked_.insert(ticket, {false, {}, {}});
    campaignThread_->read(ticket, read);
}

// Called inside jobs on the campaign's thread: it formats an outcome and touches nothing of the
// window.
QString LedgerWindow::sharesSaid(const ledger::Outcome &outcome) {
    // As the log says it, XP withheld included.
    return ledger::sharesText(outcome.shares);
}

void LedgerWindow::recordAward() {
    // One award for one fight, however often Record Award is pressed while it is written.
    if (!open_ || awardRecording_ || !awardComposer->hasEncounter())
        return;
    // Lowered by the clean-up callback, on success, on refusal or when another campaign opens.
    awardRecording_ = true;
    // Taken now and copied into the job, so edits made while the file is busy do not change what
    // is recorded.
    const ledger::AwardRequest request = awardComposer->request();
    tryChange(
        [request](ledger::Campaign &campaign) {
            const ledger::Outcome outcome = campaign.award(request);
            return JobDone{QStringLiteral("Award recorded: %1").arg(sharesSaid(outcome)),
                           outcome.number};
        },
        [this](const JobDone &done) { awardComposer->recorded(done.entry); },
        [this] { awardRecording_ = false; });
}

void LedgerWindow::savePlan(const ledger::PlanRequest &request) {
    // The plan as the campaign keeps it, written on the campaign's thread and read here once
    // its answer has come back.
    const auto kept = std::make_shared<ledger::Plan>();
    tryChange(
        [request, kept](ledger::Campaign &campaign) {
            *kept = campaign.addPlan(request);
            // An empty replacing name means a new plan.
            return JobDone{request.replacing.isEmpty()
                               ? QStringLiteral("Plan kept: %1").arg(kept->name)
                               : QStringLiteral("Plan changed: %1").arg(kept->name),
                           0};
        },
        [this, kept](const JobDone &) { planComposer->saved(*kept); });
}

void LedgerWindow::removePlan(const QString &name) {
    tryChange([name](ledger::Campaign &campaign) {
        const ledger::Plan removed = campaign.removePlan(name);
        // Named as the campaign had it, not as asked.
        return JobDone{QStringLiteral("Plan removed: %1").arg(removed.name), 0};
    });
}

void LedgerWindow::fightPlan(const ledger::Plan &plan) {
    awardComposer->composePlan(plan);
    composerTabs->setCurrentWidget(awardPage);
    // The Record Award button takes the focus once a preview of the plan's award allows recording.
    focusRecordOnPreview_ = true;
    tell(QStringLiteral("The plan %1 is in the award: check the sharers, then Record Award")
             .arg(plan.name));
}

void LedgerWindow::aboutCreatureData() {
    // The licence is long: a dialog of its own that scrolls, rather than a message box.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("About Creature Data"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(
        QStringLiteral("The creatures' names, Challenge Ratings, XP, types and books come from "
                       "the open game content of the d20 System Reference Document and of "
                       "Pathfinder's Bestiaries, Game Mastery Guide, NPC Codex and Monster "
                       "Codex, used under the Open Game License 1.0a below, whose section 15 "
                       "names each source."),
        &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *text = new QPlainTextEdit(creatures::licenseText(), &dialog);
    text->setReadOnly(true);
    text->setAccessibleName(QStringLiteral("Open Game License 1.0a"));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 520);
    // On the licence text, so that the keys scroll it at once.
    text->setFocus();
    dialog.exec();
}

void LedgerWindow::giveGrant() {
    const ledger::GrantRequest request = grantComposer->request();
    // No guard against a second press as recordAward() has; the form is cleared only on success,
    // and a refusal leaves it for another try.
    tryChange(
        [request](ledger::Campaign &campaign) {
            const ledger::Outcome outcome = campaign.grant(request);
            return JobDone{QStringLiteral("Grant recorded: %1").arg(sharesSaid(outcome)),
                           outcome.number};
        },
        [this](const JobDone &) { grantComposer->clear(); });
}

void LedgerWindow::undo() {
    // A campaign not yet made has nothing to undo, and asking it would make it.
    if (open_ && !exists_)
        return failed(QStringLiteral("Nothing to undo: the campaign does not exist yet"));
    tryChange([](ledger::Campaign &campaign) {
        const ledger::Entry entry = campaign.undo();
        return JobDone{QStringLiteral("Undone: entry %1, %2")
                           .arg(entry.number)
                           .arg(ledger::entryKindName(entry.kind)),
                       entry.number};
    });
}

void LedgerWindow::redo() {
    // A campaign not yet made has nothing to redo, and asking it would make it.
    if (open_ && !exists_)
        return failed(QStringLiteral("Nothing to redo: the campaign does not exist yet"));
    tryChange([](ledger::Campaign &campaign) {
        const ledger::Entry entry = campaign.redo();
        return JobDone{QStringLiteral("Redone: entry %1, %2")
                           .arg(entry.number)
                           .arg(ledger::entryKindName(entry.kind)),
                       entry.number};
    });
}

void LedgerWindow::levelUp(const QString &name) {
    if (!open_ || name.isEmpty())
        return;
    const int row = partyModel_->rowOf(name);
    const ledger::Character *character = partyModel_->characterAt(row);
    if (!character)
        return;
    // Set only when the user agrees to level up early, as in milestone play.
    bool anyway = false;
    if (!open_)
        return;
    if (!character->readyFor) {
        // At the highest level there is no level to offer, milestone or not.
        if (character->level >= award::highestLevel)
            return failed(
                QStringLiteral("%1 is already of level %2").arg(name).arg(character->level));
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Level Up"),
            QStringLiteral("%1's XP is not yet enough for level %2. Level up anyway, as in "
                           "milestone play?")
                .arg(name)
                .arg(character->level + 1),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        anyway = true;
    }
    // The new level is worked out here and carried by value into the job, whose message is made on
    // the campaign's thread.
    const int level = character->level + 1;
    tryChange(
        [name, anyway, level](ledger::Campaign &campaign) {
            const ledger::Outcome outcome = campaign.levelUp(name, anyway);
            return JobDone{QStringLiteral("%1 is now level %2").arg(name).arg(level),
                           outcome.number};
        },
        [this, name](const JobDone &) {
            // After the reading that came with the change, the character's row may have moved: it
            // is found again by name, on the Level column.
            partyView->setCurrentIndex(
                partyModel_->index(partyModel_->rowOf(name), PartyModel::Level));
        });
}

void LedgerWindow::addCharacter(const QString &name, int level, std::optional<qint64> startingXp) {
    // The trimmed name is for the message and for finding the new row; the job is given the name
    // as typed.
    const QString trimmed = name.trimmed();
    tryChange(
        [name, trimmed, level, startingXp](ledger::Campaign &campaign) {
            const ledger::Outcome outcome = campaign.add(name, level, startingXp);
            return JobDone{QStringLiteral("%1 joins the party at level %2").arg(trimmed).arg(level),
                           outcome.number};
        },
        [this, trimmed](const JobDone &) {
            // Chosen in the refreshed party once the character is in it.
            partyView->setCurrentIndex(partyModel_->index(partyModel_->rowOf(trimmed), 0));
        });
}

void LedgerWindow::rename(const QString &name, const QString &newName) {
    // The log's own sentence names the character as stored, not as typed.
    tryChange([name, newName](ledger::Campaign &campaign) {
        const ledger::Outcome outcome = campaign.rename(name, newName);
        return JobDone{outcome.note, outcome.number};
    });
}

void LedgerWindow::leaveOrReturn(const QString &name) {
    if (name.isEmpty())
        return;
    // Decided by the window's own view of the party: a name the party lists leaves, any other
    // comes back.
    const bool inParty = partyModel_->rowOf(name) >= 0;
    tryChange([name, inParty](ledger::Campaign &campaign) {
        if (inParty) {
            const ledger::Outcome outcome = campaign.leave(name);
            return JobDone{QStringLiteral("%1 leaves the party").arg(name), outcome.number};
        }
        const ledger::Outcome outcome = campaign.comeBack(name);
        return JobDone{QStringLiteral("%1 returns to the party").arg(name), outcome.number};
    });
}

void LedgerWindow::changeSettings(const ledger::Settings &settings) {
    tryChange([settings](ledger::Campaign &campaign) {
        // A track only under award::Rules::Pathfinder; the other rules are given none.
        const ledger::Outcome outcome = campaign.changeSettings(
            {settings.rules,
             settings.rules == award::Rules::Pathfinder ? std::optional(settings.track)
                                                        : std::nullopt,
             settings.oneLevelAtATime});
        // For example, "Settings changed: <rules> rules, one level at a time off", with a track
        // named between only under award::Rules::Pathfinder.
        return JobDone{
            QStringLiteral("Settings changed: %1 rules%2, one level at a time %3")
                .arg(award::rulesName(settings.rules),
                     settings.rules == award::Rules::Pathfinder
                         ? QStringLiteral(", %1 track").arg(award::trackName(settings.track))
                         : QString(),
                     settings.oneLevelAtATime ? QStringLiteral("on") : QStringLiteral("off")),
            outcome.number};
    });
}

void LedgerWindow::exportTo(const QString &path, ledger::ExportFormat format) {
    if (!open_)
        return;
    // An export never takes the place of a campaign, this one or another.
    if (QFileInfo(path).canonicalFilePath() == QFileInfo(path_).canonicalFilePath())
        return failed(QStringLiteral("%1 is the campaign itself; export to another file")
                          .arg(QDir::toNativeSeparators(path)));
    // Written on the campaign's thread as a read; QSaveFile writes aside and replaces the file
    // only on commit, and any failure is thrown as a ledger::Error, so the answer is refused().
    tryRead([path, format](ledger::Campaign &campaign) {
        const QString text = campaign.exported(format);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            throw ledger::Error(
                ledger::Error::Kind::FileProblem,
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return JobDone{QStringLiteral("Exported to %1").arg(QDir::toNativeSeparators(path)), 0};
    });
}

QString LedgerWindow::copyText() const {
    // What is copied follows the focus: the log's entry, else a table's character, else the
    // award's summary.
    if (logView->hasFocus()) {
        const ledger::Entry *entry = logModel_->entryAt(logView->currentIndex().row());
        if (!entry)
            return {};
        QString text =
            QStringLiteral("Entry %1, %2, %3")
                .arg(entry->number)
                .arg(ledger::entryKindName(entry->kind),
                     QLocale().toString(entry->time.toLocalTime(), QLocale::ShortFormat));
        if (!entry->note.isEmpty())
            text += QStringLiteral(": ") + entry->note;
        if (!entry->shares.isEmpty())
            text += QStringLiteral(" — ") + sharesText(entry->shares);
        if (entry->undone)
            text += QStringLiteral(" (undone)");
        return text;
    }
    for (const QTableView *view : {partyView, departedView}) {
        if (!view->hasFocus())
            continue;
        const auto *model = static_cast<const PartyModel *>(view->model());
        const ledger::Character *character = model->characterAt(view->currentIndex().row());
        if (!character)
            return {};
        QString text = QStringLiteral("%1, level %2: %3 XP")
                           .arg(character->name)
                           .arg(character->level)
                           .arg(ledger::xpText(character->xp));
        // Readiness first; the XP still to go only when not ready.
        if (character->readyFor)
            text += QStringLiteral(", ") + ledger::readyText(character->readyFor);
        else if (character->toNextLevel)
            text += QStringLiteral(", %1 to level %2")
                        .arg(ledger::xpText(*character->toNextLevel))
                        .arg(character->level + 1);
        if (!character->inParty)
            text += QStringLiteral(" (has left the party)");
        return text;
    }
    return awardComposer->summary();
}

void LedgerWindow::closeEvent(QCloseEvent *event) {
    // Written on every close, so the next window opens as this one was left.
    writeWindowSettings();
    event->accept();
}

void LedgerWindow::newCampaign() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("New Campaign"), QFileInfo(ledger::Campaign::defaultPath()).path(),
        QStringLiteral("Campaigns (*.brackenfold)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    // A new campaign never replaces a file, ours or not.
    if (QFileInfo::exists(path)) {
        const QString message =
            QStringLiteral("%1 already exists; open it with Campaign ▸ Open, or choose a new name")
                .arg(QDir::toNativeSeparators(path));
        failed(message);
        QMessageBox::warning(this, QStringLiteral("New Campaign"), message);
        return;
    }
    // The file is not made here: openCampaign() finds it missing and says the first change will
    // create it.
    openCampaign(path);
}

void LedgerWindow::openCampaignFromDialog() {
    const QString start =
        open_ ? QFileInfo(path_).path() : QFileInfo(ledger::Campaign::defaultPath()).path();
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Campaign"), start,
                                     QStringLiteral("Campaigns (*.brackenfold);;All files (*)"));
    if (!path.isEmpty())
        openCampaign(path);
}

void LedgerWindow::exportFromDialog() {
    if (!open_)
        return;
    static const QList<std::pair<QString, ledger::ExportFormat>> formats{
        {QStringLiteral("CSV for a spreadsheet (*.csv)"), ledger::ExportFormat::Csv},
        {QStringLiteral("JSON for a script (*.json)"), ledger::ExportFormat::Json},
        {QStringLiteral("Markdown for a forum or a chat (*.md)"), ledger::ExportFormat::Markdown},
    };
    QStringList filters;
    for (const auto &format : formats)
        filters.append(format.first);
    // The dialog sets the filter the user picked, and its text finds the format below.
    QString chosen = filters.first();
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export Campaign"),
        QFileInfo(path_).path() + u'/' + campaignName(path_) + QStringLiteral(".csv"),
        filters.join(QStringLiteral(";;")), &chosen);
    if (path.isEmpty())
        return;
    for (const auto &format : formats) {
        if (format.first == chosen)
            return exportTo(path, format.second);
    }
}

void LedgerWindow::addCharacterFromDialog() {
    if (!open_)
        return;
    QDialog dialog(this);
    dialog.setAttribute(Qt::WA_WindowPropagation);
    Ui::AddCharacterDialog form;
    form.setupUi(&dialog);
    form.levelSpin->setMaximum(award::highestLevel);
    const award::Advancement advancement = settings_.advancement();
    // The XP cannot be below the level's own; a change of level sets it back to that least value,
    // which is kept for the dialog's first level too.
    const auto levelChanged = [&form, advancement](int level) {
        form.xpSpin->setMinimum(int(award::levelXp(level, advancement)));
        form.xpSpin->setValue(int(award::levelXp(level, advancement)));
    };
    connect(form.levelSpin, &QSpinBox::valueChanged, &dialog, levelChanged);
    levelChanged(form.levelSpin->value());
    connect(form.buttonBox, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(form.buttonBox, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    addCharacter(form.nameEdit->text(), form.levelSpin->value(), form.xpSpin->value());
}

void LedgerWindow::settingsFromDialog() {
    if (!open_)
        return;
    QDialog dialog(this);
    dialog.setAttribute(Qt::WA_WindowPropagation);
    Ui::SettingsDialog form;
    form.setupUi(&dialog);
    giveListsTheirBoxPalette(&dialog);
    const ledger::Settings settings = settings_;
    // The boxes list the rules and the tracks in the order of their enumerations.
    form.rulesBox->setCurrentIndex(int(settings.rules));
    form.trackBox->setCurrentIndex(int(settings.track));
    form.oneLevelCheck->setChecked(settings.oneLevelAtATime);
    const auto rulesChanged = [&form](int index) {
        // Only award::Rules::Pathfinder has tracks; the box keeps its value while disabled, and
        // changeSettings() sends a track only under those rules.
        form.trackBox->setEnabled(award::Rules(index) == award::Rules::Pathfinder);
    };
    connect(form.rulesBox, &QComboBox::currentIndexChanged, &dialog, rulesChanged);
    rulesChanged(form.rulesBox->currentIndex());
    connect(form.buttonBox, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(form.buttonBox, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ledger::Settings chosen;
    chosen.rules = award::Rules(form.rulesBox->currentIndex());
    chosen.track = award::Track(form.trackBox->currentIndex());
    chosen.oneLevelAtATime = form.oneLevelCheck->isChecked();
    // A dialog accepted unchanged records nothing.
    if (chosen != settings)
        changeSettings(chosen);
}

void LedgerWindow::renameChosen() {
    QTableView *view = chosenView();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex name = view->model()->index(current.row(), PartyModel::Name);
    // The Name column of the chosen row, whatever column was current; committing the edit emits
    // renameRequested, which reaches rename() queued.
    view->setCurrentIndex(name);
    view->edit(name);
}

void LedgerWindow::about() {
    QMessageBox::about(this, QStringLiteral("About the Party Ledger"), aboutText());
}

QString LedgerWindow::aboutText() const {
    QString keys;
    const auto key = [&keys](const QString &keysText, const QString &what) {
        keys += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(keysText.toHtmlEscaped(), what.toHtmlEscaped());
    };
    // The window's own actions with both a shortcut and a text; the text loses its mnemonic
    // ampersand and its ellipsis.
    for (const QAction *action : findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (action->shortcuts().isEmpty() || action->text().isEmpty())
            continue;
        QStringList sequences;
        for (const QKeySequence &sequence : action->shortcuts())
            sequences.append(sequence.toString(QKeySequence::NativeText));
        // Escaped, since the table is shown as rich text.
        key(sequences.join(QStringLiteral(", ")),
            QString(action->text()).remove(u'&').remove(QStringLiteral("…")));
    }
    key(QStringLiteral("Enter"),
        QStringLiteral("Press the focused button; in the award, record it as previewed"));
    key(QStringLiteral("Alt+A, Alt+G, Alt+N"), QStringLiteral("The award, the grant, the plan"));
    key(QStringLiteral("Ctrl+L, Ctrl+R"),
        QStringLiteral("In the calculator: this window, and its encounter as an award"));
    const QString file = open_ ? QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath())
                               : QStringLiteral("none open");
    return QStringLiteral(
               "<p><b>Brackenfold %1</b></p><p>The party ledger keeps every award, grant and "
               "level-up of a campaign in one file, with each character's total and how far "
               "they are from their next level. The same file is read and written by "
               "<code>brackenfold ledger</code> on the command line.</p>"
               "<p>Campaign file: %2</p><p>Keys:</p><table>%3</table>")
        .arg(QStringLiteral(BRACKENFOLD_VERSION), file.toHtmlEscaped(), keys);
}

void LedgerWindow::readWindowSettings() {
    LedgerSettings settings;
    settings.beginGroup(QStringLiteral("ledgerWindow"));
    // Nothing saved, on a first run, gives no geometry to restore: the layout's size, kept within
    // 90% of the screen, so 1400 by 900 on 1280 by 800 available becomes 1152 by 720.
    if (!restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray())) {
        // The layout's size, on a screen that has room for it: a small or high-density
        // screen may not.
        const QSize room = screen()->availableSize() * 9 / 10;
        resize(size().boundedTo(room));
    }
    restoreState(settings.value(QStringLiteral("state")).toByteArray());
    mainSplitter->restoreState(settings.value(QStringLiteral("mainSplitter")).toByteArray());
    upperSplitter->restoreState(settings.value(QStringLiteral("upperSplitter")).toByteArray());
    // False when nothing was saved, and openCampaign() then measures the log's columns once.
    logColumnsRestored = logView->horizontalHeader()->restoreState(
        settings.value(QStringLiteral("logColumns")).toByteArray());
}

void LedgerWindow::writeWindowSettings() const {
    LedgerSettings settings;
    settings.beginGroup(QStringLiteral("ledgerWindow"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("state"), saveState());
    settings.setValue(QStringLiteral("mainSplitter"), mainSplitter->saveState());
    settings.setValue(QStringLiteral("upperSplitter"), upperSplitter->saveState());
    settings.setValue(QStringLiteral("logColumns"), logView->horizontalHeader()->saveState());
}

void LedgerWindow::rememberRecent(const QString &path) {
    LedgerSettings settings;
    QStringList recent = settings.value(recentFilesKey()).toStringList();
    // Kept absolute, so one file reached by two relative paths is listed once.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Already first: nothing to write.
    if (recent.value(0) == absolute)
        return;
    // An older place on the list is removed before the path goes first, and the list is cut to
    // mostRecentFiles.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > mostRecentFiles)
        recent.removeLast();
    settings.setValue(recentFilesKey(), recent);
    fillRecentMenu();
}

void LedgerWindow::fillRecentMenu() {
    recentMenu->clear();
    LedgerSettings settings;
    const QStringList recent = settings.value(recentFilesKey()).toStringList();
    for (int i = 0; i < recent.size(); ++i) {
        const QString &path = recent[i];
        QAction *action = recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        connect(action, &QAction::triggered, this, [this, path] { openCampaign(path); });
    }
    // Disabled rather than empty when no file is remembered.
    recentMenu->setEnabled(!recent.isEmpty());
}

void LedgerWindow::composeEncounter(const award::Group &group) {
    composerTabs->setCurrentWidget(awardPage);
    awardComposer->compose(group);
    // The Record Award button takes the focus once the preview allows recording.
    focusRecordOnPreview_ = true;
    // Asked at once rather than on the timer, so the Record Award button takes the focus as soon
    // as possible.
    previewTimer_->stop();
    updatePreview();
    tell(QStringLiteral("Award composed for %1: check the preview, then Record Award")
             .arg(award::creaturesText(group)));
}
