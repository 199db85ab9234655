// The calculator's way into the party ledger: Ctrl+L, Ctrl+R and a context menu. Nothing
// here is drawn in the calculator's window; the menu is a pop-up of its own.
#include "unit1.h"

#include "openledger.h"

#include "tapplication.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

void TForm1::bindLedger() {
    partyLedgerAction = new QAction(QStringLiteral("Party &Ledger"), this);
    partyLedgerAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    recordEncounterAction = new QAction(QStringLiteral("&Record This Encounter…"), this);
    recordEncounterAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Window-wide, like the calculator's Ctrl+C; the menu shows the same actions.
    addAction(partyLedgerAction);
    addAction(recordEncounterAction);
    connect(partyLedgerAction, &QAction::triggered, this,
            [this] { runHandler([this] { PartyLedgerClick(partyLedgerAction); }); });
    connect(recordEncounterAction, &QAction::triggered, this,
            [this] { runHandler([this] { RecordEncounterClick(recordEncounterAction); }); });

    // One menu for the window's life: a screen reader keeps the objects it knows of an
    // entry, which a menu made anew at each opening would leave behind.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ledgerMenu"));
    menu->addAction(partyLedgerAction);
    menu->addAction(recordEncounterAction);
    QAction *copy = menu->addAction(QStringLiteral("&Copy Award"));
    // Shown for the user to learn; the window's own Ctrl+C does the copying.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this,
            [this, copy] { runHandler([&] { CopyAward(copy); }); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showLedgerMenu(mapToGlobal(position)); });
    // The platform sends no context-menu event for these keys; the menu opens at the
    // control that has the focus.
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QWidget *focus = focusWidget() ? focusWidget() : this;
            showLedgerMenu(focus->mapToGlobal(focus->rect().center()));
        });
    }
}

void TForm1::showLedgerMenu(const QPoint &globalPosition) {
    findChild<QMenu *>(QStringLiteral("ledgerMenu"), Qt::FindDirectChildrenOnly)
        ->popup(globalPosition);
}

void TForm1::PartyLedgerClick(QObject *) {
    ledgerwindow::openLedger();
}

void TForm1::RecordEncounterClick(QObject *) {
    const award::Group group{{TrackBarCR->Position(), 1}, TrackBarNC->Position()};
    ledgerwindow::openLedger({}, group);
}
