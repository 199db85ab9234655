#pragma once

#include "campaign.h"
#include "ui_grantcomposer.h"

#include <QWidget>

// Ad-hoc and story XP with a reason: to each of the chosen characters, or divided among
// them, with what it would give shown before it is recorded.
class GrantComposer : public QWidget, private Ui::GrantComposer {
    Q_OBJECT
    Q_DISABLE_COPY(GrantComposer)

public:
    explicit GrantComposer(QWidget *parent = nullptr);

    // A story award is Pathfinder's alone.
    void setRules(award::Rules rules);
    // The party as the recipients to choose from; a newcomer is ticked, the others keep theirs.
    void setParty(const QList<ledger::Character> &characters);

    ledger::GrantRequest request() const;
    void showOutcome(const ledger::Outcome &outcome);
    void showProblem(const QString &problem);
    void setRecordingAllowed(bool allowed);
    // After recording: ready for the next grant.
    void clear();

    QSpinBox *xp() const { return xpSpin; }
    QRadioButton *split() const { return splitRadio; }
    QCheckBox *story() const { return storyCheck; }
    QListWidget *recipients() const { return recipientsList; }
    QLineEdit *reason() const { return reasonEdit; }
    QPushButton *giveButton() const { return grantButton; }
    QString outcomeText() const { return grantOutcomeLabel->text(); }

Q_SIGNALS:
    void changed();
    void grantRequested();

private:
    bool hasOutcome = false;
    bool recordingAllowed = true;
};
