/*
 * Builds an encounter plan on a form around a PlanDraft. Each action changes draft_ first, then
 * showDraft repaints the labels, the budget gauge and the group list from it. The window feeds in
 * the campaign through setCampaign and setPlans. Saving, removing and fighting leave as signals,
 * and saved() loads the kept plan back so that a later save changes it. The difficulty radio
 * buttons are made at run time from the rules, so the tab order is set again whenever they are
 * remade and when the page is shown.
 */
#include "plancomposer.h"

#include "creaturecompletion.h"
#include "lists.h"
#include "rules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRadioButton>

#include <algorithm>

using award::planner::Difficulty;

PlanComposer::PlanComposer(QWidget *parent)
    : QWidget(parent) {
    setupUi(this);
    // Attached to the creature field; its chosen signal and namedCreature below drive adding a
    // creature by name.
    completion_ = new CreatureCompletion(creatureEdit);
    difficultyButtons_ = new QButtonGroup(this);
    plansTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    plansTable->horizontalHeader()->setStretchLastSection(true);
    plansTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows are 8 pixels taller than a line of the table's font.
    plansTable->verticalHeader()->setDefaultSectionSize(plansTable->fontMetrics().height() + 8);
    giveListsTheirBoxPalette(this);

    connect(completion_, &CreatureCompletion::chosen, this,
            [this](const creatures::Creature &creature) {
                // The field and count reset only when the draft accepts the group, so a refused
                // creature stays typed for another try.
                if (addGroup({{creature.challengeRating, countSpin->value()}, creature.name})) {
                    creatureEdit->clear();
                    countSpin->setValue(1);
                }
            });
    connect(creatureEdit, &QLineEdit::returnPressed, this, [this] {
        // A name that is one creature's was added as it was chosen; any other is said.
        if (!creatureEdit->text().trimmed().isEmpty() && !completion_->namedCreature())
            addChosenCreature();
    });
    connect(addCreatureButton, &QPushButton::clicked, this, &PlanComposer::addChosenCreature);
    connect(addRatingButton, &QPushButton::clicked, this, &PlanComposer::addChosenRating);
    connect(removeGroupButton, &QPushButton::clicked, this, &PlanComposer::removeChosenGroup);
    connect(groupsList, &QListWidget::currentRowChanged, this,
            [this](int row) { removeGroupButton->setEnabled(row >= 0); });
    // Button ids are Difficulty values cast to int when the buttons are made, so the id converts
    // straight back.
    connect(difficultyButtons_, &QButtonGroup::idClicked, this, [this](int id) {
        draft_.setDifficulty(Difficulty(id));
        showDraft();
    });
    connect(savePlanButton, &QPushButton::clicked, this, [this] {
        const QString name = planNameEdit->text().trimmed();
        // The name is checked before the groups, so an empty page asks for the name first; each
        // refusal puts the focus where it can be put right.
        if (name.isEmpty()) {
            showProblem(QStringLiteral("Name the plan to keep it"));
            planNameEdit->setFocus();
            return;
        }
        if (draft_.groups().isEmpty()) {
            showProblem(QStringLiteral("Add the encounter's creatures to keep it"));
            creatureEdit->setFocus();
            return;
        }
        // Nothing is marked as kept here; only saved(), called back by the window, makes a later
        // save change that plan.
        Q_EMIT saveRequested(draft_.request(name, planNoteEdit->text().trimmed()));
    });
    // Enter in the plan's name or note keeps the plan.
    for (QLineEdit *field : {planNameEdit, planNoteEdit})
        connect(field, &QLineEdit::returnPressed, savePlanButton, &QPushButton::click);
    connect(newPlanButton, &QPushButton::clicked, this, [this] {
        // The draft is cleared first so that fillDifficulties checks the cleared draft's
        // difficulty. Clearing the table's current cell also updates the plan buttons through
        // currentCellChanged.
        draft_.clear();
        planNameEdit->clear();
        planNoteEdit->clear();
        messageLabel->clear();
        plansTable->setCurrentCell(-1, -1);
        fillDifficulties();
        showDraft();
        creatureEdit->setFocus();
    });
    connect(plansTable, &QTableWidget::currentCellChanged, this, &PlanComposer::updatePlanButtons);
    connect(plansTable, &QTableWidget::cellActivated, this, [this](int row) {
        // The row indexes plans_, which setPlans keeps as long as the table.
        if (row >= 0 && row < plans_.size())
            openPlan(plans_.at(row).name);
    });
    connect(openPlanButton, &QPushButton::clicked, this, [this] {
        if (const ledger::Plan *plan = chosenPlan())
            openPlan(plan->name);
    });
    connect(fightButton, &QPushButton::clicked, this, [this] {
        // A fought plan is skipped here as well as by the button's enabled state.
        if (const ledger::Plan *plan = chosenPlan(); plan && !plan->foughtIn)
            Q_EMIT fightRequested(*plan);
    });
    connect(removePlanButton, &QPushButton::clicked, this, [this] {
        const ledger::Plan *plan = chosenPlan();
        if (!plan)
            return;
        // Keeping a plan is no entry of the log, so undo cannot bring one back.
        const QString name = plan->name;
        // plan points into plans_, which setPlans replaces; the name copied above stays valid
        // while this modal question runs its event loop.
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Remove Plan"),
            QStringLiteral("Remove the plan “%1”? Undo cannot bring it back; the log keeps what "
                           "was fought.")
                .arg(name),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            Q_EMIT removeRequested(name);
    });

    // Filled once with the draft's defaults. Save stays disabled until setCampaign, because
    // showDraft enables it only when hasCampaign_ is set.
    fillDifficulties();
    fillChallengeRatings();
    showDraft();
    updatePlanButtons();
}

