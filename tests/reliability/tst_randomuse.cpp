/*
 * Drives the form through a long random sequence of user actions. After each one it checks
 * sliders, value labels, award results, help overlay, pages and information panel against a small
 * model kept in Session. Session's constructor shows the window. randomAction draws only among the
 * kinds possibleKinds finds doable. apply snapshots slider values and clears the change counts
 * before perform, and violation compares the window with the model afterwards. replay rebuilds a
 * fresh Session for any sequence, shrink uses it to cut a failing sequence down, and the test
 * function seeds the generator, runs, and reports.
 */
#include "formfixture.h"

#include "layouttable.h"
#include "tbitbtn.h"
#include "timage.h"
#include "tlabel.h"
#include "tpanel.h"
#include "tspeedbutton.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QTabBar>

#include <array>
#include <random>

// Long random use of the window, as a user could: only controls that are shown, enabled
// and not covered get clicked, keys go to whatever has the focus. After every action
// the window must be in a state the rules allow; on a fault the test prints the seed
// and the shortest sequence of actions it finds that still fails.

namespace {

// The order matters: `performed` is indexed by size_t(kind), and the report names its nine counts
// in this order.
enum class Kind {
    SliderKey,   // a navigation key to the focused control
    SliderClick, // a click on a slider, on its track or its handle
    SliderSet,   // a slider set to a value, as a wheel or assistive tool does
    TabClick,    // a click on a tab
    Activate,    // Space or Enter on the focused button or picture
    HelpClick,   // the Help button
    TickClick,   // the tick that closes the help overlay
    BannerClick, // the banner on the About page
    PanelClose,  // the information panel's Close button
};

// Built as Action{kind}, so target and value start at 0 until randomAction fills in what the kind
// needs.
struct Action {
    Kind kind;
    int target = 0; // slider or tab index
    // For SliderClick a negative value means the handle rather than a point on the track.
    int value = 0;  // key, slider value, or where along the track, in thousandths

    QString text() const;
};

// Index i names the same slider here, in valueLabels and in Session::sliders; violation reads
// indexes 0 to 3 as players, level, CR and creatures.
const char *const sliderNames[] = {"TrackBarNP", "TrackBarAL", "TrackBarCR", "TrackBarNC"};
const char *const valueLabels[] = {"Label3", "Label4", "Label6", "Label1"};
// Drawn uniformly for SliderKey. Tab and Backtab move the focus, so later keys and Activate reach
// other controls.
const int navigationKeys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,    Qt::Key_Down,
                              Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End,
                              Qt::Key_Tab,    Qt::Key_Backtab,  Qt::Key_Escape};

// Used only to list the shortest failing sequence in the report.
QString Action::text() const {
    switch (kind) {
    case Kind::SliderKey:
        return QStringLiteral("key %1 to the focused control").arg(QKeySequence(value).toString());
    case Kind::SliderClick:
        return value < 0 ? QStringLiteral("click on the handle of %1").arg(sliderNames[target])
                         : QStringLiteral("click on %1 at %2/1000 of the track")
                               .arg(sliderNames[target])
                               .arg(value);
    case Kind::SliderSet:
        return QStringLiteral("set %1 to %2").arg(sliderNames[target]).arg(value);
    case Kind::TabClick:
        return QStringLiteral("click on tab %1").arg(target);
    case Kind::Activate:
        return QStringLiteral("key %1 to the focused button").arg(QKeySequence(value).toString());
    case Kind::HelpClick:
        return QStringLiteral("click on Help");
    case Kind::TickClick:
        return QStringLiteral("click on the tick");
    case Kind::BannerClick:
        return QStringLiteral("click on the banner");
    case Kind::PanelClose:
        return QStringLiteral("click on the information panel's Close");
    }
    return {};
}

// Reaches QSlider's style option, protected, to find its track and handle on screen.
struct SliderGeometry : QSlider {
    using QSlider::initStyleOption;
};

// The using-declaration names QSlider's own member, so the member pointer applies to any QSlider
// without a cast. The rectangle is in the slider's own coordinates, as click expects.
QRect sliderPart(const QSlider *slider, QStyle::SubControl part) {
    QStyleOptionSlider option;
    (slider->*(&SliderGeometry::initStyleOption))(&option);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider);
}

