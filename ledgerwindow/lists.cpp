#include "lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

void giveListsTheirBoxPalette(QWidget *root) {
    for (QComboBox *box : root->findChildren<QComboBox *>()) {
        // Set role by role, the highlight pair counts as the list's own, which the menu's
        // palette does not replace; inherited, it would.
        QPalette palette = box->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
                palette.setColor(group, role, palette.color(group, role));
        }
        box->view()->setPalette(palette);
    }
}

void fillSharers(QListWidget *list, const QList<ledger::Character> &characters) {
    QHash<QString, Qt::CheckState> kept;
    for (int i = 0; i < list->count(); ++i)
        kept.insert(list->item(i)->text(), list->item(i)->checkState());
    const QSignalBlocker blocker(list);
    const int current = list->currentRow();
    list->clear();
    for (const ledger::Character &character : characters) {
        if (!character.inParty)
            continue;
        auto *item = new QListWidgetItem(character.name, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(kept.value(character.name, Qt::Checked));
    }
    list->setCurrentRow(std::min(current, list->count() - 1));
}

ledger::Sharers tickedSharers(const QListWidget *list) {
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked.append(list->item(i)->text());
    }
    ledger::Sharers sharers;
    if (ticked.size() == list->count() && !ticked.isEmpty()) {
        sharers.mode = ledger::Sharers::Mode::Party;
    } else {
        sharers.mode = ledger::Sharers::Mode::Only;
        sharers.names = ticked;
    }
    return sharers;
}
