#pragma once

#include "creature.h"

#include <QList>
#include <QObject>

class QCompleter;
class QLineEdit;
class QModelIndex;
class QStandardItemModel;

// Completion of a creature's name as it is typed into a line edit, from the creature lists
// built into the program: each suggestion gives the name, the CR, the XP (Pathfinder) and the
// book, the best first, a typing slip or two forgiven, as `brackenfold creatures` finds them.
// Enter on a suggestion, or on a name that is one creature's, chooses that creature.
class CreatureCompletion : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CreatureCompletion)

public:
    // How many suggestions a list shows at most: a screenful, the best first.
    static constexpr int suggestionCount = 12;

    explicit CreatureCompletion(QLineEdit *field);

    // Only the creatures written for these rules are suggested.
    void setRules(award::Rules rules);
    // The suggestions for the field's text as it stands, one line each, the best first.
    QStringList suggestions() const;
    // The creature the field's text names in full, under the rules; none for a name that is
    // no creature's or the start of several.
    const creatures::Creature *namedCreature() const;
    QCompleter *completer() const { return completer_; }

Q_SIGNALS:
    void chosen(const creatures::Creature &creature);

private:
    void suggest(const QString &text);
    void choose(const QModelIndex &index);

    QLineEdit *field_;
    QCompleter *completer_;
    QStandardItemModel *model_;
    award::Rules rules_ = award::Rules::D20;
    QList<const creatures::Creature *> shown_;
};