void PlanComposer::setCampaign(const ledger::Settings &settings,
                               const QList<ledger::Character> &characters) {
    // The first call counts as a change even if the rules match the draft's, so the completion and
    // both lists get the campaign's rules at least once.
    const bool rulesChanged = settings.rules != draft_.rules() || !hasCampaign_;
    hasCampaign_ = true;
    // Must come before the fills, which read the rules and difficulties from the draft.
    draft_.setCampaign(settings.rules, settings.track, characters);
    if (rulesChanged) {
        completion_->setRules(settings.rules);
        fillDifficulties();
        fillChallengeRatings();
    }
    showDraft();
}

void PlanComposer::fillDifficulties() {
    // The rules' own words, easiest first, as a row of choices.
    const QList<Difficulty> difficulties = draft_.difficulties();
    const QList<QAbstractButton *> held = difficultyButtons_->buttons();
    // The buttons are rebuilt only when the count or any id differs in order. With the same list,
    // the buttons and any focus on them stay, and only the check is updated.
    bool same = held.size() == difficulties.size();
    for (qsizetype i = 0; same && i < held.size(); ++i)
        same = difficultyButtons_->id(held.at(i)) == int(difficulties.at(i));
    if (!same) {
        for (QAbstractButton *button : held) {
            difficultyButtons_->removeButton(button);
            delete button;
        }
        // The row's stretch goes after the buttons made now.
        for (int i = difficultyLayout->count() - 1; i >= 0; --i) {
            if (difficultyLayout->itemAt(i)->spacerItem())
                delete difficultyLayout->takeAt(i);
        }
        for (const Difficulty difficulty : difficulties) {
            auto *button = new QRadioButton(award::planner::difficultyText(difficulty), this);
            difficultyLayout->addWidget(button);
            difficultyButtons_->addButton(button, int(difficulty));
        }
        difficultyLayout->addStretch();
        // The new buttons must join the tab chain in place of the deleted ones.
        orderTabs();
    }
    if (QAbstractButton *button = difficultyButtons_->button(int(draft_.difficulty())))
        button->setChecked(true);
}

