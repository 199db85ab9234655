#pragma once

#include "campaign.h"
#include "ui_ledgerwindow.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class Announcer;
class LogModel;
class PartyModel;
class QFocusFrame;
class QLabel;
class QTimer;

// The party ledger's window: the party, the award and the grant composed and previewed, and
// the log with undo and redo, over one campaign file at a time.
class LedgerWindow : public QMainWindow, private Ui::LedgerWindow {
    Q_OBJECT
    Q_DISABLE_COPY(LedgerWindow)

public:
    // How often the file is asked whether another program changed it.
    static constexpr int watchMilliseconds = 500;

    explicit LedgerWindow(QWidget *parent = nullptr);
    ~LedgerWindow() override;

    // Shows the campaign at path in this window. When it cannot be opened, the window keeps
    // the campaign it had (or shows none), says why with the file's name, and returns false.
    bool openCampaign(const QString &path);
    ledger::Campaign *campaign() const { return campaign_.get(); }
    // Why the last opening failed; empty after one that succeeded.
    QString problem() const { return problem_; }

    // One group of creatures for the whole party, with the Record Award button focused.
    void composeEncounter(const award::Group &group);

    void recordAward();
    void giveGrant();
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
    // else of the award preview.
    QString copyText() const;

    PartyModel *partyModel() const { return partyModel_; }
    PartyModel *departedModel() const { return departedModel_; }
    LogModel *logModel() const { return logModel_; }
    AwardComposer *awardComposerWidget() const { return awardComposer; }
    GrantComposer *grantComposerWidget() const { return grantComposer; }
    QTableView *logTable() const { return logView; }
    QTableView *partyTable() const { return partyView; }
    Announcer *announcer() const { return announcer_; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void bindActions();
    // Reads the campaign afresh into every part of the window; the log too unless it was
    // just read.
    void refresh(bool log = true);
    // The previews are worked out once the events of the moment are handled: a refresh or
    // several quick changes ask for them many times, and each reads the campaign.
    void schedulePreviews();
    void fitPartyColumns();
    void followPalette();
    void updatePreview();
    void updateGrantPreview();
    void updateActions();
    void checkForChanges();
    // A change made: the window refreshed and the user told what it did, with anyone it made
    // ready for a level.
    void changed(const QString &message);
    void failed(const QString &message);
    // Makes a change to the campaign, which returns what to tell the user; a refusal is told
    // instead. Whether the change was made.
    bool tryChange(const std::function<QString()> &change);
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

    void readWindowSettings();
    void writeWindowSettings() const;
    void rememberRecent(const QString &path);
    void fillRecentMenu();

    std::unique_ptr<ledger::Campaign> campaign_;
    QString problem_;
    PartyModel *partyModel_ = nullptr;
    PartyModel *departedModel_ = nullptr;
    LogModel *logModel_ = nullptr;
    Announcer *announcer_ = nullptr;
    QTimer *watch_ = nullptr;
    QTimer *previewTimer_ = nullptr;
    QTimer *grantPreviewTimer_ = nullptr;
    QLabel *readOnlyLabel_ = nullptr;
    QFocusFrame *focusRing_ = nullptr;
    QMetaObject::Connection focusRingWatch_;
    // The level each character was ready for when last read, to tell who became ready.
    QHash<QString, int> ready_;
    bool logColumnsRestored = false;
};
