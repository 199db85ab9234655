#include "creaturecompletion.h"

#include "catalogue.h"
#include "texts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

// The name the field takes from a suggestion; its line is what the list shows.
constexpr int nameRole = Qt::UserRole + 1;

QString suggestionText(const creatures::Creature &creature) {
    QString text = QStringLiteral("%1 — CR %2")
                       .arg(creature.name, award::challengeRatingText(creature.challengeRating));
    if (creature.xp)
        text += QStringLiteral(", %1 XP").arg(ledger::xpText(*creature.xp));
    return text + QStringLiteral(", ") + creature.source;
}

} // namespace

CreatureCompletion::CreatureCompletion(QLineEdit *field)
    : QObject(field)
    , field_(field)
    , completer_(new QCompleter(this))
    , model_(new QStandardItemModel(this)) {
    completer_->setModel(model_);
    // The lists are searched here, by the catalogue's own order of merit: the completer only
    // shows what it is given.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCompletionRole(nameRole);
    completer_->setMaxVisibleItems(suggestionCount);
    completer_->setWidget(field);
    connect(field, &QLineEdit::textEdited, this, &CreatureCompletion::suggest);
    connect(completer_, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            &CreatureCompletion::choose);
    connect(field, &QLineEdit::returnPressed, this, [this] {
        // A suggestion taken with Enter has been chosen already, and the field emptied.
        if (const creatures::Creature *creature = namedCreature())
            Q_EMIT chosen(*creature);
    });
}

void CreatureCompletion::setRules(award::Rules rules) {
    rules_ = rules;
    model_->clear();
    shown_.clear();
}

void CreatureCompletion::suggest(const QString &text) {
    shown_.clear();
    QList<QStandardItem *> items;
    if (!text.trimmed().isEmpty()) {
        const creatures::Filter filter{rules_, std::nullopt, std::nullopt};
        for (const creatures::Match &match :
             creatures::Catalogue::builtIn().search(text, filter, suggestionCount)) {
            auto *item = new QStandardItem(suggestionText(*match.creature));
            item->setData(match.creature->name, nameRole);
            item->setEditable(false);
            items.append(item);
            shown_.append(match.creature);
        }
    }
    model_->clear();
    for (QStandardItem *item : std::as_const(items))
        model_->appendRow(item);
    if (shown_.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
}

void CreatureCompletion::choose(const QModelIndex &index) {
    // The index is the completer's own, of the model given it, in the order shown.
    const int row = index.row();
    if (row < 0 || row >= shown_.size())
        return;
    const creatures::Creature creature = *shown_.at(row);
    Q_EMIT chosen(creature);
}

QStringList CreatureCompletion::suggestions() const {
    QStringList lines;
    for (int row = 0; row < model_->rowCount(); ++row)
        lines.append(model_->item(row)->text());
    return lines;
}

const creatures::Creature *CreatureCompletion::namedCreature() const {
    const QString text = field_->text().trimmed();
    if (text.isEmpty())
        return nullptr;
    const creatures::Filter filter{rules_, std::nullopt, std::nullopt};
    return creatures::Catalogue::builtIn().lookUpName(text, filter, 0).creature;
}
