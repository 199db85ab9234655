#pragma once

#include "campaign.h"

class QListWidget;
class QWidget;

// The list that drops down from a combo box is drawn as a menu, in the application's palette
// for menus unless the list's own palette says otherwise. Given its box's palette, the list
// keeps a highlight that a window shaded to read; for each combo box in `root`, set again
// whenever that palette changes.
void giveListsTheirBoxPalette(QWidget *root);

// The party in a list of names to tick, as sharers or recipients: a newcomer is ticked, the
// others keep theirs, and the current row stays where it was.
void fillSharers(QListWidget *list, const QList<ledger::Character> &characters);

// Who is ticked in such a list, as the ledger is asked for them: all of the party as the
// party, as the command line does without --only.
ledger::Sharers tickedSharers(const QListWidget *list);
