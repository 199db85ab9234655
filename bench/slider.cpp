// The cost of one slider move: the handler, the repaint and the flush to the window
// system, for Brackenfold's window and, in the same process, for a bare Qt window that
// does comparable work per move (two label texts and one button shown or hidden).
//
//   bench_slider [--moves N] [--check] [--grab DIR] [--callgrind]
//
// --check, after the timing, ends with an error when any page of the window on screen
// differs from a full repaint of it; --grab saves pictures of each page, on screen and fully
// repainted, so that two builds can be compared pixel by pixel; --callgrind, under `valgrind
// --tool=callgrind --collect-atstart=no`, counts the instructions of a fixed series of moves of
// each window into two dumps.

#include "tapplication.h"
#include "tbitbtn.h"
#include "timage.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"
#include "unit1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QWindow>

#ifdef BRACKENFOLD_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Everything a real event loop would do after the move: layout requests, then the
// update request, which paints the dirty region and flushes it.
void settle() {
    QCoreApplication::sendPostedEvents();
}

// Under callgrind no timer may run between the moves: Qt's caches of fonts and pixmaps
// tidy themselves up on timers, which would make the count differ from run to run.
bool timersHeld = false;

void settleFully() {
    if (timersHeld) {
        QCoreApplication::sendPostedEvents();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

bool waitExposed(QWidget *window) {
    QElapsedTimer waited;
    waited.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (waited.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    settleFully();
    return true;
}

// One move of one window: what it changes and what to call between blocks of moves.
class Subject {
public:
    virtual ~Subject() = default;
    virtual QWidget *window() = 0;
    // Blocks of moves in one round; before each, `prepare` makes its slider visible.
    virtual int blocks() const = 0;
    virtual void prepare(int block) = 0;
    virtual void move(int block) = 0;
};

// A thumb dragged one step at a time, turning at either end.
struct Sweep {
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    int step = 1;

    int next() {
        if (value + step > maximum || value + step < minimum)
            step = -step;
        value += step;
        return value;
    }
};

class FormSubject : public Subject {
public:
    FormSubject() {
        tabs = control<TTabControl>("TabControl1");
        const char *names[] = {"TrackBarNP", "TrackBarAL", "TrackBarCR", "TrackBarNC"};
        for (const char *name : names) {
            auto *bar = control<TTrackBar>(name);
            bars.push_back(bar);
            sweeps.push_back({bar->minimum(), bar->maximum(), bar->value(), 1});
        }
    }

    template<class Control> Control *control(const char *name) {
        auto *found = Form1->findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            qFatal("the layout has no control %s", name);
        return found;
    }

    QWidget *window() override { return Form1; }
    int blocks() const override { return 4; }

    void prepare(int block) override {
        // Party holds the first two sliders, Creatures the other two; choosing the tab
        // goes through the tab bar as a click does.
        const int page = block < 2 ? 0 : 1;
        if (tabs->tabIndex() != page)
            tabs->tabBar()->setCurrentIndex(page);
    }

    void move(int block) override { bars[block]->setValue(sweeps[block].next()); }

    std::vector<TTrackBar *> bars;
    std::vector<Sweep> sweeps;
    TTabControl *tabs = nullptr;
};

class BareSubject : public Subject {
public:
    BareSubject() {
        bare.resize(240, 322);
        bare.setWindowTitle(QStringLiteral("Bare"));
        total = new QLabel(QStringLiteral("0"), &bare);
        total->move(160, 224);
        each = new QLabel(QStringLiteral("0"), &bare);
        each->move(160, 248);
        button = new QPushButton(QStringLiteral("Help"), &bare);
        button->setGeometry(88, 280, 65, 25);
    }

    QWidget *window() override { return &bare; }
    int blocks() const override { return 4; }
    void prepare(int) override {}

    void move(int) override {
        const int value = sweep.next();
        total->setText(QString::number(value * 450));
        each->setText(QString::number(value * 75));
        button->setVisible(!button->isVisible());
    }

    QWidget bare;
    QLabel *total = nullptr;
    QLabel *each = nullptr;
    QPushButton *button = nullptr;
    Sweep sweep{1, 20, 1, 1};
};

constexpr int movesPerBlock = 25;

// Times `rounds` rounds of every block of `subject`, one sample per move.
void timeRounds(Subject &subject, int rounds, std::vector<qint64> &samples) {
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (int block = 0; block < subject.blocks(); ++block) {
            subject.prepare(block);
            settleFully();
            for (int i = 0; i < movesPerBlock; ++i) {
                timer.start();
                subject.move(block);
                settle();
                samples.push_back(timer.nsecsElapsed());
            }
        }
    }
}

double medianMs(std::vector<qint64> samples) {
    if (samples.empty())
        return 0;
    auto middle = samples.begin() + samples.size() / 2;
    std::nth_element(samples.begin(), middle, samples.end());
    return double(*middle) / 1e6;
}

QImage onScreen(QWidget *window) {
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage repainted(QWidget *window) {
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void runTiming(FormSubject &form, BareSubject &bare, int moves) {
    const int perRound = form.blocks() * movesPerBlock;
    const int rounds = std::max(1, (moves + perRound - 1) / perRound);
    // One untimed round each, so that caches, glyphs and pixmaps are warm.
    std::vector<qint64> ignored;
    timeRounds(form, 1, ignored);
    timeRounds(bare, 1, ignored);

    std::vector<qint64> formSamples, bareSamples;
    // Alternating rounds, so that both see the same machine.
    for (int round = 0; round < rounds; ++round) {
        timeRounds(form, 1, formSamples);
        timeRounds(bare, 1, bareSamples);
    }
    const double formMs = medianMs(formSamples);
    const double bareMs = medianMs(bareSamples);
    std::printf("One slider move, handler + repaint + flush (%s), %zu moves each:\n",
                qPrintable(QGuiApplication::platformName()), formSamples.size());
    std::printf("  %-38s median %.4f ms\n", "bare Qt window (2 labels, 1 button)", bareMs);
    std::printf("  %-38s median %.4f ms\n", "Brackenfold (4 sliders)", formMs);
    std::printf("  %-38s %.2f\n", "ratio", bareMs > 0 ? formMs / bareMs : 0.0);
    std::fflush(stdout);
}

int runCheck(FormSubject &form) {
    for (int page : {0, 1, 2}) {
        form.tabs->tabBar()->setCurrentIndex(page);
        settleFully();
        if (onScreen(Form1) != repainted(Form1)) {
            std::fprintf(stderr, "page %d on screen differs from a full repaint\n", page);
            return 1;
        }
    }
    std::printf("check: every page on screen matches a full repaint after the moves\n");
    return 0;
}

int runGrab(FormSubject &form, const QString &directory) {
    QDir().mkpath(directory);
    int index = 0;
    const auto save = [&](const char *what) {
        settleFully();
        ++index;
        const QString base =
            QStringLiteral("%1/%2-%3").arg(directory).arg(index).arg(QString::fromLatin1(what));
        onScreen(Form1).save(base + QStringLiteral("-screen.png"));
        repainted(Form1).save(base + QStringLiteral("-render.png"));
    };
    const auto setTo = [&](int bar, int value) {
        while (form.bars[bar]->value() != value) {
            form.bars[bar]->setValue(form.bars[bar]->value() +
                                     (form.bars[bar]->value() < value ? 1 : -1));
            settle();
        }
    };
    save("about");
    form.tabs->tabBar()->setCurrentIndex(0);
    save("party");
    setTo(0, 4);
    setTo(1, 9);
    save("party-moved");
    setTo(0, 10);
    setTo(1, 1);
    setTo(1, 20);
    save("party-far");
    form.tabs->tabBar()->setCurrentIndex(1);
    save("creatures");
    setTo(2, 13);
    setTo(3, 7);
    save("creatures-moved");
    setTo(2, 1);
    save("creatures-na");
    form.control<TBitBtn>("BitBtnHelp")->click();
    save("help");
    QMetaObject::invokeMethod(form.control<QWidget>("SpeedButton1"), "click");
    save("help-closed");
    setTo(2, 18);
    setTo(3, 25);
    setTo(0, 1);
    save("creatures-end");
    form.tabs->tabBar()->setCurrentIndex(2);
    save("about-again");
    Q_EMIT form.control<TImage>("Image2")->OnClick();
    save("about-more");
    form.control<TBitBtn>("BitBtn2")->click();
    save("about-less");
    std::printf("grab: saved %d pictures of each kind to %s\n", index, qPrintable(directory));
    return 0;
}

#ifdef BRACKENFOLD_HAVE_CALLGRIND
void countInstructions(Subject &subject, const char *dump) {
    std::vector<qint64> ignored;
    timeRounds(subject, 1, ignored);
    CALLGRIND_ZERO_STATS;
    for (int block = 0; block < subject.blocks(); ++block) {
        subject.prepare(block);
        settleFully();
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < movesPerBlock; ++i) {
            subject.move(block);
            settle();
        }
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT(dump);
}
#endif

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.Initialize();
    application.SetTitle(QStringLiteral("Brackenfold"));
    application.CreateForm(Form1);

    int moves = 10000;
    bool check = false;
    bool callgrind = false;
    QString grab;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--moves") && i + 1 < arguments.size())
            moves = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--check"))
            check = true;
        else if (arguments[i] == QLatin1String("--callgrind"))
            callgrind = true;
        else if (arguments[i] == QLatin1String("--grab") && i + 1 < arguments.size())
            grab = arguments[++i];
        else {
            std::fprintf(stderr, "usage: bench_slider [--moves N] [--check] [--grab DIR] "
                                 "[--callgrind]\n");
            return 2;
        }
    }

    FormSubject form;
    Form1->show();
    if (!waitExposed(Form1)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    if (!grab.isEmpty())
        return runGrab(form, grab);

    BareSubject bare;
    bare.window()->show();
    if (!waitExposed(bare.window())) {
        std::fprintf(stderr, "the bare window was never shown\n");
        return 1;
    }
    if (callgrind) {
#ifdef BRACKENFOLD_HAVE_CALLGRIND
        timersHeld = true;
        countInstructions(form, "brackenfold");
        countInstructions(bare, "bare");
        std::printf("callgrind: %d moves of each window counted\n", form.blocks() * movesPerBlock);
        return 0;
#else
        std::fprintf(stderr, "built without valgrind/callgrind.h\n");
        return 2;
#endif
    }
    runTiming(form, bare, moves);
    return check ? runCheck(form) : 0;
}
