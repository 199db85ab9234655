#include "lists.h"

#include <QAbstractItemView>
#include <QComboBox>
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
        // A box with nothing chosen yet says so in its placeholder, which styles show half seen
        // through and is the box's one text then: it is shown as the box's text is.
        QPalette own = box->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            own.setColor(group, QPalette::PlaceholderText, own.color(group, QPalette::ButtonText));
        box->setPalette(own);
    }
}

Span changedSpan(const QStringList &held, const QStringList &given) {
    const qsizetype shorter = std::min(held.size(), given.size());
    qsizetype first = 0;
    while (first < shorter && held[first] == given[first])
        ++first;
    qsizetype last = 0;
    while (last < shorter - first && held[held.size() - 1 - last] == given[given.size() - 1 - last])
        ++last;
    return {first, held.size() - first - last, given.size() - first - last};
}

void fillSharers(QListWidget *list, const QList<ledger::Character> &characters) {
    QStringList names;
    for (const ledger::Character &character : characters) {
        if (character.inParty)
            names.append(character.name);
    }
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown.append(list->item(i)->text());
    const QSignalBlocker blocker(list);
    const Span span = changedSpan(shown, names);
    // Renamed in place: the same number of names changed where they stand.
    if (span.held == span.given) {
        for (qsizetype i = span.first; i < span.first + span.given; ++i)
            list->item(int(i))->setText(names[i]);
        return;
    }
    for (qsizetype i = 0; i < span.held; ++i)
        delete list->takeItem(int(span.first));
    for (qsizetype i = span.first; i < span.first + span.given; ++i) {
        auto *item = new QListWidgetItem(names[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        list->insertItem(int(i), item);
    }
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