void PlanComposer::orderTabs() {
    // Tab goes in reading order: the difficulties, made after the rest, then the page's
    // controls as laid out. The block goes where it stands in the window, after the control
    // before it that is not the page's own: the tab bar of the window's composers.
    QList<QWidget *> chain;
    for (QAbstractButton *button : difficultyButtons_->buttons())
        chain << button;
    chain << creatureEdit << countSpin << addCreatureButton << challengeRatingBox << addRatingButton
          << groupsList << removeGroupButton << planNameEdit << planNoteEdit << savePlanButton
          << newPlanButton << plansTable << openPlanButton << fightButton << removePlanButton;
    // Walks back from the creature field past this page's own widgets and those that take no Tab,
    // stopping at the first outside control. If the walk comes round to the field, there is no
    // such control and nothing is linked in front of the chain.
    QWidget *before = creatureEdit->previousInFocusChain();
    while (before != creatureEdit &&
           (isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    if (before != creatureEdit)
        setTabOrder(before, chain.first());
    // chain.first() is the first difficulty, or the creature field when there are none.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void PlanComposer::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Made before the page was placed in its window, the chain takes its place in it now.
    orderTabs();
}

void PlanComposer::fillChallengeRatings() {
    // The rules' ratings, lowest first, as the award composer offers them.
    QStringList texts = award::fractionTexts(draft_.rules());
    // Reversed here; the whole ratings from 1 up to the rules' highest follow.
    std::reverse(texts.begin(), texts.end());
    for (int rating = 1; rating <= award::highestChallengeRating(draft_.rules()); ++rating)
        texts.append(QString::number(rating));
    const QString held = challengeRatingBox->currentText();
    challengeRatingBox->clear();
    challengeRatingBox->addItems(texts);
    // The earlier choice survives if the new rules offer its text. Otherwise indexOf's -1 becomes
    // 0, the first item.
    challengeRatingBox->setCurrentIndex(std::max<qsizetype>(texts.indexOf(held), 0));
}

bool PlanComposer::addGroup(const ledger::FoughtGroup &group) {
    // The draft decides the refusal; the message names award::mostCreatures as the only cause it
    // shows.
    if (!draft_.add(group)) {
        showProblem(QStringLiteral("At most %1 creatures of a kind make one group")
                        .arg(award::mostCreatures));
        return false;
    }
    messageLabel->clear();
    showDraft();
    // The new group is the draft's last, so it becomes current.
    groupsList->setCurrentRow(int(draft_.groups().size()) - 1);
    return true;
}

void PlanComposer::addChosenCreature() {
    const QString text = creatureEdit->text().trimmed();
    if (text.isEmpty()) {
        showProblem(QStringLiteral("Type a creature's name, then choose it from the suggestions"));
        creatureEdit->setFocus();
        return;
    }
    // Only text naming exactly one creature adds a group. Otherwise the message depends on whether
    // any suggestions are left, telling an unknown name from an ambiguous one.
    if (const creatures::Creature *creature = completion_->namedCreature()) {
        if (addGroup({{creature->challengeRating, countSpin->value()}, creature->name})) {
            creatureEdit->clear();
            countSpin->setValue(1);
        }
        return;
    }
    showProblem(completion_->suggestions().isEmpty()
                    ? QStringLiteral("No creature of these rules is named “%1”").arg(text)
                    : QStringLiteral("“%1” is not one creature's name: choose one of the "
                                     "suggestions with the arrow keys")
                          .arg(text));
    creatureEdit->setFocus();
}

void PlanComposer::addChosenRating() {
    const auto rating =
        award::challengeRatingFromText(challengeRatingBox->currentText(), draft_.rules());
    // Text that the rules do not read as a rating adds nothing and shows no message.
    if (rating)
        addGroup({{*rating, countSpin->value()}, QString()});
}

void PlanComposer::removeChosenGroup() {
    const int row = groupsList->currentRow();
    if (row < 0)
        return;
    draft_.remove(row);
    showDraft();
    // The same row stays current, clamped to the new last row. With no groups left, min gives -1
    // and no row is current, so the focus returns to the creature field.
    groupsList->setCurrentRow(std::min(row, groupsList->count() - 1));
    if (groupsList->count() == 0)
        creatureEdit->setFocus();
}

void PlanComposer::chooseDifficulty(Difficulty difficulty) {
    draft_.setDifficulty(difficulty);
    // Checks the button for the difficulty the draft holds after setting it, not the one passed
    // in.
    if (QAbstractButton *button = difficultyButtons_->button(int(draft_.difficulty())))
        button->setChecked(true);
    showDraft();
}

void PlanComposer::openPlan(const QString &name) {
    // Compares names case-insensitively; an unknown name leaves the draft and the fields as they
    // were.
    const auto found = std::find_if(plans_.cbegin(), plans_.cend(), [&](const ledger::Plan &plan) {
        return plan.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == plans_.cend())
        return;
    draft_.load(*found);
    planNameEdit->setText(found->name);
    planNoteEdit->setText(found->note);
    // A fought plan names its entry and says it stays fixed until that award is undone; any other
    // plan says that saving will change it.
    messageLabel->setText(found->foughtIn ? QStringLiteral("Fought in entry %1: undo that award "
                                                           "to change it")
                                                .arg(*found->foughtIn)
                                          : QStringLiteral("Saving changes “%1”").arg(found->name));
    if (QAbstractButton *button = difficultyButtons_->button(int(draft_.difficulty())))
        button->setChecked(true);
    showDraft();
}

void PlanComposer::saved(const ledger::Plan &plan) {
    // Only the name field is set again; the note field keeps what was typed.
    draft_.load(plan);
    planNameEdit->setText(plan.name);
    messageLabel->setText(QStringLiteral("Kept as “%1”").arg(plan.name));
}

void PlanComposer::showProblem(const QString &problem) {
    messageLabel->setText(problem);
}

void PlanComposer::showDraft() {
    partyLabel->setText(draft_.partyText());
    targetLabel->setText(draft_.targetText());
    const PlanDraft::Gauge shown = draft_.gauge();
    // The range is set first because QProgressBar ignores a value outside its current range, so a
    // value above the old maximum would be lost.
    gauge->setRange(0, shown.maximum);
    gauge->setValue(shown.value);
    gaugeLabel->setText(shown.text);
    // The bar's words are its value for a screen reader, as they are beside it for the eye.
    gauge->setAccessibleDescription(shown.text);
    largestLabel->setText(draft_.largestText());
    treasureLabel->setText(draft_.treasureText());
    sharesLabel->setText(draft_.sharesText());

    // The groups updated in place, so that the current row and the focus stay.
    const qsizetype count = draft_.groups().size();
    // Surplus items go from the end, then texts change only where they differ, and new ones are
    // appended. With three items and two groups, item 2 is deleted and items 0 and 1 are kept or
    // rewritten.
    while (groupsList->count() > count)
        delete groupsList->takeItem(groupsList->count() - 1);
    for (qsizetype i = 0; i < count; ++i) {
        const QString text = draft_.groupText(i);
        if (i < groupsList->count()) {
            if (groupsList->item(int(i))->text() != text)
                groupsList->item(int(i))->setText(text);
        } else {
            groupsList->addItem(text);
        }
    }
    removeGroupButton->setEnabled(groupsList->currentRow() >= 0);
    savePlanButton->setEnabled(hasCampaign_);
}

void PlanComposer::setPlans(const QList<ledger::Plan> &plans) {
    // Remembered by name before plans_ is replaced, because the pointer points into the old list.
    const ledger::Plan *chosen = chosenPlan();
    const QString chosenName = chosen ? chosen->name : QString();
    plans_ = plans;
    // setRowCount keeps the items of surviving rows, which are reused and rewritten only where
    // their text differs.
    plansTable->setRowCount(int(plans.size()));
    for (int row = 0; row < plans.size(); ++row) {
        const ledger::Plan &plan = plans.at(row);
        QStringList creatures;
        for (const ledger::FoughtGroup &group : plan.groups) {
            const QString rating = award::challengeRatingText(group.group.challengeRating);
            // A named group reads as count × name (CR rating) and an unnamed one as count × CR
            // rating; the groups are joined with +.
            creatures.append(QStringLiteral("%1 × ").arg(group.group.count) +
                             (group.name.isEmpty()
                                  ? QStringLiteral("CR ") + rating
                                  : QStringLiteral("%1 (CR %2)").arg(group.name, rating)));
        }
        const QStringList cells{plan.name, award::planner::difficultyText(plan.difficulty),
                                creatures.join(QStringLiteral(" + ")),
                                plan.foughtIn
                                    ? QStringLiteral("fought, entry %1").arg(*plan.foughtIn)
                                    : QStringLiteral("to be fought"),
                                plan.note};
        for (int column = 0; column < cells.size(); ++column) {
            QTableWidgetItem *item = plansTable->item(row, column);
            if (!item) {
                plansTable->setItem(row, column, new QTableWidgetItem(cells.at(column)));
            } else if (item->text() != cells.at(column)) {
                item->setText(cells.at(column));
            }
        }
        // The chosen plan is found again by exact, case-sensitive name and made current if it
        // moved, keeping the current column or taking the first. A plan no longer listed is not
        // looked for.
        if (!chosenName.isEmpty() && plan.name == chosenName && plansTable->currentRow() != row)
            plansTable->setCurrentCell(
                row, plansTable->currentColumn() < 0 ? 0 : plansTable->currentColumn());
    }
    updatePlanButtons();
}

const ledger::Plan *PlanComposer::chosenPlan() const {
    // The current row, where the keyboard has put it, chosen or not.
    const int row = plansTable->currentRow();
    return row >= 0 && row < plans_.size() ? &plans_.at(row) : nullptr;
}

void PlanComposer::updatePlanButtons() {
    const ledger::Plan *plan = chosenPlan();
    openPlanButton->setEnabled(plan != nullptr);
    removePlanButton->setEnabled(plan != nullptr);
    // Fight needs a plan not yet fought; open and remove need only a plan.
    fightButton->setEnabled(plan != nullptr && !plan->foughtIn);
}

void PlanComposer::keyPressEvent(QKeyEvent *event) {
    QWidget *focus = QApplication::focusWidget();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Delete in the group list removes the current group.
    if (event->key() == Qt::Key_Delete && focus == groupsList)
        return removeChosenGroup();
    // The keypad modifier is ignored so that the keypad's Enter counts; Enter with any other
    // modifier goes to the base handler.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier))
        return QWidget::keyPressEvent(event);
    // Enter presses the focused button as Space does; the line edits have taken it already.
    if (auto *button = qobject_cast<QAbstractButton *>(focus); button && isAncestorOf(button))
        return button->click();
    // Accepted so that an Enter a line edit has already handled goes no further up to the parent
    // widgets.
    if (qobject_cast<QLineEdit *>(focus))
        return event->accept();
    QWidget::keyPressEvent(event);
}
