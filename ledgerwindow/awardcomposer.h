#pragma once

#include "campaign.h"
#include "rules.h"
#include "ui_awardcomposer.h"

#include <QList>
#include <QWidget>

#include <optional>

class CreatureCompletion;
class QComboBox;
class QSpinBox;

// An award before it is recorded: the creature groups, who shares it and a note, and the
// preview of what it gives each sharer that the window fills in from the campaign.
class AwardComposer : public QWidget, private Ui::AwardComposer {
    Q_OBJECT
    Q_DISABLE_COPY(AwardComposer)

public:
    explicit AwardComposer(QWidget *parent = nullptr);

    // The Challenge Ratings offered are the rules' own.
    void setRules(award::Rules rules);
    // The party as the sharers to choose from; a newcomer is ticked, the others keep theirs.
    void setParty(const QList<ledger::Character> &characters);
    // One group of creatures, the whole party sharing, ready to check and record.
    void compose(const award::Group &group);
    // A plan kept in the campaign, its creatures by name, the whole party sharing: recorded,
    // the award is the plan's, and the plan is fought. A change to its groups makes it an
    // award of the groups as they then stand.
    void composePlan(const ledger::Plan &plan);
    // The plan the composer is recording, by its name; empty for none.
    const QString &plan() const { return plan_; }
    // The award written as the entry of that number: a new encounter is begun, with no
    // creature chosen, and the composer says where the last one went.
    void recorded(qint64 entry);
    // Whether every group has its Challenge Rating: an award to preview. A composer starts,
    // and starts again after recording, without one.
    bool hasEncounter() const;
    // No encounter: the preview empty, and what to do, or what was recorded, said instead.
    void showNoEncounter();

    ledger::AwardRequest request() const;
    void showOutcome(const ledger::Outcome &outcome);
    // Why the award cannot be recorded as it stands.
    void showProblem(const QString &problem);
    void setRecordingAllowed(bool allowed);
    // The award as the preview shows it, one line for the group's chat; empty without one.
    QString summary() const;

    int groupCount() const { return int(rows.size()); }
    QComboBox *challengeRatingBox(int group) const { return rows.value(group).challengeRating; }
    QSpinBox *countBox(int group) const { return rows.value(group).count; }
    // The group's creature by name, with the same completion as the Plan page's.
    QLineEdit *creatureField(int group) const { return rows.value(group).creature; }
    QPushButton *recordAwardButton() const { return recordButton; }
    QListWidget *sharers() const { return sharersList; }
    QTableWidget *preview() const { return previewTable; }
    QLineEdit *note() const { return noteEdit; }
    QString outcomeText() const { return outcomeLabel->text(); }

Q_SIGNALS:
    // The request changed: the preview is out of date.
    void changed();
    void recordRequested();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Row {
        QWidget *widget = nullptr;
        QComboBox *challengeRating = nullptr;
        QSpinBox *count = nullptr;
        QLineEdit *creature = nullptr;
        CreatureCompletion *completion = nullptr;
    };

    Row addRow(const std::optional<award::ChallengeRating> &challengeRating, int count,
               const QString &creature = {});
    // The name of the group's creature, when its field names one of the group's CR.
    QString creatureOf(const Row &row) const;
    // A change of the groups: what was planned is no longer what is recorded.
    void groupsEdited();
    // One group, with the creatures given or none chosen, and no note.
    void reset(const std::optional<award::Group> &group);
    // A change of the user's: the request and its preview are out of date.
    void edited();
    void removeRow(QWidget *row);
    void renumberRows();
    void orderTabs();
    void fitPreview();
    void fillChallengeRatings(QComboBox *box,
                              const std::optional<award::ChallengeRating> &selected) const;

    award::Rules rules_ = award::Rules::D20;
    QList<Row> rows;
    bool hasOutcome = false;
    bool recordingAllowed = true;
    QString summary_;
    // "Recorded as entry 23", until the next encounter is begun.
    QString recorded_;
    QString plan_;
};
