#pragma once

#include "campaign.h"

class QListWidget;
class QWidget;

// The list that drops down from a combo box is drawn as a menu, in the application's palette
// for menus unless the list's own palette says otherwise. Given its box's palette, the list
// keeps a highlight that a window shaded to read; for each combo box in `root`, set again
// whenever that palette changes. The box's placeholder, shown while nothing is chosen, reads as
// its text does.
void giveListsTheirBoxPalette(QWidget *root);

// Where a list of names changed: from `first`, the `held` names of the old list gave way to
// the `given` names of the new one; the names before and after are the same in both. What
// updates a list in place, so that a view keeps its current row, its selection and the focus.
struct Span {
    qsizetype first = 0;
    qsizetype held = 0;
    qsizetype given = 0;
};
Span changedSpan(const QStringList &held, const QStringList &given);

// The party in a list of names to tick, as sharers or recipients, updated in place: a
// newcomer is ticked, the others keep theirs, and the current row and the focus stay where
// they were.
void fillSharers(QListWidget *list, const QList<ledger::Character> &characters);

// Who is ticked in such a list, as the ledger is asked for them: all of the party as the
// party, as the command line does without --only.
ledger::Sharers tickedSharers(const QListWidget *list);
