#include "awardcomposer.h"

#include "columns.h"
#include "creaturecompletion.h"
#include "lists.h"
#include "texts.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <utility>

using ledger::readyText;
using ledger::xpText;

namespace {

// The preview's level, XP, withheld XP and new total, between the name and what comes then.
bool isNumberColumn(int column) {
    return column > 0 && column < 5;
}

} // namespace

AwardComposer::AwardComposer(QWidget *parent)
    : QWidget(parent) {
    setupUi(this);
    previewTable->verticalHeader()->setDefaultSectionSize(previewTable->fontMetrics().height() + 8);
    previewTable->horizontalHeader()->setStretchLastSection(true);
    // The headers aligned as their columns: the numbers to the right, the words to the left.
    for (int column = 0; column < previewTable->columnCount(); ++column) {
        previewTable->horizontalHeaderItem(column)->setTextAlignment(
            (isNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    fitPreview();
    connect(addGroupButton, &QPushButton::clicked, this, [this] {
        const Row row = addRow({}, 1);
        row.challengeRating->setFocus();
        groupsEdited();
    });
    connect(sharersList, &QListWidget::itemChanged, this, &AwardComposer::edited);
    connect(recordButton, &QPushButton::clicked, this, &AwardComposer::recordRequested);
    addRow({}, 1);
    showNoEncounter();
}

void AwardComposer::edited() {
    // What was last recorded is said until the next encounter is begun.
    recorded_.clear();
    Q_EMIT changed();
}

void AwardComposer::groupsEdited() {
    plan_.clear();
    edited();
}

QString AwardComposer::creatureOf(const Row &row) const {
    const creatures::Creature *creature = row.completion->namedCreature();
    if (!creature || award::challengeRatingFromText(row.challengeRating->currentText(), rules_) !=
                         std::optional(creature->challengeRating))
        return {};
    return creature->name;
}

void AwardComposer::fillChallengeRatings(
    QComboBox *box, const std::optional<award::ChallengeRating> &selected) const {
    const QSignalBlocker blocker(box);
    // The rules' own ratings, lowest first: the fractions from the smallest up, then whole.
    QStringList texts = award::fractionTexts(rules_);
    std::reverse(texts.begin(), texts.end());
    for (int rating = 1; rating <= award::highestChallengeRating(rules_); ++rating)
        texts.append(QString::number(rating));
    // One insertion for the list, not one for each rating.
    box->clear();
    box->addItems(texts);
    box->setPlaceholderText(QStringLiteral("choose"));
    box->setCurrentIndex(selected ? box->findText(award::challengeRatingText(*selected)) : -1);
}

AwardComposer::Row
AwardComposer::addRow(const std::optional<award::ChallengeRating> &challengeRating, int count,
                      const QString &creature) {
    Row row;
    row.widget = new QWidget(groupRows);
    auto *layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // The words beside the boxes are no labels of theirs for a screen reader, which would say
    // them as well as the boxes' own names (see renumberRows).
    auto *countText = new QLabel(QStringLiteral("Creatures"), row.widget);
    row.count = new QSpinBox(row.widget);
    row.count->setRange(1, award::mostCreatures);
    row.count->setValue(count);
    auto *ratingText = new QLabel(QStringLiteral("of CR"), row.widget);
    row.challengeRating = new QComboBox(row.widget);
    fillChallengeRatings(row.challengeRating, challengeRating);
    row.creature = new QLineEdit(creature, row.widget);
    row.creature->setPlaceholderText(QStringLiteral("or a creature by name"));
    row.completion = new CreatureCompletion(row.creature);
    row.completion->setRules(rules_);
    auto *remove = new QToolButton(row.widget);
    remove->setText(QStringLiteral("Remove"));
    layout->addWidget(countText);
    layout->addWidget(row.count);
    layout->addWidget(ratingText);
    layout->addWidget(row.challengeRating);
    layout->addWidget(row.creature, 1);
    layout->addWidget(remove);
    layout->addStretch();
    groupRowsLayout->addWidget(row.widget);
    giveListsTheirBoxPalette(row.widget);
    rows.append(row);
    renumberRows();

    connect(row.count, &QSpinBox::valueChanged, this, &AwardComposer::groupsEdited);
    QComboBox *box = row.challengeRating;
    QLineEdit *field = row.creature;
    connect(box, &QComboBox::currentIndexChanged, this, [this, field, box] {
        // A creature of another CR is no longer the group's.
        const auto found = std::find_if(rows.cbegin(), rows.cend(), [box](const Row &held) {
            return held.challengeRating == box;
        });
        if (found != rows.cend() && !field->text().isEmpty() && creatureOf(*found).isEmpty()) {
            const QSignalBlocker blocker(field);
            field->clear();
        }
        groupsEdited();
    });
    // A creature chosen by name gives the group its CR.
    connect(row.completion, &CreatureCompletion::chosen, this,
            [this, field, box](const creatures::Creature &chosen) {
                field->setText(chosen.name);
                const int index = box->findText(award::challengeRatingText(chosen.challengeRating));
                if (index >= 0 && index != box->currentIndex())
                    box->setCurrentIndex(index);
                else
                    groupsEdited();
            });
    connect(field, &QLineEdit::textEdited, this, &AwardComposer::groupsEdited);
    QWidget *widget = row.widget;
    connect(remove, &QToolButton::clicked, this, [this, widget] {
        removeRow(widget);
        groupsEdited();
    });
    return row;
}

void AwardComposer::removeRow(QWidget *widget) {
    // An award has at least one group; the last one stays.
    if (rows.size() < 2)
        return;
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [widget](const Row &row) { return row.widget == widget; });
    if (found == rows.end())
        return;
    const qsizetype at = found - rows.begin();
    rows.erase(found);
    widget->hide();
    widget->deleteLater();
    renumberRows();
    rows[std::min<qsizetype>(at, rows.size() - 1)].count->setFocus();
}

void AwardComposer::renumberRows() {
    // Each group's controls named with their group, so that a screen reader tells them apart.
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        row.count->setAccessibleName(QStringLiteral("Creatures in group %1").arg(i + 1));
        row.challengeRating->setAccessibleName(
            QStringLiteral("Challenge Rating of group %1").arg(i + 1));
        row.creature->setAccessibleName(QStringLiteral("Creature of group %1").arg(i + 1));
        auto *remove = row.widget->findChild<QToolButton *>();
        remove->setAccessibleName(QStringLiteral("Remove group %1").arg(i + 1));
        remove->setToolTip(remove->accessibleName());
        remove->setEnabled(rows.size() > 1);
    }
    orderTabs();
}

void AwardComposer::orderTabs() {
    // Tab goes in reading order: each group's count, Challenge Rating and Remove, then the
    // rest. A group added later would otherwise come last in the window, after the log.
    QList<QWidget *> chain;
    for (const Row &row : std::as_const(rows))
        chain << row.count << row.challengeRating << row.creature
              << row.widget->findChild<QToolButton *>();
    chain << addGroupButton << sharersList << noteEdit << previewTable << recordButton;
    // The block goes where it stands in the window: after the control before it that is not
    // the composer's own, the tab bar of the window's composers.
    QWidget *before = addGroupButton->previousInFocusChain();
    while (before != addGroupButton &&
           (isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    if (before != addGroupButton)
        setTabOrder(before, chain.first());
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void AwardComposer::setRules(award::Rules rules) {
    if (rules == rules_)
        return;
    rules_ = rules;
    for (const Row &row : std::as_const(rows)) {
        row.completion->setRules(rules);
        fillChallengeRatings(row.challengeRating, award::challengeRatingFromText(
                                                      row.challengeRating->currentText(), rules));
    }
    Q_EMIT changed();
}

void AwardComposer::setParty(const QList<ledger::Character> &characters) {
    fillSharers(sharersList, characters);
    Q_EMIT changed();
}

void AwardComposer::reset(const std::optional<award::Group> &group) {
    while (rows.size() > 1) {
        QWidget *widget = rows.takeLast().widget;
        widget->hide();
        widget->deleteLater();
    }
    const Row &row = rows.first();
    fillChallengeRatings(row.challengeRating,
                         group ? std::optional(group->challengeRating) : std::nullopt);
    const QSignalBlocker countBlocker(row.count);
    row.count->setValue(group ? group->count : 1);
    const QSignalBlocker creatureBlocker(row.creature);
    row.creature->clear();
    plan_.clear();
    renumberRows();
    const QSignalBlocker noteBlocker(noteEdit);
    noteEdit->clear();
}

void AwardComposer::compose(const award::Group &group) {
    reset(group);
    const QSignalBlocker sharersBlocker(sharersList);
    for (int i = 0; i < sharersList->count(); ++i)
        sharersList->item(i)->setCheckState(Qt::Checked);
    edited();
}

void AwardComposer::composePlan(const ledger::Plan &plan) {
    if (plan.groups.isEmpty())
        return;
    reset(plan.groups.first().group);
    {
        const Row &first = rows.first();
        const QSignalBlocker blocker(first.creature);
        first.creature->setText(plan.groups.first().name);
    }
    for (qsizetype i = 1; i < plan.groups.size(); ++i) {
        const ledger::FoughtGroup &group = plan.groups.at(i);
        const Row row = addRow(group.group.challengeRating, group.group.count, group.name);
        Q_UNUSED(row);
    }
    {
        const QSignalBlocker sharersBlocker(sharersList);
        for (int i = 0; i < sharersList->count(); ++i)
            sharersList->item(i)->setCheckState(Qt::Checked);
    }
    edited();
    plan_ = plan.name;
}

void AwardComposer::recorded(qint64 entry) {
    // Record Award cannot be pressed again for the same fight: the focus goes to where the
    // next encounter begins before the button is disabled.
    if (recordButton->hasFocus())
        rows.first().challengeRating->setFocus();
    reset({});
    recorded_ = QStringLiteral("Recorded as entry %1").arg(entry);
    showNoEncounter();
}

bool AwardComposer::hasEncounter() const {
    return std::all_of(rows.cbegin(), rows.cend(),
                       [](const Row &row) { return row.challengeRating->currentIndex() >= 0; });
}

void AwardComposer::showNoEncounter() {
    previewTable->setRowCount(0);
    outcomeLabel->setText(recorded_.isEmpty()
                              ? QStringLiteral("Choose the Challenge Rating of each group of "
                                               "creatures to see what the award gives")
                              : recorded_);
    summary_.clear();
    hasOutcome = false;
    recordButton->setEnabled(false);
}

ledger::AwardRequest AwardComposer::request() const {
    ledger::AwardRequest request;
    request.sharers = tickedSharers(sharersList);
    request.note = noteEdit->text().trimmed();
    // A plan's groups are the plan's own, as the campaign keeps them.
    if (!plan_.isEmpty()) {
        request.plan = plan_;
        return request;
    }
    for (const Row &row : rows) {
        const auto challengeRating =
            award::challengeRatingFromText(row.challengeRating->currentText(), rules_);
        request.groups.append(
            {challengeRating.value_or(award::ChallengeRating{}), row.count->value()});
        request.creatures.append(creatureOf(row));
    }
    // No names at all when no group has one, as an award of CRs alone is asked for.
    if (std::all_of(request.creatures.cbegin(), request.creatures.cend(),
                    [](const QString &name) { return name.isEmpty(); }))
        request.creatures.clear();
    return request;
}

void AwardComposer::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitPreview();
}

void AwardComposer::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The groups made before the composer was placed in its window take their place in it.
    orderTabs();
}

void AwardComposer::keyPressEvent(QKeyEvent *event) {
    // Enter comes here from a control that has no use for it: a button that does not take it
    // itself is pressed, as Space presses it, and from any other the award is recorded when
    // the preview allows it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier))
        return QWidget::keyPressEvent(event);
    if (auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        button && isAncestorOf(button))
        return button->click();
    if (recordButton->isEnabled())
        return recordButton->click();
    QWidget::keyPressEvent(event);
}

void AwardComposer::fitPreview() {
    // The last column stretches to fill the table but, under a narrow window, would be
    // squeezed past its texts unless the table keeps the width of every column whole; a
    // vertical scroll bar is allowed for, so a long party does not cut it again.
    previewTable->setMinimumWidth(fitColumns(previewTable));
}

void AwardComposer::showOutcome(const ledger::Outcome &outcome) {
    previewTable->setRowCount(int(outcome.shares.size()));
    for (int row = 0; row < outcome.shares.size(); ++row) {
        const ledger::ShareOutcome &share = outcome.shares[row];
        const QStringList cells{share.name,          QString::number(share.level),
                                xpText(share.xp),    xpText(share.withheld),
                                xpText(share.total), readyText(share.readyFor)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (isNumberColumn(column))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            previewTable->setItem(row, column, item);
        }
    }
    fitPreview();

    QStringList lines;
    if (outcome.rules == award::Rules::Pathfinder && outcome.encounterChallengeRating)
        lines.append(QStringLiteral("CR %1 encounter")
                         .arg(award::challengeRatingText(*outcome.encounterChallengeRating)));
    else if (outcome.encounterLevel)
        lines.append(QStringLiteral("Encounter Level %1").arg(*outcome.encounterLevel));
    // The groups as the rows show them: a plan's request names the plan, not its groups.
    const QString plan = std::exchange(plan_, QString());
    const ledger::AwardRequest asked = request();
    plan_ = plan;
    if (!plan_.isEmpty())
        lines.prepend(QStringLiteral("The plan “%1”").arg(plan_));
    for (int i = 0; i < outcome.groups.size() && i < asked.groups.size(); ++i) {
        QStringList levels;
        for (const award::LevelWithoutAward &without : outcome.groups[i].withoutAward)
            levels.append(QStringLiteral("level %1 (%2)")
                              .arg(without.level)
                              .arg(award::noAwardText(without.reason)));
        if (!levels.isEmpty())
            lines.append(
                QStringLiteral("%1 give nothing at %2")
                    .arg(award::creaturesText(asked.groups[i]), levels.join(QStringLiteral(", "))));
    }
    outcomeLabel->setText(lines.join(QStringLiteral("; ")));

    QStringList creatures;
    for (const award::Group &group : asked.groups)
        creatures.append(award::creaturesText(group));
    summary_ = QStringLiteral("Award for %1: %2")
                   .arg(creatures.join(QStringLiteral(" and ")), sharesText(outcome.shares));
    if (!lines.isEmpty())
        summary_ += QStringLiteral(" (%1)").arg(lines.first());
    hasOutcome = true;
    recordButton->setEnabled(recordingAllowed);
}

void AwardComposer::showProblem(const QString &problem) {
    previewTable->setRowCount(0);
    outcomeLabel->setText(problem);
    summary_.clear();
    hasOutcome = false;
    recordButton->setEnabled(false);
}

void AwardComposer::setRecordingAllowed(bool allowed) {
    recordingAllowed = allowed;
    recordButton->setEnabled(allowed && hasOutcome);
}

QString AwardComposer::summary() const {
    // The note gives the award no other shares, so it is read as it stands now.
    const QString note = noteEdit->text().trimmed();
    if (summary_.isEmpty() || note.isEmpty())
        return summary_;
    return summary_ + QStringLiteral(" — ") + note;
}
