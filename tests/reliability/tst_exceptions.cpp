#include "formfixture.h"

#include "tlabel.h"
#include "tmemo.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <csignal>
#include <stdexcept>

// Errors in event handlers: each is reported in one message box and the program goes
// on, keeping what the handler did before it failed; none escapes the event loop.

namespace {

// What the report showed, read while it was open.
struct Report {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<int> buttons;
};

DialogGuard::Check readInto(Report &report) {
    return [&report](QMessageBox *box) {
        report.caption = box->windowTitle();
        report.text = box->text();
        report.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            report.buttons << box->standardButton(button);
    };
}

// Runs `handler` from the event loop, as a control's event would, and returns once the
// loop has handled the events queued after it.
bool runFromEventLoop(const std::function<void()> &handler) {
    QEventLoop loop;
    bool later = false;
    QTimer::singleShot(0, &loop, [&handler] { runHandler(handler); });
    QTimer::singleShot(0, &loop, [&] {
        later = true;
        loop.quit();
    });
    QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0 && later;
}

// The program's window, with one cell of its award table spoilt: the calculation its
// creation handler runs then fails.
class SpoiltTableForm : public TForm1 {
protected:
    void buildLayout() override {
        TForm1::buildLayout();
        auto *memo = findChild<TMemo *>(QStringLiteral("Memo1"));
        QStringList lines = memo->toPlainText().split(u'\n');
        lines[0] = QStringLiteral("3OO");
        memo->setPlainText(lines.join(u'\n'));
    }
};

// A window whose creation handler fails after changing its caption.
class FailingCreateForm : public TForm {
protected:
    void buildLayout() override {
        connect(this, &TForm::OnCreate, this, [this] {
            runHandler([this] {
                setWindowTitle(QStringLiteral("half made"));
                throw Exception(QStringLiteral("Cannot read the table"));
            });
        });
    }
};

} // namespace

class TestExceptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnQtWarnings(); }
    void report_data();
    void report();
    void theLoopGoesOnAndKeepsWhatWasDone();
    void controlEventsGoOnAfterAFailure();
    void abortShowsNothing();
    void failingCreationIsReportedAndStartUpGoesOn();
    void spoiltTableAtStartIsReported();
    void endOfSessionDuringAReport();
};

void TestExceptions::report_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter gets a full stop") << "Boom"
                                             << "Boom.";
    QTest::newRow("full stop kept as it is") << "Done."
                                             << "Done.";
    QTest::newRow("ellipsis kept") << "Wait..."
                                   << "Wait...";
    QTest::newRow("trailing space gets nothing") << "ends with space "
                                                 << "ends with space ";
    QTest::newRow("exclamation mark, no full stop after it") << "x!"
                                                             << "x!";
    QTest::newRow("comma, no full stop after it") << "Saved,"
                                                  << "Saved,";
    QTest::newRow("digit gets a full stop") << "Error 42"
                                            << "Error 42.";
    QTest::newRow("slash, no full stop after it") << "Path /"
                                                  << "Path /";
    QTest::newRow("question mark, no full stop after it") << "Why?"
                                                          << "Why?";
    QTest::newRow("closing bracket, no full stop after it") << "Failed (see the log)"
                                                            << "Failed (see the log)";
    QTest::newRow("letter beyond ASCII")
        << QStringLiteral("Caf\u00e9") << QStringLiteral("Caf\u00e9.");
    QTest::newRow("empty message") << ""
                                   << "";
}

