/*
 * Tests the calculator form's way into the party ledger, through its Ctrl+L and Ctrl+R keys and
 * its context menu, using a FormFixture and a campaign file shared by every test. initTestCase
 * writes that campaign, with Aria and Bren, and names it in BRACKENFOLD_CAMPAIGN before any window
 * opens. Each test finds the ledger among the application's top-level widgets, and cleanup closes
 * it and waits until none is left, so every test starts without a ledger window.
 */
#include "awardcomposer.h"
#include "formfixture.h"
#include "ledgerwindow.h"
#include "partymodel.h"

#include <QComboBox>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// The first visible LedgerWindow among the top-level widgets, or null when none is shown.
LedgerWindow *openLedgerWindow() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *ledger = qobject_cast<LedgerWindow *>(window); ledger && ledger->isVisible())
            return ledger;
    }
    return nullptr;
}

// Counts hidden ledger windows too, so the wait in cleanup only passes once the closed window has
// left the top-level list.
int ledgerWindows() {
    int count = 0;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        count += qobject_cast<LedgerWindow *>(window) != nullptr;
    return count;
}

} // namespace

// The calculator's way into the ledger: its keys and its context menu.
class TestLedgerLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        // The campaign the command line would use, which the window opens too.
        const QString path = folder.filePath("table.brackenfold");
        qputenv("BRACKENFOLD_CAMPAIGN", path.toLocal8Bit());
        ledger::Campaign campaign(path);
        campaign.add("Aria", 9);
        campaign.add("Bren", 9);
    }
    void init() { failOnQtWarnings(); }
    void cleanup() {
        if (LedgerWindow *window = openLedgerWindow())
            window->close();
        QTRY_COMPARE(ledgerWindows(), 0);
    }

    // A second Ctrl+L, pressed once the form is active again, must raise the existing ledger
    // rather than open another.
    void ctrlLOpensTheLedgerOnceAndRaisesIt() {
        FormFixture fixture;
        QVERIFY(fixture.showAndActivate());
        QTest::keySequence(fixture.form.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
        LedgerWindow *window = openLedgerWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), "Party ledger — table");
        QCOMPARE(window->partyModel()->rowCount(), 2);

        fixture.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.form.get()));
        QTest::keySequence(fixture.form.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(ledgerWindows(), 1);
        QTRY_VERIFY(window->isActiveWindow());
    }

    void ctrlRComposesTheSlidersEncounter() {
        FormFixture fixture;
        // The third and fourth slider values become the group's Challenge Rating (12) and count
        // (2), as the comparisons below show.
        fixture.setSliders({4, 9, 12, 2});
        QVERIFY(fixture.showAndActivate());
        QTest::keySequence(fixture.form.get(), QKeySequence(Qt::CTRL | Qt::Key_R));
        LedgerWindow *window = openLedgerWindow();
        QVERIFY(window);
        const AwardComposer *composer = window->awardComposerWidget();
        QCOMPARE(composer->groupCount(), 1);
        QCOMPARE(composer->challengeRatingBox(0)->currentText(), "12");
        QCOMPARE(composer->countBox(0)->value(), 2);
        // The ledger's party shares, whatever the calculator's party slider says.
        QTRY_COMPARE(composer->preview()->rowCount(), 2);
        QCOMPARE(composer->preview()->item(0, 2)->text(), QLocale().toString(8100));
        QCOMPARE(window->focusWidget(), composer->recordAwardButton());
    }

    // Ctrl+R, then Enter at once: the award is recorded, as the Record Award button has the focus.
    void enterRecordsTheEncounterRightAfterCtrlR() {
        const QString path = qEnvironmentVariable("BRACKENFOLD_CAMPAIGN");
        // Counted first because the campaign file is shared by all the tests, so earlier awards
        // may already be in it; entries(entries, 1) then reads only the one added here.
        const qint64 entries = ledger::Campaign(path).entryCount();
        FormFixture fixture;
        fixture.setSliders({4, 9, 12, 2});
        QVERIFY(fixture.showAndActivate());
        QTest::keySequence(fixture.form.get(), QKeySequence(Qt::CTRL | Qt::Key_R));
        LedgerWindow *window = openLedgerWindow();
        QVERIFY(window);
        // Enter goes wherever the focus is, so the test waits for the Record Award button to hold
        // it before pressing.
        QTRY_COMPARE(QApplication::focusWidget(),
                     window->awardComposerWidget()->recordAwardButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(ledger::Campaign(path).entryCount(), entries + 1);
        const QList<ledger::Entry> last = ledger::Campaign(path).entries(entries, 1);
        QCOMPARE(last.value(0).kind, ledger::EntryKind::Award);
        QCOMPARE(last.value(0).shares.value(0).xp, 8100);
    }

    void contextMenuOffersTheLedger_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the right mouse button on a result") << "mouse";
        QTest::newRow("the Menu key") << "menu key";
        QTest::newRow("Shift+F10") << "shift f10";
    }
    void contextMenuOffersTheLedger() {
        QFETCH(QString, how);
        FormFixture fixture;
        QVERIFY(fixture.showAndActivate());
        // The three rows open the same menu three ways; each must list the same three entries.
        if (how == u"mouse") {
            // As the platform sends it for a right click: to the control under the pointer,
            // which has no menu of its own and passes it on.
            QWidget *result = fixture.control("Label12");
            const QPoint at = result->rect().center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, result->mapToGlobal(at));
            QApplication::sendEvent(result, &click);
        } else if (how == u"menu key") {
            QTest::keyClick(fixture.form.get(), Qt::Key_Menu);
        } else {
            QTest::keyClick(fixture.form.get(), Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu *menu = nullptr;
        // The assignment sits inside the retried condition, so the active popup is looked up again
        // on each try until a QMenu appears.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QStringList entries;
        for (const QAction *action : menu->actions())
            entries.append(action->text() + u'\t' + action->shortcut().toString());
        // Each entry is its text, a tab and its shortcut, so a changed shortcut fails here as well
        // as a changed label.
        QCOMPARE(entries, (QStringList{"Party &Ledger\tCtrl+L", "&Record This Encounter…\tCtrl+R",
                                       "&Copy Award\tCtrl+C"}));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Escaping the menu must not open the ledger.
        QCOMPARE(ledgerWindows(), 0);
    }

    void recordThisEncounterChosenFromTheMenuByKeyboard() {
        FormFixture fixture;
        fixture.setSliders({4, 9, 3, 5});
        QVERIFY(fixture.showAndActivate());
        QTest::keyClick(fixture.form.get(), Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        // R picks "&Record This Encounter…" by its mnemonic, without the mouse.
        QTest::keyClick(menu, Qt::Key_R);
        LedgerWindow *window = nullptr;
        QTRY_VERIFY((window = openLedgerWindow()));
        QCOMPARE(window->awardComposerWidget()->challengeRatingBox(0)->currentText(), "3");
        QCOMPARE(window->awardComposerWidget()->countBox(0)->value(), 5);
    }

private:
    QTemporaryDir folder;
};

BRACKENFOLD_TEST_MAIN(TestLedgerLink)
#include "tst_ledgerlink.moc"
