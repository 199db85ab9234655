#pragma once

#include "campaign.h"
#include "plandraft.h"
#include "ui_plancomposer.h"

#include <QList>
#include <QWidget>

class CreatureCompletion;
class QButtonGroup;

// The Plan page: an encounter built before the session from creatures by name or by CR, at a
// difficulty in the rules' own words, with its budget drawn as a bar, the treasure and each
// character's share worked out at every change; kept in the campaign by name, listed with the
// other plans, opened again to change, and sent to the award composer to fight.
class PlanComposer : public QWidget, private Ui::PlanComposer {
    Q_OBJECT
    Q_DISABLE_COPY(PlanComposer)

public:
    explicit PlanComposer(QWidget *parent = nullptr);

    // The campaign's rules and party, as last read; the draft's groups and difficulty are
    // kept where the rules allow.
    void setCampaign(const ledger::Settings &settings, const QList<ledger::Character> &characters);
    // The campaign's plans, updated in place: the chosen one stays chosen.
    void setPlans(const QList<ledger::Plan> &plans);
    // The plan kept as the draft asked: the draft now changes that plan when saved again.
    void saved(const ledger::Plan &plan);
    // The change asked for was refused: why, on the page where it was asked.
    void showProblem(const QString &problem);

    const PlanDraft &draft() const { return draft_; }
    const QList<ledger::Plan> &plans() const { return plans_; }
    // Adds creatures to the draft as the page's own buttons do; false when refused, and why
    // is shown.
    bool addGroup(const ledger::FoughtGroup &group);
    void chooseDifficulty(award::planner::Difficulty difficulty);
    // The plan of that name into the draft, to change.
    void openPlan(const QString &name);

    CreatureCompletion *creatureCompletion() const { return completion_; }
    QLineEdit *creatureField() const { return creatureEdit; }
    QSpinBox *countBox() const { return countSpin; }
    QListWidget *groupList() const { return groupsList; }
    QProgressBar *budgetGauge() const { return gauge; }
    QString gaugeText() const { return gaugeLabel->text(); }
    QString partyText() const { return partyLabel->text(); }
    QString treasureText() const { return treasureLabel->text(); }
    QString largestText() const { return largestLabel->text(); }
    QString sharesText() const { return sharesLabel->text(); }
    QLineEdit *nameField() const { return planNameEdit; }
    QLineEdit *noteField() const { return planNoteEdit; }
    QTableWidget *planTable() const { return plansTable; }
    QPushButton *saveButton() const { return savePlanButton; }
    QPushButton *fightThisButton() const { return fightButton; }

Q_SIGNALS:
    void saveRequested(const ledger::PlanRequest &request);
    void removeRequested(const QString &name);
    void fightRequested(const ledger::Plan &plan);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillDifficulties();
    void orderTabs();
    void fillChallengeRatings();
    // Everything worked out from the draft shown again.
    void showDraft();
    void addChosenCreature();
    void addChosenRating();
    void removeChosenGroup();
    // The plan chosen in the list, if any.
    const ledger::Plan *chosenPlan() const;
    void updatePlanButtons();

    PlanDraft draft_;
    CreatureCompletion *completion_ = nullptr;
    QButtonGroup *difficultyButtons_ = nullptr;
    QList<ledger::Plan> plans_;
    bool hasCampaign_ = false;
};