void TestExceptions::report() {
    QFETCH(QString, message);
    QFETCH(QString, shown);

    Report report;
    const int dialogs = DialogGuard::instance().expectMessageBox(readInto(report), [&] {
        QVERIFY(runFromEventLoop([&message] { throw Exception(message); }));
    });
    QCOMPARE(dialogs, 1);
    QCOMPARE(report.text, shown);
    QCOMPARE(report.caption, QStringLiteral("Brackenfold"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(report.buttons, QList<int>{QMessageBox::Ok});
}

void TestExceptions::theLoopGoesOnAndKeepsWhatWasDone() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    auto *label = fixture.control<TLabel>("Label12");

    // Errors of every kind: the program's own, the standard library's, and a thrown
    // value that is no exception class at all.
    const std::function<void()> failures[] = {
        [] { throw Exception(QStringLiteral("first")); },
        [] { throw std::overflow_error("Integer overflow"); },
        [] { throw 42; },
    };
    for (const auto &fail : failures) {
        Report report;
        const int dialogs = DialogGuard::instance().expectMessageBox(readInto(report), [&] {
            QVERIFY(runFromEventLoop([&] {
                label->setCaption(QStringLiteral("changed"));
                fail();
                label->setCaption(QStringLiteral("never"));
            }));
        });
        QCOMPARE(dialogs, 1);
        QVERIFY2(!report.text.isEmpty(), "the report says nothing");
        QCOMPARE(label->caption(), QStringLiteral("changed"));
        QVERIFY(fixture.form->isVisible());
    }
}

void TestExceptions::controlEventsGoOnAfterAFailure() {
    // A failing handler bound beside the window's own to a slider's change: the user's
    // key still moves the slider, the window's handler still runs, and the next key
    // press is handled as before.
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    auto *slider = fixture.control<TTrackBar>("TrackBarNP");
    int failures = 0;
    QObject::connect(slider, &TTrackBar::OnChange, fixture.form.get(), [&failures] {
        runHandler([&failures] {
            ++failures;
            throw std::runtime_error("slider handler failed");
        });
    });
    fixture.clickTab(0);
    slider->setFocus();

    Report report;
    int dialogs = DialogGuard::instance().expectMessageBox(
        readInto(report), [&] { QTest::keyClick(slider, Qt::Key_PageUp); });
    QCOMPARE(dialogs, 1);
    QCOMPARE(report.text, QStringLiteral("slider handler failed."));
    QCOMPARE(slider->value(), 3);
    QCOMPARE(fixture.control<TLabel>("Label3")->caption(), QStringLiteral("3"));
    QCOMPARE(fixture.control<TLabel>("Label13")->caption(), QStringLiteral("100"));

    dialogs = DialogGuard::instance().expectMessageBox(
        readInto(report), [&] { QTest::keyClick(slider, Qt::Key_Right); });
    QCOMPARE(dialogs, 1);
    QCOMPARE(failures, 2);
    QCOMPARE(slider->value(), 4);
    QCOMPARE(fixture.control<TLabel>("Label13")->caption(), QStringLiteral("75"));
}

void TestExceptions::abortShowsNothing() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    auto *label = fixture.control<TLabel>("Label12");
    const int dialogs = DialogGuard::instance().expectMessageBox(
        [](QMessageBox *box) { QFAIL(qPrintable(QStringLiteral("a report: ") + box->text())); },
        [&] {
            QVERIFY(runFromEventLoop([&] {
                label->setCaption(QStringLiteral("kept"));
                throw EAbort(QStringLiteral("quietly"));
            }));
        });
    QCOMPARE(dialogs, 0);
    QCOMPARE(label->caption(), QStringLiteral("kept"));
    QVERIFY(fixture.form->isVisible());
}

void TestExceptions::failingCreationIsReportedAndStartUpGoesOn() {
    FailingCreateForm *form = nullptr;
    Report report;
    const int dialogs = DialogGuard::instance().expectMessageBox(
        readInto(report), [&] { FormFixture::application()->CreateForm(form); });
    std::unique_ptr<FailingCreateForm> owned(form);
    QCOMPARE(dialogs, 1);
    QCOMPARE(report.text, QStringLiteral("Cannot read the table."));
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("half made"));
    QCOMPARE(FormFixture::application()->MainForm(), form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void TestExceptions::spoiltTableAtStartIsReported() {
    SpoiltTableForm *form = nullptr;
    Report report;
    const int dialogs = DialogGuard::instance().expectMessageBox(
        readInto(report), [&] { FormFixture::application()->CreateForm(form); });
    std::unique_ptr<SpoiltTableForm> owned(form);
    QCOMPARE(dialogs, 1);
    QVERIFY2(report.text.contains(u"3OO"), qPrintable(report.text));
    QVERIFY(report.text.endsWith(u'.'));
    QVERIFY(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->findChild<QWidget *>(QStringLiteral("Panel3"))->isVisible());
}

void TestExceptions::endOfSessionDuringAReport() {
    // The desktop ends the session while an error report is open: the report and the
    // window close, and the program ends with status 0 without asking anything.
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    int status = -1;
    QTimer::singleShot(0, fixture.form.get(),
                       [] { runHandler([] { throw Exception(QStringLiteral("Boom")); }); });
    QTimer::singleShot(10'000, fixture.form.get(), [] { QCoreApplication::exit(1); });
    const int dialogs = DialogGuard::instance().expectMessageBox(
        [](QMessageBox *) { std::raise(SIGTERM); }, [&] { status = QApplication::exec(); });
    QCOMPARE(dialogs, 1);
    QCOMPARE(status, 0);
    QVERIFY(!fixture.form->isVisible());
}

// The test library's crash handler stays off: the end of the session raises SIGTERM,
// which must reach the program's own handler.
BRACKENFOLD_TEST_MAIN_WITH_ARGUMENTS(TestExceptions, QStringLiteral("-nocrashhandler"))

#include "tst_exceptions.moc"
