// Typing creatures' names letter by letter into the Plan page's creature field, each keystroke
// timed to the suggestions' list repainted, against a bare Qt completer over the same names:
// a QLineEdit with a QCompleter on a QStringListModel, filtering as Qt does by what a name
// contains. Both in one process, name by name in turn, each first in turn. The goal: each
// keystroke's list repainted within one 60 Hz frame, 16 ms, at the 90th percentile.
//
// usage: bench_completion [--names N] [--smoke]

#include "catalogue.h"
#include "creaturecompletion.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Notes when a view's viewport paints.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

struct Field {
    QLineEdit *edit = nullptr;
    QCompleter *completer = nullptr;
    PaintWatch watch;
};

// One letter typed, and the time until the list has painted (or, when nothing answers and the
// list stays hidden, until the events the letter caused are handled).
double typeLetter(Field &field, QChar letter) {
    field.watch.painted = false;
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(field.edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(field.edit, &release);
    while (!field.watch.painted && clock.elapsed() < 200) {
        QCoreApplication::processEvents();
        if (!field.completer->popup()->isVisible())
            break;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

void clear(Field &field) {
    field.edit->clear();
    field.completer->popup()->hide();
    QCoreApplication::processEvents();
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::min(values.size() - 1, std::size_t(share * double(values.size())));
    return values[at];
}

} // namespace

int main(int argc, char **argv) {
    // Offscreen, each list that drops down says that the platform cannot raise it or grab the
    // keyboard for it; what matters here is printed below.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (!text.startsWith(QStringLiteral("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
        if (type == QtFatalMsg)
            std::abort();
    });
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool smoke = arguments.contains(QStringLiteral("--smoke"));
    qsizetype wanted = smoke ? 5 : 200;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--names"));
        at > 0 && at + 1 < arguments.size())
        wanted = arguments.at(at + 1).toLongLong();

    // The d20 lists, the longer: every creature's name is one the bare completer knows too.
    const award::Rules rules = award::Rules::D20;
    QStringList names;
    for (const creatures::Creature &creature : creatures::Catalogue::builtIn().creatures()) {
        if (creature.rules == rules)
            names.append(creature.name);
    }
    if (names.isEmpty()) {
        std::fprintf(stderr, "bench_completion: no creatures\n");
        return 1;
    }
    QStringList typed;
    const qsizetype step = std::max<qsizetype>(1, names.size() / wanted);
    for (qsizetype i = 0; i < names.size() && typed.size() < wanted; i += step)
        typed.append(names.at(i));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    Field ours;
    ours.edit = new QLineEdit(&window);
    auto *completion = new CreatureCompletion(ours.edit);
    completion->setRules(rules);
    ours.completer = completion->completer();
    Field bare;
    bare.edit = new QLineEdit(&window);
    bare.completer = new QCompleter(new QStringListModel(names, &window), &window);
    bare.completer->setCaseSensitivity(Qt::CaseInsensitive);
    bare.completer->setFilterMode(Qt::MatchContains);
    bare.completer->setMaxVisibleItems(CreatureCompletion::suggestionCount);
    bare.edit->setCompleter(bare.completer);
    layout->addWidget(ours.edit);
    layout->addWidget(bare.edit);
    window.resize(480, 120);
    window.show();
    for (Field *field : {&ours, &bare})
        field->completer->popup()->viewport()->installEventFilter(&field->watch);
    QCoreApplication::processEvents();

    std::vector<double> oursTimes;
    std::vector<double> bareTimes;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QString &name = typed.at(i);
        Field *order[2] = {&ours, &bare};
        if (i % 2)
            std::swap(order[0], order[1]);
        for (Field *field : order) {
            field->edit->setFocus();
            for (const QChar letter : name) {
                const double time = typeLetter(*field, letter);
                (field == &ours ? oursTimes : bareTimes).push_back(time);
            }
            clear(*field);
        }
    }

    const double oursMedian = percentile(oursTimes, 0.5);
    const double oursP90 = percentile(oursTimes, 0.9);
    const double bareMedian = percentile(bareTimes, 0.5);
    const double bareP90 = percentile(bareTimes, 0.9);
    std::printf("Typing %lld names of %lld letter by letter (%zu keystrokes each), keystroke to "
                "the list repainted\n",
                static_cast<long long>(typed.size()), static_cast<long long>(names.size()),
                oursTimes.size());
    std::printf("  %-34s %9.2f ms median %9.2f ms at the 90th percentile\n",
                "bare QCompleter (contains)", bareMedian, bareP90);
    std::printf("  %-34s %9.2f ms median %9.2f ms at the 90th percentile\n",
                "Brackenfold's creature completion", oursMedian, oursP90);
    std::printf("  90th percentile: %.2f ms (goal at most 16 ms), %.2f x the bare completer\n",
                oursP90, bareP90 > 0 ? oursP90 / bareP90 : 0.0);
    return 0;
}