// One window under random use, with what the rules say it must show.
class Session {
public:
    // Keeps a reference to `table`, so the caller's list must outlive the session. Each slider's
    // OnChange bumps its own count, and the slider is the connection's context.
    explicit Session(const QStringList &table)
        : table(table) {
        for (int i = 0; i < 4; ++i) {
            sliders[i] = fixture.control<TTrackBar>(sliderNames[i]);
            QObject::connect(sliders[i], &TTrackBar::OnChange, sliders[i],
                             [this, i] { ++changeNotices[i]; });
        }
        // False when the window never became active. Every caller checks it before use, since
        // userCanClick refuses everything in an inactive window.
        ready = fixture.showAndActivate();
        for (int i = 0; i < 4; ++i)
            before.values[i] = sliders[i]->value();
    }

    bool ready = false;

    // What the user can do now.
    QList<Kind> possibleKinds() {
        // Kinds are repeated to weight the draw. With everything available the list holds 13
        // entries: SliderKey 3 of 13, SliderClick 2 of 13, and every other kind 1 of 13. The
        // slider kinds go in once, as soon as any one slider can be clicked at its centre.
        QList<Kind> kinds;
        for (TTrackBar *slider : sliders) {
            if (userCanClick(slider, slider->rect().center())) {
                kinds << Kind::SliderClick << Kind::SliderClick << Kind::SliderSet;
                break;
            }
        }
        if (QApplication::focusWidget())
            kinds << Kind::SliderKey << Kind::SliderKey << Kind::SliderKey;
        if (activatable(QApplication::focusWidget()))
            kinds << Kind::Activate;
        // Only tab 0's centre is tested here; perform tests the point of the tab actually drawn.
        if (userCanClick(tabBar(), tabBar()->tabRect(0).center()))
            kinds << Kind::TabClick;
        if (userCanClick(control("BitBtnHelp")))
            kinds << Kind::HelpClick;
        if (userCanClick(control("SpeedButton1")))
            kinds << Kind::TickClick;
        if (userCanClick(control("Image2")))
            kinds << Kind::BannerClick;
        if (userCanClick(control("BitBtn2")))
            kinds << Kind::PanelClose;
        return kinds;
    }

    Action randomAction(std::mt19937 &random) {
        const QList<Kind> kinds = possibleKinds();
        const auto pick = [&random](int count) {
            return std::uniform_int_distribution<int>(0, count - 1)(random);
        };
        // An empty list falls back to SliderKey, which perform skips when nothing has the focus.
        Action action{kinds.isEmpty() ? Kind::SliderKey : kinds[pick(int(kinds.size()))]};
        switch (action.kind) {
        case Kind::SliderKey:
            action.value = navigationKeys[pick(int(std::size(navigationKeys)))];
            break;
        case Kind::SliderClick:
        case Kind::SliderSet: {
            QList<int> shown;
            for (int i = 0; i < 4; ++i) {
                if (userCanClick(sliders[i], sliders[i]->rect().center()))
                    shown << i;
            }
            // `shown` is not empty here: possibleKinds added these kinds only after the same test
            // passed for some slider, and nothing has changed in between.
            action.target = shown[pick(int(shown.size()))];
            const TTrackBar *slider = sliders[action.target];
            if (action.kind == Kind::SliderSet)
                action.value = slider->minimum() + pick(slider->maximum() - slider->minimum() + 1);
            else
                action.value = pick(5) == 0 ? -1 : pick(1001);
            break;
        }
        case Kind::TabClick:
            // Any tab may be drawn, not just a visible or uncovered one; perform skips the click
            // when its point cannot be clicked.
            action.target = pick(tabBar()->count());
            break;
        case Kind::Activate:
            action.value = pick(2) == 0 ? Qt::Key_Space : Qt::Key_Return;
            break;
        default:
            break;
        }
        return action;
    }

    // Does what the action says if the user could do it now; false when it was skipped.
    bool apply(const Action &action) {
        // Snapshot of the state before the action, so violation can tell what this one action
        // changed.
        before = {};
        for (int i = 0; i < 4; ++i) {
            before.values[i] = sliders[i]->value();
            // Cleared so that violation only counts change notices caused by this action.
            changeNotices[i] = 0;
        }
        before.tab = tabIndex();
        clickedTab = -1;
        const bool done = perform(action);
        // Lets posted events run before violation reads the window.
        QCoreApplication::processEvents();
        // Only actions that were carried out are counted for the report.
        if (done)
            ++performed[size_t(action.kind)];
        return done;
    }

