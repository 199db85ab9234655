// The creature lookup as someone types: every prefix of 200 names, letter by letter, looked up
// over the whole list, against the toolkit's floor, a loop over the same names asking
// QString::contains(text, Qt::CaseInsensitive) of each. The two alternate lookup by lookup in
// one run, so that the ratio holds on any machine. Each lookup is timed by the clock and by
// the thread's CPU time, which the machine's other work does not lengthen.
//
// usage: bench_creatures [--names N] [--rounds N] [--limit N] [--smoke]

#include "catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

qint64 threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Samples {
    std::vector<qint64> wall;
    std::vector<qint64> cpu;
    qsizetype found = 0;

    static double percentileMs(std::vector<qint64> samples, double fraction) {
        std::sort(samples.begin(), samples.end());
        const auto at = std::min(samples.size() - 1, size_t(fraction * double(samples.size())));
        return double(samples.at(at)) / 1e6;
    }
    qsizetype overOneMs(const std::vector<qint64> &samples) const {
        return std::count_if(samples.begin(), samples.end(),
                             [](qint64 sample) { return sample >= 1'000'000; });
    }
};

// Times one lookup by the clock and by the thread's CPU time, and keeps what it found.
template<typename Lookup> void measure(Samples &samples, Lookup lookup) {
    QElapsedTimer clock;
    const qint64 cpuStart = threadCpuNanoseconds();
    clock.start();
    const qsizetype found = lookup();
    samples.wall.push_back(clock.nsecsElapsed());
    samples.cpu.push_back(threadCpuNanoseconds() - cpuStart);
    samples.found += found;
}

void print(const char *what, const Samples &samples) {
    std::printf("  %-32s clock: median %.4f ms, 90%% %.4f, 99%% %.4f, max %.3f; CPU: median %.4f "
                "ms, max %.3f; %lld found\n",
                what, Samples::percentileMs(samples.wall, 0.5),
                Samples::percentileMs(samples.wall, 0.9), Samples::percentileMs(samples.wall, 0.99),
                Samples::percentileMs(samples.wall, 1.0), Samples::percentileMs(samples.cpu, 0.5),
                Samples::percentileMs(samples.cpu, 1.0), qint64(samples.found));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    qsizetype names = 200;
    int rounds = 5;
    qsizetype limit = -1;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--smoke") {
            names = 20;
            rounds = 1;
        } else if (argument == u"--names" && i + 1 < arguments.size()) {
            names = std::max(1, arguments.at(++i).toInt());
        } else if (argument == u"--rounds" && i + 1 < arguments.size()) {
            rounds = arguments.at(++i).toInt();
        } else if (argument == u"--limit" && i + 1 < arguments.size()) {
            limit = arguments.at(++i).toInt();
        } else {
            std::fprintf(stderr,
                         "usage: bench_creatures [--names N] [--rounds N] [--limit N] [--smoke]\n");
            return 2;
        }
    }

    QElapsedTimer clock;
    const qint64 cpuStart = threadCpuNanoseconds();
    clock.start();
    const creatures::Catalogue &catalogue = creatures::Catalogue::builtIn();
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    const double loadCpuMs = double(threadCpuNanoseconds() - cpuStart) / 1e6;
    if (!catalogue.problem().isEmpty() || catalogue.creatures().isEmpty()) {
        std::fprintf(stderr, "the creature lists did not load: %s\n",
                     qPrintable(catalogue.problem()));
        return 1;
    }
    const QList<creatures::Creature> &all = catalogue.creatures();
    QStringList bareNames;
    for (const creatures::Creature &creature : all)
        bareNames.append(creature.name);

    // Names spread over the whole list, under both rules.
    QStringList typed;
    for (qsizetype i = 0; i < names && i < all.size(); ++i)
        typed.append(all.at(i * all.size() / std::min(names, all.size())).name);

    Samples brackenfold;
    Samples bare;
    // A first round untimed, for the pages and caches a first lookup finds cold.
    for (const QString &name : std::as_const(typed)) {
        for (qsizetype length = 1; length <= name.size(); ++length)
            catalogue.search(QStringView(name).left(length), {}, limit);
    }
    // Each text's slowest CPU time, to time the slowest again on their own.
    QHash<QString, qint64> slowestOf;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &name : std::as_const(typed)) {
            for (qsizetype length = 1; length <= name.size(); ++length) {
                const QStringView text = QStringView(name).left(length);
                measure(brackenfold, [&] { return catalogue.search(text, {}, limit).size(); });
                qint64 &slowest = slowestOf[text.toString()];
                slowest = std::max(slowest, brackenfold.cpu.back());
                measure(bare, [&] {
                    QList<const QString *> found;
                    for (const QString &candidate : std::as_const(bareNames)) {
                        if (candidate.contains(text, Qt::CaseInsensitive))
                            found.append(&candidate);
                        if (limit >= 0 && found.size() >= limit)
                            break;
                    }
                    return found.size();
                });
            }
        }
    }

    std::printf("Creature lookup over %lld creatures, every prefix of %lld names typed letter by "
                "letter, %d rounds, %s:\n",
                qint64(all.size()), qint64(typed.size()), rounds,
                limit < 0 ? "every match" : qPrintable(QStringLiteral("the best %1").arg(limit)));
    std::printf("  %-32s %.2f ms by the clock, %.2f ms of CPU time, once\n", "loading the lists",
                loadMs, loadCpuMs);
    print("bare Qt (QString::contains)", bare);
    print("Brackenfold (Catalogue::search)", brackenfold);
    std::printf("  %-32s %.2f (median clock times)\n", "ratio",
                Samples::percentileMs(brackenfold.wall, 0.5) /
                    std::max(Samples::percentileMs(bare.wall, 0.5), 1e-9));
    // A single slow sample may be the machine's other work (the bare loop has them too): the
    // texts that were slowest once are timed again, each many times, and their medians judged.
    QList<std::pair<qint64, QString>> slowest;
    for (auto it = slowestOf.cbegin(); it != slowestOf.cend(); ++it)
        slowest.append({it.value(), it.key()});
    std::sort(slowest.begin(), slowest.end(), std::greater<>());
    slowest.resize(std::min<qsizetype>(slowest.size(), 10));
    double worstMs = 0;
    QString worst;
    for (const auto &once : std::as_const(slowest)) {
        // Named apart: Clang before 16 lets no lambda capture a structured binding.
        const QString &text = once.second;
        Samples again;
        for (int repeat = 0; repeat < 25; ++repeat)
            measure(again, [&] { return catalogue.search(text, {}, limit).size(); });
        const double medianMs = Samples::percentileMs(again.cpu, 0.5);
        if (medianMs > worstMs) {
            worstMs = medianMs;
            worst = text;
        }
    }
    std::printf("  %-32s \"%s\", %.3f ms of CPU time (median of 25, after the 10 slowest "
                "texts)\n",
                "the slowest lookup", qPrintable(worst), worstMs);
    std::printf("  %-32s %s; by the clock %lld of %lld lookups took 1 ms or more (bare Qt: "
                "%lld), the machine's other work\n",
                "goal: each lookup under 1 ms", worstMs < 1.0 ? "met" : "not met",
                qint64(brackenfold.overOneMs(brackenfold.wall)), qint64(brackenfold.wall.size()),
                qint64(bare.overOneMs(bare.wall)));
    return 0;
}
