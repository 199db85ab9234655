#pragma once

#include "campaign.h"
#include "campaignthread.h"
#include "ui_ledgerwindow.h"

#include <QHash>
#include <QMainWindow>

#include <chrono>
#include <functional>
#include <optional>

class Announcer;
class LogModel;
class PartyModel;
class QLabel;
class QTimer;

// The party ledger's window: the party, the award and the grant composed and previewed, and
// the log with undo and redo, over one campaign file at a time. The file is read and written
// on a thread of its own (CampaignThread): a change is asked for here and its outcome shown
// when it comes back, so that another program holding the file holds up nothing on screen.
class LedgerWindow : public QMainWindow, private Ui::LedgerWindow {
    Q_OBJECT
    Q_DISABLE_COPY(LedgerWindow)

public:
    explicit LedgerWindow(QWidget *parent = nullptr);
    ~LedgerWindow() override;

    // Shows the campaign at path in this window, read at once for the first frame. When it
    // cannot be opened, the window keeps the campaign it had (or shows none), says why with
    // the file's name, and returns false.
    bool openCampaign(const QString &path);
    bool hasCampaign() const { return open_; }
    QString campaignPath() const { return path_; }
    // The campaign's settings as last read.
    ledger::Settings settings() const { return settings_; }
    // Why the last opening failed; empty after one that succeeded.
    QString problem() const { return problem_; }
    // Whether anything asked of the campaign has not been answered yet: a change, a preview,
    // a page of the log.
    bool isBusy() const;
    // How long the file may keep the window waiting before the status bar says so.
    void setWaitingNotice(std::chrono::milliseconds after);

    // One group of creatures for the whole party, with the Record Award button focused.
    void composeEncounter(const award::Group &group);

    void recordAward();
    void giveGrant();
    // A plan kept in the campaign, or changed in its place when the request replaces one.
    void savePlan(const ledger::PlanRequest &request);
    void removePlan(const QString &name);
    // The plan into the award composer, the party sharing, for Record Award to record.
    void fightPlan(const ledger::Plan &plan);
    void undo();
    void redo();
    // Asks before a level-up that the character's XP does not yet allow.
    void levelUp(const QString &name);
    void addCharacter(const QString &name, int level, std::optional<qint64> startingXp);
    void rename(const QString &name, const QString &newName);
    void leaveOrReturn(const QString &name);
    void changeSettings(const ledger::Settings &settings);
    void exportTo(const QString &path, ledger::ExportFormat format);
    // The one-line summary Ctrl+C copies: of the chosen log entry when the log has the focus,
    // of the chosen character when a party table has it, else of the award preview.
    QString copyText() const;

    // What Help ▸ About says: the program's version, the campaign file's place and the keys.
    QString aboutText() const;

    PartyModel *partyModel() const { return partyModel_; }
    PartyModel *departedModel() const { return departedModel_; }
    LogModel *logModel() const { return logModel_; }
    AwardComposer *awardComposerWidget() const { return awardComposer; }
    GrantComposer *grantComposerWidget() const { return grantComposer; }
    PlanComposer *planComposerWidget() const { return planComposer; }
    QTabWidget *composerTabWidget() const { return composerTabs; }
    QTableView *logTable() const { return logView; }
    QTableView *partyTable() const { return partyView; }
    QTableView *departedTable() const { return departedView; }
    Announcer *announcer() const { return announcer_; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void bindActions();
    void bindCampaignThread();
    // Shows the campaign as read into every part of the window.
    void showReading(const CampaignReading &reading);
    void showLog(const CampaignReading &reading);
    // The previews are worked out once the events of the moment are handled: a refresh or
    // several quick changes ask for them many times, and each reads the campaign.
    void schedulePreviews();
    void fitRows();
    void fitPartyColumns();
    void followPalette();
    void updatePreview();
    void updateGrantPreview();
    void updateActions();
    // A change made: the user told what it did, with anyone it made ready for a level.
    void changed(const QString &message);
    void failed(const QString &message);
    // Asks for a change to the campaign; once it is made, `then` runs and the user is told
    // what the change returned. A refusal is told instead. `anyway` runs once the campaign
    // has answered, whatever the answer.
    void tryChange(const CampaignJob &change, std::function<void(const JobDone &)> then = {},
                   std::function<void()> anyway = {});
    // The same for work that only reads, which tells the user itself what came of it.
    void tryRead(const CampaignJob &read);
    // "Aria 750 XP, Bren 750 XP": what a recorded award or grant gave.
    static QString sharesSaid(const ledger::Outcome &outcome);
    void tell(const QString &message);
    QStringList newlyReady();
    QTableView *chosenView() const;
    QString chosenCharacter(bool *inParty = nullptr) const;

    void newCampaign();
    void openCampaignFromDialog();
    void exportFromDialog();
    void addCharacterFromDialog();
    void settingsFromDialog();
    void renameChosen();
    void about();
    void aboutCreatureData();

    void readWindowSettings();
    void writeWindowSettings() const;
    void rememberRecent(const QString &path);
    void fillRecentMenu();

    CampaignThread *campaignThread_ = nullptr;
    bool open_ = false;
    QString path_;
    bool exists_ = false;
    bool readOnly_ = false;
    ledger::Settings settings_;
    QString problem_;
    // What to do once each job asked of the campaign is done, by its ticket.
    struct Asked {
        bool change = false;
        std::function<void(const JobDone &)> then;
        std::function<void()> anyway;
    };
    QHash<quint64, Asked> asked_;
    quint64 lastTicket_ = 0;
    // A preview asked for and not yet come back, and whether the composer changed since.
    bool awardPreviewAsked_ = false;
    bool awardPreviewStale_ = false;
    bool grantPreviewAsked_ = false;
    bool grantPreviewStale_ = false;
    // An award asked for and not yet written.
    bool awardRecording_ = false;
    // An encounter composed from the calculator: Record Award is focused once it can be used.
    bool focusRecordOnPreview_ = false;
    PartyModel *partyModel_ = nullptr;
    PartyModel *departedModel_ = nullptr;
    LogModel *logModel_ = nullptr;
    Announcer *announcer_ = nullptr;
    QTimer *previewTimer_ = nullptr;
    QTimer *grantPreviewTimer_ = nullptr;
    QLabel *readOnlyLabel_ = nullptr;
    // The level each character was ready for when last read, to tell who became ready.
    QHash<QString, int> ready_;
    bool logColumnsRestored = false;
};