    // Empty while the window shows what the rules allow, else what is wrong.
    QString violation() {
        bool recalculated = false;
        for (int i = 0; i < 4; ++i) {
            const int value = sliders[i]->value();
            // A slider may only move if it announced the change at least once.
            if (value != before.values[i] && changeNotices[i] == 0)
                return QStringLiteral("%1 moved from %2 to %3 without a change notice")
                    .arg(sliderNames[i])
                    .arg(before.values[i])
                    .arg(value);
            // Any change notice means the results were worked out again.
            recalculated = recalculated || changeNotices[i] > 0;
            const QString shown = caption(valueLabels[i]);
            if (shown != QString::number(value))
                return QStringLiteral("%1 is at %2 but %3 shows %4")
                    .arg(sliderNames[i])
                    .arg(value)
                    .arg(valueLabels[i], shown);
        }
        // A fresh result brings the Help button back, so a dismissal holds only until the next
        // recalculation.
        if (recalculated)
            helpDismissed = false;

        const int np = sliders[0]->value(), al = sliders[1]->value();
        const int cr = sliders[2]->value(), nc = sliders[3]->value();
        // The table holds 20 entries per level, indexed by CR from 1. For example, level 1 with CR
        // 1 gives index 0, and level 3 with CR 5 gives 5 + 40 - 1 = 44.
        const QString cell = table.value(cr + 20 * (al - 1) - 1);
        // Either mark means no award; both result labels must then read N/A.
        const bool noAward = cell == u"**" || cell == u"-";
        const QString total = noAward ? QStringLiteral("N/A") : QString::number(cell.toInt() * nc);
        // Integer division truncates. Cell 300 with 2 creatures and 4 players shows 600 and 150;
        // cell 100 with 1 creature and 3 players shows 100 and 33.
        const QString each =
            noAward ? QStringLiteral("N/A") : QString::number(cell.toInt() * nc / np);
        if (caption("Label12") != total || caption("Label13") != each)
            return QStringLiteral("players %1, level %2, CR %3, creatures %4 (cell %5) show %6 / "
                                  "%7, not %8 / %9")
                .arg(np)
                .arg(al)
                .arg(cr)
                .arg(nc)
                .arg(cell, caption("Label12"), caption("Label13"), total, each);

        const bool helpShown = shownInWindow("BitBtnHelp");
        // The Help button must be shown exactly when there is no award and Help has not been
        // pressed since the last recalculation.
        if (helpShown != (noAward && !helpDismissed))
            return QStringLiteral("the Help button is %1 with %2%3")
                .arg(helpShown ? u"shown" : u"hidden", noAward ? u"no award" : u"an award",
                     helpDismissed ? u", the overlay opened since the last result" : u"");
        if (shownInWindow("PanelHelp") != helpOverlay)
            return QStringLiteral("the help overlay is %1, it should be %2")
                .arg(shownInWindow("PanelHelp") ? u"open" : u"closed",
                     helpOverlay ? u"open" : u"closed");

        const int tab = tabIndex();
        // clickedTab is set only by a TabClick that was carried out, and that click must select
        // the clicked tab.
        if (clickedTab >= 0 && tab != clickedTab)
            return QStringLiteral("a click on tab %1 left tab %2 selected")
                .arg(clickedTab)
                .arg(tab);
        if (QString wrong = pageViolation(tab); !wrong.isEmpty())
            return wrong;

        if (shownInWindow("Panel5") != infoPanel)
            return QStringLiteral("the information panel is %1, it should be %2")
                .arg(shownInWindow("Panel5") ? u"open" : u"closed",
                     infoPanel ? u"open" : u"closed");
        // The window's width follows the panel: 440 while it is open, 240 while it is closed.
        const int width = fixture.form->width();
        const int expected = infoPanel ? 440 : 240;
        if (width != expected)
            return QStringLiteral("the window is %1 wide with the panel %2, not %3")
                .arg(width)
                .arg(infoPanel ? u"open" : u"closed")
                .arg(expected);
        if (!fixture.form->isVisible())
            return QStringLiteral("the window closed");
        return {};
    }

