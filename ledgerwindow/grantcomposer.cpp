/*
 * A form for XP given outside an award: every input it has is wired to changed(), which the window
 * answers by asking for a preview, and request() gathers the form into a GrantRequest for that
 * preview and for the grant itself. The preview's answer comes back through showOutcome() or
 * showProblem(), which together with setRecordingAllowed() decide whether the give button is
 * enabled: it needs both a previewed outcome and leave to record. clear() resets the form after a
 * grant is recorded.
 */
#include "grantcomposer.h"

#include "lists.h"
#include "texts.h"

using ledger::readyText;
using ledger::xpText;

GrantComposer::GrantComposer(QWidget *parent)
    : QWidget(parent) {
    setupUi(this);
    // Hidden until setRules() is given rules that have a story award.
    storyCheck->setVisible(false);
    connect(xpSpin, &QSpinBox::valueChanged, this, &GrantComposer::changed);
    connect(splitRadio, &QRadioButton::toggled, this, &GrantComposer::changed);
    connect(storyCheck, &QCheckBox::toggled, this, [this](bool story) {
        // The story award's XP comes from the party's level, not from the box.
        xpSpin->setEnabled(!story);
        eachRadio->setEnabled(!story);
        splitRadio->setEnabled(!story);
        Q_EMIT changed();
    });
    connect(recipientsList, &QListWidget::itemChanged, this, &GrantComposer::changed);
    connect(reasonEdit, &QLineEdit::textChanged, this, &GrantComposer::changed);
    connect(grantButton, &QPushButton::clicked, this, &GrantComposer::grantRequested);
    grantButton->setEnabled(false);
}

void GrantComposer::setRules(award::Rules rules) {
    const bool pathfinder = rules == award::Rules::Pathfinder;
    // Unticked rather than only hidden: the toggled handler then enables the XP box and both
    // radios again, which a hidden, ticked box would leave disabled.
    if (!pathfinder)
        storyCheck->setChecked(false);
    storyCheck->setVisible(pathfinder);
}

void GrantComposer::setParty(const QList<ledger::Character> &characters) {
    fillSharers(recipientsList, characters);
    Q_EMIT changed();
}

ledger::GrantRequest GrantComposer::request() const {
    ledger::GrantRequest request;
    request.xp = xpSpin->value();
    request.split = splitRadio->isChecked();
    // A box that is hidden counts as unticked, whatever it holds.
    request.story = !storyCheck->isHidden() && storyCheck->isChecked();
    request.sharers = tickedSharers(recipientsList);
    request.note = reasonEdit->text().trimmed();
    return request;
}

void GrantComposer::showOutcome(const ledger::Outcome &outcome) {
    QStringList shares;
    for (const ledger::ShareOutcome &share : outcome.shares) {
        QString text = QStringLiteral("%1 %2 XP, total %3")
                           .arg(share.name, xpText(share.xp), xpText(share.total));
        if (share.withheld)
            text += QStringLiteral(" (%1 withheld)").arg(xpText(share.withheld));
        if (share.readyFor)
            text += QStringLiteral(", ") + readyText(share.readyFor);
        shares.append(text);
    }
    grantOutcomeLabel->setText(shares.join(QStringLiteral("; ")));
    hasOutcome = true;
    // A fresh outcome enables the button only where recording is allowed, as on a read-only
    // campaign it is not.
    grantButton->setEnabled(recordingAllowed);
}

void GrantComposer::showProblem(const QString &problem) {
    grantOutcomeLabel->setText(problem);
    hasOutcome = false;
    grantButton->setEnabled(false);
}

void GrantComposer::setRecordingAllowed(bool allowed) {
    recordingAllowed = allowed;
    grantButton->setEnabled(allowed && hasOutcome);
}

void GrantComposer::clear() {
    // Give XP waits for the next grant's reason: the focus goes back to the grant's first
    // field rather than out of the form when the button is disabled.
    if (grantButton->hasFocus())
        xpSpin->setFocus();
    // Both fields are reset with their signals blocked, so that the form announces one change
    // instead of one for each field.
    const QSignalBlocker spinBlocker(xpSpin);
    const QSignalBlocker reasonBlocker(reasonEdit);
    xpSpin->setValue(0);
    reasonEdit->clear();
    Q_EMIT changed();
}