    // Counts of what ran, for the report.
    std::array<int, 9> performed{};

private:
    // Slider values and tab as they stood just before the latest action.
    struct Before {
        std::array<int, 4> values{};
        int tab = -1;
    };

    QWidget *control(const char *name) const { return fixture.control(name); }
    QString caption(const char *label) const { return fixture.control<TLabel>(label)->caption(); }
    QTabBar *tabBar() const { return fixture.control<TTabControl>("TabControl1")->tabBar(); }
    int tabIndex() const { return fixture.control<TTabControl>("TabControl1")->tabIndex(); }
    bool shownInWindow(const char *name) const {
        return control(name)->isVisibleTo(fixture.form.get());
    }

    // Shown, enabled and the topmost control under the point, in an active window.
    bool userCanClick(QWidget *widget, QPoint at = {-1, -1}) const {
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        if (!widget->isVisible() || !widget->isEnabled() || !fixture.form->isActiveWindow())
            return false;
        QWidget *hit = fixture.form->childAt(widget->mapTo(fixture.form.get(), at));
        return hit && (hit == widget || widget->isAncestorOf(hit));
    }

    // Only these four controls are modelled as reacting to Space and Enter, through pressed.
    bool activatable(QWidget *focused) const {
        return focused && focused->isVisible() &&
               (focused == control("BitBtnHelp") || focused == control("SpeedButton1") ||
                focused == control("Image2") || focused == control("BitBtn2"));
    }

    // `at` is in the widget's coordinates; no modifier keys are held.
    void click(QWidget *widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

    // What a click on, or a key press of, one of the buttons means to the rules.
    void pressed(QWidget *widget) {
        if (widget == control("BitBtnHelp")) {
            helpOverlay = true;
            helpDismissed = true;
        } else if (widget == control("SpeedButton1")) {
            helpOverlay = false;
        } else if (widget == control("Image2")) {
            infoPanel = true;
        } else if (widget == control("BitBtn2")) {
            infoPanel = false;
        }
    }

    // The model changes only when the click was actually sent.
    bool clickButton(const char *name) {
        QWidget *button = control(name);
        if (!userCanClick(button))
            return false;
        click(button, button->rect().center());
        pressed(button);
        return true;
    }

    // True when the input was sent. Each `break` means the user could not have done this now, so
    // the function ends by returning false.
    bool perform(const Action &action) {
        switch (action.kind) {
        case Kind::SliderKey: {
            QWidget *focused = QApplication::focusWidget();
            if (!focused || !fixture.form->isActiveWindow())
                break;
            // Sends a press and a release to whichever widget holds the focus.
            QTest::keyClick(focused, Qt::Key(action.value));
            return true;
        }
        case Kind::SliderClick: {
            TTrackBar *slider = sliders[action.target];
            const QRect track = sliderPart(slider, QStyle::SC_SliderGroove);
            const QPoint at = action.value < 0
                                  ? sliderPart(slider, QStyle::SC_SliderHandle).center()
                                  : QPoint(track.left() + track.width() * action.value / 1000,
                                           track.center().y());
            // Checked at the exact point, since part of a slider may be covered while its centre
            // is not.
            if (!userCanClick(slider, at))
                break;
            click(slider, at);
            return true;
        }
        case Kind::SliderSet: {
            TTrackBar *slider = sliders[action.target];
            if (!userCanClick(slider, slider->rect().center()))
                break;
            // Sets the value directly, with no mouse or key event, as a wheel or assistive tool
            // would.
            slider->setValue(action.value);
            return true;
        }
        case Kind::TabClick: {
            const QPoint at = tabBar()->tabRect(action.target).center();
            if (!userCanClick(tabBar(), at))
                break;
            click(tabBar(), at);
            clickedTab = action.target;
            return true;
        }
        case Kind::Activate: {
            QWidget *focused = QApplication::focusWidget();
            if (!activatable(focused) || !focused->isEnabled())
                break;
            QTest::keyClick(focused, Qt::Key(action.value));
            // Both Space and Enter are modelled as pressing the button, whichever was drawn.
            pressed(focused);
            return true;
        }
        case Kind::HelpClick:
            return clickButton("BitBtnHelp");
        case Kind::TickClick:
            return clickButton("SpeedButton1");
        case Kind::BannerClick:
            return clickButton("Image2");
        case Kind::PanelClose:
            return clickButton("BitBtn2");
        }
        return false;
    }

    // Which controls each of the three pages shows; the help overlay hides them all.
    QString pageViolation(int tab) const {
        struct Row {
            const char *name;
            std::array<bool, 3> shownOnPage;
        };
        static const Row rows[] = {
            {"GroupBox3", {true, false, false}}, {"GroupBox4", {false, true, false}},
            {"Panel3", {false, false, true}},    {"Image2", {false, false, true}},
            {"Label9", {true, true, false}},     {"Label10", {true, true, false}},
            {"Label12", {true, true, false}},    {"Label13", {true, true, false}},
        };
        // Any selection outside 0 to 2 is itself a fault, and this check also keeps the index into
        // shownOnPage in range.
        if (tab < 0 || tab > 2)
            return QStringLiteral("tab %1 is selected").arg(tab);
        for (const Row &row : rows) {
            // The help overlay hides whatever it covers, pages and results alike.
            const bool shown = row.shownOnPage[size_t(tab)] && !helpOverlay;
            if (shownInWindow(row.name) != shown)
                return QStringLiteral("%1 is %2 on page %3")
                    .arg(QLatin1String(row.name), shownInWindow(row.name) ? u"shown" : u"hidden")
                    .arg(tab);
        }
        return {};
    }

    FormFixture fixture;
    // Borrowed from the caller; the award table has 400 entries in level-major order.
    const QStringList &table;
    std::array<TTrackBar *, 4> sliders{};
    std::array<int, 4> changeNotices{};
    // Snapshot that apply refreshes before every action.
    Before before;
    int clickedTab = -1;

    // The model: what the window should show, changed only through pressed.
    bool helpOverlay = false;
    bool helpDismissed = false;
    bool infoPanel = false;
};

// Result of a run; `message` is empty when `at` is -1.
struct Failure {
    int at = -1; // index of the action after which the rules broke, -1 if none did
    QString message;
};

// Replays actions on a fresh window, checking after each.
Failure replay(const QStringList &table, const QList<Action> &actions) {
    // Each replay builds its own window, so no state is left over from the runs before.
    Session session(table);
    if (!session.ready)
        return {0, QStringLiteral("the window did not become active")};
    if (QString wrong = session.violation(); !wrong.isEmpty())
        return {0, QStringLiteral("before any action: ") + wrong};
    for (int i = 0; i < actions.size(); ++i) {
        // Skipped actions stay in the sequence; apply checks afresh whether each one can be done
        // at that point.
        session.apply(actions[i]);
        if (QString wrong = session.violation(); !wrong.isEmpty())
            return {i, wrong};
    }
    return {};
}

// The failing actions cut down, one chunk at a time, to a sequence that still fails
// and from which no single action can be left out.
QList<Action> shrink(const QStringList &table, QList<Action> actions) {
    // Limits the search to two minutes, so a long sequence can come back only partly cut down.
    QElapsedTimer spent;
    spent.start();
    qsizetype chunks = 2;
    while (actions.size() >= 2 && spent.elapsed() < 120'000) {
        // Ceiling division. For example, 10 actions in 2 chunks gives chunks of 5, and in 3 chunks
        // gives chunks of 4, the last one holding 2.
        const qsizetype chunk = (actions.size() + chunks - 1) / chunks;
        bool cut = false;
        for (qsizetype start = 0; start < actions.size(); start += chunk) {
            // The sequence with the chunk [start, start + chunk) left out.
            QList<Action> rest = actions.mid(0, start) + actions.mid(start + chunk);
            const Failure failure = replay(table, rest);
            if (failure.at >= 0) {
                // Actions after the new point of failure are not needed, so they are dropped as
                // well.
                actions = rest.mid(0, failure.at + 1);
                // After a successful cut the split becomes coarser again, but never fewer than 2
                // chunks.
                chunks = qMax<qsizetype>(chunks - 1, 2);
                cut = true;
                break;
            }
        }
        if (!cut) {
            // No single action could be left out, so the sequence is as short as this method gets
            // it.
            if (chunk == 1)
                break;
            // Finer chunks for the next pass, never more chunks than there are actions.
            chunks = qMin(chunks * 2, actions.size());
        }
    }
    return actions;
}

} // namespace

class TestRandomUse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rulesHoldThroughRandomUse();
};

namespace {

// The handler that was in place before, saved in initTestCase; every message not filtered out is
// passed on to it.
QtMessageHandler testLogger = nullptr;

// The offscreen platform says on every resize of the fixed-size window that it ignores
// size hints; thousands of those would bury the report.
void withoutSizeHintNotes(QtMsgType type, const QMessageLogContext &context,
                          const QString &message) {
    if (type == QtWarningMsg && message.startsWith(u"This plugin does not support"))
        return;
    // Everything else goes on, where the catch-all failOnWarning pattern can see it.
    testLogger(type, context, message);
}

} // namespace

void TestRandomUse::initTestCase() {
    testLogger = qInstallMessageHandler(withoutSizeHintNotes);
    // Any other complaint of Qt's, such as a handler bound to a missing signal, fails.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void TestRandomUse::rulesHoldThroughRandomUse() {
    const QStringList table = awardTableFromLayout();
    // 400 entries: 20 levels of 20 CRs each, as violation indexes them.
    QCOMPARE(table.size(), 400);

    bool ok = false;
    // `ok` is false when the variable is unset or not a number; the fixed seed then makes every
    // run repeat the same sequence.
    const uint seed = qEnvironmentVariableIntValue("BRACKENFOLD_RANDOM_SEED", &ok);
    const uint usedSeed = ok ? seed : 20030214u;
    // Counts actions carried out, not actions drawn.
    const int wanted = qEnvironmentVariableIsSet("BRACKENFOLD_RANDOM_ACTIONS")
                           ? qEnvironmentVariableIntValue("BRACKENFOLD_RANDOM_ACTIONS")
                           : 10'000;
    std::mt19937 random(usedSeed);

    QList<Action> actions;
    Failure failure;
    std::array<int, 9> performed{};
    {
        Session session(table);
        QVERIFY(session.ready);
        QCOMPARE(session.violation(), QString());
        int applied = 0;
        while (applied < wanted) {
            const Action action = session.randomAction(random);
            // Skipped actions are kept too. Each draw depends on the window's state, so only the
            // full list replays the same run.
            actions << action;
            if (session.apply(action))
                ++applied;
            if (QString wrong = session.violation(); !wrong.isEmpty()) {
                // Index of the action after which the rules first broke.
                failure = {int(actions.size()) - 1, wrong};
                break;
            }
        }
        performed = session.performed;
        qInfo("seed %u: %d actions applied (%d drawn): %d keys, %d slider clicks, %d slider "
              "settings, %d tab clicks, %d button keys, %d Help, %d tick, %d banner, %d panel "
              "Close",
              usedSeed, applied, int(actions.size()), performed[0], performed[1], performed[2],
              performed[3], performed[4], performed[5], performed[6], performed[7], performed[8]);
    }
    if (failure.at < 0)
        return;

    // Only the actions up to and including the failing one are passed on.
    const QList<Action> shortest = shrink(table, actions.mid(0, failure.at + 1));
    // Replayed once more for the message of the shortest sequence, which may differ from the first
    // fault.
    const Failure last = replay(table, shortest);
    QString report = QStringLiteral("seed %1 (set BRACKENFOLD_RANDOM_SEED=%1 to repeat): after "
                                    "action %2: %3\nshortest failing sequence found (%4 "
                                    "actions), ending in: %5\n")
                         .arg(usedSeed)
                         .arg(failure.at + 1)
                         .arg(failure.message)
                         .arg(shortest.size())
                         .arg(last.message);
    for (int i = 0; i < shortest.size(); ++i)
        report += QStringLiteral("  %1. %2\n").arg(i + 1).arg(shortest[i].text());
    QFAIL(qPrintable(report));
}

// The shared main from testmain.h: the offscreen platform unless one is set, the program's
// application object, and the dialog guard.
BRACKENFOLD_TEST_MAIN(TestRandomUse)
#include "tst_randomuse.moc"
